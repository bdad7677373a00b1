// ragdoll_controller.cpp -- the active ragdoll's per-substep controller:
// measure, run the balance machine, then write drive targets, stiffness and
// damping for every joint plus joint forces, torques and forces.
#include <math.h>
#include <string.h>

#include "platform/clamp.h"
#include "simulation/px_layer.h"
#include "simulation/ragdoll_bullet.h"
#include "simulation/ragdoll_rules.h"

// Per-call outputs (main thread only).
static float s_targets[RAGDOLL_LINKS][3];
// s_ks and s_kd hold per-link stiffness and damping multipliers for this call only.
// ragdoll_controller_step seeds them from hit weight and strength, and every later helper only
// multiplies them, so the order of the behaviours does not change the product.
static float s_ks[RAGDOLL_LINKS];
static float s_kd[RAGDOLL_LINKS];

// These index a link's three drive targets. The header maps joint angular x, y and z to twist,
// swing 1 and swing 2.
#define AX_TWIST  0
#define AX_SWING1 1
#define AX_SWING2 2

// Link of a named slot, or -1 when absent.
static int32_t rc_slot(const RagdollRecord* r, int slot)
{
    // A named slot maps to a link index. Any value outside [0, link_count), negatives included,
    // counts as absent, so each rc_ helper quietly does nothing for a missing body part.
    int32_t l = r->named_links[slot];
    return l >= 0 && l < r->link_count ? l : -1;
}

// True only for a non-negative link whose pose ragdoll_link_pose reports; the pose values
// themselves are thrown away.
static int rc_has_actor(const RagdollRecord* r, int32_t link)
{
    float q[4], p[3];
    return link >= 0 && ragdoll_link_pose(r, link, q, p);
}

// Adds rather than sets, so balance and hit offsets stack on top of the base posture written with
// rc_set.
static void rc_add(const RagdollRecord* r, int slot, int axis, float v)
{
    int32_t l = rc_slot(r, slot);
    if (l >= 0)
        s_targets[l][axis] += v;
}

// Overwrites whatever the base posture or earlier additions left on that axis.
static void rc_set(const RagdollRecord* r, int slot, int axis, float v)
{
    int32_t l = rc_slot(r, slot);
    if (l >= 0)
        s_targets[l][axis] = v;
}

// Returns the slot's current target, or 0 when the slot is absent; rc_hit uses it to pass present
// arm targets to the guard.
static float rc_get(const RagdollRecord* r, int slot, int axis)
{
    int32_t l = rc_slot(r, slot);
    return l >= 0 ? s_targets[l][axis] : 0.0f;
}

// Scales the slot's stiffness multiplier. For example, rc_hit with amount a = 1 passes 0.55,
// weakening the neck by 45%.
static void rc_stiff(const RagdollRecord* r, int slot, float f)
{
    int32_t l = rc_slot(r, slot);
    if (l >= 0)
        s_ks[l] *= f;
}

// A behaviour's pose onto the call's targets and multipliers.
static void rc_apply_pose(const RagdollRecord* r, const RagdollPose* p)
{
    // For each present slot, bits 0 to 2 of set[s] choose which axes are overwritten from the
    // pose. Stiffness and damping are multiplied for every present slot whatever the bits, so a
    // pose carrying factors of 1 leaves them as they were.
    for (int s = 0; s < RAGDOLL_NAMED_LINKS; s++)
    {
        int32_t l = rc_slot(r, s);
        if (l < 0)
            continue;
        for (int a = 0; a < 3; a++)
            if (p->set[s] & (1u << a))
                s_targets[l][a] = p->target[s][a];
        s_ks[l] *= p->stiffness[s];
        s_kd[l] *= p->damping[s];
    }
}

// Starts from the identity rotation at the origin and ignores the return value of
// ragdoll_link_pose. Callers that need a real pose therefore check rc_has_actor first.
static btTransform rc_pose(const RagdollRecord* r, int32_t link)
{
    float q[4] = {0, 0, 0, 1}, p[3] = {0, 0, 0};
    ragdoll_link_pose(r, link, q, p);
    return btTransform(btQuaternion(q[0], q[1], q[2], q[3]), btVector3(p[0], p[1], p[2]));
}

// Shortens v to length max while keeping its direction; the l > 0 test avoids a division by zero.
// Example: a length-200 torque with max 160 is scaled by 0.8.
static btVector3 rc_limit(const btVector3& v, float max)
{
    float l = v.length();
    return l > max && l > 0.0f ? v * (max / l) : v;
}

static void rc_vec(const btVector3& v, float out[3])
{
    out[0] = v.x();
    out[1] = v.y();
    out[2] = v.z();
}

// Wraps an angle into [-pi, pi] by whole turns. Example: 4.0 becomes 4.0 - 6.283 = -2.283, so a
// heading error never drives the long way round.
static float rc_wrap(float a)
{
    while (a > (float)M_PI)
        a -= 2.0f * (float)M_PI;
    while (a < -(float)M_PI)
        a += 2.0f * (float)M_PI;
    return a;
}

