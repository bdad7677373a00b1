// The tile renderer on the worker pool under ThreadSanitizer: the small
// scene with fog and a liquid, rendered and its probes refreshed on 8
// workers, then the pool stopped.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "platform/video.h"
#include "render3d/fog.h"
#include "render3d/liquid.h"
#include "render3d/probes.h"
#include "render3d/ray.h"
#include "tests/render3d/ray_scene.h"

namespace
{

int eight(void)
{
    return 8;
}

TEST(RayTilesTsan, FramesAndProbesOnEightWorkers)
{
    RayScene scene;
    scene.build();
    g_ray_cpu_count = eight;
    ASSERT_EQ(ray_init(), 1);
    ASSERT_EQ(ray_workers_running(), 8);
    WorldScene* media = new WorldScene();
    FogVolume& f = media->fog[media->fog_count++];
    f.cy = 65536;
    f.cz = 3 * 65536;
    f.hx = f.hy = f.hz = 65536;
    f.density = 65536;
    f.enabled = 1;
    LiquidVolume& l = media->liquids[media->liquid_count++];
    l.cx = l.cz = -65536;
    l.hx = l.hy = l.hz = 65536 / 2;
    l.extinction = 65536;
    l.b = 200;
    l.enabled = 1;
    fog_compile_scene(media);
    liqvol_compile(media);
    std::vector<uint32_t> rgba(RAY_SCENE_W * RAY_SCENE_H);
    std::vector<int32_t> depth(RAY_SCENE_W * RAY_SCENE_H);
    g_rgba_buffer = rgba.data();
    g_depth_buffer = depth.data();
    // The first frame is lit before any probe refresh; the later two alike.
    std::vector<std::vector<uint32_t>> frames;
    for (int frame = 0; frame < 3; frame++)
    {
        ASSERT_EQ(ray_render_frame(RAY_SCENE_W, RAY_SCENE_H, 0, 0, RAY_SCENE_W, RAY_SCENE_H), 1);
        frames.push_back(rgba);
        ray_update_probes(nullptr, 512);
    }
    EXPECT_EQ(frames[1], frames[2]);
    g_rgba_buffer = nullptr;
    g_depth_buffer = nullptr;
    ray_test_reset();
    ray_shutdown();
    EXPECT_EQ(ray_workers_running(), 0);
    fog_compile_scene(nullptr);
    liqvol_compile(nullptr);
    delete media;
}

} // namespace
