// span.h -- the span drawers of the software rasterizer.
//
// A span drawer fills one horizontal run of an 8-bit canvas line with a
// textured, palette-indexed surface, walking the run in 16.16 fixed point.
// Every combination of features has its own drawer so that the inner loop
// carries no feature tests; span_table picks one by its feature bits.
#pragma once

#include <stdint.h>

#define DITHER_ROW_LEN 2048

// 4 x 4 ordered dither, each row repeated along 2048 entries: the bytes
// and (63 - byte) x 1024.
struct DitherRows
{
    uint8_t bytes[4][DITHER_ROW_LEN];
    uint32_t words[4][DITHER_ROW_LEN];
};

extern DitherRows g_dither_rows;

// Feature bits: the index into span_table.
enum
{
    SPAN_Z = 1,       // depth test against the depth line, depth write
    SPAN_CKEY = 2,    // texels equal to key_index are not drawn
    SPAN_FOG = 4,     // distance fog through the haze table
    SPAN_LIGHT2 = 8,  // second light level, gloss map, 2-D shade table, whitening
    SPAN_MASK = 16,   // pixels whose mask byte is not below mask_threshold are skipped
    SPAN_UNLIT = 32,  // no lighting; SPAN_LIGHT2 is ignored
    SPAN_TAP2 = 64,   // two texture taps a quarter step either side, averaged
};

#define SPAN_TABLE_SIZE 128

// The per-surface parameters every drawer reads.
struct SpanContext
{
    const uint8_t* texels;    // one palette index per texel, row (v) major
    const uint8_t* gloss_map; // optional, same layout; scales the second light
    uint32_t size_mask;       // side - 1 of the square power-of-two texture
    uint32_t row_shift;       // log2 of the side (low five bits count)
    uint8_t key_index;        // the texel value the ckey drawers skip
    int32_t mask_threshold;
    int32_t light_step;  // 16.16, added to the light level after every pixel
    int32_t light2_step; // 16.16, added to the second light level
    // 32 rows of 256 (row = light level); 32 x 32 rows (second level major)
    // for the light2 drawers.
    const uint8_t* shade_table;
    int32_t fog_start;   // depth units
    int32_t fog_density; // 16.16
    const uint8_t* normal_map; // optional, x, y, z bytes per texel; flat is (128, 128, 255)
    const uint8_t* height_map; // optional parallax heights; 128 = no shift
    int32_t parallax_u;
    int32_t parallax_v;
    int32_t light_dir[3];  // x, y, z weights of the first light (15-bit scale)
    int32_t light2_dir[3]; // x, y, z weights of the second light
    uint8_t normal_avg;  // lit: average with a second normal sample; unlit: do not blend
    uint8_t depth_write; // write the depth even when blending
    int32_t normal_offset_u; // 16.16 offsets of the second normal sample
    int32_t normal_offset_v;
    const uint8_t* blend_table; // optional 256 x 256: row = source, column = screen
};

// dest: the run's first canvas pixel; depth: one depth per pixel (z drawers);
// u, v, du, dv: 16.16 texel coordinates and steps; z: depth of the first
// pixel (unsigned, larger is nearer), dz: its signed step; light, light2:
// 16.16 levels of the first pixel; light_offsets, mask, fog_offsets: one
// entry per pixel for the drawers that use them. Unused arguments may be null.
typedef void (*SpanDrawFn)(uint8_t* dest, uint32_t* depth, int32_t count, int32_t u, int32_t v,
                           int32_t du, int32_t dv, uint32_t z, int32_t dz, int32_t light,
                           int32_t light2, const SpanContext* ctx, const int32_t* light_offsets,
                           const uint8_t* mask, const int32_t* fog_offsets);

// Entry s holds the drawer with the features of s (bit 3 dropped when bit 5
// is set); zero until span_init_table runs.
extern SpanDrawFn span_table[SPAN_TABLE_SIZE];

// Low byte of the fog coordinate read as signed and clamped to 0..31.
extern const uint8_t span_fog_clamp[256];

