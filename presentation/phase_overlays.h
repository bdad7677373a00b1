// phase_overlays.h -- what the broadcast lays over the pitch in the match's
// special phases: the walk-out, set pieces, penalties, stoppages,
// substitutions and the final whistle.
#pragma once

#include <stdint.h>

struct MatchRecord;
struct TvChannel;

void draw_pre_match(uint8_t* canvas, const MatchRecord* match, const TvChannel* channel,
                    float time);
void draw_free_kick_overlay(uint8_t* canvas, const MatchRecord* match, float time);
void draw_restart_overlay(uint8_t* canvas, const MatchRecord* match, float time);
void draw_penalty_overlay(uint8_t* canvas, const MatchRecord* match, float time);
void draw_post_match(uint8_t* canvas, const MatchRecord* match, const TvChannel* channel,
                     float time);
void draw_substitution_board(uint8_t* canvas, const MatchRecord* match, float time);
void draw_stoppage_banner(uint8_t* canvas, const MatchRecord* match, float time);
