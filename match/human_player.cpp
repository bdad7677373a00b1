// human_player.cpp -- the player a human controls.
//
// The stick runs him, fire charges a shot or taps a pass with the ball and
// heads, slides or switches without it; a just-struck ball can still be bent
// with the stick for a moment (aftertouch).
#include "match/human_player.h"

#include <math.h>

#include "match/ball_striking.h"
#include "match/match_setup.h"
#include "match/player_body.h"
#include "match/team_shape.h"
#include "presentation/match_sound.h"
#include "platform/clamp.h"

// Straight-line distance in pitch units; the control pick, the header reach and the slide reach
// below all measure against it.
static float dist(float ax, float ay, float bx, float by)
{
    float dx = ax - bx, dy = ay - by;
    return sqrtf(dx * dx + dy * dy);
}

// 1. Who is under the human's control this tick.
static int32_t pick_controlled(MatchRecord* m, int32_t team)
{
    TeamState* side = &m->teams[team];
    const BallState* b = &m->ball;
    int32_t c = side->controlled;
    // A ball held by slot 0 counts as owned, but the next test only hands control to slots 1 and
    // up, so a keeper holding the ball leaves the current man in control (the last branch is
    // skipped because own_ball is true).
    bool own_ball = b->owner_team == team && b->owner_player >= 0;
    if (own_ball && b->owner_player >= 1 && b->owner_player < MATCH_TEAM_PLAYERS &&
        !side->players[b->owner_player].off_pitch)
        c = b->owner_player;
    else if (c < 1 || c >= MATCH_TEAM_PLAYERS || side->players[c].off_pitch)
        c = nearest_outfield_player(side, b->x, b->y);
    else if (!own_ball)
    {
        int32_t n = nearest_outfield_player(side, b->x, b->y);
        const PlayerState* np = &side->players[n];
        const PlayerState* cp = &side->players[c];
        // Switches only when the nearest man is more than 46 units closer than the current one, so
        // control does not flicker between two near-equal players; current 140 away, nearest 100
        // keeps control (146 is not under 140), nearest 90 switches (136 is).
        if (n != c && dist(np->x, np->y, b->x, b->y) + 46.0f < dist(cp->x, cp->y, b->x, b->y))
            c = n;
    }
    side->controlled = c;
    return c;
}

// 2. Bending the ball just struck by this side.
static void aftertouch(MatchRecord* m, int32_t team, const PlayerInput* in, float dt)
{
    BallState* b = &m->ball;
    float il = sqrtf(in->x * in->x + in->y * in->y);
    float ground = sqrtf(b->vx * b->vx + b->vy * b->vy);
    // Bending needs the strike window still open for this side, the stick pushed past 0.1 and the
    // ball rolling faster than 40 along the ground; the speed test also keeps the division below
    // away from zero.
    if (!(b->aftertouch_timer > 0.0f) || b->aftertouch_team != team || !(il > 0.1f) ||
        !(ground > 40.0f))
        return;
    float ux = b->vx / ground, uy = b->vy / ground;
    // s is the cross product of the ball's unit heading with the stick (sideways push) and a is
    // the dot product (push along the flight); sideways push adds spin, along-flight push adds dip
    // and takes vertical speed away.
    float s = ux * in->y - uy * in->x;
    float a = ux * in->x + uy * in->y;
    b->spin = clamp_f32(b->spin + 460.0f * s * dt, -310.0f, 310.0f);
    b->dip = clamp_f32(b->dip + 200.0f * a * dt, -130.0f, 165.0f);
    b->vz -= 115.0f * a * dt;
}

