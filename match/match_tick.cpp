// match_tick.cpp -- one step of the live match and its phase machine.
//
// One tick per rendered frame with a variable dt (at most 0.05 s): there is
// no fixed step, so every rate below is multiplied by dt. The steps of the
// other parts of the match are called in a fixed order, home side first.
#include "match/match_tick.h"

#include <math.h>

#include "match/goalkeeper.h"
#include "match/goals.h"
#include "match/human_player.h"
#include "match/kickoff.h"
#include "match/live_ball.h"
#include "match/match_setup.h"
#include "match/officials.h"
#include "match/officials_comms.h"
#include "match/outfield_ai.h"
#include "match/penalties.h"
#include "match/player_body.h"
#include "match/referee_mode.h"
#include "match/restarts.h"
#include "match/set_pieces.h"
#include "match/squad_life.h"
#include "match/team_shape.h"
#include "presentation/match_sound.h"
#include "presentation/replay_ring.h"
#include "platform/clamp.h"

static void count_down(float* timer, float dt)
{
    if (*timer > 0.0f)
        *timer -= dt;
}

// Both texts are copied with match_copy_text bounded by the field sizes. The banner timer then
// starts, and kv_sim_update counts it down in every phase.
static void set_banner(MatchRecord* m, const char* text, const char* sub, float seconds)
{
    match_copy_text(m->banner, sizeof(m->banner), text);
    match_copy_text(m->banner_sub, sizeof(m->banner_sub), sub);
    m->banner_timer = seconds;
}

float match_clock_rate(const MatchRecord* m)
{
    // Maps the real length onto 90 game minutes as 90 / (length * 60) game minutes per real
    // second. With the default 5 minutes this is 90 / 300 = 0.3, so a 0.05 s tick adds 0.015
    // minutes. A length below 1 is read as 5, which also keeps the divisor above zero.
    int32_t length = m->length_minutes < 1 ? 5 : m->length_minutes;
    return 90.0f / ((float)length * 60.0f);
}

float advance_dead_ball_clock(MatchRecord* m, float dt)
{
    if (!m)
        return 0.0f;
    float rate = match_clock_rate(m);
    // The cap stops 0.05 minutes short of the period's end, so this clock never reaches the end
    // tests in step_play. Periods 1 and 2 add their added minutes. Extra-time periods 3 and 4 stop
    // at 104.95 and 119.95, and any other period at 120. Example: period 1 with 2 added minutes
    // caps at 46.95.
    float cap;
    switch (m->period)
    {
    case 1:
        cap = 45.0f + (float)m->added_minutes - 0.05f;
        break;
    case 2:
        cap = 90.0f + (float)m->added_minutes - 0.05f;
        break;
    case 3:
        cap = 104.95f;
        break;
    case 4:
        cap = 119.95f;
        break;
    default:
        cap = 120.0f;
        break;
    }
    // A penalty in flight may have run the clock past the cap: never wind it back.
    if (m->clock < cap)
        m->clock = fminf(m->clock + rate * dt, cap);
    return rate;
}

// The recorder keeps one frame per 0.05 s of match time, at most one per tick.
static void run_recorder(MatchRecord* m, float dt)
{
    // The remainder is carried into the next tick rather than reset, so frames stay spaced by
    // match time. With dt 0.03 the accumulator reads 0.03, then 0.06 (frame, 0.01 left), then
    // 0.04, then 0.07 (frame, 0.02 left).
    m->replay.accum += dt;
    if (m->replay.accum >= 0.05f)
    {
        m->replay.accum -= 0.05f;
        record_replay_frame(m);
    }
}

static bool on_pitch(const PlayerState* p)
{
    // Every per-player loop in this file skips players whose off_pitch is nonzero.
    return p->off_pitch == 0;
}

static void clamp_to_pitch(PlayerState* p)
{
    // Fixed x and y bounds of the pitch coordinates. step_team applies them after a side has
    // moved, and step_play applies them again after resolve_player_contacts.
    p->x = clamp_f32(p->x, 72.0f, 716.0f);
    p->y = clamp_f32(p->y, 82.0f, 1082.0f);
}

static float ball_speed(const MatchRecord* m)
{
    // Speed on the ground plane only; height velocity is ignored. step_camera uses it to choose
    // how much the referee weighs in the picture.
    return sqrtf(m->ball.vx * m->ball.vx + m->ball.vy * m->ball.vy);
}

// ---- the phases with their own step ------------------------------------------

