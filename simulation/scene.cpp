// scene.cpp -- the world scene record and the scene reset.
#include "simulation/scene.h"

#include <string.h>

#include "simulation/collision.h"

WorldScene g_world_scene;
int32_t g_scene_lights[SCENE_AUX_SLOTS];
int32_t g_scene_triggers[SCENE_AUX_SLOTS];

void scene_reset(void)
{
    memset(g_props, 0, sizeof(g_props));
    memset(&g_prop_grid, 0, sizeof(g_prop_grid));
    for (int i = 0; i < MODEL_GENERAL_SLOTS; i++)
        g_models.general[i].id = -1;
}

int scene_material_slot(const WorldScene* scene, int16_t id)
{
    if (!scene || id >= 0)
        return -1;
    // Only negative ids get here, so ~id lies in 0..32767: high byte names the object, low byte
    // the table entry. For example, id -258 gives ~id 257, object 1, entry 1.
    int packed = ~(int)id; // 0..32767
    int object = packed >> 8;
    int entry = packed & 255;
    // Checks both the scene's count and the array size, so a count above SCENE_OBJECTS cannot
    // index past objects.
    if (object >= scene->object_count || object >= SCENE_OBJECTS)
        return -1;
    const ModelMaterialEntry* table = scene->objects[object].model.materials;
    if (!table)
        return -1;
    return table[entry].material;
}
