// compositor.cpp -- one whole match frame on the 320 x 240 canvas.
#include "presentation/overlay_draw.h"
#include "presentation/compositor.h"

#include <stdio.h>

#include "match/match_record.h"
#include "match/squad_life.h"
#include "platform/clamp.h"
#include "platform/clock.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "presentation/actors.h"
#include "presentation/decision_panel.h"
#include "presentation/lighting.h"
#include "presentation/phase_overlays.h"
#include "presentation/pitch_projection.h"
#include "presentation/replay_view.h"
#include "presentation/stadium.h"
#include "presentation/tv_graphics.h"
#include "shell/shell_state.h"

// Size of each HUD text buffer; snprintf truncates longer lines to it.
#define HUD_TEXT_CHARS 96

static int valid_team(int32_t t)
{
    return t == 0 || t == 1;
}

// True if either team has a human coach, whether play-and-coach or coach-only. player_side below
// counts only play-and-coach teams.
static int human_side(const MatchRecord* m)
{
    for (int t = 0; t < 2; t++)
        if (m->teams[t].control == CONTROL_PLAY_AND_COACH ||
            m->teams[t].control == CONTROL_COACH_ONLY)
            return 1;
    return 0;
}

static int player_side(const MatchRecord* m)
{
    return m->teams[0].control == CONTROL_PLAY_AND_COACH ||
           m->teams[1].control == CONTROL_PLAY_AND_COACH;
}

// ---- the actor list -----------------------------------------------------------------------

static int in_window(float x, float y, float cx, float cy)
{
    // Accepts pitch points in a box around the camera origin: 85 units before it and 405 after it
    // in x, 95 before and 365 after in y. Actors outside this box are never listed or drawn.
    return x >= cx - 85.0f && x <= cx + 405.0f && y >= cy - 95.0f && y <= cy + 365.0f;
}

static void append(ActorDrawList* l, int32_t kind, int32_t index, int32_t slot, float depth)
{
    // Once the list is full, later appends are dropped silently; the ball is appended last.
    if (l->count >= ACTOR_LIST_CAPACITY)
        return;
    ActorDrawEntry* e = &l->entries[l->count++];
    e->kind = kind;
    e->index = index;
    e->slot = slot;
    e->depth = depth == depth ? depth : 0.0f; // a NaN would stall no sort, but keep it ordered
}

void build_actor_list(const MatchRecord* m, ActorDrawList* l)
{
    // The list is rebuilt from empty on every call, so no entry carries over between frames.
    l->count = 0;
    const float cx = pitch_sane_camera(m->camera_x), cy = pitch_sane_camera(m->camera_y);
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            const PlayerState* p = &m->teams[t].players[s];
            // Off-pitch players are skipped, except the offender of a red-card stoppage, who stays
            // drawn while that stoppage lasts.
            if (p->off_pitch &&
                !(m->phase == PHASE_STOPPAGE && m->stoppage.kind == STOPPAGE_RED &&
                  m->stoppage.offender_team == t && m->stoppage.offender_player == s))
                continue;
            if (m->phase == PHASE_WALK_OUT && p->x < 56.5f)
                continue; // still in the tunnel
            if (!in_window(p->x, p->y, cx, cy))
                continue;
            // Depth is the ground y. After the ascending sort, a larger y is drawn later, on top
            // of actors with a smaller y.
            append(l, ACTOR_PLAYER, t, s, p->y);
        }
    const OfficialsState* o = &m->officials;
    if (in_window(o->ref_x, o->ref_y, cx, cy))
        append(l, ACTOR_REFEREE, 0, 0, o->ref_y);
    if (in_window(o->assistant1_x, o->assistant1_y, cx, cy))
        append(l, ACTOR_ASSISTANT, 0, 0, o->assistant1_y);
    if (in_window(o->assistant2_x, o->assistant2_y, cx, cy))
        append(l, ACTOR_ASSISTANT, 1, 0, o->assistant2_y);
    // The ball's depth is y + 1, so it is drawn over a player just ahead of it in y. With the ball
    // at y 300 and a player at 300.5, the depths are 301 and 300.5, and the ball comes after.
    append(l, ACTOR_BALL, 0, 0, m->ball.y + 1.0f);

    // insertion sort, moving an entry only past strictly deeper ones
    for (int i = 1; i < l->count; i++)
    {
        const ActorDrawEntry e = l->entries[i];
        int j = i - 1;
        // The strict comparison keeps equal depths in append order (team 0, team 1, referee,
        // assistants, ball), so ties resolve the same way every frame.
        while (j >= 0 && l->entries[j].depth > e.depth)
        {
            l->entries[j + 1] = l->entries[j];
            j--;
        }
        l->entries[j + 1] = e;
    }
}

