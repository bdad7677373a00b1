// live_ball.cpp -- the ball in play, touches and possession.
//
// One step per tick: the loose ball flies, bounces and rolls (or rides at
// its owner's feet or in the goalkeeper's hands), then the laws and the
// touches run in a fixed order. A law that stops play ends the step, so the
// order below decides who gets the ball and which call is made.
#include "match/live_ball.h"

#include <math.h>

#include "match/ball_striking.h"
#include "match/laws.h"
#include "match/match_setup.h"
#include "match/player_body.h"
#include "match/team_shape.h"
#include "presentation/match_sound.h"
#include "platform/clamp.h"

// Reads one skill rating by its index as a float, so the formulas below can scale it directly.
static float skill(const PlayerState* p, int index)
{
    return (float)p->skills[index];
}

// This is the share of the downward speed that comes back as upward speed at a bounce. For
// example, a ball landing at -100 in rain rises at 50. Any weather other than rain, snow or heat
// uses 0.58.
float weather_ball_restitution(int32_t weather)
{
    switch (weather)
    {
    case WEATHER_RAINY:
        return 0.5f;
    case WEATHER_SNOWY:
        return 0.4f;
    case WEATHER_HOT:
        return 0.66f;
    default:
        return 0.58f;
    }
}

// The flight of one step: below stop_speed (s, the ground speed before the
// step) a ball on the grass stops, then it moves by its velocity; true when
// it came down to the ground, z held at 0, for the caller's bounce.
static bool ball_fly(BallState* b, float s, float stop_speed, float dt)
{
    // The stop test uses the ground speed measured before this step's drag, and only for a ball
    // within 0.1 of the grass, so a lofted ball keeps its velocity however slow it is.
    if (b->z <= 0.1f && s < stop_speed)
    {
        b->vx = 0.0f;
        b->vy = 0.0f;
    }
    b->x += b->vx * dt;
    b->y += b->vy * dt;
    b->z += b->vz * dt;
    // Dropping below the grass clamps z to 0 and reports the landing. vz is left untouched so the
    // caller can choose between a bounce and rest.
    if (b->z < 0.0f)
    {
        b->z = 0.0f;
        return true;
    }
    return false;
}

void ball_coast(BallState* b, int32_t weather, float drag, float roll_rate, float dt)
{
    // This is the ground speed before drag. It feeds both the roll and the stop test inside
    // ball_fly.
    float s = sqrtf(b->vx * b->vx + b->vy * b->vy);
    // Clearing the owner here means a coasting ball is always loose, whoever held it before.
    b->owner_team = -1;
    b->owner_player = -1;
    b->roll += s * roll_rate * dt;
    // Exponential decay keeps drag consistent across step lengths. With drag 2 and dt 0.5, the
    // ground velocity is multiplied by e^-1, about 0.37.
    float f = expf(-drag * dt);
    b->vx *= f;
    b->vy *= f;
    b->vz -= BALL_GRAVITY * dt;
    // A landing faster than 24 downward bounces with the weather's restitution, and a softer one
    // settles. The stop speed here is 5, against 6 for a ball in play.
    if (ball_fly(b, s, 5.0f, dt))
        b->vz = b->vz < -24.0f ? -b->vz * weather_ball_restitution(weather) : 0.0f;
}

// The ball counts as owned only when owner_team is 0 or 1 and owner_player is a valid slot. Any
// other value, including the -1 written on release, counts as loose, which keeps later owner
// lookups inside the arrays.
bool ball_is_loose(const BallState* b)
{
    return b->owner_team < 0 || b->owner_team > 1 || b->owner_player < 0 ||
           b->owner_player >= MATCH_TEAM_PLAYERS;
}

// Forgets the target of the last pass, so no player keeps the wider receiving reach that reach_of
// grants.
static void clear_pass(MatchRecord* m)
{
    m->pass.team = -1;
    m->pass.receiver = -1;
    m->pass.timer = 0.0f;
    m->pass.target_x = 0.0f;
    m->pass.target_y = 0.0f;
}

// ---- motion --------------------------------------------------------------------------

