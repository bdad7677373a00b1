// player_body.cpp -- the physical model of a footballer on the pitch.
//
// Controllers only ask for a velocity (steer_player), turn the player, or
// trigger a slide, a fall or a jump; everything else follows from the timers
// stepped here once per tick.
#include "match/player_body.h"
#include "platform/clamp.h"
#include "platform/hash.h"

#include <math.h>
#include <string.h>

static float skill(const PlayerState* p, int index)
{
    return (float)p->skills[index];
}

// Projects the world velocity onto the facing, assumed unit: forward_speed is the dot product and
// side_speed the component along (-facing_y, facing_x). For example, facing (0,1) with velocity
// (10,0) gives forward 0 and side -10.
static void update_local_speeds(PlayerState* p)
{
    p->forward_speed = p->vx * p->facing_x + p->vy * p->facing_y;
    p->side_speed = -p->facing_y * p->vx + p->facing_x * p->vy;
}

// Blends the facing toward a unit target; a result too short keeps the old one.
static void blend_facing(PlayerState* p, float tx, float ty, float t)
{
    float fx = p->facing_x + (tx - p->facing_x) * t;
    float fy = p->facing_y + (ty - p->facing_y) * t;
    // Renormalising keeps the facing a unit vector. When the target is nearly opposite the current
    // facing and t is near 0.5, the blend shrinks toward zero length; the old facing is then kept
    // rather than divided by almost nothing.
    float len = sqrtf(fx * fx + fy * fy);
    if (len < 0.001f)
        return;
    p->facing_x = fx / len;
    p->facing_y = fy / len;
}

