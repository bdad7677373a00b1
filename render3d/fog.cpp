// fog.cpp -- fog volumes and the world light direction.
#include "render3d/fog.h"

// Empty until the fog volumes land.
void fog_update_light_dir(void) {}

// Empty until the fog volumes land.
void fog_apply(Vec3f origin, Vec3f dir, float distance, Vec3f* colour, uint32_t mask)
{
    (void)origin;
    (void)dir;
    (void)distance;
    (void)colour;
    (void)mask;
}
