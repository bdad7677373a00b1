// startup.cpp -- the program from its entry to its exit.
#include "shell/startup.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "match/match_record.h"
#include "platform/clock.h"
#include "platform/data_file.h"
#include "platform/input.h"
#include "platform/mixer.h"
#include "platform/raw_image.h"
#include "platform/staging.h"
#include "platform/sys.h"
#include "platform/video.h"
#include "presentation/highlight_clips.h"
#include "presentation/highlight_reels.h"
#include "presentation/lighting.h"
#include "presentation/sound_bank.h"
#include "shell/benchmark.h"
#include "shell/cmdline.h"
#include "shell/context.h"
#include "shell/frame.h"
#include "shell/menu_input.h"
#include "shell/music.h"
#include "shell/options.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "shell/team_picker.h"
#include "shell/trailer.h"
#include "world/world_db.h"

// The engine keeps a pointer to this sound setup through EngineConfig, so it lives for the whole
// run instead of on the stack of shell_fill_engine_config.
static const SoundConfig shell_sound = {0x220, 5, 1, 22050};

// Flushed at once so the banner and the first boot line are out before the engine starts, even
// when stdout is a file or a pipe.
void shell_print_banner(void)
{
    static const char rule[] = "============================================================";
    printf("%s\n", rule);
    printf("  KORVELL - Vornex 2.5D Football Simulation\n");
    printf("%s\n", rule);
    printf("[BOOT] 1/3 Checking working directory & runtime assets...\n");
    fflush(stdout);
}

// Cuts the file name off the executable path to get its folder. Returns 0 when the path is too
// long, cannot be read, holds no '/', or the folder cannot be entered. Example: "/opt/kv/bin/kv"
// becomes "/opt/kv/bin"; when that folder has no ASSTS, the working directory moves on to
// "/opt/kv".
int shell_fix_working_directory(const char* exe_path)
{
    char path[4096];
    if (exe_path)
    {
        // With the terminator, a path of 4096 characters or more would not fit the buffer, so it
        // fails rather than being cut short.
        if (strlen(exe_path) >= sizeof(path))
            return 0;
        strcpy(path, exe_path);
    }
    else if (!sys_exe_path(path, sizeof(path)))
        return 0;
    char* slash = strrchr(path, '/');
    if (!slash)
        return 0;
    // For "/kv" the last slash is the first character. Cutting there would leave an empty path, so
    // the terminator goes after it and the folder is "/".
    if (slash == path)
        slash[1] = 0; // the root folder
    else
        *slash = 0;
    if (!sys_set_cwd(path))
        return 0;
    // A build or install folder without the data: the data sits one up.
    if (!sys_dir_exists("ASSTS"))
        sys_set_cwd("..");
    // 1 means the program's folder was entered; the step up to the parent, when taken, does not
    // change the result.
    return 1;
}

void shell_fill_engine_config(EngineConfig* c)
{
    // Every field not set below starts at zero.
    memset(c, 0, sizeof(*c));
    c->title = SHELL_WINDOW_TITLE;
    c->palette_path = SHELL_PALETTE_PATH;
    c->mouse_mode = 0;
    c->sound = &shell_sound;
    // The two flag sets differ in one bit (0x40), chosen by g_no_jit.
    c->flags = g_no_jit ? 0xC7 : 0x87;
    c->reserved_count = 1;
    c->frame_rate_cap = g_benchmark_mode ? -1 : 0;
}

// ---- the listener camera -----------------------------------------------------

// Unit vector with the length rounded half up; zero stays zero.
static FixVec3 camera_normalize(FixVec3 v)
{
    // The squared length is summed in 64 bits because a 16.16 component squared passes 32 bits
    // from a value of 1.0 upward. Example: (3.0, 0, 4.0) = (196608, 0, 262144) gives len 327680
    // (5.0), and x becomes 196608 * 65536 / 327680 = 39321 (0.6), cut toward zero.
    int64_t sum = (int64_t)v.x * v.x + (int64_t)v.y * v.y + (int64_t)v.z * v.z;
    int64_t len = (int64_t)(__builtin_sqrt((double)sum) + 0.5);
    // For any sum of 1 or more, the root is at least 1, so len is 0 only for the zero vector; this
    // check keeps the divisions below from dividing by zero.
    if (len == 0)
        return FixVec3{0, 0, 0};
    return FixVec3{(Fixed)((int64_t)v.x * 65536 / len), (Fixed)((int64_t)v.y * 65536 / len),
                   (Fixed)((int64_t)v.z * 65536 / len)};
}

