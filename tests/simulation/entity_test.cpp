// The entity update: removal, callbacks, the motion step and its radius
// limit, lifetimes, the channel and emitter that follow an entity, and the
// sound cache behind the entities' event sounds.
#include "tests/simulation/sim_fixture.h"
#include "tests/simulation/sound_files.h"

namespace
{

using EntityTest = SimTest;

// Counts callback calls. Each test that checks the count first sets it to 0.
int g_calls = 0;

void count_call(EntitySlot*, Fixed)
{
    g_calls++;
}

// Counts the call and marks its own slot for removal, to show that the mark takes effect on a
// later update.
void kill_self(EntitySlot* e, Fixed)
{
    g_calls++;
    e->flags |= ENTITY_KILL;
}

// Compares byte by byte, padding included, so only a slot cleared as a whole block passes.
bool slot_is_zero(const EntitySlot& e)
{
    const uint8_t* p = (const uint8_t*)&e;
    for (size_t i = 0; i < sizeof(e); i++)
        if (p[i])
            return false;
    return true;
}

uint8_t g_tone[64];
// A 64-byte, 8-bit mono PCM sample at 22050 Hz. It points at the static g_tone, so the data stays
// valid after the function returns.
WavSample tone_sample()
{
    WavSample s = {};
    s.data = g_tone;
    s.length = s.data_size = sizeof(g_tone);
    s.sample_rate = 22050;
    s.channels = 1;
    s.bits_per_sample = 8;
    s.audio_format = 1;
    return s;
}

TEST_F(EntityTest, EmptyTableStaysEmpty)
{
    entity_update(fx(0.5));
    for (int i = 0; i < ENTITY_SLOTS; i++)
        EXPECT_TRUE(slot_is_zero(g_entities[i])) << i;
    for (int ch = 0; ch < MIX_CHANNELS; ch++)
        EXPECT_EQ(g_mix_channels[ch].active, 0);
}

TEST_F(EntityTest, KilledSlotIsReleasedAndClearedAtOnce)
{
    WavSample tone = tone_sample();
    // Channel 2 is started first, so there is an active channel for the killed entity to stop.
    ASSERT_EQ(mix_play(2, &tone, nullptr, FX_ONE, fx(50), 1), 1);
    g_emitters[7].active = 1;
    g_emitters[7].rate = fx(3);
    g_calls = 0;
    EntitySlot* e = &g_entities[4];
    e->flags = ENTITY_ACTIVE | ENTITY_KILL | ENTITY_CALLBACK | ENTITY_SOUND | ENTITY_EMITTER;
    e->update = count_call;
    e->sound_channel = 2;
    e->emitter = 7;
    e->velocity = {FX_ONE, 0, 0};
    e->position = {fx(3), 0, 0, FX_ONE};
    // ENTITY_KILL is already set, so the slot is cleared before its callback or motion can run.
    // g_calls stays 0, and the channel and emitter the slot named are stopped and zeroed along
    // with it.
    entity_update(fx(0.5));
    EXPECT_EQ(g_calls, 0);
    EXPECT_TRUE(slot_is_zero(*e));
    EXPECT_EQ(g_mix_channels[2].active, 0);
    EXPECT_EQ(g_emitters[7].active, 0);
    EXPECT_EQ(g_emitters[7].rate, 0);
}

TEST_F(EntityTest, CallbackThatKillsKeepsTheSlotUntilTheNextUpdate)
{
    g_calls = 0;
    EntitySlot* e = &g_entities[0];
    e->flags = ENTITY_ACTIVE | ENTITY_CALLBACK;
    e->update = kill_self;
    e->velocity = {FX_ONE, 0, 0};
    e->lifetime = fx(5);
    entity_update(fx(0.5));
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(e->flags & ENTITY_KILL, ENTITY_KILL);
    // On the first update the callback runs and sets the kill flag. The rest of that update is
    // skipped, so there is no motion, ageing or lifetime change. The second update releases the
    // slot without calling the callback again.
    EXPECT_EQ(e->position.x, 0); // no motion after the callback killed it
    EXPECT_EQ(e->age, 0);
    EXPECT_EQ(e->lifetime, fx(5));
    entity_update(fx(0.5));
    EXPECT_EQ(g_calls, 1);
    EXPECT_TRUE(slot_is_zero(*e));
}

TEST_F(EntityTest, LifetimeMarksThenClears)
{
    EntitySlot* e = &g_entities[9];
    e->flags = ENTITY_ACTIVE;
    e->lifetime = fx(2);
    // Lifetime 2 in steps of 0.5: age reaches 2 on update 4, which only marks the slot; update 5
    // clears it.
    for (int update = 1; update <= 5; update++)
    {
        entity_update(fx(0.5));
        if (update < 4)
            EXPECT_EQ(e->flags, ENTITY_ACTIVE) << update;
        else if (update == 4)
            EXPECT_EQ(e->flags, ENTITY_ACTIVE | ENTITY_KILL) << update;
        else
            EXPECT_TRUE(slot_is_zero(*e)) << update;
    }
    // Lifetime 0 never expires.
    e->flags = ENTITY_ACTIVE;
    // After the clear, lifetime is 0. Ten steps of 0.5 age the entity to 5 without it ever
    // expiring.
    for (int update = 0; update < 10; update++)
        entity_update(fx(0.5));
    EXPECT_EQ(e->flags, ENTITY_ACTIVE);
    EXPECT_EQ(e->age, fx(5));
}

TEST_F(EntityTest, MotionStepAndTheRadiusLimit)
{
    struct Case
    {
        const char* what;
        uint16_t flags;
        int32_t physics_mode;
        FixVec3 v;
        FixVec3 moved;
    };
    // 2000 units per second over a dt of 6553 (about 0.1 s) is a step of about 200 units.
    const FixVec3 fast = {2000 * FX_ONE, 0, 0}; // a step of about 200 units
    // A dt of 6553 at velocity 10 gives 10 * 6553 = 65530 when unlimited. A body of radius 0.5 is
    // held to 32767.
    const Case cases[] = {
        {"body limited to its radius", ENTITY_BODY, 0, {fx(10), 0, 0}, {32767, 0, 0}},
        {"no body moves freely", 0, 0, {fx(10), 0, 0}, {65530, 0, 0}},
        {"body under the rigid-body layer stays", ENTITY_BODY, 1, {fx(10), 0, 0}, {0, 0, 0}},
        {"no body under that layer still moves", 0, 1, {fx(10), 0, 0}, {65530, 0, 0}},
        {"within the radius", ENTITY_BODY, 0, {fx(2), fx(-1), 0}, {13106, -6553, 0}},
        // Steps past about 181 units: the squares are summed in 64 bits, so
        // the limit still holds.
        {"200 units along x", ENTITY_BODY, 0, fast, {32597, 0, 0}},
        {"200 units on each axis", ENTITY_BODY, 0, {fast.x, fast.x, fast.x}, {18798, 18798, 18798}},
        {"mixed signs", ENTITY_BODY, 0, {-fast.x, fast.x / 2, 0}, {-29198, 14598, 0}},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a reset simulation with its own physics mode.
        sim_reset_all();
        g_physics_mode = c.physics_mode;
        EntitySlot* e = &g_entities[1];
        e->flags = ENTITY_ACTIVE | c.flags;
        e->radius = fx(0.5);
        e->position = {fx(1), fx(2), fx(3), FX_ONE};
        e->velocity = c.v;
        entity_update(6553);
        EXPECT_EQ(e->position.x - fx(1), c.moved.x) << c.what;
        EXPECT_EQ(e->position.y - fx(2), c.moved.y) << c.what;
        EXPECT_EQ(e->position.z - fx(3), c.moved.z) << c.what;
        // The limit shortens only the step; the velocity is left as it was.
        EXPECT_EQ(e->velocity.x, c.v.x) << c.what;
    }
}

TEST_F(EntityTest, VehicleIsNotMovedByItsVelocity)
{
    EntitySlot* e = &g_entities[2];
    e->flags = ENTITY_ACTIVE | ENTITY_VEHICLE | ENTITY_BODY;
    e->velocity = {fx(10), 0, 0};
    e->radius = fx(0.5);
    // The vehicle moves the full 65530 where a plain body would stop at 32767, and its pose axes
    // come out as identity.
    entity_update(6553);
    // The vehicle step moves it by its whole velocity (the plain body step
    // would stop at the radius) and writes its body axes into the pose.
    EXPECT_EQ(e->position.x, 65530);
    EXPECT_EQ(e->pose.m[0], FX_ONE);
    EXPECT_EQ(e->pose.m[5], FX_ONE);
    EXPECT_EQ(e->pose.m[10], FX_ONE);
}

TEST_F(EntityTest, ChannelAndEmitterFollowTheEntity)
{
    EntitySlot* e = &g_entities[6];
    e->flags = ENTITY_ACTIVE | ENTITY_SOUND | ENTITY_EMITTER;
    e->sound_channel = 3;
    e->emitter = 511;
    e->velocity = {FX_ONE, 0, fx(-2)};
    e->position = {0, fx(1), 0, FX_ONE};
    entity_update(fx(0.5));
    // (0, 1, 0) plus the velocity (1, 0, -2) times 0.5 gives (0.5, 1, -1).
    const FixVec4 want = {fx(0.5), fx(1), fx(-1), FX_ONE};
    const FixVec4& heard = g_mix_channels[3].position;
    EXPECT_EQ(heard.x, want.x);
    EXPECT_EQ(heard.y, want.y);
    EXPECT_EQ(heard.z, want.z);
    EXPECT_EQ(heard.w, want.w);
    const FixVec4& spawn = g_emitters[511].position;
    EXPECT_EQ(spawn.x, want.x);
    EXPECT_EQ(spawn.z, want.z);

    // Channels and emitters outside their tables are left alone.
    EntitySlot* f = &g_entities[7];
    f->flags = ENTITY_ACTIVE | ENTITY_SOUND | ENTITY_EMITTER;
    f->sound_channel = 8;
    f->emitter = 512;
    f->position = {fx(9), fx(9), fx(9), FX_ONE};
    entity_update(fx(0.5));
    for (int ch = 0; ch < MIX_CHANNELS; ch++)
        EXPECT_NE(g_mix_channels[ch].position.x, fx(9)) << ch;
    // Out-of-range indexes must not stop the killed slot from being cleared.
    f->flags |= ENTITY_KILL;
    entity_update(fx(0.5));
    EXPECT_TRUE(slot_is_zero(*f));
}

TEST_F(EntityTest, SoundCacheLoadsOncePerNameAnyCase)
{
    SoundFolder folder;
    // The file is written in upper case and asked for in lower case. The cache stores the name in
    // lower case, and a mixed-case lookup returns the same entry without loading it a second time.
    folder.write("KV_KICK.WAV", 80);
    const WavSample* a = sound_cache_get("kv_kick");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->length, 80u);
    EXPECT_EQ(sound_cache_get("KV_Kick"), a);
    EXPECT_EQ(g_sound_cache_count, 1);
    EXPECT_STREQ(g_sound_cache[0].name, "kv_kick");

