// Cost of one ragdoll on the Bullet layer: an 18-link body under its
// controller (probes, cache, drives) through a 60 Hz frame of two substeps.
#include <benchmark/benchmark.h>
#include <string.h>

#include "simulation/physx.h"
#include "simulation/ragdoll_bullet.h"

static void bench_link(RagdollRecord* t, int k, int parent, float jx, float jy, float cy, float radius,
                       float half, float mass, uint8_t mask)
{
    RagdollLinkDesc* d = &t->links[k];
    d->parent = (int16_t)parent;
    d->driven = 1;
    d->axis_mask = mask;
    d->joint_position[0] = jx;
    d->joint_position[1] = jy;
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

static void bench_body(RagdollRecord* t)
{
    memset(t, 0, sizeof(*t));
    t->link_count = 18;
    t->leg_length = 0.9f;
    t->step_distance = 0.2f;
    t->step_gain = 1.0f;
    t->balance_gain = 1.0f;
    t->gravity_compensation = 1.0f;
    t->hit_duration = 0.8f;
    t->fall_probe_length = 1.5f;
    t->brace_stiffness = 1.5f;
    t->body_mass = 75.0f;
    t->drive_stiffness_gain = 1.0f;
    t->drive_damping_gain = 1.0f;
    bench_link(t, 0, -1, 0, 0, 0, 0.12f, 0.05f, 10.0f, 0);
    t->links[0].rest_offset[1] = 0.95f;
    t->links[0].rest_rotation[3] = 1.0f;
    bench_link(t, 1, 0, 0, 0.1f, 0.08f, 0.1f, 0.04f, 8.0f, 7);
    bench_link(t, 2, 1, 0, 0.18f, 0.08f, 0.1f, 0.04f, 8.0f, 7);
    bench_link(t, 3, 2, 0, 0.18f, 0.1f, 0.13f, 0.05f, 10.0f, 7);
    bench_link(t, 4, 3, 0, 0.25f, 0.04f, 0.04f, 0.03f, 1.0f, 7);
    bench_link(t, 5, 4, 0, 0.1f, 0.1f, 0.1f, 0.02f, 5.0f, 7);
    for (int side = 0; side < 2; side++)
    {
        float x = side ? 0.22f : -0.22f, hx = side ? 0.1f : -0.1f;
        int b = side ? 9 : 6, l = side ? 15 : 12;
        bench_link(t, b, 3, x, 0.18f, -0.14f, 0.045f, 0.09f, 2.5f, 7);
        bench_link(t, b + 1, b, 0, -0.28f, -0.13f, 0.04f, 0.09f, 1.5f, 1);
        bench_link(t, b + 2, b + 1, 0, -0.26f, -0.05f, 0.035f, 0.02f, 0.5f, 7);
        bench_link(t, l, 0, hx, -0.05f, -0.21f, 0.07f, 0.13f, 7.0f, 7);
        t->links[l].rest_offset[0] = hx;
        bench_link(t, l + 1, l, 0, -0.42f, -0.2f, 0.05f, 0.14f, 4.0f, 1);
        bench_link(t, l + 2, l + 1, 0, -0.4f, -0.035f, 0.045f, 0.0f, 1.0f, 7);
    }
    for (int s = 0; s < RAGDOLL_NAMED_LINKS; s++)
        t->named_links[s] = (int16_t)s;
}

static void BM_RagdollFrame(benchmark::State& state)
{
    physx_init(1);
    const float v[12] = {-20, 0, -20, -20, 0, 20, 20, 0, 20, 20, 0, -20};
    const uint32_t tri[6] = {0, 1, 2, 0, 2, 3};
    physx_cook_world_mesh(v, 4, tri, 2);
    static RagdollRecord t;
    bench_body(&t);
    const float at[3] = {0, 0, 0};
    ragdoll_build(0, &t, at, 0.0f);
    int frame = 0;
    for (auto _ : state)
    {
        physx_step(1.0f / 60.0f, nullptr, 0, nullptr, nullptr, 0, nullptr);
        if (++frame % 240 == 0)
        {
            state.PauseTiming();
            ragdoll_set_root(0, at, 0.0f, 0.0f); // stand it up again
            state.ResumeTiming();
        }
    }
    physx_shutdown();
}
BENCHMARK(BM_RagdollFrame);