void steer_player(PlayerState* p, float dvx, float dvy, float a, int32_t weather, float dt)
{
    if (!p)
        return;
    // k is a grip factor. Balance under 0.5 scales it by 0.72, and CT adds 0.042 per point on a
    // base of 0.84. For example, CT 5 at full balance gives 1.05, and rain lowers that to 0.798. k
    // only reshapes the acceleration through the clamps below.
    float k = (p->balance < 0.5f ? 0.72f : 1.0f) * (skill(p, SKILL_CT) * 0.042f + 0.84f);
    if (weather == WEATHER_RAINY)
        k *= 0.76f;
    else if (weather == WEATHER_SNOWY)
        k *= 0.78f;
    else if (weather == WEATHER_HOT)
        k *= 1.04f;

    float vx = p->vx, vy = p->vy;
    float sv = sqrtf(vx * vx + vy * vy);
    float sd = sqrtf(dvx * dvx + dvy * dvy);
    // c is the cosine between the current and the desired velocity. Below 0.25 the heading changes
    // by more than about 75 degrees; below 0.06, by more than about 87. The braking branch is
    // reached only when sv > 68 and the desired speed is at most 15, that is, stopping from a run.
    if (sv > 46.0f && sd > 15.0f)
    {
        float c = (vx * dvx + vy * dvy) / (sv * sd);
        if (c < 0.25f)
        {
            // A sharp turn: less grip, and a reversal at speed skids.
            a *= clamp_f32(k * 0.34f + 0.66f, 0.58f, 1.02f);
            // A skid starts only when none is running, so holding a reversal does not keep
            // extending it.
            if (sv > 68.0f && c < 0.06f && p->skid_timer <= 0.0f)
                p->skid_timer =
                    (weather == WEATHER_RAINY || weather == WEATHER_SNOWY) ? 0.25f : 0.18f;
        }
        else
            a *= clamp_f32(k * 0.12f + 0.92f, 0.85f, 1.08f);
    }
    else if (sv > 68.0f)
    {
        // Braking from a run.
        a *= clamp_f32(k * 0.28f + 0.74f, 0.65f, 1.05f);
        if (p->skid_timer <= 0.0f)
            p->skid_timer = 0.14f;
    }

    // The velocity moves toward the desired one by at most a*dt along the error. For example, with
    // a = 300 and dt = 0.02 the step is 6: an error of 4 snaps straight to the target, and an
    // error of 20 moves 6 toward it.
    float ex = dvx - vx, ey = dvy - vy;
    float el = sqrtf(ex * ex + ey * ey);
    float step = a * dt;
    float nvx, nvy;
    if (el <= step || el < 0.001f)
    {
        nvx = dvx;
        nvy = dvy;
    }
    else
    {
        nvx = vx + ex / el * step;
        nvy = vy + ey / el * step;
    }
    p->vx = nvx;
    p->vy = nvy;
    p->x += nvx * dt;
    p->y += nvy * dt;

    // Acceleration is the finite difference of this tick's velocity change, clamped to ±720. It
    // stays zero for a tiny dt so the division cannot blow up.
    float ax = 0.0f, ay = 0.0f;
    if (dt > 0.0005f)
    {
        ax = clamp_f32((nvx - vx) / dt, -720.0f, 720.0f);
        ay = clamp_f32((nvy - vy) / dt, -720.0f, 720.0f);
    }

    // The old facing is kept so that turn_blend can measure how far the facing rotated this tick.
    float old_fx = p->facing_x, old_fy = p->facing_y;
    float ns = sqrtf(nvx * nvx + nvy * nvy);
    // The facing follows the velocity only above speed 10, at a rate of CT*0.75 + 9.5 per second.
    // Stride advances with distance travelled and is divided by height_scale, so a taller body
    // cycles more slowly. A height_scale of 0.5 or less counts as 1.
    if (ns > 10.0f)
    {
        blend_facing(p, nvx / ns, nvy / ns, clamp_f32((skill(p, SKILL_CT) * 0.75f + 9.5f) * dt, 0, 1));
        float hs = p->height_scale > 0.5f ? p->height_scale : 1.0f;
        p->stride += ns * dt * 0.095f / hs;
    }

    float lean_t = clamp_f32(11.0f * dt, 0.0f, 1.0f);
    // The lean target is velocity/210 plus acceleration/680 on each axis, each clamped to ±1. The
    // lean eases toward it at 11 per second.
    float lx = clamp_f32(nvx / 210.0f + ax / 680.0f, -1.0f, 1.0f);
    float ly = clamp_f32(nvy / 210.0f + ay / 680.0f, -1.0f, 1.0f);
    p->lean_x += (lx - p->lean_x) * lean_t;
    p->lean_y += (ly - p->lean_y) * lean_t;

    float turn_target = 0.0f;
    if (dt > 0.0005f)
    {
        // The cross product of the old and new facing is the sine of the angle turned. Divided by
        // dt and scaled by 0.14 it becomes a turn rate: turning 0.1 rad in 0.02 s gives about
        // 0.70.
        float cross = old_fx * p->facing_y - old_fy * p->facing_x;
        turn_target = clamp_f32(cross / dt * 0.14f, -1.0f, 1.0f);
    }
    p->turn_blend += (turn_target - p->turn_blend) * clamp_f32(10.0f * dt, 0.0f, 1.0f);

    update_local_speeds(p);
    // run_blend eases toward speed/132, so 132 and above reads as a full run.
    p->run_blend += (clamp_f32(ns / 132.0f, 0.0f, 1.0f) - p->run_blend) * clamp_f32(12.0f * dt, 0, 1);
}

void turn_towards_point(PlayerState* p, float x, float y, float rate, float dt)
{
    if (!p)
        return;
    float dx = x - p->x, dy = y - p->y;
    float d = sqrtf(dx * dx + dy * dy);
    // Within 2 units the direction to the point is too unstable to use, so the facing is left
    // unchanged.
    if (d <= 2.0f)
        return;
    blend_facing(p, dx / d, dy / d, clamp_f32(rate * dt, 0.0f, 1.0f));
}

