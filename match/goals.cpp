// goals.cpp -- goals, full time and the match camera.
#include "match/goals.h"

#include <math.h>
#include <stdio.h>

#include "match/kickoff.h"
#include "match/player_body.h"
#include "match/referee_mode.h"
#include "match/squad_life.h"
#include "presentation/highlight_clips.h"
#include "presentation/match_sound.h"
#include "platform/clamp.h"

static bool valid_slot(int32_t slot)
{
    return slot >= 0 && slot < MATCH_TEAM_PLAYERS;
}

// Credits the goal to side T (0 or 1; anything else is ignored): it updates shot counts and
// momentum, picks a scorer, logs the goal, and starts the celebration phase with the other side
// set to kick off next.
void score_goal(MatchRecord* m, int32_t T)
{
    if (!m || T < 0 || T > 1)
        return;
    // In referee mode, an incident of kind 6 that is still pending when the ball goes in is
    // settled through grade_play_on before the goal is counted.
    if (m->referee_mode && m->incident.pending && m->incident.kind == 6)
        grade_play_on(m);

    TeamState* side = &m->teams[T];
    side->goals += 1;
    // Keeps shots_on_target from passing shots. If the goal's shot was already counted, only
    // on-target grows; otherwise both grow. For example, 3 shots and 3 on target become 4 and 4.
    if (side->shots_on_target < side->shots)
        side->shots_on_target += 1;
    else
    {
        side->shots_on_target += 1;
        side->shots += 1;
    }
    // Home goals push momentum up by 0.42 and away goals push it down. A value of 0.8 plus 0.42
    // clamps to 1.0.
    m->momentum = clamp_f32(m->momentum + (T == 0 ? 0.42f : -0.42f), -1.0f, 1.0f);

    // Who scored: the last toucher of the side, or the man whose shot was
    // parried or deflected in, else an own goal.
    const BallState* b = &m->ball;
    int32_t scorer = -1;
    int deflected = 0;
    bool to_previous = false;
    // The last toucher from side T with a valid slot scores. A last touch by the other side's slot
    // 0 passes credit back. An undeflected ball whose previous touch is at most 1.8 s old is an
    // own goal. Every other case also passes credit back.
    if (b->last_touch_team == T && valid_slot(b->last_touch_player))
        scorer = b->last_touch_player;
    else if (b->last_touch_team == 1 - T && b->last_touch_player == 0)
        to_previous = true;
    else if (b->deflected == 0 && b->prev_toucher_timer <= 1.8f)
        scorer = -1;
    else
        to_previous = true;
    // Credit passes back only if the previous toucher was on the scoring side. Otherwise the
    // scorer stays -1 and the goal is logged as an own goal.
    if (to_previous && b->prev_toucher_team == T && valid_slot(b->prev_toucher_player))
    {
        scorer = b->prev_toucher_player;
        deflected = 1;
    }

    const char* assist = "";
    if (scorer >= 0)
    {
        PlayerState* p = &side->players[scorer];
        // Goal and assist tallies stop at 255.
        if (p->goals < 255)
            p->goals += 1;
        // An assist needs a valid teammate who is not the scorer himself. Otherwise the assist
        // name stays the empty literal.
        if (b->assist_team == T && valid_slot(b->assist_player) && b->assist_player != scorer)
        {
            PlayerState* a = &side->players[b->assist_player];
            if (a->assists < 255)
                a->assists += 1;
            assist = a->name;
        }
    }
    const char* scorer_name = scorer >= 0 ? side->players[scorer].name : "OWN GOAL";

    // Goals beyond MATCH_MAX_GOALS still count in the score and the banner but get no log entry.
    if (m->goal_count < MATCH_MAX_GOALS)
    {
        GoalEntry* g = &m->goals[m->goal_count++];
        g->team = T;
        // The minute is the truncated clock plus one, so a clock of 44.6 logs as minute 45.
        g->minute = (int32_t)m->clock + 1;
        g->own_goal = scorer < 0 ? 1 : 0;
        g->deflected = (uint8_t)deflected;
        match_copy_text(g->scorer, sizeof(g->scorer), scorer_name);
        match_copy_text(g->assist, sizeof(g->assist), assist);
    }

    // The ball's y decides which net flashes: y of 582 or more lights index 1.
    if (b->y >= 582.0f)
        m->net_flash[1] = 1.0f;
    else
        m->net_flash[0] = 1.0f;

    m->phase = PHASE_GOAL_CELEBRATION;
    // score_goal sets the 1.75 s phase_timer here, and run_goal_celebration counts it down.
    m->phase_timer = 1.75f;
    m->kickoff_team = 1 - T;
    match_copy_text(m->banner, sizeof(m->banner), "GOAL!");
    match_copy_text(m->banner_sub, sizeof(m->banner_sub), scorer_name);
    m->banner_timer = 1.7f;
    play_sfx(SFX_CHEER, 0.95f);
}

