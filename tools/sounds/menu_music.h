// menu_music.h -- the nine menu-music tracks, composed note by note.
//
// Each track is a loop of whole bars, at least 30 seconds long, rendered
// around a ring: a note still sounding at the last bar rings on into the
// first, and the reverb runs round twice, so the loop has no seam. The same
// bytes come out every time.
#pragma once

#include "wave.h"

#define MENU_MUSIC_TRACKS 9

// Track 0..8 (KV_BGM0..KV_BGM8); an empty wave when the score has a fault
// (a line that does not fill its bars), which the caller reports.
Wave menu_music_track(int track);
