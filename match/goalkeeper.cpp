// goalkeeper.cpp -- the goalkeeper of either side, human or computer.
//
// Without the ball he positions on the bisector of the posts, reads shots
// and dives, claims crosses, collects loose balls and closes down a man
// through on goal. With the ball a computer keeper throws or kicks long; a
// human's keeper is steered in his box and throws or punts on the fire
// button. Whether a dive stops the ball is for the live ball to decide.
#include "match/goalkeeper.h"

#include <math.h>

#include "match/ball_striking.h"
#include "match/match_setup.h"
#include "match/player_body.h"
#include "match/team_shape.h"
#include "platform/clamp.h"

static float dist(float ax, float ay, float bx, float by)
{
    float dx = ax - bx, dy = ay - by;
    return sqrtf(dx * dx + dy * dy);
}

static float skill(const PlayerState* p, int index)
{
    return (float)p->skills[index];
}

// The keeper's settledness moves in whole units.
static void change_set_level(PlayerState* k, float amount)
{
    // The amount is rounded to a whole unit before clamping to 0..100. dt 1/60 at rate 320 adds 5
    // per frame, and any amount under 0.5 changes nothing.
    int32_t level = (int32_t)k->keeper_set + (int32_t)lroundf(amount);
    k->keeper_set = (uint8_t)(level < 0 ? 0 : (level > 100 ? 100 : level));
}

// Begins a dive: kind, timers, target and upward speed. The side is taken from the target's x
// relative to him. Reaction and settledness reset. Callers may overwrite dive_side afterwards.
static void start_dive(PlayerState* k, uint8_t mode, uint8_t kind, float duration, float tx,
                       float ty, float vz)
{
    k->keeper_mode = mode;
    k->dive_kind = kind;
    k->dive_timer = duration;
    k->dive_duration = duration;
    k->dive_target_x = tx;
    k->dive_target_y = ty;
    k->dive_side = tx >= k->x ? 1.0f : -1.0f;
    k->vz = vz;
    k->reaction_timer = 0.0f;
    k->keeper_set = 0;
}

// A. A dive in progress.
static void step_dive(MatchRecord* m, PlayerState* k, float dt)
{
    // q is the dive's progress from 0 to 1. A duration of 0.08 or less falls back to 0.44 so the
    // division stays sane.
    float T = k->dive_duration <= 0.08f ? 0.44f : k->dive_duration;
    float q = clamp_f32(1.0f - k->dive_timer / T, 0.0f, 1.0f);
    k->keeper_set = 0;
    k->keeper_mode = k->dive_kind == DIVE_CATCH_JUMP ? KEEPER_CLAIMING : KEEPER_DIVING;
    k->dive_timer -= dt;

    float sp = skill(k, SKILL_SP);
    float r;
    // r is the share of the remaining gap across covered per second, capped at the whole gap per
    // frame. Quick saves and smothers move fastest and low dives slowest.
    if (k->dive_kind == DIVE_QUICK_SAVE || k->dive_kind == DIVE_SMOTHER)
        r = sp * 0.52f + 7.2f;
    else if (k->dive_kind == DIVE_HIGH_DIVE)
        r = sp * 0.42f + 5.6f;
    else
        r = sp * 0.4f + 5.4f;
    float x0 = k->x, y0 = k->y;
    float step = (k->dive_target_x - k->x) * clamp_f32(r * dt, 0.0f, 1.0f);
    // The first 78% of the dive covers the full step. After that, sideways movement is cut to 0.3,
    // or 0.55 in rain.
    if (q < 0.78f)
    {
        k->x += step;
        k->y += (k->dive_target_y - k->y) * clamp_f32(6.2f * dt, 0.0f, 1.0f);
    }
    else
    {
        k->x += step * (m->conditions.weather == WEATHER_RAINY ? 0.55f : 0.3f);
        k->y += (k->dive_target_y - k->y) * clamp_f32(3.0f * dt, 0.0f, 1.0f);
    }
    // Catch jumps and smothers may leave the 345..443 band across the goal; other dives are held
    // inside it.
    if (k->dive_kind != DIVE_CATCH_JUMP && k->dive_kind != DIVE_SMOTHER)
        k->x = clamp_f32(k->x, 345.0f, 443.0f);
    // Velocity is derived from this frame's displacement. It is skipped for tiny dt to avoid
    // dividing by near zero.
    if (dt > 0.0005f)
    {
        k->vx = (k->x - x0) / dt;
        k->vy = (k->y - y0) / dt;
    }

    // At the end of the dive, a catch jump lands with a short 0.14 s recovery. Other dives fall
    // forward for a time that shrinks with CT+SP: at 10 and 10, a quick save gives 0.29-0.16 =
    // 0.13, raised to 0.18, and other dives give 0.22.
    if (k->dive_timer > 0.0f)
        return;
    float ct = skill(k, SKILL_CT);
    if (k->dive_kind == DIVE_CATCH_JUMP)
    {
        k->dive_recovery_timer = 0.14f;
        k->landing_squash = 0.45f;
    }
    else
    {
        float R = (k->dive_kind == DIVE_QUICK_SAVE || k->dive_kind == DIVE_SMOTHER)
                      ? clamp_f32(0.29f - (ct + sp) * 0.008f, 0.18f, 0.29f)
                      : clamp_f32(0.37f - (ct + sp) * 0.01f, 0.22f, 0.36f);
        k->dive_recovery_timer = R;
        k->getup_timer = R;
        k->getup_duration = R;
        k->fell_forward = 1;
    }
    k->dive_timer = 0.0f;
    k->keeper_mode = KEEPER_POSITIONING;
}

