// Reel files: saved, listed, loaded, played and deleted; damaged files are absent.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "../match/match_fixture.h"
#include "../platform/guarded_child.h"
#include "../platform/hostile_place.h"
#include "platform/hash.h"
#include "platform/le_bytes.h"
#include "presentation/highlight_reels.h"
#include "presentation/replay_ring.h"
#include "shell/shell_state.h"
#include "temp_dir.h"

namespace
{

typedef std::vector<uint8_t> Bytes;

std::string reel_file(int slot)
{
    return "ASSTS/KVDB/HGL_" + std::to_string(slot) + ".SAV";
}

Bytes read_bytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const Bytes& b)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write((const char*)b.data(), (std::streamsize)b.size());
}

uint32_t get32(const Bytes& b, size_t at)
{
    return le_read_u32(&b[at]);
}

void put32(Bytes& b, size_t at, uint32_t v)
{
    le_write_u32(&b[at], v);
}

// The reel's own checksum, written again after a change that must get past it.
void reseal(Bytes& b)
{
    put32(b, 8, hash_fnv1a(b.data() + 12, b.size() - 12));
}

struct Reels : ::testing::Test
{
    PinnedMatchRandom random;
    TempDir dir;
    FallbackWorld world;
    MatchRecord* m = &g_match;

    void SetUp() override
    {
        ASSERT_FALSE(dir.root.empty());
        new_match();
    }
    void TearDown() override
    {
        clear_match_highlights();
        free_highlight_reel(&g_loaded_reel);
    }

    void new_match()
    {
        setup_cpu_match(m, &world.db, 5, 0);
        m->phase = PHASE_PLAY;
        m->clock = 12.0f;
        for (int i = 0; i < 96; i++)
        {
            m->ball.x = (float)i;
            m->ball.y = 500.0f + (float)i;
            record_replay_frame(m);
        }
    }

    void capture(int kind, int frames, const char* title)
    {
        capture_highlight(m, kind, frames, -1, 10.0f, 20.0f, 0.0f, 0.0f, title, "CAPTION");
    }

    // This match's reel in every slot, slot s under sequences[s].
    void fill_slots(const uint32_t (&sequences)[8])
    {
        for (int s = 0; s < 8; s++)
        {
            g_highlight_slot = s;
            g_highlight_sequence = sequences[s];
            ASSERT_EQ(save_highlight_reel(m), s);
        }
    }

    // The next save as a new match's: its slot is chosen afresh.
    int32_t save_as_new_match()
    {
        g_highlight_slot = -1;
        g_highlight_sequence = 0;
        return save_highlight_reel(m);
    }

    // One saved reel of three clips; its bytes.
    Bytes saved_reel()
    {
        capture(HIGHLIGHT_GOAL, 20, "FIRST");
        capture(HIGHLIGHT_CARD, 12, "SECOND");
        capture(HIGHLIGHT_OFF, 76, "THIRD");
        EXPECT_EQ(save_highlight_reel(m), 0);
        return read_bytes(reel_file(0));
    }
};

