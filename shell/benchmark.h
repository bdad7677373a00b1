// benchmark.h -- "-bench": one computer match measured frame by frame.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "platform/fixed.h"
#include "platform/video.h"

#define BENCH_MAX_FRAMES 2048
#define BENCH_WARMUP     10

// The measures of one run.
struct BenchmarkReport
{
    int32_t frames; // measured, at most BENCH_MAX_FRAMES
    int64_t engine_us;
    int64_t tick_us;
    int64_t render_us; // the compositor and the staging copy
    int64_t flip_us;
    int64_t frame_us;
    double ms_sum; // of the frame times
    float ms_min;  // 1e9 before the first frame
    float ms_max;
};

// Milliseconds of each measured frame; sorted ascending before the report.
extern float g_frame_times[BENCH_MAX_FRAMES];

// Plays and measures the match, prints the report and writes the log. A quit
// (closed window, Ctrl+C, TERM) ends the run after the frame it came in: the
// report is then of the frames measured, and standard error says so; a quit
// before the first measured frame writes no report and leaves the log alone.
void run_benchmark(Camera* camera, Canvas canvas);

// The steps, open for tests.
// The fixture into g_match: the command line's clubs or the pickers', two
// computer sides, 5 minutes, the command line's weather and hour, past the
// walk-out.
void bench_setup_fixture(void);
void bench_report_reset(BenchmarkReport* report);
// One frame's clock readings: start, after the engine, the tick, the
// drawing and the flip.
void bench_add_frame(BenchmarkReport* report, int64_t t0, int64_t t1, int64_t t2, int64_t t3,
                     int64_t t4);
void bench_sort_times(float* times, int32_t count);
// The report's lines (the frame times already sorted).
void bench_write_report(FILE* out, const BenchmarkReport* report);
// The report to standard output, then the same lines to the log at log_path
// (none when empty); a log that cannot be written is said on standard error.
void bench_write_report_and_log(const BenchmarkReport* report, const char* log_path);