static void step_substitutions(MatchRecord* m, float dt)
{
    // The board shows subs_board_count changes one at a time. Each expiry of the 2.2 s timer moves
    // to the next index with a cheer. After the last change, play returns to
    // subs_board_resume_phase and the board fields are zeroed for the next use.
    m->subs_board_timer -= dt;
    if (m->subs_board_timer > 0.0f)
        return;
    m->subs_board_index += 1;
    if (m->subs_board_index < m->subs_board_count)
    {
        m->subs_board_timer = 2.2f;
        play_sfx(SFX_CHEER, 0.45f);
        return;
    }
    m->phase = m->subs_board_resume_phase;
    m->subs_board_count = 0;
    m->subs_board_index = 0;
    m->subs_board_timer = 0.0f;
}

static void step_stoppage(MatchRecord* m, float dt)
{
    // kv_sim_update returns before update_officials during a stoppage. The officials' signal and
    // whistle timers are therefore run down here, the same timers count_down_timers handles in
    // other phases; a card or flag signal clears when its timer crosses zero.
    OfficialsState* o = &m->officials;
    if (o->card_signal_timer > 0.0f)
    {
        o->card_signal_timer -= dt;
        if (o->card_signal_timer <= 0.0f)
            o->card_signal = 0;
    }
    count_down(&o->whistle_timer, dt);
    count_down(&o->attention_timer, dt);
    for (int i = 0; i < 2; i++)
        if (o->flag_timers[i] > 0.0f)
        {
            o->flag_timers[i] -= dt;
            if (o->flag_timers[i] <= 0.0f)
                o->flag_signals[i] = 0;
        }

    run_stoppage(m, dt);
    // run_stoppage may end the stoppage and change phase; the camera is steered only while the
    // stoppage lasts.
    if (m->phase != PHASE_STOPPAGE)
        return;
    float tx, ty;
    // For a card the picture leans on the referee (68%) with the ball (32%); for other stoppages
    // on the stoppage's referee target (58%) and the ball (42%). Example: referee at x 300 and
    // ball at x 400 during a card gives tx = 204 + 128 = 332.
    if (m->stoppage.kind == STOPPAGE_YELLOW || m->stoppage.kind == STOPPAGE_RED)
    {
        tx = 0.68f * o->ref_x + 0.32f * m->ball.x;
        ty = 0.68f * o->ref_y + 0.32f * m->ball.y;
    }
    else
    {
        tx = 0.58f * m->stoppage.ref_target_x + 0.42f * m->ball.x;
        ty = 0.58f * m->stoppage.ref_target_y + 0.42f * m->ball.y;
    }
    update_camera(m, tx, ty, 0.0f, 0.0f, 0, 3.2f, 3.4f, dt);
}

static void step_replay(MatchRecord* m, float dt)
{
    ReplayState* r = &m->replay;
    // The playhead counts recorded frames, written every 0.05 s, so 20 frames are one real second.
    // A goal replay moves at 11 frames per second, which is the 0.55 speed stored for display.
    if (r->kind == HIGHLIGHT_GOAL)
    {
        r->playhead += 11.0f * dt;
        r->speed = 0.55f;
    }
    else
    {
        if (r->kind == HIGHLIGHT_OFF && !r->key_paused && r->playhead >= (float)r->key_frame)
        {
            // Hold the picture on the pass.
            r->playhead = (float)r->key_frame;
            r->freeze = 0.95f;
            r->key_paused = 1;
            r->speed = 0.0f;
            return;
        }
        // After the hold on the key frame, freeze runs down with the playhead standing still.
        if (r->freeze > 0.0f)
        {
            r->freeze -= dt;
            r->speed = 0.0f;
            return;
        }
        // Slow near the decisive frame, quicker away from it.
        float d = fabsf(r->playhead - (float)r->key_frame);
        float g = r->kind == HIGHLIGHT_OFF ? 0.2f : 0.24f;
        // Within 3.5 frames of the key frame the speed is g (0.2 for offside, 0.24 otherwise).
        // From 3.5 to 9.5 frames it rises linearly to q: 0.85 before the key frame, 0.65 after.
        // Beyond that it is q. Example: a non-offside replay 6.5 frames before the key frame runs
        // at 0.24 + 3/6 * (0.85 - 0.24) = 0.545.
        if (d > 3.5f)
        {
            float q = r->playhead < (float)r->key_frame ? 0.85f : 0.65f;
            g = d <= 9.5f ? g + (d - 3.5f) / 6.0f * (q - g) : q;
        }
        // Multiplying by 20 turns the fraction of real time into frames per second.
        r->playhead += g * 20.0f * dt;
        r->speed = g;
    }
    if (r->playhead < (float)(r->window_length - 1))
        return;
    // The kind is saved before the replay state is reset to its goal-highlight defaults and
    // emptied (write_index and held zeroed). The saved kind then picks the resumption: a kick-off
    // by kickoff_team after a goal replay, take_restart after any other.
    int32_t kind = r->kind;
    r->kind = HIGHLIGHT_GOAL;
    r->freeze = 0.0f;
    r->key_paused = 0;
    r->speed = 0.55f;
    r->write_index = 0;
    r->held = 0;
    if (kind == HIGHLIGHT_GOAL)
        reset_for_kick_off(m, m->kickoff_team);
    else
        take_restart(m);
}

