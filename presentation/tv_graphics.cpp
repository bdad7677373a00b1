// tv_graphics.cpp -- the broadcast's own graphics over the match.
#include "presentation/tv_graphics.h"

#include <stdio.h>
#include <string.h>

#include "match/match_record.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "presentation/overlay_draw.h"
#include "presentation/tv_channel.h"

// A text field of the record, read at most to its size ("%.*s").
#define FIELD(f) (int)sizeof(f), (f)

// Draws the broadcast overlay onto the canvas c: a channel logo glyph, a TV bug in the top-right
// corner, a scoreboard across the top-left, and one event banner along the bottom. Each public
// draw call resolves the channel with tv_channel_or_feed and takes its colours from that channel's
// palette k, indexed 0 to 7. draw_scoreboard ends by calling draw_tv_bug, which draws the logo
// glyph inside its own box, so a frame needs only the scoreboard and draw_event_banner. The time
// argument drives blinking through the parity of pitch_trunc of a scaled time.
static const char* const WEATHER_LABEL[4] = {"CLR", "RAN", "SNW", "HOT"};
static const uint8_t WEATHER_COLOUR[4] = {121, 88, 93, 148};

// Weather read from a record held to 0..3 before it picks a label or colour.
static int weather_index(int32_t w)
{
    // An out-of-range weather value such as -1 or 7 reads as 0, so the two four-entry tables are
    // never indexed outside their bounds.
    return w < 0 || w > 3 ? 0 : w;
}

static const char* text_or_empty(const char* s)
{
    // Channel strings may be null; they become empty so draw_text, the "%.14s" formats and the
    // tag[0] test always get a readable string.
    return s ? s : "";
}

// ---- the logo glyph ------------------------------------------------------------

void draw_channel_logo(uint8_t* c, const TvChannel* channel)
{
    if (!c)
        return;
    // The glyph fills about x 244..254 and y 6..14, which puts it inside the bug box that
    // draw_tv_bug draws at x 240..316.
    const TvChannel* ch = tv_channel_or_feed(channel);
    const uint8_t* k = ch->colours;
    // Styles 1 to 10 each have their own glyph. Any other value, including 0 and negatives, falls
    // to the default drawing.
    switch (ch->logo_style)
    {
    case 1:
        fill_rect(c, 244, 6, 249, 13, k[0]);
        fill_rect(c, 250, 6, 254, 13, k[1]);
        draw_line(c, 248, 13, 251, 6, k[2]);
        draw_line(c, 249, 13, 252, 6, 255);
        break;
    case 2:
        fill_rect(c, 244, 7, 254, 13, k[1]);
        draw_rect(c, 245, 7, 253, 12, k[2]);
        draw_line(c, 246, 11, 249, 8, 255);
        draw_line(c, 249, 8, 252, 11, 255);
        fill_rect(c, 249, 11, 249, 11, k[2]);
        break;
    case 3:
        overlay_box(c, 245, 6, 253, 13, 0, k[1]);
        fill_rect(c, 247, 8, 251, 11, k[2]);
        fill_rect(c, 245, 6, 245, 6, 255);
        fill_rect(c, 253, 13, 253, 13, 255);
        break;
    case 4:
        fill_rect(c, 244, 6, 246, 13, k[1]);
        fill_rect(c, 248, 6, 250, 13, k[2]);
        fill_rect(c, 252, 6, 254, 13, 255);
        break;
    case 5:
        fill_rect(c, 244, 7, 254, 7, k[1]);
        fill_rect(c, 245, 8, 254, 8, 255);
        fill_rect(c, 244, 10, 253, 10, k[2]);
        fill_rect(c, 244, 11, 253, 11, k[1]);
        fill_rect(c, 245, 13, 254, 13, 255);
        break;
    case 6:
        fill_ellipse(c, 249, 10, 4, 4, k[1]);
        fill_ellipse(c, 248, 9, 2, 2, k[2]);
        fill_rect(c, 245, 10, 253, 10, 255);
        fill_rect(c, 249, 6, 249, 14, 255);
        fill_rect(c, 247, 8, 247, 8, 255);
        break;
    case 7:
        fill_rect(c, 245, 6, 253, 10, k[1]);
        fill_rect(c, 246, 11, 252, 12, k[1]);
        fill_rect(c, 248, 13, 250, 13, k[2]);
        draw_line(c, 246, 8, 249, 11, 255);
        draw_line(c, 249, 11, 252, 8, k[2]);
        break;
    case 8:
        draw_rect(c, 245, 6, 253, 13, k[1]);
        draw_rect(c, 246, 7, 252, 12, k[2]);
        fill_rect(c, 248, 9, 250, 10, 255);
        break;
    case 9:
        fill_rect(c, 244, 6, 254, 8, k[0]);
        fill_rect(c, 244, 9, 254, 11, 255);
        fill_rect(c, 244, 12, 254, 13, k[1]);
        draw_rect(c, 244, 6, 254, 13, k[2]);
        break;
    case 10:
        fill_rect(c, 248, 6, 250, 13, k[1]);
        fill_rect(c, 245, 9, 253, 11, k[1]);
        fill_rect(c, 248, 9, 250, 11, k[2]);
        fill_rect(c, 249, 10, 249, 10, 255);
        break;
    default:
        fill_rect(c, 249, 6, 249, 6, k[2]);
        fill_rect(c, 248, 7, 250, 8, k[2]);
        fill_rect(c, 245, 9, 253, 9, k[1]);
        fill_rect(c, 246, 10, 252, 10, k[2]);
        fill_rect(c, 247, 11, 251, 11, k[1]);
        fill_rect(c, 247, 12, 247, 12, k[1]);
        fill_rect(c, 251, 12, 251, 12, k[1]);
        fill_rect(c, 249, 9, 249, 9, 255);
        break;
    }
}

