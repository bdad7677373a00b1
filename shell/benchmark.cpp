// benchmark.cpp -- "-bench": one computer match measured frame by frame.
//
// The match runs through the same engine step, tick, compositor and
// presentation as a live one, at a fixed 1/30 s step with no frame limiter
// and no player input; the first frames warm the caches and are not counted.
#include "shell/benchmark.h"
#include "presentation/stadium.h"

#include <errno.h>
#include <string.h>

#include "match/kickoff.h"
#include "match/match_record.h"
#include "match/match_setup.h"
#include "match/match_tick.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/staging.h"
#include "platform/sys.h"
#include "presentation/compositor.h"
#include "presentation/lighting.h"
#include "shell/cmdline.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "shell/team_picker.h"
#include "world/world_db.h"

// One fixed simulation step per frame, whatever the frame really took, so every run moves the
// match forward by the same game time per frame: 30 frames make one game second of tick and UI
// time.
#define BENCH_STEP (1.0f / 30.0f)

// bench_add_frame fills this in order, one slot per measured frame. run_benchmark sorts the first
// report.frames entries ascending before the report reads its percentile from them.
float g_frame_times[BENCH_MAX_FRAMES];

// A club index counts as given only inside the loaded database, so a negative or too-large
// command-line value falls back to the picker's club.
static int valid_club(int32_t club)
{
    return club >= 0 && club < g_world_db.club_count;
}

void bench_setup_fixture(void)
{
    const int32_t count = g_world_db.club_count;
    const int32_t home = valid_club(g_bench_home) ? g_bench_home : g_home_picker.club;
    int32_t away = valid_club(g_bench_away) ? g_bench_away : g_away_picker.club;
    // With 20 clubs, equal picks of 4 move away to 5, and 19 wraps to 0. With a single club, both
    // sides stay the same club.
    if (home == away && count > 1)
        away = (home + 1) % count;

    // world_club may give null, and that side's formation then defaults to 0.
    const Club* hc = world_club(&g_world_db, home);
    const Club* ac = world_club(&g_world_db, away);
    // Both sides are CONTROL_CPU. As in the career hub's call, the last two arguments are the
    // match minutes and the cup flag.
    setup_match(&g_match, &g_world_db, home, away, hc ? hc->formation : 0, ac ? ac->formation : 0,
                CONTROL_CPU, CONTROL_CPU, 5, 0);
    // These overlay settings are fixed here instead of read from g_options, so every run draws the
    // same HUD work whatever the user has set.
    g_match.tv_goal_replays = 0;
    g_match.show_radar = 1;
    g_match.show_momentum_bar = 1;
    g_match.conditions.attendance = 95;
    set_match_conditions(&g_match, g_bench_weather, g_bench_hour, 0);
    // start_kick_off runs only when setup left the match in the walk-out phase.
    if (g_match.phase == PHASE_WALK_OUT)
        start_kick_off(&g_match);
}

void bench_report_reset(BenchmarkReport* r)
{
    // The memset zeroes all sums and the count. ms_min is then raised to 1e9 so the first frame's
    // time, being smaller, replaces it.
    memset(r, 0, sizeof(*r));
    r->ms_min = 1e9f;
    r->ms_max = 0.0f;
}

void bench_add_frame(BenchmarkReport* r, int64_t t0, int64_t t1, int64_t t2, int64_t t3, int64_t t4)
{
    // A frame past BENCH_MAX_FRAMES is dropped whole, neither stored nor summed, so g_frame_times
    // stays in bounds and the sums match the stored times.
    if (r->frames >= BENCH_MAX_FRAMES)
        return;
    // Each stage is the gap between consecutive readings, so the four stage sums add up exactly to
    // frame_us. Example: t0=0, t1=200, t2=700, t3=9700, t4=10000 µs gives engine 200, tick 500,
    // render 9000, flip 300, frame 10000, and ms 10.0.
    r->engine_us += t1 - t0;
    r->tick_us += t2 - t1;
    r->render_us += t3 - t2;
    r->flip_us += t4 - t3;
    r->frame_us += t4 - t0;
    const float ms = (float)(t4 - t0) * 0.001f;
    g_frame_times[r->frames++] = ms;
    r->ms_sum += ms;
    if (ms < r->ms_min)
        r->ms_min = ms;
    if (ms > r->ms_max)
        r->ms_max = ms;
}