// Builds the title and caption for the newest goal-log entry, or a bare scoreline if the log is
// empty, and stores n frames with the key frame 10 before the end.
static void capture_goal_highlight(MatchRecord* m, int32_t n)
{
    char title[40];
    char caption[48];
    const TeamState* home = &m->teams[0];
    const TeamState* away = &m->teams[1];
    if (m->goal_count == 0)
    {
        snprintf(title, sizeof(title), "GOAL HIGHLIGHT");
        // Both names may not fit: the caption keeps what does.
        char line[80];
        // The 80-byte line is cut down to the 48-byte caption by match_copy_text, so long team
        // names lose their tail.
        snprintf(line, sizeof(line), "%s %d - %d %s", home->name, home->goals, away->goals,
                 away->name);
        match_copy_text(caption, sizeof(caption), line);
    }
    else
    {
        const GoalEntry* g = &m->goals[m->goal_count - 1];
        // A team index outside 0–1 gives an empty code. The %.Ns precisions cap the names so the
        // minute and code still fit.
        const char* code = (g->team == 0 || g->team == 1) ? m->teams[g->team].code : "";
        snprintf(title, sizeof(title), "GOAL! %d' %.14s (%s)", g->minute, g->scorer, code);
        if (g->assist[0])
            snprintf(caption, sizeof(caption), "%d' %.12s (%s) AST:%.10s", g->minute, g->scorer,
                     code, g->assist);
        else if (g->deflected)
            snprintf(caption, sizeof(caption), "%d' %.13s (%s) [DEFLECTED]", g->minute, g->scorer,
                     code);
        else
            snprintf(caption, sizeof(caption), "%d' %.14s (%s)  %d-%d", g->minute, g->scorer, code,
                     home->goals, away->goals);
    }
    capture_highlight(m, HIGHLIGHT_GOAL, n, n - 10, m->ball.x, m->ball.y, 0.0f, 0.0f, title,
                      caption);
}