void face_towards_point(PlayerState* p, float x, float y, int32_t attack_dir, float dt)
{
    if (!p)
        return;
    float dir = attack_dir < 0 ? -1.0f : 1.0f;
    float dx = x - p->x, dy = y - p->y;
    float d = sqrtf(dx * dx + dy * dy);
    // When the point is closer than 4, the target is straight up the pitch along the attack
    // direction.
    float tx = 0.0f, ty = dir;
    if (d >= 4.0f)
    {
        tx = dx / d;
        ty = dy / d;
        // The forward component is raised to 0.42 and the vector renormalised. For example, with
        // attack_dir 1 and a direction of (1,0), ty becomes 0.42, the length is about 1.085, and
        // the target becomes about (0.92, 0.39).
        if (ty * dir < 0.42f)
        {
            // Never quite turn the back on the goal he attacks.
            ty = 0.42f * dir;
            float len = sqrtf(tx * tx + ty * ty);
            tx /= len;
            ty /= len;
        }
    }
    blend_facing(p, tx, ty, clamp_f32(12.0f * dt, 0.0f, 1.0f));
}

void pick_animation_state(PlayerState* p)
{
    if (!p)
        return;
    // The tests run in priority order and the first one that holds wins, so a fallen player shows
    // ANIM_FALLEN even while airborne. s2 is the squared speed: 380 is about 19.5 squared and 22
    // about 4.7 squared.
    float s2 = p->vx * p->vx + p->vy * p->vy;
    uint8_t a;
    if (p->fallen_timer > 0.0f)
        a = ANIM_FALLEN;
    else if (p->getup_timer > 0.0f)
        a = ANIM_GETTING_UP;
    else if (p->dive_timer > 0.0f)
        a = ANIM_KEEPER_DIVE;
    else if (p->slide_timer > 0.0f)
        a = ANIM_SLIDE;
    else if (p->z > 2.2f)
        a = ANIM_AIRBORNE;
    else if (p->balance < 0.42f)
        a = ANIM_STUMBLE;
    else if (p->kick_timer > 0.0f)
        a = ANIM_KICK;
    else if (p->skid_timer > 0.0f && s2 > 380.0f)
        a = ANIM_SKID;
    else if (s2 > 22.0f)
        a = ANIM_RUN;
    else
        a = ANIM_IDLE;
    p->anim = a;
}