static void move_loose_ball(MatchRecord* m, float x0, float y0, float z0, float dt)
{
    BallState* b = &m->ball;
    BallTrail* tr = &m->trail;
    int32_t weather = m->conditions.weather;
    float s = sqrtf(b->vx * b->vx + b->vy * b->vy);
    // Once the ball is above 0.5 the drag is a fixed 0.2. On the ground the weather decides it.
    float k = b->z > 0.5f ? 0.2f : weather_ball_drag(weather);
    float L = expf(-k * dt);

    // The trail records the position from before the step while the ball is fast (over 145) or a
    // strike has forced the trail. It is cleared below 90. Between 90 and 145 an existing trail
    // stays but does not grow.
    if (s > 145.0f || tr->trail_force)
    {
        // An out-of-range index restarts at 0, so the ring write stays inside the arrays.
        int32_t i =
            tr->trail_index < 0 || tr->trail_index >= BALL_TRAIL_LENGTH ? 0 : tr->trail_index;
        tr->trail_x[i] = x0;
        tr->trail_y[i] = y0;
        tr->trail_z[i] = z0;
        // The index wraps and the count stops at BALL_TRAIL_LENGTH, so the oldest points are
        // overwritten.
        tr->trail_index = (i + 1) % BALL_TRAIL_LENGTH;
        if (tr->trail_count < BALL_TRAIL_LENGTH)
            tr->trail_count++;
    }
    else if (s < 90.0f)
        tr->trail_count = 0;
    // A forced trail ends once the ball slows below 95.
    if (s < 95.0f)
        tr->trail_force = 0;

    // Side spin bends the path while the ball is moving.
    if (s > 14.0f && fabsf(b->spin) > 1.0f)
    {
        // The bend grows with speed, scaled between 0.35 and 1.35 of the spin. At a speed of 220
        // the scale is exactly 1.
        float f = clamp_f32(s / 220.0f, 0.35f, 1.35f) * b->spin;
        // The old components are saved so both updates turn the same velocity. The push is
        // perpendicular to the direction of travel, with its side set by the sign of spin.
        float vx = b->vx, vy = b->vy;
        b->vx += f * (-vy / s) * dt;
        b->vy += f * (vx / s) * dt;
        b->spin *= expf(-1.2f * dt);
    }

    // Dip adds to gravity: a positive dip pulls the ball down faster, and a negative one eases its
    // fall.
    b->vz -= (b->dip + BALL_GRAVITY) * dt;
    b->vx *= L;
    b->vy *= L;
    b->dip *= expf(-0.9f * dt);
    b->roll += (fabsf(b->spin) * 0.05f + s * 0.12f) * dt;

    if (ball_fly(b, s, 6.0f, dt))
    {
        // Only a landing faster than 28 downward bounces. Anything softer sets vz to 0 and the
        // ball rolls on.
        if (b->vz < -28.0f)
        {
            b->vz = -b->vz * weather_ball_restitution(weather);
            if (s > 20.0f)
            {
                // Topspin (a positive dip) kicks forward off the grass, backspin holds.
                float U = b->dip * 0.16f;
                // On a rainy pitch a fast ball also skids on, gaining 0.12 of its speed.
                if (weather == WEATHER_RAINY && s > 75.0f)
                    U += s * 0.12f;
                // U is added along the direction of travel. With dip 50 and speed 100, U is 8 and
                // the ground speed becomes 108.
                b->vx += b->vx * U / s;
                b->vy += b->vy * U / s;
            }
        }
        else
            b->vz = 0.0f;
    }
}