static void step_var_review(MatchRecord* m, float dt)
{
    ReplayState* r = &m->replay;
    // A paused review, or a window shorter than two frames, leaves the playhead still.
    if (m->review_paused || r->window_length < 2)
        return;
    static const float speeds[3] = {5.5f, 10.5f, 20.0f};
    // review_speed is held to 0..2 to pick 5.5, 10.5 or 20 frames per second, the last being real
    // time. At the end of the window the playhead jumps back to frame 0, so the clip repeats while
    // the review lasts.
    int32_t idx = m->review_speed < 0 ? 0 : (m->review_speed > 2 ? 2 : m->review_speed);
    r->playhead += dt * speeds[idx];
    if (r->playhead >= (float)(r->window_length - 1))
        r->playhead = 0.0f;
}

static void step_post_match(MatchRecord* m, float dt)
{
    m->post_match_timer -= dt;
    // Only a winner of 0 or 1 celebrates. A celebration of 2 or more quickens the strides and
    // doubles the jump chance. A jump starts only from the ground, with a chance of rate * dt per
    // tick (1.6 * 0.05 = 0.08 for a small celebration), and an upward speed of 95 plus 40 times
    // match_rand.
    if (m->winner == 0 || m->winner == 1)
    {
        bool big = m->celebration >= 2;
        TeamState* side = &m->teams[m->winner];
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            PlayerState* p = &side->players[s];
            if (!on_pitch(p))
                continue;
            p->stride += (big ? 14.0f : 9.0f) * dt;
            if (p->z <= 0.0f && match_rand() < (big ? 3.2f : 1.6f) * dt)
                p->vz = match_rand() * 40.0f + 95.0f;
            update_player_body(m, p, dt);
        }
    }
    update_camera(m, 394.0f, 582.0f, 0.0f, 0.0f, 0, 3.2f, 3.2f, dt);
    // When the timer runs out the match becomes PHASE_FINISHED and the banner is cleared. From
    // then on kv_sim_update only runs down its notice timers.
    if (m->post_match_timer <= 0.0f && m->phase == PHASE_POST_MATCH)
    {
        m->phase = PHASE_FINISHED;
        m->post_match_timer = 0.0f;
        m->banner_timer = 0.0f;
    }
}

// ---- the dead-ball and waiting phases -------------------------------------------

static void step_kick_off_wait(MatchRecord* m, float dt)
{
    if (m->referee_mode)
    {
        // The kick-off waits for the user's whistle.
        m->phase_timer = fmaxf(m->phase_timer - dt, 0.0f);
        return;
    }
    // The clock moves only when it is above 0.1, so the wait at the very start of the match leaves
    // it standing. A wait at a later clock value runs it under the dead-ball cap.
    if (m->clock > 0.1f)
        advance_dead_ball_clock(m, dt);
    m->phase_timer -= dt;
    if (m->phase_timer <= 0.0f)
    {
        m->phase = PHASE_PLAY;
        m->officials.whistle_timer = 0.5f;
        play_sfx(SFX_SHORT_WHISTLE, 0.7f);
    }
}

