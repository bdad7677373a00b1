// match_sound.cpp -- the match's sound effects.
#include "presentation/match_sound.h"

void play_sfx(int32_t id, float volume)
{
    // Empty until the match sound bank lands.
    (void)id;
    (void)volume;
}