// C. Reads a shot at his goal; true when he started a dive.
static bool read_shot(MatchRecord* m, int32_t team, PlayerState* k, float dt)
{
    const BallState* b = &m->ball;
    int32_t d = m->teams[team].attack_dir < 0 ? -1 : 1;
    float G = team_own_goal_y(&m->teams[team]);
    float ground = sqrtf(b->vx * b->vx + b->vy * b->vy);
    float toward = -(float)d * b->vy;
    float o = fabsf(b->y - G);
    bool loose = b->owner_team < 0 || b->owner_player < 0;
    // The reaction timer only builds over consecutive frames of a qualifying shot. A loose, fast,
    // low ball coming at him from within 265 qualifies; anything else resets it.
    if (!loose || !(toward > 40.0f) || !(ground > 130.0f) || o < 2.0f || o > 265.0f || b->z > 40.0f)
    {
        k->reaction_timer = 0.0f;
        return false;
    }

    // 1. He needs a moment to see it.
    k->reaction_timer += dt;
    float ct = skill(k, SKILL_CT);
    // The reaction delay shortens for close shots and for better CT, and by 0.025 when settledness
    // is 41 or more. With o 55 and CT 10, f is 0.79 and a is 0.175 * 0.79 = 0.138. bb is 0.065, so
    // he waits 0.138 s.
    float f = o < 110.0f ? clamp_f32(0.58f + 0.42f * o / 110.0f, 0.58f, 1.0f) : 1.0f;
    float a = (0.335f - 0.016f * ct - (k->keeper_set >= 41 ? 0.025f : 0.0f)) * f;
    float bb = o < 85.0f ? 0.145f - 0.008f * ct : 0.165f - 0.009f * ct;
    if (k->reaction_timer < fmaxf(a, bb))
        return false;

    // 2. When does it get here.
    float kd = (b->z > 1.0f || b->vz > 18.0f) ? 0.2f : weather_ball_drag(m->conditions.weather);
    float tg = ball_travel_time(o, toward, kd);
    float keeper_gap = fabsf(b->y - k->y);
    bool in_front = fabsf(b->y - G) > fabsf(k->y - G) + 3.0f;
    // If the ball is still in front of him, tk is its time to reach his line; otherwise it is the
    // goal-line time tg.
    float tk = in_front ? ball_travel_time(keeper_gap, toward, kd) : tg;
    if (!(tg > 0.01f && tg < 1.05f))
        return false;

    // 3. Where: height, and across at his line and at the goal line.
    float tau = fminf(tk, tg);
    // The ball falls under 410 plus half its dip. A negative height means it has bounced, and that
    // is reflected at 0.42 of its depth.
    float h = b->z + b->vz * tau - (0.5f * b->dip + 410.0f) * 0.5f * tau * tau;
    if (h < 0.0f)
        h = -0.42f * h;
    float c = clamp_f32(0.1f + 0.032f * ct, 0.1f, 0.32f) * (-b->vy / ground) * b->spin;
    // Across position under exponential drag: x + vx * (1 - e^(-k t)) / k. The 0.001 keeps k off
    // zero. Spin adds a curve term growing with t squared.
    float xk = b->x + (1.0f - expf(-kd * tau)) / (kd + 0.001f) * b->vx + tau * tau * c;
    float xg = b->x + (1.0f - expf(-kd * tg)) / (kd + 0.001f) * b->vx + tg * tg * c;

    // 4. Only a ball on target is answered.
    if (!((fabsf(xg - 394.0f) <= 66.0f || fabsf(xk - 394.0f) <= 64.0f) && h <= 36.0f))
        return false;
    float cover = clamp_f32(in_front ? xk : xg, 345.0f, 443.0f);
    // He dives at a depth of at most M from his goal line. M is 0.65 of the ball's distance, kept
    // within 4..20.
    float M = clamp_f32(0.65f * o, 4.0f, 20.0f);
    float own = fabsf(k->y - G);
    float depth = own < M ? own + 2.0f : M;
    depth = clamp_f32(depth, 4.0f, M);
    float ty = G + (float)d * depth;
    float D = cover - k->x;
    float w = fmaxf(0.72f * b->z, h);

    // 5. No time to dive: a quick save or a smother.
    if (tg < 0.28f && w < 10.5f && fabsf(D) < 34.0f)
    {
        float tx = clamp_f32(k->x + clamp_f32(0.88f * D, -24.0f, 24.0f), 345.0f, 443.0f);
        start_dive(k, KEEPER_DIVING, fabsf(D) < 9.0f ? DIVE_SMOTHER : DIVE_QUICK_SAVE, 0.32f, tx,
                   ty, 22.0f);
        k->dive_side = D >= 0.0f ? 1.0f : -1.0f;
        return true;
    }
    // 6. A dive; a shot straight at him needs none.
    if (fabsf(D) >= 7.5f || w >= 10.5f)
    {
        float sp = skill(k, SKILL_SP);
        float reach = sp * 2.4f + 18.0f + ct * 0.8f;
        float tx = clamp_f32(k->x + clamp_f32(D, -reach, reach), 345.0f, 443.0f);
        if (w >= 9.2f)
            start_dive(k, KEEPER_DIVING, DIVE_HIGH_DIVE, 0.48f, tx, ty,
                       skill(k, SKILL_HD) * 2.8f + 122.0f);
        else if (w < 4.2f)
            start_dive(k, KEEPER_DIVING, DIVE_LOW_DIVE, 0.42f, tx, ty, 38.0f);
        else
            start_dive(k, KEEPER_DIVING, DIVE_MID_DIVE, 0.44f, tx, ty, sp * 1.4f + 86.0f);
        k->dive_side = D >= 0.0f ? 1.0f : -1.0f;
        return true;
    }
    return false;
}