// The 96 drawers, each with its feature bits.
#define SPAN_DRAWERS(X) \
    X(span_draw_plain, 0) \
    X(span_draw_z, 1) \
    X(span_draw_ckey, 2) \
    X(span_draw_z_ckey, 3) \
    X(span_draw_fog, 4) \
    X(span_draw_z_fog, 5) \
    X(span_draw_ckey_fog, 6) \
    X(span_draw_z_ckey_fog, 7) \
    X(span_draw_light2, 8) \
    X(span_draw_z_light2, 9) \
    X(span_draw_ckey_light2, 10) \
    X(span_draw_z_ckey_light2, 11) \
    X(span_draw_fog_light2, 12) \
    X(span_draw_z_fog_light2, 13) \
    X(span_draw_ckey_fog_light2, 14) \
    X(span_draw_z_ckey_fog_light2, 15) \
    X(span_draw_mask, 16) \
    X(span_draw_z_mask, 17) \
    X(span_draw_ckey_mask, 18) \
    X(span_draw_z_ckey_mask, 19) \
    X(span_draw_fog_mask, 20) \
    X(span_draw_z_fog_mask, 21) \
    X(span_draw_ckey_fog_mask, 22) \
    X(span_draw_z_ckey_fog_mask, 23) \
    X(span_draw_light2_mask, 24) \
    X(span_draw_z_light2_mask, 25) \
    X(span_draw_ckey_light2_mask, 26) \
    X(span_draw_z_ckey_light2_mask, 27) \
    X(span_draw_fog_light2_mask, 28) \
    X(span_draw_z_fog_light2_mask, 29) \
    X(span_draw_ckey_fog_light2_mask, 30) \
    X(span_draw_z_ckey_fog_light2_mask, 31) \
    X(span_draw_unlit, 32) \
    X(span_draw_z_unlit, 33) \
    X(span_draw_ckey_unlit, 34) \
    X(span_draw_z_ckey_unlit, 35) \
    X(span_draw_fog_unlit, 36) \
    X(span_draw_z_fog_unlit, 37) \
    X(span_draw_ckey_fog_unlit, 38) \
    X(span_draw_z_ckey_fog_unlit, 39) \
    X(span_draw_mask_unlit, 48) \
    X(span_draw_z_mask_unlit, 49) \
    X(span_draw_ckey_mask_unlit, 50) \
    X(span_draw_z_ckey_mask_unlit, 51) \
    X(span_draw_fog_mask_unlit, 52) \
    X(span_draw_z_fog_mask_unlit, 53) \
    X(span_draw_ckey_fog_mask_unlit, 54) \
    X(span_draw_z_ckey_fog_mask_unlit, 55) \
    X(span_draw_tap2, 64) \
    X(span_draw_z_tap2, 65) \
    X(span_draw_ckey_tap2, 66) \
    X(span_draw_z_ckey_tap2, 67) \
    X(span_draw_fog_tap2, 68) \
    X(span_draw_z_fog_tap2, 69) \
    X(span_draw_ckey_fog_tap2, 70) \
    X(span_draw_z_ckey_fog_tap2, 71) \
    X(span_draw_light2_tap2, 72) \
    X(span_draw_z_light2_tap2, 73) \
    X(span_draw_ckey_light2_tap2, 74) \
    X(span_draw_z_ckey_light2_tap2, 75) \
    X(span_draw_fog_light2_tap2, 76) \
    X(span_draw_z_fog_light2_tap2, 77) \
    X(span_draw_ckey_fog_light2_tap2, 78) \
    X(span_draw_z_ckey_fog_light2_tap2, 79) \
    X(span_draw_mask_tap2, 80) \
    X(span_draw_z_mask_tap2, 81) \
    X(span_draw_ckey_mask_tap2, 82) \
    X(span_draw_z_ckey_mask_tap2, 83) \
    X(span_draw_fog_mask_tap2, 84) \
    X(span_draw_z_fog_mask_tap2, 85) \
    X(span_draw_ckey_fog_mask_tap2, 86) \
    X(span_draw_z_ckey_fog_mask_tap2, 87) \
    X(span_draw_light2_mask_tap2, 88) \
    X(span_draw_z_light2_mask_tap2, 89) \
    X(span_draw_ckey_light2_mask_tap2, 90) \
    X(span_draw_z_ckey_light2_mask_tap2, 91) \
    X(span_draw_fog_light2_mask_tap2, 92) \
    X(span_draw_z_fog_light2_mask_tap2, 93) \
    X(span_draw_ckey_fog_light2_mask_tap2, 94) \
    X(span_draw_z_ckey_fog_light2_mask_tap2, 95) \
    X(span_draw_unlit_tap2, 96) \
    X(span_draw_z_unlit_tap2, 97) \
    X(span_draw_ckey_unlit_tap2, 98) \
    X(span_draw_z_ckey_unlit_tap2, 99) \
    X(span_draw_fog_unlit_tap2, 100) \
    X(span_draw_z_fog_unlit_tap2, 101) \
    X(span_draw_ckey_fog_unlit_tap2, 102) \
    X(span_draw_z_ckey_fog_unlit_tap2, 103) \
    X(span_draw_mask_unlit_tap2, 112) \
    X(span_draw_z_mask_unlit_tap2, 113) \
    X(span_draw_ckey_mask_unlit_tap2, 114) \
    X(span_draw_z_ckey_mask_unlit_tap2, 115) \
    X(span_draw_fog_mask_unlit_tap2, 116) \
    X(span_draw_z_fog_mask_unlit_tap2, 117) \
    X(span_draw_ckey_fog_mask_unlit_tap2, 118) \
    X(span_draw_z_ckey_fog_mask_unlit_tap2, 119)

#define SPAN_DECLARE(name, bits)                                                          \
    void name(uint8_t* dest, uint32_t* depth, int32_t count, int32_t u, int32_t v,        \
              int32_t du, int32_t dv, uint32_t z, int32_t dz, int32_t light, int32_t light2, \
              const SpanContext* ctx, const int32_t* light_offsets, const uint8_t* mask,  \
              const int32_t* fog_offsets);
SPAN_DRAWERS(SPAN_DECLARE)
#undef SPAN_DECLARE

// Fills the drawer table once.
void span_init_table(void);
