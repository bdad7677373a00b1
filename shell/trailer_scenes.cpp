// trailer_scenes.cpp -- the three shorts of the trailer as timelines of
// steps: each step does its per-frame work, and when its time is up (or its
// event happened) carries out its exit actions, moves on and sets a caption.
#include <stdio.h>
#include <string.h>

#include "match/match_record.h"
#include "match/match_tick.h"
#include "match/officials_comms.h"
#include "match/referee_mode.h"
#include "platform/clamp.h"
#include "presentation/match_sound.h"
#include "presentation/sound_bank.h"
#include "shell/context.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "shell/team_picker.h"
#include "shell/trailer.h"
#include "world/world_db.h"

#define STRIKER 9

// ---- the common per-frame work ---------------------------------------------------------------

// The match steps with the user's referee running after the ball.
static void referee_led_step(ShellContext* ctx, float dt)
{
    // The home slot carries the heading from trailer_ref_heading: a unit vector toward a spot
    // beside the ball, or all zero when the referee is within 6 units of it or play has stopped.
    // The away slot is zeroed so that it adds no steering.
    PlayerInput home;
    PlayerInput away;
    trailer_ref_heading(ctx->match, &home);
    memset(&away, 0, sizeof(away));
    kv_sim_update(ctx->match, &home, &away, dt);
    update_crowd_ambience(ctx->match, dt);
}

static void plain_step(ShellContext* ctx, float dt)
{
    // Passes no inputs at all. It serves the steps where nothing steers, before the VAR opens and
    // after the decision is graded.
    kv_sim_update(ctx->match, NULL, NULL, dt);
    update_crowd_ambience(ctx->match, dt);
}

// Non-zero once every t seconds of the interval timer.
static int every(TrailerConfig* config, float dt, float t)
{
    // The timer is reset to zero, not reduced by t, so any overshoot is dropped and the period
    // rounds up to whole frames. At dt 1/60 with t 0.14, it fires on every 9th frame (0.15 s).
    // Every step shares this one timer, so next_step's clear flag and open_league_tables restart
    // it.
    config->interval_timer += dt;
    if (config->interval_timer < t)
        return 0;
    config->interval_timer = 0.0f;
    return 1;
}

static void tick(float volume)
{
    play_sfx(SFX_UI_TICK, volume);
}

static void next_step(TrailerConfig* config, const char* caption, int clear_interval)
{
    // trailer_set_step also zeroes step_clock, so each step's t counts from its own start. Pass 1
    // to clear the interval timer when the following step uses every(), so its first fire waits a
    // full period. A NULL caption keeps the current one.
    trailer_set_step(config, config->step + 1);
    if (clear_interval)
        config->interval_timer = 0.0f;
    if (caption)
        trailer_set_caption(config, caption);
}

static float striker_y(const ShellContext* ctx)
{
    // The staged striker runs toward lower y (negative vy in stage_trailer_scene), so callers
    // trigger the incident once this value falls to a line.
    return ctx->match->teams[0].players[STRIKER].y;
}

static int match_in_play(const ShellContext* ctx)
{
    // Manual mode only drives the puppet while the match screen shows live play. During pauses,
    // other screens or the review, it does nothing.
    return *ctx->screen == SCREEN_MATCH && ctx->match->phase == PHASE_PLAY;
}

// The VAR monitor opened on the incident: the key frame a given count of
// frames before the newest, the playhead some frames before that.
static void open_review_at(TrailerConfig* config, ShellContext* ctx, int32_t back, int32_t lead,
                           int32_t kind)
{
    // When open_var_review fails, nothing changes, and var_key_frame keeps its earlier value (18
    // from stage_trailer_ref_match). Example: window 40, back 18, lead 8 gives key 22 and playhead
    // 14.
    MatchRecord* m = ctx->match;
    if (!open_var_review(m))
        return;
    const int32_t window = m->replay.window_length;
    int32_t key = window - back;
    // With fewer than 4 frames left, the window is too short for the offset, so the key falls back
    // to the window's middle. For example, window 20 minus back 18 gives 2, which becomes 10.
    if (key < 4)
        key = window / 2;
    config->var_key_frame = (float)key;
    // The playhead starts lead frames ahead of the impact so the scrub steps have ground to cover.
    // When the key is no larger than lead, it starts at frame 0.
    m->replay.playhead = key <= lead ? 0.0f : (float)(key - lead);
    // This rewrites the headset lines and re-arms the VAR alert for another 4.5 s.
    trailer_officials_lines(m, kind);
}

