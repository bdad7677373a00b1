// music.h -- the menu music on mixer voice 7: a playlist per kind of screen,
// F9 to mute, F10 to skip.
#pragma once

#include <stdint.h>

#include "platform/wav.h"

#define MUSIC_TRACKS 9
#define MUSIC_VOICE  7

extern const char* const MUSIC_TRACK_NAMES[MUSIC_TRACKS];

extern int32_t g_calendar_referee; // the calendar shows the referee career

// The music category of a screen with the conditions of the moment; -1 none.
int32_t screen_music_category(int32_t screen);

// Loads and plays track t (0..8); nothing without the sound bank and device.
void music_start_track(int32_t track);

// F9 and F10 of this frame; the caller skips the splash and the match.
void music_keys(void);

// Follows the category of the current screen.
void music_director(void);
