// The 16.16 vehicle: a car of 100 mass units on four sprung wheels drives,
// brakes and steers on the plane y = 0 (no world loaded) and on a world
// floor, and settles on its wheels.
#include <gtest/gtest.h>
#include <math.h>

#include "sim_fixture.h"
#include "world_builder.h"

namespace
{

const Fixed FRAME = 1092; // 1/60 s
const double MASS = 100, STIFFNESS = 2000, REST = 0.5, RADIUS = 0.3, GRAVITY = 9.8;

struct VehicleTest : SimTest
{
    void TearDown() override
    {
        world_collision_free();
        SimTest::TearDown();
    }
};

// Front wheels 0, 1 steer; rear wheels 2, 3 drive and take the handbrake.
EntitySlot* make_car(double y)
{
    EntitySlot* e = &g_entities[3];
    memset(e, 0, sizeof(*e));
    e->flags = ENTITY_ACTIVE | ENTITY_VEHICLE;
    e->position = {0, fx(y), 0, FX_ONE};
    e->sound_channel = -1;
    e->emitter = -1;
    VehicleBlock& v = e->vehicle;
    v.mass = fx(MASS);
    v.inverse_mass = fx(1 / MASS);
    v.inverse_inertia_x = v.inverse_inertia_y = v.inverse_inertia_z = fx(0.01);
    v.body_radius = fx(0.5);
    v.body_length = fx(2.0);
    v.body_centre_height = fx(0.5);
    const double mounts[4][2] = {{-0.8, 1.2}, {0.8, 1.2}, {-0.8, -1.2}, {0.8, -1.2}};
    for (int i = 0; i < 4; i++)
    {
        VehicleWheel& w = v.wheels[i];
        w.mount = fv(mounts[i][0], 0, mounts[i][1]);
        w.rest_length = fx(REST);
        w.travel = fx(0.3);
        w.stiffness = fx(STIFFNESS);
        w.damper = fx(300);
        w.radius = fx(RADIUS);
        w.grip = fx(500);
        w.steered = i < 2;
        w.driven = i >= 2;
    }
    v.drive_force = fx(400);
    v.brake_force = fx(150);
    v.max_steer_angle = fx(0.5);
    v.steer_rate = fx(2.0);
    v.linear_damping = fx(10);
    v.angular_damping = fx(50);
    v.anti_roll = fx(500);
    return e;
}

void drive(int frames)
{
    for (int i = 0; i < frames; i++)
        entity_update(FRAME);
}

double units(Fixed v)
{
    return v / 65536.0;
}

// An angle in 0..2 pi as a signed angle near 0.
double tilt(Fixed a)
{
    double r = units(a);
    return r > 3.14159 ? r - 2 * 3.14159265 : r;
}

// Resting height: each wheel carries a quarter of the weight on its spring.
double rest_height()
{
    return RADIUS + REST - MASS * GRAVITY / (4 * STIFFNESS);
}

void expect_settled(const EntitySlot* e, const char* when)
{
    const VehicleBlock& v = e->vehicle;
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(v.wheels[i].contact, 1) << when << ", wheel " << i;
        EXPECT_NEAR(units(v.wheels[i].load), MASS * GRAVITY / 4, 8) << when << ", wheel " << i;
    }
    EXPECT_NEAR(units(e->position.y), rest_height(), 0.01) << when;
    EXPECT_NEAR(units(e->velocity.y), 0, 0.02) << when;
    EXPECT_NEAR(tilt(v.angle1), 0, 0.01) << when;
    EXPECT_NEAR(tilt(v.angle3), 0, 0.01) << when;
}

