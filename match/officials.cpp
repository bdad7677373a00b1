// officials.cpp -- the referee and his assistants on the pitch.
//
// The computer referee runs diagonally off the ball; in referee mode the
// user steers him with the home side's input, his sprint energy runs down
// and his FIRE press is the whistle. The assistants follow the offside line
// of their half in both modes.
#include "match/officials.h"

#include <math.h>

#include "match/match_setup.h"
#include "match/officials_comms.h"
#include "match/referee_mode.h"
#include "match/team_shape.h"
#include "presentation/match_sound.h"
#include "platform/clamp.h"

// Moves v toward target by at most step.
static float approach(float v, float target, float step)
{
    // Never overshoots: from 10 toward 12 with step 5 it returns 12, not 15.
    if (v < target)
        return v + step < target ? v + step : target;
    return v - step > target ? v - step : target;
}

void reset_officials(MatchRecord* match)
{
    if (!match)
        return;
    // The referee starts near the middle facing +x, with full energy and heat 15. The assistants
    // start on opposite touchlines at fixed y. All signals and timers are cleared.
    OfficialsState* o = &match->officials;
    o->ref_x = 352.0f;
    o->ref_y = 558.0f;
    o->ref_vx = 0.0f;
    o->ref_vy = 0.0f;
    o->ref_facing_x = 1.0f;
    o->ref_facing_y = 0.0f;
    o->ref_energy = 1.0f;
    o->card_signal = 0;
    o->card_signal_timer = 0.0f;
    o->whistle_timer = 0.0f;
    o->heat = 15.0f;
    o->attention_timer = 0.0f;
    o->assistant1_x = 70.0f;
    o->assistant1_y = 337.0f;
    o->assistant2_x = 718.0f;
    o->assistant2_y = 827.0f;
    for (int i = 0; i < 2; i++)
    {
        o->flag_timers[i] = 0.0f;
        o->flag_signals[i] = FLAG_NONE;
    }
    // A reliability set before (the referee-mode set-up) stays.
    if (!(o->assistant_reliability >= 0.5f))
        o->assistant_reliability = 0.85f;
}

static void count_down_timers(OfficialsState* o, float dt)
{
    // A signal is cleared only when its running timer crosses zero.
    if (o->card_signal_timer > 0.0f)
    {
        o->card_signal_timer -= dt;
        if (o->card_signal_timer <= 0.0f)
            o->card_signal = 0;
    }
    if (o->whistle_timer > 0.0f)
        o->whistle_timer -= dt;
    if (o->attention_timer > 0.0f)
        o->attention_timer -= dt;
    for (int i = 0; i < 2; i++)
        if (o->flag_timers[i] > 0.0f)
        {
            o->flag_timers[i] -= dt;
            if (o->flag_timers[i] <= 0.0f)
                o->flag_signals[i] = FLAG_NONE;
        }
}

static void facing_speeds(OfficialsState* o)
{
    // Splits the velocity into its part along the facing and its part along the facing turned by
    // 90 degrees. Example: facing (1, 0) with velocity (3, 4) gives forward 3 and side 4.
    o->ref_forward_speed = o->ref_vx * o->ref_facing_x + o->ref_vy * o->ref_facing_y;
    o->ref_side_speed = -o->ref_facing_y * o->ref_vx + o->ref_facing_x * o->ref_vy;
}

