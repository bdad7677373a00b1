// ragdoll_bullet.cpp -- ragdoll bodies on Bullet: the builder, the cache,
// the balance probe, drives, root placement and joint forces.
#include "simulation/ragdoll_bullet.h"

#include <math.h>
#include <new>
#include <string.h>

#include "platform/clamp.h"
#include "simulation/physx.h"
#include "simulation/px_layer.h"
#include "simulation/ragdoll_rules.h"

// Speed, radians per second, at which a joint's servo closes on its target
// when the drive names no maximum joint velocity of its own.
#define RAGDOLL_SERVO_SPEED 8.0f

// A joint angle in the six-axis joint's own measure. With the x-y-z order
// that joint reads its angles off the parent frame as seen from the child,
// so a child turned by +a about an axis reads -a; targets and limits are
// ours (the child turned about the parent's axis), as are the joint-force
// torques, the Jacobian and gravity compensation.
#define RD_ANGLE(a) (-(a))

// A ragdoll link is one Bullet body. Its public link frame is the body's centre-of-mass frame
// moved back by com_local.
struct PxArticulationLink
{
    btRigidBody* body; // frame at the centre of mass: the link frame moved by com_local
    btCapsuleShape* shape;
    btDefaultMotionState* motion;
    // Joint frame A lies on the parent and frame B on this link.
    btGeneric6DofSpring2Constraint* joint; // inbound joint, null for the root
    btVector3 com_local;
    int32_t index;
};

// Links are stored inline. The whole block is aligned-allocated, zeroed and freed with
// btAlignedFree, without a destructor.
struct PxArticulationReducedCoordinate
{
    int32_t link_count;
    PxArticulationLink links[RAGDOLL_LINKS];
};

// Bullet objects come from its aligned allocator; a failed allocation is a
// null pointer, never an exception.
template <typename T, typename... A> static T* rd_new(A&&... args)
{
    // Allocation failure yields null. Objects made here must be freed with rd_delete.
    void* mem = btAlignedAlloc(sizeof(T), 16);
    return mem ? new (mem) T(static_cast<A&&>(args)...) : nullptr;
}

template <typename T> static void rd_delete(T* p)
{
    if (!p)
        return;
    // The object is destroyed in place, then its aligned memory is released. A null pointer is a
    // no-op.
    p->~T();
    btAlignedFree(p);
}

static PxArticulationLink* rd_link(const RagdollRecord* r, int32_t link)
{
    // Null covers a missing articulation, an out-of-range index (absent named links are negative),
    // an unbuilt link or a link without a body. This lets callers pass named_links entries
    // unchecked.
    if (!r->articulation || link < 0 || link >= r->link_count)
        return nullptr;
    PxArticulationLink* l = r->link_actors[link];
    return l && l->body ? l : nullptr;
}

static btTransform rd_link_frame(const PxArticulationLink* l)
{
    btTransform t = l->body->getWorldTransform();
    // Example: com_local (0, 0.2, 0) on an unrotated body at y 1.2 gives a link frame at y 1.0.
    t.setOrigin(t.getOrigin() - t.getBasis() * l->com_local);
    return t;
}

static void rd_set_link_frame(PxArticulationLink* l, const btTransform& frame)
{
    // This is the inverse of rd_link_frame.
    btTransform t = frame;
    t.setOrigin(frame.getOrigin() + frame.getBasis() * l->com_local);
    l->body->setWorldTransform(t);
    // The interpolation transform and motion state are overwritten too, so the move is a teleport
    // with no blend from the old pose.
    l->body->setInterpolationWorldTransform(t);
    if (l->motion)
        l->motion->setWorldTransform(t);
}

int ragdoll_link_pose(const RagdollRecord* r, int32_t link, float q[4], float p[3])
{
    PxArticulationLink* l = rd_link(r, link);
    if (!l)
        return 0;
    btTransform t = rd_link_frame(l);
    btQuaternion rot = t.getRotation();
    // The rotation is written as x, y, z, w. On failure, q and p are left untouched.
    q[0] = rot.x();
    q[1] = rot.y();
    q[2] = rot.z();
    q[3] = rot.w();
    for (int k = 0; k < 3; k++)
        p[k] = t.getOrigin()[k];
    return 1;
}

void ragdoll_link_velocity(const RagdollRecord* r, int32_t link, float v[3], float w[3])
{
    PxArticulationLink* l = rd_link(r, link);
    for (int k = 0; k < 3; k++)
    {
        // A missing link reads as all zeros.
        v[k] = l ? l->body->getLinearVelocity()[k] : 0.0f;
        w[k] = l ? l->body->getAngularVelocity()[k] : 0.0f;
    }
}

