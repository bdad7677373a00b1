// penalties.cpp -- penalty kicks and the shoot-out.
//
// The kick is aimed (across the goal and in height), charged and struck after
// a short run-up; the flight has no drag, so the strike solves the lift that
// puts the ball at the aimed height on the goal line. The goalkeeper dives to
// his chosen side, reads the kick or guesses.
#include "match/penalties.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "match/ball_striking.h"
#include "match/goals.h"
#include "match/live_ball.h"
#include "match/player_body.h"
#include "match/restarts.h"
#include "match/squad_life.h"
#include "presentation/highlight_clips.h"
#include "presentation/match_sound.h"
#include "presentation/replay_ring.h"
#include "platform/clamp.h"

// The chip that goes in gets a headline of its own.
static const char CHIP_GOAL_HEADLINE[] = "CHIPPED PENALTY!!";

// Copies both strings into the fixed-size banner fields, with the destination array size as the
// limit, and shows the banner for the given number of seconds.
static void set_banner(MatchRecord* m, const char* text, const char* sub, float seconds)
{
    match_copy_text(m->banner, sizeof(m->banner), text);
    match_copy_text(m->banner_sub, sizeof(m->banner_sub), sub);
    m->banner_timer = seconds;
}

// Scores every outfield slot from 1 upward that is still on the pitch and returns the best one;
// slot 0 is never a candidate. With scoring set, finishing counts double (CT 5, FI 6, SH 4 gives 5
// + 12 + 4 = 21); otherwise shooting counts double and passing replaces finishing. A null team, or
// no one left on the pitch, gives slot 9.
int32_t pick_penalty_taker(const TeamState* team, int32_t scoring)
{
    if (!team)
        return 9;
    int32_t best = -1, best_score = 0;
    for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
    {
        const PlayerState* p = &team->players[s];
        if (p->off_pitch)
            continue;
        const uint8_t* k = p->skills;
        int32_t score = scoring ? k[SKILL_CT] + 2 * k[SKILL_FI] + k[SKILL_SH]
                                : k[SKILL_CT] + 2 * k[SKILL_SH] + k[SKILL_PA];
        // The first eligible slot is always taken because best is still -1. After that, only a
        // strictly higher score replaces it, so ties go to the lower slot.
        if (best < 0 || score > best_score)
        {
            best = s;
            best_score = score;
        }
    }
    return best < 0 ? 9 : best;
}

// The kick goes to the top goal in a shoot-out, else to the goal the side attacks.
static bool kick_to_top(const MatchRecord* m, int32_t team)
{
    return m->phase == PHASE_SHOOTOUT || m->teams[team].attack_dir < 0;
}

static void stand_still(PlayerState* p)
{
    p->vx = 0.0f;
    p->vy = 0.0f;
    p->z = 0.0f;
    p->vz = 0.0f;
    p->slide_timer = 0.0f;
    p->stagger_timer = 0.0f;
    p->dive_timer = 0.0f;
    if (p->height_scale < 0.5f)
        derive_body_scale(p);
}