TEST_F(VehicleTest, CarSettlesDrivesBrakesAndSteersOnThePlane)
{
    EntitySlot* car = make_car(1.0);
    VehicleBlock& v = car->vehicle;
    drive(180);
    expect_settled(car, "dropped");
    // The shifts round down, so a speed of -1 raw still moves 1 raw a frame.
    EXPECT_NEAR(units(car->position.z), 0, 0.01);
    EXPECT_NEAR(tilt(v.angle2), 0, 0.005);

    // Full throttle for two seconds along +z (the body's forward axis).
    v.throttle = FX_ONE;
    drive(120);
    const double z_fast = units(car->position.z), speed = units(car->velocity.z);
    EXPECT_GT(speed, 5.0);
    EXPECT_LT(speed, 8.0); // 4 per second squared at most, less the drag
    EXPECT_GT(z_fast, 5.0);
    EXPECT_NEAR(units(car->position.x), 0, 0.05);
    EXPECT_NEAR(tilt(v.angle2), 0, 0.01);                          // straight on
    EXPECT_GT(units(v.wheels[2].spin_rate), 0.9 * speed / RADIUS); // rolling, not sliding

    // Brakes on all four wheels: 600 against 100 mass units stops it within
    // its stopping distance, speed squared over twice the deceleration.
    v.throttle = 0;
    v.brake = FX_ONE;
    drive(120);
    EXPECT_NEAR(units(car->velocity.z), 0, 0.12);
    EXPECT_LT(units(car->position.z) - z_fast, speed * speed / (2 * 6.0) * 1.05);
    EXPECT_GT(units(car->position.z) - z_fast, speed * speed / (2 * 7.0) * 0.9);
    expect_settled(car, "braked");

    // Steering to the right (+x) at half throttle turns the body about +y.
    v.brake = 0;
    v.throttle = FX_ONE / 2;
    v.steer = FX_ONE;
    const double x0 = units(car->position.x);
    drive(60);
    EXPECT_EQ(v.wheels[0].steer_angle, fx(0.5));
    EXPECT_EQ(v.wheels[2].steer_angle, 0);
    EXPECT_GT(units(v.angle2), 0.05);
    EXPECT_LT(units(v.angle2), 1.5);
    EXPECT_GT(units(car->position.x) - x0, 0.05);

    // Let go and hold the brake: it comes to rest on its four wheels.
    v.throttle = 0;
    v.steer = 0;
    v.brake = FX_ONE;
    drive(240);
    expect_settled(car, "after the turn");
    EXPECT_EQ(v.wheels[0].steer_angle, 0);
    // The pose holds the body axes: forward follows the heading.
    EXPECT_NEAR(car->pose.m[2] / 65536.0, sin(units(v.angle2)), 0.01);
    EXPECT_NEAR(car->pose.m[10] / 65536.0, cos(units(v.angle2)), 0.01);
}

TEST_F(VehicleTest, CarSettlesOnAWorldFloor)
{
    // A floor at y = 2 from the world collision; the plane y = 0 is below it.
    ASSERT_TRUE(test_world_build(&g_world_collision, test_ground(30, 2.0)));
    EntitySlot* car = make_car(3.0);
    drive(180);
    for (int i = 0; i < 4; i++)
        EXPECT_NEAR(units(car->vehicle.wheels[i].contact_point.y), 2.0, 0.001) << i;
    EXPECT_NEAR(units(car->position.y), 2.0 + rest_height(), 0.01);
    EXPECT_NEAR(units(car->velocity.y), 0, 0.02);
}

TEST_F(VehicleTest, FarFromAnEdgeTheBodyIsNotThrown)
{
    // A ground of 1000 units; the car stands 424 units from the diagonal
    // that splits it, with a body capsule low enough to touch the ground.
    // The half it does not stand on must give no contact at all.
    ASSERT_TRUE(test_world_build(&g_world_collision, test_ground(500)));
    EntitySlot* car = make_car(rest_height());
    car->position.x = fx(300);
    car->position.z = fx(-300);
    car->vehicle.body_radius = fx(0.8);
    car->vehicle.body_centre_height = 0;
    const FixVec3 centre = {car->position.x, car->position.y, car->position.z};
    CollisionContact c[4];
    EXPECT_EQ(world_query_sphere(&g_world_collision, &centre, fx(0.8), c, 4), 1);
    drive(60);
    EXPECT_NEAR(units(car->position.x), 300, 0.1);
    EXPECT_NEAR(units(car->position.z), -300, 0.1);
    EXPECT_NEAR(units(car->position.y), 0.8, 0.1); // held up by its body capsule
}

