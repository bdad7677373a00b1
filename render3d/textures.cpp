// textures.cpp -- the texture tables and the texture files.
#include "render3d/textures.h"

TextureTable g_tex_albedo;
TextureTable g_tex_sky;
TextureTable g_tex_height;
TextureTable g_tex_roughness;
TextureTable g_tex_metalness;
TextureTable g_tex_specular;

// Empty until the texture manager lands: the game has no texture folders.
void tex_load_folder(const char* pattern, const char* prefix, TextureTable* table)
{
    (void)pattern;
    (void)prefix;
    (void)table;
}

// Empty until the texture manager lands.
void nrml_load_folder(const char* pattern, const char* prefix)
{
    (void)pattern;
    (void)prefix;
}

// Empty until the texture manager lands.
void tex_free_all(void) {}
