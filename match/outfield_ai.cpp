// outfield_ai.cpp -- the computer's outfield players.
//
// One call per player per tick decides and moves: a header when the ball is
// in the air near him, a fresh plan now and then, and then either the ball
// carrier's choice (cross, shot, pass, back-pass, clearance or dribble) or
// the run off the ball (meet a pass, press, cover, mark, or hold the shape
// and find space). Per-player variety comes from the AI noise table.
#include "match/outfield_ai.h"

#include <math.h>

#include "match/ball_striking.h"
#include "match/goalkeeper.h"
#include "match/match_setup.h"
#include "match/officials.h"
#include "match/officials_comms.h"
#include "match/player_body.h"
#include "match/referee_mode.h"
#include "match/team_shape.h"
#include "presentation/match_sound.h"
#include "platform/clamp.h"

static float dist(float ax, float ay, float bx, float by)
{
    float dx = ax - bx, dy = ay - by;
    return sqrtf(dx * dx + dy * dy);
}

// Everything one call works from.
struct AiCall
{
    MatchRecord* m;
    int32_t team;
    int32_t slot;
    TeamState* side;
    TeamState* other;
    PlayerState* p;
    BallState* b;
    // Always exactly -1 or +1, taken from the sign of attack_dir. Products such as d * (y - Y) are
    // therefore positive when y lies beyond Y in the attacking direction.
    int32_t d; // attack direction
    float G;   // own goal line
    // Either 92 or 1072, chosen by d; every shot, cross and distance-to-goal test aims at the
    // point x = 394 on this line.
    float H;   // opponents' goal line
    float f;   // fitness
    // Scales with fitness c->f, so a tired player's top speed falls. The jog speed J is not scaled
    // here; callers multiply it by f themselves.
    float V;   // top speed
    float J;   // jog speed
    float A;   // acceleration
    // Starts at +0.08 or -0.07 depending on possession. The mentality switch in update_outfield_ai
    // then overrides it for four mentalities.
    float z;   // shape shift
    float a;   // ball-follow
    // Always in 0..255, because update_outfield_ai masks it with & 255.
    int32_t seed;
    bool in_poss;
    int32_t weather;
    float PA, SH, HD, TK, CT, SP, FI;
};

static float draw(AiCall* c, int32_t salt)
{
    // Reads the noise table at (seed + salt) & 255 and then advances the table by one step. Every
    // call therefore consumes a value, and different salts spread one player's draws across the
    // table.
    float v = ai_noise((c->seed + salt) & 255, 0);
    ai_noise_advance(1);
    return v;
}

static float signed_draw(AiCall* c, int32_t salt)
{
    // Maps a draw v to 2v - 1, so a value of 0.25 becomes -0.5; it is centred on zero whenever v
    // is centred on 0.5.
    return 2.0f * draw(c, salt) - 1.0f;
}

static float skill(const PlayerState* p, int index)
{
    return (float)p->skills[index];
}

static float rain_snow(int32_t weather, float rain, float snow)
{
    // Gives a per-weather multiplier: rain_snow(w, 0.97f, 0.9f) yields 0.9 in snow, 0.97 in rain
    // and 1.0 in any other weather.
    return weather == WEATHER_SNOWY ? snow : (weather == WEATHER_RAINY ? rain : 1.0f);
}

// The nearest on-pitch opponent (outfield or not) to a point.
static float nearest_opponent_dist(const TeamState* other, float x, float y)
{
    // When every opponent is off the pitch the result stays 1e9, which every caller's distance
    // threshold reads as nobody near.
    float best = 1e9f;
    for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
    {
        const PlayerState* o = &other->players[s];
        if (!o->off_pitch)
            best = fminf(best, dist(o->x, o->y, x, y));
    }
    return best;
}

// A team-mate standing offside for a forward ball from the carrier.
static bool offside_position(const AiCall* c, const PlayerState* q, float L)
{
    float dd = (float)c->d;
    bool their_half = dd * (q->y - 582.0f) > 0.0f;
    // All three conditions must hold: q is past y = 582 in the attacking direction, more than 6
    // beyond the line L, and more than 6 ahead of the carrier. Example with d = +1, L = 900 and
    // the carrier at y = 850: q at y = 910 is 10 past L and 60 past the carrier, so q is offside.
    return their_half && dd * (q->y - L) > 6.0f && dd * (q->y - c->p->y) > 6.0f;
}

// ---- 1. headers -----------------------------------------------------------------------

static bool play_header(AiCall* c, float dt)
{
    PlayerState* p = c->p;
    BallState* b = c->b;
    MatchRecord* m = c->m;
    // Headers are only for a ball nobody owns.
    if (b->owner_team >= 0 && b->owner_player >= 0)
        return false;
    // The ball must be between 10.5 and 29.5 high, and the player's touch cooldown must have run
    // out.
    if (b->z < 10.5f || b->z > 29.5f || p->touch_cooldown > 0.0f)
        return false;
    float bd = dist(p->x, p->y, b->x, b->y);
    // He jumps whenever he is on the ground within 30 of the ball and it is above 11, even if the
    // reach test below then declines the header. Example: HD 6 gives vz = 160.
    if (bd <= 30.0f && p->z <= 0.5f && b->z > 11.0f)
    {
        p->vz = c->HD * 7.5f + 115.0f;
        turn_towards_point(p, b->x, b->y, 18.0f, dt);
    }
    // Contact needs the ball within 24 on the ground plane and no more than 15 above his own
    // height.
    if (bd > 24.0f || b->z > p->z + 15.0f)
        return false;

    bool receiver = m->pass.team == c->team && m->pass.receiver == c->slot;
    bool forward = p->role == ROLE_MD || p->role == ROLE_FW;
    // The attacking header applies inside 165 of the goal point and within 145 sideways of x =
    // 394. The player must also be the intended receiver, be on the team in possession or that
    // touched it last, or be a midfielder or forward.
    if (dist(p->x, p->y, 394.0f, c->H) < 165.0f && fabsf(p->x - 394.0f) < 145.0f &&
        (receiver || c->in_poss || b->last_touch_team == c->team || forward))
    {
        // a. At goal, away from the keeper.
        const PlayerState* k = &c->other->players[0];
        // Aims to the side away from the keeper: a keeper right of x = 394 sends the header left.
        float away = k->x > 394.0f ? -1.0f : 1.0f;
        // Example with HD 5 and FI 5: the base offset is (0.44 + 0.275) * 52 = 37.2 from x = 394.
        // The random error amplitude is 25 - 10 * 1.55 = 9.5, which lies inside the 4.5..22 clamp.
        float ax = 394.0f + (0.44f + 0.055f * c->HD) * 52.0f * away +
                   signed_draw(c, 19) * clamp_f32(25.0f - (c->FI + c->HD) * 1.55f, 4.5f, 22.0f);
        turn_towards_point(p, ax, c->H, 30.0f, dt);
        // The power is HD * 16 + 255, so HD 5 gives 335. A ball above 15.5 is headed downward with
        // lift -10; a lower one gets lift 18.
        kick_ball(m, c->team, c->slot, ax - p->x, c->H - p->y, c->HD * 16.0f + 255.0f,
                  b->z > 15.5f ? -10.0f : 18.0f, 1, 0);
        return true;
    }
    // Within 168 of his own goal line and without possession, he clears instead of passing. The
    // sideways component of 0.62 points toward the touchline on his own side of x = 394.
    if (fabsf(p->y - c->G) < 168.0f && !c->in_poss)
    {
        // b. Clear it away from goal.
        kick_ball(m, c->team, c->slot, p->x >= 394.0f ? 0.62f : -0.62f, (float)c->d,
                  c->HD * 16.0f + 265.0f, 92.0f, 0, 0);
        return true;
    }
    // c. Nod it on to a team-mate, or flick it on.
    int32_t best = -1;
    // The first valid candidate is always taken because best < 0; after that only a strictly
    // higher score replaces it.
    float best_score = 0.0f, best_r = 0.0f;
    for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
    {
        const PlayerState* q = &c->side->players[s];
        if (s == c->slot || q->off_pitch)
            continue;
        float r = dist(p->x, p->y, q->x, q->y);
        float gain = (float)c->d * (q->y - p->y);
        // Team-mates closer than 32, farther than 175 or more than 25 behind him are skipped.
        if (r < 32.0f || r > 175.0f || gain < -25.0f)
            continue;
        // Example: a team-mate 100 forward at r = 120 scores 80 - 42 = 38, plus 45 if no opponent
        // is within 14 of the lane, giving 83.
        float score = gain * 0.8f - 0.35f * r;
        if (pass_lane_clear(m, 1 - c->team, p->x, p->y, q->x, q->y, 14.0f))
            score += 45.0f;
        if (best < 0 || score > best_score)
        {
            best = s;
            best_score = score;
            best_r = r;
        }
    }
    if (best >= 0)
    {
        const PlayerState* q = &c->side->players[best];
        // Example with r = 120 and HD 5: 66 + 195 + 50 = 311, which the clamp cuts to 300.
        float speed = clamp_f32(0.55f * best_r + 195.0f + c->HD * 10.0f, 210.0f, 300.0f);
        kick_ball(m, c->team, c->slot, q->x - p->x, q->y - p->y, speed, 18.0f, 0, 1);
        // The arrival time given to the receiver is simply distance over speed, with no drag.
        set_pass_target(m, c->team, c->slot, best, q->x, q->y, best_r / speed);
        return true;
    }
    // When no team-mate qualifies, he flicks it on in the attacking direction with a small random
    // sideways component.
    kick_ball(m, c->team, c->slot, signed_draw(c, 31) * 0.35f, (float)c->d, c->HD * 14.0f + 235.0f,
              32.0f, 0, 0);
    return true;
}

