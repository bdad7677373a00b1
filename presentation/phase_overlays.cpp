// phase_overlays.cpp -- the overlays of the match's special phases.
#include "presentation/phase_overlays.h"

#include <math.h>
#include <string.h>

#include "match/match_record.h"
#include "platform/clamp.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "presentation/overlay_draw.h"
#include "presentation/tv_channel.h"
#include "shell/shell_state.h"
#include "world/world_db.h"

// Expands to a width and the array for a "%.*s" conversion, so a fixed char field prints at most
// its own size even when it holds no terminating zero.
#define FIELD(f) (int)sizeof(f), (f)

// Table steps per radian of the 256-step sine.
#define SIN_STEPS_PER_RADIAN 40.743664f

// Indexed by the match weather, which draw_pre_match first holds to 0..3.
static const char* const WEATHER_LABEL[4] = {"CLR", "RAN", "SNW", "HOT"};

// Gives a remainder in 0..n-1 whatever the sign of v, for n above 0: positive_mod(-5, 132) is -5 +
// 132 = 127, where % alone gives -5. The falling confetti uses it to wrap back to the top of its
// band.
static int positive_mod(int32_t v, int32_t n)
{
    int32_t r = v % n;
    return r < 0 ? r + n : r;
}

// A side the user plays and coaches, outside referee mode.
static int human_side(const MatchRecord* m, int32_t side)
{
    // Referee mode gives the user no side, and a side outside 0..1 would index past teams, so both
    // read as not human and the restart overlays then draw nothing.
    if (m->referee_mode || (side != 0 && side != 1))
        return 0;
    return m->teams[side].control == CONTROL_PLAY_AND_COACH;
}

static void draw_badge_of(uint8_t* c, int x, int y, const TeamState* t)
{
    draw_club_badge(c, x, y, t->club, t->kit_shirt, t->kit_second, t->kit_third);
}

// A 3 x 3 aiming dot: black with a coloured centre.
static void aim_dot(uint8_t* c, ScreenPoint p, uint8_t centre)
{
    // The black 3 x 3 square goes first and the centre pixel over it, so the dot stays readable on
    // pitch, crowd or kit colours.
    fill_rect(c, p.sx - 1, p.sy - 1, p.sx + 1, p.sy + 1, 0);
    fill_rect(c, p.sx, p.sy, p.sx, p.sy, centre);
}

// A power bar: the box in 227 outlined 247, filled from its left inner edge
// for trunc(width x p) pixels once p passes 0.02.
static void power_bar(uint8_t* c, int x0, int y0, int x1, int y1, float p, int width,
                      uint8_t fill)
{
    overlay_box(c, x0, y0, x1, y1, 227, 247);
    // The fill runs from x0 + 1 to x0 + 1 + trunc(width x p), with p held to 0..1. Each caller
    // passes width = x1 - x0 - 2, so a full bar ends on x1 - 1. Example: width 138 and p 0.5 fill
    // 69 pixels past the inner edge.
    if (p > 0.02f)
        fill_rect(c, x0 + 1, y0 + 1, x0 + 1 + pitch_trunc(width * clamp01_f32(p)), y1 - 1, fill);
}

// ---- walk-out --------------------------------------------------------------------------

