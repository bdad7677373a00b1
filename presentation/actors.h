// actors.h -- everything that moves on the pitch, the weather over it and the
// pitch radar.
//
// The actor drawers turn the match record's bodies into figures at their
// projected ground points (the match camera, see pitch_projection.h) and add
// the markers a player reads: the control marker, cards, knocks, the
// officials' signals, the ball's shadow, height cross and flight trail. The
// weather is laid over the finished, lit scene in screen space.
#pragma once

#include <stdint.h>

struct MatchRecord;
struct TeamState;
struct PlayerState;

// One player of team (team_index 0 or 1); selected draws the control marker
// and the shot charge.
void draw_match_player(uint8_t* canvas, const MatchRecord* match, const TeamState* team,
                       const PlayerState* player, int32_t selected, int32_t team_index, float time);
void draw_referee(uint8_t* canvas, const MatchRecord* match, float time);
// Assistant 0 runs the left touchline, 1 the right.
void draw_assistant_referee(uint8_t* canvas, const MatchRecord* match, int32_t index, float time);
void draw_ball(uint8_t* canvas, const MatchRecord* match);

// Rain, snow, heat shimmer and the night sparkles, over the whole screen.
void draw_weather_fx(uint8_t* canvas, const MatchRecord* match, float time);
// The mini-map in the box (274, 172)-(315, 235).
void draw_pitch_radar(uint8_t* canvas, const MatchRecord* match, float time);

// The radar pixel of a pitch point.
int32_t radar_column(float x);
int32_t radar_row(float y);
