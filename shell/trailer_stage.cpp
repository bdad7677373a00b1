// trailer_stage.cpp -- the trailer's staged football: the build-up to an
// incident, the puppet drive into it, the incident on cue with its headset
// lines, the two staged matches, and the 50-season showcase careers.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "match/match_record.h"
#include "match/match_setup.h"
#include "match/player_body.h"
#include "match/referee_mode.h"
#include "platform/clamp.h"
#include "presentation/match_sound.h"
#include "presentation/replay_ring.h"
#include "shell/context.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "shell/team_picker.h"
#include "shell/trailer.h"
#include "world/career_save.h"
#include "world/career_state.h"
#include "world/competitions.h"
#include "world/referee_career.h"
#include "world/world_db.h"

#define STRIKER  9 // home slot
#define DEFENDER 3 // away slot

// Where each side stands for the build-up, around x 394 and the base line.
static const float HOME_X[MATCH_TEAM_PLAYERS] = {0,   -110, -40, 45,  118, -125,
                                                 -35, 52,   128, -18, 68};
// The Y tables skip slot 0, because the keepers are placed at fixed y (home 1052, away 110). The X
// tables still set the keepers' x. Every offset is added to x 394 or to the base line, then
// clamped into [100, 688] × [110, 1054].
static const float HOME_Y[MATCH_TEAM_PLAYERS] = {420, 260, 245, 250, 255, 118, 95, 102, 110, 0, 24};
static const float AWAY_X[MATCH_TEAM_PLAYERS] = {0,   -108, -52, 22,  112, -118,
                                                 -38, 44,   122, -24, 58};
static const float AWAY_Y[MATCH_TEAM_PLAYERS] = {-185, -45, -42, -10, -38, 58,
                                                 64,   54,  68,  195, 205};

// ---- the build-up ------------------------------------------------------------------------

// Full effort, upright, nothing left over from an earlier fall.
static void ready_player(PlayerState* p, float x, float y, float fx, float fy, float vx, float vy,
                         uint8_t anim)
{
    // Position, facing, velocity and anim come from the caller. The rest resets fall, slide,
    // stagger and red-card state, so a restarted short begins with everyone upright.
    p->x = x;
    p->y = y;
    p->z = 0.0f;
    p->vz = 0.0f;
    p->vx = vx;
    p->vy = vy;
    p->facing_x = fx;
    p->facing_y = fy;
    p->anim = anim;
    p->red_card = 0;
    p->off_pitch = 0;
    p->fallen_timer = 0.0f;
    p->getup_timer = 0.0f;
    p->getup_duration = 0.0f;
    p->skid_timer = 0.0f;
    p->stagger_timer = 0.0f;
    p->slide_timer = 0.0f;
    p->dive_timer = 0.0f;
    p->stamina = 1.0f;
    p->run_blend = 0.6f;
    p->balance = 0.9f;
    p->stride = 0.88f;
}

