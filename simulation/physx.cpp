// physx.cpp -- the rigid-body layer's start-up, shutdown and callbacks.
//
// The layer runs on Bullet. Bullet as Debian builds it has no task
// scheduler, so every step runs on the calling thread; the contact reports
// are gathered from the dispatcher's manifolds after each simulate, on that
// same thread, so the tables below are written without locks.
#include "simulation/physx.h"

#include <math.h>
#include <new>
#include <string.h>

#include "platform/clamp.h"
#include "platform/console.h"
#include "simulation/physx_bridge.h"
#include "simulation/px_layer.h"
#include "simulation/ragdoll.h"
#include "simulation/ragdoll_bullet.h"

// Set to 1 only as the last step of physx_init and back to 0 at the end of physx_shutdown, so a
// start-up that fails part way leaves it 0 and a later physx_init tries again from scratch.
int32_t g_px_ready = 0;
// Filled by px_contact_append, one record per entity side of each touching pair; records past
// PX_CONTACTS are dropped, not wrapped.
PhysxContact g_px_contacts[PX_CONTACTS];
int32_t g_px_contact_count = 0;
// Set to 1 by onContact when an entity meets something that decodes to no entity and the contact
// normal points mostly up for that entity.
uint8_t g_px_grounded[PX_ENTITIES];
PhysxActorRecord g_px_actors[PX_ENTITIES];
PhysxVehicle g_px_vehicles[PX_ENTITIES];
int32_t g_px_vehicle_count = 0;
PxTriangleMesh* g_px_world_mesh = nullptr;
PxRigidStatic* g_px_world_actor = nullptr;

// Null until physx_init builds it; the pose, removal, add and query functions check it before
// touching the world.
btDiscreteDynamicsWorld* g_px_scene = nullptr;
PxMaterial* g_px_material_world = nullptr;
PxMaterial* g_px_material_prop = nullptr;
PxMaterial* g_px_material_vehicle = nullptr;
// Only remembered: physx_init clamps the request to 1..16 and nothing here starts threads with it.
int32_t g_px_dispatcher_threads = 0;
VrnxPxErrorCallback g_px_error_callback;
VrnxContactCallback g_contact_callback;

// The four objects the dynamics world is built from; the world keeps pointers to them, so
// physx_shutdown deletes the world before any of these.
static btDefaultCollisionConfiguration* g_px_config = nullptr;
static btCollisionDispatcher* g_px_dispatcher = nullptr;
static btBroadphaseInterface* g_px_broadphase = nullptr;
static btSequentialImpulseConstraintSolver* g_px_solver = nullptr;

// Bullet's classes bring their own aligned operator new, which throws; the
// layer allocates them itself so a failure is a null pointer.
template <typename T, typename... Args> static T* px_new(Args&&... args)
{
    // The 16-byte alignment matches what Bullet's vector and transform members expect; plain
    // malloc would not guarantee it.
    void* mem = btAlignedAlloc(sizeof(T), 16);
    if (!mem)
        return nullptr;
    // static_cast<Args&&> forwards each argument as std::forward would, keeping rvalues as
    // rvalues.
    return new (mem) T(static_cast<Args&&>(args)...);
}

// Takes the pointer by reference so the caller's variable becomes null; a null or already deleted
// pointer is a no-op, which lets physx_shutdown run after a start-up that built only some objects.
template <typename T> static void px_delete(T*& p)
{
    if (!p)
        return;
    p->~T();
    btAlignedFree(p);
    p = nullptr;
}

// ---- the pair rule ------------------------------------------------------------------------------

uint16_t physx_filter_shader(const PxFilterData* a, const PxFilterData* b, uint16_t* pair_flags)
{
    // Both directions must match: with a = {1, 2} and b = {2, 1}, 1 & 1 and 2 & 2 are non-zero, so
    // they touch; change b.word1 to 4 and 1 & 4 is 0, so the pair is suppressed even though b is
    // in a's mask.
    if ((a->word0 & b->word1) != 0 && (b->word0 & a->word1) != 0)
    {
        *pair_flags = PX_PAIR_FLAGS_CONTACT;
        return PX_FILTER_DEFAULT;
    }
    return PX_FILTER_SUPPRESS;
}