static void draw_actors(uint8_t* canvas, const MatchRecord* m, const ActorDrawList* l, float time)
{
    for (int i = 0; i < l->count; i++)
    {
        const ActorDrawEntry* e = &l->entries[i];
        switch (e->kind)
        {
        case ACTOR_PLAYER:
        {
            const TeamState* team = &m->teams[e->index];
            // Only the controlled slot of a play-and-coach team is marked, and never during the
            // walk-out or in referee mode.
            const int selected = m->phase != PHASE_WALK_OUT && !m->referee_mode &&
                                 team->control == CONTROL_PLAY_AND_COACH &&
                                 team->controlled == e->slot;
            draw_match_player(canvas, m, team, &team->players[e->slot], selected, e->index, time);
            break;
        }
        case ACTOR_REFEREE:
            draw_referee(canvas, m, time);
            break;
        case ACTOR_ASSISTANT:
            draw_assistant_referee(canvas, m, e->index, time);
            break;
        // Every other kind, ACTOR_BALL included, draws the ball.
        default:
            draw_ball(canvas, m);
            break;
        }
    }
}

// The centre-spot plinth of the walk-out.
static void draw_plinth(uint8_t* canvas, const MatchRecord* m, const TvChannel* channel)
{
    // Projects a fixed pitch point with the current camera, so the plinth moves with the view like
    // the actors do.
    const ScreenPoint p = project_pitch_point(394.0f, 582.0f, 0.0f, pitch_sane_camera(m->camera_x),
                                              pitch_sane_camera(m->camera_y));
    // The lighting tables are built on first use, before g_lighting is read.
    if (!g_light_tables_ready)
        init_lighting();
    // The shadow either darkens the pixels beneath it through the lighting shadow table at the
    // lighting offset, or falls back to a flat ellipse in colour 34 offset by (2, 1).
    if (lighting_shadows_remapped())
        remap_ellipse(canvas, p.sx + g_lighting.shadow_dx, p.sy + g_lighting.shadow_dy, 7, 3,
                      g_lighting.shadow_table);
    else
        fill_ellipse(canvas, p.sx + 2, p.sy + 1, 7, 3, 34);
    fill_rect(canvas, p.sx - 5, p.sy - 3, p.sx + 5, p.sy + 1, channel->colours[0]);
    draw_rect(canvas, p.sx - 5, p.sy - 3, p.sx + 5, p.sy + 1, channel->colours[2]);
    fill_rect(canvas, p.sx - 3, p.sy - 5, p.sx + 3, p.sy - 3, 255);
}

// ---- the referee's HUD ----------------------------------------------------------------------

