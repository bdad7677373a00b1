// set_pieces.cpp -- taking throw-ins, corners, goal kicks and free kicks.
//
// The restart has been placed; each tick until the ball is struck the taker
// waits on the spot. A human aims with the stick and charges with fire; the
// computer waits out the set piece's time limit and then chooses.
#include "match/set_pieces.h"

#include <math.h>

#include "match/ball_striking.h"
#include "match/match_setup.h"
#include "match/player_body.h"
#include "match/team_shape.h"
#include "presentation/match_sound.h"
#include "platform/clamp.h"

// Used only by wrap_angle to fold angles back into the range -PI to PI.
static const float PI = 3.14159265f;

// Straight-line distance between two points; for example (0,0) to (3,4) gives 5.
static float dist(float ax, float ay, float bx, float by)
{
    float dx = bx - ax, dy = by - ay;
    return sqrtf(dx * dx + dy * dy);
}

// Only a team set to CONTROL_PLAY_AND_COACH, outside referee mode and with input supplied, aims
// and charges by hand. A null input sends both set-piece routines down the computer path.
static bool human_side(const MatchRecord* m, int32_t team, const PlayerInput* input)
{
    return input && !m->referee_mode && m->teams[team].control == CONTROL_PLAY_AND_COACH;
}

// Distance from a player to the nearest outfield opponent, and that opponent.
static float nearest_opponent(const MatchRecord* m, int32_t team, const PlayerState* p,
                              const PlayerState** out)
{
    // The opposing side is 1 - team, so team must be 0 or 1.
    const TeamState* other = &m->teams[1 - team];
    int32_t o = nearest_outfield_player(other, p->x, p->y);
    const PlayerState* op = &other->players[o];
    if (out)
        *out = op;
    // An off-pitch nearest opponent reports 1e9. Callers then treat the player as unmarked, and
    // scores that weight this distance, such as q * 2.1 in the computer throw-in, become very
    // large.
    return op->off_pitch ? 1e9f : dist(p->x, p->y, op->x, op->y);
}

// Team-mates near the ball step away from their markers while the kick waits.
static void step_away_from_markers(MatchRecord* m, int32_t team, int32_t taker, float range_x,
                                   float range_y, bool along_y, float bx, float by, float close,
                                   float speed, float lo_x, float hi_x, float lo_y, float hi_y,
                                   float dt)
{
    // A player is near when, if along_y is set, his y lies within range_y of by; otherwise he must
    // be within range_x of (bx, by). Each near team-mate is pushed straight away from his nearest
    // opponent at speed units per second, then clamped to the given box.
    TeamState* side = &m->teams[team];
    for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
    {
        PlayerState* p = &side->players[s];
        if (p->off_pitch || s == taker)
            continue;
        bool near = along_y ? fabsf(p->y - by) <= range_y : dist(p->x, p->y, bx, by) <= range_x;
        if (!near)
            continue;
        const PlayerState* op;
        float d = nearest_opponent(m, team, p, &op);
        // The 0.5 floor keeps the division by d below from blowing up. An off-pitch opponent's 1e9
        // always fails the close test, so that player does not move.
        if (d >= close || d <= 0.5f)
            continue;
        // (p - op) / d is a unit vector away from the marker. For example, speed 26 and dt 0.02
        // move the player 0.52 units this tick.
        p->x = clamp_f32(p->x + (p->x - op->x) / d * speed * dt, lo_x, hi_x);
        p->y = clamp_f32(p->y + (p->y - op->y) / d * speed * dt, lo_y, hi_y);
    }
}

// Kicks lifted 42 or higher use a fixed drag of 0.2; lower kicks use the current weather's drag.
// The result feeds ball_travel_time when timing passes.
static float weather_drag_for(const MatchRecord* m, float lift)
{
    return lift >= 42.0f ? 0.2f : weather_ball_drag(m->conditions.weather);
}

// The pass target of a kick to a team-mate: where he will be shortly.
static void lead_target(const PlayerState* p, float* x, float* y)
{
    *x = p->x + 0.16f * p->vx;
    *y = p->y + 0.16f * p->vy;
}

// ---- throw-in, corner, goal kick ---------------------------------------------------

