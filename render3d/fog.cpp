// fog.cpp -- fog volumes and the world light direction.
#include "render3d/fog.h"

// Empty until the fog volumes land.
void fog_update_light_dir(void) {}
