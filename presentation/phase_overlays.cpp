// phase_overlays.cpp -- the overlays of the match's special phases.
#include "presentation/phase_overlays.h"

// Empty until the phase overlays land.
void draw_pre_match(uint8_t* canvas, const MatchRecord* match, const TvChannel* channel, float time)
{
    (void)canvas;
    (void)match;
    (void)channel;
    (void)time;
}

void draw_free_kick_overlay(uint8_t* canvas, const MatchRecord* match, float time)
{
    (void)canvas;
    (void)match;
    (void)time;
}

void draw_restart_overlay(uint8_t* canvas, const MatchRecord* match, float time)
{
    (void)canvas;
    (void)match;
    (void)time;
}

void draw_penalty_overlay(uint8_t* canvas, const MatchRecord* match, float time)
{
    (void)canvas;
    (void)match;
    (void)time;
}

void draw_post_match(uint8_t* canvas, const MatchRecord* match, const TvChannel* channel,
                     float time)
{
    (void)canvas;
    (void)match;
    (void)channel;
    (void)time;
}

void draw_substitution_board(uint8_t* canvas, const MatchRecord* match, float time)
{
    (void)canvas;
    (void)match;
    (void)time;
}

void draw_stoppage_banner(uint8_t* canvas, const MatchRecord* match, float time)
{
    (void)canvas;
    (void)match;
    (void)time;
}