// Each product goes through fx_mul, so the result stays 16.16. With the default axes, up (0,1,0) ×
// forward (0,0,1) gives right (1,0,0).
static FixVec3 camera_cross(FixVec3 a, FixVec3 b)
{
    return FixVec3{fx_mul(a.y, b.z) - fx_mul(a.z, b.y), fx_mul(a.z, b.x) - fx_mul(a.x, b.z),
                   fx_mul(a.x, b.y) - fx_mul(a.y, b.x)};
}

static Fixed camera_dot(FixVec3 a, FixVec3 b)
{
    return fx_mul(a.x, b.x) + fx_mul(a.y, b.y) + fx_mul(a.z, b.z);
}

// Starts from a zeroed camera at the origin with unit axes and clip planes 0.1 to 256, then calls
// fx_camera_basis. It then builds the view matrix from the basis, the perspective matrix from the
// canvas size, and stores their product in view_projection.
void shell_build_camera(ShellCamera* cam, int canvas_width, int canvas_height)
{
    memset(cam, 0, sizeof(*cam));
    cam->one = FX_ONE;
    cam->up = FixVec3{0, FX_ONE, 0};
    cam->right = FixVec3{FX_ONE, 0, 0};
    cam->forward = FixVec3{0, 0, FX_ONE};
    cam->near_clip = 6554; // 0.1
    cam->far_clip = 256 * FX_ONE;
    cam->half_width = (canvas_width / 2) * FX_ONE;
    cam->centre_x = (canvas_width / 2) * FX_ONE;
    cam->centre_y = (canvas_height / 2) * FX_ONE;
    cam->scale = FX_ONE;
    // This aspect is height over width: a 320x240 canvas gives 120/160 = 0.75, or 49152. The
    // projection below uses its own width-over-height value.
    cam->aspect = fx_div((canvas_height / 2) * FX_ONE, (canvas_width / 2) * FX_ONE);
    fx_camera_basis(cam);

    // Look-at view: rows right, up and forward, each with its translation.
    const FixVec3 right = camera_normalize(camera_cross(cam->up, cam->forward));
    // Uses cam->forward as it stands. With the default axes, (0,0,1) × (1,0,0) gives (0,1,0).
    const FixVec3 up = camera_cross(cam->forward, right);
    const FixVec3 forward = camera_normalize(cam->forward);
    const FixVec3 rows[3] = {right, up, forward};
    FixMat4* v = &cam->view;
    memset(v, 0, sizeof(*v));
    for (int r = 0; r < 3; r++)
    {
        v->m[4 * r + 0] = rows[r].x;
        v->m[4 * r + 1] = rows[r].y;
        v->m[4 * r + 2] = rows[r].z;
        // The fourth column is minus each row's dot product with the position, so the camera's
        // position lands at the origin of view space.
        v->m[4 * r + 3] = -camera_dot(rows[r], cam->position);
    }
    v->m[15] = FX_ONE;

    // Perspective with a 90-degree vertical field (tan 45 from the table).
    const Fixed y_scale = fx_div(FX_ONE, g_tan_table[8191]);
    // Width over height: 320x240 gives 4/3 (87381), and a canvas with a zero side falls back to
    // 4:3. Dividing, a y_scale of 1.0 gives an x_scale of 0.75.
    const Fixed aspect = (canvas_width > 0 && canvas_height > 0)
                             ? fx_div(canvas_width * FX_ONE, canvas_height * FX_ONE)
                             : fx_div(4 * FX_ONE, 3 * FX_ONE);
    const Fixed x_scale = fx_div(y_scale, aspect);
    const Fixed depth = cam->far_clip - cam->near_clip;
    FixMat4* p = &cam->projection;
    memset(p, 0, sizeof(*p));
    p->m[0] = x_scale;
    p->m[5] = y_scale;
    // m[10] and m[11], with m[14] copying view z into w, send depth near to 0 and depth far to 1
    // after the divide by w. At z = near, (far*near − near*far)/depth = 0; at z = far, far*(far −
    // near)/depth = far, which divides by w = far to give 1.
    p->m[10] = fx_div(cam->far_clip, depth);
    p->m[11] = -fx_div(fx_mul(cam->near_clip, cam->far_clip), depth);
    p->m[14] = FX_ONE;

    // Combined: projection times view.
    FixVec4 prow[4];
    for (int r = 0; r < 4; r++)
        prow[r] = FixVec4{p->m[4 * r], p->m[4 * r + 1], p->m[4 * r + 2], p->m[4 * r + 3]};
    FixVec4 out[4];
    fx_transform4(prow, v, out);
    for (int r = 0; r < 4; r++)
    {
        cam->view_projection.m[4 * r + 0] = out[r].x;
        cam->view_projection.m[4 * r + 1] = out[r].y;
        cam->view_projection.m[4 * r + 2] = out[r].z;
        cam->view_projection.m[4 * r + 3] = out[r].w;
    }
}

