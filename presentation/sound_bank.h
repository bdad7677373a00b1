// sound_bank.h -- the match's effects and crowd chants, loaded once.
//
// Eight effects loaded at start-up from ASSTS/SOUND (each synthesized when its
// file is missing or unusable) play on mixer channels 0..6 in turn; eight
// chant recordings (no fallback) are chosen by the crowd director on channel 7.
#pragma once

#include <stdint.h>

#include "platform/wav.h"

#define SFX_SLOTS     8
#define CHANT_SLOTS   8
#define CHANT_CHANNEL 7
#define SFX_RATE      22050

extern int32_t g_sfx_loaded; // the bank has been loaded
extern WavSample g_sfx_slots[SFX_SLOTS];
extern WavSample g_chant_slots[CHANT_SLOTS]; // a chant whose file did not load has no data
extern int32_t g_chant_active;               // a chant started by the director plays on voice 7
extern float g_chant_timer;                  // seconds until the next chant may be chosen
extern int32_t g_last_chant;                 // -1 none
extern int32_t g_sfx_next_voice;             // 0..6
extern uint32_t g_sound_rng;                 // synthesis noise and the chant choice

// Loads the effects and the chants, then resets the menu music state; a
// second call returns at once.
void load_match_sfx(void);

// Frees every effect and chant; the caller has stopped the mixer's channels.
void free_match_sfx(void);

// ASSTS/SOUND/<name>, else ../ASSTS/SOUND/<name>; 1 when loaded.
int load_sound_asset(WavSample* sample, const char* name);

void synth_whistle(WavSample* sample, float seconds);
void synth_crowd(WavSample* sample);

// Starts the sample as a plain centred sound on the channel at the gain (0..1).
void sound_play_centred(int channel, const WavSample* sample, float gain);

// The crowd chant director for this frame of the running match.
struct MatchRecord;
void update_crowd_ambience(MatchRecord* match, float dt);
