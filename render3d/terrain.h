// terrain.h -- terrain height and blend maps.
#pragma once

// Loads the height and blend map pairs under ASSTS\TEXTR\TERRN.
void terrain_load_maps(void);
