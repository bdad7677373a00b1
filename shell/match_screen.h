// match_screen.h -- the live match screen: both players' controls, the pause
// menu, the bench panel, tactics, the referee's keys, and the end of the
// match.
#pragma once

#include <stdint.h>

#include "shell/shell_state.h"

// Reel saved for the match just played; -1 when none was saved.
extern int32_t g_last_reel;

// Scroll of the assessor report; the match sets it to 0 on the way there.

// The Match branch of the input pass; dt already capped at 0.05 s.
void match_screen_input(float dt);

// Player 1: the left of the keyboard and the first pad (A fire, B sprint).
void build_player_input(PlayerInput* out);
// Player 2: the right of the keyboard and the second pad.
void read_player2_input(PlayerInput* out);

// 1 when the user coaches that side of a manager's match.
int32_t can_user_sub(int32_t side);
// The side the user manages: 0, 1, or -1 (none, or referee mode).
int32_t user_team_side(void);

// Opens the bench panel on a side: pitch_slot 0..10 goes straight to the
// substitute step with that player chosen, -1 to the take-off step.
void open_bench_panel(int32_t side, int32_t pitch_slot, const char* message);

// The decision panel's keys while the referee's whistle holds the match.
void referee_decision_input(void);

// The one way out of a finished match: the reel saved into g_last_reel, the
// bench closed, the result handed on, the report screen opened.
void finish_match_day(void);