static int reviewing(const MatchRecord* m)
{
    // A window of at least 2 frames gives scrub and the key snaps a clamp range of at least [0,
    // 1]. Every playhead write is guarded by this check, so nothing moves if the review never
    // opened.
    return m->phase == PHASE_VAR_REVIEW && m->replay.window_length >= 2;
}

// The playhead moved by frames and held inside the window, the monitor frozen.
static void scrub(MatchRecord* m, float frames)
{
    // The monitor is held paused while the script moves the playhead. At -24 frames/s and dt 1/60,
    // that is 0.4 frames per call, clamped to [0, window - 1].
    m->review_paused = 1;
    m->replay.playhead =
        clamp_f32(m->replay.playhead + frames, 0.0f, (float)(m->replay.window_length - 1));
}

static void to_decision(MatchRecord* m)
{
    // The freeze is entered only from the review phase. If the review never opened, the phase is
    // left as it is.
    if (m->phase == PHASE_VAR_REVIEW)
        m->phase = PHASE_DECISION_FREEZE;
}

// The national-team ranking walked down, the scroll following.
static void walk_ranking(ShellContext* ctx, int32_t rows)
{
    *ctx->atlas_cursor += rows;
    // Past row 11, the scroll keeps the cursor 11 rows below the top: cursor 14 gives scroll 3.
    if (*ctx->atlas_cursor > 11)
        *ctx->atlas_scroll = *ctx->atlas_cursor - 11;
}

// This opens the atlas at its top row, with no club sheet selected.
static void open_atlas_ranking(ShellContext* ctx)
{
    *ctx->atlas_category = 2;
    *ctx->atlas_cursor = 0;
    *ctx->atlas_scroll = 0;
    *ctx->atlas_sheet_club = -1;
    *ctx->screen = SCREEN_COMPETITIONS_ATLAS;
}

// The screen is left as it is, so the atlas must already be showing. The timer reset makes the
// first league change wait a full period.
static void open_league_tables(TrailerConfig* config, ShellContext* ctx)
{
    *ctx->atlas_category = 0;
    *ctx->atlas_competition = 0;
    *ctx->atlas_cursor = 0;
    *ctx->atlas_scroll = 0;
    config->interval_timer = 0.0f;
}

static void next_league(ShellContext* ctx, int32_t stride)
{
    // With no world or no leagues, the count falls back to 1, so the modulo never divides by zero
    // and the competition stays 0. Example: count 440, stride 19, at 430 the next value is 9.
    const int32_t count = ctx->world && ctx->world->league_count > 0 ? ctx->world->league_count : 1;
    *ctx->atlas_competition = (*ctx->atlas_competition + stride) % count;
}

// Ranking first, then (once) the league tables flicking by.
static void atlas_tour(TrailerConfig* config, ShellContext* ctx, float dt, float ranking_time,
                       float rank_every, int32_t rows, float league_every, int32_t stride,
                       const char* tables_caption)
{
    // The ranking phase is decided by step_clock, so the caller must have opened the atlas ranking
    // and cleared the step clock.
    if (config->step_clock < ranking_time)
    {
        if (every(config, dt, rank_every))
            walk_ranking(ctx, rows);
        return;
    }
    // The category is non-zero only until open_league_tables sets it to 0. The switch and the
    // caption change therefore happen on one frame only, and that frame does not change league.
    if (*ctx->atlas_category != 0)
    {
        open_league_tables(config, ctx);
        if (tables_caption)
            trailer_set_caption(config, tables_caption);
        return;
    }
    if (every(config, dt, league_every))
        next_league(ctx, stride);
}

// The end card: on to the next short, round again, or stay.
static void end_card(TrailerConfig* config, ShellContext* ctx, float seconds, int32_t next_scene)
{
    // If neither full_reel nor loop is set, this returns every frame after the delay, and the end
    // card stays up. Across the three shorts the reel goes 1, 2, 3, 1.
    if (config->step_clock < seconds)
        return;
    if (config->full_reel)
    {
        config->scene = next_scene;
        start_trailer_scene(config, ctx);
    }
    else if (config->loop)
        start_trailer_scene(config, ctx);
}

// ---- manual mode of the refereed shorts ---------------------------------------------------------

