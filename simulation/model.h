// model.h -- model records, vertex animation sets and the anim step.
//
// A model carries its mesh arrays, textures and up to eight animation sets.
// An animation set holds clips of whole-mesh key frames; the anim player
// morphs between two key frames, blends in from an earlier pose and fires
// sound events on key frames. The records are filled by a builder or a
// loader: anim_set_check and anim_player_start refuse data the step could
// read out of bounds.
#pragma once

#include <stdint.h>

#include "platform/fixed.h"

struct WorldScene;

#define ANIM_CLIPS          8
#define ANIM_SETS           8
#define MODEL_TEXTURES      32
#define ANIM_EVENT_NAME     12 // characters, zero-padded, no terminator when full
#define ANIM_EVENT_SOUND    1  // the only event kind acted on
#define MODEL_GENERAL_SLOTS 55
#define MODEL_EXTRA_SLOTS   16
#define MODEL_SINGLE_SLOTS  8
#define ANIM_PLAYERS        512

// Play modes of the track and anim players; any other value plays once.
#define PLAY_LOOP     1
#define PLAY_PINGPONG 2
#define PLAY_ONCE     0

struct AnimClip
{
    uint16_t first_key; // absolute key index in the set
    uint16_t key_count; // at least 2
    Fixed length;       // seconds
    uint8_t unread[8];
};
static_assert(sizeof(AnimClip) == 16, "AnimClip layout");

struct AnimEvent
{
    uint16_t frame; // absolute key index of the set
    uint16_t kind;  // ANIM_EVENT_SOUND plays the named sound
    char sound[ANIM_EVENT_NAME];
};
static_assert(sizeof(AnimEvent) == 16, "AnimEvent layout");

struct AnimSet
{
    AnimClip clips[ANIM_CLIPS];
    Fixed* key_times;     // every key of the set, clips one after another
    Fixed* vertex_frames; // key k, vertex v at (k * vertex_count + v) * 3: x, y, z
    void* aux;            // owned, freed with the set, not read
    AnimEvent* events;
    uint16_t event_count;
    uint16_t clip_count;   // at most 8
    uint16_t key_count;    // keys in the set
    uint16_t vertex_count; // per key frame, at most the model's vertex count
};

// One entry of a scene object's material table.
struct ModelMaterialEntry
{
    uint16_t unread0;
    uint16_t unread1;
    uint16_t material; // material slot
    uint16_t unread2;
};

struct ModelRecord
{
    uint16_t vertex_count;
    uint16_t index_count; // three per triangle
    // The seven mesh arrays, owned by the model.
    void* mesh_aux0;
    FixVec4* source_positions; // read by skinning
    void* mesh_aux1;
    FixVec4* source_normals; // read by skinning
    void* mesh_aux2;
    uint16_t* indices;
    ModelMaterialEntry* materials;  // a scene object's material table
    FixMat4 rotation;               // written by the object's track
    Fixed scalar;                   // written by the object's track
    void* textures[MODEL_TEXTURES]; // only the first texture_count are freed
    uint16_t texture_table[MODEL_TEXTURES];
    uint16_t texture_count;
    AnimSet* anim_sets[ANIM_SETS];
    uint8_t set_count;
    AnimSet* current_set;       // the set the anim player plays
    FixVec4* current_vertices;  // morph output, w = 1.0
    FixVec4* current_normals;   // rebuilt after every morph, w = 0
    FixVec4* blend_source;      // pose to blend from at a clip's start; null for none
    FixVec4* previous_vertices; // copy taken before each morph, allocated on first use
};

struct AnimPlayer
{
    int8_t clip;          // negative for none
    int32_t playing;      // exactly 1 plays
    int32_t mode;         // PLAY_LOOP, PLAY_PINGPONG, other: once
    Fixed time;           // seconds
    Fixed speed;          // time units per second
    int8_t direction;     // negative plays backward
    uint16_t current_key; // relative to the clip's first key
    Fixed blend_length;   // seconds, 0 for no blend
    Fixed blend_time;
};

struct ModelSlotGeneral
{
    uint8_t loaded;
    uint8_t in_use;
    int32_t id; // -1 none
    ModelRecord model;
};

struct ModelSlotExtra
{
    uint8_t loaded;
    uint8_t in_use;
    ModelRecord model;
};

struct ModelSlotSingle
{
    uint8_t loaded;
    uint8_t companion;
    ModelRecord model;
};

struct ModelSlots
{
    ModelSlotGeneral general[MODEL_GENERAL_SLOTS];
    ModelSlotExtra extra[MODEL_EXTRA_SLOTS];
    ModelSlotSingle single[MODEL_SINGLE_SLOTS];
};

extern ModelSlots g_models;
extern AnimPlayer g_anim_players[ANIM_PLAYERS]; // player i drives scene object i
extern int32_t g_anim_event_channel;            // 4..7, the next scene-object event sound

// Which caller runs the anim step: the scene objects or an entity. They
// differ in when the previous pose is copied, which event frames count and
// what they log.
enum AnimForm
{
    ANIM_FORM_SCENE = 0,
    ANIM_FORM_ENTITY = 1,
};

// Checks an animation set against its model before it is handed to a
// player: at most 8 clips, each with 2 or more keys inside the set's keys,
// and no more vertices per frame than the model has. 1 when usable.
int anim_set_check(const AnimSet* set, const ModelRecord* model);

// Starts a clip of the model's current set from its start. Refuses (0) a
// clip index outside the set's clips or a set that fails anim_set_check.
int anim_player_start(AnimPlayer* player, const ModelRecord* model, int clip, int32_t mode,
                      Fixed speed);

// One anim step of a player on a model; sounds play at sound_position.
void anim_step(AnimPlayer* player, ModelRecord* model, Fixed dt, const FixVec4* sound_position,
               AnimForm form);

// Steps the anim player of every scene object.
void anim_models_update(Fixed dt, WorldScene* scene);

// Recomputes the current normals from the current vertices and the index list.
void mesh_rebuild_normals(ModelRecord* model);

// Frees everything the model owns and clears it; a null model is ignored.
void model_free(ModelRecord* model);
// Frees every loaded model slot and resets the slot bytes (ids to -1).
void models_free_all(void);
