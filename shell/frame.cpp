// frame.cpp -- one frame of the main loop and the screen machine.
#include "shell/frame.h"

#include "match/match_record.h"
#include "platform/clock.h"
#include "platform/console_overlay.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/mixer.h"
#include "platform/staging.h"
#include "platform/sys.h"
#include "presentation/compositor.h"
#include "presentation/panel_draws.h"
#include "presentation/sound_bank.h"
#include "shell/career_screens.h"
#include "shell/archive_screen.h"
#include "shell/context.h"
#include "shell/front_door.h"
#include "shell/full_time_report.h"
#include "shell/match_screen.h"
#include "shell/menu_input.h"
#include "shell/music.h"
#include "shell/options.h"
#include "shell/reel_save.h"
#include "shell/referee_screens.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "shell/team_picker.h"
#include "shell/trailer.h"

// Runs one frame of the shell in order: the quit check, the pad and global keys, music, a clamped
// UI clock, the optional trailer, then the current screen's input and drawing. Input and drawing
// dispatch on the screen id; the career and referee modules claim their own screens first, and a
// switch handles the rest. Drawing goes into the staging buffer when there is one and straight
// into the canvas otherwise, and the console overlay is added before the flip.
Canvas g_shell_canvas;

void shell_screen_input(int32_t screen, float dt)
{
    // A non-zero return means one of those modules owned this screen and has already handled it.
    if (career_screen_input(screen) || referee_screen_input(screen))
        return;
    switch (screen)
    {
    case SCREEN_MATCH:
        match_screen_input(dt);
        break;
    case SCREEN_FULL_TIME_REPORT:
        full_time_report_input();
        break;
    case SCREEN_HIGHLIGHTS:
        highlights_screen_input(dt);
        break;
    case SCREEN_OPTIONS:
        options_screen_input();
        break;
    case SCREEN_SPLASH:
        splash_screen_input(dt);
        break;
    case SCREEN_MAIN_MENU:
        main_menu_input();
        break;
    case SCREEN_FRIENDLY_SETUP:
        match_setup_input(0);
        break;
    case SCREEN_QUICK_REFEREE_SETUP:
        match_setup_input(1);
        break;
    case SCREEN_CREDITS:
        credits_input();
        break;
    default: // a screen whose keys are not handled yet takes none
        break;
    }
}

void shell_screen_draw(uint8_t* target, int32_t screen)
{
    if (career_screen_draw(target, screen) || referee_screen_draw(target, screen))
        return;
    switch (screen)
    {
    case SCREEN_MATCH:
        // An open bench panel replaces the pitch entirely; the match view and the reel notice are
        // not drawn beneath it.
        if (g_bench_panel_open)
            draw_bench_panel(target, &g_match);
        else
        {
            kv_rndr_match(target, &g_match, g_paused, g_ui_time);
            draw_reel_notice(target);
        }
        break;
    case SCREEN_FULL_TIME_REPORT:
        draw_full_time_report(target, &g_match);
        break;
    case SCREEN_HIGHLIGHTS:
        draw_highlights_screen(target);
        break;
    case SCREEN_OPTIONS:
        draw_options_screen(target, &g_options, g_menu_pad.present,
                            g_options_return_screen == SCREEN_MATCH);
        break;
    case SCREEN_SPLASH:
        draw_splash_screen(target);
        break;
    case SCREEN_MAIN_MENU:
        draw_main_menu(target);
        break;
    case SCREEN_FRIENDLY_SETUP:
        draw_match_setup(target, &g_home_picker, &g_away_picker, 0);
        break;
    case SCREEN_QUICK_REFEREE_SETUP:
        draw_match_setup(target, &g_home_picker, &g_away_picker, 1);
        break;
    case SCREEN_CREDITS:
        draw_credits(target);
        break;
    default: // a screen not drawn yet leaves the cleared canvas
        break;
    }
}

static void refresh_canvas_record(void)
{
    // The record is rewritten only when the canvas pointer or size changed since the last frame.
    if (g_shell_canvas.pixels != g_canvas || g_shell_canvas.width != g_canvas_width ||
        g_shell_canvas.height != g_canvas_height)
    {
        g_shell_canvas.pixels = g_canvas;
        g_shell_canvas.width = g_canvas_width;
        g_shell_canvas.height = g_canvas_height;
    }
}

// Outside a running match voice 7 belongs to the menu music: a crowd chant
// still playing there is stopped.
static void stop_chant_outside_match(void)
{
    // During a running, unpaused match the chant is left alone.
    if (g_screen_id == SCREEN_MATCH && !g_paused)
        return;
    if (g_sfx_loaded && g_sound_ready && g_chant_active)
        mix_stop(MUSIC_VOICE);
    // The timer and the flag are reset on every frame outside play, even when nothing was stopped.
    g_chant_timer = 0.35f;
    g_chant_active = 0;
}

static void draw_pass(void)
{
    // Without a staging buffer the screen draws straight into the canvas.
    uint8_t* staging = vga_begin_staging();
    uint8_t* target = staging ? staging : g_canvas;
    if (target)
    {
        shell_screen_draw(target, g_screen_id);
        if (g_trailer.enabled && g_trailer.cue_hud)
            draw_trailer_hud(target, &g_trailer);
    }
    // The overlay is drawn on the canvas only after staging has ended, and the canvas is then
    // flipped.
    if (staging)
        vga_end_staging(g_canvas);
    console_draw_overlay(g_canvas);
    vga_flip(g_canvas);
}

void shell_frame_step(float frame_seconds)
{
    if (g_quit_request || sys_quit_signalled())
    {
        // The window was closed, or Ctrl+C or TERM came: end here, nothing
        // drawn, the same orderly way.
        g_quit_request = 0;
        g_quit = 1;
        return;
    }
    menu_pad_update();
    refresh_canvas_record();

    if (g_key_pressed[SC_GRAVE])
        g_console_visible = !g_console_visible;
    if (g_screen_id != SCREEN_MATCH && g_screen_id != SCREEN_SPLASH)
        music_keys();
    music_director();
    stop_chant_outside_match();

    float dt = frame_seconds;
    // A 0.2 s hitch advances the UI clock and the screens by only FRAME_DT_MAX (0.05 s); a
    // negative time counts as zero.
    if (dt > FRAME_DT_MAX)
        dt = FRAME_DT_MAX;
    if (dt < 0.0f)
        dt = 0.0f;
    g_ui_time += dt;

    int skip_input = 0;
    // A non-zero return means the trailer drove the screens this frame, so the player's input is
    // not read.
    if (g_trailer.enabled)
        skip_input = update_trailer(&g_trailer, &g_shell_context, dt) != 0;
    if (!skip_input)
        shell_screen_input(g_screen_id, dt);

    draw_pass();
}

void shell_run_frame(const Camera* listener)
{
    engine_update(listener);
    // The timer's dt is 16.16 fixed point: 1092 / 65536 is about 0.0167 s, one frame at 60 Hz.
    shell_frame_step(g_frame_timer.dt / 65536.0f);
}