// ---- the TV bug ---------------------------------------------------------------------

void draw_tv_bug(uint8_t* c, const MatchRecord* m, const TvChannel* channel, float time)
{
    if (!c || !m)
        return;
    const TvChannel* ch = tv_channel_or_feed(channel);
    const uint8_t* k = ch->colours;
    const int walkout = m->phase == PHASE_WALK_OUT;

    const char* label;
    // Labels are chosen by priority: referee mode beats walk-out, and walk-out beats competition
    // stage. Stage 3 or above reads FINAL 4K. Stage 2 reads CUP HD. Otherwise the home team's
    // strength picks the label, so 83 or more reads UHD 4K.
    if (m->referee_mode)
        label = "REF CAM";
    else if (walkout)
        label = "PRE-MATCH";
    else if (m->competition_stage >= 3)
        label = "FINAL 4K";
    else if (m->competition_stage == 2)
        label = "CUP HD";
    else
        label = m->teams[0].strength >= 83 ? "UHD 4K" : "LIVE HD";

    // The upper half of the box takes k[0] and a two-pixel left stripe takes k[1]. The lower half
    // is overdrawn below as the status row.
    overlay_box(c, 240, 4, 316, 22, 0, k[2]);
    fill_rect(c, 241, 5, 315, 14, k[0]);
    fill_rect(c, 241, 5, 242, 21, k[1]);
    draw_channel_logo(c, ch);
    // The logo text starts at x 257, just right of the glyph.
    draw_text(c, 257, 7, text_or_empty(ch->logo), 1, k[3]);

    const char* tag = text_or_empty(ch->tag);
    // The tag badge is drawn only for a non-empty tag.
    if (tag[0])
    {
        overlay_box(c, 293, 6, 314, 14, k[1], k[2]);
        // The ink is 0 when the badge fill k[1] is one of the three listed values, and 255 for any
        // other fill.
        const uint8_t ink = (k[1] == 93 || k[1] == 121 || k[1] == 255) ? 0 : 255;
        // Only the first two characters are printed. A one-character tag starts 4 pixels further
        // right, so either width sits near the middle of the 293..314 badge.
        overlay_text(c, tag[1] ? 297 : 301, 7, 1, ink, "%.2s", tag);
    }

    fill_rect(c, 243, 15, 315, 21, 227);
    // The lamp changes colour each time pitch_trunc(time * 3) changes parity.
    fill_rect(c, 246, 17, 248, 19, (pitch_trunc(time * 3.0f) & 1) ? k[2] : 143);
    draw_text(c, 252, 16, label, 1, walkout ? 121 : 88);

    const int32_t hour = m->conditions.kickoff_hour;
    // A kickoff hour outside 12..22 is shown as 15. For example, hour 9 reads as 15:MM.
    const int h = hour >= 12 && hour <= 22 ? hour : 15;
    const int w = weather_index(m->conditions.weather);
    // From hour 19 the weather box frame uses the channel colour k[2] instead of 240.
    overlay_box(c, 240, 24, 316, 33, 0, h >= 19 ? k[2] : 240);
    fill_rect(c, 243, 27, 246, 30, WEATHER_COLOUR[w]);
    overlay_text(c, 250, 26, 1, WEATHER_COLOUR[w], "%02d:%02d %s", h,
                 (int)m->conditions.kickoff_minute, WEATHER_LABEL[w]);
}