// Segment length from a joint offset, or the fallback when missing.
static float rc_length(const RagdollRecord* r, int slot, float fallback)
{
    // The absolute y joint offset of the slot's link serves as a segment length. Offsets under
    // 0.04 count as degenerate and give the fallback: -0.3 yields 0.3, while 0.02 yields the
    // fallback.
    int32_t l = rc_slot(r, slot);
    if (l < 0)
        return fallback;
    float y = fabsf(r->links[l].joint_offset_y);
    return y < 0.04f ? fallback : y;
}

// Holds this step's measurements. s comes from ragdoll_scales; rc_measure fills the rest: root
// transform, horizontal facing f and its perpendicular side, root up u, root angular velocity w,
// support flag and point, capture error ex/ez and its length dc, horizontal centre-of-mass speed
// v, root height above ground hg, command magnitude c and the walking flag cf.
struct RcFrame
{
    RagdollScales s;
    btTransform root;
    btVector3 f, side, u, w;
    int support;
    btVector3 support_point;
    float ex, ez, dc, v, hg, c;
    int cf;
};

// Clears balance, fall and step state, zeroes and pushes the joint forces, then gives every
// jointed link (from 1, since the root has none) unit gains, zero targets and the limp flag.
static void rc_limp(RagdollRecord* r)
{
    r->state = BALANCE_LIMP;
    r->fall_target_valid = 0;
    r->step_active = 0;
    memset(r->cache->joint_force, 0, sizeof(r->cache->joint_force));
    ragdoll_apply_cache(r, RAGDOLL_CACHE_FORCE, 0);
    const float zero[3] = {0, 0, 0};
    for (int32_t k = 1; k < r->link_count; k++)
        ragdoll_set_drives(r, k, 1.0f, 1.0f, zero, true);
}

// Reads capture_point, com_velocity and the foot contacts as the record holds them after
// ragdoll_balance_update, and advances air_timer.
static void rc_measure(RagdollRecord* r, float h, RcFrame* m)
{
    int32_t root = 0;
    m->root = rc_pose(r, root);
    // Facing is the root's local +z flattened onto the ground plane. When it is nearly vertical
    // (squared length under 1e-4), world +z is used instead, so f stays a unit vector.
    btVector3 f = quatRotate(m->root.getRotation(), btVector3(0, 0, 1));
    f.setY(0.0f);
    m->f = f.length2() < 1e-4f ? btVector3(0, 0, 1) : f.normalized();
    // side is f turned about y as (fz, 0, -fx). Example: f = (0,0,1) gives side = (1,0,0).
    btVector3 s(m->f.z(), 0.0f, -m->f.x());
    m->side = s.length2() > 0.0f ? s.normalized() : btVector3(0, 0, 0);
    m->u = quatRotate(m->root.getRotation(), btVector3(0, 1, 0));
    float v[3], w[3];
    ragdoll_link_velocity(r, root, v, w);
    m->w = btVector3(w[0], w[1], w[2]);
    const btVector3& P = m->root.getOrigin();
    // Either foot touching counts as support. When airborne, the support point is the root
    // projected down to ground_height.
    m->support = r->left_foot_contact || r->right_foot_contact;
    if (!m->support)
    {
        r->air_timer += h;
        m->support_point = btVector3(P.x(), r->ground_height, P.z());
    }
    else
    {
        r->air_timer = 0.0f;
        btVector3 lf(r->left_foot_point[0], r->left_foot_point[1], r->left_foot_point[2]);
        btVector3 rf(r->right_foot_point[0], r->right_foot_point[1], r->right_foot_point[2]);
        // Both feet touching gives their midpoint; otherwise the support point is the single
        // touching foot.
        m->support_point = r->left_foot_contact && r->right_foot_contact
                               ? (lf + rf) * 0.5f
                               : (r->left_foot_contact ? lf : rf);
    }
    // This is the horizontal capture-point error from the support point. Example: an error of
    // (0.3, 0.4) gives dc = 0.5.
    m->ex = r->capture_point[0] - m->support_point.x();
    m->ez = r->capture_point[2] - m->support_point.z();
    m->dc = sqrtf(m->ex * m->ex + m->ez * m->ez);
    m->v = sqrtf(r->com_velocity[0] * r->com_velocity[0] + r->com_velocity[2] * r->com_velocity[2]);
    m->hg = P.y() - r->ground_height;
    // The two command_velocity components are the ground-plane x and z, matching cmd in
    // rc_balance. Walking (cf) also needs active mode and a magnitude above 0.08.
    m->c = r->move_command ? sqrtf(r->command_velocity[0] * r->command_velocity[0] +
                                   r->command_velocity[1] * r->command_velocity[1])
                           : 0.0f;
    m->cf = r->move_command && r->mode == RAGDOLL_ACTIVE && m->c > 0.08f;
}