void update_player_body(MatchRecord* match, PlayerState* p, float dt)
{
    if (!p)
        return;
    // Without a match record the weather is treated as clear.
    int32_t weather = match ? match->conditions.weather : WEATHER_CLEAR;

    p->contact_guard_timer = fmaxf(p->contact_guard_timer - dt, 0.0f);
    p->skid_timer = fmaxf(p->skid_timer - dt, 0.0f);
    p->landing_squash = fmaxf(p->landing_squash - 5.8f * dt, 0.0f);

    // Only one of the fallen, get-up and normal branches runs per tick. A fallen body slides with
    // exponential decay, which is slower in rain (3.2 against 4.8), so he slides further. When the
    // fall ends, a 0.42 s get-up starts at balance 0.55.
    if (p->fallen_timer > 0.0f)
    {
        p->fallen_timer -= dt;
        float f = expf(-(weather == WEATHER_RAINY ? 3.2f : 4.8f) * dt);
        p->vx *= f;
        p->vy *= f;
        p->x += p->vx * dt;
        p->y += p->vy * dt;
        p->run_blend *= expf(-10.0f * dt);
        if (p->fallen_timer <= 0.0f)
        {
            p->fallen_timer = 0.0f;
            p->getup_timer = 0.42f;
            p->getup_duration = 0.42f;
            p->balance = 0.55f;
        }
    }
    else if (p->getup_timer > 0.0f)
    {
        p->getup_timer -= dt;
        float f = expf(-8.5f * dt);
        p->vx *= f;
        p->vy *= f;
        p->x += p->vx * dt;
        p->y += p->vy * dt;
        float lf = expf(-6.0f * dt);
        p->lean_x *= lf;
        p->lean_y *= lf;
        p->run_blend *= expf(-10.0f * dt);
        // While rising, balance climbs at 1.15 per second but is held between 0.55 and 1. When the
        // get-up ends it is set to 0.95.
        p->balance = clamp_f32(p->balance + 1.15f * dt, 0.55f, 1.0f);
        if (p->getup_timer <= 0.0f)
        {
            p->getup_timer = 0.0f;
            p->balance = 0.95f;
            p->stagger_timer = 0.0f;
            p->landing_squash = 0.22f;
        }
    }
    else
    {
        if (p->balance < 1.0f)
            p->balance = clamp_f32(p->balance + (skill(p, SKILL_CT) * 0.08f + 1.42f) * dt, 0, 1);
        if (p->stagger_timer > 0.0f && p->slide_timer <= 0.0f && p->dive_timer <= 0.0f)
        {
            // Stunned: out of every controller's hands, he coasts.
            float f = expf(-5.5f * dt);
            p->vx *= f;
            p->vy *= f;
            p->x += p->vx * dt;
            p->y += p->vy * dt;
            float speed = sqrtf(p->vx * p->vx + p->vy * p->vy);
            if (speed > 8.0f)
                p->stride += speed * dt * 0.085f;
            p->run_blend += (clamp_f32(speed / 132.0f, 0.0f, 1.0f) - p->run_blend) *
                            clamp_f32(10.0f * dt, 0.0f, 1.0f);
            p->lean_x *= f;
            p->lean_y *= f;
        }
    }

    // A jump starts from z = 0 because a nonzero vz alone enters this block. Gravity is 410. A
    // landing faster than 45 downward sets a squash of -vz/165, clamped to between 0.18 and 0.85;
    // landing at -100 gives about 0.61.
    if (p->z > 0.0f || p->vz != 0.0f)
    {
        p->z += p->vz * dt;
        p->vz -= 410.0f * dt;
        if (p->z <= 0.0f)
        {
            if (p->vz < -45.0f)
                p->landing_squash = clamp_f32(-p->vz / 165.0f, 0.18f, 0.85f);
            p->z = 0.0f;
            p->vz = 0.0f;
        }
    }

    // The slide runs after the branches above and overrides vx/vy with the slide velocity.
    // Friction is lowest in rain (1.55) and highest in snow (3.35). When the slide ends he keeps
    // 42% of his speed and takes a short forward get-up of 0.3 s.
    if (p->slide_timer > 0.0f)
    {
        p->slide_timer -= dt;
        float k = weather == WEATHER_RAINY ? 1.55f : (weather == WEATHER_SNOWY ? 3.35f : 2.45f);
        float f = expf(-k * dt);
        p->slide_vx *= f;
        p->slide_vy *= f;
        p->x += p->slide_vx * dt;
        p->y += p->slide_vy * dt;
        p->vx = p->slide_vx;
        p->vy = p->slide_vy;
        if (p->slide_timer <= 0.0f)
        {
            p->slide_timer = 0.0f;
            p->vx *= 0.42f;
            p->vy *= 0.42f;
            p->getup_timer = 0.3f;
            p->getup_duration = 0.3f;
            p->fell_forward = 1;
        }
    }

    // Local speeds and the animation are recomputed after every move made this tick.
    update_local_speeds(p);
    pick_animation_state(p);
}

void start_slide_tackle(PlayerState* p, int32_t weather)
{
    if (!p)
        return;
    float speed = weather == WEATHER_RAINY ? 255.0f : (weather == WEATHER_SNOWY ? 185.0f : 220.0f);
    // The facing is normalised, falling back to (0,1), because the slide velocity and the lean are
    // built from it.
    float len = sqrtf(p->facing_x * p->facing_x + p->facing_y * p->facing_y);
    if (len < 0.001f)
    {
        p->facing_x = 0.0f;
        p->facing_y = 1.0f;
    }
    else
    {
        p->facing_x /= len;
        p->facing_y /= len;
    }
    p->skid_timer = 0.0f;
    p->slide_timer = weather == WEATHER_RAINY ? 0.39f : 0.34f;
    p->lean_x = -0.85f * p->facing_x;
    p->lean_y = -0.85f * p->facing_y;
    // The slide speed is 220 in clear weather, 255 in rain and 185 in snow, plus a quarter of the
    // current velocity. For example, facing (0,1) with vy 100 in clear weather gives slide_vy 245.
    p->slide_vx = p->facing_x * speed + 0.25f * p->vx;
    p->slide_vy = p->facing_y * speed + 0.25f * p->vy;
    p->vx = p->slide_vx;
    p->vy = p->slide_vy;
    p->anim = ANIM_SLIDE;
}