// Ascending insertion sort, in place. A count of 0 or 1 leaves the array untouched. Example:
// [3,1,2] becomes [1,3,2] and then [1,2,3].
void bench_sort_times(float* times, int32_t count)
{
    for (int32_t i = 1; i < count; i++)
    {
        const float v = times[i];
        int32_t j = i - 1;
        while (j >= 0 && times[j] > v)
        {
            times[j + 1] = times[j];
            j--;
        }
        times[j + 1] = v;
    }
}

// 1000 / ms, or 0 for a time too small to mean anything.
static double per_second(double ms)
{
    // Example: 16 ms gives 62.5 FPS. A zero frame time, possible when t4 equals t0, gives 0
    // instead of a division by zero.
    return ms > 0.001 ? 1000.0 / ms : 0.0;
}

void bench_write_report(FILE* out, const BenchmarkReport* r)
{
    static const char eq[] =
        "======================================================================";
    static const char dash[] =
        "----------------------------------------------------------------------";
    const RenderProfile* p = &g_render_profile;
    const int32_t n = r->frames;
    // per is the divisor for every per-frame average. With no frames it is 1, so the divisions
    // stay finite.
    const double per = n > 0 ? (double)n : 1.0;

    const double avg = n > 0 ? r->ms_sum / n : 1.0;
    // The times are sorted ascending, so index n*99/100 lies at the slow end. For n=1000 it is
    // 990, leaving 9 slower frames above it. For n=1 it is the only frame, and n=0 keeps avg.
    double low = avg;
    if (n > 1)
        low = g_frame_times[n * 99 / 100];
    else if (n == 1)
        low = g_frame_times[0];

    const double frame_ms = r->frame_us / 1000.0 / per;
    const double render_ms = r->render_us / 1000.0 / per;
    // These sections come from g_render_profile, which run_benchmark zeroes before the run and
    // enables only past the warm-up, so they cover the same frames as the report.
    const double section_ms[6] = {
        p->pitch_us / 1000.0 / per,    p->goals_us / 1000.0 / per,   p->actors_us / 1000.0 / per,
        p->lighting_us / 1000.0 / per, p->weather_us / 1000.0 / per, p->hud_us / 1000.0 / per,
    };
    const double flip_ms = r->flip_us / 1000.0 / per;
    const double tick_ms = r->tick_us / 1000.0 / per;
    const double engine_ms = r->engine_us / 1000.0 / per;
    // share turns milliseconds into a percentage of the average frame. A 20 ms frame gives share
    // 5, so 15 ms of render prints 75.0%. Below 0.0001 ms, every percentage prints 0.
    const double share = frame_ms > 0.0001 ? 100.0 / frame_ms : 0.0;

    // Weather codes 1 to 3 get their names, and any other value prints CLEAR. Lighting prints OFF
    // when disabled; otherwise its name depends on whether g_pair_shade_table is set.
    const char* weather = g_bench_weather == 1   ? "RAINY"
                          : g_bench_weather == 2 ? "SNOWY"
                          : g_bench_weather == 3 ? "HOT"
                                                 : "CLEAR";
    const char* lighting = !g_lighting_on ? "OFF" : g_pair_shade_table ? "C-2M" : "C-4K";
    // The double modulo maps any integer onto 0..3, so -1 gives (−1+4)%4 = 3. A mowing pattern
    // outside 0..5 becomes 0. Both keep the name-table index in range.
    const int tier = ((p->stadium_tier % 4) + 4) % 4;
    const int mow = (p->mowing_pattern >= 0 && p->mowing_pattern < 6) ? p->mowing_pattern : 0;

    fprintf(out, "%s\n             KORVELL IN-MATCH 2D RENDERER BENCHMARK\n%s\n", eq, eq);
    fprintf(out, "Platform:         Linux x86-64 | OpenGL 320x240 palette canvas\n");
    fprintf(out, "Fixture:          %s (%d) vs %s (%d)\n", g_match.teams[0].name,
            g_match.teams[0].strength, g_match.teams[1].name, g_match.teams[1].strength);
    fprintf(out, "Stadium / Mow:    %s | %s\n", STADIUM_TIER_NAMES[tier], MOW_PATTERN_NAMES[mow]);
    // The hour the match was played at: the match keeps "-hour" to 12..22.
    fprintf(out, "Environment:      %s | %02d:00 | Attendance: %d%%\n", weather,
            g_match.conditions.kickoff_hour, g_match.conditions.attendance);
    fprintf(out, "%s\n", dash);
    fprintf(out, "Benchmark Frames: %d frames (warmup: %d)\n", n, BENCH_WARMUP);
    fprintf(out, "Benchmark Time:   %.2f seconds\n", r->ms_sum / 1000.0);
    fprintf(out, "Average FPS:      %.2f FPS\n", per_second(avg));
    fprintf(out, "1%% Low FPS:       %.2f FPS\n", per_second(low));
    // Min FPS comes from the slowest frame (ms_max) and max FPS from the fastest (ms_min), hence
    // the swapped arguments.
    fprintf(out, "Min / Max FPS:    %.2f FPS / %.2f FPS\n", per_second(r->ms_max),
            per_second(r->ms_min));
    fprintf(out, "Avg Frame Time:   %.2f ms (Min: %.2f ms, Max: %.2f ms)\n", avg, r->ms_min,
            r->ms_max);
    fprintf(out, "Avg Visible Act:  %.1f / 26 actors\n", p->visible_actors / per);
    fprintf(out, "%s\nIN-MATCH BREAKDOWN (Per-frame average & %% of total frame):\n%s\n", dash,
            dash);
    // The render-only FPS is the rate the frames would reach if drawing, including the staging
    // copy, were their only work.
    fprintf(out, "1. kv_rndr_match (2D Total):  %6.2f ms (%5.1f%%)  [%.1f FPS render-only]\n",
            render_ms, render_ms * share, per_second(render_ms));
    fprintf(out, "   - Pitch+Stands+Ads+Mark:   %6.2f ms (%5.1f%%)\n", section_ms[0],
            section_ms[0] * share);
    fprintf(out, "   - Goals (Top + Bottom):    %6.2f ms (%5.1f%%)\n", section_ms[1],
            section_ms[1] * share);
    fprintf(out, "   - Actors (Sort+Figures):   %6.2f ms (%5.1f%%)\n", section_ms[2],
            section_ms[2] * share);
    fprintf(out, "   - Match Lighting (%-8s): %6.2f ms (%5.1f%%)\n", lighting, section_ms[3],
            section_ms[3] * share);
    fprintf(out, "   - Weather FX:              %6.2f ms (%5.1f%%)\n", section_ms[4],
            section_ms[4] * share);
    fprintf(out, "   - HUD + TV Bug + Radar:    %6.2f ms (%5.1f%%)\n", section_ms[5],
            section_ms[5] * share);
    fprintf(out, "2. vga_flip (Mode X Blit):    %6.2f ms (%5.1f%%)\n", flip_ms, flip_ms * share);
    fprintf(out, "3. kv_sim_update (Match AI):  %6.2f ms (%5.1f%%)\n", tick_ms, tick_ms * share);
    fprintf(out, "4. engine_update (Core/IO):   %6.2f ms (%5.1f%%)\n", engine_ms,
            engine_ms * share);
    // The four numbered lines partition t0..t4, so their times add up to this total.
    fprintf(out, "%s\nTOTAL FRAME TIME:             %6.2f ms (100.0%%)\n%s\n", dash, frame_ms, eq);
}

