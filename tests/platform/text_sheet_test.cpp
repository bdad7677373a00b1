// Pictures presented in a real window: a sheet of every font and text style
// drawn through the staging canvas, the boot progress screen and the console
// overlay. The picture read back from the X server, taken at the centre of
// every canvas pixel, must match the stored reference.
//
// After a deliberate change to the glyphs, regenerate the reference with
//   KORVELL_REGEN_TEXT_SHEET=1 ./tests/test_platform --gtest_filter='PresentedPicture*'
// (the run that rewrites them fails, so that it never passes unnoticed), look
// at the pictures in tests/platform/data and commit them.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
// Xrender names one of its types GlyphSet, as the engine's font does.
#define GlyphSet XRenderGlyphSet
#include <GLFW/glfw3native.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#undef GlyphSet

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/console_overlay.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/staging.h"
#include "platform/video.h"
#include "shell/shell_state.h"
#include "tests/platform/console_state.h"
#include "tests/platform/video_globals.h"
#include "tests/platform/window_support.h"

namespace
{
// Built from the KORVELL_SOURCE_DIR macro, so references are read from the source tree and a
// regeneration run writes into it, where they can be committed.
const char* REFERENCE_DIR = KORVELL_SOURCE_DIR "/tests/platform/data";

// Sets all 256 entries so that index i shows grey (i & 63) / 63 on every channel. Indices 64 and
// above repeat the ramp, e.g. 127 shows as 63 does. Values are fractions from 0 to 1.
void grey_palette()
{
    for (int i = 0; i < 256; i++)
    {
        float v = (float)(i & 63) / 63.0f;
        for (int c = 0; c < 3; c++)
            g_video.palette[i * 3 + c] = v;
    }
}

// Reads a binary PPM with maxval 255. Any failure, whether no file, a header of another form, a
// size outside 1 to 4096 or short pixel data, returns false, and out may then be partly filled.
bool read_ppm(const char* path, Frame* out)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return false;
    int maxval = 0;
    // Each space in the format matches any run of whitespace, newlines included. The fgetc eats
    // the single byte that ends the header, so fread starts at the first pixel. The 4096 limit
    // bounds the resize below when the header is damaged.
    bool ok = fscanf(f, "P6 %d %d %d", &out->w, &out->h, &maxval) == 3 && maxval == 255 &&
              fgetc(f) != EOF && out->w > 0 && out->h > 0 && out->w <= 4096 && out->h <= 4096;
    if (ok)
    {
        out->rgb.resize((size_t)out->w * out->h * 3);
        ok = fread(out->rgb.data(), 1, out->rgb.size(), f) == out->rgb.size();
    }
    fclose(f);
    return ok;
}

// Writes the same header layout that read_ppm accepts, so regenerated references read back.
bool write_ppm(const char* path, const Frame& img)
{
    FILE* f = fopen(path, "wb");
    if (!f)
        return false;
    fprintf(f, "P6\n%d %d\n255\n", img.w, img.h);
    bool ok = fwrite(img.rgb.data(), 1, img.rgb.size(), f) == img.rgb.size();
    // The file is closed even when fwrite fell short. A failing close, which can report a failed
    // final flush, also returns false.
    return fclose(f) == 0 && ok;
}

