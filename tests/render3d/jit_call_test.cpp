// Emitted thunks and GiStubs called through their pointers against the C++
// routines they stand for, over hits of the small scene, and the fog and
// liquid routines going with the arena that held them.
#include <gtest/gtest.h>
#include <string.h>

#include <memory>
#include <vector>

#include "render3d/fog.h"
#include "render3d/jit.h"
#include "render3d/liquid.h"
#include "render3d/probes.h"
#include "render3d/shade.h"
#include "tests/render3d/ray_scene.h"

namespace
{

struct JitCallTest : ::testing::Test
{
    RayScene scene;
    std::vector<RayHit> hits;
    void SetUp() override
    {
        jit_arena_release();
        g_ray_jit_enabled = 1;
        if (!jit_arena_create())
            GTEST_SKIP() << "no executable memory";
        scene.build();
        // A textured emissive material (flag above 1) and a thresholded one.
        g_material_names[5] = strdup("LAMP");
        g_materials.texture[5] = 0;
        g_materials.emissive_intensity[5] = 120;
        g_material_names[6] = strdup("SIGN");
        g_materials.texture[6] = 0;
        g_materials.emissive_intensity[6] = 20;
        g_materials.emissive_threshold[6] = 40;
        g_materials.emissive_rgb[6][0] = 200;
        jit_init_shaders();
        // Hits over the whole picture: floor, wall, panel, mirror, box.
        const Vec3f eye = v3(0, 1.6f, -5.5f);
        for (int j = 0; j < RAY_SCENE_H; j += 3)
            for (int i = 0; i < RAY_SCENE_W; i += 3)
            {
                const Vec3f d = v3_unit(v3((i + 0.5f - RAY_SCENE_W / 2.0f) / 70.0f,
                                           -(j + 0.5f - RAY_SCENE_H / 2.0f) / 70.0f - 0.12f, 1));
                RayHit h;
                memset(&h, 0, sizeof(h));
                if (ray_trace_closest(eye, d, RAY_TMAX_PRIMARY, &h))
                    hits.push_back(h);
            }
    }
    void TearDown() override
    {
        ray_test_reset();
        jit_arena_release();
    }
    // Every hit's thunk gives the generic shader's colour to the bit.
    void thunks_match_the_shader()
    {
        for (size_t k = 0; k < hits.size(); k++)
        {
            const RayHit& h = hits[k];
            const int m = h.material >= 0 && h.material < MATERIAL_SLOTS ? h.material : 1;
            Vec3f plain, emitted = v3(-1, -1, -1);
            shade_surface(&plain, &h, nullptr, g_ray_lights, g_ray_light_count, &g_ray_environment,
                          0, 1, ray_trace_shadow, ray_trace_closest);
            g_jit_material_entries[m](&h, g_ray_lights, g_ray_light_count, &emitted);
            ASSERT_EQ(memcmp(&plain, &emitted, sizeof(Vec3f)), 0) << k;
        }
    }
};

TEST_F(JitCallTest, ThunksGiveTheShadersColour)
{
    ASSERT_GT(hits.size(), 300u);
    ASSERT_NO_FATAL_FAILURE(thunks_match_the_shader());
    // Null hit or output: nothing written.
    Vec3f out = v3(5, 5, 5);
    g_jit_material_entries[1](nullptr, g_ray_lights, g_ray_light_count, &out);
    EXPECT_EQ(out.x, 5.0f);
}


// The fog and liquid routines live in the arena: a rewind or a release must
// not leave them behind for the shaders (the mirror's reflection rays call
// both) to jump into.
TEST_F(JitCallTest, FogAndLiquidRoutinesGoWithTheArena)
{
    const struct
    {
        const char* name;
        int release;
    } cases[] = {{"rewind", 0}, {"release", 1}};
    std::unique_ptr<WorldScene> media(new WorldScene());
    ray_scene_add_media(media.get());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fog_compile_scene(media.get());
        liqvol_compile(media.get());
        ASSERT_NE(g_fog_routine, nullptr);
        ASSERT_NE(g_liquid_routine, nullptr);
        if (c.release)
        {
            jit_arena_release();
            ASSERT_TRUE(jit_arena_create());
        }
        else
            jit_arena_rewind();
        EXPECT_EQ(g_fog_routine, nullptr);
        EXPECT_EQ(g_liquid_routine, nullptr);
        jit_init_shaders();
        ASSERT_NO_FATAL_FAILURE(thunks_match_the_shader());
    }
    fog_compile_scene(nullptr);
    liqvol_compile(nullptr);
}

TEST_F(JitCallTest, GiStubsPassTheirBlockToTheProbeLight)
{
    for (int m : {1, 2, 3, 4, 5, 6, 700})
        for (size_t k = 0; k < hits.size(); k += 7)
        {
            const RayHit& h = hits[k];
            Vec3f plain, emitted = v3(-1, -1, -1);
            const GiStub* block = (const GiStub*)((const uint8_t*)(void*)g_jit_gi_stubs[m] - 32);
            EXPECT_EQ(block->material, (float)m);
            gi_light_probe(&h, g_ray_lights, g_ray_light_count, &plain, block);
            g_jit_gi_stubs[m](&h, g_ray_lights, g_ray_light_count, &emitted);
            ASSERT_EQ(memcmp(&plain, &emitted, sizeof(Vec3f)), 0) << m << " " << k;
        }
}

TEST_F(JitCallTest, ProbeLightFromABlock)
{
    // A hit on the floor facing a point light overhead, no shadows (no world).
    RayHit h;
    memset(&h, 0, sizeof(h));
    h.hit = 1;
    h.point = v3(0, 0, 0);
    h.normal = v3(0, 1, 0);
    h.face_normal = v3(0, 1, 0);
    h.direction = v3(0, -1, 0);
    h.material = 2;
    RayLight l;
    memset(&l, 0, sizeof(l));
    l.position = v3(0, 2, 0);
    l.colour = v3(1, 0.5f, 0.25f);
    l.intensity = 4.0f;
    l.range = 4.0f;
    g_ray_world_mesh.ready = 0;
    // Untextured block: albedo/pi x colour x (1 - 2/4)^2 x 4 x 1, plus the emission.
    GiStub b = {{0.2f, 0.3f, 0.4f}, 0.0f, {0.01f, 0.02f, 0.03f}, 2.0f};
    Vec3f out;
    gi_light_probe(&h, &l, 1, &out, &b);
    EXPECT_FLOAT_EQ(out.x, 0.2f * 1.0f * 1.0f + 0.01f);
    EXPECT_FLOAT_EQ(out.y, 0.3f * 0.5f * 1.0f + 0.02f);
    EXPECT_FLOAT_EQ(out.z, 0.4f * 0.25f * 1.0f + 0.03f);
    // A light behind the surface or out of range adds nothing.
    l.position = v3(0, -2, 0);
    gi_light_probe(&h, &l, 1, &out, &b);
    EXPECT_FLOAT_EQ(out.x, 0.01f);
    l.position = v3(0, 4, 0);
    gi_light_probe(&h, &l, 1, &out, &b);
    EXPECT_FLOAT_EQ(out.x, 0.01f);
}

} // namespace