// Bullet asks this for every new broadphase pair; group and mask carry
// word0 and word1.
struct PxPairFilter : btOverlapFilterCallback
{
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        // Only word0 and word1 feed the rule, so words 2 and 3 are left zero.
        PxFilterData a = {(uint32_t)p0->m_collisionFilterGroup, (uint32_t)p0->m_collisionFilterMask,
                          0, 0};
        PxFilterData b = {(uint32_t)p1->m_collisionFilterGroup, (uint32_t)p1->m_collisionFilterMask,
                          0, 0};
        uint16_t flags = 0;
        // The pair flags are not needed here; only the accept or suppress answer decides whether
        // Bullet keeps the broadphase pair.
        return physx_filter_shader(&a, &b, &flags) == PX_FILTER_DEFAULT;
    }
};
// One shared instance; physx_init installs it on the world's pair cache.
static PxPairFilter g_px_pair_filter;

// Materials combine by their average, as the engine's tuning assumes;
// Bullet would multiply them (a prop on the frictionless world would get 0).
static btScalar px_combine_friction(const btCollisionObject* a, const btCollisionObject* b)
{
    // The body friction set in px_dynamic_create is the material's dynamic friction, so a vehicle
    // (0.18) against a prop (0.35) gets 0.265, and a prop on the world (0) gets 0.175.
    return (a->getFriction() + b->getFriction()) * 0.5f;
}

