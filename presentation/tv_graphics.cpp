// tv_graphics.cpp -- the broadcast's own graphics over the match.
#include "presentation/tv_graphics.h"

// Empty until the broadcast graphics land.
void draw_scoreboard(uint8_t* canvas, const MatchRecord* match, const TvChannel* channel,
                     float time)
{
    (void)canvas;
    (void)match;
    (void)channel;
    (void)time;
}

void draw_event_banner(uint8_t* canvas, const MatchRecord* match, const TvChannel* channel,
                       float time)
{
    (void)canvas;
    (void)match;
    (void)channel;
    (void)time;
}
