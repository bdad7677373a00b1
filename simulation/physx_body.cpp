// physx_body.cpp -- entity body actors, the cooked world mesh and the step.
//
// One dynamic actor per listed entity body, rebuilt only when its shape
// really changes; props simulate freely unless the entity layer moved them,
// characters are placed by the entity layer every step. The static world
// is one triangle mesh.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "platform/console.h"
#include "platform/hash.h"
#include "simulation/physx.h"
#include "simulation/physx_bridge.h"
#include "simulation/px_layer.h"
#include "simulation/ragdoll.h"

// Smallest radius any body shape is built with; a record with a smaller, zero or negative radius
// gets this size, while rec->radius still keeps the record's own value for the rebuild test.
#define PX_MIN_RADIUS       0.02f
// Largest change in radius or height that px_sync_body still treats as the same shape, so the
// existing actor is kept.
#define PX_REBUILD_EPSILON  1e-4f
// Limit on the summed per-axis difference (|dx|+|dy|+|dz|) between a prop's record and its last
// simulated state; above it the record's position or velocity is pushed into the actor.
#define PX_TELEPORT_EPSILON 0.05f
// Weld cell size: each coordinate is divided by this and rounded to an integer key.
#define PX_WELD_TOLERANCE   0.001f
#define PX_COOK_FAILURE     3 // cooking result: the mesh data is invalid

// ---- body actors --------------------------------------------------------------------------------

void physx_remove_body_actor(int32_t entity)
{
    // Out-of-range entities are ignored, so callers may pass any index.
    if (entity < 0 || entity >= PX_ENTITIES)
        return;
    PhysxActorRecord* rec = &g_px_actors[entity];
    if (rec->actor)
        px_dynamic_release(rec->actor);
    // Zeroing clears exists, actor and the cached shape fields, so the keep test in px_sync_body
    // fails and the next sync rebuilds the actor.
    memset(rec, 0, sizeof(*rec));
}