static int32_t manual_incident(TrailerConfig* config, ShellContext* ctx, float dt, int32_t variant,
                               float when, float line, int32_t kind, const char* caption)
{
    // The match is never stepped here, because the user plays it. This always returns 0, where the
    // scripted path returns 1. Once triggered, puppet is 0, so every later frame returns at once.
    if (!match_in_play(ctx) || !config->puppet)
        return 0;
    puppet_trailer_scene(ctx->match, variant, dt);
    // The incident fires on scene_clock, counted from the short's start, or when the striker
    // reaches the line, whichever comes first.
    if (!config->triggered && (config->scene_clock >= when || striker_y(ctx) <= line))
    {
        config->puppet = 0;
        config->triggered = 1;
        trigger_trailer_incident(ctx->match, kind);
        trailer_set_caption(config, caption);
    }
    return 0;
}

// ---- short 1: the staged box incident and the VAR
// ------------------------------------------------

int32_t run_trailer_scene1(TrailerConfig* config, ShellContext* ctx, float dt)
{
    // Returns 0 without a match, just as manual mode does.
    if (!config || !ctx || !ctx->match)
        return 0;
    // pen picks the penalty version across the whole short: the incident kind, the panel
    // selection, the offender side, the captions and the grade_decision arguments.
    const int pen = config->ground_truth != 0;
    if (config->manual)
        return manual_incident(config, ctx, dt, 0, 4.6f, 184.0f,
                               pen ? TRAILER_PENALTY : TRAILER_DIVE, "S1 MANUAL: HIT [V] VAR!");
    MatchRecord* m = ctx->match;
    const float t = config->step_clock;
    // Truncated from the float that open_review_at set, so it is stale until step 1 opens the
    // review.
    const int32_t key = (int32_t)config->var_key_frame;
    switch (config->step)
    {
    case 0:
        if (config->puppet)
            puppet_trailer_scene(m, 0, dt);
        referee_led_step(ctx, dt);
        // This uses scene_clock, not step_clock, so the timeout counts from the start of the
        // short.
        if (config->scene_clock >= 4.75f || striker_y(ctx) <= 180.0f)
        {
            config->puppet = 0;
            config->triggered = 1;
            trigger_trailer_incident(m, pen ? TRAILER_PENALTY : TRAILER_DIVE);
            next_step(config, "S1 0:05 STRIKER DOWN!", 0);
        }
        break;
    case 1:
        referee_led_step(ctx, dt);
        if (t >= 0.85f)
        {
            // Opened 0.85 s after the incident, with the key 18 frames back and the playhead 8
            // before it.
            open_review_at(config, ctx, 18, 8, pen ? TRAILER_PENALTY : TRAILER_DIVE);
            next_step(config, "S1 0:06 VAR MONITOR [V]", 0);
        }
        break;
    case 2:
        plain_step(ctx, dt);
        if (t >= 1.15f)
            next_step(config, "S1 0:07 SCRUB VAR <<", 0);
        break;
    case 3:
        // From step 3 to step 7, the match is not stepped, only the crowd ambience, so play stays
        // frozen while the review is scripted.
        if (reviewing(m))
            scrub(m, -24.0f * dt);
        update_crowd_ambience(m, dt);
        // The playhead starts at key - 8, so at 24 frames/s it reaches key - 12 after about 0.17
        // s. If the playhead is pinned at 0 and never gets that far, the 0.8 s timeout ends the
        // step.
        if (t >= 0.8f || (reviewing(m) && m->replay.playhead <= (float)(key - 12)))
            next_step(config, "S1 0:08 SCRUB TO IMPACT >>", 0);
        break;
    case 4:
        if (reviewing(m))
            scrub(m, 18.0f * dt);
        update_crowd_ambience(m, dt);
        if ((reviewing(m) && m->replay.playhead >= (float)key) || t >= 0.85f)
        {
            if (reviewing(m))
            {
                // The forward scrub moves in fractional frames and can overshoot, so the playhead
                // is snapped exactly onto the key frame and frozen there.
                m->replay.playhead =
                    clamp_f32((float)key, 0.0f, (float)(m->replay.window_length - 1));
                m->review_paused = 1;
            }
            tick(0.5f);
            next_step(config, "S1 0:08 [FREEZE] DIVE OR PEN?", 0);
        }
        break;
    case 5:
        // The pause is re-applied every frame during the 1.25 s freeze.
        if (reviewing(m))
            m->review_paused = 1;
        update_crowd_ambience(m, dt);
        if (t >= 1.25f)
        {
            to_decision(m);
            m->incident.panel_step = 0;
            // This selection is the same value step 7 passes as grade_decision's first argument: 2
            // for penalty, 1 for dive.
            m->incident.selection = pen ? 2 : 1;
            tick(0.5f);
            next_step(config, pen ? "S1 0:10 DECIDE: PENALTY!" : "S1 0:10 DECIDE: DIVE!", 0);
        }
        break;
    case 6:
        update_crowd_ambience(m, dt);
        if (t >= 0.65f)
        {
            m->incident.panel_step = 1;
            // The offender is the away side for a penalty and the home diver for a dive. This
            // matches the offender_team in the STAGINGS rows.
            m->incident.chosen_offender_team = pen ? 1 : 0;
            m->incident.selection = 1;
            tick(0.5f);
            next_step(config, "S1 0:10 CARD: YELLOW", 0);
        }
        break;
    case 7:
        update_crowd_ambience(m, dt);
        if (t >= 0.6f)
        {
            // The two arguments repeat the panel choices written in steps 5 and 6.
            grade_decision(m, pen ? 2 : 1, 1);
            next_step(config, pen ? "S1 0:11 PENALTY AWARDED!" : "S1 0:11 DIVER BOOKED!", 0);
        }
        break;
    case 8:
        plain_step(ctx, dt);
        if (t >= 1.35f)
        {
            open_atlas_ranking(ctx);
            // Clearing the interval makes the first ranking row wait a full 0.14 s.
            next_step(config, "S1 0:12 211 FIFA NATIONS", 1);
        }
        break;
    case 9:
        // At 60 fps the ranking walks one row every 9 frames for 1.25 s, about 8 rows. The leagues
        // then jump by 19 every 0.28 s until 2.25 s, about 3 jumps.
        atlas_tour(config, ctx, dt, 1.25f, 0.14f, 1, 0.28f, 19,
                   "S1 0:13 440 LEAGUES / 5,357 TEAMS");
        if (config->step_clock >= 2.25f)
        {
            *ctx->records_scroll = 0;
            *ctx->screen = SCREEN_MANAGER_RECORDS;
            next_step(config, "S1 0:14 50-YEAR CAREERS", 1);
        }
        break;
    case 10:
        // The offset goes up by 2 per tick and is capped at 42.
        if (*ctx->records_scroll < 42 && every(config, dt, 0.1f))
            *ctx->records_scroll = *ctx->records_scroll + 2 > 42 ? 42 : *ctx->records_scroll + 2;
        if (config->step_clock >= 1.85f)
        {
            *ctx->main_menu_cursor = 2;
            *ctx->screen = SCREEN_MAIN_MENU;
            next_step(config, "S1 0:16 END CARD (F8:RESTART)", 0);
        }
        break;
    default:
        // The end card shows for 2.4 s, then goes on to short 2.
        end_card(config, ctx, 2.4f, 2);
        break;
    }
    return 1;
}

