// startup.h -- the program from its entry to its exit: start-up behind the
// loading screen, the main loop, the orderly shutdown.
#pragma once

#include "platform/engine.h"
#include "platform/fixed.h"

#define SHELL_WINDOW_TITLE  "Vornex - KORVELL (Win64)"
#define SHELL_PALETTE_PATH  "ASSTS\\PAL\\DARURO.PAL"
#define SHELL_BOOT_PAUSE_US 120000

// Told every loading-screen step of the shell (percent, title, detail) as it
// is shown; null in the program, set by tests.
extern void (*g_boot_step_observer)(int percent, const char* title, const char* detail);

// The engine camera on the program's stack for the whole run: never moved,
// it is only the sound listener handed to every engine step.
typedef Camera ShellCamera;

// The whole program; returns the exit code.
int shell_main(int argc, char** argv);

// The steps, open for tests.
void shell_print_banner(void);
// Moves to the program's folder, or its parent when that folder holds no
// ASSTS directory. exe_path null: the running program's. 1 when moved.
int shell_fix_working_directory(const char* exe_path);
void shell_fill_engine_config(EngineConfig* config);
// The listener camera: at the origin looking down +z, with its view,
// projection and combined matrices for a canvas of the given size.
void shell_build_camera(ShellCamera* camera, int canvas_width, int canvas_height);
// What shell_load ended with.
enum ShellLoadResult
{
    SHELL_LOAD_FAILED = 0, // no world database: the engine is shut down
    SHELL_LOAD_DONE = 1,
    SHELL_LOAD_QUIT = 2, // a quit request stopped it; shell_shutdown(0) is due
};

// The loading screen's steps after the engine is up; a ShellLoadResult.
int shell_load(ShellCamera* camera);
// 1 when the window was closed or Ctrl+C or TERM came.
int shell_quit_requested(void);
// Releases what the shell holds, then the engine. loop_path: the main loop
// ran (not the benchmark).
void shell_shutdown(int loop_path);
