// actors.cpp -- the players, the officials and the ball on the pitch.
#include "presentation/actors.h"

#include <math.h>
#include <string.h>

#include "match/match_record.h"
#include "match/officials.h"
#include "platform/clamp.h"
#include "platform/draw2d.h"
#include "presentation/footballer.h"
#include "presentation/lighting.h"
#include "presentation/pitch_projection.h"
#include "presentation/scene_pixel.h"

// Used only to turn the ball's roll angle into a step of the 256-entry sine and cosine tables.
#define ACTOR_PI 3.14159265f

// Every coordinate and the camera pass through the sanitising helpers before projection, so the
// projector never sees values outside ±100000.
static ScreenPoint project_ground(const MatchRecord* m, float x, float y, float h)
{
    return project_pitch_point(scene_sane(x, -100000.0f, 100000.0f),
                               scene_sane(y, -100000.0f, 100000.0f),
                               scene_sane(h, -100000.0f, 100000.0f), pitch_sane_camera(m->camera_x),
                               pitch_sane_camera(m->camera_y));
}

// The box is the 320 x 240 canvas widened by 26 columns on each side, 32 rows above and 24 below,
// so a figure whose feet are just off screen can still show its upper body.
static int figure_culled(ScreenPoint p)
{
    return p.sx < -26 || p.sx > 346 || p.sy < -32 || p.sy > 264;
}

// The colour of a ViewClass: Top, Ok, Blocked, Far.
static uint8_t view_colour(int32_t view)
{
    switch (view)
    {
    case VIEW_TOP:
        return 50;
    case VIEW_OK:
        return 88;
    case VIEW_BLOCKED:
        return 121;
    default:
        return 143;
    }
}

// Adds all SKILL_COUNT skill values; draw_match_player compares the total with 37 to decide
// whether the ball carrier gets the marker under his feet.
static int skill_sum(const PlayerState* p)
{
    int sum = 0;
    for (int i = 0; i < SKILL_COUNT; i++)
        sum += p->skills[i];
    return sum;
}

// ---- players ----------------------------------------------------------------------------