// ---- the scoreboard -------------------------------------------------------------------

void scoreboard_clock_text(int32_t period, float clock, char* out, int32_t cap)
{
    // Nothing is written when there is no buffer or no room.
    if (!out || cap <= 0)
        return;
    if (!(clock > 0.0f)) // a NaN or a clock before the whistle reads 00:00
        clock = 0.0f;
    const int32_t m = pitch_trunc(clock);
    // These are the end minutes of periods 1 to 4. Index 0 is unused, so period 0 and any period
    // above 4 never show added time.
    static const int32_t REGULAR_END[5] = {0, 45, 90, 105, 120};
    // Once the whole minute reaches the period's end, the text switches to added-time form and
    // counts the current minute. In period 2, m = 90 prints "90+1'" and m = 91 prints "90+2'".
    if (period >= 1 && period <= 4 && m >= REGULAR_END[period])
    {
        snprintf(out, (size_t)cap, "%d+%d'", (int)REGULAR_END[period],
                 (int)(m - REGULAR_END[period] + 1));
        return;
    }
    // The clock counts minutes as a float, and the fractional part times 60 gives the seconds.
    // With clock 12.5 and m = 12, the text is "12:30".
    const int32_t seconds = pitch_trunc((clock - (float)m) * 60.0f);
    snprintf(out, (size_t)cap, "%02d:%02d", (int)m, (int)seconds);
}

int32_t momentum_split(float momentum)
{
    // Momentum 0 maps to x 116, the centre mark drawn by draw_scoreboard, and each unit moves the
    // split by 108 pixels, so 0.5 gives 170. The clamp to 10..222 keeps both team colours visible
    // inside the bar's 5..227 span. For example, momentum 1 gives 224, which is cut to 222.
    int32_t n = pitch_trunc(116.0f + 108.0f * momentum);
    return n < 10 ? 10 : (n > 222 ? 222 : n);
}

