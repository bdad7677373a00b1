// collision.cpp -- the world collision record.
#include "simulation/collision.h"

// Empty until the world collision lands.
void world_collision_free(void) {}
