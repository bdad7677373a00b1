// replay_view.cpp -- the replay of the ring's window and the VAR monitor.
//
// Nothing extra is recorded for slow motion: the playhead moves through the
// 20 frames-a-second ring at any rate and each drawn frame blends the two
// recorded frames around it into a scratch copy of the match, which the
// ordinary stadium, figure, lighting and weather drawers then draw.
#include "presentation/replay_view.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "match/match_record.h"
#include "match/referee_mode.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "presentation/actors.h"
#include "presentation/highlight_draw.h"
#include "presentation/lighting.h"
#include "presentation/offside_line.h"
#include "presentation/pitch_projection.h"
#include "presentation/replay_ring.h"
#include "presentation/replay_scene.h"
#include "presentation/scene_pixel.h"
#include "presentation/stadium.h"

// Draws one frame of a replay or VAR review from the replay ring. draw_replay_view clamps the
// window, picks the two ring frames around the playhead and the blend fraction, and has
// refresh_scene keep a full copy of the source record in g_replay_scene, retaken only when its
// ReplaySceneKey changes. It then overwrites the copy's camera, ball, referee, net flash and
// player fields with blended ring values. draw_scene depth-sorts the visible players, referee and
// ball and draws them among the stadium, goals, lighting and weather. The VAR monitor (phase
// PHASE_VAR_REVIEW) or the TV replay frame goes on top. Fields the ring does not carry keep the
// values they had when the copy was taken.
MatchRecord g_replay_scene;
// Set to 1 by refresh_scene after its first copy; nothing in this file clears it.
int32_t g_replay_scene_valid;

// What the scene copy was taken for. The serial tells two replays apart
// whose windows, clubs and scores agree.
struct ReplaySceneKey
{
    int32_t window_start;
    int32_t window_length;
    int32_t phase;
    int32_t clubs[2];
    int32_t goals[2];
    uint32_t serial;
};

// Key of the copy now held in g_replay_scene; compared whole with memcmp, so every key is
// zero-filled before its fields are set.
static ReplaySceneKey s_scene_key;

// One entry of the depth-sorted drawing list.
enum
{
    ACTOR_PLAYER = 0,
    ACTOR_REFEREE = 1,
    ACTOR_BALL = 2,
};

// depth is the pitch y an entry sorts by: smaller y is drawn first, so larger y ends up in front.
struct ReplayActor
{
    int32_t kind;
    int32_t team;
    int32_t slot;
    float depth;
};

// Every player of both teams plus the referee and the ball, which is the most draw_scene can add
// to its list.
#define REPLAY_MAX_ACTORS (2 * MATCH_TEAM_PLAYERS + 2)

// u = 0 gives a and u = 1 gives b; for example a = 10, b = 20, u = 0.25 gives 12.5.
static float replay_lerp(float a, float b, float u)
{
    return a + (b - a) * u;
}

// Ring values come from reel files too: held finite before any use.
static float sane(float v)
{
    return pitch_sane_camera(v);
}

// Returns the low bit of pitch_trunc(time * rate); draw_replay_view passes rate 6 and hands the
// result to every blinking element of both overlays.
static int blink_of(float time, float rate)
{
    return pitch_trunc(time * rate) & 1;
}

// Copies the whole source record only when no copy exists yet or the key (window, phase, clubs,
// goals, replay serial) differs. Between such changes the same copy is reused and only its
// ring-derived fields are rewritten each frame. The serial makes a new replay with the same
// window, clubs and score still count as new.
static void refresh_scene(const MatchRecord* source)
{
    const ReplayState* r = &source->replay;
    ReplaySceneKey key;
    // Zero-filling first means memcmp compares only defined bytes, padding included.
    memset(&key, 0, sizeof(key));
    key.window_start = r->window_start;
    key.window_length = r->window_length;
    key.phase = source->phase;
    key.clubs[0] = source->teams[0].club;
    key.clubs[1] = source->teams[1].club;
    key.goals[0] = source->teams[0].goals;
    key.goals[1] = source->teams[1].goals;
    key.serial = g_replay_serial;
    if (g_replay_scene_valid && memcmp(&key, &s_scene_key, sizeof(key)) == 0)
        return;
    g_replay_scene = *source;
    s_scene_key = key;
    g_replay_scene_valid = 1;
    // The live ball's speed and trail belong to the moment of the copy, not
    // to the replayed frames: without them no stale trail joins the ball.
    BallState* ball = &g_replay_scene.ball;
    ball->vx = ball->vy = ball->vz = 0.0f;
    memset(&g_replay_scene.trail, 0, sizeof(g_replay_scene.trail));
}

