// lighting.cpp -- shade tables, the light map, floodlight pools and glares.
#include "platform/clamp.h"
#include "presentation/lighting.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "match/match_record.h"
#include "platform/draw2d.h"
#include "platform/palette.h"
#include "presentation/pitch_projection.h"
#include "shell/shell_state.h"

// Builds the pitch lighting: shade tables that remap palette indices darker or brighter per
// weather and hour, a light map of shade levels over the pitch, floodlight pools, and screen
// glares from the light towers. build_light_map drives it: it runs init_lighting once, picks
// shadow offsets and the shadow table for the hour, rebuilds the shade tables, places a floodlight
// per tower at dusk or night, samples light_level_at on an 8-unit grid, then interpolates and
// dithers the samples into per-row levels with spans of non-zero entries. apply_light_map reads
// that map and the projection's row tables to shade a 320x240 canvas in 4-pixel groups, and
// draw_floodlight_glares overlays tower glares on top.
LightingState g_lighting;
alignas(4096) uint8_t g_shade_tables[SHADE_LEVELS][256];
uint16_t* g_pair_shade_table;
int32_t g_light_tables_ready;
uint8_t g_light_samples[LIGHT_SAMPLE_ROWS][LIGHT_SAMPLE_COLS];
LightMap g_light_map;
Floodlight g_floodlights[FLOODLIGHT_COUNT];
int32_t g_floodlight_count;

const int32_t FLOODLIGHT_TOWERS[FLOODLIGHT_COUNT][2] = {
    {46, 50}, {742, 50}, {46, 1114}, {742, 1114}};
static const int32_t FLOODLIGHT_AIMS[FLOODLIGHT_COUNT][2] = {
    {376, 367}, {412, 367}, {376, 797}, {412, 797}};

// Ordered-dither thresholds: the sixteen multiples of 4 from 0 to 60, added to a level in
// dithered_level so neighbouring pixels cross level boundaries at different points.
static const uint8_t BAYER4[4][4] = {
    {0, 32, 8, 40}, {48, 16, 56, 24}, {12, 44, 4, 36}, {60, 28, 52, 20}};

// Index at which each falloff value 0..30 starts; the table rises to 30 at 255.
static const uint8_t FALLOFF_STARTS[31] = {0,   1,   2,   3,   5,   7,   10,  14,  18, 22,  27,
                                           33,  39,  46,  53,  60,  69,  77,  87,  97, 107, 118,
                                           129, 141, 154, 167, 181, 195, 209, 225, 240};
// Maps a distance index 0..255 to a falloff step 0..30; built by build_falloff and read only by
// floodlight_pools.
static uint8_t s_falloff[256];

static void build_falloff(void)
{
    int v = 0;
    for (int i = 0; i < 256; i++)
    {
        // v only moves forward, so each step starts at its FALLOFF_STARTS entry; e.g. i = 4 stops
        // at v = 3 because FALLOFF_STARTS[4] is 5, and i = 255 reaches 30 because the last start
        // is 240.
        while (v < 30 && i >= FALLOFF_STARTS[v + 1])
            v++;
        s_falloff[i] = (uint8_t)v;
    }
}

int32_t lighting_shadows_remapped(void)
{
    return g_lighting.on && g_lighting.shadow_table;
}

// ---- shade tables ------------------------------------------------------------------

static void build_pair_level(int k)
{
    // Each level holds 65536 entries indexed by a 16-bit pair of pixels, with the low byte a and
    // the high byte b. Each entry packs the shaded bytes in the same positions, so the memcpy
    // round trip in shade_group gives the right result on either byte order.
    uint16_t* out = g_pair_shade_table + (size_t)k * 65536;
    const uint8_t* t = g_shade_tables[k];
    for (int b = 0; b < 256; b++)
    {
        const uint16_t hi = (uint16_t)(t[b] << 8);
        for (int a = 0; a < 256; a++)
            out[a + 256 * b] = (uint16_t)(t[a] | hi);
    }
}