// Sets neutral standing targets every step before any behaviour runs. The arm swing-2 values
// mirror each other, -0.1 on the left and +0.1 on the right.
static void rc_base_posture(const RagdollRecord* r)
{
    rc_set(r, RLINK_LEFT_THIGH, AX_TWIST, -0.06f);
    rc_set(r, RLINK_RIGHT_THIGH, AX_TWIST, -0.06f);
    rc_set(r, RLINK_LEFT_SHIN, AX_TWIST, 0.12f);
    rc_set(r, RLINK_RIGHT_SHIN, AX_TWIST, 0.12f);
    rc_set(r, RLINK_LEFT_FOOT, AX_TWIST, -0.06f);
    rc_set(r, RLINK_RIGHT_FOOT, AX_TWIST, -0.06f);
    rc_set(r, RLINK_LEFT_UPPER_ARM, AX_TWIST, -0.08f);
    rc_set(r, RLINK_LEFT_UPPER_ARM, AX_SWING2, -0.1f);
    rc_set(r, RLINK_RIGHT_UPPER_ARM, AX_TWIST, -0.08f);
    rc_set(r, RLINK_RIGHT_UPPER_ARM, AX_SWING2, 0.1f);
    rc_set(r, RLINK_LEFT_FOREARM, AX_TWIST, -0.25f);
    rc_set(r, RLINK_RIGHT_FOREARM, AX_TWIST, -0.25f);
}

// Upright torque on a link: gains kp, kd, yaw share wy, limit lim (times S).
static void rc_upright(RagdollRecord* r, int32_t link, float S, float k, float kp, float kdv,
                       float wy, float lim)
{
    // The restoring axis (-uz, 0, ux) equals u × world up, so the torque turns the link's up axis
    // toward vertical. Damping scales yaw spin by wy so turning is resisted less, and the
    // magnitude is capped at lim·k·S, which makes the torque zero when S is 0.
    btTransform t = rc_pose(r, link);
    btVector3 u = quatRotate(t.getRotation(), btVector3(0, 1, 0));
    float v[3], w[3];
    ragdoll_link_velocity(r, link, v, w);
    btVector3 torque = S * (kp * k * btVector3(-u.z(), 0, u.x()) -
                            kdv * k * btVector3(w[0], wy * w[1], w[2]));
    float out[3];
    rc_vec(rc_limit(torque, lim * k * S), out);
    ragdoll_link_add_torque(r, link, out, 0);
}

