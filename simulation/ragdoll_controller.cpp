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
static float s_ks[RAGDOLL_LINKS];
static float s_kd[RAGDOLL_LINKS];

#define AX_TWIST  0
#define AX_SWING1 1
#define AX_SWING2 2

// Link of a named slot, or -1 when absent.
static int32_t rc_slot(const RagdollRecord* r, int slot)
{
    int32_t l = r->named_links[slot];
    return l >= 0 && l < r->link_count ? l : -1;
}

static int rc_has_actor(const RagdollRecord* r, int32_t link)
{
    float q[4], p[3];
    return link >= 0 && ragdoll_link_pose(r, link, q, p);
}

static void rc_add(const RagdollRecord* r, int slot, int axis, float v)
{
    int32_t l = rc_slot(r, slot);
    if (l >= 0)
        s_targets[l][axis] += v;
}

static void rc_set(const RagdollRecord* r, int slot, int axis, float v)
{
    int32_t l = rc_slot(r, slot);
    if (l >= 0)
        s_targets[l][axis] = v;
}

static float rc_get(const RagdollRecord* r, int slot, int axis)
{
    int32_t l = rc_slot(r, slot);
    return l >= 0 ? s_targets[l][axis] : 0.0f;
}

static void rc_stiff(const RagdollRecord* r, int slot, float f)
{
    int32_t l = rc_slot(r, slot);
    if (l >= 0)
        s_ks[l] *= f;
}

static void rc_damp(const RagdollRecord* r, int slot, float f)
{
    int32_t l = rc_slot(r, slot);
    if (l >= 0)
        s_kd[l] *= f;
}

static btTransform rc_pose(const RagdollRecord* r, int32_t link)
{
    float q[4] = {0, 0, 0, 1}, p[3] = {0, 0, 0};
    ragdoll_link_pose(r, link, q, p);
    return btTransform(btQuaternion(q[0], q[1], q[2], q[3]), btVector3(p[0], p[1], p[2]));
}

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
    int32_t l = rc_slot(r, slot);
    if (l < 0)
        return fallback;
    float y = fabsf(r->links[l].joint_offset_y);
    return y < 0.04f ? fallback : y;
}

static void rc_ik(const btVector3& delta, float l1, float l2, float bend, float* pitch, float* roll,
                  float* angle)
{
    const float t[3] = {delta.x(), delta.y(), delta.z()};
    ik_two_bone(t, l1, l2, bend, pitch, roll, angle);
}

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