static float opponent_time(const TeamState* other, float x, float y, float speed)
{
    // Time for the nearest outfield opponent to reach the point at the given speed. An opponent
    // off the pitch gives 1e9, which never wins a race.
    int32_t s = nearest_outfield_player(other, x, y);
    const PlayerState* o = &other->players[s];
    if (o->off_pitch)
        return 1e9f;
    return dist(o->x, o->y, x, y) / speed;
}

// D and E. Chooses what to do without the ball and moves there.
static void play_without_ball(MatchRecord* m, int32_t team, PlayerState* k, float dt)
{
    const BallState* b = &m->ball;
    const TeamState* side = &m->teams[team];
    const TeamState* other = &m->teams[1 - team];
    int32_t d = side->attack_dir < 0 ? -1 : 1;
    float G = team_own_goal_y(side);
    // t is the ball's distance from his goal line and u its distance across from centre 394. g is
    // his running speed from SP.
    float t = fabsf(b->y - G);
    float u = fabsf(b->x - 394.0f);
    float g = skill(k, SKILL_SP) * 5.8f + 104.0f;
    float toward = -(float)d * b->vy;
    bool loose = b->owner_team < 0 || b->owner_player < 0;
    float tx = k->x, ty = k->y;
    bool ready = false;
    bool chosen = false;

    // 1. A high ball into his area.
    if (loose && b->z > 7.5f && b->z < 28.0f && b->vz <= 95.0f && t < 72.0f && u < 84.0f &&
        toward >= -45.0f && toward <= 175.0f)
    {
        float lx = clamp_f32(b->x + 0.24f * b->vx, 314.0f, 474.0f);
        float ly = b->y + 0.24f * b->vy;
        ly = d > 0 ? clamp_f32(ly, 100.0f, 168.0f) : clamp_f32(ly, 996.0f, 1064.0f);
        float mine = dist(k->x, k->y, lx, ly);
        // He claims when he is within 26 of the landing point, or when he beats the nearest
        // opponent there by 0.06 s. The landing point is predicted 0.24 s ahead and held near the
        // goal.
        if (mine <= 26.0f || mine / (1.0f + g) + 0.06f < opponent_time(other, lx, ly, 112.0f))
        {
            // Close enough and the ball at catching height: he jumps for it. Otherwise he runs to
            // where it will be in 0.22 s.
            if (dist(k->x, k->y, b->x, b->y) <= 26.0f && b->vz <= 75.0f && b->z >= 7.5f &&
                b->z <= 26.0f)
            {
                start_dive(k, KEEPER_CLAIMING, DIVE_CATCH_JUMP, 0.36f, clamp_f32(b->x, 312.0f, 476.0f),
                           b->y, skill(k, SKILL_HD) * 2.5f + 124.0f);
                k->dive_side = b->x >= k->x ? 1.0f : -1.0f;
                return;
            }
            tx = clamp_f32(b->x + 0.22f * b->vx, 308.0f, 480.0f);
            ty = b->y + 0.22f * b->vy;
            ty = d > 0 ? clamp_f32(ty, 100.0f, 178.0f) : clamp_f32(ty, 986.0f, 1064.0f);
            k->keeper_mode = KEEPER_CLAIMING;
            chosen = true;
        }
    }

    // 2. A man through on goal.
    if (!chosen && b->owner_team == 1 - team && b->owner_player >= 1 &&
        b->owner_player < MATCH_TEAM_PLAYERS && t > 24.0f && t < 108.0f && u < 64.0f &&
        t > fabsf(k->y - G) + 4.0f)
    {
        const PlayerState* c = &other->players[b->owner_player];
        bool facing = -(float)d * c->facing_y > 0.25f;
        bool running = -(float)d * c->vy > 25.0f;
        if (facing || running)
        {
            // He stays home, marked as covered, if a team-mate is goal-side within 38 across of
            // the ball. He also stays if another attacker near the ball's line and central, but
            // not within 26 across of it, has no defender within 30.
            bool covered = false;
            for (int s = 1; s < MATCH_TEAM_PLAYERS && !covered; s++)
            {
                const PlayerState* q = &side->players[s];
                if (!q->off_pitch && fabsf(q->y - G) < t - 4.0f && fabsf(q->x - b->x) <= 38.0f)
                    covered = true;
            }
            for (int s = 1; s < MATCH_TEAM_PLAYERS && !covered; s++)
            {
                const PlayerState* a = &other->players[s];
                if (a->off_pitch || s == b->owner_player)
                    continue;
                if (fabsf(a->y - b->y) > 38.0f || fabsf(a->x - 394.0f) > 75.0f ||
                    fabsf(a->x - b->x) <= 26.0f)
                    continue;
                bool marked = false;
                for (int q = 1; q < MATCH_TEAM_PLAYERS && !marked; q++)
                {
                    const PlayerState* df = &side->players[q];
                    marked = !df->off_pitch && dist(df->x, df->y, a->x, a->y) <= 30.0f;
                }
                if (!marked)
                    covered = true;
            }
            if (!covered)
            {
                if (dist(k->x, k->y, b->x, b->y) <= 26.0f)
                {
                    start_dive(k, KEEPER_DIVING, DIVE_SMOTHER, 0.32f,
                               clamp_f32(0.72f * b->x + 110.32f, 347.0f, 441.0f),
                               b->y - 7.0f * (float)d, 18.0f);
                    return;
                }
                tx = clamp_f32(0.72f * b->x + 110.32f, 348.0f, 440.0f);
                // He comes out to 14 short of the ball, between 8 and 52 from his line.
                ty = G + (float)d * clamp_f32(t - 14.0f, 8.0f, 52.0f);
                k->keeper_mode = KEEPER_CLOSING_DOWN;
                chosen = true;
            }
        }
    }

    // 3. A loose ball on the ground he gets to first.
    if (!chosen && loose && b->z < 20.0f)
    {
        // A ball close to goal is collected outright. Farther out he only goes if he wins the race
        // by 0.12 s.
        bool near = t < 52.0f && u < 70.0f && b->z < 16.0f && (toward > 12.0f || t < 32.0f);
        bool race = false;
        if (!near && t < 114.0f && u < 117.92f)
            race = dist(k->x, k->y, b->x, b->y) / (1.0f + g) + 0.12f <
                   opponent_time(other, b->x, b->y, 115.0f);
        if (near || race)
        {
            tx = clamp_f32(b->x, 276.08f, 511.92f);
            ty = b->y;
            k->keeper_mode = KEEPER_COLLECTING;
            chosen = true;
        }
    }

    // 4. Positioning on the bisector of the posts.
    if (!chosen)
    {
        k->keeper_mode = KEEPER_POSITIONING;
        // Depth off the line: for t 100, 0.42 * t is clamped to 28, against 32 - 5.5 = 26.5,
        // giving F 26.5. A wide ball, u over 34, shrinks it, but never below 5.5.
        float F = fmaxf(6.0f, fminf(clamp_f32(0.42f * t, 5.5f, 28.0f), 32.0f - 0.055f * t));
        if (u > 34.0f && t < 175.0f)
            F = fmaxf(5.5f, F * (1.0f - 0.62f * clamp_f32((u - 34.0f) / 110.0f, 0.0f, 1.0f)));
        // The unit vectors from the ball to each post, 342 and 446, are summed into the bisector
        // of the angle. Where it crosses the line at depth F gives his x.
        float ax = 342.0f - b->x, ay = G - b->y;
        float bx = 446.0f - b->x, by = G - b->y;
        float al = sqrtf(ax * ax + ay * ay), bl = sqrtf(bx * bx + by * by);
        float x;
        float B = (al > 0.001f ? ay / al : 0.0f) + (bl > 0.001f ? by / bl : 0.0f);
        if (fabsf(B) > 0.08f && t > F + 4.0f)
        {
            float Sx = (al > 0.001f ? ax / al : 0.0f) + (bl > 0.001f ? bx / bl : 0.0f);
            float s = (G + (float)d * F - b->y) / B;
            x = b->x + s * Sx;
            // From a wide angle inside 120, up to 42% of the way is taken toward the near post.
            if (t < 120.0f && u > 46.0f)
            {
                float n = clamp_f32((u - 46.0f) / 110.0f, 0.0f, 0.42f);
                float post = b->x >= 394.0f ? 440.0f : 348.0f;
                x += (post - x) * n;
            }
        }
        else
            x = 394.0f + clamp_f32(0.95f - t / 540.0f, 0.16f, 0.85f) * (b->x - 394.0f);
        tx = clamp_f32(x, 346.0f, 442.0f);
        ty = G + (float)d * F;
        bool threat = b->owner_team == 1 - team || other->charging;
        ready = t < 230.0f && u < 175.0f && threat;
    }

    // E. Moving.
    float gap = dist(k->x, k->y, tx, ty);
    bool urgent = k->keeper_mode == KEEPER_COLLECTING || k->keeper_mode == KEEPER_CLOSING_DOWN;
    int32_t weather = m->conditions.weather;
    if (gap > 1.8f)
    {
        bool quick = urgent || k->keeper_mode == KEEPER_CLAIMING || gap > 32.0f;
        // Speed is capped by 5.8 times the gap, so he eases in, and by his pace. The pace is
        // raised when he is urgent, claiming, or far off.
        float speed = fminf(5.8f * gap, g * (quick ? 1.08f : 0.92f));
        float accel = (urgent || gap > 32.0f) ? 740.0f : 680.0f;
        steer_player(k, (tx - k->x) / gap * speed, (ty - k->y) / gap * speed, accel, weather, dt);
    }
    else
        steer_player(k, 0.0f, 0.0f, 700.0f, weather, dt);
    bool running_out = k->keeper_mode == KEEPER_COLLECTING || k->keeper_mode == KEEPER_CLAIMING;
    // He keeps facing the ball except while running out more than 8 away.
    if (!(running_out && gap > 8.0f))
        face_towards_point(k, b->x, b->y, d, dt);

    // Settledness rises at 320 a second while he is ready near his spot and falls at 260
    // otherwise. At 41 or more it shortens his reaction in read_shot.
    if (ready && gap <= 14.0f)
    {
        change_set_level(k, dt * 320.0f);
        if (other->charging && k->landing_squash < 0.35f)
            k->landing_squash = 0.35f;
    }
    else
        change_set_level(k, -dt * 260.0f);
}

