// cmdline.h -- the program's own start-up switches.
#pragma once

#include <stdint.h>

#define BENCH_LOG_PATH_CHARS 64

extern int32_t g_benchmark_mode;
extern int32_t g_bench_frames;  // measured frames, 30..2048
extern int32_t g_bench_weather; // Weather
extern int32_t g_bench_hour;
extern int32_t g_bench_home; // club index, -1 for the picker's
extern int32_t g_bench_away;
extern char g_bench_log_path[BENCH_LOG_PATH_CHARS]; // empty: no log file
extern int32_t g_no_light;
extern int32_t g_no_jit;
extern int32_t g_low_ram;

// Sets the switches to their defaults, then reads argv[1..argc-1]. Options
// are compared exactly (case included); anything unknown is ignored.
void shell_parse_command_line(int argc, char** argv);

// Non-zero when arg is one of these switches and uses up next as its value
// (so other readers of the command line can step over that value).
int shell_option_takes_value(const char* arg, const char* next);