void build_shade_tables(int32_t weather, int32_t hour)
{
    const ColourTables* ct = &g_colour_tables;
    // Hours of 19 and up count as night, 17 and 18 as dusk, and anything below 17 as daylight.
    // Weather 1, 2 and 3 select rain, snow and heat.
    const int night = hour >= 19;
    const int dusk = hour == 17 || hour == 18;
    const int rain = weather == 1;
    const int snow = weather == 2;
    const int heat = weather == 3;
    const int daylight = hour < 17;

    for (int c = 0; c < 256; c++)
        g_shade_tables[0][c] = (uint8_t)c;

    for (int i = 1; i <= 12; i++)
    {
        // f grows with the level and faster in darker conditions, and s picks the row of
        // ct->shade[0]. For example, night level 12 gives f = 216 and s = 19, while dry daylight
        // level 12 gives f = 132 and s = 12.
        int f = night ? 18 * i : dusk ? 14 * i : rain ? 10 * i : snow ? 9 * i : 11 * i;
        int s = f / 12 + 1;
        if (s > 31)
            s = 31;
        // Index 0 maps to 0 in every level; the loop below starts at 1.
        g_shade_tables[i][0] = 0;
        for (int c = 1; c < 256; c++)
        {
            int t = ct->shade[0][s][c];
            // At night, at dusk and in rain, the deeper levels also pass the shaded colour through
            // a blend or haze row, which tints them beyond plain darkening.
            if (night && i >= 7)
                t = ct->blend[3][71][t];
            else if (dusk && i >= 5)
                t = ct->blend[3][167][t];
            else if (rain && i >= 6)
                t = ct->haze[5][t];
            g_shade_tables[i][c] = (uint8_t)t;
        }
    }

    for (int i = 13; i <= 15; i++)
    {
        // Levels 13..15 brighten. b selects whiten rows 1..3, or rows 2..4 for night rain and
        // daylight heat. Dusk ignores b: it blends first, then whitens with row 1 or 2.
        int b = i - 12;
        if ((night && rain) || (daylight && heat))
            b = i - 11;
        g_shade_tables[i][0] = 0;
        for (int c = 1; c < 256; c++)
        {
            int t;
            if (dusk)
            {
                t = ct->blend[3][117][c];
                if (i >= 14)
                    t = ct->whiten[i - 13][t];
            }
            else if (daylight && heat)
            {
                t = ct->whiten[b][c];
                if (i >= 14)
                    t = ct->blend[3][121][t];
            }
            else
                t = ct->whiten[b][c];
            g_shade_tables[i][c] = (uint8_t)t;
        }
    }

    // Pair tables are rebuilt from the fresh byte tables. Level 0 is skipped because
    // apply_light_map only shades levels above 0.
    if (g_pair_shade_table)
        for (int k = 1; k < SHADE_LEVELS; k++)
            build_pair_level(k);
}

void init_lighting(void)
{
    // Runs once, guarded by g_light_tables_ready. If malloc fails or g_no_pair_table is set, the
    // pair table stays null and shade_group uses the byte tables instead.
    if (g_light_tables_ready)
        return;
    if (g_cos_table[0] == 0)
        fx_init_tables();
    build_falloff();
    pitch_build_row_tables();
    if (!g_no_pair_table && !g_pair_shade_table)
        g_pair_shade_table = (uint16_t*)malloc((size_t)SHADE_LEVELS * 65536 * sizeof(uint16_t));
    g_lighting.on = g_lighting_on;
    g_lighting.shadow_dx = 2;
    g_lighting.shadow_dy = 1;
    g_lighting.shadow_slope_x = 0.3f;
    g_lighting.shadow_slope_y = 0.18f;
    g_lighting.shadow_table = g_colour_tables.shade[0][9];
    // Default tables for weather 0 at hour 15, until build_light_map rebuilds them for the match.
    build_shade_tables(0, 15);
    g_light_tables_ready = 1;
}

// ---- floodlights -------------------------------------------------------------------

void setup_floodlight(Floodlight* light, int32_t x, int32_t y, int32_t height, int32_t aim_x,
                      int32_t aim_y, int32_t range, int32_t flags)
{
    if (!light)
        return;
    memset(light, 0, sizeof(*light));
    // Positions and height are scaled by 2048, the units floodlight_pools uses for ground points.
    light->x = x * 2048;
    light->height = height * 2048;
    light->y = y * 2048;
    light->one = FX_ONE;
    light->range = range;
    light->flags = flags;
    const double dx = (double)aim_x - x, dy = (double)aim_y - y;
    double h = sqrt(dy * dy + dx * dx);
    if (h < 1.0)
        h = 1.0;
    // Pitch is the downward angle to the aim point and yaw is the bearing from +y toward +x,
    // wrapped to 0..359. For example, tower (46, 50) aimed at (376, 367) with height 118 has a
    // horizontal distance of about 457.6, giving pitch -14 and yaw 46.
    int e = (int)(atan2(-(double)height, h) * 180.0 / M_PI);
    e = clamp_i32(e, -90, 90);
    int b = (int)(atan2(dx, dy) * 180.0 / M_PI);
    if (b < 0)
        b += 360;
    light->cone.inner_angle = 30;
    light->cone.cone_angle = 74;
    light->cone.pitch = (int16_t)e;
    light->cone.yaw = b;
    light_setup_cone(&light->cone);
}

