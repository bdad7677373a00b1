// make_pictures -- draws the game's twelve raw pictures into ASSTS/KVDB.
//
// Each picture is width x height palette indexes with no header. They are
// drawn here from a handful of primitives and a 5 x 7 block font, in the
// palette's roles (see tools/palette): golds for titles, the blue ramp for
// night skies and panels, the green ramp for turf, slate and greys for
// frames. Index 0 is transparent where a picture is laid over others (logo,
// player strip, balls, goal).

#include "platform/hash.h"
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace
{

struct Pic
{
    int w, h;
    std::vector<uint8_t> px;

    Pic(int width, int height, uint8_t fill = 0) : w(width), h(height), px(width * height, fill) {}

    void put(int x, int y, int c)
    {
        if (x >= 0 && y >= 0 && x < w && y < h)
            px[y * w + x] = (uint8_t)c;
    }
    int get(int x, int y) const
    {
        return (x >= 0 && y >= 0 && x < w && y < h) ? px[y * w + x] : -1;
    }
    void fill(int x0, int y0, int x1, int y1, int c)
    {
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                put(x, y, c);
    }
    void frame(int x0, int y0, int x1, int y1, int c)
    {
        for (int x = x0; x <= x1; x++)
        {
            put(x, y0, c);
            put(x, y1, c);
        }
        for (int y = y0; y <= y1; y++)
        {
            put(x0, y, c);
            put(x1, y, c);
        }
    }
    void line(int x0, int y0, int x1, int y1, int c)
    {
        int dx = x1 > x0 ? x1 - x0 : x0 - x1, sx = x0 < x1 ? 1 : -1;
        int dy = y1 > y0 ? y0 - y1 : y1 - y0, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;)
        {
            put(x0, y0, c);
            if (x0 == x1 && y0 == y1)
                break;
            int e2 = 2 * err;
            if (e2 >= dy)
            {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx)
            {
                err += dx;
                y0 += sy;
            }
        }
    }
    // Filled ellipse centred on a pixel centre (cx, cy may be halves).
    void disc(double cx, double cy, double rx, double ry, int c)
    {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
            {
                double u = (x - cx) / rx, v = (y - cy) / ry;
                if (u * u + v * v <= 1.0)
                    put(x, y, c);
            }
    }
    void ring(double cx, double cy, double rx, double ry, int c)
    {
        for (int a = 0; a < 720; a++)
        {
            double t = a * 3.14159265358979 / 360.0;
            put((int)(cx + rx * __builtin_cos(t) + 0.5), (int)(cy + ry * __builtin_sin(t) + 0.5),
                c);
        }
    }
};

// Ordered dither between two colours: level 0..16 of the upper one.
const int BAYER4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

int dither(int x, int y, int lower, int upper, int level)
{
    return BAYER4[y & 3][x & 3] < level ? upper : lower;
}

// A vertical run through consecutive ramp entries, dithered between steps.
void gradient(Pic& p, int x0, int y0, int x1, int y1, int first, int last)
{
    int span = y1 - y0 + 1;
    int steps = last - first;
    for (int y = y0; y <= y1; y++)
    {
        int pos16 = (y - y0) * steps * 16 / span; // in sixteenths of a step
        int base = first + pos16 / 16;
        int frac = pos16 % 16;
        for (int x = x0; x <= x1; x++)
            p.put(x, y, dither(x, y, base, base < last ? base + 1 : base, frac));
    }
}

uint32_t hash32(uint32_t v)
{
    return hash_lowbias32(v);
}

// ---------------------------------------------------------------------------
// 5 x 7 block font: upper case, digits and a little punctuation.

struct Glyph
{
    char ch;
    const char* rows[7];
};

const Glyph FONT[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
};

const Glyph* glyph(char c)
{
    for (const Glyph& g : FONT)
        if (g.ch == c)
            return &g;
    return nullptr; // a space, or a character the pictures never use
}

int text_width(const char* s, int scale)
{
    int n = (int)strlen(s);
    return n ? n * 6 * scale - scale : 0;
}

// Colour of a glyph pixel by its row: a function of the glyph row 0..7*scale-1.
typedef int (*RowColour)(int row, int rows);

int row_flat_white(int, int)
{
    return 255;
}