TEST_F(Reels, SavedListedLoadedPlayedAndDeleted)
{
    m->teams[0].goals = 2;
    m->teams[1].goals = 1;
    m->conditions.attendance = 0;
    m->conditions.weather = WEATHER_SNOWY;
    m->conditions.kickoff_hour = 19;
    m->motm_team = 1;
    m->motm_rating = 84;
    snprintf(m->motm_name, sizeof(m->motm_name), "STAR PLAYER");
    EXPECT_EQ(save_highlight_reel(m), -1) << "no clip, no reel";
    Bytes b = saved_reel();
    ASSERT_EQ(b.size(), 952u + 3 * 132 + (20 + 12 + 76) * 752u);
    EXPECT_EQ(memcmp(b.data(), "HGL1", 4), 0);
    EXPECT_EQ(get32(b, 4), 1u);
    EXPECT_EQ(get32(b, 12), 1u) << "the first reel's sequence";
    EXPECT_EQ(get32(b, 16), 3u);
    EXPECT_EQ(b[268 + 1], m->teams[0].players[0].number) << "home keeper's line-up entry";
    EXPECT_EQ(g_highlight_slot, 0);
    EXPECT_EQ(g_highlight_sequence, 1u);
    EXPECT_EQ(g_highlight_unsaved, 0);

    // A later save of the same match rewrites its slot under its sequence.
    capture(HIGHLIGHT_FOUL, 30, "FOURTH");
    EXPECT_EQ(save_highlight_reel(m), 0);
    EXPECT_EQ(g_highlight_sequence, 1u);
    EXPECT_FALSE(std::filesystem::exists("ASSTS/KVDB/HGL_1.SAV"));

    ASSERT_EQ(list_highlight_reels(), 1);
    EXPECT_EQ(g_reel_count, 1);
    const ReelSummary& r = g_reel_list[0];
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.slot, 0);
    EXPECT_EQ(r.clip_count, 4);
    EXPECT_EQ(r.home_goals, 2);
    EXPECT_EQ(r.weather, WEATHER_SNOWY);
    EXPECT_STREQ(r.home_code, m->teams[0].code);
    EXPECT_STREQ(r.away_name, m->teams[1].name);
    EXPECT_STREQ(r.motm_name, "STAR PLAYER");
    EXPECT_STREQ(r.motm_code, m->teams[1].code);
    EXPECT_EQ(r.motm_rating, 84);
    EXPECT_STREQ(r.clips[3].title, "FOURTH");

    ASSERT_EQ(load_highlight_reel(0, &g_loaded_reel), 1);
    EXPECT_EQ(g_loaded_reel.loaded, 1);
    for (int i = 0; i < 4; i++)
        ASSERT_EQ(memcmp(g_loaded_reel.frames[i], g_highlight_frames[i],
                         (size_t)g_highlight_clips[i].frame_count * sizeof(ReplayFrame)),
                  0)
            << i;

    EXPECT_EQ(start_clip_replay(&g_loaded_reel, 4), 0) << "no fifth clip";
    EXPECT_EQ(start_clip_replay(&g_loaded_reel, -1), 0);
    memset(g_replay_ring, 0, sizeof(g_replay_ring));
    ASSERT_EQ(start_clip_replay(&g_loaded_reel, 2), 1);
    const MatchRecord& c = g_clip_match;
    EXPECT_EQ(c.phase, PHASE_REPLAY);
    EXPECT_EQ(c.conditions.attendance, 75) << "a stored attendance of 0 shows as 75";
    EXPECT_EQ(c.conditions.weather, WEATHER_SNOWY);
    EXPECT_EQ(c.conditions.kickoff_hour, 19);
    EXPECT_FLOAT_EQ(c.clock, 12.0f);
    EXPECT_EQ(c.teams[0].goals, 2);
    EXPECT_STREQ(c.teams[1].code, m->teams[1].code);
    EXPECT_STREQ(c.teams[0].players[7].name, m->teams[0].players[7].name);
    EXPECT_EQ(memcmp(c.teams[1].players[3].skills, m->teams[1].players[3].skills, SKILL_COUNT), 0);
    EXPECT_FLOAT_EQ(c.teams[0].players[5].stamina, 1.0f);
    EXPECT_EQ(c.replay.window_length, 76);
    EXPECT_EQ(c.replay.window_start, 0);
    EXPECT_EQ(c.replay.key_frame, 38);
    EXPECT_EQ(c.replay.key_paused, 0);
    EXPECT_STREQ(c.replay.title, "THIRD");
    EXPECT_EQ(memcmp(g_replay_ring, g_loaded_reel.frames[2], 76 * sizeof(ReplayFrame)), 0);
    ASSERT_EQ(start_clip_replay(&g_loaded_reel, 0), 1);
    EXPECT_EQ(g_clip_match.replay.key_paused, 1) << "a goal clip";

    EXPECT_EQ(delete_highlight_reel(0), 1);
    EXPECT_FALSE(std::filesystem::exists(reel_file(0)));
    EXPECT_EQ(g_highlight_slot, -1);
    EXPECT_EQ(g_highlight_sequence, 0u);
    EXPECT_EQ(delete_highlight_reel(0), 0) << "nothing left to delete";
    EXPECT_EQ(delete_highlight_reel(8), 0);
    EXPECT_EQ(list_highlight_reels(), 0);
    EXPECT_EQ(load_highlight_reel(0, &g_loaded_reel), 0);
    EXPECT_EQ(g_loaded_reel.loaded, 0);
    EXPECT_EQ(start_clip_replay(&g_loaded_reel, 0), 0);

    // Saving again after the delete takes a fresh slot.
    EXPECT_EQ(save_highlight_reel(m), 0);
    EXPECT_EQ(g_highlight_sequence, 1u);
}