static void draw_referee_hud(uint8_t* canvas, const MatchRecord* m, int bit)
{
    const OfficialsState* o = &m->officials;
    char text[HUD_TEXT_CHARS];

    // where the referee is when he is off the screen
    const ScreenPoint r = project_pitch_point(
        o->ref_x, o->ref_y, 0.0f, pitch_sane_camera(m->camera_x), pitch_sane_camera(m->camera_y));
    // The marker appears only when the referee's projected ground point lies outside 8..312 by
    // 26..212. It is clamped to 16..302 by 32..204 so its 25 x 11 box stays on the canvas; sx -40
    // gives x 16 and a box from 4 to 28.
    if (r.sx < 8 || r.sx > 312 || r.sy < 26 || r.sy > 212)
    {
        const int x = clamp_i32(r.sx, 16, 302), y = clamp_i32(r.sy, 32, 204);
        // bit alternates the marker between 121 and 88, so it blinks.
        const uint8_t c = bit ? 121 : 88;
        fill_rect(canvas, x - 12, y - 5, x + 12, y + 5, 0);
        draw_rect(canvas, x - 12, y - 5, x + 12, y + 5, c);
        draw_text(canvas, x - 9, y - 2, "REF", 1, c);
    }

    // the bottom panel: stamina, heat, keys, position, the space-key prompt
    fill_rect(canvas, 4, 215, 206, 237, 0);
    draw_rect(canvas, 4, 215, 206, 237, 117);
    draw_rect(canvas, 5, 216, 205, 236, 71);
    draw_text(canvas, 8, 219, "STAM", 1, 255);
    fill_rect(canvas, 36, 220, 94, 224, 227);
    // The self-comparison is false only for NaN, which becomes 0 and leaves the bar empty.
    const float energy = o->ref_energy == o->ref_energy ? o->ref_energy : 0.0f;
    // The bar is 58 pixels at full energy. Energy 0.5 gives 29 pixels in 121, since 0.5 is not
    // above 0.5 but is above 0.25.
    int w = pitch_trunc(clamp_f32(energy, 0.0f, 1.0f) * 58.0f);
    if (w >= 1)
        fill_rect(canvas, 36, 220, 36 + w, 224, energy > 0.5f ? 50 : (energy > 0.25f ? 121 : 143));
    draw_text(canvas, 8, 229, "HEAT", 1, 88);
    fill_rect(canvas, 36, 230, 94, 234, 227);
    // Heat is clamped to 0..100 with NaN taken as 0. Heat 50 gives 29 pixels in 148; only heat
    // above 65 turns the bar to 143.
    const float heat = o->heat == o->heat ? clamp_f32(o->heat, 0.0f, 100.0f) : 0.0f;
    w = pitch_trunc(heat / 100.0f * 58.0f);
    if (w >= 1)
        fill_rect(canvas, 36, 230, 36 + w, 234, heat > 65.0f ? 143 : 148);
    draw_text(canvas, 99, 219, "SHF:SPR", 1, 247);
    draw_text(canvas, 99, 229, "V:VAR", 1, m->var_advised ? 50 : 88);
    overlay_view_class(canvas, 146, 219, "POS", m->current_view);

    const int ph = m->phase;
    const int spot_kick = (ph == PHASE_PENALTY || ph == PHASE_SHOOTOUT) && !m->restart_whistled;
    const int direct_fk = ph == PHASE_FREE_KICK && m->free_kick.shot_on && !m->restart_whistled;
    const int goal_pending = m->incident.pending && m->incident.kind == 10;
    const int out_pending = m->incident.pending && (m->incident.kind == 8 || m->incident.kind == 9);
    const int time_up = m->board_stage == BOARD_ADDED_TIME_UP;
    const char* prompt = "SPC:CALL";
    // The first matching state sets the prompt: kick-off wait, spot kick, direct free kick,
    // pending goal, pending out, then added time up. Time up shows HT in periods 1 and 3 and FT
    // otherwise; if none match, the prompt is SPC:CALL.
    if (ph == PHASE_KICK_OFF_WAIT)
        prompt = "SPC:KICK";
    else if (spot_kick)
        prompt = "SPC:PEN!";
    else if (direct_fk)
        prompt = "SPC:FK!";
    else if (goal_pending)
        prompt = "SPC:GOAL";
    else if (out_pending)
        prompt = "SPC:OUT!";
    else if (time_up)
        prompt = (m->period == 1 || m->period == 3) ? "SPC:HT!" : "SPC:FT!";
    draw_text(canvas, 146, 229, prompt, 1, 121);
    // P is set whenever the prompt is something other than SPC:CALL. It lights the fourth-official
    // lamp and pulses the headset frame.
    const int P = ph == PHASE_KICK_OFF_WAIT || spot_kick || direct_fk || goal_pending ||
                  out_pending || time_up;

    // the headset panel
    const int X = m->split_call_copy != 0;
    const int A = o->flag_signals[0] != 0 || o->flag_signals[1] != 0 || X;
    const int var = m->var_advised != 0;
    uint8_t frame, ar_lamp;
    if (X)
    {
        frame = bit ? 148 : 121;
        ar_lamp = bit ? 121 : 148;
    }
    else
    {
        // Without X, the frame shows VAR advice first, then P as a 117/121 pulse, and otherwise a
        // steady 88.
        frame = var ? (bit ? 121 : 88) : (P ? (uint8_t)(117 + 4 * bit) : 88);
        ar_lamp = A ? (bit ? 121 : 148) : 148;
    }
    const uint8_t fourth_lamp = (X || P) ? (bit ? 121 : 143) : 88;
    const uint8_t var_lamp = var ? (bit ? 121 : 81) : 50;
    fill_rect(canvas, 4, 27, 248, 55, 0);
    draw_rect(canvas, 4, 27, 248, 55, frame);
    fill_rect(canvas, 5, 29, 8, 35, ar_lamp);
    fill_rect(canvas, 5, 38, 8, 44, fourth_lamp);
    fill_rect(canvas, 5, 47, 8, 53, var_lamp);
    // Each record text line is a fixed array, copied with a precision bound so an unterminated
    // field stays within its size. An empty line falls back to the default label.
    snprintf(text, sizeof(text), "%.*s", (int)sizeof(m->assistant_line), m->assistant_line);
    draw_text(canvas, 12, 30, text[0] ? text : "AR1/2: ON HEADSET", 1, A ? 121 : 148);
    snprintf(text, sizeof(text), "%.*s", (int)sizeof(m->fourth_line), m->fourth_line);
    draw_text(canvas, 12, 39, text[0] ? text : "4TH: ON HEADSET", 1, (X || P) ? 121 : 125);
    snprintf(text, sizeof(text), "%.*s", (int)sizeof(m->var_line), m->var_line);
    draw_text(canvas, 12, 48, text[0] ? text : "VAR: MONITORING", 1, var ? (bit ? 121 : 88) : 50);
}