// ---- short 2: the scale, the careers, a red card on the VAR
// ---------------------------------------

int32_t run_trailer_scene2(TrailerConfig* config, ShellContext* ctx, float dt)
{
    if (!config || !ctx || !ctx->match)
        return 0;
    if (config->manual)
        return manual_incident(config, ctx, dt, 1, 2.2f, 270.0f, TRAILER_RED,
                               "S2 MANUAL: HIT [V] -> RED CARD!");
    MatchRecord* m = ctx->match;
    // db may be NULL. trailer_club_ref checks it, and step 2 only cycles clubs when there are more
    // than 10.
    const WorldDb* db = ctx->world;
    const float t = config->step_clock;
    const int32_t key = (int32_t)config->var_key_frame;
    switch (config->step)
    {
    case 0:
        if (every(config, dt, 0.13f))
            walk_ranking(ctx, 2);
        if (t >= 1.65f)
        {
            // open_league_tables also resets the interval timer, so this next_step passes 0.
            open_league_tables(config, ctx);
            next_step(config, "S2 0:02 440 LEAGUES", 0);
        }
        break;
    case 1:
        // The leagues jump by 29 every 0.24 s.
        if (every(config, dt, 0.24f))
            next_league(ctx, 29);
        if (config->step_clock >= 1.65f)
        {
            // The pickers start on the configured clubs before the friendly setup screen opens.
            trailer_club_ref(db, ctx->home_picker, config->home_club);
            trailer_club_ref(db, ctx->away_picker, config->away_club);
            *ctx->setup_side = 0;
            *ctx->setup_row = 3;
            *ctx->screen = SCREEN_FRIENDLY_SETUP;
            next_step(config, "S2 0:03 5,357 TEAMS + WHISTLE", 1);
        }
        break;
    case 2:
        if (every(config, dt, 0.26f) && db && db->club_count > 10)
        {
            // Adding 173 and 311 modulo the club count keeps both picks in range. With 1000 clubs,
            // home 5 goes to 178 and then 351.
            trailer_club_ref(db, ctx->home_picker, (ctx->home_picker->club + 173) % db->club_count);
            trailer_club_ref(db, ctx->away_picker, (ctx->away_picker->club + 311) % db->club_count);
            tick(0.35f);
        }
        if (config->step_clock >= 1.6f)
        {
            play_sfx(SFX_SHORT_WHISTLE, 0.78f);
            *ctx->records_scroll = 0;
            *ctx->screen = SCREEN_MANAGER_RECORDS;
            next_step(config, "S2 0:05 50-YEAR CLUB CAREER", 1);
        }
        break;
    case 3:
        if (every(config, dt, 0.09f))
            *ctx->records_scroll = *ctx->records_scroll + 2 > 42 ? 42 : *ctx->records_scroll + 2;
        if (config->step_clock >= 1.8f)
        {
            *ctx->ref_hub_cursor = 0;
            *ctx->screen = SCREEN_REFEREE_HUB;
            next_step(config, "S2 0:07 STEP ON PITCH AS REF", 1);
        }
        break;
    case 4:
        if (t >= 1.3f)
        {
            // Staging variant 1 sets puppet to 1, triggered to 0 and var_key_frame to 18, and
            // switches to the match screen.
            stage_trailer_ref_match(config, ctx, 1);
            next_step(config, "S2 0:08 LIVE MODE X -> FOUL!", 0);
        }
        break;
    case 5:
        if (config->puppet)
            puppet_trailer_scene(m, 1, dt);
        referee_led_step(ctx, dt);
        // This uses step_clock, which restarted when the match was staged, where short 1 uses
        // scene_clock.
        if (config->step_clock >= 1.15f || striker_y(ctx) <= 266.0f)
        {
            config->puppet = 0;
            config->triggered = 1;
            trigger_trailer_incident(m, TRAILER_RED);
            next_step(config, "S2 0:09 RECKLESS TACKLE!", 0);
        }
        break;
    case 6:
        referee_led_step(ctx, dt);
        if (t >= 0.72f)
        {
            // The key is 15 frames back, with the playhead 6 frames before it.
            open_review_at(config, ctx, 15, 6, TRAILER_RED);
            next_step(config, "S2 0:10 CHECK VAR -> FREEZE", 0);
        }
        break;
    case 7:
        if (reviewing(m))
        {
            // The playhead starts at key - 6 and moves at 16 frames/s for 0.55 s, reaching about
            // key + 2.8. The else branch then snaps it back to the key.
            if (t < 0.55f)
                scrub(m, 16.0f * dt);
            else
            {
                m->replay.playhead =
                    clamp_f32((float)key, 0.0f, (float)(m->replay.window_length - 1));
                m->review_paused = 1;
            }
        }
        update_crowd_ambience(m, dt);
        if (t >= 1.2f)
        {
            // This goes straight to the card stage with the away side and selection 2. It skips
            // the decision stage that short 1 scripts.
            to_decision(m);
            m->incident.chosen_offender_team = 1;
            m->incident.panel_step = 1;
            m->incident.selection = 2;
            tick(0.5f);
            next_step(config, "S2 0:11 HAND OUT RED CARD!", 0);
        }
        break;
    case 8:
        update_crowd_ambience(m, dt);
        if (t >= 0.65f)
        {
            grade_decision(m, 2, 2);
            next_step(config, "S2 0:12 STRAIGHT RED CARD!", 0);
        }
        break;
    case 9:
        plain_step(ctx, dt);
        if (t >= 2.15f)
        {
            *ctx->main_menu_cursor = 1;
            *ctx->screen = SCREEN_MAIN_MENU;
            next_step(config, "S2 0:14 END CARD (F8:RESTART)", 0);
        }
        break;
    default:
        // Goes on to short 3 after 2.6 s.
        end_card(config, ctx, 2.6f, 3);
        break;
    }
    return 1;
}