static btScalar px_combine_restitution(const btCollisionObject* a, const btCollisionObject* b)
{
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

// ---- errors -------------------------------------------------------------------------------------

void VrnxPxErrorCallback::reportError(int32_t code, const char* message, const char* file,
                                      int32_t line)
{
    // Codes at or below PX_ERROR_DEBUG_INFO are dropped; a null message or file prints as an empty
    // string.
    if (code <= PX_ERROR_DEBUG_INFO)
        return;
    console_print("[PhysX %d] %s (%s:%d)\n", code, message ? message : "", file ? file : "", line);
}

// ---- start-up and shutdown ----------------------------------------------------------------------

static PxMaterial* px_material_create(float static_friction, float dynamic_friction,
                                      float restitution)
{
    PxMaterial* m = px_new<PxMaterial>();
    if (m)
    {
        m->static_friction = static_friction;
        m->dynamic_friction = dynamic_friction;
        m->restitution = restitution;
    }
    return m;
}

int physx_init(int worker_count)
{
    // A second call while ready changes nothing and reports success.
    if (g_px_ready == 1)
        return 1;
    // The record tables are zeroed before anything can create an actor, so every chassis and actor
    // pointer starts null.
    memset(g_px_actors, 0, sizeof(g_px_actors));
    memset(g_px_vehicles, 0, sizeof(g_px_vehicles));
    g_px_vehicle_count = 0;

    g_px_config = px_new<btDefaultCollisionConfiguration>();
    if (!g_px_config)
    {
        console_print("[PhysX] Collision configuration failed\n");
        return 0;
    }
    // The dispatcher is built from the configuration, so the configuration must exist first.
    g_px_dispatcher = px_new<btCollisionDispatcher>(g_px_config);
    g_px_broadphase = px_new<btDbvtBroadphase>();
    g_px_solver = px_new<btSequentialImpulseConstraintSolver>();
    // Whichever of the three were made are freed by physx_shutdown; the ones that failed are null
    // and px_delete skips them.
    if (!g_px_dispatcher || !g_px_broadphase || !g_px_solver)
    {
        console_print("[PhysX] Dispatcher, broadphase or solver failed\n");
        physx_shutdown();
        return 0;
    }
    // Bullet here steps on the calling thread: the requested workers are
    // only remembered.
    g_px_dispatcher_threads = clamp_i32(worker_count, 1, 16);

    g_px_scene =
        px_new<btDiscreteDynamicsWorld>(g_px_dispatcher, g_px_broadphase, g_px_solver, g_px_config);
    if (!g_px_scene)
    {
        console_print("[PhysX] createScene failed\n");
        physx_shutdown();
        return 0;
    }
    // Metres and seconds with y up, so gravity is 9.8 downward on y.
    g_px_scene->setGravity(btVector3(0.0f, -9.8f, 0.0f));
    // Replaces Bullet's own group and mask test with physx_filter_shader for every new broadphase
    // pair.
    g_px_scene->getPairCache()->setOverlapFilterCallback(&g_px_pair_filter);
    // These are Bullet globals: they apply to every contact Bullet combines in the process, not
    // only to this world.
    gCalculateCombinedFrictionCallback = px_combine_friction;
    gCalculateCombinedRestitutionCallback = px_combine_restitution;

    // The world material has no friction or restitution, so with averaging a body on the world
    // keeps half of its own values.
    g_px_material_world = px_material_create(0.0f, 0.0f, 0.0f);
    g_px_material_prop = px_material_create(0.45f, 0.35f, 0.28f);
    g_px_material_vehicle = px_material_create(0.22f, 0.18f, 0.06f);
    // A failed material prints nothing; shutdown frees the rest and start-up reports failure.
    if (!g_px_material_world || !g_px_material_prop || !g_px_material_vehicle)
    {
        physx_shutdown();
        return 0;
    }

    g_px_ready = 1;
    // btGetVersion packs major and minor as major × 100 + minor, so 289 prints as 2.89.
    int version = btGetVersion();
    console_print("[PhysX] Initialized Bullet %d.%02d (CPU, calling thread)\n", version / 100,
                  version % 100);
    return 1;
}

void physx_shutdown(void)
{
    // Ragdolls, body actors, vehicles and the world mesh go first, while the world they were added
    // to still exists; then materials, the world, and the world's four parts in reverse order of
    // creation.
    for (int32_t i = 0; i < RAGDOLL_RECORDS; i++)
        ragdoll_release(i);
    for (int32_t i = 0; i < PX_ENTITIES; i++)
    {
        physx_remove_body_actor(i);
        physx_remove_vehicle(i);
    }
    physx_release_world_mesh();

    px_delete(g_px_material_vehicle);
    px_delete(g_px_material_prop);
    px_delete(g_px_material_world);
    px_delete(g_px_scene);
    px_delete(g_px_solver);
    px_delete(g_px_broadphase);
    px_delete(g_px_dispatcher);
    px_delete(g_px_config);
    g_px_dispatcher_threads = 0;
    g_px_ready = 0;
}

// ---- contacts -----------------------------------------------------------------------------------

void physx_decode_tag(uint32_t tag, int32_t* entity, int32_t* ragdoll, int32_t* link)
{
    *entity = -1;
    *ragdoll = -1;
    *link = -1;
    // Tags 1..32 are entities 0..31; tag 0 and any other plain value decode to all -1.
    if (tag >= 1 && tag <= PX_ENTITIES)
    {
        *entity = (int32_t)tag - 1;
        return;
    }
    // A link tag is PX_LINK_TAG plus 16 low bits, the ragdoll index in the high byte and the link
    // in the low byte: PX_LINK_TAG | 0x0203 gives ragdoll 2, link 3. Any other high bit, or an
    // index out of range, leaves everything -1.
    if ((tag & PX_LINK_TAG) && (tag & ~(PX_LINK_TAG | 0xFFFFu)) == 0)
    {
        int32_t r = (int32_t)((tag >> 8) & 0xFF);
        int32_t l = (int32_t)(tag & 0xFF);
        if (r < RAGDOLL_RECORDS && l < RAGDOLL_LINKS)
        {
            *ragdoll = r;
            *link = l;
        }
    }
}

// A ragdoll link was struck: mark it, remember its strongest contact and
// start a hit reaction when the blow is strong enough.
static void px_link_hit(int32_t ragdoll, int32_t link, int side, int32_t other_entity,
                        int32_t other_ragdoll, float impulse, const float point[3],
                        const float n[3])
{
    RagdollRecord* r = &g_ragdolls[ragdoll];
    // An inactive ragdoll or a link past its count is ignored.
    if (!r->active || link >= r->link_count)
        return;
    // Report normals point the way side 0 must move, so for side 1 they are negated to stay
    // relative to this link.
    float sign = side == 0 ? 1.0f : -1.0f;
    r->touched[link] = 1;
    // The strongest contact is kept with >=, so an equal impulse replaces the stored point; the
    // stored normal points the way this link must move to separate.
    if (impulse >= r->peak_impulse[link])
    {
        r->peak_impulse[link] = impulse;
        for (int k = 0; k < 3; k++)
        {
            r->contact_point[link][k] = point[k];
            r->contact_normal[link][k] = sign * n[k];
        }
    }
    // Touch and peak impulse are recorded even for links that take no hit reaction.
    if (r->links[link].flags & RAGDOLL_LINK_NO_HIT)
        return;
    if (impulse < r->hit_impulse_threshold)
        return;
    // Against the world alone, a hit reaction starts only for a ragdoll that has already fallen;
    // an entity or another ragdoll always qualifies.
    if (!(other_entity >= 0 || other_ragdoll >= 0 || r->state == BALANCE_FALLEN))
        return;

    // Example: an impulse of 45 gives 0.5, one of 20 is raised to 0.35, and anything from 90 up
    // gives 1.
    float s = clamp_f32(impulse / 90.0f, 0.35f, 1.0f);
    r->hit_link = (int16_t)link;
    // Timer and intensity are only raised, so a weaker blow never cuts short a stronger one; s =
    // 0.5 gives 0.8 × hit_duration.
    float timer = (0.6f + 0.4f * s) * r->hit_duration;
    if (timer > r->hit_timer)
        r->hit_timer = timer;
    if (s > r->hit_intensity)
        r->hit_intensity = s;

    float len2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    if (len2 <= 1e-6f)
    {
        r->hit_direction[0] = 0.0f;
        r->hit_direction[1] = 0.0f;
        r->hit_direction[2] = 1.0f;
    }
    else
    {
        float inv = -sign / sqrtf(len2); // from the link towards the other actor
        for (int k = 0; k < 3; k++)
            r->hit_direction[k] = n[k] * inv;
    }

    // The struck link gets s, its parent 0.55 s and its direct children 0.6 s, each only when that
    // raises the current weight.
    if (s > r->hit_weight[link])
        r->hit_weight[link] = s;
    int32_t parent = r->links[link].parent;
    if (parent >= 0 && parent < r->link_count && 0.55f * s > r->hit_weight[parent])
        r->hit_weight[parent] = 0.55f * s;
    for (int32_t i = 0; i < r->link_count; i++)
        if (r->links[i].parent == link && 0.6f * s > r->hit_weight[i])
            r->hit_weight[i] = 0.6f * s;

    // Above 140 the impulse has already saturated s at 1, so balance drops by 0.18 (1.0 to 0.82),
    // never below 0.2.
    if (impulse > 140.0f)
        r->balance_strength = clamp_f32(r->balance_strength - 0.18f * s, 0.2f, 1.0f);
}

static void px_contact_append(int32_t entity, int32_t other, const float n[3], float sign,
                              float depth)
{
    // Once PX_CONTACTS records are written, later contacts of the step are dropped.
    if (g_px_contact_count >= PX_CONTACTS)
        return;
    PhysxContact* c = &g_px_contacts[g_px_contact_count++];
    c->entity = entity;
    c->other = other;
    c->nx = sign * n[0];
    c->ny = sign * n[1];
    c->nz = sign * n[2];
    c->depth = depth;
}

void VrnxContactCallback::onContact(const PxContactPairReport* pairs, int32_t pair_count)
{
    for (int32_t p = 0; p < pair_count; p++)
    {
        const PxContactPairReport* pair = &pairs[p];
        // The reports built by px_gather_contacts set these flags to 0, so only removed actors or
        // shapes in other reports are skipped.
        if (pair->header_flags & (PX_PAIR_REMOVED_ACTOR_0 | PX_PAIR_REMOVED_ACTOR_1))
            continue;
        if (pair->pair_flags & (PX_PAIR_REMOVED_SHAPE_0 | PX_PAIR_REMOVED_SHAPE_1))
            continue;
        // At most four points are read, matching the four slots px_gather_contacts fills.
        int32_t count = pair->point_count < 4 ? pair->point_count : 4;
        if (count <= 0)
            continue;

        int32_t e[2], rag[2], link[2];
        physx_decode_tag(pair->tag0, &e[0], &rag[0], &link[0]);
        physx_decode_tag(pair->tag1, &e[1], &rag[1], &link[1]);

        // Depth and normal come from the most penetrating point, while strength is the largest
        // impulse of any point, which may be a different point.
        const PxContactPoint* deepest = &pair->points[0];
        float strongest = 0.0f;
        for (int32_t i = 0; i < count; i++)
        {
            const PxContactPoint* pt = &pair->points[i];
            if (pt->separation < deepest->separation)
                deepest = pt;
            float d = sqrtf(pt->impulse[0] * pt->impulse[0] + pt->impulse[1] * pt->impulse[1] +
                            pt->impulse[2] * pt->impulse[2]);
            if (d > strongest)
                strongest = d;
        }
        // Depth is the penetration as a positive number, or 0 when the deepest point is still
        // apart.
        float depth = deepest->separation < 0.0f ? -deepest->separation : 0.0f;
        const float* n = deepest->normal;

        for (int side = 0; side < 2; side++)
            if (rag[side] >= 0)
                px_link_hit(rag[side], link[side], side, e[1 - side], rag[1 - side], strongest,
                            deepest->position, n);

        // Two entities touching each other get two records, each with the other's index and a
        // normal for itself.
        if (e[0] >= 0)
        {
            // Grounded needs the other side to decode to no entity and the entity's separating
            // normal to have a y above 0.7, roughly within 45 degrees of up.
            if (e[1] == -1 && n[1] > 0.7f)
                g_px_grounded[e[0]] = 1;
            px_contact_append(e[0], e[1], n, 1.0f, depth);
        }
        if (e[1] >= 0)
        {
            if (e[0] == -1 && -n[1] > 0.7f)
                g_px_grounded[e[1]] = 1;
            px_contact_append(e[1], e[0], n, -1.0f, depth);
        }
    }
}

// ---- the layer's actors over Bullet -------------------------------------------------------------

float px_damping_to_bullet(float d)
{
    // Turns a damping rate into Bullet's per-second fraction in 0..1: d = 1 gives about 0.632, and
    // 0 or less gives no damping.
    if (d <= 0.0f)
        return 0.0f;
    return 1.0f - expf(-d);
}

static btTransform px_com_frame(const btTransform& pose, const btVector3& com_local)
{
    // Bullet places a body at its centre of mass; this turns an actor pose into that frame, and
    // px_dynamic_pose undoes it.
    return pose * btTransform(btQuaternion::getIdentity(), com_local);
}

PxRigidDynamic* px_dynamic_create(const btVector3& p, const btQuaternion& q,
                                  btCollisionShape* shape, const btTransform& shape_local,
                                  const btVector3& com_local, float mass, const btVector3& inertia,
                                  const PxMaterial* material)
{
    PxRigidDynamic* a = px_new<PxRigidDynamic>();
    if (!a)
        return nullptr;
    // All fields start zero: not in the world, no child shape, no pending force or torque.
    memset((void*)a, 0, sizeof(*a));
    a->com_local = com_local;

    // The shape's place seen from the centre of mass.
    btTransform in_com = btTransform(btQuaternion::getIdentity(), -com_local) * shape_local;
    btCollisionShape* carried = shape;
    // A compound is needed only when the shape is offset or turned from the centre of mass: with
    // com_local (0, 0.5, 0) and an identity shape_local, the origin is (0, -0.5, 0), so the shape
    // is wrapped.
    if (!(in_com.getOrigin().length2() < 1e-12f && in_com.getRotation().getAngle() < 1e-6f))
    {
        btCompoundShape* compound = px_new<btCompoundShape>(false, 1);
        if (!compound)
        {
            px_delete(a);
            return nullptr;
        }
        compound->addChildShape(in_com, shape);
        carried = compound;
        // child keeps the caller's shape so release frees both the wrapper and it.
        a->child = shape;
    }
    a->shape = carried;

    // With no motion state, Bullet takes the body's transform from m_startWorldTransform.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, carried, inertia);
    info.m_startWorldTransform = px_com_frame(btTransform(q, p), com_local);
    // Bullet has one friction per body, so only the dynamic friction is used and the static value
    // is not read here.
    info.m_friction = material->dynamic_friction;
    info.m_restitution = material->restitution;
    a->body = px_new<btRigidBody>(info);
    if (!a->body)
    {
        // On failure only the wrapper is freed and the caller keeps its shape; on success the
        // actor owns the shape and px_dynamic_release frees it.
        if (a->child)
            px_delete(a->shape);
        px_delete(a);
        return nullptr;
    }
    return a;
}

void px_dynamic_release(PxRigidDynamic* actor)
{
    if (!actor)
        return;
    // The body leaves the world before it is deleted, since the world keeps a pointer to it.
    px_dynamic_remove(actor);
    px_delete(actor->body);
    // The wrapper is freed first, then shape points back at the original so the next px_delete
    // frees that.
    if (actor->child)
    {
        px_delete(actor->shape);
        actor->shape = actor->child;
    }
    px_delete(actor->shape);
    px_delete(actor);
}

void px_dynamic_add(PxRigidDynamic* actor, uint32_t group, uint32_t mask)
{
    // in_world prevents adding the same body twice.
    if (!g_px_scene || actor->in_world)
        return;
    // Bullet re-applies the world's gravity on add unless told not to.
    g_px_scene->addRigidBody(actor->body, (int)group, (int)mask);
    actor->in_world = 1;
}

// Bullet does not wake the bodies resting on a removed one: wake every
// body that shares a touching manifold with it first.
static void px_wake_touching(const btCollisionObject* body)
{
    // Scans every manifold of the last step; manifolds with no contact points are not resting
    // contacts and are skipped.
    btDispatcher* d = g_px_scene->getDispatcher();
    for (int i = 0; i < d->getNumManifolds(); i++)
    {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0)
            continue;
        const btCollisionObject* other = nullptr;
        if (m->getBody0() == body)
            other = m->getBody1();
        else if (m->getBody1() == body)
            other = m->getBody0();
        if (other)
            const_cast<btCollisionObject*>(other)->activate(true);
    }
}