void knock_down(PlayerState* p, float dir_x, float dir_y, float speed, float fallen_time,
                float hop_speed, int32_t fall_style)
{
    if (!p)
        return;
    float len = sqrtf(dir_x * dir_x + dir_y * dir_y);
    // A zero direction makes him fall along his facing.
    if (len < 0.001f)
    {
        dir_x = p->facing_x;
        dir_y = p->facing_y;
    }
    else
    {
        dir_x /= len;
        dir_y /= len;
    }
    p->vx = dir_x * speed;
    p->vy = dir_y * speed;
    // A hop is given only near the ground, so a fall in mid-air does not relaunch him.
    if (p->z < 2.0f && hop_speed > 0.0f)
        p->vz = hop_speed;
    p->balance = 0.0f;
    p->skid_timer = 0.0f;
    // getup_timer is zeroed so the fallen branch of update_player_body takes over next tick. The
    // contact guard outlasts the fall by 0.6 s, so he cannot be charged again while rising.
    p->getup_timer = 0.0f;
    p->getup_duration = 0.42f;
    p->slide_timer = 0.0f;
    p->anim = ANIM_FALLEN;
    p->fallen_timer = fallen_time;
    p->contact_guard_timer = fallen_time + 0.6f;
    p->lean_x = dir_x * 0.95f;
    p->lean_y = dir_y * 0.95f;
    // Styles 0 to 2 are stored as given. Any other value makes the fall forward only when the push
    // lies within about 75 degrees of his facing (a dot product above 0.25).
    if (fall_style >= 0 && fall_style <= 2)
        p->fell_forward = (uint8_t)fall_style;
    else
        p->fell_forward = (dir_x * p->facing_x + dir_y * p->facing_y > 0.25f) ? 1 : 0;
}

static float contact_strength(const PlayerState* p)
{
    // Fitness is 1 at stamina 0.5 or more, and 0.78 + 0.44*stamina below that, so it meets 1 at
    // 0.5 without a jump. Injury 1 cuts it to 72%.
    float fitness = p->stamina >= 0.5f ? 1.0f : 0.78f + 0.44f * p->stamina;
    if (p->injury == 1)
        fitness *= 0.72f;
    return (skill(p, SKILL_TK) * 0.045f + 0.72f + skill(p, SKILL_CT) * 0.03f) * p->build_scale *
           fitness;
}

struct ContactEntry
{
    // Slot is kept beside team because slot 0 is excluded from charges below.
    PlayerState* p;
    int32_t team;
    int32_t slot;
};

// The charge of one player by the other: balance lost, maybe knocked down
// away from him.
static void charge_balance(PlayerState* p, float other_share, float q, float F, float R,
                           float away_x, float away_y)
{
    // The guard stops a player from being charged on consecutive ticks; each charge arms it for
    // 0.44 s. A knockdown needs balance at 0.18 or below and a closing speed above 82, and it
    // pushes him away from the other player at R.
    if (p->contact_guard_timer > 0.0f)
        return;
    p->balance = clamp_f32(p->balance - q * other_share * 1.95f, 0.0f, 1.0f);
    p->contact_guard_timer = 0.44f;
    if (p->balance <= 0.18f && F > 82.0f)
        knock_down(p, away_x, away_y, R, 0.44f, 36.0f, 3);
}

