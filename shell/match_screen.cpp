// match_screen.cpp -- the live match screen's input: presentation phases the
// user may cut short, the VAR monitor, pause menu, bench panel, tactics, the
// two players' controls and the end of the match.
#include "shell/match_screen.h"
#include "shell/referee_screens.h"

#include <stdio.h>
#include <string.h>

#include "match/kickoff.h"
#include "match/match_record.h"
#include "match/match_tick.h"
#include "match/officials_comms.h"
#include "match/referee_mode.h"
#include "match/restarts.h"
#include "match/squad_life.h"
#include "match/team_shape.h"
#include "platform/gamepad.h"
#include "platform/input.h"
#include "presentation/highlight_clips.h"
#include "presentation/highlight_reels.h"
#include "presentation/lighting.h"
#include "presentation/match_sound.h"
#include "presentation/replay_ring.h"
#include "presentation/sound_bank.h"
#include "shell/career_ui.h"
#include "shell/menu_input.h"
#include "shell/options.h"
#include "shell/reel_save.h"
#include "shell/screens.h"
#include "shell/trailer.h"
#include "world/career_results.h"
#include "world/career_state.h"
#include "world/referee_career.h"
#include "world/referee_grading.h"
#include "world/world_db.h"

// -1 at load: a report opened before any match has no reel to show.
int32_t g_last_reel = -1;


// A side counts as user-coached under either control mode that includes coaching; any other mode
// gets no bench panel, formation or mentality keys from this screen.
static int user_coaches(const MatchRecord* m, int32_t side)
{
    const int32_t mode = m->teams[side].control;
    return mode == CONTROL_PLAY_AND_COACH || mode == CONTROL_COACH_ONLY;
}

// Never in referee mode, and only for side 0 or 1.
int32_t can_user_sub(int32_t side)
{
    const MatchRecord* m = &g_match;
    if (m->referee_mode || side < 0 || side > 1)
        return 0;
    return user_coaches(m, side) ? 1 : 0;
}

// Referee matches have no user side. A career match takes the side from own_home without checking
// control modes; otherwise the home side wins when both are coached, and -1 means nobody coaches.
int32_t user_team_side(void)
{
    const MatchRecord* m = &g_match;
    if (m->referee_mode)
        return -1;
    if (g_career_match)
        return g_career.cup.own_home ? 0 : 1;
    if (user_coaches(m, 0))
        return 0;
    if (user_coaches(m, 1))
        return 1;
    return -1;
}

// A null or empty text clears the message.
static void set_bench_message(const char* text)
{
    if (!text || !text[0])
    {
        g_bench_message[0] = 0;
        return;
    }
    snprintf(g_bench_message, sizeof(g_bench_message), "%s", text);
}

// Opening pauses the match. pitch_slot -1 starts on the pitch list at slot 1; any slot of 0 or
// more starts on the bench list, with that slot chosen to come off when it is 0 to 10 and slot 1
// otherwise. Any side other than 1 is treated as home.
void open_bench_panel(int32_t side, int32_t pitch_slot, const char* message)
{
    g_bench_cursor = 0;
    g_bench_panel_open = 1;
    g_paused = 1;
    g_bench_side = side == 1 ? 1 : 0;
    g_pitch_cursor = (pitch_slot >= 0 && pitch_slot <= 10) ? pitch_slot : 1;
    g_bench_column = pitch_slot >= 0 ? 1 : 0;
    set_bench_message(message);
    ui_tick();
}

// Closing always unpauses, even when the match was paused before the panel opened.
static void close_bench_panel(void)
{
    g_bench_panel_open = 0;
    g_paused = 0;
}

// ---- the two players' controls ----------------------------------------------------

static float pad_axis(const GamepadState* pad, int axis)
{
    return pad->axes[axis] / 65536.0f;
}