// Builds the whole penalty scene: the ball on the spot, everyone else lined up outside the area,
// the defending keeper on his line and the taker behind the ball. Both in-match penalties and
// every shoot-out kick come through here, with a naming the kicking side.
void setup_penalty(MatchRecord* m, int32_t shootout, int32_t a)
{
    if (!m)
        return;
    // Any value other than 1 is treated as team 0.
    a = a == 1 ? 1 : 0;
    // This must match kick_to_top, which run_penalty calls every tick. The rule is worked out from
    // the shootout flag here because m->phase is only set below. If the two disagreed, the run-up
    // and the flight would head for the wrong end.
    bool top = shootout || m->teams[a].attack_dir < 0;
    float spot_y = top ? 178.0f : 986.0f;
    // d is the direction of travel in y towards the target goal. A top kick has its spot at 178,
    // and the ball scores once y drops below 90 in fly_ball.
    float d = top ? -1.0f : 1.0f;

    PenaltyState* pen = &m->penalty;
    pen->kicking_team = a;
    pen->struck = 0;
    pen->aim_x = 0.0f;
    pen->aim_height = 0.28f;
    pen->power = 0.0f;
    pen->stage = 0;
    pen->runup_timer = 0.0f;
    pen->dive_choice = 0;
    pen->committed = 0;
    pen->chip = 0;
    m->phase = shootout ? PHASE_SHOOTOUT : PHASE_PENALTY;
    bool human = !m->referee_mode && m->teams[a].control == CONTROL_PLAY_AND_COACH;
    // For a human kicker this is the time allowed to aim before a default kick is forced. For the
    // computer it is the pause before choose_ai_kick runs.
    m->phase_timer = human ? 8.5f : 1.45f;
    m->incident.pending = 0;
    m->restart_whistled = 0;
    m->line_call_wait = 0.0f;
    m->comms_timer = 0.0f;

    // Zeroing alone would leave every owner and toucher pointing at team 0, player 0, so the -1
    // "nobody" markers are set right after.
    memset(&m->ball, 0, sizeof(m->ball));
    memset(&m->offside, 0, sizeof(m->offside));
    memset(&m->pass, 0, sizeof(m->pass));
    memset(&m->trail, 0, sizeof(m->trail));
    BallState* b = &m->ball;
    // 394 is the x that the keeper, the aim and the goal-mouth test in fly_ball all centre on.
    b->x = 394.0f;
    b->y = spot_y;
    b->owner_team = -1;
    b->owner_player = -1;
    b->aftertouch_team = -1;
    b->last_touch_team = -1;
    b->last_touch_player = -1;
    b->prev_toucher_team = -1;
    b->prev_toucher_player = -1;
    b->assist_team = -1;
    b->assist_player = -1;
    m->offside.passing_team = -1;
    m->pass.team = -1;
    m->pass.receiver = -1;

    // Both sides stand in one row per team, facing the target goal. Slot j goes to x = 294 + 20j,
    // so slot 1 is at 314 and slot 5 at 394. The rows are 12 apart: 232 and 244 at the top end,
    // 932 and 920 at the bottom. The taker is placed here too, then moved to the spot below.
    for (int i = 0; i < 2; i++)
    {
        TeamState* side = &m->teams[i];
        side->charge_time = 0.0f;
        side->charging = 0;
        for (int j = 1; j < MATCH_TEAM_PLAYERS; j++)
        {
            PlayerState* p = &side->players[j];
            if (p->off_pitch)
                continue;
            p->x = 294.0f + 20.0f * (float)j;
            p->y = top ? 232.0f + 12.0f * (float)i : 932.0f - 12.0f * (float)i;
            p->facing_x = 0.0f;
            p->facing_y = d;
            stand_still(p);
        }
    }

    // The defending keeper faces back up the pitch (-d) with his movement, fall and dive state
    // cleared, so nothing carried over from open play affects his dive.
    PlayerState* K = &m->teams[1 - a].players[0];
    K->x = 394.0f;
    K->y = top ? 99.0f : 1065.0f;
    K->facing_x = 0.0f;
    K->facing_y = -d;
    stand_still(K);
    K->lean_x = K->lean_y = 0.0f;
    K->turn_blend = K->run_blend = 0.0f;
    K->forward_speed = K->side_speed = 0.0f;
    K->skid_timer = K->fallen_timer = K->getup_timer = 0.0f;
    K->kick_timer = 0.0f;
    K->dive_recovery_timer = 0.0f;
    K->balance = 1.0f;
    K->getup_duration = 0.42f;
    K->anim = ANIM_IDLE;
    K->keeper_set = 80;
    K->keeper_mode = 0;

    // The kicking side's keeper stands off to one side, facing diagonally, during a shoot-out. For
    // an in-match penalty he stays near his own goal at the far end.
    PlayerState* own = &m->teams[a].players[0];
    if (shootout)
    {
        own->x = 250.0f;
        own->y = 99.0f;
        own->facing_x = 0.70710678f;
        own->facing_y = 0.70710678f;
    }
    else
    {
        own->x = 394.0f;
        own->y = top ? 1052.0f : 112.0f;
        own->facing_x = 0.0f;
        own->facing_y = d;
    }
    stand_still(own);
    own->kick_timer = 0.0f;
    own->hold_timer = 0.0f;
    own->dive_recovery_timer = 0.0f;
    own->keeper_set = 0;
    own->keeper_mode = 0;

    int32_t taker = pick_penalty_taker(&m->teams[a], 1);
    if (shootout)
    {
        // Slots 9, 10, 1, 2, ... 8 in turn; one sent off is replaced by the best taker.
        int32_t s = (pen->shootout_pairs + 8) % 10 + 1;
        if (!m->teams[a].players[s].off_pitch)
            taker = s;
    }
    // run_penalty finds the taker through controlled, so this must be set before the first tick.
    m->teams[a].controlled = taker;
    PlayerState* k = &m->teams[a].players[taker];
    // The taker starts 32 units behind the spot and 4 units left of it. The stage-2 run-up moves
    // him from here to 5 units short of the ball.
    k->x = 390.0f;
    k->y = spot_y - 32.0f * d;
    k->facing_x = 0.0f;
    k->facing_y = d;

    m->officials.ref_x = 462.0f;
    m->officials.ref_y = spot_y;
    m->officials.ref_vx = 0.0f;
    m->officials.ref_vy = 0.0f;

    set_banner(m, shootout ? "PENALTY SHOOTOUT" : "PENALTY KICK!", k->name, 1.5f);
    if (!m->referee_mode)
        play_sfx(SFX_SHORT_WHISTLE, 0.85f);
    // Queued substitutions are applied only for an in-match penalty, never between shoot-out
    // kicks.
    if (!shootout)
        apply_queued_subs(m, PHASE_PENALTY);
}