TEST_F(Reels, NewMatchTakesAFreeSlotElseTheOldestReel)
{
    capture(HIGHLIGHT_GOAL, 10, "CLIP");
    const uint32_t sequences[8] = {5, 9, 3, 7, 8, 6, 4, 10};
    fill_slots(sequences);
    ASSERT_EQ(list_highlight_reels(), 8);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(g_reel_list[i].sequence, (uint32_t)(10 - i)) << "newest first";

    EXPECT_EQ(save_as_new_match(), 2);
    EXPECT_EQ(g_highlight_sequence, 11u);

    // A free slot is taken before the oldest reel.
    ASSERT_EQ(delete_highlight_reel(5), 1);
    EXPECT_EQ(save_as_new_match(), 5);
    EXPECT_EQ(g_highlight_sequence, 12u);
}

TEST_F(Reels, DamagedFilesAreTreatedAsAbsent)
{
    Bytes good = saved_reel();
    ASSERT_EQ(good.size(), 952u + 3 * 132 + (20 + 12 + 76) * 752u);
    const size_t clip0 = 952, clip1 = clip0 + 132 + 20 * 752, clip2 = clip1 + 132 + 12 * 752;
    struct Damage
    {
        const char* what;
        std::function<void(Bytes&)> apply;
    } damages[] = {
        {"tag", [](Bytes& b) { b[1] ^= 0x20; }},
        {"version", [](Bytes& b) { b[4] ^= 0x01; }},
        {"version 2 resealed",
         [](Bytes& b)
         {
             put32(b, 4, 2);
             reseal(b);
         }},
        {"clip count", [](Bytes& b) { b[16] ^= 0x01; }},
        {"clip count 13 resealed",
         [](Bytes& b)
         {
             put32(b, 16, 13);
             reseal(b);
         }},
        {"code without its end resealed",
         [](Bytes& b)
         {
             memset(&b[136], 'A', 4);
             reseal(b);
         }},
        {"caption without its end resealed",
         [=](Bytes& b)
         {
             memset(&b[clip1 + 84], 'C', 48);
             reseal(b);
         }},
        {"clip kind 5 resealed",
         [=](Bytes& b)
         {
             put32(b, clip1, 5);
             reseal(b);
         }},
        {"weather 4 resealed",
         [](Bytes& b)
         {
             put32(b, 44, 4);
             reseal(b);
         }},
        {"hour 24 resealed",
         [](Bytes& b)
         {
             put32(b, 48, 24);
             reseal(b);
         }},
        {"frame count 77 resealed",
         [=](Bytes& b)
         {
             put32(b, clip2 + 20, 77);
             reseal(b);
         }},
        {"frame count 0 resealed",
         [=](Bytes& b)
         {
             put32(b, clip0 + 20, 0);
             reseal(b);
         }},
        {"key frame outside its clip resealed",
         [=](Bytes& b)
         {
             put32(b, clip1 + 24, 12);
             reseal(b);
         }},
        {"cut in the last clip's frames", [](Bytes& b) { b.resize(b.size() - 752); }},
        {"cut by one byte", [](Bytes& b) { b.pop_back(); }},
        {"cut in a clip record", [=](Bytes& b) { b.resize(clip2 + 100); }},
        {"cut in the header", [](Bytes& b) { b.resize(500); }},
        {"empty", [](Bytes& b) { b.clear(); }},
        {"a byte after the last clip", [](Bytes& b) { b.push_back(0); }},
    };
    for (const Damage& d : damages)
    {
        Bytes bad = good;
        d.apply(bad);
        write_bytes(reel_file(0), bad);
        EXPECT_EQ(list_highlight_reels(), 0) << d.what;
        EXPECT_EQ(load_highlight_reel(0, &g_loaded_reel), 0) << d.what;
        EXPECT_EQ(g_loaded_reel.loaded, 0) << d.what;
        for (int i = 0; i < HIGHLIGHT_MAX_CLIPS; i++)
            EXPECT_EQ(g_loaded_reel.frames[i], nullptr) << d.what;
    }

    // The untouched bytes are a good reel, and a damaged slot counts as free.
    write_bytes(reel_file(0), good);
    EXPECT_EQ(list_highlight_reels(), 1);
    EXPECT_EQ(load_highlight_reel(0, &g_loaded_reel), 1);
    Bytes bad = good;
    bad.pop_back();
    write_bytes(reel_file(0), bad);
    new_match();
    capture(HIGHLIGHT_FOUL, 10, "NEW");
    EXPECT_EQ(save_highlight_reel(m), 0);
    EXPECT_EQ(g_highlight_sequence, 1u);
}

