// liquid.cpp -- liquid volumes the tracer's rays pass through.
#include "render3d/liquid.h"

int32_t g_liquid_volume_count;

// Empty until the liquid volumes land.
void liqvol_apply(Vec3f origin, Vec3f dir, float distance, Vec3f* colour)
{
    (void)origin;
    (void)dir;
    (void)distance;
    (void)colour;
}
