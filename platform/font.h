// font.h -- built-in bitmap fonts and UTF-8 text.
//
// Every glyph is a run of row bytes, top row first; bit j of a row byte is
// the pixel in column j counted from the left. Text is drawn in one palette
// colour with no smoothing.
#pragma once

#include <stdint.h>

#define GLYPH_SET_COUNT 1576

// The four ASCII faces, indexed by character code 0..127.
extern const uint8_t g_font4x4[128][4];
extern const uint8_t g_font5x5[128][5];
extern const uint8_t g_font8x8[128][8];
extern const uint8_t g_font8x10[128][10];

// Glyphs beyond ASCII: strictly ascending code points and, in the same
// order, an 8 x 8 and a 5 x 5 drawing of each.
extern const uint16_t g_glyph_codes[GLYPH_SET_COUNT];
extern const uint8_t g_glyph8x8[GLYPH_SET_COUNT][8];
extern const uint8_t g_glyph5x5[GLYPH_SET_COUNT][5];

// The three tables as one set, as the drawing reads them.
struct GlyphSet
{
    const uint16_t* codes;
    const uint8_t (*glyphs8x8)[8];
    const uint8_t (*glyphs5x5)[5];
    int32_t count;
};
extern const GlyphSet g_glyph_set;

// Font types of font_draw_glyph.
enum FontType
{
    FONT_4X4 = 0,
    FONT_5X5 = 1,
    FONT_8X8 = 2,
    FONT_8X10 = 3,
};

// Returns the next code point and advances the cursor past it; 0 at the
// terminating NUL (cursor unchanged) or for a null cursor or text. Broken
// sequences give '?'.
uint32_t utf8_next_codepoint(const char** cursor);

// Index of a code point in the glyph set, or -1.
int glyph_set_find(uint32_t code_point);

// One code point on a canvas of the given size, clipped. Types other than
// 0..3 draw as type 0; code points without a glyph draw as '?'.
void font_draw_glyph(uint8_t* pixels, int width, int height, int x, int y, uint32_t code_point,
                     int font_type, uint8_t colour);

// One ASCII glyph of one face on the engine canvas. Negative positions draw
// nothing; characters outside 0..127 draw as '?'.
void font_draw_char4(uint8_t* pixels, int x, int y, int ch, uint8_t colour);
void font_draw_char5(uint8_t* pixels, int x, int y, int ch, uint8_t colour);
void font_draw_char8(uint8_t* pixels, int x, int y, int ch, uint8_t colour);
void font_draw_char10(uint8_t* pixels, int x, int y, int ch, uint8_t colour);

// The same on a canvas of the given size (the engine screens' own use).
void font_draw_char_on(uint8_t* pixels, int width, int height, int x, int y, int ch, int font_type,
                       uint8_t colour);

// A UTF-8 string on a 320 x 240 canvas. Styles 0..6 choose the face and the
// advance (4, 5, 8, 10, 8, 10, 16), which is also the line step of a line
// feed. A character that would not fit left of x 319 ends the text.
void draw_text(uint8_t* pixels, int x, int y, const char* text, int style, uint8_t colour);

// Width of one code point in a style (the step draw_text takes).
int text_char_width(uint32_t code_point, int style);
