// highlight_reels.h -- reel files ASSTS/KVDB/HGL_<slot>.SAV: a match's clips
// saved in the data folder, listed for the archive, loaded for the clip player.
#pragma once

#include <stdint.h>

#include "presentation/highlight_clips.h"

#define REEL_SLOTS        8
#define REEL_HEADER_BYTES 952
#define REEL_LINEUP_BYTES 31

// One saved reel in the archive list.
struct ReelSummary
{
    int32_t valid;
    int32_t slot;
    uint32_t sequence;
    int32_t clip_count;
    int32_t home_club;
    int32_t away_club;
    int32_t home_goals;
    int32_t away_goals;
    int32_t home_shootout_goals;
    int32_t away_shootout_goals;
    int32_t weather;
    int32_t kickoff_hour;
    uint8_t home_kit[3];
    uint8_t away_kit[3];
    char home_name[28];
    char away_name[28];
    char home_code[4];
    char away_code[4];
    char feed_caption[24];
    char motm_name[20];
    char motm_code[4];
    int32_t motm_rating; // tenths
    HighlightClip clips[HIGHLIGHT_MAX_CLIPS];
};

// A reel file's header as stored: little-endian fields at the RH_ offsets.
typedef uint8_t HighlightReelHeader[REEL_HEADER_BYTES];

// One reel loaded for the clip player; the header kept as stored.
struct HighlightReel
{
    int32_t loaded;
    int32_t slot;
    HighlightReelHeader header;
    HighlightClip clips[HIGHLIGHT_MAX_CLIPS];
    ReplayFrame* frames[HIGHLIGHT_MAX_CLIPS]; // owned
};

extern ReelSummary g_reel_list[REEL_SLOTS]; // g_reel_count of them in use (shell state)
extern HighlightReel g_loaded_reel;
extern MatchRecord g_clip_match; // the clip player's own record

// Writes the current match's clips to its reel: the slot written, or -1.
// A new match takes a free slot, else the oldest reel's; a slot holding
// something the game may not read is neither, so with only such slots and
// none free the reel is not saved.
int32_t save_highlight_reel(MatchRecord* match);
// Fills g_reel_list, newest first; the number of valid reels.
int32_t list_highlight_reels(void);
// 1 when the slot's reel is loaded and verified, else 0.
int32_t load_highlight_reel(int32_t slot, HighlightReel* reel);
void free_highlight_reel(HighlightReel* reel);
// 1 when the file was removed.
int32_t delete_highlight_reel(int32_t slot);
// Sets up g_clip_match and the ring for one clip of a loaded reel; 1 ok.
int32_t start_clip_replay(HighlightReel* reel, int32_t clip);
