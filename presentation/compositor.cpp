// compositor.cpp -- one whole match frame on the 320 x 240 canvas.
#include "presentation/compositor.h"

// Empty until the match compositor lands.
void kv_rndr_match(uint8_t* canvas, const MatchRecord* match, int32_t paused, float time)
{
    (void)canvas;
    (void)match;
    (void)paused;
    (void)time;
}