void draw_pre_match(uint8_t* c, const MatchRecord* m, const TvChannel* channel, float time)
{
    if (!c || !m)
        return;
    // The channel's colour list k supplies the side strips (k[1]), the progress fill (k[2]), the
    // header band (k[6]) and the outline (k[7]).
    const TvChannel* ch = tv_channel_or_feed(channel);
    const uint8_t* k = ch->colours;
    const TeamState* home = &m->teams[0];
    const TeamState* away = &m->teams[1];
    // e is the walk-out time already elapsed. The timed beats below (4.25, 4.75, 5.35, 5.55) are
    // all measured on it.
    const float e = m->walkout_total - m->walkout_left;
    // A total of 0.01 or less counts as finished, so the bar shows full instead of dividing by a
    // near-zero total.
    const float progress = m->walkout_total <= 0.01f ? 1.0f : e / m->walkout_total;

    // Coin toss over the 0.8 from e 4.75: the sine index runs from 0 to about 128, half the table.
    // The coin climbs from height 12 to 34 at e 5.15 and comes back down to 12.
    if (e >= 4.75f && e <= 5.55f)
    {
        const float s =
            g_sin256[overlay_sin_index((e - 4.75f) / 0.8f * 3.14159f * SIN_STEPS_PER_RADIAN)];
        ScreenPoint p =
            overlay_point(m, m->officials.ref_x, m->officials.ref_y + 2.0f, 12.0f + 22.0f * s);
        // The coin is 3 pixels wide when the blink bit of time x 28 is 0 and 5 pixels when it is
        // 1, with a single 255 pixel on its top row.
        const int b = overlay_blink(time, 28.0f);
        fill_rect(c, p.sx - 1 - b, p.sy - 1, p.sx + b + 1, p.sy + 1, 121);
        fill_rect(c, p.sx, p.sy - 1, p.sx, p.sy - 1, 255);
    }

    // Confetti falls only from competition stage 2 upward, and only during walk-out stages 0 and
    // 1.
    if (m->competition_stage >= 2 && (m->walkout_stage == 0 || m->walkout_stage == 1))
    {
        for (int i = 0; i < 24; i++)
        {
            // Each of the 24 pieces starts at its own g_scatter_d point. It sways up to 4 pixels
            // on a sine and falls at 22..34 pixels per unit of time (set by i % 13), wrapping
            // inside rows 28..159.
            const ScatterPoint pt = g_scatter_d[i];
            const float s = g_sin256[overlay_sin_index((i + 2.5f * time) * SIN_STEPS_PER_RADIAN)];
            const int x = pt.x + pitch_trunc(4.0f * s);
            const int y = 28 + positive_mod(pitch_trunc((i % 13 + 22) * time) + pt.y, 132);
            // Piece colours repeat every three: 121, then the home shirt colour, then 255.
            const uint8_t colour = i % 3 == 0 ? 121 : (i % 3 == 1 ? home->kit_shirt : 255);
            fill_rect(c, x, y, x + 1, y + 1, colour);
        }
    }

    overlay_box(c, 12, 172, 308, 226, 0, k[7]);
    fill_rect(c, 13, 173, 18, 225, k[1]);
    fill_rect(c, 302, 173, 307, 225, k[1]);
    fill_rect(c, 19, 173, 301, 186, k[6]);

    int w = m->conditions.weather;
    // A weather outside 0..3 reads as 0, so WEATHER_LABEL is never indexed out of range.
    w = w < 0 || w > 3 ? 0 : w;
    if (m->walkout_stage == 0)
    {
        // The precisions cap the channel name at 16 and the nation at 12 characters. An empty
        // nation name prints WORLD instead.
        overlay_text(c, 24, 176, 1, 121, "%.16s  PRESENTS", ch->full_name ? ch->full_name : "");
        overlay_text(c, 224, 176, 1, 93, "%.12s", m->nation_name[0] ? m->nation_name : "WORLD");
        draw_badge_of(c, 24, 191, home);
        draw_badge_of(c, 283, 191, away);
        overlay_text(c, 42, 193, 2, 255, "%.11s VS %.11s", home->name, away->name);
        // The arena name is the home code field, printed through FIELD. An empty competition name
        // falls back to MATCHDAY LIVE.
        overlay_text(c, 24, 208, 1, 125, "%.*s ARENA | %.16s | %02d:%02d %s", FIELD(home->code),
                     m->competition_name[0] ? m->competition_name : "MATCHDAY LIVE",
                     (int)m->conditions.kickoff_hour, (int)m->conditions.kickoff_minute,
                     WEATHER_LABEL[w]);
    }
    else if (m->walkout_stage == 1)
    {
        // The stage 1 headline checks referee mode first, ahead of the timing. Otherwise it
        // switches to the handshake line from e 4.25.
        const char* head = m->referee_mode ? "YOU ARE REFEREE - PRE-MATCH"
                           : e >= 4.25f    ? "CAPTAINS HANDSHAKE & COIN TOSS"
                                           : "TEAMS LINED UP ON THE PITCH";
        draw_text(c, 24, 176, head, 1, 121);
        draw_badge_of(c, 24, 190, home);
        // players[1] is the one printed as captain (C:), at most 9 characters.
        overlay_text(c, 40, 192, 1, 255, "%.*s %s C:%.9s", FIELD(home->code),
                     formation_name(home->formation), home->players[1].name);
        draw_badge_of(c, 283, 190, away);
        overlay_text(c, 162, 192, 1, 247, "%.*s %s C:%.9s", FIELD(away->code),
                     formation_name(away->formation), away->players[1].name);
        // The bottom line follows the toss. From e 5.35 it shows the result, which names the home
        // side. From 4.75 it shows the toss itself. Before that it shows attendance, with 85
        // standing in when the stored value is below 1.
        if (e >= 5.35f)
            overlay_text(c, 24, 206, 1, overlay_blink(time, 6.0f) ? 50 : 121,
                         "COIN TOSS: %.*s (%.*s) TO KICK OFF!", FIELD(home->name),
                         FIELD(home->code));
        else if (e >= 4.75f)
            draw_text(c, 24, 206, "REFEREE TOSSES THE COIN AT CENTER CIRCLE...", 1, 88);
        else
            overlay_text(c, 24, 206, 1, 88, "CROWD ATT:%d%%  |  %s",
                         m->conditions.attendance < 1 ? 85 : (int)m->conditions.attendance,
                         m->referee_mode ? "FIRE:WHISTLE  V:VAR MONITOR"
                                         : "PLAYERS SALUTE THE STANDS");
    }
    else
    {
        draw_text(c, 24, 176, "PREPARING FOR KICKOFF", 1, 121);
        draw_badge_of(c, 24, 191, home);
        draw_badge_of(c, 283, 191, away);
        draw_text(c, 46, 193,
                  m->referee_mode ? "TAKE POSITION - WHISTLE READY!"
                                  : "PLAYERS TAKING KICKOFF POSITIONS",
                  1, 255);
        overlay_text(c, 76, 205, 1, 88, "%.*s (%s)  VS  %.*s (%s)", FIELD(home->code),
                     formation_name(home->formation), FIELD(away->code),
                     formation_name(away->formation));
    }

    // The progress track is 204 pixels from x 24, and n of them are filled: progress 0.5 gives n =
    // 102, ending at x 125. At n 0 the fill is skipped so no reversed rectangle is drawn.
    fill_rect(c, 24, 218, 228, 221, 227);
    const int n = pitch_trunc(204.0f * clamp01_f32(progress));
    if (n > 0)
        fill_rect(c, 24, 218, 24 + n - 1, 221, k[2]);
    draw_text(c, 238, 216, "FIRE:SKIP", 1, overlay_blink(time, 6.0f) ? 125 : 121);
}