// Gold lettering: pale at the top, deep gold at the foot, like cast metal.
int row_gold(int row, int rows)
{
    static const int ramp[] = {125, 123, 121, 121, 119, 117, 115, 113};
    return ramp[row * 8 / rows];
}

void draw_text(Pic& p, int x, int y, const char* s, int scale, RowColour colour, int outline,
               int shadow)
{
    int rows = 7 * scale;
    // Pass 0: shadow, pass 1: outline, pass 2: the letters.
    for (int pass = 0; pass < 3; pass++)
    {
        if ((pass == 0 && shadow < 0) || (pass == 1 && outline < 0))
            continue;
        int cx = x;
        for (const char* c = s; *c; c++, cx += 6 * scale)
        {
            const Glyph* g = glyph(*c);
            if (!g)
                continue;
            for (int gy = 0; gy < 7; gy++)
                for (int gx = 0; gx < 5; gx++)
                {
                    if (g->rows[gy][gx] != '#')
                        continue;
                    for (int sy = 0; sy < scale; sy++)
                        for (int sx = 0; sx < scale; sx++)
                        {
                            int px = cx + gx * scale + sx, py = y + gy * scale + sy;
                            if (pass == 0)
                            {
                                int d = scale > 2 ? scale / 2 + 1 : 1;
                                p.put(px + d, py + d, shadow);
                            }
                            else if (pass == 1)
                            {
                                for (int oy = -1; oy <= 1; oy++)
                                    for (int ox = -1; ox <= 1; ox++)
                                        p.put(px + ox, py + oy, outline);
                            }
                            else
                                p.put(px, py, colour(gy * scale + sy, rows));
                        }
                }
        }
    }
}

void draw_text_centred(Pic& p, int y, const char* s, int scale, RowColour colour, int outline,
                       int shadow)
{
    draw_text(p, (p.w - text_width(s, scale)) / 2, y, s, scale, colour, outline, shadow);
}

// ---------------------------------------------------------------------------
// Pieces shared by the pictures

// Crowd on a stand: a dense field of 2 x 2 heads over bodies.
void crowd(Pic& p, int x0, int y0, int x1, int y1, uint32_t seed)
{
    // Shirts a step or two below their full tone, so the stand reads as a
    // mass behind the pitch instead of confetti.
    static const int BODY[] = {240, 81, 117, 227, 20, 233, 139, 76, 43, 227};
    static const int SKIN[] = {217, 207, 197};
    for (int y = y0; y <= y1; y += 3)
        for (int x = x0 + ((y / 3) & 1); x <= x1; x += 2)
        {
            uint32_t h = hash32((uint32_t)(x * 7919 + y * 104729) ^ seed);
            if ((h & 7) == 0)
                continue;                          // an empty seat
            int shade = y < (y0 + y1) / 2 ? 1 : 0; // far rows lie in darker light
            int body = BODY[(h >> 4) % 10];
            p.put(x, y + 1, body);
            p.put(x, y + 2, shade ? 227 : body);
            p.put(x, y, SKIN[(h >> 8) % 3]);
        }
}

void floodlight(Pic& p, int x, int top, int bottom)
{
    p.line(x - 1, top + 6, x - 3, bottom, 240);
    p.line(x + 1, top + 6, x + 3, bottom, 247);
    for (int y = top + 12; y < bottom; y += 8)
        p.line(x - 2, y, x + 2, y + 4, 233);
    p.fill(x - 9, top - 4, x + 9, top + 5, 227);
    p.frame(x - 9, top - 4, x + 9, top + 5, 247);
    for (int j = 0; j < 3; j++)
        for (int i = 0; i < 4; i++)
            p.fill(x - 7 + i * 4, top - 2 + j * 2, x - 5 + i * 4, top - 2 + j * 2, 255);
    p.put(x - 7, top - 2, 125);
}

// ---------------------------------------------------------------------------
// The pictures