static void step_interval(MatchRecord* m, float dt)
{
    m->phase_timer -= dt;
    if (m->phase_timer > 0.0f)
        return;
    // Both sides change ends.
    m->teams[0].attack_dir = -m->teams[0].attack_dir;
    m->teams[1].attack_dir = -m->teams[1].attack_dir;
    // gain is chosen before period is raised. Players on the pitch regain 0.14 stamina after the
    // first half and 0.08 after any later period, clamped to 1. The referee regains 0.22 energy.
    float gain = m->period == 1 ? 0.14f : 0.08f;
    m->period += 1;
    // Every new period gets 1 added minute when the match lasts more than 3 real minutes, none
    // otherwise. Only periods 1 and 2 read added_minutes in the end tests.
    m->added_minutes = m->length_minutes > 3 ? 1 : 0;
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            PlayerState* p = &m->teams[t].players[s];
            if (on_pitch(p))
                p->stamina = clamp_f32(p->stamina + gain, 0.0f, 1.0f);
        }
    m->officials.ref_energy = clamp_f32(m->officials.ref_energy + 0.22f, 0.05f, 1.0f);
    m->board_stage = BOARD_RUNNING;
    // The away side kicks off the second half; extra time starts with home.
    reset_for_kick_off(m, (~m->period) & 1);
    set_banner(m, m->period == 2 ? "2ND HALF" : "EXTRA TIME",
               m->referee_mode ? "BLOW WHISTLE TO KICK OFF" : "", 1.5f);
    // In referee mode the user's whistle starts the period, so no whistle sound plays here.
    if (!m->referee_mode)
        play_sfx(SFX_SHORT_WHISTLE, 0.8f);
}

static void step_penalty(MatchRecord* m, const PlayerInput* home_input,
                         const PlayerInput* away_input, float dt)
{
    if (m->phase == PHASE_PENALTY)
    {
        // In a penalty during open time the clock runs capped below stage 3 and uncapped from
        // stage 3 on. That is how a kick at the end of a period can carry the clock past the cap
        // advance_dead_ball_clock respects. A shoot-out leaves the clock alone.
        if (m->penalty.stage < 3)
            advance_dead_ball_clock(m, dt);
        else
            m->clock += match_clock_rate(m) * dt;
    }
    // A fixed view of the goal the kick goes to.
    int32_t kicker = m->penalty.kicking_team;
    // The camera is pinned at x 234. Its y is 66 for a shoot-out or when the kicking side attacks
    // toward negative y, and 866 otherwise. Its velocity and lead are zeroed along with it.
    bool top = m->phase == PHASE_SHOOTOUT ||
               ((kicker == 0 || kicker == 1) && m->teams[kicker].attack_dir < 0);
    m->camera_x = 234.0f;
    m->camera_y = top ? 66.0f : 866.0f;
    m->camera_vx = 0.0f;
    m->camera_vy = 0.0f;
    m->camera_lead_x = 0.0f;
    m->camera_lead_y = 0.0f;
    run_penalty(m, home_input, away_input, dt);
    // Frames are recorded only from penalty stage 2 on, and only if run_penalty left the phase a
    // penalty or shoot-out.
    if ((m->phase == PHASE_PENALTY || m->phase == PHASE_SHOOTOUT) && m->penalty.stage >= 2)
        run_recorder(m, dt);
}

// ---- open play ---------------------------------------------------------------------

// In referee mode a ball out or a goal waits for the user's call: the players
// stop and look at the referee, the clock stands.
static void step_line_call_wait(MatchRecord* m, float dt)
{
    OfficialsState* o = &m->officials;
    // line_call_wait measures how long the call stays open. Beyond 3.5 s the officials' heat rises
    // 3.5 per second, up to 100; two more seconds adds 7.
    m->line_call_wait += dt;
    if (m->line_call_wait > 3.5f)
        o->heat = clamp_f32(o->heat + 3.5f * dt, 0.0f, 100.0f);
    int32_t kind = m->incident.kind;
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            PlayerState* p = &m->teams[t].players[s];
            if (!on_pitch(p))
                continue;
            steer_player(p, 0.0f, 0.0f, 340.0f, 0, dt);
            float dx = o->ref_x - p->x, dy = o->ref_y - p->y;
            float d = sqrtf(dx * dx + dy * dy);
            // Players turn to face the referee only when he is more than 2 away, where the
            // direction is steady and the division is far from zero.
            if (d > 2.0f)
            {
                p->facing_x = dx / d;
                p->facing_y = dy / d;
            }
            // For kind 10 the offending side may jump, with chance 2 per second from the ground.
            // The other side is alerted only when goal_check_buildup is set. For the other two
            // kinds, anyone within 110 of the ball is alerted.
            if (kind == 10)
            {
                if (t == m->incident.offender_team)
                {
                    if (p->z <= 0.0f && match_rand() < 2.0f * dt)
                        p->vz = match_rand() * 28.0f + 75.0f;
                }
                else if (m->goal_check_buildup != 0)
                    p->alert_timer = 0.45f;
            }
            else
            {
                float bx = m->ball.x - p->x, by = m->ball.y - p->y;
                if (bx * bx + by * by < 110.0f * 110.0f)
                    p->alert_timer = 0.35f;
            }
            update_player_body(m, p, dt);
            pick_animation_state(p);
        }
    // The ball keeps running its own physics while the call waits.
    update_live_ball(m, dt);
    // Only the first 0.45 s of the wait is recorded, keeping most of the standstill out of the
    // replay window.
    if (m->line_call_wait <= 0.45f)
        run_recorder(m, dt);
}

