// restarts.cpp -- stoppages, restarts and bookings.
//
// Every whistle of open play comes here: call_stoppage freezes play, the
// stoppage plays out for a second or three (the ball rolls dead, the referee
// walks over and shows his card, the players walk back), then the restart is
// placed and its phase runs until the ball is played.
#include "match/restarts.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "match/live_ball.h"
#include "match/match_setup.h"
#include "match/match_tick.h"
#include "match/penalties.h"
#include "match/player_body.h"
#include "match/squad_life.h"
#include "match/team_shape.h"
#include "presentation/match_sound.h"
#include "presentation/replay_ring.h"
#include "platform/clamp.h"

// Bounds check on a team and slot pair. Callers pass -1 for "no player", so any stoppage or
// booking field left at -1 is skipped instead of being used as an index.
static bool valid_player(int32_t team, int32_t slot)
{
    return team >= 0 && team < 2 && slot >= 0 && slot < MATCH_TEAM_PLAYERS;
}

// A negative attack_dir means the side attacks the goal line at y 92. Zero or positive means y
// 1072. The free kick, foul highlight and restart code all measure distance to goal from this
// value.
static float attacked_goal_y(const TeamState* side)
{
    return side->attack_dir < 0 ? 92.0f : 1072.0f;
}

// Turns toward a point; a point on top of him keeps his facing.
static void face_point(PlayerState* p, float x, float y)
{
    float dx = x - p->x, dy = y - p->y;
    float len = sqrtf(dx * dx + dy * dy);
    // Below 0.001 there is no usable direction, so the old facing is kept rather than dividing by
    // a near-zero length.
    if (len > 0.001f)
    {
        p->facing_x = dx / len;
        p->facing_y = dy / len;
    }
}

static void face_dir(PlayerState* p, float dx, float dy)
{
    // Normalises a raw direction the same way face_point does. A near-zero vector leaves the
    // facing unchanged.
    float len = sqrtf(dx * dx + dy * dy);
    if (len > 0.001f)
    {
        p->facing_x = dx / len;
        p->facing_y = dy / len;
    }
}

static void set_banner(MatchRecord* m, const char* text, const char* sub, float seconds)
{
    // Both texts are copied with their buffer sizes, and the timer is restarted. A later call
    // replaces whatever banner was showing.
    match_copy_text(m->banner, sizeof(m->banner), text);
    match_copy_text(m->banner_sub, sizeof(m->banner_sub), sub);
    m->banner_timer = seconds;
}

// ---- the whistle ------------------------------------------------------------------------

void call_stoppage(MatchRecord* m, int32_t kind, int32_t restart_phase, int32_t restart_team,
                   float spot_x, float spot_y, const char* label, const char* headline,
                   const char* detail, int32_t offender_team, int32_t offender_slot,
                   int32_t victim_team, int32_t victim_slot, int32_t card, float ref_target_x,
                   float ref_target_y)
{
    // Fills in every field that run_stoppage and take_restart read later. Setting PHASE_STOPPAGE
    // then hands each tick to run_stoppage. A null match does nothing.
    if (!m)
        return;
    StoppageCall* c = &m->stoppage;
    c->kind = kind;
    // Kinds whose values lie from STOPPAGE_THROW_IN to STOPPAGE_GOAL_KICK, inclusive, get the
    // short 1.55 s pause. Every other kind gets 2.8 s.
    c->duration = (kind >= STOPPAGE_THROW_IN && kind <= STOPPAGE_GOAL_KICK) ? 1.55f : 2.8f;
    c->remaining = c->duration;
    c->restart_phase = restart_phase;
    c->restart_team = restart_team;
    c->spot_x = spot_x;
    c->spot_y = spot_y;
    // A null label becomes "RESTART". A null headline or detail becomes empty, which take_restart
    // tests with [0] before showing a banner.
    match_copy_text(c->label, sizeof(c->label), label ? label : "RESTART");
    match_copy_text(c->headline, sizeof(c->headline), headline ? headline : "");
    match_copy_text(c->detail, sizeof(c->detail), detail ? detail : "");
    c->offender_team = offender_team;
    c->offender_player = offender_slot;
    c->victim_team = victim_team;
    c->victim_player = victim_slot;
    c->card = card;
    c->ref_target_x = ref_target_x;
    c->ref_target_y = ref_target_y;
    m->phase = PHASE_STOPPAGE;

    BallState* b = &m->ball;
    // Possession, the armed offside check and both teams' kick charge are cleared. Without this,
    // none of them would carry from open play into the dead ball.
    b->owner_team = -1;
    b->owner_player = -1;
    m->offside.armed = 0;
    for (int t = 0; t < 2; t++)
    {
        m->teams[t].charge_time = 0.0f;
        m->teams[t].charging = 0;
    }

    // A still ball is set rolling away from the whistle.
    if (sqrtf(b->vx * b->vx + b->vy * b->vy) < 42.0f)
    {
        // The direction is drawn over a full turn, and the speed is 55 plus 45 times a draw, so a
        // draw of 0.5 gives 77.5. Lift is only added while the ball is below 2.
        float angle = match_rand() * 6.28318f;
        float speed = match_rand() * 45.0f + 55.0f;
        b->vx = cosf(angle) * speed;
        b->vy = sinf(angle) * speed;
        if (b->z < 2.0f)
            b->vz = match_rand() * 16.0f + 22.0f;
    }

    // The replay class is chosen in priority order: penalty, offside, any card, then a foul whose
    // referee target is within 235 of the goal the restarting team attacks. Example: a team
    // attacking y 1072 with a target at y 900 is 172 away, so it gets HIGHLIGHT_FOUL; at y 800 it
    // is 272 away, so the class stays 0.
    int32_t replay_class = 0;
    if (kind == STOPPAGE_PENALTY)
        replay_class = HIGHLIGHT_PEN;
    else if (kind == STOPPAGE_OFFSIDE)
        replay_class = HIGHLIGHT_OFF;
    else if (kind == STOPPAGE_YELLOW || kind == STOPPAGE_RED || card != 0)
        replay_class = HIGHLIGHT_CARD;
    else if (kind == STOPPAGE_FOUL && restart_team >= 0 && restart_team < 2 &&
             fabsf(ref_target_y - attacked_goal_y(&m->teams[restart_team])) <= 235.0f)
        replay_class = HIGHLIGHT_FOUL; // a dangerous free kick
    c->replay_class = replay_class;

    // The victim staggers for 1.9 s and keeps 35% of his speed. For kinds from STOPPAGE_FOUL to
    // STOPPAGE_PENALTY he is also knocked down for 1.45 s with no balance.
    // move_players_in_stoppage leaves him alone while he is down or getting up.
    if (valid_player(victim_team, victim_slot))
    {
        PlayerState* v = &m->teams[victim_team].players[victim_slot];
        v->stagger_timer = 1.9f;
        v->vx *= 0.35f;
        v->vy *= 0.35f;
        if (kind >= STOPPAGE_FOUL && kind <= STOPPAGE_PENALTY)
        {
            v->fallen_timer = 1.45f;
            v->getup_timer = 0.0f;
            v->getup_duration = 0.48f;
            v->balance = 0.0f;
            v->anim = ANIM_FALLEN;
            v->fell_forward = 2;
        }
    }
    // Cancelling the slide stops a tackle in progress. The alert timer keeps the offender reacting
    // through the stoppage.
    if (valid_player(offender_team, offender_slot))
    {
        PlayerState* o = &m->teams[offender_team].players[offender_slot];
        o->alert_timer = 2.6f;
        o->slide_timer = 0.0f;
    }

    m->officials.whistle_timer = 0.9f;
    if (card != 0)
    {
        // The stoppage shows the card afresh once the referee is there.
        m->officials.card_signal = 0;
        m->officials.card_signal_timer = 0.0f;
    }
    // The banner shows the headline over the detail for 3.4 s. take_restart may show it again
    // later, for a shorter time.
    set_banner(m, c->headline, c->detail, 3.4f);

    // In referee mode the automatic whistle is silent, but the crowd reaction below still plays.
    if (!m->referee_mode)
        play_sfx(SFX_SHORT_WHISTLE, 0.82f);
    if (kind == STOPPAGE_YELLOW || kind == STOPPAGE_OFFSIDE)
        play_sfx(SFX_GASP, 0.56f);
    else if (kind == STOPPAGE_RED || kind == STOPPAGE_PENALTY)
        play_sfx(SFX_BOO, 0.72f);
}

