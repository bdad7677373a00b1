// physx_vehicle.cpp -- the rigid-body layer's car: a box chassis on four
// raycast wheels with the engine's own springs and tyres.
//
// Each frame the wheels cast against the static world, the springs and
// tyres turn compression and sliding into forces at the wheel mounts, and
// the next simulate moves the chassis. Chassis axes: x right, y up, z forward.
#include <math.h>
#include <string.h>

#include "platform/clamp.h"
#include "simulation/physx.h"
#include "simulation/physx_bridge.h"
#include "simulation/px_layer.h"

// The ray starts this far above the mount, so a hit still registers when the mount has sunk up to
// this depth into the ground. physx_wheel_spring subtracts the lift back out of the hit distance.
#define PX_RAY_LIFT 0.15f // the ray starts this far above the mount

// ---- quaternions --------------------------------------------------------------------------------

PxQuatF quat_multiply(PxQuatF a, PxQuatF b)
{
    // Hamilton product in x, y, z, w layout. Rotating a vector by a*b applies b first, then a.
    PxQuatF r;
    r.x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
    r.y = a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x;
    r.z = a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w;
    r.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
    return r;
}

PxQuatF quat_from_euler(float about_x, float about_y, float about_z)
{
    PxQuatF qx = {sinf(about_x * 0.5f), 0.0f, 0.0f, cosf(about_x * 0.5f)};
    PxQuatF qy = {0.0f, sinf(about_y * 0.5f), 0.0f, cosf(about_y * 0.5f)};
    PxQuatF qz = {0.0f, 0.0f, sinf(about_z * 0.5f), cosf(about_z * 0.5f)};
    // The product qy*qx*qz turns a vector about z first, then x, then y. The renormalisation only
    // removes float drift from the three unit factors.
    PxQuatF q = quat_multiply(quat_multiply(qy, qx), qz);
    float len = sqrtf(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (len > 0.0f)
    {
        q.x /= len;
        q.y /= len;
        q.z /= len;
        q.w /= len;
    }
    return q;
}

void quat_to_matrix(PxQuatF q, float m[9])
{
    float x = q.x, y = q.y, z = q.z, w = q.w;
    // Row-major matrix, m[row*3 + col], from a unit quaternion. A non-unit q yields a scaled,
    // non-rotation matrix.
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y - z * w);
    m[2] = 2.0f * (x * z + y * w);
    m[3] = 2.0f * (x * y + z * w);
    m[4] = 1.0f - 2.0f * (x * x + z * z);
    m[5] = 2.0f * (y * z - x * w);
    m[6] = 2.0f * (x * z - y * w);
    m[7] = 2.0f * (y * z + x * w);
    m[8] = 1.0f - 2.0f * (x * x + y * y);
}

static btQuaternion to_bt(PxQuatF q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}

// ---- the wheel's pure parts ---------------------------------------------------------------------

int physx_wheel_spring(const PxWheelSpring* w, float hit_distance, float h, float* length,
                       float* compression, float* force)
{
    *length = w->rest_length;
    *compression = 0.0f;
    *force = 0.0f;
    // A negative distance means the ray found nothing, so the wheel hangs at rest length with no
    // compression or force.
    if (hit_distance < 0.0f)
        return 0;
    // The length is held between fully compressed (rest - travel) and where the ground lets the
    // wheel sit, with a 0.02 floor for when travel >= rest. Example: rest 0.5, travel 0.3, radius
    // 0.35, hit 0.8 gives reach 0.3, so l = 0.3 and c = 0.2.
    float l = w->rest_length - w->travel;
    float reach = hit_distance - PX_RAY_LIFT - w->radius;
    if (reach > l)
        l = reach;
    if (l < 0.02f)
        l = 0.02f;
    float c = w->rest_length - l;
    // The negated test also rejects NaN. Ground that is reached but lies below full droop gives c
    // <= 0 and counts as no contact.
    if (!(c > 0.0f))
        return 0;
    // Spring plus damper on the compression rate since last step. Example: stiffness 30000, c 0.2,
    // previous 0.18, h 1/60, damper 2000 gives 2400 + 6000 = 8400. The force is clamped at zero,
    // so a rebounding damper never pulls the chassis down, while compression is still reported.
    float f = ((c - w->previous_compression) / h) * w->damper + c * w->stiffness;
    *force = f > 0.0f ? f : 0.0f;
    *length = l;
    *compression = c;
    return 1;
}

