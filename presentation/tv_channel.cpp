// tv_channel.cpp -- choosing the broadcaster of a match.
#include "presentation/tv_channel.h"

#include <string.h>

#include "match/match_record.h"

// Channel row by region when the nation has none of its own.
static const uint8_t REGION_CHANNEL[6] = {1, 59, 67, 79, 85, 135};

// True when the field starts with a terminator; only the first byte is read, so the pointer must
// be valid.
static int code_empty(const char* field)
{
    return field[0] == '\0';
}

const TvChannel* tv_channel_or_feed(const TvChannel* channel)
{
    return channel ? channel : &TV_CHANNELS[0];
}

void pick_tv_channel(const MatchRecord* match, TvChannel* out)
{
    if (!out)
        return;
    if (!match)
    {
        *out = TV_CHANNELS[0];
        return;
    }
    const TeamState* home = &match->teams[0];
    const int region = home->style;
    const int stage = match->competition_stage;
    int row;
    // Region 6 from stage 3 on skips the nation lookup and takes row 0.
    if (region == 6 && stage >= 3)
        row = 0;
    else
    {
        // A match counts as a cup match from stage 2, in region 6, or when "CUP" appears within
        // the caption's bounded length.
        const int cup =
            stage >= 2 || region == 6 ||
            memmem(match->feed_caption, strnlen(match->feed_caption, sizeof(match->feed_caption)),
                   "CUP", 3) != nullptr;
        // Codes are four-byte fields: three characters are read at most.
        const char* key = match->nation_code;
        // An empty or "WLD" code falls back to the home team's code, but only when that one is
        // non-empty.
        if ((code_empty(key) || strncmp(key, "WLD", 3) == 0) && !code_empty(home->code))
            key = home->code;
        row = -1;
        // The first matching nation wins; a key still "WLD" reaches the last row, channel 0.
        for (int i = 0; i < NATION_CHANNEL_COUNT; i++)
            if (strncmp(NATION_CHANNELS[i].code, key, 3) == 0)
            {
                row = cup ? NATION_CHANNELS[i].cup : NATION_CHANNELS[i].league;
                break;
            }
        // An unmatched code uses the region table, e.g. region 2 gives row 67; any other region
        // gives row 0.
        if (row < 0)
            row = region >= 0 && region < 6 ? REGION_CHANNEL[region] : 0;
    }
    *out = TV_CHANNELS[row];
    // Only the copy takes the new layout; the shared table stays unchanged.
    if (stage >= 2)
        out->layout = 3;
}