void physx_create_body_actor(const PhysxBodyRecord* record)
{
    int32_t e = record->entity;
    if (e < 0 || e >= PX_ENTITIES)
        return;
    // The old actor is always removed first, so a call that returns early below leaves the entity
    // with no actor and a zeroed record.
    physx_remove_body_actor(e);
    if (!g_px_ready || !g_px_scene || !g_px_material_world)
        return;

    float r = record->radius > PX_MIN_RADIUS ? record->radius : PX_MIN_RADIUS;
    // Boxes and spheres are props (prop material, density 25, damping, free rotation). A capsule
    // record is never a prop, even when it is built as a sphere because its height is too small.
    int prop = record->shape == PX_SHAPE_BOX || record->shape == PX_SHAPE_SPHERE;
    const PxMaterial* material =
        prop && g_px_material_prop ? g_px_material_prop : g_px_material_world;

    btCollisionShape* shape = nullptr;
    btTransform local = btTransform::getIdentity();
    btVector3 com(0.0f, 0.0f, 0.0f);
    float volume;
    if (record->shape == PX_SHAPE_BOX)
    {
        // Bullet shapes are placed into 16-byte aligned memory with placement new; every path that
        // frees them calls the destructor and then btAlignedFree.
        btBoxShape* box = (btBoxShape*)btAlignedAlloc(sizeof(btBoxShape), 16);
        if (box)
        {
            // Cube with half extent r on each axis. Margin example: r = 0.1 gives 0.025; any r
            // from 0.16 up gets 0.04.
            new (box) btBoxShape(btVector3(r, r, r));
            // Bullet takes the margin from inside the half extents: keep it
            // well below the smallest box.
            box->setMargin(r < 0.16f ? r * 0.25f : 0.04f);
        }
        shape = box;
        // Volume of the full cube (2r)^3, e.g. r = 0.5 gives 1.0; a null box is caught by the
        // !shape check below.
        volume = 8.0f * r * r * r;
    }
    else
    {
        // Negative heights count as 0; a capsule needs h above 0.01, otherwise it falls back to a
        // sphere of radius r.
        float h = record->height > 0.0f ? record->height : 0.0f;
        if (record->shape == PX_SHAPE_CAPSULE && h > 0.01f)
        {
            // Upright capsule from the origin (its lower hemisphere's centre)
            // to h above it; its centre of mass is its middle.
            void* mem = btAlignedAlloc(sizeof(btCapsuleShape), 16);
            shape = mem ? new (mem) btCapsuleShape(r, h) : nullptr;
            local.setOrigin(btVector3(0.0f, h * 0.5f, 0.0f));
            com = local.getOrigin();
            // Cylinder plus the two hemispheres. Example r = 0.3, h = 1.2: 0.339 + 0.113 = 0.452,
            // so at density 10 the mass is about 4.52.
            volume = (float)M_PI * r * r * h + 4.0f / 3.0f * (float)M_PI * r * r * r;
        }
        else
        {
            void* mem = btAlignedAlloc(sizeof(btSphereShape), 16);
            shape = mem ? new (mem) btSphereShape(r) : nullptr;
            volume = 4.0f / 3.0f * (float)M_PI * r * r * r;
        }
    }
    if (!shape)
    {
        // Both failure reports leave the entity with no actor and the record still zeroed by the
        // earlier remove.
        g_px_error_callback.reportError(PX_ERROR_OUT_OF_MEMORY, "body shape", "physx_body.cpp",
                                        __LINE__);
        return;
    }

    float density = prop ? 25.0f : 10.0f;
    // Example: a prop box with r = 0.5 has volume 1.0 and mass 25.
    float mass = density * volume;
    btVector3 inertia;
    // Inertia comes from the shape about its own centre, with the mass computed above.
    shape->calculateLocalInertia(mass, inertia);
    btVector3 p(record->position[0], record->position[1], record->position[2]);
    PxRigidDynamic* a = px_dynamic_create(p, btQuaternion::getIdentity(), shape, local, com, mass,
                                          inertia, material);
    if (!a)
    {
        g_px_error_callback.reportError(PX_ERROR_OUT_OF_MEMORY, "body actor", "physx_body.cpp",
                                        __LINE__);
        // The actor was not created, so nothing owns the shape yet. It is destroyed here, matching
        // the placement new above.
        shape->~btCollisionShape();
        btAlignedFree(shape);
        return;
    }
    // Props get light linear and angular damping. Characters get a zero angular factor so contacts
    // never tip them, and no damping, because px_sync_body sets their pose and velocity every
    // step.
    if (prop)
        a->body->setDamping(px_damping_to_bullet(0.06f), px_damping_to_bullet(0.1f));
    else
    {
        a->body->setAngularFactor(btVector3(0.0f, 0.0f, 0.0f));
        a->body->setDamping(0.0f, 0.0f);
    }
    px_dynamic_set_gravity(a, record->gravity != 0);
    // Stored as e + 1 so that 0 stays free for the static world body, which is set to 0 when the
    // world mesh is cooked.
    a->body->setUserIndex(e + 1);
    // When bit value 2 is set in collision_bits, bit value 4 is added to the mask too; e.g. bits 3
    // give mask 7, bits 1 give mask 1.
    uint32_t mask = record->collision_bits | ((record->collision_bits & 2) ? 4u : 0u);
    px_dynamic_add(a, PX_GROUP_BODY, mask);
    // Bullet sets the world's gravity on add; the record decides.
    px_dynamic_set_gravity(a, record->gravity != 0);
    px_set_linear_velocity(
        a, btVector3(record->velocity[0], record->velocity[1], record->velocity[2]));

    // The record is filled only after success. Radius and height are stored unclamped so they
    // compare directly with the next record. Position and velocity are the baseline for the prop
    // teleport test.
    PhysxActorRecord* rec = &g_px_actors[e];
    rec->actor = a;
    rec->radius = record->radius;
    rec->height = record->height;
    memcpy(rec->position, record->position, sizeof(rec->position));
    memcpy(rec->velocity, record->velocity, sizeof(rec->velocity));
    rec->collision_bits = record->collision_bits;
    rec->shape = record->shape;
    rec->exists = 1;
}