// The pools of all lights at ground point (x, y), base B and step K.
static int32_t floodlight_pools(const Floodlight* lights, int n, int32_t x, int32_t y, int32_t B,
                                int32_t K)
{
    int32_t sum = 0;
    // The ground point is at height 0, so dy is minus the light's height and r is the
    // straight-line distance in 2048ths of a unit.
    const int64_t px = (int64_t)x * 2048, py = (int64_t)y * 2048;
    for (int k = 0; k < n; k++)
    {
        const Floodlight* l = &lights[k];
        const int64_t dx = px - l->x, dy = 0 - (int64_t)l->height, dz = py - l->y;
        const uint64_t r2 = (uint64_t)(dx * dx) + (uint64_t)(dy * dy) + (uint64_t)(dz * dz);
        const int64_t r = (int64_t)fx_isqrt64(r2);
        if (l->range <= 0)
            continue;
        // For example, with range 16 the index is r / 4096, so a point 200 units away gives index
        // 100, falloff 19, and full = 155 - 5*19 = 60 at dusk. An index above 255 adds nothing.
        const int64_t index = r / ((int64_t)l->range * 256);
        if (index > 255)
            continue;
        const int32_t full = B - K * s_falloff[index];
        if (l->cone.cone_angle == 0 || r == 0)
        {
            sum += full;
            continue;
        }
        // Works on a copy because lights are const; a cone with no direction yet gets one computed
        // for this call only.
        ConeLight cone = l->cone;
        if (cone.direction.x == 0 && cone.direction.y == 0 && cone.direction.z == 0)
            light_setup_cone(&cone);
        const int64_t F =
            (dx * cone.direction.x + dy * cone.direction.y + dz * cone.direction.z) >> 16;
        if (F <= 0)
            continue;
        // v is the cosine of the angle between the cone axis and the ground point. At or below
        // cos_outer the point gets nothing; at or above cos_inner it gets full.
        const Fixed v = fx_div((Fixed)F, (Fixed)r);
        if (v <= cone.cos_outer)
            continue;
        if (v < cone.cos_inner && cone.cos_inner > cone.cos_outer)
        {
            // Between the two cosines the pool fades by the square of the fraction q. For example,
            // q = 0.5 becomes 0.25, so a full of 60 adds (64*60)>>8 = 15.
            Fixed q = fx_div(v - cone.cos_outer, cone.cos_inner - cone.cos_outer);
            if (q >= FX_ONE)
                sum += full;
            else if (q > 0)
            {
                q = (Fixed)(((int64_t)q * q) >> 16);
                if (q > 0)
                    sum += ((q >> 8) * full) >> 8;
            }
        }
        else
            sum += full;
    }
    return sum;
}

// ---- light levels ------------------------------------------------------------------

static const int32_t TREE_SPOTS[4][2] = {{66, 44}, {742, 44}, {66, 1134}, {742, 1134}};

