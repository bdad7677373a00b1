// The match sound bank and the crowd director, checked on the mixer's channels.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "../match/match_fixture.h"
#include "platform/engine.h"
#include "platform/mixer.h"
#include "presentation/match_sound.h"
#include "presentation/sound_bank.h"
#include "shell/shell_state.h"
#include "temp_dir.h"
#include "tests/game_folder.h"

namespace
{

// A RIFF file of 8-bit mono PCM (or whatever the arguments say).
void write_wav(const std::filesystem::path& path, uint32_t samples, uint16_t bits = 8,
               uint16_t channels = 1)
{
    // Creates the folder first, because a fresh temp dir has no ASSTS/SOUND under it and the
    // ofstream below cannot create folders.
    std::filesystem::create_directories(path.parent_path());
    // Bytes of PCM data: samples times bytes per sample times channels; for example 1000 samples
    // at 16 bits mono give 2000 bytes, and 0 samples give an empty data chunk.
    uint32_t data_size = samples * (bits / 8) * channels;
    std::vector<uint8_t> b;
    auto put = [&](const void* p, size_t n)
    { b.insert(b.end(), (const uint8_t*)p, (const uint8_t*)p + n); };
    auto put32 = [&](uint32_t v) { put(&v, 4); };
    auto put16 = [&](uint16_t v) { put(&v, 2); };
    put("RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: 4 for "WAVE", 8 + 16 for the fmt
    // chunk and 8 for the data header make 36, plus the data. The whole file is therefore 44 +
    // data_size bytes.
    put32(36 + data_size);
    put("WAVEfmt ", 8);
    // A 16-byte fmt body with format tag 1 (PCM), followed by channels, rate, byte rate, block
    // align and bits in that order.
    put32(16);
    put16(1);
    put16(channels);
    put32(22050);
    // Byte rate is the rate times the block align, e.g. 22050 × 2 = 44100 for 16-bit mono.
    put32(22050 * (bits / 8) * channels);
    put16((uint16_t)((bits / 8) * channels));
    put16(bits);
    put("data", 4);
    put32(data_size);
    // Every byte follows a sawtooth from 108 to 147 around the 8-bit midpoint 128, repeating every
    // 40 bytes, whatever the bit depth.
    for (uint32_t i = 0; i < data_size; i++)
        b.push_back((uint8_t)(128 + (i % 40) - 20));
    std::ofstream f(path, std::ios::binary);
    f.write((const char*)b.data(), (std::streamsize)b.size());
}

// One call of the loader's progress callback, kept in call order in g_reports.
struct Progress
{
    int percent;
    std::string title, detail;
};
std::vector<Progress> g_reports;

// Copies both strings, so the report outlives the loader's buffers.
void record_progress(int percent, const char* title, const char* detail)
{
    g_reports.push_back({percent, title, detail});
}

// The synthesis noise and the chant choice draw from it; taken before main.
const uint32_t LOAD_TIME_SOUND_RNG = g_sound_rng;

// The sound bank's globals a test writes, as it found them.
struct SoundBankState
{
    // Mirrors of the globals with the same names, so a test can change them freely and TearDown
    // puts them back.
    int32_t ready, next_voice, last_chant, chant_active, music_category;
    float gain, chant_timer;
    uint32_t rng;
    ProgressCallback progress;

    // Must run before SetUp writes any of these, or the values restored later would be the test's
    // own.
    void save()
    {
        ready = g_sound_ready;
        next_voice = g_sfx_next_voice;
        last_chant = g_last_chant;
        chant_active = g_chant_active;
        music_category = g_music_category;
        gain = g_sfx_gain;
        chant_timer = g_chant_timer;
        rng = g_sound_rng;
        progress = g_progress_cb;
    }
    void restore() const
    {
        g_sound_ready = ready;
        g_sfx_next_voice = next_voice;
        g_last_chant = last_chant;
        g_chant_active = chant_active;
        g_music_category = music_category;
        g_sfx_gain = gain;
        g_chant_timer = chant_timer;
        g_sound_rng = rng;
        g_progress_cb = progress;
    }
};

// Each test plays on the global match and the global sound bank, so the fixture brackets them:
// SetUp saves and resets, and TearDown stops, frees and restores.
struct Sound : ::testing::Test
{
    PinnedMatchRandom random;
    TempDir dir;
    FallbackWorld world;
    // Points at the global record that the sound code reads, so every change a test makes through
    // m is seen by the director.
    MatchRecord* m = &g_match;
    SoundBankState found{};

    void SetUp() override
    {
        found.save();
        // The load-time seed makes the synthesized noise and chant draws the same in every test,
        // whichever ran before.
        g_sound_rng = LOAD_TIME_SOUND_RNG; // the draws a test run alone sees
        ASSERT_FALSE(dir.root.empty());
        mix_start(0); // no output stream: the channel records are the spy
        // Device ready, full effects volume, and the next effect on channel 0, which is the
        // rotation EffectsRotateOverChannelsZeroToSix expects to start from.
        g_sound_ready = 1;
        g_sfx_gain = 1.0f;
        g_sfx_next_voice = 0;
        // Only the first test installs record_progress; clearing keeps counts from earlier tests
        // out.
        g_reports.clear();
    }
    void TearDown() override
    {
        // Channels are stopped before free_match_sfx, so that no channel still plays from a slot
        // whose data has been freed; then the saved globals come back.
        mix_stop_all();
        free_match_sfx();
        found.restore();
    }

    // Writes KV_CH<c>.WAV with 4000 samples into the run folder for each number; for example {0,
    // 1, 4} gives KV_CH0, KV_CH1 and KV_CH4.
    void chant_files(std::initializer_list<int> which)
    {
        for (int c : which)
            write_wav(dir.run / "ASSTS" / "SOUND" / ("KV_CH" + std::to_string(c) + ".WAV"), 4000);
    }

    // The chant on channel 7, or -1.
    static int chant_on_channel7()
    {
        const MixerChannel& c = g_mix_channels[7];
        if (!c.active)
            return -1;
        for (int i = 0; i < CHANT_SLOTS; i++)
            if (c.sample == &g_chant_slots[i])
                return i;
        // -2 separates "channel 7 plays something that is not a chant slot" from a silent channel.
        return -2;
    }

    // 1-1 in minute 80 of normal time, the ball at midfield.
    void late_level_match()
    {
        // The fields set after this call override what it chose. The chant tests' expected volumes
        // and timers are worked out from these values, so changing one changes those expectations.
        setup_cpu_match(m, &world.db, 5, 0);
        m->phase = PHASE_PLAY;
        m->clock = 80.0f;
        m->period = 2;
        m->teams[0].goals = 1;
        m->teams[1].goals = 1;
        m->teams[0].strength = 75;
        m->teams[0].style = 0;
        m->teams[0].club = 4;
        m->momentum = 0.0f;
        m->conditions.attendance = 80;
        // Moving the ball from 582 to 100, as ChantsChooseChannelSeven does, raises the crowd
        // level term by 0.2.
        m->ball.y = 582.0f;
        m->referee_mode = 0;
        mix_stop_all(); // the set-up's cheer
    }

    // Lets the running chant end and the timer run out, then one director step.
    int next_chant()
    {
        // Stops everything so no chant is still active, and zeroes the timer so this single 0.01 s
        // step makes the director pick.
        mix_stop_all();
        g_chant_timer = 0.0f;
        update_crowd_ambience(m, 0.01f);
        return chant_on_channel7();
    }
};

TEST_F(Sound, WithoutASoundFolderEffectsAreSynthesizedAndChantsAbsent)
{
    // TearDown restores g_progress_cb, so the hook ends with this test.
    g_progress_cb = record_progress;
    load_match_sfx();
    // Synthesized lengths in slot order; data_size equal to length below means one byte per
    // sample.
    const uint32_t lengths[SFX_SLOTS] = {4851, 11466, 2866, 7938, 36382, 9261, 20947, 705};
    for (int i = 0; i < SFX_SLOTS; i++)
    {
        const WavSample& s = g_sfx_slots[i];
        ASSERT_NE(s.data, nullptr) << i;
        EXPECT_EQ(s.length, lengths[i]) << i;
        EXPECT_EQ(s.data_size, lengths[i]) << i;
        EXPECT_EQ(s.sample_rate, 22050u);
        EXPECT_EQ(s.channels, 1);
        EXPECT_EQ(s.bits_per_sample, 8);
        // The kick is the only effect not required to begin at the 128 midpoint.
        if (i != SFX_KICK)
        {
            EXPECT_EQ(s.data[0], 128) << i << " starts from silence";
        }
        // Counts samples more than 8 from silence; for example the 705-sample slot needs more than
        // 35 such samples.
        int loud = 0;
        for (uint32_t k = 0; k < s.length; k++)
            loud += abs((int)s.data[k] - 128) > 8;
        EXPECT_GT(loud, (int)s.length / 20) << i;
    }
    for (int c = 0; c < CHANT_SLOTS; c++)
        EXPECT_EQ(g_chant_slots[c].data, nullptr);
    EXPECT_EQ(g_sfx_loaded, 1);
    EXPECT_EQ(g_last_chant, -1);
    EXPECT_FLOAT_EQ(g_chant_timer, 0.4f);
    EXPECT_EQ(g_music_category, -1);

    // The effects are reported two to a line and the chants one by one. Report 9 names the eighth
    // chant even though no chant file exists.
    ASSERT_EQ(g_reports.size(), 10u);
    EXPECT_EQ(g_reports[0].percent, 75);
    EXPECT_EQ(g_reports[0].title, "Loading Match SFX");
    EXPECT_EQ(g_reports[0].detail, "ASSTS\\SOUND\\KV_WHIST.WAV / KV_KICK.WAV");
    EXPECT_EQ(g_reports[1].percent, 79);
    EXPECT_EQ(g_reports[1].detail, "ASSTS\\SOUND\\KV_CHEER.WAV / KV_BOO.WAV");
    EXPECT_EQ(g_reports[9].percent, 89);
    EXPECT_EQ(g_reports[9].title, "Loading Stadium Chants");
    EXPECT_EQ(g_reports[9].detail, "ASSTS\\SOUND\\KV_CH7.WAV (8/8)");

    // Loaded once only.
    const uint8_t* kick = g_sfx_slots[SFX_KICK].data;
    load_match_sfx();
    EXPECT_EQ(g_sfx_slots[SFX_KICK].data, kick);

    // The director never starts a chant it does not have.
    late_level_match();
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(next_chant(), -1);
    // After a pick that finds no chant, the director waits a full second before trying again.
    EXPECT_FLOAT_EQ(g_chant_timer, 1.0f);
}

TEST_F(Sound, FilesReplaceTheSynthesizedEffects)
{
    std::filesystem::path sound = dir.run / "ASSTS" / "SOUND";
    write_wav(sound / "kv_kick.wav", 1000);     // any letter case
    // Both unusable files leave the synthesized lengths in place, as checked below.
    write_wav(sound / "KV_POST.WAV", 1000, 16); // unusable: 16-bit
    write_wav(sound / "KV_GASP.WAV", 0);        // unusable: empty
    write_wav(sound / "KV_CH3.WAV", 3000);
    // Only the root folder holds KV_CH5, so loading it shows that folder is searched too; KV_CH4
    // exists nowhere and stays null.
    write_wav(dir.root / "ASSTS" / "SOUND" / "KV_CH5.WAV", 2500); // the parent's folder
    load_match_sfx();
    EXPECT_EQ(g_sfx_slots[SFX_KICK].length, 1000u);
    EXPECT_EQ(g_sfx_slots[SFX_POST].length, 7938u);
    EXPECT_EQ(g_sfx_slots[SFX_GASP].length, 9261u);
    EXPECT_EQ(g_chant_slots[3].length, 3000u);
    EXPECT_EQ(g_chant_slots[5].length, 2500u);
    EXPECT_EQ(g_chant_slots[4].data, nullptr);

    WavSample music;
    write_wav(sound / "KV_BGM1.WAV", 500);
    // Returns 1 and a buffer that the caller releases with free; a missing file returns 0 and
    // leaves data null.
    EXPECT_EQ(load_sound_asset(&music, "KV_BGM1.WAV"), 1);
    EXPECT_EQ(music.length, 500u);
    free(music.data);
    EXPECT_EQ(load_sound_asset(&music, "KV_BGM9.WAV"), 0);
    EXPECT_EQ(music.data, nullptr);
}

TEST_F(Sound, EffectsRotateOverChannelsZeroToSix)
{
    load_match_sfx();
    const int ids[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    // Eight effects on seven channels: the eighth wraps back to channel 0, because channel 7 is
    // kept for chants.
    const int want[8] = {0, 1, 2, 3, 4, 5, 6, 0};
    for (int i = 0; i < 8; i++)
    {
        play_sfx(ids[i], 0.5f);
        const MixerChannel& c = g_mix_channels[want[i]];
        EXPECT_EQ(c.active, 1) << i;
        EXPECT_EQ(c.sample, &g_sfx_slots[ids[i]]) << i;
        EXPECT_EQ(c.volume, FX_ONE / 2) << i;
        EXPECT_EQ(c.outer_radius, 100 * FX_ONE);
        EXPECT_EQ(c.loop, 0);
        EXPECT_EQ(g_mix_channels[7].active, 0) << "channel 7 is never an effect's";
    }

    struct Case
    {
        float volume, gain;
        int ready;
        // The expected channel volume is the requested volume times the gain, clamped to
        // 0..FX_ONE.
        Fixed want; // -1: nothing plays
    } cases[] = {
        {2.0f, 1.0f, 1, FX_ONE},      // clamped to full
        {1.0f, 0.25f, 1, FX_ONE / 4}, // times the effects volume
        {-1.0f, 1.0f, 1, 0},          // clamped to silence
        {1.0f, 0.0f, 1, -1},          // effects volume 0
        {1.0f, 0.0005f, 1, -1},       // below the threshold
        {1.0f, 1.0f, 0, -1},          // no sound device
    };
    for (const Case& c : cases)
    {
        mix_stop_all();
        // Starting from voice 3 shows two things at once: channel 3 is the one used, and the voice
        // advances to 4 only when something played.
        g_sfx_next_voice = 3;
        g_sfx_gain = c.gain;
        g_sound_ready = c.ready;
        play_sfx(SFX_KICK, c.volume);
        if (c.want < 0)
        {
            EXPECT_EQ(g_mix_channels[3].active, 0) << c.volume << " " << c.gain;
            EXPECT_EQ(g_sfx_next_voice, 3);
        }
        else
        {
            EXPECT_EQ(g_mix_channels[3].volume, c.want) << c.volume << " " << c.gain;
            EXPECT_EQ(g_sfx_next_voice, 4);
        }
    }
    // The last case left the device off; turning it back on makes play_sfx itself reject ids 8 and
    // -1, and the voice stays at 3.
    g_sound_ready = 1;
    g_sfx_gain = 1.0f;
    play_sfx(8, 1.0f);
    play_sfx(-1, 1.0f);
    EXPECT_EQ(g_sfx_next_voice, 3) << "no such effect";
}

TEST_F(Sound, EffectsAreHeardCentred)
{
    load_match_sfx();
    // A listener far away and a sound at the origin: only a centred sound is heard.
    Camera far;
    // Zeroing first leaves every unset camera field at 0; the basis is the identity, moved 5000
    // units along x.
    memset(&far, 0, sizeof(far));
    far.position.x = 5000 * FX_ONE;
    far.one = FX_ONE;
    far.right.x = FX_ONE;
    far.forward.z = FX_ONE;
    far.up.y = FX_ONE;
    mix_set_listener(&far);
    play_sfx(SFX_POST, 1.0f);
    int16_t out[2 * 512];
    int peak = 0;
    for (int block = 0; block < 4; block++)
    {
        // n is the number of stereo frames written, so 2n interleaved samples are scanned. A
        // listener 50 outer radii away would hear nothing from a positioned sound.
        int n = mix_callback(out, 512);
        for (int i = 0; i < 2 * n; i++)
            peak = std::max(peak, abs((int)out[i]));
    }
    EXPECT_GT(peak, 1000);
}

TEST_F(Sound, ChantsChooseChannelSeven)
{
    chant_files({0, 1, 2, 3, 4, 5, 6, 7});
    load_match_sfx();
    late_level_match();
    g_chant_timer = 0.0f;
    update_crowd_ambience(m, 0.01f);
    int c = chant_on_channel7();
    // Only chants 0, 1 and 4 are candidates for a level league match at this point.
    EXPECT_TRUE(c == 0 || c == 1 || c == 4) << c;
    EXPECT_EQ(g_last_chant, c);
    EXPECT_EQ(g_chant_active, 1);
    // m = 0.4 + 0.1 + 0.128; volume (0.36 + 0.28 m) x 1.008
    double f = (0.36 + 0.28 * 0.628) * 1.008;
    // (0.36 + 0.17584) × 1.008 ≈ 0.5401, or about 35398 in 16.16 fixed point; the timer is 0.95 −
    // 0.4396 = 0.5104.
    EXPECT_NEAR(g_mix_channels[7].volume, f * 65536.0, 40.0);
    EXPECT_NEAR(g_chant_timer, 0.95f - 0.7f * 0.628f, 1e-4f);
    for (int ch = 0; ch < 7; ch++)
        EXPECT_EQ(g_mix_channels[ch].active, 0) << "effects channels untouched";

    // While it plays only its volume follows the match.
    m->ball.y = 100.0f;
    // At level 0.828 the volume becomes 0.59184 × 1.008 ≈ 0.5966, about 39097, while the same
    // chant keeps playing.
    update_crowd_ambience(m, 0.01f);
    EXPECT_EQ(chant_on_channel7(), c);
    double f2 = (0.36 + 0.28 * 0.828) * 1.008;
    EXPECT_NEAR(g_mix_channels[7].volume, f2 * 65536.0, 40.0);

    m->ball.y = 582.0f;
    std::set<int> seen;
    // last starts at c, so the first draw also counts if it repeats the opening chant.
    int repeats = 0, last = c;
    for (int i = 0; i < 120; i++)
    {
        int pick = next_chant();
        seen.insert(pick);
        repeats += pick == last;
        last = pick;
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 4})) << "the candidate set {0, 1, 4}";
    EXPECT_LE(repeats, 1) << "the same chant twice only after six draws in a row";
}

TEST_F(Sound, DirectorByPhase)
{
    chant_files({0, 1, 2, 3, 4, 5, 6, 7});
    load_match_sfx();
    late_level_match();

    // Penalties always draw from {4, 7, x}.
    m->phase = PHASE_PENALTY;
    std::set<int> seen;
    for (int i = 0; i < 60; i++)
        seen.insert(next_chant());
    EXPECT_EQ(seen, (std::set<int>{1, 4, 7}));
    // At 0-1 the home side trails, which swaps the third penalty candidate from 1 to 5.
    m->teams[0].goals = 0;
    seen.clear();
    for (int i = 0; i < 60; i++)
        seen.insert(next_chant());
    EXPECT_EQ(seen, (std::set<int>{4, 5, 7})) << "x is 5 while the home side trails";

    // Walk-out: chant 1 in the league, 2 for a home side of style 1 or 3.
    m->phase = PHASE_WALK_OUT;
    EXPECT_EQ(next_chant(), 1);
    EXPECT_NEAR(g_mix_channels[7].volume, 0.46 * 65536.0, 2.0);
    m->teams[0].style = 3;
    EXPECT_EQ(next_chant(), 2);

    // A red card or a penalty call brings chant 5; a goal ducks the chant.
    m->phase = PHASE_STOPPAGE;
    m->stoppage.kind = STOPPAGE_RED;
    EXPECT_EQ(next_chant(), 5);
    EXPECT_NEAR(g_mix_channels[7].volume, 0.56 * 65536.0, 2.0);
    m->phase = PHASE_GOAL_CELEBRATION;
    // This is a plain update rather than next_chant, so chant 5 keeps playing at the ducked
    // volume.
    update_crowd_ambience(m, 0.01f);
    EXPECT_EQ(chant_on_channel7(), 5);
    EXPECT_NEAR(g_mix_channels[7].volume, 0.14 * 65536.0, 2.0);
    EXPECT_FLOAT_EQ(g_chant_timer, 0.55f);

    // Full time stops it.
    m->phase = PHASE_FINISHED;
    update_crowd_ambience(m, 0.01f);
    EXPECT_EQ(g_chant_active, 0);
    EXPECT_FLOAT_EQ(g_chant_timer, 0.35f);

    // The post-match scene sings chant 6 for a celebration of 2 or more.
    m->phase = PHASE_POST_MATCH;
    m->celebration = 1;
    // A celebration of 1 brings no chant; 2 brings chant 6.
    EXPECT_EQ(next_chant(), -1);
    m->celebration = 2;
    EXPECT_EQ(next_chant(), 6);
}

TEST_F(Sound, NothingWithTheEffectsVolumeAtZero)
{
    chant_files({0, 1, 4});
    load_match_sfx();
    late_level_match();
    g_sfx_gain = 0.0f;
    g_chant_timer = 0.3f;
    // Fifty steps of 0.1 s are five simulated seconds, yet the 0.3 s timer does not move and no
    // effect plays on any of the eight channels.
    for (int i = 0; i < 50; i++)
        update_crowd_ambience(m, 0.1f);
    EXPECT_EQ(chant_on_channel7(), -1);
    EXPECT_FLOAT_EQ(g_chant_timer, 0.3f) << "the timer does not advance";
    play_sfx(SFX_CHEER, 1.0f);
    for (int ch = 0; ch < 8; ch++)
        EXPECT_EQ(g_mix_channels[ch].active, 0);

    g_sfx_gain = 1.0f;
    // With the volume back, four steps of 0.1 s exceed the 0.3 s left on the timer, so a chant
    // starts.
    for (int i = 0; i < 4; i++)
        update_crowd_ambience(m, 0.1f);
    EXPECT_GE(chant_on_channel7(), 0) << "the timer ran out";
}

} // namespace