// ---- the world mesh -----------------------------------------------------------------------------

static void px_mesh_free(PxTriangleMesh* m)
{
    if (!m)
        return;
    // Accepts null and partly built meshes: each part is freed only if it was set, and the shape
    // is destroyed before the vertex array it refers to.
    if (m->shape)
    {
        m->shape->~btBvhTriangleMeshShape();
        btAlignedFree(m->shape);
    }
    if (m->array)
    {
        m->array->~btTriangleIndexVertexArray();
        btAlignedFree(m->array);
    }
    free(m->vertices);
    free(m->indices);
    free(m);
}

void physx_release_world_mesh(void)
{
    if (g_px_world_actor)
    {
        // The body is removed from the scene only if it was added and the scene still exists. It
        // is destroyed before the mesh because it refers to the mesh shape.
        if (g_px_world_actor->in_world && g_px_scene)
            g_px_scene->removeRigidBody(g_px_world_actor->body);
        g_px_world_actor->body->~btRigidBody();
        btAlignedFree(g_px_world_actor->body);
        free(g_px_world_actor);
        g_px_world_actor = nullptr;
    }
    px_mesh_free(g_px_world_mesh);
    g_px_world_mesh = nullptr;
}

// Merges vertices that fall in the same 0.001 cell; fills remap with the
// merged index of every vertex and returns the merged count (0 on failure).
static uint32_t px_weld(const float* v, uint32_t count, float* out, uint32_t* remap)
{
    // Power of two of at least 16 and at least twice count, so the table is at most half full and
    // & (size - 1) works as the modulus; e.g. count 100 gives 256.
    uint32_t size = 16;
    while (size < count * 2u)
        size <<= 1;
    uint32_t* table = (uint32_t*)malloc(size * sizeof(uint32_t));
    // Room for one key per input vertex, which is the case where nothing merges.
    int64_t* keys = (int64_t*)malloc((size_t)count * 3 * sizeof(int64_t));
    if (!table || !keys)
    {
        free(table);
        free(keys);
        return 0;
    }
    // Setting every byte to 0xFF makes each slot 0xFFFFFFFF, the empty marker.
    memset(table, 0xFF, size * sizeof(uint32_t));
    uint32_t merged = 0;
    for (uint32_t i = 0; i < count; i++)
    {
        int64_t k[3];
        for (int c = 0; c < 3; c++)
            k[c] = (int64_t)llroundf(v[i * 3 + c] / PX_WELD_TOLERANCE);
        uint32_t slot = hash_fnv1a(k, sizeof(k)) & (size - 1);
        // Linear probing stops at an empty slot or at the slot whose stored key matches all three
        // components.
        while (table[slot] != 0xFFFFFFFFu && memcmp(&keys[table[slot] * 3], k, sizeof(k)) != 0)
            slot = (slot + 1) & (size - 1);
        if (table[slot] == 0xFFFFFFFFu)
        {
            // Merged indices are given out in first-seen order, and the first vertex's own
            // coordinates are kept for the cell.
            table[slot] = merged;
            memcpy(&keys[merged * 3], k, sizeof(k));
            memcpy(&out[merged * 3], &v[i * 3], 3 * sizeof(float));
            merged++;
        }
        remap[i] = table[slot];
    }
    free(table);
    free(keys);
    // Returns 0 only when an allocation fails or count is 0.
    return merged;
}