void resolve_player_contacts(MatchRecord* match)
{
    if (!match)
        return;
    // The list is sized for every player of both teams, so it cannot overflow.
    ContactEntry list[2 * MATCH_TEAM_PLAYERS];
    int n = 0;
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            PlayerState* p = &match->teams[t].players[s];
            if (p->off_pitch)
                continue;
            list[n].p = p;
            list[n].team = t;
            list[n].slot = s;
            n++;
        }

    // Pairs in list order; later pairs see the moved positions.
    for (int i = 0; i < n; i++)
        for (int k = i + 1; k < n; k++)
        {
            PlayerState* A = list[i].p;
            PlayerState* B = list[k].p;
            float dx = B->x - A->x, dy = B->y - A->y;
            // A cheap box test rejects far pairs first. 153.76 is 12.4 squared, so the contact
            // radius is 12.4. Sliding players take no part in separation.
            if (fabsf(dx) > 12.4f || fabsf(dy) > 12.4f || fabsf(A->z - B->z) > 16.0f)
                continue;
            float d2 = dx * dx + dy * dy;
            if (d2 >= 153.76f || A->slide_timer > 0.0f || B->slide_timer > 0.0f)
                continue;
            // Players at the same spot are pushed apart along +x, with dist set to 0.01.
            float nx = 1.0f, ny = 0.0f, dist = 0.01f;
            if (d2 >= 0.001f)
            {
                dist = sqrtf(d2);
                nx = dx / dist;
                ny = dy / dist;
            }
            bool mates = list[i].team == list[k].team;
            // Teammates remove 42% of the overlap per tick and opponents 62%, split inversely to
            // build_scale. For example, opponents at distance 8 give u = 2.728; with builds of 1.2
            // and 0.9, A moves about 1.17 and B about 1.56.
            float u = (mates ? 0.42f : 0.62f) * (12.4f - dist);
            float wa = A->build_scale > 0.5f ? 1.0f / A->build_scale : 1.0f;
            float wb = B->build_scale > 0.5f ? 1.0f / B->build_scale : 1.0f;
            A->x -= u * nx * wa / (wa + wb);
            A->y -= u * ny * wa / (wa + wb);
            B->x += u * nx * wb / (wa + wb);
            B->y += u * ny * wb / (wa + wb);

            // Only opponents charge each other, never slot 0, and never a player who is down or
            // rising.
            if (mates || list[i].slot == 0 || list[k].slot == 0)
                continue;
            if (A->fallen_timer > 0.0f || A->getup_timer > 0.0f || B->fallen_timer > 0.0f ||
                B->getup_timer > 0.0f)
                continue;
            // F is the closing speed along the normal from A to B. It is positive only when the
            // two approach each other.
            float F = -((B->vx - A->vx) * nx + (B->vy - A->vy) * ny);
            if (F <= 0.0f)
                continue;

            float sa = contact_strength(A), sb = contact_strength(B);
            float share_a = sa / (sa + sb + 0.01f);
            float share_b = sb / (sa + sb + 0.01f);
            // Each player is pushed back in proportion to the other player's share of strength, so
            // the stronger one gives less ground.
            A->vx -= F * 0.58f * nx * share_b * 1.45f;
            A->vy -= F * 0.58f * ny * share_b * 1.45f;
            B->vx += F * 0.58f * nx * share_a * 1.45f;
            B->vy += F * 0.58f * ny * share_a * 1.45f;

            if (F > 28.0f)
            {
                float q = clamp_f32(F * 0.0042f, 0.08f, 0.55f);
                A->lean_x = clamp_f32(A->lean_x - q * nx * share_b * 1.8f, -1.0f, 1.0f);
                A->lean_y = clamp_f32(A->lean_y - q * ny * share_b * 1.8f, -1.0f, 1.0f);
                B->lean_x = clamp_f32(B->lean_x + q * nx * share_a * 1.8f, -1.0f, 1.0f);
                B->lean_y = clamp_f32(B->lean_y + q * ny * share_a * 1.8f, -1.0f, 1.0f);
            }
            if (F > 48.0f)
            {
                float q = clamp_f32((F - 40.0f) * 0.0056f, 0.06f, 0.62f);
                float R = clamp_f32(F * 0.72f, 65.0f, 115.0f);
                charge_balance(A, share_b, q, F, R, -nx, -ny);
                charge_balance(B, share_a, q, F, R, nx, ny);
            }
            OfficialsState* o = &match->officials;
            // Only a heavy contact draws the officials, and only when their attention is free; the
            // 0.3 s timer keeps the first spot.
            if (F > 92.0f && o->attention_timer <= 0.0f)
            {
                o->attention_x = (A->x + B->x) * 0.5f;
                o->attention_y = (A->y + B->y) * 0.5f;
                o->attention_timer = 0.3f;
            }
            if (F > 48.0f)
            {
                BallState* ball = &match->ball;
                // The carrier loses the ball only when unshielded and left below balance 0.28
                // after the charge. The else-if means at most one of the pair loses it per
                // contact.
                if (ball->owner_team == list[i].team && ball->owner_player == list[i].slot &&
                    A->shield_timer <= 0.0f && A->balance < 0.28f)
                {
                    ball->owner_team = -1;
                    ball->owner_player = -1;
                    ball->vx = 0.75f * B->vx + 55.0f * nx;
                    ball->vy = 0.75f * B->vy + 55.0f * ny;
                    A->touch_cooldown = 0.28f;
                }
                else if (ball->owner_team == list[k].team && ball->owner_player == list[k].slot &&
                         B->shield_timer <= 0.0f && B->balance < 0.28f)
                {
                    ball->owner_team = -1;
                    ball->owner_player = -1;
                    ball->vx = 0.75f * A->vx - 55.0f * nx;
                    ball->vy = 0.75f * A->vy - 55.0f * ny;
                    B->touch_cooldown = 0.28f;
                }
            }
        }
}