// ---- the coach's HUD ------------------------------------------------------------------------

// The player the coach's panel shows: team and slot.
static void shown_player(const MatchRecord* m, int* team, int* slot)
{
    // The default is team 0's controlled slot, used when no later case applies.
    int t = 0, s = m->teams[0].controlled;
    const int ph = m->phase;
    // The first matching case wins: the penalty taker's team, then the restart taker, then a ball
    // owner in slots 0..10, then a play-and-coach team's controlled slot, then the last toucher.
    if (ph == PHASE_PENALTY || ph == PHASE_SHOOTOUT)
    {
        t = m->penalty.kicking_team;
        s = valid_team(t) ? m->teams[t].controlled : 0;
    }
    else if (ph == PHASE_THROW_IN || ph == PHASE_CORNER || ph == PHASE_GOAL_KICK ||
             ph == PHASE_FREE_KICK || ph == PHASE_OFFSIDE_FREE_KICK)
    {
        t = m->restart_team;
        s = m->restart_taker;
    }
    else if (valid_team(m->ball.owner_team) && m->ball.owner_player >= 0 &&
             m->ball.owner_player <= 10)
    {
        t = m->ball.owner_team;
        s = m->ball.owner_player;
    }
    else if (m->teams[0].control == CONTROL_PLAY_AND_COACH)
        s = m->teams[0].controlled;
    else if (m->teams[1].control == CONTROL_PLAY_AND_COACH)
    {
        t = 1;
        s = m->teams[1].controlled;
    }
    else if (valid_team(m->ball.last_touch_team) && m->ball.last_touch_player >= 0)
    {
        t = m->ball.last_touch_team;
        s = m->ball.last_touch_player;
    }
    // The final clamps keep the team and slot inside teams and players, whatever values the record
    // held.
    if (!valid_team(t))
        t = 0;
    if (s > 10 || s < 0)
        s = 0;
    *team = t;
    *slot = s;
}