void stage_trailer_scene(MatchRecord* m, int32_t variant)
{
    if (!m)
        return;
    // Every player, the ball and the referee are placed relative to this base line: 378 for
    // variant 1, 552 otherwise.
    const float b = variant == 1 ? 378.0f : 552.0f;
    m->phase = PHASE_PLAY;
    m->phase_timer = 0.0f;
    m->period = 2;
    m->clock = variant == 1 ? 81.4f : 77.6f;
    // Home attacks toward lower y, which is why the outfield players are given negative vy and
    // striker_y is tested with <=.
    m->teams[0].attack_dir = -1;
    m->teams[1].attack_dir = 1;
    m->teams[0].goals = variant == 1 ? 2 : 1;
    m->teams[1].goals = 1;
    m->momentum = 0.42f;
    m->conditions.attendance = 98;
    m->conditions.home_support = 86;

    for (int i = 0; i < MATCH_TEAM_PLAYERS; i++)
    {
        // Example: home slot 1 in variant 0 gets x 394 - 110 = 284 and y 552 + 260 = 812, both
        // already inside the clamp.
        const float hx = clamp_f32(394.0f + HOME_X[i], 100.0f, 688.0f);
        const float hy = clamp_f32(b + HOME_Y[i], 110.0f, 1054.0f);
        if (i == 0)
            ready_player(&m->teams[0].players[i], hx, 1052.0f, 0.0f, -1.0f, 0.0f, 0.0f, ANIM_IDLE);
        else
            ready_player(&m->teams[0].players[i], hx, hy, 0.0f, -1.0f, 0.0f, -48.0f, ANIM_RUN);
        const float ax = clamp_f32(394.0f + AWAY_X[i], 100.0f, 688.0f);
        const float ay = clamp_f32(b + AWAY_Y[i], 110.0f, 1054.0f);
        if (i == 0)
            ready_player(&m->teams[1].players[i], ax, 110.0f, 0.0f, 1.0f, 0.0f, 0.0f, ANIM_IDLE);
        else
            ready_player(&m->teams[1].players[i], ax, ay, 0.0f, -1.0f, 0.0f, -36.0f, ANIM_RUN);
    }
    // The striker is set after the loop, which overrides his table place: x 376 on the base line,
    // running at vy -96 with a slight drift right.
    PlayerState* s = &m->teams[0].players[STRIKER];
    s->x = 376.0f;
    s->y = b;
    s->vx = 18.0f;
    s->vy = -96.0f;
    s->facing_x = 0.18f;
    s->facing_y = -0.98f;
    PlayerState* d = &m->teams[1].players[DEFENDER];
    // In variant 1, the defender trails 12 left and 26 behind (higher y). Otherwise he is 28 right
    // and 14 ahead.
    d->x = variant == 1 ? 376.0f - 12.0f : 376.0f + 28.0f;
    d->y = variant == 1 ? b + 26.0f : b - 14.0f;
    d->vx = 10.0f;
    d->vy = -90.0f;
    d->facing_x = 0.1f;
    d->facing_y = -0.99f;

    BallState* ball = &m->ball;
    // The ball sits 6 units along the striker's facing: 376 + 6 × 0.18 = 377.08 and b - 6 × 0.98 =
    // b - 5.88. It moves with his velocity.
    ball->x = 377.08f;
    ball->y = b - 5.88f;
    ball->z = 0.0f;
    ball->vx = 18.0f;
    ball->vy = -96.0f;
    ball->vz = 0.0f;
    // The striker already owns the ball, so the puppet's re-attach does not move it on the first
    // frame.
    ball->owner_team = 0;
    ball->owner_player = STRIKER;
    ball->last_touch_team = 0;
    ball->last_touch_player = STRIKER;

    OfficialsState* o = &m->officials;
    o->ref_x = 328.0f;
    o->ref_y = b + 18.0f;
    o->ref_vx = 16.0f;
    o->ref_vy = -86.0f;
    o->ref_facing_x = 0.35f;
    o->ref_facing_y = -0.93f;
    o->ref_run_blend = 0.55f;
    o->ref_energy = 1.0f;
    o->heat = 28.0f;
    o->assistant1_x = 76.0f;
    o->assistant1_y = 188.0f;
    o->assistant2_x = 712.0f;
    o->assistant2_y = 678.0f;
    o->flag_signals[0] = o->flag_signals[1] = 0;
    o->flag_timers[0] = o->flag_timers[1] = 0.0f;
    // The incident and alert are cleared so that a restart carries nothing over from an earlier
    // trigger.
    memset(&m->incident, 0, sizeof(m->incident));
    m->alert_flag = 0;
    m->alert_timer = 0.0f;
    m->alert_line[0] = 0;

    // The camera weights the referee 0.62 and the ball 0.38, less half of a 320 × 240 view. In
    // variant 0: x = 203.36 + 143.29 - 160 ≈ 186.7, and y = 353.4 + 207.5 - 120 ≈ 440.9.
    m->camera_x = clamp_f32(0.62f * o->ref_x + 0.38f * ball->x - 160.0f, 0.0f, 468.0f);
    m->camera_y = clamp_f32(0.62f * o->ref_y + 0.38f * ball->y - 120.0f, 0.0f, 924.0f);

    // The replay ring is emptied and seeded with this staged frame, so the VAR window starts at
    // the build-up.
    m->replay.write_index = 0;
    m->replay.held = 0;
    m->replay.accum = 0.0f;
    record_replay_frame(m);

    // Variant 1 shows no banner. Any other variant shows the referee banner for 1.8 s.
    if (variant == 1)
        m->banner_timer = 0.0f;
    else
    {
        match_copy_text(m->banner, sizeof(m->banner), "YOU ARE REFEREE!");
        match_copy_text(m->banner_sub, sizeof(m->banner_sub), "FIRE:WHISTLE  V:VAR MONITOR");
        m->banner_timer = 1.8f;
    }
}