// ---- free kicks ---------------------------------------------------------------------------

void draw_free_kick_overlay(uint8_t* c, const MatchRecord* m, float time)
{
    if (!c || !m)
        return;
    // restart_team is only used to index teams after human_side has passed it as 0 or 1.
    const int side = m->restart_team;
    if (!human_side(m, side))
        return;
    const FreeKickState* fk = &m->free_kick;
    const TeamState* t = &m->teams[side];
    // A shot-on free kick aims from the ball at the middle of the goal line the team attacks (y 92
    // when attack_dir < 0, else 1072). Any other free kick points straight along y.
    const int direct = fk->shot_on != 0;
    const int charging = fk->stage == 1;
    const float x = m->restart_x, y = m->restart_y;

    float base;
    if (direct)
        base = atan2f((t->attack_dir < 0 ? 92.0f : 1072.0f) - y, 394.0f - x);
    else
        base = atan2f(t->attack_dir < 0 ? -1.0f : 1.0f, 0.0f);
    // aim_offset is the player's turn from that base. f and g are the aim's unit vector in pitch x
    // and y.
    const float aim = base + fk->aim_offset;
    const float f = cosf(aim), g = sinf(aim);

    float h;
    // h is the sideways bend at the path's end. It is curl x 8 for kick types other than 0, and
    // curl x 26 for type 0 once curl passes 0.1. Otherwise it is 20 or -20, depending on which
    // side of x 394 the ball stands.
    if (fk->kick_type != 0)
        h = fk->curl * 8.0f;
    else if (fabsf(fk->curl) > 0.1f)
        h = fk->curl * 26.0f;
    else
        h = x < 394.0f ? 20.0f : -20.0f;

    const int blink8 = overlay_blink(time, 8.0f);
    // Nine dots sit at r = i / 9 along a path of 150 units (direct) or 135. Height follows the
    // kick type: 0 is a 24-unit arc, 1 a 34-unit arc scaled by 1 - r/4, 2 a near-flat rise from
    // about 2.3 to 5, and the rest a 14-unit arc.
    for (int i = 1; i <= 9; i++)
    {
        const float r = (float)i / 9.0f;
        const float v = (direct ? 150.0f : 135.0f) * r;
        const float s = g_sin256[overlay_sin_index(r * 3.14159f * SIN_STEPS_PER_RADIAN)];
        float z;
        switch (fk->kick_type)
        {
        case 0:
            z = 24.0f * s;
            break;
        case 1:
            z = 34.0f * (1.0f - r / 4.0f) * s;
            break;
        case 2:
            z = 3.0f * r + 2.0f;
            break;
        default:
            z = 14.0f * s;
            break;
        }
        // (-g, f) is the aim turned a quarter turn. Scaling it by r² x h keeps the first dots near
        // the straight line and gives dot 9 the full bend.
        const ScreenPoint p =
            overlay_point(m, x + v * f - r * r * h * g, y + v * g + r * r * h * f, z);
        // The last dot is always 121. While power is charging, the others blink to 121 as well.
        aim_dot(c, p, (i == 9 || (charging && blink8)) ? 121 : 255);
    }

    overlay_panel(c, 14, 174, 306, 214, 117);
    if (direct)
    {
        // The four buttons sit 71 pixels apart and the one matching kick_type is highlighted. A
        // type outside 0..3 highlights none.
        static const char* const TYPES[4] = {"1:CURL", "2:DIP", "3:DRIVEN", "4:PASS"};
        for (int b = 0; b < 4; b++)
        {
            const int on = fk->kick_type == b;
            overlay_box(c, 20 + 71 * b, 178, 87 + 71 * b, 189, on ? 81 : 227, on ? 121 : 240);
            draw_text(c, 25 + 71 * b, 181, TYPES[b], 1, on ? 121 : 247);
        }
    }
    else
        draw_text(c, 24, 180, "INDIRECT / DEEP FREE KICK (TAP:PASS HOLD:CROSS)", 1, 121);

    const float p = fk->power;
    draw_text(c, 22, 194, "PWR:", 1, 255);
    // The bar colour climbs with power: 50 up to 0.5, then 121, then 143 above 0.88.
    power_bar(c, 50, 194, 190, 200, p, 138, p > 0.88f ? 143 : (p > 0.5f ? 121 : 50));
    if (charging)
        draw_text(c, 198, 194, "RELEASE TO STRIKE!", 1, 121);
    else
        draw_text(c, 198, 194, "HOLD FIRE:SHOOT", 1, 88);
    draw_text(c, 22, 204, "L/R:AIM & CURL   U/D or 1-4:TYPE", 1, 247);
}

