// ray.cpp -- the ray tracer's start and stop.
#include "render3d/ray.h"

#include <string.h>
#include <strings.h>

#include "render3d/asset_files.h"
#include "render3d/terrain.h"

int32_t g_ray_enabled = 1;

// The world terrain: the first height map of a group starting with WORLD,
// else the first named HEIGHT0000_64x64.RAW, else none.
static int16_t ray_world_terrain_slot(void)
{
    for (int i = 0; i < TEXTURE_SLOTS; i++)
    {
        const TextureSlot* s = &g_terrain_height.slots[i];
        if (s->pixels && s->group && strncasecmp(s->group, "WORLD", 5) == 0)
            return (int16_t)i;
    }
    for (int i = 0; i < TEXTURE_SLOTS; i++)
    {
        const TextureSlot* s = &g_terrain_height.slots[i];
        if (s->pixels && s->name && asset_name_equal(s->name, "HEIGHT0000_64x64.RAW"))
            return (int16_t)i;
    }
    return -1;
}

// The terrain blend mask is in place before anything else starts; the
// tracer's own workers, code and probes are still to come.
void ray_init(void)
{
    terrain_bootstrap_blend_mask(ray_world_terrain_slot());
}

// Empty until the ray tracer lands.
void ray_shutdown(void) {}