static void carry_owned_ball(MatchRecord* m, float dt)
{
    BallState* b = &m->ball;
    // The caller has already checked that owner_team and owner_player name a player on the pitch.
    const PlayerState* p = &m->teams[b->owner_team].players[b->owner_player];
    bool keeper = b->owner_player == 0;
    float c = skill(p, SKILL_CT);
    // The owner's running speed: a fast dribble runs the ball further ahead.
    float sp = sqrtf(p->vx * p->vx + p->vy * p->vy);
    // This is how far ahead of his feet the ball runs: 5 for a keeper, otherwise 7.5 plus a share
    // of running speed that shrinks with control. With control 10 and speed 200 it is 7.5 + 200 *
    // 0.036 * 0.55 = 11.46.
    float a = keeper ? 5.0f : 7.5f + sp * 0.036f * (1.0f - c * 0.045f);
    float r = keeper ? 28.0f : c * 1.3f + 14.5f;
    // r*dt is clamped to 1, so a long step puts the ball exactly on the target instead of past it.
    float t = clamp_f32(r * dt, 0.0f, 1.0f);
    float tx = p->x + a * p->facing_x;
    float ty = p->y + a * p->facing_y;
    b->x += (tx - b->x) * t;
    b->y += (ty - b->y) * t;
    // A keeper's ball is held at height 9 in his hands. An outfield player's ball stays on the
    // grass.
    b->z = keeper ? 9.0f : 0.0f;
    // The ball takes its owner's velocity, so a ball dropped next step moves on at his pace.
    b->vx = p->vx;
    b->vy = p->vy;
    b->roll += sp * dt * 0.14f;
    b->vz = 0.0f;
    b->spin = 0.0f;
    b->dip = 0.0f;
    // Spin, dip and trail are cleared, so a later kick starts from a plain ball.
    m->trail.trail_count = 0;
    m->trail.trail_force = 0;
    m->teams[b->owner_team].possession += dt;
}

// ---- the goalkeeper meeting a loose ball ----------------------------------------------

static bool keeper_in_own_box(const MatchRecord* m, int32_t team, const PlayerState* k)
{
    // The box spans 134 either side of x 394. A team attacking toward negative y defends the high
    // end, from 950 up; the other team defends up to 214.
    if (fabsf(k->x - 394.0f) > 134.0f)
        return false;
    return m->teams[team].attack_dir < 0 ? k->y >= 950.0f : k->y <= 214.0f;
}

// Outside his box, or on a back pass: a pass up the pitch or a clearance.
static void keeper_plays_away(MatchRecord* m, int32_t t, PlayerState* k)
{
    BallState* b = &m->ball;
    TeamState* side = &m->teams[t];
    float g = (float)side->attack_dir;
    int32_t best = -1;
    float best_score = 0.0f, best_d = 0.0f;
    for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
    {
        const PlayerState* q = &side->players[s];
        if (q->off_pitch)
            continue;
        float dx = q->x - k->x, dy = q->y - k->y;
        float d = sqrtf(dx * dx + dy * dy);
        float fwd = dy * g;
        // A team-mate is a candidate only if he is between 42 and 275 away and at least 15 further
        // up the pitch along attack_dir.
        if (d < 42.0f || d > 275.0f || fwd < 15.0f)
            continue;
        if (!pass_lane_clear(m, 1 - t, k->x, k->y, q->x, q->y, 20.0f))
            continue;
        // The score favours wide, forward and short passes. A mate 100 wide of centre, 120 forward
        // and 150 away scores 40 + 120 - 22.5 = 137.5.
        float score = fabsf(q->x - 394.0f) * 0.4f + fwd - d * 0.15f;
        if (best < 0 || score > best_score)
        {
            best = s;
            best_score = score;
            best_d = d;
        }
    }
    clear_pass(m);
    if (best < 0)
    {
        // With no receiver the keeper clears long toward his own side of centre, moving 0.36
        // across for each unit forward.
        float dx = k->x >= 394.0f ? 0.36f : -0.36f, dy = g;
        float len = sqrtf(dx * dx + dy * dy);
        if (len < 0.001f)
        {
            dx = k->facing_x;
            dy = k->facing_y;
            len = sqrtf(dx * dx + dy * dy);
            if (len < 0.001f)
            {
                dx = 0.0f;
                dy = 1.0f;
                len = 1.0f;
            }
        }
        // The clearance leaves at 325 along the ground and 105 upward.
        b->vx = dx / len * 325.0f;
        b->vy = dy / len * 325.0f;
        b->vz = 105.0f;
    }
    else
    {
        const PlayerState* q = &side->players[best];
        // The pass goes straight at the receiver at 265 with little lift. best_d is at least 42
        // here, so the division never hits zero.
        b->vx = (q->x - k->x) / best_d * 265.0f;
        b->vy = (q->y - k->y) / best_d * 265.0f;
        b->vz = 16.0f;
        m->pass.team = t;
        m->pass.receiver = best;
        // The pass window is the flight time plus 0.3, kept within 0.34..1.35. A receiver 200 away
        // gets about 1.05.
        m->pass.timer = clamp_f32(best_d / 265.0f + 0.3f, 0.34f, 1.35f);
        m->pass.target_x = clamp_f32(q->x, 94.0f, 694.0f);
        m->pass.target_y = clamp_f32(q->y, 102.0f, 1062.0f);
    }
    b->spin = 0.0f;
    // A dip of -5 slightly lessens gravity on the kick.
    b->dip = -5.0f;
    b->aftertouch_timer = 0.0f;
    b->aftertouch_team = t;
    b->owner_team = -1;
    b->owner_player = -1;
    m->trail.trail_index = 0;
    m->trail.trail_count = 0;
    m->trail.trail_force = 0;
    b->last_touch_team = t;
    b->last_touch_player = 0;
    // The touch cooldown stops run_touches from handing the ball straight back to the keeper.
    k->touch_cooldown = 0.38f;
    k->kick_timer = 0.2f;
    k->decision_cooldown = 0.4f;
    k->keeper_mode = 0;
    play_sfx(SFX_KICK, 0.56f);
}