TEST_F(VehicleTest, WheelRaysMeetThePlaneOnlyWhenUpright)
{
    struct Case
    {
        const char* name;
        double y, angle3;
        int contact;
    };
    // Wheel reach is radius + rest length, 0.8.
    const Case cases[] = {
        {"within reach", 0.79, 0, 1},
        {"out of reach", 0.81, 0, 0},
        // Rolled by 0.3: the ray runs along the tilted axis, height / cos 0.3.
        {"tilted, within reach along the axis", 0.75, 0.3, 1},
        {"tilted, beyond reach along the axis", 0.78, 0.3, 0},
        {"on its back above the plane", 0.5, 3.14159, 0},
        {"on its back, mount below the plane", -0.1, 3.14159, 1},
    };
    for (const Case& c : cases)
    {
        sim_reset_all();
        EntitySlot* car = make_car(c.y);
        car->vehicle.angle3 = fx(c.angle3);
        for (VehicleWheel& w : car->vehicle.wheels)
            w.mount = fv(0, 0, w.mount.z); // on the body's axis: roll moves no mount
        vehicle_step_fixed(car, FRAME);
        EXPECT_EQ(car->vehicle.wheels[0].contact, c.contact) << c.name;
        EXPECT_EQ(car->vehicle.wheels[3].contact, c.contact) << c.name;
    }
}

TEST_F(VehicleTest, BrakesActOnlyAboveTheSlowestSpeed)
{
    struct Case
    {
        const char* name;
        Fixed speed;
        Fixed brake;
        int32_t handbrake;
        double force; // expected total push along z, mass units x per second squared
    };
    // Forward speed within 64 raw units gives no brake; beyond, four wheels
    // brake at 150 each scaled by the pedal, or the two rear wheels at 150.
    const Case cases[] = {
        {"within the dead band", 64, FX_ONE, 0, 0},
        {"backwards in the dead band", -64, FX_ONE, 1, 0},
        {"just above it", 65, FX_ONE, 0, -600},
        {"backwards", -65, FX_ONE, 0, 600},
        {"half pedal", fx(1), FX_ONE / 2, 0, -300},
        {"handbrake only", fx(1), 0, 1, -300},
    };
    for (const Case& c : cases)
    {
        sim_reset_all();
        EntitySlot* car = make_car(rest_height());
        car->vehicle.linear_damping = 0;
        car->velocity = {0, 0, c.speed};
        car->vehicle.brake = c.brake;
        car->vehicle.handbrake = c.handbrake;
        vehicle_step_fixed(car, FX_ONE / 64);
        // One step of a 64th of a second changes the speed by force / mass / 64.
        double dv = units(car->velocity.z) - units(c.speed);
        EXPECT_NEAR(dv, c.force / MASS / 64, 0.002) << c.name;
    }
}

TEST_F(VehicleTest, SideGripIsLimitedByTheLoad)
{
    // Sliding sideways at 1 per second: grip 500 would push back with 500 on
    // each wheel, but no wheel may pass 1.1 x its load (245), and a rear
    // wheel under the handbrake only a quarter of that.
    const double limit = 1.1 * MASS * GRAVITY / 4;
    const struct
    {
        int32_t handbrake;
        double force;
    } cases[] = {{0, -4 * limit}, {1, -2 * limit - 2 * limit / 4}};
    for (const auto& c : cases)
    {
        sim_reset_all();
        EntitySlot* car = make_car(rest_height());
        car->vehicle.linear_damping = 0;
        car->vehicle.handbrake = c.handbrake;
        car->velocity = {FX_ONE, 0, 0};
        vehicle_step_fixed(car, FX_ONE / 64);
        EXPECT_NEAR(units(car->velocity.x) - 1, c.force / MASS / 64, 0.002) << c.handbrake;
        EXPECT_EQ(car->velocity.z, 0) << c.handbrake; // no forward speed: no brake
    }
}

