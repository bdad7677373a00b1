// Vertex-animated models: the morph between key frames, the rebuilt
// normals, the blend-in, sound events heard through the mixer's channels
// in both the scene-object and the entity form, and the refusals of data
// that would be read out of bounds.
#include <stdlib.h>

#include "tests/simulation/sim_fixture.h"
#include "tests/simulation/sound_files.h"

namespace
{

// Clip 0: keys 0..7 every 0.125 s over 1.0 s; clip 1: keys 8..11 every
// 0.25 s over 1.0 s. Key k puts every vertex at y = k. Triangle (0, 1, 2)
// faces down; (0, 1, 9) is out of range; vertex 3 belongs to no triangle.
struct MorphModel
{
    ModelRecord m = {};
    AnimSet set = {};
    // 8192 is 0.125 s, so one second is 65536 in Fixed. Times restart at 0 for each clip: key 9,
    // clip 1's second key, is at 16384.
    Fixed times[12];
    // Twelve keys of four vertices of x, y, z. Vertex v of key k starts at (k*4 + v)*3.
    Fixed frames[12 * 4 * 3];
    FixVec4 current[4] = {};
    FixVec4 normals[4] = {};
    // Index 9 lies past the four vertices. The first test still expects vertices 0..2 to carry the
    // normal of (0, 1, 2) alone.
    uint16_t indices[6] = {0, 1, 2, 0, 1, 9};
    // Room for eight events, filled in order by event(). No test here adds more than six.
    AnimEvent events[8] = {};

    MorphModel()
    {
        static const Fixed base_x[4] = {0, FX_ONE, 0, 2 * FX_ONE};
        static const Fixed base_z[4] = {0, 0, FX_ONE, 2 * FX_ONE};
        for (int k = 0; k < 12; k++)
        {
            // Worked: key 5 sits at 5 * 8192 = 40960 (0.625 s), and key 10 at 2 * 16384 = 32768.
            times[k] = k < 8 ? k * 8192 : (k - 8) * 16384;
            for (int v = 0; v < 4; v++)
            {
                frames[(k * 4 + v) * 3] = base_x[v];
                // y equals the key number, so an interpolated y reads off the fractional key
                // directly. Halfway between keys 2 and 3 it is 2.5.
                frames[(k * 4 + v) * 3 + 1] = k * FX_ONE;
                frames[(k * 4 + v) * 3 + 2] = base_z[v];
            }
        }
        // first_key and key_count come first: clip 0 spans keys 0..7, clip 1 keys 8..11.
        set.clips[0] = {0, 8, FX_ONE, {}};
        set.clips[1] = {8, 4, FX_ONE, {}};
        set.clip_count = 2;
        set.key_count = 12;
        set.vertex_count = 4;
        set.key_times = times;
        set.vertex_frames = frames;
        set.events = events;
        m.vertex_count = 4;
        m.index_count = 6;
        m.indices = indices;
        m.current_vertices = current;
        m.current_normals = normals;
        m.current_set = &set;
    }
    // Stepping fills previous_vertices, which the first test checks is non-null afterwards. The
    // model owns it, and it is freed here.
    ~MorphModel()
    {
        free(m.previous_vertices);
    }

