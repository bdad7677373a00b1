// match_sound.h -- the match's sound effects.
#pragma once

#include <stdint.h>

enum SfxId : int32_t
{
    SFX_SHORT_WHISTLE = 0,
    SFX_LONG_WHISTLE = 1,
    SFX_KICK = 2,
    SFX_POST = 3,
    SFX_CHEER = 4,
    SFX_GASP = 5,
    SFX_BOO = 6,
    SFX_UI_TICK = 7,
};

// Plays an effect at the volume (1.0 full) times the effects option, on the
// next of the effect channels 0..6; nothing without sound.
void play_sfx(int32_t id, float volume);