// The punch and parry send the ball away to the side it came from.
static void keeper_deflects(MatchRecord* m, int32_t t, PlayerState* k)
{
    BallState* b = &m->ball;
    // gain_possession clears this flag on the next touch.
    b->deflected = 1;
    b->last_touch_team = t;
    b->last_touch_player = 0;
    k->touch_cooldown = 0.36f;
    play_sfx(SFX_KICK, 0.72f);
}

static void count_shot_on_target(TeamState* shooter)
{
    // shots_on_target is held at or below shots, so a save from a shot that was never counted adds
    // nothing.
    if (shooter->shots_on_target < shooter->shots)
        shooter->shots_on_target++;
}

// Returns 1 when the keeper sent the ball away (the step ends), 0 when he
// holds it and the possession change follows.
static int32_t keeper_meets_loose_ball(MatchRecord* m, int32_t t, float dist2)
{
    BallState* b = &m->ball;
    TeamState* side = &m->teams[t];
    PlayerState* k = &side->players[0];
    float s = sqrtf(b->vx * b->vx + b->vy * b->vy);
    float g = (float)side->attack_dir;
    // w is the ball's speed toward this keeper's goal. For a team attacking toward negative y,
    // that goal is at high y, so w is positive vy.
    float w = side->attack_dir < 0 ? b->vy : -b->vy;
    bool in_box = keeper_in_own_box(m, t, k);
    // A low ball last touched by an outfield team-mate, while the offside state names this team as
    // passer, is a back pass. The keeper must play it away and may not hold it.
    bool back_pass = m->offside.passing_team == t && b->last_touch_team == t &&
                     b->last_touch_player >= 1 && b->last_touch_player < MATCH_TEAM_PLAYERS &&
                     b->z < 10.0f;
    // A shot is either a ball moving over 165 toward goal with ground speed over 188, or one over
    // 205 with at least 62 toward goal.
    bool shot = (w > 165.0f && s > 188.0f) || (w > 62.0f && s > 205.0f);
    bool diving = k->dive_timer > 0.0f;
    // A diving keeper who meets a shot more than 9.5 from its path (90.25 is 9.5 squared) can only
    // tip it.
    bool fingertip = shot && diving && dist2 > 90.25f;
    float sigma = b->x >= 394.0f ? 1.0f : -1.0f;
    float ct = skill(k, SKILL_CT);

    if (!in_box || back_pass)
    {
        keeper_plays_away(m, t, k);
        return 1;
    }

    float volume = 0.42f;
    // A ball between 13 and 28 high is punched if the nearest outfield opponent stands within 22,
    // or if a shot beats the limit set by his HD and CT skills.
    if (b->z > 13.0f && b->z <= 28.0f)
    {
        const TeamState* other = &m->teams[1 - t];
        int32_t o = nearest_outfield_player(other, k->x, k->y);
        const PlayerState* op = &other->players[o];
        float dx = op->x - k->x, dy = op->y - k->y;
        bool crowded = !op->off_pitch && dx * dx + dy * dy <= 22.0f * 22.0f;
        if (crowded || (shot && s > skill(k, SKILL_HD) * 16.0f + 245.0f + ct * 10.0f))
        {
            b->x = k->x + 8.0f * sigma;
            b->y = k->y + 10.0f * g;
            b->vz = 76.0f;
            b->vx = (match_rand() * 45.0f + 155.0f) * sigma;
            b->vy = (match_rand() * 45.0f + 165.0f) * g;
            keeper_deflects(m, t, k);
            return 1;
        }
        volume = 0.45f;
    }
    else if (shot)
    {
        // This is the catch limit: 218 plus 14.5 per control point, cut by rain, a dive and heavy
        // spin. A keeper with control 8 diving in rain holds shots up to 334 - 22 - 34 = 278.
        float q = ct * 14.5f + 218.0f;
        if (m->conditions.weather == WEATHER_RAINY)
            q -= 22.0f;
        if (diving)
            q -= 34.0f;
        if (fabsf(b->spin) > 85.0f)
            q -= 22.0f;
        TeamState* shooter = &m->teams[1 - t];
        if (s > q || fingertip)
        {
            // A fast shot met by a dive away from the centre is pushed sideways toward his own
            // goal line. Otherwise it is parried back up the pitch.
            bool wide = diving && s > 252.0f && fabsf(b->x - 394.0f) > 24.0f;
            if (wide)
            {
                b->x = k->x + 9.0f * sigma;
                b->y = k->y - 4.0f * g;
                b->vz = 65.0f;
                b->vx = (match_rand() * 50.0f + 170.0f) * sigma;
                b->vy = -(match_rand() * 35.0f + 82.0f) * g;
            }
            else
            {
                b->x = k->x + 9.0f * sigma;
                b->y = k->y + 10.0f * g;
                b->vz = 48.0f;
                b->vx = (match_rand() * 50.0f + 170.0f) * sigma;
                b->vy = (match_rand() * 45.0f + 95.0f) * g;
            }
            // The saves count stops at 255.
            if (k->saves < 255)
                k->saves++;
            count_shot_on_target(shooter);
            keeper_deflects(m, t, k);
            return 1;
        }
        if (k->saves < 255)
            k->saves++;
        // A held shot was on target as much as a parried one.
        count_shot_on_target(shooter);
        volume = 0.48f;
    }

    // On a catch the keeper's timers restart, his team stops charging, and the 0 return lets
    // run_touches give him the ball.
    k->hold_timer = 0.0f;
    k->dive_timer = 0.0f;
    k->keeper_mode = 3;
    side->charge_time = 0.0f;
    side->charging = 0;
    play_sfx(SFX_KICK, volume);
    return 0;
}