static float stamina_drain_factor(const MatchRecord* m, int32_t team, int32_t slot,
                                  const PlayerState* p)
{
    // The drain factor is role times weather times mentality. The role factor is 0.22 for the
    // goalkeeper slot 0, 1.08 for ROLE_MD and 0.96 for others. For the home side, support of 75 or
    // more multiplies mentality by 0.9, support 1 to 34 by 1.08, and 0 leaves it. Example: a home
    // ROLE_MD under MENTALITY_PRESSURE before support 80 gets 1.22 * 0.9 * 1.08 ≈ 1.186 times the
    // weather factor.
    float role_factor = slot == 0 ? 0.22f : (p->role == ROLE_MD ? 1.08f : 0.96f);
    float weather_factor =
        weather_fatigue_factor(m->conditions.weather, m->conditions.kickoff_hour);
    float mentality_factor;
    switch (m->teams[team].mentality)
    {
    case MENTALITY_PARK_THE_BUS:
        mentality_factor = 0.78f;
        break;
    case MENTALITY_COUNTER_ATTACK:
        mentality_factor = 0.94f;
        break;
    case MENTALITY_PRESSURE:
        mentality_factor = 1.22f;
        break;
    case MENTALITY_CREATIVE:
        mentality_factor = 1.06f;
        break;
    default:
        mentality_factor = 1.0f;
        break;
    }
    if (team == 0)
    {
        // A loud home crowd carries its side.
        int32_t support = m->conditions.home_support;
        if (support >= 75)
            mentality_factor *= 0.9f;
        else if (support >= 1 && support <= 34)
            mentality_factor *= 1.08f;
    }
    return mentality_factor * role_factor * weather_factor;
}

