// overlay_test_kit.h -- a canvas, a hand-built match record and text checks
// for the broadcast graphics and overlay pictures.
#pragma once

#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "match/match_record.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "presentation/tv_channel.h"

typedef std::vector<uint8_t> Canvas;

#define BG 7 // the picture under the graphics: a colour no drawer uses

inline Canvas blank_canvas(void)
{
    return Canvas(DRAW_W * DRAW_H, BG);
}

inline uint8_t px(const Canvas& c, int x, int y)
{
    return c[(size_t)y * DRAW_W + x];
}

// An English league match at the centre spot, 15:00 in clear weather, home
// kit 143 and away kit 88, clock in the first half.
inline void overlay_match(MatchRecord* m)
{
    memset(m, 0, sizeof(*m));
    m->phase = PHASE_PLAY;
    m->period = 1;
    m->clock = 12.5f;
    m->camera_x = 234.0f;
    m->camera_y = 462.0f;
    m->conditions.weather = WEATHER_CLEAR;
    m->conditions.kickoff_hour = 15;
    m->conditions.attendance = 80;
    memcpy(m->nation_code, "ENG", 4);
    for (int s = 0; s < 2; s++)
    {
        TeamState* t = &m->teams[s];
        t->club = 3 + s;
        t->strength = 70;
        t->kit_shirt = s ? 88 : 143;
        t->kit_second = s ? 255 : 247;
        t->kit_third = 0;
        t->attack_dir = s ? -1 : 1;
        t->control = 2; // the computer's
        memcpy(t->code, s ? "AWY" : "HOM", 4);
        strcpy(t->name, s ? "AWAY TOWN" : "HOME ROVERS");
        for (int i = 0; i < MATCH_TEAM_PLAYERS; i++)
        {
            t->players[i].x = 394.0f;
            t->players[i].y = 582.0f;
            t->players[i].number = (uint8_t)(i + 1);
            t->players[i].stamina = 1.0f;
        }
    }
}

// The text as the font draws it, at (x, y) in the style and colour, over a
// plain background: every pixel of its cell row left of clip_x must match
// the picture.
inline void expect_text(const Canvas& pic, int x, int y, int style, uint8_t colour, uint8_t bg,
                        const char* text, int clip_x = DRAW_W)
{
    Canvas ref(DRAW_W * DRAW_H, bg);
    draw_text(ref.data(), x, y, text, style, colour);
    int w = 0;
    for (const char* s = text; *s; s++)
        w += text_char_width((uint8_t)*s, style);
    const int h = style == 2 ? 8 : 5;
    int mismatches = 0;
    for (int yy = y; yy < y + h; yy++)
        for (int xx = x; xx < x + w && xx < clip_x; xx++)
            mismatches += px(pic, xx, yy) != px(ref, xx, yy);
    EXPECT_EQ(mismatches, 0) << "text \"" << text << "\" at " << x << "," << y;
}