void physx_tyre_forces(const PxTyreInput* in, PxTyreForces* out)
{
    // Downforce grows with the square of forward speed: 20 m/s gives 580. The 2200 cap is reached
    // near 39 m/s.
    float aero = 1.45f * in->v_long * in->v_long;
    if (aero > 2200.0f)
        aero = 2200.0f;
    float grip = in->grip;
    // The handbrake cuts grip on unsteered wheels to a quarter.
    if (in->handbrake && !in->steered)
        grip *= 0.25f;
    // Each wheel is treated as carrying a quarter of the mass. Grip 15.5 maps to k_grip 1.45,
    // clamped to 0.3..2.2.
    float mq = in->mass * 0.25f;
    float k_grip = clamp_f32((grip / 15.5f) * 1.45f, 0.3f, 2.2f);

    // The sideways force is bounded two ways: by 0.88 of what would cancel the quarter mass's
    // lateral speed within one step, so it cannot overshoot and flip the slide, and by grip times
    // the wheel load (spring plus aero).
    float limit = fabsf(in->v_lat) * mq / in->h * 0.88f;
    float by_load = k_grip * (in->suspension_force + aero);
    if (by_load < limit)
        limit = by_load;
    float lateral = clamp_f32(-in->v_lat * grip * mq, -limit, limit);

    // Throttle may be negative for reverse. Each driven wheel takes half the drive force times
    // throttle.
    float along = 0.0f;
    if (in->driven && fabsf(in->throttle) > 0.005f)
        along += in->drive_force * 0.5f * in->throttle;
    // Coasting drag of 260 opposes motion on driven wheels when there is no throttle or brake
    // above 0.5 m/s.
    if (in->driven && fabsf(in->throttle) <= 0.005f && in->brake <= 0.01f &&
        fabsf(in->v_long) > 0.5f)
        along += in->v_long > 0.0f ? -260.0f : 260.0f;
    // Braking opposes the rolling direction, with a ±0.1 m/s dead band where dir is 0. stop is the
    // force that halts the quarter mass in one step, so no brake term can reverse the wheel.
    float dir = in->v_long > 0.1f ? -1.0f : (in->v_long < -0.1f ? 1.0f : 0.0f);
    float stop = fabsf(in->v_long) * mq / in->h; // what stops the wheel this step
    if (in->brake > 0.01f)
    {
        // The service brake is split 0.29 per steered wheel and 0.21 per unsteered wheel of
        // brake_force times the pedal.
        float b = (in->steered ? 0.29f : 0.21f) * in->brake_force * in->brake;
        along += dir * (stop < b ? stop : b);
    }
    if (in->handbrake && !in->steered)
    {
        // The handbrake adds 0.45 of brake_force on unsteered wheels, also capped by stop.
        float b = in->brake_force * 0.45f;
        along += dir * (stop < b ? stop : b);
    }
    out->lateral = lateral;
    out->longitudinal = along;
    out->aero = aero;
}

// ---- the chassis --------------------------------------------------------------------------------

void physx_remove_vehicle(int32_t entity)
{
    // Out-of-range indices and empty slots are no-ops. The count only drops for an active slot and
    // never goes below zero.
    if (entity < 0 || entity >= PX_ENTITIES)
        return;
    PhysxVehicle* v = &g_px_vehicles[entity];
    if (v->chassis)
    {
        px_dynamic_release(v->chassis);
        v->chassis = nullptr;
    }
    if (v->active)
    {
        v->active = 0;
        if (g_px_vehicle_count > 0)
            g_px_vehicle_count--;
    }
}

static void chassis_half_extents(const VehicleState* s, float out[3])
{
    // Any axis too small for a car falls back to 0.95, 0.42 and 2.1 half extents, a 1.9 x 0.84 x
    // 4.2 box.
    out[0] = s->half_extents[0] > 0.2f ? s->half_extents[0] : 0.95f;
    out[1] = s->half_extents[1] > 0.15f ? s->half_extents[1] : 0.42f;
    out[2] = s->half_extents[2] > 0.3f ? s->half_extents[2] : 2.1f;
}

