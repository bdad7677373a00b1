// kickoff.cpp -- the walk-out before the match and the staging of every kick-off.
#include "match/kickoff.h"

#include <math.h>
#include <string.h>

#include "match/officials.h"
#include "match/player_body.h"
#include "match/squad_life.h"
#include "match/team_shape.h"
#include "presentation/match_sound.h"
#include "platform/clamp.h"

// Length of the walk-out; update_pre_match counts walkout_left down from it and times every stage
// by the elapsed part, switching to the march to kick-off spots at 6.1 s.
#define WALKOUT_SECONDS 8.5f

// Maps the formation spot into the player's own half, mirrored by attack_dir. With a negative
// attack_dir x = 84+form_x*620 and y is held at 602 or more, with a positive one x =
// 704-form_x*620 and y at most 562, so everyone stays at least 20 units from the halfway line at y
// 582. The keeper uses a fixed depth: 1072-24.5 = 1047.5 or 92+24.5 = 116.5.
void kick_off_spot(const TeamState* team, int32_t slot, float* out_x, float* out_y)
{
    const PlayerState* p = &team->players[slot];
    float fy = slot == 0 ? 0.025f : p->form_y * 0.54f;
    float x, y;
    if (team->attack_dir < 0)
    {
        x = 84.0f + p->form_x * 620.0f;
        y = fmaxf(602.0f, 1072.0f - fy * 980.0f);
    }
    else
    {
        x = 704.0f - p->form_x * 620.0f;
        y = fminf(562.0f, 92.0f + fy * 980.0f);
    }
    *out_x = x;
    *out_y = y;
}

// Nobody has touched the ball yet: no toucher, no assist, no pass, so the
// first goal of a half cannot credit a phantom assist to the home keeper.
static void clear_ball_block(MatchRecord* m)
{
    memset(&m->ball, 0, sizeof(m->ball));
    memset(&m->offside, 0, sizeof(m->offside));
    memset(&m->pass, 0, sizeof(m->pass));
    memset(&m->trail, 0, sizeof(m->trail));
    // The centre spot (394, 582), used as the centre throughout the walk-out and kick-off code.
    m->ball.x = 394.0f;
    m->ball.y = 582.0f;
    // After the memset a zero would read as team 0 player 0, so every team and player link is set
    // to -1 for none.
    m->ball.last_touch_team = -1;
    m->ball.last_touch_player = -1;
    m->ball.prev_toucher_team = -1;
    m->ball.prev_toucher_player = -1;
    m->ball.assist_team = -1;
    m->ball.assist_player = -1;
    m->ball.owner_team = -1;
    m->ball.owner_player = -1;
    m->ball.aftertouch_team = -1;
    m->offside.passing_team = -1;
    m->pass.team = -1;
    m->pass.receiver = -1;
}

// Clears all motion, lean, fall and slide state so the player stands idle where he was put.
static void stand_body(PlayerState* p)
{
    p->vx = 0.0f;
    p->vy = 0.0f;
    p->z = 0.0f;
    p->vz = 0.0f;
    p->lean_x = 0.0f;
    p->lean_y = 0.0f;
    p->turn_blend = 0.0f;
    p->run_blend = 0.0f;
    p->forward_speed = 0.0f;
    p->side_speed = 0.0f;
    p->balance = 1.0f;
    p->fallen_timer = 0.0f;
    p->getup_timer = 0.0f;
    p->getup_duration = 0.42f;
    p->landing_squash = 0.0f;
    p->slide_vx = 0.0f;
    p->slide_vy = 0.0f;
    p->anim = ANIM_IDLE;
    p->keeper_mode = 0;
    // A height_scale under 0.5 is taken as not yet derived, so the body scale is computed once and
    // kept after that.
    if (p->height_scale < 0.5f)
        derive_body_scale(p);
}

