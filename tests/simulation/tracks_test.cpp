// Keyframe tracks: the player's clock in each mode, the interpolation it
// writes, the builder's refusals, and tracks moving scene objects and
// entities through the world tick.
#include "tests/simulation/sim_fixture.h"

namespace
{

// Two keys over 1.0 s: x 0 -> 10, y 4 -> 4, angle2 0 -> pi/2, scalar 1 -> 3.
struct TwoKeys
{
    // Each key starts with its time. The track's x runs from 0 to 10 and its scalar from 1 to 3.
    TrackKey keys[2] = {
        {0, 0, fx(4), 0, 0, 0, 0, fx(1)},
        {FX_ONE, fx(10), fx(4), 0, 0, FX_HALF_PI, 0, fx(3)},
    };
    KeyframeTrack track = {};
    TwoKeys()
    {
        // track_init returns 1 when it accepts the keys.
        EXPECT_EQ(track_init(&track, keys, 2, FX_ONE), 1);
    }
};

using TrackTest = SimTest;

TEST_F(TrackTest, ClockByModeAndInterpolatedOutputs)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        Fixed speed;
        Fixed dt;
        int frames;
        Fixed time;
        int direction;
        int playing;
        Fixed x;
    };
    // The step is dt times speed. In ping-pong, reaching an end clamps the time there and reverses
    // direction. Traced for 0.75 four times: 0.75, then 1.0 clamped from 1.5 and turned back, then
    // 0.25, then 0 clamped from -0.5 and turned forward again.
    const Case cases[] = {
        {"once, a quarter through", PLAY_ONCE, FX_ONE, fx(0.25), 1, fx(0.25), 1, 1, fx(2.5)},
        {"once, 2 s stays at the end", PLAY_ONCE, FX_ONE, fx(2), 1, FX_ONE, 1, 0, fx(10)},
        {"loop, 1.25 s", PLAY_LOOP, FX_ONE, fx(1.25), 1, fx(0.25), 1, 1, fx(2.5)},
        {"loop in quarter steps", PLAY_LOOP, FX_ONE, fx(0.25), 5, fx(0.25), 1, 1, fx(2.5)},
        {"ping-pong, 1.25 s turns at the end", PLAY_PINGPONG, FX_ONE, fx(1.25), 1, FX_ONE, -1, 1,
         fx(10)},
        {"ping-pong runs back", PLAY_PINGPONG, FX_ONE, fx(0.25), 5, fx(0.75), -1, 1, fx(7.5)},
        {"ping-pong turns again at 0", PLAY_PINGPONG, FX_ONE, fx(0.75), 4, 0, 1, 1, 0},
        {"speed 0 holds the start", PLAY_LOOP, 0, fx(0.25), 3, 0, 1, 1, 0},
        {"half speed", PLAY_ONCE, fx(0.5), fx(0.25), 2, fx(0.25), 1, 1, fx(2.5)},
    };
    for (const Case& c : cases)
    {
        TwoKeys t;
        TrackPlayer p = {};
        track_player_start(&p, &t.track, c.mode, c.speed);
        FixVec4 pos = {};
        FixMat4 rot = {};
        Fixed scalar = 0;
        for (int i = 0; i < c.frames; i++)
            EXPECT_EQ(track_step(&p, c.dt, &pos, &rot, &scalar), 1) << c.what;
        EXPECT_EQ(p.time, c.time) << c.what;
        EXPECT_EQ(p.direction, c.direction) << c.what;
        EXPECT_EQ(p.playing, c.playing) << c.what;
        // A tolerance of one fixed unit allows for rounding in the interpolation.
        EXPECT_NEAR(pos.x, c.x, 1) << c.what;
        EXPECT_EQ(pos.y, fx(4)) << c.what;
        EXPECT_EQ(pos.w, FX_ONE) << c.what;
    }
}

TEST_F(TrackTest, AnglesAndScalarFollowTheKeys)
{
    TwoKeys t;
    TrackPlayer p = {};
    track_player_start(&p, &t.track, PLAY_ONCE, FX_ONE);
    FixVec4 pos = {};
    FixMat4 rot = {};
    Fixed scalar = 0;
    track_step(&p, FX_ONE, &pos, &rot, &scalar);
    // At time 1 the second key applies exactly: scalar 3, angle pi/2.
    EXPECT_EQ(scalar, fx(3));
    // A quarter turn about y: x maps to -z, z maps to x (row-major R).
    EXPECT_NEAR(rot.m[0], 0, 8);
    EXPECT_NEAR(rot.m[2], FX_ONE, 8);
    EXPECT_NEAR(rot.m[8], -FX_ONE, 8);
    EXPECT_NEAR(rot.m[5], FX_ONE, 8);

    track_player_start(&p, &t.track, PLAY_ONCE, FX_ONE);
    track_step(&p, fx(0.5), &pos, &rot, &scalar);
    EXPECT_EQ(scalar, fx(2));
    // Halfway through, the angle is pi/4 and the scalar is 2.
    EXPECT_NEAR(rot.m[0], fx(0.70710678), 16); // cos 45 degrees
}

