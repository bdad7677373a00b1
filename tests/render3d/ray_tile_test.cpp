// One row of three pixels through the tile renderer, worked out by hand:
// the depth of a hit along the view axis with its floor, and the sky's
// bytes on a miss with and without the panorama's soft knee.
#include <gtest/gtest.h>
#include <stdint.h>

#include <vector>

#include "platform/video.h"
#include "tests/render3d/ray_world.h"

namespace
{

struct RayTileTest : ::testing::Test
{
    // Eye at the origin looking along +z; focal 1 and centre 1.5 give the
    // three pixels the directions (-1, 0, 1), (0, 0, 1) and (1, 0, 1).
    RayCamera camera = ray_test_camera(v3(0, 0, 0), 1.0f, 1.5f, 0.5f);
    std::vector<uint32_t> rgba = std::vector<uint32_t>(3, 0);
    std::vector<int32_t> depth = std::vector<int32_t>(3, 0);
    void SetUp() override
    {
        ray_test_reset();
        g_ray_camera = &camera;
        g_rgba_buffer = rgba.data();
        g_depth_buffer = depth.data();
    }
    void TearDown() override
    {
        g_rgba_buffer = nullptr;
        g_depth_buffer = nullptr;
        ray_test_reset();
    }
};

uint32_t word(uint32_t r, uint32_t g, uint32_t b)
{
    return r | g << 8 | b << 16 | 255u << 24;
}

TEST_F(RayTileTest, DepthAlongTheViewAxisWithItsFloor)
{
    const struct
    {
        float distance; // of a wall facing the eye
        int32_t want;   // trunc(max(0.001, distance) x 65536)
    } cases[] = {
        // Nearer than 0.001: the floor, 0.001 x 65536 = 65.536. The slanted
        // rays travel 0.00113 to the wall, but their depth is still 0.0008.
        {0.0008f, 65},
        {0.005f, 327}, // 327.68
        {0.3f, 19660}, // 19660.8
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        const float d = c.distance;
        TestWorld world;
        world.quad(v3(-1, -2, d), v3(-1, 1, d), v3(2, 1, d), v3(2, -2, d), 1);
        world.install();
        ray_test_render(3, 1);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(depth[(size_t)i], c.want) << i;
        g_ray_world_mesh.ready = 0; // the world's arrays go with this scope
    }
}

TEST_F(RayTileTest, SkyBytesWithTheKneeOnlyOverThePanorama)
{
    // A uniform 2 x 2 panorama of red 1.0, green 2.0, blue 0.75 (texel / 1024).
    std::vector<uint16_t> texels;
    for (int i = 0; i < 4; i++)
        texels.insert(texels.end(), {1024, 2048, 768});
    const struct
    {
        const char* name;
        int panorama;
        uint32_t want;
    } cases[] = {
        // Above 0.65: 0.65 + (c - 0.65) x 0.35 / ((c - 0.65) + 0.35), times 255:
        // 1.0 -> 0.825 -> 210; 2.0 -> 0.927941 -> 236; 0.75 -> 0.727778 -> 185.
        {"panorama", 1, word(210, 236, 185)},
        // The same colours from the gradient sky: clamped, 0.75 x 255 = 191.25.
        {"gradient", 0, word(255, 255, 191)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RayEnvironment& e = g_ray_environment;
        e.sky_enabled = 1;
        e.daylight = -1.0f; // no sun disc or glow
        e.horizon = e.zenith = v3(1.0f, 2.0f, 0.75f);
        e.panorama = c.panorama ? texels.data() : nullptr;
        e.panorama_width = e.panorama_height = 2;
        e.panorama_scale = v3(1, 1, 1);
        ray_test_render(3, 1);
        for (int i = 0; i < 3; i++)
        {
            EXPECT_EQ(rgba[(size_t)i], c.want) << i;
            EXPECT_EQ(depth[(size_t)i], -1) << i;
        }
    }
}

} // namespace
