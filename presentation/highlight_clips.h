// highlight_clips.h -- the current match's highlight clips.
#pragma once

#include <stdint.h>

#include "presentation/replay_ring.h"

#define HIGHLIGHT_MAX_CLIPS  12
#define HIGHLIGHT_MAX_FRAMES 76

// One stored clip: 132 bytes, also a record of the reel file.
struct HighlightClip
{
    int32_t kind; // HighlightKind
    int32_t minute;
    int32_t team;
    int32_t home_goals;
    int32_t away_goals;
    int32_t frame_count;
    int32_t key_frame;
    float focus_x;
    float focus_y;
    float line_def_y;
    float line_att_y;
    char title[40];
    char caption[48];
};
static_assert(sizeof(HighlightClip) == 132, "reel files hold 132-byte clips");

extern HighlightClip g_highlight_clips[HIGHLIGHT_MAX_CLIPS];
extern ReplayFrame* g_highlight_frames[HIGHLIGHT_MAX_CLIPS]; // owned, null when empty
extern int32_t g_highlight_count;
extern int32_t g_highlight_unsaved;
extern int32_t g_highlight_slot; // reel slot of this match, -1 until saved
extern uint32_t g_highlight_sequence;
// Clips captured since start-up, never reset: the shell compares it to tell
// that a tick added a clip, even when the store was full and one was replaced.
extern uint32_t g_highlight_captures;

// Stores the newest frames of the ring as a clip of the current match.
void capture_highlight(MatchRecord* match, int32_t kind, int32_t frames, int32_t key_frame,
                       float focus_x, float focus_y, float line_def_y, float line_att_y,
                       const char* title, const char* caption);

// Frees and forgets every clip of the previous match.
void clear_match_highlights(void);
