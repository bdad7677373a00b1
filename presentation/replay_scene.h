// replay_scene.h -- the scratch match record a replay is drawn from.
#pragma once

#include <stdint.h>

struct MatchRecord;

// A full copy of the record being replayed, taken when a new replay starts
// and then rewritten every frame from the ring's blended frames.
extern MatchRecord g_replay_scene;

// Whether g_replay_scene holds a copy (0 at program start).
extern int32_t g_replay_scene_valid;