int physx_cook_world_mesh(const float* vertices, uint32_t vertex_count, const uint32_t* indices,
                          uint32_t triangle_count)
{
    // Returns 1 on success. Any return after physx_release_world_mesh leaves the scene with no
    // world mesh, including failed cooks.
    if (!g_px_ready || !g_px_scene || !g_px_material_world)
        return 0;
    physx_release_world_mesh();
    if (!vertices || !indices || vertex_count < 3 || triangle_count == 0)
        return 0;
    // Every index must name a vertex: Bullet would read past the array.
    for (uint32_t i = 0; i < triangle_count * 3u; i++)
        if (indices[i] >= vertex_count)
        {
            // Bad indices are logged with the same result code as the other cook failures.
            console_print("[PhysX] Failed to cook world mesh (%u tris, result=%d)\n",
                          triangle_count, PX_COOK_FAILURE);
            return 0;
        }

    PxTriangleMesh* m = (PxTriangleMesh*)calloc(1, sizeof(PxTriangleMesh));
    uint32_t* remap = (uint32_t*)malloc(vertex_count * sizeof(uint32_t));
    if (m)
    {
        m->vertices = (float*)malloc((size_t)vertex_count * 3 * sizeof(float));
        m->indices = (int32_t*)malloc((size_t)triangle_count * 3 * sizeof(int32_t));
    }
    uint32_t merged = 0;
    // Any failed allocation leaves merged at 0, which takes the single cleanup path below.
    if (m && remap && m->vertices && m->indices)
        merged = px_weld(vertices, vertex_count, m->vertices, remap);
    if (merged == 0)
    {
        free(remap);
        px_mesh_free(m);
        console_print("[PhysX] Failed to cook world mesh (%u tris, result=%d)\n", triangle_count,
                      PX_COOK_FAILURE);
        return 0;
    }
    for (uint32_t i = 0; i < triangle_count * 3u; i++)
        m->indices[i] = (int32_t)remap[indices[i]];
    free(remap);
    // The mesh keeps the welded count, but the success log below prints the input vertex count.
    m->vertex_count = merged;
    m->triangle_count = triangle_count;

    void* mem = btAlignedAlloc(sizeof(btTriangleIndexVertexArray), 16);
    // Strides of 12 bytes are three int32 indices per triangle and three floats per vertex. The
    // array points into m's buffers, so they must outlive it.
    m->array = mem ? new (mem) btTriangleIndexVertexArray((int)triangle_count, m->indices, 12,
                                                          (int)merged, m->vertices, 12)
                   : nullptr;
    mem = m->array ? btAlignedAlloc(sizeof(btBvhTriangleMeshShape), 16) : nullptr;
    // The second argument enables quantized AABB compression in the BVH that Bullet builds here.
    m->shape = mem ? new (mem) btBvhTriangleMeshShape(m->array, true) : nullptr;
    if (!m->shape)
    {
        px_mesh_free(m);
        console_print("[PhysX] Failed to cook world mesh (%u tris, result=%d)\n", triangle_count,
                      PX_COOK_FAILURE);
        return 0;
    }

    PxRigidStatic* a = (PxRigidStatic*)calloc(1, sizeof(PxRigidStatic));
    mem = a ? btAlignedAlloc(sizeof(btRigidBody), 16) : nullptr;
    // This failure returns without a log line.
    if (!mem)
    {
        free(a);
        px_mesh_free(m);
        return 0;
    }
    // Mass 0 and no motion state make this a static Bullet body, with friction and restitution
    // from the world material.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, m->shape);
    info.m_friction = g_px_material_world->dynamic_friction;
    info.m_restitution = g_px_material_world->restitution;
    a->body = new (mem) btRigidBody(info);
    a->body->setUserIndex(0);
    // The world is added in the world group with mask 7.
    g_px_scene->addRigidBody(a->body, (int)PX_GROUP_WORLD, 7);
    a->in_world = 1;
    g_px_world_mesh = m;
    g_px_world_actor = a;
    console_print("[PhysX] Cooked static world mesh: %u verts, %u tris\n", vertex_count,
                  triangle_count);
    return 1;
}

// ---- the step -----------------------------------------------------------------------------------