// Pad `index` over a player's keys, when it is there: a stick off centre
// steers and A fires; with dpad_and_sprint the D-pad steers too and B sprints.
static void apply_player_pad(int index, int dpad_and_sprint, PlayerInput* out)
{
    // A missing or disconnected pad leaves the keyboard input untouched. A stick axis overrides
    // the keys only when non-zero and the D-pad then overrides the stick; the button flags are
    // OR-ed, so key and pad combine.
    if (g_pad_count <= index || !g_pads[index].connected)
        return;
    const GamepadState* pad = &g_pads[index];
    const float ax = pad_axis(pad, 0);
    const float ay = pad_axis(pad, 1);
    if (ax != 0.0f)
        out->x = ax;
    if (ay != 0.0f)
        out->y = ay;
    if (dpad_and_sprint)
    {
        if (pad->down[PAD_DPAD_LEFT])
            out->x = -1.0f;
        if (pad->down[PAD_DPAD_RIGHT])
            out->x = 1.0f;
        if (pad->down[PAD_DPAD_UP])
            out->y = -1.0f;
        if (pad->down[PAD_DPAD_DOWN])
            out->y = 1.0f;
        out->sprint |= pad->down[PAD_B] != 0;
    }
    out->fire_held |= pad->down[PAD_A] != 0;
    out->fire_pressed |= pad->pressed[PAD_A] != 0;
    out->fire_released |= pad->released[PAD_A] != 0;
}

void build_player_input(PlayerInput* out)
{
    // Cleared first because only some fields are set below. Left sets -1 and right adds 1, so
    // holding both gives 0; up and down cancel the same way.
    memset(out, 0, sizeof(*out));
    if (g_key_held[SC_LEFT] || g_key_held[SC_A])
        out->x = -1.0f;
    if (g_key_held[SC_RIGHT] || g_key_held[SC_D])
        out->x += 1.0f;
    if (g_key_held[SC_UP] || g_key_held[SC_W])
        out->y = -1.0f;
    if (g_key_held[SC_DOWN] || g_key_held[SC_S])
        out->y += 1.0f;
    out->fire_held = g_key_held[SC_SPACE] || g_key_held[SC_LCTRL] || g_key_held[SC_Z];
    out->fire_pressed = g_key_pressed[SC_SPACE] || g_key_pressed[SC_LCTRL] || g_key_pressed[SC_Z];
    out->fire_released =
        g_key_released[SC_SPACE] || g_key_released[SC_LCTRL] || g_key_released[SC_Z];
    out->sprint = g_key_held[SC_LSHIFT] || g_key_held[SC_RSHIFT];

    // In a match player 1 follows the first pad alone, A firing and B
    // sprinting; the menu pad (any pad, A/B/X as fire) would let a sprint
    // shoot and a second player's pad steer player 1.
    apply_player_pad(0, 1, out);
}

void read_player2_input(PlayerInput* out)
{
    memset(out, 0, sizeof(*out));
    if (g_key_held[SC_J])
        out->x = -1.0f;
    if (g_key_held[SC_L])
        out->x += 1.0f;
    if (g_key_held[SC_I])
        out->y = -1.0f;
    if (g_key_held[SC_K])
        out->y += 1.0f;
    out->fire_held = g_key_held[SC_ENTER] || g_key_held[SC_RSHIFT];
    out->fire_pressed = g_key_pressed[SC_ENTER] || g_key_pressed[SC_RSHIFT];
    out->fire_released = g_key_released[SC_ENTER] || g_key_released[SC_RSHIFT];
    // Player 2's pad has no D-pad steering and no sprint.
    apply_player_pad(1, 0, out);
}

// ---- stepping and the end of the match ------------------------------------------

static void step_match(MatchRecord* m, float dt)
{
    // Steps the simulation with no player input, for phases in which the players cannot act.
    kv_sim_update(m, nullptr, nullptr, dt);
    update_crowd_ambience(m, dt);
}

// The reel of this match, saved once more with every clip it holds; -1 when
// nothing was saved. Trailer runs save no reels.
static void save_final_reel(MatchRecord* m)
{
    // Cleared first so a trailer run or a match with no highlights leaves no earlier match's reel
    // for the report's H key.
    g_last_reel = -1;
    if (!g_trailer.enabled && g_highlight_count >= 1)
        g_last_reel = reel_save_now(m);
}

// Saves the reel, closes the bench, then applies the result. A referee match goes to the assessor
// report, entered into the referee career when it is a career match and only graded otherwise. A
// manager match updates the career only when g_career_match is set; that flag is left set so the
// report can lead back to the career.
void finish_match_day(void)
{
    MatchRecord* m = &g_match;
    save_final_reel(m);
    g_bench_panel_open = 0;
    if (m->referee_mode)
    {
        if (g_referee_career_match)
            apply_referee_match(&g_ref_career, &g_world_db, m);
        else
            grade_referee_match(m);
        g_assessor_scroll = 0;
        g_screen_id = SCREEN_ASSESSOR_REPORT;
        return;
    }
    if (g_career_match)
        apply_played_match(&g_career, m);
    g_screen_id = SCREEN_FULL_TIME_REPORT;
}