// ---- the stoppage playing out -------------------------------------------------------------

static void roll_dead_ball(MatchRecord* m, float dt)
{
    BallState* b = &m->ball;
    int32_t weather = m->conditions.weather;
    // An airborne ball (z above 0.5) uses a fixed drag of 0.2. On the ground it uses the weather
    // drag scaled by 0.85.
    float k = b->z > 0.5f ? 0.2f : weather_ball_drag(weather) * 0.85f;
    ball_coast(b, weather, k, 0.12f, dt);
    // The advertising boards send it back.
    if (b->x < 46.0f)
    {
        b->x = 46.0f;
        b->vx = 0.48f * fabsf(b->vx);
    }
    else if (b->x > 742.0f)
    {
        b->x = 742.0f;
        b->vx = -0.48f * fabsf(b->vx);
    }
    if (b->y < 54.0f)
    {
        b->y = 54.0f;
        b->vy = 0.48f * fabsf(b->vy);
    }
    else if (b->y > 1110.0f)
    {
        b->y = 1110.0f;
        b->vy = -0.48f * fabsf(b->vy);
    }
}

static float move_toward(float v, float target, float step)
{
    // Steps toward the target and never past it. Example: v 10, target 12, step 5 gives 12, not
    // 15.
    if (v < target)
        return fminf(v + step, target);
    return fmaxf(v - step, target);
}

