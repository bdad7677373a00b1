// ball_striking.cpp -- every kick of the ball, and the pass questions.
#include "match/ball_striking.h"

#include <math.h>

#include "match/match_setup.h"
#include "match/team_shape.h"
#include "presentation/match_sound.h"
#include "presentation/replay_ring.h"
#include "platform/clamp.h"

// Team must be 0 or 1 and slot must index the player array; slot 0 is the goalkeeper, since
// update_goalkeeper drives players[0].
static bool valid_player(int32_t team, int32_t slot)
{
    return team >= 0 && team <= 1 && slot >= 0 && slot < MATCH_TEAM_PLAYERS;
}

// Freezes the offside picture at the moment of a pass: ball y, the opposing line, every
// team-mate's position, and an offside or tight flag per player. The passer and anyone off the
// pitch are never flagged.
static void take_offside_snapshot(MatchRecord* m, int32_t team, int32_t slot)
{
    OffsideSnapshot* o = &m->offside;
    const TeamState* side = &m->teams[team];
    // The picture of the pass is the frame recorded right now.
    record_replay_frame(m);
    // Zeroing accum right after recording makes the replay count on from this frame.
    m->replay.accum = 0.0f;
    o->passing_team = team;
    o->ball_y = m->ball.y;
    o->line_y = offside_line_y(m, 1 - team);
    o->armed = 1;
    // The slot one behind write_index in a ring of 96, wrapping at zero: write_index 0 gives 95,
    // and 10 gives 9.
    o->pass_frame = (m->replay.write_index + 95) % 96;
    o->frames_total = m->replay.recorded;
    int32_t dir = side->attack_dir;
    for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
    {
        const PlayerState* p = &side->players[s];
        o->mate_x[s] = p->x;
        o->mate_y[s] = p->y;
        o->offside[s] = 0;
        o->tight[s] = 0;
        if (s == slot || p->off_pitch)
            continue;
        // With dir -1, a player at y 500 with the ball at 520 is 20 ahead; with line_y 510, beyond
        // is 10, which is over 4 and so offside. Beyond of -3 would only mark him tight.
        bool in_their_half = dir < 0 ? p->y < 582.0f : p->y > 582.0f;
        // "Nearer the opponents' goal line than the ball" by more than 2.
        float ahead = dir < 0 ? m->ball.y - p->y : p->y - m->ball.y;
        if (!in_their_half || !(ahead > 2.0f))
            continue;
        float beyond = dir < 0 ? o->line_y - p->y : p->y - o->line_y;
        if (beyond > 4.0f)
            o->offside[s] = 1;
        else if (beyond > -10.0f)
            o->tight[s] = 1;
    }
}