// ---- the kick ---------------------------------------------------------------------------

static void choose_ai_kick(MatchRecord* m, const PlayerState* k)
{
    // Chip chance depends on finishing: 14% at 6 or more, 8% at 4 or 5, else 3%. A chip aims
    // within 0.15 of centre at power 0.18, which is under strike's 0.25 chip threshold. Any other
    // kick picks a random side. With FI 5 its width is 0.525 to 0.99, clamped to 0.94. Its height
    // is 0.12 to 0.845 and its power 0.44 to 0.86. Setting stage 2 skips the charge and starts the
    // run-up at once.
    PenaltyState* pen = &m->penalty;
    float f = (float)k->skills[SKILL_FI];
    float chip_chance = f >= 6.0f ? 0.14f : (f >= 4.0f ? 0.08f : 0.03f);
    if (match_rand() < chip_chance)
    {
        pen->aim_x = (match_rand() - 0.5f) * 0.3f;
        pen->aim_height = 0.55f;
        pen->power = 0.18f;
    }
    else
    {
        float side = match_rand() < 0.5f ? -1.0f : 1.0f;
        pen->aim_x =
            side * clamp_f32(match_rand() * (0.34f + 0.025f * f) + 0.3f + 0.045f * f, 0.3f, 0.94f);
        pen->aim_height = match_rand() * (0.45f + 0.055f * f) + 0.12f;
        pen->power = match_rand() * 0.42f + 0.44f;
    }
    pen->stage = 2;
    pen->runup_timer = 0.42f;
}

// A human keeper uses his own dive_choice. The computer may stay central for a chip (25%), or read
// the kick with chance 0.28 + 0.045 x CT (0.55 at CT 6), or else guess a side. A read kick within
// 0.15 of centre keeps him in the middle.
static void keeper_dives(MatchRecord* m, PlayerState* K, bool human_keeper, bool human_kicker)
{
    PenaltyState* pen = &m->penalty;
    int32_t side = 0;
    bool read = false;
    if (human_keeper)
        side = pen->dive_choice;
    else if (pen->chip && match_rand() < 0.25f)
        side = 0; // he stays in the middle for the chip
    else if (match_rand() < 0.28f + 0.045f * (float)K->skills[SKILL_CT])
    {
        read = true;
        side = pen->aim_x < -0.15f ? -1 : (pen->aim_x > 0.15f ? 1 : 0);
    }
    else
        side = match_rand() < 0.5f ? -1 : 1;

    float h;
    // The dive matches the kick's height when a human keeper picks the ball's side, when the
    // computer read the kick, or whenever the kicker is human. Otherwise the height is random,
    // from 0.18 to 0.73.
    if ((human_keeper && (float)side * pen->aim_x > 0.0f) || (!human_keeper && read) ||
        human_kicker)
        h = pen->aim_height;
    else
        h = match_rand() * 0.55f + 0.18f;

    if (side != 0)
    {
        K->keeper_mode = 2;
        K->keeper_set = 0;
        // Heights above 0.54 give a high dive, and heights below 0.24 a low one. The lift is 124,
        // 84 or 42 to match.
        K->dive_kind = h > 0.54f ? 2 : (h < 0.24f ? 1 : 0);
        K->dive_timer = 0.52f;
        K->dive_duration = 0.52f;
        K->dive_side = (float)side;
        // Reach grows with SP. At SP 5 it is 43, so he dives to 437 or 351. The clamp caps the
        // reach at 47, which SP 6.8 and above already reach.
        K->dive_target_x = clamp_f32(
            394.0f + (float)side * ((float)K->skills[SKILL_SP] * 2.2f + 32.0f), 347.0f, 441.0f);
        K->vz = K->dive_kind == 2 ? 124.0f : (K->dive_kind == 0 ? 84.0f : 42.0f);
    }
    else
    {
        K->keeper_mode = 0;
        K->dive_timer = 0.0f;
        K->dive_target_x = 394.0f;
    }
}

