// compositor.h -- one whole match frame on the 320 x 240 canvas.
//
// The only drawing entry point of the match screen. It lays, in order: the
// stadium, the far goal, the walk-out plinth, the players, officials and ball
// sorted by depth, the near goal, the lighting, the weather, the phase
// overlay, the scoreboard, the coach's or the referee's HUD, the radar, the
// event banner and the pause menu. Replays and VAR reviews hand the whole
// frame to the replay view. It reads the match and never writes it.
#pragma once

#include <stdint.h>

struct MatchRecord;

#define ACTOR_LIST_CAPACITY 26 // 22 players, the referee, 2 assistants, the ball

enum ActorKind : int32_t
{
    ACTOR_PLAYER = 0,
    ACTOR_REFEREE = 1,
    ACTOR_ASSISTANT = 2,
    ACTOR_BALL = 3,
};

struct ActorDrawEntry
{
    int32_t kind;  // ActorKind
    int32_t index; // team of a player, assistant 0 or 1, else 0
    int32_t slot;  // a player's slot 0..10, else 0
    float depth;   // pitch y; the ball's y + 1
};

struct ActorDrawList
{
    ActorDrawEntry entries[ACTOR_LIST_CAPACITY];
    int32_t count;
};

// Draws the match (and the pause menu when paused) at the UI time.
void kv_rndr_match(uint8_t* canvas, const MatchRecord* match, int32_t paused, float time);

// The frame's actors in view, farthest first (equal depths keep the order
// they were added in: home before away, slot order, then the officials).
void build_actor_list(const MatchRecord* match, ActorDrawList* list);