static void rc_balance(RagdollRecord* r, const RcFrame* m, float h)
{
    // Without a walking command, ankles and spine lean against the capture error along the facing
    // (ef) and side (es). Example: G = 1 and ef = 0.1 give a = 0.22 on both foot twists and c =
    // -0.11, split 55/45 into spine -0.0605 and chest -0.0495.
    const float G = m->s.gain;
    const btVector3 e(m->ex, 0.0f, m->ez);
    const float ef = e.dot(m->f), es = e.dot(m->side);
    const int unhit = r->hit_timer <= 0.05f;
    const int W = r->move_command && unhit && (m->cf || m->v > 0.2f);
    if (!W)
    {
        float a = clamp_f32(2.2f * G * ef, -0.45f, 0.55f);
        float b = clamp_f32(-2.0f * G * es, -0.35f, 0.35f);
        float c = clamp_f32(-1.1f * G * ef, -0.35f, 0.45f);
        float d = clamp_f32(G * es, -0.3f, 0.3f);
        rc_add(r, RLINK_LEFT_FOOT, AX_TWIST, a);
        rc_add(r, RLINK_RIGHT_FOOT, AX_TWIST, a);
        rc_add(r, RLINK_LEFT_FOOT, AX_SWING2, b);
        rc_add(r, RLINK_RIGHT_FOOT, AX_SWING2, b);
        rc_add(r, RLINK_LOWER_SPINE, AX_TWIST, 0.55f * c);
        rc_add(r, RLINK_LOWER_SPINE, AX_SWING2, 0.55f * d);
        rc_add(r, RLINK_CHEST, AX_TWIST, 0.45f * c);
        rc_add(r, RLINK_CHEST, AX_SWING2, 0.45f * d);
    }
    // A small chest sway of 0.015 rad at 1.8 rad/s of clock is added every step, walking or not.
    rc_add(r, RLINK_CHEST, AX_TWIST, 0.015f * sinf(1.8f * r->clock));

    const btVector3& P = m->root.getOrigin();
    // Upright help needs support, or a command with the root below 1.45 leg lengths, and
    // uprightness above 0.5.
    if (!((m->support || (r->move_command && m->hg < 1.45f * r->leg_length)) &&
          r->uprightness > 0.5f))
        return;
    // U uses a lower speed threshold (0.15) than W (0.2), so between the two speeds the walking
    // upright gain applies while the standing lean still runs.
    const int U = r->move_command && unhit && (m->cf || m->v > 0.15f);
    const float k = U ? clamp_f32(r->walk_upright_gain, 1.0f, 8.0f) : 1.0f;
    // S ramps from 0 at uprightness 0.5 to 1 at 0.85; 0.675 gives 0.5. It is then scaled by
    // strength, gain, mass scale and upright scale.
    const float S = clamp_f32((r->uprightness - 0.5f) / 0.35f, 0.0f, 1.0f) * r->balance_strength *
                    G * m->s.mass * m->s.upright;
    // The root link gets upright torque whenever this point is reached; the chest only while
    // walking and only when it has a body.
    rc_upright(r, 0, S, k, 320.0f, 42.0f, 0.4f, 160.0f);
    int32_t chest = rc_slot(r, RLINK_CHEST);
    if (U && rc_has_actor(r, chest))
        rc_upright(r, chest, S, k, 280.0f, 36.0f, 0.3f, 135.0f);

    const float vx = r->com_velocity[0], vz = r->com_velocity[2];
    // A standing PD force pulls the capture point back over support, capped at 135·S. It is
    // skipped while walking or once the error passes 1.25 step distances.
    if (r->state == BALANCE_BALANCING && !U && m->dc < 1.25f * r->step_distance)
    {
        btVector3 F(-240.0f * m->ex - 55.0f * vx, 0.0f, -240.0f * m->ez - 55.0f * vz);
        float out[3];
        rc_vec(rc_limit(S * F, 135.0f * S), out);
        ragdoll_link_add_force(r, 0, out, 0);
    }

    if (r->move_command && r->state == BALANCE_BALANCING)
    {
        // atan2(fx, fz) is 0 for facing +z. Wrapping turns an error of 350° into -10°. The clamped
        // yaw torque is applied in acceleration mode, and the chest gets half of it.
        float err = rc_wrap(r->heading - atan2f(m->f.x(), m->f.z()));
        float ty = clamp_f32(err * r->yaw_gain - m->w.y() * r->yaw_damping, -22.0f, 22.0f);
        const float troot[3] = {0, ty, 0}, tchest[3] = {0, 0.5f * ty, 0};
        ragdoll_link_add_torque(r, 0, troot, 1);
        if (chest >= 0)
            ragdoll_link_add_torque(r, chest, tchest, 1);
        float ay = ragdoll_height_accel(r, m->cf, m->s.body, P.y(), r->com_velocity[1]);
        float ax, az;
        ragdoll_walk_accel(r, m->cf, vx, vz, &ax, &az);
        // When walking, accelerations go on the root, the chest (scaled) and, horizontally, on the
        // thighs and feet. Then the gait phase advances and the gait pose is laid over the
        // targets.
        if (m->cf)
        {
            const float ar[3] = {ax, ay, az}, ac[3] = {0.7f * ax, 0.55f * ay, 0.7f * az},
                        al[3] = {0.85f * ax, 0.0f, 0.85f * az};
            ragdoll_link_add_force(r, 0, ar, 1);
            if (chest >= 0)
                ragdoll_link_add_force(r, chest, ac, 1);
            const int legs[4] = {RLINK_LEFT_THIGH, RLINK_RIGHT_THIGH, RLINK_LEFT_FOOT,
                                 RLINK_RIGHT_FOOT};
            for (int slot : legs)
                if (rc_slot(r, slot) >= 0)
                    ragdoll_link_add_force(r, rc_slot(r, slot), al, 1);
            btVector3 cmd(r->command_velocity[0], 0.0f, r->command_velocity[1]);
            r->gait_phase = ragdoll_gait_advance(r->gait_phase, m->c, r->cadence_gain, h, m->s.gait);
            RagdollPose gait;
            ragdoll_pose_clear(&gait);
            ragdoll_gait_pose(r, m->c, cmd.dot(m->f), cmd.dot(m->side), m->s.arms, &gait);
            rc_apply_pose(r, &gait);
        }
        else
        {
            // With a command too small for cf, only the root and chest are pushed, with smaller
            // vertical shares.
            const float ar[3] = {ax, 0.65f * ay, az}, ac[3] = {0.75f * ax, 0.35f * ay, 0.75f * az};
            ragdoll_link_add_force(r, 0, ar, 1);
            if (chest >= 0)
                ragdoll_link_add_force(r, chest, ac, 1);
        }
    }
}