// ---- the drive into the incident ----------------------------------------------------------

void puppet_trailer_scene(MatchRecord* m, int32_t variant, float dt)
{
    if (!m || m->phase != PHASE_PLAY)
        return;
    PlayerState* s = &m->teams[0].players[STRIKER];
    PlayerState* d = &m->teams[1].players[DEFENDER];
    // The striker heads for (410, 178) in variant 0 and (404, 260) in variant 1.
    const float tx = variant == 1 ? 394.0f + 10.0f : 394.0f + 16.0f;
    const float ty = variant == 1 ? 92.0f + 168.0f : 92.0f + 86.0f;
    float dx = tx - s->x;
    float dy = ty - s->y;
    float dist = sqrtf(dx * dx + dy * dy);
    // Within 4 units the striker is no longer steered and keeps his current velocity.
    if (dist > 4.0f)
    {
        const float ux = dx / dist;
        const float uy = dy / dist;
        const float speed = variant == 1 ? 102.0f : 82.0f;
        // At 60 fps k is 0.15, so 15% of the velocity gap closes each frame. The clamp stops an
        // overshoot on frames longer than 1/9 s.
        const float k = clamp_f32(9.0f * dt, 0.0f, 1.0f);
        s->vx += (ux * speed - s->vx) * k;
        s->vy += (uy * speed - s->vy) * k;
        s->facing_x = ux;
        s->facing_y = uy;
    }
    // These are overwritten and the fall timers zeroed every frame, so the striker cannot go down
    // before the trigger.
    s->run_blend = 0.85f;
    s->stride = 0.55f;
    s->fallen_timer = 0.0f;
    s->getup_timer = 0.0f;
    // If anything took the ball off him, it is put back 6 units ahead of the striker.
    if (!(m->ball.owner_team == 0 && m->ball.owner_player == STRIKER))
    {
        m->ball.x = s->x + 6.0f * s->facing_x;
        m->ball.y = s->y + 6.0f * s->facing_y;
        m->ball.z = 0.0f;
        m->ball.owner_team = 0;
        m->ball.owner_player = STRIKER;
    }

    // The defender's goal point moves with the striker: 6 left and 16 behind him in variant 1, or
    // 22 right and 6 ahead otherwise.
    const float gx = s->x + (variant == 1 ? -6.0f : 22.0f);
    const float gy = s->y + (variant == 1 ? 16.0f : -6.0f);
    dx = gx - d->x;
    dy = gy - d->y;
    dist = sqrtf(dx * dx + dy * dy);
    if (dist > 2.0f)
    {
        const float ux = dx / dist;
        const float uy = dy / dist;
        // The defender's speed is 4.5 per unit of distance, clamped to 70..116. At 10 units he
        // runs at 70; at 30 units, at 116.
        const float speed = clamp_f32(4.5f * dist, 70.0f, 116.0f);
        const float k = clamp_f32(10.0f * dt, 0.0f, 1.0f);
        d->vx += (ux * speed - d->vx) * k;
        d->vy += (uy * speed - d->vy) * k;
        d->facing_x = ux;
        d->facing_y = uy;
    }

    // Nobody else of the away side crowds the staged duel.
    for (int i = 1; i < MATCH_TEAM_PLAYERS; i++)
    {
        if (i == DEFENDER)
            continue;
        PlayerState* p = &m->teams[1].players[i];
        const float ox = p->x - s->x;
        const float oy = p->y - s->y;
        const float od = sqrtf(ox * ox + oy * oy);
        if (od < 42.0f && od > 0.001f)
        {
            p->x = s->x + ox / od * 42.0f;
            p->y = s->y + oy / od * 42.0f;
        }
    }
}

// ---- the incident on cue -----------------------------------------------------------------------

struct IncidentStaging
{
    // The rows give the match incident kind, who fouled and who was fouled, and whether the VAR
    // may take it. They also hold where and how the defender slides, how the striker falls, and
    // the kick given to the loose ball.
    int32_t incident;
    int32_t offender_team, offender_player, victim_team, victim_player;
    int32_t var_eligible;
    float def_dx, def_dy, def_fx, def_fy, def_vx, def_vy;
    float fall_x, fall_y, fall_speed, fall_time, hop;
    int32_t fall_side;
    float ball_vx, ball_vy, ball_vz;
    float run_before, guard_after; // the striker's run into the fall, his time on the ground
    float slide;                   // the defender's slide
};

