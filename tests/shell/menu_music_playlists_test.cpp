// Each kind of screen plays its own playlist of the nine built tracks on
// mixer voice 7: the real files from the build's data folder, heard through
// the mixer, and silence in the match between two visits.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/mixer.h"
#include "presentation/sound_bank.h"
#include "shell/music.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "world/press.h"
#include "tests/game_folder.h"

namespace
{

const int SCAN_F10 = 68;

struct Visit
{
    int32_t screen;
    int32_t press_kind, calendar_referee, credits_from; // conditions some screens look at
};

struct Category
{
    const char* name;
    std::vector<Visit> screens;
    std::vector<int> playlist;
};

const Visit plain(int32_t screen)
{
    return {screen, 0, 0, SCREEN_MAIN_MENU};
}

const std::vector<Category> CATEGORIES = {
    {"title, options and credits",
     {plain(SCREEN_MAIN_MENU), plain(SCREEN_OPTIONS), plain(SCREEN_CREDITS)},
     {0, 2, 5}},
    {"match set-up", {plain(SCREEN_FRIENDLY_SETUP), plain(SCREEN_QUICK_REFEREE_SETUP)}, {1, 3}},
    {"manager career",
     {plain(SCREEN_CAREER_SETUP), plain(SCREEN_CAREER_HUB), plain(SCREEN_LEAGUE_TABLE),
      plain(SCREEN_SQUAD), plain(SCREEN_TRANSFER_MARKET), plain(SCREEN_JOB_OFFERS),
      plain(SCREEN_MANAGER_SLOTS), plain(SCREEN_MANAGER_RECORDS), plain(SCREEN_PRESS_ROOM),
      plain(SCREEN_CALENDAR)},
     {4, 7, 8}},
    {"referee career",
     {plain(SCREEN_REFEREE_MODE),
      plain(SCREEN_REFEREE_CAREER_SETUP),
      plain(SCREEN_REFEREE_HUB),
      plain(SCREEN_REFEREE_ASSIGNMENTS),
      plain(SCREEN_CONFED_STANDINGS),
      plain(SCREEN_REFEREE_SLOTS),
      plain(SCREEN_REFEREE_RECORDS),
      {SCREEN_PRESS_ROOM, 1, 0, SCREEN_MAIN_MENU},
      {SCREEN_CALENDAR, 0, 1, SCREEN_MAIN_MENU}},
     {6, 5}},
    {"competitions atlas",
     {plain(SCREEN_COMPETITIONS_ATLAS), {SCREEN_CREDITS, 0, 0, SCREEN_COMPETITIONS_ATLAS}},
     {2, 8}},
    {"results and highlights",
     {plain(SCREEN_FULL_TIME_REPORT), plain(SCREEN_SEASON_SUMMARY), plain(SCREEN_ASSESSOR_REPORT),
      plain(SCREEN_HIGHLIGHTS)},
     {3, 7}},
};

struct MenuMusicPlaylists : ::testing::Test
{
    std::filesystem::path old_cwd;
    std::vector<uint8_t> files[MUSIC_TRACKS]; // the sample bytes of each track file