// The largest reel there can be (twelve clips of 76 frames) loads; a file one
// byte longer cannot be a reel and is refused without being opened, so a
// huge file in a slot costs nothing. inotify sees every open of the files.
TEST_F(Reels, AReelOverTheLargestSizeIsRefusedUnread)
{
    const size_t largest = 952 + 12 * (132 + 76 * 752u);
    for (int i = 0; i < HIGHLIGHT_MAX_CLIPS; i++)
        capture(HIGHLIGHT_GOAL, 76, "FULL");
    ASSERT_EQ(save_highlight_reel(m), 0);
    ASSERT_EQ(read_bytes(reel_file(0)).size(), largest);

    // Sparse files of zeros: slot 1 one byte over the largest reel, slot 2
    // exactly at it (read, and refused for what it holds).
    const size_t sizes[] = {largest + 1, largest};
    int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(fd, 0);
    int watch[2];
    for (int i = 0; i < 2; i++)
    {
        const std::string path = reel_file(1 + i);
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fclose(f);
        std::filesystem::resize_file(path, sizes[i]);
        watch[i] = inotify_add_watch(fd, path.c_str(), IN_OPEN | IN_ACCESS);
        ASSERT_GE(watch[i], 0);
    }

    EXPECT_EQ(list_highlight_reels(), 1);
    EXPECT_EQ(g_reel_list[0].slot, 0);
    EXPECT_EQ(g_reel_list[0].clip_count, HIGHLIGHT_MAX_CLIPS);
    for (int slot = 1; slot <= 2; slot++)
        EXPECT_EQ(load_highlight_reel(slot, &g_loaded_reel), 0) << slot;
    ASSERT_EQ(load_highlight_reel(0, &g_loaded_reel), 1);

    int opened[2] = {0, 0};
    alignas(struct inotify_event) char events[4096];
    ssize_t n;
    while ((n = read(fd, events, sizeof(events))) > 0)
        for (ssize_t at = 0; at < n;)
        {
            const struct inotify_event* e = (const struct inotify_event*)(events + at);
            for (int i = 0; i < 2; i++)
                opened[i] += e->wd == watch[i];
            at += (ssize_t)sizeof(struct inotify_event) + e->len;
        }
    close(fd);
    EXPECT_EQ(opened[0], 0) << "the file over the bound was opened";
    EXPECT_GT(opened[1], 0) << "the watch sees the file at the bound read";
}

