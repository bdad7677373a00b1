// The friendly and quick referee set-up screens: rows and sides, the picker
// keys, the match settings, the squad sheet, and kicking off.
#include <gtest/gtest.h>

#include "match/match_record.h"
#include "front_fixture.h"

namespace
{

// Fixture for the set-up screen tests: each test starts from FrontTest's state with the friendly
// set-up screen current, and picks another screen itself where it needs one.
class Setup : public FrontTest
{
  protected:
    void SetUp() override
    {
        FrontTest::SetUp();
        // Set after FrontTest::SetUp, so this choice of starting screen is the one each test sees.
        g_screen_id = SCREEN_FRIENDLY_SETUP;
    }
};

TEST_F(Setup, RowsWrapAndTabSwitchesTheSideTheKeysMove)
{
    EXPECT_EQ(g_setup_row, 3) << "the set-up opens on the club row";
    // Down and S each move one row down, 3 to 4 and 4 to 5. A further Down wraps to row 0 and Up
    // wraps back to 5, so the friendly screen has rows 0 to 5.
    frame({K_DOWN});
    frame({K_S});
    EXPECT_EQ(g_setup_row, 5);
    frame({K_DOWN});
    EXPECT_EQ(g_setup_row, 0);
    frame({K_UP});
    EXPECT_EQ(g_setup_row, 5);

    // Club row: home moves by one with Right, by ten with Page Down (ten
    // mod four clubs is two), the away side after Tab.
    g_setup_row = 3;
    // Right and D each step the home club up by one (0 to 1 to 2). Page Down adds ten and wraps
    // over four clubs (2 + 10 = 12, and 12 mod 4 = 0). Page Up takes ten off (0 - 10 wraps to 2),
    // and Left steps back to 1.
    frame({K_RIGHT});
    EXPECT_EQ(g_home_picker.club, 1);
    frame({K_D});
    EXPECT_EQ(g_home_picker.club, 2);
    frame({K_PGDN});
    EXPECT_EQ(g_home_picker.club, 0);
    frame({K_PGUP});
    EXPECT_EQ(g_home_picker.club, 2);
    frame({K_LEFT});
    EXPECT_EQ(g_home_picker.club, 1);
    // The home formation reads 1 after these club steps, and the away picker still has club 1,
    // because the keys moved only the home side.
    EXPECT_EQ(g_home_picker.formation, 1);
    EXPECT_EQ(g_away_picker.club, 1);

    // Tab makes the away side active, so A (a left key) moves the away club from 1 to 0 and leaves
    // home alone. A second Tab returns to home.
    frame({K_TAB});
    EXPECT_EQ(g_setup_side, 1);
    frame({K_A});
    EXPECT_EQ(g_away_picker.club, 0);
    EXPECT_EQ(g_home_picker.club, 1);
    frame({K_TAB});
    EXPECT_EQ(g_setup_side, 0);
}

TEST_F(Setup, QuickRefereeHasNoModeRowAndNoExtraTime)
{
    g_screen_id = SCREEN_QUICK_REFEREE_SETUP;
    // Row 5 does not exist on this screen. After one frame with E the row is 4, and E does not
    // toggle extra time here.
    g_setup_row = 5;
    g_setup_extra_time = 1;
    frame({K_E});
    EXPECT_EQ(g_setup_row, 4) << "the mode row does not exist here";
    EXPECT_EQ(g_setup_extra_time, 1);
    // With five rows, 0 to 4, Down from 4 wraps to 0 and Up from 0 wraps to 4.
    frame({K_DOWN});
    EXPECT_EQ(g_setup_row, 0);
    frame({K_UP});
    EXPECT_EQ(g_setup_row, 4);
    frame({K_ESC});
    // Escape goes back to the referee mode screen, not to the main menu as the friendly screen
    // does.
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_MODE);
}