static void rc_recovery_step(RagdollRecord* r, const RcFrame* m, float h)
{
    const int legs[6] = {RLINK_LEFT_THIGH,  RLINK_LEFT_SHIN,  RLINK_LEFT_FOOT,
                         RLINK_RIGHT_THIGH, RLINK_RIGHT_SHIN, RLINK_RIGHT_FOOT};
    // Runs only in STEPPING with ground support and all six leg slots present. A new step starts
    // once step_timer reaches step_delay and the capture error exceeds 0.9 step distances;
    // step_timer is not reset here.
    if (r->state != BALANCE_STEPPING || !m->support)
        return;
    for (int slot : legs)
        if (rc_slot(r, slot) < 0)
            return;
    const btVector3& P = m->root.getOrigin();
    const btVector3 e(m->ex, 0.0f, m->ez);
    float support[3], side[3];
    rc_vec(m->support_point, support);
    rc_vec(m->side, side);
    r->step_timer += h;
    if (!r->step_active && r->step_timer >= m->s.step_delay && m->dc > 0.9f * r->step_distance)
    {
        float o[3];
        // The step direction is the unit capture error, or the facing when dc is nearly zero.
        rc_vec(m->dc > 1e-4f ? e / m->dc : m->f, o);
        int leg = ragdoll_step_leg(r->left_foot_contact, r->right_foot_contact,
                                   r->left_foot_point, r->right_foot_point, support, o);
        r->step_leg = leg;
        r->step_active = 1;
        r->step_phase = 0.0f;
        r->step_duration = ragdoll_step_duration(m->v, m->s.gait);
        memcpy(r->step_start, leg ? r->right_foot_point : r->left_foot_point,
               sizeof(r->step_start));
        float aim[3];
        ragdoll_step_aim(r, support, m->ex, m->ez, side,
                         r->links[rc_slot(r, RLINK_LEFT_THIGH)].rest_offset[0], leg, aim);
        // Casts down 2.5 from 0.2 above root height at the aim point. A hit becomes the step
        // target; a miss keeps the aim's x and z at ground_height.
        const float from[3] = {aim[0], P.y() + 0.2f, aim[2]}, down[3] = {0, -1, 0};
        float hp[3], hn[3], hd;
        if (physx_raycast(from, down, 2.5f, hp, hn, &hd))
            memcpy(r->step_target, hp, sizeof(hp));
        else
        {
            r->step_target[0] = aim[0];
            r->step_target[1] = r->ground_height;
            r->step_target[2] = aim[2];
        }
        r->step_count++;
    }
    if (!r->step_active)
        return;
    // The phase grows by h over the duration, which is floored at 0.1. Example: duration 0.4 and h
    // = 1/120 give about 0.021 per call, about 48 calls.
    r->step_phase += h / fmaxf(r->step_duration, 0.1f);
    float g[3];
    float x = ragdoll_step_goal(r->step_start, r->step_target, r->step_phase, r->step_height,
                                m->s.body, g);
    const btVector3 goal(g[0], g[1], g[2]);
    const int thigh = r->step_leg ? RLINK_RIGHT_THIGH : RLINK_LEFT_THIGH;
    const int shin = r->step_leg ? RLINK_RIGHT_SHIN : RLINK_LEFT_SHIN;
    const int foot = r->step_leg ? RLINK_RIGHT_FOOT : RLINK_LEFT_FOOT;
    btTransform tp = rc_pose(r, rc_slot(r, thigh));
    float delta[3];
    // The goal is taken relative to the stepping thigh and rotated into the root frame for the leg
    // pose. Missing segment lengths fall back to body-scaled defaults.
    rc_vec(quatRotate(m->root.getRotation().inverse(), goal - tp.getOrigin()), delta);
    RagdollPose pose;
    ragdoll_pose_clear(&pose);
    ragdoll_step_leg_pose(delta, rc_length(r, shin, 0.42f * m->s.body),
                          rc_length(r, foot, 0.4f * m->s.body), r->step_leg, &pose);
    int32_t fl = rc_slot(r, foot);
    btTransform fp = rc_pose(r, fl);
    float fv[3], fw[3];
    ragdoll_link_velocity(r, fl, fv, fw);
    // A swing-foot PD force of mass·(260·position error - 24·velocity), capped at 160·mass,
    // becomes joint torques through the Jacobian that ragdoll_fill_cache filled this step, with a
    // limit of 120·mass.
    btVector3 F = m->s.mass * (260.0f * (goal - fp.getOrigin()) -
                               24.0f * btVector3(fv[0], fv[1], fv[2]));
    float out[3];
    rc_vec(rc_limit(F, 160.0f * m->s.mass), out);
    ragdoll_force_torques(r, fl, out, 120.0f * m->s.mass, r->cache->jac_cols);
    ragdoll_step_arm_pose(m->s.arms, e.dot(m->f), m->dc, r->clock, r->step_leg, &pose);
    rc_apply_pose(r, &pose);
    // The step ends when the goal fraction x reaches 1, or passes 0.55 while the stepping foot
    // touches.
    int touching = r->step_leg ? r->right_foot_contact : r->left_foot_contact;
    if (x >= 1.0f || (x > 0.55f && touching))
        r->step_active = 0;
}

