// decision_panel.cpp -- the user referee's decision panel during the freeze.
//
// Only draws: the shell reads the keys, moves the selection and grades the
// call, so the labels and the key line are all the user learns of the keys.
#include "presentation/overlay_draw.h"
#include "presentation/decision_panel.h"

#include <stdio.h>

#include "match/match_record.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "presentation/pitch_projection.h"

enum
{
    CONTEXT_INCIDENT = 0,
    CONTEXT_BALL_OUT = 1,
    CONTEXT_GOAL_CHECK = 2,
};

// One choice box on rows 200..218.
struct PanelChoice
{
    int x0;
    int x1;
    int dx;
    const char* label;
};

// Any non-zero away selects teams[1]. Every caller prints the result with %.3s, so at most three
// characters reach the canvas.
static const char* team_code(const MatchRecord* m, int32_t away)
{
    return m->teams[away ? 1 : 0].code;
}

// Boxes, inner outlines and labels; the exceptions of the card step and the
// whistle's fifth choice are the caller's colours.
static void draw_choices(uint8_t* canvas, const MatchRecord* m, const PanelChoice* choices,
                         int count, int style, int card_step, int added_time_up)
{
    // A box is highlighted only when incident.selection equals its index, so a selection outside
    // 0..count-1 leaves every box unselected.
    for (int k = 0; k < count; k++)
    {
        const PanelChoice* c = &choices[k];
        const int selected = m->incident.selection == k;
        uint8_t fill = selected ? 81 : 227;
        uint8_t outline = selected ? 121 : 240;
        // Only the fifth box (index 4) takes this alternate fill and outline, and only while it is
        // unselected. A selected fifth box keeps the selected colours.
        if (!selected && added_time_up && k == 4)
        {
            fill = 13;
            outline = 148;
        }
        fill_rect(canvas, c->x0, 200, c->x1, 218, fill);
        draw_rect(canvas, c->x0, 200, c->x1, 218, outline);
        // The inner outline sits one pixel inside the box, on rows 201..217, and it does not
        // change with the selection.
        draw_rect(canvas, c->x0 + 1, 201, c->x1 - 1, 217, 71);
        uint8_t label = selected ? 121 : 255;
        if (card_step)
        {
            // This table is indexed by k and holds three entries, so a caller that sets card_step
            // must pass at most three choices. draw_card_step passes exactly three.
            static const uint8_t CARD_SELECTED[3] = {255, 121, 143};
            label = selected ? CARD_SELECTED[k] : 247;
        }
        draw_text(canvas, c->x0 + c->dx, 206, c->label, style, label);
    }
}

static void draw_goal_check(uint8_t* canvas, const MatchRecord* m, int b)
{
    char question[80];
    // Only offender_team 1 picks the away code. Every other value, including negative ones, shows
    // the home code.
    snprintf(question, sizeof(question),
             "GOAL CHECK (%.3s) - YOUR CALL:", team_code(m, m->incident.offender_team == 1));
    draw_text(canvas, 18, 180, question, 1, 121);
    if (m->var_advised)
        draw_text(canvas, 18, 190, "VAR ADVISES REVIEW [V] BEFORE CALL!", 1, b ? 121 : 148);
    else
        draw_text(canvas, 18, 190, "CONFIRM GOAL OR DISALLOW BUILDUP", 1, 88);
    static const char* const LABELS[3] = {"1:GOAL!", "2:OFFSIDE", "3:FOUL"};
    PanelChoice choices[3];
    for (int k = 0; k < 3; k++)
        choices[k] = {16 + 97 * k, 16 + 97 * k + 93, 14, LABELS[k]};
    draw_choices(canvas, m, choices, 3, 1, 0, 0);
    draw_text(canvas, 14, 223, "KEYS 1/2/3:DECIDE   V:CHECK VAR MONITOR", 1, 247);
}

