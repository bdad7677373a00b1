// tracks.cpp -- keyframe tracks and their players.
#include "simulation/tracks.h"

#include "simulation/playback.h"
#include "simulation/scene.h"
#include "simulation/sim_math.h"

// Indexed like the scene's objects in tracks_update; as a global it starts zeroed, so each player
// has no track and playing 0, and does nothing until track_player_start.
TrackPlayer g_track_players[TRACK_PLAYERS];

// Moves the time by speed times dt in the player's direction, then applies the mode: a loop wraps
// into 0..length, ping-pong clamps at an end and turns the direction, and any other mode clamps
// and clears playing, so later track_step calls return 0.
void play_advance(Fixed* time, int8_t* direction, int32_t* playing, int32_t mode, Fixed speed,
                  Fixed dt, Fixed length)
{
    Fixed step = sim_mul(speed, dt);
    Fixed t = *direction >= 0 ? sim_add(*time, step) : sim_sub(*time, step);
    if (mode == PLAY_LOOP)
    {
        if (t >= length)
        {
            if (length > 0)
            {
                // Loop example: length 10, time 9 and a step of 3 give 12, which wraps to 2.
                t %= length;
                if (t < 0)
                    t += length;
            }
            else
                t = 0;
        }
        if (t < 0)
            t = sim_add(t, length);
    }
    else if (mode == PLAY_PINGPONG)
    {
        if (t >= length)
        {
            t = length;
            *direction = -1;
        }
        else if (t <= 0)
        {
            t = 0;
            *direction = 1;
        }
    }
    else
    {
        if (t >= length)
        {
            t = length;
            *playing = 0;
        }
        if (t < 0)
        {
            t = 0;
            *playing = 0;
        }
    }
    *time = t;
}

// Returns j with key j at or before the time and key j + 1 after it, held to 0..key_count - 2. It
// walks from the cached key, so a step costs only the keys crossed. Example: key times 0, 1, 2, 3
// and time 2.5 walk from 0 to 2. Needs at least 2 keys.
uint16_t play_key_search(const Fixed* times, size_t stride, uint16_t key_count, uint16_t current,
                         Fixed time)
{
    uint16_t m = (uint16_t)(key_count - 2);
    uint16_t j = current < m ? current : m;
    while (j < m && time >= times[(size_t)(j + 1) * stride])
        j++;
    while (j > 0 && time < times[(size_t)j * stride])
        j--;
    return j;
}

// The weight of time between two key times: 0..1.0, 0 when they coincide.
static Fixed key_weight(Fixed time, Fixed t0, Fixed t1)
{
    Fixed span = sim_sub(t1, t0);
    // Example: keys at 1 and 3 with time 2 give 0.5; the clamping makes a time outside the segment
    // hold that segment's end key.
    Fixed w = span > 0 ? fx_div(sim_sub(time, t0), span) : 0;
    if (w < 0)
        w = 0;
    if (w > FX_ONE)
        w = FX_ONE;
    return w;
}

int track_init(KeyframeTrack* track, TrackKey* keys, int key_count, Fixed length)
{
    if (!track || !keys || key_count < 2 || key_count > UINT16_MAX)
        return 0;
    // Equal times pass, and that segment then weighs 0. The keys are kept by pointer, so they must
    // outlive the track.
    for (int i = 1; i < key_count; i++)
        if (keys[i].time < keys[i - 1].time)
            return 0;
    track->keys = keys;
    track->key_count = (uint16_t)key_count;
    track->length = length;
    return 1;
}

void track_player_start(TrackPlayer* player, KeyframeTrack* track, int32_t mode, Fixed speed)
{
    player->track = track;
    player->playing = 1;
    player->mode = mode;
    player->time = 0;
    player->speed = speed;
    player->direction = 1;
    player->current_key = 0;
}

int track_step(TrackPlayer* p, Fixed dt, FixVec4* position, FixMat4* rotation, Fixed* scalar)
{
    const KeyframeTrack* track = p->track;
    // A track of fewer than two keys never passes track_init; one written
    // by hand is skipped rather than read past its end.
    if (p->playing != 1 || !track || !track->keys || track->key_count < 2)
        return 0;
    play_advance(&p->time, &p->direction, &p->playing, p->mode, p->speed, dt, track->length);
    // The stride counts Fixed slots per key, so times[i * stride] is keys[i].time.
    uint16_t j = play_key_search(&track->keys[0].time, sizeof(TrackKey) / sizeof(Fixed),
                                 track->key_count, p->current_key, p->time);
    p->current_key = j;

    const TrackKey* a = &track->keys[j];
    const TrackKey* b = &track->keys[j + 1];
    Fixed w = key_weight(p->time, a->time, b->time);
    position->x = sim_lerp(a->x, b->x, w);
    position->y = sim_lerp(a->y, b->y, w);
    position->z = sim_lerp(a->z, b->z, w);
    position->w = FX_ONE;
    fx_rotation_matrix(sim_lerp(a->angle1, b->angle1, w), sim_lerp(a->angle2, b->angle2, w),
                       sim_lerp(a->angle3, b->angle3, w), rotation);
    *scalar = sim_lerp(a->scalar, b->scalar, w);
    return 1;
}

void tracks_update(Fixed dt, WorldScene* scene)
{
    int count = scene->object_count;
    // Objects past TRACK_PLAYERS are not moved, and an object whose player is stopped keeps its
    // last transform.
    if (count > TRACK_PLAYERS)
        count = TRACK_PLAYERS;
    for (int i = 0; i < count; i++)
    {
        SceneObject* o = &scene->objects[i];
        track_step(&g_track_players[i], dt, &o->position, &o->model.rotation, &o->model.scalar);
    }
}