static void chassis_damping(PxRigidDynamic* c, const VehicleState* s)
{
    // Zero or negative damping in the state selects the defaults 0.08 and 1.0. Positive values are
    // scaled by 0.25 and 0.4 before conversion to Bullet's fraction.
    float lin = s->linear_damping > 0.0f ? s->linear_damping * 0.25f : 0.08f;
    float ang = s->angular_damping > 0.0f ? s->angular_damping * 0.4f : 1.0f;
    c->body->setDamping(px_damping_to_bullet(lin), px_damping_to_bullet(ang));
}

static int chassis_create(const VehicleState* s)
{
    int32_t e = s->entity;
    // Clearing the slot first keeps g_px_vehicle_count from counting the same entity twice.
    physx_remove_vehicle(e);
    float he[3];
    chassis_half_extents(s, he);
    // Masses of 100 or less become 1000 for the chassis body.
    float mass = s->mass > 100.0f ? s->mass : 1000.0f;

    void* mem = btAlignedAlloc(sizeof(btBoxShape), 16);
    if (!mem)
    {
        // If the box allocation fails, nothing has been created yet, so returning 0 leaves the
        // slot empty.
        g_px_error_callback.reportError(PX_ERROR_OUT_OF_MEMORY, "chassis shape",
                                        "physx_vehicle.cpp", __LINE__);
        return 0;
    }
    btBoxShape* box = new (mem) btBoxShape(btVector3(he[0], he[1], he[2]));
    btVector3 inertia;
    box->calculateLocalInertia(mass, inertia);
    // The box is lifted by its half height plus 0.05, so the actor origin sits 0.05 below the
    // box's bottom face. The centre of mass is 0.15 below that origin. Example: he[1] = 0.42 puts
    // the box centre 0.47 above the origin.
    btTransform local(btQuaternion::getIdentity(), btVector3(0.0f, he[1] + 0.05f, 0.0f));
    btVector3 com(0.0f, -0.15f, 0.0f);
    btVector3 p(s->position[0], s->position[1], s->position[2]);
    btQuaternion q = to_bt(quat_from_euler(s->angles[0], s->angles[1], s->angles[2]));
    PxRigidDynamic* c =
        px_dynamic_create(p, q, box, local, com, mass, inertia, g_px_material_vehicle);
    if (!c)
    {
        g_px_error_callback.reportError(PX_ERROR_OUT_OF_MEMORY, "chassis actor",
                                        "physx_vehicle.cpp", __LINE__);
        // The actor was not made, so the shape is destroyed here with the same aligned allocator
        // that made it.
        box->~btBoxShape();
        btAlignedFree(box);
        return 0;
    }
    chassis_damping(c, s);
    // Stores the entity index plus one in the body.
    c->body->setUserIndex(e + 1);
    px_set_linear_velocity(c, btVector3(s->velocity[0], s->velocity[1], s->velocity[2]));
    px_set_angular_velocity(
        c, btVector3(s->angular_velocity[0], s->angular_velocity[1], s->angular_velocity[2]));
    px_dynamic_add(c, PX_GROUP_BODY, 7);

    PhysxVehicle* v = &g_px_vehicles[e];
    // The record is wiped and rebuilt after the removal above, which zeroes spring, steer and spin
    // history for the new chassis.
    memset(v, 0, sizeof(*v));
    v->chassis = c;
    v->active = 1;
    g_px_vehicle_count++;
    return 1;
}

static void wheel_rotation(btQuaternion q, float steer, float spin, float out[9])
{
    // The wheel's rotation is chassis, then steer about the wheel's y, then spin about its x. Spin
    // is applied in the wheel's own frame first.
    PxQuatF body = {q.x(), q.y(), q.z(), q.w()};
    PxQuatF ys = {0.0f, sinf(steer * 0.5f), 0.0f, cosf(steer * 0.5f)};
    PxQuatF xs = {sinf(spin * 0.5f), 0.0f, 0.0f, cosf(spin * 0.5f)};
    quat_to_matrix(quat_multiply(quat_multiply(body, ys), xs), out);
}