// Upper arm and forearm lengths of one side, for the guard and the brace.
static void rc_arm_lengths(const RagdollRecord* r, int left, float B, float* l1, float* l2)
{
    *l1 = rc_length(r, left ? RLINK_LEFT_FOREARM : RLINK_RIGHT_FOREARM, 0.28f * B);
    *l2 = rc_length(r, left ? RLINK_LEFT_HAND : RLINK_RIGHT_HAND, 0.26f * B);
}

static void rc_hit(RagdollRecord* r, const RcFrame* m)
{
    // Acts only while hit_timer is positive, outside HOLD mode and FALLEN state, and for a hit
    // link that has a body.
    if (!(r->hit_timer > 0.0f) || r->mode == RAGDOLL_HOLD || r->state == BALANCE_FALLEN)
        return;
    if (r->hit_link < 0 || r->hit_link >= r->link_count || !rc_has_actor(r, r->hit_link))
        return;
    // The hit direction is expressed in the root frame. Its z part bends spine twist and its x
    // part bends spine swing 2, both clamped, and neck stiffness drops by up to 45%.
    float a = ragdoll_hit_amount(r->hit_timer, r->hit_duration, r->hit_intensity);
    btVector3 L = quatRotate(m->root.getRotation().inverse(),
                             btVector3(r->hit_direction[0], r->hit_direction[1],
                                       r->hit_direction[2]));
    rc_add(r, RLINK_LOWER_SPINE, AX_TWIST, clamp_f32(0.45f * L.z() * a, -0.4f, 0.5f));
    rc_add(r, RLINK_LOWER_SPINE, AX_SWING2, clamp_f32(-0.4f * L.x() * a, -0.35f, 0.35f));
    rc_stiff(r, RLINK_NECK, 1.0f - 0.45f * a);
    // A negative result from ragdoll_guard_arm means no guard arm; otherwise 1 picks the left arm
    // and 0 the right.
    int left = ragdoll_guard_arm(r->links[r->hit_link].part_class, L.x());
    int32_t chest = rc_slot(r, RLINK_CHEST);
    if (left < 0 || !rc_has_actor(r, chest))
        return;
    int upper = left ? RLINK_LEFT_UPPER_ARM : RLINK_RIGHT_UPPER_ARM;
    int fore = left ? RLINK_LEFT_FOREARM : RLINK_RIGHT_FOREARM;
    if (!rc_has_actor(r, rc_slot(r, upper)) || rc_slot(r, fore) < 0)
        return;
    btTransform cp = rc_pose(r, chest);
    float delta[3];
    // The vector from the upper arm to the hit link, in the chest frame, is passed with the
    // present targets to ragdoll_guard_targets. Its three outputs overwrite upper twist, upper
    // swing 2 and forearm twist.
    rc_vec(quatRotate(cp.getRotation().inverse(), rc_pose(r, r->hit_link).getOrigin() -
                                                      rc_pose(r, rc_slot(r, upper)).getOrigin()),
           delta);
    float l1, l2, out[3];
    rc_arm_lengths(r, left, m->s.body, &l1, &l2);
    const float current[3] = {rc_get(r, upper, AX_TWIST), rc_get(r, upper, AX_SWING2),
                              rc_get(r, fore, AX_TWIST)};
    ragdoll_guard_targets(delta, l1, l2, a, current, out);
    rc_set(r, upper, AX_TWIST, out[0]);
    rc_set(r, upper, AX_SWING2, out[1]);
    rc_set(r, fore, AX_TWIST, out[2]);
}

static void rc_getting_up(RagdollRecord* r, const RcFrame* m)
{
    RagdollPose pose;
    ragdoll_pose_clear(&pose);
    float ks, kd;
    // The getting-up pose is applied, then its global ks and kd factors scale every link, the root
    // included. The root's drives are never set later, because drive setting starts at link 1.
    ragdoll_getup_pose(r->state_timer, m->s.getup, m->s.head, r->balance_strength, &pose, &ks,
                       &kd);
    rc_apply_pose(r, &pose);
    for (int32_t k = 0; k < r->link_count; k++)
    {
        s_kd[k] *= kd;
        s_ks[k] *= ks;
    }
}

