// The window under a real display: the presented picture is read back.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/palette.h"
#include "platform/video.h"
#include "render3d/span.h"
#include "render3d/upscaler.h"
#include "tests/platform/video_globals.h"
#include "tests/platform/window_support.h"

namespace
{

// Palette entry v is the grey v/63 for v < 64.
void grey_palette()
{
    for (int i = 0; i < 256; i++)
    {
        float v = (float)(i & 63) / 63.0f;
        g_video.palette[i * 3 + 0] = v;
        g_video.palette[i * 3 + 1] = v;
        g_video.palette[i * 3 + 2] = v;
    }
}

class WindowTest : public ::testing::Test
{
  protected:
    FreshVideo video;

    void SetUp() override
    {
        if (!getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        ASSERT_EQ(platfrm_set_resolution(320, 240), 1);
        ASSERT_EQ(vga_start(), 1);
        pin_gl_driver_modules();
        redirect_window();
        grey_palette();
    }
    void TearDown() override
    {
        g_video.present_full = 0;
        vga_shutdown();
    }
};

TEST_F(WindowTest, GreyLevelsShowAsTheProgramGivesThem)
{
    ASSERT_NE(g_canvas, nullptr);
    // Six bands of greys 0, 8, 16, 32, 48, 63 from left to right.
    static const int levels[6] = {0, 8, 16, 32, 48, 63};
    static const int expect[6] = {0, 41, 79, 156, 233, 255};
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            g_canvas[y * 320 + x] = (uint8_t)levels[x * 6 / 320];
    // The top canvas row is white so the letterbox line above it shows.
    memset(g_canvas, 63, 320);
    vga_flip(nullptr);
    Frame f = read_window();
    ASSERT_EQ(f.w, 1280);
    ASSERT_EQ(f.h, 960);
    // 1280 x 960 gives a 1280 x 959 viewport at y 0: the window's top row
    // stays black, the next one is the canvas's top row.
    EXPECT_EQ(g_video.vp_w, 1280);
    EXPECT_EQ(g_video.vp_h, 959);
    EXPECT_EQ(g_video.vp_y, 0);
    EXPECT_EQ(f.at(640, 0)[0], 0);
    EXPECT_EQ(f.at(640, 1)[0], 255);
    for (int b = 0; b < 6; b++)
    {
        int x = (int)((b + 0.5) * 1280 / 6);
        const uint8_t* p = f.at(x, 480);
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(p[c], expect[b], 1) << "band " << b << " channel " << c;
    }
}

GLint current_program()
{
    GLint p = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &p);
    return p;
}

// Presents the canvas through the direct path and through the full
// palette program; returns the largest channel difference (where, in
// *where) and the direct frame in *direct.
int compare_paths(Frame* direct, int* where)
{
    g_video.present_full = 0;
    vga_flip(nullptr);
    EXPECT_EQ(current_program(), (GLint)g_video.direct_program);
    *direct = read_window();
    g_video.present_full = 1;
    vga_flip(nullptr);
    EXPECT_EQ(current_program(), (GLint)g_video.pal_program);
    Frame full = read_window();
    EXPECT_EQ(full.rgb.size(), direct->rgb.size());
    int worst = 0;
    *where = -1;
    for (size_t i = 0; i < full.rgb.size() && i < direct->rgb.size(); i++)
    {
        int d = abs((int)direct->rgb[i] - (int)full.rgb[i]);
        if (d > worst)
        {
            worst = d;
            *where = (int)(i / 3);
        }
    }
    return worst;
}

// All 256 indexes, each pixel's neighbours different from it.
void fill_all_indexes(void)
{
    for (int y = 0; y < g_canvas_height; y++)
        for (int x = 0; x < g_canvas_width; x++)
            g_canvas[y * g_canvas_width + x] = (uint8_t)(x + 7 * y);
}

// Every window pixel of the direct path against the full palette program,
// at the game's size (a whole 4 x scale across, 959 / 240 down) and at a
// wide size whose scale is not whole either way.
TEST_F(WindowTest, BothPathsShowEveryIndexAlike)
{
    // Colours spread over the whole cube, the dark linear segment included.
    for (int i = 0; i < 256; i++)
    {
        g_palette.rgb[i][0] = (uint8_t)((i * 5) & 63);
        g_palette.rgb[i][1] = (uint8_t)((i * 11 + 7) & 63);
        g_palette.rgb[i][2] = (uint8_t)((i * 23 + 3) & 63);
    }
    g_palette.rgb[0][0] = 63; // index 0 is pure red: (255, 0, 2) on screen
    g_palette.rgb[0][1] = 0;
    g_palette.rgb[0][2] = 0;
    vga_palette_to_floats();
    fill_all_indexes();

    Frame direct;
    int where = 0;
    int worst = compare_paths(&direct, &where);
    ASSERT_EQ(direct.w, 1280);
    ASSERT_EQ(direct.h, 960);
    EXPECT_LE(worst, 1) << "at window pixel " << where % 1280 << ", " << where / 1280;
    // Canvas pixel (0, 0) covers window pixels 0..3 of row 1 (row 0 is the
    // letterbox line).
    EXPECT_EQ(direct.at(2, 2)[0], 255);
    EXPECT_EQ(direct.at(2, 2)[1], 0);
    EXPECT_EQ(direct.at(2, 2)[2], 2);

    ASSERT_EQ(platfrm_set_resolution(426, 240), 1);
    fill_all_indexes();
    worst = compare_paths(&direct, &where);
    EXPECT_LE(worst, 1) << "426 x 240, at window pixel " << where % 1280 << ", " << where / 1280;
}

// The colour table follows the palette: a change shows at the next flip.
TEST_F(WindowTest, PaletteChangeShowsAtTheNextFlip)
{
    memset(g_canvas, 5, 320 * 240);
    vga_flip(nullptr);
    EXPECT_NEAR(read_window().at(640, 480)[1], 26, 1); // grey 5
    for (int c = 0; c < 3; c++)
        g_video.palette[5 * 3 + c] = 32.0f / 63.0f;
    vga_flip(nullptr);
    EXPECT_NEAR(read_window().at(640, 480)[1], 156, 1);
}

// A stage that is not neutral brings the full program back: scanlines.
TEST_F(WindowTest, ScanlinesUseThePaletteProgram)
{
    memset(g_canvas, 63, 320 * 240);
    g_video.params.scan_weight = -8.0f;
    vga_flip(nullptr);
    EXPECT_EQ(current_program(), (GLint)g_video.pal_program);
    Frame f = read_window();
    // Canvas row 100 covers window rows 401..404 (row 0 is the letterbox
    // line): its middle stays white, its edge is dimmed.
    EXPECT_EQ(f.at(640, 402)[1], 255);
    EXPECT_LT(f.at(640, 404)[1], 240);
}

TEST_F(WindowTest, CanvasSizeChangeLetterboxesAndLogs)
{
    testing::internal::CaptureStdout();
    ASSERT_EQ(platfrm_set_resolution(320, 200), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[CONSOLE] Resolution changed to 320x200 (16:10)\n"), std::string::npos);
    EXPECT_EQ(g_vfsr_state.render_width, 320);
    EXPECT_EQ(g_vfsr_state.display_height, 200);
    memset(g_canvas, 63, 320 * 200);
    vga_flip(nullptr);
    Frame f = read_window();
    // 16:10 in a 4:3 window: 1280 / 1.6f in double is just under 800, so
    // 1280 x 799 at y 80 from the bottom: window rows 81..879.
    EXPECT_EQ(g_video.vp_h, 799);
    EXPECT_EQ(g_video.vp_y, 80);
    EXPECT_EQ(f.at(640, 80)[1], 0);
    EXPECT_EQ(f.at(640, 81)[1], 255);
    EXPECT_EQ(f.at(640, 879)[1], 255);
    EXPECT_EQ(f.at(640, 880)[1], 0);
}

TEST_F(WindowTest, FailedResizeKeepsTheOldCanvas)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator stops on a huge request";
#endif
    uint8_t* before = g_canvas;
    testing::internal::CaptureStderr();
    EXPECT_EQ(platfrm_set_resolution(0x7FFFFFFF, 2560), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("platfrm_set_resolution: Framebuffer realloc failed for 2147483647x2560"),
              std::string::npos);
    EXPECT_EQ(g_canvas, before);
    EXPECT_EQ(g_canvas_width, 320);
    EXPECT_EQ(g_canvas_height, 240);
    vga_flip(nullptr); // still presents the old size
}

TEST_F(WindowTest, StartUpStateIsComplete)
{
    EXPECT_STREQ(g_video.title_applied, "Vornex - Win64 Port");
    EXPECT_EQ(g_key_map[GLFW_KEY_ESCAPE], 1);
    EXPECT_NE(g_rgba_buffer, nullptr);
    EXPECT_NE(g_depth_buffer, nullptr);
    EXPECT_EQ(g_dither_rows.bytes[1][5], 16);
    EXPECT_EQ(g_dither_rows.words[3][2], (63u - 52u) * 1024u);
    GLint linked = 0;
    glGetProgramiv(g_video.pal_program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    glGetProgramiv(g_video.rgba_program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    EXPECT_GE(g_video.pal_loc[0], 0);
}

TEST_F(WindowTest, WindowCloseBecomesEscAndQuit)
{
    glfwSetWindowShouldClose(g_video.window, GLFW_TRUE);
    vga_flip(nullptr);
    EXPECT_EQ(g_quit_request, 1);
    EXPECT_EQ(glfwWindowShouldClose(g_video.window), GLFW_FALSE);
    io_update();
    EXPECT_EQ(g_key_pressed[SC_ESC], 1);
    io_update();
    EXPECT_EQ(g_key_pressed[SC_ESC], 0);
}

TEST_F(WindowTest, AltKeysStepTheCanvasAndLogTheAspect)
{
    testing::internal::CaptureStdout();
    platfrm_key_callback(g_video.window, GLFW_KEY_MINUS, 0, GLFW_PRESS, GLFW_MOD_ALT);
    EXPECT_EQ(g_canvas_width, 320); // already the first row
    platfrm_key_callback(g_video.window, GLFW_KEY_EQUAL, 0, GLFW_PRESS, GLFW_MOD_ALT);
    EXPECT_EQ(g_canvas_width, 640);
    EXPECT_EQ(g_canvas_height, 480);
    g_canvas_width = 0; // force a known row for the next steps
    ASSERT_EQ(platfrm_set_resolution(1600, 900), 1);
    platfrm_key_callback(g_video.window, GLFW_KEY_PAGE_DOWN, 0, GLFW_PRESS, GLFW_MOD_ALT);
    ASSERT_EQ(platfrm_set_resolution(1366, 768), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[CONSOLE] Resolution changed to 640x480 (4:3)\n\n"
                   "[CONSOLE] Resolution changed to 1600x900 (16:9)\n\n"
                   "[CONSOLE] Resolution changed to 1366x768 (Custom)\n\n"
                   "[CONSOLE] Resolution changed to 1366x768 (Custom)\n\n");
    // The new canvas is presented letterboxed: 16:9 in the 4:3 window.
    memset(g_canvas, 63, (size_t)g_canvas_width * g_canvas_height);
    vga_flip(nullptr);
    Frame f = read_window();
    EXPECT_EQ(g_video.vp_y, (960 - g_video.vp_h) / 2);
    EXPECT_EQ(f.at(640, g_video.vp_y + 5)[0], 255);
    EXPECT_EQ(f.at(640, g_video.vp_y - 5)[0], 0);
}

TEST_F(WindowTest, DormantRgbaPathShowsTheBufferUnchanged)
{
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++)
            g_palette.rgb[i][c] = (uint8_t)((i * (c + 1)) & 63);
    // Index 0 keeps what the 3D renderer wrote; others take the 6-bit palette.
    for (int i = 0; i < 320 * 240; i++)
    {
        g_rgba_buffer[i] = 0xFF102030u; // R 0x30, G 0x20, B 0x10
        g_canvas[i] = (uint8_t)(i % 320 < 160 ? 0 : 21);
    }
    g_video.rgba_present = 1;
    vga_flip(g_canvas);
    Frame f = read_window();
    const uint8_t* left = f.at(100, 500);
    EXPECT_EQ(left[0], 0x30);
    EXPECT_EQ(left[1], 0x20);
    EXPECT_EQ(left[2], 0x10);
    const uint8_t* right = f.at(1000, 500);
    EXPECT_EQ(right[0], 21 * 255 / 63);
    EXPECT_EQ(right[1], 42 * 255 / 63);
    EXPECT_EQ(right[2], (63 & 63) * 255 / 63);
}

// Waits (by event rounds, not by time) for the framebuffer to reach a size.
bool framebuffer_becomes(int w, int h)
{
    for (int i = 0; i < 200; i++)
    {
        int fw = 0, fh = 0;
        glfwGetFramebufferSize(g_video.window, &fw, &fh);
        if (fw == w && fh == h)
            return true;
        glfwWaitEventsTimeout(0.01);
    }
    return false;
}

TEST_F(WindowTest, AltEnterSwitchesFullscreenAndBack)
{
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    ASSERT_NE(mode, nullptr);
    platfrm_key_callback(g_video.window, GLFW_KEY_ENTER, 0, GLFW_PRESS, GLFW_MOD_ALT);
    EXPECT_EQ(g_video.fullscreen, 1);
    ASSERT_TRUE(framebuffer_becomes(mode->width, mode->height));
    io_update(); // the size callback lays the viewport out again
    float a = 320.0f / 240.0f;
    if ((float)mode->width / (float)mode->height > a)
    {
        EXPECT_EQ(g_video.vp_h, mode->height);
        EXPECT_EQ(g_video.vp_x, (mode->width - g_video.vp_w) / 2);
    }
    else
        EXPECT_EQ(g_video.vp_w, mode->width);
    EXPECT_EQ(g_key_pressed[SC_ENTER], 0);

    platfrm_key_callback(g_video.window, GLFW_KEY_F11, 0, GLFW_PRESS, GLFW_MOD_ALT);
    EXPECT_EQ(g_video.fullscreen, 0);
    ASSERT_TRUE(framebuffer_becomes(1280, 960));
    io_update();
    EXPECT_EQ(g_video.vp_w, 1280);
    EXPECT_EQ(g_video.vp_h, 959);
}

TEST_F(WindowTest, ShaderFailuresArePrinted)
{
    testing::internal::CaptureStderr();
    GLuint bad = vga_compile_shader(GL_FRAGMENT_SHADER, "#version 330 core\nvoid main() { x; }\n");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(bad, 0u);
    EXPECT_EQ(err.rfind("Shader compile error (fragment): ", 0), 0u) << err;
    glDeleteShader(bad);

    // Compiles, but has no main: only the link fails, and that is reported too.
    GLuint vs = vga_compile_shader(GL_VERTEX_SHADER, "#version 330 core\n"
                                                     "void main() { gl_Position = vec4(0.0); }\n");
    testing::internal::CaptureStderr();
    GLuint p = vga_link_program(vs, "#version 330 core\nout vec4 o;\n"
                                    "void helper() { o = vec4(1.0); }\n");
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(p, 0u);
    EXPECT_EQ(err.rfind("Shader link error: ", 0), 0u) << err;
    glDeleteProgram(p);
    glDeleteShader(vs);
}

TEST(WindowStart, WithoutAChosenSizeTheCanvasIsHalfTheScreen)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    FreshVideo video;
    StartSizeInputs inputs;
    unsetenv("VRNX_RES");
    unsetenv("VORNEX_RES");
    platfrm_set_command_line("korvell");
    ASSERT_EQ(glfwInit(), GLFW_TRUE);
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    ASSERT_NE(mode, nullptr);
    int w = (mode->width / 2) & ~1, h = (mode->height / 2) & ~1;
    ASSERT_EQ(vga_start(), 1);
    pin_gl_driver_modules();
    EXPECT_EQ(g_canvas_width, w < 320 ? 320 : w);
    EXPECT_EQ(g_canvas_height, h < 200 ? 200 : h);
    vga_shutdown();
}

} // namespace
