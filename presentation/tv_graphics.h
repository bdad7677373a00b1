// tv_graphics.h -- the broadcast's own graphics over the match: the channel's
// logo glyph and TV bug in the top right corner, the scoreboard with its
// clock and momentum bar in the top left, and the lower-third banners.
//
// They only draw, in palette indexes, from the match record and the channel
// the stadium cache chose; every text field of the record is read at most to
// its size, so a record read back from a file cannot run a text past its end.
#pragma once

#include <stdint.h>

struct MatchRecord;
struct TvChannel;

// The channel's glyph inside the TV bug (x 244..254, y 6..14), by its logo
// style 1..10; any other style draws the plain ball-and-stripes glyph.
void draw_channel_logo(uint8_t* canvas, const TvChannel* channel);

// The TV bug: channel panel, logo, tag box, live row with its label, and the
// kick-off time and weather box below it.
void draw_tv_bug(uint8_t* canvas, const MatchRecord* match, const TvChannel* channel, float time);

// The scoreboard (or the walk-out's LIVE strip), then the TV bug.
void draw_scoreboard(uint8_t* canvas, const MatchRecord* match, const TvChannel* channel,
                     float time);

// At most one lower-third banner, the first that applies of: goal, opening
// kick-off, card, injury, substitution, touchline tactics, match banner.
void draw_event_banner(uint8_t* canvas, const MatchRecord* match, const TvChannel* channel,
                       float time);

// Which banner draw_event_banner would show now (0 none).
enum EventBanner
{
    BANNER_NONE = 0,
    BANNER_GOAL = 1,
    BANNER_KICK_OFF = 2,
    BANNER_CARD = 3,
    BANNER_INJURY = 4,
    BANNER_SUBSTITUTION = 5,
    BANNER_TACTIC = 6,
    BANNER_MATCH = 7,
};
int32_t event_banner_kind(const MatchRecord* match);

// The scoreboard clock's text for a period and a clock in game minutes:
// "MM:SS", or the added time of a period ("45+2'").
void scoreboard_clock_text(int32_t period, float clock, char* out, int32_t cap);

// The screen column where the momentum bar turns from home to away.
int32_t momentum_split(float momentum);