// ---- throw-ins, corners, goal kicks -------------------------------------------------------

void draw_restart_overlay(uint8_t* c, const MatchRecord* m, float time)
{
    if (!c || !m)
        return;
    const int side = m->restart_team;
    if (!human_side(m, side))
        return;
    const int throw_in = m->phase == PHASE_THROW_IN;
    const int corner = m->phase == PHASE_CORNER;
    const FreeKickState* fk = &m->free_kick;
    const int charging = fk->throw_charging != 0;
    const int blink8 = overlay_blink(time, 8.0f);

    // The aim angle in radians becomes a table index, so g_cos256[k] and g_sin256[k] give the
    // throw direction.
    const int k = overlay_sin_index(fk->aim_angle * SIN_STEPS_PER_RADIAN);
    // Seven dots reach 118 units for a throw-in or 155 for corners and goal kicks. They arc 20
    // units high on half a sine, lifted by 9 or 2.
    for (int i = 1; i <= 7; i++)
    {
        const float t = (throw_in ? 118.0f : 155.0f) * (float)i / 7.0f;
        const float s =
            g_sin256[overlay_sin_index((float)i / 7.0f * 3.14159f * SIN_STEPS_PER_RADIAN)];
        const ScreenPoint p =
            overlay_point(m, m->restart_x + t * g_cos256[k], m->restart_y + t * g_sin256[k],
                          20.0f * s + (throw_in ? 9.0f : 2.0f));
        aim_dot(c, p, charging && blink8 ? 121 : 255);
    }

    const int32_t slot = fk->planned_receiver;
    // Only receiver slots 1..10 are marked; 0 or any other value draws no OPEN box.
    if (slot >= 1 && slot <= 10)
    {
        const PlayerState* mate = &m->teams[side].players[slot];
        const ScreenPoint p = overlay_point(m, mate->x, mate->y, 0.0f);
        draw_rect(c, p.sx - 7, p.sy - 4, p.sx + 7, p.sy + 4, blink8 ? 50 : 121);
        draw_text(c, p.sx - 10, p.sy - 15, "OPEN", 1, 121);
    }

    const float p = fk->throw_power;
    overlay_panel(c, 14, 182, 306, 214, 117);
    draw_text(c, 22, 187, throw_in ? "THROW-IN" : (corner ? "CORNER KICK" : "GOAL KICK"), 1, 121);
    // Power colours are 50 up to 0.34, then 121, then 148 above 0.72.
    power_bar(c, 96, 187, 224, 193, p, 126, p > 0.72f ? 148 : (p > 0.34f ? 121 : 50));
    if (charging)
        draw_text(c, 232, 187, "RELEASE!", 1, 121);
    else
        draw_text(c, 232, 187, "FIRE:GO", 1, 88);
    draw_text(c, 22, 200,
              throw_in ? "AIM + TAP:SHORT  HOLD:LONG THROW"
              : corner ? "AIM + TAP:SHORT  HOLD:WHIPPED CROSS"
                       : "AIM + TAP:SHORT  HOLD:LONG PUNT",
              1, 125);
}

// ---- penalties ---------------------------------------------------------------------------