// Player (team, slot) of the scene from the samples of frames A and B;
// 1 when he stands inside the view window and goes into the actor list.
static int blend_player(MatchRecord* scene, int team, int slot, const PlayerSample* a,
                        const PlayerSample* b, float u)
{
    PlayerState* p = &scene->teams[team].players[slot];
    // Flag bit 0x10 marks a player off the pitch: he is flagged, left out of the actor list, and
    // none of his other fields are touched.
    if (a->flags & 0x10)
    {
        p->off_pitch = 1;
        return 0;
    }
    p->off_pitch = 0;
    // Each coordinate passes through sane before blending, so a damaged reel value cannot turn the
    // blend into NaN.
    const float ax = sane(a->x), ay = sane(a->y), bx = sane(b->x), by = sane(b->y);
    p->x = replay_lerp(ax, bx, u);
    p->y = replay_lerp(ay, by, u);
    const float cx = scene->camera_x, cy = scene->camera_y;
    // The view box runs from 85 before to 405 past the camera x and from 95 before to 365 past the
    // camera y; with camera_x 100, x must lie in 15..505. A player outside it has only his
    // position updated. draw_scene uses the same box for the referee.
    if (!(p->x >= cx - 85.0f && p->x <= cx + 405.0f && p->y >= cy - 95.0f && p->y <= cy + 365.0f))
        return 0;

    // height is stored as z x 2 + 0.5, so halving the blended byte gives z back: bytes 4 and 6 at
    // u = 0.5 give 5 x 0.5 = 2.5.
    p->z = replay_lerp((float)a->height, (float)b->height, u) * 0.5f;
    p->facing_x = replay_lerp(clamp_f32(sane(a->facing_x), -1.0f, 1.0f),
                              clamp_f32(sane(b->facing_x), -1.0f, 1.0f), u);
    p->facing_y = replay_lerp(clamp_f32(sane(a->facing_y), -1.0f, 1.0f),
                              clamp_f32(sane(b->facing_y), -1.0f, 1.0f), u);
    p->stride = replay_lerp(sane(a->stride), sane(b->stride), u);
    // Frames lie 0.05 s apart, so the difference times 20 is units per second: 0.5 between A and B
    // gives 10. Velocity is not blended and stays fixed across the pair.
    p->vx = (bx - ax) * 20.0f;
    p->vy = (by - ay) * 20.0f;
    // Samples store lean in hundredths, the two speeds in halves, and run_blend and recovery as
    // fractions of 255; each is blended as a raw byte and then scaled back.
    p->lean_x = replay_lerp((float)a->lean_x, (float)b->lean_x, u) * 0.01f;
    p->lean_y = replay_lerp((float)a->lean_y, (float)b->lean_y, u) * 0.01f;
    p->forward_speed = replay_lerp((float)a->forward_speed, (float)b->forward_speed, u) * 2.0f;
    p->side_speed = replay_lerp((float)a->side_speed, (float)b->side_speed, u) * 2.0f;
    p->run_blend = replay_lerp((float)a->run_blend, (float)b->run_blend, u) / 255.0f;
    p->landing_squash = replay_lerp((float)a->recovery, (float)b->recovery, u) / 255.0f;
    // Discrete states (anim, flag bits, dive kind) come from frame A alone, since they cannot be
    // blended.
    p->anim = a->anim;
    // The top two flag bits give fell_forward, 0..3.
    p->fell_forward = (uint8_t)(a->flags >> 6);
    p->dive_kind = a->dive_kind;
    // Flag bits 0x02, 0x04 and 0x08 become fixed non-zero timer values that only mark a slide,
    // dive or kick as running; a clear bit sets the timer to zero.
    p->slide_timer = (a->flags & 0x02) ? 0.2f : 0.0f;
    p->dive_timer = (a->flags & 0x04) ? 0.2f : 0.0f;
    p->kick_timer = (a->flags & 0x08) ? 0.1f : 0.0f;
    p->fallen_timer = a->anim == ANIM_FALLEN ? 0.5f : 0.0f;
    // Bit 0x20 selects dive side +1, otherwise -1.
    p->dive_side = (a->flags & 0x20) ? 1.0f : -1.0f;
    // While getting up, recovery holds the progress as 0..255, and a B frame that has left the
    // state counts as finished (1). The timer counts down from a duration of 1 and never drops
    // below 0.01. For example, recovery 128 in A, B not getting up and u = 0.5 give progress about
    // 0.751 and a timer of about 0.249.
    if (a->anim == ANIM_GETTING_UP)
    {
        const float v = b->anim == ANIM_GETTING_UP ? (float)b->recovery / 255.0f : 1.0f;
        const float progress = replay_lerp((float)a->recovery / 255.0f, v, u);
        p->getup_duration = 1.0f;
        p->getup_timer = fmaxf(0.01f, 1.0f - progress);
        p->landing_squash = 0.0f;
    }
    else
    {
        p->getup_duration = 0.42f;
        p->getup_timer = 0.0f;
    }
    // The ring carries no stagger or alert state, so both are cleared rather than left at the
    // copy's values.
    p->stagger_timer = 0.0f;
    p->alert_timer = 0.0f;
    return 1;
}

