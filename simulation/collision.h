// collision.h -- the world collision record.
#pragma once

// Frees the world collision arrays and clears the record.
void world_collision_free(void);