void draw_scoreboard(uint8_t* c, const MatchRecord* m, const TvChannel* channel, float time)
{
    if (!c || !m)
        return;
    const TvChannel* ch = tv_channel_or_feed(channel);
    const uint8_t* k = ch->colours;
    const TeamState* home = &m->teams[0];
    const TeamState* away = &m->teams[1];
    const int walkout = m->phase == PHASE_WALK_OUT;
    const int blink3 = pitch_trunc(time * 3.0f) & 1;

    // In the early walk-out stages (below 2), a LIVE strip replaces the score. The bug is still
    // drawn before the early return.
    if (walkout && m->walkout_stage < 2)
    {
        overlay_box(c, 4, 4, 228, 21, 0, k[5]);
        fill_rect(c, 5, 5, 8, 20, k[1]);
        fill_rect(c, 9, 5, 227, 20, k[0]);
        fill_rect(c, 13, 10, 16, 13, blink3 ? 148 : 143);
        // The channel name is cut to 14 characters and the nation to 12. An empty nation reads
        // WORLD.
        overlay_text(c, 21, 9, 1, 255, "LIVE  %.14s  |  %.12s", text_or_empty(ch->full_name),
                     m->nation_name[0] ? m->nation_name : "WORLD");
        draw_tv_bug(c, m, ch, time);
        return;
    }

    // Layout 1 adds a top rule, layout 2 adds a left stripe that pushes the lamp and clock right,
    // and layout 3 marks the four corners. Any other value gets the plain block.
    const int layout = ch->layout;
    overlay_box(c, 4, 4, 228, 21, 0, k[5]);
    if (layout == 1)
    {
        fill_rect(c, 5, 4, 227, 4, k[2]);
        fill_rect(c, 5, 5, 56, 20, k[0]);
    }
    else if (layout == 2)
    {
        fill_rect(c, 5, 5, 7, 20, k[1]);
        fill_rect(c, 8, 5, 56, 20, k[0]);
    }
    else
    {
        fill_rect(c, 5, 5, 56, 20, k[0]);
        if (layout == 3)
        {
            fill_rect(c, 4, 4, 4, 4, 121);
            fill_rect(c, 228, 4, 228, 4, 121);
            fill_rect(c, 4, 21, 4, 21, 121);
            fill_rect(c, 228, 21, 228, 21, 121);
        }
    }
    // With layout 2 the lamp moves to x 10 so it clears the stripe at x 5..7.
    const int dot = layout == 2 ? 10 : 8;
    fill_rect(c, dot, 10, dot + 3, 13, blink3 ? 134 : 143);

    char clock[16];
    scoreboard_clock_text(m->period, m->clock, clock, sizeof(clock));
    draw_text(c, layout == 2 ? 16 : 15, 9, clock, 1, 121);

    // The home strip at x 58..61 and the away strip at x 196..199 frame the two team halves in kit
    // colour.
    fill_rect(c, 58, 5, 61, 20, home->kit_shirt);
    draw_club_badge(c, 64, 6, home->club, home->kit_shirt, home->kit_second, home->kit_third);
    overlay_text(c, 80, 9, 1, 255, "%.*s", FIELD(home->code));

    overlay_box(c, 105, 5, 149, 20, k[4], layout == 3 ? 117 : k[2]);
    if (layout == 2)
        fill_rect(c, 106, 19, 148, 20, k[1]);
    else if (layout == 3)
    {
        fill_rect(c, 107, 12, 107, 12, 117);
        fill_rect(c, 147, 12, 147, 12, 117);
    }
    // In a shoot-out the box shows the home score with its shoot-out tally.
    if (m->phase == PHASE_SHOOTOUT)
        overlay_text(c, 113, 9, 1, 121, "%d(%d)", (int)home->goals, (int)home->shootout_goals);
    else
        overlay_text(c, 113, 9, 1, 121, "%d - %d", (int)home->goals, (int)away->goals);

    overlay_text(c, 155, 9, 1, 255, "%.*s", FIELD(away->code));
    draw_club_badge(c, 180, 6, away->club, away->kit_shirt, away->kit_second, away->kit_third);
    fill_rect(c, 196, 5, 199, 20, away->kit_shirt);

    // Any period other than 1 or 2, including 0, reads as extra time.
    const char* period;
    if (layout == 2)
        period = m->period == 1 ? " 1H" : (m->period == 2 ? " 2H" : " ET");
    else
        period = m->period == 1 ? "1ST" : (m->period == 2 ? "2ND" : "ET");
    draw_text(c, 204, 9, period, 1, k[2]);

    // The bar stays hidden through the whole walk-out, even after stage 2 brings back the full
    // scoreboard.
    if (m->show_momentum_bar && !walkout)
    {
        const int n = momentum_split(m->momentum);
        fill_rect(c, 4, 22, 228, 25, 0);
        fill_rect(c, 5, 23, n, 24, home->kit_shirt);
        fill_rect(c, n + 1, 23, 227, 24, away->kit_shirt);
        // This centre mark sits at x 116, where momentum_split places zero momentum.
        fill_rect(c, 116, 22, 116, 25, 255);
    }

    draw_tv_bug(c, m, ch, time);
}

