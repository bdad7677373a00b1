// vehicle.cpp -- the 16.16 four-wheel vehicle.
//
// A rigid body on four suspension rays: springs and dampers, anti-roll per
// axle pair, steering, drive, brakes and a side grip limited by the load,
// then a semi-implicit step and a capsule sweep of the body. Without a
// world below a wheel the ground is the plane y = 0.
#include "simulation/vehicle.h"

#include "simulation/collision.h"
#include "simulation/entity.h"
#include "simulation/physics.h"
#include "simulation/physx_bridge.h"
#include "simulation/sim_math.h"

#define VEHICLE_GRAVITY    -642252 // -9.8
#define VEHICLE_SPIN_DECAY 62914   // 0.96: a free wheel slows down
#define VEHICLE_GRIP_LOAD  72089   // 1.1: side force per unit of load
#define VEHICLE_MIN_SPEED  64      // brakes act above 1/1024 per second
#define VEHICLE_UPRIGHT    100     // up y above this can still meet the plane
// An extra 1/1024 is added to each push out of a surface, so the body ends just clear of it rather
// than touching it.
#define VEHICLE_PUSH       64

// Holds 16.16 values in 64 bits so products and sums can exceed 32 bits before the shift; vfix
// wraps them back to Fixed.
struct VVec
{
    int64_t x, y, z;
};

static int64_t vmul(int64_t a, int64_t b)
{
    // A 16.16 product: 2.0 times 1.5 is 131072 x 98304 >> 16 = 196608, which is 3.0.
    return (a * b) >> 16;
}

static int64_t vdot(const VVec& a, const VVec& b)
{
    // Sums the three raw products before one shift, keeping the low bits that a shift per product
    // would drop.
    return (a.x * b.x + a.y * b.y + a.z * b.z) >> 16;
}

static VVec vcross(const VVec& a, const VVec& b)
{
    return {(a.y * b.z - a.z * b.y) >> 16, (a.z * b.x - a.x * b.z) >> 16,
            (a.x * b.y - a.y * b.x) >> 16};
}

static VVec vscale(const VVec& a, int64_t k)
{
    return {vmul(a.x, k), vmul(a.y, k), vmul(a.z, k)};
}