void draw_penalty_overlay(uint8_t* c, const MatchRecord* m, float time)
{
    if (!c || !m)
        return;
    const PenaltyState* pen = &m->penalty;
    // Nothing is drawn from penalty stage 3 onward.
    if (pen->stage > 2)
        return;
    const int kicker = pen->kicking_team;
    // A kicking team outside 0..1 draws nothing, which also keeps 1 - kicker a valid side for the
    // keeper.
    if (kicker != 0 && kicker != 1)
        return;
    const int taker_human = human_side(m, kicker);
    const int keeper_human = human_side(m, 1 - kicker);
    // The target goal line is y 92 in a shootout or when the kicker attacks toward low y, and 1072
    // otherwise.
    const float line =
        (m->phase == PHASE_SHOOTOUT || m->teams[kicker].attack_dir < 0) ? 92.0f : 1072.0f;
    const int blink10 = overlay_blink(time, 10.0f);

    if (taker_human)
    {
        const float p = pen->power;
        const char* label;
        uint8_t colour;
        // In stage 1 the label grades power: above 0.92 OVERHIT, 0.72..0.92 POWER, 0.25..0.72
        // PLACED, below that CHIPPED. Any other stage shows the aiming prompt.
        if (pen->stage == 1)
        {
            if (p > 0.92f)
                label = "OVERHIT!", colour = 143;
            else if (p >= 0.72f)
                label = "POWER!", colour = blink10 ? 148 : 121;
            else if (p >= 0.25f)
                label = "PLACED", colour = 50;
            else
                label = "CHIPPED", colour = 88;
        }
        else
            label = "AIM 2D", colour = blink10 ? 255 : 121;

        // The target is a double square on the goal line. aim_x moves it 48 units per unit either
        // side of x 394, and the height is 24 x aim_height + 2.
        const ScreenPoint a =
            overlay_point(m, 394.0f + 48.0f * pen->aim_x, line, 24.0f * pen->aim_height + 2.0f);
        draw_rect(c, a.sx - 4, a.sy - 4, a.sx + 4, a.sy + 4, 0);
        draw_rect(c, a.sx - 3, a.sy - 3, a.sx + 3, a.sy + 3, colour);
        fill_rect(c, a.sx, a.sy, a.sx, a.sy, 143);

        overlay_panel(c, 14, 178, 306, 214, 117);
        draw_text(c, 22, 183, "PENALTY:", 1, 121);
        power_bar(c, 74, 183, 214, 190, p, 138, colour);
        draw_text(c, 222, 183, label, 1, colour);
        draw_text(c, 22, 196, "WASD/ARROWS:2D AIM (CORNERS & HEIGHT)", 1, 255);
        draw_text(c, 22, 205, "TAP FIRE:CHIPPED   HOLD FIRE:PLACED OR POWER", 1, 88);
    }

    // The keeper marker sits 28 units from the centre per dive_choice step. Its panel appears only
    // when the taker is not also the user's, so the two panels never overlap.
    if (keeper_human)
    {
        const ScreenPoint d = overlay_point(m, 394.0f + 28.0f * (float)pen->dive_choice, line, 10.0f);
        fill_rect(c, d.sx - 3, d.sy - 3, d.sx + 3, d.sy + 3, blink10 ? 121 : 50);
        if (!taker_human)
        {
            overlay_panel(c, 24, 182, 296, 214, 50);
            draw_text(c, 34, 188, "GOALKEEPER DIVE:", 1, 255);
            draw_text(c, 146, 188,
                      pen->dive_choice < 0   ? "<< DIVE LEFT"
                      : pen->dive_choice > 0 ? "DIVE RIGHT >>"
                                             : "STAY CENTER",
                      1, 121);
            draw_text(c, 34, 201, "LEFT/RIGHT:DIVE  UP/DN:CENTER  FIRE:LOCK", 1, 88);
        }
    }
}

// ---- full time ---------------------------------------------------------------------------

static void draw_trophy(uint8_t* c, ScreenPoint at, int k, float time)
{
    const int x = at.sx, y = at.sy;
    // g lifts the cup 0..4 pixels with the absolute sine of 5.2 x time, so it bobs but the base
    // stays still.
    const int g = pitch_trunc(
        4.0f * fabsf(g_sin256[overlay_sin_index(5.2f * time * SIN_STEPS_PER_RADIAN)]));
    // Celebration level 4 uses the second colour set, and below it adds a lid with two pixels that
    // blink.
    const uint8_t A = k == 4 ? 134 : 71, O = k == 4 ? 121 : 255, C = k == 4 ? 117 : 247;
    overlay_box(c, x - 26, y + 2, x + 26, y + 8, A, 117);
    overlay_box(c, x - 14, y - 2, x + 14, y + 3, 227, O);
    fill_rect(c, x - 3, y - g - 17, x + 3, y - g - 15, C);
    fill_rect(c, x - 1, y - g - 21, x + 1, y - g - 17, C);
    fill_rect(c, x - 5, y - g - 29, x + 5, y - g - 21, C);
    fill_rect(c, x - 4, y - g - 28, x - 2, y - g - 22, O);
    draw_rect(c, x - 7, y - g - 28, x - 5, y - g - 23, O);
    draw_rect(c, x + 5, y - g - 28, x + 7, y - g - 23, O);
    if (k == 4)
    {
        fill_rect(c, x - 6, y - g - 31, x + 6, y - g - 29, 121);
        if (overlay_blink(time, 10.0f))
        {
            fill_rect(c, x - 9, y - g - 32, x - 9, y - g - 32, 255);
            fill_rect(c, x + 9, y - g - 30, x + 9, y - g - 30, 121);
        }
    }
}