void physx_substeps(float t, int32_t* count, float* h)
{
    const float substep = 1.0f / 120.0f;
    float q = t / substep; // single precision: 1/60 gives exactly 2
    int32_t n = (int32_t)ceilf(q);
    // n = ceil(t × 120) clamped to 1..6, and h = t / n. Example: t = 0.02 gives q = 2.4, so n = 3
    // and h is about 0.00667; t = 0.05 gives n = 6.
    if (n < 1)
        n = 1;
    if (n > 6)
        n = 6;
    *count = n;
    *h = t / (float)n;
}

void physx_sort_contacts(PhysxContact* contacts, int32_t count)
{
    // Orders by entity, then by other. The stable sort keeps equal pairs in the order they were
    // recorded.
    std::stable_sort(contacts, contacts + count,
                     [](const PhysxContact& a, const PhysxContact& b)
                     { return a.entity != b.entity ? a.entity < b.entity : a.other < b.other; });
}

static float sum_abs_diff(const float a[3], const float b[3])
{
    // L1 distance, used for the teleport epsilon.
    return fabsf(a[0] - b[0]) + fabsf(a[1] - b[1]) + fabsf(a[2] - b[2]);
}

// Keeps one entity's actor in step with its record; 1 when it has one.
static int px_sync_body(const PhysxBodyRecord* b)
{
    // No range check here; physx_step passes only entities in 0..PX_ENTITIES-1.
    int32_t e = b->entity;
    PhysxActorRecord* rec = &g_px_actors[e];
    // Any change in shape kind, collision bits, or radius or height beyond the epsilon rebuilds
    // the actor. A rebuilt actor already starts at the record's position and velocity.
    int keep = rec->exists && rec->actor && fabsf(rec->radius - b->radius) <= PX_REBUILD_EPSILON &&
               fabsf(rec->height - b->height) <= PX_REBUILD_EPSILON &&
               rec->collision_bits == b->collision_bits && rec->shape == b->shape;
    if (!keep)
        physx_create_body_actor(b);
    PxRigidDynamic* a = rec->actor;
    // Null when creation failed; the entity is then not counted as active.
    if (!a)
        return 0;
    px_dynamic_set_gravity(a, b->gravity != 0);
    btVector3 p(b->position[0], b->position[1], b->position[2]);
    btVector3 v(b->velocity[0], b->velocity[1], b->velocity[2]);
    if (b->shape == PX_SHAPE_BOX || b->shape == PX_SHAPE_SPHERE)
    {
        // rec->position holds the last simulated result written back by physx_step, so a
        // difference means the entity layer moved the prop. Example: simulated x = 1.0, record x =
        // 1.2 gives moved = 0.2 > 0.05, so the pose is set, rotation reset to identity and spin
        // cleared.
        float moved = sum_abs_diff(b->position, rec->position);
        float sped = sum_abs_diff(b->velocity, rec->velocity);
        if (moved > PX_TELEPORT_EPSILON)
        {
            px_dynamic_set_pose(a, btTransform(btQuaternion::getIdentity(), p));
            px_set_angular_velocity(a, btVector3(0.0f, 0.0f, 0.0f));
        }
        if (moved > PX_TELEPORT_EPSILON || sped > PX_TELEPORT_EPSILON)
            px_set_linear_velocity(a, v);
    }
    else
    {
        // Characters are placed every step and always kept at identity rotation.
        px_dynamic_set_pose(a, btTransform(btQuaternion::getIdentity(), p));
        px_set_linear_velocity(a, v);
    }
    return 1;
}

