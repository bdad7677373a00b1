// highlight_clips.cpp -- the current match's highlight clips.
#include "presentation/highlight_clips.h"

#include "match/match_record.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

HighlightClip g_highlight_clips[HIGHLIGHT_MAX_CLIPS];
ReplayFrame* g_highlight_frames[HIGHLIGHT_MAX_CLIPS];
int32_t g_highlight_count;
int32_t g_highlight_unsaved;
int32_t g_highlight_slot = -1;
uint32_t g_highlight_sequence;
uint32_t g_highlight_captures;

// Indexed by kind; any kind outside 0..3 gets "FOUL" when the default title is built below.
static const char* const KIND_LABELS[4] = {"GOAL", "PEN", "OFF", "CARD"};

// Makes room for a goal by dropping the newest clip that is not one; 0 when
// every clip is a goal.
static int drop_newest_non_goal(void)
{
    // Scans from the newest end. Shifting the later entries down keeps the rest in capture order,
    // with clips and frames moving together.
    for (int i = g_highlight_count - 1; i >= 0; i--)
    {
        if (g_highlight_clips[i].kind == HIGHLIGHT_GOAL)
            continue;
        free(g_highlight_frames[i]);
        for (int j = i; j < g_highlight_count - 1; j++)
        {
            g_highlight_clips[j] = g_highlight_clips[j + 1];
            g_highlight_frames[j] = g_highlight_frames[j + 1];
        }
        g_highlight_count -= 1;
        // The vacated tail entry is nulled and zeroed, so a later free in clear_match_highlights
        // is harmless.
        g_highlight_frames[g_highlight_count] = nullptr;
        memset(&g_highlight_clips[g_highlight_count], 0, sizeof(HighlightClip));
        return 1;
    }
    return 0;
}

void capture_highlight(MatchRecord* match, int32_t kind, int32_t frames, int32_t key_frame,
                       float focus_x, float focus_y, float line_def_y, float line_att_y,
                       const char* title, const char* caption)
{
    if (!match)
        return;
    const ReplayState* r = &match->replay;
    // Fewer than 8 held frames makes no clip at all.
    if (r->held < 8)
        return;
    if (g_highlight_count >= HIGHLIGHT_MAX_CLIPS)
    {
        // A full store takes only a goal, and only by evicting a non-goal clip.
        if (kind != HIGHLIGHT_GOAL || !drop_newest_non_goal())
            return;
    }
    // n is the smallest of the held frames, the request, HIGHLIGHT_MAX_FRAMES and the ring size.
    // For example, 120 held and 200 requested gives 76.
    int32_t n = r->held;
    if (frames < n)
        n = frames;
    if (n > HIGHLIGHT_MAX_FRAMES)
        n = HIGHLIGHT_MAX_FRAMES;
    if (n > REPLAY_RING_FRAMES)
        n = REPLAY_RING_FRAMES;
    if (n < 8)
        return;

    ReplayFrame* block = (ReplayFrame*)malloc((size_t)n * sizeof(ReplayFrame));
    if (!block)
        return;
    // This is the oldest of the n newest frames. C's % can be negative, so REPLAY_RING_FRAMES is
    // added before the second modulo. With write_index 10 and n 76, start is REPLAY_RING_FRAMES -
    // 66.
    int32_t start =
        ((r->write_index - n) % REPLAY_RING_FRAMES + REPLAY_RING_FRAMES) % REPLAY_RING_FRAMES;
    for (int32_t i = 0; i < n; i++)
        block[i] = g_replay_ring[(start + i) % REPLAY_RING_FRAMES];

    HighlightClip* c = &g_highlight_clips[g_highlight_count];
    memset(c, 0, sizeof(*c));
    c->kind = kind;
    // The match clock truncated to whole minutes, never below 1.
    int32_t minute = (int32_t)match->clock;
    c->minute = minute < 1 ? 1 : minute;
    c->team = -1;
    if (kind == HIGHLIGHT_GOAL && match->phase == PHASE_SHOOTOUT)
    {
        // A shoot-out goal is not in the goals list: it belongs to the kick taken now.
        int32_t t = match->penalty.kicking_team;
        if (t == 0 || t == 1)
            c->team = t;
    }
    else if (kind == HIGHLIGHT_GOAL && match->goal_count > 0)
    {
        // The last goal's index is clamped to the goals list, and that goal supplies both the team
        // and the minute.
        int32_t last = match->goal_count - 1;
        if (last >= MATCH_MAX_GOALS)
            last = MATCH_MAX_GOALS - 1;
        c->team = match->goals[last].team;
        c->minute = match->goals[last].minute;
    }
    else if (match->stoppage.offender_team == 0 || match->stoppage.offender_team == 1)
    {
        // Otherwise the stoppage's offender team. The team stays -1 when no case gives team 0 or
        // 1.
        c->team = match->stoppage.offender_team;
    }
    c->home_goals = match->teams[0].goals;
    c->away_goals = match->teams[1].goals;
    c->frame_count = n;
    // A negative key frame means the middle; a key frame past the end becomes the last frame.
    if (key_frame < 0)
        key_frame = n / 2;
    else if (key_frame >= n)
        key_frame = n - 1;
    c->key_frame = key_frame;
    c->focus_x = focus_x;
    c->focus_y = focus_y;
    c->line_def_y = line_def_y;
    c->line_att_y = line_att_y;
    // An absent or empty title becomes, for example, "GOAL HIGHLIGHT".
    if (title && title[0])
        snprintf(c->title, sizeof(c->title), "%s", title);
    else
        snprintf(c->title, sizeof(c->title), "%s HIGHLIGHT",
                 kind >= 0 && kind < 4 ? KIND_LABELS[kind] : "FOUL");
    // Without a caption it stays empty from the memset.
    if (caption && caption[0])
        snprintf(c->caption, sizeof(c->caption), "%s", caption);

    // The clip counts only from here, once every field is set.
    g_highlight_frames[g_highlight_count] = block;
    g_highlight_count += 1;
    g_highlight_unsaved = 1;
    g_highlight_captures += 1;
}

void clear_match_highlights(void)
{
    // Every pointer is freed, not only the first count, since emptied entries are kept null.
    for (int i = 0; i < HIGHLIGHT_MAX_CLIPS; i++)
    {
        free(g_highlight_frames[i]);
        g_highlight_frames[i] = nullptr;
    }
    memset(g_highlight_clips, 0, sizeof(g_highlight_clips));
    g_highlight_count = 0;
    g_highlight_unsaved = 0;
    // Resetting the slot and sequence makes the next save choose a slot afresh.
    g_highlight_sequence = 0;
    g_highlight_slot = -1;
}