void draw_post_match(uint8_t* c, const MatchRecord* m, const TvChannel* channel, float time)
{
    if (!c || !m)
        return;
    const TvChannel* ch = tv_channel_or_feed(channel);
    const uint8_t* kc = ch->colours;
    // The celebration level is held to 0..4. Level 2 and up adds confetti, 3 and up the trophy,
    // and 4 also the beams and bursts.
    const int k = clamp_i32(m->celebration, 0, 4);
    const int w = m->winner;
    // With no winner (anything but 0 or 1), the confetti and side strips use 117 and 255 instead
    // of kit colours.
    const uint8_t first = (w == 0 || w == 1) ? m->teams[w].kit_shirt : 117;
    const uint8_t second = (w == 0 || w == 1) ? m->teams[w].kit_second : 255;
    const ScreenPoint trophy = overlay_point(m, 394.0f, 574.0f, 0.0f);
    const int blink10 = overlay_blink(time, 10.0f);

    if (k == 4)
    {
        const int tx = trophy.sx, ty = trophy.sy;
        // Four beams run from the top corners to the trophy's top, their ends swinging up to 26
        // pixels either way as s follows a sine.
        const int s =
            pitch_trunc(26.0f * g_sin256[overlay_sin_index(2.6f * time * SIN_STEPS_PER_RADIAN)]);
        draw_line(c, 16, 22, tx + s - 12, ty - 10, 125);
        draw_line(c, 18, 22, tx + s - 10, ty - 10, 121);
        draw_line(c, 304, 22, tx - s + 12, ty - 10, 125);
        draw_line(c, 302, 22, tx - s + 10, ty - 10, 121);
        static const uint8_t BURST[4] = {121, 88, 148, 50};
        for (int b = 0; b < 4; b++)
        {
            // The four bursts centre on x 32, 132, 188 and 288, alternating rows 36 and 54. The
            // radius is the fraction of the burst's phase times 22, drawn only for 4..19. Example:
            // burst 1 at time 0.5 has phase 1.11, fraction 0.11 and R 2, so it is skipped.
            const int cx = b % 2 == 0 ? 32 + 78 * b : 54 + 78 * b;
            const int cy = b % 2 == 0 ? 36 : 54;
            const float phase = 0.41f * b + 1.4f * time;
            const int R = pitch_trunc((phase - floorf(phase)) * 22.0f);
            if (R < 4 || R > 19)
                continue;
            // Eight points 32 table steps apart form each ring, each a coloured pixel with a 255
            // pixel to its right.
            for (int a = 0; a < 256; a += 32)
            {
                const int px = cx + pitch_trunc(R * g_cos256[a]);
                const int py = cy + pitch_trunc(R * g_sin256[a]);
                fill_rect(c, px, py, px, py, BURST[b]);
                fill_rect(c, px + 1, py, px + 1, py, 255);
            }
        }
    }

    if (k >= 3)
        draw_trophy(c, trophy, k, time);

    if (k >= 2)
    {
        // Piece counts grow with the celebration: 16, 34 or 56.
        const int pieces = k == 2 ? 16 : (k == 3 ? 34 : 56);
        for (int i = 0; i < pieces; i++)
        {
            const ScatterPoint pt = g_scatter_c[i];
            const int x =
                pt.x + pitch_trunc(5.0f * g_sin256[overlay_sin_index((i + 3.0f * time) *
                                                                     SIN_STEPS_PER_RADIAN)]);
            // Pieces fall at 28..46 pixels per unit of time (set by i % 19) and wrap within rows
            // 22..226.
            const int y = 22 + positive_mod(pitch_trunc((i % 19 + 28) * time) + pt.y, 205);
            const uint8_t colour = i % 4 == 0 ? 121 : (i % 4 == 1 ? first : (i % 4 == 2 ? second : 255));
            // Colours repeat every four pieces (121, shirt, second kit colour, 255). Odd pieces
            // are two pixels tall.
            fill_rect(c, x, y, x + 1, y + (i % 2), colour);
        }
    }

    overlay_panel(c, 14, 174, 306, 218, (k >= 3 && blink10) ? 121 : kc[7]);
    fill_rect(c, 15, 175, 22, 217, first);
    fill_rect(c, 298, 175, 305, 217, first);
    fill_rect(c, 23, 175, 297, 190, k == 4 ? 134 : kc[6]);
    overlay_text(c, 32, 179, 2, (k >= 3 && blink10) ? 121 : 255, "%.*s",
                 FIELD(m->post_match_title));
    overlay_text(c, 32, 194, 1, 125, "%.*s", FIELD(m->post_match_line));
    overlay_text(c, 32, 206, 1, 88, "%.16s POST-MATCH", ch->full_name ? ch->full_name : "");
    draw_text(c, 218, 206, "FIRE:CONTINUE", 1, 121);
}

// ---- the substitution board --------------------------------------------------------------

int32_t substitution_swap_offset(float timer)
{
    // The offset counts up as the timer falls, at 18 pixels per unit below 2.4, held to 0..36. A
    // timer of 2.4 or more gives 0, and 0.4 or less gives 36.
    const int32_t d = pitch_trunc((2.4f - timer) * 18.0f);
    return clamp_i32(d, 0, 36);
}

