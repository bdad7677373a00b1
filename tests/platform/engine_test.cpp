// Engine start-up, the engine step and shutdown, with a real window, the
// generated palette and OpenAL's wave backend (or no sound device at all).
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/palette.h"
#include "platform/sound_stream.h"
#include "platform/video.h"
#include "simulation/physics.h"
#include "simulation/physx.h"
#include "tests/display_hold.h"
#include "tests/game_folder.h"
#include "tests/platform/video_globals.h"
#include "tests/platform/wave_output.h"
#include "tests/platform/window_support.h"

namespace
{

// The four values come back in the expected start-up log as "found at 0x220 IRQ 5 DMA 1" and
// "mixer started at 22050 Hz", so changing one means changing the expected strings in
// WaveBackendSoundLinesAndRestart.
const SoundConfig SHELL_SOUND = {0x220, 5, 1, 22050};

// The shell sets the 320 x 240 canvas before the engine starts.
EngineConfig shell_config(const SoundConfig* sound = &SHELL_SOUND, uint8_t flags = 0x87)
{
    // The canvas size is set before the config is built, so every caller gets the 320 x 240 canvas
    // that the VGA log lines and the 1280 x 960 window read-back expect.
    platfrm_set_resolution(320, 240);
    // Zero-initialised, so any EngineConfig field not set below starts at zero.
    EngineConfig c = {};
    c.title = "Vornex - KORVELL (Win64)";
    c.palette_path = "ASSTS\\PAL\\DARURO.PAL";
    c.mouse_mode = 0;
    c.sound = sound;
    c.flags = flags;
    c.reserved_count = 1;
    // A cap of 0 shows up after start-up as a target of 60 frames per second; the tests also set
    // -1 (target 0) and 30 (target 30).
    c.frame_rate_cap = 0;
    return c;
}

// The folder the sound device of the test named NAME writes its wave file
// to; without a device, a folder in it that does not exist.
std::string sound_folder(bool device, const char* name)
{
    std::string dir = game_folder_home();
    dir += "/engine_test_";
    dir += name;
    // mkdir -p also succeeds when the folder already exists, so a rerun reuses it; a nonzero shell
    // status fails the calling test but the path is still returned.
    std::string cmd = "mkdir -p '" + dir + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
    // Without a device the path names a child folder that is never created, which is what keeps a
    // sound device from opening in the tests that pass false.
    return device ? dir : dir + "/missing";
}

// The engine starts on the window state of a new process, whatever an
// earlier test left, and what it changes there is put back.
class EngineTest : public ::testing::Test
{
  protected:
    // Constructed before each TEST_F body and destroyed after it, so every test in this fixture
    // gets the reset and restore around its whole body.
    FreshVideo video;
};

// Each expected piece must appear after the previous one.
void expect_in_order(const std::string& out, std::initializer_list<const char*> pieces)
{
    // at moves past the end of each match, so each piece is searched for only after the previous
    // one: on "ba", the pieces "a" then "b" find "a" at 1, then fail to find "b" from 2.
    size_t at = 0;
    for (const char* p : pieces)
    {
        size_t found = out.find(p, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << p;
        // On a miss, at stays where it was, so one missing piece is reported without also failing
        // every piece after it.
        if (found != std::string::npos)
            at = found + strlen(p);
    }
}

bool has_display()
{
    // Tests that open a window skip when DISPLAY is unset instead of failing.
    return getenv("DISPLAY") != nullptr;
}

// What the presentation program makes of one 6-bit channel.
int shown(int v6)
{
    // The channel is scaled to 0..1 and decoded from sRGB to linear. It is then brightened by 1.5,
    // re-encoded with exponent 0.41666, clamped and rounded. For example, 32 gives c 0.508, lin
    // 0.221, then 0.332, then s 0.611, then 156, the value GreyLevels expects.
    double c = v6 / 63.0;
    double lin = c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
    lin *= 1.5;
    double s = lin < 0.0031308 ? 12.92 * lin : 1.055 * pow(lin, 0.41666) - 0.055;
    // After the 1.5 gain the top channels exceed 1 (63 gives about 1.19), so they all show as 255.
    if (s > 1.0)
        s = 1.0;
    return (int)lround(s * 255.0);
}

// Every line ends in CRLF; the tests search for the banner as one whole string, so a single
// changed character or line end makes it missing.
const char BANNER[] =
    "===============================================================================\r\n"
    "                    Engine have been shut down successfully                    \r\n"
    "                          VORNEX is going bye bye!                           \r\n"
    "                      Thank you for using VORNEX v1.8.0                      \r\n"
    "===============================================================================\r\n";

TEST(EngineFormula, GreyLevels)
{
    // The last three levels, 32, 48 and 63, pin the gain and the clamp; 0 pins black. The
    // presentation test trusts shown() only because of these checks.
    static const int v[6] = {0, 8, 16, 32, 48, 63};
    static const int want[6] = {0, 41, 79, 156, 233, 255};
    for (int i = 0; i < 6; i++)
        EXPECT_NEAR(shown(v[i]), want[i], 1) << v[i];
}

TEST_F(EngineTest, StartUpLogWithoutSoundDeviceAndShutdownBanner)
{
    if (!has_display())
        GTEST_SKIP() << "no display";
    ASSERT_TRUE(display_held());
    WaveOutput sound(sound_folder(false, "nodevice"));
    EngineConfig c = shell_config();
    testing::internal::CaptureStdout();
    int up = engine_init(&c);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(up, 1) << out;
    pin_gl_driver_modules();
    // Other output may sit between the pieces; each "\n\n" ending must match exactly.
    expect_in_order(
        out,
        {"[CONSOLE] Vornex - KORVELL (Win64)\n", "[CONSOLE] Fixed-point tables initialized\n",
         "[CONSOLE] Initializing texture manager...\n\n",
         "[CONSOLE] Texture manager initialized.\n\n",
         "[CONSOLE] Initializing material manager...\n\n",
         "[CONSOLE] Material manager initialized.\n\n",
         "[CONSOLE] Initializing I\\O manager...\n\n", "[CONSOLE] I\\O manager initialized.\n\n",
         "[CONSOLE] Initializing game systems...\n\n",
         "[CONSOLE] [PhysX] Initialized Bullet 3.24 (CPU, calling thread)\n\n",
         "[CONSOLE] Game systems initialized.\n\n", "[CONSOLE] Initializing Sound Blaster...\n\n",
         "[CONSOLE] Error initializing Sound Blaster.\n\n", "[CONSOLE] No Sound Blaster detected\n",
         "[CONSOLE] Sound Blaster initialized...\n\n",
         "[CONSOLE] Allocating frame buffers (320x240 4:3):\n\n",
         "[CONSOLE] Depth Buffer allocated...\n\n", "[CONSOLE] OOW Recip Buffer allocated...\n\n",
         "[CONSOLE] VGA Init completed (320x240 4:3)...\n\n"});
    // With this config a missing device is logged as an error and then "No Sound Blaster
    // detected", yet start-up still says "initialized" and returns 1.
    EXPECT_EQ(out.find("Sound Blaster found"), std::string::npos);
    EXPECT_EQ(g_sound_ready, 0);
    EXPECT_STREQ(g_video.title_applied, "Vornex - KORVELL (Win64)");
    EXPECT_EQ(g_frame_timer.target_fps, 60);
    EXPECT_EQ(g_reserved_count, 1);
    EXPECT_GE(g_phys_worker_count, 1);
    EXPECT_EQ(g_physics_mode, 1); // the rigid-body layer started
    EXPECT_EQ(out.find("PhysX 5"), std::string::npos);

    Camera cam = {};
    for (int i = 0; i < 3; i++)
        engine_update(&cam);
    // Each engine_update counts one frame, so three calls give a count of 3.
    EXPECT_EQ(g_frame_timer.frame_count, 3);

    testing::internal::CaptureStdout();
    engine_shutdown();
    out = testing::internal::GetCapturedStdout();
    size_t at = out.find(BANNER);
    ASSERT_NE(at, std::string::npos) << out;
    std::string closing = out.substr(at + strlen(BANNER));
    // At least one character plus the CRLF must follow the banner.
    ASSERT_GE(closing.size(), 3u);
    EXPECT_EQ(closing.substr(closing.size() - 2), "\r\n");
    // The only line feed is the final one, so exactly one line comes after the banner.
    EXPECT_EQ(closing.find('\n'), closing.size() - 1); // one closing line
    // Shutdown must clear the window, the physics workers, the physics mode and the PhysX ready
    // flag, since later tests start again in this process.
    EXPECT_EQ(g_video.window, nullptr);
    EXPECT_EQ(g_phys_worker_count, 0);
    EXPECT_EQ(g_physics_mode, 0);
    EXPECT_EQ(g_px_ready, 0);
}

TEST_F(EngineTest, WaveBackendSoundLinesAndRestart)
{
    if (!has_display())
        GTEST_SKIP() << "no display";
    ASSERT_TRUE(display_held());
    WaveOutput sound(sound_folder(true, "wave"));
    EngineConfig c = shell_config();
    // A cap of -1 shows up as a target of 0, as checked below.
    c.frame_rate_cap = -1;
    testing::internal::CaptureStdout();
    int up = engine_init(&c);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(up, 1) << out;
    pin_gl_driver_modules();
    expect_in_order(out, {"[CONSOLE] Initializing Sound Blaster...\n\n",
                          "[CONSOLE] Sound Blaster found at 0x220 IRQ 5 DMA 1\n",
                          "[CONSOLE] Spatial mixer started at 22050 Hz\n",
                          "[CONSOLE] Sound Blaster initialized...\n\n"});
    EXPECT_EQ(out.find("Error initializing"), std::string::npos);
    EXPECT_EQ(g_sound_ready, 1);
    EXPECT_EQ(sb_is_active(), 1);
    EXPECT_EQ(g_frame_timer.target_fps, 0);
    Camera cam = {};
    engine_update(&cam);
    testing::internal::CaptureStdout();
    engine_shutdown();
    // The shutdown output is captured and dropped so the banner stays out of the test log.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(sb_is_active(), 0);

    // Again in the same process: a rate of 0 plays at 22050 Hz but logs 0.
    SoundConfig zero = {0x220, 5, 1, 0};
    // Starting again after engine_shutdown in the same process checks that shutdown left nothing
    // that makes a second engine_init fail.
    c = shell_config(&zero);
    c.frame_rate_cap = 30;
    testing::internal::CaptureStdout();
    up = engine_init(&c);
    out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(up, 1) << out;
    EXPECT_NE(out.find("[CONSOLE] Spatial mixer started at 0 Hz\n"), std::string::npos);
    EXPECT_EQ(g_frame_timer.target_fps, 30);
    EXPECT_EQ(sb_is_active(), 1);
    testing::internal::CaptureStdout();
    engine_shutdown();
    testing::internal::GetCapturedStdout();
}

TEST_F(EngineTest, PresentsTheRealPaletteThenStartsAgain)
{
    if (!has_display())
        GTEST_SKIP() << "no display";
    ASSERT_TRUE(display_held());
    WaveOutput sound(sound_folder(false, "present"));
    // The second run checks that a restart in the same process presents the same colours.
    for (int run = 0; run < 2; run++)
    {
        EngineConfig c = shell_config();
        testing::internal::CaptureStdout();
        int up = engine_init(&c);
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(up, 1) << out;
        pin_gl_driver_modules();
        redirect_window();

        // Bands of eight entries, among them black (0) and white (255).
        static const int entries[8] = {0, 1, 37, 100, 160, 224, 254, 255};
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++)
                g_canvas[y * 320 + x] = (uint8_t)entries[x / 40];
        Camera cam = {};
        engine_update(&cam);
        vga_flip(nullptr);
        Frame f = read_window();
        // The window is four times the canvas: 320 x 4 = 1280 and 240 x 4 = 960. Each 40-column
        // band is therefore 160 window columns, and b * 160 + 80 samples its centre on row 500.
        ASSERT_EQ(f.w, 1280);
        ASSERT_EQ(f.h, 960);
        for (int b = 0; b < 8; b++)
        {
            // The expected colour is the palette's stored channel run through shown().
            const uint8_t* rgb = g_palette.rgb[entries[b]];
            const uint8_t* p = f.at(b * 160 + 80, 500);
            for (int ch = 0; ch < 3; ch++)
                EXPECT_NEAR(p[ch], shown(rgb[ch]), 1)
                    << "run " << run << " entry " << entries[b] << " channel " << ch;
        }
        // The leftmost and rightmost columns belong to the bands of entry 0 and entry 255, whose
        // red channel must show as 0 and 255.
        EXPECT_EQ(f.at(0, 500)[0], 0);
        EXPECT_EQ(f.at(1279, 500)[0], 255);
        // The letterbox: 959 rows at y 0 leave the window's top row black.
        EXPECT_EQ(f.at(1279, 0)[0], 0);
        EXPECT_EQ(f.at(1279, 1)[0], 255);

        // The engine clock wraps instead of overflowing.
        g_engine_time = 0x7FFFFFFF;
        engine_update(&cam);
        EXPECT_LT(g_engine_time, 0);
        // dt is added in 32 bits: with a dt of 16, 0x7FFFFFFF becomes 0x8000000F, which is
        // negative as a signed value.
        EXPECT_EQ((uint32_t)g_engine_time, 0x7FFFFFFFu + (uint32_t)g_frame_timer.dt);

        testing::internal::CaptureStdout();
        engine_shutdown();
        out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(BANNER), std::string::npos);
    }
}