// Diagonally off the ball, on the side away from the nearer touchline.
static void move_computer_referee(MatchRecord* m, float dt)
{
    OfficialsState* o = &m->officials;
    const BallState* b = &m->ball;
    // The target is 68 off the ball in x toward x 394 and 44 off it in y toward y 582, held inside
    // fixed bounds. Example: ball at (500, 300) gives target (432, 344).
    float tx = clamp_f32(b->x > 394.0f ? b->x - 68.0f : b->x + 68.0f, 108.0f, 680.0f);
    float ty = clamp_f32(b->y < 582.0f ? b->y + 44.0f : b->y - 44.0f, 126.0f, 1038.0f);
    float dx = tx - o->ref_x, dy = ty - o->ref_y;
    float d = sqrtf(dx * dx + dy * dy);
    float step = 460.0f * dt;
    float blend_target;
    if (d > 6.0f)
    {
        // Beyond 6 from the target he runs at 2.1 times the distance, held to 38..108; at 30 away
        // that is 63. Velocity changes by at most 460 per second each tick. Within 6 he brakes to
        // a stop.
        float r = clamp_f32(2.1f * d, 38.0f, 108.0f);
        float ux = dx / d, uy = dy / d;
        o->ref_vx = approach(o->ref_vx, r * ux, step);
        o->ref_vy = approach(o->ref_vy, r * uy, step);
        o->ref_x += o->ref_vx * dt;
        o->ref_y += o->ref_vy * dt;
        o->ref_facing_x = ux;
        o->ref_facing_y = uy;
        o->ref_stride += r * dt * 0.09f;
        blend_target = clamp_f32(r / 120.0f, 0.0f, 1.0f);
    }
    else
    {
        o->ref_vx = approach(o->ref_vx, 0.0f, step);
        o->ref_vy = approach(o->ref_vy, 0.0f, step);
        blend_target = 0.0f;
    }
    // The run blend eases toward speed / 120 and the lean toward velocity / 210, each at a rate
    // proportional to dt.
    o->ref_run_blend += (blend_target - o->ref_run_blend) * clamp_f32(10.0f * dt, 0.0f, 1.0f);
    float f = clamp_f32(9.0f * dt, 0.0f, 1.0f);
    o->ref_lean_x += (clamp_f32(o->ref_vx / 210.0f, -0.8f, 0.8f) - o->ref_lean_x) * f;
    o->ref_lean_y += (clamp_f32(o->ref_vy / 210.0f, -0.8f, 0.8f) - o->ref_lean_y) * f;
    facing_speeds(o);
}

// The phases in which the user's referee runs and his whistle counts.
static bool user_referee_active(const MatchRecord* m)
{
    // He runs and whistles in kick-off wait and play. At a penalty, a shoot-out or a shot-on free
    // kick he does so only at stage 0 before the restart is whistled, so each restart takes one
    // whistle.
    switch (m->phase)
    {
    case PHASE_KICK_OFF_WAIT:
    case PHASE_PLAY:
        return true;
    case PHASE_PENALTY:
    case PHASE_SHOOTOUT:
        return m->penalty.stage == 0 && !m->restart_whistled;
    case PHASE_FREE_KICK:
        return m->free_kick.shot_on && m->free_kick.stage == 0 && !m->restart_whistled;
    default:
        return false;
    }
}

static bool line_incident_pending(const MatchRecord* m)
{
    int32_t k = m->incident.kind;
    return m->incident.pending && (k == 8 || k == 9 || k == 10);
}

// A loose low ball that runs into the referee bounces off him.
static void ball_off_referee(MatchRecord* m)
{
    BallState* b = &m->ball;
    const OfficialsState* o = &m->officials;
    // Only a loose ball (owner_team below 0) under height 12 and within 8 (squared 64) of him
    // bounces. It keeps 45% of its velocity reversed plus (r - 0.5) * 50 on each axis. Example: vx
    // 100 with r1 0.5 becomes -45.
    if (b->owner_team >= 0 || b->z >= 12.0f)
        return;
    float dx = b->x - o->ref_x, dy = b->y - o->ref_y;
    if (dx * dx + dy * dy >= 64.0f)
        return;
    float r1 = match_rand();
    float r2 = match_rand();
    b->vx = (r1 - 0.5f) * 50.0f - 0.45f * b->vx;
    b->vy = (r2 - 0.5f) * 50.0f - 0.45f * b->vy;
    play_sfx(SFX_KICK, 0.35f);
}

