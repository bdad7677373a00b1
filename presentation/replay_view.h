// replay_view.h -- the replay of the ring's window (the TV replay) and the
// pitchside VAR monitor, each drawn as a whole frame.
#pragma once

#include <stdint.h>

struct MatchRecord;

// The whole frame of a replay or VAR review of the source match.
void draw_replay_view(uint8_t* canvas, const MatchRecord* source, float time);
