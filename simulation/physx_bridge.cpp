// physx_bridge.cpp -- hand-off between the 16.16 entities and the rigid-body layer.
#include "simulation/physx_bridge.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "platform/clamp.h"
#include "platform/clock.h"
#include "simulation/collision.h"
#include "simulation/entity.h"
#include "simulation/physics.h"
#include "simulation/px_layer.h"
#include "simulation/ragdoll.h"
#include "simulation/ragdoll_bullet.h"
#include "simulation/skinning.h"

// Per-entity reset flags; vehicle_physx_bridge reads one and clears it on each call for that
// entity.
uint8_t g_vehicle_reset_requests[PX_ENTITIES];
// Together with g_px_uploaded_tris, identifies the last world that cooked successfully;
// px_upload_check compares both with the current world.
const WorldCollision* g_px_uploaded_world = nullptr;
uint32_t g_px_uploaded_tris = 0;

static float px_from_fixed(Fixed v)
{
    // Example: 65536 gives 1.0, 32768 gives 0.5 and -98304 gives -1.5.
    return (float)v * (1.0f / 65536.0f);
}

// Truncates towards zero; values past the 16.16 range (and NaN) would be
// undefined in C++, so they are held at its ends (NaN gives 0).
Fixed px_to_fixed(float f)
{
    // Example: 1.5 gives 98304; -0.00001 gives -0.655…, which truncates to 0.
    float v = f * 65536.0f;
    if (!(v == v))
        return 0;
    // 2147483520 is the largest float below 2^31, so any value at or past it saturates; e.g. f =
    // 40000 gives 2.62e9, which clamps to 2147483647.
    if (v >= 2147483520.0f)
        return 2147483647;
    if (v <= -2147483648.0f)
        return (Fixed)-2147483647 - 1;
    return (Fixed)v;
}

// ---- the world mesh -----------------------------------------------------------------------------

static void px_upload_check(void)
{
    const WorldCollision* w = &g_world_collision;
    if (!w->loaded || w->triangle_count == 0)
        return;
    // Re-uploads when there is no world actor, the world pointer changed, or its triangle count
    // changed. After a failed cook the actor is null, so the upload is retried on every call.
    if (!g_px_world_actor || g_px_uploaded_world != w || g_px_uploaded_tris != w->triangle_count)
        physx_upload_world(w);
}

void physx_upload_world(const WorldCollision* world)
{
    if (!g_px_ready)
        return;
    if (!world || !world->loaded || world->vertex_count < 3 || world->triangle_count == 0)
    {
        // An invalid world clears both the mesh and the upload record, so px_upload_check will not
        // match it.
        physx_release_world_mesh();
        g_px_uploaded_world = nullptr;
        g_px_uploaded_tris = 0;
        return;
    }
    uint32_t vcount = world->vertex_count, tcount = world->triangle_count;
    float* vertices = (float*)malloc((size_t)vcount * 3 * sizeof(float));
    uint32_t* indices = (uint32_t*)malloc((size_t)tcount * 3 * sizeof(uint32_t));
    if (!vertices || !indices)
    {
        free(vertices);
        free(indices);
        // Allocation failure keeps the previous mesh and upload record.
        return;
    }
    for (uint32_t i = 0; i < vcount; i++)
    {
        vertices[i * 3 + 0] = px_from_fixed(world->vertices[i].x);
        vertices[i * 3 + 1] = px_from_fixed(world->vertices[i].y);
        vertices[i * 3 + 2] = px_from_fixed(world->vertices[i].z);
    }

    uint32_t gathered = 0;
    // When objects or extra triangles exist, only their triangles are cooked: each object's range
    // (its cook range when cook_count is non-zero), then the extras. Each triangle is taken once,
    // and out-of-range indices are skipped.
    if (world->object_count > 0 || world->extra_count > 0)
    {
        uint8_t* used = (uint8_t*)calloc(tcount, 1);
        if (used)
        {
            auto take = [&](uint32_t t)
            {
                if (t >= tcount || used[t])
                    return;
                used[t] = 1;
                memcpy(&indices[gathered * 3], &world->triangles[t * 3], 3 * sizeof(uint32_t));
                gathered++;
            };
            uint32_t objects =
                world->object_count < COLLISION_OBJECTS ? world->object_count : COLLISION_OBJECTS;
            for (uint32_t o = 0; o < objects; o++)
            {
                uint32_t first = world->object_first[o], count = world->object_count_tris[o];
                if (world->cook_count[o].value != 0)
                {
                    first = world->cook_first[o].value;
                    count = world->cook_count[o].value;
                }
                for (uint32_t k = 0; k < count; k++)
                    take(first + k);
            }
            for (uint32_t k = 0; k < world->extra_count; k++)
                take(world->extra_triangles[k]);
            free(used);
        }
    }
    // Falls back to the whole triangle list when nothing was gathered, including when calloc
    // failed.
    if (gathered == 0)
    {
        memcpy(indices, world->triangles, (size_t)tcount * 3 * sizeof(uint32_t));
        gathered = tcount;
    }
    // The cooker gets every vertex but only the gathered triangles. On success the full tcount is
    // recorded because px_upload_check compares it with the world's triangle_count.
    if (physx_cook_world_mesh(vertices, vcount, indices, gathered))
    {
        g_px_uploaded_world = world;
        g_px_uploaded_tris = tcount;
    }
    // Freed on both paths; cooking copies the vertices and the remapped indices into its own
    // buffers.
    free(vertices);
    free(indices);
}