// ---- loading screen ------------------------------------------------------------

void (*g_boot_step_observer)(int percent, const char* title, const char* detail);

// Each listener is skipped when null. The observer hears a step before g_progress_cb draws it.
static void progress(int percent, const char* title, const char* detail)
{
    if (g_boot_step_observer)
        g_boot_step_observer(percent, title, detail);
    if (g_progress_cb)
        g_progress_cb(percent, title, detail);
}

// The first and the last picture go straight to the screen.
static void progress_direct(int percent, const char* title, const char* detail)
{
    if (g_boot_step_observer)
        g_boot_step_observer(percent, title, detail);
    vga_draw_boot_progress(percent, title, detail);
}

// The window was closed, or Ctrl+C or TERM came: the start-up stops at the
// next step and the program ends as it does from the main loop.
int shell_quit_requested(void)
{
    // shell_load checks this after each step, and during the final pause.
    return g_quit_request || sys_quit_signalled();
}

// One byte per pixel, width times height; with no canvas there is nothing to clear.
static void clear_canvas(void)
{
    if (g_canvas)
        memset(g_canvas, 0, (size_t)g_canvas_width * g_canvas_height);
}

// The folders the start-up reads its data files from.
#define SHELL_DATA_FOLDERS 2
// Each folder is checked once, before the world file is read.
static const char* const s_data_folders[SHELL_DATA_FOLDERS] = {"ASSTS/KVDB", "ASSTS/SOUND"};