// ---- 2. the plan -------------------------------------------------------------------------

static void redraw_intent(AiCall* c, float dt)
{
    PlayerState* p = c->p;
    // The plan is redrawn only when this timer runs out. The timer does not tick on frames where
    // play_header returned first, because those frames skip this function.
    p->intent_timer -= dt;
    if (p->intent_timer > 0.0f)
        return;
    // One draw picks the intent by cumulative thresholds. Example: under park-the-bus, u = 0.6
    // falls in 0.48..0.8, so the intent is INTENT_FEED_STRIKERS.
    float u = draw(c, 0);
    int32_t mentality = c->side->mentality;
    uint8_t it;
    switch (mentality)
    {
    case MENTALITY_PARK_THE_BUS:
        it = u < 0.48f ? INTENT_HOLD_UP : (u < 0.8f ? INTENT_FEED_STRIKERS : INTENT_GO_WIDE);
        break;
    case MENTALITY_COUNTER_ATTACK:
        it = u < 0.42f ? INTENT_FEED_STRIKERS : (u < 0.78f ? INTENT_RUN_AT_GOAL : INTENT_GO_WIDE);
        break;
    case MENTALITY_CREATIVE:
        it = u < 0.3f    ? INTENT_CUT_INSIDE
             : u < 0.56f ? INTENT_FEED_STRIKERS
             : u < 0.78f ? INTENT_GO_WIDE
                         : INTENT_LONG_SHOT;
        break;
    // Every mentality not listed above, including balanced and pressure, chooses by the player's
    // role instead.
    default:
        if (p->role == ROLE_FW)
            it = u < 0.28f   ? INTENT_RUN_AT_GOAL
                 : u < 0.48f ? INTENT_CUT_INSIDE
                 : u < 0.68f ? INTENT_GO_WIDE
                 : u < 0.84f ? INTENT_HOLD_UP
                             : INTENT_LONG_SHOT;
        else if (p->role == ROLE_MD)
            it = u < 0.3f    ? INTENT_FEED_STRIKERS
                 : u < 0.52f ? INTENT_GO_WIDE
                 : u < 0.72f ? INTENT_CUT_INSIDE
                 : u < 0.88f ? INTENT_LONG_SHOT
                             : INTENT_RUN_AT_GOAL;
        else
            it = u < 0.4f ? INTENT_FEED_STRIKERS : (u < 0.72f ? INTENT_GO_WIDE : INTENT_HOLD_UP);
        break;
    }
    p->intent = it;
    // Creative sides allow a larger sideways scale for the shape offset (0.075 against 0.052).
    p->shape_offset_x = signed_draw(c, 17) * (mentality == MENTALITY_CREATIVE ? 0.075f : 0.052f);
    // Defenders get no forward or backward offset, so their shape y comes only from the formation
    // and the ball.
    p->shape_offset_y = p->role == ROLE_DF ? 0.0f : signed_draw(c, 53) * 0.048f;
    // The next redraw comes after 1.35 s plus up to 1.65 times the draw.
    p->intent_timer = draw(c, 89) * 1.65f + 1.35f;
}

// ---- 3. the ball carrier -------------------------------------------------------------

static bool try_cross(AiCall* c, float Q, bool in_cross_position)
{
    PlayerState* p = c->p;
    MatchRecord* m = c->m;
    // A cross needs Q under 258 and the carrier at least 112 to the side of x = 394. Written as
    // !(Q < 258), the test also rejects a NaN distance.
    if (!(Q < 258.0f) || fabsf(p->x - 394.0f) < 112.0f)
        return false;
    // Outside the cross spot he crosses only with the go-wide intent, under the creative
    // mentality, or on a draw below 0.58.
    if (!in_cross_position && p->intent != INTENT_GO_WIDE &&
        c->side->mentality != MENTALITY_CREATIVE && !(draw(c, 19) < 0.58f))
        return false;
    float L = offside_line_y(m, 1 - c->team);
    int32_t best = -1;
    float best_score = 0.0f;
    for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
    {
        const PlayerState* q = &c->side->players[s];
        if (s == c->slot || q->off_pitch)
            continue;
        // Targets must be within 158 of the goal line, within 140 of x = 394, and not in an
        // offside position.
        if (fabsf(q->y - c->H) > 158.0f || fabsf(q->x - 394.0f) > 140.0f ||
            offside_position(c, q, L))
            continue;
        // The score rewards space, heading skill and being central and near goal. For example, a
        // forward with HD 7 at x = 394, 50 from the line and 40 from the nearest opponent scores
        // 34 + 63 + 49 + 30 + 22 = 198.
        float score = 0.85f * nearest_opponent_dist(c->other, q->x, q->y) +
                      9.0f * skill(q, SKILL_HD) + 0.35f * (140.0f - fabsf(q->x - 394.0f)) +
                      0.3f * (150.0f - fabsf(q->y - c->H));
        if (q->role == ROLE_FW)
            score += 22.0f;
        if (best < 0 || score > best_score)
        {
            best = s;
            best_score = score;
        }
    }
    if (best < 0)
        return false;
    const PlayerState* q = &c->side->players[best];
    // The target leads the receiver by 0.3 s of his velocity, clamped inside the pitch bounds used
    // here.
    float tx = clamp_f32(q->x + 0.3f * q->vx, 106.0f, 682.0f);
    float ty = clamp_f32(q->y + 0.3f * q->vy, 110.0f, 1054.0f);
    float r = dist(p->x, p->y, tx, ty);
    // Within 80 of the goal line, if a low ball is safe, he drives it in with lift 14. Otherwise
    // the lofted branch below runs.
    if (fabsf(p->y - c->H) < 80.0f &&
        pass_is_safe(m, 1 - c->team, p->x, p->y, tx, ty, c->PA * 10.0f + 280.0f, 14.0f))
    {
        float speed = clamp_f32(c->PA * 10.0f + 270.0f, 275.0f, 355.0f);
        kick_ball(m, c->team, c->slot, tx - p->x, ty - p->y, speed, 14.0f, 0, 1);
        set_pass_target(m, c->team, c->slot, best, tx, ty, r / speed);
        return true;
    }
    float speed = c->PA * 11.0f + 262.0f;
    // Lofted crosses come with one of two heights: lift 54 on about 35% of draws below 0.35, and
    // 96 otherwise.
    float lift = draw(c, 83) < 0.35f ? 54.0f : 96.0f;
    // The spin sign w starts at +1 for a carrier left of x = 394 and is flipped when the draw is
    // at least 0.66. The spin magnitude is PA * 8 + 85, so PA 5 gives 125.
    float w = p->x < 394.0f ? 1.0f : -1.0f;
    if (draw(c, 79) >= 0.66f)
        w = -w;
    kick_ball(m, c->team, c->slot, tx - p->x, ty - p->y, speed, lift, 0, 1);
    m->ball.spin = (c->PA * 8.0f + 85.0f) * w * (float)c->d;
    // The travel time uses drag 0.2, the same value try_pass uses for balls lifted 42 or more.
    set_pass_target(m, c->team, c->slot, best, tx, ty, ball_travel_time(r, speed, 0.2f));
    return true;
}