static void sample_position(MatchRecord* m, float dt)
{
    // The view class is refreshed on every call, but a sample is counted only every 0.85 s, and
    // any time past 0.85 is dropped. VIEW_TOP counts as both ok and top. Any class other than top,
    // ok or blocked counts as far.
    m->current_view = official_view_class(m, m->ball.x, m->ball.y, -1, -1, -1, -1, nullptr);
    m->sample_clock += dt;
    if (m->sample_clock < 0.85f)
        return;
    m->sample_clock = 0.0f;
    m->samples_total += 1;
    switch (m->current_view)
    {
    case VIEW_TOP:
        m->samples_ok += 1;
        m->samples_top += 1;
        break;
    case VIEW_OK:
        m->samples_ok += 1;
        break;
    case VIEW_BLOCKED:
        m->samples_blocked += 1;
        break;
    default:
        m->samples_far += 1;
        break;
    }
}

static void whistle(MatchRecord* m)
{
    OfficialsState* o = &m->officials;
    // At kick-off the whistle starts play. At a penalty or free kick it marks the restart
    // whistled, with a short phase_timer delay. In open play it stops the game for a decision. In
    // any other phase it does nothing.
    switch (m->phase)
    {
    case PHASE_KICK_OFF_WAIT:
        m->phase = PHASE_PLAY;
        m->phase_timer = 0.0f;
        m->restart_whistled = 1;
        m->comms_timer = 0.0f;
        o->whistle_timer = 0.65f;
        play_sfx(SFX_SHORT_WHISTLE, 0.8f);
        break;
    case PHASE_PENALTY:
    case PHASE_SHOOTOUT:
        m->restart_whistled = 1;
        m->phase_timer = 0.3f;
        m->comms_timer = 0.0f;
        o->whistle_timer = 0.6f;
        play_sfx(SFX_SHORT_WHISTLE, 0.82f);
        break;
    case PHASE_FREE_KICK:
        m->restart_whistled = 1;
        m->phase_timer = 0.28f;
        m->comms_timer = 0.0f;
        o->whistle_timer = 0.6f;
        play_sfx(SFX_SHORT_WHISTLE, 0.8f);
        break;
    case PHASE_PLAY:
        m->phase = PHASE_DECISION_FREEZE;
        referee_open_panel(m, 0);
        // A pending incident keeps the lines it was raised with; only a
        // whistle without one gets fresh lines.
        if (!m->incident.pending)
            compose_officials_lines(m);
        o->whistle_timer = 0.75f;
        play_sfx(SFX_SHORT_WHISTLE, 0.85f);
        break;
    default:
        break;
    }
}