// ---- the banners ----------------------------------------------------------------------

int32_t event_banner_kind(const MatchRecord* m)
{
    // The checks run in a fixed priority and the first match wins. While a higher banner holds, a
    // lower banner whose timer is running is not shown.
    if (!m)
        return BANNER_NONE;
    if (m->phase == PHASE_GOAL_CELEBRATION && m->goal_count >= 1)
        return BANNER_GOAL;
    // The kick-off banner appears only during the first minute of period 0 or 1.
    if (m->phase == PHASE_KICK_OFF_WAIT && m->period <= 1 && m->clock < 1.0f)
        return BANNER_KICK_OFF;
    // Only card kinds 1 and 2 qualify. Any other kind is ignored even while its timer runs.
    if (m->card.timer > 0.0f && (m->card.kind == 1 || m->card.kind == 2))
        return BANNER_CARD;
    if (m->injury_notice.timer > 0.0f && m->injury_notice.name[0])
        return BANNER_INJURY;
    if (m->sub_notice_timer > 0.0f && m->sub_in_name[0])
        return BANNER_SUBSTITUTION;
    if (m->tactic_banner_timer > 0.0f && m->tactic_banner[0])
        return BANNER_TACTIC;
    if (m->banner_timer > 0.0f && m->banner[0])
        return BANNER_MATCH;
    return BANNER_NONE;
}

// The goal banner's score line, "HOM 1 - 0 AWY", kept to 13 characters of
// the 8x8 font so it stays inside the banner box: the longer code loses its
// last letters first (never below one letter each).
static void goal_score_line(const MatchRecord* m, char* out, size_t cap)
{
    char score[32];
    snprintf(score, sizeof(score), "%d - %d", (int)m->teams[0].goals, (int)m->teams[1].goals);
    int a = (int)strnlen(m->teams[0].code, sizeof(m->teams[0].code));
    int b = (int)strnlen(m->teams[1].code, sizeof(m->teams[1].code));
    // The two separating spaces come off the 13 characters along with the score text.
    const int room = 13 - 2 - (int)strlen(score);
    // For example, "10 - 2" leaves room 5 for two three-letter codes. Since b >= a, the away code
    // drops first, giving 3 + 2 letters and "HOM 10 - 2 AW", which is exactly 13 characters. On a
    // tie the away code always shrinks first.
    while (a + b > room && (a > 1 || b > 1))
    {
        if (b >= a && b > 1)
            b--;
        else
            a--;
    }
    snprintf(out, cap, "%.*s %s %.*s", a, m->teams[0].code, score, b, m->teams[1].code);
}