TEST_F(Setup, MinutesWeatherHourAndExtraTimeCycle)
{
    // Each case sets one setting, presses its key once and checks the next value. Minutes run 3,
    // 5, 7, 10 and back to 3, and an off-cycle 6 goes up to 7. Weather wraps from 3 to 0. Hours
    // run 13, 15, 18, 20 and back to 13, but an off-list 17 goes to 13. E toggles extra time.
    struct Case
    {
        int key;
        int32_t* value;
        int32_t from, to;
    } cases[] = {
        {K_T, &g_setup_minutes, 3, 5},       {K_T, &g_setup_minutes, 5, 7},
        {K_T, &g_setup_minutes, 7, 10},      {K_T, &g_setup_minutes, 10, 3},
        {K_T, &g_setup_minutes, 6, 7},       {K_G, &g_setup_weather, 0, 1},
        {K_G, &g_setup_weather, 3, 0},       {K_K, &g_setup_kickoff_hour, 13, 15},
        {K_K, &g_setup_kickoff_hour, 15, 18}, {K_K, &g_setup_kickoff_hour, 18, 20},
        {K_K, &g_setup_kickoff_hour, 20, 13}, {K_K, &g_setup_kickoff_hour, 17, 13},
        {K_E, &g_setup_extra_time, 1, 0},    {K_E, &g_setup_extra_time, 0, 1},
    };
    for (const Case& c : cases)
    {
        *c.value = c.from;
        frame({c.key});
        EXPECT_EQ(*c.value, c.to) << "key " << c.key << " from " << c.from;
    }
    // None of these keys leaves the set-up screen.
    EXPECT_EQ(g_screen_id, SCREEN_FRIENDLY_SETUP);
}

TEST_F(Setup, RandomTeamsLandOnWholePickers)
{
    for (int i = 0; i < 5; i++)
    {
        // Each R press runs at a different UI time.
        g_ui_time += 0.37f;
        frame({K_R});
        // Each picker field must agree with the club chain: league from the club, nation from that
        // league, region from that nation, and formation from the club's own.
        for (const TeamPicker* p : {&g_home_picker, &g_away_picker})
        {
            ASSERT_GE(p->club, 0);
            ASSERT_LT(p->club, g_world_db.club_count);
            const Club* c = &g_world_db.clubs[p->club];
            EXPECT_EQ(p->league, c->league);
            EXPECT_EQ(p->nation, g_world_db.leagues[c->league].nation);
            EXPECT_EQ(p->region, g_world_db.nations[p->nation].region);
            EXPECT_EQ(p->formation, c->formation);
        }
    }
}

TEST_F(Setup, SquadSheetOpensOnTheActiveClubAndHoldsTheKeys)
{
    frame({K_TAB});
    frame({K_I});
    EXPECT_EQ(g_setup_sheet_club, 1);
    // The canvas is 320 pixels wide, so y * 320 + x addresses one pixel.
    EXPECT_EQ(canvas[8 * 320 + 12], 121) << "sheet frame";
    EXPECT_EQ(canvas[9 * 320 + 13], 88);
    EXPECT_TRUE(shows_text(36, 14, "Club 1 (C01)", 2, 121, 0));
    EXPECT_TRUE(shows_text(36, 25, "League 0 | OVR:74 | $1100K | 4-3-3", 1, 125, 0));
    EXPECT_EQ(canvas[134 * 320 + 100], 117);
    EXPECT_EQ(canvas[176 * 320 + 100], 88);
    const SquadPlayer* p = &g_world_db.clubs[1].players[0];
    char line[80];
    snprintf(line, sizeof(line), " 1 %s %-12.12s %2d  %d  %d  %d  %d  XI ", role_name(p->role),
             p->name, p->age, p->skills[0], p->skills[1], p->skills[5], p->skills[6]);
    EXPECT_TRUE(shows_text(20, 45, line, 1, 117, 0));
    const SquadPlayer* r = &g_world_db.clubs[1].players[19];
    snprintf(line, sizeof(line), "20 %s %-12.12s %2d  %d  %d  %d  %d  RES", role_name(r->role),
             r->name, r->age, r->skills[0], r->skills[1], r->skills[5], r->skills[6]);
    EXPECT_TRUE(shows_text(20, 49 + 8 * 19, line, 1, 88, 0));

    // While it is open nothing else is taken.
    frame({K_T, K_TAB, K_RIGHT, K_DOWN, K_W});
    EXPECT_EQ(g_setup_minutes, 5);
    EXPECT_EQ(g_setup_side, 1);
    EXPECT_EQ(g_away_picker.club, 1);
    EXPECT_EQ(g_setup_row, 3);
    EXPECT_EQ(g_screen_id, SCREEN_FRIENDLY_SETUP);
    for (int key : {(int)K_ESC, (int)K_I, (int)K_SPACE})
    {
        g_setup_sheet_club = 1;
        frame({key});
        EXPECT_EQ(g_setup_sheet_club, -1) << key;
        EXPECT_EQ(g_screen_id, SCREEN_FRIENDLY_SETUP) << "closing is all it does";
    }

    // A sheet for a club that does not exist shows nothing but still holds.
    g_setup_sheet_club = 500;
    frame({K_T});
    EXPECT_EQ(g_setup_minutes, 5);
    EXPECT_EQ(canvas[8 * 320 + 12], 0) << "header, no sheet";
    frame({K_ESC});
    EXPECT_EQ(g_setup_sheet_club, -1);
    EXPECT_EQ(g_screen_id, SCREEN_FRIENDLY_SETUP);
}