// Whatever takes a reel slot's place that is no reel file neither lists nor
// loads, is not read, is named in the log each time it is passed over (but
// for the loop, which is missing), and leaves the good reel in another slot
// as it was.
TEST_F(Reels, WhatIsNoFileInASlotNeitherListsNorLoads)
{
    const Bytes good = saved_reel();
    const struct
    {
        const char* what;
        Kind kind;
        const char* reason; // the logged reason; null: nothing logged
    } places[] = {
        {"a pipe", PIPE, "not a file"},
        {"a folder", FOLDER, "not a file"},
        {"a link to /dev/zero", ZERO, "not a file"},
        {"4 GB sparse, a good reel at its head", SPARSE, "too large"},
        {"links in a loop", LOOP, nullptr},
        {"a good reel the game may not read", DENIED, "no permission"},
    };
    for (const auto& p : places)
    {
        put_in_place(reel_file(1), p.kind, std::string(good.begin(), good.end()));
        // Named by the loader and by the lister, once each.
        const std::vector<std::string> named(
            p.reason ? 2 : 0, p.reason ? "Skipped " + reel_file(1) + ": " + p.reason : "");
        // In a child: a reader waiting for the pipe's writer would never end.
        const int code = run_guarded(
            [&]
            {
                WithoutReadRight as_a_player; // root would read the file of mode 000
                if (p.kind == DENIED && !read_refused(reel_file(1)))
                    return 6;
                console_reset("reels");
                const uint64_t before = bytes_read_so_far();
                if (load_highlight_reel(1, &g_loaded_reel) != 0 || g_loaded_reel.loaded)
                    return 1;
                if (bytes_read_since(before) > 4096) // the counter's own read: a few hundred
                    return 2;
                if (list_highlight_reels() != 1 || g_reel_list[0].slot != 0)
                    return 3;
                if (load_highlight_reel(0, &g_loaded_reel) != 1)
                    return 4;
                return skipped_lines() == named ? 0 : 5;
            });
        EXPECT_EQ(code, 0) << p.what
                           << " (-1 never ended, 1 it loaded, 2 it was read, 3 the list, "
                              "4 the good reel did not load, 5 the log lines, 6 the test "
                              "could still read it)";
    }
}

// What stands at a path, as a look at the name itself (links not followed)
// shows it: the same thing kept is the same inode, kind, mode and size.
struct PlaceLook
{
    ino_t inode;
    mode_t mode;
    off_t size;
    bool operator==(const PlaceLook& o) const
    {
        return inode == o.inode && mode == o.mode && size == o.size;
    }
};

PlaceLook look_at(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return {0, 0, -1};
    return {st.st_ino, st.st_mode, st.st_size};
}

// A new match's reel, with a clip "NEW" added, saved by a game that may not
// read what its read right was taken from, then the archive listed: in a child, since nothing may
// wait on a pipe. The slot written; 9 when nothing was saved (8 when the
// clips were then taken as saved); 10 + the count listed when the archive
// lists other than `listed` reels with the new one first; 7 when a slot's
// file of mode 000 could still be read.
int save_new_reel_as_a_player(Reels* t, int listed)
{
    return run_guarded(
        [t, listed]
        {
            WithoutReadRight as_a_player;
            for (int s = 0; s < 8; s++)
                if (look_at(reel_file(s)).mode == S_IFREG && !read_refused(reel_file(s)))
                    return 7;
            t->capture(HIGHLIGHT_FOUL, 10, "NEW");
            const int32_t slot = t->save_as_new_match();
            if (slot < 0)
                return g_highlight_unsaved ? 9 : 8; // 8: told saved
            const int32_t count = list_highlight_reels();
            if (count != listed || g_reel_list[0].slot != slot)
                return 10 + count;
            return (int)slot;
        });
}

