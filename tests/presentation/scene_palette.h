// scene_palette.h -- a made-up palette for picture tests of the match scene,
// so the colour tables (and every shade the lighting picks) are fixed here.
#pragma once

#include <string.h>

#include "platform/palette.h"

// Seven ramps of 32, dark to light (ramp 1 green, for the grass), then 32
// greys; 255 is white.
inline void scene_palette_install(void)
{
    static const int BASE[7][3] = {{63, 20, 10}, {20, 63, 16}, {60, 60, 12}, {12, 24, 63},
                                   {50, 12, 50}, {40, 30, 20}, {63, 40, 0}};
    Palette pal;
    for (int i = 0; i < 224; i++)
    {
        const int ramp = i / 32, level = i % 32;
        for (int c = 0; c < 3; c++)
            pal.rgb[i][c] = (uint8_t)(BASE[ramp][c] * (level + 1) / 32);
    }
    for (int i = 224; i < 256; i++)
    {
        const int v = (i - 224) * 2 + 1;
        pal.rgb[i][0] = (uint8_t)v;
        pal.rgb[i][1] = (uint8_t)v;
        pal.rgb[i][2] = (uint8_t)(v < 63 ? v + 1 : v);
    }
    g_palette = pal;
    pal_build_light_tables(&g_palette);
    pal_build_specular_tables(&g_palette);
    pal_build_haze_tables(&g_palette);
}