void run_benchmark(Camera* camera, Canvas canvas)
{
    bench_setup_fixture();

    // Static storage: bench_report_reset clears it at every call, so each run starts from zero.
    static BenchmarkReport report;
    bench_report_reset(&report);
    g_ui_time = 0.0f;
    // g_ui_time restarts and the profile is zeroed, so the HUD clock and the section sums cover
    // only this run.
    memset(&g_render_profile, 0, sizeof(g_render_profile));

    // Example: 500 requested frames give 510 iterations. Iterations 0 to 9 warm up, and 10 to 509
    // are measured.
    const int32_t total = g_bench_frames + BENCH_WARMUP;
    for (int32_t j = 0; j < total; j++)
    {
        // The profile is enabled on exactly the iterations that bench_add_frame records, so the
        // section and stage averages share a divisor.
        g_render_profile.enabled = j >= BENCH_WARMUP;
        const int64_t t0 = platfrm_time_us();
        engine_update(camera);
        const int64_t t1 = platfrm_time_us();

        // The match never ends: full time sends the clock back to minute 10.
        if (g_match.phase == PHASE_FINISHED || g_match.phase == PHASE_POST_MATCH)
        {
            // Reset before the tick, so the tick never sees a finished match and play continues.
            g_match.clock = 10.0f;
            g_match.phase = PHASE_PLAY;
        }
        // The tick gets BENCH_STEP, not the measured frame time, so slow frames never make the
        // simulation take larger steps.
        kv_sim_update(&g_match, nullptr, nullptr, BENCH_STEP);
        g_ui_time += BENCH_STEP;
        const int64_t t2 = platfrm_time_us();

        // With a staging buffer, the compositor draws into it and vga_end_staging copies it into
        // canvas.pixels, all inside the render interval. Without one, it draws straight onto the
        // canvas. With neither buffer nothing is drawn, yet the frame is still timed.
        uint8_t* staging = vga_begin_staging();
        uint8_t* target = staging ? staging : canvas.pixels;
        if (target)
            kv_rndr_match(target, &g_match, 0, g_ui_time);
        if (staging)
            vga_end_staging(canvas.pixels);
        const int64_t t3 = platfrm_time_us();

        vga_flip(canvas.pixels);
        const int64_t t4 = platfrm_time_us();

        if (j >= BENCH_WARMUP)
            bench_add_frame(&report, t0, t1, t2, t3, t4);
        // A closed window, Ctrl+C or TERM ends the run here; the frames
        // measured so far still make their report.
        if (shell_quit_requested())
            break;
    }
    // Turned off so drawing after the run adds nothing to the profile.
    g_render_profile.enabled = 0;

    // A quit in the warm-up leaves nothing measured: figures made up from no
    // frames would read as a real run, and an empty log would wipe the last
    // one, so neither the report nor the log is written.
    if (report.frames == 0)
    {
        fprintf(stderr,
                "-bench: cut short by a quit before any of %d frames was measured; no report "
                "and no log written\n",
                g_bench_frames);
        fflush(stderr);
        return;
    }

    // The percentile in bench_write_report needs this ascending order. After the sort, the frame
    // order of the run is gone.
    bench_sort_times(g_frame_times, report.frames);
    bench_write_report_and_log(&report, g_bench_log_path);
    // A quit after some measured frames still writes the full report, and standard error notes how
    // many of the requested frames it covers.
    if (report.frames < g_bench_frames)
    {
        fprintf(stderr,
                "-bench: cut short by a quit after %d of %d measured frames; the report is "
                "of those\n",
                report.frames, g_bench_frames);
        fflush(stderr);
    }
}

