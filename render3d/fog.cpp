// fog.cpp -- the world light direction.
#include "render3d/fog.h"

Fixed g_sun_angle;
FixVec3 g_sun_dir;

// (-sin a, cos a, 0) while the light is above the horizon, else zero.
void fog_update_light_dir(void)
{
    const int idx = fx_angle_index((int64_t)g_sun_angle % FX_TWO_PI);
    const Fixed s = g_sin_table[idx], c = g_cos_table[idx];
    if (c > 0)
        g_sun_dir = {-s, c, 0};
    else
        g_sun_dir = {0, 0, 0};
}
