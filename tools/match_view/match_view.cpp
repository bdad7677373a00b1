// match_view -- a computer-v-computer match on the match screen, for looking
// at the live picture.
//
//   match_view window [seconds] [weather 0..3] [hour] [club] [referee]
//       starts the game's engine and window, sets up the match, enters the
//       match screen through the screen machine and plays it frame by frame
//       until the window closes (or for the given seconds when above 0);
//   match_view png OUT.png [seconds] [weather] [hour] [club] [referee]
//       plays the given seconds at 30 steps a second without a window and
//       saves the match frame as a PNG through the game's palette.
//
//   match_view replay goal|var [seconds]
//       as window, but first plays into the match and stages a goal (its
//       TV replay follows) or, with the user as the referee, an offside
//       incident opened on the pitchside VAR monitor;
//   match_view reels COUNT
//       plays COUNT matches, each with a staged goal, and saves each one's
//       highlight reel as the game does (the archive then lists them);
//   match_view still COUNT [minutes] [builtin]
//       plays COUNT friendlies headless at 30 steps a second, over varied
//       clubs, seeds and weather, once with the home side human and no key
//       down and once computer against computer, and prints for each the
//       longest stretch in which play stood still, then the spread; with
//       "builtin" between the two built-in clubs, as the match tests do.
//
// Run from the build folder (it reads ASSTS/). The away side is the next club.
// A last argument of 1 sets the match up with the user as the referee (his
// panel and headset lines show; nobody steers him, so he stands still).
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "match/match_record.h"
#include "match/laws.h"
#include "match/match_setup.h"
#include "match/match_tick.h"
#include "match/officials_comms.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/palette.h"
#include "platform/png_write.h"
#include "platform/sys.h"
#include "platform/video.h"
#include "presentation/compositor.h"
#include "presentation/highlight_reels.h"
#include "presentation/lighting.h"
#include "shell/frame.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "world/world_db.h"
#include "tests/match/still_play.h"

static uint8_t s_picture[320 * 240];

static int s_referee; // the user referees

static void set_up(int weather, int hour, int club)
{
    const int home = club >= 0 && club < g_world_db.club_count ? club : 0;
    const int away = (home + 1) % g_world_db.club_count;
    if (s_referee)
        setup_referee_match(&g_match, &g_world_db, home, away, 0, 0, 0.8f, 5);
    else
        setup_match(&g_match, &g_world_db, home, away, 0, 0, CONTROL_CPU, CONTROL_CPU, 5, 0);
    set_match_conditions(&g_match, weather, hour, 0);
    g_match.conditions.attendance = 90;
    g_match.show_radar = 1;
    g_match.show_momentum_bar = 1;
}

// ---- staged moments ------------------------------------------------------------------

// One step of 1/30 s; the user as referee whistles every kick-off.
static void step(void)
{
    PlayerInput whistle{};
    whistle.fire_pressed = g_match.referee_mode && g_match.phase == PHASE_KICK_OFF_WAIT;
    kv_sim_update(&g_match, g_match.referee_mode ? &whistle : nullptr, nullptr, 1.0f / 30.0f);
}

// From the walk-out into five seconds of open play; 0 when play never came.
static int play_into_the_match(void)
{
    for (int i = 0; i < 3000 && g_match.phase != PHASE_PLAY; i++)
        step();
    for (int i = 0; i < 150 && g_match.phase == PHASE_PLAY; i++)
        step();
    return g_match.phase == PHASE_PLAY;
}

// The ball rolled over the top goal line between the posts; 1 when the goal
// counted and its celebration is over.
static int stage_goal(void)
{
    BallState* b = &g_match.ball;
    b->owner_team = -1;
    b->x = 394.0f;
    b->y = 93.0f;
    b->z = 2.0f;
    b->vx = 0.0f;
    b->vy = -300.0f;
    b->vz = 0.0f;
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
            g_match.teams[t].players[s].touch_cooldown = 1.0f;
    for (int i = 0;
         i < 600 && g_match.phase != PHASE_REPLAY && g_match.phase != PHASE_KICK_OFF_WAIT; i++)
        step();
    return g_match.teams[0].goals + g_match.teams[1].goals > 0;
}