// ---- possession -------------------------------------------------------------------------

static void gain_possession(MatchRecord* m, int32_t t, int32_t slot)
{
    BallState* b = &m->ball;
    TeamState* side = &m->teams[t];
    PlayerState* p = &side->players[slot];
    int32_t weather = m->conditions.weather;

    // Winning the ball from an opponent's feet makes the loser stagger and bars his touch for
    // 0.42. A sliding winner knocks him down. A standing winner costs him 0.35 balance, never
    // below 0.24, and shoves him 42 along the winner's facing.
    if (!ball_is_loose(b) && b->owner_team == 1 - t)
    {
        TeamState* losers = &m->teams[b->owner_team];
        PlayerState* old = &losers->players[b->owner_player];
        bool sliding = p->slide_timer > 0.0f;
        old->stagger_timer = sliding ? 0.52f : 0.26f;
        old->touch_cooldown = 0.42f;
        if (sliding)
            knock_down(old, p->facing_x, p->facing_y, 88.0f, 0.42f, 34.0f, 3);
        else
        {
            old->balance = clamp_f32(old->balance - 0.35f, 0.24f, 1.0f);
            old->vx += 42.0f * p->facing_x;
            old->vy += 42.0f * p->facing_y;
        }
        losers->charging = 0;
    }
    else if (slot > 0)
    {
        // The shield covers the moment of bringing a loose ball under
        // control; a ball taken over from a team-mate's feet brings none,
        // or two men standing together would keep it from every opponent.
        bool from_mate = !ball_is_loose(b);
        float c = skill(p, SKILL_CT);
        // gy is the goal line this team attacks. Within 145 of its centre the control and decision
        // delays shrink. With control 5 the control delay is 0.055 near goal against 0.115
        // elsewhere.
        float gy = side->attack_dir < 0 ? 92.0f : 1072.0f;
        float dx = p->x - 394.0f, dy = p->y - gy;
        bool near_goal = dx * dx + dy * dy < 145.0f * 145.0f;
        p->control_timer = near_goal ? clamp_f32(0.11f - 0.011f * c, 0.03f, 0.11f)
                                     : clamp_f32(0.28f - 0.033f * c, 0.05f, 0.25f);
        if (weather == WEATHER_RAINY)
            p->control_timer += 0.035f;
        else if (weather == WEATHER_SNOWY)
            p->control_timer += 0.045f;
        if (!from_mate)
            p->shield_timer = 0.26f + 0.048f * c;
        p->decision_cooldown = near_goal ? clamp_f32(0.14f - 0.012f * c, 0.05f, 0.14f)
                                         : clamp_f32(0.36f - 0.03f * c, 0.14f, 0.34f);
    }

    b->owner_team = t;
    b->owner_player = slot;
    b->last_touch_team = t;
    b->last_touch_player = slot;
    if (slot > 0)
    {
        // A touch by a different team-mate within 4.2 of the earlier one makes the earlier player
        // the assister. An opponent's earlier touch wipes the assist, and a keeper's touch clears
        // the whole chain.
        if (b->prev_toucher_team == t && b->prev_toucher_player != slot &&
            b->prev_toucher_timer > 0.0f)
        {
            b->assist_team = t;
            b->assist_player = b->prev_toucher_player;
        }
        else if (b->prev_toucher_team == 1 - t)
        {
            b->assist_team = -1;
            b->assist_player = -1;
        }
        b->prev_toucher_team = t;
        b->prev_toucher_player = slot;
        b->prev_toucher_timer = 4.2f;
    }
    else
    {
        b->prev_toucher_team = -1;
        b->prev_toucher_player = -1;
        b->assist_team = -1;
        b->assist_player = -1;
    }
    b->deflected = 0;
    b->aftertouch_timer = 0.0f;
    m->pass.timer = 0.0f;
    m->pass.team = -1;
    m->pass.receiver = -1;
}