void draw_match_player(uint8_t* canvas, const MatchRecord* m, const TeamState* team,
                       const PlayerState* pl, int32_t selected, int32_t team_index, float time)
{
    if (!canvas || !m || !team || !pl)
        return;
    // The slot is the player's index in the team array, or -1 when pl points elsewhere; -1 never
    // matches the offender or ball-owner indexes, so such a player gets neither exemption nor
    // carrier markers.
    const int slot = (pl >= team->players && pl < team->players + MATCH_TEAM_PLAYERS)
                         ? (int)(pl - team->players)
                         : -1;
    // Players off the pitch are skipped, except the one being sent off during the current red-card
    // stoppage.
    if (pl->off_pitch)
    {
        // the red-carded offender stays in view while he is sent off
        const int sent_off_now = m->phase == PHASE_STOPPAGE && m->stoppage.kind == STOPPAGE_RED &&
                                 m->stoppage.offender_team == team_index &&
                                 m->stoppage.offender_player == slot;
        if (!sent_off_now)
            return;
    }
    const ScreenPoint g = project_ground(m, pl->x, pl->y, 0.0f);
    if (figure_culled(g))
        return;
    const int sx = g.sx, sy = g.sy;
    const int gk = pl->role == ROLE_GK;

    FigurePose f;
    memset(&f, 0, sizeof(f));
    // Grounded players of the team that scored the latest goal hop. The goal_count range check
    // comes before goals[] is indexed. The parity of number minus the time step makes players with
    // adjacent numbers hop out of phase, flipping every tenth of a second.
    if (m->phase == PHASE_GOAL_CELEBRATION && m->goal_count > 0 &&
        m->goal_count <= MATCH_MAX_GOALS && m->goals[m->goal_count - 1].team == team_index &&
        pl->z < 1.0f && ((pl->number - pitch_trunc(-10.0f * time)) & 1))
        f.hop = -2;
    f.facing_x = pl->facing_x;
    f.facing_y = pl->facing_y;
    f.velocity_x = pl->vx;
    f.velocity_y = pl->vy;
    f.height = pl->z;
    f.lean_x = pl->lean_x;
    f.lean_y = pl->lean_y;
    f.turn_blend = pl->turn_blend;
    f.run_blend = pl->run_blend;
    f.forward_speed = pl->forward_speed;
    f.side_speed = pl->side_speed;
    f.run_phase = pl->stride;
    f.landing_squash = pl->landing_squash;
    // A height_scale of 0.5 or less is treated as unset and drawn at normal size.
    f.height_scale = pl->height_scale <= 0.5f ? 1.0f : pl->height_scale;
    f.dive_side = pl->dive_side;
    f.fallen_timer = pl->fallen_timer;
    // Progress runs from 0 to 1 as the timer drains: 0.3 s left of 1.2 s gives 0.75. A duration of
    // 0.01 s or less is skipped, so the division never uses a near-zero duration.
    if (pl->getup_duration > 0.01f && pl->getup_timer > 0.0f)
        f.getup_progress = clamp_f32(1.0f - pl->getup_timer / pl->getup_duration, 0.0f, 1.0f);
    // A charge counts only after 0.08 s. The ratio is charge_time / 0.48 (0.24 s gives 0.5) and is
    // not clamped here.
    const int charging = team->charging && team->charge_time > 0.08f;
    if (selected && charging)
        f.charge_ratio = team->charge_time / 0.48f;
    f.time = time;
    // Keepers wear their team's keeper colour on shirt and socks, with fixed index 227 for shorts
    // and trim.
    if (gk)
    {
        f.shirt = team->kit_keeper;
        f.socks = team->kit_keeper;
        f.trim = 227;
        f.shorts = 227;
    }
    else
    {
        f.shirt = team->kit_shirt;
        f.trim = team->kit_second;
        f.shorts = team->kit_third;
        f.socks = team->kit_shirt;
    }
    // look1 and look2 select from three palette indexes: 0, 1, and any other value for the third.
    f.skin = pl->look1 == 0 ? 217 : (pl->look1 == 1 ? 207 : 197);
    f.hair = pl->look2 == 0 ? 227 : (pl->look2 == 1 ? 13 : 121);
    f.fall_style = pl->fell_forward;
    f.dive_kind = pl->dive_kind;
    f.keeper_readiness = pl->keeper_set;
    f.weather = (uint8_t)m->conditions.weather;
    f.goalkeeper = gk;
    f.kicking = pl->kick_timer > 0.0f;

    const float speed2 = pl->vx * pl->vx + pl->vy * pl->vy;
    // Timed states take priority in this order: fallen, getting up, dive, slide, then airborne
    // above height 2.2. Only otherwise is the stored animation used, and an idle player is still
    // drawn running when speed squared exceeds 22 or run_blend exceeds 0.12.
    if (pl->fallen_timer > 0.0f)
        f.pose = ANIM_FALLEN;
    else if (pl->getup_timer > 0.0f)
        f.pose = ANIM_GETTING_UP;
    else if (pl->dive_timer > 0.0f)
        f.pose = ANIM_KEEPER_DIVE;
    else if (pl->slide_timer > 0.0f)
        f.pose = ANIM_SLIDE;
    else if (pl->z > 2.2f)
        f.pose = ANIM_AIRBORNE;
    else
    {
        f.pose = pl->anim;
        if (f.pose == ANIM_IDLE && (speed2 > 22.0f || pl->run_blend > 0.12f))
            f.pose = ANIM_RUN;
    }
    draw_footballer(canvas, sx, sy, &f);

    // markers over and under him
    const int H = pitch_trunc(scene_sane(pl->z, -1000.0f, 1000.0f) * 0.6708f + 0.5f);
    const int T = sy - H;
    // The stagger mark blinks, shown while pitch_trunc(time * 12) is odd.
    if (pl->stagger_timer > 0.0f && (pitch_trunc(time * 12.0f) & 1))
    {
        scene_pixel(canvas, sx - 3, T - 19, 121);
        scene_pixel(canvas, sx + 3, T - 19, 255);
    }
    // The alert mark is a black 3 x 6 box with three inner pixels, shown on the even steps of nine
    // per second.
    if (pl->alert_timer > 0.0f && !(pitch_trunc(time * 9.0f) & 1))
    {
        fill_rect(canvas, sx - 1, T - 25, sx + 1, T - 20, 0);
        scene_pixel(canvas, sx, T - 24, 121);
        scene_pixel(canvas, sx, T - 23, 121);
        scene_pixel(canvas, sx, T - 21, 255);
    }
    if (pl->yellow_cards)
        fill_rect(canvas, sx + 5, T - 16, sx + 6, T - 14, 121);
    if (pl->injury && !(pitch_trunc(time * 6.0f) & 1))
    {
        fill_rect(canvas, sx - 3, T - 27, sx + 3, T - 21, 143);
        fill_rect(canvas, sx - 2, T - 24, sx + 2, T - 24, 255);
        fill_rect(canvas, sx, T - 26, sx, T - 22, 255);
    }
    // Only the current ball carrier with a skill total above 37 gets the three-pixel chevron under
    // his feet.
    const int owner = m->ball.owner_team == team_index && m->ball.owner_player == slot;
    if (owner && skill_sum(pl) > 37)
    {
        scene_pixel(canvas, sx, sy + 2, 121);
        scene_pixel(canvas, sx - 1, sy + 1, 117);
        scene_pixel(canvas, sx + 1, sy + 1, 117);
    }
    // Slot 0 is taken as the keeper, and the mark shows only during open play.
    const int keeper_with_ball = gk && m->ball.owner_team == team_index &&
                                 m->ball.owner_player == 0 && m->phase == PHASE_PLAY;
    if (keeper_with_ball)
    {
        fill_rect(canvas, sx - 3, T - 11, sx - 2, T - 9, 255);
        fill_rect(canvas, sx + 2, T - 11, sx + 3, T - 9, 255);
    }
    // No selection marks are drawn in referee mode. Team 0 uses index 121 and the other team 88.
    const int marked =
        !m->referee_mode &&
        ((selected && !gk) || (keeper_with_ball && team->control == CONTROL_PLAY_AND_COACH));
    if (marked)
    {
        const uint8_t mc = team_index == 0 ? 121 : 88;
        fill_rect(canvas, sx - 2, T - 22, sx + 2, T - 21, mc);
        scene_pixel(canvas, sx, T - 20, mc);
        // The charge bar has a 15-pixel black background. U = charge_time / 0.48 * 14, capped at
        // 14: 0.24 s gives 7 filled columns. The fill colour changes once U passes 10.
        if (charging)
        {
            fill_rect(canvas, sx - 7, T - 26, sx + 7, T - 24, 0);
            int U = pitch_trunc(team->charge_time / 0.48f * 14.0f);
            if (U > 14)
                U = 14;
            fill_rect(canvas, sx - 7, T - 26, sx - 7 + U, T - 24, U <= 10 ? 121 : 143);
        }
    }
}

