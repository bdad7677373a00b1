// sky.cpp -- the sky layers.
#include "render3d/sky.h"

SkyLayer g_sky_layers[SKY_LAYERS];
