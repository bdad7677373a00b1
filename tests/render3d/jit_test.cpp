// The code emitter: the bytes it writes, checked against hand-written
// tables, and every routine called through its pointer against plain C++.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <random>
#include <vector>

#include "render3d/jit.h"
#include "render3d/materials.h"
#include "render3d/textures.h"

namespace
{

typedef std::vector<uint8_t> Bytes;

// Each test starts from a freshly created arena with emission switched on, so `used` and `cursor`
// begin at zero and the base. The byte counts and offsets asserted below are absolute for that
// reason. A test is skipped when no executable memory can be had.
struct JitTest : ::testing::Test
{
    void SetUp() override
    {
        jit_arena_release();
        g_ray_jit_enabled = 1;
        if (!jit_arena_create())
            GTEST_SKIP() << "no executable memory on this machine";
    }
    void TearDown() override
    {
        jit_arena_release();
    }
};

// Copies n bytes starting at p, so emitted code can be compared as a whole with an expected
// sequence and a mismatch shows both.
Bytes bytes_at(const void* p, size_t n)
{
    const uint8_t* b = (const uint8_t*)p;
    return Bytes(b, b + n);
}

// The 8 bytes of a pointer as they lie in memory, for splicing into expected code wherever the
// emitter embeds an absolute address.
Bytes le64(const void* p)
{
    uint64_t v = (uint64_t)(uintptr_t)p;
    Bytes b(8);
    memcpy(b.data(), &v, 8);
    return b;
}

// The 4 bytes of a 32-bit value as they lie in memory, used for displacements and for immediates
// such as a box's mask bit.
Bytes le32(uint32_t v)
{
    Bytes b(4);
    memcpy(b.data(), &v, 4);
    return b;
}

// Joins the parts in the order given; the expected tables are built from fixed runs and the few
// fields that vary.
Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The slab test written out by hand, displacement by displacement.
Bytes slab_bytes(uint32_t a, uint32_t b)
{
    // Only the three 32-bit fields vary: a and b are passed through unchanged and the third is b +
    // 12. In the region's 32-byte boxes, b is the offset of the max row and b + 12 is the offset
    // of v[7], the far limit; for box 5 (256, 272) the third is 284.
    return cat({{0x0F, 0x28, 0x80},
                le32(a),
                {0x0F, 0x5C, 0xC4, 0x0F, 0x59, 0xC5},
                {0x0F, 0x28, 0x88},
                le32(b),
                {0x0F, 0x5C, 0xCC, 0x0F, 0x59, 0xCD, 0x0F, 0x28, 0xD8, 0x0F, 0x5D, 0xC1, 0x0F, 0x5F,
                 0xCB, 0x66, 0x0F, 0x70, 0xD8, 0x55, 0xF3, 0x0F, 0x5F, 0xC3, 0x66, 0x0F, 0x70, 0xD8,
                 0xAA, 0xF3, 0x0F, 0x5F, 0xC3, 0x0F, 0x57, 0xDB, 0xF3, 0x0F, 0x5F, 0xC3, 0x66, 0x0F,
                 0x70, 0xD9, 0x55, 0xF3, 0x0F, 0x5D, 0xCB, 0x66, 0x0F, 0x70, 0xD9, 0xAA, 0xF3, 0x0F,
                 0x5D, 0xCB, 0xF3, 0x0F, 0x5D, 0xCA, 0xF3, 0x0F, 0x5D, 0x88},
                le32(b + 12),
                {0x0F, 0x2E, 0xC8}});
}

// Resets the slot and then clears texture (-1), colours, intensity and flags. Each stub case
// therefore sets only the fields it tests, and nothing carries over from an earlier case.
void plain_material(int m)
{
    mat_reset_slot(m);
    g_materials.texture[m] = -1;
    memset(g_materials.albedo_rgb[m], 0, 3);
    memset(g_materials.emissive_rgb[m], 0, 3);
    g_materials.emissive_intensity[m] = 0;
    g_materials.flags[m] = 0;
}

// ---- bytes --------------------------------------------------------------------------

TEST_F(JitTest, ThunkAndShEvaluatorAreTheTablesBytes)
{
    // On a fresh arena the thunk is 12 bytes: a fixed two-byte run, the address of
    // jit_shade_entry, and two more bytes. It lands at the base, so `used` becomes 12.
    uint8_t* thunk = (uint8_t*)jit_emit_thunk();
    ASSERT_NE(thunk, nullptr);
    EXPECT_EQ(bytes_at(thunk, 12),
              cat({{0x48, 0xB8}, le64((const void*)&jit_shade_entry), {0xFF, 0xE0}}));
    EXPECT_EQ(g_jit_arena.used, 12u);

    uint8_t* sh = (uint8_t*)jit_emit_sh_eval();
    ASSERT_EQ(sh, thunk + 12); // no alignment
    const Bytes want = {0x0F, 0x10, 0x01, 0x0F, 0x10, 0x49, 0x10, 0xF3, 0x0F, 0x10, 0x62, 0x04,
                        0x0F, 0xC6, 0xE4, 0x00, 0x0F, 0x59, 0xCC, 0x0F, 0x58, 0xC1, 0x0F, 0x10,
                        0x51, 0x20, 0xF3, 0x0F, 0x10, 0x62, 0x08, 0x0F, 0xC6, 0xE4, 0x00, 0x0F,
                        0x59, 0xD4, 0x0F, 0x58, 0xC2, 0x0F, 0x10, 0x59, 0x30, 0xF3, 0x0F, 0x10,
                        0x22, 0x0F, 0xC6, 0xE4, 0x00, 0x0F, 0x59, 0xDC, 0x0F, 0x58, 0xC3, 0x0F,
                        0x57, 0xE4, 0x0F, 0x5F, 0xC4, 0x41, 0x0F, 0x13, 0x00, 0x0F, 0xC6, 0xC0,
                        0xAA, 0xF3, 0x41, 0x0F, 0x11, 0x40, 0x08, 0xC3};
    ASSERT_EQ(want.size(), 80u);
    // Together with the thunk this gives 12 + 80 = 92 bytes used.
    EXPECT_EQ(bytes_at(sh, 80), want);
    EXPECT_EQ(g_jit_arena.used, 92u);
}

TEST_F(JitTest, VolumeTestIsNinetyThreeBytesWithItsDisplacements)
{
    // The buffer is filled with 0xCC first, so byte 93 still holding 0xCC shows that the emitter
    // writes exactly 93 bytes and returns the end of what it wrote.
    uint8_t buf[128];
    memset(buf, 0xCC, sizeof(buf));
    // 96 + 32 × 5 and 112 + 32 × 5 are the min and max rows of box 5 in the fog region, the same
    // offsets fog_code_bytes passes for box i.
    uint8_t* end = jit_emit_volume_test(buf, 96 + 32 * 5, 112 + 32 * 5);
    ASSERT_EQ(end - buf, 93);
    EXPECT_EQ(bytes_at(buf, 93), slab_bytes(256, 272));
    EXPECT_EQ(buf[93], 0xCC);
}

// One slot's material settings and the 32-byte block the stub must carry. `m` is int16 so that
// slot 768, beyond the table, can be requested.
struct StubCase
{
    const char* what;
    int16_t m;
    uint8_t albedo[3], emissive[3], intensity;
    uint16_t flags;
    int textured;
    float albedo_pi[3], flag, emission[3];
};

TEST_F(JitTest, GiStubBlocksAndCode)
{
    // Gives texture slot 3 a pixel buffer; textured cases point their material at slot 3. It is
    // cleared at the end of the test.
    static uint8_t pixels[16 * 16];
    g_tex_albedo.slots[3].pixels = pixels;
    // 1/pi as a float.
    const float k = 0.31830987f;
    // The cases pin these rules. Albedo is bytes/255 × k, and all-zero bytes read as 0.6 grey.
    // Emission scale is 1 at intensity 31 or with MAT_EMISSIVE, plus 0.6 × (intensity − 31)/224,
    // so 62 gives 1.0830357 and 255 gives 1.6. Emission comes from the emissive bytes, else from
    // the albedo. Textured slots get flag 1 plus any emission scale (2.6).
    const StubCase cases[] = {
        {"untextured red", 5, {255, 0, 0}, {0, 0, 0}, 0, 0, 0, {k, 0, 0}, 0, {0, 0, 0}},
        {"no albedo bytes: grey",
         6,
         {0, 0, 0},
         {0, 0, 0},
         0,
         0,
         0,
         {0.6f * k, 0.6f * k, 0.6f * k},
         0,
         {0, 0, 0}},
        {"intensity 31: scale 1, the emissive bytes",
         7,
         {10, 20, 30},
         {255, 51, 0},
         31,
         0,
         0,
         {10 / 255.0f * k, 20 / 255.0f * k, 30 / 255.0f * k},
         0,
         {1.0f, 0.2f, 0}},
        {"intensity 255 without bytes: the albedo x 1.6",
         8,
         {0, 0, 255},
         {0, 0, 0},
         255,
         0,
         0,
         {0, 0, k},
         0,
         {0, 0, 1.6f}},
        {"emissive flag, intensity 0: scale 1",
         9,
         {0, 255, 0},
         {0, 0, 0},
         0,
         MAT_EMISSIVE,
         0,
         {0, k, 0},
         0,
         {0, 1.0f, 0}},
        {"intensity 62: 1 + 0.6 x 31/224",
         10,
         {255, 255, 255},
         {0, 0, 0},
         62,
         0,
         0,
         {k, k, k},
         0,
         {1.0830357f, 1.0830357f, 1.0830357f}},
        {"textured without emission: flag 1",
         11,
         {0, 0, 0},
         {0, 0, 0},
         0,
         0,
         1,
         {0.6f * k, 0.6f * k, 0.6f * k},
         1.0f,
         {0, 0, 0}},
        {"textured, intensity 255: flag 2.6",
         12,
         {0, 0, 0},
         {255, 0, 0},
         255,
         0,
         1,
         {0.6f * k, 0.6f * k, 0.6f * k},
         2.6f,
         {1.6f, 0, 0}},
        {"slot 768: grey, no flag",
         768,
         {0, 0, 0},
         {0, 0, 0},
         0,
         0,
         0,
         {0.6f * k, 0.6f * k, 0.6f * k},
         0,
         {0, 0, 0}},
    };
    for (const StubCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Slot 768 is never configured; the emitter must still give it a grey block with no flag.
        if (c.m < MATERIAL_SLOTS)
        {
            plain_material(c.m);
            memcpy(g_materials.albedo_rgb[c.m], c.albedo, 3);
            memcpy(g_materials.emissive_rgb[c.m], c.emissive, 3);
            g_materials.emissive_intensity[c.m] = c.intensity;
            g_materials.flags[c.m] = c.flags;
            g_materials.texture[c.m] = c.textured ? 3 : -1;
        }
        // Knock the cursor off 16 so the block has to align.
        g_jit_arena.cursor += 3;
        g_jit_arena.used += 3;
        const uint64_t used_before = g_jit_arena.used;
        uint8_t* cur = g_jit_arena.cursor;
        uint8_t* code = (uint8_t*)jit_emit_gi_stub(c.m);
        ASSERT_NE(code, nullptr);
        // The data block sits 32 bytes ahead of the code pointer the emitter returns.
        uint8_t* block = code - 32;
        EXPECT_EQ((uintptr_t)block % 16, 0u);
        EXPECT_LT(block - cur, 16);
        EXPECT_GE(block - cur, 0);
        // The cursor advances by the padding, the 32-byte block and the 36 bytes of code: 68 past
        // the aligned block.
        EXPECT_EQ(g_jit_arena.cursor, block + 68);
        EXPECT_EQ(g_jit_arena.used, used_before + (uint64_t)(block - cur) + 68);
        float f[8];
        // The block read as 8 floats: [0..2] albedo/pi, [3] the flag, [4..6] the emission, [7] the
        // slot number as a float.
        memcpy(f, block, 32);
        for (int i = 0; i < 3; i++)
        {
            EXPECT_FLOAT_EQ(f[i], c.albedo_pi[i]) << i;
            EXPECT_FLOAT_EQ(f[4 + i], c.emission[i]) << i;
        }
        EXPECT_FLOAT_EQ(f[3], c.flag);
        EXPECT_EQ(f[7], (float)c.m);
        // Apart from fixed runs, the code embeds two addresses: the block's and gi_light_probe's.
        // This is how a stub hands its block to the probe light.
        EXPECT_EQ(bytes_at(code, 36), cat({{0x48, 0x83, 0xEC, 0x28, 0x48, 0xB8},
                                           le64(block),
                                           {0x48, 0x89, 0x44, 0x24, 0x20, 0x48, 0xB8},
                                           le64((const void*)&gi_light_probe),
                                           {0xFF, 0xD0, 0x48, 0x83, 0xC4, 0x28, 0xC3}}));
    }
    // Clears the static buffer so later tests do not see texture 3 as having pixels.
    g_tex_albedo.slots[3].pixels = nullptr;
}

TEST_F(JitTest, ShaderSetUpUsesSixtyOneThousandFiveHundredFortyBytes)
{
    // The layout checks below are exact offsets, so they hold only with a 16-aligned base.
    ASSERT_EQ((uintptr_t)g_jit_arena.base % 16, 0u);
    jit_init_shaders();
    // SH evaluator at the base (80 bytes), the default thunk at 80 (12 bytes), then the material
    // entries from 92; 61540 bytes in all.
    EXPECT_EQ(g_jit_arena.used, 61540u);
    EXPECT_EQ((uint8_t*)(void*)g_jit_sh_eval, g_jit_arena.base);
    EXPECT_EQ((uint8_t*)(void*)g_jit_default_entry, g_jit_arena.base + 80);
    EXPECT_EQ((uint8_t*)(void*)g_jit_material_entries[0], g_jit_arena.base + 92);
    for (int m = 0; m < MATERIAL_SLOTS; m++)
    {
        ASSERT_NE(g_jit_material_entries[m], nullptr) << m;
        ASSERT_NE(g_jit_gi_stubs[m], nullptr) << m;
    }
    EXPECT_EQ(g_jit_arena.cursor, g_jit_arena.base + 61540);
}

TEST_F(JitTest, EmittersStopAtHalfTheBlock)
{
    // 40 bytes short of the limit: a thunk (32) fits, a stub or the evaluator (128) does not.
    g_jit_arena.used = JIT_EMIT_LIMIT - 40;
    // Kept in step with `used`, since the emitters write at the cursor.
    g_jit_arena.cursor = g_jit_arena.base + g_jit_arena.used;
    uint8_t* before = g_jit_arena.cursor;
    EXPECT_EQ(jit_emit_sh_eval(), nullptr);
    EXPECT_EQ(jit_emit_gi_stub(0), nullptr);
    EXPECT_EQ(jit_emit_liquid_stub(1), nullptr);
    EXPECT_EQ(jit_compile_fog_volumes(1), nullptr);
    EXPECT_EQ(g_jit_arena.cursor, before);
    EXPECT_EQ(before[0], 0); // nothing written
    EXPECT_NE(jit_emit_thunk(), nullptr);
    // 40 − 12 leaves 28, below the 32 the limit check asks for a thunk, so this fails even though
    // 12 bytes would fit.
    EXPECT_EQ(jit_emit_thunk(), nullptr); // 28 left
    // Past the limit altogether.
    g_jit_arena.used = JIT_EMIT_LIMIT + 16;
    // Once `used` is past the limit, even the smallest emitter refuses, wherever the cursor is.
    EXPECT_EQ(jit_emit_thunk(), nullptr);
}

TEST_F(JitTest, NoBlockOrEmissionOffMeansNoRoutines)
{
    // With no arena, every emitter returns null and jit_init_shaders leaves the entry table empty.
    jit_arena_release();
    EXPECT_EQ(jit_emit_thunk(), nullptr);
    EXPECT_EQ(jit_emit_gi_stub(1), nullptr);
    EXPECT_EQ(jit_compile_fog_volumes(2), nullptr);
    jit_init_shaders();
    EXPECT_EQ(g_jit_material_entries[0], nullptr);
    ASSERT_TRUE(jit_arena_create());
    // With an arena but emission switched off, the fog and liquid emitters still return null.
    g_ray_jit_enabled = 0;
    EXPECT_EQ(jit_compile_fog_volumes(2), nullptr);
    EXPECT_EQ(jit_emit_liquid_stub(2), nullptr);
}

TEST_F(JitTest, LiquidStubBytes)
{
    // A nonzero count gives a 21-byte stub whose only varying part is the address of
    // jit_liquid_target.
    uint8_t* a = (uint8_t*)(void*)jit_emit_liquid_stub(3);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(bytes_at(a, 21), cat({{0x48, 0x83, 0xEC, 0x28, 0x48, 0xB8},
                                    le64((const void*)&jit_liquid_target),
                                    {0xFF, 0xD0, 0x48, 0x83, 0xC4, 0x28, 0xC3}}));
    uint8_t* b = (uint8_t*)(void*)jit_emit_liquid_stub(0);
    // A count of 0 gives a single byte placed right after, so `used` is 21 + 1 = 22.
    EXPECT_EQ(b, a + 21);
    EXPECT_EQ(b[0], 0xC3);
    EXPECT_EQ(g_jit_arena.used, 22u);
}

// ---- the fog routine ---------------------------------------------------------------

int g_calls;
uint32_t g_mask;
const void* g_seen[3];
float g_seen_t;

// The target the fog routine calls. It counts calls and keeps the mask and argument pointers, so
// tests can check that the routine passes origin, dir, colour and t through unchanged.
JIT_MS void record_fog(const Vec3f* origin, const Vec3f* dir, float t, Vec3f* colour, uint32_t mask)
{
    g_calls++;
    g_mask = mask;
    g_seen[0] = origin;
    g_seen[1] = dir;
    g_seen[2] = colour;
    g_seen_t = t;
}

// Packs min, a zero pad, max and the far limit into the 8-float layout the region stores per box.
FogTestBox box(float x0, float y0, float z0, float x1, float y1, float z1, float far_limit)
{
    return FogTestBox{{x0, y0, z0, 0.0f, x1, y1, z1, far_limit}};
}

// Expected code for n boxes. With two or more, a union-box test at offsets 64/80 comes first. Each
// box adds its slab test plus the bit 1 << i, 102 bytes. A tail embeds target. Sizes: 198 for one
// box, 96 more for the union test.
Bytes fog_code_bytes(int n, const uint8_t* region, const void* target)
{
    Bytes code = cat({{0x48, 0xB8},
                      le64(region),
                      {0xF2, 0x0F, 0x10, 0x21, 0xF3, 0x0F, 0x10, 0x41, 0x08, 0x0F, 0x16, 0xE0, 0xF2,
                       0x0F, 0x10, 0x2A, 0xF3, 0x0F, 0x10, 0x42, 0x08, 0x0F, 0x16, 0xE8, 0x0F, 0x28,
                       0xC5, 0x0F, 0x54, 0x00, 0x0F, 0x54, 0x68, 0x10, 0x0F, 0x5F, 0x68, 0x20, 0x0F,
                       0x56, 0xE8, 0x0F, 0x28, 0x40, 0x30, 0x0F, 0x5E, 0xC5, 0x0F, 0x28, 0xE8}});
    if (n >= 2)
        code = cat({code, slab_bytes(64, 80), {0x77, 0x01, 0xC3}});
    code = cat({code, {0x45, 0x31, 0xD2}});
    for (int i = 0; i < n; i++)
        code = cat({code,
                    slab_bytes(96 + 32 * i, 112 + 32 * i),
                    {0x76, 0x07, 0x41, 0x81, 0xCA},
                    le32(1u << i)});
    return cat({code,
                {0x45, 0x85, 0xD2, 0x75, 0x01, 0xC3, 0x48, 0x83, 0xEC, 0x28, 0x44, 0x89, 0x54, 0x24,
                 0x20, 0x48, 0xB8},
                le64(target),
                {0xFF, 0xD0, 0x48, 0x83, 0xC4, 0x28, 0xC3}});
}

TEST_F(JitTest, FogRoutineBytesRegionAndSizes)
{
    FogTestBox boxes[40];
    for (int i = 0; i < 40; i++)
        boxes[i] = box((float)i, -1, -2, (float)i + 0.5f, 3, 4, i == 7 ? 55.0f : 40.0f);
    const struct
    {
        int requested, emitted;
        size_t size;
    } sizes[] = {{1, 1, 198}, {2, 2, 396}, {32, 32, 3456}, {40, 32, 3456}};
    for (const auto& s : sizes)
    {
        SCOPED_TRACE(s.requested);
        uint8_t* fn = (uint8_t*)(void*)jit_compile_fog_volumes_for(s.requested, boxes, record_fog);
        ASSERT_NE(fn, nullptr);
        uint8_t* region = g_jit_fog_region;
        // Code starts at 96 + 32 × 32 = 1120, past room for the most boxes, whatever the count.
        EXPECT_EQ(fn, region + 1120);
        EXPECT_EQ((uintptr_t)region % 16, 0u);
        EXPECT_EQ(g_jit_fog_count, s.emitted);
        const Bytes want = fog_code_bytes(s.emitted, region, (const void*)&record_fog);
        EXPECT_EQ(want.size(), s.size);
        EXPECT_EQ(bytes_at(fn, want.size()), want);
        // Constant rows, the union box and the boxes.
        const uint32_t rows[8] = {0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u,
                                  0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu};
        EXPECT_EQ(memcmp(region, rows, 32), 0);
        const float eps[8] = {1e-7f, 1e-7f, 1e-7f, 1, 1, 1, 1, 1};
        EXPECT_EQ(memcmp(region + 32, eps, 32), 0);
        // The union spans all emitted boxes: x from 0 to (n − 1) + 0.5, and far limit 55 only once
        // box 7 is among them.
        const float uni[8] = {
            0, -1, -2, 0, (float)(s.emitted - 1) + 0.5f, 3, 4, s.emitted > 7 ? 55.0f : 40.0f};
        EXPECT_EQ(memcmp(region + 64, uni, 32), 0);
        EXPECT_EQ(memcmp(region + 96, boxes, (size_t)s.emitted * 32), 0);
    }
    // The region is carved once.
    EXPECT_EQ(g_jit_arena.used, 4608u);
}

TEST_F(JitTest, FogRoutineReusesItsCodeAndEmptiesToARet)
{
    FogTestBox a[2] = {box(0, 0, 10, 1, 1, 11, 1e6f), box(5, 5, 5, 6, 6, 6, 1e6f)};
    uint8_t* fn = (uint8_t*)(void*)jit_compile_fog_volumes_for(2, a, record_fog);
    ASSERT_NE(fn, nullptr);
    const Bytes code = bytes_at(fn, 396);
    // Pokes one code byte; if the next compile leaves it in place, the code was not rewritten.
    memset(fn + 200, 0x90, 1); // a mark the reuse must keep
    FogTestBox b[2] = {box(0, 0, 20, 1, 1, 21, 1e6f), box(5, 5, 5, 6, 6, 6, 1e6f)};
    EXPECT_EQ((uint8_t*)(void*)jit_compile_fog_volumes_for(2, b, record_fog), fn);
    EXPECT_EQ(fn[200], 0x90);                           // code kept
    EXPECT_EQ(memcmp(g_jit_fog_region + 96, b, 64), 0); // boxes rewritten
    // Another target writes the code again.
    jit_compile_fog_volumes_for(2, b, jit_fog_target);
    EXPECT_EQ(fn[200], code[200]);
    EXPECT_EQ(g_jit_fog_target, (const void*)&jit_fog_target);

    // A count of 0 turns the region's first byte into the whole routine and forgets the target, so
    // a call reaches nothing.
    JitVolumeFn empty = jit_compile_fog_volumes_for(0, b, record_fog);
    ASSERT_EQ((uint8_t*)(void*)empty, g_jit_fog_region);
    EXPECT_EQ(g_jit_fog_region[0], 0xC3);
    EXPECT_EQ(g_jit_fog_count, 0);
    EXPECT_EQ(g_jit_fog_target, nullptr);
    g_calls = 0;
    const float o[3] = {0.5f, 0.5f, 0}, d[3] = {0, 0, 1};
    float col[3] = {1, 2, 3};
    empty((const Vec3f*)o, (const Vec3f*)d, 100.0f, (Vec3f*)col);
    EXPECT_EQ(g_calls, 0);
}

// A plain slab test with the routine's safe inverse, box by box.
uint32_t reference_mask(const FogTestBox* boxes, int n, const float o[3], const float d[3], float t)
{
    float inv[3];
    for (int k = 0; k < 3; k++)
    {
        // Floors the magnitude at 1e-7 and keeps the sign, so a zero component gives ±1e7 instead
        // of infinity. An origin inside a flat slab then gets a wide interval, and one outside it
        // gets an empty one.
        float m = fabsf(d[k]) > 1e-7f ? fabsf(d[k]) : 1e-7f;
        inv[k] = 1.0f / copysignf(m, d[k]);
    }
    uint32_t mask = 0;
    for (int i = 0; i < n; i++)
    {
        // `near` starts at 0, so box parts behind the origin do not count. `far` is cut to the
        // shorter of t and the box's far limit.
        float near = 0.0f, far = t < boxes[i].v[7] ? t : boxes[i].v[7];
        for (int k = 0; k < 3; k++)
        {
            float a = (boxes[i].v[k] - o[k]) * inv[k], b = (boxes[i].v[4 + k] - o[k]) * inv[k];
            near = fmaxf(near, fminf(a, b));
            far = fminf(far, fmaxf(a, b));
        }
        // Strictly greater: a ray that only grazes a box, with an empty interval, leaves its bit
        // clear.
        if (far > near)
            mask |= 1u << i;
    }
    return mask;
}

TEST_F(JitTest, FogRoutineMasksMatchAPlainSlabTest)
{
    // A fixed seed keeps the rays and boxes the same on every run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int n : {1, 2, 5, 32})
    {
        SCOPED_TRACE(n);
        std::vector<FogTestBox> boxes;
        for (int i = 0; i < n; i++)
        {
            float cx = 20 * u(rng), cy = 20 * u(rng), cz = 20 * u(rng);
            float h = 1.5f + fabsf(3 * u(rng));
            boxes.push_back(
                box(cx - h, cy - h, cz - h, cx + h, cy + h, cz + h, i % 3 == 0 ? 40.0f : 1e6f));
        }
        JitVolumeFn fn = jit_compile_fog_volumes_for(n, boxes.data(), record_fog);
        ASSERT_NE(fn, nullptr);
        int hits = 0, misses = 0;
        for (int r = 0; r < 400; r++)
        {
            float o[3] = {10 * u(rng), 10 * u(rng), 10 * u(rng)};
            float d[3] = {u(rng), u(rng), u(rng)};
            if (r % 2 == 0) // half the rays aim near a box centre
            {
                const FogTestBox& b = boxes[(size_t)(r / 2) % boxes.size()];
                for (int k = 0; k < 3; k++)
                    d[k] = (b.v[k] + b.v[4 + k]) * 0.5f + u(rng) - o[k];
            }
            if (r % 50 == 0)
                d[r / 50 % 3] = 0.0f; // a flat axis takes the 1e-7 floor
            float len = sqrtf(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            // Skips rays too short to normalise.
            if (len < 0.1f)
                continue;
            for (float& c : d)
                c /= len;
            const float t = 5.0f + 60.0f * fabsf(u(rng));
            float col[3] = {0.25f, 0.5f, 0.75f};
            g_calls = 0;
            g_mask = 0;
            fn((const Vec3f*)o, (const Vec3f*)d, t, (Vec3f*)col);
            const uint32_t want = reference_mask(boxes.data(), n, o, d, t);
            // A nonzero mask must give exactly one call carrying that mask and the same pointers
            // and t. A zero mask must give no call.
            if (want)
            {
                hits++;
                EXPECT_EQ(g_calls, 1) << r;
                EXPECT_EQ(g_mask, want) << r;
                EXPECT_EQ(g_seen[0], (const void*)o);
                EXPECT_EQ(g_seen[1], (const void*)d);
                EXPECT_EQ(g_seen[2], (const void*)col);
                EXPECT_EQ(g_seen_t, t);
            }
            else
            {
                misses++;
                EXPECT_EQ(g_calls, 0) << r;
            }
        }
        // Both paths must have been taken for the comparison to mean anything.
        EXPECT_GT(hits, 5);
        EXPECT_GT(misses, 5);
    }
}

// ---- the SH evaluator ---------------------------------------------------------------

TEST_F(JitTest, ShEvaluatorMatchesThePlainSumBitForBit)
{
    JitShEvalFn eval = (JitShEvalFn)jit_emit_sh_eval();
    ASSERT_NE(eval, nullptr);
    // One case by hand: c0 + c1 n.y + c2 n.z + c3 n.x, below zero clamped.
    const float c[16] = {1, 2, 3, 0.5f, 0.5f, 0.25f, -10, 1, 2, 2, 2, 1, 4, 0, 0, 1};
    const float n[3] = {0.5f, 1.0f, -0.5f};
    float out[4] = {9, 9, 9, 7};
    eval(c, n, out);
    // Red is 1 + 0.5 × 1 + 2 × −0.5 + 4 × 0.5 = 2.5. Blue is 3 − 10 − 1 + 0 = −8, clamped to 0.
    // Each coefficient's fourth float is never read.
    EXPECT_EQ(out[0], 1 + 0.5f - 1 + 2);
    EXPECT_EQ(out[1], 2 + 0.25f - 1 + 0);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(out[3], 7.0f); // 12 bytes written, no more

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    for (int r = 0; r < 500; r++)
    {
        // got[3] = −1 guards the fourth float, which must stay untouched.
        float cc[16], nn[3], got[4] = {0, 0, 0, -1}, want[3];
        for (float& v : cc)
            v = u(rng);
        for (float& v : nn)
            v = u(rng) / 3.0f;
        eval(cc, nn, got);
        jit_sh_eval_c(cc, nn, want);
        // Compared as bits, so the emitted code and jit_sh_eval_c must round exactly alike.
        ASSERT_EQ(memcmp(got, want, 12), 0) << r;
        ASSERT_EQ(got[3], -1.0f);
    }
}

} // namespace