static void rc_measure(RagdollRecord* r, float h, RcFrame* m)
{
    int32_t root = 0;
    m->root = rc_pose(r, root);
    btVector3 f = quatRotate(m->root.getRotation(), btVector3(0, 0, 1));
    f.setY(0.0f);
    m->f = f.length2() < 1e-4f ? btVector3(0, 0, 1) : f.normalized();
    btVector3 s(m->f.z(), 0.0f, -m->f.x());
    m->side = s.length2() > 0.0f ? s.normalized() : btVector3(0, 0, 0);
    m->u = quatRotate(m->root.getRotation(), btVector3(0, 1, 0));
    float v[3], w[3];
    ragdoll_link_velocity(r, root, v, w);
    m->w = btVector3(w[0], w[1], w[2]);
    const btVector3& P = m->root.getOrigin();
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
        m->support_point = r->left_foot_contact && r->right_foot_contact
                               ? (lf + rf) * 0.5f
                               : (r->left_foot_contact ? lf : rf);
    }
    m->ex = r->capture_point[0] - m->support_point.x();
    m->ez = r->capture_point[2] - m->support_point.z();
    m->dc = sqrtf(m->ex * m->ex + m->ez * m->ez);
    m->v = sqrtf(r->com_velocity[0] * r->com_velocity[0] + r->com_velocity[2] * r->com_velocity[2]);
    m->hg = P.y() - r->ground_height;
    m->c = r->move_command ? sqrtf(r->command_velocity[0] * r->command_velocity[0] +
                                   r->command_velocity[1] * r->command_velocity[1])
                           : 0.0f;
    m->cf = r->move_command && r->mode == RAGDOLL_ACTIVE && m->c > 0.08f;
}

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
    rc_add(r, RLINK_CHEST, AX_TWIST, 0.015f * sinf(1.8f * r->clock));

    const btVector3& P = m->root.getOrigin();
    if (!((m->support || (r->move_command && m->hg < 1.45f * r->leg_length)) &&
          r->uprightness > 0.5f))
        return;
    const int U = r->move_command && unhit && (m->cf || m->v > 0.15f);
    const float k = U ? clamp_f32(r->walk_upright_gain, 1.0f, 8.0f) : 1.0f;
    const float S = clamp_f32((r->uprightness - 0.5f) / 0.35f, 0.0f, 1.0f) * r->balance_strength *
                    G * m->s.mass * m->s.upright;
    rc_upright(r, 0, S, k, 320.0f, 42.0f, 0.4f, 160.0f);
    int32_t chest = rc_slot(r, RLINK_CHEST);
    if (U && rc_has_actor(r, chest))
        rc_upright(r, chest, S, k, 280.0f, 36.0f, 0.3f, 135.0f);

    const float vx = r->com_velocity[0], vz = r->com_velocity[2];
    if (r->state == BALANCE_BALANCING && !U && m->dc < 1.25f * r->step_distance)
    {
        btVector3 F(-240.0f * m->ex - 55.0f * vx, 0.0f, -240.0f * m->ez - 55.0f * vz);
        float out[3];
        rc_vec(rc_limit(S * F, 135.0f * S), out);
        ragdoll_link_add_force(r, 0, out, 0);
    }

    if (r->move_command && r->state == BALANCE_BALANCING)
    {
        float err = rc_wrap(r->heading - atan2f(m->f.x(), m->f.z()));
        float ty = clamp_f32(err * r->yaw_gain - m->w.y() * r->yaw_damping, -22.0f, 22.0f);
        const float troot[3] = {0, ty, 0}, tchest[3] = {0, 0.5f * ty, 0};
        ragdoll_link_add_torque(r, 0, troot, 1);
        if (chest >= 0)
            ragdoll_link_add_torque(r, chest, tchest, 1);
        float H0 = r->links[0].rest_offset[1];
        if (H0 < 0.15f)
            H0 = r->leg_length;
        if (m->cf)
            H0 += m->s.body * r->walk_height;
        float ay = clamp_f32((H0 + r->ground_height - P.y()) * 220.0f - r->com_velocity[1] * 18.0f,
                             -10.0f, 45.0f);
        if (m->cf)
        {
            float amax = fmaxf(r->max_acceleration, 4.0f);
            float ax = clamp_f32((r->command_velocity[0] - vx) * r->velocity_gain, -amax, amax);
            float az = clamp_f32((r->command_velocity[1] - vz) * r->velocity_gain, -amax, amax);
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
            // Gait.
            float rr = clamp_f32(m->c / fmaxf(r->stride_speed, 0.25f), 0.25f, 1.0f);
            btVector3 cmd(r->command_velocity[0], 0.0f, r->command_velocity[1]);
            float vf = cmd.dot(m->f), vs = cmd.dot(m->side);
            float n = vf < -0.15f ? -1.0f : 1.0f;
            r->gait_phase += clamp_f32(m->c * r->cadence_gain, 3.0f, 12.0f) * h * m->s.gait;
            if (r->gait_phase > 2.0f * (float)M_PI)
                r->gait_phase -= 2.0f * (float)M_PI;
            float p = sinf(r->gait_phase) * n, q2 = cosf(r->gait_phase);
            float l = clamp_f32(0.14f * vs, -0.22f, 0.22f);
            float lt = -0.1f - rr * r->hip_swing * p, rt = rr * r->hip_swing * p - 0.1f;
            float ls = 0.16f + rr * r->knee_lift * fmaxf(p, 0.0f);
            float rs = 0.16f + rr * r->knee_lift * fmaxf(-p, 0.0f);
            rc_set(r, RLINK_LEFT_THIGH, AX_TWIST, lt);
            rc_set(r, RLINK_LEFT_THIGH, AX_SWING2, p * l - 0.04f);
            rc_set(r, RLINK_RIGHT_THIGH, AX_TWIST, rt);
            rc_set(r, RLINK_RIGHT_THIGH, AX_SWING2, 0.04f - p * l);
            rc_set(r, RLINK_LEFT_SHIN, AX_TWIST, ls);
            rc_set(r, RLINK_RIGHT_SHIN, AX_TWIST, rs);
            rc_set(r, RLINK_LEFT_FOOT, AX_TWIST, -(lt + ls) / 2.0f);
            rc_set(r, RLINK_RIGHT_FOOT, AX_TWIST, -(rt + rs) / 2.0f);
            float legk = clamp_f32(r->leg_stiffness, 0.5f, 2.5f);
            rc_stiff(r, RLINK_LEFT_THIGH, legk);
            rc_stiff(r, RLINK_RIGHT_THIGH, legk);
            rc_stiff(r, RLINK_LEFT_SHIN, legk);
            rc_stiff(r, RLINK_RIGHT_SHIN, legk);
            float t = clamp_f32(vf * r->lean_gain, -0.14f, 0.16f);
            rc_set(r, RLINK_LOWER_SPINE, AX_TWIST, t);
            rc_set(r, RLINK_LOWER_SPINE, AX_SWING1, 0.1f * rr * p);
            rc_set(r, RLINK_CHEST, AX_TWIST, 0.7f * t + 0.02f * q2);
            rc_set(r, RLINK_CHEST, AX_SWING1, -0.14f * rr * p);
            float ma = rr * clamp_f32(0.25f * m->s.arms + 0.7f, 0.7f, 1.25f);
            rc_set(r, RLINK_LEFT_UPPER_ARM, AX_TWIST, ma * r->arm_swing * p - 0.06f);
            rc_set(r, RLINK_LEFT_UPPER_ARM, AX_SWING2, -0.12f);
            rc_set(r, RLINK_RIGHT_UPPER_ARM, AX_TWIST, -0.06f - ma * r->arm_swing * p);
            rc_set(r, RLINK_RIGHT_UPPER_ARM, AX_SWING2, 0.12f);
            rc_set(r, RLINK_LEFT_FOREARM, AX_TWIST, -0.28f - 0.2f * ma * fmaxf(-p, 0.0f));
            rc_set(r, RLINK_RIGHT_FOREARM, AX_TWIST, -0.28f - 0.2f * ma * fmaxf(p, 0.0f));
        }
        else
        {
            float amax = fmaxf(0.85f * r->max_acceleration, 4.0f);
            float ax = clamp_f32(-vx * r->brake_gain, -amax, amax);
            float az = clamp_f32(-vz * r->brake_gain, -amax, amax);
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
    if (r->state != BALANCE_STEPPING || !m->support)
        return;
    for (int slot : legs)
        if (rc_slot(r, slot) < 0)
            return;
    const btVector3& P = m->root.getOrigin();
    const btVector3 e(m->ex, 0.0f, m->ez);
    r->step_timer += h;
    if (!r->step_active && r->step_timer >= m->s.step_delay && m->dc > 0.9f * r->step_distance)
    {
        btVector3 o = m->dc > 1e-4f ? e / m->dc : m->f;
        btVector3 lf(r->left_foot_point[0], r->left_foot_point[1], r->left_foot_point[2]);
        btVector3 rf(r->right_foot_point[0], r->right_foot_point[1], r->right_foot_point[2]);
        int leg;
        if (r->left_foot_contact && !r->right_foot_contact)
            leg = 1;
        else if (r->right_foot_contact && !r->left_foot_contact)
            leg = 0;
        else
            leg = (rf - m->support_point).dot(o) < (lf - m->support_point).dot(o) ? 1 : 0;
        r->step_leg = leg;
        r->step_active = 1;
        r->step_phase = 0.0f;
        r->step_duration = ragdoll_step_duration(m->v, m->s.gait);
        rc_vec(leg ? rf : lf, r->step_start);
        btVector3 reach = r->step_gain * e;
        float maxr = 0.58f * clamp_f32(r->leg_length / 0.96f, 0.55f, 1.35f);
        reach = rc_limit(reach, maxr);
        float lateral = fabsf(r->links[rc_slot(r, RLINK_LEFT_THIGH)].rest_offset[0]);
        if (lateral < 0.04f)
            lateral = 0.1f;
        if (leg == 0)
            lateral = -lateral;
        btVector3 aim = m->support_point + reach + lateral * m->side;
        const float from[3] = {aim.x(), P.y() + 0.2f, aim.z()}, down[3] = {0, -1, 0};
        float hp[3], hn[3], hd;
        if (physx_raycast(from, down, 2.5f, hp, hn, &hd))
            memcpy(r->step_target, hp, sizeof(hp));
        else
        {
            r->step_target[0] = aim.x();
            r->step_target[1] = r->ground_height;
            r->step_target[2] = aim.z();
        }
        r->step_count++;
    }
    if (!r->step_active)
        return;
    r->step_phase += h / fmaxf(r->step_duration, 0.1f);
    float x = clamp_f32(r->step_phase, 0.0f, 1.0f);
    float l = (3.0f - 2.0f * x) * x * x;
    btVector3 start(r->step_start[0], r->step_start[1], r->step_start[2]);
    btVector3 target(r->step_target[0], r->step_target[1], r->step_target[2]);
    btVector3 goal = start + (target - start) * l;
    goal.setY(goal.y() + r->step_height * sinf((float)M_PI * x) + 0.05f * m->s.body);
    const int thigh = r->step_leg ? RLINK_RIGHT_THIGH : RLINK_LEFT_THIGH;
    const int shin = r->step_leg ? RLINK_RIGHT_SHIN : RLINK_LEFT_SHIN;
    const int foot = r->step_leg ? RLINK_RIGHT_FOOT : RLINK_LEFT_FOOT;
    btTransform tp = rc_pose(r, rc_slot(r, thigh));
    btVector3 delta = quatRotate(m->root.getRotation().inverse(), goal - tp.getOrigin());
    float pitch, roll, bend;
    rc_ik(delta, rc_length(r, shin, 0.42f * m->s.body), rc_length(r, foot, 0.4f * m->s.body), 1.0f,
          &pitch, &roll, &bend);
    rc_set(r, thigh, AX_TWIST, pitch);
    rc_set(r, thigh, AX_SWING2, roll);
    rc_set(r, shin, AX_TWIST, bend);
    rc_set(r, foot, AX_TWIST, -0.7f * (pitch + bend));
    rc_stiff(r, thigh, 1.25f);
    rc_stiff(r, shin, 1.25f);
    int32_t fl = rc_slot(r, foot);
    btTransform fp = rc_pose(r, fl);
    float fv[3], fw[3];
    ragdoll_link_velocity(r, fl, fv, fw);
    btVector3 F = m->s.mass * (260.0f * (goal - fp.getOrigin()) -
                               24.0f * btVector3(fv[0], fv[1], fv[2]));
    float out[3];
    rc_vec(rc_limit(F, 160.0f * m->s.mass), out);
    ragdoll_force_torques(r, fl, out, 120.0f * m->s.mass, r->cache->jac_cols);
    rc_stiff(r, r->step_leg ? RLINK_LEFT_THIGH : RLINK_RIGHT_THIGH, 1.2f);
    rc_stiff(r, r->step_leg ? RLINK_LEFT_SHIN : RLINK_RIGHT_SHIN, 1.2f);
    const float Ka = m->s.arms;
    float qa = clamp_f32(2.4f * Ka * e.dot(m->f), -1.6f, 1.6f);
    float oa = clamp_f32(1.4f * Ka * m->dc, 0.15f, 1.35f);
    float osc = 0.25f * (Ka - 1.0f) * sinf(11.0f * r->clock);
    rc_set(r, RLINK_LEFT_UPPER_ARM, AX_TWIST, (r->step_leg == 0 ? 0.5f : -0.8f) * qa - 0.35f + osc);
    rc_set(r, RLINK_LEFT_UPPER_ARM, AX_SWING2, -oa);
    rc_set(r, RLINK_RIGHT_UPPER_ARM, AX_TWIST, (r->step_leg == 1 ? 0.5f : -0.8f) * qa - 0.35f - osc);
    rc_set(r, RLINK_RIGHT_UPPER_ARM, AX_SWING2, oa);
    float fa = -0.65f * clamp_f32(Ka, 0.6f, 1.4f);
    rc_set(r, RLINK_LEFT_FOREARM, AX_TWIST, fa);
    rc_set(r, RLINK_RIGHT_FOREARM, AX_TWIST, fa);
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
    if (!(r->hit_timer > 0.0f) || r->mode == RAGDOLL_HOLD || r->state == BALANCE_FALLEN)
        return;
    if (r->hit_link < 0 || r->hit_link >= r->link_count || !rc_has_actor(r, r->hit_link))
        return;
    float a = clamp_f32(r->hit_timer / fmaxf(r->hit_duration, 0.2f), 0.0f, 1.0f) * r->hit_intensity;
    btVector3 L = quatRotate(m->root.getRotation().inverse(),
                             btVector3(r->hit_direction[0], r->hit_direction[1],
                                       r->hit_direction[2]));
    rc_add(r, RLINK_LOWER_SPINE, AX_TWIST, clamp_f32(0.45f * L.z() * a, -0.4f, 0.5f));
    rc_add(r, RLINK_LOWER_SPINE, AX_SWING2, clamp_f32(-0.4f * L.x() * a, -0.35f, 0.35f));
    rc_stiff(r, RLINK_NECK, 1.0f - 0.45f * a);
    int cls = r->links[r->hit_link].part_class;
    int32_t chest = rc_slot(r, RLINK_CHEST);
    if (!((cls >= 2 && cls <= 7) || cls == 10) || !rc_has_actor(r, chest))
        return;
    int left = cls == 10 || L.x() < 0.0f;
    int upper = left ? RLINK_LEFT_UPPER_ARM : RLINK_RIGHT_UPPER_ARM;
    int fore = left ? RLINK_LEFT_FOREARM : RLINK_RIGHT_FOREARM;
    if (!rc_has_actor(r, rc_slot(r, upper)) || rc_slot(r, fore) < 0)
        return;
    btTransform cp = rc_pose(r, chest);
    btVector3 delta = quatRotate(cp.getRotation().inverse(),
                                 rc_pose(r, r->hit_link).getOrigin() -
                                     rc_pose(r, rc_slot(r, upper)).getOrigin());
    float l1, l2, pitch, roll, bend;
    rc_arm_lengths(r, left, m->s.body, &l1, &l2);
    rc_ik(delta, l1, l2, -1.0f, &pitch, &roll, &bend);
    rc_set(r, upper, AX_TWIST, (1.0f - a) * rc_get(r, upper, AX_TWIST) + a * pitch);
    rc_set(r, upper, AX_SWING2, (1.0f - a) * rc_get(r, upper, AX_SWING2) + a * roll);
    rc_set(r, fore, AX_TWIST, (1.0f - a) * rc_get(r, fore, AX_TWIST) + a * bend);
}

static void rc_getting_up(RagdollRecord* r, const RcFrame* m)
{
    const float t = r->state_timer, Ku = m->s.getup, Kh = m->s.head;
    float p = sinf(2.6f * t * Ku);
    float Lu = (0.55f + 0.18f * p) * clamp_f32(0.4f * Ku + 0.6f, 0.4f, 1.6f);
    rc_set(r, RLINK_LOWER_SPINE, AX_TWIST, 0.65f * Lu);
    rc_set(r, RLINK_LOWER_SPINE, AX_SWING1, 0.22f * p * Ku);
    rc_set(r, RLINK_CHEST, AX_TWIST, 0.55f * Lu);
    rc_set(r, RLINK_CHEST, AX_SWING2, 0.18f * cosf(2.1f * t * Ku));
    rc_set(r, RLINK_NECK, AX_TWIST, 0.35f * clamp_f32(Kh, 0.8f, 1.6f));
    rc_set(r, RLINK_HEAD, AX_TWIST, 0.25f * clamp_f32(Kh, 0.8f, 1.6f));
    rc_set(r, RLINK_LEFT_THIGH, AX_TWIST, -0.75f - 0.15f * p * Ku);
    rc_set(r, RLINK_RIGHT_THIGH, AX_TWIST, 0.15f * p * Ku - 0.6f);
    rc_set(r, RLINK_LEFT_SHIN, AX_TWIST, 1.15f);
    rc_set(r, RLINK_RIGHT_SHIN, AX_TWIST, 1.0f);
    float arm = clamp_f32(0.85f * Kh, 0.8f, 1.35f);
    rc_set(r, RLINK_LEFT_UPPER_ARM, AX_TWIST, -0.95f * arm);
    rc_set(r, RLINK_LEFT_UPPER_ARM, AX_SWING2, 0.25f);
    rc_set(r, RLINK_RIGHT_UPPER_ARM, AX_TWIST, -0.85f * arm);
    rc_set(r, RLINK_RIGHT_UPPER_ARM, AX_SWING2, -0.25f);
    rc_set(r, RLINK_LEFT_FOREARM, AX_TWIST, -1.45f);
    rc_set(r, RLINK_RIGHT_FOREARM, AX_TWIST, -1.35f);
    for (int32_t k = 0; k < r->link_count; k++)
    {
        s_kd[k] *= 0.75f;
        s_ks[k] *= 0.32f * r->balance_strength;
    }
}

static void rc_fallen(RagdollRecord* r, const RcFrame* m)
{
    int32_t chest = rc_slot(r, RLINK_CHEST);
    btTransform cp = rc_has_actor(r, chest) ? rc_pose(r, chest) : m->root;
    const btVector3 C = cp.getOrigin();
    const btVector3 xc = quatRotate(cp.getRotation(), btVector3(1, 0, 0));
    const btVector3 zc = quatRotate(cp.getRotation(), btVector3(0, 0, 1));
    btVector3 dir(r->com_velocity[0], r->com_velocity[1] - 4.5f, r->com_velocity[2]);
    dir = dir.length2() < 1e-4f ? btVector3(0, -1, 0) : dir.normalized();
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
    rc_set(r, RLINK_LEFT_THIGH, AX_TWIST, -0.35f);
    rc_set(r, RLINK_RIGHT_THIGH, AX_TWIST, -0.35f);
    rc_set(r, RLINK_LEFT_SHIN, AX_TWIST, 0.65f);
    rc_set(r, RLINK_RIGHT_SHIN, AX_TWIST, 0.65f);
    const int legs[4] = {RLINK_LEFT_THIGH, RLINK_RIGHT_THIGH, RLINK_LEFT_SHIN, RLINK_RIGHT_SHIN};
    for (int slot : legs)
        rc_stiff(r, slot, 0.35f);
    rc_stiff(r, RLINK_LEFT_FOOT, 0.3f);
    rc_stiff(r, RLINK_RIGHT_FOOT, 0.3f);
    const float Kh = m->s.head, Ka = m->s.arms, B = m->s.body, M = m->s.mass;
    if (r->fall_target_valid)
    {
        btVector3 target(r->fall_target[0], r->fall_target[1], r->fall_target[2]);
        btVector3 normal(r->fall_normal[0], r->fall_normal[1], r->fall_normal[2]);
        for (int left = 1; left >= 0; left--)
        {
            float side = left ? -1.0f : 1.0f;
            int upper = left ? RLINK_LEFT_UPPER_ARM : RLINK_RIGHT_UPPER_ARM;
            int fore = left ? RLINK_LEFT_FOREARM : RLINK_RIGHT_FOREARM;
            int hand = left ? RLINK_LEFT_HAND : RLINK_RIGHT_HAND;
            if (!rc_has_actor(r, rc_slot(r, upper)) || rc_slot(r, fore) < 0)
                continue;
            btVector3 goal = target + side * 0.24f * B * xc + 0.05f * B * normal;
            btVector3 delta = quatRotate(cp.getRotation().inverse(),
                                         goal - rc_pose(r, rc_slot(r, upper)).getOrigin());
            float l1, l2, pitch, roll, bend;
            rc_arm_lengths(r, left, B, &l1, &l2);
            rc_ik(delta, l1, l2, -1.0f, &pitch, &roll, &bend);
            rc_set(r, upper, AX_TWIST, pitch);
            rc_set(r, upper, AX_SWING2, roll);
            rc_set(r, fore, AX_TWIST, fminf(-0.22f, bend));
            rc_stiff(r, upper, r->brace_stiffness);
            rc_stiff(r, fore, r->brace_stiffness);
            int32_t hl = rc_slot(r, hand);
            if (hl < 0)
                continue;
            if (r->touched[hl])
            {
                rc_damp(r, fore, 2.2f);
                rc_damp(r, upper, 1.6f);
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
            rc_set(r, hand, AX_TWIST, 0.55f);
        }
        float kh = clamp_f32(Kh, 0.7f, 1.6f);
        float tuck = (zc.dot(normal) < 0.0f ? -0.45f : 0.62f) * kh;
        rc_set(r, RLINK_NECK, AX_TWIST, tuck);
        rc_set(r, RLINK_HEAD, AX_TWIST, 0.75f * tuck);
        rc_stiff(r, RLINK_NECK, 0.25f * Kh + 1.15f);
        rc_stiff(r, RLINK_HEAD, 0.25f * Kh + 1.15f);
        rc_damp(r, RLINK_NECK, 0.5f * Kh + 1.5f);
        rc_damp(r, RLINK_HEAD, 0.5f * Kh + 1.5f);
    }
    else
    {
        float kh = clamp_f32(Kh, 0.8f, 1.5f);
        rc_set(r, RLINK_NECK, AX_TWIST, 0.5f * kh);
        rc_set(r, RLINK_HEAD, AX_TWIST, 0.35f * kh);
        rc_damp(r, RLINK_NECK, 1.8f);
        rc_damp(r, RLINK_HEAD, 1.8f);
        rc_set(r, RLINK_LEFT_UPPER_ARM, AX_TWIST, -1.35f);
        rc_set(r, RLINK_LEFT_UPPER_ARM, AX_SWING2, -0.3f * Ka);
        rc_set(r, RLINK_RIGHT_UPPER_ARM, AX_TWIST, -1.35f);
        rc_set(r, RLINK_RIGHT_UPPER_ARM, AX_SWING2, 0.3f * Ka);
        rc_set(r, RLINK_LEFT_FOREARM, AX_TWIST, -1.5f);
        rc_set(r, RLINK_RIGHT_FOREARM, AX_TWIST, -1.5f);
    }
}

static void rc_overrides(RagdollRecord* r)
{
    if (!r->overrides_enabled || r->mode != RAGDOLL_ACTIVE ||
        (r->state != BALANCE_BALANCING && r->state != BALANCE_STEPPING))
        return;
    for (int s = 0; s < RAGDOLL_NAMED_LINKS; s++)
    {
        const RagdollOverride* o = &r->overrides[s];
        int32_t l = r->named_links[s];
        if (o->mode == 0 || l < 1 || l >= r->link_count)
            continue;
        for (int a = 0; a < 3; a++)
            s_targets[l][a] = o->mode == 1 ? o->targets[a] : s_targets[l][a] + o->targets[a];
        if (o->stiffness > 0.0f)
            s_ks[l] *= o->stiffness;
        if (o->damping > 0.0f)
            s_kd[l] *= o->damping;
    }
}

void ragdoll_controller_step(RagdollRecord* r, float h)
{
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
    if (ragdoll_balance_transition(r, &meas, h))
    {
        const float p[3] = {m.root.getOrigin().x(), r->ground_height + 0.02f,
                            m.root.getOrigin().z()};
        ragdoll_set_root(r->index, p, r->heading, 0.0f);
        return;
    }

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
    r->fall_target_valid = 0;
    if (r->state == BALANCE_GETTING_UP)
        rc_getting_up(r, &m);
    if (r->state == BALANCE_FALLEN)
        rc_fallen(r, &m);
    rc_overrides(r);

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
    ragdoll_apply_cache(r, RAGDOLL_CACHE_FORCE, 0);
    memset(r->touched, 0, sizeof(r->touched));
    memset(r->peak_impulse, 0, sizeof(r->peak_impulse));
}