// The rows are indexed by TrailerIncident (dive, penalty, red) and filled in field order. In the
// dive row the home striker is the offender. Only the red row has var_eligible 0.
static const IncidentStaging STAGINGS[3] = {
    {INCIDENT_DIVE, 0,      STRIKER, 1,    DEFENDER, 1, 22, -6,   -0.96f, 0.28f, -132, 38,
     -0.34f,        -0.94f, 118,     0.9f, 58,       1, 48, -108, 22,     0.88f, 2.6f, 0.44f},
    {INCIDENT_RECKLESS_FOUL,
     1,
     DEFENDER,
     0,
     STRIKER,
     1,
     9,
     7,
     -0.84f,
     -0.54f,
     -148,
     -92,
     -0.68f,
     -0.73f,
     122,
     0.94f,
     54,
     2,
     72,
     -96,
     28,
     0.92f,
     2.6f,
     0.44f},
    {INCIDENT_SERIOUS_FOUL,
     1,
     DEFENDER,
     0,
     STRIKER,
     0,
     -4,
     12,
     0.14f,
     -0.99f,
     24,
     -172,
     0.16f,
     -0.98f,
     134,
     1.05f,
     62,
     2,
     36,
     -124,
     32,
     1.12f,
     2.8f,
     0.48f},
};

void trigger_trailer_incident(MatchRecord* m, int32_t kind)
{
    // The kind is checked against the three rows before indexing. Without referee mode nothing
    // happens, so the champions match never triggers.
    if (!m || !m->referee_mode || kind < 0 || kind > 2)
        return;
    const IncidentStaging* st = &STAGINGS[kind];
    PlayerState* s = &m->teams[0].players[STRIKER];
    PlayerState* d = &m->teams[1].players[DEFENDER];
    float x, y;
    if (kind == TRAILER_RED)
    {
        // Red-card fouls are clamped into a wide central zone. Dive and penalty are clamped into
        // the narrow band x 302.88..485.12, y 148..196.
        x = clamp_f32(s->x, 284.0f, 504.0f);
        y = clamp_f32(s->y, 240.0f, 542.0f);
    }
    else
    {
        x = clamp_f32(s->x, 302.88f, 485.12f);
        y = clamp_f32(s->y, 148.0f, 196.0f);
    }
    s->x = x;
    s->y = y;

    Incident* in = &m->incident;
    in->pending = 1;
    // The decision timer is set to 6 s, and the other incident fields are zeroed so nothing
    // carries over from an earlier decision.
    in->decision_timer = 6.0f;
    in->spot_x = x;
    in->spot_y = y;
    in->chosen_offender_team = 0;
    in->line_end = 0;
    in->assistant = 0;
    in->assistant_call = 0;
    in->view = 0;
    in->view_distance = 0.0f;
    in->split_call = 0;
    in->kind = st->incident;
    in->offender_team = st->offender_team;
    in->offender_player = st->offender_player;
    in->victim_team = st->victim_team;
    in->victim_player = st->victim_player;
    in->var_eligible = st->var_eligible;

    // The defender is set relative to the spot, and his slide velocity is copied from his
    // velocity.
    d->anim = ANIM_SLIDE;
    d->x = x + st->def_dx;
    d->y = y + st->def_dy;
    d->facing_x = st->def_fx;
    d->facing_y = st->def_fy;
    d->vx = st->def_vx;
    d->vy = st->def_vy;
    d->slide_vx = st->def_vx;
    d->slide_vy = st->def_vy;
    d->slide_timer = st->slide;

    s->run_blend = st->run_before;
    // The run blend is set before knock_down, and the contact guard after it.
    knock_down(s, st->fall_x, st->fall_y, st->fall_speed, st->fall_time, st->hop, st->fall_side);
    s->contact_guard_timer = st->guard_after;

    m->ball.vx = st->ball_vx;
    m->ball.vy = st->ball_vy;
    m->ball.vz = st->ball_vz;
    // The ball is loose after the contact, owned by nobody.
    m->ball.owner_team = -1;
    m->ball.owner_player = -1;
    if (kind == TRAILER_RED)
    {
        m->officials.flag_signals[0] = 6; // touchline
        m->officials.flag_timers[0] = 3.5f;
    }

    // The officials look at the striker's clamped spot. Clearing the two VAR flags lets the review
    // open again on every trigger.
    m->officials.attention_x = s->x;
    m->officials.attention_y = s->y;
    m->var_advised = 0;
    m->var_used = 0;
    trailer_officials_lines(m, kind);
    // Recording this frame makes the incident the newest in the replay window, which
    // open_review_at counts back from.
    record_replay_frame(m);
    play_sfx(SFX_GASP, 0.72f);
}

