// palette.cpp -- palette file, nearest-colour search and the colour tables.

#include "platform/palette.h"

#include <stdlib.h>
#include <string.h>

#include "platform/data_file.h"
#include "platform/sys.h"
#include "platform/text_line.h"
#include "platform/video.h"

Palette g_palette = {};
ColourTables g_colour_tables = {};

const int g_blend_opacity[PAL_OPACITIES] = {64, 128, 192, 224};

// ---------------------------------------------------------------------------
// Nearest colour

static int nearest_in(const Palette* pal, int r, int g, int b, int first, int count)
{
    int best = first;
    int best_dist = 0x7FFFFFFF;
    for (int i = first; i < first + count; i++)
    {
        int dr = r - pal->rgb[i][0];
        int dg = g - pal->rgb[i][1];
        int db = b - pal->rgb[i][2];
        int d = dr * dr + dg * dg + db * db;
        if (d < best_dist)
        {
            best_dist = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return best;
}

int pal_nearest_colour(int r, int g, int b)
{
    return nearest_in(&g_palette, r, g, b, 0, PAL_COLOURS);
}

int pal_nearest_in_ramp(int r, int g, int b, int first)
{
    if (first < 0)
        first = 0;
    if (first > PAL_COLOURS - PAL_RAMP)
        first = PAL_COLOURS - PAL_RAMP;
    return nearest_in(&g_palette, r, g, b, first, PAL_RAMP);
}

void pal_index_build(PalSearchIndex* ix, const Palette* pal)
{
    // A counting sort by red keeps equal reds in index order.
    int count[64] = {};
    for (int i = 0; i < PAL_COLOURS; i++)
        count[pal->rgb[i][0] & 63]++;
    int at = 0;
    for (int v = 0; v < 64; v++)
    {
        ix->first[v] = (int16_t)at;
        at += count[v];
    }
    ix->first[64] = PAL_COLOURS;
    int fill[64];
    for (int v = 0; v < 64; v++)
        fill[v] = ix->first[v];
    for (int i = 0; i < PAL_COLOURS; i++)
    {
        int p = fill[pal->rgb[i][0] & 63]++;
        ix->order[p] = (uint8_t)i;
        memcpy(ix->rgb[p], pal->rgb[i], 3);
    }
}

int pal_index_nearest(const PalSearchIndex* ix, int r, int g, int b)
{
    int best = 0x7FFFFFFF;
    int best_index = PAL_COLOURS;
    // Reds in rings of growing distance; a ring whose red distance alone
    // exceeds the best cannot hold a nearer entry, nor an equal one.
    for (int dr = 0;; dr++)
    {
        const int lo = r - dr;
        const int hi = r + dr;
        if ((lo < 0 && hi > 63) || dr * dr > best)
            break;
        for (int side = 0; side < (dr ? 2 : 1); side++)
        {
            const int v = side ? hi : lo;
            if (v < 0 || v > 63)
                continue;
            for (int p = ix->first[v]; p < ix->first[v + 1]; p++)
            {
                const int dg = g - ix->rgb[p][1];
                const int db = b - ix->rgb[p][2];
                const int d = dr * dr + dg * dg + db * db;
                if (d < best || (d == best && ix->order[p] < best_index))
                {
                    best = d;
                    best_index = ix->order[p];
                }
            }
        }
    }
    return best_index;
}

// The table builds ask the same question many times (the blend tables alone
// make 262,144 searches), so answers are remembered per 6-bit colour for the
// duration of one build, and each search looks only at entries of a close
// red. The answer depends only on the colour and the palette, so the tables
// come out exactly as from the plain search.
static int16_t s_memo[64 * 64 * 64];
static PalSearchIndex s_index;

static void memo_clear(const Palette* pal)
{
    memset(s_memo, 0xFF, sizeof(s_memo));
    pal_index_build(&s_index, pal);
}

static int nearest_memo(int r, int g, int b)
{
    int key = (r << 12) | (g << 6) | b; // every caller passes 0..63
    if (s_memo[key] < 0)
        s_memo[key] = (int16_t)pal_index_nearest(&s_index, r, g, b);
    return s_memo[key];
}

// ---------------------------------------------------------------------------
// Tables

static const float TINT_FACTORS[PAL_SHADE_TINTS][3] = {
    {1.0f, 1.0f, 1.0f}, // tint 0 searches its own ramp instead
    {1.51f, 0.97f, 0.97f}, {0.97f, 1.71f, 0.97f}, {0.97f, 0.97f, 1.51f}, {1.51f, 1.71f, 0.97f},
};

static int tint_channel(int c, float factor)
{
    int v = (int)((float)c * factor);
    return v > 63 ? 63 : v;
}

void pal_build_light_tables(const Palette* pal)
{
    memo_clear(pal);
    for (int j = 0; j < PAL_LEVELS; j++)
    {
        int a = 31 - j;
        for (int k = 0; k < PAL_COLOURS; k++)
        {
            int r = pal->rgb[k][0] * a / 31;
            int g = pal->rgb[k][1] * a / 31;
            int b = pal->rgb[k][2] * a / 31;
            g_colour_tables.shade[0][j][k] =
                (uint8_t)nearest_in(pal, r, g, b, k & ~(PAL_RAMP - 1), PAL_RAMP);
            for (int t = 1; t < PAL_SHADE_TINTS; t++)
            {
                const float* f = TINT_FACTORS[t];
                g_colour_tables.shade[t][j][k] = (uint8_t)nearest_memo(
                    tint_channel(r, f[0]), tint_channel(g, f[1]), tint_channel(b, f[2]));
            }
        }
    }

    for (int o = 0; o < PAL_OPACITIES; o++)
    {
        int a = g_blend_opacity[o];
        for (int j = 0; j < PAL_COLOURS; j++)
        {
            const uint8_t* under = pal->rgb[j];
            for (int k = 0; k < PAL_COLOURS; k++)
            {
                const uint8_t* over = pal->rgb[k];
                int r = (a * over[0] + (256 - a) * under[0] + 128) >> 8;
                int g = (a * over[1] + (256 - a) * under[1] + 128) >> 8;
                int b = (a * over[2] + (256 - a) * under[2] + 128) >> 8;
                g_colour_tables.blend[o][j][k] = (uint8_t)nearest_memo(r, g, b);
            }
        }
    }
}

void pal_build_specular_tables(const Palette* pal)
{
    memo_clear(pal);
    for (int j = 0; j < PAL_LEVELS; j++)
        for (int k = 0; k < PAL_COLOURS; k++)
        {
            int c[3];
            for (int n = 0; n < 3; n++)
                c[n] = pal->rgb[k][n] + (63 - pal->rgb[k][n]) * j / 31;
            g_colour_tables.whiten[j][k] = (uint8_t)nearest_memo(c[0], c[1], c[2]);
        }
}

// The haze colour by level: a pale lilac grey that deepens with distance.
static void haze_colour(int i, int h[3])
{
    if (i <= 10)
    {
        h[0] = 50 - i;
        h[1] = 48 - i;
        h[2] = 54 - i;
    }
    else if (i <= 22)
    {
        int d = (16 * i - 160) / 12;
        h[0] = 40 - d;
        h[1] = 38 - d;
        h[2] = 44 - (17 * i - 170) / 12;
    }
    else
    {
        h[0] = 24 - (12 * i - 264) / 9;
        h[1] = 22 - (11 * i - 242) / 9;
        h[2] = 27 - (13 * i - 286) / 9;
    }
}

void pal_build_haze_tables(const Palette* pal)
{
    memo_clear(pal);
    for (int i = 0; i < PAL_LEVELS; i++)
    {
        int h[3];
        haze_colour(i, h);
        for (int k = 0; k < PAL_COLOURS; k++)
        {
            int c[3];
            for (int n = 0; n < 3; n++)
                c[n] = (pal->rgb[k][n] * (31 - i) + i * h[n]) / 31;
            g_colour_tables.haze[i][k] = (uint8_t)nearest_memo(c[0], c[1], c[2]);
        }
    }
}

// ---------------------------------------------------------------------------
// The palette file

int pal_component_6bit(long long v)
{
    // Clamp first: the file may hold any number, and v x 63 must not overflow.
    if (v < 0)
        v = 0;
    if (v > 255)
        v = 255;
    return (int)((v * 63 + 127) / 255);
}

static int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0; // anything else, the line break included, reads as 0
}

// Reads one colour from a line; 1 when the line holds one.
static int parse_colour_line(const char* p, long long out[3])
{
    while (*p == ' ' || *p == '\t' || *p == '\r')
        p++;

    if (*p == '#')
    {
        p++;
        if (strnlen(p, 6) < 6)
            return 0;
        for (int n = 0; n < 3; n++)
            out[n] = hex_digit(p[n * 2]) * 16 + hex_digit(p[n * 2 + 1]);
        return 1;
    }

    // Three decimal numbers, read as 64-bit so that no value can overflow.
    for (int n = 0; n < 3; n++)
    {
        char* end;
        out[n] = strtoll(p, &end, 10);
        if (end == p)
            return 0;
        p = end;
    }
    return 1;
}

// 256 colour lines at their longest (127 characters and the line break) fill
// 32 KB; as much again leaves room for the lines that are skipped (a header,
// comments). Anything larger is no palette, and is not read line by line.
#define PALETTE_MAX_BYTES (64u << 10)

int palette_read_text(const char* path, Palette* out)
{
    uint8_t* text = nullptr;
    size_t size = 0;
    SysReadResult result = sys_read_file(path, PALETTE_MAX_BYTES, &text, &size);
    if (result != SYS_READ_OK)
    {
        data_log_refusal(path, result);
        return 0;
    }

    Palette pal;
    int count = 0;
    char line[128]; // 127 characters; the rest of a longer line reads as its own line
    size_t at = 0;
    while (count < PAL_COLOURS && text_next_line((const char*)text, size, &at, line, sizeof(line)))
    {
        long long v[3];
        if (!parse_colour_line(line, v))
            continue;
        if (v[0] < 0)
            continue;
        for (int c = 0; c < 3; c++)
            pal.rgb[count][c] = (uint8_t)pal_component_6bit(v[c]);
        count++;
    }
    free(text);

    if (count == 0)
        return 0;
    for (int i = count; i < PAL_COLOURS; i++)
        memcpy(pal.rgb[i], pal.rgb[count - 1], 3);
    *out = pal;
    return count;
}

int palette_load_text(const char* path)
{
    Palette pal;
    if (!palette_read_text(path, &pal))
        return 0;
    g_palette = pal;
    vga_palette_to_floats();
    pal_build_light_tables(&g_palette);
    pal_build_specular_tables(&g_palette);
    pal_build_haze_tables(&g_palette);
    return 1;
}
