// upscaler.cpp -- the upscaler wrapper.
#include "render3d/upscaler.h"

#include <stdlib.h>
#include <string.h>

VfsrState g_vfsr_state;
VfsrContext g_vfsr_context;

int vfsr_init(int render_width, int render_height, int quality_mode, float sharpness)
{
    g_vfsr_state.quality_mode = quality_mode;
    g_vfsr_state.sharpness = sharpness;
    g_vfsr_state.render_width = render_width & ~1;
    g_vfsr_state.render_height = render_height & ~1;
    g_vfsr_state.display_width = render_width & ~1;
    g_vfsr_state.display_height = render_height & ~1;
    return 0;
}

// Empty until the upscaler lands: it makes no GL objects yet.
void vfsr_release_resources(void) {}

void vfsr_destroy_context(void)
{
    free(g_vfsr_context.scratch);
    memset(&g_vfsr_context, 0, sizeof(g_vfsr_context));
}