// Advances the celebration that score_goal started: bodies move, replay frames are recorded early
// on, and when the timer runs out the match goes to a replay or a kickoff.
void run_goal_celebration(MatchRecord* m, float dt)
{
    if (!m)
        return;
    int32_t celebrating = m->goal_count > 0 ? m->goals[m->goal_count - 1].team : -1;
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            PlayerState* p = &m->teams[t].players[s];
            if (p->off_pitch)
                continue;
            // Grounded players of the scoring side jump at random with a chance of about 2.8·dt
            // per frame (about 4.7% at dt 1/60). Each jump gets a vz of 92 plus up to 36 times
            // match_rand.
            if (t == celebrating && p->z <= 0.0f && match_rand() < 2.8f * dt)
                p->vz = match_rand() * 36.0f + 92.0f;
            update_player_body(m, p, dt);
        }

    ReplayState* r = &m->replay;
    // Frames are recorded only while the timer falls from 1.75 to 1.25, one every 0.05 s, which
    // adds about 10 frames. Subtracting 0.05 keeps the leftover time.
    if (m->phase_timer > 1.25f)
    {
        r->accum += dt;
        if (r->accum >= 0.05f)
        {
            r->accum -= 0.05f;
            record_replay_frame(m);
        }
    }

    m->phase_timer -= dt;
    if (m->phase_timer > 0.0f)
        return;

    int32_t held = r->held;
    // A highlight needs at least 12 held frames. Its length is capped at HIGHLIGHT_MAX_FRAMES.
    int32_t n = held < HIGHLIGHT_MAX_FRAMES ? held : HIGHLIGHT_MAX_FRAMES;
    if (held >= 12)
        capture_goal_highlight(m, n);
    // Without TV replays, or with fewer than 12 frames, the match goes straight to a kickoff for
    // the kickoff_team chosen in score_goal.
    if (m->tv_goal_replays && held >= 12)
    {
        r->kind = HIGHLIGHT_GOAL;
        r->window_length = n;
        // Steps n frames back from write_index around the ring. Adding REPLAY_RING_FRAMES keeps
        // the modulo non-negative: with write_index 5 and n 40, the window starts 35 frames before
        // the ring's end.
        r->window_start = (r->write_index - n + REPLAY_RING_FRAMES) % REPLAY_RING_FRAMES;
        // The key frame sits 10 frames before the newest one, the same frame
        // capture_goal_highlight marks.
        r->key_frame = n - 10;
        r->playhead = 0.0f;
        r->freeze = 0.0f;
        r->key_paused = 1;
        r->speed = 0.55f;
        r->title[0] = 0;
        r->caption[0] = 0;
        m->phase = PHASE_REPLAY;
        g_replay_serial++;
    }
    else
        reset_for_kick_off(m, m->kickoff_team);
}