static void move_user_referee(MatchRecord* m, const PlayerInput* in, float dt)
{
    OfficialsState* o = &m->officials;
    bool play = m->phase == PHASE_PLAY;
    if (!in || !user_referee_active(m))
    {
        // He stands and gets his breath back while play is dead.
        o->ref_vx = 0.0f;
        o->ref_vy = 0.0f;
        o->ref_run_blend += (0.0f - o->ref_run_blend) * clamp_f32(12.0f * dt, 0.0f, 1.0f);
        facing_speeds(o);
        // Energy returns only when play is dead; in open play with a null input he stands without
        // recovering.
        if (!play)
            o->ref_energy = clamp_f32(o->ref_energy + 0.045f * dt, 0.05f, 1.0f);
        return;
    }

    const BallState* b = &m->ball;
    float ix = in->x, iy = in->y;
    float H = sqrtf(ix * ix + iy * iy);
    float bx = b->x - o->ref_x, by = b->y - o->ref_y;
    float K = sqrtf(bx * bx + by * by);
    float w = weather_fatigue_factor(m->conditions.weather, m->conditions.kickoff_hour);
    float old_vx = o->ref_vx, old_vy = o->ref_vy;
    float blend_step = clamp_f32(12.0f * dt, 0.0f, 1.0f);

    // With the stick past 0.05 he runs at 96 plus 54 times energy, plus 28 when sprinting with
    // energy above 0.08. Example: energy 0.5 while sprinting gives 96 + 27 + 28 = 151. In play,
    // sprint also starts when the ball is beyond 185 and the stick's part toward it exceeds 0.35.
    // Energy drains per second at the weather factor times 0.056 in play, 0.015 otherwise, or
    // 0.125 when sprinting, never below 0.05.
    if (H > 0.05f)
    {
        float drain = w * (play ? 0.056f : 0.015f);
        bool sprint = in->sprint != 0 || (play && K > 185.0f && ix * bx + iy * by > 0.35f * K);
        float speed = o->ref_energy * 54.0f + 96.0f;
        if (sprint && o->ref_energy > 0.08f)
        {
            speed += 28.0f;
            drain = w * 0.125f;
        }
        // Input longer than 1 is normalised; a shorter one keeps its length, so a half push gives
        // half speed.
        if (H > 1.0f)
        {
            ix /= H;
            iy /= H;
        }
        float step = 680.0f * dt;
        o->ref_vx = approach(o->ref_vx, speed * ix, step);
        o->ref_vy = approach(o->ref_vy, speed * iy, step);
        o->ref_energy = clamp_f32(o->ref_energy - drain * dt, 0.05f, 1.0f);
        float s = sqrtf(o->ref_vx * o->ref_vx + o->ref_vy * o->ref_vy);
        if (s > 10.0f)
        {
            o->ref_facing_x = o->ref_vx / s;
            o->ref_facing_y = o->ref_vy / s;
            o->ref_stride += s * dt * 0.095f;
        }
        o->ref_run_blend += (clamp_f32(s / 145.0f, 0.0f, 1.0f) - o->ref_run_blend) * blend_step;
    }
    else
    {
        // Without input he brakes at 580 per second, regains 0.135 energy per second and turns
        // gradually toward the ball when it is more than 4 away.
        float step = 580.0f * dt;
        o->ref_vx = approach(o->ref_vx, 0.0f, step);
        o->ref_vy = approach(o->ref_vy, 0.0f, step);
        o->ref_energy = clamp_f32(o->ref_energy + 0.135f * dt, 0.05f, 1.0f);
        o->ref_run_blend += (0.0f - o->ref_run_blend) * blend_step;
        if (K > 4.0f)
        {
            float f = clamp_f32(8.0f * dt, 0.0f, 1.0f);
            float fx = o->ref_facing_x + (bx / K - o->ref_facing_x) * f;
            float fy = o->ref_facing_y + (by / K - o->ref_facing_y) * f;
            float len = sqrtf(fx * fx + fy * fy);
            if (len > 0.001f)
            {
                o->ref_facing_x = fx / len;
                o->ref_facing_y = fy / len;
            }
        }
    }

    // Lean mixes this tick's acceleration, clamped to ±600, with velocity. The acceleration is
    // skipped for a tiny dt, where dividing by it would blow up.
    float ax = 0.0f, ay = 0.0f;
    if (dt > 0.0005f)
    {
        ax = clamp_f32((o->ref_vx - old_vx) / dt, -600.0f, 600.0f);
        ay = clamp_f32((o->ref_vy - old_vy) / dt, -600.0f, 600.0f);
    }
    float lf = clamp_f32(10.0f * dt, 0.0f, 1.0f);
    o->ref_lean_x += (clamp_f32(ax / 700.0f + o->ref_vx / 210.0f, -1.0f, 1.0f) - o->ref_lean_x) * lf;
    o->ref_lean_y += (clamp_f32(ay / 700.0f + o->ref_vy / 210.0f, -1.0f, 1.0f) - o->ref_lean_y) * lf;
    facing_speeds(o);
    o->ref_x = clamp_f32(o->ref_x + o->ref_vx * dt, 90.0f, 698.0f);
    o->ref_y = clamp_f32(o->ref_y + o->ref_vy * dt, 100.0f, 1064.0f);

    // During a pending line incident the ball passes through him and no view samples are taken.
    if (play && !line_incident_pending(m))
    {
        ball_off_referee(m);
        sample_position(m, dt);
    }

    // A press counts only in phases user_referee_active allows, since inactive phases or a null
    // input return above.
    if (in->fire_pressed)
        whistle(m);
}