void px_dynamic_remove(PxRigidDynamic* actor)
{
    if (!actor->in_world)
        return;
    if (g_px_scene)
    {
        px_wake_touching(actor->body);
        g_px_scene->removeRigidBody(actor->body);
    }
    actor->in_world = 0;
}

btTransform px_dynamic_pose(const PxRigidDynamic* actor)
{
    // The inverse of px_com_frame: from the centre-of-mass transform back to the actor pose.
    return actor->body->getWorldTransform() *
           btTransform(btQuaternion::getIdentity(), -actor->com_local);
}

void px_dynamic_set_pose(PxRigidDynamic* actor, const btTransform& pose)
{
    btTransform t = px_com_frame(pose, actor->com_local);
    // The interpolation transform is set too, so the body is not drawn blending from its old
    // place; updating the AABB lets the broadphase see the move before the next step.
    actor->body->setWorldTransform(t);
    actor->body->setInterpolationWorldTransform(t);
    if (actor->in_world && g_px_scene)
        g_px_scene->updateSingleAabb(actor->body);
    actor->body->activate(true);
}

btVector3 px_dynamic_velocity_at(const PxRigidDynamic* actor, const btVector3& p)
{
    // Bullet wants the point relative to the centre of mass, in world axes.
    return actor->body->getVelocityInLocalPoint(p - actor->body->getCenterOfMassPosition());
}