// Q in the pause menu: the match is abandoned without a result.
static void leave_match(MatchRecord* m)
{
    // The reel is saved as for a finished match, but no result is applied. Each career flag is
    // cleared here because no report follows to clear it.
    if (!g_trailer.enabled && g_highlight_count >= 1)
        g_last_reel = reel_save_now(m);
    g_paused = 0;
    g_bench_panel_open = 0;
    if (m->referee_mode && g_referee_career_match)
    {
        g_referee_career_match = 0;
        g_screen_id = SCREEN_REFEREE_HUB;
    }
    else if (m->referee_mode)
        g_screen_id = SCREEN_REFEREE_MODE;
    else if (g_career_match)
    {
        g_career_match = 0;
        g_screen_id = SCREEN_CAREER_HUB;
    }
    else
        g_screen_id = SCREEN_FRIENDLY_SETUP;
}

// ---- presentation phases -----------------------------------------------------------

static void end_replay(MatchRecord* m)
{
    // The kind is read before the replay state is reset to its defaults. After a goal replay play
    // resumes with a kick-off by kickoff_team, after any other with the pending restart.
    const int32_t kind = m->replay.kind;
    m->replay.kind = 0;
    m->replay.key_paused = 0;
    m->replay.held = 0;
    m->replay.write_index = 0;
    m->replay.freeze = 0.0f;
    m->replay.speed = 0.55f;
    if (kind != HIGHLIGHT_GOAL)
        take_restart(m);
    else
        reset_for_kick_off(m, m->kickoff_team);
}

static void end_stoppage(MatchRecord* m)
{
    m->stoppage.remaining = 0.0f;
    // An incident is kept as a highlight only when the stoppage has a replay class and at least 10
    // frames are held; the on-screen replay also needs tv_goal_replays. Otherwise the restart is
    // taken at once.
    const int replayable = m->stoppage.replay_class > 0 && m->replay.held >= 10;
    if (replayable)
        save_incident_highlight(m);
    if (m->tv_goal_replays && replayable)
        start_incident_replay(m);
    else
        take_restart(m);
}

static void var_review_controls(MatchRecord* m, float dt)
{
    // Scrubbing needs at least 2 frames, moves 24 frames a second, is clamped to 0 .. window - 1
    // and pauses the review.
    const int32_t window = m->replay.window_length;
    const int back = g_key_held[SC_LEFT] || g_key_held[SC_A];
    const int forward = g_key_held[SC_RIGHT] || g_key_held[SC_D];
    if (window >= 2 && (back || forward))
    {
        float p = m->replay.playhead + (back ? -24.0f * dt : 24.0f * dt);
        if (p < 0.0f)
            p = 0.0f;
        if (p > (float)(window - 1))
            p = (float)(window - 1);
        m->replay.playhead = p;
        m->review_paused = 1;
    }
    if (g_key_pressed[SC_SPACE] || g_key_pressed[SC_P])
    {
        m->review_paused = !m->review_paused;
        ui_tick();
    }
    // Up cycles the speed 0, 1, 2, 0; down adds 2 mod 3, which steps back, e.g. 0 becomes 2. Both
    // unpause.
    if (g_key_pressed[SC_UP] || g_key_pressed[SC_W] || ui_pad_up_edge())
    {
        m->review_paused = 0;
        m->review_speed = (m->review_speed + 1) % 3;
        ui_tick();
    }
    if (g_key_pressed[SC_DOWN] || g_key_pressed[SC_S] || ui_pad_down_edge())
    {
        m->review_paused = 0;
        m->review_speed = (m->review_speed + 2) % 3;
        ui_tick();
    }
    // Any of these ends the review by entering the decision freeze; the simulation is not stepped
    // that frame.
    if (g_key_pressed[SC_ENTER] || g_key_pressed[SC_V] || g_key_pressed[SC_ESC] ||
        g_key_pressed[SC_Z])
    {
        m->phase = PHASE_DECISION_FREEZE;
        ui_tick();
        return;
    }
    step_match(m, dt);
}