static bool try_shot(AiCall* c, float Q, float R, float P)
{
    PlayerState* p = c->p;
    MatchRecord* m = c->m;
    float ax = fabsf(p->x - 394.0f);
    // A shot needs Q within the range R from play_on_ball and the carrier within 162 sideways of x
    // = 394.
    if (!(Q < R) || !(ax < 162.0f))
        return false;
    float u = draw(c, 3);
    // "Tight" means a narrow angle: within 54 of the goal line but more than 72 to the side.
    bool tight = fabsf(p->y - c->H) < 54.0f && ax > 72.0f;
    bool long_shot = p->intent == INTENT_LONG_SHOT;
    // He always shoots inside 152. Inside 218 he shoots with SH 4 or more if he also draws under
    // 0.36, has the long-shot intent, or is pressed within 30. Beyond 218 he shoots only with the
    // long-shot intent, SH 5 or more and a draw under 0.24.
    bool willing = (Q < 218.0f && c->SH >= 4.0f && (u < 0.36f || long_shot || P < 30.0f)) ||
                   Q < 152.0f || (Q >= 218.0f && long_shot && c->SH >= 5.0f && u < 0.24f);
    const PlayerState* k = &c->other->players[0];
    bool keeper_on = !k->off_pitch;

    // The chip over a keeper who has come out.
    bool keeper_out = keeper_on && (k->keeper_mode == KEEPER_CLOSING_DOWN ||
                                    (fabsf(k->y - c->H) > 34.0f && Q < 148.0f && ax < 72.0f));
    // The chip is tried before the willingness test, so a player who would not shoot may still
    // chip. It needs Q between 44 and 148, FI of at least 5 or CT above 5, and a draw under 0.52.
    if (keeper_out && Q > 44.0f && Q < 148.0f && (c->FI >= 5.0f || c->CT > 5.0f) && u < 0.52f)
    {
        float away = k->x > 394.0f ? -1.0f : 1.0f;
        float tx =
            394.0f + 14.0f * away + signed_draw(c, 11) * clamp_f32(18.0f - 2.0f * c->FI, 3.5f, 15.0f);
        float lift = 124.0f + draw(c, 43) * 16.0f;
        kick_ball(m, c->team, c->slot, tx - p->x, c->H - p->y,
                  clamp_f32(0.58f * Q + 192.0f, 204.0f, 268.0f), lift, 1, 0);
        m->ball.dip = -35.0f;
        return true;
    }
    if (!willing)
        return false;

    // Five aim points across the mouth.
    float spread = clamp_f32(c->FI * 0.062f + 0.46f, 0.48f, 0.89f);
    static const float ks[5] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
    static const int32_t salts[5] = {9, 26, 43, 60, 77};
    float kx = keeper_on ? k->x : 394.0f;
    float best_x = 394.0f, best_score = 0.0f;
    bool any_clear = false;
    for (int i = 0; i < 5; i++)
    {
        float k5 = ks[i];
        float aim = 394.0f + spread * k5 * 52.0f;
        // A good finisher (FI 5 or more) favours the outer aim points by 24 per unit of |k5|. A
        // poor one (FI 2 or less) is pushed toward the middle by 14.
        float wt = c->FI >= 5.0f ? 24.0f : (c->FI <= 2.0f ? -14.0f : 8.0f);
        float score = fabsf(k5) * wt + 1.55f * fabsf(aim - kx);
        // The lane is checked only to a point 52% of the way to the goal, with width 10.5.
        float mx = p->x + 0.52f * (aim - p->x), my = p->y + 0.52f * (c->H - p->y);
        if (pass_lane_clear(m, 1 - c->team, p->x, p->y, mx, my, 10.5f))
        {
            score += 50.0f;
            any_clear = true;
        }
        else
            score -= 32.0f;
        // Aiming across his body earns 12: a shooter left of 380 gets it for aims right of centre,
        // and one right of 408 for aims left of centre.
        if ((k5 > 0.0f && p->x < 380.0f) || (k5 < 0.0f && p->x > 408.0f))
            score += 12.0f;
        score += signed_draw(c, salts[i]) * 12.0f;
        if (i == 0 || score > best_score)
        {
            best_score = score;
            best_x = aim;
        }
    }
    // He gives up when no lane was clear and Q is at least 118. He also gives up when the angle is
    // tight and u is not under 0.3.
    if (!(any_clear || Q < 118.0f) || (tight && !(u < 0.3f)))
        return false;

    // Example: SH 7 gives 161 + 238 + (2 * 11) = 421.
    float S = c->SH * 23.0f + 238.0f + (c->SH >= 6.0f ? (c->SH - 5.0f) * 11.0f : 0.0f);
    // Example: FI 5 at Q = 155, not tight and not tired, gives an error amplitude of 11 * 1.0 *
    // 1.0 = 11. Stamina under 0.3 multiplies it by 1.28.
    float err = (clamp_f32(27.0f - 3.2f * c->FI, 4.0f, 24.0f) + (tight ? 10.0f : 0.0f)) *
                clamp_f32(Q / 155.0f, 0.55f, 1.35f) * (p->stamina < 0.3f ? 1.28f : 1.0f);
    float aim = best_x + signed_draw(c, 11) * err;
    float k2 = draw(c, 47);
    float spin, height, dip = 0.0f;
    if (p->intent == INTENT_CUT_INSIDE || c->side->mentality == MENTALITY_CREATIVE || k2 < 0.28f)
    {
        // A placed curler.
        float curl = (c->CT > 5.0f || c->FI >= 6.0f) ? 142.0f : 82.0f;
        float sigma = best_x >= 394.0f ? 1.0f : -1.0f;
        height = 12.0f + draw(c, 71) * 11.5f;
        S *= 0.96f;
        // The aim is moved against the curl so the bend brings it back. With curl 142 the shift is
        // 8.8 toward the middle.
        aim -= 0.062f * curl * sigma;
        spin = -(float)c->d * sigma * curl;
    }
    else
    {
        spin = signed_draw(c, 61) * (c->CT * 6.0f + 28.0f);
        // Beyond 220 the shot is a dipping drive: speed +28 and dip 110.
        if (Q > 220.0f)
        {
            height = 11.0f + draw(c, 71) * 13.0f;
            S += 28.0f;
            dip = 110.0f;
        }
        else if (k2 > 0.68f)
        {
            // A low drive: 2.5 high, or 8 in snow.
            height = c->weather == WEATHER_SNOWY ? 8.0f : 2.5f;
            S += 22.0f;
        }
        else
            height = 6.0f + 16.5f * k2;
    }
    height += signed_draw(c, 73) * clamp_f32(10.5f - 1.25f * c->FI, 1.5f, 9.5f);
    height = clamp_f32(height, 1.5f, 38.0f);
    // tau is a flight-time estimate, Q over the speed, held in 0.14..0.82.
    float tau = clamp_f32(Q / (S + 1.0f), 0.14f, 0.82f);
    // Lift is chosen so that lift * tau - 0.5 * g * tau^2 equals height, with g = 410 + 0.45 *
    // dip. Example: Q 155, S 400 and height 10 give tau = 0.387 and lift = (30.6 + 10) / 0.387 =
    // 105.
    float lift = clamp_f32(((0.45f * dip + 410.0f) * 0.5f * tau * tau + height) / tau, 18.0f, 175.0f);
    kick_ball(m, c->team, c->slot, aim - p->x, c->H - p->y, S, lift, 1, 0);
    m->ball.spin = spin;
    if (dip != 0.0f)
        m->ball.dip = dip;
    return true;
}