static void walk_referee(MatchRecord* m, float elapsed, float dt)
{
    const StoppageCall* c = &m->stoppage;
    OfficialsState* o = &m->officials;
    // Card calls come first: the referee walks to just beside the offender. Then penalty, corner,
    // goal kick and throw-in each have a fixed spot, and every other kind uses ref_target. The
    // radius is how close counts as arrived.
    bool card_call = c->kind == STOPPAGE_YELLOW || c->kind == STOPPAGE_RED || c->card != 0;
    bool offender = valid_player(c->offender_team, c->offender_player);
    float tx, ty, radius;
    if (card_call && offender)
    {
        const PlayerState* p = &m->teams[c->offender_team].players[c->offender_player];
        tx = p->x + 14.0f;
        ty = p->y + 4.0f;
        radius = 6.0f;
        if (elapsed >= 0.65f && o->card_signal == 0)
        {
            // The card is raised only once, 0.65 s into the stoppage, while card_signal is still 0
            // (call_stoppage clears it). When card is 0, the kind decides: STOPPAGE_RED shows 2
            // and any other kind shows 1.
            o->card_signal = c->card != 0 ? c->card : (c->kind == STOPPAGE_RED ? 2 : 1);
            o->card_signal_timer = 3.2f;
            if (!m->referee_mode)
                play_sfx(SFX_SHORT_WHISTLE, 0.55f);
        }
    }
    else if (c->kind == STOPPAGE_PENALTY)
    {
        // "up" means the restarting team attacks y 92, so the referee goes to y 200 instead of
        // 964. A restart_team out of range counts as not up.
        bool up =
            c->restart_team >= 0 && c->restart_team < 2 && m->teams[c->restart_team].attack_dir < 0;
        tx = 432.0f;
        ty = up ? 200.0f : 964.0f;
        radius = 8.0f;
    }
    else if (c->kind == STOPPAGE_CORNER)
    {
        // For a corner the referee stands 72 in from the spot across and 58 in along the pitch,
        // clamped. Example: a spot at (60, 95) gives (132, 153).
        tx = clamp_f32(c->spot_x + (c->spot_x < 394.0f ? 72.0f : -72.0f), 114.0f, 674.0f);
        ty = clamp_f32(c->spot_y + (c->spot_y < 582.0f ? 58.0f : -58.0f), 122.0f, 1042.0f);
        radius = 10.0f;
    }
    else if (c->kind == STOPPAGE_GOAL_KICK)
    {
        tx = 440.0f;
        ty = c->spot_y < 582.0f ? 188.0f : 976.0f;
        radius = 10.0f;
    }
    else if (c->kind == STOPPAGE_THROW_IN)
    {
        tx = clamp_f32(c->spot_x + (c->spot_x < 394.0f ? 62.0f : -62.0f), 110.0f, 678.0f);
        ty = c->spot_y;
        radius = 12.0f;
    }
    else
    {
        tx = c->ref_target_x;
        ty = c->ref_target_y;
        radius = 20.0f;
    }

    float dx = tx - o->ref_x, dy = ty - o->ref_y;
    float A = sqrtf(dx * dx + dy * dy);
    float step = 520.0f * dt;
    if (A > radius)
    {
        // The target speed is 3.2 times the distance, clamped to 45 to 118. He walks at full 118
        // until within about 37, and never below 45. Example: 100 away gives 118, and 20 away
        // gives 64. Velocity changes by at most 520 per second.
        float want = clamp_f32(A * 3.2f, 45.0f, 118.0f);
        o->ref_vx = move_toward(o->ref_vx, dx / A * want, step);
        o->ref_vy = move_toward(o->ref_vy, dy / A * want, step);
        // Position is clamped to the same rectangle whatever the target, so a target outside it is
        // approached but never reached.
        o->ref_x = clamp_f32(o->ref_x + o->ref_vx * dt, 94.0f, 694.0f);
        o->ref_y = clamp_f32(o->ref_y + o->ref_vy * dt, 102.0f, 1062.0f);
        o->ref_stride += want * dt * 0.095f;
        o->ref_facing_x = dx / A;
        o->ref_facing_y = dy / A;
        return;
    }
    // Inside the radius he brakes to a stop. At a penalty he faces a point near the goal line;
    // otherwise he faces the offender if there is one. With neither, he keeps his last facing.
    o->ref_vx = move_toward(o->ref_vx, 0.0f, step);
    o->ref_vy = move_toward(o->ref_vy, 0.0f, step);
    float fx = 0.0f, fy = 0.0f;
    if (c->kind == STOPPAGE_PENALTY)
    {
        bool up =
            c->restart_team >= 0 && c->restart_team < 2 && m->teams[c->restart_team].attack_dir < 0;
        fx = 394.0f - o->ref_x;
        fy = (up ? 178.0f : 986.0f) - o->ref_y;
    }
    else if (offender)
    {
        const PlayerState* p = &m->teams[c->offender_team].players[c->offender_player];
        fx = p->x - o->ref_x;
        fy = p->y - o->ref_y;
    }
    float len = sqrtf(fx * fx + fy * fy);
    if (len > 0.001f)
    {
        o->ref_facing_x = fx / len;
        o->ref_facing_y = fy / len;
    }
}

// Walks toward a point at a speed while farther than a distance, else stands.
static void walk_to(MatchRecord* m, PlayerState* p, float x, float y, float speed, float accel,
                    float near, float stand_accel, float dt)
{
    float dx = x - p->x, dy = y - p->y;
    float d = sqrtf(dx * dx + dy * dy);
    // Beyond "near" he steers toward the point at the given speed and acceleration. Inside it he
    // brakes with stand_accel. Passing a huge "near" therefore makes a player simply stand.
    if (d > near)
        steer_player(p, dx / d * speed, dy / d * speed, accel, m->conditions.weather, dt);
    else
        steer_player(p, 0.0f, 0.0f, stand_accel, m->conditions.weather, dt);
}

static void formation_spot(const TeamState* side, const PlayerState* p, float* x, float* y)
{
    // Maps form_x and form_y onto the half the side defends, mirrored by attack direction.
    // Example: form_x 0.5 and form_y 0.25 give (394, 268.4) when attack_dir is positive, and (394,
    // 895.6) otherwise.
    if (side->attack_dir > 0)
    {
        *x = 704.0f - p->form_x * 620.0f;
        *y = 92.0f + p->form_y * 705.6f;
    }
    else
    {
        *x = 84.0f + p->form_x * 620.0f;
        *y = 1072.0f - p->form_y * 705.6f;
    }
}