static void draw_coach_hud(uint8_t* canvas, const MatchRecord* m)
{
    char text[HUD_TEXT_CHARS];
    int t, s;
    shown_player(m, &t, &s);
    const TeamState* team = &m->teams[t];
    const PlayerState* p = &team->players[s];

    int sum = 0;
    for (int i = 0; i < SKILL_COUNT; i++)
        sum += p->skills[i];
    // A player whose skills sum to 38 or more gets a star and the 117 frame.
    const int star = sum >= 38;
    fill_rect(canvas, 4, 217, 174, 237, 0);
    draw_rect(canvas, 4, 217, 174, 237, star ? 117 : 247);
    fill_rect(canvas, 5, 218, 9, 236, team->kit_shirt);
    // The suffix marks an injury with "+" ahead of a booking with "!".
    snprintf(text, sizeof(text), "%s%.*s #%d %.10s%s", star ? "*" : "", (int)sizeof(team->code),
             team->code, p->number, p->name, p->injury ? "+" : (p->yellow_cards ? "!" : ""));
    draw_text(canvas, 13, 220, text, 1, p->injury ? 148 : 121);

    // Stamina is clamped to -1..2, with NaN taken as 0. Stamina 0.4 gives a 27-pixel bar (capped
    // at 68) in 121 and the text "40%".
    const float stamina = p->stamina == p->stamina ? clamp_f32(p->stamina, -1.0f, 2.0f) : 0.0f;
    const uint8_t sc = stamina > 0.55f ? 50 : (stamina > 0.28f ? 121 : 143);
    fill_rect(canvas, 13, 229, 81, 232, 227);
    const int w = pitch_trunc(stamina * 68.0f);
    if (w >= 1)
        fill_rect(canvas, 13, 229, 13 + (w < 68 ? w : 68), 232, sc);
    snprintf(text, sizeof(text), "%2d%%", pitch_trunc(stamina * 100.0f));
    draw_text(canvas, 85, 228, text, 1, sc);
    draw_text(canvas, 112, 228, mentality_code(team->mentality), 1, 125);
    if (human_side(m))
        draw_text(canvas, 140, 228, "F3:SB", 1, 88);
    else
        draw_text(canvas, 140, 228, "AI", 1, 247);

    const float c = team->charge_time;
    // The charge bar fills 156 pixels over 0.48 s of charge_time: 0.24 gives 78 pixels. It turns
    // to 143 beyond 108 pixels, about 0.33 s.
    if (team->charging && c > 0.05f)
    {
        int cw = pitch_trunc(c / 0.48f * 156.0f);
        if (cw > 156)
            cw = 156;
        fill_rect(canvas, 12, 234, 12 + cw, 235, cw > 108 ? 143 : 50);
    }

    const int q0 = m->teams[0].sub_queue_count, q1 = m->teams[1].sub_queue_count;
    // The queued-sub banner shows only in open play; it uses the raw queue counts, not clamped
    // ones.
    if (m->phase == PHASE_PLAY && (q0 > 0 || q1 > 0))
    {
        fill_rect(canvas, 4, 28, 224, 39, 0);
        draw_rect(canvas, 4, 28, 224, 39, 50);
        if (q0 > 0 && q1 > 0)
            snprintf(text, sizeof(text), "SUB QUEUED: %.4s(%d) %.4s(%d) AT OUT", m->teams[0].code,
                     q0, m->teams[1].code, q1);
        else
        {
            // With only one team queued, the banner names that team and shows its count.
            const int qt = q0 > 0 ? 0 : 1;
            snprintf(text, sizeof(text), "SUB QUEUED (%.4s:%d) - WAITING OUT", m->teams[qt].code,
                     qt == 0 ? q0 : q1);
        }
        draw_text(canvas, 9, 31, text, 1, 121);
    }
}