// Each step shows its percentage (0, 6, 12, 16, 20, 68, 74, 94, 97, 100), does its work, then
// checks for a quit. A quit returns SHELL_LOAD_QUIT and leaves whatever was already loaded for
// shell_shutdown(0). Only a failed world allocation returns SHELL_LOAD_FAILED, and by then the
// engine is already shut down.
int shell_load(ShellCamera* camera)
{
    // Set before the first progress() call, so every step from 6 onward reaches
    // boot_progress_callback.
    g_progress_cb = boot_progress_callback;
    snprintf(g_boot_title, sizeof(g_boot_title), "KORVELL");
    g_boot_spinner = 0;
    clear_canvas();

    progress_direct(0, "Initializing Engine Subsystems", "Configuring Video & Palette");
    if (shell_quit_requested())
        return SHELL_LOAD_QUIT;

    progress(6, "Engine Initialized", "Mode X (320x240 Planar)");
    // Set before init_lighting runs below. The detail shown at 16 then reports which table
    // lighting ended with.
    if (g_low_ram)
        g_no_pair_table = 1;
    if (shell_quit_requested())
        return SHELL_LOAD_QUIT;

    progress(12, "Initializing Lighting Engine",
             g_low_ram ? "4KB L1 LUT + x86-32 JIT" : "Probing RAM & Emitting JIT");
    init_lighting();
    if (g_no_light)
    {
        g_lighting_on = 0;
        g_lighting.on = 0;
    }
    if (shell_quit_requested())
        return SHELL_LOAD_QUIT;

    progress(16, "Lighting Ready",
             g_pair_shade_table ? "C LUT Shader (2MB Pair-LUT)" : "C LUT Shader (4KB L1 LUT)");
    shell_build_camera(camera, g_canvas_width, g_canvas_height);
    if (shell_quit_requested())
        return SHELL_LOAD_QUIT;

    progress(20, "Allocating World Database", "211 Nations / 440 Leagues / 5357 Clubs");
    // The engine is shut down here, so the caller must not call shell_shutdown after
    // SHELL_LOAD_FAILED; shell_main simply returns 1.
    if (!world_db_alloc(&g_world_db))
    {
        printf("Failed to allocate Korvell database\n");
        fflush(stdout);
        engine_shutdown();
        return SHELL_LOAD_FAILED;
    }
    // A data folder the game may not enter is named once here: the files
    // in it read as missing, which no reader would mention.
    for (int i = 0; i < SHELL_DATA_FOLDERS; i++)
        data_check_folder(s_data_folders[i]);
    // The world reader stops early on a quit signal; no second try then.
    if (!load_world(&g_world_db, "ASSTS/KVDB/WORLD.KDB") && !shell_quit_requested() &&
        !load_world(&g_world_db, "../ASSTS/KVDB/WORLD.KDB") && !shell_quit_requested())
        build_fallback_world();
    // Reached after the world file in ASSTS, the copy one folder up, or the built-in fallback
    // world. A quit that stopped a read skipped the later tries and ends the load here.
    if (shell_quit_requested())
        return SHELL_LOAD_QUIT;

    progress(68, "Loading Sprites & Graphics", "ASSTS\\KVDB\\KV_*.RAW");
    // Every entry starts zeroed, so an image whose file fails to load stays empty for the frames
    // and for raw_image_free at shutdown.
    memset(g_raw_images, 0, sizeof(g_raw_images));
    for (int i = 0; i < RAW_IMAGE_COUNT; i++)
        load_raw_image(&g_raw_images[i], g_raw_image_files[i].name, g_raw_image_files[i].width,
                       g_raw_image_files[i].height);
    if (shell_quit_requested())
        return SHELL_LOAD_QUIT;

    progress(74, "Loading Audio & Chants", "ASSTS\\SOUND\\KV_*.WAV");
    load_match_sfx();
    if (shell_quit_requested())
        return SHELL_LOAD_QUIT;

    progress(94, "Initializing Input & Options", "Gamepad / ASSTS\\KVDB\\KV_OPTS.CFG");
    reset_pad_axes();
    options_load();
    // The options are applied only after they have been read.
    apply_options();
    if (shell_quit_requested())
        return SHELL_LOAD_QUIT;

    progress(97, "Preparing Competition Rosters", "Syncing Team Pickers & Career");
    // A zeroed picker starts at region 0 with control 0, and picker_sync then walks it to the
    // first nation, league and club.
    memset(&g_home_picker, 0, sizeof(g_home_picker));
    picker_sync(&g_home_picker);
    memset(&g_away_picker, 0, sizeof(g_away_picker));
    g_away_picker.control = CONTROL_CPU;
    picker_sync(&g_away_picker);
    // Row 3 is the club row, so the away side moves twelve clubs on within the same league,
    // wrapping. In a league of 20 clubs it lands on the thirteenth.
    picker_step(&g_away_picker, 3, 12);
    memset(&g_career_picker, 0, sizeof(g_career_picker));
    picker_sync(&g_career_picker);
    // The career picker starts on a club that is not among the strongest of its league.
    picker_modest_club(&g_career_picker);
    if (shell_quit_requested())
        return SHELL_LOAD_QUIT;

    progress_direct(100, "Initialization Complete", "Entering Simulation...");
    // The last picture stays up a moment even on a fast machine.
    const int64_t start = platfrm_time_us();
    while (platfrm_time_us() - start < SHELL_BOOT_PAUSE_US)
    {
        if (shell_quit_requested())
            return SHELL_LOAD_QUIT;
    }
    clear_canvas();
    // The context is built last, after the world, images, sounds and pickers it refers to.
    shell_build_context(&g_shell_context);
    return SHELL_LOAD_DONE;
}

