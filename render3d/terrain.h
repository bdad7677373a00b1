// terrain.h -- terrain height maps, blend masks and the procedural mask.
//
// Terrain comes in pairs under ASSTS\TEXTR\TERRN\<folder>\: HEIGHT<suffix>.RAW
// and BLEND<suffix>.RAW, loaded into g_terrain_height and g_terrain_blend as
// "HEIGHT.RAW" and "BLEND.RAW" under a group made of the folder's name in
// upper case and the suffix. A suffix may carry a size tag "_<w>x<h>".
#pragma once

#include <stdint.h>

#include "render3d/textures.h"

#define TERRAIN_MASK_SIDE     64
#define TERRAIN_DEFAULT_GROUP "WORLD0000_64x64"
#define TERRAIN_MASK_FOLDER   "ASSTS\\TEXTR\\TERRN\\WORLD"
#define TERRAIN_MASK_FILE     "BLEND0000_64x64.RAW"

// Loads every height and blend pair.
void terrain_load_maps(void);

// Width and height of a terrain file of size bytes: from the group's size
// tag when it fits the size, else the first square, else the first
// rectangle (sides TEX_SIDE_MAX down to 16, halving). A tag with a side of 0
// or beyond TEX_SIDE_MAX fits no size. 1 found, 0 no fit.
int terrain_map_size(const char* group, uint64_t size, uint32_t* width, uint32_t* height);

// Loads one terrain file into a slot and names it. 1 or 0.
int tex_load_raw_named(TextureSlot* slot, const char* path, const char* name, const char* group);

// The procedural 64 x 64 blend mask: concentric wavy rings of layers 0..7,
// offset by quadrant; layer in bits 5..7, bit 4 set.
void terrain_build_blend_mask(uint8_t mask[TERRAIN_MASK_SIDE * TERRAIN_MASK_SIDE]);

// Builds the mask, writes the mask file when it is missing and installs the
// mask in g_terrain_blend under the group of the height slot (-1: none).
void terrain_bootstrap_blend_mask(int16_t height_slot);