// How far a player reaches for the ball and how high.
static void reach_of(const MatchRecord* m, int32_t t, int32_t slot, const PlayerState* p,
                     float* out_r, float* out_h)
{
    const BallState* b = &m->ball;
    // A diving keeper reaches 13.2 or 14.2, and a height set by dive_kind. A standing keeper
    // reaches 10.2 plus 0.02 per keeper_set.
    if (slot == 0)
    {
        if (p->dive_timer > 0.0f)
        {
            uint8_t kind = p->dive_kind;
            *out_r = (kind == 3 || kind == 5) ? 14.2f : 13.2f;
            *out_h = (kind == 2 || kind == 4) ? 29.5f : ((kind == 1 || kind == 3) ? 13.5f : 22.0f);
        }
        else
        {
            *out_r = 10.2f + (float)p->keeper_set * 0.02f;
            *out_h = 21.5f;
        }
        return;
    }
    *out_h = p->z * 0.95f + 14.5f;
    // Sliding gives 13.5, and the pass receiver gets 13.8 for a low ball. Challenging an
    // opponent's ball adds 0.45 per tackling point above 3, capped at 1.8, so tackling 5 reaches
    // 11.4.
    if (p->slide_timer > 0.0f)
        *out_r = 13.5f;
    else if (ball_is_loose(b))
        *out_r =
            (m->pass.timer > 0.0f && m->pass.team == t && m->pass.receiver == slot && b->z < 12.0f)
                ? 13.8f
                : 10.5f;
    else if (b->owner_team != t)
        *out_r = 10.5f + clamp_f32((skill(p, SKILL_TK) - 3.0f) * 0.45f, 0.0f, 1.8f);
    else
        *out_r = 10.5f;
}