static VVec vadd(const VVec& a, const VVec& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

static VVec vsub(const VVec& a, const VVec& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

static FixVec3 vfix(const VVec& a)
{
    return {sim_wrap32(a.x), sim_wrap32(a.y), sim_wrap32(a.z)};
}

static Fixed vehicle_wrap_angle(int64_t a)
{
    // Brings any angle into 0..2 pi; a negative remainder is lifted by a full turn.
    a %= FX_TWO_PI;
    if (a < 0)
        a += FX_TWO_PI;
    return (Fixed)a;
}

// 3 x 3 rotation a x b, each product shifted on its own.
static void vehicle_mat3_mul(const Fixed* a, const Fixed* b, Fixed* out)
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            out[3 * r + c] = sim_wrap32(vmul(a[3 * r], b[c]) + vmul(a[3 * r + 1], b[3 + c]) +
                                        vmul(a[3 * r + 2], b[6 + c]));
}

// R = Ry(angle 2) x Rx(angle 1) x Rz(angle 3), written out.
static void vehicle_body_matrix(const VehicleBlock* vb, Fixed* r)
{
    const int64_t s1 = fx_sin(vb->angle1), c1 = fx_cos(vb->angle1);
    const int64_t s2 = fx_sin(vb->angle2), c2 = fx_cos(vb->angle2);
    const int64_t s3 = fx_sin(vb->angle3), c3 = fx_cos(vb->angle3);
    r[0] = sim_wrap32(vmul(vmul(s1, s2), s3) + vmul(c2, c3));
    r[1] = sim_wrap32(vmul(vmul(s1, s2), c3) - vmul(c2, s3));
    r[2] = sim_wrap32(vmul(c1, s2));
    r[3] = sim_wrap32(vmul(c1, s3));
    r[4] = sim_wrap32(vmul(c1, c3));
    r[5] = sim_wrap32(-s1);
    r[6] = sim_wrap32(vmul(vmul(s1, c2), s3) - vmul(s2, c3));
    r[7] = sim_wrap32(vmul(s2, s3) + vmul(vmul(s1, c2), c3));
    r[8] = sim_wrap32(vmul(c1, c2));
}

// Turns a body-frame vector into world axes; the columns of r are the body's right, up and
// forward.
static VVec vehicle_rotate(const Fixed* r, const FixVec3& v)
{
    return {((int64_t)r[0] * v.x + (int64_t)r[1] * v.y + (int64_t)r[2] * v.z) >> 16,
            ((int64_t)r[3] * v.x + (int64_t)r[4] * v.y + (int64_t)r[5] * v.z) >> 16,
            ((int64_t)r[6] * v.x + (int64_t)r[7] * v.y + (int64_t)r[8] * v.z) >> 16};
}

static int vehicle_world_present(void)
{
    return g_world_collision.loaded && g_world_collision.node_count > 0;
}

// Casts the wheel's ray from its mount along -up; the plane y = 0 stands in
// where the world has nothing.
static int vehicle_wheel_ray(const VVec& mount, const VVec& up, int64_t length, int64_t* dist,
                             FixVec3* normal)
{
    FixVec3 origin = vfix(mount);
    FixVec3 down = vfix({-up.x, -up.y, -up.z});
    Fixed hit;
    // A world hit comes first; the plane is tried only without one.
    if (length > 0 &&
        world_query_ray(&g_world_collision, &origin, &down, sim_wrap32(length), &hit, normal))
    {
        *dist = hit;
        return 1;
    }
    *normal = {0, FX_ONE, 0};
    // A mount already below the plane counts as fully pressed, at distance 0.
    if (mount.y < 0)
    {
        *dist = 0;
        return 1;
    }
    if (up.y > VEHICLE_UPRIGHT)
    {
        // Distance along -up down to y = 0: mount.y 0.5 with up.y 1.0 gives 0.5. A body tipped so
        // that up.y is 100 or less never meets the plane.
        int64_t d = fx_div(sim_wrap32(mount.y), sim_wrap32(up.y));
        if (d <= length)
        {
            *dist = d;
            return 1;
        }
    }
    return 0;
}

void vehicle_step_fixed(EntitySlot* entity, Fixed dt)
{
    if (!entity || !(entity->flags & ENTITY_VEHICLE) || dt <= 0)
        return;
    // With physics mode 1 the bridge takes the step when it returns 1; any other result falls
    // through to this one.
    if (g_physics_mode == 1 && vehicle_physx_bridge(entity, dt) == 1)
        return;
    VehicleBlock* vb = &entity->vehicle;

    Fixed r[9];
    vehicle_body_matrix(vb, r);
    Fixed* pose = entity->pose.m;
    // The pose holds the rotation only; its translation stays 0.
    for (int row = 0; row < 3; row++)
    {
        for (int col = 0; col < 3; col++)
            pose[4 * row + col] = r[3 * row + col];
        pose[4 * row + 3] = 0;
    }
    pose[12] = pose[13] = pose[14] = 0;
    pose[15] = FX_ONE;
    const VVec right = {r[0], r[3], r[6]}, up = {r[1], r[4], r[7]}, forward = {r[2], r[5], r[8]};
    int driven = 0;
    for (const VehicleWheel& w : vb->wheels)
        driven += w.driven ? 1 : 0;
    // No driven wheel still counts as 1, so the drive share below never divides by 0.
    if (driven == 0)
        driven = 1;

    const VVec pos = {entity->position.x, entity->position.y, entity->position.z};
    const VVec vel = {entity->velocity.x, entity->velocity.y, entity->velocity.z};
    const VVec ang = {vb->angular_x, vb->angular_y, vb->angular_z};
    // Each wheel's mount in world axes, reused by the tyre pass for the point's velocity and for
    // torque.
    VVec offset[VEHICLE_WHEELS];

    // Suspension.
    for (int i = 0; i < VEHICLE_WHEELS; i++)
    {
        VehicleWheel& w = vb->wheels[i];
        const VVec o = vehicle_rotate(r, w.mount);
        offset[i] = o;
        if (w.steered)
        {
            // The steer angle moves toward steer times max_steer_angle by at most steer_rate times
            // dt: a target of 0.5 from 0 with a step of 0.1 reaches 0.1.
            int64_t target = vmul(vb->steer, vb->max_steer_angle);
            int64_t step = vmul(vb->steer_rate, dt);
            int64_t delta = target - w.steer_angle;
            if (delta > step)
                delta = step;
            if (delta < -step)
                delta = -step;
            w.steer_angle = sim_wrap32(w.steer_angle + delta);
        }
        else
            w.steer_angle = 0;

        const VVec mount = vadd(pos, o);
        // The ray reaches the wheel's bottom at full extension; no hit within it leaves the wheel
        // hanging, reset to rest length with no load.
        const int64_t length = (int64_t)w.radius + w.rest_length;
        int64_t dist = 0;
        FixVec3 normal;
        if (!vehicle_wheel_ray(mount, up, length, &dist, &normal) || dist > length)
        {
            w.contact = 0;
            w.compression = 0;
            w.suspension_length = w.rest_length;
            w.load = 0;
            continue;
        }
        // The spring length is the hit distance less the radius, kept within rest_length -
        // travel..rest_length.
        int64_t len = dist - w.radius;
        int64_t shortest = (int64_t)w.rest_length - w.travel;
        if (len < shortest)
            len = shortest;
        if (len > w.rest_length)
            len = w.rest_length;
        w.contact = 1;
        w.suspension_length = sim_wrap32(len);
        w.compression = sim_wrap32(w.rest_length - len);
        w.contact_normal = normal;
        const VVec point = vsub(mount, vscale(up, dist));
        w.contact_point = {sim_wrap32(point.x), sim_wrap32(point.y), sim_wrap32(point.z), FX_ONE};
        // Velocity of the mount point: the body's velocity plus angular velocity cross offset.
        const VVec u = vadd(vel, vcross(ang, o));
        // Spring force from compression minus damping of the speed along up; a result below 0
        // becomes 0, so a wheel never pulls the body down.
        int64_t load = vmul(w.stiffness, w.compression) - vmul(w.damper, vdot(u, up));
        w.load = sim_wrap32(load > 0 ? load : 0);
    }

    // Anti-roll: the more compressed wheel of a pair gives up load.
    for (int p = 0; p < VEHICLE_WHEELS; p += 2)
    {
        VehicleWheel& a = vb->wheels[p];
        VehicleWheel& b = vb->wheels[p + 1];
        // Example: compressions 0.2 and 0.1 with anti_roll 1.0 give d of 0.1, taken from a's load
        // and added to b's; a wheel out of contact stays at 0.
        int64_t d = vmul((int64_t)a.compression - b.compression, vb->anti_roll);
        if (a.contact)
        {
            int64_t l = a.load - d;
            a.load = sim_wrap32(l > 0 ? l : 0);
        }
        if (b.contact)
        {
            int64_t l = b.load + d;
            b.load = sim_wrap32(l > 0 ? l : 0);
        }
    }

    // Tyres.
    VVec force = {0, 0, 0}, torque = {0, 0, 0};
    for (int i = 0; i < VEHICLE_WHEELS; i++)
    {
        VehicleWheel& w = vb->wheels[i];
        const VVec& o = offset[i];
        // A steered wheel's forward and side axes are the body's axes turned about up by the steer
        // angle.
        VVec fwd = forward, side_axis = right;
        if (w.steer_angle != 0)
        {
            const int64_t sa = fx_sin(w.steer_angle), ca = fx_cos(w.steer_angle);
            fwd = vadd(vscale(forward, ca), vscale(right, sa));
            side_axis = vsub(vscale(right, ca), vscale(forward, sa));
        }
        const int handbraked = i >= 2 && vb->handbrake;
        if (!w.contact)
            w.spin_rate = sim_wrap32(vmul(w.spin_rate, VEHICLE_SPIN_DECAY));
        else
        {
            const VVec u = vadd(vel, vcross(ang, o));
            const int64_t s = vdot(fwd, u);
            int64_t drive = 0;
            if (w.driven && vb->throttle != 0)
                drive = vmul(vb->drive_force / driven, vb->throttle);
            const int64_t sign = s < 0 ? -FX_ONE : FX_ONE;
            // Brakes push against the direction of forward speed and act only above
            // VEHICLE_MIN_SPEED, so they never push a resting car. The handbrake applies the full
            // brake_force whatever brake is.
            const int moving = s > VEHICLE_MIN_SPEED || s < -VEHICLE_MIN_SPEED;
            int64_t brake = 0;
            if (moving && handbraked)
                brake = -vmul(vb->brake_force, sign);
            else if (moving && vb->brake > 0)
                brake = -vmul(vmul(vb->brake_force, sign), vb->brake);
            // Side grip is capped at 1.1 times the load: a load of 1000 allows 1100, and 275 on a
            // handbraked wheel, so those wheels slip sooner.
            int64_t limit = vmul(w.load, VEHICLE_GRIP_LOAD);
            if (handbraked)
                limit /= 4;
            // The side force opposes the slip speed along the side axis, scaled by grip.
            int64_t side = -vmul(w.grip, vdot(side_axis, u));
            if (side > limit)
                side = limit;
            if (side < -limit)
                side = -limit;
            // The wheel's force is its load along up, the side force along the side axis, and
            // drive plus brake along its forward axis; its torque is offset cross force.
            const VVec f =
                vadd(vadd(vscale(up, w.load), vscale(side_axis, side)), vscale(fwd, drive + brake));
            force = vadd(force, f);
            torque = vadd(torque, vcross(o, f));
            // A rolling wheel spins at forward speed over radius.
            w.spin_rate = fx_div(sim_wrap32(s), w.radius);
        }
        w.spin_angle = vehicle_wrap_angle((int64_t)w.spin_angle + vmul(w.spin_rate, dt));

        // The centre sits suspension_length below the mount along -up.
        const VVec centre = vadd(vsub(pos, vscale(up, w.suspension_length)), o);
        w.centre = {sim_wrap32(centre.x), sim_wrap32(centre.y), sim_wrap32(centre.z), FX_ONE};
        const int64_t ss = fx_sin(w.steer_angle), cs = fx_cos(w.steer_angle);
        const int64_t sp = fx_sin(w.spin_angle), cp = fx_cos(w.spin_angle);
        const Fixed ry[9] = {(Fixed)cs, 0, (Fixed)ss, 0, FX_ONE, 0, (Fixed)-ss, 0, (Fixed)cs};
        const Fixed rx[9] = {FX_ONE, 0, 0, 0, (Fixed)cp, (Fixed)-sp, 0, (Fixed)sp, (Fixed)cp};
        Fixed rs[9], m[9];
        // Wheel matrix = body x steer about y x spin about x.
        vehicle_mat3_mul(r, ry, rs);
        vehicle_mat3_mul(rs, rx, m);
        Fixed* wm = w.matrix.m;
        for (int row = 0; row < 3; row++)
        {
            for (int col = 0; col < 3; col++)
                wm[4 * row + col] = m[3 * row + col];
            wm[4 * row + 3] = 0;
        }
        wm[12] = wm[13] = wm[14] = 0;
        wm[15] = FX_ONE;
    }

    // Semi-implicit integration: velocities first, then the position and
    // the angles with the new velocities.
    const Fixed f[3] = {sim_wrap32(force.x), sim_wrap32(force.y + vmul(vb->mass, VEHICLE_GRAVITY)),
                        sim_wrap32(force.z)};
    const Fixed t[3] = {sim_wrap32(torque.x), sim_wrap32(torque.y), sim_wrap32(torque.z)};
    Fixed* v[3] = {&entity->velocity.x, &entity->velocity.y, &entity->velocity.z};
    Fixed* w[3] = {&vb->angular_x, &vb->angular_y, &vb->angular_z};
    const Fixed ii[3] = {vb->inverse_inertia_x, vb->inverse_inertia_y, vb->inverse_inertia_z};
    for (int a = 0; a < 3; a++)
    {
        // Damping subtracts velocity times its coefficient from the force before the division by
        // mass; the new velocity then moves the position below.
        int64_t acc = vmul(vb->inverse_mass, (int64_t)f[a] - vmul(*v[a], vb->linear_damping));
        *v[a] = sim_wrap32(*v[a] + vmul(dt, acc));
        int64_t spin = vmul(ii[a], (int64_t)t[a] - vmul(*w[a], vb->angular_damping));
        *w[a] = sim_wrap32(*w[a] + vmul(dt, spin));
    }
    Fixed* p[3] = {&entity->position.x, &entity->position.y, &entity->position.z};
    for (int a = 0; a < 3; a++)
        *p[a] = sim_wrap32(*p[a] + vmul(*v[a], dt));
    // The world-axis angular rates are added straight onto the three angles and wrapped.
    vb->angle1 = vehicle_wrap_angle((int64_t)vb->angle1 + vmul(vb->angular_x, dt));
    vb->angle2 = vehicle_wrap_angle((int64_t)vb->angle2 + vmul(vb->angular_y, dt));
    vb->angle3 = vehicle_wrap_angle((int64_t)vb->angle3 + vmul(vb->angular_z, dt));

    // Body sweep with the axes from before the integration.
    const VVec at = {entity->position.x, entity->position.y, entity->position.z};
    const VVec centre = vadd(at, vscale(up, vb->body_centre_height));
    // The capsule runs body_length along forward, centred body_centre_height above the position
    // along up.
    const VVec half = vscale(forward, vb->body_length / 2);
    const FixVec3 a = vfix(vsub(centre, half)), b = vfix(vadd(centre, half));
    CollisionContact c[COLLISION_MAX_HITS];
    int n = world_query_capsule(&g_world_collision, &a, &b, vb->body_radius, c, COLLISION_MAX_HITS);
    for (int i = 0; i < n; i++)
    {
        const int64_t nrm[3] = {c[i].nx, c[i].ny, c[i].nz};
        // Each contact pushes the position out along its normal by its depth plus VEHICLE_PUSH,
        // removes the velocity into the surface and halves the angular rates, so several contacts
        // halve them several times.
        const int64_t push = (int64_t)c[i].depth + VEHICLE_PUSH;
        for (int k = 0; k < 3; k++)
            *p[k] = sim_wrap32(*p[k] + vmul(nrm[k], push));
        const VVec vv = {entity->velocity.x, entity->velocity.y, entity->velocity.z};
        const int64_t into = vdot(vv, {nrm[0], nrm[1], nrm[2]});
        if (into < 0)
            for (int k = 0; k < 3; k++)
                *v[k] = sim_wrap32(*v[k] - vmul(nrm[k], into));
        for (int k = 0; k < 3; k++)
            *w[k] >>= 1;
    }
    if (n == 0 && !vehicle_world_present())
    {
        // With no world and no contact, the capsule's lower end is kept body_radius above y = 0: a
        // lower end at 0.3 with radius 0.5 lifts the body by 0.2 plus VEHICLE_PUSH, and any
        // falling velocity stops.
        int64_t lower = a.y < b.y ? a.y : b.y;
        if (lower < vb->body_radius)
        {
            entity->position.y =
                sim_wrap32((int64_t)entity->position.y + vb->body_radius - lower + VEHICLE_PUSH);
            if (entity->velocity.y < 0)
                entity->velocity.y = 0;
        }
    }
}
