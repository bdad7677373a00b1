// lighting.h -- the match's pitch lighting.
//
// The match picture is lit after the scene and the figures are drawn: a light
// map built once per match condition says, for every 4 x 2 patch of the pitch
// and its surroundings, which of 16 colour-remap tables applies, and
// apply_light_map passes the finished frame through them. The map holds the
// hour, the weather, the stands' shadows and, from 17:00, four floodlight
// cones; the same conditions choose the ground-shadow table and offset.
//
// Ground-shadow rule for every drawer of the scene: when g_lighting.on is set
// and the shadow table exists, a shadow is a remap shape (remap_ellipse,
// remap_line, remap_rect) through g_lighting.shadow_table, displaced by the
// shadow offset; otherwise it is the drawer's solid shape in colour 34 at the
// drawer's fixed displacement. lighting_shadows_remapped() tells which.
#pragma once

#include <stdint.h>

#include "platform/fixed.h"

struct MatchRecord;

#define SHADE_LEVELS      16
#define LIGHT_SAMPLE_ROWS 161 // sample (i, j) at pitch (8 j, 8 i)
#define LIGHT_SAMPLE_COLS 129
#define LIGHT_MAP_ROWS    640 // row r covers pitch y 2 r
#define LIGHT_MAP_COLS    288 // column c covers pitch x 4 (c - 16)
#define LIGHT_MAP_BORDER  16
#define FLOODLIGHT_COUNT  4

struct LightingState
{
    int32_t on;        // copy of g_lighting_on
    int32_t shadow_dx; // screen pixels
    int32_t shadow_dy;
    float shadow_slope_x;        // shadow shift per unit of height, across
    float shadow_slope_y;        // and along
    const uint8_t* shadow_table; // 256-byte remap, a plain shade table
};

extern LightingState g_lighting;

// Level 0 the identity, 1..12 darker, 13..15 brighter; colour 0 maps to itself.
extern uint8_t g_shade_tables[SHADE_LEVELS][256];
// SHADE_LEVELS x 65536 entries, or null ("-lowram"). For level k and two
// neighbouring pixels a (left), b (right) read as a + 256 b, the entry is
// T_k[a] + 256 T_k[b]: one lookup shades two pixels. The shell frees it.
extern uint16_t* g_pair_shade_table;
extern int32_t g_light_tables_ready;

// Light levels of the ground samples, 0..255 (128 = unchanged).
extern uint8_t g_light_samples[LIGHT_SAMPLE_ROWS][LIGHT_SAMPLE_COLS];

struct LightMap
{
    uint8_t level[LIGHT_MAP_ROWS][LIGHT_MAP_COLS]; // shade levels 0..15
    int16_t span_first[LIGHT_MAP_ROWS];            // lit columns, without the border;
    int16_t span_last[LIGHT_MAP_ROWS];             // 256 and 0 for a row with none
    int32_t built;
    int32_t has_spans;
};

extern LightMap g_light_map;

// A floodlight in the engine's light record form: position in Fixed with
// 2048 per pitch unit (x, height, y, 1.0), range, flags (4 at dusk) and the
// cone (30 and 74 degrees, elevation, bearing, aim, cosines).
struct Floodlight
{
    Fixed x;
    Fixed height;
    Fixed y;
    Fixed one;
    int32_t range;
    int32_t flags;
    ConeLight cone;
};

extern Floodlight g_floodlights[FLOODLIGHT_COUNT];
extern int32_t g_floodlight_count;

// Tower feet, shared by the stadium drawing, the light map and the glares.
extern const int32_t FLOODLIGHT_TOWERS[FLOODLIGHT_COUNT][2];

// Once per run: the projection row tables, the pair table (unless
// g_no_pair_table), the defaults above (shadow offset 2, 1, slopes 0.3 and
// 0.18, plain shade level 9) and the shade tables of a clear 15:00.
void init_lighting(void);

// The 16 shade tables (and the pair table) for a weather and kick-off hour.
void build_shade_tables(int32_t weather, int32_t hour);

void setup_floodlight(Floodlight* light, int32_t x, int32_t y, int32_t height, int32_t aim_x,
                      int32_t aim_y, int32_t range, int32_t flags);

// The light level (-64..176, 128 unchanged) of the ground point (x, y).
int32_t light_level_at(int32_t x, int32_t y, int32_t weather, int32_t hour, int32_t tier,
                       int32_t light_count, const Floodlight* lights, int32_t shadow_width,
                       int32_t shadow_depth, int32_t shadow_strength);

// Shadows, shade tables, floodlights, samples and the map for the match's
// conditions (no match: clear, 15:00). The stadium cache calls it on rebuild.
void build_light_map(const MatchRecord* match, int32_t tier);

// Shades the 320 x 240 canvas through the map for the camera (cx, cy).
void apply_light_map(uint8_t* canvas, float cx, float cy);

// Glare sprite of one tower at pitch (x, y); night picks the colours.
void draw_floodlight_glare(uint8_t* canvas, int32_t x, int32_t y, float cx, float cy, int32_t night,
                           float time);
// All four, with lighting on and a kick-off from 17:00.
void draw_floodlight_glares(uint8_t* canvas, const MatchRecord* match, float time);

// Whether ground shadows go through the shadow table (else solid colour 34).
int32_t lighting_shadows_remapped(void);