// The ball's last 15 recorded positions as a fading line, newest brightest.
static void draw_ball_trail(uint8_t* canvas, const MatchRecord* scene, int32_t start, int32_t i)
{
    ScreenPoint prev = {0, 0};
    int have_prev = 0;
    // Goes oldest first, from 14 frames before i up to i, joining each projected point to the
    // previous one; up to 15 points make 14 segments. Frames before the window start are skipped,
    // so early frames of a replay get a shorter trail. The index wraps round the ring modulo 96.
    // Segment colour depends on age: k 0..3, 4..8 and older each get their own colour, and k 0..5
    // gets a second line one pixel higher.
    for (int k = 14; k >= 0; k--)
    {
        if (i - k < 0)
            continue;
        const ReplayFrame* f = &g_replay_ring[(start + i - k) % REPLAY_RING_FRAMES];
        const ScreenPoint s =
            project_pitch_point(sane(f->ball_x), sane(f->ball_y), sane(f->ball_z) + 2.0f,
                                scene->camera_x, scene->camera_y);
        if (have_prev)
        {
            const uint8_t colour = k <= 3 ? 255 : (k <= 8 ? 121 : 148);
            draw_line(canvas, prev.sx, prev.sy, s.sx, s.sy, colour);
            if (k <= 5)
                draw_line(canvas, prev.sx, prev.sy - 1, s.sx, s.sy - 1, 117);
        }
        prev = s;
        have_prev = 1;
    }
}

// Draws in this order: pitch and stadium, the goal with last argument 1, the ball trail, the
// depth-sorted actors, the goal with last argument 0, then light map, glares and weather. The
// trail comes before the actors so figures cover it. The pitch and weather drawers get time scaled
// by 0.55.
static void draw_scene(uint8_t* canvas, MatchRecord* scene, int32_t start, int32_t i, float time,
                       const int* in_view)
{
    StadiumCache* cache = build_stadium(scene);
    draw_pitch_and_stadium(canvas, scene, cache, time * 0.55f);
    draw_goal(canvas, scene, &cache->theme, 1);
    draw_ball_trail(canvas, scene, start, i);

    ReplayActor list[REPLAY_MAX_ACTORS];
    int count = 0;
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
            if (in_view[t * MATCH_TEAM_PLAYERS + s])
                list[count++] = {ACTOR_PLAYER, t, s, scene->teams[t].players[s].y};
    const float rx = scene->officials.ref_x, ry = scene->officials.ref_y;
    const float cx = scene->camera_x, cy = scene->camera_y;
    // The referee is listed only inside the same view box blend_player applies to players.
    if (rx >= cx - 85.0f && rx <= cx + 405.0f && ry >= cy - 95.0f && ry <= cy + 365.0f)
        list[count++] = {ACTOR_REFEREE, -1, -1, ry};
    // The ball is always listed, at depth y + 1, so it sorts after a player standing at the same
    // y.
    list[count++] = {ACTOR_BALL, -1, -1, scene->ball.y + 1.0f};
    // Stable insertion sort, farthest first.
    for (int a = 1; a < count; a++)
    {
        const ReplayActor item = list[a];
        int b = a - 1;
        while (b >= 0 && list[b].depth > item.depth)
        {
            list[b + 1] = list[b];
            b--;
        }
        list[b + 1] = item;
    }
    for (int a = 0; a < count; a++)
    {
        const ReplayActor* e = &list[a];
        if (e->kind == ACTOR_PLAYER)
        {
            const TeamState* team = &scene->teams[e->team];
            draw_match_player(canvas, scene, team, &team->players[e->slot], 0, e->team, time);
        }
        else if (e->kind == ACTOR_REFEREE)
            draw_referee(canvas, scene, time);
        else
            draw_ball(canvas, scene);
    }
    draw_goal(canvas, scene, &cache->theme, 0);
    apply_light_map(canvas, scene->camera_x, scene->camera_y);
    draw_floodlight_glares(canvas, scene, time);
    draw_weather_fx(canvas, scene, time * 0.55f);
}