    void event(int frame, const char* sound, uint16_t kind = ANIM_EVENT_SOUND)
    {
        AnimEvent* e = &events[set.event_count++];
        e->frame = (uint16_t)frame;
        e->kind = kind;
        // Zero-padded; a name of 12 characters has no terminator.
        size_t n = strlen(sound) < sizeof(e->sound) ? strlen(sound) : sizeof(e->sound);
        memset(e->sound, 0, sizeof(e->sound));
        memcpy(e->sound, sound, n);
    }
};

// Sounds EV0..EV11, each 100 + frame samples long, so a channel's sample
// tells which event started it.
struct EventSounds : SoundFolder
{
    EventSounds()
    {
        // Lengths run 100..111 samples. heard() subtracts 100 to get the frame back.
        for (int f = 0; f < 12; f++)
            write("EV" + std::to_string(f) + ".WAV", 100 + f);
    }
};

// The frames whose sounds were started, read from channels 4, 5, ... in
// the order they were used.
std::vector<int> heard(int count)
{
    std::vector<int> out;
    for (int i = 0; i < count; i++)
    {
        // Gives -1 for an idle channel, or for an active channel with no sample.
        const MixerChannel& c = g_mix_channels[4 + i];
        out.push_back(c.active && c.sample ? (int)c.sample->length - 100 : -1);
    }
    return out;
}

std::string name_of(int frame)
{
    return "EV" + std::to_string(frame);
}

using AnimTest = SimTest;

TEST_F(AnimTest, MorphsBetweenKeyFramesAndRebuildsNormals)
{
    MorphModel mm;
    AnimPlayer p = {};
    ASSERT_EQ(anim_player_start(&p, &mm.m, 0, PLAY_ONCE, FX_ONE), 1);
    // 20480 / 8192 = 2.5 keys, so the player is on key 2 and halfway to key 3.
    anim_step(&p, &mm.m, 20480, nullptr, ANIM_FORM_SCENE); // 0.3125 s: halfway from key 2 to 3
    EXPECT_EQ(p.current_key, 2);
    static const Fixed base_x[4] = {0, FX_ONE, 0, 2 * FX_ONE};
    for (int v = 0; v < 4; v++)
    {
        EXPECT_EQ(mm.current[v].x, base_x[v]) << v;
        EXPECT_EQ(mm.current[v].y, fx(2.5)) << v;
        EXPECT_EQ(mm.current[v].w, FX_ONE) << v;
    }
    // Vertices 0..2 take the unit normal of (0, 1, 2), pointing down. w is 0, as for a direction.
    for (int v = 0; v < 3; v++)
    {
        EXPECT_EQ(mm.normals[v].x, 0) << v;
        EXPECT_EQ(mm.normals[v].y, -FX_ONE) << v;
        EXPECT_EQ(mm.normals[v].z, 0) << v;
        EXPECT_EQ(mm.normals[v].w, 0) << v;
    }
    EXPECT_EQ(mm.normals[3].y, FX_ONE); // no triangle: straight up
    // The previous pose is the one before this step (all zero).
    ASSERT_NE(mm.m.previous_vertices, nullptr);
    EXPECT_EQ(mm.m.previous_vertices[1].x, 0);

    // The second step brings the time to 40960, exactly key 5. The previous pose now holds the 2.5
    // pose from the first step.
    anim_step(&p, &mm.m, 20480, nullptr, ANIM_FORM_SCENE); // 0.625 s: key 5
    EXPECT_EQ(mm.current[0].y, fx(5));
    EXPECT_EQ(mm.m.previous_vertices[0].y, fx(2.5));
    EXPECT_EQ(mm.m.previous_vertices[1].x, FX_ONE);
}

TEST_F(AnimTest, TiltedFaceGivesAUnitNormal)
{
    MorphModel mm;
    mm.current[0] = {0, 0, 0, FX_ONE};
    mm.current[1] = {0, 0, FX_ONE, FX_ONE};
    mm.current[2] = {FX_ONE, FX_ONE, 0, FX_ONE};
    // An index count of 3 drops the out-of-range triangle, so only (0, 1, 2) shapes the normals.
    // Vertex 2 must then share vertex 0's normal.
    mm.m.index_count = 3;
    mesh_rebuild_normals(&mm.m);
    // Face (-1, 1, 0) over its length: 65536 / sqrt 2.
    EXPECT_NEAR(mm.normals[0].x, -46341, 1);
    EXPECT_NEAR(mm.normals[0].y, 46341, 1);
    EXPECT_EQ(mm.normals[0].z, 0);
    EXPECT_EQ(mm.normals[2].y, mm.normals[0].y);
}

TEST_F(AnimTest, BlendsInFromTheSourcePose)
{
    MorphModel mm;
    FixVec4 source[4] = {};
    mm.m.blend_source = source;
    AnimPlayer p = {};
    ASSERT_EQ(anim_player_start(&p, &mm.m, 0, PLAY_ONCE, FX_ONE), 1);
    // The blend is set by hand after the start: over 0.5 s it moves from the all-zero source pose
    // to the clip's pose.
    p.blend_length = fx(0.5);
    // At 0.25 s the clip is on key 2 (y = 2), and half the blend gives y = 1. Vertex 1's x is half
    // of FX_ONE.
    anim_step(&p, &mm.m, fx(0.25), nullptr, ANIM_FORM_SCENE); // key 2, half blended
    EXPECT_EQ(mm.current[0].y, fx(1));
    EXPECT_EQ(mm.current[1].x, fx(0.5));
    // At 0.5 s the blend reaches its length, and both blend fields reset to 0. The pose is key 4
    // (0.5 / 0.125) with no mix.
    anim_step(&p, &mm.m, fx(0.25), nullptr, ANIM_FORM_SCENE); // blend over: pure key 4
    EXPECT_EQ(mm.current[0].y, fx(4));
    EXPECT_EQ(p.blend_length, 0);
    EXPECT_EQ(p.blend_time, 0);
}

TEST_F(AnimTest, SceneObjectEventsPlayOnTheMixerChannels)
{
    EventSounds sounds;
    struct Case
    {
        const char* what;
        int32_t mode;
        int start_key;
        Fixed start_time;
        int direction;
        Fixed dt;
        std::vector<int> events;
        std::vector<int> fired;
    };
    // events lists the frames that carry sounds, and fired lists the channel contents expected
    // from channel 4 on. Example, "key 3 to 5": 0.375 + 0.25 = 0.625 is key 5, so frames 4 and 5
    // fire, but not 3, the start key, nor 6. In "same key", 0.4375 is still key 3 and nothing
    // fires.
    const Case cases[] = {
        {"key 3 to 5", PLAY_ONCE, 3, fx(0.375), 1, fx(0.25), {3, 4, 5, 6}, {4, 5}},
        {"loop wraps 6 to 1", PLAY_LOOP, 6, fx(0.8125), 1, fx(0.375), {0, 1, 2, 6, 7}, {0, 1, 7}},
        {"same key", PLAY_ONCE, 3, fx(0.375), 1, fx(0.0625), {3, 4}, {}},
        {"backward 5 to 3", PLAY_ONCE, 5, fx(0.625), -1, fx(0.25), {2, 3, 4, 5}, {3, 4}},
        {"backward to the start", PLAY_ONCE, 5, fx(0.625), -1, fx(1), {1, 6, 7}, {1, 6, 7}},
    };
    for (const Case& c : cases)
    {
        sim_reset_all();
        MorphModel mm;
        for (int f : c.events)
            mm.event(f, name_of(f).c_str());
        mm.event(4, "EV9", 2); // another kind: never acts
        g_world_scene.object_count = 1;
        SceneObject* o = &g_world_scene.objects[0];
        // The model is copied into the scene object, so the pose it makes belongs to o->model.
        // MorphModel's destructor frees only mm.m, so o->model's copy is freed at the end of each
        // case.
        o->model = mm.m;
        o->position = {fx(5), fx(6), fx(7), FX_ONE};
        AnimPlayer* p = &g_anim_players[0];
        // The start puts the player on clip 0. Key, time and direction are then overwritten to
        // place it mid-clip for the case.
        ASSERT_EQ(anim_player_start(p, &o->model, 0, c.mode, FX_ONE), 1) << c.what;
        p->current_key = (uint16_t)c.start_key;
        p->time = c.start_time;
        p->direction = (int8_t)c.direction;

        anim_models_update(c.dt, &g_world_scene);

        // One channel past the fired ones must stay idle, which shows no extra sound started.
        EXPECT_EQ(heard((int)c.fired.size() + 1),
                  [&]
                  {
                      std::vector<int> want = c.fired;
                      want.push_back(-1); // the next channel stays silent
                      return want;
                  }())
            << c.what;
        for (size_t i = 0; i < c.fired.size(); i++)
        {
            // Each sound takes the object's position (y = 6 is checked), an outer radius of 50 and
            // no loop.
            EXPECT_EQ(g_mix_channels[4 + i].position.y, fx(6)) << c.what;
            EXPECT_EQ(g_mix_channels[4 + i].outer_radius, fx(50)) << c.what;
            EXPECT_EQ(g_mix_channels[4 + i].loop, 0) << c.what;
        }
        // The scene-form counter ends one past the last channel used.
        EXPECT_EQ(g_anim_event_channel, 4 + (int)c.fired.size()) << c.what;
        free(o->model.previous_vertices);
        o->model.previous_vertices = nullptr;
    }
}

TEST_F(AnimTest, EventChannelRunsFourToSevenAndTheSceneFormLogs)
{
    EventSounds sounds;
    MorphModel mm;
    for (int f = 1; f <= 6; f++)
        mm.event(f, name_of(f).c_str());
    AnimPlayer p = {};
    ASSERT_EQ(anim_player_start(&p, &mm.m, 0, PLAY_ONCE, FX_ONE), 1);
    FixVec4 at = {1, 2, 3, FX_ONE};
    // fx(0.75) is key 6. Six sounds fill channels 4..7 and then wrap to 4 and 5, so channels 4 and
    // 5 end up holding EV5 and EV6 and the counter sits at 6. The entity counter stays at 4.
    anim_step(&p, &mm.m, fx(0.75), &at, ANIM_FORM_SCENE); // keys 0 -> 6: six events
    // Channels 4, 5, 6, 7, then 4 and 5 again.
    EXPECT_EQ(heard(4), (std::vector<int>{5, 6, 3, 4}));
    EXPECT_EQ(g_anim_event_channel, 6);
    EXPECT_EQ(g_entity_event_channel, 4);
    std::string log = sim_log();
    // Each log line gives the name, the frame, the frame local to the clip, and the key range of
    // the step.
    EXPECT_NE(log.find("Anim evt EV1 at 1 (local 1, 0->6)\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Anim evt EV6 at 6 (local 6, 0->6)\n"), std::string::npos) << log;
}

TEST_F(AnimTest, EntityFormCountsFramesOutsideTheClip)
{
    EventSounds sounds;
    // Clip 1 covers keys 8..11; frame 2 lies before it, frame 13 after it.
    for (int form = 0; form < 2; form++)
    {
        sim_reset_all();
        MorphModel mm;
        mm.event(2, "EV2");
        mm.event(13, "EV11");
        AnimPlayer p = {};
        // Key 3 of clip 1 at 0.875 s, plus 0.25, goes past the one-second clip and wraps to 0.125.
        // That is halfway from key 8 to key 9, so y is 8.5.
        ASSERT_EQ(anim_player_start(&p, &mm.m, 1, PLAY_LOOP, FX_ONE), 1);
        p.current_key = 3;
        p.time = fx(0.875);
        if (form == ANIM_FORM_SCENE)
        {
            anim_step(&p, &mm.m, fx(0.25), nullptr, ANIM_FORM_SCENE); // wraps 3 -> 0
            // In the scene form neither event fires, since both frames lie outside keys 8..11.
            EXPECT_EQ(heard(1), std::vector<int>{-1});
        }
        else
        {
            EntitySlot* e = &g_entities[0];
            // The entity form is stepped by entity_update through these flags. Its sounds sit at
            // the entity's position and advance g_entity_event_channel, leaving the scene counter
            // at 4.
            e->flags = ENTITY_ACTIVE | ENTITY_MODEL | ENTITY_VERTEX_ANIM;
            e->model = &mm.m;
            e->anim = p;
            e->position = {fx(-3), 0, 0, FX_ONE};
            entity_update(fx(0.25));
            EXPECT_EQ(e->anim.current_key, 0);
            EXPECT_EQ(heard(3), (std::vector<int>{2, 11, -1}));
            EXPECT_EQ(g_mix_channels[4].position.x, fx(-3));
            EXPECT_EQ(g_entity_event_channel, 6);
            EXPECT_EQ(g_anim_event_channel, 4);
            EXPECT_EQ(mm.current[0].y, fx(8.5)); // clip 1's key 0 -> 1, halfway
        }
    }
    EXPECT_EQ(sim_log().find("Anim evt"), std::string::npos);
}

TEST_F(AnimTest, MissingAndRefusedSoundsPlayNothing)
{
    EventSounds sounds;
    MorphModel mm;
    mm.event(1, "NOPE");
    // Names holding a slash, a backslash or ".." are refused. A plain name is loaded as
    // ASSTS/SOUND/NAME.WAV.
    mm.event(2, "../SOUND/EV3"); // would reach ASSTS/SOUND/EV3.WAV if opened
    mm.event(3, "..\\EV3");
    mm.event(4, "SOUND/EV4");
    AnimPlayer p = {};
    ASSERT_EQ(anim_player_start(&p, &mm.m, 0, PLAY_LOOP, FX_ONE), 1);
    // 0.625 s is key 5, passing frames 1..4. The second step reaches 1.375 s, wraps, and passes
    // them again. NOPE's load failure is logged both times, but each refused name is logged only
    // once, and nothing enters the sound cache.
    anim_step(&p, &mm.m, fx(0.625), nullptr, ANIM_FORM_SCENE); // fires 1..4
    anim_step(&p, &mm.m, fx(0.75), nullptr, ANIM_FORM_SCENE);  // wraps: fires 1..4 again
    for (int ch = 0; ch < MIX_CHANNELS; ch++)
        EXPECT_EQ(g_mix_channels[ch].active, 0) << ch;
    EXPECT_EQ(g_anim_event_channel, 4);
    std::string log = sim_log();
    EXPECT_EQ(sim_count(log, "Anim evt NOPE triggered, but sound failed to load!\n"), 2) << log;
    EXPECT_EQ(sim_count(log, "Failed to load sound: ASSTS/SOUND/NOPE.WAV\n"), 2) << log;
    EXPECT_EQ(sim_count(log, "Refused sound name: ../SOUND/EV3\n"), 1) << log;
    EXPECT_EQ(sim_count(log, "Refused sound name: ..\\EV3\n"), 1) << log;
    EXPECT_EQ(sim_count(log, "Refused sound name: SOUND/EV4\n"), 1) << log;
    EXPECT_EQ(sim_count(log, "Refused"), 3) << log;
    EXPECT_EQ(sim_count(log, "EV3 triggered"), 0) << log;
    EXPECT_EQ(g_sound_cache_count, 0);

    // The entity form names its own failure.
    sim_reset_all();
    MorphModel em;
    em.event(1, "NOPE");
    EntitySlot* e = &g_entities[5];
    e->flags = ENTITY_ACTIVE | ENTITY_MODEL | ENTITY_VERTEX_ANIM;
    e->model = &em.m;
    ASSERT_EQ(anim_player_start(&e->anim, &em.m, 0, PLAY_ONCE, FX_ONE), 1);
    entity_update(fx(0.25));
    EXPECT_NE(sim_log().find("Ent evt NOPE triggered, but sound failed to load!\n"),
              std::string::npos);
    // A failed load takes no channel, so the entity counter stays at 4.
    EXPECT_EQ(g_entity_event_channel, 4);
}

TEST_F(AnimTest, DataThatWouldReadOutOfBoundsIsRefused)
{
    struct Case
    {
        const char* what;
        void (*spoil)(MorphModel*);
    };
    // Each case breaks one bound: nine clips, a clip of one key, clip 1 reaching keys 9..12 of a
    // 12-key set, or five set vertices against four model vertices.
    const Case cases[] = {
        {"nine clips", [](MorphModel* mm) { mm->set.clip_count = 9; }},
        {"a clip of one key", [](MorphModel* mm) { mm->set.clips[1].key_count = 1; }},
        {"a clip past the set's keys", [](MorphModel* mm) { mm->set.clips[1].first_key = 9; }},
        {"more vertices than the model", [](MorphModel* mm) { mm->set.vertex_count = 5; }},
    };
    for (const Case& c : cases)
    {
        MorphModel mm;
        EXPECT_EQ(anim_set_check(&mm.set, &mm.m), 1) << c.what;
        c.spoil(&mm);
        EXPECT_EQ(anim_set_check(&mm.set, &mm.m), 0) << c.what;
        AnimPlayer p = {};
        EXPECT_EQ(anim_player_start(&p, &mm.m, 0, PLAY_LOOP, FX_ONE), 0) << c.what;
        EXPECT_EQ(p.playing, 0) << c.what;
        // A player started by hand on such a set is not stepped.
        p = {1, 1, PLAY_LOOP, 0, FX_ONE, 1, 0, 0, 0};
        anim_step(&p, &mm.m, fx(0.5), nullptr, ANIM_FORM_SCENE);
        EXPECT_EQ(p.time, 0) << c.what;
        EXPECT_EQ(mm.current[0].y, 0) << c.what;
    }

    MorphModel mm;
    AnimPlayer p = {};
    // Clip indexes 2, 8 and -1 are all refused for a set of two clips.
    EXPECT_EQ(anim_player_start(&p, &mm.m, 2, PLAY_LOOP, FX_ONE), 0); // only two clips
    EXPECT_EQ(anim_player_start(&p, &mm.m, 8, PLAY_LOOP, FX_ONE), 0);
    EXPECT_EQ(anim_player_start(&p, &mm.m, -1, PLAY_LOOP, FX_ONE), 0);
    // Even with eight clips, index 8 is one past the last, and the step leaves the time at 0.
    mm.set.clip_count = 8;
    p = {8, 1, PLAY_LOOP, 0, FX_ONE, 1, 0, 0, 0}; // clip index 8, by hand
    anim_step(&p, &mm.m, fx(0.5), nullptr, ANIM_FORM_SCENE);
    EXPECT_EQ(p.time, 0);
}

TEST_F(AnimTest, WithoutKeyFramesTheClockRunsButNothingMorphs)
{
    MorphModel mm;
    // With no key frames, the scene form still advances time and key (0.5 s is key 4) but writes
    // no pose.
    mm.set.vertex_frames = nullptr;
    AnimPlayer p = {};
    ASSERT_EQ(anim_player_start(&p, &mm.m, 0, PLAY_ONCE, FX_ONE), 1);
    anim_step(&p, &mm.m, fx(0.5), nullptr, ANIM_FORM_SCENE);
    EXPECT_EQ(p.time, fx(0.5));
    EXPECT_EQ(p.current_key, 4);
    EXPECT_EQ(mm.current[0].y, 0);
    // The entity form needs the frames before it steps at all.
    AnimPlayer q = {};
    ASSERT_EQ(anim_player_start(&q, &mm.m, 0, PLAY_ONCE, FX_ONE), 1);
    anim_step(&q, &mm.m, fx(0.5), nullptr, ANIM_FORM_ENTITY);
    EXPECT_EQ(q.time, 0);
}

} // namespace