// Each assistant follows the second-last defender of the side that defends
// the goal of his half.
static void move_assistants(MatchRecord* m, float dt)
{
    OfficialsState* o = &m->officials;
    // Each assistant closes 4.5 per second of his gap to the offside line of his half. Assistant 1
    // is held to 102..582 and assistant 2 to 582..1062. Which side's line each follows flips with
    // the home side's attack_dir, which step_interval reverses at every break. Only y moves.
    float s = clamp_f32(4.5f * dt, 0.0f, 1.0f);
    int32_t D = m->teams[0].attack_dir;
    float t1 = clamp_f32(offside_line_y(m, D < 1 ? 1 : 0), 102.0f, 582.0f);
    float t2 = clamp_f32(offside_line_y(m, D > 0 ? 1 : 0), 582.0f, 1062.0f);
    o->assistant1_y += (t1 - o->assistant1_y) * s;
    o->assistant2_y += (t2 - o->assistant2_y) * s;
}

void update_officials(MatchRecord* match, const PlayerInput* home_input, float dt)
{
    if (!match)
        return;
    // Timers first, then the referee, user or computer, then the assistants.
    count_down_timers(&match->officials, dt);
    if (match->referee_mode)
        move_user_referee(match, home_input, dt);
    else
        move_computer_referee(match, dt);
    move_assistants(match, dt);
}

int32_t official_view_class(MatchRecord* match, float x, float y, int32_t offender_team,
                            int32_t offender_slot, int32_t victim_team, int32_t victim_slot,
                            float* distance_out)
{
    // A null match reports far with distance 0.
    if (!match)
    {
        if (distance_out)
            *distance_out = 0.0f;
        return VIEW_FAR;
    }
    const OfficialsState* o = &match->officials;
    float dx = x - o->ref_x, dy = y - o->ref_y;
    float d2 = dx * dx + dy * dy;
    float d = sqrtf(d2);
    if (distance_out)
        *distance_out = d;
    // Beyond 225 the view is far, and under 22 it is blocked as too close.
    if (d > 225.0f)
        return VIEW_FAR;
    if (d < 22.0f)
        return VIEW_BLOCKED;

    const BallState* b = &match->ball;
    // A player on his feet on the pitch blocks the view if he stands 12% to 88% of the way along
    // the sightline and within 9.5 (squared 90.25) of it. The named offender, victim and ball
    // owner are exempt; -1 exempts nobody.
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            if ((t == offender_team && s == offender_slot) ||
                (t == victim_team && s == victim_slot) ||
                (t == b->owner_team && s == b->owner_player))
                continue;
            const PlayerState* p = &match->teams[t].players[s];
            if (p->off_pitch || p->fallen_timer > 0.0f)
                continue;
            float px = p->x - o->ref_x, py = p->y - o->ref_y;
            float k = (px * dx + py * dy) / d2;
            if (k < 0.12f || k > 0.88f)
                continue;
            float ex = px - k * dx, ey = py - k * dy;
            if (ex * ex + ey * ey < 90.25f)
                return VIEW_BLOCKED;
        }

    // An unblocked view from beyond 160 or within 28 is only OK. Between those, with a ball of
    // speed 28 or less, the view is top when he is at least 22 off in x. Otherwise it is top when
    // the sightline meets the ball's path at a cosine of 0.82 or less, about 35 degrees or more.
    if (d > 160.0f || d < 28.0f)
        return VIEW_OK;
    float s = sqrtf(b->vx * b->vx + b->vy * b->vy);
    if (s <= 28.0f)
        return fabsf(dx) >= 22.0f ? VIEW_TOP : VIEW_OK;
    // Looking across the ball's path beats looking along it.
    float c = (b->vx * dx + b->vy * dy) / (s * d);
    return fabsf(c) <= 0.82f ? VIEW_TOP : VIEW_OK;
}