// Every release of the ball from his hands.
static void release(MatchRecord* m, int32_t team, PlayerState* k, float dx, float dy, float speed,
                    float lift)
{
    // Releases through kick_ball as slot 0, not a shot and with no offside tracking. Slot 0 also
    // means no aftertouch and no change to the assist chain.
    kick_ball(m, team, 0, dx, dy, speed, lift, 0, 0);
    k->hold_timer = 0.0f;
    k->keeper_mode = KEEPER_POSITIONING;
}

static float nearest_opponent_dist(const TeamState* other, float x, float y)
{
    // 1e9 when no outfield opponent is on the pitch.
    float best = 1e9f;
    for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
    {
        const PlayerState* o = &other->players[s];
        if (!o->off_pitch)
            best = fminf(best, dist(o->x, o->y, x, y));
    }
    return best;
}

// F.1 The human steers him in his box and throws or punts.
static void hold_human(MatchRecord* m, int32_t team, PlayerState* k, const PlayerInput* in,
                       float dt)
{
    TeamState* side = &m->teams[team];
    int32_t d = side->attack_dir < 0 ? -1 : 1;
    int32_t weather = m->conditions.weather;
    float il = sqrtf(in->x * in->x + in->y * in->y);
    if (il < 0.1f)
    {
        steer_player(k, 0.0f, 0.0f, 500.0f, weather, dt);
        k->facing_x = 0.0f;
        k->facing_y = (float)d;
    }
    else
    {
        float sx = in->x, sy = in->y;
        if (il > 1.0f)
        {
            sx /= il;
            sy /= il;
        }
        steer_player(k, sx * 68.0f, sy * 68.0f, 480.0f, weather, dt);
        // The facing stays a unit vector along the stick.
        k->facing_x = in->x / il;
        k->facing_y = in->y / il;
    }
    // He is kept inside his own box area whichever end he defends.
    k->x = clamp_f32(k->x, 276.08f, 511.92f);
    k->y = d > 0 ? clamp_f32(k->y, 102.0f, 204.0f) : clamp_f32(k->y, 960.0f, 1062.0f);

    bool go = false;
    // A press starts a charge. Holding builds it, and letting go, or reaching 0.58 s, fires it.
    if (in->fire_pressed)
    {
        side->charging = 1;
        side->charge_time = 0.0f;
    }
    else if (side->charging)
    {
        if (in->fire_held)
            side->charge_time += dt;
        if (in->fire_released || !in->fire_held || side->charge_time >= 0.58f)
            go = true;
    }
    if (!go && k->hold_timer >= 5.5f)
    {
        // Time-wasting is not allowed: out it goes with what he has.
        if (!side->charging)
            side->charge_time = 0.12f;
        go = true;
    }
    if (!go)
        return;

    float charge = side->charge_time;
    float dx = 0.0f, dy = (float)d;
    if (il > 0.1f)
    {
        dx = in->x;
        dy = in->y;
        // The release is never allowed backward: a stick with less than 0.15 forward gets 0.55
        // forward.
        if (dy * (float)d < 0.15f)
            dy = 0.55f * (float)d;
    }
    float dl = sqrtf(dx * dx + dy * dy);
    dx /= dl;
    dy /= dl;
    side->charge_time = 0.0f;
    side->charging = 0;

    // A charge under 0.22 throws to the best team-mate in the cone, or lobs along the aim if there
    // is none. A longer charge punts.
    if (charge < 0.22f)
    {
        int32_t best = -1;
        float best_score = 0.0f;
        for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
        {
            const PlayerState* q = &side->players[s];
            if (q->off_pitch)
                continue;
            float r = dist(q->x, q->y, k->x, k->y);
            if (r < 36.0f || r > 300.0f)
                continue;
            float c = ((q->x - k->x) * dx + (q->y - k->y) * dy) / r;
            if (c < 0.3f)
                continue;
            float score = 220.0f * c - 0.25f * r;
            if (pass_lane_clear(m, 1 - team, k->x, k->y, q->x, q->y, 18.0f))
                score += 65.0f;
            if (best < 0 || score > best_score)
            {
                best = s;
                best_score = score;
            }
        }
        if (best < 0)
        {
            release(m, team, k, dx, dy, 265.0f, 34.0f);
            return;
        }
        const PlayerState* q = &side->players[best];
        float ax = q->x + 0.2f * q->vx - k->x;
        float ay = q->y + 0.2f * q->vy - k->y;
        float r = sqrtf(ax * ax + ay * ay);
        // The aim leads the team-mate by 0.2 s. For r 100 the speed is 265, and beyond 155 the
        // throw is lifted to 46.
        release(m, team, k, ax, ay, clamp_f32(0.55f * r + 210.0f, 225.0f, 325.0f),
                r > 155.0f ? 46.0f : 22.0f);
        side->controlled = best;
        return;
    }
    // A charge of 0.58 gives p 1: speed SH*6 + 430 and lift 177. A charge of 0.22 gives p 0.25:
    // speed SH*6 + 336 and lift 130.5.
    float p = clamp_f32((charge - 0.15f) / 0.43f, 0.25f, 1.0f);
    release(m, team, k, dx, dy, skill(k, SKILL_SH) * 6.0f + 125.0f * p + 305.0f,
            62.0f * p + 115.0f);
}