static void step_team(MatchRecord* m, int32_t t, const PlayerInput* input, float g, float dt)
{
    TeamState* side = &m->teams[t];
    // The side is human-controlled only outside referee mode, with CONTROL_PLAY_AND_COACH and a
    // non-null input. Otherwise the computer runs it even when an input is passed.
    bool human = !m->referee_mode && side->control == CONTROL_PLAY_AND_COACH && input != nullptr;

    // last_passer is forgotten (set to -1) once its timer expires.
    if (side->last_passer_timer > 0.0f)
    {
        side->last_passer_timer -= dt;
        if (side->last_passer_timer <= 0.0f)
        {
            side->last_passer_timer = 0.0f;
            side->last_passer = -1;
        }
    }

    // An early hot kick-off raises both the stamina level below which fast running risks injury
    // (0.25 instead of 0.2) and the chance per second (0.024 instead of 0.016).
    bool hot_early = m->conditions.weather == WEATHER_HOT && m->conditions.kickoff_hour < 17;
    float t1 = hot_early ? 0.25f : 0.2f;
    float t2 = hot_early ? 0.024f : 0.016f;
    for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
    {
        PlayerState* p = &side->players[s];
        if (!on_pitch(p))
            continue;
        count_down(&p->touch_cooldown, dt);
        count_down(&p->kick_timer, dt);
        count_down(&p->stagger_timer, dt);
        count_down(&p->control_timer, dt);
        count_down(&p->shield_timer, dt);
        count_down(&p->alert_timer, dt);
        update_player_body(m, p, dt);

        // Drain comes in speed bands: squared speed over 6400 (above 80) costs 0.0076, over 1600
        // (above 40) costs 0.0046, else 0.0014, each scaled by g, the game minutes of this tick.
        // Example: at speed 90 with rate 0.3, dt 0.05 and factor 1, stamina falls by 0.0076 *
        // 0.015 = 0.000114.
        float s2 = p->vx * p->vx + p->vy * p->vy;
        float base = s2 > 6400.0f ? 0.0076f : (s2 > 1600.0f ? 0.0046f : 0.0014f);
        p->stamina = clamp_f32(p->stamina - base * g * stamina_drain_factor(m, t, s, p), 0.0f, 1.0f);
    }

    // Slot 0 and already injured players are skipped. A player under the stamina threshold running
    // faster than about 76 (squared 5800) is injured with chance t2 * dt per tick.
    for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
    {
        PlayerState* p = &side->players[s];
        if (!on_pitch(p) || p->injury != 0)
            continue;
        float s2 = p->vx * p->vx + p->vy * p->vy;
        if (p->stamina < t1 && s2 > 5800.0f && match_rand() < t2 * dt)
            injure_player(m, t, s, 0);
    }

    update_team_shape(m, t, human ? 1 : 0);
    // chaser and second_chaser are read only after update_team_shape has run for this tick.
    int32_t chaser = side->chaser;
    int32_t second = side->second_chaser;

    if (human)
    {
        update_ai_coach(m, t, dt);
        consider_substitution(m, t, dt);
        update_goalkeeper(m, t, input, dt);
        // The human steers his controlled player unless his own goalkeeper holds the ball; then
        // only update_goalkeeper gets the input.
        if (!(m->ball.owner_team == t && m->ball.owner_player == 0))
            update_human_player(m, t, input, dt);
    }
    else
    {
        // A computer side controls the ball owner if it has the ball. Otherwise it controls its
        // chaser when above 0, or else the outfield player nearest the ball.
        if (m->ball.owner_team == t && m->ball.owner_player >= 0 &&
            m->ball.owner_player < MATCH_TEAM_PLAYERS)
            side->controlled = m->ball.owner_player;
        else if (chaser > 0)
            side->controlled = chaser;
        else
            side->controlled = nearest_outfield_player(side, m->ball.x, m->ball.y);
        update_ai_coach(m, t, dt);
        consider_substitution(m, t, dt);
        update_goalkeeper(m, t, nullptr, dt);
    }

    for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
    {
        PlayerState* p = &side->players[s];
        // Outfield AI skips the goalkeeper and the human's player. It also skips anyone sliding,
        // staggering or fallen, or more than 0.12 s from getting up.
        if (!on_pitch(p) || (human && s == side->controlled))
            continue;
        if (p->slide_timer > 0.0f || p->stagger_timer > 0.0f || p->fallen_timer > 0.0f ||
            p->getup_timer > 0.12f)
            continue;
        update_outfield_ai(m, t, s, s == chaser, s == second, human ? 1 : 0, dt);
    }

    for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        if (on_pitch(&side->players[s]))
            clamp_to_pitch(&side->players[s]);
}

