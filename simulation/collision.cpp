// collision.cpp -- the static world collision and the round props.
#include "simulation/collision.h"

WorldCollision g_world_collision;
PropRecord g_props[PROP_RECORDS];
PropGrid g_prop_grid;

// Empty until the world collision lands: the game loads no world.
void world_collision_free(void) {}