static void move_players_in_stoppage(MatchRecord* m, float elapsed, float dt)
{
    // Each on-pitch player gets his timers and body update, then exactly one movement rule, in
    // this order. The rules are: sent off, fallen victim, offender, protester, goal-kick keeper,
    // corner box, and otherwise his formation spot. Each rule ends with continue.
    const StoppageCall* c = &m->stoppage;
    const OfficialsState* o = &m->officials;
    for (int32_t t = 0; t < 2; t++)
    {
        TeamState* side = &m->teams[t];
        for (int32_t s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            PlayerState* p = &side->players[s];
            bool is_offender = t == c->offender_team && s == c->offender_player;
            bool sent_off = is_offender && c->kind == STOPPAGE_RED;
            // The offender of a red-card stoppage is still moved even when already flagged
            // off_pitch, so he can walk off.
            if (p->off_pitch && !sent_off)
                continue;
            if (p->stagger_timer > 0.0f)
                p->stagger_timer -= dt;
            if (p->alert_timer > 0.0f)
                p->alert_timer -= dt;
            p->slide_timer = 0.0f;
            update_player_body(m, p, dt);

            if (sent_off)
            {
                // For 1.15 s he stands facing the referee. After that he walks at 52 toward (58,
                // 582).
                if (elapsed < 1.15f)
                {
                    steer_player(p, 0.0f, 0.0f, 320.0f, m->conditions.weather, dt);
                    face_point(p, o->ref_x, o->ref_y);
                    p->alert_timer = 0.4f;
                }
                else
                    walk_to(m, p, 58.0f, 582.0f, 52.0f, 220.0f, 4.0f, 220.0f, dt);
                continue;
            }
            if (t == c->victim_team && s == c->victim_player &&
                (p->fallen_timer > 0.0f || p->getup_timer > 0.0f))
                continue;
            if (is_offender)
            {
                steer_player(p, 0.0f, 0.0f, 360.0f, m->conditions.weather, dt);
                if (c->kind == STOPPAGE_OFFSIDE)
                {
                    // After an offside the offender faces across the pitch, to -x when y is below
                    // 582 and to +x otherwise.
                    p->facing_x = p->y < 582.0f ? -1.0f : 1.0f;
                    p->facing_y = 0.0f;
                }
                else
                    face_point(p, o->ref_x, o->ref_y);
                p->alert_timer = 0.35f;
                continue;
            }
            // On a red card or penalty, outfield players of the team not taking the restart who
            // are within 115 of the referee crowd to within 26 of him.
            if ((c->kind == STOPPAGE_RED || c->kind == STOPPAGE_PENALTY) && s > 0 &&
                t != c->restart_team)
            {
                float dx = o->ref_x - p->x, dy = o->ref_y - p->y;
                float d = sqrtf(dx * dx + dy * dy);
                if (d <= 115.0f)
                {
                    // Protests around the referee.
                    walk_to(m, p, o->ref_x, o->ref_y, 44.0f, 220.0f, 26.0f, 300.0f, dt);
                    p->alert_timer = 0.25f;
                    continue;
                }
            }
            // Only the restarting side's slot 0 walks to the goal kick spot.
            if (c->kind == STOPPAGE_GOAL_KICK && s == 0 && t == c->restart_team)
            {
                walk_to(m, p, c->spot_x, c->spot_y, 62.0f, 240.0f, 6.0f, 300.0f, dt);
                continue;
            }
            // The check has no team test, so slots 4 and up of both teams head for a row in front
            // of goal. Example: slot 7 gets x 212 + 182 = 394; the row is y 164 or 1000 by the
            // spot's end.
            if (c->kind == STOPPAGE_CORNER && s >= 4)
            {
                walk_to(m, p, 212.0f + 26.0f * (float)s, c->spot_y < 582.0f ? 164.0f : 1000.0f,
                        58.0f, 200.0f, 16.0f, 280.0f, dt);
                continue;
            }
            float fx, fy;
            formation_spot(side, p, &fx, &fy);
            // Slot 0 gets a "near" of 1e9, so goalkeepers stand instead of walking back to
            // formation.
            walk_to(m, p, fx, fy, 34.0f, 180.0f, s == 0 ? 1e9f : 22.0f, 280.0f, dt);
        }
    }
}

void run_stoppage(MatchRecord* m, float dt)
{
    if (!m || m->phase != PHASE_STOPPAGE)
        return;
    StoppageCall* c = &m->stoppage;
    // Elapsed is taken before remaining is reduced below, so the first tick sees 0.
    float elapsed = c->duration - c->remaining;

    advance_dead_ball_clock(m, dt);
    if (elapsed < 0.4f)
    {
        // The ring ends on the moment of the whistle.
        m->replay.accum += dt;
        // Frames are recorded every 0.05 s only during the first 0.4 s, which is about eight
        // frames after the whistle.
        if (m->replay.accum >= 0.05f)
        {
            m->replay.accum -= 0.05f;
            record_replay_frame(m);
        }
    }
    roll_dead_ball(m, dt);
    walk_referee(m, elapsed, dt);
    move_players_in_stoppage(m, elapsed, dt);

    c->remaining -= dt;
    // Stopping the stoppage early covers a phase change made by the calls above. In that case no
    // restart is taken.
    if (c->remaining > 0.0f || m->phase != PHASE_STOPPAGE)
        return;
    c->remaining = 0.0f;
    // A highlight is saved only with a non-zero replay class and more than 9 frames held. The
    // replay itself also needs tv_goal_replays.
    bool replayable = c->replay_class > 0 && m->replay.held > 9;
    if (replayable)
        save_incident_highlight(m);
    if (replayable && m->tv_goal_replays)
    {
        start_incident_replay(m);
        // Without a replay the restart must not wait.
        if (m->phase != PHASE_STOPPAGE)
            return;
    }
    take_restart(m);
}

// ---- the restart ----------------------------------------------------------------------------

