// Texture lookups, material values and the sky: wrapping, filtering and
// colour keys against hand-made textures and the test palette, the material
// defaults and world-scoped ids, roughness and glossiness, the gradient sky,
// its sun disc and the panorama's rows.
#include <gtest/gtest.h>

#include "tests/render3d/ray_world.h"

namespace
{

// Each test starts and ends with ray_test_reset(), because the tests write straight into shared
// globals: the material table, texture slots, the world scene and the environment.
struct RaySampleTest : ::testing::Test
{
    void SetUp() override
    {
        ray_test_reset();
    }
    void TearDown() override
    {
        ray_test_reset();
    }
};

// Palette colour of index i as the test palette defines it.
Vec3f pal(int i)
{
    // Index 77 gives red 13/63, green 19/63 and blue 50/63. Blue falls as red rises, so
    // neighbouring indices have distinct colours.
    return v3((i % 64) / 63.0f, ((i / 4) % 64) / 63.0f, (63 - i % 64) / 63.0f);
}

// All three channels are checked, and each failure message carries the label. The sun-disc case
// loosens the tolerance because its values are large.
void expect_colour(Vec3f got, Vec3f want, const char* what, float tol = 1e-5f)
{
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

TEST_F(RaySampleTest, NearestWrapsByMaskOrRemainder)
{
    // 64 x 64: texel (x, y) = (x + 3y) & 255.
    std::vector<uint8_t> t64(64 * 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            t64[y * 64 + x] = (uint8_t)((x + 3 * y) & 255);
    Vec3f a, b;
    // With wrapping, uv1 lands on the same place as uv2, (0.75, 0.25). On a 64-texel side that is
    // texel (48, 16), whose value is 48 + 3·16 = 96.
    const float uv1[2] = {-0.25f, 1.25f}, uv2[2] = {0.75f, 0.25f};
    // Here -1 means no colour key, and the final 0 asks for nearest sampling. The final 1 used
    // below asks for bilinear.
    tex_sample_colour(&a, t64.data(), 64, 64, uv1, &g_palette, -1, 0);
    tex_sample_colour(&b, t64.data(), 64, 64, uv2, &g_palette, -1, 0);
    expect_colour(a, pal(48 + 3 * 16), "(-0.25, 1.25) is texel (48, 16)");
    expect_colour(b, pal(48 + 3 * 16), "(0.75, 0.25) is texel (48, 16)");

    // 48 wide: bilinear halfway between column 47's and column 0's centres.
    std::vector<uint8_t> t48(48 * 4, 0);
    for (int y = 0; y < 4; y++)
    {
        t48[y * 48 + 47] = 40;
        t48[y * 48 + 0] = 20;
    }
    // 48 is not a power of two, so wrapping here goes by remainder rather than by mask. u = 1.0
    // maps to 1.0·48 - 0.5 = 47.5, which is half column 47 and half column 0.
    const float edge[2] = {1.0f, 0.5f}; // x = 48 - 0.5 = 47.5 -> columns 47 and 0
    tex_sample_colour(&a, t48.data(), 48, 4, edge, &g_palette, -1, 1);
    expect_colour(a, v3_scale(v3_add(pal(40), pal(20)), 0.5f), "column 47 is followed by column 0");
    // The scalar sample is the filtered index divided by 255: (40 + 20)/2 = 30, giving 30/255.
    EXPECT_NEAR(tex_sample_scalar(t48.data(), 48, 4, edge, 1), 30.0f / 255.0f, 1e-6f);

    // Missing data gives the defaults.
    tex_sample_colour(&a, nullptr, 64, 64, uv1, &g_palette, -1, 0);
    // Null texels and a zero width both fall back to grey 0.7.
    expect_colour(a, v3(0.7f, 0.7f, 0.7f), "no texels");
    tex_sample_colour(&a, t64.data(), 0, 64, uv1, &g_palette, -1, 0);
    expect_colour(a, v3(0.7f, 0.7f, 0.7f), "side 0");
    // Without data, the scalar default is 0.5 and the normal default is (128, 128, 255), an
    // unperturbed normal in byte units. The alpha default is 0.
    EXPECT_FLOAT_EQ(tex_sample_scalar(nullptr, 4, 4, uv1, 0), 0.5f);
    float x, y, z;
    tex_sample_normal(nullptr, 4, 4, 0.5f, 0.5f, 1, &x, &y, &z);
    EXPECT_EQ(x, 128.0f);
    EXPECT_EQ(y, 128.0f);
    EXPECT_EQ(z, 255.0f);
    EXPECT_EQ(tex_sample_alpha(nullptr, 4, 4, 0.5f, 0.5f, 0, 0), 0);
}

TEST_F(RaySampleTest, ColourKeyTakesItsWeightOut)
{
    // 2 x 2: key 5 at (0,0), 10 at (1,0), 20 at (0,1), 30 at (1,1).
    uint8_t t[4] = {5, 10, 20, 30};
    // (0.5, 0.5)·2 - 0.5 = (0.5, 0.5) sits between all four texel centres, so each texel weighs
    // 1/4.
    const float centre[2] = {0.5f, 0.5f}; // all four weights 1/4
    Vec3f c;
    // Key 5 drops out, and the remaining three quarter-weights are renormalised to 1/3 each.
    tex_sample_colour(&c, t, 2, 2, centre, &g_palette, 5, 1);
    expect_colour(c, v3_scale(v3_add(v3_add(pal(10), pal(20)), pal(30)), 1.0f / 3.0f),
                  "renormalised");
    tex_sample_colour(&c, t, 2, 2, centre, &g_palette, -1, 1);
    expect_colour(c, v3_scale(v3_add(v3_add(pal(10), pal(20)), v3_add(pal(30), pal(5))), 0.25f),
                  "no key");
    uint8_t keyed[4] = {5, 5, 5, 5};
    // When every weight belongs to the key, nothing is left to renormalise, and the (x0, y0) texel
    // is returned as it is.
    tex_sample_colour(&c, keyed, 2, 2, centre, &g_palette, 5, 1);
    expect_colour(c, pal(5), "four key texels: the (x0, y0) texel");

    // Alpha: nearest is the texel; bilinear sums the key's weights > 0.5.
    EXPECT_EQ(tex_sample_alpha(t, 2, 2, 0.1f, 0.1f, 5, 0), 1);
    EXPECT_EQ(tex_sample_alpha(t, 2, 2, 0.9f, 0.1f, 5, 0), 0);
    uint8_t half[4] = {5, 5, 7, 7};
    // The top row holds the key. Alpha is 1 only when the key's share of the bilinear weight
    // exceeds one half, so moving v past the middle flips the result.
    EXPECT_EQ(tex_sample_alpha(half, 2, 2, 0.5f, 0.4f, 5, 1), 1); // 0.6 of the weight
    EXPECT_EQ(tex_sample_alpha(half, 2, 2, 0.5f, 0.6f, 5, 1), 0); // 0.4
}

TEST_F(RaySampleTest, MaterialColoursAndDefaults)
{
    const float uv[2] = {0.3f, 0.6f};
    Vec3f c;
    // Material 0, with no texture and all bytes zero, reads as 0.6 grey. An id of 768 is past the
    // table and gets the 0.7 default.
    mat_base_colour(&c, 0, uv);
    expect_colour(c, v3(0.6f, 0.6f, 0.6f), "untextured, all bytes 0");
    mat_base_colour(&c, 768, uv);
    expect_colour(c, v3(0.7f, 0.7f, 0.7f), "id 768");
    // Albedo bytes are divided by 255, so 51 gives 0.2.
    g_materials.albedo_rgb[1][0] = 255;
    g_materials.albedo_rgb[1][2] = 51;
    mat_base_colour(&c, 1, uv);
    expect_colour(c, v3(1.0f, 0.0f, 0.2f), "albedo bytes");
    // Emissive bytes are ignored while the intensity is 0. Once the intensity is nonzero they
    // replace the albedo: 102/255 = 0.4.
    g_materials.emissive_rgb[1][1] = 102;
    mat_base_colour(&c, 1, uv);
    expect_colour(c, v3(1.0f, 0.0f, 0.2f), "emissive bytes need an intensity");
    g_materials.emissive_intensity[1] = 1;
    mat_base_colour(&c, 1, uv);
    expect_colour(c, v3(0.0f, 0.4f, 0.0f), "emissive bytes");

    // A texture: 4 x 4 of index 77.
    TextureSlot& s = g_tex_albedo.slots[2];
    s.width = s.height = 4;
    s.pixels = (uint8_t*)malloc(16);
    memset(s.pixels, 77, 16);
    s.name = strdup("T.RAW");
    // Material 2's texture field names slot 2, a uniform 4 × 4 of index 77, so any uv gives
    // pal(77).
    g_materials.texture[2] = 2;
    mat_base_colour(&c, 2, uv);
    expect_colour(c, pal(77), "albedo texture");

    // World-scoped: object 1, entry 3 -> material 2; an object without a
    // table is material 0 for colour but stays unresolved.
    static ModelMaterialEntry table[4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 2, 0}};
    g_world_scene.object_count = 2;
    memset(&g_world_scene.objects[0].model, 0, sizeof(ModelRecord));
    memset(&g_world_scene.objects[1].model, 0, sizeof(ModelRecord));
    g_world_scene.objects[1].model.materials = table;
    // A world-scoped id is the complement of object·256 + entry. ~259 = -260 means object 1, entry
    // 3. ~0 = -1 means object 0, entry 0. ~512 = -513 means object 2, which is past object_count.
    const int16_t obj1_entry3 = (int16_t) ~(1 * 256 + 3), obj0_entry0 = (int16_t)~0,
                  obj2 = (int16_t) ~(2 * 256);
    EXPECT_EQ(mat_resolve_id(obj1_entry3), 2);
    EXPECT_EQ(mat_resolve_id(obj0_entry0), obj0_entry0) << "no table: unchanged, still negative";
    EXPECT_EQ(mat_resolve_id(obj2), obj2) << "past the object count";
    // The test expects 10000 to map to 0 while 9999 passes through unchanged.
    EXPECT_EQ(mat_resolve_id(10000), 0);
    EXPECT_EQ(mat_resolve_id(9999), 9999);
    mat_base_colour(&c, obj1_entry3, uv);
    expect_colour(c, pal(77), "resolved through the object's table");
    mat_base_colour(&c, obj0_entry0, uv);
    expect_colour(c, v3(0.6f, 0.6f, 0.6f), "no table: material 0");
    mat_base_colour(&c, obj2, uv);
    expect_colour(c, v3(0.7f, 0.7f, 0.7f), "past the object count");

    // Object textures serve ids without a usable material; ids past the 32
    // buffers are never read, whatever the texture count says.
    static ModelMaterialEntry big[2] = {{0, 0, 800, 0}, {0, 0, 35, 0}};
    ModelRecord& m0 = g_world_scene.objects[0].model;
    m0.materials = big;
    // The count claims 64 textures, but all 32 buffers are null. The expected colours show that
    // neither id reads a buffer.
    m0.texture_count = 64;
    for (int i = 0; i < 32; i++)
        m0.textures[i] = nullptr;
    mat_base_colour(&c, (int16_t)~1, uv);
    expect_colour(c, v3(0.6f, 0.6f, 0.6f), "id 35: no buffer, material 35's own colour");
    mat_base_colour(&c, (int16_t)~0, uv);
    expect_colour(c, v3(0.7f, 0.7f, 0.7f), "id 800: no buffer, default");
    // Object 0 was given static tables, so the scene is cleared here and those tables do not
    // outlive this test.
    memset(&g_world_scene.objects[0].model, 0, sizeof(ModelRecord));
    memset(&g_world_scene.objects[1].model, 0, sizeof(ModelRecord));
    g_world_scene.object_count = 0;
}

TEST_F(RaySampleTest, SurfaceValues)
{
    const float uv[2] = {0.5f, 0.5f};
    struct Case
    {
        uint8_t rough, metal;
        uint16_t flags;
        float want_rough, want_metal;
        int glossy;
    };
    // Roughness is byte/255 with a floor of 0.04, so 102 gives 0.4. The liquid flag makes a
    // surface glossy even at roughness 200/255, about 0.78, and so does metalness 0.4.
    const Case cases[] = {
        {255, 0, 0, 1.0f, 0.0f, 0}, // unset roughness reads as 1.0
        {0, 0, 0, 0.04f, 0.0f, 1},  // never below 0.04
        {102, 0, 0, 0.4f, 0.0f, 0},
        {102, 102, 0, 0.4f, 0.4f, 1}, // metal above 0.35
        {200, 0, MAT_LIQUID, 200 / 255.0f, 0.0f, 1},
    };
    for (const Case& k : cases)
    {
        g_materials.roughness[5] = k.rough;
        g_materials.metalness[5] = k.metal;
        g_materials.flags[5] = k.flags;
        Vec3f c;
        float r, m;
        int g;
        mat_surface_params(5, uv, &c, &r, &m, &g);
        EXPECT_NEAR(r, k.want_rough, 1e-6f) << (int)k.rough;
        EXPECT_NEAR(m, k.want_metal, 1e-6f) << (int)k.rough;
        EXPECT_EQ(g, k.glossy) << (int)k.rough;
    }
    // A roughness map blends in at 0.35; a specular map scales.
    g_materials.roughness[5] = 102;
    g_materials.flags[5] = 0;
    // A roughness map of all 255 reads as 1.0 per texel, and the expected result is 0.35 +
    // 0.65·0.4 = 0.61.
    TextureSlot& r = g_tex_rough.slots[0];
    r.width = r.height = 2;
    r.pixels = (uint8_t*)malloc(4);
    memset(r.pixels, 255, 4);
    r.name = strdup("R.RAW");
    g_materials.roughmap[5] = 0;
    Vec3f c;
    float rough, metal;
    int glossy;
    mat_surface_params(5, uv, &c, &rough, &metal, &glossy);
    EXPECT_NEAR(rough, 0.35f + 0.65f * 0.4f, 1e-6f);
    // The roughness map is switched off with -1 so that only the specular map acts. An all-zero
    // specular map scales roughness to 1.12·0.4 = 0.448.
    g_materials.roughmap[5] = -1;
    TextureSlot& s = g_tex_spec.slots[0];
    s.width = s.height = 2;
    s.pixels = (uint8_t*)calloc(4, 1);
    s.name = strdup("S.RAW");
    g_materials.specmap[5] = 0;
    mat_surface_params(5, uv, &c, &rough, &metal, &glossy);
    EXPECT_NEAR(rough, 1.12f * 0.4f, 1e-6f);
    // Unresolved world-scoped id and ids past the table.
    mat_surface_params((int16_t)~0, uv, &c, &rough, &metal, &glossy);
    EXPECT_FLOAT_EQ(rough, 0.5f);
    EXPECT_EQ(glossy, 0);
    mat_surface_params(800, uv, &c, &rough, &metal, &glossy);
    EXPECT_FLOAT_EQ(rough, 0.5f);
    expect_colour(c, v3(0.7f, 0.7f, 0.7f), "id 800");
}

TEST_F(RaySampleTest, GradientSkySunAndMoon)
{
    RayEnvironment env = {};
    Vec3f c;
    // A null environment and a disabled sky both give black.
    sky_colour(&c, v3(0, 1, 0), nullptr);
    expect_colour(c, v3(0, 0, 0), "no environment");
    sky_colour(&c, v3(0, 1, 0), &env);
    expect_colour(c, v3(0, 0, 0), "sky disabled");

    env.sky_enabled = 1;
    env.zenith = v3(0.1f, 0.2f, 0.8f);
    env.horizon = v3(0.6f, 0.6f, 0.5f);
    env.sun_dir = v3(1, 0, 0);
    env.moon_dir = v3(-1, 0, 0);
    env.daylight = -1.0f; // night: no sun
    sky_colour(&c, v3(0, 1, 0), &env);
    expect_colour(c, env.zenith, "straight up");
    sky_colour(&c, v3(0, -1, 0), &env);
    expect_colour(c, env.horizon, "straight down");
    sky_colour(&c, v3(1, 0, 0), &env);
    // Looking horizontally gives the average of zenith and horizon: (0.1+0.6)/2 = 0.35,
    // (0.2+0.6)/2 = 0.4 and (0.8+0.5)/2 = 0.65. With daylight at -1, the sun adds nothing.
    expect_colour(c, v3(0.35f, 0.4f, 0.65f), "the sun is down at night");
    sky_colour(&c, v3(-1, 0, 0), &env);
    // The moon adds a tint of (0.6, 0.75, 0.95) scaled by (0.05 + 1)·2.5 = 2.625.
    float m = (0.05f + 1.0f) * 2.5f;
    expect_colour(c, v3(0.35f + 0.6f * m, 0.4f + 0.75f * m, 0.65f + 0.95f * m), "the moon");

    env.daylight = 1.0f;
    sky_colour(&c, v3(1, 0, 0), &env);
    // K = 0.2475 and L = 36.75, so the expected red is about 37.35.
    float K = 1.0f * 0.5f * 0.45f * 1.1f, L = 1.05f * 35.0f;
    expect_colour(c, v3(0.35f + K + L, 0.4f + 0.65f * K + 0.95f * L, 0.65f + 0.25f * K + 0.85f * L),
                  "the sun disc", 1e-4f);
    // 1/0.35 ≈ 2.86, which the disc's red exceeds many times over.
    EXPECT_GT(c.x, 1.0f / 0.35f) << "the disc is far brighter than the tone curve's bound";
}

TEST_F(RaySampleTest, PanoramaRowsStayInside)
{
    // 4 x 3 panorama: row r, column k holds red = 1024 (r + 1), green = 1024 k.
    std::vector<uint16_t> px(4 * 3 * 3);
    for (int r = 0; r < 3; r++)
        for (int k = 0; k < 4; k++)
        {
            px[(r * 4 + k) * 3 + 0] = (uint16_t)(1024 * (r + 1));
            px[(r * 4 + k) * 3 + 1] = (uint16_t)(1024 * k);
            px[(r * 4 + k) * 3 + 2] = 0;
        }
    RayEnvironment env = {};
    env.sky_enabled = 1;
    env.panorama = px.data();
    env.panorama_width = 4;
    env.panorama_height = 3;
    env.panorama_scale = v3(1, 1, 1);
    Vec3f c;
    sky_colour(&c, v3(0, 1, 0), &env);
    EXPECT_FLOAT_EQ(c.x, 1.0f) << "straight up: the top row";
    sky_colour(&c, v3(0, -1, 0), &env);
    // Looking straight down gives red 3.0, the last row of the three.
    EXPECT_FLOAT_EQ(c.x, 3.0f) << "straight down: the bottom row, not past it";
    // Horizon, azimuth -pi: x = frac(0) * 4 - 0.5 = -0.5 -> columns 3 and 0 half and half.
    sky_colour(&c, v3(-1, 0, -1e-7f), &env);
    EXPECT_NEAR(c.x, 2.0f, 1e-4f);
    EXPECT_NEAR(c.y, 1.5f, 1e-3f);
    // Caustics need the sun above the surface.
    env.sun_dir = v3(0, 1, 0);
    caustics_pattern(&c, v3(1, 0, 2), v3(0, -1, 0), &env, 0, 1, 1);
    expect_colour(c, v3(0, 0, 0), "sun below the surface");
    caustics_pattern(&c, v3(1, 0, 2), v3(0, 1, 0), &env, 0, 1, 1);
    EXPECT_NEAR(c.y / c.x, 0.94f / 0.72f, 1e-4f);
}

} // namespace
