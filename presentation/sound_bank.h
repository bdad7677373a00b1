// sound_bank.h -- the match's effects and crowd chants, loaded once.
#pragma once

#include <stdint.h>

#include "platform/wav.h"

#define SFX_SLOTS   8
#define CHANT_SLOTS 8

extern int32_t g_sfx_loaded; // the bank has been loaded
extern WavSample g_sfx_slots[SFX_SLOTS];
extern WavSample g_chant_slots[CHANT_SLOTS];
extern int32_t g_chant_active; // a chant plays on voice 7
extern float g_chant_timer;

// Loads the effects and the chants, then resets the menu music state.
void load_match_sfx(void);

// ASSTS/SOUND/<name>, else ../ASSTS/SOUND/<name>; 1 when loaded.
int load_sound_asset(WavSample* sample, const char* name);

// The crowd chant director for this frame of the running match.
struct MatchRecord;
void update_crowd_ambience(MatchRecord* match, float dt);