void take_restart(MatchRecord* m)
{
    if (!m)
        return;
    // Players flagged off_pitch are parked at (44, 582) and stopped before the restart is placed.
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            PlayerState* p = &m->teams[t].players[s];
            if (!p->off_pitch)
                continue;
            p->x = 44.0f;
            p->y = 582.0f;
            p->vx = 0.0f;
            p->vy = 0.0f;
        }
    StoppageCall* c = &m->stoppage;
    // Clearing kind, remaining and replay class means the used call cannot set off a second
    // highlight or restart. Any restart_team other than 1 becomes team 0.
    c->kind = 0;
    c->remaining = 0.0f;
    c->replay_class = 0;
    int32_t team = c->restart_team == 1 ? 1 : 0;

    if (c->restart_phase == PHASE_PENALTY)
    {
        // The penalty's set-up makes the queued substitutions itself.
        setup_penalty(m, 0, team);
        // The detail line shows under "PENALTY KICK!" only when it is non-empty.
        if (c->detail[0])
            set_banner(m, "PENALTY KICK!", c->detail, 1.6f);
        return;
    }
    // An empty label falls back to "FREE KICK".
    place_restart(m, c->restart_phase, team, c->spot_x, c->spot_y,
                  c->label[0] ? c->label : "FREE KICK");
    // The headline banner is not shown when the phase is PHASE_SUBSTITUTIONS after placing.
    if (c->headline[0] && m->phase != PHASE_SUBSTITUTIONS)
        set_banner(m, c->headline, c->detail, 1.4f);
}

static void calm_player(PlayerState* p)
{
    // Clears slide, stagger and dive timers and resets the animation, so no stoppage pose carries
    // into the set piece.
    p->slide_timer = 0.0f;
    p->stagger_timer = 0.0f;
    p->dive_timer = 0.0f;
    reset_player_anim(p);
}

static void place(PlayerState* p, float x, float y)
{
    // Moves a player to a point and stops him at once. Placement does not walk players there.
    p->x = x;
    p->y = y;
    p->vx = 0.0f;
    p->vy = 0.0f;
}

static float set_piece_time_limit(const MatchRecord* m, int32_t phase, int32_t team)
{
    // Only a side in CONTROL_PLAY_AND_COACH outside referee mode gets the long limits of 6.5 to
    // 8.5 s. Any other side gets 1.15 to 1.35 s.
    bool human = !m->referee_mode && m->teams[team].control == CONTROL_PLAY_AND_COACH;
    switch (phase)
    {
    case PHASE_THROW_IN:
        return human ? 6.5f : 1.15f;
    case PHASE_CORNER:
        return human ? 7.0f : 1.35f;
    case PHASE_GOAL_KICK:
        return human ? 7.0f : 1.3f;
    default:
        return human ? 8.5f : 1.35f;
    }
}

static void place_corner(MatchRecord* m, int32_t a, int32_t taker, float X, float Y)
{
    TeamState* side = &m->teams[a];
    TeamState* def = &m->teams[1 - a];
    // g is +1 for a corner on the x < 394 side and -1 otherwise, pointing inward. mm is +1 at the
    // y < 582 end. h is the row in front of goal and line is the goal line. The taker faces (394,
    // h).
    float g = X < 394.0f ? 1.0f : -1.0f;
    float mm = Y < 582.0f ? 1.0f : -1.0f;
    float h = Y < 582.0f ? 158.0f : 1006.0f;
    float line = Y < 582.0f ? 92.0f : 1072.0f;
    PlayerState* tk = &side->players[taker];
    face_point(tk, 394.0f, h);
    m->free_kick.aim_angle = atan2f(h - Y, 394.0f - X);

    // The first ROLE_MD attacker from slot 1 up, other than the taker, becomes the short option.
    // He stands 42 along and 28 out from the spot.
    int32_t short_option = -1;
    for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
    {
        PlayerState* p = &side->players[s];
        if (p->off_pitch || s == taker || p->role != ROLE_MD)
            continue;
        short_option = s;
        place(p, clamp_f32(X + 42.0f * g, 102.0f, 686.0f), clamp_f32(Y + 28.0f * mm, 110.0f, 1054.0f));
        break;
    }

    // Up to five attackers from slot 5 up fill the box slots in slot order, with box_dy flipped by
    // mm. Example: at the far end (mm -1, h 1006) the first goes to (350, 1022).
    static const float box_x[5] = {350.0f, 382.0f, 412.0f, 440.0f, 394.0f};
    static const float box_dy[5] = {-16.0f, 4.0f, -12.0f, 8.0f, 34.0f};
    int32_t in_place[5] = {-1, -1, -1, -1, -1};
    int32_t filled = 0;
    for (int s = 5; s < MATCH_TEAM_PLAYERS && filled < 5; s++)
    {
        PlayerState* p = &side->players[s];
        if (p->off_pitch || s == taker || s == short_option)
            continue;
        place(p, box_x[filled], h + box_dy[filled] * mm);
        in_place[filled++] = s;
    }

    // Up to five non-forward defenders are placed. The first stands 36 off the goal line. The next
    // three mark the box attackers in order, 6 and 12 goal side, when those exist. The rest stand
    // 42 beyond h. placed stops the next loop moving them again.
    bool placed[MATCH_TEAM_PLAYERS] = {};
    int32_t n = 0;
    for (int s = 1; s < MATCH_TEAM_PLAYERS && n < 5; s++)
    {
        PlayerState* p = &def->players[s];
        if (p->off_pitch || p->role == ROLE_FW)
            continue;
        float x, y;
        if (n == 0)
        {
            x = 394.0f - 36.0f * g;
            y = line + 36.0f * mm;
        }
        else if (n <= 3 && in_place[n - 1] >= 0)
        {
            const PlayerState* mark = &side->players[in_place[n - 1]];
            x = clamp_f32(mark->x - 6.0f * g, 102.0f, 686.0f);
            y = clamp_f32(mark->y - 12.0f * mm, 110.0f, 1054.0f);
        }
        else
        {
            x = 394.0f - 24.0f * g;
            y = h + 42.0f * mm;
        }
        place(p, x, y);
        face_dir(p, -g, 0.4f * mm);
        placed[s] = true;
        n++;
    }
    // Any other defender, including slot 0, within 52 of the spot is moved 56 and 42 away from it.
    for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
    {
        PlayerState* p = &def->players[s];
        if (p->off_pitch || placed[s])
            continue;
        float dx = p->x - X, dy = p->y - Y;
        if (dx * dx + dy * dy <= 52.0f * 52.0f)
            place(p, clamp_f32(X + 56.0f * g, 98.0f, 690.0f), clamp_f32(Y + 42.0f * mm, 108.0f, 1056.0f));
    }
}