// ---- the pause menu -------------------------------------------------------------------------

// The box reaches x 272 (not 264) so the 40-character mentality line at a
// 5-pixel advance, ending at x 268, stays inside its inner outline.
#define PAUSE_BOX_RIGHT 272

static void draw_pause_menu(uint8_t* canvas, const MatchRecord* m)
{
    fill_rect(canvas, 56, 68, PAUSE_BOX_RIGHT, 170, 0);
    draw_rect(canvas, 56, 68, PAUSE_BOX_RIGHT, 170, 121);
    draw_rect(canvas, 57, 69, PAUSE_BOX_RIGHT - 1, 169, 88);
    draw_text(canvas, 126, 76, "PAUSED", 2, 121);
    draw_text(canvas, 70, 94, "ESC / FIRE : RESUME MATCH", 1, 255);
    // The coaching keys are listed only outside referee mode and only when some team has a human
    // coach. Referee mode and CPU-only matches get their own lines.
    if (!m->referee_mode && human_side(m))
    {
        draw_text(canvas, 70, 105, "S / F3 : SUBSTITUTIONS & BENCH", 1, 50);
        draw_text(canvas, 70, 116, "F1/F2  : CYCLE FORMATION", 1, 247);
        draw_text(canvas, 70, 127, "F4     : MENTALITY (BUS/CTR/BAL/PRS/CRT)", 1, 88);
    }
    else if (m->referee_mode)
    {
        draw_text(canvas, 70, 106, "FIRE:WHISTLE   P:PLAY ON", 1, 247);
        draw_text(canvas, 70, 118, "V : PITCHSIDE VAR MONITOR", 1, 88);
    }
    else
    {
        draw_text(canvas, 70, 108, "CPU VS CPU BROADCAST MATCH", 1, 88);
        draw_text(canvas, 70, 120, "AI COACHES MANAGE TACTICS & SUBS", 1, 247);
    }
    draw_text(canvas, 70, 139, "O : OPTIONS & AUDIO", 1, 125);
    draw_text(canvas, 70, 152, "Q : EXIT MATCH", 1, 143);
}

// ---- the frame ------------------------------------------------------------------------------

