// referee_panel.cpp -- the referee's decision panel keys: the call after a
// whistle, the card for a foul, the ball out and the goal check. The panel's
// state lives in the match's incident block, shared with its drawing.
#include "match/match_record.h"
#include "match/officials_comms.h"
#include "match/referee_mode.h"
#include "platform/input.h"
#include "shell/career_ui.h"
#include "shell/match_screen.h"
#include "shell/menu_input.h"

// Values of incident.context. The input switch sends only the ball-out and goal-check values to
// their own handlers; 0 and any other value take the call-and-card path.
enum
{
    CONTEXT_INCIDENT = 0,
    CONTEXT_BALL_OUT = 1,
    CONTEXT_GOAL_CHECK = 2,
};

// Left or Right over n choices, each with a tick.
static void cycle_selection(Incident* in, int n)
{
    if (menu_left_pressed())
    {
        // Adding n - 1 instead of subtracting 1 keeps the sum non-negative, so Left wraps round:
        // with selection 0 and n 4, (0 + 3) % 4 gives 3.
        in->selection = (in->selection + n - 1) % n;
        ui_tick();
    }
    if (menu_right_pressed())
    {
        in->selection = (in->selection + 1) % n;
        ui_tick();
    }
}

static void goal_check(MatchRecord* m)
{
    Incident* in = &m->incident;
    cycle_selection(in, 3);
    // -1 means nothing was decided this frame. A number key decides directly, whatever is
    // highlighted, and is tested before Enter.
    int decision = -1;
    if (g_key_pressed[SC_1])
        decision = 0;
    else if (g_key_pressed[SC_2])
        decision = 1;
    else if (g_key_pressed[SC_3])
        decision = 2;
    else if (menu_confirm_pressed())
        decision = in->selection;
    if (decision >= 0)
        grade_decision(m, decision, 0);
}

static void ball_out(MatchRecord* m)
{
    Incident* in = &m->incident;
    if (menu_left_pressed() || menu_right_pressed())
    {
        // With only two choices both arrows just toggle, and any value other than 0 becomes 0.
        in->selection = in->selection == 0 ? 1 : 0;
        ui_tick();
    }
    int decision = -1;
    if (g_key_pressed[SC_1])
        decision = 0;
    else if (g_key_pressed[SC_2])
        decision = 1;
    else if (menu_confirm_pressed())
        decision = in->selection;
    if (decision >= 0)
        grade_decision(m, decision, 0);
}

static void card_step(MatchRecord* m)
{
    Incident* in = &m->incident;
    cycle_selection(in, 3);
    // The call being carded is the offender team plus one, so team 0 gives 1 and team 1 gives 2,
    // the same numbers as the call step's rows 1 and 2. The keys below grade that call with 0, 1
    // or 2 as the third argument.
    const int32_t decision = in->chosen_offender_team + 1;
    if (g_key_pressed[SC_N] || g_key_pressed[SC_1])
        grade_decision(m, decision, 0);
    else if (g_key_pressed[SC_Y] || g_key_pressed[SC_2])
        grade_decision(m, decision, 1);
    else if (g_key_pressed[SC_R] || g_key_pressed[SC_3])
        grade_decision(m, decision, 2);
    else if (g_key_pressed[SC_BACKSPACE])
    {
        // Backspace returns to the call step with the highlight back on the row that opened the
        // card step.
        in->panel_step = 0;
        in->selection = decision;
        ui_tick();
    }
    else if (menu_confirm_pressed())
        grade_decision(m, decision, in->selection);
}

// Starting at 0 puts the card step's highlight on its first of three choices.
static void open_card_step(Incident* in, int32_t foul_side)
{
    in->panel_step = 1;
    in->chosen_offender_team = foul_side;
    in->selection = 0;
    ui_tick();
}

static void call_step(MatchRecord* m)
{
    Incident* in = &m->incident;
    // While the board is up a fifth choice, decision 4, is reachable by the arrows, by 5 or by T.
    const int board_up = m->board_stage > 0;
    cycle_selection(in, board_up ? 5 : 4);
    if (g_key_pressed[SC_1] || g_key_pressed[SC_P])
        grade_decision(m, 0, 0);
    else if (g_key_pressed[SC_2])
        open_card_step(in, 0);
    else if (g_key_pressed[SC_3])
        open_card_step(in, 1);
    else if (g_key_pressed[SC_4])
        grade_decision(m, 3, 0);
    else if (board_up && (g_key_pressed[SC_5] || g_key_pressed[SC_T]))
        grade_decision(m, 4, 0);
    else if (menu_confirm_pressed())
    {
        // Rows 1 and 2 open the card step for team 0 or 1 instead of grading; every other row is
        // graded with its own index.
        if (in->selection == 1 || in->selection == 2)
            open_card_step(in, in->selection - 1);
        else
            grade_decision(m, in->selection, 0);
    }
}

void referee_decision_input(void)
{
    MatchRecord* m = &g_match;
    // V skips the rest of the frame's input only when open_var_review returns nonzero; otherwise
    // the panel keys are read as usual.
    if (g_key_pressed[SC_V] && open_var_review(m))
        return;
    switch (m->incident.context)
    {
    case CONTEXT_GOAL_CHECK:
        goal_check(m);
        break;
    case CONTEXT_BALL_OUT:
        ball_out(m);
        break;
    default:
        // panel_step 1 is the card step; any other value is the call step.
        if (m->incident.panel_step == 1)
            card_step(m);
        else
            call_step(m);
        break;
    }
}