static void rc_fallen(RagdollRecord* r, const RcFrame* m)
{
    int32_t chest = rc_slot(r, RLINK_CHEST);
    // Uses the chest frame when the chest has a body, otherwise the root.
    btTransform cp = rc_has_actor(r, chest) ? rc_pose(r, chest) : m->root;
    const btVector3 C = cp.getOrigin();
    const btVector3 xc = quatRotate(cp.getRotation(), btVector3(1, 0, 0));
    const btVector3 zc = quatRotate(cp.getRotation(), btVector3(0, 0, 1));
    // The probe direction is the centre-of-mass velocity biased 4.5 downward. Example: zero
    // velocity gives (0, -4.5, 0), normalised to straight down.
    btVector3 dir(r->com_velocity[0], r->com_velocity[1] - 4.5f, r->com_velocity[2]);
    dir = dir.length2() < 1e-4f ? btVector3(0, -1, 0) : dir.normalized();
    // best starts above the probe length, so any hit qualifies. Of the three rays, from the chest
    // centre and ±0.2 along chest x, the nearest hit sets the fall target and normal.
    float best = r->fall_probe_length + 1.0f;
    const btVector3 origins[3] = {C, C - 0.2f * xc, C + 0.2f * xc};
    for (const btVector3& o : origins)
    {
        const float from[3] = {o.x(), o.y(), o.z()}, d[3] = {dir.x(), dir.y(), dir.z()};
        float hp[3], hn[3], hd;
        if (physx_raycast(from, d, r->fall_probe_length, hp, hn, &hd) && hd < best)
        {
            best = hd;
            memcpy(r->fall_target, hp, sizeof(hp));
            memcpy(r->fall_normal, hn, sizeof(hn));
            r->fall_target_valid = 1;
        }
    }
    const btVector3 normal(r->fall_normal[0], r->fall_normal[1], r->fall_normal[2]);
    const float Kh = m->s.head, B = m->s.body, M = m->s.mass;
    RagdollPose pose;
    ragdoll_pose_clear(&pose);
    ragdoll_fallen_pose(r->fall_target_valid, zc.dot(normal), Kh, m->s.arms, &pose);
    if (r->fall_target_valid)
    {
        float xs[3], ns[3];
        rc_vec(xc, xs);
        rc_vec(normal, ns);
        // Left is handled first, with side sign -1, then right.
        for (int left = 1; left >= 0; left--)
        {
            int upper = left ? RLINK_LEFT_UPPER_ARM : RLINK_RIGHT_UPPER_ARM;
            int fore = left ? RLINK_LEFT_FOREARM : RLINK_RIGHT_FOREARM;
            int hand = left ? RLINK_LEFT_HAND : RLINK_RIGHT_HAND;
            if (!rc_has_actor(r, rc_slot(r, upper)) || rc_slot(r, fore) < 0)
                continue;
            float g[3], delta[3], l1, l2;
            ragdoll_brace_goal(r->fall_target, ns, xs, left ? -1.0f : 1.0f, B, g);
            const btVector3 goal(g[0], g[1], g[2]);
            rc_vec(quatRotate(cp.getRotation().inverse(),
                              goal - rc_pose(r, rc_slot(r, upper)).getOrigin()),
                   delta);
            rc_arm_lengths(r, left, B, &l1, &l2);
            ragdoll_brace_arm_pose(delta, l1, l2, left, r->brace_stiffness, &pose);
            int32_t hl = rc_slot(r, hand);
            if (hl < 0)
                continue;
            // A hand already touching gets extra damping on its forearm (×2.2) and upper arm
            // (×1.6). Otherwise a PD force pulls the hand toward its brace goal, capped at 95·M
            // with a joint-torque limit of 65·M.
            if (r->touched[hl])
            {
                pose.damping[fore] *= 2.2f;
                pose.damping[upper] *= 1.6f;
            }
            else
            {
                btTransform hp = rc_pose(r, hl);
                float hv[3], hw[3];
                ragdoll_link_velocity(r, hl, hv, hw);
                btVector3 F = M * (140.0f * (goal - hp.getOrigin()) -
                                   12.0f * btVector3(hv[0], hv[1], hv[2]));
                float out[3];
                rc_vec(rc_limit(F, 95.0f * M), out);
                ragdoll_force_torques(r, hl, out, 65.0f * M, r->cache->jac_cols);
            }
        }
    }
    rc_apply_pose(r, &pose);
}

static void rc_overrides(RagdollRecord* r)
{
    // Overrides apply only when enabled, in active mode, while balancing or stepping. They run
    // after every behaviour, so they act on the final targets and multipliers before smoothing.
    // Link 0 is excluded.
    if (!r->overrides_enabled || r->mode != RAGDOLL_ACTIVE ||
        (r->state != BALANCE_BALANCING && r->state != BALANCE_STEPPING))
        return;
    for (int s = 0; s < RAGDOLL_NAMED_LINKS; s++)
    {
        int32_t l = r->named_links[s];
        if (l >= 1 && l < r->link_count)
            ragdoll_override_apply(&r->overrides[s], s_targets[l], &s_ks[l], &s_kd[l]);
    }
}

