// The rigid-body layer's pure rules: pair filter, contact records and
// grounded flags, ragdoll hit reactions, substeps, contact order,
// quaternions, wheel springs and tyre forces, and the float hand-off.
#include <math.h>

#include <vector>

#include "simulation/physx.h"
#include "simulation/physx_bridge.h"
#include "simulation/ragdoll.h"
#include "tests/simulation/sim_fixture.h"

namespace
{

// One pair of filter data and whether the shader should let them touch.
struct FilterCase
{
    PxFilterData a, b;
    bool touches;
};

// A pair touches only when each side's word0 shares a bit with the other side's word1: {1,7}
// against {2,1} passes both ways, while {2,1} against {2,3} fails because 2 & 1 is 0.
TEST(PhysxFilter, BothDirectionsMustMatch)
{
    const FilterCase cases[] = {
        {{1, 7, 0, 0}, {2, 1, 0, 0}, true},      // world and a body colliding with the world
        {{1, 7, 0, 0}, {2, 2 | 4, 0, 0}, false}, // a body that only meets bodies
        {{2, 3 | 4, 0, 0}, {2, 2 | 4, 0, 0}, true},
        {{2, 1, 0, 0}, {2, 3, 0, 0}, false}, // one way only
        {{2, 3, 0, 0}, {2, 1, 0, 0}, false}, // the other way only
        {{1, 7, 0, 0}, {2, 7, 0, 0}, true},  // a chassis on the world
        {{0, 0xFFFFFFFF, 0, 0}, {0xFFFFFFFF, 0xFFFFFFFF, 0, 0}, false},
    };
    for (const FilterCase& c : cases)
    {
        // Flags start at a marker value so a suppressed pair can be seen to leave them unwritten,
        // while every touching pair gets 0x60D.
        uint16_t flags = 0x1234;
        uint16_t r = physx_filter_shader(&c.a, &c.b, &flags);
        if (c.touches)
        {
            EXPECT_EQ(r, PX_FILTER_DEFAULT) << c.a.word0 << "/" << c.b.word0;
            EXPECT_EQ(flags, 0x60D);
        }
        else
        {
            EXPECT_EQ(r, PX_FILTER_SUPPRESS) << c.a.word0 << "/" << c.b.word0;
            EXPECT_EQ(flags, 0x1234); // left alone
        }
    }
}

// Plain tags 1 to 32 name entities 0 to 31, and 0 or 33 names nothing; link tags carry the ragdoll
// from bit 8 and the link in the low byte, valid only for ragdolls below 32 and links below 64,
// else all three outputs are -1.
TEST(PhysxTags, DecodeEntitiesLinksAndJunk)
{
    struct Case
    {
        uint32_t tag;
        int32_t entity, ragdoll, link;
    } cases[] = {
        {0, -1, -1, -1},
        {1, 0, -1, -1},
        {32, 31, -1, -1},
        {33, -1, -1, -1},
        {PX_LINK_TAG | (5u << 8) | 17u, -1, 5, 17},
        {PX_LINK_TAG | (31u << 8) | 63u, -1, 31, 63},
        {PX_LINK_TAG | (32u << 8) | 0u, -1, -1, -1}, // ragdoll out of range
        {PX_LINK_TAG | (2u << 8) | 64u, -1, -1, -1}, // link out of range
        {0xFFFFFFFFu, -1, -1, -1},
    };
    for (const Case& c : cases)
    {
        int32_t e, r, l;
        physx_decode_tag(c.tag, &e, &r, &l);
        EXPECT_EQ(e, c.entity) << std::hex << c.tag;
        EXPECT_EQ(r, c.ragdoll) << std::hex << c.tag;
        EXPECT_EQ(l, c.link) << std::hex << c.tag;
    }
}

// Builds one contact point with the given separation and normal; the impulse lies along the
// normal, scaled by impulse, and the position stays zero.
PxContactPoint point(float sep, float nx, float ny, float nz, float impulse = 0.0f)
{
    PxContactPoint p = {};
    p.separation = sep;
    p.normal[0] = nx;
    p.normal[1] = ny;
    p.normal[2] = nz;
    p.impulse[0] = nx * impulse;
    p.impulse[1] = ny * impulse;
    p.impulse[2] = nz * impulse;
    return p;
}

// The report borrows the vector's buffer, so the vector must outlive every use of the report.
PxContactPairReport pair(uint32_t tag0, uint32_t tag1, const std::vector<PxContactPoint>& pts)
{
    PxContactPairReport r = {};
    r.tag0 = tag0;
    r.tag1 = tag1;
    r.points = pts.data();
    r.point_count = (int32_t)pts.size();
    return r;
}

using PhysxContactRules = SimTest;

// A contact grounds an entity only when the normal it sees points up by more than 0.7 and the
// other side is not an entity, which the world and a ragdoll link both satisfy. On side 1 the
// entity sees the normal negated, so tag 4 with ny -1 grounds entity 3.
TEST_F(PhysxContactRules, GroundedNeedsANonEntityBelow)
{
    struct Case
    {
        uint32_t tag0, tag1;
        float ny;
        int32_t grounded_entity; // -1: none
    } cases[] = {
        {1, 0, 1.0f, 0},  // body on the world, normal up as seen from the body
        {1, 0, 0.7f, -1}, // exactly 0.7 is not enough
        {1, 0, 0.71f, 0},
        {0, 4, -1.0f, 3},                       // the world as side 0: the body sees -n
        {0, 4, 1.0f, -1},                       // the body is below the world
        {2, 3, 1.0f, -1},                       // two bodies: never grounded
        {PX_LINK_TAG | (1u << 8), 6, -1.0f, 5}, // standing on a ragdoll link
    };
    for (const Case& c : cases)
    {
        // Cleared by hand each case, since one fixture reset covers the whole table.
        memset(g_px_grounded, 0, sizeof(g_px_grounded));
        g_px_contact_count = 0;
        // nx completes a unit normal, so only ny varies the slope.
        float nx = sqrtf(1.0f - c.ny * c.ny);
        std::vector<PxContactPoint> pts = {point(-0.01f, nx, c.ny, 0.0f)};
        PxContactPairReport r = pair(c.tag0, c.tag1, pts);
        g_contact_callback.onContact(&r, 1);
        for (int e = 0; e < PX_ENTITIES; e++)
            EXPECT_EQ(g_px_grounded[e], e == c.grounded_entity ? 1 : 0)
                << "tags " << c.tag0 << "/" << c.tag1 << " ny " << c.ny << " entity " << e;
    }
}

// Tags 3 and 8 are entities 2 and 7; each gets a record, the second with the normal negated, and
// separation -0.125 becomes depth 0.125 in both.
TEST_F(PhysxContactRules, RecordsAreMirroredWithTheSameDepth)
{
    std::vector<PxContactPoint> pts = {point(-0.125f, 1.0f, 0.0f, 0.0f)};
    PxContactPairReport r = pair(3, 8, pts); // entities 2 and 7
    g_contact_callback.onContact(&r, 1);
    ASSERT_EQ(g_px_contact_count, 2);
    EXPECT_EQ(g_px_contacts[0].entity, 2);
    EXPECT_EQ(g_px_contacts[0].other, 7);
    EXPECT_EQ(g_px_contacts[0].nx, 1.0f);
    EXPECT_EQ(g_px_contacts[0].depth, 0.125f);
    EXPECT_EQ(g_px_contacts[1].entity, 7);
    EXPECT_EQ(g_px_contacts[1].other, 2);
    EXPECT_EQ(g_px_contacts[1].nx, -1.0f);
    EXPECT_EQ(g_px_contacts[1].depth, 0.125f);

    // A separated point gives depth 0; the world side gets no record.
    g_px_contact_count = 0;
    std::vector<PxContactPoint> apart = {point(0.01f, 0.0f, 1.0f, 0.0f)};
    PxContactPairReport w = pair(1, 0, apart);
    g_contact_callback.onContact(&w, 1);
    ASSERT_EQ(g_px_contact_count, 1);
    EXPECT_EQ(g_px_contacts[0].entity, 0);
    EXPECT_EQ(g_px_contacts[0].other, -1);
    EXPECT_EQ(g_px_contacts[0].ny, 1.0f);
    EXPECT_EQ(g_px_contacts[0].depth, 0.0f);
}

TEST_F(PhysxContactRules, OnlyTheFirstFourPointsCount)
{
    // The deepest of the first four is the third; the fifth is deeper still.
    std::vector<PxContactPoint> pts = {
        point(-0.01f, 1.0f, 0.0f, 0.0f), point(-0.02f, 1.0f, 0.0f, 0.0f),
        point(-0.05f, 0.0f, 0.0f, 1.0f), point(-0.05f, 0.0f, 1.0f, 0.0f), // equal: the first wins
        point(-0.5f, -1.0f, 0.0f, 0.0f), point(-0.9f, 0.0f, -1.0f, 0.0f),
    };
    // Only the first four points are read and the deepest wins, ties keeping the earlier, so the
    // third point's +z normal and depth 0.05 are expected.
    PxContactPairReport r = pair(1, 0, pts);
    g_contact_callback.onContact(&r, 1);
    ASSERT_EQ(g_px_contact_count, 1);
    EXPECT_EQ(g_px_contacts[0].nz, 1.0f);
    EXPECT_EQ(g_px_contacts[0].ny, 0.0f);
    EXPECT_FLOAT_EQ(g_px_contacts[0].depth, 0.05f);
}

TEST_F(PhysxContactRules, SkippedPairsAndAFullTable)
{
    std::vector<PxContactPoint> pts = {point(-0.1f, 0.0f, 1.0f, 0.0f)};
    PxContactPairReport r[3] = {pair(1, 0, pts), pair(2, 0, pts), pair(3, 0, pts)};
    // A removed actor in the header, a removed shape in the pair, and a pair without points each
    // yield no record and no grounded flag.
    r[0].header_flags = PX_PAIR_REMOVED_ACTOR_1;
    r[1].pair_flags = PX_PAIR_REMOVED_SHAPE_0;
    r[2].points = nullptr;
    r[2].point_count = 0;
    g_contact_callback.onContact(r, 3);
    EXPECT_EQ(g_px_contact_count, 0);
    EXPECT_EQ(g_px_grounded[0] + g_px_grounded[1] + g_px_grounded[2], 0);

    // 130 body pairs make 260 records: the table keeps 256.
    std::vector<PxContactPairReport> many(130, pair(1, 2, pts));
    // The last pair, entities 4 and 5, arrives after the table is full.
    many[129] = pair(5, 6, pts);
    g_contact_callback.onContact(many.data(), (int32_t)many.size());
    EXPECT_EQ(g_px_contact_count, 256);
    // The last kept records are the 128th pair's two, entity 0 then 1, so overflow drops later
    // records rather than writing over earlier ones.
    EXPECT_EQ(g_px_contacts[255].entity, 1);
    EXPECT_EQ(g_px_contacts[254].entity, 0);
}

// A three-link ragdoll in slot 3: 0 root, 1 its child, 2 the child's child.
void ragdoll_setup(RagdollRecord* r)
{
    memset(r, 0, sizeof(*r));
    r->active = 1;
    r->index = 3;
    r->link_count = 3;
    r->links[0].parent = -1;
    r->links[1].parent = 0;
    r->links[2].parent = 1;
    // Threshold 10, one second of hit time, full balance strength and hit_link -1 for none, so any
    // reaction shows as a change.
    r->hit_impulse_threshold = 10.0f;
    r->hit_duration = 1.0f;
    r->balance_strength = 1.0f;
    r->hit_link = -1;
    r->state = BALANCE_BALANCING;
}

// The hit scale is the impulse over 90, held between 0.35 and 1: 45 gives 0.5, 20 gives 0.35, 180
// gives 1. A full hit drops balance strength 1.0 to 0.82, or 0.25 to the floor 0.2; half hits
// leave it alone. Impulses under 10, world contacts while standing and links flagged no-hit still
// mark the touch but cause no reaction.
TEST_F(PhysxContactRules, LinkHitReactions)
{
    const uint32_t link1 = PX_LINK_TAG | (3u << 8) | 1u;
    struct Case
    {
        uint32_t other_tag;
        int32_t state;
        float impulse;
        float start_strength;
        uint8_t flags;
        bool reacts;
        float s;
        float strength;
    } cases[] = {
        {5, BALANCE_BALANCING, 45.0f, 1.0f, 0, true, 0.5f, 1.0f},  // 45 / 90
        {5, BALANCE_BALANCING, 20.0f, 1.0f, 0, true, 0.35f, 1.0f}, // the lower clamp
        {5, BALANCE_BALANCING, 180.0f, 1.0f, 0, true, 1.0f, 0.82f},
        {5, BALANCE_BALANCING, 180.0f, 0.25f, 0, true, 1.0f, 0.2f}, // never below 0.2
        {5, BALANCE_BALANCING, 9.0f, 1.0f, 0, false, 0.0f, 1.0f},   // under the threshold
        {0, BALANCE_BALANCING, 45.0f, 1.0f, 0, false, 0.0f, 1.0f},  // the world, standing
        {0, BALANCE_FALLEN, 45.0f, 1.0f, 0, true, 0.5f, 1.0f},      // the world, fallen
        {5, BALANCE_BALANCING, 45.0f, 1.0f, RAGDOLL_LINK_NO_HIT, false, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        RagdollRecord* r = &g_ragdolls[3];
        ragdoll_setup(r);
        r->state = c.state;
        r->balance_strength = c.start_strength;
        r->links[1].flags = c.flags;
        std::vector<PxContactPoint> pts = {point(-0.01f, 0.0f, 0.0f, 2.0f, 0.0f)};
        // The point is built with no impulse and gets it on z alone, so peak_impulse must equal
        // the case's value.
        pts[0].impulse[2] = c.impulse;
        pts[0].position[0] = 4.0f;
        PxContactPairReport p = pair(link1, c.other_tag, pts);
        g_contact_callback.onContact(&p, 1);

        SCOPED_TRACE(testing::Message() << "impulse " << c.impulse << " other " << c.other_tag);
        EXPECT_EQ(r->touched[1], 1);
        EXPECT_FLOAT_EQ(r->peak_impulse[1], c.impulse);
        EXPECT_EQ(r->contact_point[1][0], 4.0f);
        EXPECT_EQ(r->contact_normal[1][2], 2.0f); // side 0 keeps n
        if (!c.reacts)
        {
            EXPECT_EQ(r->hit_link, -1);
            EXPECT_EQ(r->hit_intensity, 0.0f);
            continue;
        }
        EXPECT_EQ(r->hit_link, 1);
        EXPECT_FLOAT_EQ(r->hit_intensity, c.s);
        EXPECT_FLOAT_EQ(r->hit_timer, 0.6f + 0.4f * c.s);
        EXPECT_FLOAT_EQ(r->hit_direction[2], -1.0f); // towards the other actor
        // The hit link takes the full scale, its parent 0.55 of it and its child 0.6.
        EXPECT_FLOAT_EQ(r->hit_weight[1], c.s);
        EXPECT_FLOAT_EQ(r->hit_weight[0], 0.55f * c.s);
        EXPECT_FLOAT_EQ(r->hit_weight[2], 0.6f * c.s);
        EXPECT_FLOAT_EQ(r->balance_strength, c.strength);
    }
}

// With the link as side 1 the normal is negated for it, and an impulse of 100 gives the full
// scale, so the parent weight is 0.55. The body on side 0 gets the only record, with other -1, as
// a link is not an entity. An inactive ragdoll takes nothing, not even the touch.
TEST_F(PhysxContactRules, LinkOnSideOneAndAnInactiveRagdoll)
{
    RagdollRecord* r = &g_ragdolls[3];
    ragdoll_setup(r);
    std::vector<PxContactPoint> pts = {point(-0.01f, 0.0f, 1.0f, 0.0f, 100.0f)};
    PxContactPairReport p = pair(2, PX_LINK_TAG | (3u << 8) | 2u, pts);
    g_contact_callback.onContact(&p, 1);
    EXPECT_EQ(r->hit_link, 2);
    EXPECT_EQ(r->contact_normal[2][1], -1.0f); // the link must move along -n
    EXPECT_FLOAT_EQ(r->hit_direction[1], 1.0f);
    EXPECT_FLOAT_EQ(r->hit_weight[1], 0.55f); // the parent
    ASSERT_EQ(g_px_contact_count, 1);         // the body's record only
    EXPECT_EQ(g_px_contacts[0].other, -1);

    ragdoll_setup(r);
    r->active = 0;
    g_contact_callback.onContact(&p, 1);
    EXPECT_EQ(r->touched[2], 0);
    EXPECT_EQ(r->hit_link, -1);
}

// Time is cut into the fewest equal substeps no longer than 1/120 s: 0.05 needs 6, 0.02 needs 3 of
// 0.02/3, and zero still gives one step of length 0.
TEST(PhysxSubsteps, CountAndLength)
{
    struct Case
    {
        float t;
        int32_t n;
        float h;
    } cases[] = {
        {0.05f, 6, 1.0f / 120.0f}, {1.0f / 60.0f, 2, 1.0f / 120.0f},  {0.02f, 3, 0.02f / 3.0f},
        {0.001f, 1, 0.001f},       {1.0f / 120.0f, 1, 1.0f / 120.0f}, {0.0f, 1, 0.0f},
    };
    for (const Case& c : cases)
    {
        int32_t n = 0;
        float h = 0.0f;
        physx_substeps(c.t, &n, &h);
        EXPECT_EQ(n, c.n) << c.t;
        EXPECT_FLOAT_EQ(h, c.h) << c.t;
    }
}

// Sorted by entity, then by other with -1 first, keeping equal keys in input order: the two
// records for entity 3 and other 1 stay as 0.1 then 0.5.
TEST(PhysxContactSort, ByEntityThenOtherKeepingTies)
{
    PhysxContact c[] = {
        {3, 1, 0, 0, 0, 0.1f},  {1, 2, 0, 0, 0, 0.2f}, {3, -1, 0, 0, 0, 0.3f},
        {1, -1, 0, 0, 0, 0.4f}, {3, 1, 0, 0, 0, 0.5f}, {0, 5, 0, 0, 0, 0.6f},
    };
    physx_sort_contacts(c, 6);
    const float order[] = {0.6f, 0.4f, 0.2f, 0.3f, 0.1f, 0.5f};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(c[i].depth, order[i]) << i;
}

// Ry(b) Rx(a) Rz(c), written out by hand.
void euler_matrix(float a, float b, float c, float m[9])
{
    // Built in double so the reference is more exact than the float code under test; t is Ry·Rx
    // and m is t·Rz.
    const double rx[9] = {1, 0, 0, 0, cos(a), -sin(a), 0, sin(a), cos(a)};
    const double ry[9] = {cos(b), 0, sin(b), 0, 1, 0, -sin(b), 0, cos(b)};
    const double rz[9] = {cos(c), -sin(c), 0, sin(c), cos(c), 0, 0, 0, 1};
    double t[9];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            t[i * 3 + j] = ry[i * 3 + 0] * rx[0 * 3 + j] + ry[i * 3 + 1] * rx[1 * 3 + j] +
                           ry[i * 3 + 2] * rx[2 * 3 + j];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            m[i * 3 + j] = (float)(t[i * 3 + 0] * rz[0 * 3 + j] + t[i * 3 + 1] * rz[1 * 3 + j] +
                                   t[i * 3 + 2] * rz[2 * 3 + j]);
}

using PhysxRotation = SimTest;

// Each angle set must give a unit quaternion whose matrix matches the hand-built one within 2e-6,
// and the float import must read the same angles back within 2e-4 after the 16.16 conversion.
TEST_F(PhysxRotation, EulerQuaternionMatrixAndBack)
{
    const float angles[][3] = {{0.0f, 0.0f, 0.0f},  {0.3f, 0.0f, 0.0f},  {0.0f, 1.1f, 0.0f},
                               {0.0f, 0.0f, -0.4f}, {0.3f, 1.1f, -0.4f}, {-1.2f, 2.9f, 0.7f},
                               {0.5f, -3.0f, 3.0f}};
    for (const auto& a : angles)
    {
        SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
        float want[9], got[9];
        euler_matrix(a[0], a[1], a[2], want);
        PxQuatF q = quat_from_euler(a[0], a[1], a[2]);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-6f);
        quat_to_matrix(q, got);
        for (int k = 0; k < 9; k++)
            EXPECT_NEAR(got[k], want[k], 2e-6f) << k;

        // The entity reads the angles back from the matrix.
        VehicleStepResult res = {};
        memcpy(res.rotation, want, sizeof(want));
        EntitySlot e = {};
        entity_import_float(&e, &res, 0);
        EXPECT_NEAR(e.vehicle.angle1 / 65536.0, a[0], 2e-4);
        EXPECT_NEAR(e.vehicle.angle2 / 65536.0, a[1], 2e-4);
        EXPECT_NEAR(e.vehicle.angle3 / 65536.0, a[2], 2e-4);
        // The pose gets the rotation truncated to 16.16, with m[15] set to one and m[3] to zero.
        EXPECT_EQ(e.pose.m[15], FX_ONE);
        EXPECT_EQ(e.pose.m[3], 0);
        EXPECT_EQ(e.pose.m[0], (Fixed)(want[0] * 65536.0f));
    }
}

TEST_F(PhysxRotation, ImportTruncatesAndHoldsTheRange)
{
    VehicleStepResult res = {};
    // An identity rotation keeps the angles out of the way of the value checks.
    res.rotation[0] = res.rotation[4] = res.rotation[8] = 1.0f;
    res.position[0] = -1.99999f; // towards zero: -131071.3 -> -131071
    // Out-of-range positions saturate at INT32_MAX and INT32_MIN, and the NaN speed becomes 0.
    res.position[1] = 1e10f;
    res.position[2] = -1e10f;
    res.velocity[0] = NAN;
    // The last argument turns on the wheel import: contact 7 becomes 1, compression 0.0625 becomes
    // 4096 and centre y 0.5 becomes 32768, with w and m[15] set to one.
    res.wheels[2].contact = 7;
    res.wheels[2].compression = 0.0625f;
    res.wheels[2].centre[1] = 0.5f;
    res.wheels[2].rotation[0] = res.wheels[2].rotation[4] = res.wheels[2].rotation[8] = 1.0f;
    EntitySlot e = {};
    entity_import_float(&e, &res, 1);
    EXPECT_EQ(e.position.x, -131071);
    EXPECT_EQ(e.position.y, INT32_MAX);
    EXPECT_EQ(e.position.z, INT32_MIN);
    EXPECT_EQ(e.position.w, FX_ONE);
    EXPECT_EQ(e.velocity.x, 0);
    EXPECT_EQ(e.vehicle.wheels[2].contact, 1);
    EXPECT_EQ(e.vehicle.wheels[2].compression, 4096);
    EXPECT_EQ(e.vehicle.wheels[2].centre.y, 32768);
    EXPECT_EQ(e.vehicle.wheels[2].centre.w, FX_ONE);
    EXPECT_EQ(e.vehicle.wheels[2].matrix.m[15], FX_ONE);
    EXPECT_EQ(e.vehicle.wheels[2].matrix.m[5], FX_ONE);

    // Without wheels the wheel block stays as it was.
    EntitySlot f = {};
    f.vehicle.wheels[0].compression = 99;
    entity_import_float(&f, &res, 0);
    EXPECT_EQ(f.vehicle.wheels[0].compression, 99);
}

TEST(PhysxVehicleShape, HalfExtentsFromTheBody)
{
    struct Case
    {
        double radius, length;
        float x, y, z;
    } cases[] = {
        {0.5, 3.0, 0.5f, 0.42f, 2.0f},
        {0.44, 3.0, 0.95f, 0.42f, 2.1f},                               // too narrow
        {0.5, 0.5, 0.95f, 0.42f, 2.1f},                                // too short: 32768 < 32769
        {29492 / 65536.0, 32769 / 65536.0, 0.45001f, 0.42f, 0.70002f}, // just big enough
    };
    for (const Case& c : cases)
    {
        float he[3];
        physx_vehicle_half_extents((Fixed)lround(c.radius * 65536.0),
                                   (Fixed)lround(c.length * 65536.0), he);
        EXPECT_NEAR(he[0], c.x, 1e-4f) << c.radius << " " << c.length;
        EXPECT_FLOAT_EQ(he[1], c.y);
        EXPECT_NEAR(he[2], c.z, 1e-4f) << c.radius << " " << c.length;
    }
}

TEST(PhysxWheel, SpringTable)
{
    struct Case
    {
        float travel, previous, hit;
        int contact;
        float length, compression, force;
    } cases[] = {
        {0.2f, 0.0f, -1.0f, 0, 0.5f, 0.0f, 0.0f},                // no ground
        {0.2f, 0.0f, 0.15f + 0.25f + 0.6f, 0, 0.5f, 0.0f, 0.0f}, // beyond the rest length
        {0.2f, 0.0f, 0.15f + 0.25f + 0.4f, 1, 0.4f, 0.1f, 7000.0f},
        {0.2f, 0.1f, 0.15f + 0.25f + 0.4f, 1, 0.4f, 0.1f, 2000.0f},  // no damper term at rest
        {0.2f, 0.3f, 0.15f + 0.25f + 0.4f, 1, 0.4f, 0.1f, 0.0f},     // never pulls
        {0.2f, 0.0f, 0.15f + 0.25f + 0.1f, 1, 0.3f, 0.2f, 14000.0f}, // held at rest - travel
        {0.6f, 0.0f, 0.0f, 1, 0.02f, 0.48f, 33600.0f},               // never below 0.02
        {0.49f, 0.0f, 0.0f, 1, 0.02f, 0.48f, 33600.0f},              // even within the travel
    };
    for (const Case& c : cases)
    {
        PxWheelSpring w = {0.5f, c.travel, 0.25f, 20000.0f, 1000.0f, c.previous};
        float length, compression, force;
        int contact = physx_wheel_spring(&w, c.hit, 0.02f, &length, &compression, &force);
        SCOPED_TRACE(testing::Message() << "hit " << c.hit << " previous " << c.previous);
        EXPECT_EQ(contact, c.contact);
        EXPECT_NEAR(length, c.length, 1e-5f);
        EXPECT_NEAR(compression, c.compression, 1e-5f);
        EXPECT_NEAR(force, c.force, 0.5f);
    }
}

// Traced from the table: throttle 1 gives 2000 of the 4000 drive force; aero is 1.45 × v², so 5
// gives 36.25 and 50 is capped at 2200; side slip is v_lat × 15.5 × 250, so 0.001 gives 3.875 and
// 1.0 is held at 1.45 × 2000 = 2900. Coasting at 0.4 adds no rolling force.
TEST(PhysxWheel, TyreForceTable)
{
    // mass 1000 (a quarter is 250), h 0.02, grip 15.5 (k_grip 1.45).
    struct Case
    {
        const char* name;
        float v_long, v_lat, throttle, brake;
        int32_t handbrake;
        uint8_t steered, driven;
        float lateral, longitudinal, aero;
    } cases[] = {
        {"coasting", 5.0f, 0.0f, 0.0f, 0.0f, 0, 0, 1, 0.0f, -260.0f, 36.25f},
        {"coasting backwards", -5.0f, 0.0f, 0.0f, 0.0f, 0, 0, 1, 0.0f, 260.0f, 36.25f},
        {"coasting slowly", 0.4f, 0.0f, 0.0f, 0.0f, 0, 0, 1, 0.0f, 0.0f, 0.232f},
        {"coasting, not driven", 5.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0.0f, 0.0f, 36.25f},
        {"full throttle", 0.0f, 0.0f, 1.0f, 0.0f, 0, 0, 1, 0.0f, 2000.0f, 0.0f},
        {"half reverse", 0.0f, 0.0f, -0.5f, 0.0f, 0, 0, 1, 0.0f, -1000.0f, 0.0f},
        {"brake, steered", 10.0f, 0.0f, 0.0f, 1.0f, 0, 1, 0, 0.0f, -870.0f, 145.0f},
        {"brake, rear", 10.0f, 0.0f, 0.0f, 1.0f, 0, 0, 0, 0.0f, -630.0f, 145.0f},
        {"brake at a standstill", 0.05f, 0.0f, 0.0f, 1.0f, 0, 1, 0, 0.0f, 0.0f, 0.003625f},
        {"brake, rear, backwards", -10.0f, 0.0f, 0.0f, 1.0f, 0, 0, 0, 0.0f, 630.0f, 145.0f},
        {"aero capped", 50.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0.0f, 0.0f, 2200.0f},
        {"side slip, small", 0.0f, 0.001f, 0.0f, 0.0f, 0, 0, 0, -3.875f, 0.0f, 0.0f},
        {"side slip, load-limited", 0.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0, -2900.0f, 0.0f, 0.0f},
        {"handbrake, rear", 2.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, -727.1025f, -1350.0f, 5.8f},
        {"handbrake, front", 2.0f, 1.0f, 0.0f, 0.0f, 1, 1, 0, -2908.41f, 0.0f, 5.8f},
    };
    for (const Case& c : cases)
    {
        // Zeroed first, so fields the case doesn't set are 0.
        PxTyreInput in = {};
        in.v_long = c.v_long;
        in.v_lat = c.v_lat;
        in.suspension_force = 2000.0f;
        in.grip = 15.5f;
        in.mass = 1000.0f;
        in.h = 0.02f;
        in.throttle = c.throttle;
        in.brake = c.brake;
        in.brake_force = 3000.0f;
        in.drive_force = 4000.0f;
        in.handbrake = c.handbrake;
        in.steered = c.steered;
        in.driven = c.driven;
        PxTyreForces out;
        physx_tyre_forces(&in, &out);
        EXPECT_NEAR(out.lateral, c.lateral, 0.01f) << c.name;
        EXPECT_NEAR(out.longitudinal, c.longitudinal, 0.01f) << c.name;
        EXPECT_NEAR(out.aero, c.aero, 0.001f) << c.name;
    }
}

// Levels 0 and 1 are not logged; higher ones become "[PhysX level] message (file:line)", with a
// null file or message written as empty.
TEST_F(PhysxContactRules, ErrorLines)
{
    g_px_error_callback.reportError(0, "nothing", "a.cpp", 1);
    g_px_error_callback.reportError(1, "debug info", "a.cpp", 2);
    g_px_error_callback.reportError(2, "a warning", nullptr, 12);
    g_px_error_callback.reportError(8, nullptr, "b.cpp", 40);
    std::string log = sim_log();
    EXPECT_EQ(log.find("nothing"), std::string::npos);
    EXPECT_EQ(log.find("debug info"), std::string::npos);
    EXPECT_NE(log.find("[PhysX 2] a warning (:12)"), std::string::npos) << log;
    EXPECT_NE(log.find("[PhysX 8]  (b.cpp:40)"), std::string::npos) << log;
}

} // namespace