static int32_t planned_receiver(const MatchRecord* m, int32_t team, int32_t taker, float bx,
                                float by, float aim, float max_d)
{
    // Finds the team-mate best lined up with the aim. c is the cosine between the aim and the
    // direction to the player, and 0.55 allows roughly 57 degrees either side. A player dead ahead
    // at distance 100 with a clear lane scores 260 - 32 + 55 = 283. Returns -1 when nobody lies
    // between 24 and max_d.
    const TeamState* side = &m->teams[team];
    float ax = cosf(aim), ay = sinf(aim);
    int32_t best = -1;
    float best_score = 0.0f;
    for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
    {
        const PlayerState* p = &side->players[s];
        if (p->off_pitch || s == taker)
            continue;
        float d = dist(bx, by, p->x, p->y);
        if (d < 24.0f || d > max_d)
            continue;
        float c = ((p->x - bx) * ax + (p->y - by) * ay) / d;
        if (c < 0.55f)
            continue;
        float score = c * 260.0f - d * 0.32f;
        if (pass_lane_clear(m, 1 - team, bx, by, p->x, p->y, 16.0f))
            score += 55.0f;
        if (best < 0 || score > best_score)
        {
            best = s;
            best_score = score;
        }
    }
    return best;
}

// Called each tick of a throw-in, corner or goal kick phase. It returns early while the taker
// waits; on the tick the ball is struck it sets the phase to PHASE_PLAY.
void run_throw_corner_goal_kick(MatchRecord* m, const PlayerInput* input, float dt)
{
    if (!m)
        return;
    int32_t r = m->phase;
    if (r != PHASE_THROW_IN && r != PHASE_CORNER && r != PHASE_GOAL_KICK)
        return;
    // Any restart_team other than 1 is treated as team 0.
    int32_t a = m->restart_team == 1 ? 1 : 0;
    TeamState* side = &m->teams[a];
    // An out-of-range taker falls back to slot 0 here; the free kick falls back to slot 1.
    int32_t t = m->restart_taker;
    if (t < 0 || t >= MATCH_TEAM_PLAYERS)
        t = 0;
    PlayerState* tk = &side->players[t];
    FreeKickState* fk = &m->free_kick;
    BallState* b = &m->ball;
    float bx = m->restart_x, by = m->restart_y;
    // D is +1 when the spot's x is under 394 and -1 otherwise. It signs the x clamps on the aim
    // and the fallback throw; E is the attack direction sign.
    float D = bx < 394.0f ? 1.0f : -1.0f;
    float E = (float)side->attack_dir;
    bool throw_in = r == PHASE_THROW_IN;

    // Ball and taker are pinned to the spot every tick so nothing drifts while the kick waits. A
    // throw-in holds the ball at height 9.
    b->x = bx;
    b->y = by;
    b->vx = b->vy = b->vz = 0.0f;
    b->z = throw_in ? 9.0f : 0.0f;
    tk->x = bx;
    tk->y = by;
    tk->vx = tk->vy = 0.0f;

    // Goal kicks skip this step. Throw-ins clear team-mates within 155 at speed 26, corners within
    // 260 at speed 18, both against markers closer than 34.
    if (r != PHASE_GOAL_KICK)
        step_away_from_markers(m, a, t, throw_in ? 155.0f : 260.0f, 0.0f, false, bx, by, 34.0f,
                               throw_in ? 26.0f : 18.0f, 102.0f, 686.0f, 110.0f, 1054.0f, dt);

    // For the computer, the kick happens once this timer reaches zero. For a human, expiry forces
    // the kick even without a press.
    m->phase_timer -= dt;

    bool human = human_side(m, a, input);
    if (human)
    {
        float sx = input->x, sy = input->y;
        // Inside the 0.15 dead zone, aim_angle keeps its value from earlier ticks.
        if (fabsf(sx) > 0.15f || fabsf(sy) > 0.15f)
        {
            // The aim is kept into the pitch (throw, corner) and up it (goal kick).
            if (throw_in)
            {
                // For example, with D = 1 and stick x = -0.5, sx * D = -0.5 is under 0.22, so sx
                // becomes 0.35.
                if (sx * D < 0.22f)
                    sx = 0.35f * D;
            }
            else if (r == PHASE_CORNER)
            {
                // mm is +1 for a spot with y under 582 and -1 otherwise; it signs the y clamp.
                float mm = by < 582.0f ? 1.0f : -1.0f;
                if (sx * D < 0.15f)
                    sx = 0.25f * D;
                if (sy * mm < 0.05f)
                    sy = 0.15f * mm;
            }
            else if (sy * E < 0.25f)
                sy = 0.5f * E;
            fk->aim_angle = atan2f(sy, sx);
            tk->facing_x = cosf(fk->aim_angle);
            tk->facing_y = sinf(fk->aim_angle);
        }
        // Recomputed every tick, even with the stick idle, within 235 for throws and 340
        // otherwise.
        fk->planned_receiver =
            planned_receiver(m, a, t, bx, by, fk->aim_angle, throw_in ? 235.0f : 340.0f);
        // The first fire press starts charging at power 0.05.
        if (input->fire_pressed && !fk->throw_charging)
        {
            fk->throw_charging = 1;
            fk->throw_power = 0.05f;
        }
        bool go = m->phase_timer <= 0.0f;
        if (fk->throw_charging)
        {
            // Charging at 1.48 per second, power runs from 0.05 to full in about 0.64 s.
            if (input->fire_held)
                fk->throw_power = fminf(fk->throw_power + 1.48f * dt, 1.0f);
            // The kick goes on release, when fire is no longer held, or at full power.
            if (input->fire_released || !input->fire_held || fk->throw_power >= 1.0f)
                go = true;
        }
        if (!go)
            return;
    }
    else if (m->phase_timer > 0.0f)
        return;

    float P = fk->throw_power;
    float dx = 0.0f, dy = 0.0f, S = 0.0f, L = 0.0f;
    int32_t recv = -1;
    // Unit vector of the current aim, used by the power kicks below.
    float ax = cosf(fk->aim_angle), ay = sinf(fk->aim_angle);
    int32_t planned = fk->planned_receiver;

    // A human throw below power 0.34 with a receiver becomes a led pass. For a distance J = 100, L
    // = 50 and S = 280.
    if (throw_in && human)
    {
        if (P < 0.34f && planned >= 0)
        {
            float tx, ty;
            lead_target(&side->players[planned], &tx, &ty);
            dx = tx - bx;
            dy = ty - by;
            float J = sqrtf(dx * dx + dy * dy);
            L = clamp_f32(J * 0.22f + 28.0f, 28.0f, 64.0f);
            S = clamp_f32(J * 0.9f + 190.0f, 200.0f, 295.0f);
        }
        else
        {
            // Otherwise it is a power throw along the aim: G = 1 gives lift 122 and speed 360.
            float G = clamp_f32(P, 0.3f, 1.0f);
            L = G * 64.0f + 58.0f;
            S = G * 115.0f + 245.0f;
            dx = ax * 180.0f;
            dy = ay * 180.0f;
        }
        // Even a power throw records the planned receiver, which may be -1.
        recv = planned;
    }
    else if (throw_in)
    {
        // The computer throw scores each team-mate inside the box and 28 to 230 away. Forward
        // progress, space, closeness to 76 units and a clear lane all count, and markers under 18
        // cost 65. For example, 50 forward, 30 space, exactly 76 away and a clear lane gives 24 +
        // 63 + 85 = 172.
        int32_t best = -1;
        float best_score = 0.0f;
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            const PlayerState* p = &side->players[s];
            if (p->off_pitch || s == t || p->x < 96.0f || p->x > 692.0f || p->y < 106.0f ||
                p->y > 1058.0f)
                continue;
            float I = dist(bx, by, p->x, p->y);
            if (I < 28.0f || I > 230.0f)
                continue;
            float q = nearest_opponent(m, a, p, nullptr);
            float score = (p->y - by) * E * 0.48f + q * 2.1f - fabsf(I - 76.0f) * 0.42f;
            if (pass_lane_clear(m, 1 - a, bx, by, p->x, p->y, 16.0f))
                score += 85.0f;
            if (q < 18.0f)
                score -= 65.0f;
            if (best < 0 || score > best_score)
            {
                best = s;
                best_score = score;
            }
        }
        // With no candidate, a fixed throw goes 95 across and 55 forward.
        if (best < 0)
        {
            dx = 95.0f * D;
            dy = 55.0f * E;
            L = 48.0f;
            S = 245.0f;
        }
        else
        {
            float tx, ty;
            lead_target(&side->players[best], &tx, &ty);
            // The led target is clamped into the box before the offset is taken.
            dx = clamp_f32(tx, 100.0f, 688.0f) - bx;
            dy = clamp_f32(ty, 110.0f, 1054.0f) - by;
            float K = sqrtf(dx * dx + dy * dy);
            L = clamp_f32(K * 0.24f + 28.0f, 30.0f, 74.0f);
            S = clamp_f32(K * 0.88f + 195.0f, 205.0f, 310.0f);
            recv = best;
        }
    }
    else if (r == PHASE_CORNER && human)
    {
        // A human corner is a short pass only when power is under 0.28 and the receiver is within
        // 95.
        float G = clamp_f32(P, 0.2f, 1.0f);
        const PlayerState* pr = planned >= 0 ? &side->players[planned] : nullptr;
        if (G < 0.28f && pr && dist(bx, by, pr->x, pr->y) <= 95.0f)
        {
            float tx, ty;
            lead_target(pr, &tx, &ty);
            dx = tx - bx;
            dy = ty - by;
            L = 20.0f;
            S = 235.0f;
            recv = planned;
        }
        else
        {
            // Here dx, dy is just the unit aim. recv stays -1, so no pass target is set
            // afterwards.
            dx = ax;
            dy = ay;
            L = G * 68.0f + 88.0f;
            S = G * 105.0f + 265.0f;
        }
    }
    else if (r == PHASE_CORNER)
    {
        bool found = false;
        // The computer tries a short corner 30% of the time for a creative mentality and 20%
        // otherwise.
        float short_chance = side->mentality == MENTALITY_CREATIVE ? 0.3f : 0.2f;
        if (match_rand() < short_chance)
        {
            // Takes the first team-mate in slot order who is 24 to 96 away, has more than 22 units
            // of space and has a lane clear at width 14.
            for (int s = 0; s < MATCH_TEAM_PLAYERS && !found; s++)
            {
                const PlayerState* p = &side->players[s];
                if (p->off_pitch || s == t)
                    continue;
                float d = dist(bx, by, p->x, p->y);
                if (d < 24.0f || d > 96.0f || nearest_opponent(m, a, p, nullptr) <= 22.0f)
                    continue;
                if (!pass_lane_clear(m, 1 - a, bx, by, p->x, p->y, 14.0f))
                    continue;
                float tx, ty;
                lead_target(p, &tx, &ty);
                dx = tx - bx;
                dy = ty - by;
                L = 18.0f;
                S = 235.0f;
                recv = s;
                found = true;
            }
        }
        if (!found)
        {
            // A cross toward the best header near the penalty spot's line.
            float line = by < 582.0f ? 156.0f : 1008.0f;
            int32_t best = -1;
            float best_score = 0.0f;
            for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
            {
                const PlayerState* p = &side->players[s];
                if (p->off_pitch || s == t || fabsf(p->y - line) > 65.0f ||
                    fabsf(p->x - 394.0f) > 105.0f)
                    continue;
                float q = nearest_opponent(m, a, p, nullptr);
                // Heading skill dominates the score. HD 5 adds 70, while 40 units of space adds 18
                // and the random term adds at most 20.
                float score = q * 0.45f + (float)p->skills[SKILL_HD] * 14.0f + match_rand() * 20.0f;
                if (best < 0 || score > best_score)
                {
                    best = s;
                    best_score = score;
                }
            }
            // With no header candidate, the cross aims at x 394 on the line with lift 122 and
            // speed 300.
            if (best < 0)
            {
                dx = 394.0f - bx;
                dy = line - by;
                L = 122.0f;
                S = 300.0f;
            }
            else
            {
                float tx, ty;
                lead_target(&side->players[best], &tx, &ty);
                dx = tx - bx;
                dy = ty - by;
                // Speed falls between 295 and 330, lift between 115 and 143.
                S = match_rand() * 35.0f + 295.0f;
                L = match_rand() * 28.0f + 115.0f;
                recv = best;
            }
        }
    }
    else if (human)
    {
        // A human goal kick is a short pass when power is under 0.3 and a receiver is planned.
        float G = clamp_f32(P, 0.15f, 1.0f);
        if (G < 0.3f && planned >= 0)
        {
            float tx, ty;
            lead_target(&side->players[planned], &tx, &ty);
            dx = tx - bx;
            dy = ty - by;
            L = 28.0f;
            // For example, a 100-unit pass gives speed 280, kept within 235 to 325.
            S = clamp_f32(sqrtf(dx * dx + dy * dy) * 0.55f + 225.0f, 235.0f, 325.0f);
            recv = planned;
        }
        else
        {
            dx = ax;
            dy = ay;
            // At full power this gives lift 170 and speed 410.
            L = G * 55.0f + 115.0f;
            S = G * 95.0f + 315.0f;
        }
    }
    else
    {
        bool found = false;
        int32_t wide[2];
        // Either slot may come back negative and is then skipped.
        defender_extremes(side, &wide[0], &wide[1]);
        // Unless the mentality is park the bus, 52% of computer goal kicks look for a wide
        // defender with more than 54 units of space and a lane clear at width 24.
        if (side->mentality != MENTALITY_PARK_THE_BUS && match_rand() < 0.52f)
            for (int i = 0; i < 2 && !found; i++)
            {
                if (wide[i] < 0)
                    continue;
                const PlayerState* p = &side->players[wide[i]];
                if (p->off_pitch || nearest_opponent(m, a, p, nullptr) <= 54.0f ||
                    !pass_lane_clear(m, 1 - a, bx, by, p->x, p->y, 24.0f))
                    continue;
                float tx, ty;
                lead_target(p, &tx, &ty);
                dx = tx - bx;
                dy = ty - by;
                L = 26.0f;
                S = 265.0f;
                recv = wide[i];
                found = true;
            }
        if (!found)
        {
            // One draw serves both fallbacks: the left-or-right choice with no attacker, or ±16 of
            // x jitter with one.
            float draw = match_rand();
            int32_t best = pick_best_attacker(side);
            if (best < 0)
            {
                // With no attacker, a long ball goes 125 to one side and 270 forward.
                dx = draw < 0.5f ? -125.0f : 125.0f;
                dy = 270.0f * E;
            }
            else
            {
                const PlayerState* p = &side->players[best];
                dx = p->x - bx + (draw - 0.5f) * 32.0f;
                // Aims 24 units ahead of the attacker in the attack direction.
                dy = p->y - by + 24.0f * E;
                recv = best;
            }
            L = best < 0 ? 152.0f : 148.0f;
            S = 335.0f;
        }
    }

    kick_ball(m, a, t, dx, dy, S, L, 0, 0);
    // Lofted corners (lift over 50) get spin of 140, positive 65% of the time, signed by
    // attack_dir and D.
    if (r == PHASE_CORNER && L > 50.0f)
    {
        float d = (float)side->attack_dir;
        b->spin = (match_rand() < 0.65f ? 140.0f : -140.0f) * d * D;
    }
    // Only receivers in slots 1 and up get a pass target and control. Arrival time comes from
    // ball_travel_time over the straight distance, with drag chosen by the lift.
    if (recv >= 1 && recv < MATCH_TEAM_PLAYERS)
    {
        set_pass_target(m, a, t, recv, bx + dx, by + dy,
                        ball_travel_time(sqrtf(dx * dx + dy * dy), S, weather_drag_for(m, L)));
        side->controlled = recv;
    }
    // Clears the charge state so the next set piece starts fresh. The new phase stops this routine
    // from running again.
    fk->throw_power = 0.0f;
    fk->throw_charging = 0;
    fk->planned_receiver = -1;
    m->phase = PHASE_PLAY;
}