// Something at a slot's name that the game may not read, or that is no file,
// is no damaged reel: it may be the player's own. A new match's reel takes a
// free slot and leaves it as it was, kind, mode and bytes.
TEST_F(Reels, WhatTheGameMayNotReadKeepsItsSlot)
{
    const Bytes good = saved_reel();
    const struct
    {
        const char* what;
        Kind kind;
    } places[] = {
        {"a good reel the game may not read", DENIED},
        {"a folder", FOLDER},
        {"a pipe", PIPE},
        {"a link to /dev/zero", ZERO},
        {"4 GB sparse, a good reel at its head", SPARSE},
    };
    for (const auto& p : places)
    {
        SCOPED_TRACE(p.what);
        for (int s = 0; s < 8; s++)
            std::filesystem::remove_all(reel_file(s));
        put_in_place(reel_file(0), p.kind, std::string(good.begin(), good.end()));
        const PlaceLook before = look_at(reel_file(0));
        ASSERT_GT(before.inode, 0u);

        EXPECT_EQ(save_new_reel_as_a_player(this, 1), 1)
            << "the slot written (7: the file of mode 000 could be read, 9: none, 10 + n: "
               "the archive listed n)";
        EXPECT_TRUE(look_at(reel_file(0)) == before) << "slot 0 was written over";
        EXPECT_EQ(load_highlight_reel(1, &g_loaded_reel), 1);
        EXPECT_STREQ(g_loaded_reel.clips[3].title, "NEW");
        if (p.kind == DENIED)
        {
            EXPECT_EQ(before.mode, (mode_t)S_IFREG) << "mode 000";
            ASSERT_EQ(chmod(reel_file(0).c_str(), 0644), 0);
            EXPECT_TRUE(read_bytes(reel_file(0)) == good) << "the bytes changed";
        }
    }
}

// Every slot holds something the game may not read or that is no file: the
// reel is not saved (and is tried again after the next clip), and all of
// them stay as they were.
TEST_F(Reels, WithOnlyUnreadableSlotsTheReelIsNotSaved)
{
    const Bytes good = saved_reel();
    const Kind kinds[8] = {DENIED, DENIED, DENIED, DENIED, DENIED, DENIED, FOLDER, PIPE};
    PlaceLook before[8];
    for (int s = 0; s < 8; s++)
    {
        put_in_place(reel_file(s), kinds[s], std::string(good.begin(), good.end()));
        before[s] = look_at(reel_file(s));
    }

    EXPECT_EQ(save_new_reel_as_a_player(this, 1), 9)
        << "the slot written (7: a file of mode 000 could be read, 9: none)";
    for (int s = 0; s < 8; s++)
    {
        EXPECT_TRUE(look_at(reel_file(s)) == before[s]) << "slot " << s << " was written over";
        if (kinds[s] == DENIED)
        {
            ASSERT_EQ(chmod(reel_file(s).c_str(), 0644), 0);
            EXPECT_TRUE(read_bytes(reel_file(s)) == good) << "slot " << s << "'s bytes changed";
        }
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("ASSTS/KVDB"),
                            std::filesystem::directory_iterator()),
              8)
        << "a temporary or a ninth file was left";
}

// No free slot, some reels the game may read and some it may not: the
// oldest reel it may read is replaced, however old the others are.
TEST_F(Reels, WithNoFreeSlotTheOldestReadableReelIsReplaced)
{
    capture(HIGHLIGHT_GOAL, 10, "CLIP");
    fill_slots({1, 9, 2, 7, 8, 6, 3, 10});
    const Bytes oldest = read_bytes(reel_file(0));
    for (int s : {0, 2})
        ASSERT_TRUE(take_read_right(reel_file(s)));
    put_in_place(reel_file(6), FOLDER, "");
    const PlaceLook before[3] = {look_at(reel_file(0)), look_at(reel_file(2)),
                                 look_at(reel_file(6))};

    EXPECT_EQ(save_new_reel_as_a_player(this, 5), 5)
        << "the slot written (7: a file of mode 000 could be read, 10 + n: the archive "
           "listed n)";
    ASSERT_EQ(load_highlight_reel(5, &g_loaded_reel), 1);
    EXPECT_EQ(le_read_u32(g_loaded_reel.header + 12), 11u)
        << "slot 5, the oldest readable reel's, holds the new reel";
    EXPECT_TRUE(look_at(reel_file(0)) == before[0]);
    EXPECT_TRUE(look_at(reel_file(2)) == before[1]);
    EXPECT_TRUE(look_at(reel_file(6)) == before[2]);
    ASSERT_EQ(chmod(reel_file(0).c_str(), 0644), 0);
    EXPECT_TRUE(read_bytes(reel_file(0)) == oldest);
}