Pic splash()
{
    Pic p(320, 240, 0);
    gradient(p, 0, 0, 319, 149, 64, 71);
    // A starfield of a few fixed points.
    for (int i = 0; i < 70; i++)
    {
        uint32_t h = hash32(0x5EED0000u + i);
        p.put(h % 320, (h >> 9) % 120, (h >> 20) & 1 ? 247 : 240);
    }
    // The floor: a perspective grid running into the horizon.
    p.fill(0, 150, 319, 239, 64);
    for (int k = 0; k < 12; k++)
    {
        int y = 150 + (k * k * 90) / 121;
        p.line(0, y, 319, y, k < 3 ? 71 : 76);
    }
    for (int k = -12; k <= 12; k++)
        p.line(160 + k * 6, 150, 160 + k * 48, 239, 76);
    p.line(0, 150, 319, 150, 88);
    // A sun disc behind the word, cut by dark bands as it sinks.
    for (int y = 96; y <= 149; y++)
        for (int x = 110; x <= 210; x++)
        {
            double dx = x - 160, dy = y - 150;
            if (dx * dx + dy * dy > 50 * 50)
                continue;
            int band = (149 - y) % 9;
            if (y > 124 && band < (y - 120) / 6)
                continue;
            p.put(x, y, y < 112 ? 125 : (y < 126 ? 121 : 148));
        }
    draw_text_centred(p, 44, "VORNEX", 6, row_gold, 0, 102);
    draw_text_centred(p, 100, "2.5D ENGINE", 2, row_flat_white, 0, 71);
    // Rules either side of the subtitle.
    p.fill(40, 106, 82, 107, 117);
    p.fill(238, 106, 280, 107, 117);
    draw_text_centred(p, 214, "ENGINE V1.8 - DROVANA", 1, row_flat_white, 0, -1);
    return p;
}

// A perspective pitch seen from the main stand, rows y0..239.
void pitch(Pic& p, int y0)
{
    for (int y = y0; y < 240; y++)
    {
        double d = (double)(y - (y0 - 40)); // distance below the horizon
        int band = (int)(460.0 / d) & 1;    // mowing bands widen toward the viewer
        int base = band ? 38 : 43;
        for (int x = 0; x < 320; x++)
        {
            int c = base;
            if ((x & 3) == 0 && ((x ^ y) & 7) == 0)
                c = base - 1;
            p.put(x, y, c);
        }
    }
    // Touchline, halfway line and centre circle in chalk white.
    int vy = y0 - 40; // vanishing height above the pitch top
    for (int s = -1; s <= 1; s += 2)
        p.line(160 + s * 150, y0, 160 + s * ((150 * (239 - vy)) / (y0 - vy)), 239, 255);
    p.line(0, y0, 319, y0, 255);
    p.line(160, y0, 160, 239, 255);
    p.ring(160, y0 + 44, 64, 20, 255);
    p.disc(160, y0 + 44, 2, 1.2, 255);
}

Pic title()
{
    Pic p(320, 240, 0);
    gradient(p, 0, 0, 319, 95, 64, 72);
    for (int i = 0; i < 50; i++)
    {
        uint32_t h = hash32(0x71713000u + i);
        p.put(h % 320, (h >> 9) % 60, (h >> 20) & 1 ? 247 : 240);
    }
    // The stand: a roof line, tiers of crowd, an advertising band.
    p.fill(0, 78, 319, 81, 233);
    p.line(0, 78, 319, 78, 240);
    p.fill(0, 82, 319, 139, 225);
    crowd(p, 2, 84, 317, 136, 0xC0FFEEu);
    for (int y = 94; y <= 136; y += 14)
        p.line(0, y, 319, y, 227);
    p.fill(0, 140, 319, 147, 71);
    for (int i = 0; i < 8; i++)
    {
        int x0 = i * 40;
        p.fill(x0 + 1, 141, x0 + 38, 146, i & 1 ? 134 : 71);
        p.fill(x0 + 6, 143, x0 + 33, 144, i & 1 ? 125 : 88);
    }
    p.line(0, 147, 319, 147, 255);
    pitch(p, 148);
    floodlight(p, 22, 30, 139);
    floodlight(p, 297, 30, 139);
    draw_text_centred(p, 14, "KORVELL", 6, row_gold, 0, 102);
    draw_text_centred(p, 62, "2.5D FOOTBALL SIMULATION", 1, row_flat_white, 0, 227);
    return p;
}

Pic logo()
{
    Pic p(96, 42, 0);
    draw_text_centred(p, 3, "KORVELL", 2, row_gold, 225, -1);
    // A gold rule with a ball at its middle.
    p.fill(6, 22, 89, 23, 117);
    p.fill(6, 24, 89, 24, 102);
    p.disc(47.5, 23, 5, 5, 225);
    p.disc(47.5, 23, 4, 4, 255);
    p.fill(46, 22, 49, 24, 233);
    p.put(45, 20, 233);
    p.put(50, 26, 233);
    draw_text_centred(p, 31, "FOOTBALL", 1, row_flat_white, 225, -1);
    return p;
}