static void draw_goal_banner(uint8_t* c, const MatchRecord* m, const uint8_t* k, float time)
{
    // Only the event_banner_kind path reaches this, and that path has already required at least
    // one goal. The cap keeps last - 1 inside the goals array.
    int32_t last = m->goal_count;
    if (last > MATCH_MAX_GOALS)
        last = MATCH_MAX_GOALS;
    const GoalEntry* g = &m->goals[last - 1];
    // The side returned for the scoring team chooses whose kit colours, badge and code fill the
    // banner.
    const int side = overlay_side(g->team);
    const TeamState* t = &m->teams[side];
    // This blinks at eight phases a second, and the frame and title switch together on the same
    // parity.
    const int b8 = pitch_trunc(time * 8.0f) & 1;

    overlay_box(c, 14, 174, 306, 216, 0, b8 ? k[7] : 121);
    fill_rect(c, 15, 175, 22, 215, t->kit_shirt);
    fill_rect(c, 298, 175, 305, 215, t->kit_shirt);
    fill_rect(c, 23, 175, 297, 189, k[6]);
    draw_club_badge(c, 28, 188, t->club, t->kit_shirt, t->kit_second, t->kit_third);
    draw_text(c, 48, 178, g->own_goal ? "OWN GOAL!" : "G O A L ! !", 2, b8 ? 255 : 121);
    char score[40];
    goal_score_line(m, score, sizeof(score));
    // The score line is drawn at size 2, so goal_score_line keeps it to 13 characters.
    draw_text(c, 198, 179, score, 2, 121);
    overlay_text(c, 48, 194, 1, 255, "%d'  %.*s (%.*s)", (int)g->minute, FIELD(g->scorer),
                 FIELD(t->code));
    // The second line shows the assist if one was recorded, otherwise a deflection note, otherwise
    // the default text.
    if (g->assist[0])
        overlay_text(c, 48, 205, 1, 88, "ASSIST: %.*s   |   REPLAY NEXT", FIELD(g->assist));
    else if (g->deflected)
        draw_text(c, 48, 205, "DEFLECTED FINISH   |   REPLAY NEXT", 1, 88);
    else
        draw_text(c, 48, 205, "CLINICAL STRIKE   |   REPLAY NEXT", 1, 88);
}

static void draw_kick_off_banner(uint8_t* c, const MatchRecord* m, const TvChannel* ch)
{
    const uint8_t* k = ch->colours;
    const TeamState* home = &m->teams[0];
    const TeamState* away = &m->teams[1];
    overlay_box(c, 20, 174, 300, 214, 0, k[7]);
    draw_rect(c, 21, 175, 299, 213, k[6]);
    fill_rect(c, 22, 176, 298, 186, k[6]);
    // The channel name is cut to 16 characters, and the home code is used to name the arena.
    overlay_text(c, 32, 178, 1, 121, "%.16s  -  %.*s ARENA", text_or_empty(ch->full_name),
                 FIELD(home->code));
    draw_club_badge(c, 28, 192, home->club, home->kit_shirt, home->kit_second, home->kit_third);
    draw_club_badge(c, 279, 192, away->club, away->kit_shirt, away->kit_second, away->kit_third);
    // Each team name is printed to at most 12 characters.
    overlay_text(c, 48, 195, 1, 255, "%.12s  VS  %.12s", home->name, away->name);
}

static void draw_card_banner(uint8_t* c, const MatchRecord* m)
{
    const CardDisplay* d = &m->card;
    // Kind 2 draws in colour 143 and every other kind in 121. event_banner_kind only lets kinds 1
    // and 2 through.
    const uint8_t colour = d->kind == 2 ? 143 : 121;
    overlay_box(c, 8, 176, 218, 204, 0, colour);
    overlay_box(c, 14, 181, 24, 199, colour, 255);
    draw_text(c, 32, 181, d->kind == 2 ? "RED CARD - SENT OFF" : "YELLOW CARD", 1, colour);
    overlay_text(c, 32, 192, 1, 255, "#%d %.16s (%.*s)", (int)d->number, d->name,
                 FIELD(d->team_code));
}