void setup_pre_match(MatchRecord* m)
{
    if (!m)
        return;
    for (int t = 0; t < 2; t++)
    {
        TeamState* team = &m->teams[t];
        int best = -1;
        float best_d2 = 0.0f;
        // Picks the outfield player whose kick-off spot lies closest to the centre spot as the
        // first man under control.
        for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
        {
            if (team->players[s].off_pitch)
                continue;
            float x, y;
            kick_off_spot(team, s, &x, &y);
            float d2 = (x - 394.0f) * (x - 394.0f) + (y - 582.0f) * (y - 582.0f);
            if (best < 0 || d2 < best_d2)
            {
                best = s;
                best_d2 = d2;
            }
        }
        // Falls back to slot 9 when every outfield player is off the pitch.
        team->controlled = best < 0 ? 9 : best;
        team->charge_time = 0.0f;
        team->charging = 0;
    }

    m->phase = PHASE_WALK_OUT;
    m->walkout_left = WALKOUT_SECONDS;
    m->walkout_total = WALKOUT_SECONDS;
    m->walkout_stage = 0;
    m->kickoff_team = 0;
    m->incident.pending = 0;
    m->restart_whistled = 0;
    m->line_call_wait = 0.0f;

    clear_ball_block(m);
    // The ball sits 5 units up during the walk-out; update_pre_match holds it there until the last
    // stage drops it to 0.
    m->ball.z = 5.0f;

    for (int t = 0; t < 2; t++)
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            PlayerState* p = &m->teams[t].players[s];
            // Both sides line up by the tunnel near x 54, staggered by slot % 3, home on y 575 and
            // away on y 589.
            p->x = 54.0f - 3.0f * (float)(s % 3);
            p->y = t == 0 ? 575.0f : 589.0f;
            p->facing_x = 1.0f;
            p->facing_y = 0.0f;
            stand_body(p);
        }

    OfficialsState* o = &m->officials;
    o->ref_x = 66.0f;
    o->ref_y = 582.0f;
    o->ref_facing_x = 1.0f;
    o->ref_facing_y = 0.0f;
    o->ref_vx = 0.0f;
    o->ref_vy = 0.0f;
    o->assistant1_x = 62.0f;
    o->assistant1_y = 574.0f;
    o->assistant2_x = 62.0f;
    o->assistant2_y = 590.0f;
    m->camera_x = 34.0f;
    m->camera_y = 448.0f;
}

static void set_unit(float* fx, float* fy, float x, float y)
{
    float len = sqrtf(x * x + y * y);
    // A near-zero vector leaves the facing as it was instead of dividing by almost nothing.
    if (len < 0.001f)
        return;
    *fx = x / len;
    *fy = y / len;
}

// Walks a point toward a target at up to speed; true on arrival (within 2).
static bool walk_point(float* x, float* y, float tx, float ty, float speed, float dt, float* dir_x,
                       float* dir_y)
{
    float dx = tx - *x, dy = ty - *y;
    float d = sqrtf(dx * dx + dy * dy);
    // Within 2 units the point snaps onto the target and the direction outputs are left untouched,
    // so callers pass them in zero-initialised.
    if (d <= 2.0f)
    {
        *x = tx;
        *y = ty;
        return true;
    }
    // The step is capped at the remaining distance, so a large dt lands on the target and never
    // overshoots it.
    float step = fminf(d, speed * dt);
    *dir_x = dx / d;
    *dir_y = dy / d;
    *x += *dir_x * step;
    *y += *dir_y * step;
    return false;
}

static void walk_referee(MatchRecord* m, float tx, float ty, float speed, float stride_rate,
                         float arrive_fx, float arrive_fy, float dt)
{
    OfficialsState* o = &m->officials;
    float dir_x = 0.0f, dir_y = 0.0f;
    if (walk_point(&o->ref_x, &o->ref_y, tx, ty, speed, dt, &dir_x, &dir_y))
    {
        o->ref_vx = 0.0f;
        o->ref_vy = 0.0f;
        set_unit(&o->ref_facing_x, &o->ref_facing_y, arrive_fx, arrive_fy);
        return;
    }
    o->ref_vx = dir_x * speed;
    o->ref_vy = dir_y * speed;
    o->ref_facing_x = dir_x;
    o->ref_facing_y = dir_y;
    // The stride only advances while walking, so the walk cycle stops on arrival.
    o->ref_stride += stride_rate * dt;
    o->ref_run_blend = 0.55f;
}

