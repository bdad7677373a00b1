// The match screen through the screen machine: a set-up computer match played
// frame by frame shows the pitch, the players, the radar and the coach's
// panel in the presented canvas; the pause flag lays the pause menu on top.
#include <gtest/gtest.h>

#include <set>

#include "match/match_setup.h"
#include "match/match_tick.h"
#include "presentation/stadium.h"
#include "world/world_db.h"
#include "shell_fixture.h"

class MatchPicture : public ShellTest
{
  protected:
    WorldDb world{};

    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(world_db_alloc(&world));
        world_build_fallback(&world);
        g_lighting_on = 0;
        g_stadium_cache.built = 0;
        setup_match(&g_match, &world, 0, 1, 0, 0, CONTROL_CPU, CONTROL_CPU, 5, 0);
        g_match.show_radar = 1;
        g_screen_id = SCREEN_MATCH;
        g_paused = 0;
    }

    void TearDown() override
    {
        world_db_free(&world);
        g_lighting_on = 1;
        ShellTest::TearDown();
    }

    // Plays frames of 1/30 s until open play (at most a minute of walk-out
    // and kick-off), then a few seconds more.
    void play_into_the_match(void)
    {
        for (int i = 0; i < 1800 && g_match.phase != PHASE_PLAY; i++)
        {
            kv_sim_update(&g_match, nullptr, nullptr, 1.0f / 30.0f);
            frame({}, 1.0f / 30.0f);
        }
        ASSERT_EQ(g_match.phase, PHASE_PLAY);
        for (int i = 0; i < 60 && g_match.phase == PHASE_PLAY; i++)
        {
            kv_sim_update(&g_match, nullptr, nullptr, 1.0f / 30.0f);
            frame({}, 1.0f / 30.0f);
        }
    }
};

TEST_F(MatchPicture, ShowsTheLiveMatchWithRadarAndCoachPanel)
{
    play_into_the_match();
    // the radar's white frame
    EXPECT_EQ(count(274, 172, 315, 172, 255), 42);
    EXPECT_EQ(count(274, 235, 315, 235, 255), 42);
    // the coach's panel: black with an outline in 117 or 247
    const uint8_t outline = canvas[217 * 320 + 4];
    EXPECT_TRUE(outline == 117 || outline == 247) << (int)outline;
    EXPECT_EQ(canvas[230 * 320 + 100], 0);
    // 22 players on the radar: markers in both kits
    const TeamState* home = &g_match.teams[0];
    const TeamState* away = &g_match.teams[1];
    EXPECT_GT(count(275, 173, 314, 234, home->kit_shirt), 0);
    EXPECT_GT(count(275, 173, 314, 234, away->kit_shirt), 0);
    // and a picture, not a cleared screen: the pitch and figures in many colours
    std::set<int> colours(canvas, canvas + 320 * 200);
    EXPECT_GT(colours.size(), 12u);
}

TEST_F(MatchPicture, PauseFlagDrawsThePauseMenuOverTheMatch)
{
    play_into_the_match();
    g_paused = 1;
    frame({}, 1.0f / 30.0f);
    EXPECT_EQ(count(56, 68, 272, 68, 121), 217);
    EXPECT_EQ(count(57, 69, 57, 169, 88), 101);
    EXPECT_EQ(canvas[100 * 320 + 60], 0);
}
