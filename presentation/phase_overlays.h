// phase_overlays.h -- what the broadcast lays over the pitch in the match's
// special phases: the walk-out, set pieces, penalties, stoppages,
// substitutions and the final whistle. Each only draws, from the match
// record at the UI time in seconds; the input that moves aims, powers and
// cursors belongs to the match screen and the set-piece steps.
#pragma once

#include <stdint.h>

struct MatchRecord;
struct TvChannel;

// The walk-out presenter: coin toss, cup confetti, the panel of the stage
// and the progress bar.
void draw_pre_match(uint8_t* canvas, const MatchRecord* match, const TvChannel* channel,
                    float time);
// Free-kick aiming for a human side: curl preview, kick types, power bar.
void draw_free_kick_overlay(uint8_t* canvas, const MatchRecord* match, float time);
// Throw-in, corner and goal-kick aiming for a human side.
void draw_restart_overlay(uint8_t* canvas, const MatchRecord* match, float time);
// Penalty and shoot-out: the taker's aim and power, the keeper's dive.
void draw_penalty_overlay(uint8_t* canvas, const MatchRecord* match, float time);
// Full time: beams, fireworks, trophy and confetti by the celebration, and
// the closing panel.
void draw_post_match(uint8_t* canvas, const MatchRecord* match, const TvChannel* channel,
                     float time);
// The fourth official's substitution board.
void draw_substitution_board(uint8_t* canvas, const MatchRecord* match, float time);
// The whistle's banner with its marker on the pitch and the progress bar.
void draw_stoppage_banner(uint8_t* canvas, const MatchRecord* match, float time);

// The swap markers' travel on the substitution board for an entry timer
// that runs down from 2.4 s: 18 pixels a second, 0..36.
int32_t substitution_swap_offset(float timer);