void ragdoll_controller_step(RagdollRecord* r, float h)
{
    // The order matters: timers, hit decay, balance update, seeding, limp exit, cache fill,
    // measurement, transition, gravity compensation, posture and behaviours, overrides, smoothing,
    // and finally force push and contact reset.
    if (!r->active || !r->articulation || !r->cache)
        return;
    r->clock += h;
    r->state_timer += h;
    if (r->hit_timer > 0.0f)
    {
        r->hit_timer -= h;
        if (r->hit_timer <= 0.0f)
        {
            r->hit_timer = 0.0f;
            r->hit_intensity = 0.0f;
        }
    }
    // hit_weight decays linearly. With hit_duration 0.5 and h = 1/60 it loses 1/30 per call; with
    // a duration of 0.1 or less it loses h per call.
    float decay = r->hit_duration > 0.1f ? h / r->hit_duration : h;
    for (int32_t k = 0; k < RAGDOLL_LINKS; k++)
        if (r->hit_weight[k] > 0.0f)
            r->hit_weight[k] = fmaxf(r->hit_weight[k] - decay, 0.0f);
    ragdoll_balance_update(r);

    RcFrame m;
    ragdoll_scales(r, &m.s);
    memset(s_targets, 0, sizeof(s_targets));
    for (int32_t k = 0; k < RAGDOLL_LINKS; k++)
    {
        // Hit weight 1 gives stiffness 0.28 and damping 0.65 before the strength terms. Damping
        // keeps 0.65 even at zero strength.
        s_ks[k] = clamp_f32(1.0f - 0.72f * r->hit_weight[k], 0.22f, 1.0f) * m.s.strength;
        s_kd[k] = clamp_f32(1.0f - 0.35f * r->hit_weight[k], 0.5f, 1.0f) *
                  (0.35f * m.s.strength + 0.65f);
    }
    if (r->mode == RAGDOLL_LIMP)
    {
        rc_limp(r);
        return;
    }
    ragdoll_fill_cache(r);
    rc_measure(r, h, &m);

    RagdollMeasure meas;
    meas.support = (uint8_t)m.support;
    meas.command = (uint8_t)m.cf;
    int32_t chest = rc_slot(r, RLINK_CHEST);
    meas.body_touched = r->touched[0] || (chest >= 0 && r->touched[chest]);
    meas.capture_error = m.dc;
    meas.speed = m.v;
    meas.root_height = m.hg;
    // When a transition reports true, the root is re-placed at its own x and z, 0.02 above ground,
    // facing heading. This call then sets no drives and pushes no forces.
    if (ragdoll_balance_transition(r, &meas, h))
    {
        const float p[3] = {m.root.getOrigin().x(), r->ground_height + 0.02f,
                            m.root.getOrigin().z()};
        ragdoll_set_root(r->index, p, r->heading, 0.0f);
        return;
    }

    // Gravity compensation is weakened to 0.45 when FALLEN and 0.25 when GETTING_UP. Each link's
    // share uses its seeded stiffness multiplier, and dof_start and dof_count give that link's
    // range in the cache arrays.
    float g = r->gravity_compensation * r->balance_strength;
    if (r->state == BALANCE_FALLEN)
        g *= 0.45f;
    else if (r->state == BALANCE_GETTING_UP)
        g *= 0.25f;
    for (int32_t i = 1; i < r->link_count; i++)
        for (int32_t k = r->dof_start[i]; k < r->dof_start[i] + r->dof_count[i]; k++)
            r->cache->joint_force[k] += g * s_ks[i] * r->cache->gravity_compensation[k];

    rc_base_posture(r);
    if ((r->state == BALANCE_BALANCING || r->state == BALANCE_STEPPING) &&
        r->mode != RAGDOLL_HOLD)
    {
        rc_balance(r, &m, h);
        rc_recovery_step(r, &m, h);
    }
    rc_hit(r, &m);
    // Cleared before rc_fallen, so a brace target holds only in a step whose rays hit.
    r->fall_target_valid = 0;
    if (r->state == BALANCE_GETTING_UP)
        rc_getting_up(r, &m);
    if (r->state == BALANCE_FALLEN)
        rc_fallen(r, &m);
    rc_overrides(r);

    // Each smoothed value moves the alpha fraction toward this call's value. Example: alpha 0.2
    // from 0 toward 1 gives 0.2, then 0.36.
    float alpha = ragdoll_smoothing_alpha(h);
    for (int32_t k = 1; k < r->link_count; k++)
    {
        for (int a = 0; a < 3; a++)
            r->smoothed_targets[k][a] += (s_targets[k][a] - r->smoothed_targets[k][a]) * alpha;
        r->smoothed_stiffness[k] += (s_ks[k] - r->smoothed_stiffness[k]) * alpha;
        r->smoothed_damping[k] += (s_kd[k] - r->smoothed_damping[k]) * alpha;
        ragdoll_set_drives(r, k, r->smoothed_stiffness[k], r->smoothed_damping[k],
                           r->smoothed_targets[k], false);
    }
    // Pushes the joint forces without waking the bodies, then clears touches and peak impulses so
    // the next step sees only new contacts.
    ragdoll_apply_cache(r, RAGDOLL_CACHE_FORCE, 0);
    memset(r->touched, 0, sizeof(r->touched));
    memset(r->peak_impulse, 0, sizeof(r->peak_impulse));
}