TEST_F(Setup, WMovesUpAndOpensTheAtlasOnTheActivePickersLeague)
{
    g_away_picker = TeamPicker{6, 7, 3, 7, 2, CONTROL_CPU};
    g_setup_side = 1;
    // W moves the row up from 3 to 2 and opens the atlas for the active away picker.
    frame({K_W});
    EXPECT_EQ(g_setup_row, 2);
    EXPECT_EQ(g_screen_id, SCREEN_COMPETITIONS_ATLAS);
    EXPECT_EQ(g_atlas_return_screen, SCREEN_FRIENDLY_SETUP);
    // The atlas opens on region 0 even though the picker's first field is 6, and on competition 3,
    // the picker's third field.
    EXPECT_EQ(g_atlas_region, 0) << "the world region has no cup: the first";
    EXPECT_EQ(g_atlas_competition, 3);
    EXPECT_EQ(g_atlas_sheet_club, -1);

    g_screen_id = SCREEN_QUICK_REFEREE_SETUP;
    g_setup_side = 0;
    g_home_picker = TeamPicker{0, 1, 2, 5, 0, 0};
    frame({K_W});
    EXPECT_EQ(g_atlas_return_screen, SCREEN_QUICK_REFEREE_SETUP);
    // From quick referee, W returns there, and the competition follows the home picker's third
    // field, 2.
    EXPECT_EQ(g_atlas_competition, 2);
}