// Every font and style on one 320 x 240 picture; grey levels tell the
// styles apart (palette index v is the grey v / 63).
void draw_sheet(uint8_t* c)
{
    // style is the style number handed to draw_text and colour is a palette index, so with the
    // grey palette it sets the grey level.
    struct Line
    {
        int y, style;
        uint8_t colour;
        const char* text;
    };
    // The row gaps are wider for styles 2 and 3 than for 0 and 1. Several rows hold multi-byte
    // UTF-8 text, and one holds a line feed, so that drawing of those cases is pinned by the
    // reference.
    static const Line lines[] = {
        {1, 0, 63, "0 4X4: THE QUICK BROWN FOX JUMPS 0123456789 !?"},
        {6, 4, 50, "4 4X4 WIDE: KORVELL 2-1"},
        {11, 5, 40, "5 4X4 WIDER \xC3\xA9\xE3\x81\x82"},
        {16, 6, 63, "6 16PX: KV\xE3\x82\xA2"},
        {22, 1, 63, "1 5X5: ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789"},
        {28, 1, 50, "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ abcxyz"},
        {34, 2, 63, "2 ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {43, 2, 63, "abcdefghijklmnopqrstuvwxyz 0123"},
        {52, 2, 50, "456789 !\"#$%&'()*+,-./:;<=>?"},
        {61, 2, 50, "@[\\]^_`{|}~\x7F"},
        {70, 3, 63, "3 ABCDEFGHIJKLMNOPQRSTUVWXY"},
        {81, 3, 63, "abcdefghijklmnopqrstuvwxyz"},
        {92, 3, 50, "0123456789 !?&@#%"},
        {104, 1, 63,
         "\xC3\x80\xC3\x81\xC3\x82\xC3\x83\xC3\x84\xC3\x85\xC3\x86\xC3\x87\xC3\x88\xC3\x89"
         "\xC3\x8A\xC3\x8B\xC3\x8C\xC3\x8D\xC3\x8E\xC3\x8F\xC3\x90\xC3\x91\xC3\x92\xC3\x93"
         "\xC3\x94\xC3\x95\xC3\x96\xC3\x97\xC3\x98\xC3\x99\xC3\x9A\xC3\x9B\xC3\x9C\xC3\x9D"
         "\xC3\x9E\xC3\x9F \xC2\xA1\xC2\xA3\xC2\xA9\xC2\xAB\xC2\xBB\xC2\xB0\xC2\xBD\xC2\xBF"},
        {111, 1, 50,
         "\xC4\x80\xC4\x86\xC4\x8C\xC4\x8E\xC4\x90\xC4\x98\xC4\x9A\xC4\x9E\xC4\xB0\xC5\x81"
         "\xC5\x83\xC5\x87\xC5\x90\xC5\x92\xC5\x98\xC5\x9A\xC5\x9E\xC5\xA0\xC5\xA2\xC5\xAE"
         "\xC5\xB0\xC5\xB8\xC5\xB9\xC5\xBB\xC5\xBD \xE2\x80\x94 \xE2\x82\xAC"},
        {118, 1, 63,
         "\xD0\x90\xD0\x91\xD0\x92\xD0\x93\xD0\x94\xD0\x95\xD0\x81\xD0\x96\xD0\x97\xD0\x98"
         "\xD0\x99\xD0\x9A\xD0\x9B\xD0\x9C\xD0\x9D\xD0\x9E\xD0\x9F\xD0\xA0\xD0\xA1\xD0\xA2"
         "\xD0\xA3\xD0\xA4\xD0\xA5\xD0\xA6\xD0\xA7\xD0\xA8\xD0\xA9\xD0\xAA\xD0\xAB\xD0\xAC"
         "\xD0\xAD\xD0\xAE\xD0\xAF \xD0\x84\xD0\x87\xD0\x8E"},
        {125, 2, 63,
         "\xC3\x80\xC3\x89\xC3\x8E\xC3\x95\xC3\x9C\xC3\x87\xC3\x91\xC3\x98\xC3\x9F \xC3\xA0"
         "\xC3\xA9\xC3\xAE\xC3\xB5\xC3\xBC\xC3\xA7\xC3\xB1\xC3\xB8 \xC4\x9E\xC5\x9E\xC5\x81"
         "\xC5\xBD\xC5\x91\xC5\xB1\xC4\x8D\xC5\x99"},
        {134, 2, 50,
         "\xD0\x90\xD0\x91\xD0\x92\xD0\x93\xD0\x94\xD0\x96\xD0\x97\xD0\x98\xD0\x99\xD0\x9B"
         "\xD0\x9F\xD0\xA4\xD0\xA6\xD0\xA7\xD0\xA8\xD0\xA9\xD0\xAA\xD0\xAB\xD0\xAC\xD0\xAD"
         "\xD0\xAE\xD0\xAF"},
        {143, 2, 50,
         "\xD0\xB0\xD0\xB1\xD0\xB2\xD0\xB3\xD0\xB4\xD0\xB6\xD0\xB7\xD0\xB8\xD0\xB9\xD0\xBB"
         "\xD0\xBF\xD1\x84\xD1\x86\xD1\x87\xD1\x88\xD1\x89\xD1\x8A\xD1\x8B\xD1\x8C\xD1\x8D"
         "\xD1\x8E\xD1\x8F"},
        {152, 2, 63,
         "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A\xE3\x81\x8B\xE3\x81"
         "\x8D\xE3\x81\x8F\xE3\x81\x91\xE3\x81\x93\xE3\x81\x95\xE3\x81\x97\xE3\x81\x99\xE3"
         "\x81\x9B\xE3\x81\x9D\xE3\x81\x9F\xE3\x81\xA1\xE3\x81\xA4\xE3\x81\xA6\xE3\x81\xA8"
         "\xE3\x81\xAA\xE3\x81\xAB\xE3\x81\xAC\xE3\x81\xAD\xE3\x81\xAE\xE3\x81\xAF\xE3\x81"
         "\xB2\xE3\x81\xB5\xE3\x81\xB8\xE3\x81\xBB"},
        {161, 2, 63,
         "\xE3\x82\xA2\xE3\x82\xA4\xE3\x82\xA6\xE3\x82\xA8\xE3\x82\xAA\xE3\x82\xAB\xE3\x82"
         "\xAD\xE3\x82\xAF\xE3\x82\xB1\xE3\x82\xB3\xE3\x82\xB5\xE3\x82\xB7\xE3\x82\xB9\xE3"
         "\x82\xBB\xE3\x82\xBD\xE3\x82\xBF\xE3\x83\x81\xE3\x83\x84\xE3\x83\x86\xE3\x83\x88"
         "\xE3\x82\xAC\xE3\x83\x91\xE3\x83\xBC\xE3\x83\xA9\xE3\x83\xB3\xE3\x80\x82\xE3\x80"
         "\x8C\xE3\x80\x8D"},
        {170, 2, 50,
         "\xE3\x84\xB1\xE3\x84\xB4\xE3\x84\xB7\xE3\x84\xB9\xE3\x85\x81\xE3\x85\x82\xE3\x85"
         "\x85\xE3\x85\x87\xE3\x85\x8F\xE3\x85\x93\xE3\x85\x97\xE3\x85\x9C\xE3\x85\xA1\xE3"
         "\x85\xA3 \xEA\xB0\x80\xEB\x82\x98\xEB\x8B\xA4\xEB\x9D\xBC\xEB\xA7\x88\xEB\xB0\x94"
         "\xEC\x82\xAC\xEC\x95\x84\xEC\x9E\x90"},
        {179, 2, 63,
         "\xED\x95\x9C\xEA\xB5\xAD \xEC\x84\xA0\xEC\x88\x98 \xEA\xB3\xB5 \xEC\x9B\x90 "
         "\xE6\x97\xA5\xE6\x9C\xAC \xE8\xA9\xA6\xE5\x90\x88 \xE5\xBE\x97\xE7\x82\xB9 "
         "\xE9\x81\xB8\xE6\x89\x8B \xE7\x9B\xA3\xE7\x9D\xA3 \xE5\x8B\x9D"},
        {188, 6, 63,
         "\xEF\xBC\xAB\xEF\xBC\xB6\xEF\xBC\x91\xEF\xBC\x92\xE3\x81\x82\xE3\x82\xA2\xEF"
         "\xBD\x9F\xEF\xBD\xA0"},
        {197, 3, 50, "3 \xE3\x81\x82\xE3\x82\xA2\xEA\xB0\x80\xE6\x97\xA5 \xC3\x85 \xD0\x96"},
        {208, 1, 63, "LINE ONE\nLINE TWO (5X5 LINE FEED)"},
        {220, 2, 40, "    CLIP->"},
        {229, 0, 63, "0 \xC3\xA9\xC3\xA8 \xD0\x96 \xE3\x81\x82 END"},
    };
    // Every row starts at column 1, so only the calls below test the edges.
    for (const Line& l : lines)
        draw_text(c, 1, l.y, l.text, l.style, l.colour);
    // Clipped on every edge.
    draw_text(c, -3, 220, "LEFT", 1, 63);
    // Only 20 columns are left from x = 300, so the text runs off the right edge.
    draw_text(c, 300, 220, "RIGHT EDGE", 2, 63);
    // Row 236 leaves four rows before the bottom at 239, so the lower part of the glyphs is cut
    // off.
    draw_text(c, 200, 236, "BOTTOM", 2, 63);
    // A negative y starts the text above the canvas, so only its lower rows show.
    draw_text(c, 200, -4, "TOP", 2, 63);
    draw_club_badge(c, 280, 200, 5, 20, 40, 60);
}

// A real window at 320 x 240 (presented 1280 x 960) with a grey palette.
class PresentedPicture : public ::testing::Test
{
  protected:
    // Members are built before SetUp and destroyed after TearDown. The window therefore starts
    // from the state of a new process, and everything is put back only after vga_shutdown.
    FreshVideo video;
    EmptyConsole console;

    void SetUp() override
    {
        // Without an X display the test is skipped, so a headless run does not count it as a
        // failure.
        if (!getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        // The size is recorded before vga_start, so the window opens on a 320 x 240 canvas, which
        // the sampling in expect_reference assumes.
        ASSERT_EQ(platfrm_set_resolution(320, 240), 1);
        ASSERT_EQ(vga_start(), 1);
        pin_gl_driver_modules();
        Display* d = glfwGetX11Display();
        // Redirecting the window into offscreen storage with the Composite extension keeps its
        // contents readable even when it is covered or not mapped on screen.
        XCompositeRedirectWindow(d, glfwGetX11Window(g_video.window), CompositeRedirectAutomatic);
        // Waits until the server has handled the redirect, so no frame is drawn before it takes
        // effect.
        XSync(d, False);
        // Every picture in this fixture uses the grey ramp, and the stored references are in those
        // greys.
        grey_palette();
    }
    void TearDown() override
    {
        vga_shutdown();
    }

    // Reads the window back and compares it with data/<name>.ppm.
    void expect_reference(const char* name)
    {
        // The frame comes from read_window, a helper of this test directory.
        Frame shot = read_window();
        // The presented size is four times the canvas. Any other size would make the fixed
        // sampling below read the wrong pixels, so the test stops here.
        ASSERT_EQ(shot.w, 1280);
        ASSERT_EQ(shot.h, 960);
        // 1280 x 960 shows the canvas in a 1280 x 959 viewport at the bottom:
        // the top window row stays black, canvas row r is centred on window
        // row 1 + (r + 0.5) x 959 / 240, column c on 4c + 2.
        for (int x = 0; x < 1280; x++)
            ASSERT_EQ(shot.rgb[x * 3], 0) << "letterbox row at " << x;
        Frame seen;
        seen.w = 320;
        seen.h = 240;
        seen.rgb.resize(320 * 240 * 3);
        for (int r = 0; r < 240; r++)
            for (int col = 0; col < 320; col++)
            {
                // Picks the window row at the centre of canvas row r. Row 0 gives 1 + (int)(0.5 x
                // 959 / 240) = 1 + 1 = 2, and row 239 gives 1 + 957 = 958, which stays inside the
                // 959-row viewport.
                int wy = 1 + (int)((r + 0.5) * 959.0 / 240.0);
                // Copies the three RGB bytes at window column 4 x col + 2, the middle of the four
                // columns that each canvas pixel covers. Column 319 reads column 1278.
                memcpy(&seen.rgb[(r * 320 + col) * 3],
                       &shot.rgb[((size_t)wy * 1280 + 4 * col + 2) * 3], 3);
            }
        std::string ref_path = REFERENCE_DIR;
        ref_path += "/";
        ref_path += name;
        ref_path += ".ppm";
        // Any value of the variable triggers regeneration, even an empty one.
        if (getenv("KORVELL_REGEN_TEXT_SHEET"))
        {
            ASSERT_TRUE(write_ppm(ref_path.c_str(), seen));
            // The run that rewrites the reference always fails, so it cannot pass without anyone
            // looking at the new picture.
            FAIL() << "reference rewritten: " << ref_path << " (look at it, then commit it)";
        }
        Frame ref;
        // Stops here so that a missing or unreadable reference does not go on to compare against
        // an empty frame.
        ASSERT_TRUE(read_ppm(ref_path.c_str(), &ref)) << "missing reference " << ref_path;
        ASSERT_EQ(ref.w, seen.w);
        ASSERT_EQ(ref.h, seen.h);
        size_t differ = 0;
        // Counts single channel bytes, not pixels. A difference of exactly 1 is tolerated, and
        // only larger ones count.
        for (size_t i = 0; i < ref.rgb.size(); i++)
            differ += abs((int)ref.rgb[i] - (int)seen.rgb[i]) > 1;
        if (differ)
        {
            // The picture that was seen is written next to the build for inspection. Its name
            // follows the reference name, so each test gets its own file.
            std::string out = std::string(KORVELL_BINARY_DIR) + "/" + name + "_actual.ppm";
            write_ppm(out.c_str(), seen);
            // This is a non-fatal failure, so the test still finishes and TearDown runs normally.
            ADD_FAILURE() << differ << " channel values differ from " << ref_path
                          << "; the picture presented is in " << out;
        }
    }
};

TEST_F(PresentedPicture, TextSheetOfEveryFontAndStyle)
{
    // Drawing goes into the buffer that vga_begin_staging returns. vga_end_staging must come
    // before vga_flip, because the flip presents what staging put into g_canvas.
    uint8_t* c = vga_begin_staging();
    ASSERT_NE(c, nullptr);
    draw_sheet(c);
    vga_end_staging(g_canvas);
    vga_flip(nullptr);
    expect_reference("text_sheet");
}

TEST_F(PresentedPicture, BootProgressScreen)
{
    // The boot title is a shared global. It is saved whole, so the restore below also puts back
    // any bytes after its terminator, and later tests see the title as it was.
    char saved[BOOT_TITLE_CHARS];
    memcpy(saved, g_boot_title, sizeof saved);
    strcpy(g_boot_title, "KORVELL");
    // Fixes the spinner at a known value, so the drawn frame does not depend on what earlier code
    // left there.
    g_boot_spinner = 1;
    // The hook draws and presents by itself.
    boot_progress_callback(62, "Loading world database...", "ASSTS/KVDB/WORLD.KDB: 6 REGIONS");
    memcpy(g_boot_title, saved, sizeof saved);
    expect_reference("boot_screen");
}

TEST_F(PresentedPicture, ConsoleOverlayOverAFrame)
{
    // Resets the console with a new title. The five lines printed next are the only ones in the
    // overlay.
    console_reset("VORNEX CONSOLE");
    for (int i = 1; i <= 5; i++)
        console_print("LINE %d: palette, sound \xC3\xA9t\xC3\xA9 OK", i);
    uint8_t* c = vga_begin_staging();
    ASSERT_NE(c, nullptr);
    // The fill runs to 319 and 239, the last column and row, so the whole canvas becomes grey 20 /
    // 63 and the overlay is shown over something other than black.
    fill_rect(c, 0, 0, 319, 239, 20);
    draw_text(c, 100, 200, "UNDER THE CONSOLE", 2, 63);
    vga_end_staging(g_canvas);
    // The overlay is drawn only while this flag is set. It is cleared again at once, so later
    // tests start with the console hidden.
    g_console_visible = 1;
    // Draws onto the canvas after staging has ended and before the flip, so the overlay sits on
    // top of the frame drawn above.
    console_draw_overlay(g_canvas);
    g_console_visible = 0;
    vga_flip(nullptr);
    expect_reference("console_overlay");
}
} // namespace