// A log that could not be written is said on standard error: the run must
// not look as if the file were there.
static void say_log_failed(const char* path, int error)
{
    // The error code passed in is described with strerror, so the message names the failing open,
    // write or close.
    fprintf(stderr, "-out: cannot write %s (%s); the report went to standard output only\n", path,
            strerror(error));
    fflush(stderr);
}

void bench_write_report_and_log(const BenchmarkReport* report, const char* log_path)
{
    FILE* log = nullptr;
    int open_error = 0;
    if (log_path && log_path[0])
    {
        // errno is saved at once, before any write to standard output can change it.
        log = sys_open_write(log_path);
        open_error = errno;
    }
    // The report always reaches standard output, even when the log cannot be opened.
    bench_write_report(stdout, report);
    fflush(stdout);
    if (log_path && log_path[0] && !log)
        say_log_failed(log_path, open_error);
    if (log)
    {
        bench_write_report(log, report);
        // fflush and ferror catch failed writes, and their errno is kept before fclose can replace
        // it. A write failure reports that error; otherwise a failing fclose reports its own
        // errno.
        const int write_failed = fflush(log) != 0 || ferror(log);
        const int write_error = errno;
        if (fclose(log) != 0 || write_failed)
            say_log_failed(log_path, write_failed ? write_error : errno);
    }
}