static void strike(MatchRecord* m, int32_t t, int32_t ks, PlayerState* K, bool human_keeper,
                   bool human_kicker, float d)
{
    PenaltyState* pen = &m->penalty;
    BallState* b = &m->ball;
    PlayerState* k = &m->teams[t].players[ks];
    pen->stage = 3;
    pen->struck = 1;
    k->kick_timer = 0.25f;

    // Power under 0.25 only comes from a short charge or the computer's chip. Dividing by the
    // flight time puts the ball at 394 + 28.6 x aim_x as it drops in.
    if (pen->power < 0.25f)
    {
        // A chip: it drops into the goal in 86 / 175 s.
        pen->chip = 1;
        b->vx = (394.0f + 28.6f * pen->aim_x - b->x) / 0.49142858f;
        b->vy = 175.0f * d;
        b->vz = 112.0f;
    }
    else
    {
        pen->chip = 0;
        float P = pen->power;
        float f = (float)k->skills[SKILL_FI];
        // w is how far the shot can stray sideways, and it grows in three power bands. acc shrinks
        // the stray with finishing, from 1.25 down to 0.55. At FI 5 and power 0.55, the miss is at
        // most about +/-2.1.
        float w = P <= 0.72f ? 5.0f : (P <= 0.92f ? 11.0f : 24.0f);
        float acc = clamp_f32(1.35f - 0.1f * f, 0.55f, 1.25f);
        float err = match_rand();
        // Up to power 0.92 the ball gets only a small random lift of +/-1.75. Harder strikes rise
        // 8 to 22 higher, which can carry them over the bar.
        float lift = P <= 0.92f ? (match_rand() - 0.5f) * 3.5f : match_rand() * 14.0f + 8.0f;
        float c = clamp_f32(pen->aim_height * 23.0f + 2.0f + lift, 1.0f, 44.0f);
        // Speed runs from 258 to about 327 up to power 0.72, then from 330 up to about 389 at full
        // power. T is the time to cover the 86 units to the line.
        float S = P <= 0.72f ? P * 96.0f + 258.0f : (P - 0.72f) * 210.0f + 330.0f;
        float T = 86.0f / S;
        b->vy = S * d;
        // vz is chosen so the ball reaches height c after T. For example, power 0.55, aim height
        // 0.28 and no lift give S 310.8, T 0.277, c 8.44 and vz about 87.
        b->vz = (205.0f * T * T + c) / T;
        b->vx = (394.0f + 48.0f * pen->aim_x + acc * (err - 0.5f) * w - b->x) / T;
    }
    m->trail.trail_force = 1;
    m->trail.trail_index = 0;
    m->trail.trail_count = 0;
    b->last_touch_team = t;
    b->last_touch_player = ks;
    b->prev_toucher_team = t;
    b->prev_toucher_player = ks;
    b->prev_toucher_timer = 4.2f;
    b->deflected = 0;
    m->teams[t].shots++;

    // The dive is decided at the strike. It must come after pen->chip is set above, because the
    // computer keeper checks it.
    keeper_dives(m, K, human_keeper, human_kicker);
    play_sfx(SFX_KICK, pen->chip ? 0.55f : 0.94f);
}

