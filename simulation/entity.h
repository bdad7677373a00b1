// entity.h -- the entity slots and the entity update.
//
// 32 slots of moving things in the 3D world, each with an optional model,
// keyframe path, vertex animation with sound events, bound sound channel,
// particle emitter, physics body, vehicle or active ragdoll. A slot is in
// use while ENTITY_ACTIVE is set; a free slot is all zero. The game fills
// none, so the update walks 32 free slots every frame.
#pragma once

#include <stdint.h>

#include "platform/fixed.h"
#include "platform/wav.h"
#include "simulation/model.h"
#include "simulation/skinning.h"
#include "simulation/tracks.h"
#include "simulation/vehicle.h"

#define ENTITY_SLOTS 32

#define ENTITY_ACTIVE      0x0001
#define ENTITY_MODEL       0x0002 // the model pointer is valid
#define ENTITY_SOUND       0x0004 // a mixer channel follows the entity
#define ENTITY_CALLBACK    0x0010
#define ENTITY_PATH        0x0020
#define ENTITY_KILL        0x0040 // removed at its next update
#define ENTITY_BODY        0x0080
#define ENTITY_GRAVITY     0x0100
#define ENTITY_EMITTER     0x0200
#define ENTITY_VERTEX_ANIM 0x0400
#define ENTITY_VEHICLE     0x0800
#define ENTITY_RAGDOLL     0x1000

// Collision bits of a body.
#define ENTITY_COLLIDE_WORLD  0x01 // the static world and the props
#define ENTITY_COLLIDE_BODIES 0x02 // other bodies with this bit

#define SOUND_CACHE_SLOTS 16
#define SOUND_CACHE_NAME  16 // 15 characters and the terminator

struct EntitySlot;

// A contact handed to an entity by either physics mode; the normal points
// from the other body towards this one.
struct EntityContact
{
    int32_t entity;
    int32_t other; // -1 for the static world
    Fixed nx, ny, nz;
    Fixed depth;
};
static_assert(sizeof(EntityContact) == 24, "EntityContact layout");

typedef void (*EntityUpdateFn)(EntitySlot* entity, Fixed dt);
typedef void (*EntityContactFn)(EntitySlot* entity, const EntityContact* contact);

struct EntitySlot
{
    uint16_t flags;
    int32_t body_kind; // hand-off shape: non-zero capsule, 0 lets the height choose
    FixVec4 position;  // y up; w kept at 1.0
    FixVec3 velocity;  // units per second
    Fixed lifetime;    // seconds; 0 or less: unlimited
    Fixed age;
    ModelRecord* model;
    FixMat4 pose; // last row 0, 0, 0, 1
    Fixed scalar;
    int8_t sound_channel; // 0..7, negative for none
    Fixed radius;         // body radius, also the longest move of one step
    Fixed height;         // capsule height; for a model body of kind 0: < 0 box, 0 sphere
    uint8_t collision_bits;
    uint8_t grounded;
    TrackPlayer path;
    AnimPlayer anim;
    int32_t emitter; // owned particle emitter 0..511, negative for none
    EntityUpdateFn update;
    EntityContactFn on_contact;
    VehicleBlock vehicle;
    SkinnedInstance* skinned;
};

struct SoundCacheEntry
{
    char name[SOUND_CACHE_NAME];
    WavSample sample;
};

extern EntitySlot g_entities[ENTITY_SLOTS];
extern int32_t g_entity_event_channel; // 4..7, the next entity event sound
extern SoundCacheEntry g_sound_cache[SOUND_CACHE_SLOTS];
extern int32_t g_sound_cache_count;

// Names refused because they could leave the sound folder; each is logged
// once.
extern char g_sound_refused[SOUND_CACHE_SLOTS][SOUND_CACHE_NAME];
extern int32_t g_sound_refused_count;

// Steps the 32 slots; dt is the frame time from the frame timer.
void entity_update(Fixed dt);

// Advances a path player and writes position (w = 1.0), pose and scalar;
// nothing when it does not play a track.
void entity_path_step(TrackPlayer* player, Fixed dt, FixVec4* position, FixMat4* pose,
                      Fixed* scalar);

// The sound of that name from ASSTS/SOUND, loaded on first use; null when
// it does not load, the cache is full or the name is refused.
const WavSample* sound_cache_get(const char* name);

// 0 for a name that holds "/", "\" or "..".
int sound_name_safe(const char* name);