TEST_F(Setup, FireKicksOffTheFriendlyAsSetUp)
{
    g_home_picker = TeamPicker{0, 0, 0, 2, 3, CONTROL_COACH_ONLY};
    g_away_picker = TeamPicker{0, 0, 0, 4, 1, CONTROL_CPU};
    // The radar, replay and momentum settings come from g_options, not from the set-up screen.
    g_options.pitch_radar = 0; // the display options come from the options
    g_options.tv_goal_replays = 1;
    g_options.momentum_bar = 0;
    g_career_match = 1;
    g_referee_career_match = 1;
    g_paused = 1;
    g_bench_panel_open = 1;
    // Two presses in one frame count once (5 to 7). The next frame takes 7 to 10.
    frame({K_T, K_T}); // one press per frame: 5 -> 7
    frame({K_T});      // 10 minutes, though the options say 5
    // Two G presses and one K press give weather 2 and hour 18 at kick-off, with minute 0.
    frame({K_G});
    frame({K_G});
    frame({K_K});
    frame({K_ENTER});
    EXPECT_EQ(g_screen_id, SCREEN_MATCH);
    EXPECT_EQ(g_match.length_minutes, 10);
    EXPECT_EQ(g_match.extra_time_enabled, 1);
    EXPECT_EQ(g_match.teams[0].club, 2);
    EXPECT_EQ(g_match.teams[1].club, 4);
    EXPECT_EQ(g_match.teams[0].formation, 3);
    EXPECT_EQ(g_match.teams[1].formation, 1);
    EXPECT_EQ(g_match.teams[0].control, CONTROL_COACH_ONLY);
    EXPECT_EQ(g_match.teams[1].control, CONTROL_CPU);
    EXPECT_EQ(g_match.conditions.weather, 2);
    EXPECT_EQ(g_match.conditions.kickoff_hour, 18);
    EXPECT_EQ(g_match.conditions.kickoff_minute, 0);
    EXPECT_EQ(g_match.competition_stage, 1);
    EXPECT_EQ(g_match.show_radar, 0);
    EXPECT_EQ(g_match.tv_goal_replays, 1);
    EXPECT_EQ(g_match.show_momentum_bar, 0);
    EXPECT_EQ(g_match.phase, PHASE_WALK_OUT);
    EXPECT_EQ(g_match.referee_mode, 0);
    EXPECT_EQ(g_career_match + g_referee_career_match + g_paused + g_bench_panel_open, 0);
}

TEST_F(Setup, HourIsKeptToTheDayAndWorldClubsMeetAtTheFinal)
{
    struct Case
    {
        TeamPicker home, away;
        int32_t extra;
        int32_t stage;
    } cases[] = {
        {{6, 7, 3, 7, 0, 0}, {6, 7, 3, 8, 0, 2}, 1, 3},
        {{6, 7, 3, 7, 0, 0}, {6, 7, 3, 8, 0, 2}, 0, 1},
        {{6, 7, 3, 7, 0, 0}, {0, 0, 0, 1, 0, 2}, 1, 1},
    };
    for (const Case& c : cases)
    {
        g_screen_id = SCREEN_FRIENDLY_SETUP;
        g_home_picker = c.home;
        g_away_picker = c.away;
        g_setup_extra_time = c.extra;
        g_setup_kickoff_hour = 23;
        frame({K_SPACE});
        EXPECT_EQ(g_match.competition_stage, c.stage) << c.extra << " " << c.away.region;
        EXPECT_EQ(g_match.conditions.kickoff_hour, 22);
    }
    g_screen_id = SCREEN_FRIENDLY_SETUP;
    g_setup_kickoff_hour = 9;
    frame({K_SPACE});
    EXPECT_EQ(g_match.conditions.kickoff_hour, 12);
}

TEST_F(Setup, QuickRefereeMatchPutsTheUserInTheMiddle)
{
    g_screen_id = SCREEN_QUICK_REFEREE_SETUP;
    g_home_picker = TeamPicker{0, 1, 2, 5, 0, 0};
    g_away_picker = TeamPicker{0, 1, 2, 6, 0, 0};
    g_setup_minutes = 7;
    g_setup_weather = 3;
    g_options.pitch_radar = 0;
    // Z also kicks off. Team 0 is set to CPU control even though the picker's control field is 0,
    // and the referee mode is on.
    frame({K_Z});
    EXPECT_EQ(g_screen_id, SCREEN_MATCH);
    EXPECT_EQ(g_match.referee_mode, 1);
    EXPECT_EQ(g_match.teams[0].club, 5);
    EXPECT_EQ(g_match.teams[1].club, 6);
    EXPECT_EQ(g_match.teams[0].control, CONTROL_CPU);
    EXPECT_EQ(g_match.length_minutes, 7);
    EXPECT_EQ(g_match.conditions.weather, 3);
    EXPECT_EQ(g_match.show_radar, 0);
}