// The movement rule of the walk-out; true on arrival.
static bool walk_player(PlayerState* p, float tx, float ty, float speed, float arrive_fx,
                        float arrive_fy, float run_blend, float dt)
{
    float dir_x = 0.0f, dir_y = 0.0f;
    if (walk_point(&p->x, &p->y, tx, ty, speed, dt, &dir_x, &dir_y))
    {
        p->vx = 0.0f;
        p->vy = 0.0f;
        set_unit(&p->facing_x, &p->facing_y, arrive_fx, arrive_fy);
        p->run_blend = 0.0f;
        p->anim = ANIM_IDLE;
        return true;
    }
    p->vx = dir_x * speed;
    p->vy = dir_y * speed;
    p->facing_x = dir_x;
    p->facing_y = dir_y;
    // The stride advances in proportion to speed, so faster walkers cycle their legs faster.
    p->stride += speed * 0.085f * dt;
    p->run_blend = run_blend;
    p->anim = ANIM_RUN;
    return false;
}

static void settle_jump(MatchRecord* m, PlayerState* p, float dt)
{
    // The full body update runs only while he is airborne, still has vertical speed or is squashed
    // from a landing; otherwise the walk-out keeps sole control of his position.
    if (p->z > 0.0f || p->vz != 0.0f || p->landing_squash > 0.0f)
        update_player_body(m, p, dt);
}

