// scene.cpp -- the world scene record, props and scene reset.
#include "simulation/scene.h"

#include <string.h>

WorldScene g_world_scene;
PropRecord g_props[PROP_RECORDS];
PropGrid g_prop_grid;
int32_t g_scene_lights[PROP_RECORDS];
int32_t g_scene_triggers[PROP_RECORDS];

void scene_reset(void)
{
    // The scene defaults are filled in once the world scene lands.
    memset(g_props, 0, sizeof(g_props));
    memset(&g_prop_grid, 0, sizeof(g_prop_grid));
    memset(g_scene_lights, 0, sizeof(g_scene_lights));
    memset(g_scene_triggers, 0, sizeof(g_scene_triggers));
}