// ---- free kick ------------------------------------------------------------------------------

static float wrap_angle(float a)
{
    // Folds any angle into -PI to PI; for example 4.0 becomes 4.0 - 6.283 = -2.283.
    while (a > PI)
        a -= 2.0f * PI;
    while (a < -PI)
        a += 2.0f * PI;
    return a;
}

// Fills the free-kick fields for the computer; A is the base angle that aim_offset is measured
// from.
static void choose_ai_free_kick(MatchRecord* m, int32_t a, int32_t t, float A)
{
    FreeKickState* fk = &m->free_kick;
    const TeamState* side = &m->teams[a];
    const BallState* b = &m->ball;
    float d = (float)side->attack_dir;
    if (fk->shot_on)
    {
        float w = match_rand();
        // sigma is set by which side of 394 the defending team's slot 0 stands. It is kept 68% of
        // the time and flipped 32%.
        float sigma = m->teams[1 - a].players[0].x >= 394.0f ? -1.0f : 1.0f;
        // Mostly away from the keeper's side, now and then to it.
        if (match_rand() >= 0.68f)
            sigma = -sigma;
        // Kick types split 48% type 0, 32% type 1 and 20% type 2.
        fk->kick_type = w < 0.48f ? 0 : (w < 0.8f ? 1 : 2);
        float mm = match_rand();
        if (fk->kick_type == 0)
        {
            // Type 0 curls 0.76 to 0.98 against sigma, aims 0.16 to 0.25 off A and uses power 0.6
            // to 0.82.
            fk->curl = (match_rand() * 0.22f + 0.76f) * -sigma;
            fk->aim_offset = (mm * 0.09f + 0.16f) * sigma * -d;
            fk->power = match_rand() * 0.22f + 0.6f;
        }
        else
        {
            // Types 1 and 2 use power 0.58 to 0.84, an offset of 0.09 to 0.19 and a fixed curl of
            // 0.35.
            fk->power = match_rand() * 0.26f + 0.58f;
            fk->aim_offset = (mm * 0.1f + 0.09f) * sigma * -d;
            fk->curl = 0.35f * -sigma;
        }
        return;
    }
    // Type 3 is a pass. Team-mates 42 to 360 away are scored on space, forward progress and
    // closeness to 165 units, plus 55 for a clear lane.
    fk->kick_type = 3;
    int32_t best = -1;
    float best_score = 0.0f, best_d = 0.0f;
    for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
    {
        const PlayerState* p = &side->players[s];
        if (p->off_pitch || s == t)
            continue;
        float dd = dist(b->x, b->y, p->x, p->y);
        if (dd < 42.0f || dd > 360.0f)
            continue;
        float q = nearest_opponent(m, a, p, nullptr);
        float score = q * 1.15f + d * (p->y - b->y) * 0.85f - fabsf(dd - 165.0f) * 0.15f;
        if (pass_lane_clear(m, 1 - a, b->x, b->y, p->x, p->y, 16.0f))
            score += 55.0f;
        if (best < 0 || score > best_score)
        {
            best = s;
            best_score = score;
            best_d = dd;
        }
    }
    if (best < 0)
    {
        // With no candidate, the offset is random within ±0.175 and power is 0.5 to 0.78.
        fk->aim_offset = (match_rand() - 0.5f) * 0.35f;
        fk->power = match_rand() * 0.28f + 0.5f;
        return;
    }
    const PlayerState* p = &side->players[best];
    float to = atan2f(p->y - b->y, p->x - b->x);
    // The offset is measured from A, wrapped, then held to the same ±0.95 limit as the human
    // stick.
    fk->aim_offset = clamp_f32(wrap_angle(to - A), -0.95f, 0.95f);
    // Passes beyond 195 get power 0.58 to 0.83; shorter ones get 0.28 to 0.46.
    fk->power = best_d > 195.0f ? match_rand() * 0.25f + 0.58f : match_rand() * 0.18f + 0.28f;
}