// One footballer, 14 x 20, facing down, right or up, at stride phase 0..3.
void player(Pic& p, int ox, int facing, int phase)
{
    const int SHIRT = 143, SHIRT_DARK = 139, SHORTS = 255, SHORTS_DARK = 247, SOCKS = 143,
              SOCKS_DARK = 137, SKIN = 207, SKIN_DARK = 202, HAIR = 13, BOOT = 227;
    int stride = (phase == 1) ? 1 : (phase == 3 ? -1 : 0);
    int bob = (phase == 1 || phase == 3) ? 0 : 1; // feet together: the body dips a pixel
    int cx = ox + 7;
    int top = 1 + bob;
    int half = facing == 1 ? 2 : 3; // half the torso's width

    // Legs first so the shorts cover their tops.
    int leg_top = top + 12;
    if (facing == 1) // side view: the far leg darker, legs swing front and back
    {
        int f = stride * 2;
        p.line(cx - 1 - f, leg_top, cx - 1 - f, 18, SOCKS_DARK);
        p.line(cx - f, leg_top, cx - f, 18, SOCKS_DARK);
        p.fill(cx - 1 - f, 19, cx + 1 - f, 19, BOOT);
        p.line(cx + f, leg_top, cx + f, 18, SOCKS);
        p.line(cx + 1 + f, leg_top, cx + 1 + f, 18, SOCKS);
        p.put(cx + f, leg_top + 1, SKIN);
        p.put(cx + 1 + f, leg_top + 1, SKIN);
        p.fill(cx + f, 19, cx + 2 + f, 19, BOOT);
    }
    else // front or back: one leg lifts
    {
        int ll = stride > 0 ? 17 : 18, rl = stride < 0 ? 17 : 18;
        p.fill(cx - 2, leg_top, cx - 1, ll, SOCKS);
        p.fill(cx + 1, leg_top, cx + 2, rl, SOCKS_DARK);
        p.fill(cx - 2, leg_top + 1, cx - 1, leg_top + 1, SKIN);
        p.fill(cx + 1, leg_top + 1, cx + 2, leg_top + 1, SKIN_DARK);
        p.fill(cx - 3, ll + 1, cx - 1, ll + 1, BOOT);
        p.fill(cx + 1, rl + 1, cx + 3, rl + 1, BOOT);
    }
    // Shorts.
    p.fill(cx - half, top + 10, cx + half, top + 12, SHORTS);
    p.fill(cx + half - 1, top + 10, cx + half, top + 12, SHORTS_DARK);
    // Torso, its right side in shadow.
    p.fill(cx - half, top + 5, cx + half, top + 9, SHIRT);
    p.fill(cx + half - 1, top + 5, cx + half, top + 9, SHIRT_DARK);
    if (facing == 0)
        p.fill(cx - 1, top + 5, cx + 1, top + 5, 255); // collar
    if (facing == 2)
    {
        p.fill(cx - 1, top + 6, cx + 1, top + 6, 255); // the number on the back
        p.fill(cx + 1, top + 7, cx + 1, top + 8, 255);
    }
    // Arms: a sleeve and a bare forearm, swinging against the legs.
    if (facing == 1)
    {
        int s = stride * 2;
        p.fill(cx, top + 5, cx + 1, top + 6, SHIRT_DARK);
        p.line(cx + (s > 0 ? 1 : 0), top + 7, cx + s, top + 9, SKIN);
    }
    else
    {
        int l = -stride, r = stride;
        p.fill(cx - half - 1, top + 5, cx - half - 1, top + 6, SHIRT);
        p.fill(cx - half - 1, top + 7 + l, cx - half - 1, top + 8 + l, SKIN);
        p.fill(cx + half + 1, top + 5, cx + half + 1, top + 6, SHIRT_DARK);
        p.fill(cx + half + 1, top + 7 + r, cx + half + 1, top + 8 + r, SKIN_DARK);
    }
    // Head.
    p.fill(cx - 2, top + 1, cx + 1, top + 4, SKIN);
    p.fill(cx + 1, top + 1, cx + 1, top + 4, SKIN_DARK);
    p.fill(cx - 2, top, cx + 1, top, HAIR);
    if (facing == 2)
        p.fill(cx - 2, top + 1, cx + 1, top + 3, HAIR);
    else if (facing == 1)
    {
        p.fill(cx - 2, top + 1, cx - 1, top + 2, HAIR);
        p.put(cx + 1, top + 2, 227); // eye
    }
    else
    {
        p.put(cx - 2, top + 1, HAIR);
        p.put(cx + 1, top + 1, HAIR);
        p.put(cx - 1, top + 2, 227);
        p.put(cx + 1, top + 2, 227);
    }
}