void trailer_officials_lines(MatchRecord* m, int32_t kind)
{
    if (!m || !m->referee_mode)
        return;
    // Team codes are printed with %.3s, so at most 3 characters each. The dive lines name the home
    // diver, the foul lines the away side.
    const char* home = m->teams[0].code;
    const char* away = m->teams[1].code;
    switch (kind)
    {
    case TRAILER_DIVE:
        snprintf(m->assistant_line, sizeof(m->assistant_line), "AR1: NO CONTACT! DIVE?");
        snprintf(m->fourth_line, sizeof(m->fourth_line), "4TH: SIMULATION! BOOK %.3s", home);
        snprintf(m->var_line, sizeof(m->var_line), "VAR: NO FOUL - BOX DIVE! [V]");
        snprintf(m->alert_line, sizeof(m->alert_line), "VAR ALERT: BOX DIVE? PRESS [V]");
        break;
    case TRAILER_PENALTY:
        snprintf(m->assistant_line, sizeof(m->assistant_line), "AR1: LATE FOUL BY %.3s IN BOX!",
                 away);
        snprintf(m->fourth_line, sizeof(m->fourth_line), "4TH: RECKLESS - PENALTY + YEL!");
        snprintf(m->var_line, sizeof(m->var_line), "VAR: PENALTY + YELLOW %.3s [V]", away);
        snprintf(m->alert_line, sizeof(m->alert_line), "VAR ALERT: PENALTY CHECK [V]");
        break;
    default:
        snprintf(m->assistant_line, sizeof(m->assistant_line), "AR1: NASTY FOUL BY %.3s!", away);
        snprintf(m->fourth_line, sizeof(m->fourth_line), "4TH: SERIOUS FOUL - RED!");
        snprintf(m->var_line, sizeof(m->var_line), "VAR: RED CARD REVIEW! [V]");
        snprintf(m->alert_line, sizeof(m->alert_line), "VAR ALERT: RED CARD? PRESS [V]");
        break;
    }
    // The alert is re-armed for 4.5 s on every call, including the one from open_review_at.
    m->alert_flag = 1;
    m->alert_timer = 4.5f;
}

void trailer_ref_heading(const MatchRecord* m, PlayerInput* out)
{
    // The input is cleared first, so any early return leaves no steering. Example: ball (377, 546)
    // gives target (335, 570). A referee at (328, 570) is 7 away, so he gets (1, 0).
    memset(out, 0, sizeof(*out));
    if (!m || m->phase != PHASE_PLAY)
        return;
    const float tx = clamp_f32(m->ball.x - 42.0f, 102.0f, 686.0f);
    const float ty = clamp_f32(m->ball.y + 24.0f, 128.0f, 1036.0f);
    const float dx = tx - m->officials.ref_x;
    const float dy = ty - m->officials.ref_y;
    const float dist = sqrtf(dx * dx + dy * dy);
    if (dist > 6.0f)
    {
        out->x = dx / dist;
        out->y = dy / dist;
    }
}

// ---- the staged matches ----------------------------------------------------------------------

static void staged_match_on_screen(ShellContext* ctx)
{
    *ctx->paused = 0;
    *ctx->bench_panel_open = 0;
    *ctx->career_match = 0;
    *ctx->referee_career_match = 0;
    *ctx->screen = SCREEN_MATCH;
}

static void tv_options_on(MatchRecord* m, int32_t weather)
{
    m->tv_goal_replays = 1;
    m->show_radar = 1;
    m->show_momentum_bar = 1;
    // Weather comes from the caller; the other two arguments are the same for both staged matches.
    set_match_conditions(m, weather, 20, 0);
}