// 1 when the phase was one the user may cut short (handled here).
static int presentation_phase(MatchRecord* m, float dt)
{
    // Confirm or Esc cuts a phase short. Walk-out and stoppage accept it only once 0.35 s of the
    // phase has passed, e.g. a 3 s stoppage can be cut once under 2.65 s remain.
    const int cut = menu_confirm_pressed() || g_key_pressed[SC_ESC];
    switch (m->phase)
    {
    case PHASE_WALK_OUT:
        if (cut && m->walkout_left < m->walkout_total - 0.35f)
        {
            start_kick_off(m);
            ui_tick();
        }
        else
            step_match(m, dt);
        return 1;
    case PHASE_REPLAY:
        if (cut)
        {
            end_replay(m);
            ui_tick();
        }
        else
            step_match(m, dt);
        return 1;
    case PHASE_VAR_REVIEW:
        var_review_controls(m, dt);
        return 1;
    case PHASE_SUBSTITUTIONS:
        // Cutting the substitutions board resumes the phase it interrupted and clears its
        // counters.
        if (cut)
        {
            m->phase = m->subs_board_resume_phase;
            m->subs_board_timer = 0.0f;
            m->subs_board_count = 0;
            m->subs_board_index = 0;
            ui_tick();
        }
        else
            step_match(m, dt);
        return 1;
    case PHASE_STOPPAGE:
        if (cut && m->stoppage.remaining < m->stoppage.duration - 0.35f)
        {
            end_stoppage(m);
            ui_tick();
        }
        else
            step_match(m, dt);
        return 1;
    case PHASE_POST_MATCH:
        if (cut)
        {
            m->post_match_timer = 0.0f;
            m->banner_timer = 0.0f;
            m->phase = PHASE_FINISHED;
            ui_tick();
        }
        else
            step_match(m, dt);
        // Checked after stepping too, so a post-match phase that finishes on its own also ends the
        // match day.
        if (m->phase == PHASE_FINISHED)
            finish_match_day();
        return 1;
    default:
        return 0;
    }
}

// ---- bench panel --------------------------------------------------------------------

static void bench_panel_controls(MatchRecord* m)
{
    // Column 0 picks the pitch player to come off, column 1 the substitute; choosing a pitch
    // player moves to column 1.
    const int32_t side = g_bench_side;
    TeamState* team = &m->teams[side == 1 ? 1 : 0];
    const int up = g_key_pressed[SC_UP] || g_key_pressed[SC_W] || ui_pad_up_edge();
    const int down = g_key_pressed[SC_DOWN] || g_key_pressed[SC_S] || ui_pad_down_edge();
    const int fire = menu_confirm_pressed();

    // C empties only the queue; substitutions already made stay.
    if (g_key_pressed[SC_C])
    {
        if (side == 0 || side == 1)
            team->sub_queue_count = 0;
        set_bench_message("ALL QUEUED SUBSTITUTIONS CANCELLED!");
        ui_tick();
    }
    if (g_key_pressed[SC_TAB])
    {
        g_bench_message[0] = 0;
        g_bench_column = !g_bench_column;
        ui_tick();
    }

    if (g_bench_column == 0)
    {
        // Adding 10 mod 11 steps up with wrap over the 11 pitch slots, e.g. 0 becomes 10.
        if (up)
            g_pitch_cursor = (g_pitch_cursor + 10) % 11;
        else if (down)
            g_pitch_cursor = (g_pitch_cursor + 1) % 11;
        if (up || down)
        {
            g_bench_message[0] = 0;
            ui_tick();
        }
        if (fire)
        {
            const PlayerState* p = &team->players[g_pitch_cursor];
            // A player can be chosen only while made plus queued substitutions are below
            // MATCH_MAX_SUBS, and a red-carded one only when his injury is 2 or more.
            if (team->subs_made + team->sub_queue_count >= MATCH_MAX_SUBS)
                snprintf(g_bench_message, sizeof(g_bench_message),
                         "ALL %d SUBSTITUTIONS USED/QUEUED!", MATCH_MAX_SUBS);
            else if (p->red_card != 0 && p->injury < 2)
                set_bench_message("FIFA LAW: CANNOT SUB OFF A RED-CARDED PLAYER!");
            else
            {
                g_bench_column = 1;
                g_bench_message[0] = 0;
                ui_tick();
            }
        }
        return;
    }

    // A bench_count of 0 falls back to MATCH_BENCH_SIZE so the modulo never divides by zero.
    const int32_t n = team->bench_count > 0 ? team->bench_count : MATCH_BENCH_SIZE;
    if (up)
        g_bench_cursor = (g_bench_cursor - 1 + n) % n;
    else if (down)
        g_bench_cursor = (g_bench_cursor + 1) % n;
    if (up || down)
    {
        g_bench_message[0] = 0;
        ui_tick();
    }
    if (!fire)
        return;
    // Going by the messages, 1 is a change made at once and 2 one queued for the next stop; both
    // return to the pitch list. After an immediate change the panel closes unless injury_sub_team
    // is still 0 or more.
    switch (request_substitution(m, g_bench_side, g_pitch_cursor, g_bench_cursor))
    {
    case 1:
        g_bench_column = 0;
        snprintf(g_bench_message, sizeof(g_bench_message), "SUBSTITUTION CONFIRMED! (%d/%d)",
                 team->subs_made, MATCH_MAX_SUBS);
        if (m->injury_sub_team < 0)
            close_bench_panel();
        break;
    case 2:
        g_bench_column = 0;
        set_bench_message("QUEUED FOR NEXT OUT-OF-PLAY! (ESC:PLAY)");
        ui_tick();
        break;
    default:
        set_bench_message("SUB UNAVAILABLE (USED/QUEUED/INJ/BAN)!");
        break;
    }
}