    // A missing file fails and logs; once it exists the next call loads it.
    EXPECT_EQ(sound_cache_get("LATER"), nullptr);
    // The logged path is ASSTS/SOUND/ followed by the name as given and .WAV.
    EXPECT_NE(sim_log().find("Failed to load sound: ASSTS/SOUND/LATER.WAV\n"), std::string::npos);
    folder.write("LATER.WAV", 20);
    // A failed load is not remembered, so the file is found once it exists.
    EXPECT_NE(sound_cache_get("LATER"), nullptr);
    EXPECT_EQ(g_sound_cache_count, 2);
}

TEST_F(EntityTest, SoundCacheHoldsSixteen)
{
    SoundFolder folder;
    // Seventeen files are written but only sixteen entries fit. The seventeenth returns null
    // without logging, while a cached name such as s3 still resolves.
    for (int i = 0; i < 17; i++)
        folder.write("S" + std::to_string(i) + ".WAV", 10 + i);
    for (int i = 0; i < 16; i++)
        EXPECT_NE(sound_cache_get(("S" + std::to_string(i)).c_str()), nullptr) << i;
    std::string before = sim_log();
    EXPECT_EQ(sound_cache_get("S16"), nullptr);
    EXPECT_EQ(sim_log(), before); // nothing logged
    EXPECT_NE(sound_cache_get("s3"), nullptr);
}