Pic player_strip()
{
    Pic p(168, 20, 0);
    for (int f = 0; f < 12; f++)
        player(p, f * 14, f / 4, f % 4);
    return p;
}

// The balls, drawn by hand: o rim, w white, l light shade, g grey shade,
// d dark panel, . transparent.
const char* const BALL8[8] = {
    "..oooo..", ".owwwwo.", "owwddwlo", "owddddlo", "odwddwdo", "owwwwllo", ".ollllo.", "..oooo..",
};
const char* const BALL10[10] = {
    "...oooo...", ".oowwwwoo.", ".owwddwwo.", "owwddddwlo", "owwwddwwlo",
    "odwwwwwdlo", "oddwwwddlo", ".owwlllgo.", ".oolllgoo.", "...oooo...",
};

Pic ball(int size)
{
    const char* const* rows = size == 8 ? BALL8 : BALL10;
    Pic p(size, size, 0);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
        {
            int c = 0;
            switch (rows[y][x])
            {
            case 'o':
                c = 225;
                break;
            case 'w':
                c = 255;
                break;
            case 'l':
                c = 247;
                break;
            case 'g':
                c = 240;
                break;
            case 'd':
                c = 233;
                break;
            default:
                break;
            }
            p.put(x, y, c);
        }
    return p;
}

Pic turf()
{
    Pic p(64, 68, 0);
    for (int y = 0; y < 68; y++)
    {
        int base = y < 34 ? 38 : 43;
        for (int x = 0; x < 64; x++)
            p.put(x, y, (x & 3) == 0 && ((x ^ y) & 7) == 0 ? base - 1 : base);
    }
    return p;
}

// The pitch map behind the radar markers. The markers map pitch x 84..704 to
// columns 2..39 and pitch y 92..1072 to rows 2..61; the frame on rows 0 and
// 63 and columns 0 and 41 is drawn over it by the game.
Pic radar()
{
    Pic p(42, 64, 36);
    for (int y = 2; y <= 61; y++)
        if (((y - 2) / 6) & 1)
            p.fill(2, y, 39, y, 35);
    const int LINE = 43;
    p.frame(2, 2, 39, 61, LINE);
    p.frame(12, 2, 28, 9, LINE); // penalty boxes
    p.frame(12, 54, 28, 61, LINE);
    p.frame(17, 2, 23, 4, LINE); // goal areas
    p.frame(17, 59, 23, 61, LINE);
    p.ring(20.5, 32, 4, 4, LINE);
    p.fill(1, 32, 40, 32, 240); // halfway row
    p.fill(18, 1, 23, 1, 247);  // goals
    p.fill(18, 62, 23, 62, 247);
    return p;
}

// A goal seen face on: crossbar and posts in white, the net behind in grey
// mesh, transparent around it.
Pic goal()
{
    Pic p(80, 14, 0);
    for (int y = 2; y <= 13; y++)
        for (int x = 2; x <= 77; x++)
            if (((x + y) % 4) == 0 || ((x - y + 400) % 4) == 0)
                p.put(x, y, y > 10 ? 233 : 240);
    p.fill(0, 0, 79, 1, 255);
    p.fill(0, 1, 79, 1, 247);
    p.fill(0, 0, 1, 13, 255);
    p.fill(78, 0, 79, 13, 255);
    p.fill(1, 2, 1, 13, 247);
    p.fill(79, 2, 79, 13, 247);
    return p;
}