// Returns a level where 128 is neutral, lower is darker and higher is brighter, clamped to
// -64..176.
int32_t light_level_at(int32_t x, int32_t y, int32_t weather, int32_t hour, int32_t tier,
                       int32_t light_count, const Floodlight* lights, int32_t shadow_width,
                       int32_t shadow_depth, int32_t shadow_strength)
{
    const int night = hour >= 19;
    const int dusk = hour == 17 || hour == 18;
    if (!lights)
        light_count = 0;
    light_count = clamp_i32(light_count, 0, FLOODLIGHT_COUNT);
    if (y < 34)
        return night ? -32 : 128;

    int32_t h;
    if (!night)
    {
        int32_t l = 0;
        if (tier == 0)
        {
            // Tier 0 darkens discs of radius 34 (34 squared is 1156) around the four tree spots,
            // by up to 96 at each centre. Overlapping spots take the larger value, not the sum.
            for (int k = 0; k < 4; k++)
            {
                const int32_t dx = x - TREE_SPOTS[k][0], dy = y - TREE_SPOTS[k][1];
                const int64_t r2 = (int64_t)dx * dx + (int64_t)dy * dy;
                if (r2 >= 1156)
                    continue;
                int32_t v = (int32_t)((1.0f - (float)r2 / 1156.0f) * 96.0f);
                if (v > l)
                    l = v;
            }
        }
        else if (tier >= 1 && tier <= 3 && shadow_strength >= 1)
        {
            // Tiers 1..3 cast stand shadows: a band across x up to m and a band along y up to t,
            // each with a soft edge s wide. The darker of the two is scaled by 16 per step of
            // shadow_strength.
            const float s = weather == 1 ? 44.0f : 24.0f;
            float m = (float)(shadow_width + 84);
            if (tier >= 2)
            {
                // From tier 2, the x band narrows near y 92 and y 1072; at y = 92 itself m shrinks
                // by 42*0.35 = 14.7.
                if (-35 < y - 92 && y - 92 < 42)
                    m -= (float)(42 - (y - 92)) * 0.35f;
                else if (-35 < 1072 - y && 1072 - y < 42)
                    m -= (float)(42 - (1072 - y)) * 0.35f;
            }
            const float fx = (float)x, fy = (float)y;
            float across;
            if (fx >= m + s || y < 44 || y > 1120)
                across = 0.0f;
            else if (fx <= m)
                across = 1.0f;
            else
                across = 1.0f - (fx - m) / s;
            const float t = (float)(shadow_depth + 92);
            float along;
            if (fy >= t + s || x < 56 || x > 732)
                along = 0.0f;
            else if (fy <= t)
                along = 1.0f;
            else
                along = 1.0f - (fy - t) / s;
            const float most = across > along ? across : along;
            if (most > 0.0f)
                l = (int32_t)((float)(16 * shadow_strength) * most);
        }
        h = 128 - l;
        if (dusk && light_count > 0)
        {
            // At dusk, pools add fully inside shadow. Outside shadow they add only when S exceeds
            // 26, and then 18 less, so weak pools leave open ground unchanged.
            const int32_t S = floodlight_pools(lights, light_count, x, y, 155, 5);
            if (l > 0)
                h += S;
            else if (S > 26)
                h += S - 18;
        }
        else if (weather == 3 && l == 0)
        {
            // Heat brightens an ellipse centred at (394, 582) with half-axes of 210 in x and 320
            // in y, by up to 26 at its centre.
            const float ey = (float)(y - 582) * 0.003125f;
            const float ex = (float)(x - 394) * 0.004761905f;
            const float e = ey * ey + ex * ex;
            if (e < 1.0f)
                h += (int32_t)((1.0f - e) * 26.0f);
        }
        else if (weather == 1 && l == 0 && (x < 72 || x > 716 || y < 80 || y > 1084))
            h = 88;
    }
    else
    {
        // At night the pools alone set the level. Values of v from 163 to 193 snap to neutral 128;
        // beyond the box 76..712 by 84..1080, the level drops by 1.15 per unit of distance.
        const int32_t S = floodlight_pools(lights, light_count, x, y, 496, 16);
        const int32_t v = S * 7 / 10;
        h = (v >= 163 && v <= 193) ? 128 : v - 48;
        const int32_t ex = x < 76 ? 76 - x : (x > 712 ? x - 712 : 0);
        const int32_t ey = y < 84 ? 84 - y : (y > 1080 ? y - 1080 : 0);
        h -= (int32_t)((float)(ex + ey) * 1.15f);
    }
    return clamp_i32(h, -64, 176);
}

// ---- the map -------------------------------------------------------------------------

static uint8_t dithered_level(int C, int D)
{
    // C at or below 121 gives darkening levels 0..12. For example, C = 64 gives level 4 with D = 0
    // and level 7 with D = 60. C from 122 to 140 is neutral, and C above 140 gives brightening
    // levels 13..15.
    if (C <= 121)
    {
        int v = (D - C + 128) >> 4;
        return (uint8_t)clamp_i32(v, 0, 12);
    }
    if (C <= 140)
        return 0;
    int e = (D + C - 134) >> 4;
    return (uint8_t)(e <= 0 ? 0 : 12 + (e < 3 ? e : 3));
}