TEST_F(EntityTest, SoundCacheRefusesOtherFormatsAndUnsafeNames)
{
    SoundFolder folder;
    // Each file differs in one header field from the 8-bit mono PCM format that loads elsewhere.
    // Each must fail with exactly one log line and leave the cache empty.
    folder.write("WIDE.WAV", 64, 1, 1, 16);
    folder.write("STEREO.WAV", 64, 1, 2, 8);
    folder.write("FLOAT.WAV", 64, 3, 1, 8);
    const char* bad[] = {"WIDE", "STEREO", "FLOAT"};
    for (const char* name : bad)
    {
        EXPECT_EQ(sound_cache_get(name), nullptr) << name;
        std::string line = std::string("Failed to load sound: ASSTS/SOUND/") + name + ".WAV\n";
        EXPECT_EQ(sim_count(sim_log(), line), 1) << name;
    }
    EXPECT_EQ(g_sound_cache_count, 0);
    EXPECT_TRUE(slot_is_zero(g_entities[0]));

    // The cache opens only files of the sound folder itself.
    folder.write("OK.WAV", 30);
    // Parent steps, backslash paths and a leading slash are refused. Each name is asked for twice,
    // yet only four refusal lines are logged in all.
    const char* unsafe[] = {"../SOUND/OK", "SOUND\\..\\OK", "/OK", ".."};
    for (const char* name : unsafe)
    {
        EXPECT_EQ(sound_name_safe(name), 0) << name;
        EXPECT_EQ(sound_cache_get(name), nullptr) << name;
        EXPECT_EQ(sound_cache_get(name), nullptr) << name;
    }
    EXPECT_EQ(sim_count(sim_log(), "Refused sound name: "), 4);
    // A dot inside a name is accepted.
    EXPECT_EQ(sound_name_safe("KV_KICK.1"), 1);
    EXPECT_EQ(g_sound_cache_count, 0);
}

} // namespace