// The score strip: slots for badge, name, score, name, badge.
Pic scoreboard()
{
    Pic p(170, 19, 227);
    p.fill(1, 1, 168, 1, 232);
    p.fill(1, 17, 168, 17, 225);
    p.frame(0, 0, 169, 18, 117);
    const int slots[5][2] = {{3, 16}, {18, 66}, {68, 101}, {103, 151}, {153, 166}};
    for (int i = 0; i < 5; i++)
    {
        int x0 = slots[i][0], x1 = slots[i][1];
        p.fill(x0, 3, x1, 15, i == 2 ? 0 : 225);
        p.frame(x0, 3, x1, 15, i == 2 ? 117 : 233);
    }
    p.fill(84, 8, 85, 9, 121); // the score's colon
    p.fill(84, 12, 85, 13, 121);
    return p;
}

Pic clock_box()
{
    Pic p(72, 19, 0);
    p.frame(0, 0, 71, 18, 117);
    p.frame(1, 1, 70, 17, 102);
    // A stopwatch.
    p.disc(9, 10, 5, 5, 255);
    p.disc(9, 10, 4, 4, 0);
    p.fill(8, 3, 10, 3, 255);
    p.line(9, 10, 9, 7, 121);
    p.line(9, 10, 11, 11, 121);
    p.fill(17, 3, 68, 15, 225);
    p.frame(17, 3, 68, 15, 233);
    return p;
}

Pic power_bar()
{
    Pic p(136, 14, 0);
    p.frame(0, 0, 135, 13, 255);
    p.frame(1, 1, 134, 12, 240);
    // Green, yellow, orange, red, dithered where they meet.
    struct Stop
    {
        int x, c, light;
    } stops[] = {{3, 50, 56}, {50, 121, 125}, {92, 148, 153}, {116, 143, 148}, {133, 143, 148}};
    for (int x = 3; x <= 132; x++)
    {
        int s = 0;
        while (x >= stops[s + 1].x && s < 3)
            s++;
        int next = s < 3 ? s + 1 : s;
        int edge = stops[s + 1].x;
        for (int y = 3; y <= 10; y++)
        {
            int c = stops[s].c, light = stops[s].light;
            if (next != s && edge - x <= 4 && BAYER4[y & 3][x & 3] >= (edge - x) * 4)
            {
                c = stops[next].c;
                light = stops[next].light;
            }
            p.put(x, y, y == 3 ? light : (y == 10 ? c - 2 : c));
        }
    }
    for (int x = 3 + 16; x < 133; x += 16)
    {
        p.put(x, 3, 0);
        p.put(x, 10, 0);
    }
    return p;
}

int write_pic(const std::string& dir, const char* name, const Pic& p, int w, int h)
{
    if (p.w != w || p.h != h)
    {
        fprintf(stderr, "make_pictures: %s is %dx%d, not %dx%d\n", name, p.w, p.h, w, h);
        return 0;
    }
    std::string path = dir + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
    {
        fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
        return 0;
    }
    size_t n = fwrite(p.px.data(), 1, p.px.size(), f);
    if (fclose(f) != 0 || n != p.px.size())
    {
        fprintf(stderr, "make_pictures: write failed for %s\n", path.c_str());
        return 0;
    }
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: make_pictures KVDB_FOLDER\n");
        return 2;
    }
    std::string dir = argv[1];
    int ok = 1;
    ok &= write_pic(dir, "KV_VRNX.RAW", splash(), 320, 240);
    ok &= write_pic(dir, "KV_TITLE.RAW", title(), 320, 240);
    ok &= write_pic(dir, "KV_LOGO.RAW", logo(), 96, 42);
    ok &= write_pic(dir, "KV_PLYR.RAW", player_strip(), 168, 20);
    ok &= write_pic(dir, "KV_BALL.RAW", ball(8), 8, 8);
    ok &= write_pic(dir, "KV_BALLH.RAW", ball(10), 10, 10);
    ok &= write_pic(dir, "KV_TURF.RAW", turf(), 64, 68);
    ok &= write_pic(dir, "KV_RADAR.RAW", radar(), 42, 64);
    ok &= write_pic(dir, "KV_GOAL.RAW", goal(), 80, 14);
    ok &= write_pic(dir, "KV_SBRD.RAW", scoreboard(), 170, 19);
    ok &= write_pic(dir, "KV_CLKBX.RAW", clock_box(), 72, 19);
    ok &= write_pic(dir, "KV_PBAR.RAW", power_bar(), 136, 14);
    return ok ? 0 : 1;
}
