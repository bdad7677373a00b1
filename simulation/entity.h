// entity.h -- the entity slots.
#pragma once

#include <stdint.h>

#include "platform/fixed.h"

#define ENTITY_SLOTS 32

#define ENTITY_ACTIVE  0x0001
#define ENTITY_MODEL   0x0002
#define ENTITY_SOUND   0x0004
#define ENTITY_EMITTER 0x0008
#define ENTITY_RAGDOLL 0x0010

struct SkinnedInstance
{
    int32_t ray_slot;   // the tracer's instance id
    uint8_t registered; // holds a tracer slot
    void* bones;        // heap buffers
    void* vertices;
    void* normals;
};

struct Model;

struct EntitySlot
{
    uint16_t flags;
    int8_t channel;  // bound mixer channel, -1 none
    int32_t emitter; // particle emitter index
    Model* model;
    SkinnedInstance* skinned;
    FixVec3 position;
    FixVec3 velocity;
};

extern EntitySlot g_entities[ENTITY_SLOTS];

// Updates the 32 slots; takes the mixer lock itself to move a bound channel.
void entity_update(Fixed dt);
