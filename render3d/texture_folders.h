// texture_folders.h -- the six 8-bit texture folders and the order the
// engine's start-up loads every texture file in.
#pragma once

#include "render3d/textures.h"

struct TexFolder
{
    const char* name;    // "ALBDO": also the group of the files directly in it
    const char* pattern; // "ASSTS\TEXTR\ALBDO\*.RAW", as tex_load_folder takes it
    const char* prefix;  // "ASSTS\TEXTR\ALBDO\", the folder as it is logged
    TextureTable* table;
};

#define TEX_FOLDER_COUNT 6

// ALBDO, SKY, HEIGHT, ROUG, METAL, SPEC.
extern const TexFolder TEX_FOLDERS[TEX_FOLDER_COUNT];

// The texture manager's start-up: ALBDO and SKY, the terrain maps, HEIGHT,
// ROUG, METAL and SPEC, then the normal maps.
void tex_load_all_folders(void);
