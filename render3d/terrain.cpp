// terrain.cpp -- terrain height and blend maps.
#include "render3d/terrain.h"

// Empty until the terrain maps land.
void terrain_load_maps(void) {}