// F.2 The computer's keeper walks out and distributes.
static void hold_cpu(MatchRecord* m, int32_t team, PlayerState* k, float dt)
{
    TeamState* side = &m->teams[team];
    const TeamState* other = &m->teams[1 - team];
    int32_t d = side->attack_dir < 0 ? -1 : 1;
    float G = team_own_goal_y(side);
    // He walks toward centre and 34 out from his goal line at a rate proportional to the distance.
    steer_player(k, 2.2f * (394.0f - k->x), 2.6f * (G + 34.0f * (float)d - k->y), 440.0f,
                 m->conditions.weather, dt);
    k->facing_x = 0.0f;
    k->facing_y = (float)d;

    // He releases sooner when his side is behind at clock 70 or later, or plays on the counter.
    bool chasing_game = side->goals < other->goals && m->clock >= 70.0f;
    bool counter = side->mentality == MENTALITY_COUNTER_ATTACK;
    float release_time = (chasing_game || counter) ? 0.68f : 1.15f;
    float throw_chance = chasing_game ? 0.82f : 0.76f;
    if (k->hold_timer < release_time)
        return;

    int32_t best = -1;
    float best_score = 0.0f;
    for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
    {
        const PlayerState* q = &side->players[s];
        if (q->off_pitch)
            continue;
        float r = dist(q->x, q->y, k->x, k->y);
        if (r < 62.0f || r > 330.0f)
            continue;
        // Throw targets must lie within 62..330, pass the interception test and have no opponent
        // within 56. The score favours width and space and penalises distance; forwards moving
        // up-field gain when chasing or countering.
        if (!pass_is_safe(m, 1 - team, k->x, k->y, q->x, q->y, 275.0f, r > 175.0f ? 48.0f : 22.0f))
            continue;
        float od = nearest_opponent_dist(other, q->x, q->y);
        if (od < 56.0f)
            continue;
        float score = 0.45f * fabsf(q->x - 394.0f) + 1.35f * od - 0.12f * r;
        if ((chasing_game || counter) && (q->role == ROLE_MD || q->role == ROLE_FW))
            score += 0.3f * (float)d * (q->y - k->y);
        if (best < 0 || score > best_score)
        {
            best = s;
            best_score = score;
        }
    }

    // Even with a target he throws only with the chance given by throw_chance. Otherwise he kicks
    // long to the best attacker, aimed 28 ahead of him with up to 17 of random spread across.
    if (best >= 0 && match_rand() < throw_chance)
    {
        const PlayerState* q = &side->players[best];
        float ax = clamp_f32(q->x + 0.22f * q->vx, 100.0f, 688.0f);
        float ay = clamp_f32(q->y + 0.22f * q->vy, 110.0f, 1054.0f);
        float r = dist(ax, ay, k->x, k->y);
        float speed = clamp_f32(0.54f * r + 222.0f, 232.0f, 335.0f);
        float lift = r > 175.0f ? 50.0f : 22.0f;
        release(m, team, k, ax - k->x, ay - k->y, speed, lift);
        float drag = lift >= 42.0f ? 0.2f : weather_ball_drag(m->conditions.weather);
        set_pass_target(m, team, 0, best, ax, ay, ball_travel_time(r, speed, drag));
        return;
    }

    float n = match_rand();
    int32_t target = pick_best_attacker(side);
    if (target >= 0)
    {
        const PlayerState* q = &side->players[target];
        float ax = q->x + (n - 0.5f) * 34.0f;
        float ay = q->y + 28.0f * (float)d;
        float r = dist(ax, ay, k->x, k->y);
        float speed = clamp_f32(skill(k, SKILL_SH) * 6.0f + 0.22f * r + 295.0f, 320.0f, 395.0f);
        release(m, team, k, ax - k->x, ay - k->y, speed, 155.0f);
        set_pass_target(m, team, 0, target, ax, q->y + 24.0f * (float)d,
                        ball_travel_time(r, speed, 0.2f));
        return;
    }
    // With no attacker to find, he kicks high up-field, angled left or right at random.
    release(m, team, k, n < 0.5f ? -0.45f : 0.45f, (float)d, 345.0f, 165.0f);
}