TEST_F(Setup, EscapeGoesBackToTheMenu)
{
    frame({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_MAIN_MENU);
    // Escape only changes screen. It does not ask the program to quit.
    EXPECT_EQ(g_quit, 0);
}

TEST_F(Setup, ScreenShowsBothPanelsTheSettingsAndTheFooter)
{
    g_setup_minutes = 3;
    g_setup_extra_time = 0;
    g_setup_weather = 3;
    g_setup_kickoff_hour = 20;
    g_setup_side = 1;
    frame();
    EXPECT_EQ(canvas[0], 0);
    EXPECT_EQ(canvas[42 * 320 + 100], 0);
    EXPECT_EQ(canvas[43 * 320 + 2], 71);
    EXPECT_TRUE(shows_text(64, 14, "FRIENDLY MATCH SETUP", 2, 121, 0));
    // With side 1 set, the away panel is drawn as active and the home panel as inactive.
    EXPECT_EQ(canvas[44 * 320 + 6], 240) << "home panel, inactive";
    EXPECT_EQ(canvas[44 * 320 + 164], 121) << "away panel, active";
    EXPECT_EQ(canvas[121 * 320 + 170], 81) << "the away club row's bar";
    // Weather 3 shows as HOT. The quick referee footer has no E field and adds I:SQD instead.
    EXPECT_TRUE(shows_text(10, 199, "T:3M(FULL) E:OF G:HOT  K:20:00 R:RND", 1, 125, 0));
    EXPECT_EQ(canvas[191 * 320 + 6], 88);
    EXPECT_EQ(canvas[192 * 320 + 7], 233);
    EXPECT_TRUE(shows_text(6, 222, "L/R:EDIT  TAB:SIDE  G:WTHR  K:HOUR  I:SQD", 1, 247, 0));
    EXPECT_TRUE(shows_text(6, 231, "FIRE/ENTER:KICK OFF  W:ATLAS  ESC:BACK", 1, 121, 0));

    g_screen_id = SCREEN_QUICK_REFEREE_SETUP;
    frame();
    EXPECT_TRUE(shows_text(64, 14, "QUICK REFEREE MATCH", 2, 121, 0));
    EXPECT_TRUE(shows_text(10, 199, "T:3M(FULL) G:HOT   K:20:00 I:SQD R:RND", 1, 125, 0));

    // With the logo: transparent where it is 0, the two words beside it.
    RawImage* logo = &g_raw_images[RAW_LOGO];
    logo->width = 96;
    logo->height = 42;
    // The pixels start at zero, which is transparent. Only one pixel, at (20, 10), is set.
    logo->pixels = (uint8_t*)calloc(96 * 42, 1);
    logo->pixels[10 * 96 + 20] = 200;
    g_screen_id = SCREEN_FRIENDLY_SETUP;
    frame();
    // The logo's pixel at x 20 lands at x 132, so the 96-wide logo starts at x 112, which is (320
    // - 96) / 2.
    EXPECT_EQ(canvas[10 * 320 + 132], 200);
    EXPECT_EQ(canvas[10 * 320 + 133], 0);
    EXPECT_TRUE(shows_text(8, 16, "FRIENDLY", 2, 121, 0));
    EXPECT_TRUE(shows_text(224, 16, "MATCH", 2, 121, 0));
}

// The walk a player takes: past the splash, into the set-up, three presses
// of T, and kick off.
TEST_F(Setup, FromTheSplashToKickOff)
{
    g_screen_id = SCREEN_SPLASH;
    // Escape leaves the splash for the main menu, where Enter opens the friendly set-up.
    frame({K_ESC});
    ASSERT_EQ(g_screen_id, SCREEN_MAIN_MENU);
    frame({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_FRIENDLY_SETUP);
    // Three T presses from the default 5 go 7, 10 and back to 3.
    frame({K_T});
    frame({K_T});
    frame({K_T});
    EXPECT_EQ(g_setup_minutes, 3);
    frame({K_ENTER});
    EXPECT_EQ(g_screen_id, SCREEN_MATCH);
    EXPECT_EQ(g_match.length_minutes, 3);
    EXPECT_EQ(g_career_match, 0);
}

} // namespace
