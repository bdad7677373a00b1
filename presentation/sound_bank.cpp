// sound_bank.cpp -- the match's effects and crowd chants, loaded once.
#include "presentation/sound_bank.h"

int32_t g_sfx_loaded;
WavSample g_sfx_slots[SFX_SLOTS];
WavSample g_chant_slots[CHANT_SLOTS];
int32_t g_chant_active;
float g_chant_timer;

// Empty until the match sound bank lands.
void load_match_sfx(void) {}

int load_sound_asset(WavSample* sample, const char* name)
{
    // Empty until the match sound bank lands.
    (void)sample;
    (void)name;
    return 0;
}

// Empty until the match sound bank lands.
void update_crowd_ambience(MatchRecord* match, float dt)
{
    (void)match;
    (void)dt;
}
