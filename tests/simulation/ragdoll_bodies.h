// ragdoll_bodies.h -- the test ragdolls: a three-link chain and an 18-link
// standing figure with chosen values, shared by the ragdoll tests and the
// ragdoll benchmark.
#pragma once

#include <string.h>

#include "simulation/ragdoll_bullet.h"

inline void link(RagdollRecord* t, int k, int parent, float jx, float jy, float jz, float cy, float radius,
          float half, float mass, uint8_t mask)
{
    RagdollLinkDesc* d = &t->links[k];
    d->parent = (int16_t)parent;
    d->driven = 1;
    d->axis_mask = mask;
    d->joint_position[0] = jx;
    d->joint_position[1] = jy;
    d->joint_position[2] = jz;
    d->joint_offset_y = jy;
    d->shape_centre[1] = cy;
    d->shape_half_height = half;
    d->radius = radius;
    d->mass = mass;
    for (int a = 0; a < 3; a++)
    {
        d->lower[a] = -1.2f;
        d->upper[a] = 1.2f;
        d->stiffness[a] = 400.0f;
        d->damping[a] = 40.0f;
        d->force_limit[a] = 300.0f;
    }
    d->max_velocity = 20.0f;
}

inline void parameters(RagdollRecord* t)
{
    t->leg_length = 0.9f;
    t->step_distance = 0.2f;
    t->step_gain = 1.0f;
    t->step_height = 0.08f;
    t->balance_gain = 1.0f;
    t->gravity_compensation = 1.0f;
    t->hit_duration = 0.8f;
    t->fall_probe_length = 1.5f;
    t->brace_stiffness = 1.5f;
    t->body_mass = 75.0f;
    t->drive_stiffness_gain = 1.0f;
    t->drive_damping_gain = 1.0f;
    t->walk_min_uprightness = 0.5f;
    for (int s = 0; s < RAGDOLL_NAMED_LINKS; s++)
        t->named_links[s] = -1;
}

// Root, a 0.5 upper link and a 0.5 lower link hanging down.
inline RagdollRecord three_links()
{
    RagdollRecord t;
    memset(&t, 0, sizeof(t));
    parameters(&t);
    t.link_count = 3;
    link(&t, 0, -1, 0, 0, 0, 0, 0.1f, 0.05f, 5.0f, 0);
    t.links[0].rest_offset[1] = 0.5f;
    t.links[0].rest_offset[2] = 0.2f;
    t.links[0].rest_rotation[3] = 1.0f;
    link(&t, 1, 0, 0, -0.1f, 0, -0.25f, 0.05f, 0.2f, 2.0f, 7);
    link(&t, 2, 1, 0, -0.5f, 0, -0.25f, 0.05f, 0.2f, 2.0f, 1);
    t.named_links[RLINK_ROOT] = 0;
    return t;
}

// A standing figure of 18 links, one per named slot; link k is slot k.
inline RagdollRecord humanoid()
{
    RagdollRecord t;
    memset(&t, 0, sizeof(t));
    parameters(&t);
    t.link_count = 18;
    link(&t, 0, -1, 0, 0, 0, 0, 0.12f, 0.05f, 10.0f, 0);
    t.links[0].rest_offset[1] = 0.95f;
    t.links[0].rest_rotation[3] = 1.0f;
    link(&t, 1, 0, 0, 0.1f, 0, 0.08f, 0.1f, 0.04f, 8.0f, 7);
    link(&t, 2, 1, 0, 0.18f, 0, 0.08f, 0.1f, 0.04f, 8.0f, 7);
    link(&t, 3, 2, 0, 0.18f, 0, 0.1f, 0.13f, 0.05f, 10.0f, 7);
    link(&t, 4, 3, 0, 0.25f, 0, 0.04f, 0.04f, 0.03f, 1.0f, 7);
    link(&t, 5, 4, 0, 0.1f, 0, 0.1f, 0.1f, 0.02f, 5.0f, 7);
    for (int side = 0; side < 2; side++)
    {
        float x = side ? 0.22f : -0.22f;
        int b = side ? 9 : 6;
        link(&t, b, 3, x, 0.18f, 0, -0.14f, 0.045f, 0.09f, 2.5f, 7);
        link(&t, b + 1, b, 0, -0.28f, 0, -0.13f, 0.04f, 0.09f, 1.5f, 1);
        link(&t, b + 2, b + 1, 0, -0.26f, 0, -0.05f, 0.035f, 0.02f, 0.5f, 7);
        float hx = side ? 0.1f : -0.1f;
        int l = side ? 15 : 12;
        link(&t, l, 0, hx, -0.05f, 0, -0.21f, 0.07f, 0.13f, 7.0f, 7);
        t.links[l].rest_offset[0] = hx;
        link(&t, l + 1, l, 0, -0.42f, 0, -0.2f, 0.05f, 0.14f, 4.0f, 1);
        t.links[l + 1].lower[0] = 0.0f;
        t.links[l + 1].upper[0] = 2.4f;
        link(&t, l + 2, l + 1, 0, -0.4f, 0, -0.035f, 0.045f, 0.0f, 1.0f, 7);
        // The foot lies along z from heel to toe, so the body can stand on it.
        t.links[l + 2].shape_centre[2] = 0.04f;
        t.links[l + 2].shape_half_length_z = 0.07f;
    }
    for (int s = 0; s < RAGDOLL_NAMED_LINKS; s++)
        t.named_links[s] = (int16_t)s;
    t.links[5].part_class = 2;
    return t;
}

// Gait values of the test figure: it walks at a commanded 0.8 m/s.
inline void walking_gait(RagdollRecord* t)
{
    t->stride_speed = 1.2f;
    t->cadence_gain = 6.0f;
    t->hip_swing = 0.8f;
    t->knee_lift = 0.6f;
    t->arm_swing = 0.4f;
    t->lean_gain = 0.2f;
    t->walk_height = 0.02f;
    t->velocity_gain = 3.0f;
    t->max_acceleration = 5.0f;
    t->brake_gain = 3.0f;
    t->yaw_gain = 20.0f;
    t->yaw_damping = 4.0f;
    t->walk_upright_gain = 2.0f;
    t->leg_stiffness = 1.2f;
}