void update_human_player(MatchRecord* m, int32_t team, const PlayerInput* in, float dt)
{
    // Only sides 0 and 1 exist; any other value or a null pointer makes the call do nothing.
    if (!m || !in || team < 0 || team > 1)
        return;
    TeamState* side = &m->teams[team];
    BallState* b = &m->ball;
    int32_t slot = pick_controlled(m, team);
    PlayerState* p = &side->players[slot];
    // Runs before the down-or-sliding check, so a striker who has just gone to ground can still
    // bend his shot.
    aftertouch(m, team, in, dt);

    // 3. Out of his hands while down or sliding.
    if (p->off_pitch || p->slide_timer > 0.0f || p->stagger_timer > 0.0f ||
        p->fallen_timer > 0.0f || p->getup_timer > 0.12f)
        return;

    // 4. Top speed.
    float sp = (float)p->skills[SKILL_SP];
    float ct = (float)p->skills[SKILL_CT];
    int32_t weather = m->conditions.weather;
    // Skill 5 gives 38+72 = 110 and skill 6 gives 45.6+72+8.2 = 125.8 before fitness and weather,
    // so the extra term rewards only skills of 6 and up. With the ball the control skill scales
    // it, e.g. 5 gives 0.845.
    float V = player_fitness_factor(p) *
              (sp * 7.6f + 72.0f + (sp >= 6.0f ? (sp - 5.0f) * 8.2f : 0.0f)) *
              weather_run_factor(weather);
    bool has_ball = b->owner_team == team && b->owner_player == slot;
    if (has_ball)
        V *= ct * 0.017f + 0.76f;

    // 5. Help to meet a pass meant for him.
    float ix = in->x, iy = in->y;
    bool loose = b->owner_team < 0 || b->owner_player < 0;
    if (!has_ball && loose && m->pass.team == team && m->pass.receiver == slot)
    {
        // Aims at where the ball will be 0.14 s ahead. The help applies only between 8 and 140
        // units away, so it neither jitters on top of the ball nor pulls a far man across the
        // pitch.
        float ax = b->x + 0.14f * b->vx - p->x;
        float ay = b->y + 0.14f * b->vy - p->y;
        float al = sqrtf(ax * ax + ay * ay);
        if (al >= 8.0f && al <= 140.0f)
        {
            float qx = ax / al, qy = ay / al;
            if (sqrtf(ix * ix + iy * iy) <= 0.05f)
            {
                ix = qx;
                iy = qy;
            }
            else
            {
                // A stick already in use is blended 45/55 with the assist direction; the result
                // may be shorter than 1, and a short input slows the run because the steer target
                // is V times the input.
                ix = 0.45f * ix + 0.55f * qx;
                iy = 0.45f * iy + 0.55f * qy;
            }
        }
    }

    // 6. Movement; the facing follows the run.
    float il = sqrtf(ix * ix + iy * iy);
    float accel_factor = weather_accel_factor(weather);
    if (il > 0.05f)
    {
        // Normalised only when longer than 1, so a half-pushed stick asks for half speed.
        if (il > 1.0f)
        {
            ix /= il;
            iy /= il;
        }
        steer_player(p, V * ix, V * iy, 580.0f * accel_factor, weather, dt);
    }
    else
        steer_player(p, 0.0f, 0.0f, 520.0f * accel_factor, weather, dt);

    float sh = (float)p->skills[SKILL_SH];
    if (has_ball)
    {
        // 7. Charge a shot, or tap a pass.
        if (in->fire_pressed)
        {
            // Pressing only starts the charge and returns; the shot or pass is decided on later
            // ticks while fire is held or after it is released.
            side->charging = 1;
            side->charge_time = 0.0f;
            return;
        }
        if (!side->charging)
            return;
        if (in->fire_held)
        {
            side->charge_time += dt;
            // Holding for 0.52 s fires a full-power shot without waiting for release; power is
            // sh*12+338, e.g. 398 for shooting skill 5.
            if (side->charge_time >= 0.52f)
            {
                kick_ball(m, team, slot, p->facing_x, p->facing_y, sh * 12.0f + 338.0f, 86.0f, 1,
                          0);
                side->charging = 0;
                side->charge_time = 0.0f;
                return;
            }
        }
        if (in->fire_released || !in->fire_held)
        {
            float charge = side->charge_time;
            side->charging = 0;
            side->charge_time = 0.0f;
            // Anything under 0.21 s is a tap pass, aimed along the stick or, with the stick
            // centred, along the facing.
            if (charge < 0.21f)
            {
                float sl = sqrtf(in->x * in->x + in->y * in->y);
                if (sl < 0.1f)
                    choose_pass(m, team, slot, p->facing_x, p->facing_y);
                else
                    choose_pass(m, team, slot, in->x, in->y);
            }
            else
            {
                // Charge 0.355 s gives c = 0.165/0.33 = 0.5, so with shooting skill 5 the power is
                // 55+54+255 = 364 and the lift 33+24 = 57.
                float c = clamp_f32((charge - 0.19f) / 0.33f, 0.0f, 1.0f);
                kick_ball(m, team, slot, p->facing_x, p->facing_y, sh * 11.0f + 108.0f * c + 255.0f,
                          66.0f * c + 24.0f, 1, 0);
            }
        }
        return;
    }

    // 8. Without the ball: head it, slide in, or switch to the nearest man.
    side->charging = 0;
    side->charge_time = 0.0f;
    if (!in->fire_pressed)
        return;
    float bd = dist(p->x, p->y, b->x, b->y);
    float speed = sqrtf(p->vx * p->vx + p->vy * p->vy);
    // A header needs the ball 5 to 30 high within 28 units; he only jumps if grounded, with jump
    // speed hd*7.5+115.
    if (b->z >= 5.0f && b->z <= 30.0f && bd <= 28.0f)
    {
        float hd = (float)p->skills[SKILL_HD];
        if (p->z < 2.0f)
            p->vz = hd * 7.5f + 115.0f;
        kick_ball(m, team, slot, p->facing_x, p->facing_y, hd * 13.0f + 278.0f, 38.0f, 1, 0);
    }
    else if (speed > 36.0f && bd <= 82.0f)
    {
        // A slide needs him running faster than 36 with the ball within 82; it costs 0.028
        // stamina, floored at 0.
        start_slide_tackle(p, weather);
        p->stamina = clamp_f32(p->stamina - 0.028f, 0.0f, 1.0f);
        play_sfx(SFX_KICK, 0.32f);
    }
    else
        side->controlled = nearest_outfield_player(side, b->x, b->y);
}
