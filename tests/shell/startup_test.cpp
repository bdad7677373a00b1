// Start-up behind the loading screen and the orderly shutdown, in process on
// the real engine and the generated data folder.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/raw_image.h"
#include "platform/staging.h"
#include "platform/video.h"
#include "presentation/lighting.h"
#include "presentation/sound_bank.h"
#include "shell/cmdline.h"
#include "shell/context.h"
#include "shell/frame.h"
#include "shell/options.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "shell/team_picker.h"
#include "world/career_state.h"
#include "world/referee_career.h"
#include "world/world_db.h"
#include "window_test_helpers.h"

// One loading step as the observer reported it, with the time it arrived in microseconds, for the
// pause check after loading.
struct BootStep
{
    int percent;
    std::string title;
    std::string detail;
    int64_t at_us;
};

// Cleared before shell_load and filled only while the observer points at record_step.
static std::vector<BootStep> g_steps;

static void record_step(int percent, const char* title, const char* detail)
{
    // The title and detail are copied into strings, so the pointers the loader passes need not
    // outlive the call.
    g_steps.push_back(BootStep{percent, title, detail, platfrm_time_us()});
}

// The GL driver is unloaded with the window; pinned, its leftovers keep the
// names the leak suppressions know.
static void pin_gl_driver_modules()
{
    // Visits every loaded object. RTLD_NOLOAD only takes a new reference on a module already
    // loaded, and RTLD_NODELETE keeps it mapped when the window's unload drops the other
    // references. Returning 0 continues the walk.
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void*) -> int
        {
            // dlpi_name can be null, so it is checked before the name tests.
            const char* n = info->dlpi_name;
            if (n && (strstr(n, "_dri.so") || strstr(n, "libGLX_mesa") || strstr(n, "libgallium")))
                dlopen(n, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

TEST(StartUp, LoadingStepsInOrderThenFramesThenAnOrderlyShutdown)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    // Asserted before the engine is touched, as the rest of the test needs an X server.
    ASSERT_TRUE(display_held());
    ASSERT_NO_FATAL_FAILURE(window_test_command_line());

    // The engine settings are filled by the shell and checked before engine_init uses them.
    EngineConfig config;
    shell_fill_engine_config(&config);
    EXPECT_STREQ(config.title, "Vornex - KORVELL (Win64)");
    EXPECT_EQ(config.flags, 0x87);
    EXPECT_EQ(config.frame_rate_cap, 0);
    EXPECT_EQ(config.reserved_count, 1);
    EXPECT_EQ(config.sound->port, 0x220);
    EXPECT_EQ(config.sound->rate, 22050);

    // Start-up output is captured and shown only in a failure message.
    testing::internal::CaptureStdout();
    ASSERT_EQ(platfrm_set_resolution(320, 240), 1);
    int up = engine_init(&config);
    if (!up)
    {
        // Ending the capture before FAIL puts the engine's output into the failure text instead of
        // losing it.
        std::string out = testing::internal::GetCapturedStdout();
        FAIL() << out;
    }
    g_steps.clear();
    // The observer is set only around shell_load and cleared after it, so no later step appends to
    // g_steps.
    g_boot_step_observer = record_step;
    Camera camera;
    const int loaded = shell_load(&camera);
    // Taken straight after shell_load returns; the gap to the last step's time checks the final
    // pause.
    const int64_t loaded_at = platfrm_time_us();
    g_boot_step_observer = nullptr;
    std::string start_log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(loaded, 1) << start_log;

    // at_us is left 0 here; only percent, title and detail are compared.
    const BootStep want[] = {
        {0, "Initializing Engine Subsystems", "Configuring Video & Palette", 0},
        {6, "Engine Initialized", "Mode X (320x240 Planar)", 0},
        {12, "Initializing Lighting Engine", "4KB L1 LUT + x86-32 JIT", 0},
        {16, "Lighting Ready", "C LUT Shader (4KB L1 LUT)", 0},
        {20, "Allocating World Database", "211 Nations / 440 Leagues / 5357 Clubs", 0},
        {68, "Loading Sprites & Graphics", "ASSTS\\KVDB\\KV_*.RAW", 0},
        {74, "Loading Audio & Chants", "ASSTS\\SOUND\\KV_*.WAV", 0},
        {94, "Initializing Input & Options", "Gamepad / ASSTS\\KVDB\\KV_OPTS.CFG", 0},
        {97, "Preparing Competition Rosters", "Syncing Team Pickers & Career", 0},
        {100, "Initialization Complete", "Entering Simulation...", 0},
    };
    // The count is asserted first, so want[i] below stays in bounds.
    ASSERT_EQ(g_steps.size(), sizeof(want) / sizeof(want[0]));
    for (size_t i = 0; i < g_steps.size(); i++)
    {
        EXPECT_EQ(g_steps[i].percent, want[i].percent) << i;
        EXPECT_EQ(g_steps[i].title, want[i].title) << i;
        EXPECT_EQ(g_steps[i].detail, want[i].detail) << i;
    }
    // The last picture stays up at least 120 ms (a busy wait, never shorter).
    EXPECT_GE(loaded_at - g_steps.back().at_us, SHELL_BOOT_PAUSE_US);
    EXPECT_STREQ(g_boot_title, "KORVELL");

    EXPECT_EQ(g_no_pair_table, 1);
    EXPECT_EQ(g_lighting_on, 0);
    EXPECT_EQ(g_lighting.on, 0);
    EXPECT_GE(g_world_db.club_count, 2);
    for (int i = 0; i < RAW_IMAGE_COUNT; i++)
    {
        EXPECT_NE(g_raw_images[i].pixels, nullptr) << g_raw_image_files[i].name;
        EXPECT_EQ(g_raw_images[i].width, g_raw_image_files[i].width);
    }
    EXPECT_EQ(g_away_picker.control, CONTROL_CPU);
    // Both set-up pickers start in the first league of the first nation of
    // region 0: home on its first club, away twelve clubs on (wrapping).
    {
        // The expected pickers are worked out again from the database: the first nation in region
        // 0, that nation's first league, and that league's clubs in index order.
        const WorldDb* db = &g_world_db;
        int32_t nation = -1, league = -1;
        for (int32_t i = 0; i < db->nation_count && nation < 0; i++)
            if (db->nations[i].region == 0)
                nation = i;
        for (int32_t i = 0; i < db->league_count && league < 0; i++)
            if (db->leagues[i].nation == nation)
                league = i;
        std::vector<int32_t> clubs;
        for (int32_t i = 0; i < db->club_count; i++)
            if (db->clubs[i].league == league)
                clubs.push_back(i);
        ASSERT_FALSE(clubs.empty());
        EXPECT_EQ(g_home_picker.region, 0);
        EXPECT_EQ(g_home_picker.nation, nation);
        EXPECT_EQ(g_home_picker.league, league);
        EXPECT_EQ(g_home_picker.club, clubs[0]);
        EXPECT_EQ(g_home_picker.formation, db->clubs[clubs[0]].formation);
        EXPECT_EQ(g_home_picker.control, CONTROL_PLAY_AND_COACH);
        EXPECT_EQ(g_away_picker.league, league);
        // Twelve clubs on, wrapping: a league of 18 clubs gives clubs[12], one of 10 gives
        // clubs[2].
        EXPECT_EQ(g_away_picker.club, clubs[12 % clubs.size()]);
        // The career starts at a modest club.
        const Club* career = &db->clubs[g_career_picker.club];
        // Passes when the club is rated below 73 or plays in a league of tier 2 or higher.
        EXPECT_TRUE(career->ovr < 73 || db->leagues[career->league].tier >= 2)
            << (int)career->ovr;
    }
    EXPECT_EQ(g_shell_context.world, &g_world_db);
    EXPECT_EQ(g_shell_context.quit, &g_quit);
    EXPECT_EQ(g_shell_context.career, &g_career);
    EXPECT_EQ(g_shell_context.referee_career, &g_ref_career);
    EXPECT_EQ(g_shell_context.options_message_capacity, 64);

    // The listener camera: a 4:3 canvas of 320 x 240 looking down +z.
    EXPECT_EQ(camera.aspect, 49152);
    EXPECT_EQ(camera.half_width, 160 * FX_ONE);
    EXPECT_EQ(camera.centre_y, 120 * FX_ONE);
    EXPECT_EQ(camera.view.m[0], FX_ONE);
    EXPECT_EQ(camera.view.m[5], FX_ONE);
    EXPECT_EQ(camera.view.m[10], FX_ONE);
    EXPECT_EQ(camera.view.m[15], FX_ONE);
    // 1 / tan 45 degrees from the table entry just below 45 (a hair over 1).
    const Fixed y_scale = fx_div(FX_ONE, g_tan_table[8191]);
    EXPECT_EQ(camera.projection.m[5], y_scale);
    EXPECT_NEAR(y_scale, FX_ONE, 16);
    // m[0] is y_scale divided by the 320 / 240 aspect in fixed point, so it comes out below m[5].
    EXPECT_EQ(camera.projection.m[0], fx_div(y_scale, fx_div(320 * FX_ONE, 240 * FX_ONE)));
    EXPECT_EQ(camera.projection.m[10], fx_div(256 * FX_ONE, 256 * FX_ONE - 6554));
    EXPECT_EQ(camera.projection.m[14], FX_ONE);
    EXPECT_EQ(camera.view_projection.m[5], camera.projection.m[5]);

    // A few frames of the main loop on the Options screen, then a close.
    g_shell_canvas = vga_canvas();
    g_screen_id = SCREEN_OPTIONS;
    g_quit = 0;
    for (int i = 0; i < 3; i++)
        shell_run_frame(&camera);
    EXPECT_EQ(g_quit, 0);
    EXPECT_EQ(g_shell_canvas.pixels, g_canvas);
    // Three sample pixels of the Options screen: header bar, background and footer.
    EXPECT_EQ(g_canvas[2 * 320 + 2], 0);     // the header bar
    EXPECT_EQ(g_canvas[24 * 320 + 2], 71);   // the background
    EXPECT_EQ(g_canvas[230 * 320 + 300], 0); // the footer
    EXPECT_GT(g_ui_time, 0.0f);
    // Three frames at most add FRAME_DT_MAX each, with a small margin for float rounding.
    EXPECT_LE(g_ui_time, 3 * FRAME_DT_MAX + 1e-6f);
    // A quit request is turned into g_quit by the next frame step.
    g_quit_request = 1;
    shell_frame_step(0.01f);
    EXPECT_EQ(g_quit, 1);

    ASSERT_EQ(g_sfx_loaded, 1);
    ASSERT_NE(g_sfx_slots[0].data, nullptr);
    // Pinned before shutdown, since shutdown closes the window and unloads the driver.
    pin_gl_driver_modules();
    testing::internal::CaptureStdout();
    shell_shutdown(1);
    std::string out = testing::internal::GetCapturedStdout();
    // Shutdown frees the world database, leaving a null club array and a count of 0.
    EXPECT_EQ(g_world_db.clubs, nullptr);
    EXPECT_EQ(g_world_db.club_count, 0);
    for (int i = 0; i < RAW_IMAGE_COUNT; i++)
        EXPECT_EQ(g_raw_images[i].pixels, nullptr);
    // The match sounds, the chants and the menu music are all given back.
    EXPECT_EQ(g_sfx_loaded, 0);
    for (int i = 0; i < SFX_SLOTS; i++)
        EXPECT_EQ(g_sfx_slots[i].data, nullptr) << "effect " << i;
    for (int i = 0; i < CHANT_SLOTS; i++)
        EXPECT_EQ(g_chant_slots[i].data, nullptr) << "chant " << i;
    EXPECT_EQ(g_music_slots[0].data, nullptr);
    EXPECT_EQ(g_music_slots[1].data, nullptr);
    EXPECT_EQ(g_music_category, -1);
    EXPECT_EQ(g_music_track, -1);
    EXPECT_NE(out.find("Engine have been shut down successfully"), std::string::npos) << out;
}

TEST(StartUp, ProgramFolderOrItsParentHoldsTheData)
{
    char tmpl[] = "/tmp/korvell_cwd_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string root = tmpl;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof(here)), nullptr);
    auto cwd = []()
    {
        char b[4096];
        // Yields an empty string if getcwd fails, so the comparisons below fail instead of reading
        // junk.
        return std::string(getcwd(b, sizeof(b)) ? b : "");
    };

    // A folder holding ASSTS: that folder.
    ASSERT_EQ(system(("mkdir -p " + root + "/game/ASSTS " + root + "/build/bin " + root +
                      "/file/bin && touch " + root + "/file/bin/ASSTS")
                         .c_str()),
              0);
    char real[4096];
    // The temp root is resolved through realpath so it matches getcwd, which returns a path with
    // no symbolic links.
    ASSERT_NE(realpath(root.c_str(), real), nullptr);
    root = real;
    // game holds an ASSTS folder, so the program's own folder becomes the working directory.
    ASSERT_EQ(shell_fix_working_directory((root + "/game/korvell").c_str()), 1);
    EXPECT_EQ(cwd(), root + "/game");
    // No ASSTS beside the program: its parent.
    ASSERT_EQ(shell_fix_working_directory((root + "/build/bin/korvell").c_str()), 1);
    EXPECT_EQ(cwd(), root + "/build");
    // ASSTS as a file is not the data folder either.
    ASSERT_EQ(shell_fix_working_directory((root + "/file/bin/korvell").c_str()), 1);
    EXPECT_EQ(cwd(), root + "/file");
    // A folder that does not exist leaves the directory as it was.
    EXPECT_EQ(shell_fix_working_directory((root + "/missing/korvell").c_str()), 0);
    EXPECT_EQ(cwd(), root + "/file");

    // Returns to the starting folder before the tree is removed.
    ASSERT_EQ(chdir(here), 0);
    (void)system(("rm -rf " + root).c_str());
}