int physx_vehicle_step(float dt, const VehicleState* s, VehicleStepResult* result, void* reserved)
{
    (void)reserved;
    // On any failure, result is left untouched and 0 is returned.
    if (!g_px_ready || !g_px_scene || !g_px_material_vehicle || !s || !result)
        return 0;
    int32_t e = s->entity;
    if (e < 0 || e >= PX_ENTITIES)
        return 0;
    // dt <= 0 falls back to 1/60, and h is capped at 0.05. This keeps the damper rate, steer slew
    // and stop limits bounded on long frames: dt 0.1 still steps with h = 0.05.
    float step = dt > 0.0f ? dt : 1.0f / 60.0f;
    float h = step < 0.05f ? step : 0.05f;

    PhysxVehicle* v = &g_px_vehicles[e];
    // The chassis is created lazily on first use or after removal, at the state's pose.
    if (!v->active || !v->chassis)
        if (!chassis_create(s))
            return 0;
    PxRigidDynamic* c = v->chassis;

    // Reset teleports the chassis. Compression history is zeroed so the damper does not see the
    // jump as a huge compression rate. Steer is zeroed too, while spin is kept.
    if (s->reset)
    {
        btVector3 p(s->position[0], s->position[1], s->position[2]);
        btQuaternion q = to_bt(quat_from_euler(s->angles[0], s->angles[1], s->angles[2]));
        px_dynamic_set_pose(c, btTransform(q, p));
        px_set_linear_velocity(c, btVector3(s->velocity[0], s->velocity[1], s->velocity[2]));
        px_set_angular_velocity(
            c, btVector3(s->angular_velocity[0], s->angular_velocity[1], s->angular_velocity[2]));
        memset(v->previous_compression, 0, sizeof(v->previous_compression));
        memset(v->steer_angle, 0, sizeof(v->steer_angle));
    }
    // Damping is re-applied every step, so changes to the state take effect at once.
    chassis_damping(c, s);

    // All four wheels use the pose read here. Forces added below act at the next simulate.
    btTransform pose = px_dynamic_pose(c);
    btVector3 p = pose.getOrigin();
    btQuaternion q = pose.getRotation();
    btMatrix3x3 r(q);
    btVector3 right = r.getColumn(0), up = r.getColumn(1), forward = r.getColumn(2);

    int contact[4];
    float length[4], comp[4], force[4];
    btVector3 hit_point[4], hit_normal[4];
    for (int i = 0; i < 4; i++)
    {
        const VehicleWheelParams* w = &s->wheels[i];
        // Steering slews toward max_steer_angle * steer by at most steer_rate * h per step. With
        // steer_rate 3 and h 1/60, that is 0.05 rad.
        float target = w->steered ? s->max_steer_angle * s->steer : 0.0f;
        float most = h * s->steer_rate;
        float delta = clamp_f32(target - v->steer_angle[i], -most, most);
        v->steer_angle[i] += delta;

        btVector3 m = p + quatRotate(q, btVector3(w->mount[0], w->mount[1], w->mount[2]));
        btVector3 origin = m + up * PX_RAY_LIFT;
        // The reach covers the lift back to the mount, full extension, the tyre radius and one
        // more lift of slack below.
        float reach = w->rest_length + PX_RAY_LIFT + w->radius + PX_RAY_LIFT;
        float d = -1.0f;
        // With no world actor, or on a miss, d stays -1. hit_point and hit_normal are then stale,
        // but they are read only for wheels in contact.
        if (g_px_world_actor &&
            !px_raycast_static(origin, -up, reach, &hit_point[i], &hit_normal[i], &d))
            d = -1.0f;
        PxWheelSpring spring = {w->rest_length, w->travel, w->radius,
                                w->stiffness,   w->damper, v->previous_compression[i]};
        contact[i] = physx_wheel_spring(&spring, d, h, &length[i], &comp[i], &force[i]);
        // History is stored even without contact, as 0, so a touchdown's damper rate is measured
        // from zero.
        v->previous_compression[i] = comp[i];
    }

    // Wheels 0/1 and 2/3 are paired. Compression difference times anti_roll is added to one
    // wheel's force and taken from the other's, and only wheels in contact change. Forces stay
    // non-negative.
    if (s->anti_roll > 0.0f)
    {
        for (int pair = 0; pair < 4; pair += 2)
        {
            float a = (comp[pair] - comp[pair + 1]) * s->anti_roll;
            if (contact[pair])
                force[pair] = force[pair] + a > 0.0f ? force[pair] + a : 0.0f;
            if (contact[pair + 1])
                force[pair + 1] = force[pair + 1] - a > 0.0f ? force[pair + 1] - a : 0.0f;
        }
    }

    for (int i = 0; i < 4; i++)
    {
        const VehicleWheelParams* w = &s->wheels[i];
        btVector3 m = p + quatRotate(q, btVector3(w->mount[0], w->mount[1], w->mount[2]));
        if (!contact[i])
            v->spin_rate[i] *= 0.96f;
        else
        {
            float st = v->steer_angle[i];
            // f and g are the wheel's forward and right directions, turned by its steer angle
            // about the chassis up. At st = 0 they equal forward and right.
            btVector3 f = cosf(st) * forward + sinf(st) * right;
            btVector3 g = cosf(st) * right - sinf(st) * forward;
            // Velocity is taken at the ground contact, so chassis yaw and roll count toward
            // sliding.
            btVector3 vel = px_dynamic_velocity_at(c, hit_point[i]);
            PxTyreInput in;
            in.v_long = f.dot(vel);
            in.v_lat = g.dot(vel);
            in.suspension_force = force[i];
            in.grip = w->grip;
            in.mass = s->mass;
            in.h = h;
            in.throttle = s->throttle;
            in.brake = s->brake;
            in.brake_force = s->brake_force;
            in.drive_force = s->drive_force;
            in.handbrake = s->handbrake;
            in.steered = w->steered;
            in.driven = w->driven;
            PxTyreForces out;
            physx_tyre_forces(&in, &out);
            // Suspension pushes along the ground normal at the mount, less 0.35 of the aero
            // downforce along up. Tyre forces act 0.25 below the mount.
            px_dynamic_add_force_at(c, force[i] * hit_normal[i] - (out.aero * 0.35f) * up, m);
            px_dynamic_add_force_at(c, out.lateral * g + out.longitudinal * f, m - 0.25f * up);
            float radius = w->radius > 0.05f ? w->radius : 0.3f;
            // The spin rate assumes rolling without slip, using radius 0.3 when the given radius
            // is 0.05 or less.
            v->spin_rate[i] = in.v_long / radius;
        }
        v->spin_angle[i] += v->spin_rate[i] * h;
        // One wrap keeps the angle within ±2π as long as a step turns the wheel less than a full
        // revolution.
        if (v->spin_angle[i] > 2.0f * (float)M_PI)
            v->spin_angle[i] -= 2.0f * (float)M_PI;
        else if (v->spin_angle[i] < -2.0f * (float)M_PI)
            v->spin_angle[i] += 2.0f * (float)M_PI;

        VehicleWheelResult* wr = &result->wheels[i];
        wr->contact = (uint8_t)contact[i];
        wr->suspension_length = length[i];
        wr->compression = comp[i];
        wr->suspension_force = contact[i] ? force[i] : 0.0f;
        wr->steer_angle = v->steer_angle[i];
        wr->spin_angle = v->spin_angle[i];
        wr->spin_rate = v->spin_rate[i];
        // The wheel centre hangs the suspension length below the mount along chassis up. Hanging
        // wheels sit at rest length.
        btVector3 centre = m - length[i] * up;
        for (int k = 0; k < 3; k++)
            wr->centre[k] = centre[k];
        wheel_rotation(q, v->steer_angle[i], v->spin_angle[i], wr->rotation);
    }

    // Pose and velocities reported are those read before this step's forces act.
    btVector3 lv = c->body->getLinearVelocity(), av = c->body->getAngularVelocity();
    for (int k = 0; k < 3; k++)
    {
        result->position[k] = p[k];
        result->velocity[k] = lv[k];
        result->angular_velocity[k] = av[k];
    }
    quat_to_matrix(PxQuatF{q.x(), q.y(), q.z(), q.w()}, result->rotation);
    return 1;
}