static void draw_ball_out(uint8_t* canvas, const MatchRecord* m)
{
    char question[80], second[80];
    // Only incident kind 8 is worded as a throw-in. Every other kind is treated as an endline
    // restart.
    snprintf(question, sizeof(question), "%s - AWARD TO:",
             m->incident.kind == 8 ? "BALL OUT (THROW-IN)" : "ENDLINE (CORNER / GOAL KICK)");
    draw_text(canvas, 18, 180, question, 1, 121);
    snprintf(second, sizeof(second), "LINESMAN SIGNAL: %.3s",
             team_code(m, m->incident.assistant_call != 0));
    draw_text(canvas, 18, 190, second, 1, 88);
    // The labels live in this array, not inside the loop, because each PanelChoice keeps only a
    // pointer to its text. That text must still exist when draw_choices runs.
    char labels[2][28];
    PanelChoice choices[2];
    for (int k = 0; k < 2; k++)
    {
        snprintf(labels[k], sizeof(labels[k]), "[%d] %.3s", k + 1, team_code(m, k));
        // Two boxes, 126 wide at a pitch of 138: k=0 spans 26..152 and k=1 spans 164..290. Choice
        // 0 is always the home team and choice 1 the away team.
        choices[k] = {26 + 138 * k, 26 + 138 * k + 126, 26, labels[k]};
    }
    draw_choices(canvas, m, choices, 2, 2, 0, 0);
    draw_text(canvas, 14, 223, "L/R+FIRE OR 1/2:AWARD   V:VAR MONITOR", 1, 247);
}

static void draw_card_step(uint8_t* canvas, const MatchRecord* m)
{
    char question[80];
    snprintf(question, sizeof(question), "FOUL BY %.20s - CARD?",
             m->teams[m->incident.chosen_offender_team == 1 ? 1 : 0].name);
    draw_text(canvas, 18, 180, question, 1, 121);
    draw_text(canvas, 18, 190, "CHOOSE DISCIPLINARY ACTION:", 1, 88);
    const PanelChoice choices[3] = {
        {18, 108, 8, "N/1:NO CARD"}, {114, 204, 8, "Y/2:YELLOW"}, {210, 300, 8, "R/3:RED"}};
    // Passing card_step 1 makes draw_choices take the label colours from its three-entry table, or
    // 247 when unselected.
    draw_choices(canvas, m, choices, 3, 1, 1, 0);
    draw_text(canvas, 14, 223, "N/Y/R:CARD  BKSP:BACK  V:CHECK VAR", 1, 247);
}

static void draw_whistle(uint8_t* canvas, const MatchRecord* m, int b)
{
    draw_text(canvas, 18, 180, "WHISTLE BLOWN - CALL DECISION:", 1, 121);
    const int32_t* flags = m->officials.flag_signals;
    // The checks run in priority order. A raised flag (1) on either assistant wins over a waving
    // flag (6), and both win over the board-stage line.
    if (flags[0] == 1 || flags[1] == 1)
        draw_text(canvas, 18, 190, "LINESMAN FLAG IS UP (OFFSIDE)", 1, 148);
    else if (flags[0] == 6 || flags[1] == 6)
        draw_text(canvas, 18, 190, "LINESMAN WAVING FLAG (TOUCHLINE)", 1, 148);
    else if (m->board_stage < BOARD_ADDED_TIME_UP)
        draw_text(canvas, 18, 190, "FOUL ON HOME/AWAY AWARDS OPPONENT", 1, 88);
    else
        draw_text(canvas, 18, 190, "4TH: ADDED TIME UP - READY TO END HALF!", 1, b ? 121 : 148);

    char labels[5][24];
    snprintf(labels[0], sizeof(labels[0]), "1:PLAY");
    snprintf(labels[1], sizeof(labels[1]), "2:F-%.3s", team_code(m, 0));
    snprintf(labels[2], sizeof(labels[2]), "3:F-%.3s", team_code(m, 1));
    snprintf(labels[3], sizeof(labels[3]), "4:OFFS");
    // Period 1 ends with HT and period 3 with ET. Every other period, including unexpected values,
    // shows FT.
    const char* end = m->period == 1 ? "5:HT!" : (m->period == 3 ? "5:ET!" : "5:FT!");
    snprintf(labels[4], sizeof(labels[4]), "%s", end);
    // The fifth, end-of-half choice appears once board_stage is past BOARD_RUNNING. Before that
    // only four boxes are laid out and label 4 goes unused.
    const int five = m->board_stage > BOARD_RUNNING;
    const int count = five ? 5 : 4;
    PanelChoice choices[5];
    for (int k = 0; k < count; k++)
    {
        if (five)
            choices[k] = {12 + 60 * k, 12 + 60 * k + 57, 4, labels[k]};
        else
            choices[k] = {16 + 73 * k, 16 + 73 * k + 69, 6, labels[k]};
    }
    // The fifth box gets its alternate colours only at exactly BOARD_ADDED_TIME_UP. Later stages
    // still show five boxes, but with the normal colours.
    draw_choices(canvas, m, choices, count, 1, 0, m->board_stage == BOARD_ADDED_TIME_UP);
    draw_text(canvas, 14, 223,
              five ? "1-4:CALL  5/T:END HALF  V:VAR MONITOR"
                   : "KEYS 1/2/3/4:CALL   V:CHECK VAR MONITOR",
              1, 247);
}