// ---- entity results -----------------------------------------------------------------------------

static void px_set_rotation(FixMat4* m, const float r[9])
{
    // The 3x3 row-major rotation fills the upper-left of the 4x4 matrix; translation stays zero
    // and m[15] is one.
    memset(m, 0, sizeof(*m));
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 3; col++)
            m->m[row * 4 + col] = px_to_fixed(r[row * 3 + col]);
    m->m[15] = FX_ONE;
}

void entity_import_float(EntitySlot* entity, const VehicleStepResult* result, int with_wheels)
{
    entity->position.x = px_to_fixed(result->position[0]);
    entity->position.y = px_to_fixed(result->position[1]);
    entity->position.z = px_to_fixed(result->position[2]);
    entity->position.w = FX_ONE;
    entity->velocity.x = px_to_fixed(result->velocity[0]);
    entity->velocity.y = px_to_fixed(result->velocity[1]);
    entity->velocity.z = px_to_fixed(result->velocity[2]);
    VehicleBlock* v = &entity->vehicle;
    v->angular_x = px_to_fixed(result->angular_velocity[0]);
    v->angular_y = px_to_fixed(result->angular_velocity[1]);
    v->angular_z = px_to_fixed(result->angular_velocity[2]);

    const float* r = result->rotation;
    px_set_rotation(&entity->pose, r);
    // The clamp keeps asinf defined when rounding pushes r[5] just past ±1. For an identity
    // rotation all three angles are 0; r[5] = -1 gives angle1 = π/2, or 102943 in fixed point.
    v->angle1 = px_to_fixed(asinf(clamp_f32(-r[5], -1.0f, 1.0f)));
    v->angle2 = px_to_fixed(atan2f(r[2], r[8]));
    v->angle3 = px_to_fixed(atan2f(r[3], r[4]));
    // With with_wheels 0, the wheel state is left as it was.
    if (!with_wheels)
        return;
    for (int i = 0; i < VEHICLE_WHEELS; i++)
    {
        const VehicleWheelResult* wr = &result->wheels[i];
        VehicleWheel* w = &v->wheels[i];
        // Any non-zero contact is stored as 1; the wheel load comes from the suspension force.
        w->contact = wr->contact ? 1 : 0;
        w->suspension_length = px_to_fixed(wr->suspension_length);
        w->compression = px_to_fixed(wr->compression);
        w->load = px_to_fixed(wr->suspension_force);
        w->steer_angle = px_to_fixed(wr->steer_angle);
        w->spin_angle = px_to_fixed(wr->spin_angle);
        w->spin_rate = px_to_fixed(wr->spin_rate);
        w->centre.x = px_to_fixed(wr->centre[0]);
        w->centre.y = px_to_fixed(wr->centre[1]);
        w->centre.z = px_to_fixed(wr->centre[2]);
        w->centre.w = FX_ONE;
        px_set_rotation(&w->matrix, wr->rotation);
    }
}