// ---- the TV replay frame --------------------------------------------------------------

static void draw_focus_box(uint8_t* canvas, const MatchRecord* scene, const ReplayState* r,
                           int blink)
{
    // The box is centred on the focus point projected 4 units up: a black outline, a coloured
    // inner rectangle, and four corner pixels. Penalty and card kinds swap between two colours
    // with blink, in opposite phase; other kinds use one fixed colour.
    const ScreenPoint s = project_pitch_point(sane(r->focus_x), sane(r->focus_y), 4.0f,
                                              scene->camera_x, scene->camera_y);
    uint8_t colour = 88;
    if (r->kind == HIGHLIGHT_PEN)
        colour = blink ? 121 : 143;
    else if (r->kind == HIGHLIGHT_CARD)
        colour = blink ? 143 : 121;
    draw_rect(canvas, s.sx - 16, s.sy - 14, s.sx + 16, s.sy + 10, 0);
    draw_rect(canvas, s.sx - 15, s.sy - 13, s.sx + 15, s.sy + 9, colour);
    scene_pixel(canvas, s.sx - 17, s.sy - 15, 255);
    scene_pixel(canvas, s.sx + 17, s.sy - 15, 255);
    scene_pixel(canvas, s.sx - 17, s.sy + 11, 255);
    scene_pixel(canvas, s.sx + 17, s.sy + 11, 255);
}

// The channel badge in the top right; the logo is optional and the tag box is drawn only when the
// tag is non-empty.
static void draw_channel_badge(uint8_t* canvas, const TvChannel* ch)
{
    fill_rect(canvas, 232, 3, 314, 14, ch->colours[0]);
    draw_rect(canvas, 232, 3, 314, 14, ch->colours[2]);
    fill_rect(canvas, 233, 4, 236, 13, ch->colours[1]);
    if (ch->logo)
        draw_text(canvas, 240, 6, ch->logo, 1, ch->colours[3]);
    if (ch->tag && ch->tag[0])
    {
        fill_rect(canvas, 294, 4, 312, 13, ch->colours[1]);
        draw_text(canvas, 297, 6, ch->tag, 1, ch->colours[2]);
    }
}

