// Skinning and bone spheres: blended vertices, weight sums, bad bone
// indexes, too many bones; spheres and the root matrix in a tracer slot.
#include <gtest/gtest.h>
#include <string.h>

#include "render3d/mesh_slots.h"
#include "simulation/entity.h"
#include "simulation/skinning.h"

namespace
{

void identity(float m[16])
{
    memset(m, 0, 16 * sizeof(float));
    // The matrices are row-major: the diagonal is set here and translations go in m[3], m[7] and
    // m[11].
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void translation(float m[16], float x, float y, float z)
{
    identity(m);
    m[3] = x;
    m[7] = y;
    m[11] = z;
}

// There are 65 bones and inverse-bind matrices but only 64 pose matrices, so a bone_count of 65
// can be tried and must be refused.
struct SkinRig
{
    Skeleton sk;
    SkeletonBone bones[65];
    float inverse_bind[65][16];
    SkinWeights weights[4];
    FixVec4 src[4], nrm[4];
    ModelRecord mesh;
    float pose[64][16];
    FixVec4 out[4], out_n[4];

    SkinRig()
    {
        // Zeroing the whole rig leaves sk.weights null until weigh is called, which is the
        // unweighted case.
        memset(this, 0, sizeof(*this));
        sk.bone_count = 2;
        sk.bones = bones;
        sk.inverse_bind = inverse_bind;
        for (int b = 0; b < 65; b++)
            identity(inverse_bind[b]);
        for (int b = 0; b < 64; b++)
            identity(pose[b]);
        mesh.vertex_count = 1;
        mesh.source_positions = src;
        mesh.source_normals = nrm;
        src[0] = {FX_ONE, 0, 0, FX_ONE};   // (1, 0, 0)
        nrm[0] = {0, FX_ONE, 0, 0};        // +y
        translation(pose[0], 10, 0, 0);    // bone 0 moves +10 x
        translation(pose[1], 0, 20, 0);    // bone 1 moves +20 y
    }
    // This sets weights for vertex 0 only: two bone indexes with weights out of 255, and the other
    // two bone slots zeroed.
    void weigh(uint8_t b0, uint8_t w0, uint8_t b1, uint8_t w1)
    {
        sk.weights = weights;
        sk.weighted_vertex_count = 1;
        weights[0] = {{b0, b1, 0, 0}, {w0, w1, 0, 0}};
    }
    void skin()
    {
        const float origin[3] = {0, 0, 0};
        // Outputs start at -1 so a test can tell which ones skin_mesh left unwritten.
        for (int i = 0; i < 4; i++)
            out[i] = out_n[i] = {-1, -1, -1, -1};
        skin_mesh(&sk, &mesh, pose, origin, out, out_n);
    }
};

// The source point is (1, 0, 0). Bone 0 takes it to (11, 0) and bone 1 to (1, 20). In the
// half-and-half case x = (128 * 11 + 127 * 1) / 255 = 6.0196. The normal is +y and translations
// never change it.
TEST(Skinning, WeightsBlendTheirBones)
{
    struct
    {
        const char* name;
        uint8_t b0, w0, b1, w1;
        bool weighted;
        float x, y;
    } cases[] = {
        {"no weights: bone 0", 0, 0, 0, 0, false, 11, 0},
        {"all weights 0: bone 0", 1, 0, 1, 0, true, 11, 0},
        {"all on bone 1", 1, 255, 0, 0, true, 1, 20},
        // 128 + 127 = 255: exactly 1, used as they are
        {"half and half", 0, 128, 1, 127, true, 1 + 10 * 128 / 255.0f, 20 * 127 / 255.0f},
        // 127 + 127 = 254: divided by 254/255, so an even split
        {"254/255 is renormalised", 0, 127, 1, 127, true, 6, 10},
        {"bone index past the count uses bone 0", 9, 255, 0, 0, true, 11, 0},
    };
    for (auto& c : cases)
    {
        SkinRig rig;
        if (c.weighted)
            rig.weigh(c.b0, c.w0, c.b1, c.w1);
        rig.skin();
        EXPECT_NEAR(rig.out[0].x / 65536.0f, c.x, 1e-3f) << c.name;
        EXPECT_NEAR(rig.out[0].y / 65536.0f, c.y, 1e-3f) << c.name;
        EXPECT_EQ(rig.out[0].z, 0) << c.name;
        EXPECT_EQ(rig.out[0].w, FX_ONE) << c.name;
        EXPECT_EQ(rig.out_n[0].y, FX_ONE) << c.name;
        EXPECT_EQ(rig.out_n[0].w, 0) << c.name;
    }
}

TEST(Skinning, InverseBindOriginAndNormals)
{
    SkinRig rig;
    // Bound at (0, 5, 0), posed rotated a quarter turn about z at (2, 0, 0):
    // x' = -y, y' = x.
    translation(rig.inverse_bind[0], 0, -5, 0);
    identity(rig.pose[0]);
    rig.pose[0][0] = 0;
    rig.pose[0][1] = -1;
    rig.pose[0][4] = 1;
    rig.pose[0][5] = 0;
    rig.pose[0][3] = 2;
    rig.pose[0][7] = 3;
    rig.src[0] = {FX_ONE, 6 * FX_ONE, 0, FX_ONE}; // (1, 1, 0) from the bind point
    rig.nrm[0] = {FX_ONE * 3, 0, 0, 0};           // not unit: comes out unit
    const float origin[3] = {1, 1, 0};
    skin_mesh(&rig.sk, &rig.mesh, rig.pose, origin, rig.out, rig.out_n);
    // (1, 1) rotated: (-1, 1); plus (2, 3) minus origin (1, 1): (0, 3)
    EXPECT_NEAR(rig.out[0].x / 65536.0f, 0.0f, 1e-4f);
    EXPECT_NEAR(rig.out[0].y / 65536.0f, 3.0f, 1e-4f);
    // The normal gets the rotation but no translation: (3, 0, 0) becomes (0, 3, 0), which
    // normalises to (0, 1, 0).
    EXPECT_EQ(rig.out_n[0].x, 0);
    EXPECT_EQ(rig.out_n[0].y, FX_ONE);

    // A zero normal becomes +y.
    rig.nrm[0] = {0, 0, 0, 0};
    skin_mesh(&rig.sk, &rig.mesh, rig.pose, origin, rig.out, rig.out_n);
    EXPECT_EQ(rig.out_n[0].y, FX_ONE);
}

// With 65 bones (more than the 64 pose matrices), with 0 bones, or with 0 vertices, both outputs
// keep their -1 sentinels.
TEST(Skinning, RefusedInputsWriteNothing)
{
    SkinRig rig;
    rig.sk.bone_count = 65;
    rig.skin();
    EXPECT_EQ(rig.out[0].x, -1);
    rig.sk.bone_count = 0;
    rig.skin();
    EXPECT_EQ(rig.out[0].x, -1);
    rig.sk.bone_count = 2;
    rig.mesh.vertex_count = 0;
    rig.skin();
    EXPECT_EQ(rig.out[0].x, -1);
    rig.mesh.vertex_count = 1;
    rig.mesh.source_normals = nullptr; // positions only
    rig.skin();
    // Without normals the positions are still skinned (11 from bone 0, since there are no
    // weights), while the normal output stays at -1.
    EXPECT_EQ(rig.out[0].x, 11 * FX_ONE);
    EXPECT_EQ(rig.out_n[0].x, -1);
}

// Tracer slot 2 is registered under id 7, and bone_spheres_update finds a slot by that id.
// Instance bone b is a translation to (b, 1, 0).
struct SphereRig : ::testing::Test
{
    EntitySlot entity;
    SkinnedInstance inst;
    Skeleton sk;
    SkeletonBone bones[8];

    void SetUp() override
    {
        raymesh_free_all();
        raymesh_init();
        RayMeshInstance* slot = &g_raymesh.instances[2];
        slot->registered = 1;
        slot->id = 7;
        memset(&entity, 0, sizeof(entity));
        memset(&inst, 0, sizeof(inst));
        memset(&sk, 0, sizeof(sk));
        memset(bones, 0, sizeof(bones));
        entity.skinned = &inst;
        inst.skeleton = &sk;
        inst.registered = 1;
        inst.status_valid = 1;
        inst.bone_count = 8;
        sk.bone_count = 8;
        sk.bones = bones;
        for (int i = 0; i < SKELETON_SPHERE_BONES; i++)
            sk.sphere_bones[i] = -1;
        for (int b = 0; b < 8; b++)
            translation(inst.bones[b], (float)b, 1.0f, 0.0f);
    }
    void TearDown() override { raymesh_free_all(); }
};

// Sphere entry 0 is the body bone. It gets flags 1, and its bone matrix becomes the slot's root:
// bone 3 sits at (3, 1, 0), so the root translation is (3, 1).
TEST_F(SphereRig, OnlyTheBodySphere)
{
    sk.sphere_bones[0] = 3;
    bones[3] = {0.0f, 0.5f, 0.0f, 0.01f, 0.0f}; // size 0.01: not above it
    bone_spheres_update(&entity, 7);
    RayMeshInstance* slot = &g_raymesh.instances[2];
    ASSERT_EQ(slot->bone_count, 1);
    EXPECT_EQ(slot->bones[0].flags, 1u);
    // A bone size of 0.01 does not exceed the body floor, so the radius is 0.04.
    EXPECT_FLOAT_EQ(slot->bones[0].radius, 0.04f);
    EXPECT_FLOAT_EQ(slot->bones[0].x, 3.0f);
    EXPECT_FLOAT_EQ(slot->bones[0].y, 1.5f); // the local point through the bone
    EXPECT_EQ(slot->root_valid, 1);
    EXPECT_FLOAT_EQ(slot->root[3], 3.0f);
    EXPECT_FLOAT_EQ(slot->root_translation[0], 3.0f);
    EXPECT_FLOAT_EQ(slot->root_translation[1], 1.0f);
}

TEST_F(SphereRig, SixSpheresWithTheirRadii)
{
    // Bones 1 to 6 get identical data, so the different radii come from each sphere entry's
    // position alone.
    for (int i = 0; i < 6; i++)
    {
        sk.sphere_bones[i] = (int16_t)(i + 1);
        bones[i + 1] = {0.0f, 0.25f, 0.0f, 0.1f, 0.2f};
    }
    bone_spheres_update(&entity, 7);
    RayMeshInstance* slot = &g_raymesh.instances[2];
    ASSERT_EQ(slot->bone_count, 6);
    // Only entry 0, the body, carries flag 1.
    const float radii[6] = {0.094f, 0.115f, 0.224f, 0.22f, 0.138f, 0.138f};
    const float ys[6] = {1.25f, 1.25f, 1.25f, 1.25f, 1.0f, 1.0f}; // last two at the bone origin
    for (int i = 0; i < 6; i++)
    {
        EXPECT_NEAR(slot->bones[i].radius, radii[i], 1e-6f) << i;
        EXPECT_FLOAT_EQ(slot->bones[i].y, ys[i]) << i;
        EXPECT_FLOAT_EQ(slot->bones[i].x, (float)(i + 1)) << i;
        EXPECT_EQ(slot->bones[i].flags, i == 0 ? 1u : 0u) << i;
    }
}

// With all bone data zero, each entry's radius falls to its own floor, and the floors differ by
// entry.
TEST_F(SphereRig, SmallBonesTakeTheFloors)
{
    for (int i = 0; i < 6; i++)
        sk.sphere_bones[i] = (int16_t)(i + 1); // all sizes 0
    bone_spheres_update(&entity, 7);
    RayMeshInstance* slot = &g_raymesh.instances[2];
    ASSERT_EQ(slot->bone_count, 6);
    const float radii[6] = {0.04f, 0.022f, 0.055f, 0.05f, 0.026f, 0.026f};
    for (int i = 0; i < 6; i++)
        EXPECT_FLOAT_EQ(slot->bones[i].radius, radii[i]) << i;
}

TEST_F(SphereRig, NothingWithoutAValidBodyBoneOrSlot)
{
    RayMeshInstance* slot = &g_raymesh.instances[2];
    // A body bone of 8 is not below bone_count 8, so nothing is written even though entry 1 points
    // at a valid bone.
    sk.sphere_bones[0] = 8; // past the bone count
    sk.sphere_bones[1] = 2;
    bone_spheres_update(&entity, 7);
    EXPECT_EQ(slot->bone_count, 0);
    EXPECT_EQ(slot->root_valid, 0);

    sk.sphere_bones[0] = 1;
    // Id 8 matches no registered slot.
    bone_spheres_update(&entity, 8); // no such slot
    EXPECT_EQ(slot->bone_count, 0);

    inst.status_valid = 0;
    bone_spheres_update(&entity, 7);
    EXPECT_EQ(slot->bone_count, 0);
    inst.status_valid = 1;
    bone_spheres_update(&entity, 7);
    // Once valid, both entries are written: body bone 1 and bone 2.
    EXPECT_EQ(slot->bone_count, 2);
}

} // namespace