static void strike_free_kick(MatchRecord* m, int32_t a, int32_t t, float dir)
{
    FreeKickState* fk = &m->free_kick;
    TeamState* side = &m->teams[a];
    const PlayerState* tk = &side->players[t];
    BallState* b = &m->ball;
    // C is the power held to 0.15 to 1. F = -attack_dir signs every spin below.
    float C = clamp_f32(fk->power, 0.15f, 1.0f);
    float dx = cosf(dir), dy = sinf(dir);
    float d = (float)side->attack_dir;
    float F = -d;
    float SH = (float)tk->skills[SKILL_SH], PA = (float)tk->skills[SKILL_PA];
    float bx = b->x, by = b->y;

    if (fk->shot_on && fk->kick_type == 0)
    {
        // For example, C = 0.7 and SH = 5 give speed 64.4 + 262 + 32.5 = 358.9 and lift 107.6.
        kick_ball(m, a, t, dx, dy, C * 92.0f + 262.0f + 6.5f * SH, C * 48.0f + 74.0f, 1, 0);
        // A curl of 0.12 or less is replaced by ±0.8, chosen by the side of 394 the ball is on.
        float bend = fabsf(fk->curl) > 0.12f ? fk->curl : (bx < 394.0f ? 0.8f : -0.8f);
        b->spin = (C * 55.0f + 175.0f) * F * bend;
        b->dip = 45.0f;
    }
    else if (fk->shot_on && fk->kick_type == 1)
    {
        kick_ball(m, a, t, dx, dy, C * 92.0f + 272.0f + 7.5f * SH, C * 52.0f + 108.0f, 1, 0);
        // Type 1 lifts higher and dips hard, with dip running from 185 to 280.
        b->dip = C * 95.0f + 185.0f;
        b->spin = F * fk->curl * 55.0f;
    }
    else if (fk->shot_on && fk->kick_type == 2)
    {
        // Type 2 is the fastest and stays low, with lift of 12 to 26.
        kick_ball(m, a, t, dx, dy, C * 108.0f + 315.0f + 8.0f * SH, C * 14.0f + 12.0f, 1, 0);
        b->spin = F * fk->curl * 45.0f;
        b->dip = 25.0f;
    }
    else
    {
        // Any other case, including kick type 3 on a shot, looks for a team-mate 34 to 380 away
        // within about 70 degrees of dir.
        int32_t best = -1;
        float best_score = 0.0f, best_d = 0.0f;
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            const PlayerState* p = &side->players[s];
            if (p->off_pitch || s == t)
                continue;
            float dd = dist(bx, by, p->x, p->y);
            if (dd < 34.0f || dd > 380.0f)
                continue;
            float c = ((p->x - bx) * dx + (p->y - by) * dy) / dd;
            if (c < 0.35f)
                continue;
            float score = c * 220.0f - dd * 0.22f;
            if (pass_lane_clear(m, 1 - a, bx, by, p->x, p->y, 14.0f))
                score += 55.0f;
            if (best < 0 || score > best_score)
            {
                best = s;
                best_score = score;
                best_d = dd;
            }
        }
        if (best < 0)
            kick_ball(m, a, t, dx, dy, C * 115.0f + 260.0f, C * 88.0f + 24.0f, 0, 1);
        else
        {
            const PlayerState* p = &side->players[best];
            // For example, a 200-unit pass with PA 5 gives 110 + 225 + 40 = 375, clamped to 360.
            float V = clamp_f32(best_d * 0.55f + 225.0f + 8.0f * PA, 240.0f, 360.0f);
            float lift = C < 0.38f ? 16.0f : C * 58.0f + 62.0f;
            // Played at the receiver's current position, with no lead.
            kick_ball(m, a, t, p->x - bx, p->y - by, V, lift, 0, 1);
            if (C >= 0.38f)
                b->spin = 105.0f * d * (bx < 394.0f ? 1.0f : -1.0f);
            set_pass_target(m, a, t, best, p->x, p->y,
                            ball_travel_time(best_d, V, weather_drag_for(m, lift)));
            side->controlled = best;
        }
    }
    // Resets the stage and the wall for the next free kick and hands play back.
    fk->stage = 0;
    fk->wall_jumped = 0;
    m->phase = PHASE_PLAY;
}