static void draw_injury_banner(uint8_t* c, const MatchRecord* m)
{
    const InjuryNotice* n = &m->injury_notice;
    overlay_box(c, 8, 176, 232, 204, 0, 143);
    // The two 255 bars on the block form a plus shape.
    fill_rect(c, 13, 182, 25, 198, 143);
    fill_rect(c, 15, 189, 23, 191, 255);
    fill_rect(c, 18, 185, 20, 195, 255);
    draw_text(c, 31, 181, n->severe ? "SEVERE INJURY - FORCED OFF!" : "INJURY KNOCK (F3:SUB)", 1,
              148);
    overlay_text(c, 31, 192, 1, 255, "#%d %.16s (%.*s)", (int)n->number, n->name,
                 FIELD(n->team_code));
}

static void draw_substitution_banner(uint8_t* c, const MatchRecord* m)
{
    overlay_box(c, 8, 174, 236, 206, 0, 50);
    fill_rect(c, 9, 175, 235, 183, 71);
    overlay_text(c, 14, 176, 1, 121, "SUBSTITUTION (%.*s)", FIELD(m->sub_team_code));
    // The incoming and outgoing lines use different colours, 50 and 143.
    overlay_text(c, 14, 186, 1, 50, "^ IN  #%d %.16s", (int)m->sub_in_number, m->sub_in_name);
    overlay_text(c, 14, 196, 1, 143, "v OUT #%d %.16s", (int)m->sub_out_number, m->sub_out_name);
}

static void draw_tactic_banner(uint8_t* c, const MatchRecord* m)
{
    overlay_box(c, 8, 180, 244, 204, 0, 88);
    fill_rect(c, 9, 181, 243, 189, 71);
    draw_text(c, 14, 182, "TOUCHLINE TACTICAL CALL", 1, 88);
    overlay_text(c, 14, 193, 1, 121, "%.*s", FIELD(m->tactic_banner));
}

static void draw_match_banner(uint8_t* c, const MatchRecord* m)
{
    const TeamState* home = &m->teams[0];
    const TeamState* away = &m->teams[1];
    overlay_box(c, 30, 174, 290, 212, 0, 117);
    fill_rect(c, 31, 175, 289, 189, 71);
    overlay_text(c, 42, 178, 2, 121, "%.*s", FIELD(m->banner));
    if (m->banner_sub[0])
        overlay_text(c, 42, 192, 1, 255, "%.*s", FIELD(m->banner_sub));
    // With a combined possession of 0.2 or less, the split shows 50%-50% instead of dividing by a
    // near-zero total. With values 0.6 and 0.4, it shows 60%-40%. The clamp keeps p within 0..100.
    const float sum = home->possession + away->possession;
    int p = 50;
    if (sum > 0.2f)
    {
        p = pitch_trunc(100.0f * home->possession / sum);
        p = p < 0 ? 0 : (p > 100 ? 100 : p);
    }
    overlay_text(c, 42, 202, 1, 88, "SH:%d-%d  OT:%d-%d  POSS:%d%%-%d%%  CRN:%d-%d", (int)home->shots,
                 (int)away->shots, (int)home->shots_on_target, (int)away->shots_on_target, p,
                 100 - p, (int)home->corners, (int)away->corners);
}

void draw_event_banner(uint8_t* c, const MatchRecord* m, const TvChannel* channel, float time)
{
    if (!c || !m)
        return;
    const TvChannel* ch = tv_channel_or_feed(channel);
    // At most one banner is drawn per call, and BANNER_NONE draws nothing. Only the goal and
    // kick-off banners use the channel palette.
    switch (event_banner_kind(m))
    {
    case BANNER_GOAL:
        draw_goal_banner(c, m, ch->colours, time);
        break;
    case BANNER_KICK_OFF:
        draw_kick_off_banner(c, m, ch);
        break;
    case BANNER_CARD:
        draw_card_banner(c, m);
        break;
    case BANNER_INJURY:
        draw_injury_banner(c, m);
        break;
    case BANNER_SUBSTITUTION:
        draw_substitution_banner(c, m);
        break;
    case BANNER_TACTIC:
        draw_tactic_banner(c, m);
        break;
    case BANNER_MATCH:
        draw_match_banner(c, m);
        break;
    default:
        break;
    }
}
