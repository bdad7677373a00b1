// ragdoll_rules.cpp -- the ragdoll's pure rules.
#include "simulation/ragdoll_rules.h"

#include <math.h>

#include "platform/clamp.h"

void ik_two_bone(const float t[3], float l1, float l2, float bend, float* pitch, float* roll,
                 float* bend_angle)
{
    float d = sqrtf(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    if (d < 1e-4f)
    {
        *pitch = 0.0f;
        *roll = 0.0f;
        *bend_angle = 0.0f;
        return;
    }
    float r = clamp_f32(d, fabsf(l1 - l2) + 0.04f, l1 + l2 - 0.02f);
    float knee = clamp_f32((l1 * l1 + l2 * l2 - r * r) / (2.0f * l1 * l2), -1.0f, 1.0f);
    *bend_angle = ((float) M_PI - acosf(knee)) * bend;
    float side = sqrtf(t[1] * t[1] + t[2] * t[2]);
    *roll = atan2f(t[0], side > 1e-4f ? side : 1e-4f);
    float hip = clamp_f32((r * r + l1 * l1 - l2 * l2) / (2.0f * l1 * r), -1.0f, 1.0f);
    *pitch = atan2f(-t[2], -t[1]) - acosf(hip) * bend;
}

int ragdoll_drive_values(const RagdollLinkDesc* desc, int axis, float stiffness_gain,
                         float damping_gain, float ks, float kd, float target, bool limp,
                         RagdollDrive* out)
{
    if (axis < 0 || axis > 2 || !(desc->axis_mask & (1u << axis)))
        return 0;
    out->type = 0;
    out->envelope[3] = 0.0f;
    out->envelope[1] = desc->max_velocity;
    if (limp)
    {
        out->stiffness = 0.0f;
        out->damping = RAGDOLL_LIMP_DAMPING;
        out->envelope[0] = RAGDOLL_LIMP_EFFORT;
        out->envelope[2] = RAGDOLL_LIMP_TERM3;
        out->target = 0.0f;
        return 1;
    }
    float t = clamp_f32(target, desc->lower[axis], desc->upper[axis]);
    out->target = clamp_f32(t, -RAGDOLL_TARGET_LIMIT, RAGDOLL_TARGET_LIMIT);
    out->stiffness = stiffness_gain * desc->stiffness[axis] * ks;
    out->damping = desc->damping[axis] * damping_gain * kd;
    out->envelope[0] = stiffness_gain * desc->force_limit[axis] * clamp_f32(ks, 0.2f, 1.8f);
    out->envelope[2] = 0.02f * out->damping;
    return 1;
}

void ragdoll_capture_point(const float com[3], const float vel[3], float ground, float out[3])
{
    float h = com[1] - ground;
    if (h < 0.18f)
        h = 0.18f;
    float w = sqrtf(9.81f / h);
    out[0] = com[0] + vel[0] / w;
    out[1] = ground;
    out[2] = com[2] + vel[2] / w;
}

// A scale with a fallback of 1 when unset (at or below unset), then held in lo..hi.
static float scale_or_one(float v, float unset, float lo, float hi)
{
    return clamp_f32(v <= unset ? 1.0f : v, lo, hi);
}

void ragdoll_scales(const RagdollRecord* r, RagdollScales* s)
{
    s->mass = clamp_f32(r->body_mass / 75.0f, 0.15f, 3.0f);
    s->body = clamp_f32(r->leg_length / 0.96f, 0.25f, 1.5f);
    s->strength = scale_or_one(r->strength, 0.05f, 0.25f, 2.5f);
    s->gait = scale_or_one(r->gait_rate_scale, 0.1f, 0.4f, 2.5f);
    s->arms = scale_or_one(r->arm_scale, 0.01f, 0.0f, 3.0f);
    s->head = scale_or_one(r->head_scale, 0.01f, 0.2f, 3.0f);
    s->getup = scale_or_one(r->getup_scale, 0.01f, 0.0f, 3.0f);
    s->upright = scale_or_one(r->upright_scale, 0.01f, 0.1f, 3.0f);
    s->step_delay = clamp_f32(r->step_delay, 0.0f, 0.35f);
    s->gain = r->balance_gain;
}

// Walking for the fall test: commanded, active, moving and not being hit.
static int is_walking(const RagdollRecord* r, const RagdollMeasure* m)
{
    return r->move_command && r->mode == RAGDOLL_ACTIVE && (m->command || m->speed > 0.2f) &&
           r->hit_timer <= 0.05f;
}

int ragdoll_is_fallen(const RagdollRecord* r, const RagdollMeasure* m)
{
    int walking = is_walking(r, m);
    float umin = walking ? clamp_f32(r->walk_min_uprightness, 0.25f, 0.85f) : 0.6f;
    if (r->uprightness < umin)
        return 1;
    float low = (r->move_command && r->hit_timer <= 0.05f && r->uprightness > 0.75f) ? 0.34f
                                                                                       : 0.48f;
    if (m->root_height < low * r->leg_length)
        return 1;
    float air =
        (r->move_command && m->root_height < 1.45f * r->leg_length) ? 0.45f : 0.22f;
    if (r->air_timer > air)
        return 1;
    if (r->com_velocity[1] < -1.5f)
        return 1;
    if (m->speed > (walking ? 6.0f : 4.2f))
        return 1;
    return 0;
}

static void enter_fallen(RagdollRecord* r)
{
    r->state = BALANCE_FALLEN;
    r->state_timer = 0.0f;
    r->step_timer = 0.0f;
    r->step_active = 0;
}

int ragdoll_balance_transition(RagdollRecord* r, const RagdollMeasure* m, float h)
{
    if (r->mode == RAGDOLL_HOLD)
    {
        r->state = BALANCE_BALANCING;
        r->fall_target_valid = 0;
        r->step_active = 0;
        return 0;
    }
    if (r->mode == RAGDOLL_FORCE_FALL)
    {
        r->state = BALANCE_FALLEN;
        r->step_active = 0;
        return 0;
    }
    int unhit = r->hit_timer <= 0.05f;
    switch (r->state)
    {
    case BALANCE_BALANCING:
        if (ragdoll_is_fallen(r, m))
            enter_fallen(r);
        else if (m->support && !is_walking(r, m) &&
                 (m->capture_error > r->step_distance || m->speed > 0.55f))
        {
            r->state = BALANCE_STEPPING;
            r->state_timer = 0.0f;
            r->step_timer = 0.0f;
            r->settle_timer = 0.0f;
        }
        return 0;
    case BALANCE_STEPPING:
    {
        if (ragdoll_is_fallen(r, m))
        {
            enter_fallen(r);
            return 0;
        }
        int settled = (m->capture_error < 0.78f * r->step_distance && m->speed < 0.35f &&
                       !r->step_active) ||
                      (m->command && unhit && r->uprightness > 0.8f && r->state_timer > 0.45f);
        if (!settled)
        {
            r->settle_timer = 0.0f;
            return 0;
        }
        r->settle_timer += h;
        if (r->settle_timer > 0.28f || (m->command && unhit))
        {
            r->state = BALANCE_BALANCING;
            r->state_timer = 0.0f;
            r->step_active = 0;
        }
        return 0;
    }
    case BALANCE_FALLEN:
    {
        float b = clamp_f32(r->leg_length / 0.96f, 0.25f, 1.5f);
        if ((m->body_touched || m->root_height < 0.38f * b) && fabsf(r->com_velocity[1]) < 0.45f &&
            r->state_timer > 0.35f)
        {
            r->state = BALANCE_GETTING_UP;
            r->state_timer = 0.0f;
            r->fall_target_valid = 0;
        }
        return 0;
    }
    case BALANCE_GETTING_UP:
        return r->move_command && r->getup_delay > 0.0f && r->state_timer > r->getup_delay;
    default: // Limp stays until the body is set on its feet again
        return 0;
    }
}

float ragdoll_smoothing_alpha(float h)
{
    return 1.0f - expf(-h / RAGDOLL_SMOOTH_TAU);
}

float ragdoll_step_duration(float v, float kg)
{
    return clamp_f32((0.32f - 0.04f * v) / kg, 0.14f, 0.42f);
}
