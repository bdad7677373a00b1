// fog.h -- fog volumes and the world light direction.
#pragma once

#include <stdint.h>

#include "render3d/vec3.h"

// Recomputes the world light direction from the world light angle.
void fog_update_light_dir(void);

// Composites the fog of the volumes in mask along the ray over colour.
void fog_apply(Vec3f origin, Vec3f dir, float distance, Vec3f* colour, uint32_t mask);
