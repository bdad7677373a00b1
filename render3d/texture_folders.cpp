// texture_folders.cpp -- the six 8-bit texture folders and the start-up load.
#include "render3d/texture_folders.h"

#include "render3d/terrain.h"

const TexFolder TEX_FOLDERS[TEX_FOLDER_COUNT] = {
    {"ALBDO", "ASSTS\\TEXTR\\ALBDO\\*.RAW", "ASSTS\\TEXTR\\ALBDO\\", &g_tex_albedo},
    {"SKY", "ASSTS\\TEXTR\\SKY\\*.RAW", "ASSTS\\TEXTR\\SKY\\", &g_tex_sky},
    {"HEIGHT", "ASSTS\\TEXTR\\HEIGHT\\*.RAW", "ASSTS\\TEXTR\\HEIGHT\\", &g_tex_height},
    {"ROUG", "ASSTS\\TEXTR\\ROUG\\*.RAW", "ASSTS\\TEXTR\\ROUG\\", &g_tex_rough},
    {"METAL", "ASSTS\\TEXTR\\METAL\\*.RAW", "ASSTS\\TEXTR\\METAL\\", &g_tex_metal},
    {"SPEC", "ASSTS\\TEXTR\\SPEC\\*.RAW", "ASSTS\\TEXTR\\SPEC\\", &g_tex_spec},
};

// The folders before the terrain maps in the start-up order.
#define TEX_FOLDERS_BEFORE_TERRAIN 2

void tex_load_all_folders(void)
{
    for (int i = 0; i < TEX_FOLDER_COUNT; i++)
    {
        if (i == TEX_FOLDERS_BEFORE_TERRAIN)
            terrain_load_maps();
        tex_load_folder(TEX_FOLDERS[i].pattern, TEX_FOLDERS[i].prefix, TEX_FOLDERS[i].table);
    }
    nrml_load_folder("ASSTS\\TEXTR\\NRML\\*.RAW", "ASSTS\\TEXTR\\NRML\\");
}