// Bytes changed after saving but the file still whole: the reel lists as it
// reads and keeps its slot; only loading it compares the checksum.
TEST_F(Reels, AlteredReelListsAndKeepsItsSlotButFailsToLoad)
{
    Bytes good = saved_reel();
    const size_t clip0 = 952, clip1 = clip0 + 132 + 20 * 752, clip2 = clip1 + 132 + 12 * 752;
    struct Alteration
    {
        const char* what;
        std::function<void(Bytes&)> apply;
        uint32_t sequence; // as listed
        int32_t home_goals;
        const char* clip2_title;
    } alterations[] = {
        {"checksum", [](Bytes& b) { b[9] ^= 0x10; }, 1, 0, "THIRD"},
        {"sequence", [](Bytes& b) { b[12] ^= 0x02; }, 3, 0, "THIRD"},
        {"home goals", [](Bytes& b) { b[28] ^= 0x04; }, 1, 4, "THIRD"},
        {"home name", [](Bytes& b) { b[81] ^= 0x40; }, 1, 0, "THIRD"},
        {"line-up skill", [](Bytes& b) { b[268 + 31 * 5 + 6] ^= 0x02; }, 1, 0, "THIRD"},
        {"last header byte", [](Bytes& b) { b[951] ^= 0x01; }, 1, 0, "THIRD"},
        {"clip minute", [=](Bytes& b) { b[clip1 + 4] ^= 0x01; }, 1, 0, "THIRD"},
        {"clip title", [=](Bytes& b) { b[clip2 + 44] ^= 0x01; }, 1, 0, "UHIRD"},
        {"frame float", [=](Bytes& b) { b[clip0 + 132 + 752 * 3 + 2] ^= 0x80; }, 1, 0, "THIRD"},
        {"last frame byte", [](Bytes& b) { b.back() ^= 0x01; }, 1, 0, "THIRD"},
    };
    for (const Alteration& a : alterations)
    {
        Bytes altered = good;
        a.apply(altered);
        write_bytes(reel_file(0), altered);
        ASSERT_EQ(list_highlight_reels(), 1) << a.what;
        EXPECT_EQ(g_reel_list[0].slot, 0) << a.what;
        EXPECT_EQ(g_reel_list[0].sequence, a.sequence) << a.what;
        EXPECT_EQ(g_reel_list[0].clip_count, 3) << a.what;
        EXPECT_EQ(g_reel_list[0].home_goals, a.home_goals) << a.what;
        EXPECT_STREQ(g_reel_list[0].clips[2].title, a.clip2_title) << a.what;
        EXPECT_EQ(load_highlight_reel(0, &g_loaded_reel), 0) << a.what;
        EXPECT_EQ(g_loaded_reel.loaded, 0) << a.what;
    }

    // Eight reels, the newest with altered frames: a new match replaces the
    // oldest reel, not the altered one.
    const uint32_t sequences[8] = {5, 9, 3, 7, 8, 6, 4, 10};
    fill_slots(sequences);
    Bytes newest = read_bytes(reel_file(7));
    newest[952 + 132 + 5] ^= 0x01;
    write_bytes(reel_file(7), newest);
    ASSERT_EQ(list_highlight_reels(), 8);
    EXPECT_EQ(g_reel_list[0].slot, 7);
    EXPECT_EQ(save_as_new_match(), 2);
    EXPECT_EQ(g_highlight_sequence, 11u);
    EXPECT_TRUE(read_bytes(reel_file(7)) == newest) << "the altered reel is kept";
}

