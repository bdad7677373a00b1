// textures.h -- the texture tables and the texture files.
#pragma once

#include <stdint.h>

#define TEXTURE_TABLE_SIZE 256

struct Texture
{
    uint8_t* pixels; // side x side palette indexes
    int32_t side;
    char name[32];
    char group[32]; // folder name
};

struct TextureTable
{
    Texture entries[TEXTURE_TABLE_SIZE];
    int32_t count;
};

extern TextureTable g_tex_albedo;
extern TextureTable g_tex_sky;
extern TextureTable g_tex_height;
extern TextureTable g_tex_roughness;
extern TextureTable g_tex_metalness;
extern TextureTable g_tex_specular;

// Loads every 8-bit square RAW file matching the pattern, recursively, into
// the table. A missing folder loads nothing.
void tex_load_folder(const char* pattern, const char* prefix, TextureTable* table);
// Loads the 24-bit normal maps of the folder, recursively.
void nrml_load_folder(const char* pattern, const char* prefix);
// Frees every texture table.
void tex_free_all(void);