static void draw_tv_replay(uint8_t* canvas, const MatchRecord* source, const MatchRecord* scene,
                           int32_t i, float time, int blink)
{
    const ReplayState* r = &source->replay;
    const StadiumCache* cache = &g_stadium_cache;

    // 1. The offside line or the focus box around the key frame.
    if (r->kind == HIGHLIGHT_OFF &&
        (r->freeze > 0.0f || (i >= r->key_frame - 2 && i <= r->key_frame + 18)))
        draw_offside_line(canvas, scene, r->line_def_y, r->line_att_y, time, 1, 0);
    else if (r->kind != HIGHLIGHT_GOAL && i - r->key_frame < 15 && r->key_frame - i < 15)
        draw_focus_box(canvas, scene, r, blink);

    // 2. The black bars, their accent lines and the recording light.
    uint8_t accent = 117;
    if (r->kind == HIGHLIGHT_OFF)
        accent = 88;
    else if (r->kind == HIGHLIGHT_PEN || r->kind == HIGHLIGHT_CARD)
        accent = 143;
    // Black bars over rows 0..16 and from row 218 down, each edged by a line in the kind's accent
    // colour.
    fill_rect(canvas, 0, 0, DRAW_W - 1, 16, 0);
    fill_rect(canvas, 0, 218, DRAW_W - 1, DRAW_H - 1, 0);
    draw_line(canvas, 0, 17, DRAW_W - 1, 17, accent);
    draw_line(canvas, 0, 217, DRAW_W - 1, 217, accent);
    fill_rect(canvas, 8, 5, 13, 10, blink ? 143 : 134);

    // 3. The headline.
    char line[96];
    if (r->kind == HIGHLIGHT_GOAL)
        draw_text(canvas, 18, 5, "INSTANT REPLAY  0.55X", 1, 121);
    else
    {
        char name[40];
        // %.39s keeps the title within name[40]; an empty title falls back to the generic
        // headline.
        snprintf(name, sizeof(name), "%.39s", r->title[0] ? r->title : "INCIDENT REPLAY");
        const float speed = sane(r->speed);
        // Freeze takes precedence over speed. A speed of 0.4 or more is shown plainly; below that
        // "SLO-MO" is added, e.g. 0.25 gives "INCIDENT REPLAY  0.25X SLO-MO".
        if (r->freeze > 0.0f)
        {
            snprintf(line, sizeof(line), "%s  [FREEZE]", name);
            draw_text(canvas, 18, 5, line, 1, blink ? 93 : 121);
        }
        else if (speed >= 0.4f)
        {
            snprintf(line, sizeof(line), "%s  %.2fX", name, (double)speed);
            draw_text(canvas, 18, 5, line, 1, 255);
        }
        else
        {
            snprintf(line, sizeof(line), "%s  %.2fX SLO-MO", name, (double)speed);
            draw_text(canvas, 18, 5, line, 1, blink ? 148 : 121);
        }
    }

    // 4. The channel's badge.
    draw_channel_badge(canvas, &cache->channel);

    // 5. The caption line: the scorer of a goal, else the incident's caption.
    const int32_t goals = source->goal_count;
    // A goal caption uses the newest goal entry, and only when goal_count is 1..MATCH_MAX_GOALS. A
    // team value other than 1 reads as the home side. The precision limits on each field keep the
    // text within line[96].
    if (r->kind == HIGHLIGHT_GOAL && goals > 0 && goals <= MATCH_MAX_GOALS)
    {
        const GoalEntry* g = &source->goals[goals - 1];
        const TeamState* side = &source->teams[g->team == 1 ? 1 : 0];
        draw_club_badge(canvas, 6, 222, side->club, side->kit_shirt, side->kit_second,
                        side->kit_third);
        if (g->assist[0])
            snprintf(line, sizeof(line), "%d' %.12s (%.3s)  AST:%.10s", g->minute, g->scorer,
                     side->code, g->assist);
        else if (g->deflected)
            snprintf(line, sizeof(line), "%d' %.13s (%.3s) [DEFLECTED]", g->minute, g->scorer,
                     side->code);
        else
            snprintf(line, sizeof(line), "%d' %.14s (%.3s)  %d-%d", g->minute, g->scorer,
                     side->code, source->teams[0].goals, source->teams[1].goals);
        draw_text(canvas, 24, 226, line, 1, 255);
    }
    else
    {
        uint8_t bar = 121;
        if (r->kind == HIGHLIGHT_OFF)
            bar = 88;
        else if (r->kind == HIGHLIGHT_PEN)
            bar = 143;
        fill_rect(canvas, 6, 223, 11, 233, bar);
        // Without a caption, the channel's full name cut to 16 characters plus " REPLAY" is shown,
        // or just " REPLAY" when the channel has no name.
        if (r->caption[0])
            snprintf(line, sizeof(line), "%.47s", r->caption);
        else
            snprintf(line, sizeof(line), "%.16s REPLAY",
                     cache->channel.full_name ? cache->channel.full_name : "");
        draw_text(canvas, 16, 226, line, 1, 255);
    }

    // 6. The skip key.
    draw_text(canvas, 256, 226, "FIRE:SKIP", 1, 121);
}

// ---- the pitchside VAR monitor --------------------------------------------------------