// Any kick ends possession, any pending pass and any trail, and hands the ball to this player as
// last toucher. Callers that announce a pass must set the pass fields after calling this.
void kick_ball(MatchRecord* m, int32_t team, int32_t slot, float dir_x, float dir_y, float speed,
               float lift, int32_t shot, int32_t track_offside)
{
    if (!m || !valid_player(team, slot))
        return;
    TeamState* side = &m->teams[team];
    PlayerState* p = &side->players[slot];
    BallState* b = &m->ball;

    float len = sqrtf(dir_x * dir_x + dir_y * dir_y);
    // A zero direction falls back to the player's facing, and a zero facing falls back to straight
    // up-field along attack_dir.
    if (len < 0.001f)
    {
        dir_x = p->facing_x;
        dir_y = p->facing_y;
        len = sqrtf(dir_x * dir_x + dir_y * dir_y);
        if (len < 0.001f)
        {
            dir_x = 0.0f;
            dir_y = (float)side->attack_dir;
            len = 1.0f;
        }
    }
    b->vx = dir_x / len * speed;
    b->vy = dir_y / len * speed;
    b->vz = lift;
    b->spin = 0.0f;
    b->dip = shot ? 10.0f : -5.0f;

    // The keeper (slot 0) never gets aftertouch; shots get 0.42 s; a pass gets 0.3 s only when
    // lift is 40 or more.
    if (slot == 0)
        b->aftertouch_timer = 0.0f;
    else if (shot)
        b->aftertouch_timer = 0.42f;
    else
        b->aftertouch_timer = lift >= 40.0f ? 0.3f : 0.0f;
    b->aftertouch_team = team;

    b->owner_team = -1;
    b->owner_player = -1;
    m->trail.trail_index = 0;
    m->trail.trail_force = shot ? 1 : 0;
    m->pass.team = -1;
    m->pass.receiver = -1;
    m->pass.timer = 0.0f;
    m->pass.target_x = 0.0f;
    m->pass.target_y = 0.0f;
    b->last_touch_team = team;
    b->last_touch_player = slot;

    // The assist chain only moves on outfield kicks. A different team-mate who touched it within
    // the 4.2 s timer becomes the assist. An opponent's previous touch wipes the assist. Keeper
    // releases leave the chain as it was.
    if (slot > 0)
    {
        if (b->prev_toucher_team == team && b->prev_toucher_player != slot &&
            b->prev_toucher_timer > 0.0f)
        {
            b->assist_team = team;
            b->assist_player = b->prev_toucher_player;
        }
        else if (b->prev_toucher_team == 1 - team)
        {
            b->assist_team = -1;
            b->assist_player = -1;
        }
        b->prev_toucher_team = team;
        b->prev_toucher_player = slot;
        b->prev_toucher_timer = 4.2f;
        b->deflected = 0;
    }

    // A snapshot is taken only in open play and free kicks; anywhere else the old one is disarmed
    // so it is not judged later.
    bool phase_ok = m->phase == PHASE_PLAY || m->phase == PHASE_FREE_KICK ||
                    m->phase == PHASE_OFFSIDE_FREE_KICK;
    if (track_offside && phase_ok)
        take_offside_snapshot(m, team, slot);
    else
        m->offside.armed = 0;

    p->touch_cooldown = 0.3f;
    p->kick_timer = 0.2f;
    p->decision_cooldown = 0.4f;

    if (shot)
    {
        side->shots++;
        // Momentum moves 0.16 toward the shooter's side, up for team 0 and down for team 1, and
        // stays within -1..1.
        m->momentum = clamp_f32(m->momentum + (team == 0 ? 0.16f : -0.16f), -1.0f, 1.0f);
        play_sfx(SFX_KICK, 0.88f);
    }
    else
        play_sfx(SFX_KICK, 0.56f);
}

// The timer is the travel time plus 0.3, held within 0.34..1.35: travel 0.5 gives 0.8 and travel
// 2.0 gives 1.35. A passer of 0, the keeper, is never recorded as last passer.
void set_pass_target(MatchRecord* m, int32_t team, int32_t passer, int32_t receiver, float target_x,
                     float target_y, float travel_time)
{
    if (!m || team < 0 || team > 1 || receiver < 0 || receiver >= MATCH_TEAM_PLAYERS)
        return;
    m->pass.team = team;
    m->pass.receiver = receiver;
    m->pass.timer = clamp_f32(travel_time + 0.3f, 0.34f, 1.35f);
    m->pass.target_x = clamp_f32(target_x, 94.0f, 694.0f);
    m->pass.target_y = clamp_f32(target_y, 102.0f, 1062.0f);
    if (passer > 0 && passer < MATCH_TEAM_PLAYERS)
    {
        m->teams[team].last_passer = passer;
        m->teams[team].last_passer_timer = 1.65f;
    }
}