void build_light_map(const MatchRecord* match, int32_t tier)
{
    init_lighting();
    // Without a match, the map uses hour 15 and weather 0.
    const int32_t H = match ? match->conditions.kickoff_hour : 15;
    const int32_t W = match ? match->conditions.weather : 0;
    tier = clamp_i32(tier, 0, 3);
    const int night = H >= 19;
    const int dusk = H == 17 || H == 18;
    g_lighting.on = g_lighting_on;

    int level;
    if (night)
    {
        g_lighting.shadow_dx = 0, g_lighting.shadow_dy = 1;
        g_lighting.shadow_slope_x = 0.08f, g_lighting.shadow_slope_y = 0.10f;
        level = 8;
    }
    else if (dusk)
    {
        g_lighting.shadow_dx = 5, g_lighting.shadow_dy = 2;
        g_lighting.shadow_slope_x = 0.45f, g_lighting.shadow_slope_y = 0.22f;
        level = W == 1 ? 7 : 11;
    }
    else
    {
        const int afternoon = H == 15 || H == 16;
        g_lighting.shadow_dx = afternoon ? 3 : 1;
        g_lighting.shadow_dy = afternoon ? 2 : 1;
        g_lighting.shadow_slope_x = afternoon ? 0.32f : 0.16f;
        g_lighting.shadow_slope_y = afternoon ? 0.18f : 0.12f;
        level = W == 1 ? 6 : W == 2 ? 7 : 10;
    }
    g_lighting.shadow_table = g_colour_tables.shade[0][level];

    build_shade_tables(W, H);

    g_floodlight_count = 0;
    memset(g_floodlights, 0, sizeof(g_floodlights));
    if (dusk || night)
    {
        // The floodlight range is 16 at dusk and 23 or 26 at night; a larger range stretches the
        // falloff further from each tower.
        const int32_t range = dusk ? 16 : (tier >= 2 ? 26 : 23);
        for (int k = 0; k < FLOODLIGHT_COUNT; k++)
            setup_floodlight(&g_floodlights[k], FLOODLIGHT_TOWERS[k][0], FLOODLIGHT_TOWERS[k][1],
                             118, FLOODLIGHT_AIMS[k][0], FLOODLIGHT_AIMS[k][1], range,
                             dusk ? 4 : 0);
        g_floodlight_count = FLOODLIGHT_COUNT;
    }

    int32_t w = 0, d = 0, g = 0;
    if (!night && tier >= 1)
    {
        static const int32_t O[4] = {0, 52, 105, 145};
        static const int32_t Q[4] = {0, 22, 44, 62};
        // p is the sine of an angle derived from the hour, scaled to about ±100. At hour 12, p =
        // 0, so tier 1 gets shadow width 52*25/100 + 24 = 37 and depth 22*25/100 + 12 = 17.
        const int64_t a = ((int64_t)H - 12) * 14000;
        const int32_t p = (int32_t)(((int64_t)fx_sin((Fixed)(a % FX_TWO_PI)) * 100) >> 16);
        w = O[tier] * (p + 25) / 100 + 24;
        d = Q[tier] * (p + 25) / 100 + 12;
        g = W == 1 ? 4 : W == 2 ? 5 : dusk ? 8 : W == 3 ? 9 : 7;
    }

    // Sample [i][j] is the light at pitch point (8j, 8i), so the samples must cover every point
    // the map rows and columns read.
    for (int i = 0; i < LIGHT_SAMPLE_ROWS; i++)
        for (int j = 0; j < LIGHT_SAMPLE_COLS; j++)
            g_light_samples[i][j] =
                (uint8_t)clamp_i32(light_level_at(8 * j, 8 * i, W, H, tier, g_floodlight_count,
                                               g_floodlights, w, d, g),
                                0, 255);

    g_light_map.has_spans = 0;
    for (int r = 0; r < LIGHT_MAP_ROWS; r++)
    {
        // Each map row lies between sample rows g0 and g0+1 with weight q/4, so map rows are 2
        // units apart. The sample grid therefore needs at least LIGHT_MAP_ROWS/4 + 1 rows.
        const int g0 = r / 4, q = r % 4;
        const uint8_t* lower = g_light_samples[g0];
        const uint8_t* upper = g_light_samples[g0 + 1];
        uint8_t* row = g_light_map.level[r];
        int first = 256, last = 0;
        for (int k = 0; k < 256; k++)
        {
            int lo, up;
            // Even columns take a sample directly and odd ones average two, so columns are 4 units
            // apart and column 255 reads sample 128.
            if ((k & 1) == 0)
            {
                lo = lower[k / 2];
                up = upper[k / 2];
            }
            else
            {
                lo = (lower[(k - 1) / 2] + lower[(k + 1) / 2]) / 2;
                up = (upper[(k - 1) / 2] + upper[(k + 1) / 2]) / 2;
            }
            // Rounded blend of the two rows; for example, q = 1, lo = 100 and up = 140 give (140 +
            // 300 + 2)>>2 = 110.
            const int C = (q * up + (4 - q) * lo + 2) >> 2;
            const uint8_t v = dithered_level(C, BAYER4[r & 3][k & 3]);
            row[k + LIGHT_MAP_BORDER] = v;
            if (v)
            {
                if (first == 256)
                    first = k;
                last = k;
            }
        }
        // The border columns repeat the edge levels, so lookups slightly outside columns 0..255
        // still find a level.
        memset(row, row[LIGHT_MAP_BORDER], LIGHT_MAP_BORDER);
        memset(row + LIGHT_MAP_BORDER + 256, row[LIGHT_MAP_BORDER + 255], LIGHT_MAP_BORDER);
        // A row with no non-zero level keeps first = 256 and last = 0, and apply_light_map skips
        // it because first > last.
        g_light_map.span_first[r] = (int16_t)first;
        g_light_map.span_last[r] = (int16_t)last;
        if (first != 256)
            g_light_map.has_spans = 1;
    }
    g_light_map.built = 1;
}

