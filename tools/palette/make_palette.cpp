// make_palette -- writes the game's 256-colour palette, DARURO.PAL.
//
// Layout (indexes the screens and the match drawing rely on):
//   0..223   seven ramps of 32, each from near black to its lightest tone, so
//            the shade tables and the darker-colour map can step down a ramp:
//     0..31    earth: 0 black, 1 boot panel, 6 trunks/fences, 8 console
//              border, 13 brown (hair, worn goal mouths, dusk sky), 24 chalk
//              sand (ground marks)
//     32..63   greens: 33..36 pitch surround, 34 solid shadow, 36 radar and
//              tree crowns, 36..45 the grass stripes, 50 bright "good" green
//              (text, keeper kit), up to pale mint
//     64..95   blues: 71 menu background, 81 selection bar, 85/87/92 boot bar
//              and spinner, 88 light blue text, 93 pale rain streaks
//     96..127  golds: 102/108 panel outlines, 107 heat haze, 117 gold accent,
//              121 yellow titles and cards, 125 pale yellow
//     128..159 reds: 134 dark red headers, 143 red, 148 orange
//     160..191 purples: 177 keeper kit
//     192..223 skin and tan: 197, 207 and 217 the three skin tones
//   224..232 dark slate, all mapped to 225 when darkened: 227 panels, dark
//            hair, referee black
//   233..255 greys to white, c - 8 being the darker tone of c: 233 rules,
//            240 mid grey; 244 and above are near white (kits of those
//            colours get gold badge edges and dark board text), 245 and 247
//            light text, 255 white
//
// The presenter shows a 6-bit value v as sRGB(1.5 x linear(v / 63)), which
// lifts everything noticeably. Colours below are chosen as they should look
// on screen and converted back through that curve; only white is pinned at
// 63 so that the whiten tables converge on it.

#include <math.h>
#include <stdio.h>

namespace
{

struct Rgb
{
    int r, g, b;
};

struct Anchor
{
    int index;
    Rgb colour; // as seen on screen, 0..255 sRGB
};

// Anchors of each run, in index order; the entries between two anchors are
// interpolated on screen values.
const Anchor ANCHORS[] = {
    // earth
    {0, {0, 0, 0}},
    {1, {14, 12, 11}},
    {6, {62, 42, 28}},
    {8, {78, 56, 38}},
    {13, {114, 80, 50}},
    {20, {166, 136, 100}},
    {24, {198, 180, 146}},
    {31, {242, 234, 214}},
    // greens
    {32, {6, 16, 6}},
    {34, {18, 44, 18}},
    {36, {30, 76, 30}},
    {40, {44, 106, 40}},
    {45, {64, 142, 54}},
    {50, {96, 214, 82}},
    {56, {152, 236, 132}},
    {63, {214, 255, 204}},
    // blues
    {64, {4, 6, 16}},
    {71, {22, 32, 84}},
    {76, {34, 58, 140}},
    {81, {48, 88, 190}},
    {85, {68, 118, 222}},
    {88, {104, 162, 246}},
    {92, {168, 208, 255}},
    {95, {228, 240, 255}},
    // golds
    {96, {12, 8, 2}},
    {102, {92, 64, 16}},
    {108, {152, 114, 36}},
    {113, {190, 140, 36}},
    {117, {222, 170, 42}},
    {121, {252, 214, 64}},
    {125, {255, 238, 146}},
    {127, {255, 250, 214}},
    // reds
    {128, {18, 2, 2}},
    {134, {104, 14, 14}},
    {139, {170, 26, 22}},
    {143, {226, 40, 32}},
    {148, {252, 130, 32}},
    {153, {255, 176, 90}},
    {159, {255, 230, 200}},
    // purples
    {160, {10, 2, 14}},
    {168, {80, 22, 102}},
    {177, {170, 64, 208}},
    {184, {214, 140, 240}},
    {191, {246, 224, 255}},
    // skin and tan
    {192, {16, 8, 4}},
    {197, {88, 54, 34}},
    {202, {130, 84, 52}},
    {207, {172, 114, 74}},
    {212, {212, 156, 112}},
    {217, {240, 196, 160}},
    {223, {255, 236, 220}},
    // dark slate
    {224, {6, 7, 10}},
    {225, {10, 12, 17}},
    {227, {20, 24, 34}},
    {232, {56, 64, 84}},
    // greys
    {233, {60, 62, 68}},
    {240, {128, 130, 136}},
    {243, {156, 158, 164}},
    {244, {200, 202, 208}}, // from here on light enough to count as white
    {247, {216, 218, 224}},
    {254, {248, 248, 250}},
    {255, {255, 255, 255}},
};
const int ANCHOR_COUNT = sizeof(ANCHORS) / sizeof(ANCHORS[0]);

// Runs that are interpolated as one piece; an anchor at a run's first index
// starts it.
const int RUN_STARTS[] = {0, 32, 64, 96, 128, 160, 192, 224, 233, 256};

double srgb_to_linear(double c)
{
    return c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
}

double linear_to_srgb(double c)
{
    return c < 0.0031308 ? c * 12.92 : 1.055 * pow(c, 1.0 / 2.4) - 0.055;
}

// The 6-bit value that the presenter shows as the given screen value.
int screen_to_6bit(int v)
{
    double lin = srgb_to_linear(v / 255.0) / 1.5;
    int p = (int)floor(linear_to_srgb(lin) * 63.0 + 0.5);
    return p < 0 ? 0 : (p > 63 ? 63 : p);
}

Rgb screen_colour(int index)
{
    int run = 0;
    while (RUN_STARTS[run + 1] <= index)
        run++;
    const Anchor* lo = nullptr;
    const Anchor* hi = nullptr;
    for (int i = 0; i < ANCHOR_COUNT; i++)
    {
        const Anchor& a = ANCHORS[i];
        if (a.index < RUN_STARTS[run] || a.index >= RUN_STARTS[run + 1])
            continue;
        if (a.index <= index)
            lo = &a;
        if (a.index >= index && !hi)
            hi = &a;
    }
    if (!hi || lo == hi)
        return lo->colour;
    double t = (double)(index - lo->index) / (double)(hi->index - lo->index);
    Rgb c;
    c.r = (int)floor(lo->colour.r + (hi->colour.r - lo->colour.r) * t + 0.5);
    c.g = (int)floor(lo->colour.g + (hi->colour.g - lo->colour.g) * t + 0.5);
    c.b = (int)floor(lo->colour.b + (hi->colour.b - lo->colour.b) * t + 0.5);
    return c;
}

// A file value on the 0..255 scale that the loader reads back as p.
int file_value(int p)
{
    return (p * 255 + 31) / 63;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: make_palette OUTPUT.PAL\n");
        return 2;
    }
    FILE* f = fopen(argv[1], "wb");
    if (!f)
    {
        fprintf(stderr, "make_palette: cannot write %s\n", argv[1]);
        return 1;
    }
    for (int i = 0; i < 256; i++)
    {
        Rgb s = screen_colour(i);
        int p[3] = {screen_to_6bit(s.r), screen_to_6bit(s.g), screen_to_6bit(s.b)};
        if (i == 255)
            p[0] = p[1] = p[2] = 63;
        fprintf(f, "#%02X%02X%02X\n", file_value(p[0]), file_value(p[1]), file_value(p[2]));
    }
    if (fclose(f) != 0)
    {
        fprintf(stderr, "make_palette: write failed for %s\n", argv[1]);
        return 1;
    }
    return 0;
}
