// Fixed-point maths: division, normalisation, table lookup, camera and lights.
#include "platform/fixed.h"

#include <gtest/gtest.h>

namespace
{
// SetUpTestSuite fills the tables once, before the first FixedTables test, so the lookup, camera,
// light and rotation tests read filled tables; the Fixed tests never touch them.
struct FixedTables : ::testing::Test
{
    static void SetUpTestSuite()
    {
        fx_init_tables();
    }
};
} // namespace

// A divisor of 0 gives 0, and an overflowing quotient is clamped to INT32_MAX or -INT32_MAX, never
// INT32_MIN. For example, 0x40000000 / 2 is 2^45 in fixed point. FX_ONE / (3 * FX_ONE) truncates
// 21845.33 to 21845.
TEST(Fixed, DivisionEdges)
{
    struct Case
    {
        Fixed a, b, want;
    } cases[] = {
        {FX_ONE, 0, 0},
        {3 * FX_ONE, FX_ONE, 3 * FX_ONE},
        {FX_ONE, 3 * FX_ONE, 21845},
        {-FX_ONE, 2 * FX_ONE, -FX_ONE / 2},
        {FX_ONE, -2 * FX_ONE, -FX_ONE / 2},
        {-FX_ONE, -4 * FX_ONE, FX_ONE / 4},
        {0x40000000, 2, INT32_MAX},
        {0x40000000, -2, -INT32_MAX},
        {INT32_MIN, 3, -INT32_MAX}, // |a| taken in 64 bits
        {INT32_MIN, FX_ONE, INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fx_div(c.a, c.b), c.want) << c.a << " / " << c.b;
}

// Each component is divided by the length and truncated: (3, 4, 0) has length 5, so 3 / 5 * 65536
// = 39321.6 gives 39321, and 4 / 5 gives 52428. A zero vector stays zero.
TEST(Fixed, NormalizeTruncatesAndHandlesZeroAndHugeVectors)
{
    struct Case
    {
        FixVec3 in, want;
    } cases[] = {
        {{3, 4, 0}, {39321, 52428, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{0, -7, 0}, {0, -65536, 0}},
        // The squares of these overflow a signed 64-bit sum.
        {{INT32_MIN, INT32_MIN, INT32_MIN}, {-65536, -65536, -65536}}, // length capped at 2^31 - 1
    };
    for (const Case& c : cases)
    {
        FixVec3 out;
        fx_normalize(&c.in, &out);
        EXPECT_EQ(out.x, c.want.x);
        EXPECT_EQ(out.y, c.want.y);
        EXPECT_EQ(out.z, c.want.z);
    }
    FixVec3 v = {0, 0, 5 * FX_ONE}; // in place
    fx_normalize(&v, &v);
    EXPECT_EQ(v.z, FX_ONE);
}

// The index is the angle's share of a full turn out of 65536 entries, floored. Negative angles
// therefore wrap downwards: -1 gives 65535, and -FX_HALF_PI gives 49152, three quarters of the
// table.
TEST_F(FixedTables, AngleLookupFloorsNegativeAngles)
{
    struct Case
    {
        int64_t angle;
        int index;
    } cases[] = {
        {0, 0},
        {-FX_HALF_PI, 49152},    // same entry as 3 pi / 2
        {3 * FX_HALF_PI, 49151}, // 2^32 / 683565265 is a shade over 411774 / 65536
        {FX_HALF_PI, 16383},
        {FX_TWO_PI, 0},
        {-FX_TWO_PI, 0},
        {FX_TWO_PI + FX_PI, 32767},
        {-1, 65535},
        {FX_TWO_PI - 1, 65535},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fx_angle_index(c.angle), c.index) << c.angle;

    EXPECT_EQ(fx_sin(FX_HALF_PI), FX_ONE - 1);
    EXPECT_EQ(fx_cos(0), FX_ONE);
    EXPECT_EQ(fx_sin(-FX_HALF_PI), -FX_ONE);
    EXPECT_EQ(g_tan_table[8191], 65523); // just under tan 45 degrees
    // The quarter-turn entry of the tangent table saturates at INT32_MAX.
    EXPECT_EQ(g_tan_table[16384], INT32_MAX);
}

TEST_F(FixedTables, CameraBasisClampsPitchAndWrapsYaw)
{
    Camera cam = {};
    // Pitch is clamped to plus or minus FX_HALF_PI, so one unit past it ends up exactly at the
    // limit; forward then points along -y within table error.
    cam.pitch = FX_HALF_PI + 1;
    fx_camera_basis(&cam);
    EXPECT_EQ(cam.pitch, FX_HALF_PI);
    EXPECT_NEAR(cam.forward.x, 0, 8);
    EXPECT_NEAR(cam.forward.y, -FX_ONE, 1);
    EXPECT_NEAR(cam.forward.z, 0, 8);
    EXPECT_EQ(cam.right.x, FX_ONE); // fallback when looking straight down
    EXPECT_EQ(cam.right.y, 0);
    EXPECT_EQ(cam.right.z, 0);

    cam = {};
    cam.pitch = -FX_PI;
    cam.yaw = -FX_HALF_PI;
    fx_camera_basis(&cam);
    EXPECT_EQ(cam.pitch, -FX_HALF_PI);
    EXPECT_EQ(cam.yaw, FX_TWO_PI - FX_HALF_PI);

    // Level, looking down +z: right is +x, up is +y.
    cam = {};
    fx_camera_basis(&cam);
    EXPECT_EQ(cam.forward.x, 0);
    EXPECT_EQ(cam.forward.y, 0);
    EXPECT_EQ(cam.forward.z, FX_ONE);
    EXPECT_EQ(cam.right.x, FX_ONE);
    EXPECT_EQ(cam.right.z, 0);
    EXPECT_EQ(cam.up.x, 0);
    EXPECT_EQ(cam.up.y, FX_ONE);
    EXPECT_EQ(cam.up.z, 0);

    cam = {};
    cam.yaw = FX_TWO_PI + 100;
    fx_camera_basis(&cam);
    EXPECT_EQ(cam.yaw, 100);
}

// The cone is capped at 89 degrees and the inner angle is forced below the cone: 200 and 120
// become 88 and 89, and 40 and 40 become 39 and 40. Pitch is clamped to plus or minus 90 degrees.
// cos_outer is read from the table at the corrected cone.
TEST_F(FixedTables, LightConeCorrections)
{
    struct Case
    {
        uint8_t inner, cone;
        int16_t pitch;
        uint8_t want_inner, want_cone;
        int16_t want_pitch;
    } cases[] = {
        {200, 120, 0, 88, 89, 0},
        {5, 1, 0, 0, 1, 0},
        {10, 40, 200, 10, 40, 90},
        {40, 40, -95, 39, 40, -90},
    };
    for (const Case& c : cases)
    {
        ConeLight l = {};
        l.inner_angle = c.inner;
        l.cone_angle = c.cone;
        l.pitch = c.pitch;
        light_setup_cone(&l);
        EXPECT_EQ(l.inner_angle, c.want_inner);
        EXPECT_EQ(l.cone_angle, c.want_cone);
        EXPECT_EQ(l.pitch, c.want_pitch);
        EXPECT_EQ(l.cos_outer, g_cos_table[fx_angle_index(c.want_cone * FX_DEG)]);
    }

    // A zero cone angle gives a light pointing along -y, lit over the whole sphere (cos_inner 1,
    // cos_outer -1), with its pitch not clamped.
    ConeLight omni = {};
    omni.pitch = 300; // left alone: nothing else changes
    light_setup_cone(&omni);
    EXPECT_EQ(omni.direction.y, -FX_ONE);
    EXPECT_EQ(omni.cos_inner, FX_ONE);
    EXPECT_EQ(omni.cos_outer, -FX_ONE);
    EXPECT_EQ(omni.pitch, 300);

    ConeLight down = {};
    down.cone_angle = 30;
    down.pitch = 90;
    light_setup_cone(&down);
    EXPECT_NEAR(down.direction.y, FX_ONE, 2); // sin of 90 degrees by the table
    EXPECT_NEAR(down.direction.x, 0, 64);
    // A null light is accepted and returns without effect.
    light_setup_cone(nullptr);
}

TEST_F(FixedTables, RotationAndTransform)
{
    FixMat4 m;
    fx_rotation_matrix(0, 0, 0, &m);
    // Indices 0, 5, 10 and 15 are the diagonal of the 16-entry matrix, so zero angles give the
    // identity.
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(m.m[i], (i % 5 == 0) ? FX_ONE : 0) << i;

    // A quarter turn of yaw back (an exact table entry): the row-vector
    // product takes +x to -z and +z to +x.
    fx_rotation_matrix(0, -FX_HALF_PI, 0, &m);
    EXPECT_EQ(m.m[0], 0);
    EXPECT_EQ(m.m[2], -FX_ONE);
    EXPECT_EQ(m.m[8], FX_ONE);
    EXPECT_EQ(m.m[6], 0);

    FixVec4 v[4] = {{FX_ONE, 0, 0, FX_ONE}, {0, 0, FX_ONE, 0}, {0, FX_ONE, 0, 0}, {1, 2, 3, 4}};
    // The same array is passed as input and output, so the transform must read each vector in full
    // before writing it.
    fx_transform4(v, &m, v); // in place
    EXPECT_EQ(v[0].x, 0);
    EXPECT_EQ(v[0].z, -FX_ONE);
    EXPECT_EQ(v[0].w, FX_ONE);
    EXPECT_EQ(v[1].x, FX_ONE);
    EXPECT_EQ(v[1].z, 0);
    EXPECT_EQ(v[2].y, FX_ONE);

    // Translation sits in the last row for row vectors.
    FixMat4 t = {};
    t.m[0] = t.m[5] = t.m[10] = t.m[15] = FX_ONE;
    // With row vectors the translation sits in m[12]: x becomes 1 + 5 = 6 because w is FX_ONE.
    t.m[12] = 5 * FX_ONE;
    FixVec4 p[4] = {{FX_ONE, 2 * FX_ONE, 0, FX_ONE}, {}, {}, {}};
    FixVec4 q[4];
    fx_transform4(p, &t, q);
    EXPECT_EQ(q[0].x, 6 * FX_ONE);
    EXPECT_EQ(q[0].y, 2 * FX_ONE);
    EXPECT_EQ(q[0].w, FX_ONE);
}