static void next_shootout_kick(MatchRecord* m, int32_t t)
{
    PenaltyState* pen = &m->penalty;
    if (t == 1)
    {
        pen->shootout_pairs++;
        // A pair closes only after team 1 kicks, so the result is checked only on complete rounds.
        // From the fifth round on, any difference ends the match, which gives sudden death.
        if (pen->shootout_pairs >= 5 && m->teams[0].shootout_goals != m->teams[1].shootout_goals)
        {
            end_match(m, "FULL TIME (PENS)");
            return;
        }
    }
    setup_penalty(m, 1, 1 - t);
}

static void count_on_target(TeamState* side)
{
    // Keeps shots_on_target from ever exceeding shots.
    if (side->shots_on_target < side->shots)
        side->shots_on_target++;
}

// Returns true when the kick was decided this tick.
static bool fly_ball(MatchRecord* m, int32_t t, PlayerState* K, float d, float dt)
{
    PenaltyState* pen = &m->penalty;
    BallState* b = &m->ball;
    BallTrail* tr = &m->trail;
    bool shootout = m->phase == PHASE_SHOOTOUT;

    // An out-of-range index restarts the ring at 0. The count stops growing at BALL_TRAIL_LENGTH.
    int32_t i = tr->trail_index < 0 || tr->trail_index >= BALL_TRAIL_LENGTH ? 0 : tr->trail_index;
    tr->trail_x[i] = b->x;
    tr->trail_y[i] = b->y;
    tr->trail_z[i] = b->z;
    tr->trail_index = (i + 1) % BALL_TRAIL_LENGTH;
    if (tr->trail_count < BALL_TRAIL_LENGTH)
        tr->trail_count++;
    // The old position lets the save test below use the whole path of this tick rather than a
    // single point. Without it, a fast ball could pass through the keeper between two ticks.
    float px = b->x, py = b->y;
    b->x += b->vx * dt;
    b->y += b->vy * dt;
    b->z += b->vz * dt;
    if (b->z >= 0.0f)
        b->vz -= BALL_GRAVITY * dt;
    if (b->z < 0.0f)
    {
        b->z = 0.0f;
        // A landing faster than 20 downward bounces at 45%: landing at -60 sends it back up at 27.
        // A slower landing stops the bounce.
        b->vz = b->vz < -20.0f ? -b->vz * 0.45f : 0.0f;
    }
    b->roll += 16.0f * dt;

    if (K->dive_timer > 0.0f)
    {
        K->dive_timer -= dt;
        // The diving keeper closes 9.5 x dt of the remaining gap each tick, and never leaves 346
        // to 442.
        K->x = clamp_f32(K->x + (K->dive_target_x - K->x) * clamp_f32(9.5f * dt, 0.0f, 1.0f), 346.0f,
                      442.0f);
    }
    update_player_body(m, K, dt);

    TeamState* kickers = &m->teams[t];
    float reach = pen->chip ? 15.0f : 13.5f;
    // A save needs the ball at height 27 or lower and its path within reach of the keeper. A chip
    // is given a slightly larger reach.
    if (b->z <= 27.0f && point_segment_dist2(K->x, K->y, px, py, b->x, b->y) < reach * reach)
    {
        count_on_target(kickers);
        record_replay_frame(m);
        if (shootout)
        {
            save_penalty_highlight(m, t, 0, 1);
            set_banner(m, "PENALTY SAVED!", K->name, 1.4f);
            play_sfx(SFX_POST, 0.82f);
            next_shootout_kick(m, t);
            return true;
        }
        save_penalty_highlight(m, t, 0, 0);
        // Chips and kicks under power 0.42 are held outright, and open play resumes with the
        // keeper in possession. Harder kicks are parried.
        if (pen->chip || pen->power < 0.42f)
        {
            b->owner_team = 1 - t;
            b->owner_player = 0;
            b->vx = b->vy = b->vz = 0.0f;
            K->hold_timer = 0.0f;
            K->keeper_mode = 3;
            K->dive_timer = 0.0f;
            m->phase = PHASE_PLAY;
            set_banner(m, "PENALTY CAUGHT!", K->name, 1.5f);
            play_sfx(SFX_CHEER, 0.72f);
            return true;
        }
        // The parry sends the ball away from centre on the side it reached, back up the pitch and
        // slightly up. It is flagged deflected and stays live.
        b->vx = 145.0f * (b->x >= 394.0f ? 1.0f : -1.0f);
        b->vy = -135.0f * d;
        b->vz = 42.0f;
        b->last_touch_team = 1 - t;
        b->last_touch_player = 0;
        b->deflected = 1;
        K->touch_cooldown = 0.35f;
        m->phase = PHASE_PLAY;
        set_banner(m, "PENALTY SAVED!", "LIVE REBOUND!", 1.3f);
        play_sfx(SFX_POST, 0.85f);
        return true;
    }

    // Decisions wait until the ball crosses y 90 (top) or 1074 (bottom).
    bool past = d < 0.0f ? b->y < 90.0f : b->y > 1074.0f;
    if (!past)
        return false;
    float off = fabsf(b->x - 394.0f);
    if (off < 49.0f && b->z <= 28.0f)
    {
        if (!shootout)
        {
            score_goal(m, t);
            return true;
        }
        kickers->shootout_goals++;
        m->net_flash[0] = 1.0f;
        record_replay_frame(m);
        // At most the last 56 replay frames are used, and only when more than 7 are held. The
        // index passed is n/2 for 8 frames and n - 6 otherwise, for example 50 for 56.
        int32_t n = m->replay.held < 56 ? m->replay.held : 56;
        if (n > 7)
        {
            char title[40], caption[48];
            snprintf(title, sizeof(title), "SHOOTOUT GOAL! (%s)", kickers->code);
            snprintf(caption, sizeof(caption), "PENS %s %d - %d %s", m->teams[0].code,
                     m->teams[0].shootout_goals, m->teams[1].shootout_goals, m->teams[1].code);
            capture_highlight(m, HIGHLIGHT_GOAL, n, n < 9 ? n / 2 : n - 6, b->x, b->y, 0.0f, 0.0f,
                              title, caption);
        }
        set_banner(m, pen->chip ? CHIP_GOAL_HEADLINE : "PENALTY GOAL!", kickers->name, 1.4f);
        play_sfx(SFX_CHEER, 0.9f);
        next_shootout_kick(m, t);
        return true;
    }
    // A near miss within 55 of centre and below 33 hits the woodwork and stays in play, but only
    // for an in-match penalty. In a shoot-out the same ball counts as a miss.
    if (!shootout && off < 55.0f && b->z <= 33.0f)
    {
        float line = d < 0.0f ? 92.0f : 1072.0f;
        b->vy = -160.0f * d;
        b->vx *= 0.65f;
        b->vz = 68.0f;
        b->y = line - 4.0f * d;
        m->phase = PHASE_PLAY;
        set_banner(m, "OFF THE WOODWORK!", "PLAY ON!", 1.3f);
        play_sfx(SFX_POST, 0.94f);
        return true;
    }
    const char* headline = b->z > 28.0f ? "OVER THE BAR!" : "PENALTY MISSED!";
    play_sfx(SFX_GASP, 0.78f);
    if (shootout)
    {
        set_banner(m, headline, kickers->name, 1.4f);
        next_shootout_kick(m, t);
        return true;
    }
    // The banner is set after place_restart so it replaces the restart's own label.
    place_restart(m, PHASE_GOAL_KICK, 1 - t, 394.0f, d < 0.0f ? 122.0f : 1042.0f, "GOAL KICK");
    // The miss, not the restart's label, is the news.
    set_banner(m, headline, kickers->name, 1.4f);
    return true;
}

