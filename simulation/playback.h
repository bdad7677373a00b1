// playback.h -- the clock and key search shared by track and anim players.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/fixed.h"

// time +/- (speed x dt) >> 16 by the direction, then wrapped by the mode
// over a clip or track of that length (loop, ping-pong or once; once ends
// playing at either end, ping-pong turns the direction).
void play_advance(Fixed* time, int8_t* direction, int32_t* playing, int32_t mode, Fixed speed,
                  Fixed dt, Fixed length);

// The key at or before the time, searched from the current key; times are
// read every stride words from the first key's. Needs 2 or more keys.
uint16_t play_key_search(const Fixed* times, size_t stride, uint16_t key_count, uint16_t current,
                         Fixed time);