void derive_body_scale(PlayerState* p)
{
    if (!p)
        return;
    // The FNV-1a hash of the name (up to 20 characters) mixed with the shirt number makes the body
    // deterministic per player. Two bytes of it give lo and hi in the range 0 to 1.
    uint32_t h = hash_fnv1a(p->name, strnlen(p->name, 20));
    h ^= (uint32_t)p->number * 2654435761u;
    float lo = (float)(h & 255u) / 255.0f;
    float hi = (float)((h >> 8) & 255u) / 255.0f;
    float hd = skill(p, SKILL_HD), tk = skill(p, SKILL_TK), sp = skill(p, SKILL_SP);
    float hs, bs;
    // Each role has its own base and spread; the default case covers every other role. For
    // example, a GK with lo 0.5 gets a height of 1.07. The results are clamped to 0.9–1.1 and
    // 0.84–1.18.
    switch (p->role)
    {
    case ROLE_GK:
        hs = lo * 0.06f + 1.04f;
        bs = hi * 0.12f + 1.02f;
        break;
    case ROLE_DF:
        hs = lo * 0.08f + 0.98f + hd * 0.004f;
        bs = hi * 0.12f + 1.0f + tk * 0.008f;
        break;
    case ROLE_MD:
        hs = lo * 0.09f + 0.93f;
        bs = hi * 0.14f + 0.9f;
        break;
    default:
        hs = lo * 0.1f + 0.92f + hd * 0.006f - sp * 0.004f;
        bs = hi * 0.14f + 0.88f + hd * 0.01f - sp * 0.005f;
        break;
    }
    p->height_scale = clamp_f32(hs, 0.9f, 1.1f);
    p->build_scale = clamp_f32(bs, 0.84f, 1.18f);
}

void reset_player_anim(PlayerState* p)
{
    if (!p)
        return;
    p->z = 0.0f;
    p->vz = 0.0f;
    p->lean_x = 0.0f;
    p->lean_y = 0.0f;
    p->turn_blend = 0.0f;
    p->run_blend = 0.0f;
    p->forward_speed = 0.0f;
    p->side_speed = 0.0f;
    p->skid_timer = 0.0f;
    p->fallen_timer = 0.0f;
    p->getup_timer = 0.0f;
    p->contact_guard_timer = 0.0f;
    p->landing_squash = 0.0f;
    p->slide_vx = 0.0f;
    p->slide_vy = 0.0f;
    p->balance = 1.0f;
    p->getup_duration = 0.42f;
    p->anim = ANIM_IDLE;
    p->fell_forward = 0;
    // A height_scale below 0.5 is taken to mean the body was never derived.
    if (p->height_scale < 0.5f)
        derive_body_scale(p);
}
