// entity.cpp -- the entity slots.
#include "simulation/entity.h"

EntitySlot g_entities[ENTITY_SLOTS];

// Empty until the entity update lands: the football game makes no entities.
void entity_update(Fixed dt)
{
    (void)dt;
}
