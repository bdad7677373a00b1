// replay_view.cpp -- the replay of the ring's window and the VAR monitor.
#include "presentation/replay_view.h"

// Empty until the replay view lands.
void draw_replay_view(uint8_t* canvas, const MatchRecord* source, float time)
{
    (void)canvas;
    (void)source;
    (void)time;
}
