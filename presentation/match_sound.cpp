// match_sound.cpp -- the match's sound effects.
#include "presentation/match_sound.h"

#include "platform/engine.h"
#include "presentation/sound_bank.h"
#include "shell/shell_state.h"

void play_sfx(int32_t id, float volume)
{
    if (!g_sfx_loaded || !g_sound_ready || !(g_sfx_gain > 0.001f) || id < 0 || id >= SFX_SLOTS)
        return;
    const WavSample* s = &g_sfx_slots[id];
    if (!s->data || s->length == 0)
        return;
    // Effects take channels 0..6 in turn: a new one cuts off the oldest.
    int channel = g_sfx_next_voice;
    if (channel < 0 || channel > 6)
        channel = 0;
    g_sfx_next_voice = (channel + 1) % 7;
    sound_play_centred(channel, s, volume * g_sfx_gain);
}