static void draw_var_monitor(uint8_t* canvas, const MatchRecord* source, const MatchRecord* scene,
                             int32_t i, int32_t length, float time, int blink)
{
    const ReplayState* r = &source->replay;
    const Incident* inc = &source->incident;

    // 1. The speed label.
    static const char* const SPEEDS[3] = {"0.25X", "0.50X", "1.00X"};
    // The modulo is made non-negative so any review_speed indexes SPEEDS: -1 gives ((-1 % 3) + 3)
    // % 3 = 2, "1.00X".
    const char* speed =
        source->review_paused ? "FREEZE" : SPEEDS[((source->review_speed % 3) + 3) % 3];

    // 2-3. The offside picture and the target box of a pending incident.
    if (inc->pending)
    {
        const int32_t b = source->goal_check_buildup;
        // The offside picture is drawn for an offside or tight-onside incident, and for a goal
        // whose buildup check was one of those two.
        const int offside =
            inc->kind == INCIDENT_OFFSIDE || inc->kind == INCIDENT_TIGHT_ONSIDE ||
            (inc->kind == INCIDENT_GOAL && (b == INCIDENT_OFFSIDE || b == INCIDENT_TIGHT_ONSIDE));
        if (offside)
            draw_offside_line(canvas, scene, source->saved_offside_line,
                              source->saved_offside_attacker_y, time, 0,
                              source->saved_offside_tight);
        // The target box sits on the incident spot. For offside pictures it moves to the saved
        // attacker position within 8 frames of the key frame, but only when the saved attacker x
        // exceeds 1.
        float tx = inc->spot_x, ty = inc->spot_y;
        if (offside && source->saved_offside_attacker_x > 1.0f && i - r->key_frame < 9 &&
            r->key_frame - i < 9)
        {
            tx = source->saved_offside_attacker_x;
            ty = source->saved_offside_attacker_y;
        }
        const ScreenPoint s =
            project_pitch_point(sane(tx), sane(ty), 4.0f, scene->camera_x, scene->camera_y);
        draw_rect(canvas, s.sx - 14, s.sy - 12, s.sx + 14, s.sy + 8, blink ? 121 : 88);
        draw_rect(canvas, s.sx - 13, s.sy - 11, s.sx + 13, s.sy + 7, 0);
    }

    // 4. The top bar.
    fill_rect(canvas, 0, 0, DRAW_W - 1, 18, 71);
    draw_line(canvas, 0, 19, DRAW_W - 1, 19, 88);
    fill_rect(canvas, 6, 4, 34, 14, blink ? 81 : 88);
    draw_rect(canvas, 6, 4, 34, 14, 255);
    draw_text(canvas, 11, 7, "VAR", 1, 121);
    draw_text(canvas, 40, 7, "PITCHSIDE MONITOR", 1, 255);
    char line[48];
    snprintf(line, sizeof(line), "[%s]", speed);
    draw_text(canvas, 260, 7, line, 1, source->review_paused ? 148 : 50);

    // 5. The bottom panel with the scrub bar.
    fill_rect(canvas, 0, 186, DRAW_W - 1, DRAW_H - 1, 0);
    draw_line(canvas, 0, 185, DRAW_W - 1, 185, 88);
    draw_text(canvas, 8, 190, "SCRUB:", 1, 88);
    fill_rect(canvas, 48, 191, 244, 196, 227);
    draw_rect(canvas, 48, 191, 244, 196, 247);
    // The bar is 196 pixels wide. The key-frame marker sits at key x 196 / (length-1) + 48, e.g.
    // key 20 of 41 gives x 146. It is drawn only for a key strictly inside 1..length-1, which also
    // keeps length-1 at 1 or more so the division is defined.
    const int32_t p = scrub_progress(r->playhead, length, 196);
    fill_rect(canvas, 49, 192, 49 + p, 195, 88);
    if (r->key_frame > 0 && r->key_frame < length)
    {
        const int x = r->key_frame * 196 / (length - 1) + 48;
        draw_line(canvas, x, 189, x, 198, 117);
    }
    // The knob is 3 pixels wide, centred one pixel left of the fill's end.
    fill_rect(canvas, p + 47, 190, p + 49, 197, 121);
    // The frame counter is 1-based: the first frame reads 01 of the length.
    snprintf(line, sizeof(line), "%02d/%02d", i + 1, length);
    draw_text(canvas, 254, 190, line, 1, 121);

    // 6. The officials' headset lines and the keys.
    snprintf(line, sizeof(line), "%.35s", source->assistant_line);
    draw_text(canvas, 8, 202, line[0] ? line : "AR: MONITORING", 1, 148);
    snprintf(line, sizeof(line), "%.35s", source->fourth_line);
    draw_text(canvas, 8, 211, line[0] ? line : "4TH: READY", 1, 125);
    snprintf(line, sizeof(line), "%.39s", source->var_line);
    draw_text(canvas, 8, 220, line[0] ? line : "VAR: REVIEWING", 1, 50);
    draw_text(canvas, 8, 231, "L/R:SCRUB  SPC:FREEZE  U/D:SPD  ENTER/V:DECIDE", 1, 121);
}