// ---- officials -------------------------------------------------------------------------

void draw_referee(uint8_t* canvas, const MatchRecord* m, float time)
{
    if (!canvas || !m)
        return;
    const OfficialsState* o = &m->officials;
    const ScreenPoint g = project_ground(m, o->ref_x, o->ref_y, 0.0f);
    if (figure_culled(g))
        return;
    const int sx = g.sx, sy = g.sy;

    FigurePose f;
    memset(&f, 0, sizeof(f));
    const float speed2 = o->ref_vx * o->ref_vx + o->ref_vy * o->ref_vy;
    f.velocity_x = o->ref_vx;
    f.velocity_y = o->ref_vy;
    f.facing_x = o->ref_facing_x;
    f.facing_y = o->ref_facing_y;
    f.lean_x = o->ref_lean_x;
    f.lean_y = o->ref_lean_y;
    // When the simulation supplies no run blend, 0.55 is used while the referee moves with speed
    // squared above 18, the same threshold that picks the running pose.
    f.run_blend = o->ref_run_blend > 0.01f ? o->ref_run_blend : (speed2 > 18.0f ? 0.55f : 0.0f);
    f.forward_speed = o->ref_forward_speed;
    f.side_speed = o->ref_side_speed;
    f.run_phase = o->ref_stride;
    f.height_scale = 1.0f;
    f.time = time;
    f.pose = speed2 > 18.0f ? ANIM_RUN : ANIM_IDLE;
    f.shirt = 227;
    f.trim = 255;
    f.shorts = 0;
    f.socks = 227;
    f.skin = 217;
    f.hair = 13;
    f.weather = (uint8_t)m->conditions.weather;
    draw_footballer(canvas, sx, sy, &f);

    // In referee mode a ring of five offsets, mirrored left and right, is drawn round the feet in
    // the colour of the current view class.
    if (m->referee_mode)
    {
        const uint8_t vc = view_colour(m->current_view);
        static const int8_t RING[5][2] = {{6, 0}, {5, -2}, {5, 2}, {2, -3}, {2, 3}};
        for (int i = 0; i < 5; i++)
        {
            scene_pixel(canvas, sx + RING[i][0], sy + RING[i][1], vc);
            scene_pixel(canvas, sx - RING[i][0], sy + RING[i][1], vc);
        }
        // A pointer toward the ball is drawn only when the ball is more than 8 units away. The
        // unit direction is scaled 9.5 across and 6 down, so the pointer traces a flattened
        // ellipse round the feet.
        const float dx = scene_sane(m->ball.x - o->ref_x, -1.0e6f, 1.0e6f);
        const float dy = scene_sane(m->ball.y - o->ref_y, -1.0e6f, 1.0e6f);
        const float d = sqrtf(dx * dx + dy * dy);
        if (d > 8.0f)
        {
            const int px = sx + pitch_trunc(9.5f * dx / d), py = sy + pitch_trunc(6.0f * dy / d);
            scene_pixel(canvas, px, py, vc);
            scene_pixel(canvas, px + 1, py, 255);
        }
        // The head marker alternates between 255 and the view colour six steps per second.
        const uint8_t ac = (pitch_trunc(time * 6.0f) & 1) ? 255 : vc;
        scene_pixel(canvas, sx, sy - 24, ac);
        fill_rect(canvas, sx - 2, sy - 23, sx + 2, sy - 22, ac);
        scene_pixel(canvas, sx, sy - 21, ac);
    }

    // While a card signal runs, a raised arm holds a card: index 143 for signal 2, 121 for any
    // other. During a stoppage its border flashes between 255 and 0.
    if (o->card_signal_timer > 0.0f && o->card_signal != 0)
    {
        fill_rect(canvas, sx + 2, sy - 18, sx + 3, sy - 13, 227);
        const int white = m->phase == PHASE_STOPPAGE && !(pitch_trunc(time * 10.0f) & 1);
        fill_rect(canvas, sx + 1, sy - 25, sx + 6, sy - 18, white ? 255 : 0);
        fill_rect(canvas, sx + 2, sy - 24, sx + 5, sy - 19, o->card_signal == 2 ? 143 : 121);
        if (white)
            scene_pixel(canvas, sx + 3, sy - 23, 255);
    }
    else if (m->phase == PHASE_STOPPAGE)
    {
        // Without a card, stoppages get a gesture: offside is an arm held straight up. The listed
        // restarts get an arm pointing to the side he faces, its end raised or lowered when
        // facing_y passes ±0.25.
        const int kind = m->stoppage.kind;
        if (kind == STOPPAGE_OFFSIDE)
        {
            fill_rect(canvas, sx + 3, sy - 22, sx + 4, sy - 13, 227);
            fill_rect(canvas, sx + 3, sy - 24, sx + 4, sy - 22, 217);
        }
        else if (kind == STOPPAGE_FOUL || kind == STOPPAGE_PENALTY || kind == STOPPAGE_THROW_IN ||
                 kind == STOPPAGE_CORNER || kind == STOPPAGE_GOAL_KICK)
        {
            const int fs = o->ref_facing_x >= 0.0f ? 1 : 0;
            const int r =
                o->ref_facing_y > 0.25f ? sy + 2 : (o->ref_facing_y < -0.25f ? sy - 3 : sy);
            draw_line(canvas, sx - 3 + 6 * fs, sy - 11, sx - 8 + 16 * fs, r - 12, 227);
            fill_rect(canvas, sx - 9 + 16 * fs, r - 13, sx - 7 + 16 * fs, r - 11, 217);
        }
    }

    // The whistle pixels blink at fourteen steps per second while the whistle timer runs.
    if (o->whistle_timer > 0.0f && !(pitch_trunc(time * 14.0f) & 1))
    {
        scene_pixel(canvas, sx - 5, sy - 15, 255);
        scene_pixel(canvas, sx - 5, sy - 19, 255);
        scene_pixel(canvas, sx - 7, sy - 17, 121);
    }
}