TEST_F(VehicleTest, AntiRollTakesLoadFromTheMoreCompressedWheel)
{
    // Wheel 0 mounted 0.1 lower: compressed 0.2225 against 0.1225 at the
    // resting height. The more compressed wheel gives up anti-roll x 0.1 and
    // its partner gains it (the sign this vehicle has always used).
    EntitySlot* car = make_car(rest_height());
    car->vehicle.wheels[0].mount.y = -fx(0.1);
    vehicle_step_fixed(car, FX_ONE / 64);
    const VehicleWheel* w = car->vehicle.wheels;
    EXPECT_NEAR(units(w[0].compression), 0.2225, 1e-4);
    EXPECT_NEAR(units(w[1].compression), 0.1225, 1e-4);
    EXPECT_NEAR(units(w[0].load), 2000 * 0.2225 - 500 * 0.1, 0.5);
    EXPECT_NEAR(units(w[1].load), 2000 * 0.1225 + 500 * 0.1, 0.5);
    EXPECT_NEAR(units(w[2].load), 2000 * 0.1225, 0.5); // the other pair is level
    EXPECT_NEAR(units(w[3].load), 2000 * 0.1225, 0.5);
}

TEST_F(VehicleTest, AnglesWrapAndDriveNeedsADrivenWheel)
{
    EntitySlot* car = make_car(3.0); // in the air: no wheel touches
    VehicleBlock& v = car->vehicle;
    v.angular_y = -fx(1.0);
    v.angular_damping = 0;
    vehicle_step_fixed(car, FX_ONE / 8);
    EXPECT_EQ(v.angle2, FX_TWO_PI - 8192); // -1/8 brought into 0..2 pi
    EXPECT_EQ(v.wheels[0].contact, 0);

    // No driven wheel: the throttle does nothing.
    EntitySlot* other = make_car(rest_height());
    for (VehicleWheel& w : other->vehicle.wheels)
        w.driven = 0;
    other->vehicle.throttle = FX_ONE;
    other->vehicle.linear_damping = 0;
    vehicle_step_fixed(other, FX_ONE / 64);
    EXPECT_EQ(other->velocity.z, 0);
    EXPECT_EQ(other->velocity.x, 0);

    // Null, plain entities and a zero step are left alone.
    vehicle_step_fixed(nullptr, FRAME);
    EntitySlot plain = {};
    plain.flags = ENTITY_ACTIVE;
    vehicle_step_fixed(&plain, FRAME);
    EXPECT_EQ(plain.pose.m[0], 0);
    Fixed y = other->position.y;
    vehicle_step_fixed(other, 0);
    EXPECT_EQ(other->position.y, y);
}

TEST_F(VehicleTest, BodyContactsPushOutAndHalveTheSpin)
{
    // Two walls the body capsule sinks 0.25 into, at x = +-0.25; no floor,
    // so only the walls touch.
    std::vector<TestTri> tris = {
        {fv(0.25, -5, -5), fv(0.25, 20, -5), fv(0.25, -5, 20)},
        {fv(-0.25, -5, -5), fv(-0.25, -5, 20), fv(-0.25, 20, -5)},
    };
    ASSERT_TRUE(test_world_build(&g_world_collision, tris));
    EntitySlot* car = make_car(1.0);
    for (VehicleWheel& w : car->vehicle.wheels)
        w.rest_length = 0; // wheels that never reach anything
    car->vehicle.angular_x = fx(0.5);
    car->vehicle.angular_damping = 0;
    vehicle_step_fixed(car, FX_ONE / 64);
    // Both contacts push by depth 0.25 plus 1/1024, in opposite directions.
    EXPECT_EQ(car->vehicle.angular_x, fx(0.5) / 4);
    EXPECT_EQ(car->position.x, 0);

    // With no world, the plane lifts a body capsule that sank below it.
    world_collision_free();
    EntitySlot* low = make_car(-1.0);
    for (VehicleWheel& w : low->vehicle.wheels)
        w.rest_length = 0;
    low->velocity = {0, -fx(2), 0};
    vehicle_step_fixed(low, FX_ONE / 64);
    // The capsule's axis sits 0.5 above the body: lifted to one radius up.
    EXPECT_EQ(low->velocity.y, 0);
    EXPECT_EQ(low->position.y, 64);
}

} // namespace