static bool try_pass(AiCall* c, float P)
{
    PlayerState* p = c->p;
    MatchRecord* m = c->m;
    int32_t mentality = c->side->mentality;
    bool creative = mentality == MENTALITY_CREATIVE;
    bool counter = mentality == MENTALITY_COUNTER_ATTACK;
    // Hold-up play and park-the-bus accept weaker passes, with a score threshold of 14 instead of
    // 20.
    float threshold =
        (p->intent == INTENT_HOLD_UP || mentality == MENTALITY_PARK_THE_BUS) ? 14.0f : 20.0f;
    float L = offside_line_y(m, 1 - c->team);
    // Example: PA 5 allows passes up to 365.
    float range = c->PA * 32.0f + 205.0f;
    bool own_half = (float)c->d * (p->y - 582.0f) <= 0.0f;
    float drag_ground = weather_ball_drag(c->weather);

    int32_t best = -1;
    float best_score = 0.0f, bx = 0.0f, by = 0.0f, bspeed = 0.0f, blift = 0.0f, br = 0.0f;
    // Starting at j = 1 leaves the keeper out; only try_back_pass passes to slot 0.
    for (int j = 1; j < MATCH_TEAM_PLAYERS; j++)
    {
        const PlayerState* q = &c->side->players[j];
        if (j == c->slot || q->off_pitch)
            continue;
        float r0 = dist(p->x, p->y, q->x, q->y);
        if (r0 < 38.0f || r0 > range || offside_position(c, q, L))
            continue;
        float lead = counter                                                     ? 0.44f
                     : (q->role == ROLE_FW && p->intent == INTENT_FEED_STRIKERS) ? 0.38f
                                                                                 : 0.24f;
        float tx = clamp_f32(q->x + lead * q->vx, 102.0f, 686.0f);
        float ty = clamp_f32(q->y + lead * q->vy, 110.0f, 1054.0f);
        float r = dist(p->x, p->y, tx, ty);
        // Example with r = 150 and PA 5: 75 + 188 + 57.5 = 320.5.
        float speed = clamp_f32(0.5f * r + 188.0f + 11.5f * c->PA, 205.0f, 340.0f);
        float lift = r > 230.0f ? 58.0f : 12.0f;
        if (!pass_is_safe(m, 1 - c->team, p->x, p->y, tx, ty, speed, lift))
        {
            // A blocked ground pass is retried as a chip with speed * 0.94 and lift 62. This
            // happens only when r exceeds 120 and PA exceeds 3; a pass already lofted is dropped.
            if (!(r > 120.0f && c->PA > 3.0f && lift < 42.0f))
                continue;
            speed *= 0.94f;
            lift = 62.0f;
            if (!pass_is_safe(m, 1 - c->team, p->x, p->y, tx, ty, speed, lift))
                continue;
        }
        float gain = (float)c->d * (ty - p->y);
        // The score mixes space at the target, forward gain and nearness to 148, plus noise.
        // Example: 50 space and 100 gain at r = 148 give 31 + 92 + 0 = 123 before noise.
        float score = 0.62f * nearest_opponent_dist(c->other, tx, ty) + 0.92f * gain -
                      0.12f * fabsf(r - 148.0f) + signed_draw(c, 13 * j) * 18.0f;
        // Going backward more than 28 outside his own half costs 52.
        if (gain < -28.0f && !own_half)
            score -= 52.0f;
        if (q->role == ROLE_FW && gain > 28.0f)
            score += counter                                           ? 70.0f
                     : (p->intent == INTENT_FEED_STRIKERS || creative) ? 56.0f
                                                                       : 36.0f;
        if (fabsf(tx - 394.0f) > 150.0f && (p->intent == INTENT_GO_WIDE || creative))
            score += 34.0f;
        // When he is pressed within 36, every candidate gains 36, which makes any pass easier to
        // accept.
        if (P < 36.0f)
            score += 36.0f;
        // He avoids giving it straight back to the last passer while that timer runs, unless he is
        // pressed under 28.
        if (c->side->last_passer == j && c->side->last_passer_timer > 0.0f && !(P < 28.0f))
            score -= 38.0f;
        if (best < 0 || score > best_score)
        {
            best = j;
            best_score = score;
            bx = tx;
            by = ty;
            bspeed = speed;
            blift = lift;
            br = r;
        }
    }
    if (best < 0 || !(best_score > threshold))
        return false;
    // Unless he is pressed within 40, the best pass must also clear 54, or 44 under the creative
    // or counter-attack mentality.
    if (!(P < 40.0f || best_score > ((creative || counter) ? 44.0f : 54.0f)))
        return false;
    // Passers with PA of 3 or less miss sideways by up to 18 - 4.2 * PA. PA 3 gives 5.4 and PA 1
    // gives 13.8.
    if (c->PA <= 3.0f)
        bx = clamp_f32(bx + signed_draw(c, 101) * (18.0f - 4.2f * c->PA), 98.0f, 690.0f);
    kick_ball(m, c->team, c->slot, bx - p->x, by - p->y, bspeed, blift, 0, 1);
    set_pass_target(m, c->team, c->slot, best, bx, by,
                    ball_travel_time(br, bspeed, blift >= 42.0f ? 0.2f : drag_ground));
    return true;
}

static bool try_back_pass(AiCall* c, float P)
{
    PlayerState* p = c->p;
    MatchRecord* m = c->m;
    const PlayerState* k = &c->side->players[0];
    float from_goal = fabsf(p->y - c->G);
    bool own_half = (float)c->d * (p->y - 582.0f) <= 0.0f;
    // A back pass needs him in his own half, pressed within 36, between 68 and 290 from his own
    // goal line, and the keeper on the pitch.
    if (!own_half || !(P < 36.0f) || !(from_goal > 68.0f && from_goal < 290.0f) || k->off_pitch)
        return false;
    float r = dist(p->x, p->y, k->x, k->y);
    if (r < 48.0f || r > 240.0f ||
        !pass_is_safe(m, 1 - c->team, p->x, p->y, k->x, k->y, 265.0f, 10.0f))
        return false;
    // The keeper must also have no opponent within 56.
    if (!(nearest_opponent_dist(c->other, k->x, k->y) > 56.0f))
        return false;
    float speed = clamp_f32(0.55f * r + 220.0f, 235.0f, 320.0f);
    kick_ball(m, c->team, c->slot, k->x - p->x, k->y - p->y, speed, 10.0f, 0, 0);
    set_pass_target(m, c->team, c->slot, 0, k->x, k->y,
                    ball_travel_time(r, speed, weather_ball_drag(c->weather)));
    return true;
}

static void dribble(AiCall* c, float dt, int32_t opp_slot)
{
    PlayerState* p = c->p;
    const PlayerState* o = &c->other->players[opp_slot];
    int32_t mentality = c->side->mentality;
    float gx, gy;
    // The goal direction depends on intent. Going wide heads for the nearer channel at x = 142 or
    // 646 while moving 135 forward.
    if (p->intent == INTENT_GO_WIDE)
    {
        float channel = fabsf(p->x - 142.0f) < fabsf(p->x - 646.0f) ? 142.0f : 646.0f;
        gx = channel - p->x;
        gy = (float)c->d * 135.0f;
    }
    else if (p->intent == INTENT_CUT_INSIDE || mentality == MENTALITY_CREATIVE)
    {
        gx = 1.15f * (394.0f - p->x);
        gy = 0.85f * (c->H - p->y);
    }
    else if (p->intent == INTENT_HOLD_UP)
    {
        gx = 0.65f * (p->x - o->x) + 0.25f * (394.0f - p->x);
        gy = 0.45f * (p->y - o->y) + 55.0f * (float)c->d;
    }
    else
    {
        gx = 0.55f * (394.0f - p->x);
        gy = c->H - p->y;
    }
    float gl = sqrtf(gx * gx + gy * gy);
    // A goal vector shorter than 0.5 falls back to straight ahead along d, which avoids dividing
    // by nearly zero.
    if (gl < 0.5f)
    {
        gx = 0.0f;
        gy = (float)c->d;
    }
    else
    {
        gx /= gl;
        gy /= gl;
    }

    // These are the eight compass unit vectors, starting at (0, -1) and turning toward +x.
    // Neighbours are the indices one step either way, modulo 8.
    static const float kx[8] = {0.0f, 0.7071f, 1.0f, 0.7071f, 0.0f, -0.7071f, -1.0f, -0.7071f};
    static const float ky[8] = {-1.0f, -0.7071f, 0.0f, 0.7071f, 1.0f, 0.7071f, 0.0f, -0.7071f};
    float cx = p->dribble_x, cy = p->dribble_y;
    // Without a stored dribble heading he starts from his facing.
    if (sqrtf(cx * cx + cy * cy) < 0.1f)
    {
        cx = p->facing_x;
        cy = p->facing_y;
    }
    // Where the opponents will be in a moment.
    float ox[MATCH_TEAM_PLAYERS], oy[MATCH_TEAM_PLAYERS];
    for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
    {
        const PlayerState* q = &c->other->players[s];
        ox[s] = q->x + 0.14f * q->vx;
        oy[s] = q->y + 0.14f * q->vy;
    }
    float score[8];
    for (int k = 0; k < 8; k++)
    {
        // The score rewards keeping the current heading (0.3 weight) and moving toward the goal
        // direction. Straight at the goal gives 0.68 + 0.35 = 1.03, sideways gives 0.35, and
        // straight away clamps to 0.
        float v = 0.3f * (cx * kx[k] + cy * ky[k]) +
                  clamp_f32(0.68f * (gx * kx[k] + gy * ky[k]) + 0.35f, 0.0f, 1.15f);
        float pen = 0.0f;
        float gap_top = p->y - 92.0f, gap_bottom = 1072.0f - p->y;
        // This penalises heading toward a line he is within 36 of. Example: at y = 110, gap_top is
        // 18, so the straight -y heading is penalised (18/36) * 1.45 = 0.725.
        if (gap_top < 36.0f && ky[k] < 0.0f)
            pen += (36.0f - gap_top) / 36.0f * 1.45f * -ky[k];
        if (gap_bottom < 36.0f && ky[k] > 0.0f)
            pen += (36.0f - gap_bottom) / 36.0f * 1.45f * ky[k];
        float gap_left = p->x - 84.0f, gap_right = 704.0f - p->x;
        if (gap_left < 46.0f && kx[k] < 0.0f)
            pen += (46.0f - gap_left) / 46.0f * 1.35f * -kx[k];
        if (gap_right < 46.0f && kx[k] > 0.0f)
            pen += (46.0f - gap_right) / 46.0f * 1.35f * kx[k];
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            const PlayerState* q = &c->other->players[s];
            if (q->off_pitch || q->fallen_timer > 0.0f)
                continue;
            // The keeper threatens within 68; outfield opponents threaten within 108.
            float R = s == 0 ? 68.0f : 108.0f;
            float dx = ox[s] - p->x, dy = oy[s] - p->y;
            float dd = sqrtf(dx * dx + dy * dy);
            if (dd >= R || dd < 0.001f)
                continue;
            float cs = (dx * kx[k] + dy * ky[k]) / dd;
            // Only opponents in front of the heading (cosine above 0) add a penalty.
            if (cs <= 0.0f)
                continue;
            float near = (R - dd) / R;
            // Example: an opponent at half the radius dead ahead adds 0.25 * 1.32 = 0.33, or 0.54
            // if he is sliding.
            pen += near * near * (q->slide_timer > 0.0f ? 2.15f : 1.32f) * cs;
        }
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            const PlayerState* q = &c->side->players[s];
            if (s == c->slot || q->off_pitch)
                continue;
            float dx = q->x - p->x, dy = q->y - p->y;
            float dd = sqrtf(dx * dx + dy * dy);
            if (dd >= 30.0f || dd < 0.001f)
                continue;
            float cs = (dx * kx[k] + dy * ky[k]) / dd;
            // Team-mates within 30 and clearly ahead add a small penalty, so he does not run into
            // them.
            if (cs > 0.3f)
                pen += 0.3f * cs;
        }
        score[k] = v - pen;
    }
    // Ties keep the lower index, because only a strictly higher score replaces the best.
    int best = 0;
    for (int k = 1; k < 8; k++)
        if (score[k] > score[best])
            best = k;
    // (best + 7) & 7 is best - 1 wrapped to 0..7, so best 0 has neighbours 7 and 1.
    int left = (best + 7) & 7, right = (best + 1) & 7;
    int nb = score[right] > score[left] ? right : left;
    float tx = kx[best], ty = ky[best];
    float gap = score[best] - score[nb];
    // When the better neighbour is close behind the best, the heading bends toward it. A gap of 0
    // bends 38% of the way, a gap of 0.175 bends 19%, and 0.35 or more does not bend.
    if (gap < 0.35f)
    {
        float bend = clamp_f32((1.0f - gap / 0.35f) * 0.38f, 0.0f, 0.38f);
        tx += (kx[nb] - tx) * bend;
        ty += (ky[nb] - ty) * bend;
        float tl = sqrtf(tx * tx + ty * ty);
        tx /= tl;
        ty /= tl;
    }
    // The heading eases toward the target at 9.5 per second. Example: dt 1/60 gives t = 0.158.
    float t = clamp_f32(9.5f * dt, 0.0f, 1.0f);
    float nx = cx + (tx - cx) * t, ny = cy + (ty - cy) * t;
    float nl = sqrtf(nx * nx + ny * ny);
    // Should the blend cancel to zero, for instance when the target is opposite the current
    // heading at t = 0.5, the target direction is used as is.
    if (nl > 0.001f)
    {
        p->dribble_x = nx / nl;
        p->dribble_y = ny / nl;
    }
    else
    {
        p->dribble_x = tx;
        p->dribble_y = ty;
    }

    // Example: CT 5 gives 0.845 of top speed, before the mentality, hold-up and weather factors.
    float speed = c->V * (c->CT * 0.017f + 0.76f);
    if (mentality == MENTALITY_COUNTER_ATTACK)
        speed *= 1.06f;
    if (p->intent == INTENT_HOLD_UP)
        speed *= 0.84f;
    speed *= rain_snow(c->weather, 0.97f, 0.9f);
    steer_player(p, p->dribble_x * speed, p->dribble_y * speed,
                 0.9f * c->A * rain_snow(c->weather, 0.82f, 0.8f), c->weather, dt);
}