void draw_assistant_referee(uint8_t* canvas, const MatchRecord* m, int32_t index, float time)
{
    // Only indexes 0 and 1 are drawn. Index 0 faces +x and index 1 faces -x, and s mirrors every
    // flag offset to match.
    if (!canvas || !m || index < 0 || index > 1)
        return;
    const OfficialsState* o = &m->officials;
    const float ax = index == 0 ? o->assistant1_x : o->assistant2_x;
    const float ay = index == 0 ? o->assistant1_y : o->assistant2_y;
    const ScreenPoint g = project_ground(m, ax, ay, 0.0f);
    if (g.sx < -24 || g.sx > 344 || g.sy < -28 || g.sy > 264)
        return;
    const int sx = g.sx, sy = g.sy;

    FigurePose f;
    memset(&f, 0, sizeof(f));
    f.facing_x = index == 0 ? 1.0f : -1.0f;
    f.height_scale = 1.0f;
    f.time = time;
    f.pose = ANIM_IDLE;
    f.shirt = 227;
    f.trim = 117;
    f.shorts = 0;
    f.socks = 227;
    f.skin = 207;
    f.hair = 227;
    f.weather = (uint8_t)m->conditions.weather;
    draw_footballer(canvas, sx, sy, &f);

    const int s = index == 0 ? 1 : -1;
    // A flag signal is shown only while its timer is positive; otherwise the flag is held down.
    const int signal = o->flag_timers[index] > 0.0f ? o->flag_signals[index] : FLAG_NONE;
    // cloth corners as offsets from (sx, sy); the pole in 255 first
    switch (signal)
    {
    case FLAG_OFFSIDE:
        draw_line(canvas, sx + 4 * s, sy - 25, sx + 4 * s, sy - 12, 255);
        fill_rect(canvas, sx + (s > 0 ? 5 : -8), sy - 25, sx + (s > 0 ? 8 : -5), sy - 21,
                  (pitch_trunc(time * 12.0f) & 1) ? 148 : 121);
        break;
    case FLAG_THROW_HOME:
        draw_line(canvas, sx + 4 * s, sy - 13, sx + 9 * s, sy - 21, 255);
        fill_rect(canvas, sx + 8 * s, sy - 23, sx + 11 * s, sy - 19, 121);
        break;
    case FLAG_THROW_AWAY:
        draw_line(canvas, sx + 4 * s, sy - 12, sx + 9 * s, sy - 9, 255);
        fill_rect(canvas, sx + 8 * s, sy - 11, sx + 11 * s, sy - 7, 148);
        break;
    case FLAG_CORNER:
        draw_line(canvas, sx + 4 * s, sy - 14, sx + 10 * s, sy - 19, 255);
        fill_rect(canvas, sx + 9 * s, sy - 21, sx + 12 * s, sy - 17, 121);
        break;
    case FLAG_GOAL_KICK:
        draw_line(canvas, sx + 4 * s, sy - 14, sx + 12 * s, sy - 14, 255);
        fill_rect(canvas, sx + 10 * s, sy - 16, sx + 13 * s, sy - 13, 125);
        break;
    case FLAG_FOUL:
    {
        // w flips twelve times a second and shifts the pole and cloth 4 pixels, which waves the
        // flag.
        const int w = pitch_trunc(time * 12.0f) & 1;
        const int pole = s > 0 ? 2 + 4 * w : -6 + 4 * w;
        draw_line(canvas, sx + pole, sy - 24, sx + pole, sy - 13, 255);
        fill_rect(canvas, sx + (s > 0 ? 3 + 4 * w : -10 + 4 * w), sy - 24,
                  sx + (s > 0 ? 6 + 4 * w : -7 + 4 * w), sy - 20, 143);
        break;
    }
    default: // none, or a signal this drawer does not know: held down
        draw_line(canvas, sx + 4 * s, sy - 11, sx + 4 * s, sy - 5, 255);
        fill_rect(canvas, sx + (s > 0 ? 5 : -6), sy - 7, sx + (s > 0 ? 6 : -5), sy - 5, 121);
        break;
    }
}

