// tv_channel.h -- the fictional broadcaster of a match.
//
// Every match goes out on a regional channel chosen from the competition's
// nation, with a separate channel for cup matches. The stadium cache keeps a
// copy of the chosen row; the scoreboard, the TV bug, the banners, the phase
// overlays and the replay badge read their texts and colours from that copy.
#pragma once

#include <stdint.h>

struct MatchRecord;

#define TV_CHANNEL_COUNT     136
#define NATION_CHANNEL_COUNT 212

struct TvChannel
{
    const char* logo;       // one to five capitals beside the glyph
    const char* tag;        // one or two characters; empty: no tag box
    const char* full_name;  // up to 16 characters
    const char* short_name; // up to 11 characters
    uint8_t logo_style;     // 0..10, the glyph
    uint8_t layout;         // scoreboard layout 0..3
    // 0 main panel, 1 accent strip and tag box, 2 outlines and labels, 3 logo
    // text, 4 score box, 5 scoreboard outline, 6 banner header, 7 banner outline.
    uint8_t colours[8];
};

struct NationChannel
{
    char code[4];   // the nation's three-letter code
    uint8_t league; // channel row of league matches
    uint8_t cup;    // channel row of cup matches
};

extern const TvChannel TV_CHANNELS[TV_CHANNEL_COUNT];
extern const NationChannel NATION_CHANNELS[NATION_CHANNEL_COUNT];

// Copies the match's channel row into out (nothing without out; row 0, the
// world feed, without a match). From competition stage 2 the copy takes
// scoreboard layout 3.
void pick_tv_channel(const MatchRecord* match, TvChannel* out);

// The channel to draw with: the one given, or row 0, the world feed, for none.
const TvChannel* tv_channel_or_feed(const TvChannel* channel);