// Returns 1 when the step must end.
static int32_t run_touches(MatchRecord* m, float x0, float y0)
{
    BallState* b = &m->ball;
    // Team 0 is scanned first and low slots first, so the first player found in reach plays the
    // ball. The break ends a team's scan, but team 1 can still win a ball team 0 took this step.
    for (int32_t t = 0; t < 2; t++)
    {
        TeamState* side = &m->teams[t];
        for (int32_t s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            PlayerState* p = &side->players[s];
            if (p->off_pitch || p->touch_cooldown > 0.0f || p->stagger_timer > 0.0f)
                continue;
            bool loose = ball_is_loose(b);
            // Nobody can touch a ball in the goalkeeper's hands.
            if (!loose && b->owner_player == 0)
                return 0;
            if (!loose && b->owner_team == t && b->owner_player == s)
                continue;
            // A goalkeeper never takes his team-mate's ball into his hands:
            // that would be handling anywhere, back passes included.
            if (!loose && b->owner_team == t && s == 0)
                continue;
            float R, H;
            reach_of(m, t, s, p, &R, &H);
            if (b->z > H)
                continue;
            // A standing outfield challenger cannot take a ball whose owner is still shielded. A
            // slide ignores the shield.
            if (!loose && b->owner_team != t && s > 0 && p->slide_timer <= 0.0f &&
                m->teams[b->owner_team].players[b->owner_player].shield_timer > 0.0f)
                continue;
            float d2;
            // A keeper is tested against the whole segment the loose ball travelled this step, so
            // a fast shot cannot slip through him between steps.
            if (s == 0 && loose)
                d2 = point_segment_dist2(p->x, p->y, x0, y0, b->x, b->y);
            else
            {
                float dx = b->x - p->x, dy = b->y - p->y;
                d2 = dx * dx + dy * dy;
            }
            if (d2 >= R * R)
                continue;

            // Offside is judged first at each touch and may end the step. Any touch that survives
            // it disarms the offside check.
            if (m->phase == PHASE_PLAY && law_offside_at_touch(m, t, s))
                return 1;
            m->offside.armed = 0;
            if (s == 0 && loose && keeper_meets_loose_ball(m, t, d2))
                return 1;
            gain_possession(m, t, s);
            break;
        }
    }
    return 0;
}

// ---- the step ---------------------------------------------------------------------------

void update_live_ball(MatchRecord* m, float dt)
{
    if (!m)
        return;
    BallState* b = &m->ball;
    float x0 = b->x, y0 = b->y, z0 = b->z;

    // A pending incident of kind 8, 9 or 10 in referee mode freezes play, and only the drift runs
    // until the call is made.
    if (m->phase == PHASE_PLAY && m->referee_mode && m->incident.pending &&
        (m->incident.kind == 8 || m->incident.kind == 9 || m->incident.kind == 10))
    {
        law_line_call_drift(m, dt);
        return;
    }

    if (b->aftertouch_timer > 0.0f)
        b->aftertouch_timer -= dt;
    if (b->prev_toucher_timer > 0.0f)
        b->prev_toucher_timer -= dt;
    // When the pass window runs out, the receiver loses his wider reach.
    if (m->pass.timer > 0.0f)
    {
        m->pass.timer -= dt;
        if (m->pass.timer <= 0.0f)
        {
            m->pass.timer = 0.0f;
            m->pass.team = -1;
            m->pass.receiver = -1;
        }
    }

    // ball_is_loose is tested first, so the owner lookup only runs for a valid owner.
    if (ball_is_loose(b) || m->teams[b->owner_team].players[b->owner_player].off_pitch)
    {
        // An owner who has left the pitch drops the ball.
        b->owner_team = -1;
        b->owner_player = -1;
        move_loose_ball(m, x0, y0, z0, dt);
    }
    else
        carry_owned_ball(m, dt);

    // Slide tackles, then touches, then the goal line, then the touchlines. The first law or touch
    // that ends the step decides the call.
    if (m->phase == PHASE_PLAY && law_slide_tackles(m))
        return;
    if (run_touches(m, x0, y0))
        return;
    if (m->phase == PHASE_PLAY)
    {
        if (law_goal_line(m, y0))
            return;
        if (law_out_of_play(m))
            return;
    }
    // During a goal celebration the ball slows hard and is kept within x 346..442 and y 66..1098.
    if (m->phase == PHASE_GOAL_CELEBRATION)
    {
        float f = expf(-6.0f * dt);
        b->vx *= f;
        b->vy *= f;
        b->x = clamp_f32(b->x, 346.0f, 442.0f);
        b->y = clamp_f32(b->y, 66.0f, 1098.0f);
    }
}