void draw_replay_view(uint8_t* canvas, const MatchRecord* source, float time)
{
    // A null canvas or record draws nothing.
    if (!canvas || !source)
        return;
    const ReplayState* r = &source->replay;
    // A window reaches at most round the ring once; a damaged one reads as
    // a single frame at its start.
    const int32_t start =
        ((r->window_start % REPLAY_RING_FRAMES) + REPLAY_RING_FRAMES) % REPLAY_RING_FRAMES;
    int32_t length = r->window_length;
    length = length < 1 ? 1 : (length > REPLAY_RING_FRAMES ? REPLAY_RING_FRAMES : length);

    // 1. The frame pair and the blend between them.
    const float playhead = sane(r->playhead);
    // The playhead is truncated to f and then clamped into the window to give i. B is the next
    // frame but never past the window's last, so at or beyond the end A and B are the same frame
    // and u no longer matters: playhead 50.5 with length 40 gives i = 39 and A == B.
    const int32_t f = pitch_trunc(playhead);
    const int32_t i = f < 0 ? 0 : (f > length - 1 ? length - 1 : f);
    const ReplayFrame* A = &g_replay_ring[(start + i) % REPLAY_RING_FRAMES];
    const ReplayFrame* B =
        &g_replay_ring[(start + (i + 1 < length - 1 ? i + 1 : length - 1)) % REPLAY_RING_FRAMES];
    const float u = playhead - (float)f;
    const int blink = blink_of(time, 6.0f);

    // 2. The scene copy, then the fields the ring carries.
    refresh_scene(source);
    MatchRecord* scene = &g_replay_scene;
    scene->camera_x = replay_lerp(sane(A->camera_x), sane(B->camera_x), u);
    scene->camera_y = replay_lerp(sane(A->camera_y), sane(B->camera_y), u);
    scene->ball.x = replay_lerp(sane(A->ball_x), sane(B->ball_x), u);
    scene->ball.y = replay_lerp(sane(A->ball_y), sane(B->ball_y), u);
    scene->ball.z = replay_lerp(sane(A->ball_z), sane(B->ball_z), u);
    scene->ball.roll = replay_lerp(sane(A->ball_roll), sane(B->ball_roll), u);
    scene->officials.ref_x = replay_lerp(sane(A->referee_x), sane(B->referee_x), u);
    scene->officials.ref_y = replay_lerp(sane(A->referee_y), sane(B->referee_y), u);
    // The referee's facing comes from frame A only, clamped to -1..1, and is not blended.
    scene->officials.ref_facing_x = clamp_f32(sane(A->referee_facing_x), -1.0f, 1.0f);
    scene->officials.ref_facing_y = clamp_f32(sane(A->referee_facing_y), -1.0f, 1.0f);
    // Net flash is clamped to 0..1 in both frames before blending.
    for (int g = 0; g < 2; g++)
        scene->net_flash[g] = replay_lerp(clamp_f32(sane(A->net_flash[g]), 0.0f, 1.0f),
                                          clamp_f32(sane(B->net_flash[g]), 0.0f, 1.0f), u);

    // Holds blend_player's result for each player, indexed team x MATCH_TEAM_PLAYERS + slot, which
    // is how draw_scene reads it.
    int in_view[2 * MATCH_TEAM_PLAYERS];
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
            in_view[t * MATCH_TEAM_PLAYERS + s] =
                blend_player(scene, t, s, &A->players[t][s], &B->players[t][s], u);

    // 3. The scene, then the frame of the replay or of the monitor over it.
    draw_scene(canvas, scene, start, i, time, in_view);
    // The phase of the source record, not the copy, decides which overlay is drawn.
    if (source->phase == PHASE_VAR_REVIEW)
        draw_var_monitor(canvas, source, scene, i, length, time, blink);
    else
        draw_tv_replay(canvas, source, scene, i, time, blink);
}