void kv_rndr_match(uint8_t* canvas, const MatchRecord* m, int32_t paused, float time)
{
    // A null canvas or record draws nothing.
    if (!canvas || !m)
        return;
    const int ph = m->phase;
    // Replay and VAR-review phases draw their own whole frame; none of the layers below are drawn.
    if (ph == PHASE_REPLAY || ph == PHASE_VAR_REVIEW)
    {
        draw_replay_view(canvas, m, time);
        return;
    }

    RenderProfile* prof = &g_render_profile;
    // Timestamps are taken only while profiling is on. Each stage adds its elapsed microseconds to
    // its own bucket and moves t0 forward, so the stages never overlap; both goal passes add to
    // goals_us.
    const int timed = prof->enabled != 0;
    int64_t t0 = timed ? platfrm_time_us() : 0, t1;

    // the ground, the stands and the far goal
    StadiumCache* cache = build_stadium(m);
    if (timed)
    {
        prof->stadium_tier = cache->theme.tier;
        prof->mowing_pattern = cache->theme.mowing_pattern;
    }
    draw_pitch_and_stadium(canvas, m, cache, time);
    if (timed)
    {
        t1 = platfrm_time_us();
        prof->pitch_us += t1 - t0;
        t0 = t1;
    }
    // One goal (flag 1) is drawn before the actors and the other (flag 0) after them, so the
    // actors appear in front of the first and behind the second.
    draw_goal(canvas, m, &cache->theme, 1);
    if (timed)
    {
        t1 = platfrm_time_us();
        prof->goals_us += t1 - t0;
        t0 = t1;
    }

    // the actors, farthest first
    if (ph == PHASE_WALK_OUT && (m->walkout_stage == 0 || m->walkout_stage == 1))
        draw_plinth(canvas, m, &cache->channel);
    ActorDrawList list;
    build_actor_list(m, &list);
    draw_actors(canvas, m, &list, time);
    if (timed)
    {
        // visible_actors accumulates across frames rather than being reset here.
        prof->visible_actors += list.count;
        t1 = platfrm_time_us();
        prof->actors_us += t1 - t0;
        t0 = t1;
    }

    draw_goal(canvas, m, &cache->theme, 0);
    if (timed)
    {
        t1 = platfrm_time_us();
        prof->goals_us += t1 - t0;
        t0 = t1;
    }

    // Lighting runs after the scene geometry and before the weather; drawing the weather earlier
    // would put it under the light map.
    apply_light_map(canvas, m->camera_x, m->camera_y);
    draw_floodlight_glares(canvas, m, time);
    if (timed)
    {
        t1 = platfrm_time_us();
        prof->lighting_us += t1 - t0;
        t0 = t1;
    }

    draw_weather_fx(canvas, m, time);
    if (timed)
    {
        t1 = platfrm_time_us();
        prof->weather_us += t1 - t0;
        t0 = t1;
    }

    // the broadcast's layers and the HUDs
    const TvChannel* channel = &cache->channel;
    // The phase overlays go down before the scoreboard, so the scoreboard sits on top of them.
    switch (ph)
    {
    case PHASE_WALK_OUT:
        draw_pre_match(canvas, m, channel, time);
        break;
    case PHASE_FREE_KICK:
    case PHASE_OFFSIDE_FREE_KICK:
        draw_free_kick_overlay(canvas, m, time);
        break;
    case PHASE_THROW_IN:
    case PHASE_CORNER:
    case PHASE_GOAL_KICK:
        draw_restart_overlay(canvas, m, time);
        break;
    case PHASE_PENALTY:
    case PHASE_SHOOTOUT:
        draw_penalty_overlay(canvas, m, time);
        break;
    case PHASE_POST_MATCH:
        draw_post_match(canvas, m, channel, time);
        break;
    case PHASE_SUBSTITUTIONS:
        draw_substitution_board(canvas, m, time);
        break;
    case PHASE_STOPPAGE:
        draw_stoppage_banner(canvas, m, time);
        break;
    default:
        break;
    }
    draw_scoreboard(canvas, m, channel, time);

    // bit flips every sixth of a second: time 0.2 scales to 1.2, giving 1; time 0.4 scales to 2.4,
    // giving 0.
    const int bit = pitch_trunc(time * 6.0f) & 1;
    // The decision freeze replaces the HUD, radar and banner; the walk-out gets none of them.
    if (ph == PHASE_DECISION_FREEZE)
        draw_decision_panel(canvas, m, time);
    else if (ph != PHASE_WALK_OUT)
    {
        if (m->referee_mode)
            draw_referee_hud(canvas, m, bit);
        else
            draw_coach_hud(canvas, m);
        if (m->show_radar)
            draw_pitch_radar(canvas, m, time);
        // The set-piece test depends on the phase values from PHASE_THROW_IN to
        // PHASE_OFFSIDE_FREE_KICK being contiguous. When a human plays a set piece outside referee
        // mode, the event banner is hidden.
        const int set_piece =
            (ph >= PHASE_THROW_IN && ph <= PHASE_OFFSIDE_FREE_KICK) || ph == PHASE_SHOOTOUT;
        const int banner = ph != PHASE_POST_MATCH && ph != PHASE_SUBSTITUTIONS &&
                           !(set_piece && !m->referee_mode && player_side(m));
        if (banner)
            draw_event_banner(canvas, m, channel, time);
    }

    // The pause menu is drawn last, over everything, and its time counts towards hud_us.
    if (paused)
        draw_pause_menu(canvas, m);
    if (timed)
        prof->hud_us += platfrm_time_us() - t0;
}