// a. In referee mode an attacker in the box may go down to win a penalty.
static bool try_staged_dive(AiCall* c, int32_t opp, float P, float dt)
{
    MatchRecord* m = c->m;
    PlayerState* p = c->p;
    // The dive requires referee mode, no incident already pending, the carrier inside the opposing
    // penalty box, and the nearest opponent between 15 and 34 away.
    if (!m->referee_mode || m->incident.pending || !in_penalty_box(m, 1 - c->team, p->x, p->y) ||
        !(P > 15.0f && P < 34.0f))
        return false;
    // The chance is per second, about 0.18 at a steady frame rate, which is why it is multiplied
    // by dt.
    if (!(match_rand() < 0.18f * dt))
        return false;
    Incident* in = &m->incident;
    in->context = DECISION_INCIDENT;
    in->panel_step = 0;
    in->selection = 0;
    // Setting pending blocks any further dive until this incident is resolved, because of the
    // check above.
    in->pending = 1;
    in->kind = INCIDENT_DIVE;
    in->offender_team = c->team;
    in->offender_player = c->slot;
    in->victim_team = 1 - c->team;
    in->victim_player = opp;
    in->var_eligible = 1;
    in->spot_x = p->x;
    in->spot_y = p->y;
    in->decision_timer = 3.3f;
    in->split_call = 0;
    float view_distance = 0.0f;
    in->view =
        official_view_class(m, p->x, p->y, c->team, c->slot, 1 - c->team, opp, &view_distance);
    in->view_distance = view_distance;
    p->stagger_timer = 0.72f;
    knock_down(p, p->facing_x, p->facing_y, 115.0f, 0.78f, 56.0f, 1);
    // He stays down, feigning, for 2.1 s in all.
    p->fallen_timer = 2.1f;
    BallState* b = c->b;
    // He loses the ball, which rolls on at 85 along his facing.
    b->owner_team = -1;
    b->owner_player = -1;
    b->vx = 85.0f * p->facing_x;
    b->vy = 85.0f * p->facing_y;
    m->officials.attention_x = p->x;
    m->officials.attention_y = p->y;
    m->officials.attention_timer = 0.45f;
    // The VAR flags are reset and every incident field set before compose_officials_lines, which
    // builds the officials' lines from this pending incident.
    m->var_advised = 0;
    m->var_used = 0;
    compose_officials_lines(m);
    play_sfx(SFX_GASP, 0.65f);
    return true;
}

static void play_on_ball(AiCall* c, float dt)
{
    PlayerState* p = c->p;
    MatchRecord* m = c->m;
    float Q = dist(p->x, p->y, 394.0f, c->H);
    int32_t opp = nearest_outfield_player(c->other, p->x, p->y);
    const PlayerState* o = &c->other->players[opp];
    // P becomes 999 when the nearest outfield opponent is off the pitch, so every pressure test
    // fails.
    float P = o->off_pitch ? 999.0f : dist(p->x, p->y, o->x, o->y);
    if (try_staged_dive(c, opp, P, dt))
        return;

    // b. Pressed, he decides sooner.
    p->decision_cooldown -= (P < 26.0f ? 2.6f : 1.0f) * dt;
    // No choice is made while he is still controlling the ball or his touch cooldown runs.
    if (p->decision_cooldown <= 0.0f && p->touch_cooldown <= 0.0f && p->control_timer <= 0.0f)
    {
        // c. Cross or shot first, by where he stands.
        int32_t mentality = c->side->mentality;
        // R is the shooting range passed to try_shot: 295 for a long-shot intent with SH of 5 or
        // more, 260 under pressure or creative mentality, and 240 otherwise.
        float R = (p->intent == INTENT_LONG_SHOT && c->SH >= 5.0f)                       ? 295.0f
                  : (mentality == MENTALITY_PRESSURE || mentality == MENTALITY_CREATIVE) ? 260.0f
                                                                                         : 240.0f;
        bool cross_spot =
            Q < 255.0f && fabsf(p->x - 394.0f) >= 115.0f && fabsf(p->y - c->H) < 105.0f;
        // On the cross spot the cross is tried before the shot; elsewhere the shot comes first.
        // Each try returns only after it has kicked.
        if (cross_spot)
        {
            if (try_cross(c, Q, true) || try_shot(c, Q, R, P))
                return;
        }
        else if (try_shot(c, Q, R, P) || try_cross(c, Q, false))
            return;
        if (try_pass(c, P) || try_back_pass(c, P))
            return;
        // h. Clear the danger.
        bool own_half = (float)c->d * (p->y - 582.0f) <= 0.0f;
        // He clears when he is within 175 of his own goal line and pressed under 30. Under
        // park-the-bus he also clears when he is in his own half and pressed under 34.
        if ((fabsf(p->y - c->G) < 175.0f && P < 30.0f) ||
            (own_half && mentality == MENTALITY_PARK_THE_BUS && P < 34.0f))
        {
            kick_ball(m, c->team, c->slot, p->x >= 394.0f ? 0.48f : -0.48f, (float)c->d, 328.0f,
                      126.0f, 0, 1);
            return;
        }
        // When he found nothing to do, the next decision waits. Example: PA 5 and CT 5 give 0.34 -
        // 0.15 = 0.19, plus up to 0.14 times the draw.
        p->decision_cooldown =
            clamp_f32(0.34f - (c->PA + c->CT) * 0.015f, 0.13f, 0.32f) + draw(c, 37) * 0.14f;
    }
    // He dribbles both on ticks with no decision and after a decision that kicked nothing.
    dribble(c, dt, opp);
}

