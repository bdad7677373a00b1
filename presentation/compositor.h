// compositor.h -- one whole match frame on the 320 x 240 canvas.
#pragma once

#include <stdint.h>

struct MatchRecord;

// Draws the match (and the pause menu when paused) at the UI time.
void kv_rndr_match(uint8_t* canvas, const MatchRecord* match, int32_t paused, float time);
