// skinning.cpp -- skinned characters and their bone spheres.
#include "simulation/skinning.h"

#include <stdlib.h>

#include "render3d/mesh_slots.h"
#include "simulation/entity.h"

void skinned_instance_free(EntitySlot* entity)
{
    if (!entity || !entity->skinned)
        return;
    SkinnedInstance* s = entity->skinned;
    if (s->registered)
        raymesh_free_slot(s->slot_id);
    s->registered = 0;
    free(s->positions);
    free(s->normals);
    free(s->previous_positions);
    free(s);
    entity->skinned = nullptr;
    entity->model = nullptr;
    entity->flags &= (uint16_t) ~(ENTITY_MODEL | ENTITY_RAGDOLL);
}