// Returns true when a period ended in this tick.
static bool step_play(MatchRecord* m, const PlayerInput* home_input, const PlayerInput* away_input,
                      float dt)
{
    // g is this tick's step in game minutes. It moves the clock and scales the stamina drain in
    // step_team.
    float g = match_clock_rate(m) * dt;
    int32_t pending_kind = m->incident.pending ? m->incident.kind : 0;

    // In referee mode these pending incident kinds freeze open play until the user calls them; the
    // clock stands meanwhile.
    if (m->referee_mode && (pending_kind == 8 || pending_kind == 9 || pending_kind == 10))
    {
        step_line_call_wait(m, dt);
        return false;
    }

    if (m->referee_mode)
    {
        // In referee mode the clock is never capped. A pending incident whose decision timer runs
        // out is graded as play-on.
        m->clock += g;
        if (m->last_incident_since < 90.0f)
            m->last_incident_since += dt;
        if (m->incident.pending)
        {
            m->incident.decision_timer -= dt;
            if (m->incident.decision_timer <= 0.0f)
                grade_play_on(m);
        }
        // The fourth official's board follows the clock; the user ends periods.
        static const float ends[4] = {45.0f, 90.0f, 105.0f, 120.0f};
        // The board reads BOARD_RUNNING before the period's regular end and BOARD_TIME_UP from it.
        // It reads BOARD_ADDED_TIME_UP from the end plus added minutes, which count only in
        // periods 1 and 2. Example: period 2 with 3 added minutes shows time up at 90 and added
        // time up at 93. A rise in stage resets comms_timer.
        int32_t period = m->period < 1 ? 1 : (m->period > 4 ? 4 : m->period);
        float R = ends[period - 1];
        float A = period <= 2 ? (float)m->added_minutes : 0.0f;
        int32_t stage = m->clock >= R + A ? BOARD_ADDED_TIME_UP
                                          : (m->clock >= R ? BOARD_TIME_UP : BOARD_RUNNING);
        if (stage > m->board_stage)
            m->comms_timer = 0.0f;
        m->board_stage = stage;
    }
    else
    {
        m->clock += g;
        bool level = m->teams[0].goals == m->teams[1].goals;
        // Each period ends once the clock reaches its end. The clock is pinned back to the exact
        // end, and true is returned so kv_sim_update skips the rest of the tick, including the
        // camera.
        if (m->period == 1 && m->clock >= 45.0f + (float)m->added_minutes)
        {
            m->clock = 45.0f;
            m->phase = PHASE_INTERVAL;
            m->phase_timer = 2.6f;
            set_banner(m, "HALF TIME", "", 2.5f);
            play_sfx(SFX_LONG_WHISTLE, 0.85f);
            return true;
        }
        if (m->period == 2 && m->clock >= 90.0f + (float)m->added_minutes)
        {
            m->clock = 90.0f;
            // Level at 90 goes to extra time only when extra_time_enabled; otherwise the match
            // ends.
            if (m->extra_time_enabled && level)
            {
                m->phase = PHASE_INTERVAL;
                m->phase_timer = 2.4f;
                set_banner(m, "EXTRA TIME!", "DRAW AT 90'", 2.3f);
                play_sfx(SFX_LONG_WHISTLE, 0.85f);
            }
            else
                end_match(m, "FULL TIME");
            return true;
        }
        if (m->period == 3 && m->clock >= 105.0f)
        {
            m->clock = 105.0f;
            m->phase = PHASE_INTERVAL;
            m->phase_timer = 1.8f;
            set_banner(m, "ET HALF TIME", "", 1.7f);
            play_sfx(SFX_SHORT_WHISTLE, 0.8f);
            return true;
        }
        if (m->period == 4 && m->clock >= 120.0f)
        {
            m->clock = 120.0f;
            // Level after 120 goes to a shoot-out, with the pair count reset before setup_penalty.
            if (level)
            {
                m->penalty.shootout_pairs = 0;
                setup_penalty(m, 1, 0);
            }
            else
                end_match(m, "FULL TIME (AET)");
            return true;
        }
    }

    step_team(m, 0, home_input, g, dt);
    step_team(m, 1, away_input, g, dt);

    // Contacts are resolved after both sides have moved. Everyone is then clamped again and given
    // an animation state from the final positions.
    resolve_player_contacts(m);
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            PlayerState* p = &m->teams[t].players[s];
            if (!on_pitch(p))
                continue;
            clamp_to_pitch(p);
            pick_animation_state(p);
        }

    update_live_ball(m, dt);

    // Momentum closes 25% per second of its gap to +0.35 when the home side owns the ball, -0.35
    // when the away side owns it, and 0 when it is loose. Example: from 0 with home possession and
    // dt 0.05 it gains 0.35 * 0.0125 = 0.004375.
    bool loose = m->ball.owner_team < 0 || m->ball.owner_player < 0;
    float target = loose ? 0.0f : (m->ball.owner_team == 0 ? 0.35f : -0.35f);
    m->momentum += (target - m->momentum) * clamp_f32(0.25f * dt, 0.0f, 1.0f);
    m->momentum = clamp_f32(m->momentum, -1.0f, 1.0f);

    run_recorder(m, dt);
    return false;
}

static void step_camera(MatchRecord* m, float dt)
{
    const BallState* b = &m->ball;
    const OfficialsState* o = &m->officials;
    // Outside referee mode the camera follows the ball with a lead of 0.16 times its velocity.
    if (!m->referee_mode)
    {
        update_camera(m, b->x, b->y, 0.16f * b->vx, 0.16f * b->vy, 1, 5.2f, 5.6f, dt);
        return;
    }
    if (m->incident.pending)
    {
        // A pending incident is framed by its spot (half), the ball (0.38) and the referee (0.12),
        // without lead.
        float tx = 0.5f * m->incident.spot_x + 0.38f * b->x + 0.12f * o->ref_x;
        float ty = 0.5f * m->incident.spot_y + 0.38f * b->y + 0.12f * o->ref_y;
        update_camera(m, tx, ty, 0.0f, 0.0f, 0, 4.6f, 4.8f, dt);
        return;
    }
    // The referee drifts into the picture without losing the ball.
    float w = ball_speed(m) > 160.0f ? 0.07f : 0.15f;
    float tx = clamp_f32(w * o->ref_x + (1.0f - w) * b->x, b->x - 42.0f, b->x + 42.0f);
    float ty = clamp_f32(w * o->ref_y + (1.0f - w) * b->y, b->y - 34.0f, b->y + 34.0f);
    update_camera(m, tx, ty, 0.14f * b->vx, 0.14f * b->vy, 1, 5.2f, 5.6f, dt);
}