void run_penalty(MatchRecord* m, const PlayerInput* home_input, const PlayerInput* away_input,
                 float dt)
{
    // Every other phase is ignored.
    if (!m || (m->phase != PHASE_PENALTY && m->phase != PHASE_SHOOTOUT))
        return;
    PenaltyState* pen = &m->penalty;
    int32_t t = pen->kicking_team == 1 ? 1 : 0;
    TeamState* kickers = &m->teams[t];
    // If controlled holds no valid outfield slot, the best scorer is picked again.
    int32_t ks = kickers->controlled;
    if (ks < 1 || ks >= MATCH_TEAM_PLAYERS)
        ks = pick_penalty_taker(kickers, 1);
    PlayerState* k = &kickers->players[ks];
    PlayerState* K = &m->teams[1 - t].players[0];
    const PlayerInput* kick_in = t == 0 ? home_input : away_input;
    const PlayerInput* keep_in = t == 0 ? away_input : home_input;
    // A side counts as human only when it is in play-and-coach control, an input was passed and
    // referee mode is off. Everything else is played by the computer.
    bool human_kicker = !m->referee_mode && kickers->control == CONTROL_PLAY_AND_COACH && kick_in;
    bool human_keeper =
        !m->referee_mode && m->teams[1 - t].control == CONTROL_PLAY_AND_COACH && keep_in;
    bool top = kick_to_top(m, t);
    float d = top ? -1.0f : 1.0f;
    float spot_y = top ? 178.0f : 986.0f;

    // Until the strike, the stick sets the dive side: left or right picks that side, and up or
    // down picks the middle. The keeper shuffles 6 units towards his choice. committed is only
    // recorded here.
    if (human_keeper && pen->stage < 3)
    {
        if (keep_in->x < -0.25f)
            pen->dive_choice = -1;
        else if (keep_in->x > 0.25f)
            pen->dive_choice = 1;
        else if (fabsf(keep_in->y) > 0.25f)
            pen->dive_choice = 0;
        if (keep_in->fire_pressed)
            pen->committed = 1;
        K->x += (394.0f + 6.0f * (float)pen->dive_choice - K->x) * clamp_f32(8.0f * dt, 0.0f, 1.0f);
    }

    // Stage 0 is aiming, 1 is charging, 2 is the run-up and 3 is the flight.
    if (pen->stage < 2)
    {
        // In referee mode the kick waits for the user's whistle.
        if (m->referee_mode && pen->stage == 0 && !m->restart_whistled)
            return;
        m->phase_timer -= dt;
        if (!human_kicker)
        {
            if (m->phase_timer <= 0.0f)
                choose_ai_kick(m, k);
        }
        else if (pen->stage == 0)
        {
            // Up on the stick (negative y) raises the aim. If the timer runs out without fire, a
            // default kick at power 0.55 is taken.
            pen->aim_x = clamp_f32(pen->aim_x + kick_in->x * 1.65f * dt, -1.0f, 1.0f);
            pen->aim_height = clamp_f32(pen->aim_height - kick_in->y * 1.45f * dt, 0.0f, 1.0f);
            if (kick_in->fire_pressed)
            {
                pen->stage = 1;
                pen->power = 0.05f;
            }
            else if (m->phase_timer <= 0.0f)
            {
                pen->power = 0.55f;
                pen->stage = 2;
                pen->runup_timer = 0.42f;
            }
        }
        else
        {
            // Power climbs 1.2 per second from 0.05, so it stays a chip for about 0.17 s of
            // holding and reaches full power after about 0.79 s. The charge ends on release or at
            // full power.
            pen->aim_x = clamp_f32(pen->aim_x + kick_in->x * 0.75f * dt, -1.0f, 1.0f);
            if (kick_in->fire_held)
                pen->power = clamp_f32(pen->power + 1.2f * dt, 0.05f, 1.0f);
            // A tap ends the charge below 0.25: a chip.
            if (!(kick_in->fire_held && !kick_in->fire_released && pen->power < 1.0f))
            {
                pen->stage = 2;
                pen->runup_timer = 0.42f;
            }
        }
    }

    if (pen->stage == 2)
    {
        pen->runup_timer -= dt;
        // u goes from 0 to 1 over 0.42 s. The taker moves from 32 to 5 units short of the spot and
        // 4 units across. The strike comes on the tick the timer expires, and the flight starts on
        // the next tick.
        float u = clamp_f32(1.0f - pen->runup_timer / 0.42f, 0.0f, 1.0f);
        k->x = 394.0f - 4.0f * (1.0f - u);
        k->y = spot_y - 32.0f * d + 27.0f * d * u;
        k->stride += 11.5f * dt;
        if (pen->runup_timer <= 0.0f)
            strike(m, t, ks, K, human_keeper, human_kicker, d);
        return;
    }

    if (pen->stage == 3)
        fly_ball(m, t, K, d, dt);
}