void ragdoll_link_add_force(RagdollRecord* r, int32_t link, const float f[3], int acceleration)
{
    PxArticulationLink* l = rd_link(r, link);
    if (!l)
        return;
    btVector3 F(f[0], f[1], f[2]);
    // With acceleration set, f is scaled by the mass, so every link gets the same acceleration
    // regardless of weight. Zero inverse mass leaves the force as given.
    if (acceleration && l->body->getInvMass() > 0.0f)
        F /= l->body->getInvMass();
    l->body->applyCentralForce(F);
    l->body->activate();
}

void ragdoll_link_add_torque(RagdollRecord* r, int32_t link, const float t[3], int acceleration)
{
    PxArticulationLink* l = rd_link(r, link);
    if (!l)
        return;
    btVector3 T(t[0], t[1], t[2]);
    // With acceleration set, t is an angular acceleration turned into torque by the world inertia
    // tensor.
    if (acceleration)
        T = l->body->getInvInertiaTensorWorld().inverse() * T;
    l->body->applyTorque(T);
    l->body->activate();
}

// ---- building --------------------------------------------------------------------------------

// Checks a template before anything is made; fills the dof tables.
static int rd_check(const RagdollRecord* t, int32_t dof_start[], int32_t dof_count[],
                    int32_t* total)
{
    // A template needs 1..64 links and a root whose parent is -1.
    if (t->link_count < 1 || t->link_count > RAGDOLL_LINKS)
        return 0;
    if (t->links[0].parent != -1)
        return 0;
    int32_t dofs = 0;
    for (int32_t k = 0; k < t->link_count; k++)
    {
        const RagdollLinkDesc* d = &t->links[k];
        // Every parent must come before its child. Building, the Jacobian fill and rd_descends all
        // rely on this order.
        if (k > 0 && (d->parent < 0 || d->parent >= k))
            return 0;
        // The negated tests also reject NaN radius or mass.
        if (!(d->radius > 0.0f) || !(d->mass > 0.0f) || d->shape_half_height < 0.0f)
            return 0;
        // Degrees of freedom are numbered consecutively by link. The root has none, and other
        // links have one per axis_mask bit: mask 0b101 gives 2.
        dof_start[k] = dofs;
        dof_count[k] = 0;
        if (k > 0)
            for (int a = 0; a < 3; a++)
                dof_count[k] += (d->axis_mask >> a) & 1;
        dofs += dof_count[k];
    }
    // Only the upper bound is checked, because a negative entry means the named link is absent.
    for (int k = 0; k < RAGDOLL_NAMED_LINKS; k++)
        if (t->named_links[k] >= t->link_count)
            return 0;
    if (dofs > RAGDOLL_MAX_DOFS)
        return 0;
    *total = dofs;
    return 1;
}

// Release handles partially built records, because every pointer is checked and rd_delete accepts
// null.
void ragdoll_release(int32_t index)
{
    if (index < 0 || index >= RAGDOLL_RECORDS)
        return;
    RagdollRecord* r = &g_ragdolls[index];
    PxArticulationReducedCoordinate* a = r->articulation;
    if (a)
    {
        // Joints are removed before any body, since each constraint references two bodies.
        for (int32_t k = a->link_count - 1; k >= 0; k--)
        {
            PxArticulationLink* l = &a->links[k];
            if (l->joint)
            {
                if (g_px_scene)
                    g_px_scene->removeConstraint(l->joint);
                rd_delete(l->joint);
            }
        }
        for (int32_t k = 0; k < a->link_count; k++)
        {
            PxArticulationLink* l = &a->links[k];
            if (l->body)
            {
                if (g_px_scene)
                    g_px_scene->removeRigidBody(l->body);
                rd_delete(l->body);
            }
            rd_delete(l->motion);
            rd_delete(l->shape);
        }
        btAlignedFree(a);
    }
    if (r->cache)
    {
        // The Jacobian is freed before the cache that points to it.
        btAlignedFree(r->cache->dense_jacobian);
        btAlignedFree(r->cache);
    }
    int was_active = r->active;
    // hit_link -1 marks no hit in the zeroed record. The count drops only for records that were
    // finished as active.
    memset(r, 0, sizeof(*r));
    r->hit_link = -1;
    if (was_active && g_ragdoll_count > 0)
        g_ragdoll_count--;
}