void update_goalkeeper(MatchRecord* m, int32_t team, const PlayerInput* input, float dt)
{
    if (!m || team < 0 || team > 1)
        return;
    TeamState* side = &m->teams[team];
    PlayerState* k = &side->players[0];
    // A keeper off the pitch, fallen or staggering does nothing this frame.
    if (k->off_pitch || k->fallen_timer > 0.0f || k->stagger_timer > 0.0f)
        return;
    BallState* b = &m->ball;

    // F. Holding the ball.
    if (b->owner_team == team && b->owner_player == 0)
    {
        k->hold_timer += dt;
        k->keeper_mode = KEEPER_HOLDING;
        k->keeper_set = 0;
        int32_t d = side->attack_dir < 0 ? -1 : 1;
        float G = team_own_goal_y(side);
        TeamState* other = &m->teams[1 - team];
        for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
        {
            // Opponents give him room to release it.
            PlayerState* o = &other->players[s];
            // Opponents in a zone around his goal are pushed up-field at 96 a second while he
            // holds the ball.
            if (!o->off_pitch && fabsf(o->x - 394.0f) < 150.08f && fabsf(o->y - G) < 136.0f)
                o->y += (float)d * 96.0f * dt;
        }
        if (input)
            hold_human(m, team, k, input, dt);
        else
            hold_cpu(m, team, k, dt);
        return;
    }

    // The order matters: holding comes first, then a dive in progress, then recovery, then shot
    // reading, and only then positioning.
    if (k->dive_timer > 0.0f)
    {
        step_dive(m, k, dt);
        return;
    }
    if (k->dive_recovery_timer > 0.0f)
    {
        k->dive_recovery_timer -= dt;
        steer_player(k, 0.0f, 0.0f, 520.0f, m->conditions.weather, dt);
        face_towards_point(k, b->x, b->y, side->attack_dir < 0 ? -1 : 1, dt);
        return;
    }
    if (read_shot(m, team, k, dt))
        return;
    play_without_ball(m, team, k, dt);
}
