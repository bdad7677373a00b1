// tracks.h -- keyframe tracks and their players.
//
// A track is a list of keys (time, position, three angles, a scalar) that a
// player walks through, interpolating between the two keys around its time.
// Scene object i follows track player i; an entity follows its own path
// player. tracks.h also brings in the model records, which the engine frees
// with the tracks' owner.
#pragma once

#include <stdint.h>

#include "platform/fixed.h"
#include "simulation/model.h"

#define TRACK_PLAYERS 512

struct TrackKey
{
    Fixed time; // seconds, ascending
    Fixed x, y, z;
    Fixed angle1, angle2, angle3; // radians, in fx_rotation_matrix order
    Fixed scalar;
};
static_assert(sizeof(TrackKey) == 32, "TrackKey layout");

struct KeyframeTrack
{
    TrackKey* keys;
    uint16_t key_count; // at least 2
    Fixed length;       // seconds, the time of the track's end
};

struct TrackPlayer
{
    KeyframeTrack* track; // null for none
    int32_t playing;      // exactly 1 plays
    int32_t mode;         // PLAY_LOOP, PLAY_PINGPONG, other: once
    Fixed time;
    Fixed speed;
    int8_t direction;     // negative plays backward
    uint16_t current_key; // the key at or before the time
};

extern TrackPlayer g_track_players[TRACK_PLAYERS];

// Fills a track over the caller's keys. Refuses (0) fewer than 2 keys or
// keys out of time order; the track is left untouched then.
int track_init(KeyframeTrack* track, TrackKey* keys, int key_count, Fixed length);

// Starts a player on a track from time 0, forward.
void track_player_start(TrackPlayer* player, KeyframeTrack* track, int32_t mode, Fixed speed);

// Advances the player by dt and writes the interpolated position (w = 1.0),
// the rotation and the scalar. Nothing happens unless the player plays a
// track. Returns 1 when it wrote the outputs.
int track_step(TrackPlayer* player, Fixed dt, FixVec4* position, FixMat4* rotation, Fixed* scalar);

// Steps the track player of every scene object into the object.
void tracks_update(Fixed dt, WorldScene* scene);
