// The small scene rendered tile by tile through the tile renderer, the
// shader, the traces and the mesh slots, compared with the stored picture
// (tests/render3d/data/ray_scene.rgba). With KORVELL_SHOT_DIR set, the
// picture is also written there as ray_scene.png for people to look at; set
// KORVELL_WRITE_REFERENCE=1 to store a new reference after looking at it.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/le_bytes.h"
#include "platform/png_write.h"
#include "platform/video.h"
#include "tests/render3d/ray_scene.h"

namespace
{

const std::string REFERENCE = KORVELL_SOURCE_DIR "/tests/render3d/data/ray_scene.rgba";

std::vector<uint8_t> read_file(const std::string& path)
{
    std::vector<uint8_t> b;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return b;
    uint8_t chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0)
        b.insert(b.end(), chunk, chunk + n);
    fclose(f);
    return b;
}

TEST(RayPictureTest, SmallSceneMatchesItsReference)
{
    RayScene scene;
    scene.build();
    std::vector<uint32_t> rgba(RAY_SCENE_W * RAY_SCENE_H, 0);
    std::vector<int32_t> depth(RAY_SCENE_W * RAY_SCENE_H, 0);
    RgbaBuffer saved_rgba = g_rgba_buffer;
    DepthBuffer saved_depth = g_depth_buffer;
    g_rgba_buffer = rgba.data();
    g_depth_buffer = depth.data();
    ray_test_render(RAY_SCENE_W, RAY_SCENE_H);
    g_rgba_buffer = saved_rgba;
    g_depth_buffer = saved_depth;
    ray_test_reset();

    std::vector<uint8_t> bytes(rgba.size() * 4);
    for (size_t i = 0; i < rgba.size(); i++)
        le_write_u32(&bytes[i * 4], rgba[i]);
    if (const char* shots = getenv("KORVELL_SHOT_DIR"))
    {
        const std::string png = std::string(shots) + "/ray_scene.png";
        EXPECT_EQ(png_write_rgba(png.c_str(), bytes.data(), RAY_SCENE_W, RAY_SCENE_H), 1) << png;
    }
    const char* write = getenv("KORVELL_WRITE_REFERENCE");
    if (write && write[0] == '1')
    {
        // A failed write shows up as a mismatch below.
        if (FILE* f = fopen(REFERENCE.c_str(), "wb"))
        {
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
    }

    // What the scene must show whatever the reference says: sky in the top
    // row corners, the floor in the bottom row, every pixel opaque.
    EXPECT_EQ(depth[0], -1);
    EXPECT_EQ(depth[RAY_SCENE_W - 1], -1);
    for (int x = 0; x < RAY_SCENE_W; x++)
        EXPECT_GT(depth[(RAY_SCENE_H - 1) * RAY_SCENE_W + x], 0) << x;
    for (uint32_t p : rgba)
        ASSERT_EQ(p >> 24, 255u);

    // The stored picture, channel by channel within 3 steps.
    std::vector<uint8_t> want = read_file(REFERENCE);
    ASSERT_EQ(want.size(), bytes.size()) << "missing reference " << REFERENCE;
    int off = 0, worst = 0;
    for (size_t i = 0; i < bytes.size(); i++)
    {
        int d = abs((int)bytes[i] - (int)want[i]);
        if (d > 3)
            off++;
        worst = d > worst ? d : worst;
    }
    EXPECT_EQ(off, 0) << "largest difference " << worst;
}

} // namespace
