// The surface shader on hand-made hits: sky on a miss, emissive shortcuts,
// the lit surface worked out by hand, wrap lighting from behind, shadows,
// a mirror's reflection, total internal reflection, the hemisphere ambient,
// and the tile renderer's clamp of colours past 1.
#include <gtest/gtest.h>

#include <vector>

#include "platform/video.h"
#include "render3d/shade.h"
#include "tests/render3d/ray_world.h"

namespace
{

struct ShadeTest : ::testing::Test
{
    TestWorld world;
    void SetUp() override
    {
        ray_test_reset();
    }
    void TearDown() override
    {
        ray_test_reset();
    }
};

const float PI = 3.14159265358979f;

float tone(float c)
{
    return c / (0.35f * c + 1.0f);
}

// A hit at point p with normal n (also the face normal), seen along d.
RayHit make_hit(Vec3f p, Vec3f n, Vec3f d, int16_t material)
{
    RayHit h = {};
    h.hit = 1;
    h.t = 1.0f;
    h.point = p;
    h.normal = n;
    h.face_normal = n;
    h.direction = d;
    h.material = material;
    h.alpha = 255;
    h.colour_key = -1;
    h.tangent = v3(0, -1, 0);
    return h;
}

RayLight sun_down(void)
{
    RayLight l = {};
    l.direction = v3(0, -1, 0); // travels down
    l.colour = v3(1, 1, 1);
    l.intensity = 1.0f;
    l.directional = 1;
    return l;
}

void set_albedo(int m, uint8_t r, uint8_t g, uint8_t b)
{
    g_materials.albedo_rgb[m][0] = r;
    g_materials.albedo_rgb[m][1] = g;
    g_materials.albedo_rgb[m][2] = b;
}

TEST_F(ShadeTest, MissShowsTheSky)
{
    RayEnvironment env = {};
    env.sky_enabled = 1;
    env.zenith = v3(0.1f, 0.2f, 0.9f);
    env.daylight = -1.0f;
    RayHit h = {};
    Vec3f d = v3(0, 1, 0), c;
    shade_surface(&c, &h, &d, nullptr, 0, &env, 0, 1, nullptr, nullptr);
    EXPECT_FLOAT_EQ(c.x, 0.1f);
    EXPECT_FLOAT_EQ(c.y, 0.2f);
    EXPECT_FLOAT_EQ(c.z, 0.9f);
}

TEST_F(ShadeTest, EmissiveMaterialsIgnoreTheLights)
{
    // Intensity 51 (e = 0.2), emissive bytes (255, 0, 0): base = E = (1, 0, 0).
    g_materials.flags[1] = MAT_EMISSIVE;
    g_materials.emissive_intensity[1] = 51;
    g_materials.emissive_rgb[1][0] = 255;
    RayLight l = sun_down();
    RayHit h = make_hit(v3(0, 0, 0), v3(0, 1, 0), v3(0, -1, 0), 1);
    Vec3f c;
    shade_surface(&c, &h, nullptr, &l, 1, nullptr, 0, 1, nullptr, nullptr);
    EXPECT_FLOAT_EQ(c.x, 1.15f * 0.2f);
    EXPECT_FLOAT_EQ(c.y, 0.0f);
    EXPECT_FLOAT_EQ(c.z, 0.0f);
    // A threshold below the base's luminance (0.299) glows fully at 1.25.
    g_materials.emissive_threshold[1] = 10;
    shade_surface(&c, &h, nullptr, &l, 1, nullptr, 0, 1, nullptr, nullptr);
    EXPECT_FLOAT_EQ(c.x, 1.25f * 0.2f);
    // A threshold above it does not glow: the surface is lit (rough, so
    // green and blue get only the specular term).
    g_materials.emissive_threshold[1] = 250;
    g_materials.roughness[1] = 255;
    shade_surface(&c, &h, nullptr, &l, 1, nullptr, 0, 1, nullptr, nullptr);
    EXPECT_GT(c.x, 0.0f);
    EXPECT_LT(c.x, 0.4f);
    EXPECT_NEAR(c.y, tone(1.0f / PI * 0.04f / 4.0f), 1e-5f) << "only the specular term in green";
}

TEST_F(ShadeTest, LitSurfaceWorkedOutByHand)
{
    // Rough (255), not metal, albedo (204, 102, 51); light, normal and view
    // all straight up: H = N, NdotH = 1, D = 1/pi, G = 1, Fresnel 0.04.
    set_albedo(2, 204, 102, 51);
    g_materials.roughness[2] = 255;
    RayLight l = sun_down();
    RayHit h = make_hit(v3(0, 0, 0), v3(0, 1, 0), v3(0, -1, 0), 2);
    Vec3f c;
    shade_surface(&c, &h, nullptr, &l, 1, nullptr, 0, 1, nullptr, nullptr);
    const float D = 1.0f / (PI + 1e-6f);
    const float G = 1.0f / (1.0f + 1e-6f) / (1.0f + 1e-6f);
    const float specular = D * G * 0.04f / (4.0f + 1e-5f);
    EXPECT_NEAR(c.x, tone(0.96f * 0.8f / PI + specular), 1e-6f);
    EXPECT_NEAR(c.y, tone(0.96f * 0.4f / PI + specular), 1e-6f);
    EXPECT_NEAR(c.z, tone(0.96f * 0.2f / PI + specular), 1e-6f);

    // Lit from behind: nothing, unless the material is two-sided, which
    // takes 0.15 - 0.45 n = 0.6 of the light.
    l.direction = v3(0, 1, 0);
    shade_surface(&c, &h, nullptr, &l, 1, nullptr, 0, 1, nullptr, nullptr);
    EXPECT_EQ(c.x, 0.0f);
    g_materials.flags[2] = MAT_TWOSIDED;
    shade_surface(&c, &h, nullptr, &l, 1, nullptr, 0, 1, nullptr, nullptr);
    const float n = 0.6f, Gw = n / (n * 0.5f + 0.5f + 1e-6f) / (1.0f + 1e-6f);
    const float specw = D * Gw * 0.04f / (4.0f * n + 1e-5f);
    EXPECT_NEAR(c.x, tone((0.96f * 0.8f / PI + specw) * n), 1e-6f);

    // A point light at its range gives nothing; closer it fades as (1 - r/range)^2.
    g_materials.flags[2] = 0;
    RayLight p = {};
    p.position = v3(0, 2, 0);
    p.colour = v3(1, 1, 1);
    p.intensity = 1.0f;
    p.range = 2.0f;
    shade_surface(&c, &h, nullptr, &p, 1, nullptr, 0, 1, nullptr, nullptr);
    EXPECT_EQ(c.x, 0.0f);
    p.range = 4.0f;
    shade_surface(&c, &h, nullptr, &p, 1, nullptr, 0, 1, nullptr, nullptr);
    EXPECT_NEAR(c.x, tone((0.96f * 0.8f / PI + specular) * 0.25f), 1e-6f);
}

TEST_F(ShadeTest, HemisphereAmbientAtNegativeDepth)
{
    set_albedo(2, 255, 255, 255);
    RayHit h = make_hit(v3(0, 0, 0), v3(0, 1, 0), v3(0, -1, 0), 2);
    Vec3f c;
    shade_surface(&c, &h, nullptr, nullptr, 0, nullptr, -1, 5, nullptr, nullptr);
    EXPECT_NEAR(c.x, tone(0.24f), 1e-6f);
    EXPECT_NEAR(c.z, tone(0.28f), 1e-6f);
    h.normal = h.face_normal = v3(0, -1, 0);
    h.direction = v3(0, 1, 0);
    shade_surface(&c, &h, nullptr, nullptr, 0, nullptr, -1, 5, nullptr, nullptr);
    EXPECT_NEAR(c.x, tone(0.14f), 1e-6f) << "facing down: the ground ambient";
}

TEST_F(ShadeTest, ShadowQuerySkipsBlockedLights)
{
    // Floor at y = 0 facing up (material 2), a blocker over x -1..1 at
    // y = 2 facing down.
    set_albedo(2, 255, 255, 255);
    g_materials.roughness[2] = 255;
    world.quad(v3(-10, 0, -10), v3(-10, 0, 10), v3(10, 0, 10), v3(10, 0, -10), 2);
    world.quad(v3(-1, 2, -1), v3(1, 2, -1), v3(1, 2, 1), v3(-1, 2, 1), 2);
    world.install();
    RayLight l = sun_down();
    Vec3f shaded, lit, unasked;
    RayHit under = make_hit(v3(0, 0, 0), v3(0, 1, 0), v3(0, -1, 0), 2);
    RayHit open = make_hit(v3(5, 0, 0), v3(0, 1, 0), v3(0, -1, 0), 2);
    shade_surface(&shaded, &under, nullptr, &l, 1, nullptr, 0, 1, ray_trace_shadow,
                  ray_trace_closest);
    shade_surface(&lit, &open, nullptr, &l, 1, nullptr, 0, 1, ray_trace_shadow, ray_trace_closest);
    shade_surface(&unasked, &under, nullptr, &l, 1, nullptr, 0, 1, nullptr, nullptr);
    EXPECT_EQ(shaded.x, 0.0f);
    EXPECT_GT(lit.x, 0.2f);
    EXPECT_FLOAT_EQ(unasked.x, lit.x) << "without a shadow query no light is shadowed";
    // At depth 1 the coarse cached trace shadows instead of the query.
    shade_surface(&shaded, &under, nullptr, &l, 1, nullptr, 1, 2, ray_trace_shadow, nullptr);
    EXPECT_EQ(shaded.x, 0.0f);
}

TEST_F(ShadeTest, MirrorReflectsWhatItFaces)
{
    // Mirror (material 3: metal, smooth, white) at z = 0 facing -z; a red
    // glowing wall (material 4) behind the viewer at z = -5 facing +z.
    set_albedo(3, 255, 255, 255);
    g_materials.metalness[3] = 255;
    g_materials.flags[4] = MAT_EMISSIVE;
    g_materials.emissive_intensity[4] = 255;
    g_materials.emissive_rgb[4][0] = 255;
    world.quad(v3(-5, -5, -5), v3(5, -5, -5), v3(5, 5, -5), v3(-5, 5, -5), 4);
    world.install();
    RayHit h = make_hit(v3(0, 0, 0), v3(0, 0, -1), v3(0, 0, 1), 3);
    Vec3f with, without;
    shade_surface(&with, &h, nullptr, nullptr, 0, nullptr, 0, 1, ray_trace_shadow,
                  ray_trace_closest);
    shade_surface(&without, &h, nullptr, nullptr, 0, nullptr, 0, 1, ray_trace_shadow, nullptr);
    EXPECT_EQ(without.x, 0.0f);
    EXPECT_GT(with.x, 0.5f) << "the red wall in the mirror";
    EXPECT_EQ(with.y, 0.0f);
    // At the maximum depth no secondary ray is followed.
    shade_surface(&without, &h, nullptr, nullptr, 0, nullptr, 1, 1, ray_trace_shadow,
                  ray_trace_closest);
    EXPECT_EQ(without.x, 0.0f);
}

// Records the directions the shader traces and reports misses.
std::vector<Vec3f> g_traced;
int record_trace(Vec3f, Vec3f dir, float, RayHit* hit)
{
    g_traced.push_back(dir);
    hit->hit = 0;
    return 0;
}

TEST_F(ShadeTest, LeavingLiquidAtAGrazingAngleOnlyReflects)
{
    // Liquid (transmission 255, ior 1.33, rough): glossy by the liquid flag,
    // but reflection weight (1 - roughness) Rc = 0, so only refraction or
    // total internal reflection traces.
    g_materials.flags[6] = MAT_LIQUID;
    g_materials.transmission[6] = 255;
    g_materials.ior[6] = 133;
    g_materials.roughness[6] = 255;
    const float s60 = sinf(PI / 3), c60 = cosf(PI / 3);
    // From inside (surface normal up, ray going up): 60 degrees is past the
    // critical angle (48.8 degrees).
    RayHit h = make_hit(v3(0, 0, 0), v3(0, 1, 0), v3(s60, c60, 0), 6);
    Vec3f c;
    g_traced.clear();
    shade_surface(&c, &h, nullptr, nullptr, 0, nullptr, 0, 1, nullptr, record_trace);
    ASSERT_EQ(g_traced.size(), 1u);
    EXPECT_NEAR(g_traced[0].x, s60, 1e-5f);
    EXPECT_NEAR(g_traced[0].y, -c60, 1e-5f) << "reflected back down, weight 1";
    // 10 degrees: refracted out, bent away from the normal.
    const float s10 = sinf(PI / 18), c10 = cosf(PI / 18);
    h = make_hit(v3(0, 0, 0), v3(0, 1, 0), v3(s10, c10, 0), 6);
    g_traced.clear();
    shade_surface(&c, &h, nullptr, nullptr, 0, nullptr, 0, 1, nullptr, record_trace);
    ASSERT_EQ(g_traced.size(), 1u);
    EXPECT_GT(g_traced[0].y, 0.0f);
    EXPECT_NEAR(g_traced[0].x, 1.33f * s10, 1e-4f) << "Snell: sin out = 1.33 sin in";
}

TEST_F(ShadeTest, TileRendererClampsTheSunDisc)
{
    // 16 x 16 target looking along +z straight at the sun: the disc's
    // colour is far above 1 and must come out as 255, never wrapped.
    std::vector<uint32_t> rgba(16 * 16, 0xDEADBEEF);
    std::vector<int32_t> depth(16 * 16, 7);
    RgbaBuffer saved_rgba = g_rgba_buffer;
    DepthBuffer saved_depth = g_depth_buffer;
    g_rgba_buffer = rgba.data();
    g_depth_buffer = depth.data();
    g_ray_environment.sky_enabled = 1;
    g_ray_environment.sun_dir = v3(0, 0, 1);
    g_ray_environment.daylight = 1.0f;
    RayCamera cam = ray_test_camera(v3(0, 0, 0), 4000.0f, 8, 8);
    g_ray_camera = &cam;
    ray_test_render(16, 16);
    g_rgba_buffer = saved_rgba;
    g_depth_buffer = saved_depth;
    for (int i = 0; i < 256; i++)
    {
        EXPECT_EQ(rgba[i], 0xFFFFFFFFu) << i;
        EXPECT_EQ(depth[i], -1) << i;
    }
}

} // namespace
