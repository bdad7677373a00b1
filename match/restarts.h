// restarts.h -- stoppages, restarts and bookings.
#pragma once

#include <stdint.h>

#include "match/match_record.h"

// Whistles a stoppage; null texts are "RESTART" (label) or empty.
void call_stoppage(MatchRecord* match, int32_t kind, int32_t restart_phase, int32_t restart_team,
                   float spot_x, float spot_y, const char* label, const char* headline,
                   const char* detail, int32_t offender_team, int32_t offender_slot,
                   int32_t victim_team, int32_t victim_slot, int32_t card, float ref_target_x,
                   float ref_target_y);

// One tick of the phase Stoppage.
void run_stoppage(MatchRecord* match, float dt);

// Ends the stoppage and sets up its restart.
void take_restart(MatchRecord* match);

// Places a throw-in, corner, goal kick, free kick or offside free kick;
// returns the number of queued substitutions made.
int32_t place_restart(MatchRecord* match, int32_t restart_phase, int32_t team, float spot_x,
                      float spot_y, const char* label);

// Records a foul or card; returns the card given (0 foul, 1 yellow, 2 red).
// text_out receives up to 47 characters.
int32_t book_player(MatchRecord* match, int32_t team, int32_t slot, int32_t card, float spot_x,
                    float spot_y, char* text_out);