void update_pre_match(MatchRecord* m, float dt)
{
    if (!m)
        return;
    m->walkout_left -= dt;
    if (m->walkout_left <= 0.0f)
    {
        // start_kick_off accepts only the walk-out phase, so this call happens once; afterwards
        // the phase no longer matches.
        start_kick_off(m);
        return;
    }
    float e = m->walkout_total - m->walkout_left;
    float tx, ty;
    OfficialsState* o = &m->officials;

    if (e < 6.1f)
    {
        // Stage 0 until 3.4 s, stage 1 until 6.1 s; the hops below only fire in stage 1.
        m->walkout_stage = e >= 3.4f ? 1 : 0;
        m->ball.x = 394.0f;
        m->ball.y = 582.0f;
        m->ball.z = 5.0f;
        // The line the officials walk to steps from y 552 to 566 at 4.25 s, when the captains come
        // forward.
        float Y = e < 4.25f ? 552.0f : 566.0f;

        // walkout_cheered is never cleared here, so the cheer plays once per walk-out.
        if (!m->walkout_cheered && e >= 4.75f)
        {
            m->walkout_cheered = 1;
            play_sfx(SFX_UI_TICK, 0.75f);
            play_sfx(SFX_CHEER, 0.45f);
        }

        walk_referee(m, 394.0f, Y, 148.0f, 12.58f, 0.0f, 1.0f, dt);
        float ux, uy;
        walk_point(&o->assistant1_x, &o->assistant1_y, 381.0f, Y, 144.0f, dt, &ux, &uy);
        walk_point(&o->assistant2_x, &o->assistant2_y, 407.0f, Y, 144.0f, dt, &ux, &uy);

        for (int t = 0; t < 2; t++)
            for (int j = 0; j < MATCH_TEAM_PLAYERS; j++)
            {
                PlayerState* p = &m->teams[t].players[j];
                // Home slots line up to the left of x 368 and away slots to the right of 420, 10.5
                // apart, e.g. home slot 4 at 326.
                float ax = t == 0 ? 368.0f - 10.5f * j : 420.0f + 10.5f * j;
                float ay = 552.0f;
                float speed = 148.0f + 8.0f * (float)(j % 3);
                float fx = 0.0f, fy = 1.0f;
                if (e >= 4.25f && j == 1)
                {
                    // The captains step forward to the referee.
                    ax = t == 0 ? 380.0f : 408.0f;
                    ay = 570.0f;
                    speed = 68.0f;
                    fx = t == 0 ? 1.0f : -1.0f;
                    fy = -0.25f;
                }
                // A player still by the tunnel (x under 120) first heads for a point at x 128
                // before walking to his line spot.
                if (p->x < 120.0f)
                {
                    ax = 128.0f;
                    ay = t == 0 ? 572.0f : 592.0f;
                }
                // Slot j stays idle until 0.22+0.105j seconds, e.g. slot 4 until 0.64 s, so the
                // side files out one by one.
                if (e < 0.22f + 0.105f * (float)j)
                {
                    p->vx = 0.0f;
                    p->vy = 0.0f;
                    p->run_blend = 0.0f;
                    p->anim = ANIM_IDLE;
                }
                else
                    walk_player(p, ax, ay, speed, fx, fy, 0.56f, dt);
                // The index sum changes every 0.2 s, so each tick a few grounded players in stage
                // 1 get a small hop before the captains step out.
                if (p->z <= 0.0f && p->vz == 0.0f && m->walkout_stage == 1 && e < 4.25f &&
                    (3 * j + (int)(5.0f * e) + 7 * t) % 19 == 0)
                    p->vz = 42.0f;
                settle_jump(m, p, dt);
            }

        // Over the first 2.6 s the camera target pans from x 194 to 394 and y 568 to 560, offset
        // by (160, 120), clamped to 0..468 and 0..924.
        float a = clamp_f32(e / 2.6f, 0.0f, 1.0f);
        tx = clamp_f32((1.0f - a) * 194.0f + a * 394.0f - 160.0f, 0.0f, 468.0f);
        ty = clamp_f32((1.0f - a) * 568.0f + a * 560.0f - 120.0f, 0.0f, 924.0f);
    }
    else
    {
        m->walkout_stage = 2;
        m->ball.x = 394.0f;
        m->ball.y = 582.0f;
        m->ball.z = 0.0f;

        walk_referee(m, 352.0f, 562.0f, 110.0f, 9.35f, 1.0f, 0.25f, dt);
        float ux, uy;
        walk_point(&o->assistant1_x, &o->assistant1_y, 70.0f, 337.0f, 240.0f, dt, &ux, &uy);
        walk_point(&o->assistant2_x, &o->assistant2_y, 718.0f, 827.0f, 240.0f, dt, &ux, &uy);

        for (int t = 0; t < 2; t++)
        {
            TeamState* team = &m->teams[t];
            for (int j = 0; j < MATCH_TEAM_PLAYERS; j++)
            {
                PlayerState* p = &team->players[j];
                float ax, ay;
                kick_off_spot(team, j, &ax, &ay);
                if (t == m->kickoff_team && j == team->controlled)
                {
                    // The kicking side's controlled man takes the spot just inside his own half, 5
                    // units from centre against attack_dir.
                    ax = 391.0f;
                    ay = 582.0f - 5.0f * (float)team->attack_dir;
                }
                float dx = ax - p->x, dy = ay - p->y;
                float d = sqrtf(dx * dx + dy * dy);
                // Speed aims to arrive in 72% of the time left, clamped to 125..280; 150 units
                // with 1.9 s left asks about 110 and walks at 125. The 0.25 floor keeps the
                // division finite near the end.
                float speed = clamp_f32(d / (0.72f * fmaxf(m->walkout_left, 0.25f)), 125.0f, 280.0f);
                bool there =
                    walk_player(p, ax, ay, speed, 0.0f, (float)team->attack_dir, 0.65f, dt);
                // Arrived players hop now and then by the same kind of index pattern as in the
                // line-up.
                if (there && p->z <= 0.0f && p->vz == 0.0f &&
                    (5 * j + (int)(7.0f * e) + 3 * t) % 23 == 0)
                    p->vz = 36.0f;
                settle_jump(m, p, dt);
            }
        }
        tx = 234.0f;
        ty = 462.0f;
    }

    // No spring here: the camera glides toward its mark.
    float f = clamp_f32(4.2f * dt, 0.0f, 1.0f);
    m->camera_x += (tx - m->camera_x) * f;
    m->camera_y += (ty - m->camera_y) * f;
}