// A pass has just left with the home side's number 9 beyond the line; the
// referee opens the VAR monitor on it.
static int stage_offside_review(void)
{
    OffsideSnapshot* o = &g_match.offside;
    const int32_t t = 0, p = 9;
    const float centre = g_match.camera_y + 120.0f;
    o->armed = 1;
    o->passing_team = t;
    o->line_y = centre;
    o->mate_x[p] = g_match.teams[t].players[p].x;
    o->mate_y[p] = centre + 22.0f * (float)g_match.teams[t].attack_dir;
    o->offside[p] = 1;
    o->tight[p] = 0;
    o->frames_total = g_match.replay.recorded - 12;
    g_match.ball.last_touch_team = t;
    g_match.ball.last_touch_player = 4;
    law_offside_at_touch(&g_match, t, p);
    return open_var_review(&g_match);
}

static int run_reels(int count)
{
    if (!world_db_alloc(&g_world_db))
        return 1;
    if (!load_world(&g_world_db, "ASSTS/KVDB/WORLD.KDB"))
        build_fallback_world();
    for (int k = 0; k < count; k++)
    {
        set_up(k % 4, 15 + 2 * k, 2 * k);
        if (!play_into_the_match() || !stage_goal())
            return 1;
        const int slot = save_highlight_reel(&g_match);
        printf("reel %d: slot %d, %s %d-%d %s\n", k, slot, g_match.teams[0].code,
               g_match.teams[0].goals, g_match.teams[1].goals, g_match.teams[1].code);
        if (slot < 0)
            return 1;
    }
    world_db_free(&g_world_db);
    return 0;
}

// ---- how long play stands still --------------------------------------------------

static int compare_floats(const void* a, const void* b)
{
    const float x = *(const float*)a, y = *(const float*)b;
    return x < y ? -1 : x > y ? 1 : 0;
}

static void print_spread(const char* label, float* still, int count)
{
    qsort(still, (size_t)count, sizeof(float), compare_floats);
    int over = 0;
    for (int i = 0; i < count; i++)
        over += still[i] > 15.0f;
    const int p90 = (int)ceilf(0.9f * (float)count) - 1;
    printf("%s: median %.1f s, 90th percentile %.1f s, worst %.1f s, %d of %d over 15 s\n", label,
           count % 2 ? still[count / 2] : 0.5f * (still[count / 2 - 1] + still[count / 2]),
           still[p90 < 0 ? 0 : p90], still[count - 1], over, count);
}

// One friendly of the series, printed with its score and the longest
// stretch in which play stood still.
static float print_still_friendly(int k, int human, int minutes)
{
    StillMeter meter;
    const float still = play_still_friendly(&g_match, &g_world_db, k, human != 0, minutes, &meter);
    const TeamState* t = g_match.teams;
    const float total = t[0].possession + t[1].possession;
    printf("%2d %s %s-%s %d-%d shots %d-%d possession %3.0f%%: still %5.1f s from %4.1f'\n", k,
           human ? "idle" : "cpu ", t[0].code, t[1].code, t[0].goals, t[1].goals, t[0].shots,
           t[1].shots, total > 0.0f ? 100.0f * t[0].possession / total : 0.0f, still,
           meter.longest_clock);
    return still;
}

static int run_still(int count, int minutes, int builtin)
{
    if (count < 1 || count > 1000)
        return 2;
    if (!world_db_alloc(&g_world_db))
        return 1;
    if (builtin || !load_world(&g_world_db, "ASSTS/KVDB/WORLD.KDB"))
        build_fallback_world();
    static float idle[1000], cpu[1000];
    for (int k = 0; k < count; k++)
    {
        idle[k] = print_still_friendly(k, 1, minutes);
        cpu[k] = print_still_friendly(k, 0, minutes);
    }
    print_spread("home side idle", idle, count);
    print_spread("computer v computer", cpu, count);
    world_db_free(&g_world_db);
    return 0;
}