int physx_step(float dt, const PhysxBodyRecord* bodies, int32_t body_count,
               PhysxBodyResult* results, PhysxContact* contacts_out, int32_t reserved,
               int32_t* contact_count_out)
{
    (void)reserved;
    // Zeroed first so every early return reports no contacts.
    if (contact_count_out)
        *contact_count_out = 0;
    // !(dt > 0) also rejects NaN.
    if (!g_px_ready || !g_px_scene || !(dt > 0.0f))
        return 0;

    // Marks entities listed this step. Every actor left unmarked is removed below, so an empty
    // list removes them all.
    uint8_t seen[PX_ENTITIES] = {0};
    int32_t active = 0;
    for (int32_t i = 0; i < body_count; i++)
    {
        int32_t e = bodies[i].entity;
        if (e < 0 || e >= PX_ENTITIES)
            continue;
        seen[e] = 1;
        active += px_sync_body(&bodies[i]);
    }
    for (int32_t e = 0; e < PX_ENTITIES; e++)
        if (!seen[e] && g_px_actors[e].actor)
            physx_remove_body_actor(e);
    // Nothing to simulate: returns after the cleanup above, with no results written.
    if (active == 0 && g_px_vehicle_count == 0 && g_ragdoll_count <= 0)
        return 0;

    // Cleared before stepping so the contacts and grounded flags read below come only from this
    // step.
    g_px_contact_count = 0;
    memset(g_px_grounded, 0, sizeof(g_px_grounded));
    // Example: dt = 0.25 gives t = 0.1 and sized = 0.05, so px_simulate gets a scale of 0.5; for
    // dt up to 0.05 the scale is 1.
    float t = dt < 0.1f ? dt : 0.1f;
    // Vehicle forces were sized for min(dt, 0.05) s; they deliver that
    // impulse whatever the frame is cut into.
    float sized = dt < 0.05f ? dt : 0.05f;
    if (g_ragdoll_count <= 0)
        px_simulate(t, sized / t);
    else
    {
        // Example: dt = 0.1 gives t2 = 0.05, six substeps of about 0.00833 and a scale of 1.0. The
        // time beyond 0.05 is not simulated on this path.
        float t2 = t < 0.05f ? t : 0.05f;
        int32_t n;
        float h;
        physx_substeps(t2, &n, &h);
        // The ragdoll controller and balance update run around each
        // substep once ragdolls can be built on this layer.
        for (int32_t i = 0; i < n; i++)
            px_simulate(h, sized / t2);
    }
    // Pending forces are cleared once, after all substeps.
    px_clear_pending_forces();

    int32_t written = 0;
    // Results follow the input order, skipping out-of-range and actorless entries, so results
    // needs room for body_count entries.
    for (int32_t i = 0; i < body_count; i++)
    {
        int32_t e = bodies[i].entity;
        if (e < 0 || e >= PX_ENTITIES || !g_px_actors[e].actor)
            continue;
        PhysxActorRecord* rec = &g_px_actors[e];
        btTransform pose = px_dynamic_pose(rec->actor);
        btVector3 v = rec->actor->body->getLinearVelocity();
        PhysxBodyResult* r = &results[written++];
        r->entity = e;
        for (int k = 0; k < 3; k++)
        {
            r->position[k] = pose.getOrigin()[k];
            r->velocity[k] = v[k];
            // The simulated state becomes the baseline for the next step's teleport test.
            rec->position[k] = r->position[k];
            rec->velocity[k] = r->velocity[k];
        }
        r->grounded = g_px_grounded[e];
        // Only props report a rotation; characters stay upright.
        r->rotation_valid = rec->shape == PX_SHAPE_BOX || rec->shape == PX_SHAPE_SPHERE;
        if (r->rotation_valid)
        {
            btQuaternion q = pose.getRotation();
            quat_to_matrix(PxQuatF{q.x(), q.y(), q.z(), q.w()}, r->rotation);
        }
    }

    // The contact counter may run past the buffer; only the first PX_CONTACTS entries are sorted
    // and copied.
    int32_t count = g_px_contact_count < PX_CONTACTS ? g_px_contact_count : PX_CONTACTS;
    if (count > 1)
        physx_sort_contacts(g_px_contacts, count);
    if (contacts_out && count > 0)
        memcpy(contacts_out, g_px_contacts, (size_t)count * sizeof(PhysxContact));
    if (contact_count_out)
        *contact_count_out = count;
    return written;
}
