// sky.h -- the sky layers.
#pragma once

#include <stdint.h>

#define SKY_LAYERS 4

struct SkyLayer
{
    uint8_t* pixels; // heap
    uint8_t ready;
    int64_t transform[5]; // Fixed values; reset to 0, 0, 1.0, 0, 0
};

extern SkyLayer g_sky_layers[SKY_LAYERS];
