// upscaler.h -- the upscaler wrapper.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct VfsrState
{
    int32_t quality_mode; // 0 = off
    float sharpness;
    int32_t render_width;
    int32_t render_height;
    int32_t display_width;
    int32_t display_height;
};

struct VfsrContext
{
    int32_t created;
    void* scratch;
    size_t scratch_size;
};

extern VfsrState g_vfsr_state;
extern VfsrContext g_vfsr_context;

// Creates or recreates the upscaler for the size. No upscaler library is
// linked here: the call records its sizes and reports 0.
int vfsr_init(int render_width, int render_height, int quality_mode, float sharpness);
void vfsr_release_resources(void);
// Destroys a created context, zeroes it and frees the scratch block.
void vfsr_destroy_context(void);