// ---- live phases --------------------------------------------------------------------

static void pause_menu(MatchRecord* m)
{
    // The keys are checked independently, so several can act in one frame.
    if (menu_confirm_pressed())
        g_paused = 0;
    if (g_key_pressed[SC_S])
    {
        // S opens the bench only when user_team_side finds a side.
        const int32_t side = user_team_side();
        if (side >= 0)
            open_bench_panel(side, -1, "");
    }
    if (g_key_pressed[SC_O])
    {
        g_options_return_screen = SCREEN_MATCH;
        g_options_cursor = 0;
        g_options_message[0] = 0;
        g_screen_id = SCREEN_OPTIONS;
        ui_tick();
    }
    if (g_key_pressed[SC_Q])
        leave_match(m);
}

static void referee_keys(MatchRecord* m)
{
    // P waves play on only in open play while an incident is pending. Kinds 8 to 10 are not
    // graded: the fourth official's line and a banner tell the referee to whistle instead. Any
    // other kind is graded as play-on.
    if (g_key_pressed[SC_P] && m->phase == PHASE_PLAY && m->incident.pending)
    {
        const int32_t kind = m->incident.kind;
        if (kind == 8 || kind == 9 || kind == 10)
        {
            match_copy_text(m->fourth_line, sizeof(m->fourth_line),
                            "4TH: BALL DEAD! MUST WHISTLE [SPC]");
            match_copy_text(m->banner, sizeof(m->banner), "BALL OUT OF PLAY!");
            match_copy_text(m->banner_sub, sizeof(m->banner_sub), "BLOW WHISTLE TO DECIDE");
            m->banner_timer = 1.1f;
        }
        else
        {
            grade_play_on(m);
            match_copy_text(m->banner, sizeof(m->banner), "PLAY ON!");
            match_copy_text(m->banner_sub, sizeof(m->banner_sub), "ADVANTAGE WAVED");
            m->banner_timer = 0.9f;
        }
    }
    // V opens a VAR review from any phase that reaches play_step.
    if (g_key_pressed[SC_V])
        open_var_review(m);
}

static void free_kick_choice(MatchRecord* m)
{
    // Keys 1 to 4 pick the kick type only at stage 0 of a free kick with shot_on, and only for a
    // side the user both plays and coaches.
    if (m->phase != PHASE_FREE_KICK || !m->free_kick.shot_on || m->free_kick.stage != 0)
        return;
    const int32_t kicker = m->restart_team == 1 ? 1 : 0;
    if (m->teams[kicker].control != CONTROL_PLAY_AND_COACH)
        return;
    static const int keys[4] = {SC_1, SC_2, SC_3, SC_4};
    for (int i = 0; i < 4; i++)
        if (g_key_pressed[keys[i]])
        {
            m->free_kick.kick_type = i;
            ui_tick();
            return;
        }
}

