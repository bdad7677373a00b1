// scene.h -- the world scene record shared by the tracer and the world tick.
//
// One WorldScene describes a loaded 3D world: scene objects (a model with its
// track and animation players), lights, fog and liquid volumes, scene sounds
// and the gate word of the entity update. The engine clears it at start-up;
// the game never loads a world, so every count stays 0 and the gate 0.
#pragma once

#include <stdint.h>

#include "platform/fixed.h"
#include "simulation/model.h"

#define SCENE_LIGHTS    512
#define SCENE_OBJECTS   512
#define SCENE_SOUNDS    3010
#define SCENE_FOG       32
#define SCENE_LIQUIDS   16
#define SCENE_AUX_SLOTS 256 // the two scene arrays cleared beside the props

// A light of the scene, as the fog shafts and the tracer read it.
struct SceneLight
{
    Fixed x, y, z;
    uint8_t unread0[4];
    int32_t range; // whole world units, not 16.16
    int32_t type;
    uint8_t r, g, b;
    uint8_t inner_angle; // degrees
    uint8_t cone_angle;  // degrees, 0 = shines every way
    uint8_t shaft;       // 0 full, 1 no shaft, 2..255 = (v - 1) / 254
    int16_t pitch;       // degrees
    int16_t yaw;         // degrees
    uint8_t unread1[2];
    FixVec3 direction;
    Fixed cos_inner;
    Fixed cos_outer;
};
static_assert(sizeof(SceneLight) == 56, "SceneLight layout");

struct FogVolume
{
    Fixed cx, cy, cz;
    uint8_t unread0[4];
    Fixed hx, hy, hz; // half extents
    Fixed density;
    int16_t type;
    uint8_t enabled;
    uint8_t unread1;
};
static_assert(sizeof(FogVolume) == 36, "FogVolume layout");

// The liquid compile hashes these records as 44-byte blocks.
struct LiquidVolume
{
    Fixed cx, cy, cz;
    uint8_t unread0[4];
    Fixed hx, hy, hz; // half extents
    Fixed extinction;
    uint8_t unread1[3];
    uint8_t r, g, b;
    uint8_t unread2;
    uint8_t caustic_speed; // 0 reads as 64
    uint8_t caustic_strength;
    uint8_t enabled;
    uint8_t unread3[2];
};
static_assert(sizeof(LiquidVolume) == 44, "LiquidVolume layout");

// An object starts with its model record: the track writes the model's
// rotation and scalar and the object's position; the animation sounds of
// the object play at that position.
struct SceneObject
{
    ModelRecord model;
    FixVec4 position;
    int32_t has_model; // non-zero when the object owns a loaded model
};

struct SceneSound
{
    void* data;     // sound data block
    uint32_t owned; // the block belongs to this record
};

struct WorldScene
{
    int32_t light_count;
    int32_t object_count; // also bounds the world-scoped material ids
    int32_t sound_count;
    int32_t entity_gate; // the entity update runs only while this is 0 or more
    int32_t fog_count;
    int32_t liquid_count;
    SceneLight lights[SCENE_LIGHTS];
    SceneObject objects[SCENE_OBJECTS];
    SceneSound sounds[SCENE_SOUNDS];
    FogVolume fog[SCENE_FOG];
    LiquidVolume liquids[SCENE_LIQUIDS];
};

extern WorldScene g_world_scene;

// The two scene arrays that follow the props; the world unload clears them.
extern int32_t g_scene_lights[SCENE_AUX_SLOTS];
extern int32_t g_scene_triggers[SCENE_AUX_SLOTS];

// Start-up reset after the scene is cleared: props and prop grid to zero
// (the grid disabled), the id of every general model slot to -1.
void scene_reset(void);

// A negative material id m names entry (~m) mod 256 of object (~m) / 256's
// material table. Returns that entry's material slot, or -1 when the id is
// not negative, the object is at or past the object count, or has no table.
int scene_material_slot(const WorldScene* scene, int16_t id);