void draw_substitution_board(uint8_t* c, const MatchRecord* m, float time)
{
    if (!c || !m)
        return;
    // The count is capped at MATCH_SUBS_BOARD and the index held to 0..count-1, so an index past
    // the end shows the last entry.
    int count = m->subs_board_count;
    if (count > MATCH_SUBS_BOARD)
        count = MATCH_SUBS_BOARD;
    if (count <= 0)
        return;
    int index = m->subs_board_index;
    index = index < 0 ? 0 : (index > count - 1 ? count - 1 : index);
    const SubstitutionBoardEntry* e = &m->subs_board[index];
    const int d = substitution_swap_offset(m->subs_board_timer);

    overlay_box(c, 36, 62, 284, 174, 0, overlay_blink(time, 8.0f) ? 117 : 121);
    fill_rect(c, 37, 63, 44, 173, e->kit[0]);
    fill_rect(c, 276, 63, 283, 173, e->kit[0]);
    fill_rect(c, 45, 63, 275, 81, 71);
    draw_club_badge(c, 49, 65, e->club, e->kit[0], e->kit[1], e->kit[2]);
    if (count == 1)
        overlay_text(c, 67, 68, 2, 121, "SUBSTITUTION (%.*s)", FIELD(e->code));
    else
        overlay_text(c, 67, 68, 2, 121, "SUBSTITUTION (%.*s) %d/%d", FIELD(e->code), index + 1,
                     count);

    overlay_box(c, 50, 88, 102, 146, 227, 247);
    fill_rect(c, 53, 91, 99, 115, 0);
    fill_rect(c, 53, 119, 99, 143, 0);
    // %02d keeps each shirt number two digits wide, so 7 shows as 07.
    overlay_text(c, 64, 99, 2, 50, "%02d", (int)e->number_in);
    overlay_text(c, 64, 127, 2, 143, "%02d", (int)e->number_out);

    draw_text(c, 110, 91, "^ COMING ON", 1, 50);
    overlay_text(c, 110, 102, 2, 255, "#%d %.14s", (int)e->number_in, e->name_in);
    fill_rect(c, 110, 116, 270, 116, 233);
    draw_text(c, 110, 121, "v GOING OFF", 1, 143);
    overlay_text(c, 110, 132, 2, 247, "#%d %.14s", (int)e->number_out, e->name_out);

    fill_rect(c, 50, 150, 270, 160, 36);
    // The on marker (50) slides right from x 54 and the off marker (143) left from x 260, each by
    // d. They end 36 pixels in, at x 90..96 and 224..230.
    fill_rect(c, 54 + d, 152, 60 + d, 158, 50);
    fill_rect(c, 260 - d, 152, 266 - d, 158, 143);
    draw_text(c, 104, 152, "TOUCHLINE SWAP", 1, 125);
    draw_text(c, 50, 164, "4TH OFFICIAL BOARD", 1, 88);
    draw_text(c, 194, 164, "FIRE:CONTINUE", 1, 121);
}

// ---- the stoppage banner -----------------------------------------------------------------