// Decides the result and, outside referee mode, freezes the ball, sets the post-match tier and
// texts, and lines players up by result.
void end_match(MatchRecord* m, const char* text)
{
    if (!m)
        return;
    compute_man_of_match(m);
    for (int t = 0; t < 2; t++)
        m->teams[t].sub_queue_count = 0;

    const TeamState* home = &m->teams[0];
    const TeamState* away = &m->teams[1];
    int32_t result = -1;
    // The result is 0 for home, 1 for away and -1 for a draw. Shootout goals break level scores,
    // and equal shootouts stay a draw.
    if (home->goals > away->goals ||
        (home->goals == away->goals && home->shootout_goals > away->shootout_goals))
        result = 0;
    else if (home->goals < away->goals ||
             (home->goals == away->goals && home->shootout_goals < away->shootout_goals))
        result = 1;

    // Referee mode only finishes with a banner, leaving winner, ball and players untouched.
    if (m->referee_mode)
    {
        m->phase = PHASE_FINISHED;
        match_copy_text(m->banner, sizeof(m->banner), text ? text : "FULL TIME");
        m->banner_sub[0] = 0;
        m->banner_timer = 3.0f;
        return;
    }

    m->winner = result;
    m->phase = PHASE_POST_MATCH;
    m->ball.owner_team = -1;
    m->ball.owner_player = -1;
    m->ball.vx = 0.0f;
    m->ball.vy = 0.0f;
    m->ball.vz = 0.0f;

    if (result < 0)
    {
        m->celebration = 0;
        m->post_match_timer = 2.4f;
        match_copy_text(m->post_match_title, sizeof(m->post_match_title),
                        text ? text : "FULL TIME - DRAW");
        match_copy_text(m->post_match_line, sizeof(m->post_match_line),
                        "PLAYERS APPLAUD THE SUPPORTERS");
        play_sfx(SFX_LONG_WHISTLE, 0.9f);
    }
    else
    {
        const TeamState* w = &m->teams[result];
        const TeamState* l = &m->teams[1 - result];
        int W = w->strength, L = l->strength;
        int margin = w->goals - l->goals;
        const char* title;
        // The tier is 4 for stage 3 and above, and 3 for stage 2. It is 2 for stage 1, a margin
        // over 2, a winner at least 6 strength weaker (for example 70 against 76), or a shootout
        // win. Anything else is 1. Higher tiers hold the screen longer.
        if (m->competition_stage >= 3)
        {
            m->celebration = 4;
            m->post_match_timer = 6.8f;
            title = "GRAND CHAMPIONS!";
            snprintf(m->post_match_line, sizeof(m->post_match_line), "%.16s LIFT THE GRAND CUP!",
                     w->name);
        }
        else if (m->competition_stage == 2)
        {
            m->celebration = 3;
            m->post_match_timer = 5.6f;
            title = "CHAMPIONS!";
            snprintf(m->post_match_line, sizeof(m->post_match_line), "%.16s HOIST THE TROPHY!",
                     w->name);
        }
        else if (m->competition_stage == 1 || margin > 2 || W + 6 <= L || w->shootout_goals > 0)
        {
            m->celebration = 2;
            m->post_match_timer = 4.2f;
            if (W + 6 <= L)
                title = "GIANT KILLING!";
            else if (w->shootout_goals > 0)
                title = "SHOOTOUT HEROES!";
            else
                title = "EMPHATIC WIN!";
            snprintf(m->post_match_line, sizeof(m->post_match_line), "%.16s CELEBRATE WITH FANS!",
                     w->name);
        }
        else
        {
            m->celebration = 1;
            m->post_match_timer = 3.2f;
            // The caller's text replaces the title only for a plain win or a draw.
            title = text ? text : "FULL TIME VICTORY";
            snprintf(m->post_match_line, sizeof(m->post_match_line), "%.16s SALUTE THE STANDS",
                     w->name);
        }
        match_copy_text(m->post_match_title, sizeof(m->post_match_title), title);
        play_sfx(SFX_LONG_WHISTLE, 0.88f);
        play_sfx(SFX_CHEER, m->celebration >= 3 ? 1.0f : 0.78f);
    }

    // Every player on the pitch is stopped. On a draw they stay where they are.
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            PlayerState* p = &m->teams[t].players[s];
            if (p->off_pitch)
                continue;
            p->vx = 0.0f;
            p->vy = 0.0f;
            p->slide_timer = 0.0f;
            p->dive_timer = 0.0f;
            if (result < 0)
                continue;
            if (t == result)
            {
                // The winners form an arc facing the main stand.
                float r = m->celebration >= 3 ? 48.0f : 38.0f;
                // Winners spread over a half ellipse flattened to 0.45 height. Slot 0 at angle 0
                // stands at (394 + r, 596). In tiers 3 and up, slot 0 instead stands at the
                // centre, in front at y 574.
                float a = (float)s / 11.0f * 3.14159f;
                p->x = 394.0f + r * cosf(a);
                p->y = 596.0f + 0.45f * r * sinf(a);
                if (s == 0 && m->celebration >= 3)
                {
                    p->x = 394.0f;
                    p->y = 574.0f;
                }
                p->facing_x = 0.0f;
                p->facing_y = 1.0f;
            }
            else
            {
                // Losers stand in rows of four, 14 apart, with rows 18 apart. Home starts at x 269
                // and away at x 519, and each faces outward. Slot 5 lands at x0 + 14, y 580.
                float x0 = t == 0 ? 269.0f : 519.0f;
                p->x = x0 + 14.0f * (float)(s % 4);
                p->y = 562.0f + 18.0f * (float)(s / 4);
                p->facing_x = t == 0 ? -1.0f : 1.0f;
                p->facing_y = 0.0f;
            }
        }
}