static void place_throw_in(MatchRecord* m, int32_t a, int32_t taker, float X, float Y)
{
    TeamState* side = &m->teams[a];
    TeamState* def = &m->teams[1 - a];
    BallState* b = &m->ball;
    float g = X < 394.0f ? 1.0f : -1.0f;
    float d = (float)side->attack_dir;
    // The ball goes on the touchline at x 82 or 706, raised to 9, with y clamped. restart_x and
    // restart_y are rewritten to this adjusted spot.
    float bx = X < 394.0f ? 82.0f : 706.0f;
    float by = clamp_f32(Y, 118.0f, 1046.0f);
    b->x = bx;
    b->y = by;
    b->z = 9.0f; // held overhead
    m->restart_x = bx;
    m->restart_y = by;
    PlayerState* tk = &side->players[taker];
    place(tk, bx, by);
    // The throw points inward, tilted toward the attack. Example: g 1 and d 1 give atan2(0.42, 1),
    // about 22.8 degrees.
    float angle = atan2f(d * 0.42f, g);
    tk->facing_x = cosf(angle);
    tk->facing_y = sinf(angle);
    m->free_kick.aim_angle = angle;

    // Three times, the nearest unchosen teammate to the ball is taken and placed at that row's
    // offset. A tie keeps the lower slot. The first one becomes the planned receiver.
    static const float rx[3] = {46.0f, 28.0f, 104.0f};
    static const float rlo[3] = {108.0f, 102.0f, 112.0f};
    static const float rhi[3] = {680.0f, 686.0f, 676.0f};
    static const float ry[3] = {18.0f, 82.0f, 36.0f};
    bool chosen[MATCH_TEAM_PLAYERS] = {};
    chosen[taker] = true;
    int32_t first = -1;
    for (int k = 0; k < 3; k++)
    {
        int32_t best = -1;
        float best_d2 = 0.0f;
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            const PlayerState* p = &side->players[s];
            if (p->off_pitch || chosen[s])
                continue;
            float dx = p->x - bx, dy = p->y - by;
            float d2 = dx * dx + dy * dy;
            if (best < 0 || d2 < best_d2)
            {
                best = s;
                best_d2 = d2;
            }
        }
        if (best < 0)
            break;
        chosen[best] = true;
        PlayerState* p = &side->players[best];
        place(p, clamp_f32(bx + rx[k] * g, rlo[k], rhi[k]), clamp_f32(by + ry[k] * d, 114.0f, 1050.0f));
        p->facing_x = -g;
        p->facing_y = 0.0f;
        if (k == 0)
            first = best;
    }
    m->free_kick.planned_receiver = first;

    // Defenders within 44 of the ball are moved 58 inward. Those within 26 of the receiver are
    // then pushed 28 inward and 18 toward the attack.
    for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
    {
        PlayerState* p = &def->players[s];
        if (p->off_pitch)
            continue;
        float dx = p->x - bx, dy = p->y - by;
        if (dx * dx + dy * dy <= 44.0f * 44.0f)
            place(p, clamp_f32(bx + 58.0f * g, 104.0f, 684.0f),
                  clamp_f32(p->y + (p->y >= by ? 32.0f : -32.0f), 112.0f, 1052.0f));
    }
    if (first >= 0)
    {
        const PlayerState* r = &side->players[first];
        for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
        {
            PlayerState* p = &def->players[s];
            if (p->off_pitch)
                continue;
            float dx = p->x - r->x, dy = p->y - r->y;
            if (dx * dx + dy * dy <= 26.0f * 26.0f)
                place(p, clamp_f32(p->x + 28.0f * g, 106.0f, 682.0f),
                      clamp_f32(p->y + 18.0f * d, 112.0f, 1052.0f));
        }
    }
}

static void place_goal_kick(MatchRecord* m, int32_t a)
{
    TeamState* side = &m->teams[a];
    TeamState* def = &m->teams[1 - a];
    // L is the side's own goal line, opposite attacked_goal_y. The keeper faces the attack.
    float d = (float)side->attack_dir;
    PlayerState* k = &side->players[0];
    k->facing_x = 0.0f;
    k->facing_y = d < 0.0f ? -1.0f : 1.0f;
    m->free_kick.aim_angle = atan2f(k->facing_y, 0.0f);
    float L = d < 0.0f ? 1072.0f : 92.0f;
    int32_t lo, hi;
    defender_extremes(side, &lo, &hi);
    // The two slots returned by defender_extremes go 126 out from L, at x 238 and 550. A negative
    // slot is skipped.
    if (lo >= 0)
        place(&side->players[lo], 238.0f, L + 126.0f * d);
    if (hi >= 0)
        place(&side->players[hi], 550.0f, L + 126.0f * d);
    for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
    {
        PlayerState* p = &def->players[s];
        // Opponents within 148 of L are pushed 156 to 184 out, staggered by s % 3. Example: slot 5
        // goes to 184.
        if (!p->off_pitch && fabsf(p->y - L) <= 148.0f)
            place(p, p->x, L + d * (156.0f + 14.0f * (float)(s % 3)));
    }
}