// ---- ball ---------------------------------------------------------------------------------

void draw_ball(uint8_t* canvas, const MatchRecord* m)
{
    if (!canvas || !m)
        return;
    const BallState* b = &m->ball;
    // The ball is loose when no team owns it (owner_team negative).
    const int loose = b->owner_team < 0;
    const float vx = scene_sane(b->vx, -100000.0f, 100000.0f),
                vy = scene_sane(b->vy, -100000.0f, 100000.0f);
    const float speed2 = vx * vx + vy * vy;
    // Fast means a forced trail, or a loose ball with speed squared above 55225 (speed 235). The
    // trail itself needs only 24025 (speed 155).
    const int fast = m->trail.trail_force || (loose && speed2 > 55225.0f);
    const uint8_t tail = fast ? 255 : 247;
    const float z = scene_sane(b->z, -1000.0f, 100000.0f);

    const ScreenPoint p = project_ground(m, b->x, b->y, z);
    if (p.sx < -24 || p.sx > 344 || p.sy < -24 || p.sy > 264)
        return;
    const int sx = p.sx, sy = p.sy;

    // shadow
    const int srx = z > 24.0f ? 2 : 3;
    // A remapped shadow is shifted by the lighting slopes times the height plus a fixed offset,
    // and darkens through the shadow table. Otherwise a solid ellipse of index 34 is cast with
    // fixed slopes 0.3 and 0.18.
    if (lighting_shadows_remapped())
    {
        const ScreenPoint s = project_ground(
            m, b->x + z * g_lighting.shadow_slope_x + (float)g_lighting.shadow_dx,
            b->y + z * g_lighting.shadow_slope_y + (float)g_lighting.shadow_dy, 0.0f);
        remap_ellipse(canvas, s.sx, s.sy, srx, 1, g_lighting.shadow_table);
    }
    else
    {
        const ScreenPoint s =
            project_ground(m, b->x + 0.3f * z + 2.0f, b->y + 0.18f * z + 1.0f, 0.0f);
        fill_ellipse(canvas, s.sx, s.sy, srx, 1, 34);
    }

    // height cross
    if (z > 10.0f)
    {
        const ScreenPoint gp = project_ground(m, b->x, b->y, 0.0f);
        scene_pixel(canvas, gp.sx - 2, gp.sy, 0);
        scene_pixel(canvas, gp.sx + 2, gp.sy, 0);
        scene_pixel(canvas, gp.sx, gp.sy - 1, 0);
        scene_pixel(canvas, gp.sx, gp.sy + 1, 0);
    }

    // flight trail, oldest point first
    const BallTrail* tr = &m->trail;
    const int count = clamp_i32(tr->trail_count, 0, BALL_TRAIL_LENGTH);
    const int head = clamp_i32(tr->trail_index, 0, BALL_TRAIL_LENGTH - 1);
    if (loose && count > 1 && (fast || speed2 > 24025.0f))
    {
        ScreenPoint pts[BALL_TRAIL_LENGTH];
        for (int k = 0; k < count; k++)
        {
            // trail_index is treated as one past the newest point. The start is (head - count + L)
            // % L for L = BALL_TRAIL_LENGTH, so head 2 and count 4 visit slots L-2, L-1, 0, 1.
            const int i =
                ((head - count + BALL_TRAIL_LENGTH) % BALL_TRAIL_LENGTH + k) % BALL_TRAIL_LENGTH;
            pts[k] = project_ground(m, tr->trail_x[i], tr->trail_y[i], tr->trail_z[i]);
            // Lifted 2 rows to meet the ball's centre, which is drawn at sy - 2.
            pts[k].sy -= 2;
        }
        // segment k joins point k - 1 to point k; the first count / 2 are the older half
        for (int k = 1; k < count; k++)
        {
            const int older = k < count / 2;
            uint8_t col;
            if (fast)
                col = older ? 148 : (k == count - 1 ? 125 : 121);
            else
                col = older ? 240 : 247;
            draw_line(canvas, pts[k - 1].sx, pts[k - 1].sy, pts[k].sx, pts[k].sy, col);
            if (fast && !older)
                draw_line(canvas, pts[k - 1].sx, pts[k - 1].sy - 1, pts[k].sx, pts[k].sy - 1, 121);
        }
        // The newest trail point is joined to the ball so the trail reaches it.
        const ScreenPoint n = pts[count - 1];
        draw_line(canvas, n.sx, n.sy, sx, sy - 2, tail);
        if (fast)
        {
            draw_line(canvas, n.sx, n.sy - 1, sx, sy - 3, 121);
            draw_line(canvas, n.sx, n.sy + 1, sx, sy - 1, 148);
        }
    }

    // the ball
    const int snow = m->conditions.weather == WEATHER_SNOWY;
    // Above height 18 the ball is drawn one pixel larger. In snow its inner fill is 148 instead of
    // 255, plus one extra pixel.
    const int outer = z > 18.0f ? 4 : 3, inner = z > 18.0f ? 3 : 2;
    fill_ellipse(canvas, sx, sy - 2, outer, outer, 0);
    fill_ellipse(canvas, sx, sy - 2, inner, inner, snow ? 148 : 255);
    if (fast)
    {
        scene_pixel(canvas, sx - 1, sy - 3, 121);
        scene_pixel(canvas, sx + 1, sy - 1, 125);
    }
    if (snow)
        scene_pixel(canvas, sx - 1, sy - 3, 121);

    // the spin dot
    const float roll = scene_sane(b->roll, -1.0e6f, 1.0e6f);
    // The roll angle becomes a 256-step table index: a roll of π/2 gives 64. The tables are
    // initialised before they are read, and the dot sits at 0.65 of the inner radius.
    const int idx = pitch_trunc(roll * 256.0f / (2.0f * ACTOR_PI)) & 255;
    init_canvas_tables();
    const int rx = sx + pitch_trunc(0.65f * (float)inner * g_cos256[idx]);
    const int ry = sy - 2 + pitch_trunc(0.65f * (float)inner * g_sin256[idx]);
    scene_pixel(canvas, rx, ry, 0);
    scene_pixel(canvas, rx + 1, ry, 227);
}