// Eases a clamped lead offset, forms a desired corner 160 by 120 from the target, optionally
// applies dead-zone slack, then moves each axis with a damped spring. The corner is kept within
// 0–468 by 0–924, and the function returns camera_y.
float update_camera(MatchRecord* m, float tx, float ty, float lx, float ly, int32_t dead_zone,
                    float kx, float ky, float dt)
{
    if (!m)
        return 0.0f;
    // The lead eases 4.5·dt per frame, which is 7.5% at dt 1/60. The factor is clamped to 1 so a
    // long frame snaps rather than overshoots.
    float f = clamp_f32(4.5f * dt, 0.0f, 1.0f);
    m->camera_lead_x += (clamp_f32(lx, -44.0f, 44.0f) - m->camera_lead_x) * f;
    m->camera_lead_y += (clamp_f32(ly, -38.0f, 38.0f) - m->camera_lead_y) * f;

    float wx = tx + m->camera_lead_x - 160.0f;
    float wy = ty + m->camera_lead_y - 120.0f;

    if (dead_zone)
    {
        // A pull of 6 % toward the middle column, and slack around the target.
        float u = 0.94f * wx + 14.04f - m->camera_x;
        // 0.94·wx + 14.04 equals wx + 0.06·(234 − wx), where 234 is half of 468. Errors under 16
        // move at a fifth of their size; larger ones move less the slack of 12.8.
        if (fabsf(u) < 16.0f)
            u *= 0.2f;
        else
            u -= u > 0.0f ? 12.8f : -12.8f;
        float v = wy - m->camera_y;
        if (fabsf(v) < 12.0f)
            v *= 0.2f;
        else
            v -= v > 0.0f ? 9.6f : -9.6f;
        wx = m->camera_x + u;
        // After the slack, the target is held 120–200 right of the corner's x and 92–148 below its
        // y, so it stays in view.
        if (wx < tx - 200.0f)
            wx = tx - 200.0f;
        else if (wx > tx - 120.0f)
            wx = tx - 120.0f;
        wy = m->camera_y + v;
        if (wy < ty - 148.0f)
            wy = ty - 148.0f;
        else if (wy > ty - 92.0f)
            wy = ty - 92.0f;
    }

    wx = clamp_f32(wx, 0.0f, 468.0f);
    wy = clamp_f32(wy, 0.0f, 924.0f);
    float ex = wx - m->camera_x, ey = wy - m->camera_y;
    float dist = sqrtf(ex * ex + ey * ey);
    // The spring stiffens with distance. Up to 32 it is unscaled, rising linearly to 1.55 times at
    // 92.5 and beyond.
    float s = 1.0f + clamp_f32((dist - 32.0f) / 110.0f, 0.0f, 0.55f);

    float w = s * kx;
    // Damping of 2w makes the spring critically damped. Velocity is updated before position in
    // each step.
    m->camera_vx += (w * w * ex - 2.0f * w * m->camera_vx) * dt;
    m->camera_x += m->camera_vx * dt;
    w = s * ky;
    m->camera_vy += (w * w * ey - 2.0f * w * m->camera_vy) * dt;
    m->camera_y += m->camera_vy * dt;

    // At an edge the position is clamped, and only velocity pushing outward is zeroed, so the
    // camera can leave the bound at once.
    if (m->camera_x < 0.0f)
    {
        m->camera_x = 0.0f;
        if (m->camera_vx < 0.0f)
            m->camera_vx = 0.0f;
    }
    else if (m->camera_x > 468.0f)
    {
        m->camera_x = 468.0f;
        if (m->camera_vx > 0.0f)
            m->camera_vx = 0.0f;
    }
    if (m->camera_y < 0.0f)
    {
        m->camera_y = 0.0f;
        if (m->camera_vy < 0.0f)
            m->camera_vy = 0.0f;
    }
    else if (m->camera_y > 924.0f)
    {
        m->camera_y = 924.0f;
        if (m->camera_vy > 0.0f)
            m->camera_vy = 0.0f;
    }
    // Only the vertical position is returned; camera_x must be read from the record.
    return m->camera_y;
}