static void place_free_kick(MatchRecord* m, int32_t r, int32_t a, int32_t taker, float X, float Y)
{
    TeamState* side = &m->teams[a];
    TeamState* def = &m->teams[1 - a];
    FreeKickState* fk = &m->free_kick;
    float d = (float)side->attack_dir;
    float G = attacked_goal_y(side);
    // u points from the spot to (394, G). Within 1 of that point it falls back to the straight
    // attack direction.
    float ex = 394.0f - X, ey = G - Y;
    float e = sqrtf(ex * ex + ey * ey);
    float ux = 0.0f, uy = d < 0.0f ? -1.0f : 1.0f;
    if (e > 1.0f)
    {
        ux = ex / e;
        uy = ey / e;
    }

    // A wall forms only for PHASE_FREE_KICK within 285 of goal and within 195 of x 394. Example: a
    // spot at (394, 900) attacking y 1072 is 172 away, so it gets a wall, shot_on 1 and kick_type
    // 0.
    bool wall = r == PHASE_FREE_KICK && e < 285.0f && fabsf(X - 394.0f) < 195.0f;
    fk->shot_on = wall ? 1 : 0;
    fk->kick_type = wall ? 0 : 3;

    PlayerState* tk = &side->players[taker];
    // The taker stands 20 behind the ball along u, facing the goal.
    place(tk, clamp_f32(X - 20.0f * ux, 88.0f, 700.0f), clamp_f32(Y - 20.0f * uy, 96.0f, 1068.0f));
    tk->facing_x = ux;
    tk->facing_y = uy;

    bool busy[MATCH_TEAM_PLAYERS] = {};
    if (wall)
    {
        // Three defenders form the wall, 66 toward goal at -14, 0 and +14 across u. The first pass
        // takes only midfielders and forwards; the second fills gaps from any outfield slot.
        int32_t k = 0;
        for (int pass = 0; pass < 2 && k < 3; pass++)
            for (int s = 1; s < MATCH_TEAM_PLAYERS && k < 3; s++)
            {
                PlayerState* p = &def->players[s];
                if (p->off_pitch || busy[s])
                    continue;
                if (pass == 0 && p->role != ROLE_MD && p->role != ROLE_FW)
                    continue;
                float off = (float)(k - 1) * 14.0f;
                place(p, clamp_f32(X + 66.0f * ux + off * -uy, 96.0f, 692.0f),
                      clamp_f32(Y + 66.0f * uy + off * ux, 106.0f, 1058.0f));
                p->facing_x = -ux;
                p->facing_y = -uy;
                busy[s] = true;
                k++;
            }
    }

    // Within 320, three attackers from the highest slot down line up 86 in front of goal. Each is
    // marked by the next free non-forward defender, 14 nearer the goal. busy keeps wall players
    // out.
    if (r == PHASE_FREE_KICK && e < 320.0f)
    {
        static const float run_dx[3] = {-42.0f, 4.0f, 46.0f};
        static const float run_dy[3] = {12.0f, -6.0f, 8.0f};
        int32_t k = 0;
        for (int s = MATCH_TEAM_PLAYERS - 1; s >= 1 && k < 3; s--)
        {
            PlayerState* p = &side->players[s];
            if (p->off_pitch || s == taker)
                continue;
            place(p, clamp_f32(394.0f + run_dx[k], 106.0f, 682.0f),
                  clamp_f32(G - 86.0f * d + run_dy[k] * d, 114.0f, 1050.0f));
            // The next free defender marks him, goal side.
            for (int q = 1; q < MATCH_TEAM_PLAYERS; q++)
            {
                PlayerState* mk = &def->players[q];
                if (mk->off_pitch || busy[q] || mk->role == ROLE_FW)
                    continue;
                place(mk, clamp_f32(p->x, 100.0f, 688.0f), clamp_f32(p->y + 14.0f * d, 108.0f, 1056.0f));
                busy[q] = true;
                break;
            }
            k++;
        }
    }

    // Ten yards from the ball.
    for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
    {
        PlayerState* p = &def->players[s];
        // Wall players and markers are skipped. Any other defender within 64 is moved to 66 from
        // the ball along his own direction, or along u if he stands on the spot.
        if (p->off_pitch || busy[s])
            continue;
        float dx = p->x - X, dy = p->y - Y;
        float dd = sqrtf(dx * dx + dy * dy);
        if (dd > 64.0f)
            continue;
        float vx = ux, vy = uy;
        if (dd >= 1.0f)
        {
            vx = dx / dd;
            vy = dy / dd;
        }
        place(p, clamp_f32(X + vx * 66.0f, 94.0f, 694.0f), clamp_f32(Y + vy * 66.0f, 104.0f, 1060.0f));
    }
}