void draw_stoppage_banner(uint8_t* c, const MatchRecord* m, float time)
{
    if (!c || !m)
        return;
    const StoppageCall* s = &m->stoppage;
    const int B = overlay_blink(time, 8.0f);
    const int awarded = s->restart_team;
    // An unknown restart team still borrows teams[0] for attack direction, but gets a black strip
    // and no team name.
    const int known = awarded == 0 || awarded == 1;
    const TeamState* team = &m->teams[known ? awarded : 0];
    const int attack = team->attack_dir;
    float q = 0.0f;
    // q is the share of the stoppage already elapsed, 0..1. It stays 0 when the duration is 0.01
    // or less.
    if (s->duration > 0.01f)
        q = clamp01_f32(1.0f - s->remaining / s->duration);

    const char* title;
    uint8_t colour, header;
    switch (s->kind)
    {
    case STOPPAGE_PENALTY:
    {
        // The penalty spot is y 178 or 986 by the awarded team's attack direction. A line joins it
        // to the referee, drawn at height 10.
        const ScreenPoint p = overlay_point(m, 394.0f, attack < 0 ? 178.0f : 986.0f, 0.0f);
        draw_rect(c, p.sx - 9, p.sy - 5, p.sx + 9, p.sy + 5, B ? 143 : 121);
        draw_rect(c, p.sx - 6, p.sy - 3, p.sx + 6, p.sy + 3, 255);
        const ScreenPoint r = overlay_point(m, m->officials.ref_x, m->officials.ref_y, 10.0f);
        draw_line(c, r.sx, r.sy, p.sx, p.sy, B ? 117 : 121);
        title = "PENALTY AWARDED!", colour = 143, header = 134;
        break;
    }
    case STOPPAGE_RED:
    case STOPPAGE_YELLOW:
    {
        const int red = s->kind == STOPPAGE_RED;
        const int ot = s->offender_team, op = s->offender_player;
        // The offender is boxed only when both team and player index are in range. The title is
        // still set either way.
        if ((ot == 0 || ot == 1) && op >= 0 && op < MATCH_TEAM_PLAYERS)
        {
            const PlayerState* pl = &m->teams[ot].players[op];
            const ScreenPoint p = overlay_point(m, pl->x, pl->y, 0.0f);
            if (red)
            {
                draw_rect(c, p.sx - 8, p.sy - 4, p.sx + 8, p.sy + 4, B ? 121 : 143);
                draw_text(c, p.sx - 16, p.sy - 27, "<< OFF", 1, B ? 255 : 143);
            }
            else
                draw_rect(c, p.sx - 7, p.sy - 4, p.sx + 7, p.sy + 4, B ? 117 : 121);
        }
        if (red)
            title = "RED CARD - SENT OFF!", colour = 143, header = 134;
        else
            title = "YELLOW CARD!", colour = 121, header = 227;
        break;
    }
    case STOPPAGE_OFFSIDE:
    {
        // The offside line runs from x 92 to 696 at offside_replay_line, at ground height.
        draw_pitch_line(c, 92.0f, m->offside_replay_line, 0.0f, 696.0f, m->offside_replay_line,
                        0.0f, pitch_sane_camera(m->camera_x), pitch_sane_camera(m->camera_y),
                        B ? 88 : 93);
        const ScreenPoint p = overlay_point(m, s->ref_target_x, s->ref_target_y, 0.0f);
        draw_rect(c, p.sx - 8, p.sy - 4, p.sx + 8, p.sy + 4, B ? 143 : 148);
        title = "OFFSIDE!", colour = 88, header = 71;
        break;
    }
    case STOPPAGE_THROW_IN:
    {
        const ScreenPoint p = overlay_point(m, s->spot_x, s->spot_y, 0.0f);
        // The throw-in arrow points 15 pixels up the screen when the awarded team attacks toward
        // low y, else 15 down.
        const int end = p.sy + (attack < 0 ? -15 : 15);
        draw_line(c, p.sx, p.sy, p.sx, end, B ? 50 : 121);
        fill_rect(c, p.sx - 2, end - 1, p.sx + 2, end + 1, 121);
        title = "THROW-IN", colour = 50, header = 71;
        break;
    }
    case STOPPAGE_CORNER:
    case STOPPAGE_GOAL_KICK:
    {
        const int corner = s->kind == STOPPAGE_CORNER;
        const ScreenPoint p = overlay_point(m, s->spot_x, s->spot_y, 0.0f);
        draw_rect(c, p.sx - 7, p.sy - 4, p.sx + 7, p.sy + 4,
                  corner ? (B ? 255 : 121) : (B ? 88 : 255));
        if (corner)
            title = "CORNER KICK", colour = 117, header = 71;
        else
            title = "GOAL KICK", colour = 247, header = 71;
        break;
    }
    default:
    {
        const ScreenPoint p = overlay_point(m, s->ref_target_x, s->ref_target_y, 0.0f);
        draw_rect(c, p.sx - 7, p.sy - 4, p.sx + 7, p.sy + 4, B ? 148 : 121);
        title = "FOUL - FREE KICK", colour = 148, header = 71;
        break;
    }
    }

    overlay_box(c, 36, 178, 284, 212, 0, B ? colour : 117);
    fill_rect(c, 37, 179, 43, 211, known ? team->kit_shirt : 0);
    fill_rect(c, 44, 179, 283, 192, header);

    // The card icon comes from the kind or from the card field, red winning over yellow. With an
    // icon, the title moves to x 59 to clear it.
    const int red_icon = s->kind == STOPPAGE_RED || s->card == 2;
    const int yellow_icon = !red_icon && (s->kind == STOPPAGE_YELLOW || s->card == 1);
    if (red_icon)
        overlay_box(c, 48, 181, 54, 190, 143, 255);
    else if (yellow_icon)
        overlay_box(c, 48, 181, 54, 190, 121, 0);
    draw_text(c, red_icon || yellow_icon ? 59 : 49, 183, title, 1, 121);

    // REPLAY NEXT appears only when TV replays are on and the call has a replay class above 0.
    if (m->tv_goal_replays && s->replay_class > 0)
        draw_text(c, 206, 183, "REPLAY NEXT", 1, B ? 88 : 93);
    else
        draw_text(c, 224, 183, "FIRE:SKIP", 1, 125);
    // The detail text comes first. Without it, a known team's name fills the line, and an unknown
    // team leaves it empty.
    if (s->detail[0])
        overlay_text(c, 49, 196, 1, 255, "%.*s", FIELD(s->detail));
    else if (known)
        overlay_text(c, 49, 196, 1, 255, "%.*s", FIELD(team->name));

    fill_rect(c, 48, 206, 278, 209, 227);
    // The countdown bar is 230 pixels from x 48: q 0.5 gives 115 pixels, ending at x 162.
    const int n = pitch_trunc(230.0f * q);
    if (n > 0)
        fill_rect(c, 48, 206, 48 + n - 1, 209, colour);
}
