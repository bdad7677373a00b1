// span.cpp -- the span drawers of the software rasterizer.
//
// One template carries the per-pixel steps; each feature bit is a compile-time
// constant, so every instance keeps only its own steps. Arithmetic is integer
// throughout; running values wrap in 32 bits like the registers they model.
#include "render3d/span.h"

#include "platform/palette.h"

// Static storage starts it zeroed, so every entry is null until span_init_table fills the table.
DitherRows g_dither_rows;

SpanDrawFn span_table[SPAN_TABLE_SIZE];

// k for 0..31, 31 for 32..127, 0 for 128..255: the coordinate's low byte as a
// signed number clamped to 0..31.
#define FC4(k) k, k + 1, k + 2, k + 3
// Row index for the haze table, looked up by the low byte of the fog coordinate's integer part.
// That byte is read as a signed number and clamped: byte 5 gives row 5, byte 40 gives row 31, and
// byte 200 (signed -56) gives row 0. The table has 32 + 96 + 128 = 256 entries.
#define FC16(k) FC4(k), FC4(k + 4), FC4(k + 8), FC4(k + 12)
#define R16(x) x, x, x, x, x, x, x, x, x, x, x, x, x, x, x, x
const uint8_t span_fog_clamp[256] = {
    FC16(0), FC16(16),
    R16(31), R16(31), R16(31), R16(31), R16(31), R16(31),
    R16(0), R16(0), R16(0), R16(0), R16(0), R16(0), R16(0), R16(0)};
#undef FC4
#undef FC16
#undef R16

// Adds as unsigned so that overflow wraps modulo 2^32 instead of being signed overflow. For
// example, 0x7FFFFFFF + 1 gives INT32_MIN.
static inline int32_t wrap_add(int32_t a, int32_t b)
{
    return (int32_t)((uint32_t)a + (uint32_t)b);
}

// Multiplies as unsigned, with the same wrap as wrap_add.
static inline int32_t wrap_mul(int32_t a, int32_t b)
{
    return (int32_t)((uint32_t)a * (uint32_t)b);
}

// Clamps a level to 0..31, one row of the shade table. For example, -3 gives 0 and 40 gives 31.
static inline int32_t clamp_level(int64_t x)
{
    return x < 0 ? 0 : x > 31 ? 31 : (int32_t)x;
}

// Takes the integer parts of the 16.16 coordinates, masks them to the side and puts v in the row
// bits, so the texture tiles. For a 64 side (mask 63, shift 6), u = 0x00428000 gives 66 & 63 = 2
// and v = 0x00050000 gives 5, so the index is (5 << 6) + 2 = 322. A negative integer part wraps
// too: -1 & 63 = 63.
static inline uint32_t texel_index(const SpanContext* c, int32_t u, int32_t v)
{
    return (((uint32_t)(v >> 16) & c->size_mask) << (c->row_shift & 31)) +
           ((uint32_t)(u >> 16) & c->size_mask);
}