static void shade_group(uint8_t* p, int k)
{
    // Both paths shade the same four bytes; the pair table needs two lookups instead of four.
    if (g_pair_shade_table)
    {
        const uint16_t* pair = g_pair_shade_table + (size_t)k * 65536;
        uint16_t a, b;
        memcpy(&a, p, 2);
        memcpy(&b, p + 2, 2);
        a = pair[a];
        b = pair[b];
        memcpy(p, &a, 2);
        memcpy(p + 2, &b, 2);
    }
    else
    {
        const uint8_t* t = g_shade_tables[k];
        p[0] = t[p[0]];
        p[1] = t[p[1]];
        p[2] = t[p[2]];
        p[3] = t[p[3]];
    }
}

void apply_light_map(uint8_t* canvas, float cx, float cy)
{
    if (!canvas || !g_lighting.on || !g_light_map.built || !g_light_map.has_spans)
        return;
    cx = pitch_sane_camera(cx);
    cy = pitch_sane_camera(cy);
    const int64_t centre_x = (int64_t)((cx + 160.0f) * 65536.0f) >> 2; // map column, 16.16
    const int64_t centre_y = (int64_t)((cy + 120.0f) * 65536.0f);
    for (int row = 0; row < 240; row++)
    {
        // Map rows are 2 units apart, so the shift by 17 halves the 16.16 pitch y for this screen
        // row.
        const int64_t m64 = (centre_y + g_pitch_depth_fx[row]) >> 17;
        const int m = (int)(m64 < 0 ? 0 : (m64 > LIGHT_MAP_ROWS - 1 ? LIGHT_MAP_ROWS - 1 : m64));
        const int first = g_light_map.span_first[m], last = g_light_map.span_last[m];
        if (first > last)
            continue;
        const int64_t s = g_row_inv_scale_fx[row]; // map columns per group of 4, 16.16
        // A screen row holds 80 groups of 4 pixels, and the centre sits at group 40.
        const int64_t L = centre_x - 40 * s;       // map column at screen x 0
        const int64_t R = L + 80 * s;              // just past screen x 319
        if (((int64_t)(last + 1) << 16) <= L || ((int64_t)first << 16) >= R)
            continue;
        const int64_t scale = g_pitch_scale_fx[row]; // groups per map column, 16.16
        int g0 = 0, g1 = 79;
        // g0 and g1 narrow the loop to the groups covering the row's non-zero span, with one group
        // of margin on each side.
        if (L < ((int64_t)first << 16))
            g0 = clamp_i32((int)(((((int64_t)first << 16) - L) * scale) >> 32) - 1, 0, 79);
        if (((int64_t)(last + 1) << 16) < R)
            g1 = clamp_i32((int)(((((int64_t)(last + 1) << 16) - L) * scale) >> 32) + 1, 0, 79);
        const uint8_t* levels = g_light_map.level[m];
        uint8_t* line = canvas + row * 320;
        for (int g = g0; g <= g1; g++)
        {
            const int64_t col = ((L + g * s) >> 16) + LIGHT_MAP_BORDER;
            if (col > LIGHT_MAP_COLS - 1)
                break;
            if (col < 0)
                continue;
            const int k = levels[col];
            if (k > 0)
                shade_group(line + 4 * g, k);
        }
    }
}

