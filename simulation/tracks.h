// tracks.h -- keyframe tracks and animated models.
#pragma once

#include <stdint.h>

#include "platform/fixed.h"
#include "simulation/scene.h"

#define TRACK_PLAYERS 512
#define ANIM_PLAYERS  512

struct TrackPlayer
{
    int32_t object;
    int32_t track;
    Fixed time;
    int32_t flags;
};

struct AnimPlayer
{
    int32_t object;
    int32_t animation;
    Fixed frame;
    int32_t flags;
};

extern TrackPlayer g_track_players[TRACK_PLAYERS];
extern AnimPlayer g_anim_players[ANIM_PLAYERS];

void tracks_update(Fixed dt, WorldScene* scene);
void anim_models_update(Fixed dt, WorldScene* scene);
// Frees one model record's arrays and clears it.
void model_free(Model* model);
// Frees every model slot.
void models_free_all(void);