TEST_F(EngineTest, MissingPaletteFailsCleanly)
{
    if (!has_display())
        GTEST_SKIP() << "no display";
    ASSERT_TRUE(display_held());
    WaveOutput sound(sound_folder(true, "nopalette"));
    EngineConfig c = shell_config();
    c.palette_path = "ASSTS\\PAL\\NOSUCH.PAL";
    testing::internal::CaptureStdout();
    int up = engine_init(&c);
    std::string out = testing::internal::GetCapturedStdout();
    // A missing palette makes engine_init return 0 rather than end the program.
    EXPECT_EQ(up, 0);
    EXPECT_NE(out.find("[CONSOLE] Error loading palette.\n\n"), std::string::npos) << out;
    // Nothing started is left behind: window, sound device, feeder, workers.
    EXPECT_EQ(g_video.window, nullptr);
    // The canvas buffer is freed too, not only the window.
    EXPECT_EQ(g_canvas, nullptr);
    EXPECT_EQ(sb_is_active(), 0);
    EXPECT_EQ(g_sound_ready, 0);
    EXPECT_EQ(g_phys_worker_count, 0);
}

TEST_F(EngineTest, RequiredSoundMissingFailsCleanly)
{
    WaveOutput sound(sound_folder(false, "required"));
    // With these flags in place of 0x87, a missing sound device makes engine_init return 0 instead
    // of logging "No Sound Blaster detected" and going on.
    EngineConfig c = shell_config(&SHELL_SOUND, ENGINE_RESET_ENTITIES | ENGINE_RESET_ANIMATION);
    // A 300-character title checks the 255-character cut, which is still applied when start-up
    // fails.
    std::string long_title(300, 't');
    // c.title points into long_title, which lives until the end of the test.
    c.title = long_title.c_str();
    testing::internal::CaptureStdout();
    int up = engine_init(&c);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(up, 0);
    EXPECT_NE(out.find("[CONSOLE] Error initializing Sound Blaster.\n\n"), std::string::npos);
    EXPECT_EQ(out.find("No Sound Blaster detected"), std::string::npos);
    EXPECT_EQ(out.find("Sound Blaster initialized"), std::string::npos);
    EXPECT_EQ(g_video.window, nullptr);
    EXPECT_EQ(g_phys_worker_count, 0);
    // The window title takes the first 255 characters of the title.
    EXPECT_EQ(strlen(g_video.title), 255u);
}

TEST(EngineDeathTest, VideoFailureEndsWithExitCodeOne)
{
    // The threadsafe style runs the statement in a newly started copy of the test program, so the
    // child does not inherit this process's running threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WaveOutput sound(sound_folder(true, "novideo"));
    EXPECT_EXIT(
        {
            // Sound, feeder and physics workers are running when the video
            // start fails; the program still ends with 1, not an abort.
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            EngineConfig c = shell_config();
            engine_init(&c);
        },
        testing::ExitedWithCode(1), "GLFW init failed");
}

} // namespace
