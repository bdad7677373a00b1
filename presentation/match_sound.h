// match_sound.h -- the match's sound effects and the crowd chants.
//
// Eight effects loaded once at start-up from ASSTS/SOUND (each synthesized when
// its file is missing or unusable) play on channels 0..6 in turn; eight chant
// recordings (no fallback) are chosen by the crowd director on channel 7.
#pragma once

#include <stdint.h>

#include "platform/wav.h"

struct MatchRecord;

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
    SFX_COUNT = 8,
};

#define CHANT_COUNT   8
#define CHANT_CHANNEL 7
#define SFX_RATE      22050

extern WavSample g_sfx_slots[SFX_COUNT];
extern WavSample g_chant_slots[CHANT_COUNT]; // a chant whose file did not load has no data
extern int32_t g_sfx_loaded;
extern int32_t g_sfx_next_voice; // 0..6
extern uint32_t g_sound_rng;     // synthesis noise and the chant choice
extern float g_chant_timer;      // seconds until the next chant may be chosen
extern int32_t g_last_chant;     // -1 none
extern int32_t g_chant_playing;  // a chant started by the director is meant to play

// Loads ASSTS/SOUND/<name>, then ../ASSTS/SOUND/<name>; 1 when one loaded.
int32_t load_sound_asset(WavSample* sample, const char* name);

// Loads the effects and chants once (a second call returns at once).
void load_match_sfx(void);

// Frees every effect and chant; the caller has stopped the mixer's channels.
void free_match_sfx(void);

void synth_whistle(WavSample* sample, float seconds);
void synth_crowd(WavSample* sample);

// Plays an effect at the volume (1.0 full) times the effects option, on the
// next effect channel; nothing without sound.
void play_sfx(int32_t id, float volume);

// Once per frame of a match: starts, ducks and stops the crowd chants.
void update_crowd_ambience(MatchRecord* match, float dt);