// ---- the tick -----------------------------------------------------------------------

void kv_sim_update(MatchRecord* m, const PlayerInput* home_input, const PlayerInput* away_input,
                   float dt)
{
    // !(dt > 0) also rejects a NaN dt.
    if (!m || !(dt > 0.0f))
        return;
    // The cap keeps one long frame from moving the match by more than 0.05 s.
    if (dt > 0.05f)
        dt = 0.05f;

    // These notice timers and the net flash run down in every phase, even a finished match. The
    // net flash fades at 1.4 per second.
    count_down(&m->banner_timer, dt);
    count_down(&m->card.timer, dt);
    count_down(&m->sub_notice_timer, dt);
    count_down(&m->injury_notice.timer, dt);
    count_down(&m->tactic_banner_timer, dt);
    count_down(&m->alert_timer, dt);
    for (int i = 0; i < 2; i++)
        if (m->net_flash[i] > 0.0f)
            m->net_flash[i] = clamp_f32(m->net_flash[i] - 1.4f * dt, 0.0f, 1.0f);

    if (m->phase == PHASE_FINISHED)
        return;
    // Officials' comms tick only in referee mode, and not during a decision freeze or VAR review.
    if (m->referee_mode && m->phase != PHASE_DECISION_FREEZE && m->phase != PHASE_VAR_REVIEW)
        tick_officials_comms(m, dt);

    // The phases handled here have their own step and never reach update_officials, so the
    // officials stand still in them. A decision freeze eases the camera toward the incident spot,
    // or the ball, and restores 0.025 referee energy per second.
    switch (m->phase)
    {
    case PHASE_DECISION_FREEZE:
    {
        float tx = m->incident.pending ? m->incident.spot_x : m->ball.x;
        float ty = m->incident.pending ? m->incident.spot_y : m->ball.y;
        update_camera(m, tx, ty + 42.0f, 0.0f, 0.0f, 0, 4.5f, 4.5f, dt);
        m->officials.ref_energy = clamp_f32(m->officials.ref_energy + 0.025f * dt, 0.05f, 1.0f);
        return;
    }
    case PHASE_WALK_OUT:
        update_pre_match(m, dt);
        return;
    case PHASE_SUBSTITUTIONS:
        step_substitutions(m, dt);
        return;
    case PHASE_POST_MATCH:
        step_post_match(m, dt);
        return;
    case PHASE_STOPPAGE:
        step_stoppage(m, dt);
        return;
    case PHASE_REPLAY:
        step_replay(m, dt);
        return;
    case PHASE_VAR_REVIEW:
        step_var_review(m, dt);
        return;
    default:
        break;
    }

    // In referee mode the home input drives the referee. His whistle in open play switches to
    // PHASE_DECISION_FREEZE, which ends the tick.
    update_officials(m, m->referee_mode ? home_input : nullptr, dt);
    if (m->phase == PHASE_DECISION_FREEZE)
        return;

    // restart_team 1 uses the away input; any other value uses the home input.
    const PlayerInput* restart_input = m->restart_team == 1 ? away_input : home_input;
    switch (m->phase)
    {
    case PHASE_KICK_OFF_WAIT:
        step_kick_off_wait(m, dt);
        break;
    case PHASE_PLAY:
        if (step_play(m, home_input, away_input, dt))
            return;
        break;
    case PHASE_GOAL_CELEBRATION:
        advance_dead_ball_clock(m, dt);
        update_live_ball(m, dt);
        run_goal_celebration(m, dt);
        break;
    case PHASE_THROW_IN:
    case PHASE_CORNER:
    case PHASE_GOAL_KICK:
        advance_dead_ball_clock(m, dt);
        run_throw_corner_goal_kick(m, restart_input, dt);
        break;
    case PHASE_FREE_KICK:
    case PHASE_OFFSIDE_FREE_KICK:
        advance_dead_ball_clock(m, dt);
        run_free_kick(m, restart_input, dt);
        break;
    case PHASE_PENALTY:
    case PHASE_SHOOTOUT:
        // Returns before step_camera, because step_penalty places the camera itself.
        step_penalty(m, home_input, away_input, dt);
        return;
    case PHASE_INTERVAL:
        step_interval(m, dt);
        break;
    default:
        break;
    }
    step_camera(m, dt);
}