void choose_pass(MatchRecord* m, int32_t team, int32_t passer, float dir_x, float dir_y)
{
    if (!m || !valid_player(team, passer))
        return;
    TeamState* side = &m->teams[team];
    PlayerState* p = &side->players[passer];

    float len = sqrtf(dir_x * dir_x + dir_y * dir_y);
    float dx, dy;
    if (len < 0.1f)
    {
        dx = p->facing_x;
        dy = p->facing_y;
        float fl = sqrtf(dx * dx + dy * dy);
        if (fl > 0.001f)
        {
            dx /= fl;
            dy /= fl;
        }
    }
    else
    {
        dx = dir_x / len;
        dy = dir_y / len;
    }

    // The keeper is an option only from the own half or just past halfway.
    bool keeper_ok = side->attack_dir < 0 ? p->y >= 552.0f : p->y <= 612.0f;
    int32_t best = -1;
    float best_score = 0.0f;
    for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
    {
        const PlayerState* c = &side->players[s];
        if (s == passer || c->off_pitch)
            continue;
        if (s == 0 && !keeper_ok)
            continue;
        float vx = c->x - p->x;
        float vy = c->y - p->y;
        float r = sqrtf(vx * vx + vy * vy);
        if (r < 0.001f)
            continue;
        // cs is the cosine between the aim and the line to the candidate: 1 dead ahead, 0 square.
        float cs = (vx * dx + vy * dy) / r;
        float score;
        if (s > 0)
        {
            if (r < 18.0f || r > 410.0f || cs < 0.14f)
                continue;
            // For r 200 and cs 0.9 the score is 229.5 - 60 = 169.5, plus 75 for cs of 0.32 or
            // more, plus 65 if the lane is clear: 309.5.
            score = 255.0f * cs - 0.3f * r;
            if (cs >= 0.32f)
                score += 75.0f;
        }
        else
        {
            // The keeper needs a tighter cone (cs 0.62) and a shorter range to be picked at all.
            if (r < 28.0f || r > 260.0f || cs < 0.62f)
                continue;
            score = 210.0f * cs - 0.34f * r;
        }
        if (pass_lane_clear(m, 1 - team, p->x, p->y, c->x, c->y, 15.0f))
            score += 65.0f;
        // The test is strictly greater, so on a tie the lower slot keeps the pass.
        if (best < 0 || score > best_score)
        {
            best = s;
            best_score = score;
        }
    }

    float pa = (float)p->skills[SKILL_PA];
    if (best < 0)
    {
        // With nobody in the cone, the ball is cleared along the aim; a pass skill of 10 gives
        // speed 333.
        kick_ball(m, team, passer, dx, dy, pa * 8.5f + 248.0f, 16.0f, 0, 1);
        return;
    }

    const PlayerState* rc = &side->players[best];
    float Dx = rc->x - p->x;
    float Dy = rc->y - p->y;
    float r = sqrtf(Dx * Dx + Dy * Dy);
    // w estimates the flight time as distance over the pass speed. For r 200 and pass skill 10 the
    // speed clamps to 336, and 200/336 = 0.595 is clamped down to 0.48. The aim then leads the
    // receiver by 0.58 * w of his velocity.
    float w = clamp_f32(r / clamp_f32(0.54f * r + 205.0f + 8.0f * pa, 218.0f, 336.0f), 0.08f, 0.48f);
    Dx += w * 0.58f * rc->vx;
    Dy += w * 0.58f * rc->vy;
    float R = sqrtf(Dx * Dx + Dy * Dy);
    float speed = clamp_f32(0.54f * R + 205.0f + 8.0f * pa, 218.0f, 336.0f);
    // Aims longer than 260 are lifted at 34 instead of 10. Offside is tracked on every pass except
    // one to the keeper.
    kick_ball(m, team, passer, Dx, Dy, speed, R > 260.0f ? 34.0f : 10.0f, 0, best != 0);

    // These are set after kick_ball because kick_ball clears them.
    m->pass.team = team;
    m->pass.receiver = best;
    m->pass.timer = clamp_f32(w + 0.3f, 0.34f, 1.35f);
    m->pass.target_x = clamp_f32(p->x + Dx, 94.0f, 694.0f);
    m->pass.target_y = clamp_f32(p->y + Dy, 102.0f, 1062.0f);
    if (passer > 0)
    {
        side->last_passer = passer;
        side->last_passer_timer = 1.65f;
    }
    if (best > 0)
        side->controlled = best;
}

float point_segment_dist2(float px, float py, float ax, float ay, float bx, float by)
{
    float ex = bx - ax, ey = by - ay;
    float len2 = ex * ex + ey * ey;
    float t = 0.0f;
    // A segment shorter than 0.01 in length keeps t at 0 and measures to endpoint a. Otherwise the
    // projection is clamped to the segment: for a (0,0), b (10,0) and p (15,3), t is 1 and the
    // result is 9.
    if (len2 >= 0.0001f)
        t = clamp_f32(((px - ax) * ex + (py - ay) * ey) / len2, 0.0f, 1.0f);
    float qx = ax + ex * t - px;
    float qy = ay + ey * t - py;
    return qx * qx + qy * qy;
}