    void SetUp() override
    {
        old_cwd = std::filesystem::current_path();
        std::filesystem::current_path(game_folder_home());
        for (int t = 0; t < MUSIC_TRACKS; t++)
        {
            std::string path = "ASSTS/SOUND/KV_BGM" + std::to_string(t) + ".WAV";
            std::ifstream f(path, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
            ASSERT_GT(bytes.size(), 44u) << path;
            ASSERT_EQ(memcmp(bytes.data() + 36, "data", 4), 0) << path;
            files[t].assign(bytes.begin() + 44, bytes.end());
        }
        mix_start(0); // no output stream: the mixer is driven by hand
        g_sound_ready = 1;
        load_match_sfx();
        g_music_gain = 0.5f;
        g_options_return_screen = SCREEN_MAIN_MENU;
        g_clip_player_active = 0;
    }
    void TearDown() override
    {
        mix_stop_all();
        for (WavSample& w : g_music_slots)
        {
            free(w.data);
            memset(&w, 0, sizeof(w));
        }
        free_match_sfx();
        g_sound_ready = 0;
        g_press.kind = 0;
        g_calendar_referee = 0;
        std::filesystem::current_path(old_cwd);
    }

    // The director's state as start-up leaves it.
    static void fresh_director()
    {
        mix_stop_all();
        for (WavSample& w : g_music_slots)
        {
            free(w.data);
            memset(&w, 0, sizeof(w));
        }
        memset(g_music_play_counts, 0, sizeof(g_music_play_counts));
        g_music_slot = 0;
        g_music_category = -1;
        g_music_track = -1;
        g_menu_music_muted = 0;
    }

    // The loudest sample of two mixed blocks.
    static int loudest_mixed()
    {
        int16_t pcm[2 * MIX_BLOCK_FRAMES];
        int top = 0;
        for (int block = 0; block < 2; block++)
        {
            int n = mix_callback(pcm, MIX_BLOCK_FRAMES);
            for (int i = 0; i < 2 * n; i++)
                top = std::max(top, abs((int)pcm[i]));
        }
        return top;
    }

    // The track file whose samples voice 7 is playing, or -1.
    int track_on_voice7() const
    {
        const MixerChannel& c = g_mix_channels[MUSIC_VOICE];
        if (!c.active || !c.sample || !c.sample->data)
            return -1;
        for (int t = 0; t < MUSIC_TRACKS; t++)
            if (c.sample->length == files[t].size() &&
                memcmp(c.sample->data, files[t].data(), files[t].size()) == 0)
                return t;
        return -1;
    }
};

TEST_F(MenuMusicPlaylists, EachKindOfScreenPlaysItsOwnTracksOnVoice7)
{
    for (const Category& cat : CATEGORIES)
    {
        SCOPED_TRACE(cat.name);
        fresh_director();
        // Two rounds of visits, each screen entered from a match, so every
        // entry of the playlist comes round and the list starts over.
        size_t visits = std::max(cat.screens.size(), 2 * cat.playlist.size());
        for (size_t k = 0; k < visits; k++)
        {
            const Visit& v = cat.screens[k % cat.screens.size()];
            g_screen_id = SCREEN_MATCH;
            music_director();
            loudest_mixed(); // the fade of the last track runs out
            EXPECT_EQ(track_on_voice7(), -1) << "music in the match";
            EXPECT_EQ(loudest_mixed(), 0) << "music in the match";

            g_press.kind = v.press_kind;
            g_calendar_referee = v.calendar_referee;
            g_credits_return_screen = v.credits_from;
            g_screen_id = v.screen;
            music_director();
            int want = cat.playlist[k % cat.playlist.size()];
            EXPECT_EQ(track_on_voice7(), want) << "visit " << k << ", screen " << v.screen;
            EXPECT_EQ(g_mix_channels[MUSIC_VOICE].loop, 1);
            EXPECT_GT(loudest_mixed(), 500) << "visit " << k << ": the track is heard";
        }
    }
}

// F10 steps through all nine tracks in order, whatever the playlist, and each
// one is a real track that sounds.
TEST_F(MenuMusicPlaylists, F10WalksAllNineTracks)
{
    fresh_director();
    g_screen_id = SCREEN_MAIN_MENU;
    music_director();
    ASSERT_EQ(track_on_voice7(), 0);
    for (int step = 1; step <= MUSIC_TRACKS; step++)
    {
        g_key_pressed[SCAN_F10] = 1;
        music_keys();
        g_key_pressed[SCAN_F10] = 0;
        EXPECT_EQ(track_on_voice7(), step % MUSIC_TRACKS);
        EXPECT_GT(loudest_mixed(), 500) << "track " << step % MUSIC_TRACKS;
    }
}

} // namespace