// ---- short 3: the engine's screens
// -----------------------------------------------------------------

int32_t run_trailer_scene3(TrailerConfig* config, ShellContext* ctx, float dt)
{
    if (!config || !ctx || !ctx->match)
        return 0;
    // There is no manual version of this short, and it returns 0 like the other manual paths.
    if (config->manual)
        return 0;
    const float t = config->step_clock;
    switch (config->step)
    {
    case 0:
        *ctx->splash_timer += dt;
        if (t >= 2.6f)
        {
            *ctx->main_menu_cursor = 5;
            *ctx->screen = SCREEN_MAIN_MENU;
            next_step(config, "S3 0:03 C++20 CORE / DOS MODE X VGA", 0);
        }
        break;
    case 1:
        if (t >= 1.9f)
        {
            // This sets up the staged champions match with referee mode off and puts it on screen.
            stage_trailer_champions(config, ctx);
            next_step(config, "S3 0:05 MODE X 320x240 + SB16", 0);
        }
        break;
    case 2:
    {
        // Both inputs are zeroed structs, not NULL as in plain_step, and the match plays for 4 s.
        PlayerInput none[2];
        memset(none, 0, sizeof(none));
        kv_sim_update(ctx->match, &none[0], &none[1], dt);
        update_crowd_ambience(ctx->match, dt);
        if (t >= 4.0f)
        {
            *ctx->options_cursor = 1;
            *ctx->options_return_screen = SCREEN_MAIN_MENU;
            // The message is bounded by the context's own capacity.
            snprintf(ctx->options_message, (size_t)ctx->options_message_capacity, "%s",
                     "MODE X 320x240 | SB16 22KHZ | 107,140 PLAYERS");
            *ctx->screen = SCREEN_OPTIONS;
            tick(0.45f);
            next_step(config, "S3 0:09 SB16 AUDIO & DOS PAD", 0);
        }
        break;
    }
    case 3:
        if (every(config, dt, 0.4f))
        {
            // The cursor moves 1 → 2 → 8 and then stays there.
            if (*ctx->options_cursor == 1)
                *ctx->options_cursor = 2;
            else if (*ctx->options_cursor == 2)
                *ctx->options_cursor = 8;
        }
        if (config->step_clock >= 1.8f)
        {
            *ctx->squad_cursor = 0;
            *ctx->swap_first = -1;
            *ctx->screen = SCREEN_SQUAD;
            tick(0.45f);
            next_step(config, "S3 0:10 107,140 PLAYERS DB", 1);
        }
        break;
    case 4:
        // The squad cursor cycles through rows 0 to 19.
        if (every(config, dt, 0.16f))
            *ctx->squad_cursor = (*ctx->squad_cursor + 1) % 20;
        if (config->step_clock >= 1.9f)
        {
            *ctx->save_slot = 0;
            *ctx->slots_save_mode = 1;
            *ctx->slots_return_screen = SCREEN_MAIN_MENU;
            snprintf(ctx->slots_message, (size_t)ctx->slots_message_capacity, "%s",
                     "CHECKSUMMED LOCAL SAVES (CAR_0..3.SAV)");
            *ctx->screen = SCREEN_MANAGER_SLOTS;
            tick(0.45f);
            next_step(config, "S3 0:12 LOCAL SAVES", 1);
        }
        break;
    case 5:
        // The save slot cycles through 0, 1 and 2 every 0.55 s.
        if (every(config, dt, 0.55f))
            *ctx->save_slot = (*ctx->save_slot + 1) % 3;
        if (config->step_clock >= 1.8f)
        {
            open_atlas_ranking(ctx);
            next_step(config, "S3 0:14 211 NATIONS / 440 LEAGUES", 1);
        }
        break;
    case 6:
        // Two ranking rows every 0.15 s, then leagues by 23 every 0.25 s. A NULL caption keeps
        // "211 NATIONS / 440 LEAGUES" on screen.
        atlas_tour(config, ctx, dt, 1.25f, 0.15f, 2, 0.25f, 23, NULL);
        if (config->step_clock >= 2.5f)
        {
            *ctx->main_menu_cursor = 0;
            *ctx->screen = SCREEN_MAIN_MENU;
            next_step(config, "S3 0:17 END CARD (F8:RESTART)", 0);
        }
        break;
    default:
        // Goes back round to short 1 after 2.6 s.
        end_card(config, ctx, 2.6f, 1);
        break;
    }
    return 1;
}