int32_t pass_lane_clear(const MatchRecord* m, int32_t defending_team, float from_x, float from_y,
                        float to_x, float to_y, float radius)
{
    if (!m || defending_team < 0 || defending_team > 1)
        return 1;
    const TeamState* side = &m->teams[defending_team];
    float r2 = radius * radius;
    // Starting at 1 leaves the keeper out. A null match or a bad team reports the lane as clear.
    for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
    {
        const PlayerState* p = &side->players[s];
        if (p->off_pitch)
            continue;
        if (point_segment_dist2(p->x, p->y, from_x, from_y, to_x, to_y) < r2)
            return 0;
    }
    return 1;
}

float ball_travel_time(float distance, float speed, float drag)
{
    if (distance <= 0.5f)
        return 0.0f;
    if (speed < 1.0f)
        return 9.9f;
    // x is the share of the ball's speed used up on the way. At 0.9 or more it counts as never
    // arriving. For distance 100, speed 200 and drag 0.5, x is 0.25 and the result is 0.5 *
    // 1.1497, about 0.575 s.
    float x = distance * drag / speed;
    if (x >= 0.9f)
        return 9.9f;
    // The truncated series of -ln(1 - x) / x.
    float x2 = x * x;
    return (distance / speed) * (1.0f + x / 2.0f + 0.3333f * x2 + x2 * x / 4.0f + x2 * x2 / 5.0f);
}

int32_t pass_is_safe(const MatchRecord* m, int32_t defending_team, float from_x, float from_y,
                     float to_x, float to_y, float speed, float lift)
{
    if (!m || defending_team < 0 || defending_team > 1)
        return 1;
    float ex = to_x - from_x, ey = to_y - from_y;
    float L = sqrtf(ex * ex + ey * ey);
    if (L < 6.0f)
        return 1;
    // A lofted ball uses fixed drag 0.2 and is only tested near its two ends, where it is low
    // enough to reach. A ground ball is tested at three points along its path.
    bool lofted = lift >= 42.0f;
    float k = lofted ? 0.2f : weather_ball_drag(m->conditions.weather);
    static const float ground[3] = {0.35f, 0.68f, 0.96f};
    static const float high[2] = {0.16f, 0.93f};
    const float* samples = lofted ? high : ground;
    int count = lofted ? 2 : 3;
    const TeamState* side = &m->teams[defending_team];
    for (int i = 0; i < count; i++)
    {
        float s = samples[i];
        float sx = from_x + s * ex;
        float sy = from_y + s * ey;
        float t = ball_travel_time(s * L, speed, k);
        for (int d = 0; d < MATCH_TEAM_PLAYERS; d++)
        {
            const PlayerState* p = &side->players[d];
            if (p->off_pitch || p->fallen_timer > 0.0f || p->stagger_timer > 0.0f)
                continue;
            // The keeper counts only when the sample point is in his penalty box or within 55 of
            // him.
            if (d == 0)
            {
                float gx = sx - p->x, gy = sy - p->y;
                if (!in_penalty_box(m, defending_team, sx, sy) && gx * gx + gy * gy > 55.0f * 55.0f)
                    continue;
            }
            // Each defender is moved along his velocity for up to 0.28 s. If he is already within
            // reach, the pass fails. Otherwise he fails it if he can run the rest of the way in
            // time. Example: t 0.5, w 60, reach 12 and SP 10 give run 164, and 48/164 = 0.29 is
            // under 0.45.
            float ahead = t < 0.28f ? t : 0.28f;
            float px = p->x + ahead * p->vx;
            float py = p->y + ahead * p->vy;
            float wx = px - sx, wy = py - sy;
            float w = sqrtf(wx * wx + wy * wy);
            float reach = d == 0 ? (lofted ? 22.0f : 16.0f) : 12.0f;
            if (w <= reach)
                return 0;
            float run = (float)p->skills[SKILL_SP] * 7.2f + 92.0f;
            if (t - 0.05f > (w - reach) / run)
                return 0;
        }
    }
    return 1;
}