static int run_png(const char* out, float seconds, int weather, int hour, int club)
{
    if (!palette_load_text("ASSTS/PAL/DARURO.PAL"))
    {
        fprintf(stderr, "match_view: no palette at ASSTS/PAL/DARURO.PAL\n");
        return 1;
    }
    if (!world_db_alloc(&g_world_db))
        return 1;
    if (!load_world(&g_world_db, "ASSTS/KVDB/WORLD.KDB"))
        build_fallback_world();
    init_lighting();
    set_up(weather, hour, club);
    float time = 0.0f;
    for (int i = 0; i < (int)(seconds * 30.0f); i++)
    {
        kv_sim_update(&g_match, nullptr, nullptr, 1.0f / 30.0f);
        time += 1.0f / 30.0f;
    }
    kv_rndr_match(s_picture, &g_match, 0, time);
    printf("phase %d, clock %.2f, score %d-%d\n", g_match.phase, g_match.clock,
           g_match.teams[0].goals, g_match.teams[1].goals);
    const int ok = png_write_indexed(out, s_picture, 320, 240, &g_palette);
    world_db_free(&g_world_db);
    free(g_pair_shade_table);
    g_pair_shade_table = nullptr;
    return ok ? 0 : 1;
}

static int run_window(float seconds, int weather, int hour, int club, const char* stage)
{
    setvbuf(stdout, NULL, _IOLBF, 0);
    sys_catch_quit_signals();
    shell_fix_working_directory(NULL);
    platfrm_set_resolution(320, 240);
    EngineConfig config;
    shell_fill_engine_config(&config);
    const int engine = engine_init(&config);
    if (engine == ENGINE_INIT_FAILED)
        return 1;
    ShellCamera camera;
    const int loaded = engine == ENGINE_INIT_QUIT ? SHELL_LOAD_QUIT : shell_load(&camera);
    if (loaded == SHELL_LOAD_FAILED)
        return 1;
    if (loaded == SHELL_LOAD_QUIT)
    {
        shell_shutdown(0);
        return 0;
    }
    g_shell_canvas = vga_canvas();

    set_up(weather, hour, club);
    if (stage)
    {
        const int staged = play_into_the_match() &&
                           (strcmp(stage, "var") == 0 ? stage_offside_review() : stage_goal());
        printf("staged %s: %s, phase %d\n", stage, staged ? "yes" : "no", g_match.phase);
    }
    g_screen_id = SCREEN_MATCH;
    g_paused = 0;
    g_quit = 0;
    const float start = g_ui_time;
    while (!g_quit)
    {
        kv_sim_update(&g_match, nullptr, nullptr, g_frame_timer.dt / 65536.0f);
        shell_run_frame(&camera);
        if (seconds > 0.0f && g_ui_time - start >= seconds)
            g_quit = 1;
    }
    printf("phase %d, clock %.2f, score %d-%d\n", g_match.phase, g_match.clock,
           g_match.teams[0].goals, g_match.teams[1].goals);
    shell_shutdown(1);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc >= 2 && strcmp(argv[1], "window") == 0)
    {
        s_referee = argc > 6 && atoi(argv[6]) == 1;
        return run_window(argc > 2 ? (float)atof(argv[2]) : 0.0f, argc > 3 ? atoi(argv[3]) : 0,
                          argc > 4 ? atoi(argv[4]) : 15, argc > 5 ? atoi(argv[5]) : 0, nullptr);
    }
    if (argc >= 3 && strcmp(argv[1], "replay") == 0)
    {
        s_referee = strcmp(argv[2], "var") == 0;
        return run_window(argc > 3 ? (float)atof(argv[3]) : 0.0f, 0, 15, 0, argv[2]);
    }
    if (argc >= 3 && strcmp(argv[1], "reels") == 0)
        return run_reels(atoi(argv[2]));
    if (argc >= 3 && strcmp(argv[1], "still") == 0)
        return run_still(atoi(argv[2]), argc > 3 ? atoi(argv[3]) : 3,
                         argc > 4 && strcmp(argv[4], "builtin") == 0);
    if (argc >= 3 && strcmp(argv[1], "png") == 0)
    {
        s_referee = argc > 7 && atoi(argv[7]) == 1;
        return run_png(argv[2], argc > 3 ? (float)atof(argv[3]) : 10.0f,
                       argc > 4 ? atoi(argv[4]) : 0, argc > 5 ? atoi(argv[5]) : 15,
                       argc > 6 ? atoi(argv[6]) : 0);
    }
    fprintf(stderr,
            "usage: %s window [seconds] [weather] [hour] [club] [referee]\n"
            "       %s png OUT.png [seconds] [weather] [hour] [club] [referee]\n"
            "       %s replay goal|var [seconds]\n"
            "       %s reels COUNT\n"
            "       %s still COUNT [minutes] [builtin]\n",
            argv[0], argv[0], argv[0], argv[0], argv[0]);
    return 2;
}
