// scene.h -- the world scene record, props and scene reset.
#pragma once

#include <stdint.h>

#define SCENE_OBJECTS 256
#define SCENE_SOUNDS  64
#define PROP_RECORDS  256
#define PROP_GRID     32

struct Model
{
    void* meshes; // heap arrays
    void* textures;
    void* animations;
    int32_t mesh_count;
};

// Every object begins with its model record.
struct SceneObject
{
    Model model;
    int32_t in_use;
};

struct SceneSound
{
    uint8_t* data; // sample data
    int32_t owns_data;
    int32_t length;
};

struct WorldScene
{
    int32_t world_index; // negative: no world, entities are not updated
    int32_t object_count;
    SceneObject objects[SCENE_OBJECTS];
    int32_t sound_count;
    SceneSound sounds[SCENE_SOUNDS];
};

extern WorldScene g_world_scene;

struct PropRecord
{
    int32_t model;
    int32_t x, y, z;
    int32_t flags;
};

struct PropGrid
{
    int32_t origin_x, origin_z;
    int32_t cell_size;
    uint16_t cells[PROP_GRID][PROP_GRID];
};

extern PropRecord g_props[PROP_RECORDS];
extern PropGrid g_prop_grid;
// The two scene arrays that follow the props.
extern int32_t g_scene_lights[PROP_RECORDS];
extern int32_t g_scene_triggers[PROP_RECORDS];

// Resets the scene (props, prop grid, scene arrays and their defaults).
void scene_reset(void);