void start_kick_off(MatchRecord* m)
{
    if (!m || m->phase != PHASE_WALK_OUT)
        return;
    // Zeroing the timer keeps an early call from leaving the walk-out counting down, even though
    // the phase changes below.
    m->walkout_left = 0.0f;
    m->walkout_stage = 2;
    // The heat and the referee's energy come from the set-up (referee mode,
    // a career assignment) and must reach the kick-off.
    float heat = m->officials.heat;
    float energy = m->officials.ref_energy;
    // reset_officials clears the officials block, so the two values saved just before are written
    // back right after it.
    reset_officials(m);
    m->officials.heat = heat;
    m->officials.ref_energy = energy;
    reset_for_kick_off(m, 0);
    // reset_for_kick_off sets a 1.35 s wait; the first kick-off overrides it with 1.05 s.
    m->phase_timer = 1.05f;
    // The camera snaps to the same mark the last walk-out stage glided toward, with its velocity
    // zeroed.
    m->camera_x = 234.0f;
    m->camera_y = 462.0f;
    m->camera_vx = 0.0f;
    m->camera_vy = 0.0f;
    if (m->referee_mode)
    {
        match_copy_text(m->banner, sizeof(m->banner), "YOU ARE REFEREE!");
        match_copy_text(m->banner_sub, sizeof(m->banner_sub), "FIRE:WHISTLE  P:PLAY ON");
        m->banner_timer = 1.8f;
    }
    else
    {
        match_copy_text(m->banner, sizeof(m->banner), "KICK OFF");
        match_copy_text(m->banner_sub, sizeof(m->banner_sub), m->teams[0].name);
        m->banner_timer = 1.25f;
    }
}

void reset_for_kick_off(MatchRecord* m, int32_t team)
{
    if (!m)
        return;
    m->kickoff_team = team;
    m->phase = PHASE_KICK_OFF_WAIT;
    m->phase_timer = 1.35f;

    m->incident.pending = 0;
    m->restart_whistled = 0;
    m->last_incident_since = 99.0f;
    m->line_call_wait = 0.0f;
    m->goal_check_buildup = 0;
    m->last_incident_kind = 0;
    m->comms_timer = 0.0f;

    clear_ball_block(m);

    for (int t = 0; t < 2; t++)
    {
        TeamState* side = &m->teams[t];
        // The defensive line starts deep on the side the team defends: y 872 when attack_dir is
        // negative, 292 otherwise.
        side->line_y = side->attack_dir < 0 ? 872.0f : 292.0f;
        side->charge_time = 0.0f;
        side->charging = 0;
        side->chaser = -1;
        side->second_chaser = -1;
        side->last_passer = -1;
        side->last_passer_timer = 0.0f;
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
            side->marking[s] = -1;
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            PlayerState* p = &side->players[s];
            if (p->off_pitch)
                continue;
            // Off-pitch players are skipped, so they keep their position and state.
            kick_off_spot(side, s, &p->x, &p->y);
            p->facing_x = 0.0f;
            p->facing_y = (float)(side->attack_dir < 0 ? -1 : 1);
            stand_body(p);
            p->skid_timer = 0.0f;
            p->contact_guard_timer = 0.0f;
            p->support_x = p->x;
            p->support_y = p->y;
            p->slide_timer = 0.0f;
            p->stagger_timer = 0.0f;
            p->dive_timer = 0.0f;
            p->touch_cooldown = 0.0f;
            p->kick_timer = 0.0f;
            p->hold_timer = 0.0f;
            p->dive_recovery_timer = 0.0f;
            p->reaction_timer = 0.0f;
            p->control_timer = 0.0f;
            p->shield_timer = 0.0f;
            // decision_cooldown is the only per-player timer here that starts non-zero; all the
            // others are cleared.
            p->decision_cooldown = 0.3f;
            p->support_timer = 0.0f;
            p->dribble_x = 0.0f;
            p->dribble_y = (float)side->attack_dir;
            p->alert_timer = 0.0f;
        }
    }

    for (int t = 0; t < 2; t++)
    {
        TeamState* side = &m->teams[t];
        // The controlled man is picked after everyone stands on his spot, and only the kicking
        // side's man is moved to the centre, unless he is off the pitch.
        side->controlled = nearest_outfield_player(side, 394.0f, 582.0f);
        PlayerState* kicker = &side->players[side->controlled];
        if (t == team && !kicker->off_pitch)
        {
            kicker->x = 391.0f;
            kicker->y = 582.0f - 5.0f * (float)side->attack_dir;
        }
    }

    // The referee stands where the last walk-out stage sent him.
    m->officials.ref_x = 352.0f;
    m->officials.ref_y = 562.0f;

    // Substitutions queued during play come on now, not at the first kick-off.
    if (m->clock > 0.2f)
        apply_queued_subs(m, PHASE_KICK_OFF_WAIT);
}
