// fog.h -- fog volumes and the world light direction.
#pragma once

// Recomputes the world light direction from the world light angle.
void fog_update_light_dir(void);