// ---- 4. off the ball ----------------------------------------------------------------

// The player's shape spot as fractions; the run flag for in-possession runs.
static void shape_point(AiCall* c, float* out_x, float* out_y, bool* run, float* margin,
                        bool* onside)
{
    PlayerState* p = c->p;
    const BallState* b = c->b;
    int32_t mentality = c->side->mentality;
    float fx, fy;
    role_spread_factor(c->side, c->slot, &fx, &fy);
    // pr is the ball's distance from his own goal line divided by 980, held in 0..1.
    float pr = clamp_f32(fabsf(b->y - c->G) / 980.0f, 0.0f, 1.0f);
    // w is the ball's sideways position as a fraction of the 84..704 span, mirrored for d < 0. The
    // shape then shifts 0.26 * (w - 0.5) with the ball.
    float w = c->d < 0 ? (b->x - 84.0f) / 620.0f : (704.0f - b->x) / 620.0f;
    float yf = (pr - 0.5f) * c->a + fy + p->shape_offset_y + c->z;
    float xf = (w - 0.5f) * 0.26f + fx + p->shape_offset_x;
    *run = false;
    *margin = 8.0f;
    *onside = false;
    if (c->in_poss)
    {
        float wide = mentality == MENTALITY_CREATIVE ? 0.09f : 0.06f;
        // In possession, wide players (fx below 0.3 or above 0.7) push further out.
        if (fx < 0.3f)
            xf -= wide;
        else if (fx > 0.7f)
            xf += wide;
        if (p->role == ROLE_DF)
        {
            yf += 0.04f;
            if (fx < 0.34f || fx > 0.66f)
            {
                // A full-back overlaps (+0.17 forward) when the ball is on his wing, pr exceeds
                // 0.36 and the side is not parking the bus. Otherwise he tucks in: xf * 0.78 +
                // 0.11 moves 0.2 to 0.266.
                bool wing = fx < 0.34f ? w < 0.45f : w > 0.55f;
                if (wing && mentality != MENTALITY_PARK_THE_BUS && pr > 0.36f)
                    yf += 0.17f;
                else
                    xf = xf * 0.78f + 0.11f;
            }
        }
        else if (p->role == ROLE_FW)
        {
            // Forwards push up, and more so on the counter. Their run flag is set on
            // counter-attack or pressure mentality, or when pr exceeds 0.58.
            yf += mentality == MENTALITY_COUNTER_ATTACK ? 0.24f : 0.17f;
            *run = mentality == MENTALITY_COUNTER_ATTACK || mentality == MENTALITY_PRESSURE ||
                   pr > 0.58f;
        }
        else if (p->role == ROLE_MD)
        {
            yf += 0.09f;
            if (pr > 0.48f &&
                (p->intent == INTENT_RUN_AT_GOAL || p->intent == INTENT_FEED_STRIKERS ||
                 mentality == MENTALITY_CREATIVE))
                yf += 0.11f;
            *run = pr > 0.52f && (mentality == MENTALITY_COUNTER_ATTACK ||
                                  mentality == MENTALITY_PRESSURE || pr > 0.58f);
        }
    }
    else
    {
        yf -= 0.08f;
        float pull = mentality == MENTALITY_PARK_THE_BUS     ? 0.68f
                     : mentality == MENTALITY_COUNTER_ATTACK ? 0.76f
                                                             : 0.82f;
        // Out of possession the shape narrows toward 0.5. Example: xf 0.2 under park-the-bus
        // becomes 0.5 - 0.3 * 0.68 = 0.296.
        xf = 0.5f + (xf - 0.5f) * pull;
    }
    xf = clamp_f32(xf, 0.07f, 0.93f);
    yf = clamp_f32(yf, 0.09f, 0.91f);
    *out_x = formation_pitch_x(c->d, xf);
    *out_y = formation_pitch_y(c->d, yf);
}

static void keep_onside(AiCall* c, float* ty, float margin)
{
    float L = offside_line_y(c->m, 1 - c->team);
    float by = c->b->y;
    if (c->d < 0)
    {
        // For d < 0 the bound U is the later of 4 past the ball and margin past L. He is held back
        // to U only while U is past y = 582 toward the attack.
        float U = fminf(by + 4.0f, L + margin);
        if (*ty < U && U < 582.0f)
            *ty = U;
    }
    else
    {
        // Example with d = +1, L = 900 and margin 8: U = max(by - 4, 892). With the ball at 950, a
        // target of 930 is pulled back to 892. A negative margin lets the target sit that far
        // beyond L.
        float U = fmaxf(by - 4.0f, L - margin);
        if (*ty > U && U > 582.0f)
            *ty = U;
    }
}

static void find_support_spot(AiCall* c, float sx, float sy, float dt)
{
    PlayerState* p = c->p;
    const BallState* b = c->b;
    p->support_timer -= dt;
    // The support spot is re-chosen only every 0.2 to 0.28 s, which keeps it from flickering
    // between candidates.
    if (p->support_timer > 0.0f)
        return;
    // There are six candidates: the shape spot itself, 54 to either side, 48 forward, and 40
    // diagonally forward. Forward is taken along d.
    static const float ox[6] = {0.0f, -54.0f, 54.0f, 0.0f, -40.0f, 40.0f};
    static const float oy[6] = {0.0f, 0.0f, 0.0f, 48.0f, 40.0f, 40.0f};
    float best_score = 0.0f;
    for (int i = 0; i < 6; i++)
    {
        float x = clamp_f32(sx + ox[i], 106.0f, 682.0f);
        float y = clamp_f32(sy + (float)c->d * oy[i], 114.0f, 1050.0f);
        // Space is capped at 92 before weighting, so open ground beyond that earns nothing extra.
        float score = fminf(nearest_opponent_dist(c->other, x, y), 92.0f) * 1.15f;
        float bd = dist(x, y, b->x, b->y);
        // Spots 72 to 200 from the ball gain 34, spots under 54 lose 52, and a clear lane from the
        // ball adds 54.
        if (bd >= 72.0f && bd <= 200.0f)
            score += 34.0f;
        if (bd < 54.0f)
            score -= 52.0f;
        if (pass_lane_clear(c->m, 1 - c->team, b->x, b->y, x, y, 15.0f))
            score += 54.0f;
        // Forwards lean toward the forward candidates, by up to 0.35 * 48 = 16.8.
        if (p->role == ROLE_FW)
            score += 0.35f * oy[i];
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            const PlayerState* q = &c->side->players[s];
            // Each team-mate within 44 of a candidate costs 46.
            if (s != c->slot && !q->off_pitch && dist(q->x, q->y, x, y) < 44.0f)
                score -= 46.0f;
        }
        if (i == 0 || score > best_score)
        {
            best_score = score;
            p->support_x = x;
            p->support_y = y;
        }
    }
    p->support_timer = 0.2f + draw(c, 7 * c->slot) * 0.08f;
}

static bool try_slide(AiCall* c, float chance)
{
    PlayerState* p = c->p;
    // The chance is a probability for this call; callers pass a rate multiplied by dt.
    if (!(match_rand() < chance))
        return false;
    float fx = c->b->x - p->x, fy = c->b->y - p->y;
    float fl = sqrtf(fx * fx + fy * fy);
    if (fl > 0.001f)
    {
        p->facing_x = fx / fl;
        p->facing_y = fy / fl;
    }
    start_slide_tackle(p, c->weather);
    // Each slide costs 0.028 stamina, held within 0..1.
    p->stamina = clamp_f32(p->stamina - 0.028f, 0.0f, 1.0f);
    return true;
}