// Saves that cannot land: the earlier reel stays whole, no temporary is left
// and the clips are saved once the folder takes them again.
TEST_F(Reels, FailedWriteKeepsTheEarlierReel)
{
    const std::string temp = reel_file(0) + "." + std::to_string(getpid()) + ".tmp";
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // Root writes into a read-only folder all the same: the guard takes that
    // right while the folder is blocked.
    std::unique_ptr<WithoutReadRight> as_a_player;
    struct Way
    {
        const char* what;
        std::function<void()> block, unblock;
    } ways[] = {
        {"no temporary can be made: the folder takes no new file",
         [&]
         {
             as_a_player.reset(new WithoutReadRight);
             ASSERT_EQ(chmod("ASSTS/KVDB", 0555), 0);
         },
         [&]
         {
             ASSERT_EQ(chmod("ASSTS/KVDB", 0755), 0);
             as_a_player.reset();
         }},
        {"the temporary is made but no byte finds room, as on a full disk",
         [&]
         {
             signal(SIGXFSZ, SIG_IGN);
             struct rlimit none = old_limit;
             none.rlim_cur = 0;
             ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
         },
         [&] { ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0); }},
    };
    for (const Way& w : ways)
    {
        SCOPED_TRACE(w.what);
        clear_match_highlights();
        new_match();
        Bytes good = saved_reel();
        w.block();
        capture(HIGHLIGHT_FOUL, 10, "LATER");
        EXPECT_EQ(save_highlight_reel(m), -1);
        EXPECT_EQ(g_highlight_unsaved, 1) << "tried again after the next clip";
        w.unblock();
        EXPECT_EQ(read_bytes(reel_file(0)), good);
        EXPECT_FALSE(std::filesystem::exists(temp));
        EXPECT_EQ(save_highlight_reel(m), 0);
        EXPECT_EQ(g_highlight_unsaved, 0);
        ASSERT_EQ(list_highlight_reels(), 1);
        EXPECT_EQ(g_reel_list[0].clip_count, 4);
        ASSERT_EQ(load_highlight_reel(0, &g_loaded_reel), 1);
        EXPECT_STREQ(g_loaded_reel.clips[3].title, "LATER");
        ASSERT_EQ(delete_highlight_reel(0), 1);
    }
}

// The save folder is looked at once for the reel files, whatever the case of
// their names: a reel named in lower case lists, keeps its slot and is read
// as the oldest when every slot is taken.
TEST_F(Reels, ReelFilesNamedInAnyCaseKeepTheirSlots)
{
    capture(HIGHLIGHT_GOAL, 10, "CLIP");
    fill_slots({10, 11, 12, 1, 14, 15, 16, 17});
    std::filesystem::rename(reel_file(3), "ASSTS/KVDB/hgl_3.sav");
    std::filesystem::rename(reel_file(5), "ASSTS/KVDB/Hgl_5.Sav");
    ASSERT_EQ(list_highlight_reels(), 8);
    EXPECT_EQ(g_reel_list[7].slot, 3);

    // Slot 3's reel is the oldest and is replaced, under its own name.
    EXPECT_EQ(save_as_new_match(), 3);
    EXPECT_EQ(g_highlight_sequence, 18u);
    EXPECT_TRUE(std::filesystem::exists("ASSTS/KVDB/hgl_3.sav"));
    EXPECT_FALSE(std::filesystem::exists(reel_file(3)));
}

TEST_F(Reels, RewritingTheLoadedSlotUnloadsTheOldReel)
{
    saved_reel();
    ASSERT_EQ(load_highlight_reel(0, &g_loaded_reel), 1);
    capture(HIGHLIGHT_FOUL, 10, "LATER");
    ASSERT_EQ(save_highlight_reel(m), 0);
    EXPECT_EQ(g_loaded_reel.loaded, 0) << "the player must load the new clips";
    ASSERT_EQ(load_highlight_reel(0, &g_loaded_reel), 1);
    EXPECT_STREQ(g_loaded_reel.clips[3].title, "LATER");
}

TEST_F(Reels, DeletingTheLoadedSlotUnloadsItsReel)
{
    saved_reel();
    capture(HIGHLIGHT_PEN, 10, "OTHER");
    g_highlight_slot = -1; // a second match's reel in slot 1
    g_highlight_sequence = 0;
    ASSERT_EQ(save_highlight_reel(m), 1);
    ASSERT_EQ(load_highlight_reel(1, &g_loaded_reel), 1);
    ASSERT_EQ(delete_highlight_reel(0), 1);
    EXPECT_EQ(g_loaded_reel.loaded, 1) << "another slot's reel stays";
    ASSERT_EQ(delete_highlight_reel(1), 1);
    EXPECT_EQ(g_loaded_reel.loaded, 0) << "the deleted reel must not play on";
    EXPECT_EQ(start_clip_replay(&g_loaded_reel, 0), 0);
}

} // namespace