int32_t place_restart(MatchRecord* m, int32_t r, int32_t a, float X, float Y, const char* label)
{
    if (!m)
        return 0;
    a = a == 1 ? 1 : 0;
    TeamState* side = &m->teams[a];
    float G = attacked_goal_y(side);
    float ex = 394.0f - X, ey = G - Y;
    float e = sqrtf(ex * ex + ey * ey);

    // The keeper takes goal kicks, pick_penalty_taker takes free kicks within 290 of goal, and
    // otherwise the nearest outfield player takes it. An out-of-range result falls back to slot 1.
    int32_t taker;
    if (r == PHASE_GOAL_KICK)
        taker = 0;
    else if (r == PHASE_FREE_KICK && e < 290.0f)
        taker = pick_penalty_taker(side, 0);
    else
        taker = nearest_outfield_player(side, X, Y);
    if (taker < 0 || taker >= MATCH_TEAM_PLAYERS)
        taker = 1;

    m->phase = r;
    m->phase_timer = set_piece_time_limit(m, r, a);
    // free_kick is reset to kick_type 3 with no receiver. The placement helpers below overwrite
    // these where they apply.
    memset(&m->free_kick, 0, sizeof(m->free_kick));
    m->free_kick.kick_type = 3;
    m->free_kick.planned_receiver = -1;
    m->restart_team = a;
    m->restart_taker = taker;
    m->restart_x = X;
    m->restart_y = Y;
    side->charge_time = 0.0f;
    side->charging = 0;

    BallState* b = &m->ball;
    b->x = X;
    b->y = Y;
    b->z = 0.0f;
    b->vx = b->vy = b->vz = 0.0f;
    b->spin = 0.0f;
    b->dip = 0.0f;
    bool free_kick = r == PHASE_FREE_KICK || r == PHASE_OFFSIDE_FREE_KICK;
    // Free kicks leave the ball unowned. Corners, throw-ins and goal kicks give it to the taker.
    b->owner_team = free_kick ? -1 : a;
    b->owner_player = free_kick ? -1 : taker;
    b->aftertouch_timer = 0.0f;
    m->offside.armed = 0;

    // Everyone is calmed before the taker is put on the spot. Throw-in and free-kick placement
    // move him again. Control switches to him unless he is slot 0.
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
            if (!m->teams[t].players[s].off_pitch)
                calm_player(&m->teams[t].players[s]);
    place(&side->players[taker], X, Y);
    if (taker != 0)
        side->controlled = taker;

    switch (r)
    {
    case PHASE_CORNER:
        place_corner(m, a, taker, X, Y);
        break;
    case PHASE_THROW_IN:
        place_throw_in(m, a, taker, X, Y);
        break;
    case PHASE_GOAL_KICK:
        place_goal_kick(m, a);
        break;
    default:
        place_free_kick(m, r, a, taker, X, Y);
        break;
    }

    // In referee mode a free kick with a wall waits for the user's whistle.
    m->restart_whistled = (free_kick && m->free_kick.shot_on) ? 0 : 1;
    // Clears the line-call wait so a stale value cannot hold up the new restart.
    m->line_call_wait = 0.0f;
    if (!m->referee_mode)
    {
        m->officials.whistle_timer = 0.65f;
        play_sfx(SFX_SHORT_WHISTLE, 0.7f);
    }
    set_banner(m, label ? label : "", side->name, 1.55f);
    // Returns apply_queued_subs' result for this restart phase. take_restart checks the phase
    // afterwards.
    return apply_queued_subs(m, r);
}

// ---- bookings -------------------------------------------------------------------------------

static void show_card(MatchRecord* m, int32_t t, const PlayerState* p, int32_t kind, float seconds)
{
    CardDisplay* c = &m->card;
    // Fills the on-screen card with name, team code, shirt number and kind, shown for the given
    // seconds.
    match_copy_text(c->name, sizeof(c->name), p->name);
    match_copy_text(c->team_code, sizeof(c->team_code), m->teams[t].code);
    c->number = p->number;
    c->kind = kind;
    c->timer = seconds;
}

int32_t book_player(MatchRecord* m, int32_t t, int32_t p, int32_t card, float spot_x, float spot_y,
                    char* text_out)
{
    // text is always written to text_out as 48 bytes, empty for a null match or bad player, so
    // text_out must hold at least 48.
    char text[48];
    text[0] = 0;
    int32_t result = 0;
    if (m && valid_player(t, p))
    {
        TeamState* side = &m->teams[t];
        PlayerState* pl = &side->players[p];
        bool red = card == 2;
        bool second_yellow = false;
        // A yellow raises the count, capped at 255. A second yellow becomes a red with red_card 1;
        // a straight red gives red_card 2.
        if (card == 1)
        {
            if (pl->yellow_cards < 255)
                pl->yellow_cards++;
            second_yellow = pl->yellow_cards >= 2;
            red = second_yellow;
        }
        if (red)
        {
            pl->off_pitch = 1;
            pl->red_card = second_yellow ? 1 : 2;
            side->red_cards++;
            m->officials.card_signal = 2;
            m->officials.card_signal_timer = 3.2f;
            show_card(m, t, pl, 2, 3.6f);
            // A red event is logged only while the event log has room. The card itself is still
            // applied when the log is full.
            if (m->event_count < MATCH_MAX_EVENTS)
            {
                MatchEvent* ev = &m->events[m->event_count++];
                memset(ev, 0, sizeof(*ev));
                ev->team = t;
                // The minute is the truncated clock plus one, so 44.7 becomes 45. "%.16s" limits
                // the name to 16 characters.
                ev->minute = (int32_t)m->clock + 1;
                ev->kind = 1;
                char line[sizeof(ev->text)];
                snprintf(line, sizeof(line), "RED %.16s", pl->name);
                match_copy_text(ev->text, sizeof(ev->text), line);
            }
            // If the sent-off player was controlled, control passes to the nearest outfield player
            // to the spot.
            if (side->controlled == p)
                side->controlled = nearest_outfield_player(side, spot_x, spot_y);
            snprintf(text, sizeof(text), "RED CARD! %s SENT OFF", pl->name);
            result = 2;
        }
        else if (card == 1)
        {
            side->yellow_cards++;
            m->officials.card_signal = 1;
            m->officials.card_signal_timer = 3.0f;
            show_card(m, t, pl, 1, 3.4f);
            snprintf(text, sizeof(text), "YELLOW CARD: %s", pl->name);
            result = 1;
        }
        else
            snprintf(text, sizeof(text), "FOUL BY %s", pl->name);
    }
    if (text_out)
        memcpy(text_out, text, sizeof(text));
    return result;
}