// Build refuses a record that is active or still holds an articulation.
int ragdoll_build(int32_t index, const RagdollRecord* tmpl, const float position[3], float yaw)
{
    if (!g_px_scene || !tmpl || index < 0 || index >= RAGDOLL_RECORDS)
        return 0;
    RagdollRecord* r = &g_ragdolls[index];
    if (r->active || r->articulation)
        return 0;
    int32_t dof_start[RAGDOLL_LINKS], dof_count[RAGDOLL_LINKS], total = 0;
    if (!rd_check(tmpl, dof_start, dof_count, &total))
        return 0;

    // The whole template is copied, then the runtime fields are reset. active stays 0 until every
    // link exists, so a failed build's release does not decrement the count.
    memcpy(r, tmpl, sizeof(*r));
    r->active = 0;
    r->index = index;
    r->articulation = nullptr;
    r->cache = nullptr;
    memset(r->link_actors, 0, sizeof(r->link_actors));
    memcpy(r->dof_start, dof_start, sizeof(dof_start));
    memcpy(r->dof_count, dof_count, sizeof(dof_count));
    r->total_dofs = total;
    r->hit_link = -1;

    PxArticulationReducedCoordinate* a =
        (PxArticulationReducedCoordinate*)btAlignedAlloc(sizeof(*a), 16);
    PxArticulationCache* c = (PxArticulationCache*)btAlignedAlloc(sizeof(*c), 16);
    // The Jacobian has 6 rows per link and 6 root columns plus one per dof. Example: 18 links and
    // 30 dofs give 108 x 36 floats.
    int32_t cols = 6 + total;
    float* jac = (float*)btAlignedAlloc(sizeof(float) * 6 * tmpl->link_count * cols, 16);
    if (a)
        memset((void*)a, 0, sizeof(*a));
    if (c)
        memset(c, 0, sizeof(*c));
    r->articulation = a;
    r->cache = c;
    // On a partial failure, the Jacobian is attached to the cache so ragdoll_release frees it, or
    // freed here when there is no cache.
    if (!a || !c || !jac)
    {
        if (c)
            c->dense_jacobian = jac;
        else
            btAlignedFree(jac);
        ragdoll_release(index);
        return 0;
    }
    memset(jac, 0, sizeof(float) * 6 * tmpl->link_count * cols);
    c->dense_jacobian = jac;
    c->jac_rows = 6 * tmpl->link_count;
    c->jac_cols = cols;
    a->link_count = tmpl->link_count;

    // Bind pose: every link unrotated, each joint where its descriptor puts
    // it in the parent; ragdoll_set_root places the whole body afterwards.
    btVector3 frame_pos[RAGDOLL_LINKS];
    for (int32_t k = 0; k < tmpl->link_count; k++)
    {
        const RagdollLinkDesc* d = &tmpl->links[k];
        PxArticulationLink* l = &a->links[k];
        l->index = k;
        l->com_local = btVector3(d->shape_centre[0], d->shape_centre[1], d->shape_centre[2]);
        // Bind positions accumulate joint offsets from the root at the origin. Example: parent at
        // (0, 1, 0) and joint (0.1, -0.1, 0) give (0.1, 0.9, 0).
        frame_pos[k] = k == 0 ? btVector3(0, 0, 0)
                              : frame_pos[d->parent] + btVector3(d->joint_position[0],
                                                                 d->joint_position[1],
                                                                 d->joint_position[2]);
        if (d->shape_half_length_z > 0.0f) // lying along z: a foot that can stand on its length
            l->shape = rd_new<btCapsuleShapeZ>(d->radius, 2.0f * d->shape_half_length_z);
        else
            l->shape = rd_new<btCapsuleShape>(d->radius, 2.0f * d->shape_half_height);
        // The body starts unrotated at its link frame plus com_local.
        btTransform t(btQuaternion::getIdentity(), frame_pos[k] + l->com_local);
        l->motion = rd_new<btDefaultMotionState>(t);
        if (!l->shape || !l->motion)
        {
            ragdoll_release(index);
            return 0;
        }
        btVector3 inertia(0, 0, 0);
        l->shape->calculateLocalInertia(d->mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(d->mass, l->motion, l->shape, inertia);
        info.m_friction = 0.8f;
        info.m_restitution = 0.0f;
        info.m_linearDamping = px_damping_to_bullet(0.05f);
        info.m_angularDamping = px_damping_to_bullet(0.1f);
        l->body = rd_new<btRigidBody>(info);
        if (!l->body)
        {
            ragdoll_release(index);
            return 0;
        }
        // The user index packs the tag, the record index from bit 8 and the link in the low 8
        // bits. Links stay under 64.
        l->body->setUserIndex((int)(PX_LINK_TAG | (uint32_t)index << 8 | (uint32_t)k));
        // Links never sleep, so drives keep acting on a still body.
        l->body->setActivationState(DISABLE_DEACTIVATION);
        r->link_actors[k] = l;
        g_px_scene->addRigidBody(l->body, (int)RAGDOLL_GROUP, (int)RAGDOLL_MASK);
        l->body->setGravity(g_px_scene->getGravity());
        if (k == 0)
            continue;
        PxArticulationLink* p = &a->links[d->parent];
        btVector3 jp(d->joint_position[0], d->joint_position[1], d->joint_position[2]);
        // Frame A is the joint position relative to the parent's centre of mass. Frame B puts the
        // joint at the child's link origin. Both are unrotated, so every angle reads zero in the
        // bind pose.
        btTransform fa(btQuaternion::getIdentity(), jp - p->com_local);
        btTransform fb(btQuaternion::getIdentity(), -l->com_local);
        l->joint = rd_new<btGeneric6DofSpring2Constraint>(*p->body, *l->body, fa, fb, RO_XYZ);
        if (!l->joint)
        {
            ragdoll_release(index);
            return 0;
        }
        // Locking translation leaves only the three rotations.
        l->joint->setLinearLowerLimit(btVector3(0, 0, 0));
        l->joint->setLinearUpperLimit(btVector3(0, 0, 0));
        for (int ax = 0; ax < 3; ax++)
        {
            float lo = 0.0f, hi = 0.0f;
            // Axes outside axis_mask keep lo = hi = 0 and are locked.
            if (d->axis_mask & (1u << ax))
            {
                lo = d->lower[ax];
                hi = d->upper[ax];
                if (ax == 1) // the middle axis of the x-y-z order stays off its poles
                {
                    // 1.5 rad keeps the middle axis just short of π/2, where the x-y-z angles lose
                    // an axis.
                    lo = clamp_f32(lo, -1.5f, 1.5f);
                    hi = clamp_f32(hi, -1.5f, 1.5f);
                }
            }
            // The joint's angles run the other way from ours (see RD_ANGLE).
            l->joint->setLimit(3 + ax, RD_ANGLE(hi), RD_ANGLE(lo));
            // The spring starts at zero stiffness with limp damping, so the joint hangs limp until
            // ragdoll_set_drives.
            l->joint->enableSpring(3 + ax, true);
            l->joint->setStiffness(3 + ax, 0.0f);
            l->joint->setDamping(3 + ax, RAGDOLL_LIMP_DAMPING);
            l->joint->setEquilibriumPoint(3 + ax, 0.0f);
        }
        // Passing true turns off collision between the two bodies the joint connects.
        g_px_scene->addConstraint(l->joint, true);
    }

    r->active = 1;
    g_ragdoll_count++;
    // The body is placed at position and yaw with zero pitch and at rest.
    ragdoll_set_root(index, position, yaw, 0.0f);
    return 1;
}

// ---- the cache ---------------------------------------------------------------------------------

static int rd_descends(const RagdollRecord* r, int32_t link, int32_t ancestor)
{
    // The walk up the parents ends at the root's -1. A link counts as its own descendant.
    for (int32_t k = link; k >= 0; k = r->links[k].parent)
        if (k == ancestor)
            return 1;
    return 0;
}

// World axis `ax` of link k's inbound joint and the joint's pivot.
static void rd_joint_axis(PxArticulationLink* l, int ax, btVector3* axis, btVector3* pivot)
{
    // The joint frames are recomputed from the current body poses, so the axis and pivot are world
    // values for this instant.
    l->joint->calculateTransforms();
    *axis = l->joint->getAxis(ax);
    *pivot = l->joint->getCalculatedTransformA().getOrigin();
}

// For each link's centre of mass, the fill writes how it moves per unit of root translation, root
// rotation and each joint's rotation, as the axis crossed with the offset from the pivot. Only the
// first 3 of each link's 6 rows are written.
void ragdoll_fill_cache(RagdollRecord* r)
{
    PxArticulationCache* c = r->cache;
    if (!r->articulation || !c || !c->dense_jacobian)
        return;
    const int32_t cols = c->jac_cols;
    // joint_force is cleared here too, so ragdoll_force_torques must run after the fill and before
    // ragdoll_apply_cache.
    memset(c->dense_jacobian, 0, sizeof(float) * c->jac_rows * cols);
    memset(c->gravity_compensation, 0, sizeof(c->gravity_compensation));
    memset(c->joint_force, 0, sizeof(c->joint_force));
    PxArticulationLink* root = rd_link(r, 0);
    if (!root)
        return;
    btVector3 base = root->body->getCenterOfMassPosition();
    for (int32_t l = 0; l < r->link_count; l++)
    {
        PxArticulationLink* link = rd_link(r, l);
        if (!link)
            continue;
        btVector3 cl = link->body->getCenterOfMassPosition();
        float* row = &c->dense_jacobian[6 * l * cols];
        // The free root: translation, and rotation about its centre of mass.
        for (int k = 0; k < 3; k++)
        {
            // Root translation moves every link equally. Root rotation about axis e moves a link
            // by e × (link - root centre of mass).
            row[k * cols + k] = 1.0f;
            btVector3 e(k == 0, k == 1, k == 2);
            btVector3 j = e.cross(cl - base);
            for (int i = 0; i < 3; i++)
                row[i * cols + 3 + k] = j[i];
        }
    }
    for (int32_t k = 1; k < r->link_count; k++)
    {
        PxArticulationLink* jl = rd_link(r, k);
        if (!jl || !jl->joint)
            continue;
        // Columns follow the same dof order as rd_check's dof_start.
        int32_t dof = r->dof_start[k];
        for (int ax = 0; ax < 3; ax++)
        {
            if (!(r->links[k].axis_mask & (1u << ax)))
                continue;
            btVector3 axis, pivot;
            rd_joint_axis(jl, ax, &axis, &pivot);
            // Descendants always have larger indices, so the scan starts at k.
            for (int32_t l = k; l < r->link_count; l++)
            {
                PxArticulationLink* link = rd_link(r, l);
                if (!link || !rd_descends(r, l, k))
                    continue;
                btVector3 j = axis.cross(link->body->getCenterOfMassPosition() - pivot);
                float* row = &c->dense_jacobian[6 * l * cols];
                for (int i = 0; i < 3; i++)
                    row[i * cols + 6 + dof] = j[i];
                float m = link->body->getInvMass() > 0.0f ? 1.0f / link->body->getInvMass() : 0.0f;
                // Adding weight times the vertical column entry gives, per dof, the torque that
                // cancels gravity's pull on all links below that joint.
                c->gravity_compensation[dof] += m * 9.8f * j.y();
            }
            dof++;
        }
    }
}

void ragdoll_apply_cache(RagdollRecord* r, uint32_t flags, int wake)
{
    PxArticulationCache* c = r->cache;
    PxArticulationReducedCoordinate* a = r->articulation;
    if (!a || !c)
        return;
    // Joint positions are not read: each child is placed at its joint offset in the parent with
    // the parent's rotation, which is the bind pose. Parents come first, so frames[parent] is
    // ready.
    if (flags & (RAGDOLL_CACHE_ROOT | RAGDOLL_CACHE_POSITION))
    {
        // Joint positions are laid down as the bind pose: the only joint
        // positions ever written are zeros.
        btTransform frames[RAGDOLL_LINKS];
        PxArticulationLink* root = rd_link(r, 0);
        if (root)
        {
            // The root comes from the cache when RAGDOLL_CACHE_ROOT is set, and otherwise stays
            // where it is.
            frames[0] = (flags & RAGDOLL_CACHE_ROOT)
                            ? btTransform(btQuaternion(c->root_rotation[0], c->root_rotation[1],
                                                       c->root_rotation[2], c->root_rotation[3]),
                                          btVector3(c->root_position[0], c->root_position[1],
                                                    c->root_position[2]))
                            : rd_link_frame(root);
            for (int32_t k = 0; k < r->link_count; k++)
            {
                PxArticulationLink* l = rd_link(r, k);
                if (!l)
                    continue;
                if (k > 0)
                {
                    const float* jp = r->links[k].joint_position;
                    const btTransform& pf = frames[r->links[k].parent];
                    frames[k] = btTransform(pf.getRotation(),
                                            pf(btVector3(jp[0], jp[1], jp[2])));
                }
                rd_set_link_frame(l, frames[k]);
            }
        }
    }
    if (flags & (RAGDOLL_CACHE_VELOCITY | RAGDOLL_CACHE_ROOT_VEL))
    {
        PxArticulationLink* root = rd_link(r, 0);
        btVector3 base = root ? root->body->getCenterOfMassPosition() : btVector3(0, 0, 0);
        btVector3 v(c->root_linear[0], c->root_linear[1], c->root_linear[2]);
        btVector3 w(c->root_angular[0], c->root_angular[1], c->root_angular[2]);
        for (int32_t k = 0; k < r->link_count; k++)
        {
            PxArticulationLink* l = rd_link(r, k);
            if (!l)
                continue;
            // Every link gets the rigid motion of the root, v + w × offset, so joint velocities
            // are not applied.
            l->body->setLinearVelocity(v + w.cross(l->body->getCenterOfMassPosition() - base));
            l->body->setAngularVelocity(w);
        }
    }
    if (flags & RAGDOLL_CACHE_FORCE)
    {
        for (int32_t k = 1; k < r->link_count; k++)
        {
            PxArticulationLink* l = rd_link(r, k);
            PxArticulationLink* p = rd_link(r, r->links[k].parent);
            if (!l || !p || !l->joint)
                continue;
            int32_t dof = r->dof_start[k];
            for (int ax = 0; ax < 3; ax++)
            {
                if (!(r->links[k].axis_mask & (1u << ax)))
                    continue;
                // dof advances only on masked axes, matching the column order. Zero torques skip
                // the axis lookup.
                float tau = c->joint_force[dof++];
                if (tau == 0.0f)
                    continue;
                btVector3 axis, pivot;
                rd_joint_axis(l, ax, &axis, &pivot);
                // Equal and opposite torques act on child and parent about the joint's world axis.
                l->body->applyTorque(axis * tau);
                p->body->applyTorque(-axis * tau);
            }
        }
    }
    if (wake)
        for (int32_t k = 0; k < r->link_count; k++)
            if (PxArticulationLink* l = rd_link(r, k))
                l->body->activate(true);
}

// ---- the record's routines ---------------------------------------------------------------------

bool physx_raycast(const float origin[3], const float direction[3], float max_distance,
                   float hit_point[3], float hit_normal[3], float* hit_distance)
{
    // Non-positive or NaN distances and near-zero directions are rejected. Only static actors are
    // hit, and outputs are written only on a hit.
    if (!g_px_scene || !(max_distance > 0.0f))
        return false;
    btVector3 d(direction[0], direction[1], direction[2]);
    float len = d.length();
    if (!(len >= 1e-5f))
        return false;
    btVector3 point, normal;
    float dist = 0.0f;
    if (!px_raycast_static(btVector3(origin[0], origin[1], origin[2]), d / len, max_distance,
                           &point, &normal, &dist))
        return false;
    for (int k = 0; k < 3; k++)
    {
        hit_point[k] = point[k];
        hit_normal[k] = normal[k];
    }
    *hit_distance = dist;
    return true;
}

static void rd_foot(RagdollRecord* r, int slot, uint8_t* contact, float sole[3], float lift,
                    float probe)
{
    int32_t link = r->named_links[slot];
    PxArticulationLink* l = rd_link(r, link);
    *contact = 0;
    if (!l)
        return;
    const RagdollLinkDesc* d = &r->links[link];
    btTransform t = rd_link_frame(l);
    // The sole is half the shape height below the shape centre, in the link frame.
    btVector3 s = t(btVector3(d->shape_centre[0], d->shape_centre[1] - d->shape_half_height,
                              d->shape_centre[2]));
    for (int k = 0; k < 3; k++)
        sole[k] = s[k];
    // A recorded touch on an upward-facing surface (normal y above 0.45) counts first. Otherwise a
    // short ray from lift above the sole must find ground with normal y above 0.55.
    if (r->touched[link] && r->contact_normal[link][1] > 0.45f)
    {
        *contact = 1;
        r->ground_height = r->contact_point[link][1];
        return;
    }
    const float from[3] = {sole[0], sole[1] + lift, sole[2]}, down[3] = {0, -1, 0};
    float hp[3], hn[3], hd;
    if (physx_raycast(from, down, probe, hp, hn, &hd) && hn[1] > 0.55f)
    {
        *contact = 1;
        r->ground_height = hp[1];
    }
}

void ragdoll_balance_update(RagdollRecord* r)
{
    if (!r->articulation)
        return;
    // The mass-weighted centre and velocity skip static links. With under 1e-4 of mass, the
    // previous values are kept.
    float mass = 0.0f;
    btVector3 mp(0, 0, 0), mv(0, 0, 0);
    for (int32_t k = 0; k < r->link_count; k++)
    {
        PxArticulationLink* l = rd_link(r, k);
        if (!l || l->body->getInvMass() <= 0.0f)
            continue;
        float m = 1.0f / l->body->getInvMass();
        mass += m;
        mp += m * l->body->getCenterOfMassPosition();
        mv += m * l->body->getLinearVelocity();
    }
    if (mass > 1e-4f)
        for (int k = 0; k < 3; k++)
        {
            r->com[k] = mp[k] / mass;
            r->com_velocity[k] = mv[k] / mass;
        }
    PxArticulationLink* root = rd_link(r, 0);
    if (!root)
        return;
    btTransform rt = rd_link_frame(root);
    // Uprightness is the y of the root's up axis, averaged with the chest's when present: 1
    // standing, 0 lying, negative inverted.
    float up = (rt.getBasis() * btVector3(0, 1, 0)).y();
    PxArticulationLink* chest = rd_link(r, r->named_links[RLINK_CHEST]);
    if (chest)
        up = 0.5f * (up + (rd_link_frame(chest).getBasis() * btVector3(0, 1, 0)).y());
    r->uprightness = up;

    // Probe sizes scale with the body. Leg length 0.96 gives scale 1, lift 0.05 and probe 0.16,
    // with floors 0.03 and 0.09.
    float b = clamp_f32(r->leg_length / 0.96f, 0.25f, 1.5f);
    float lift = fmaxf(0.05f * b, 0.03f), probe = fmaxf(0.16f * b, 0.09f);
    rd_foot(r, RLINK_LEFT_FOOT, &r->left_foot_contact, r->left_foot_point, lift, probe);
    rd_foot(r, RLINK_RIGHT_FOOT, &r->right_foot_contact, r->right_foot_point, lift, probe);
    // With neither foot down, a 6 m ray from the root tracks the ground while airborne. A miss
    // keeps the old height.
    if (!r->left_foot_contact && !r->right_foot_contact)
    {
        const float from[3] = {rt.getOrigin().x(), rt.getOrigin().y(), rt.getOrigin().z()};
        const float down[3] = {0, -1, 0};
        float hp[3], hn[3], hd;
        if (physx_raycast(from, down, 6.0f, hp, hn, &hd))
            r->ground_height = hp[1];
    }
    // The capture point is computed from the centre of mass just updated.
    ragdoll_capture_point(r->com, r->com_velocity, r->ground_height, r->capture_point);
}

void ragdoll_set_drives(RagdollRecord* r, int32_t link, float ks, float kd, const float targets[3],
                        bool limp)
{
    // The root and any undriven or jointless link are ignored. Axes that ragdoll_drive_values
    // rejects keep their previous settings.
    if (link <= 0 || link >= r->link_count)
        return;
    PxArticulationLink* l = rd_link(r, link);
    const RagdollLinkDesc* d = &r->links[link];
    if (!l || !l->joint || !d->driven)
        return;
    for (int ax = 0; ax < 3; ax++)
    {
        RagdollDrive drive;
        if (!ragdoll_drive_values(d, ax, r->drive_stiffness_gain, r->drive_damping_gain, ks, kd,
                                  targets[ax], limp, &drive))
            continue;
        // Bullet holds the spring inside what the step can bear, which
        // for light links leaves it far too soft to carry a body; a servo
        // motor capped at the effort limit does the carrying, as fast as
        // the drive's maximum joint velocity allows.
        l->joint->setStiffness(3 + ax, drive.stiffness);
        l->joint->setDamping(3 + ax, drive.damping);
        // Spring and servo targets are negated into the joint's own measure.
        l->joint->setEquilibriumPoint(3 + ax, RD_ANGLE(drive.target));
        l->joint->enableMotor(3 + ax, !limp);
        l->joint->setServo(3 + ax, true);
        l->joint->setServoTarget(3 + ax, RD_ANGLE(drive.target));
        // The motor runs only when not limp, and a limp drive also gets zero motor force. A
        // non-positive velocity envelope falls back to RAGDOLL_SERVO_SPEED.
        l->joint->setTargetVelocity(3 + ax, drive.envelope[1] > 0.0f ? drive.envelope[1]
                                                                      : RAGDOLL_SERVO_SPEED);
        l->joint->setMaxMotorForce(3 + ax, limp ? 0.0f : drive.envelope[0]);
    }
}

// Half-angle quaternion about a unit axis.
static btQuaternion rd_axis_quat(const btVector3& axis, float angle)
{
    // Bullet takes the full angle and halves it internally.
    return btQuaternion(axis, angle);
}

void ragdoll_set_root(int32_t index, const float* position, float yaw, float pitch)
{
    if (index < 0 || index >= RAGDOLL_RECORDS)
        return;
    RagdollRecord* r = &g_ragdolls[index];
    if (!r->active || !r->articulation || !r->cache || r->link_count < 1)
        return;
    PxArticulationCache* c = r->cache;
    btVector3 p = position ? btVector3(position[0], position[1], position[2]) : btVector3(0, 0, 0);
    // Pitch about x is applied first, then yaw about y.
    btQuaternion q = rd_axis_quat(btVector3(0, 1, 0), yaw) * rd_axis_quat(btVector3(1, 0, 0), pitch);
    q.normalize();
    const RagdollLinkDesc* root = &r->links[0];
    btQuaternion rest(root->rest_rotation[0], root->rest_rotation[1], root->rest_rotation[2],
                      root->rest_rotation[3]);
    // An all-zero rest rotation is treated as none.
    if (rest.length2() < 1e-12f)
        rest = btQuaternion::getIdentity();
    rest.normalize();
    // Example: yaw π/2 turns rest offset (0, 1, 0.1) into (0.1, 1, 0) from position.
    btVector3 pos = p + quatRotate(q, btVector3(root->rest_offset[0], root->rest_offset[1],
                                                root->rest_offset[2]));
    btQuaternion rot = q * rest;
    for (int k = 0; k < 3; k++)
    {
        c->root_position[k] = pos[k];
        c->root_linear[k] = 0.0f;
        c->root_angular[k] = 0.0f;
    }
    c->root_rotation[0] = rot.x();
    c->root_rotation[1] = rot.y();
    c->root_rotation[2] = rot.z();
    c->root_rotation[3] = rot.w();
    // Zero joint positions, velocities and forces, with zero root velocity, lay the whole body in
    // the bind pose at rest.
    memset(c->joint_position, 0, sizeof(c->joint_position));
    memset(c->joint_velocity, 0, sizeof(c->joint_velocity));
    memset(c->joint_force, 0, sizeof(c->joint_force));
    ragdoll_apply_cache(r,
                        RAGDOLL_CACHE_VELOCITY | RAGDOLL_CACHE_POSITION | RAGDOLL_CACHE_FORCE |
                            RAGDOLL_CACHE_ROOT | RAGDOLL_CACHE_ROOT_VEL,
                        1);

    memset(r->hit_weight, 0, sizeof(r->hit_weight));
    memset(r->smoothed_targets, 0, sizeof(r->smoothed_targets));
    r->state_timer = 0.0f;
    // A limp ragdoll restarts limp, any other mode restarts balancing, and ground is assumed at
    // position's height.
    r->state = r->mode == RAGDOLL_LIMP ? BALANCE_LIMP : BALANCE_BALANCING;
    r->ground_height = p.y();
    r->hit_link = -1;
    r->heading = yaw;
    r->air_timer = 0.0f;
    r->settle_timer = 0.0f;
    r->balance_strength = 1.0f;
    r->step_active = 0;
    r->step_phase = 0.0f;
    r->step_count = 0;
    r->hit_timer = 0.0f;
    r->hit_intensity = 0.0f;
    r->fall_target_valid = 0;
}

// A world force on a link's centre of mass maps to joint torques through the transposed Jacobian.
// Each dof's share is clamped to ±limit and added to joint_force.
void ragdoll_force_torques(RagdollRecord* r, int32_t link, const float force[3], float limit,
                           int32_t columns)
{
    PxArticulationCache* c = r->cache;
    if (!c || !c->dense_jacobian || link < 1 || link >= r->link_count || !rd_link(r, link))
        return;
    if (columns > c->jac_cols)
        columns = c->jac_cols;
    const float* row = &c->dense_jacobian[6 * link * c->jac_cols];
    const int32_t n = c->jac_cols;
    // columns counts the 6 root columns, so 10 covers dofs 0..3. Dofs that cannot move the link
    // have zero entries and gain nothing.
    for (int32_t k = 0; k < r->total_dofs && k + 6 < columns; k++)
    {
        float t = row[6 + k] * force[0] + row[n + 6 + k] * force[1] + row[2 * n + 6 + k] * force[2];
        c->joint_force[k] += clamp_f32(t, -limit, limit);
    }
}
