// panel_draws.cpp -- the bench panel and the highlights archive pictures.
//
// Empty until the broadcast graphics and the replay view land: the screens
// that show them already run their keys over the same shell state.
#include "presentation/panel_draws.h"

void draw_highlights_archive(uint8_t* canvas)
{
    (void)canvas;
}

void draw_clip_player(uint8_t* canvas, const MatchRecord* match, int32_t clip_count)
{
    (void)canvas;
    (void)match;
    (void)clip_count;
}