static void outfield_off_ball(AiCall* c, int32_t is_chaser, int32_t is_second, int32_t human_side,
                              float dt)
{
    MatchRecord* m = c->m;
    PlayerState* p = c->p;
    const BallState* b = c->b;
    TeamState* side = c->side;
    int32_t mentality = side->mentality;
    bool loose = b->owner_team < 0 || b->owner_player < 0;
    bool opp_ball = b->owner_team == 1 - c->team && b->owner_player >= 0;
    // He counts as receiver only while the ball is loose. Once someone owns it, the pass record no
    // longer steers him.
    bool receiver = loose && m->pass.team == c->team && m->pass.receiver == c->slot;
    bool their_keeper_holds = b->owner_team == 1 - c->team && b->owner_player == 0;
    float bspeed = sqrtf(b->vx * b->vx + b->vy * b->vy);
    // A card_prone value in 1..7 sets aggression to card_prone / 4, so 6 gives 1.5. Any other
    // value gives 1.0.
    float aggression =
        (p->card_prone >= 1 && p->card_prone <= 7 ? (float)p->card_prone : 4.0f) * 0.25f;
    float tx = p->x, ty = p->y;
    bool run = false;
    bool marker = false;
    bool first = false;

    if (receiver)
    {
        // a. Meet the pass.
        float k = clamp_f32(dist(p->x, p->y, b->x, b->y) / (bspeed + c->V + 1.0f), 0.06f, 0.38f);
        tx = clamp_f32(0.65f * (b->x + k * b->vx) + 0.35f * m->pass.target_x, 94.0f, 694.0f);
        ty = clamp_f32(0.65f * (b->y + k * b->vy) + 0.35f * m->pass.target_y, 102.0f, 1062.0f);
        run = true;
    }
    else if (b->owner_team == c->team && b->owner_player == 0)
    {
        // b. Spread out for the keeper's throw.
        float fx, fy;
        role_spread_factor(side, c->slot, &fx, &fy);
        fy += 0.14f + c->z;
        if (p->role == ROLE_DF)
        {
            // Defenders split wide for the keeper's throw, each to his own side of 0.5, and stay
            // at least 0.24 up the pitch.
            fx = fx < 0.5f ? clamp_f32(fx - 0.12f, 0.08f, 0.34f) : clamp_f32(fx + 0.12f, 0.66f, 0.92f);
            fy = fmaxf(fy, 0.24f);
        }
        fy = clamp_f32(fy, 0.2f, 0.88f);
        tx = formation_pitch_x(c->d, fx);
        ty = formation_pitch_y(c->d, fy);
        // Nobody waits within 88 of his own goal line; such a target moves to 92 out.
        if (fabsf(ty - c->G) < 88.0f)
            ty = c->G + (float)c->d * 92.0f;
    }
    else if (their_keeper_holds)
    {
        // c. Their keeper has it: take up positions, away from his area.
        float fx, fy;
        role_spread_factor(side, c->slot, &fx, &fy);
        fx = clamp_f32(fx + p->shape_offset_x, 0.1f, 0.9f);
        fy = clamp_f32(0.78f * fy + c->z, 0.14f, 0.72f);
        tx = formation_pitch_x(c->d, fx);
        ty = formation_pitch_y(c->d, fy);
        // Players stay at least 150 from the opponents' goal line while their keeper holds the
        // ball.
        if (fabsf(ty - c->H) < 150.0f)
            ty = c->H - (float)c->d * 150.0f;
    }
    else if (!c->in_poss && is_chaser && loose)
    {
        // d. Go for the loose ball. The point ahead of it stays off the
        // lines, but never short of the ball itself: one that stopped by a
        // line must still be within his reach.
        float k = clamp_f32(dist(p->x, p->y, b->x, b->y) / (c->V + 90.0f), 0.05f, 0.34f);
        // Example: the ball 100 away and V = 120 give 100 / 210 = 0.48, clamped to a lead of 0.34
        // s.
        tx = clamp_f32(b->x + k * b->vx, fminf(94.0f, b->x), fmaxf(694.0f, b->x));
        ty = clamp_f32(b->y + k * b->vy, fminf(102.0f, b->y), fmaxf(1062.0f, b->y));
        run = true;
        first = true;
    }
    else if (!c->in_poss && is_chaser && opp_ball)
    {
        // e. Press the man on the ball.
        first = true;
        const PlayerState* o = &c->other->players[b->owner_player];
        // T is a slide rate per second. Example in referee mode with aggression 1.0: 0.32 * 1.17 =
        // 0.374. D is his reach, 8 * 1.0 + 24 = 32.
        float T = (m->referee_mode ? 0.32f : 0.28f) * (0.62f * aggression + 0.55f);
        float D = 8.0f * aggression + 24.0f;
        if (mentality == MENTALITY_PRESSURE)
        {
            T *= 1.28f;
            D += 8.0f;
        }
        else if (mentality == MENTALITY_PARK_THE_BUS)
            T *= 0.72f;
        else if (mentality == MENTALITY_COUNTER_ATTACK)
            T *= 0.88f;
        // A carrier still taking control, or within 156 of either side, is exposed and invites
        // more tackles.
        bool exposed = o->control_timer > 0.0f || o->x < 156.0f || o->x > 632.0f;
        if (exposed)
            T *= 1.18f;
        float cc = 0.16f, s = bspeed < 20.0f ? 0.0f : 3.5f;
        bool eager = (p->card_prone > 3 && mentality != MENTALITY_PARK_THE_BUS) ||
                     mentality == MENTALITY_PRESSURE;
        // Calm defenders facing a moving ball far from goal jockey: they aim 0.14 s ahead and stay
        // 12 goal-side rather than 3.5.
        if (!eager && !exposed && bspeed > 24.0f && fabsf(b->y - c->G) > 195.0f)
        {
            // Jockey: stay goal-side and wait.
            cc = 0.14f;
            s = 12.0f;
        }
        tx = b->x + cc * b->vx;
        ty = b->y + cc * b->vy - (float)c->d * s;
        run = true;
        // Only a side not under human control slides from here. It never slides on the keeper
        // (slot 0) or on a shielding carrier, and only within reach D.
        if (!human_side && b->owner_player >= 1 && o->shield_timer <= 0.0f &&
            dist(p->x, p->y, b->x, b->y) <= D)
        {
            // A booked player slides at 14% of the rate.
            float chance = (p->yellow_cards ? T * 0.14f : T) * dt;
            if (try_slide(c, chance))
                return;
        }
    }
    else if (!c->in_poss && is_second)
    {
        // f. Cover the chaser, close the lane or step in.
        tx = 0.74f * b->x + 102.44f;
        ty = 0.76f * b->y + 0.24f * c->G;
        run = true;
        int32_t ctl = side->controlled;
        bool beaten = false;
        // The controlled team-mate counts as beaten when he is off the pitch, down, staggered or
        // more than 95 from the ball. Slot 0 or an out-of-range index leaves beaten false.
        if (ctl >= 1 && ctl < MATCH_TEAM_PLAYERS)
        {
            const PlayerState* cp = &side->players[ctl];
            beaten = cp->off_pitch || cp->fallen_timer > 0.0f || cp->stagger_timer > 0.0f ||
                     dist(cp->x, cp->y, b->x, b->y) > 95.0f;
        }
        float bd = dist(p->x, p->y, b->x, b->y);
        if (opp_ball && (bd <= 46.0f || beaten))
        {
            tx = b->x + 0.12f * b->vx;
            ty = b->y + 0.12f * b->vy - 6.0f * (float)c->d;
            bool in_box = in_penalty_box(m, c->team, b->x, b->y) != 0;
            const PlayerState* o = &c->other->players[b->owner_player];
            // The second man slides only within 24 of the ball, unbooked, and never on a keeper or
            // shielding carrier. On a side under human control he slides only when the chaser is
            // beaten and the ball is in the box.
            if ((!human_side || (beaten && in_box)) && bd <= 24.0f && b->owner_player >= 1 &&
                o->shield_timer <= 0.0f && !p->yellow_cards)
            {
                if (try_slide(c, 0.28f * dt))
                    return;
            }
        }
        else if (opp_ball)
        {
            // Block the lane to the most dangerous unmarked man.
            int32_t best = -1;
            float best_score = 0.0f;
            for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
            {
                const PlayerState* o = &c->other->players[s];
                if (o->off_pitch || s == b->owner_player)
                    continue;
                bool marked = false;
                // An opponent counts as marked if any outfield team-mate's marking entry names
                // him.
                for (int q = 1; q < MATCH_TEAM_PLAYERS; q++)
                    marked |= side->marking[q] == s;
                if (marked)
                    continue;
                float od = dist(o->x, o->y, b->x, b->y);
                if (od < 42.0f || od > 280.0f)
                    continue;
                // Opponents nearer his own goal score higher. Example: one 300 from the goal line
                // and 100 from the ball scores 612 - 35 = 577.
                float score = (980.0f - fabsf(o->y - c->G)) * 0.9f - 0.35f * od;
                if (best < 0 || score > best_score)
                {
                    best = s;
                    best_score = score;
                }
            }
            if (best >= 0)
            {
                const PlayerState* o = &c->other->players[best];
                // 59.1 is 0.15 * 394. The lane point, 44% of the way from the ball to the man, is
                // pulled 15% toward x = 394 and 10% toward his own goal line.
                tx = (0.44f * o->x + 0.56f * b->x) * 0.85f + 59.1f;
                ty = (0.44f * o->y + 0.56f * b->y) * 0.9f + 0.1f * c->G;
            }
        }
    }
    else if (!c->in_poss && side->marking[c->slot] >= 0)
    {
        // g. Mark the man given to him.
        marker = true;
        const PlayerState* o = &c->other->players[side->marking[c->slot]];
        tx = clamp_f32(0.16f * b->x + 0.84f * o->x, 100.0f, 688.0f);
        // He stands goal-side of his man. Example: CT + TK = 10 gives 27 - 9.5 = 17.5.
        ty = o->y - (float)c->d * clamp_f32(27.0f - 0.95f * (c->CT + c->TK), 15.0f, 26.0f);
        if (p->role == ROLE_DF && fabsf(ty - c->G) > 150.0f)
            ty = clamp_f32(ty, side->line_y - 24.0f, side->line_y + 24.0f);
        ty = clamp_f32(ty, 110.0f, 1054.0f);
        // He runs when his man is within 250 of goal, or when he is himself more than 12 further
        // from goal than the ball.
        run = fabsf(o->y - c->G) < 250.0f || fabsf(p->y - c->G) > fabsf(b->y - c->G) + 12.0f;
    }
    else
    {
        // h. The shape.
        float margin;
        bool onside;
        shape_point(c, &tx, &ty, &run, &margin, &onside);
        if (c->in_poss)
        {
            if (p->role == ROLE_DF || p->role == ROLE_GK)
                keep_onside(c, &ty, 8.0f);
            else
            {
                bool pressed = false;
                if (b->owner_team == c->team && b->owner_player >= 0)
                    pressed = nearest_opponent_dist(c->other, b->x, b->y) < 36.0f;
                float bd = dist(p->x, p->y, b->x, b->y);
                // A midfielder 58 to 175 from a carrier pressed within 36 shows for the ball. He
                // runs to the point 76 from the ball along the line between them.
                if (p->role == ROLE_MD && pressed && bd >= 58.0f && bd <= 175.0f)
                {
                    // Show for the pressed carrier.
                    tx = clamp_f32(b->x + (p->x - b->x) / bd * 76.0f, 106.0f, 682.0f);
                    ty = clamp_f32(b->y + (p->y - b->y) / bd * 76.0f, 114.0f, 1050.0f);
                    run = true;
                }
                else
                {
                    find_support_spot(c, tx, ty, dt);
                    tx = p->support_x;
                    ty = p->support_y;
                    float mg = 8.0f;
                    if (p->role == ROLE_FW &&
                        (p->intent == INTENT_RUN_AT_GOAL || p->intent == INTENT_FEED_STRIKERS ||
                         mentality == MENTALITY_COUNTER_ATTACK))
                        mg = c->CT < 5.0f ? -4.0f : 2.5f;
                    keep_onside(c, &ty, mg);
                }
            }
        }
        else if (p->role == ROLE_DF)
            ty = 0.65f * side->line_y + 0.35f * ty;
    }

    // i. Room between team-mates.
    if (!receiver && !first)
    {
        float px = tx, py = ty;
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            const PlayerState* q = &side->players[s];
            if (s == c->slot || q->off_pitch)
                continue;
            float dx = p->x - q->x, dy = p->y - q->y;
            float dd = sqrtf(dx * dx + dy * dy);
            if (dd >= 32.0f || dd < 0.001f)
                continue;
            // Team-mates within 32 push the target away. One 16 away shifts it by 12.
            px += dx / dd * (32.0f - dd) * 0.75f;
            py += dy / dd * (32.0f - dd) * 0.75f;
        }
        tx = clamp_f32(px, 96.0f, 692.0f);
        ty = clamp_f32(py, 106.0f, 1058.0f);
    }

    // 2. The run there.
    float s = dist(p->x, p->y, tx, ty);
    float snow_rain_accel = rain_snow(c->weather, 0.82f, 0.8f);
    if (s > 5.0f)
    {
        float ball_from_goal = fabsf(b->y - c->G);
        float my_from_goal = fabsf(p->y - c->G);
        // beyond means he is more than 22 further from his own goal than the ball is, so he needs
        // to recover.
        bool beyond = my_from_goal > ball_from_goal + 22.0f;
        bool urgent =
            !c->in_poss && !their_keeper_holds &&
            (is_second || beyond || (p->role == ROLE_DF && dist(p->x, p->y, b->x, b->y) <= 220.0f));
        float speed;
        if (receiver)
            speed = c->V;
        else if (first && !c->in_poss)
            speed = c->V * (0.94f + 0.06f * aggression) *
                    (mentality == MENTALITY_PRESSURE ? 1.07f : 1.0f);
        else if (urgent)
            speed = (beyond ? 0.97f : 0.93f) * c->V;
        else if (run)
            speed = (p->role == ROLE_FW && c->in_poss && mentality == MENTALITY_COUNTER_ATTACK)
                        ? c->V
                        : c->V * 0.92f;
        else
            speed = c->J * c->f;
        // Below 24 from the target he eases off in proportion: at 12 he moves at half speed. The
        // receiver never slows.
        if (!receiver && s < 24.0f)
            speed *= s / 24.0f;
        speed *= rain_snow(c->weather, 0.97f, 0.9f);
        steer_player(p, (tx - p->x) / s * speed, (ty - p->y) / s * speed,
                     0.88f * c->A * snow_rain_accel, c->weather, dt);
        // Defensive players moving slowly near the ball turn to face it.
        if (!c->in_poss && (is_chaser || is_second || marker) && speed < 88.0f &&
            dist(p->x, p->y, b->x, b->y) <= 115.0f)
            turn_towards_point(p, b->x, b->y, 14.0f, dt);
    }
    else
    {
        // At the target he brakes hard to a stop and turns toward the ball.
        steer_player(p, 0.0f, 0.0f, 520.0f * snow_rain_accel, c->weather, dt);
        turn_towards_point(p, b->x, b->y, 9.0f, dt);
    }
}