// A side the user coaches has lost a player badly hurt: the panel opens on
// the substitute step with the injured player chosen.
static void severe_injury_panel(MatchRecord* m)
{
    // Searches slots 1 to 10 for the first with injury 2 or more, defaulting to 1, then opens
    // straight onto the bench list with that player to come off. Esc on the panel sets
    // injury_sub_team to -1, which stops this from opening it again.
    const int32_t side = m->injury_sub_team;
    if ((side != 0 && side != 1) || m->referee_mode || !user_coaches(m, side))
        return;
    int32_t slot = 1;
    for (int i = 1; i <= 10; i++)
        if (m->teams[side].players[i].injury >= 2)
        {
            slot = i;
            break;
        }
    g_pitch_cursor = slot;
    g_bench_panel_open = 1;
    g_paused = 1;
    g_bench_cursor = 0;
    g_bench_column = 1;
    g_bench_side = side;
    set_bench_message("SEVERE INJURY! PICK A REPLACEMENT SUB!");
    ui_tick();
}

static void play_step(MatchRecord* m, float dt)
{
    PlayerInput p1, p2;
    build_player_input(&p1);
    read_player2_input(&p2);
    if (m->referee_mode)
        referee_keys(m);
    else
        free_kick_choice(m);

    // Player 1 always steers the user's club, at home or away.
    const int swap = g_career_match && !g_career.cup.own_home;
    // In a career away match the inputs are swapped so player 1's keys and pad drive the away
    // side.
    kv_sim_update(m, swap ? &p2 : &p1, swap ? &p1 : &p2, dt);

    // Called after every live tick, then the injury check, so both see the tick's result.
    reel_save_after_tick(m);
    severe_injury_panel(m);
    update_crowd_ambience(m, dt);
    // The match day ends once the simulation has finished and its banner timer is down to 0.2 s or
    // less.
    if (m->phase == PHASE_FINISHED && m->banner_timer <= 0.2f)
        finish_match_day();
}

void match_screen_input(float dt)
{
    MatchRecord* m = &g_match;
    // Presentation phases take all input, so Esc, F9 and the tactics keys do nothing during them.
    if (presentation_phase(m, dt))
        return;

    // Esc in the decision freeze is left to the decision panel. Otherwise it closes the bench
    // first, also dropping any injury replacement request, and only else toggles pause.
    if (g_key_pressed[SC_ESC] && m->phase != PHASE_DECISION_FREEZE)
    {
        if (g_bench_panel_open)
        {
            close_bench_panel();
            m->injury_sub_team = -1;
            ui_tick();
        }
        else
            g_paused = !g_paused;
    }
    if (g_key_pressed[SC_F9])
    {
        g_lighting_on = !g_lighting_on;
        g_lighting.on = g_lighting_on;
        ui_tick();
    }
    // F1 and F2 cycle the formation of home and away through 5 values, each only when the user
    // coaches that side. F3 toggles the bench and F4 cycles mentality through 5 values, both for
    // the user's side alone.
    if (!m->referee_mode)
    {
        const int32_t side = user_team_side();
        static const int formation_keys[2] = {SC_F1, SC_F2};
        for (int t = 0; t < 2; t++)
            if (g_key_pressed[formation_keys[t]] && user_coaches(m, t))
            {
                m->teams[t].formation = (m->teams[t].formation + 1) % 5;
                apply_formation(&m->teams[t]);
            }
        if (side == 0 || side == 1)
        {
            if (g_key_pressed[SC_F3])
            {
                if (g_bench_panel_open)
                    close_bench_panel();
                else
                    open_bench_panel(side, -1, "");
            }
            if (g_key_pressed[SC_F4])
            {
                m->teams[side].mentality = (m->teams[side].mentality + 1) % 5;
                ui_tick();
            }
        }
    }

    // One handler runs per frame: bench, then pause, then the decision freeze, which still steps
    // the simulation beside the referee's decision input, then live play.
    if (g_bench_panel_open)
        bench_panel_controls(m);
    else if (g_paused)
        pause_menu(m);
    else if (m->phase == PHASE_DECISION_FREEZE)
    {
        kv_sim_update(m, nullptr, nullptr, dt);
        referee_decision_input();
        update_crowd_ambience(m, dt);
    }
    else
        play_step(m, dt);
}