void stage_trailer_ref_match(TrailerConfig* config, ShellContext* ctx, int32_t variant)
{
    if (!config || !ctx)
        return;
    MatchRecord* m = ctx->match;
    const WorldDb* db = ctx->world;
    if (!m)
        return;
    // Without a usable world, the match keeps whatever sides it had but is still staged.
    // Out-of-range clubs fall back to 0 and 1.
    if (db && db->clubs && db->club_count >= 2)
    {
        int32_t home = config->home_club;
        int32_t away = config->away_club;
        if (home < 0 || home >= db->club_count)
            home = 0;
        if (away < 0 || away >= db->club_count)
            away = 1;
        // Both sides computer-run, the user as the referee of a tier-4
        // match in region 0, with the referee-mode memories fresh.
        setup_referee_match(m, db, home, away, 0, 4, 0.94f, 5);
    }
    // Variant 1 is played in the rain, any other in clear weather.
    tv_options_on(m, variant == 1 ? WEATHER_RAINY : WEATHER_CLEAR);
    stage_trailer_scene(m, variant);
    staged_match_on_screen(ctx);
    // The puppet is armed and the trigger cleared. var_key_frame gets 18 until open_review_at
    // computes the real key.
    config->puppet = 1;
    config->triggered = 0;
    config->var_key_frame = 18.0f;
}

void stage_trailer_champions(TrailerConfig* config, ShellContext* ctx)
{
    if (!config || !ctx || !ctx->match)
        return;
    MatchRecord* m = ctx->match;
    setup_match(m, ctx->world, config->home_club, config->away_club, 1, 0, CONTROL_CPU, CONTROL_CPU,
                5, 1);
    tv_options_on(m, WEATHER_CLEAR);
    // stage_trailer_scene overwrites clock, score, momentum and banner, so these are set again
    // afterwards. Turning referee_mode off makes the incident and officials calls return at once.
    stage_trailer_scene(m, 0);
    m->referee_mode = 0;
    m->teams[0].control = CONTROL_CPU;
    m->teams[1].control = CONTROL_CPU;
    m->clock = 66.8f;
    m->teams[0].goals = 2;
    m->teams[1].goals = 1;
    m->momentum = 0.34f;
    m->banner_timer = 0.0f;
    match_copy_text(m->feed_caption, sizeof(m->feed_caption), "CHAMPIONS");
    PlayerState* s = &m->teams[0].players[STRIKER];
    // The striker is nearly still at y 362, with the ball 6 ahead of him at 356. The camera
    // follows his x, with y fixed at 236.
    s->y = 362.0f;
    s->run_blend = 0.12f;
    s->stride = 0.0f;
    m->ball.x = s->x;
    m->ball.y = 356.0f;
    m->camera_x = clamp_f32(s->x - 160.0f, 0.0f, 468.0f);
    m->camera_y = 236.0f;
    staged_match_on_screen(ctx);
}

void trailer_club_ref(const WorldDb* db, TeamPicker* picker, int32_t club)
{
    if (!db || !picker || club < 0 || club >= db->club_count)
        return;
    // world_league and world_nation can return NULL. When they do, the picker gets nation 0 and
    // region 0, and the region is also checked against region_count.
    const Club* c = &db->clubs[club];
    const League* league = world_league(db, c->league);
    const Nation* nation = league ? world_nation(db, league->nation) : NULL;
    picker->club = club;
    picker->league = c->league;
    picker->nation = nation ? league->nation : 0;
    picker->region =
        nation && nation->region >= 0 && nation->region < db->region_count ? nation->region : 0;
    picker->formation = c->formation;
}

// ---- the showcase careers
// ------------------------------------------------------------------------

static int32_t modest_club(const WorldDb* db)
{
    // The first club in a tier 3+ league with ovr 62..70 is chosen. Without one, the weakest club
    // of league 0 is used.
    for (int32_t i = 0; i < db->club_count; i++)
    {
        const League* league = world_league(db, db->clubs[i].league);
        if (league && league->tier >= 3 && db->clubs[i].ovr >= 62 && db->clubs[i].ovr <= 70)
            return i;
    }
    return weakest_club_of_league(db, 0);
}

static const char* league_name_of(const WorldDb* db, int32_t club)
{
    const Club* c = world_club(db, club);
    const League* league = c ? world_league(db, c->league) : NULL;
    // The empty string covers an unknown club or league.
    return league ? league->name : "";
}