// ---- the per-frame step -------------------------------------------------------------------------

static uint8_t px_body_shape(const EntitySlot* e)
{
    // Model entities with body_kind 0 and height ≤ 0 become props: negative height gives a box,
    // zero gives a sphere. Everything else is a capsule.
    if (e->body_kind == 0 && (e->flags & ENTITY_MODEL) && e->height <= 0)
        return e->height < 0 ? PX_SHAPE_BOX : PX_SHAPE_SPHERE;
    return PX_SHAPE_CAPSULE;
}

void physx_entity_step(Fixed dt)
{
    // Static buffers are reused across calls; records are filled only for entities that are both
    // active and bodies.
    static PhysxBodyRecord records[ENTITY_SLOTS];
    static PhysxBodyResult results[ENTITY_SLOTS];
    static PhysxContact contacts[PX_CONTACTS];

    px_upload_check();

    int32_t count = 0;
    for (int32_t i = 0; i < ENTITY_SLOTS; i++)
    {
        EntitySlot* e = &g_entities[i];
        if ((e->flags & (ENTITY_ACTIVE | ENTITY_BODY)) != (ENTITY_ACTIVE | ENTITY_BODY))
            continue;
        // While profiling, bodies are only marked grounded and stopped. They are not listed, so
        // physx_step removes their actors.
        if (g_tick_profiling)
        {
            e->grounded = 1;
            e->velocity.x = e->velocity.y = e->velocity.z = 0;
            continue;
        }
        PhysxBodyRecord* r = &records[count++];
        r->entity = i;
        r->position[0] = px_from_fixed(e->position.x);
        r->position[1] = px_from_fixed(e->position.y);
        r->position[2] = px_from_fixed(e->position.z);
        r->velocity[0] = px_from_fixed(e->velocity.x);
        r->velocity[1] = px_from_fixed(e->velocity.y);
        r->velocity[2] = px_from_fixed(e->velocity.z);
        r->radius = px_from_fixed(e->radius);
        r->height = px_from_fixed(e->height);
        r->collision_bits = e->collision_bits;
        r->gravity = (e->flags & ENTITY_GRAVITY) ? 1 : 0;
        r->shape = px_body_shape(e);
    }
    // When this returns, physx_step is not called, so actors of entities that are no longer listed
    // stay until a later call reaches it.
    if (count == 0 && g_px_vehicle_count <= 0 && g_ragdoll_count <= 0)
        return;

    int32_t contact_count = 0;
    int32_t n = physx_step(px_from_fixed(dt), records, count, results, contacts, 0, &contact_count);

    // Results are indexed by k in record order, not by entity.
    for (int32_t k = 0; k < n; k++)
    {
        const PhysxBodyResult* r = &results[k];
        if (r->entity < 0 || r->entity >= ENTITY_SLOTS)
            continue;
        EntitySlot* e = &g_entities[r->entity];
        if ((e->flags & (ENTITY_ACTIVE | ENTITY_BODY)) != (ENTITY_ACTIVE | ENTITY_BODY))
            continue;
        e->grounded = r->grounded;
        e->position.x = px_to_fixed(r->position[0]);
        e->position.y = px_to_fixed(r->position[1]);
        e->position.z = px_to_fixed(r->position[2]);
        e->velocity.x = px_to_fixed(r->velocity[0]);
        e->velocity.y = px_to_fixed(r->velocity[1]);
        e->velocity.z = px_to_fixed(r->velocity[2]);
        // Rotation is written only for props on model entities.
        if (r->rotation_valid && (e->flags & ENTITY_MODEL))
            px_set_rotation(&e->pose, r->rotation);
        // The push-out runs on the written-back position of entities that collide with the world.
        if (e->collision_bits & ENTITY_COLLIDE_WORLD)
            props_push_out(&e->position, e->radius);
    }

    if (g_px_vehicle_count > 0)
    {
        // Chassis state is read after the step and imported without wheels; wheel data is written
        // by vehicle_physx_bridge.
        for (int32_t i = 0; i < ENTITY_SLOTS; i++)
        {
            EntitySlot* e = &g_entities[i];
            const PhysxVehicle* v = &g_px_vehicles[i];
            if ((e->flags & (ENTITY_ACTIVE | ENTITY_VEHICLE)) != (ENTITY_ACTIVE | ENTITY_VEHICLE) ||
                !v->active || !v->chassis)
                continue;
            btTransform pose = px_dynamic_pose(v->chassis);
            btQuaternion q = pose.getRotation();
            btVector3 lv = v->chassis->body->getLinearVelocity();
            btVector3 av = v->chassis->body->getAngularVelocity();
            VehicleStepResult res;
            memset(&res, 0, sizeof(res));
            for (int k = 0; k < 3; k++)
            {
                res.position[k] = pose.getOrigin()[k];
                res.velocity[k] = lv[k];
                res.angular_velocity[k] = av[k];
            }
            quat_to_matrix(PxQuatF{q.x(), q.y(), q.z(), q.w()}, res.rotation);
            entity_import_float(e, &res, 0);
        }
    }
    for (int32_t e = 0; e < ENTITY_SLOTS && e < RAGDOLL_RECORDS; e++)
        if ((g_entities[e].flags & ENTITY_ACTIVE) && (g_entities[e].flags & ENTITY_RAGDOLL))
            ragdoll_pose_readback(&g_entities[e], e);

    // Contacts arrive sorted by entity, then by other. Each one fires the entity's callback only
    // if the entity is active, has ENTITY_CALLBACK set and has a callback.
    for (int32_t k = 0; k < contact_count; k++)
    {
        const PhysxContact* c = &contacts[k];
        if (c->entity < 0 || c->entity >= ENTITY_SLOTS)
            continue;
        EntitySlot* e = &g_entities[c->entity];
        if (!(e->flags & ENTITY_ACTIVE) || !(e->flags & ENTITY_CALLBACK) || !e->on_contact)
            continue;
        EntityContact ec;
        ec.entity = c->entity;
        ec.other = c->other;
        ec.nx = px_to_fixed(c->nx);
        ec.ny = px_to_fixed(c->ny);
        ec.nz = px_to_fixed(c->nz);
        ec.depth = px_to_fixed(c->depth);
        e->on_contact(e, &ec);
    }
}

