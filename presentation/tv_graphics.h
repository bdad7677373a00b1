// tv_graphics.h -- the broadcast's own graphics over the match: the
// scoreboard with its clock, the channel's TV bug and the lower-third banners.
#pragma once

#include <stdint.h>

struct MatchRecord;
struct TvChannel;

// The scoreboard, then the TV bug with the channel logo.
void draw_scoreboard(uint8_t* canvas, const MatchRecord* match, const TvChannel* channel,
                     float time);
// At most one lower-third banner.
void draw_event_banner(uint8_t* canvas, const MatchRecord* match, const TvChannel* channel,
                       float time);
