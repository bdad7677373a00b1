// highlight_clips.cpp -- the current match's highlight clips.
#include "presentation/highlight_clips.h"

#include <stdlib.h>
#include <string.h>

HighlightClip g_highlight_clips[HIGHLIGHT_MAX_CLIPS];
ReplayFrame* g_highlight_frames[HIGHLIGHT_MAX_CLIPS];
int32_t g_highlight_count;
int32_t g_highlight_unsaved;
int32_t g_highlight_slot = -1;
uint32_t g_highlight_sequence;

void capture_highlight(MatchRecord* match, int32_t kind, int32_t frames, int32_t key_frame,
                       float focus_x, float focus_y, float line_def_y, float line_att_y,
                       const char* title, const char* caption)
{
    // Empty until the highlight clip store lands.
    (void)match;
    (void)kind;
    (void)frames;
    (void)key_frame;
    (void)focus_x;
    (void)focus_y;
    (void)line_def_y;
    (void)line_att_y;
    (void)title;
    (void)caption;
}

void clear_match_highlights(void)
{
    for (int i = 0; i < HIGHLIGHT_MAX_CLIPS; i++)
    {
        free(g_highlight_frames[i]);
        g_highlight_frames[i] = nullptr;
    }
    memset(g_highlight_clips, 0, sizeof(g_highlight_clips));
    g_highlight_count = 0;
    g_highlight_unsaved = 0;
    g_highlight_sequence = 0;
    g_highlight_slot = -1;
}