void update_outfield_ai(MatchRecord* m, int32_t team, int32_t slot, int32_t is_chaser,
                        int32_t is_second_chaser, int32_t human_side, float dt)
{
    // Slot 0 is excluded, so keepers are never driven from here.
    if (!m || team < 0 || team > 1 || slot < 1 || slot >= MATCH_TEAM_PLAYERS)
        return;
    AiCall c;
    c.m = m;
    c.team = team;
    c.slot = slot;
    c.side = &m->teams[team];
    c.other = &m->teams[1 - team];
    c.p = &c.side->players[slot];
    c.b = &m->ball;
    if (c.p->off_pitch)
        return;
    c.d = c.side->attack_dir < 0 ? -1 : 1;
    c.G = team_own_goal_y(c.side);
    c.H = c.d < 0 ? 92.0f : 1072.0f;
    c.weather = m->conditions.weather;
    c.PA = skill(c.p, SKILL_PA);
    c.SH = skill(c.p, SKILL_SH);
    c.HD = skill(c.p, SKILL_HD);
    c.TK = skill(c.p, SKILL_TK);
    c.CT = skill(c.p, SKILL_CT);
    c.SP = skill(c.p, SKILL_SP);
    c.FI = skill(c.p, SKILL_FI);
    c.f = player_fitness_factor(c.p);
    // Example: SP 8 gives e = 24.6, V = 153.4 * f, J = 105.7 and A = 1.40 * 580 = 812.
    float e = c.SP >= 6.0f ? (c.SP - 5.0f) * 8.2f : 0.0f;
    c.V = (c.SP * 7.6f + 68.0f + e) * c.f;
    c.J = c.SP * 4.7f + 57.0f + 0.45f * e;
    c.A = (c.SP * 0.065f + 0.76f + (c.SP >= 6.0f ? 0.12f : 0.0f)) * 580.0f;
    c.in_poss = team_in_possession(m, team) != 0;
    c.z = c.in_poss ? 0.08f : -0.07f;
    c.a = c.in_poss ? 0.34f : 0.42f;
    // Park-the-bus, balanced, pressure and creative mentalities replace the possession-based z.
    // Any other mentality keeps it.
    switch (c.side->mentality)
    {
    case MENTALITY_PARK_THE_BUS:
        c.z = -0.15f;
        break;
    case MENTALITY_BALANCED:
        c.z = 0.0f;
        break;
    case MENTALITY_PRESSURE:
        c.z = 0.1f;
        break;
    case MENTALITY_CREATIVE:
        c.z = 0.07f;
        break;
    default:
        break;
    }
    // The seed also moves with the clock, changing about 13 times per clock unit, so a player's
    // draws vary over the match.
    c.seed = (team * 97 + slot * 31 + (int32_t)(13.0f * m->clock)) & 255;

    // A header pre-empts everything else in the frame, including the intent countdown.
    if (play_header(&c, dt))
        return;
    redraw_intent(&c, dt);
    // Only the player who owns the ball runs the carrier logic; everyone else moves off the ball.
    if (c.b->owner_team == team && c.b->owner_player == slot)
        play_on_ball(&c, dt);
    else
        outfield_off_ball(&c, is_chaser, is_second_chaser, human_side, dt);
}