static void showcase_history(CareerState* c, const WorldDb* db, int32_t modest, int32_t home)
{
    for (int n = 0; n < 50; n++)
    {
        SeasonHistoryEntry* h = &c->history[n];
        memset(h, 0, sizeof(*h));
        // Seasons 0–5 are spent at the modest club, the rest at the home club.
        const int32_t club = n < 6 ? modest : home;
        const Club* k = world_club(db, club);
        h->year = (int16_t)(2026 + n);
        h->season = (uint8_t)(n + 1);
        h->clubs = 20;
        if (k)
        {
            snprintf(h->club_code, sizeof(h->club_code), "%.3s", k->code);
            snprintf(h->club_name, sizeof(h->club_name), "%.19s", k->name);
        }
        snprintf(h->league_name, sizeof(h->league_name), "%.19s", league_name_of(db, club));
        // Seasons 0–2 are tier 3, seasons 3–5 tier 2, and the rest tier 1.
        const int tier = n <= 2 ? 3 : (n <= 5 ? 2 : 1);
        h->tier = (uint8_t)tier;
        int w;
        if (n <= 2)
            w = n % 4 + 18;
        else if (n <= 5)
            w = n % 4 + 21;
        else
            w = ((3 * n) % 8) | 24;
        const int dr = n % 4 + 6;
        // Wins, draws and losses add up to 38 unless the floor of 2 raises the losses. At n = 7:
        // 29 + 9 + 2 = 40.
        int l = 32 - n % 4 - w;
        if (l < 2)
            l = 2;
        h->won = (uint8_t)w;
        h->drawn = (uint8_t)dr;
        h->lost = (uint8_t)l;
        h->goals_for = (int16_t)(n % 9 + 2 * w + 24);
        h->goals_against = (int16_t)(n % 5 + 2 * l + 18);
        h->points = (int16_t)(3 * w + dr);
        // Reputation is 38 + 2n, reaching the cap of 99 from season 31.
        h->reputation = (uint8_t)(2 * n + 38 < 99 ? 2 * n + 38 : 99);
        if (n == 2 || n == 5)
        {
            // Seasons 2 and 5 are the last of the tier 3 and tier 2 spells: each is won and marked
            // moved, and the next season is a tier higher.
            h->position = 1;
            h->moved = 1;
        }
        else
            h->position = (uint8_t)(tier == 1 && n % 3 == 0 ? 1 : n % 4 + 2);
        h->champion = h->position == 1;
        // This gives cups at n = 7, 12, …, 47, nine in all, the same as cups_won in
        // showcase_manager.
        h->cup_won = tier == 1 && n % 5 == 2;
    }
    c->history_count = 50;
}

static void showcase_manager(CareerState* c, WorldDb* db, const TrailerConfig* config,
                             int32_t modest)
{
    // The career is started first, then every figure is overwritten. Year 2075 matches the last
    // history entry (2026 + 49).
    start_manager_career(c, db, config->home_club, 0, 5, "BOSS");
    c->season = 50;
    c->year = 2075;
    c->budget = 48500;
    c->reputation = 99;
    c->confidence = 96;
    c->fan_approval = 94;
    c->attendance = 99;
    c->gate_income = 1480;
    c->matches = 1862;
    c->wins = 1294;
    c->draws = 318;
    c->losses = 250;
    c->league_titles = 14;
    c->cups_won = 9;
    c->total_goals_for = 3814;
    c->total_goals_against = 1492;
    c->win_streak = 11;
    c->best_streak = 21;
    c->best_position = 1;
    c->most_points = 96;
    c->most_points_year = 2064;
    c->most_wins = 31;
    c->most_goals = 98;
    c->best_reputation = 99;
    c->clubs_managed = 4;
    c->promotions = 4;
    c->relegations = 1;
    c->biggest_margin = 7;
    const Club* away = world_club(db, config->away_club);
    // The opponent's name is cut to 12 characters, or left empty when the away club is unknown.
    snprintf(c->biggest_win, sizeof(c->biggest_win), "7-0 VS %.12s", away ? away->name : "");
    snprintf(c->status[0], sizeof(c->status[0]), "50-YEAR DYNASTY! 14 LEAGUE TITLES & 9 CUPS!");
    snprintf(c->status[1], sizeof(c->status[1]), "HALL OF FAME MANAGER - REP 99 - SOLD OUT ARENA!");
    showcase_history(c, db, modest, config->home_club);
}