// Places the taker back units behind the ball, against dir, clamped to the box, standing still and
// facing dir.
static void stand_behind_ball(PlayerState* tk, const BallState* b, float dir, float back)
{
    float ux = cosf(dir), uy = sinf(dir);
    tk->x = clamp_f32(b->x - ux * back, 88.0f, 700.0f);
    tk->y = clamp_f32(b->y - uy * back, 96.0f, 1068.0f);
    tk->vx = tk->vy = 0.0f;
    tk->facing_x = ux;
    tk->facing_y = uy;
}

// Stage 0 waits and aims, stage 1 charges (human only), and stage 2 is the run-up that ends in the
// strike. Stages 0 and 1 fall through into the run-up on the tick they set stage 2.
void run_free_kick(MatchRecord* m, const PlayerInput* input, float dt)
{
    if (!m || (m->phase != PHASE_FREE_KICK && m->phase != PHASE_OFFSIDE_FREE_KICK))
        return;
    int32_t a = m->restart_team == 1 ? 1 : 0;
    TeamState* side = &m->teams[a];
    TeamState* def = &m->teams[1 - a];
    int32_t t = m->restart_taker;
    if (t < 0 || t >= MATCH_TEAM_PLAYERS)
        t = 1;
    PlayerState* tk = &side->players[t];
    FreeKickState* fk = &m->free_kick;
    BallState* b = &m->ball;
    float d = (float)side->attack_dir;
    // G is 92 when attacking toward negative y and 1072 otherwise. A points from the ball to (394,
    // G) on a shot, or straight along the attack direction otherwise, which is ±PI/2.
    float G = d < 0.0f ? 92.0f : 1072.0f;
    float A = fk->shot_on ? atan2f(G - b->y, 394.0f - b->x) : atan2f(d, 0.0f);
    bool human = human_side(m, a, input);

    if (fk->type_cooldown > 0.0f)
        fk->type_cooldown -= dt;

    if (fk->stage == 0)
    {
        // Clears team-mates within a y band of 155 around G, but on a shot only once the ball is
        // within 310 of G.
        if (!fk->shot_on || fabsf(b->y - G) <= 310.0f)
            step_away_from_markers(m, a, t, 0.0f, 155.0f, true, b->x, G, 28.0f, 18.0f, 104.0f,
                                   684.0f, 112.0f, 1052.0f, dt);
        // In referee mode a shot waits for the whistle, with the timer frozen.
        if (m->referee_mode && fk->shot_on && !m->restart_whistled)
            return;
        m->phase_timer -= dt;
        if (human)
        {
            // Stick x turns the aim at 1.15 radians per second, with its sign flipped by the
            // attack direction.
            if (fabsf(input->x) > 0.15f)
                fk->aim_offset =
                    clamp_f32(fk->aim_offset + input->x * 1.15f * dt * (d < 0.0f ? 1.0f : -1.0f),
                           -0.95f, 0.95f);
            if (fk->shot_on && fk->type_cooldown <= 0.0f && fabsf(input->y) > 0.45f)
            {
                // Stick y steps the type forward (+1) or back (+3 mod 4); for example, type 0
                // pushed down becomes 3. The 0.24 s cooldown stops it cycling every tick.
                fk->kick_type = (fk->kick_type + (input->y > 0.0f ? 1 : 3)) % 4;
                fk->type_cooldown = 0.24f;
                play_sfx(SFX_UI_TICK, 0.35f);
            }
            stand_behind_ball(tk, b, A + fk->aim_offset, 20.0f);
            // A press starts stage 1 from power 0.06 with no curl; the return delays charging to
            // the next tick.
            if (input->fire_pressed)
            {
                fk->stage = 1;
                fk->power = 0.06f;
                fk->curl = 0.0f;
                return;
            }
            if (m->phase_timer > 0.0f)
                return;
            // If the timer runs out without a press, the kick is taken at 0.62 power.
            fk->power = 0.62f;
        }
        else
        {
            if (m->phase_timer > 0.0f)
                return;
            choose_ai_free_kick(m, a, t, A);
        }
        fk->stage = 2;
        fk->runup_timer = 0.35f;
    }
    else if (fk->stage == 1)
    {
        // At 1.15 per second, power climbs from 0.06 to full in about 0.82 s.
        bool held = human && input->fire_held && !input->fire_released;
        if (human && fabsf(input->x) > 0.15f)
            fk->curl = clamp_f32(fk->curl + input->x * 2.4f * dt, -1.0f, 1.0f);
        if (human && input->fire_held)
            fk->power = clamp_f32(fk->power + 1.15f * dt, 0.06f, 1.0f);
        // Waits while fire is held and below full; a release or full power starts the run-up.
        if (held && fk->power < 1.0f)
            return;
        fk->stage = 2;
        fk->runup_timer = 0.35f;
    }

    // The run-up.
    float dir = A + fk->aim_offset;
    if (human && fabsf(input->x) > 0.15f)
        fk->curl = clamp_f32(fk->curl + input->x * 2.6f * dt, -1.0f, 1.0f);
    fk->runup_timer -= dt;
    // u goes from 0 to 1 over 0.35 s, so the taker closes from 24 to 4 units behind the ball. At
    // 0.175 s left, u = 0.5 and the gap is 14.
    float u = clamp_f32(1.0f - fk->runup_timer / 0.35f, 0.0f, 1.0f);
    stand_behind_ball(tk, b, dir, (1.0f - u) * 20.0f + 4.0f);
    // Advances the taker's running stride during the run-up.
    tk->stride += 11.0f * dt;

    // The wall jumps once in the last 0.1 s of a shot. For type 2 a failed draw leaves wall_jumped
    // at 0, so the 0.72 draw repeats each remaining tick.
    if (fk->runup_timer <= 0.1f && fk->shot_on && !fk->wall_jumped &&
        (fk->kick_type != 2 || match_rand() < 0.72f))
    {
        fk->wall_jumped = 1;
        // Grounded defenders from slot 1 up within 90 of the ball jump with vz of 122 to 140.
        for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
        {
            PlayerState* p = &def->players[s];
            if (p->off_pitch || p->z >= 1.0f || dist(p->x, p->y, b->x, b->y) > 90.0f)
                continue;
            p->vz = match_rand() * 18.0f + 122.0f;
        }
    }
    // Airborne or landing defenders are stepped here, since normal play is not running during the
    // free kick.
    for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
    {
        PlayerState* p = &def->players[s];
        if (!p->off_pitch && (p->z > 0.0f || p->vz != 0.0f || p->landing_squash > 0.0f))
            update_player_body(m, p, dt);
    }

    // Strikes when the run-up ends; the strike sets the phase to PHASE_PLAY.
    if (fk->runup_timer <= 0.0f)
        strike_free_kick(m, a, t, dir);
}