void draw_decision_panel(uint8_t* canvas, const MatchRecord* match, float time)
{
    // A null canvas or a null match draws nothing.
    if (!canvas || !match)
        return;
    const MatchRecord* m = match;
    // b is the blink phase. It flips each time time*6 crosses a whole number, e.g. time 0.10 gives
    // trunc(0.6)=0 and time 0.20 gives trunc(1.2)=1.
    const int b = pitch_trunc(time * 6.0f) & 1;
    const int split = m->split_call_copy != 0;
    const int advised = m->var_advised != 0;

    // 1. The panel and its outlines.
    uint8_t outline = 121;
    // A split call blinks between two outline colours. Otherwise a VAR advice shows its colour
    // only on odd phases, and in every other case the outline stays steady.
    if (split)
        outline = b ? 148 : 121;
    else if (advised && b)
        outline = 88;
    // The black panel spans columns 8..312 and rows 142..234. Everything after this draws on top
    // of it, so it must come first.
    fill_rect(canvas, 8, 142, 312, 234, 0);
    draw_rect(canvas, 8, 142, 312, 234, outline);
    draw_rect(canvas, 9, 143, 311, 233, 71);

    // 2-3. The officials' headset lines.
    fill_rect(canvas, 10, 144, 310, 174, 227);
    draw_rect(canvas, 10, 144, 310, 174, split ? 148 : 88);
    char line[44];
    // Each headset text is copied with a precision limit, 35 characters here and 39 for the VAR
    // line. An empty source leaves line[0] zero, which selects the fixed fallback text.
    snprintf(line, sizeof(line), "%.35s", m->assistant_line);
    draw_text(canvas, 14, 147, line[0] ? line : "AR: MONITORING PLAY", 1, 148);
    snprintf(line, sizeof(line), "%.35s", m->fourth_line);
    draw_text(canvas, 14, 156, line[0] ? line : "4TH: READY ON HEADSET", 1, 125);
    snprintf(line, sizeof(line), "%.39s", m->var_line);
    draw_text(canvas, 14, 165, line[0] ? line : "VAR: STANDBY", 1, advised ? (b ? 121 : 88) : 50);

    // 4. The VAR camera badge, once the ring holds enough for a review.
    if (m->replay.held > 5)
    {
        fill_rect(canvas, 240, 147, 306, 160, advised && b ? 81 : 71);
        draw_rect(canvas, 240, 147, 306, 160, advised ? 121 : 88);
        draw_text(canvas, 245, 151, "V:VAR CAM", 1, advised ? 121 : 255);
    }

    // 5. A split call, or the referee's view of the pending incident.
    if (split)
    {
        fill_rect(canvas, 240, 162, 306, 173, b ? 134 : 13);
        draw_rect(canvas, 240, 162, 306, 173, 121);
        draw_text(canvas, 244, 165, "SPLIT CALL!", 1, 121);
    }
    else if (m->incident.pending)
    {
        overlay_view_class(canvas, 248, 165, "VIEW", m->incident.view);
    }

    // 6-7. Question, second line, choices and keys.
    if (m->incident.context == CONTEXT_GOAL_CHECK)
        draw_goal_check(canvas, m, b);
    else if (m->incident.context == CONTEXT_BALL_OUT)
        draw_ball_out(canvas, m);
    else if (m->incident.panel_step != 0)
        draw_card_step(canvas, m);
    else
        draw_whistle(canvas, m, b);
}