// ---- glares --------------------------------------------------------------------------

static void remap_pixel(uint8_t* canvas, int x, int y, const uint8_t* table)
{
    // Points off the 320x240 canvas are ignored.
    if (x < 0 || x > 319 || y < 0 || y > 239)
        return;
    uint8_t* p = canvas + y * 320 + x;
    *p = table[*p];
}

void draw_floodlight_glare(uint8_t* canvas, int32_t x, int32_t y, float cx, float cy, int32_t night,
                           float time)
{
    if (!canvas)
        return;
    // The glare centres on the tower point projected at height 36. It is skipped when that point
    // lands more than 48 pixels outside the screen.
    const ScreenPoint top = project_pitch_point((float)x, (float)y, 36.0f, cx, cy);
    const int sx = top.sx, sy = top.sy;
    if (sx < -48 || sx > 368 || sy < -48 || sy > 288)
        return;
    const ColourTables* ct = &g_colour_tables;
    const int j = night ? 93 : 125;
    const uint8_t* halo = ct->blend[2][j];
    const uint8_t* far_beam = ct->blend[3][j];
    // At night the core alternates between whiten rows 12 and 10 as time*6 truncates to odd or
    // even values.
    const uint8_t* core =
        night ? ct->whiten[(pitch_trunc(time * 6.0f) & 1) ? 12 : 10] : ct->whiten[6];

    static const int ROW_WEIGHT[9] = {10, 8, 6, 4, 2, 0, 2, 4, 6};
    for (int dy = -5; dy <= 3; dy++)
        for (int dx = -8; dx <= 8; dx++)
        {
            // m grows with the horizontal distance and a per-row weight, which gives a tapered
            // blob. For example, on row dy = 0, dx = 5 is core and dx = 8 is halo; on row dy = -5,
            // only dx 0 and 1 are drawn.
            const int m = (dx < 0 ? -dx : dx) + ROW_WEIGHT[dy + 5];
            if (m > 11)
                continue;
            remap_pixel(canvas, sx + dx, sy + dy, m <= 5 ? core : halo);
        }

    const int reach = night ? 34 : 20;
    const int near_end = night ? 17 : 10;
    const int dotted = night ? 22 : 13;
    const int toward = x < 394 ? 1 : -1;
    for (int i = 2; i <= reach; i++)
    {
        // Towers with y below 582 beam down the screen and the others beam up. Each beam drifts
        // 1.5 pixels per row toward x 394, and its half-width is i/4 + 3.
        const int row = y < 582 ? sy + i : sy - i;
        if (row < 0 || row > 239)
            continue;
        const int o = toward * (i + i / 2);
        const int c0 = sx + o - i / 4 - 3 < 0 ? 0 : sx + o - i / 4 - 3;
        const int c1 = sx + o + i / 4 + 3 > 319 ? 319 : sx + o + i / 4 + 3;
        const uint8_t* table = i < near_end ? halo : far_beam;
        if (i > dotted)
        {
            // Beyond `dotted` rows only every other pixel is drawn, with the parity alternating by
            // row, which makes a checkerboard.
            int c = c0;
            if ((c & 1) != (i & 1))
                c++;
            for (; c <= c1; c += 2)
                remap_pixel(canvas, c, row, far_beam);
        }
        else
            for (int c = c0; c <= c1; c++)
                remap_pixel(canvas, c, row, table);
    }
}

void draw_floodlight_glares(uint8_t* canvas, const MatchRecord* match, float time)
{
    if (!canvas || !match || !g_lighting.on)
        return;
    const int32_t hour = match->conditions.kickoff_hour;
    // Glares appear only from hour 17; from hour 19 they use the night glare.
    if (hour < 17)
        return;
    for (int k = 0; k < FLOODLIGHT_COUNT; k++)
        draw_floodlight_glare(canvas, FLOODLIGHT_TOWERS[k][0], FLOODLIGHT_TOWERS[k][1],
                              pitch_sane_camera(match->camera_x),
                              pitch_sane_camera(match->camera_y), hour >= 19, time);
}