// ---- shutdown --------------------------------------------------------------------

static void free_sample(WavSample* s)
{
    // Zeroing leaves data null, so a second free_sample on the same slot frees nothing, since
    // free(NULL) does nothing.
    free(s->data);
    memset(s, 0, sizeof(*s));
}

// Highlights and the pair table are released only on the loop path; the benchmark path frees the
// pair table itself before calling with 0. Mixing stops before the samples are freed, so nothing
// being played is released. Images, the world and the engine always go, with the engine last.
void shell_shutdown(int loop_path)
{
    if (loop_path)
    {
        free_highlight_reel(&g_loaded_reel);
        clear_match_highlights();
        g_highlight_count = 0;
        g_highlight_slot = -1;
        g_highlight_sequence = 0;
        g_highlight_unsaved = 0;
        free(g_pair_shade_table);
        g_pair_shade_table = NULL;
    }
    if (g_sfx_loaded)
    {
        if (g_sound_ready)
            mix_stop_all();
        free_match_sfx();
        free_sample(&g_music_slots[0]);
        free_sample(&g_music_slots[1]);
        // -1 marks no music category or track as loaded.
        g_music_category = -1;
        g_music_track = -1;
    }
    for (int i = 0; i < RAW_IMAGE_COUNT; i++)
        raw_image_free(&g_raw_images[i]);
    world_db_free(&g_world_db);
    engine_shutdown();
}

// ---- the program -------------------------------------------------------------------

int shell_main(int argc, char** argv)
{
    // Log lines go out as they are printed, also into a file or a pipe.
    setvbuf(stdout, NULL, _IOLBF, 0);
    // Installed first, so a Ctrl+C during the banner, engine start or loading is seen by
    // shell_quit_requested.
    sys_catch_quit_signals();
    // Trailer words are read before the shell's own switches; parse_trailer_options skips the
    // values those switches take.
    parse_trailer_options(&g_trailer, argc, argv);
    shell_parse_command_line(argc, argv);

    shell_print_banner();
    // The result is not used; when the move fails, loading goes on from the current folder.
    shell_fix_working_directory(NULL);
    platfrm_set_resolution(320, 240);

    EngineConfig config;
    shell_fill_engine_config(&config);
    printf("[BOOT] 2/3 Initializing Vornex Engine (Mode X 320x240, SB16, IO)...\n");
    printf("[BOOT] 3/3 Building DARURO.PAL color, light & blend tables...\n");
    fflush(stdout);
    // Three outcomes matter: failure ends the program with 1, ENGINE_INIT_QUIT skips loading and
    // goes to shutdown, and anything else runs shell_load.
    const int engine = engine_init(&config);
    if (engine == ENGINE_INIT_FAILED)
    {
        printf("[BOOT] ERROR: Vornex engine_init() failed!\n");
        fflush(stdout);
        return 1;
    }

    ShellCamera camera;
    // == and || bind tighter than ?:, so the condition reads as (engine == ENGINE_INIT_QUIT ||
    // shell_quit_requested()).
    const int loaded = engine == ENGINE_INIT_QUIT || shell_quit_requested() ? SHELL_LOAD_QUIT
                                                                            : shell_load(&camera);
    // The engine is already shut down by shell_load on this result.
    if (loaded == SHELL_LOAD_FAILED)
        return 1;

    g_shell_canvas = vga_canvas();
    if (loaded == SHELL_LOAD_QUIT || g_benchmark_mode)
    {
        // A quit during the start-up skips the benchmark and the menus alike.
        if (loaded == SHELL_LOAD_DONE)
            run_benchmark(&camera, g_shell_canvas);
        // shell_shutdown(0) does not free the pair table, so this path frees it here.
        free(g_pair_shade_table);
        g_pair_shade_table = NULL;
        shell_shutdown(0);
        return 0;
    }
    // The context used here was built at the end of shell_load.
    if (g_trailer.enabled)
        start_trailer_scene(&g_trailer, &g_shell_context);
    g_quit = 0;
    // Each pass is one frame; the loop ends once a frame sets g_quit.
    while (!g_quit)
        shell_run_frame(&camera);
    shell_shutdown(1);
    return 0;
}
