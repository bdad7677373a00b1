// press_room.cpp -- the TV press conference of either career: one question
// at a time, three answers, the chosen answer's headline and effects.
#include <stdio.h>

#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/input.h"
#include "shell/career_screens.h"
#include "shell/career_ui.h"
#include "shell/menu_input.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "world/career_state.h"
#include "world/press.h"
#include "world/referee_briefing.h"
#include "world/referee_career.h"

// The answer under the cursor, 0..2; back to 0 with every new question.
int32_t g_press_cursor;

// Handles one frame of the press conference in two phases. While the current question is
// unanswered, it picks an answer and hands it to the career's answer function. Once it is
// answered, a confirm or ESC moves on to the next question, and after the last one it returns to
// g_press_return_screen.
void press_room_input(void)
{
    PressConference* p = &g_press;
    if (!p->answered)
    {
        if (menu_up_pressed())
        {
            // Adding 2 modulo 3 steps back one with wrap-around, so from 0 the cursor goes to 2.
            g_press_cursor = (g_press_cursor + 2) % 3;
            ui_tick();
        }
        if (menu_down_pressed())
        {
            g_press_cursor = (g_press_cursor + 1) % 3;
            ui_tick();
        }
        // Keys 1 to 3 pick an answer at once, and confirm takes the answer under the cursor; with
        // none of them this frame nothing else happens.
        int answer = -1;
        if (g_key_pressed[SC_1])
            answer = 0;
        else if (g_key_pressed[SC_2])
            answer = 1;
        else if (g_key_pressed[SC_3])
            answer = 2;
        else if (menu_confirm_pressed())
            answer = g_press_cursor;
        if (answer < 0)
            return;
        // Puts the cursor on the answer taken, so a key choice and the highlighted panel agree.
        g_press_cursor = answer;
        // Kind 1 is the referee career's conference and feeds g_ref_career; any other kind goes to
        // the club career in g_career.
        if (p->kind == 1)
            answer_referee_question(p, &g_ref_career, answer);
        else
            answer_press_question(p, &g_career, answer);
        ui_tick();
        return;
    }
    if (menu_confirm_pressed() || g_key_pressed[SC_ESC])
    {
        // Advances even past the last question; the check below then closes the room, and the
        // cursor is reset for the next question.
        p->current++;
        p->answered = 0;
        g_press_cursor = 0;
        ui_tick();
        if (p->current >= p->question_count)
        {
            g_screen_id = g_press_return_screen;
            p->active = 0;
        }
    }
}

void draw_press_room(uint8_t* t, const PressConference* p)
{
    // Draws nothing unless the conference is active and current names one of its questions, and
    // never a fourth one even when question_count is larger.
    if (!p->active || p->current < 0 || p->current >= p->question_count || p->current >= 3)
        return;
    const PressQuestion* q = &p->questions[p->current];
    // Flips every sixth of a second: at g_ui_time 0.2 the product 1.2 truncates to 1, which is
    // odd, so the light is on; at 0.4 it is 2, so it is off.
    const int live = (int64_t)(g_ui_time * 6.0f) & 1;

    fill_rect(t, 0, 0, 319, 239, 71);
    for (int k = 0; k < 5; k++)
    {
        fill_rect(t, 64 * k + 2, 24, 64 * k + 60, 42, 81);
        draw_rect(t, 64 * k + 2, 24, 64 * k + 60, 42, 88);
        draw_text(t, 64 * k + 10, 30, k % 2 == 0 ? "TALMY TV" : "KORVELL", 1, 125);
    }
    fill_rect(t, 0, 0, 319, 21, 0);
    fill_rect(t, 6, 7, 10, 11, live ? 143 : 148);
    ui_text(t, 15, 7, 1, 121, "%.30s  Q%d/%d", p->title, p->current + 1, p->question_count);

    ui_panel(t, 8, 46, 312, 92, 227, 117, 88);
    ui_text(t, 14, 52, 1, 88, "REPORTER (%.23s):", q->source);
    ui_text(t, 14, 65, 1, 255, "%.47s", q->headline);
    ui_text(t, 14, 77, 1, 121, "%.47s", q->question);
    fill_rect(t, 8, 95, 312, 102, 6);
    fill_rect(t, 110, 91, 114, 96, 143);
    fill_rect(t, 158, 91, 162, 96, 121);
    fill_rect(t, 206, 91, 210, 96, 88);

    const char* footer;
    if (!p->answered)
    {
        static const uint8_t TONE_COLOUR[3] = {50, 121, 148};
        for (int i = 0; i < 3; i++)
        {
            const int at = i == g_press_cursor;
            // Each answer panel is 35 pixels below the last, so the third spans rows 177 to 207.
            const int y0 = 107 + 35 * i;
            ui_panel(t, 10, y0, 310, 137 + 35 * i, at ? 81 : 0, at ? 121 : 240, 71);
            ui_text(t, 16, 112 + 35 * i, 1, at ? 121 : TONE_COLOUR[i], "%d: [%.9s]", i + 1,
                    q->tones[i]);
            ui_text(t, 16, 124 + 35 * i, 1, at ? 255 : 125, "%.43s", q->answers[i]);
        }
        footer = "UP/DN or 1-3:ANSWER   FIRE/ENTER:CONFIRM";
    }
    else
    {
        ui_panel(t, 10, 108, 310, 210, 0, 117, 71);
        fill_rect(t, 12, 110, 308, 124, 134);
        draw_text(t, 20, 114, "BREAKING SPORTS HEADLINE", 1, 121);
        ui_text(t, 18, 134, 1, 255, "%.55s", p->chosen_headline);
        // Clamps the chosen answer to 0..2 before it indexes the effects table, so an out-of-range
        // value shows the nearest answer's effects.
        const int a = p->chosen < 0 ? 0 : (p->chosen > 2 ? 2 : p->chosen);
        // Row 0 of effects is fans or public trust, and a negative value there colours the whole
        // line with 148.
        const uint8_t colour = q->effects[0][a] < 0 ? 148 : 50;
        // The referee career shows two effects (rows 0 and 2), the club career all three.
        if (p->kind == 1)
            ui_text(t, 18, 156, 1, colour, "PUBLIC TRUST: %+d%%    CONFED PTS: %+d",
                    q->effects[0][a], q->effects[2][a]);
        else
            ui_text(t, 18, 156, 1, colour, "FANS: %+d%%   BOARD: %+d%%   REP: %+d",
                    q->effects[0][a], q->effects[1][a], q->effects[2][a]);
        draw_text(t, 18, 182,
                  p->current + 1 < p->question_count ? "PRESS FIRE/ENTER FOR NEXT QUESTION >>"
                                                     : "PRESS FIRE/ENTER TO LEAVE PRESS ROOM >>",
                  1, live ? 121 : 88);
        footer = "FIRE / ENTER : CONTINUE";
    }
    fill_rect(t, 0, 218, 319, 239, 0);
    draw_text(t, 8, 226, footer, 1, 121);
}
