// The menu music heard on mixer voice 7: each kind of screen plays its own
// playlist, missing tracks are skipped, F9 and F10, and quick changes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/mixer.h"
#include "shell/music.h"
#include "front_fixture.h"

namespace
{

// Track t is 30000 + 1000 t samples long, so voice 7's sample tells which
// track plays; every sample of it holds the same value.
void write_track(int t, uint8_t value)
{
    const uint32_t n = 30000 + 1000 * (uint32_t)t;
    std::vector<uint8_t> b;
    auto put = [&](const void* p, size_t k)
    { b.insert(b.end(), (const uint8_t*)p, (const uint8_t*)p + k); };
    auto put32 = [&](uint32_t v) { put(&v, 4); };
    auto put16 = [&](uint16_t v) { put(&v, 2); };
    put("RIFF", 4);
    put32(36 + n);
    put("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(1);
    put32(22050);
    put32(22050);
    put16(1);
    put16(8);
    put("data", 4);
    put32(n);
    b.insert(b.end(), n, value);
    char name[64];
    snprintf(name, sizeof(name), "ASSTS/SOUND/KV_BGM%d.WAV", t);
    FILE* f = fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

class Music : public FrontTest
{
  protected:
    void SetUp() override
    {
        FrontTest::SetUp();
        mkdir("ASSTS/SOUND", 0755);
        mix_start(22050);
        g_sfx_loaded = 1;
        g_sound_ready = 1;
        g_music_category = -1;
        g_music_track = -1;
        g_music_slot = 0;
        memset(g_music_play_counts, 0, sizeof(g_music_play_counts));
        g_menu_music_muted = 0;
    }

    void TearDown() override
    {
        mix_stop_all();
        for (WavSample& s : g_music_slots)
        {
            free(s.data);
            s = WavSample{};
        }
        g_sound_ready = 0;
        FrontTest::TearDown();
    }

    // The track voice 7 plays, -1 when it is silent.
    static int voice7(void)
    {
        const MixerChannel* c = &g_mix_channels[MUSIC_VOICE];
        if (!c->active || !c->sample)
            return -1;
        return ((int)c->sample->length - 30000) / 1000;
    }

    void enter(int32_t screen)
    {
        g_screen_id = screen;
        frame();
        ASSERT_EQ(g_screen_id, screen);
    }

    static int peak(int frames)
    {
        std::vector<int16_t> pcm(2 * frames);
        mix_callback(pcm.data(), frames);
        int p = 0;
        for (int16_t v : pcm)
            p = abs(v) > p ? abs(v) : p;
        return p;
    }
};

TEST_F(Music, EachKindOfScreenPlaysItsOwnPlaylistInTurn)
{
    for (int t = 0; t < MUSIC_TRACKS; t++)
        write_track(t, 140);

    struct Step
    {
        int32_t screen;
        int track;
    } walk[] = {
        // first visit of each kind
        {SCREEN_MAIN_MENU, 0},
        {SCREEN_FRIENDLY_SETUP, 1},
        {SCREEN_CAREER_HUB, 4},
        {SCREEN_REFEREE_HUB, 6},
        {SCREEN_COMPETITIONS_ATLAS, 2},
        {SCREEN_FULL_TIME_REPORT, 3},
        // second
        {SCREEN_MAIN_MENU, 2},
        {SCREEN_QUICK_REFEREE_SETUP, 3},
        {SCREEN_SQUAD, 7},
        {SCREEN_REFEREE_MODE, 5},
        {SCREEN_COMPETITIONS_ATLAS, 8},
        {SCREEN_SEASON_SUMMARY, 7},
        // third; the options opened from the menu play title music
        {SCREEN_OPTIONS, 5},
        {SCREEN_FRIENDLY_SETUP, 1},
        {SCREEN_LEAGUE_TABLE, 8},
        {SCREEN_CONFED_STANDINGS, 6},
        {SCREEN_COMPETITIONS_ATLAS, 2},
        {SCREEN_ASSESSOR_REPORT, 3},
        // the lists start over
        {SCREEN_MAIN_MENU, 0},
        {SCREEN_JOB_OFFERS, 4},
    };
    for (const Step& s : walk)
    {
        enter(s.screen);
        EXPECT_EQ(voice7(), s.track) << "screen " << s.screen;
        EXPECT_EQ(g_music_track, s.track) << "screen " << s.screen;
    }

    // Moving within a kind keeps the track; a match stops the music.
    enter(SCREEN_TRANSFER_MARKET);
    EXPECT_EQ(voice7(), 4);
    enter(SCREEN_MATCH);
    EXPECT_EQ(voice7(), -1);
    EXPECT_EQ(g_music_track, -1);
    enter(SCREEN_CAREER_HUB);
    EXPECT_EQ(voice7(), 7);
}

TEST_F(Music, AMissingTrackLeavesThePreviousOnePlaying)
{
    write_track(0, 140); // today only the first two tracks are made
    write_track(1, 140);
    struct Step
    {
        int32_t screen;
        int track;
    } walk[] = {
        {SCREEN_MAIN_MENU, 0},      {SCREEN_FRIENDLY_SETUP, 1}, {SCREEN_CAREER_HUB, 1},
        {SCREEN_MAIN_MENU, 1},      {SCREEN_FRIENDLY_SETUP, 1}, {SCREEN_MAIN_MENU, 1},
        {SCREEN_FRIENDLY_SETUP, 1}, {SCREEN_MAIN_MENU, 0},
    };
    for (const Step& s : walk)
    {
        enter(s.screen);
        EXPECT_EQ(voice7(), s.track) << "screen " << s.screen;
        EXPECT_EQ(g_music_track, s.track) << "screen " << s.screen;
    }
    enter(SCREEN_SPLASH); // none: silence
    EXPECT_EQ(voice7(), -1);
    struct Step after[] = {
        {SCREEN_CREDITS, -1},        // track 2: missing, the silence goes on
        {SCREEN_FRIENDLY_SETUP, -1}, // track 3
        {SCREEN_MAIN_MENU, -1},      // track 5
        {SCREEN_FRIENDLY_SETUP, 1},
    };
    for (const Step& s : after)
    {
        enter(s.screen);
        EXPECT_EQ(voice7(), s.track) << "screen " << s.screen;
    }
}

TEST_F(Music, F10StepsThroughAllNineAndUnmutesWithoutStoringIt)
{
    for (int t = 0; t < MUSIC_TRACKS; t++)
        write_track(t, 140);
    g_menu_music_muted = 1;
    g_options.menu_music_on = 0;
    enter(SCREEN_MAIN_MENU);
    EXPECT_EQ(voice7(), -1) << "muted";
    EXPECT_EQ(g_music_play_counts[0], 1) << "the list moves on while muted";
    for (int expect : {0, 1, 2, 3, 4, 5, 6, 7, 8, 0})
    {
        frame({K_F10});
        EXPECT_EQ(voice7(), expect);
        EXPECT_EQ(g_menu_music_muted, 0);
    }
    EXPECT_EQ(g_options.menu_music_on, 0);
}

TEST_F(Music, F9TwiceRestartsTheTrackFromItsStart)
{
    for (int t = 0; t < MUSIC_TRACKS; t++)
        write_track(t, 140);
    enter(SCREEN_FRIENDLY_SETUP);
    ASSERT_EQ(voice7(), 1);
    peak(512);
    EXPECT_GT(g_mix_channels[MUSIC_VOICE].play_pos, 0u);
    frame({K_F9});
    EXPECT_EQ(g_menu_music_muted, 1);
    peak(512); // the fade runs out
    EXPECT_EQ(voice7(), -1);
    enter(SCREEN_MAIN_MENU); // the title list moves on, silently
    EXPECT_EQ(voice7(), -1);
    frame({K_F9});
    EXPECT_EQ(g_menu_music_muted, 0);
    EXPECT_EQ(voice7(), 1) << "the track that was playing, again";
    EXPECT_EQ(g_mix_channels[MUSIC_VOICE].play_pos, 0u);
}

TEST_F(Music, ChangesInQuickSuccessionLeaveNothingOfTheEarlierTracks)
{
    // Track 0 is loud, the others silent: any sound after the changes below
    // would be track 0 still heard.
    write_track(0, 255);
    for (int t = 1; t < MUSIC_TRACKS; t++)
        write_track(t, 128);
    enter(SCREEN_MAIN_MENU);
    EXPECT_GT(peak(256), 1000);
    enter(SCREEN_FRIENDLY_SETUP); // track 0 is now the fade tail of voice 7
    enter(SCREEN_MATCH);          // the music stops and track 0's buffer is freed
    EXPECT_EQ(voice7(), -1);
    EXPECT_EQ(peak(512), 0);

    enter(SCREEN_MAIN_MENU); // track 2 into the buffer track 0 had
    enter(SCREEN_FRIENDLY_SETUP);
    enter(SCREEN_MAIN_MENU); // and again
    EXPECT_EQ(voice7(), 5);
    EXPECT_EQ(peak(512), 0);
}

// Whether the thread whose /proc system-call file is PATH waits in a futex
// (a lock held elsewhere): 1 or 0, and -1 when the system does not tell.
// Plain reads: the allocator's own lock is never taken here.
int waits_on_a_lock(const char* path)
{
    char line[64];
    const int fd = open(path, O_RDONLY);
    if (fd < 0)
        return -1;
    const ssize_t n = read(fd, line, sizeof(line) - 1);
    close(fd);
    if (n <= 0)
        return -1;
    line[n] = 0;
    return strncmp(line, "running", 7) != 0 && atoi(line) == SYS_futex;
}

// The mixer's feeder thread may be reading the fading track at the moment a
// new track is started. Here a stand-in feeder holds the mixer lock with the
// old track's data in hand, as the real one does inside a mix pass, until
// the start waits for that lock: by then a start that freed the data
// without waiting has freed it.
TEST_F(Music, ATrackStartWaitsForTheFeederBeforeFreeingTheFadingTrack)
{
    write_track(0, 255);
    for (int t = 1; t < MUSIC_TRACKS; t++)
        write_track(t, 128);
    enter(SCREEN_MAIN_MENU);
    enter(SCREEN_FRIENDLY_SETUP); // track 0 is the fade tail now

    char starter[64];
    snprintf(starter, sizeof(starter), "/proc/self/task/%ld/syscall", (long)syscall(SYS_gettid));
    std::atomic<int> holding{0}, started{0};
    int changed = 0, waited = 0;
    uint32_t length = 0;
    std::thread feeder(
        [&]
        {
            mix_lock();
            const WavSample* fading = &g_music_slots[1 - g_music_slot];
            const uint8_t* data = fading->data;
            length = fading->length;
            holding = 1;
            // The limit only tells a start that never comes from one that does.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!started && std::chrono::steady_clock::now() < limit)
            {
                waited = waits_on_a_lock(starter);
                if (waited != 0)
                    break;
                std::this_thread::yield();
            }
            for (uint32_t i = 0; i < length; i++)
                changed += data[i] != 255;
            mix_unlock();
        });
    while (!holding)
        std::this_thread::yield();
    enter(SCREEN_MAIN_MENU); // track 2 goes into track 0's buffer
    started = 1;
    feeder.join();
    EXPECT_EQ(waited, 1) << "0: the start went on without waiting for the mixer lock; "
                            "-1: the system does not show what a thread waits for";
    EXPECT_EQ(length, 30000u);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(voice7(), 2);
}

} // namespace
