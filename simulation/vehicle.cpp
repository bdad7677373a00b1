// vehicle.cpp -- the 16.16 four-wheel vehicle.
#include "simulation/vehicle.h"

#include "simulation/entity.h"

// Empty until the vehicle lands: the football game makes no vehicle.
void vehicle_step_fixed(EntitySlot* entity, Fixed dt)
{
    (void)entity;
    (void)dt;
}