namespace
{

// The sounds our tools put in the build's data folder are the ones the game loads.
TEST(SoundData, TheDataFolderCarriesEverySound)
{
    std::filesystem::path old = std::filesystem::current_path();
    // The loaders look up ASSTS/SOUND from the working directory, so the test moves into the game
    // folder and moves back at the end.
    std::filesystem::current_path(game_folder_home());
    load_match_sfx();
    const char* effects[SFX_SLOTS] = {"KV_WHIST", "KV_WHSTL", "KV_KICK", "KV_POST",
                                      "KV_CHEER", "KV_GASP",  "KV_BOO",  "KV_TICK"};
    for (int i = 0; i < SFX_SLOTS; i++)
    {
        std::string path = std::string("ASSTS/SOUND/") + effects[i] + ".WAV";
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        // A size of length + 44 means a bare 44-byte header and one byte per sample, as write_wav
        // produces.
        EXPECT_EQ(g_sfx_slots[i].length + 44u, std::filesystem::file_size(path)) << path;
    }
    for (int c = 0; c < CHANT_SLOTS; c++)
    {
        ASSERT_NE(g_chant_slots[c].data, nullptr) << c;
        // More than SFX_RATE samples means more than one second at that rate.
        EXPECT_GT(g_chant_slots[c].length, (uint32_t)SFX_RATE) << "at least a second of singing";
    }
    // Music tracks KV_BGM0 and KV_BGM1 must each be at SFX_RATE and longer than ten seconds.
    for (int t = 0; t < 2; t++)
    {
        WavSample music;
        char name[32];
        snprintf(name, sizeof(name), "KV_BGM%d.WAV", t);
        ASSERT_EQ(load_sound_asset(&music, name), 1) << name;
        EXPECT_GT(music.length, (uint32_t)(10 * SFX_RATE));
        EXPECT_EQ(music.sample_rate, (uint32_t)SFX_RATE);
        free(music.data);
    }
    // This test has no fixture, so it frees the samples itself.
    free_match_sfx();
    std::filesystem::current_path(old);
}

} // namespace
