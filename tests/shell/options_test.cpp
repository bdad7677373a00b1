// The options file: its default bytes, every rejection, the clamps, the
// round trip and the replace-or-nothing write.
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "../platform/no_read_right.h"
#include "shell_fixture.h"

static const uint8_t DEFAULT_FILE[OPTIONS_BYTES] = {
    0x31, 0x4f, 0x56, 0x4b, 0x01, 0x00, 0x00, 0x00, 0x27, 0x29, 0xa5, 0x16, 0x01, 0x00, 0x00,
    0x00, 0x32, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
};

static void write_file(const uint8_t* bytes, size_t n)
{
    FILE* f = fopen(OPTIONS_PATH, "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes, 1, n, f);
    fclose(f);
}

// A file image of a record, its hash made right.
static void make_file(OptionsRecord r, uint8_t out[OPTIONS_BYTES])
{
    r.hash = options_hash(&r);
    options_encode(&r, out);
}

class OptionsFile : public ShellTest
{
};

TEST_F(OptionsFile, DefaultsAreTheKnownBytesAndHash)
{
    OptionsRecord r;
    memset(&r, 0xAB, sizeof(r));
    EXPECT_EQ(options_defaults(&r), 0x16A52927u);
    uint8_t bytes[OPTIONS_BYTES];
    options_encode(&r, bytes);
    EXPECT_EQ(0, memcmp(bytes, DEFAULT_FILE, OPTIONS_BYTES));

    // One payload change moves the hash.
    r.menu_music_on = 0;
    EXPECT_EQ(options_hash(&r), 0x31028926u);

    // save_options writes exactly those 44 bytes.
    options_defaults(&g_options);
    g_options.hash = 0; // recomputed on save
    ASSERT_EQ(save_options(), 1);
    std::string got;
    ASSERT_TRUE(file_bytes(OPTIONS_PATH, &got));
    ASSERT_EQ(got.size(), (size_t)OPTIONS_BYTES);
    EXPECT_EQ(0, memcmp(got.data(), DEFAULT_FILE, OPTIONS_BYTES));
}

TEST_F(OptionsFile, EveryDamagedFileLeavesTheDefaults)
{
    OptionsRecord custom;
    options_defaults(&custom);
    custom.music_volume = 20;
    custom.pitch_radar = 0;
    uint8_t good[OPTIONS_BYTES];
    make_file(custom, good);

    struct Case
    {
        const char* what;
        int offset; // byte flipped by the mask, -1 none
        uint8_t mask;
        size_t length;
    } cases[] = {
        {"short", -1, 0, OPTIONS_BYTES - 1},
        {"empty", -1, 0, 0},
        {"wrong magic", 0, 0x03, OPTIONS_BYTES},
        {"magic in the other byte order", -2, 0, OPTIONS_BYTES},
        {"payload changed under the old hash", 16, 0x01, OPTIONS_BYTES},
        {"hash changed", 8, 0x01, OPTIONS_BYTES},
    };
    for (auto& c : cases)
    {
        uint8_t bytes[OPTIONS_BYTES];
        memcpy(bytes, good, sizeof(bytes));
        if (c.offset >= 0)
            bytes[c.offset] ^= c.mask;
        if (c.offset == -2)
            memcpy(bytes, "KVO1", 4);
        write_file(bytes, c.length);
        g_options.music_volume = 77;
        EXPECT_EQ(options_load(), 0) << c.what;
        EXPECT_EQ(g_options.music_volume, 50) << c.what;
        EXPECT_EQ(g_options.pitch_radar, 1) << c.what;
        EXPECT_EQ(g_options.hash, 0x16A52927u) << c.what;
    }

    // Version 2 with a hash that is right for it is still refused.
    OptionsRecord v2 = custom;
    v2.version = 2;
    uint8_t bytes[OPTIONS_BYTES];
    make_file(v2, bytes);
    write_file(bytes, sizeof(bytes));
    EXPECT_EQ(options_load(), 0);
    EXPECT_EQ(g_options.music_volume, 50);

    // No file at all.
    remove(OPTIONS_PATH);
    EXPECT_EQ(options_load(), 0);
    EXPECT_EQ(g_options.music_volume, 50);

    // The good one is taken, a longer file too (only 44 bytes are read).
    write_file(good, sizeof(good));
    EXPECT_EQ(options_load(), 1);
    EXPECT_EQ(g_options.music_volume, 20);
    EXPECT_EQ(g_options.pitch_radar, 0);
}

TEST_F(OptionsFile, OutOfRangeValuesAreBroughtBackAndTheStoredHashKept)
{
    struct Case
    {
        int32_t music, effects, minutes;
        int32_t want_music, want_effects, want_minutes;
    } cases[] = {
        {101, 100, 5, 50, 100, 5},    {-1, -5, 6, 50, 100, 5},  {0, 0, 3, 0, 0, 3},
        {100, 100, 10, 100, 100, 10}, {40, 101, 7, 40, 100, 7}, {50, 100, 0, 50, 100, 5},
    };
    for (auto& c : cases)
    {
        OptionsRecord r;
        options_defaults(&r);
        r.music_volume = c.music;
        r.effects_volume = c.effects;
        r.match_minutes = c.minutes;
        r.tv_goal_replays = 7; // any non-zero is on, kept as stored
        uint8_t bytes[OPTIONS_BYTES];
        make_file(r, bytes);
        write_file(bytes, sizeof(bytes));
        ASSERT_EQ(options_load(), 1);
        EXPECT_EQ(g_options.music_volume, c.want_music);
        EXPECT_EQ(g_options.effects_volume, c.want_effects);
        EXPECT_EQ(g_options.match_minutes, c.want_minutes);
        EXPECT_EQ(g_options.tv_goal_replays, 7);
        r.hash = options_hash(&r);
        EXPECT_EQ(g_options.hash, r.hash); // as read, not recomputed
    }
}

TEST_F(OptionsFile, RoundTripAndApply)
{
    options_defaults(&g_options);
    g_options.menu_music_on = 0;
    g_options.music_volume = 30;
    g_options.effects_volume = 70;
    g_options.match_minutes = 10;
    g_options.extra_time_and_penalties = 0;
    g_options.tv_goal_replays = 0;
    g_options.pitch_radar = 0;
    g_options.momentum_bar = 0;
    ASSERT_EQ(save_options(), 1);
    OptionsRecord saved = g_options;

    options_defaults(&g_options);
    ASSERT_EQ(options_load(), 1);
    EXPECT_EQ(0, memcmp(&saved, &g_options, sizeof(saved)));

    g_match.length_minutes = 3;
    g_match.show_radar = 1;
    apply_options();
    EXPECT_EQ(g_setup_minutes, 10);
    EXPECT_EQ(g_setup_extra_time, 0);
    EXPECT_FLOAT_EQ(g_sfx_gain, 0.7f);
    EXPECT_FLOAT_EQ(g_music_gain, 0.3f);
    EXPECT_EQ(g_menu_music_muted, 1);
    EXPECT_EQ(g_match.tv_goal_replays, 0);
    EXPECT_EQ(g_match.show_radar, 0);
    EXPECT_EQ(g_match.show_momentum_bar, 0);
    // A match keeps the length it was set up with.
    EXPECT_EQ(g_match.length_minutes, 3);
}

TEST_F(OptionsFile, AFailedWriteLeavesTheOldFileWhole)
{
    options_defaults(&g_options);
    ASSERT_EQ(save_options(), 1);
    // The temporary file cannot be made: the folder takes no new file (root
    // would write into it all the same; the guard takes that right too).
    {
        WithoutReadRight as_a_player;
        ASSERT_EQ(chmod("ASSTS/KVDB", 0555), 0);
        g_options.music_volume = 90;
        EXPECT_EQ(save_options(), 0);
        ASSERT_EQ(chmod("ASSTS/KVDB", 0755), 0);
    }
    std::string got;
    ASSERT_TRUE(file_bytes(OPTIONS_PATH, &got));
    ASSERT_EQ(got.size(), (size_t)OPTIONS_BYTES);
    EXPECT_EQ(0, memcmp(got.data(), DEFAULT_FILE, OPTIONS_BYTES));
    // The change stays in memory.
    EXPECT_EQ(g_options.music_volume, 90);

    // Without the data folder nothing is written and nothing is reported.
    remove(OPTIONS_PATH);
    rmdir("ASSTS/KVDB");
    EXPECT_EQ(save_options(), 0);
}
