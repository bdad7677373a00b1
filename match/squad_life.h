// squad_life.h -- substitutions, injuries, the AI coach and the man of the match.
#pragma once

#include <stdint.h>

#include "match/match_record.h"

// 0 refused, 1 made (with the board), 2 queued until the ball is dead.
int32_t request_substitution(MatchRecord* match, int32_t team, int32_t slot, int32_t bench);

// The swap itself, without the board: 1 made, 0 refused.
int32_t perform_substitution(MatchRecord* match, int32_t team, int32_t slot, int32_t bench);

// Makes the queued substitutions, then resumes the given phase; the number made.
int32_t apply_queued_subs(MatchRecord* match, int32_t resume_phase);

// Best available substitute for a role, or -1.
int32_t pick_bench_replacement(const TeamState* team, int32_t role);

void injure_player(MatchRecord* match, int32_t team, int32_t slot, int32_t force_severe);
// The same from inside a foul judgement: a computer side's substitution for a
// badly injured victim is queued for the restart rather than made at once, so
// the stoppage that follows treats the victim, not his substitute.
void injure_fouled_player(MatchRecord* match, int32_t team, int32_t slot, int32_t force_severe);
void update_ai_coach(MatchRecord* match, int32_t team, float dt);
void consider_substitution(MatchRecord* match, int32_t team, float dt);
void compute_man_of_match(MatchRecord* match);
const char* mentality_name(int32_t mentality);
// The three-letter code the HUDs and the tactics banner show (BUS, CTR, BAL, PRS, CRT).
const char* mentality_code(int32_t mentality);