void px_dynamic_add_force_at(PxRigidDynamic* actor, const btVector3& force, const btVector3& p)
{
    // Forces add up until px_clear_pending_forces; px_simulate applies them each step, and the
    // torque is r × F about the centre of mass.
    actor->pending_force += force;
    actor->pending_torque += (p - actor->body->getCenterOfMassPosition()).cross(force);
    actor->body->activate(true);
}

void px_dynamic_set_gravity(PxRigidDynamic* actor, int on)
{
    btRigidBody* b = actor->body;
    if (on)
    {
        // Bullet keeps a body's own gravity, so it is set explicitly in both branches rather than
        // only toggling the flag.
        b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(g_px_scene ? g_px_scene->getGravity() : btVector3(0.0f, -9.8f, 0.0f));
    }
    else
    {
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
}

void px_set_linear_velocity(PxRigidDynamic* actor, const btVector3& v)
{
    actor->body->setLinearVelocity(v);
    actor->body->activate(true);
}

void px_set_angular_velocity(PxRigidDynamic* actor, const btVector3& w)
{
    actor->body->setAngularVelocity(w);
    actor->body->activate(true);
}

// ---- simulate -----------------------------------------------------------------------------------

static void px_apply_pending(PxRigidDynamic* a, float scale)
{
    // A body outside the world keeps its pending force for later.
    if (!a || !a->in_world)
        return;
    if (a->pending_force.isZero() && a->pending_torque.isZero())
        return;
    a->body->applyCentralForce(a->pending_force * scale);
    a->body->applyTorque(a->pending_torque * scale);
}

void px_clear_pending_forces(void)
{
    // px_apply_pending never clears, so without this call a chassis gets the same force again on
    // every simulate.
    for (int32_t i = 0; i < PX_ENTITIES; i++)
    {
        PxRigidDynamic* c = g_px_vehicles[i].chassis;
        if (c)
        {
            c->pending_force.setZero();
            c->pending_torque.setZero();
        }
    }
}

// The touching pairs of the last step, as the contact rule reads them.
static void px_gather_contacts(void)
{
    enum
    {
        MAX_PAIRS = 512
    };
    // Static storage reused on every call; the report pointers are valid only until the next
    // gather.
    static PxContactPairReport pairs[MAX_PAIRS];
    static PxContactPoint points[MAX_PAIRS][4];
    int32_t n = 0;
    btDispatcher* d = g_px_scene->getDispatcher();
    // Beyond 512 touching manifolds, the remaining pairs go unreported for that step.
    for (int i = 0; i < d->getNumManifolds() && n < MAX_PAIRS; i++)
    {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        if (count <= 0)
            continue;
        if (count > 4)
            count = 4;
        PxContactPairReport* r = &pairs[n];
        // The user index is the actor tag; Bullet's default of -1 becomes 0xFFFFFFFF, which
        // decodes to no entity and no link.
        r->tag0 = (uint32_t)m->getBody0()->getUserIndex();
        r->tag1 = (uint32_t)m->getBody1()->getUserIndex();
        r->header_flags = 0;
        r->pair_flags = 0;
        r->points = points[n];
        r->point_count = count;
        for (int j = 0; j < count; j++)
        {
            const btManifoldPoint& mp = m->getContactPoint(j);
            PxContactPoint* pt = &points[n][j];
            const btVector3& pos = mp.getPositionWorldOnB();
            // normalWorldOnB points from body 1 to body 0: the way body 0
            // must move to separate.
            const btVector3& nrm = mp.m_normalWorldOnB;
            float imp = mp.getAppliedImpulse();
            for (int k = 0; k < 3; k++)
            {
                pt->position[k] = pos[k];
                pt->normal[k] = nrm[k];
                // Only the normal impulse is reported, as a vector along the normal with the
                // applied impulse as its length.
                pt->impulse[k] = nrm[k] * imp;
            }
            // Negative when penetrating, as PxContactPoint expects.
            pt->separation = mp.getDistance();
        }
        n++;
    }
    g_contact_callback.onContact(pairs, n);
}

void px_simulate(float h, float force_scale)
{
    for (int32_t i = 0; i < PX_ENTITIES; i++)
        px_apply_pending(g_px_vehicles[i].chassis, force_scale);
    // A maximum of 0 substeps makes Bullet take one step of exactly h instead of fixed substeps
    // with interpolation.
    g_px_scene->stepSimulation(h, 0, h);
    px_gather_contacts();
}

// ---- queries ------------------------------------------------------------------------------------

struct PxStaticRay : btCollisionWorld::ClosestRayResultCallback
{
    PxStaticRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    // Only static objects, such as the world mesh, are tested; dynamic bodies never block the ray.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const btCollisionObject* o = (const btCollisionObject*)proxy->m_clientObject;
        return o && o->isStaticObject();
    }
};

int px_raycast_static(const btVector3& origin, const btVector3& dir, float length, btVector3* point,
                      btVector3* normal, float* distance)
{
    // Returns 0 with no scene or a non-positive length, and leaves the outputs untouched.
    if (!g_px_scene || length <= 0.0f)
        return 0;
    btVector3 to = origin + dir * length;
    PxStaticRay ray(origin, to);
    g_px_scene->rayTest(origin, to, ray);
    if (!ray.hasHit())
        return 0;
    *point = ray.m_hitPointWorld;
    *normal = ray.m_hitNormalWorld;
    *distance = ray.m_closestHitFraction * length;
    return 1;
}
