// palette.h -- the 256-colour palette and the colour tables derived from it.
//
// Every colour on the canvas is a palette index. The palette comes from a
// small text file; from it the loader builds byte tables that answer "this
// colour darker", "this colour over that one" and "this colour in haze" with
// one lookup, so lighting, translucency and fog work on the indexed canvas.
#pragma once

#include <stdint.h>

#define PAL_COLOURS     256
#define PAL_RAMP        32 // indexes 0..223 are seven ramps of 32, dark to light
#define PAL_SHADE_TINTS 5
#define PAL_LEVELS      32
#define PAL_OPACITIES   4

// 6-bit VGA intensities, 0..63, in entry order (768 bytes).
struct Palette
{
    uint8_t rgb[PAL_COLOURS][3];
};

// Written only by palette_load_text; all zero before the first load.
extern Palette g_palette;

// Rebuilt on every palette load; each entry is a palette index.
struct ColourTables
{
    uint8_t shade[PAL_SHADE_TINTS][PAL_LEVELS][PAL_COLOURS]; // colour k at light level j, tint t
    uint8_t blend[PAL_OPACITIES][PAL_COLOURS][PAL_COLOURS];  // over-colour k on under-colour j
    uint8_t whiten[PAL_LEVELS][PAL_COLOURS];                 // colour k moved toward white
    uint8_t haze[PAL_LEVELS][PAL_COLOURS];                   // colour k in haze of level j
};

extern ColourTables g_colour_tables;

// The blend tables' opacities out of 256, by table index.
extern const int g_blend_opacity[PAL_OPACITIES];

// Reads the palette file and rebuilds everything. Lines are "#RRGGBB" or
// "R G B" on a 0..255 scale. Returns 1 when at least one colour was read;
// otherwise 0 and nothing changes.
int palette_load_text(const char* path);
// Its reading step alone: the colours read (0 when the file is missing, is
// no file of a palette's size, or holds none; out then untouched), out
// filled as the loader fills it.
int palette_read_text(const char* path, Palette* out);

// Index of the entry nearest to a 6-bit colour by squared distance; ties go to
// the lower index.
int pal_nearest_colour(int r, int g, int b);
// The same over the 32 entries starting at first.
int pal_nearest_in_ramp(int r, int g, int b, int first);

// The entries bucketed by red, for exact nearest-colour searches that look at
// the few entries whose red is close enough instead of all 256. Answers are
// those of the plain search, ties included.
struct PalSearchIndex
{
    uint8_t order[PAL_COLOURS];  // entry indexes by red, then by index
    uint8_t rgb[PAL_COLOURS][3]; // their colours, in that order
    int16_t first[65];           // first position whose red is at least v
};

void pal_index_build(PalSearchIndex* ix, const Palette* pal);
int pal_index_nearest(const PalSearchIndex* ix, int r, int g, int b);

// Run in this order by the loader: shade and blend, whiten, haze.
void pal_build_light_tables(const Palette* pal);
void pal_build_specular_tables(const Palette* pal);
void pal_build_haze_tables(const Palette* pal);

// One file value (0..255 scale, any size) as a 6-bit intensity.
int pal_component_6bit(long long v);