// ---- the vehicle --------------------------------------------------------------------------------

void physx_vehicle_half_extents(Fixed body_radius, Fixed body_length, float out[3])
{
    // In 16.16, 29492 is about 0.45 and 32769 just over 0.5; smaller bodies get the default box.
    // Example: radius 65536 and length 196608 give 1.0, 0.42 and 1.5 + 1.0 = 2.5.
    if (body_radius < 29492 || body_length < 32769)
    {
        out[0] = 0.95f;
        out[1] = 0.42f;
        out[2] = 2.1f;
        return;
    }
    out[0] = px_from_fixed(body_radius);
    out[1] = 0.42f;
    out[2] = px_from_fixed(body_length) * 0.5f + px_from_fixed(body_radius);
}

int vehicle_physx_bridge(EntitySlot* entity, Fixed dt)
{
    // Returns 1 only when the vehicle was stepped and its result imported into the entity.
    if (g_physics_mode != 1 || !g_px_ready || !entity || !(entity->flags & ENTITY_VEHICLE))
        return 0;
    // The pointer must lie inside g_entities so that the subtraction below gives its slot index.
    if (entity < g_entities || entity >= g_entities + ENTITY_SLOTS ||
        !(entity->flags & ENTITY_ACTIVE))
        return 0;
    int32_t index = (int32_t)(entity - g_entities);

    // Makes sure the vehicle steps against the current world mesh.
    px_upload_check();

    const VehicleBlock* v = &entity->vehicle;
    VehicleState s;
    // Zeroed so every field not set below is 0.
    memset(&s, 0, sizeof(s));
    s.entity = index;
    s.position[0] = px_from_fixed(entity->position.x);
    s.position[1] = px_from_fixed(entity->position.y);
    s.position[2] = px_from_fixed(entity->position.z);
    s.velocity[0] = px_from_fixed(entity->velocity.x);
    s.velocity[1] = px_from_fixed(entity->velocity.y);
    s.velocity[2] = px_from_fixed(entity->velocity.z);
    s.angles[0] = px_from_fixed(v->angle1);
    s.angles[1] = px_from_fixed(v->angle2);
    s.angles[2] = px_from_fixed(v->angle3);
    s.angular_velocity[0] = px_from_fixed(v->angular_x);
    s.angular_velocity[1] = px_from_fixed(v->angular_y);
    s.angular_velocity[2] = px_from_fixed(v->angular_z);
    s.mass = px_from_fixed(v->mass);
    physx_vehicle_half_extents(v->body_radius, v->body_length, s.half_extents);
    s.throttle = px_from_fixed(v->throttle);
    s.steer = px_from_fixed(v->steer);
    s.brake = px_from_fixed(v->brake);
    s.handbrake = v->handbrake;
    s.drive_force = px_from_fixed(v->drive_force);
    s.brake_force = px_from_fixed(v->brake_force);
    s.max_steer_angle = px_from_fixed(v->max_steer_angle);
    s.steer_rate = px_from_fixed(v->steer_rate);
    s.linear_damping = px_from_fixed(v->linear_damping);
    s.angular_damping = px_from_fixed(v->angular_damping);
    s.anti_roll = px_from_fixed(v->anti_roll);
    s.reset = g_vehicle_reset_requests[index];
    // The request is consumed even if the step below fails.
    g_vehicle_reset_requests[index] = 0;
    for (int i = 0; i < VEHICLE_WHEELS; i++)
    {
        const VehicleWheel* w = &v->wheels[i];
        VehicleWheelParams* p = &s.wheels[i];
        p->mount[0] = px_from_fixed(w->mount.x);
        p->mount[1] = px_from_fixed(w->mount.y);
        p->mount[2] = px_from_fixed(w->mount.z);
        p->rest_length = px_from_fixed(w->rest_length);
        p->travel = px_from_fixed(w->travel);
        p->stiffness = px_from_fixed(w->stiffness);
        p->damper = px_from_fixed(w->damper);
        p->radius = px_from_fixed(w->radius);
        p->grip = px_from_fixed(w->grip);
        p->steered = w->steered ? 1 : 0;
        p->driven = w->driven ? 1 : 0;
    }

    VehicleStepResult result;
    if (!physx_vehicle_step(px_from_fixed(dt), &s, &result, nullptr))
        return 0;
    // Wheels are imported here; physx_entity_step imports vehicles without them.
    entity_import_float(entity, &result, 1);
    return 1;
}

// ---- removal ------------------------------------------------------------------------------------

static void px_remove_one(int32_t index)
{
    // Body actor removal checks its own range, so it runs before the range test; vehicle and
    // ragdoll release run only for valid indices.
    physx_remove_body_actor(index);
    if (index < 0 || index >= PX_ENTITIES)
        return;
    physx_remove_vehicle(index);
    ragdoll_release(index);
}

void physx_remove_entity(int32_t index)
{
    if (!g_px_ready)
        return;
    // A negative index removes every entity's body, vehicle and ragdoll.
    if (index < 0)
    {
        for (int32_t i = 0; i < PX_ENTITIES; i++)
            px_remove_one(i);
        return;
    }
    px_remove_one(index);
}