static void showcase_referee(RefCareer* r, WorldDb* db)
{
    // The highest value, 445, equals peak_points and the cap on each season's home_points.
    static const int32_t POINTS[REF_REGIONS] = {445, 392, 328, 310, 348, 276};
    start_referee_career(r, db, 0, 5, "VARLEN");
    r->season = 50;
    r->year = 2075;
    r->match = 11;
    for (int i = 0; i < REF_REGIONS; i++)
        r->points[i] = POINTS[i];
    r->world_points = 520;
    r->world_matches = 94;
    r->badge = 1;
    r->career_matches = 598;
    r->career_right = 2140;
    r->career_wrong = 98;
    r->career_missed = 64;
    r->career_yellows = 1488;
    r->career_reds = 142;
    r->fitness = 96;
    r->trust = 95;
    r->grade_sum = 5441.8f;
    r->best_grade_x10 = 100;
    r->best_season_x10 = 96;
    r->best_season_year = 2068;
    r->most_cards = 9;
    r->perfect_matches = 64;
    r->peak_points = 445;
    r->peak_world_points = 520;
    snprintf(r->status[0], sizeof(r->status[0]),
             "FIFA INTERNATIONAL BADGE ACTIVE! WORLD FINAL REF");
    snprintf(r->status[1], sizeof(r->status[1]),
             "50-YEAR CAREER: 598 MATCHES | 9.1 AVG | 142 REDS");
    for (int n = 0; n < REF_MAX_HISTORY; n++)
    {
        RefSeasonLine* h = &r->history[n];
        memset(h, 0, sizeof(*h));
        h->year = (int16_t)(2026 + n);
        h->season = (uint8_t)(n + 1);
        h->matches = 12;
        h->right = (uint8_t)(n % 7 + 40);
        h->wrong = (uint8_t)(n % 3 + 1);
        h->missed = (uint8_t)(n % 2);
        h->yellows = (uint8_t)(n % 9 + 26);
        h->reds = (uint8_t)(n % 3 + 2);
        // From season 9 (n >= 8), each line gets the badge, world points 10n + 40 and the "FIFA"
        // region code. Before that, world points are 0 and the code is "UEFA".
        h->badge = n >= 8;
        h->average_x10 = (int16_t)(n % 14 + 82);
        // Home points are 140 + 8n, capped at 445 from n = 39.
        h->home_points = (int16_t)(8 * n + 140 < 445 ? 8 * n + 140 : 445);
        h->world_points = (int16_t)(n < 8 ? 0 : 10 * n + 40);
        snprintf(h->region_code, sizeof(h->region_code), "%s", n >= 8 ? "FIFA" : "UEFA");
    }
    r->history_count = REF_MAX_HISTORY;
}

static void showcase_header(CareerSaveHeader* h, const WorldDb* db, int32_t season, int32_t year,
                            int32_t position, int32_t budget, int32_t reputation, int32_t trophies,
                            const char* name, int32_t club)
{
    const Club* k = world_club(db, club);
    // Slots that are not filled stay at valid 0 from the caller's memset.
    h->valid = 1;
    h->season = season;
    h->year = year;
    h->position = position;
    h->budget = budget;
    h->reputation = reputation;
    h->trophies = trophies;
    snprintf(h->manager_name, sizeof(h->manager_name), "%s", name);
    snprintf(h->club_name, sizeof(h->club_name), "%s", k ? k->name : "");
    snprintf(h->league_name, sizeof(h->league_name), "%s", league_name_of(db, club));
}

void fill_trailer_careers(TrailerConfig* config, ShellContext* ctx)
{
    // The flag is set only after the world check passes, so a call made before the world is loaded
    // tries again later.
    if (!config || !ctx || config->careers_filled)
        return;
    WorldDb* db = ctx->world;
    if (!db || !db->clubs || db->club_count < 2)
        return;
    config->careers_filled = 1;
    const int32_t modest = modest_club(db);
    if (ctx->career)
        showcase_manager(ctx->career, db, config, modest);
    if (ctx->referee_career)
        showcase_referee(ctx->referee_career, db);
    if (ctx->manager_slot_headers)
    {
        CareerSaveHeader* h = ctx->manager_slot_headers;
        // All CAREER_SLOTS headers are cleared and three are filled. Slot 0 mirrors the 50-season
        // manager, with 23 trophies (14 titles + 9 cups).
        memset(h, 0, sizeof(CareerSaveHeader) * CAREER_SLOTS);
        showcase_header(&h[0], db, 50, 2075, 1, 48500, 99, 23, "BOSS", config->home_club);
        showcase_header(&h[1], db, 18, 2043, 2, 12400, 84, 6, "TORVEN", config->away_club);
        showcase_header(&h[2], db, 4, 2029, 1, 1850, 58, 1, "HUMBLE", modest);
    }
}