TEST_F(TrackTest, KeysAtTheSameTimeGiveTheEarlierKey)
{
    TrackKey keys[3] = {
        {0, 0, 0, 0, 0, 0, 0, 0},
        {fx(0.5), fx(1), 0, 0, 0, 0, 0, 0},
        {fx(0.5), fx(9), 0, 0, 0, 0, 0, 0},
    };
    KeyframeTrack track = {};
    ASSERT_EQ(track_init(&track, keys, 3, FX_ONE), 1);
    TrackPlayer p = {};
    track_player_start(&p, &track, PLAY_ONCE, FX_ONE);
    FixVec4 pos = {};
    FixMat4 rot = {};
    Fixed scalar = 0;
    // Keys 1 and 2 share time 0.5. At 0.75 the player is past both, and the zero-length last span
    // yields key 1's x, not key 2's 9.
    track_step(&p, fx(0.75), &pos, &rot, &scalar);
    // Past the last key the search stops at the last pair, whose span is 0.
    EXPECT_EQ(p.current_key, 1);
    EXPECT_EQ(pos.x, fx(1));
}

TEST_F(TrackTest, BuilderRefusesShortOrUnorderedTracks)
{
    TrackKey keys[2] = {{FX_ONE, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}};
    KeyframeTrack track = {};
    // Tracks of one or zero keys are refused, as are keys in descending time; no refusal leaves
    // keys set.
    EXPECT_EQ(track_init(&track, keys, 1, FX_ONE), 0);
    EXPECT_EQ(track_init(&track, keys, 0, FX_ONE), 0);
    EXPECT_EQ(track_init(&track, keys, 2, FX_ONE), 0); // out of time order
    EXPECT_EQ(track.keys, nullptr);

    // A one-key track written by hand is skipped, never searched.
    KeyframeTrack one = {keys, 1, FX_ONE};
    TrackPlayer p = {};
    track_player_start(&p, &one, PLAY_LOOP, FX_ONE);
    FixVec4 pos = {7, 7, 7, 7};
    FixMat4 rot = {};
    Fixed scalar = 5;
    EXPECT_EQ(track_step(&p, fx(0.5), &pos, &rot, &scalar), 0);
    EXPECT_EQ(pos.x, 7);
    EXPECT_EQ(p.time, 0);
}

TEST_F(TrackTest, StoppedOrTracklessPlayersWriteNothing)
{
    TwoKeys t;
    TrackPlayer p = {};
    track_player_start(&p, &t.track, PLAY_ONCE, FX_ONE);
    p.playing = 2; // only exactly 1 plays
    FixVec4 pos = {3, 3, 3, 3};
    FixMat4 rot = {};
    Fixed scalar = 0;
    EXPECT_EQ(track_step(&p, fx(0.5), &pos, &rot, &scalar), 0);
    p.playing = 1;
    p.track = nullptr;
    EXPECT_EQ(track_step(&p, fx(0.5), &pos, &rot, &scalar), 0);
    EXPECT_EQ(pos.x, 3);
}

// Player i drives scene object i, but only for i below object_count. Player 1 runs at double
// speed: 0.25 s moves it to time 0.5, so x is 5 and the scalar is 2.
TEST_F(TrackTest, SceneObjectsFollowTheirPlayersUpToTheObjectCount)
{
    TwoKeys t;
    track_player_start(&g_track_players[0], &t.track, PLAY_ONCE, FX_ONE);
    track_player_start(&g_track_players[1], &t.track, PLAY_ONCE, fx(2));
    track_player_start(&g_track_players[2], &t.track, PLAY_ONCE, FX_ONE);

    tracks_update(fx(0.25), &g_world_scene); // no objects: nothing moves
    EXPECT_EQ(g_track_players[0].time, 0);

    g_world_scene.object_count = 2;
    tracks_update(fx(0.25), &g_world_scene);
    EXPECT_NEAR(g_world_scene.objects[0].position.x, fx(2.5), 1);
    EXPECT_NEAR(g_world_scene.objects[1].position.x, fx(5), 1);
    EXPECT_EQ(g_world_scene.objects[1].model.scalar, fx(2));
    EXPECT_EQ(g_world_scene.objects[2].position.x, 0);
    // Player 2 is past the count, so its clock never advances.
    EXPECT_EQ(g_track_players[2].time, 0);
}

// Three quarter-second ticks bring the path to 0.75 s: x 7.5, scalar 1 + 2 * 0.75 = 2.5. The
// velocity of 100 is ignored while the path flag is set.
TEST_F(TrackTest, AnEntityRidesItsPath)
{
    TwoKeys t;
    EntitySlot* e = &g_entities[3];
    e->flags = ENTITY_ACTIVE | ENTITY_PATH;
    e->velocity = {fx(100), 0, 0}; // the path overrides the motion step
    track_player_start(&e->path, &t.track, PLAY_ONCE, FX_ONE);
    for (int i = 0; i < 3; i++)
        entity_update(fx(0.25));
    EXPECT_NEAR(e->position.x, fx(7.5), 1);
    EXPECT_EQ(e->position.y, fx(4));
    EXPECT_EQ(e->scalar, fx(2.5));

    // Without the path flag the entity moves by its velocity alone.
    e->flags = ENTITY_ACTIVE;
    Fixed x = e->position.x;
    entity_update(fx(0.25));
    // The motion step adds velocity times dt: 100 * 0.25 = 25.
    EXPECT_EQ(e->position.x, x + fx(25));
}

} // namespace