// F is a fixed set of feature bits. Unlit instances drop the second light even when its bit is
// set.
template <int F>
static void span_draw_t(uint8_t* dest, uint32_t* depth, int32_t count, int32_t u, int32_t v,
                        int32_t du, int32_t dv, uint32_t z, int32_t dz, int32_t light,
                        int32_t light2, const SpanContext* c, const int32_t* light_offsets,
                        const uint8_t* mask, const int32_t* fog_offsets)
{
    const bool has_z = F & SPAN_Z, has_ckey = F & SPAN_CKEY, has_fog = F & SPAN_FOG;
    const bool has_mask = F & SPAN_MASK, unlit = F & SPAN_UNLIT, tap2 = F & SPAN_TAP2;
    const bool has_light2 = (F & SPAN_LIGHT2) && !unlit;

    // Fog coordinate: a start term and a per-pixel step, each a 64-bit product
    // shifted down; the sum wraps in 32 bits.
    int32_t fog_base = 0, fog_step = 0;
    if (has_fog)
    {
        // The start is (fog_start - z) x density and the step is -dz x density, both in 16.16. The
        // fog coordinate therefore grows as z falls, because a smaller z is farther away.
        fog_base = (int32_t)((((int64_t)c->fog_start - (int64_t)z) * c->fog_density) >> 16);
        fog_step = (int32_t)((-(int64_t)dz * c->fog_density) >> 16);
    }

    // A skipped pixel still passes through this step, so every running value stays in line with
    // pixel i.
    for (int32_t i = 0; i < count; i++, u = wrap_add(u, du), v = wrap_add(v, dv),
                 z += (uint32_t)dz, light = wrap_add(light, c->light_step),
                 light2 = wrap_add(light2, c->light2_step))
    {
        if (has_mask && !(mask[i] < c->mask_threshold))
            continue;
        // The test is strict, so a pixel at equal depth is not drawn (a larger z is nearer).
        if (has_z && !(z > depth[i]))
            continue;

        int32_t pu = u, pv = v;
        // The height byte minus 128 scales the parallax steps, and the height is read at the
        // unshifted coordinates. A height of 138 adds 10 x parallax_u to u.
        if (c->height_map)
        {
            const int32_t h = (int32_t)c->height_map[texel_index(c, u, v)] - 128;
            pu = wrap_add(u, wrap_mul(h, c->parallax_u));
            pv = wrap_add(v, wrap_mul(h, c->parallax_v));
        }

        uint32_t texel;
        if (tap2)
        {
            // The two taps lie a quarter step either side of the pixel. Their palette indices, not
            // their colours, are averaged: 10 and 13 give 11. The colour key below is tested on
            // this average.
            const uint32_t t1 = c->texels[texel_index(c, wrap_add(pu, -(du >> 2)), wrap_add(pv, -(dv >> 2)))];
            const uint32_t t2 = c->texels[texel_index(c, wrap_add(pu, du >> 2), wrap_add(pv, dv >> 2))];
            texel = (t1 + t2) >> 1;
        }
        else
            texel = c->texels[texel_index(c, pu, pv)];

        if (has_ckey && texel == c->key_index)
            continue;

        if (has_fog)
        {
            // A coordinate whose integer part is 5 selects haze row 5. An integer part of -2 has
            // low byte 254, which clamps to row 0.
            const int32_t fc = wrap_add(wrap_add(fog_offsets[i], fog_base), wrap_mul(i, fog_step));
            texel = g_colour_tables.haze[span_fog_clamp[(fc >> 16) & 255]][texel];
        }

        uint32_t colour;
        if (unlit)
        {
            colour = texel;
            // In the unlit drawers, a nonzero normal_avg turns the blend off.
            if (c->blend_table && !c->normal_avg)
                colour = c->blend_table[colour * 256 + dest[i]];
        }
        else
        {
            int32_t nx = 0, ny = 0, nz = 0;
            if (c->normal_map)
            {
                const uint8_t* a = c->normal_map + 3 * texel_index(c, pu, pv);
                if (c->normal_avg)
                {
                    const uint8_t* b = c->normal_map +
                        3 * texel_index(c, wrap_add(pu, c->normal_offset_u), wrap_add(pv, c->normal_offset_v));
                    // Each sample is first centred and the two are then averaged. A flat normal
                    // (128, 128, 255) gives (0, 0, 0) both with and without averaging.
                    nx = (a[0] + b[0] - 256) >> 1;
                    ny = (a[1] + b[1] - 256) >> 1;
                    nz = (a[2] + b[2] - 510) >> 1;
                }
                else
                {
                    nx = a[0] - 128;
                    ny = a[1] - 128;
                    nz = a[2] - 255;
                }
            }

            const int32_t off = light_offsets[i];
            // The level is the integer part of the run's light plus the pixel's offset. The
            // normal's dot product with light_dir, at 15-bit scale, is subtracted from it: nx = 8
            // with weight 16384 lowers the level by 4.
            int64_t L = wrap_add(light, off) >> 16;
            if (c->normal_map)
                L -= ((int64_t)nz * c->light_dir[2] + (int64_t)ny * c->light_dir[1] +
                      (int64_t)nx * c->light_dir[0]) >> 15;
            const int32_t lv = clamp_level(L);

            int32_t fv = 0;
            if (has_light2)
            {
                int64_t E = light2;
                if (c->gloss_map)
                    E = (int64_t)light2 * (c->gloss_map[texel_index(c, pu, pv)] >> 3) / 31;
                if (c->normal_map && E > 0)
                    E += (((int64_t)nz * c->light2_dir[2] + (int64_t)ny * c->light2_dir[1] +
                           (int64_t)nx * c->light2_dir[0]) >> 15) * 65536;
                fv = clamp_level((off + E) >> 16);
                // The index is (second level x 32 + first level) x 256 + texel. For levels 2 and 5
                // and texel 7 that is (64 + 5) x 256 + 7 = 17671.
                colour = c->shade_table[((uint32_t)fv * 32 + (uint32_t)lv) * 256 + texel];
            }
            else
                colour = c->shade_table[(uint32_t)lv * 256 + texel];

            if (c->blend_table)
            {
                // The screen pixel read for the blend is shifted by nx >> 5, which is -4..3. A
                // shift that leaves the run falls back to the pixel itself.
                int32_t d = nx >> 5;
                if (i + d < 0 || i + d >= count)
                    d = 0;
                colour = c->blend_table[colour * 256 + dest[i + d]];
                // Second levels 17..31 whiten through rows 5..19.
                if (has_light2 && fv > 16)
                    colour = g_colour_tables.whiten[fv - 12][colour];
            }
        }

        dest[i] = (uint8_t)colour;
        // A blended pixel writes depth only when depth_write is set.
        if (has_z && (!c->blend_table || c->depth_write))
            depth[i] = z;
    }
}

#define SPAN_DEFINE(name, bits)                                                              \
    void name(uint8_t* dest, uint32_t* depth, int32_t count, int32_t u, int32_t v,           \
              int32_t du, int32_t dv, uint32_t z, int32_t dz, int32_t light, int32_t light2, \
              const SpanContext* ctx, const int32_t* light_offsets, const uint8_t* mask,     \
              const int32_t* fog_offsets)                                                    \
    {                                                                                        \
        span_draw_t<bits>(dest, depth, count, u, v, du, dv, z, dz, light, light2, ctx,       \
                          light_offsets, mask, fog_offsets);                                 \
    }
// Defines one external drawer for each entry of SPAN_DRAWERS.
SPAN_DRAWERS(SPAN_DEFINE)
#undef SPAN_DEFINE

void span_init_table(void)
{
    // Bit sets with no drawer of their own stay null here.
    SpanDrawFn by_bits[SPAN_TABLE_SIZE] = {};
#define SPAN_ENTRY(name, bits) by_bits[bits] = name;
    SPAN_DRAWERS(SPAN_ENTRY)
#undef SPAN_ENTRY
    for (int s = 0; s < SPAN_TABLE_SIZE; s++)
        span_table[s] = by_bits[(s & SPAN_UNLIT) ? (s & ~SPAN_LIGHT2) : s];
}
