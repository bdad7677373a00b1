// The referee mode menu and a new referee career's set-up, driven through the
// frame: entries, typing, presets, confederation and length, the start.
#include "referee_screens_fixture.h"

TEST_F(RefereeScreens, MenuEntryToANewCareerOnTheHub)
{
    open_referee_mode();
    ASSERT_EQ(g_screen_id, SCREEN_REFEREE_MODE);
    EXPECT_EQ(g_ref_mode_cursor, 0);
    step();
    EXPECT_TRUE(styled_text_at(canvas, 10, 16, "REFEREE", 2, 121));
    EXPECT_TRUE(styled_text_at(canvas, 224, 16, "MODE", 2, 121));
    EXPECT_TRUE(styled_text_at(canvas, 24, 56, "BE THE MIDDLE REFEREE ON THE PITCH!", 1, 121));
    EXPECT_TRUE(
        styled_text_at(canvas, 24, 89, "- WRONG CALLS COST CONTINENTAL REF POINTS!", 1, 148));
    EXPECT_TRUE(styled_text_at(canvas, 72, 116, "QUICK REFEREE MATCH", 2, 121));
    EXPECT_TRUE(styled_text_at(canvas, 38, 116, ">", 2, 121));
    EXPECT_EQ(canvas[115 * 320 + 60], 81) << "the selected entry's fill";
    EXPECT_TRUE(styled_text_at(canvas, 72, 140, "NEW REFEREE CAREER", 2, 255));
    EXPECT_TRUE(
        styled_text_at(canvas, 8, 226, "UP/DN:SELECT   FIRE/ENTER:CONFIRM   ESC:BACK", 1, 121));

    // Down to the new career: the set-up opens on the name row with the whistle.
    step({K_S});
    EXPECT_EQ(g_ref_mode_cursor, 1);
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_UI_TICK});
    g_ref_setup_row = 2;
    step({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_REFEREE_CAREER_SETUP);
    EXPECT_EQ(g_ref_setup_row, 0);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, SFX_SHORT_WHISTLE);
    EXPECT_NEAR(heard[0].volume, 0.45f, 0.01f);

    // A name typed after six backspaces, the third confederation, 3 minutes.
    for (int i = 0; i < 6; i++)
        step({K_BACKSPACE});
    EXPECT_STREQ(g_referee_name, "");
    for (int k : std::initializer_list<int>{K_O, K_R, K_E, K_W, K_SPACE, K_A, K_L})
        step({k});
    EXPECT_STREQ(g_referee_name, "OREW AL");
    EXPECT_EQ(g_ref_setup_row, 0) << "W typed a letter, it did not move the row";
    step({K_DOWN});
    step({K_RIGHT});
    step({K_D});
    EXPECT_EQ(g_ref_setup_region, 2);
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_UI_TICK});
    EXPECT_TRUE(styled_text_at(canvas, 26, 86, "< NORTH AMERICA (CONCACAF) >", 2, 255));
    EXPECT_TRUE(
        styled_text_at(canvas, 24, 196, "PROVE YOUR EYE TO EARN ELITE ASSIGNMENTS!", 1, 125));
    step({K_S});
    step({K_A});
    EXPECT_EQ(g_setup_minutes, 3);
    EXPECT_TRUE(styled_text_at(canvas, 26, 112, "< 3 MIN (1.5M/H) >", 2, 255));

    step({K_SPACE});
    ASSERT_EQ(g_screen_id, SCREEN_REFEREE_HUB);
    EXPECT_EQ(g_ref_career.active, 1);
    EXPECT_STREQ(g_ref_career.name, "OREW AL");
    EXPECT_EQ(g_ref_career.home_region, 2);
    EXPECT_EQ(g_ref_career.match_length, 3);
    EXPECT_EQ(g_ref_hub_cursor, 0);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, SFX_SHORT_WHISTLE);
    EXPECT_NEAR(heard[0].volume, 0.55f, 0.01f);
}

TEST_F(RefereeScreens, NameRowTakesLettersAndOnlyEnterStarts)
{
    g_screen_id = SCREEN_REFEREE_CAREER_SETUP;
    snprintf(g_referee_name, sizeof(g_referee_name), "X");
    step();
    EXPECT_TRUE(
        styled_text_at(canvas, 24, 196, "TYPE YOUR NAME (A-Z/BKSP) OR L/R PRESET!", 1, 121));
    // W, S, A, D and L type; Space and Z type and do not start the career.
    for (int k : std::initializer_list<int>{K_W, K_S, K_A, K_D, K_L, K_SPACE, K_Z})
        step({k});
    EXPECT_STREQ(g_referee_name, "XWSADL Z");
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_CAREER_SETUP);
    EXPECT_EQ(g_ref_setup_row, 0);
    EXPECT_EQ(g_ref_setup_region, 0);
    EXPECT_EQ(g_ref_career.active, 0);

    // Left and Right cycle the presets and copy them.
    step({K_LEFT});
    EXPECT_EQ(g_ref_preset_index, 7);
    EXPECT_STREQ(g_referee_name, "REF PRO");
    step({K_RIGHT});
    step({K_RIGHT});
    EXPECT_STREQ(g_referee_name, "KESTOR");
    // Up from the name row goes to the length row.
    step({K_UP});
    EXPECT_EQ(g_ref_setup_row, 2);
    step({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_MODE);
}

TEST_F(RefereeScreens, LengthWrapsAndAnEmptyNameStartsAsReferee)
{
    g_screen_id = SCREEN_REFEREE_CAREER_SETUP;
    g_ref_setup_row = 2;
    struct
    {
        int from;
        int key;
        int to;
    } cases[] = {{3, K_LEFT, 10}, {10, K_RIGHT, 3}, {5, K_D, 7}, {7, K_A, 5}};
    for (const auto& c : cases)
    {
        g_setup_minutes = c.from;
        step({c.key});
        EXPECT_EQ(g_setup_minutes, c.to) << c.from;
    }
    // The confederation wraps both ways.
    g_ref_setup_row = 1;
    step({K_LEFT});
    EXPECT_EQ(g_ref_setup_region, 5);
    EXPECT_TRUE(styled_text_at(canvas, 26, 86, "< OCEANIA (OFC) >", 2, 255));
    step({K_RIGHT});
    EXPECT_EQ(g_ref_setup_region, 0);

    g_referee_name[0] = 0;
    step({K_Z}); // any FIRE key starts from the other rows
    ASSERT_EQ(g_screen_id, SCREEN_REFEREE_HUB);
    EXPECT_STREQ(g_ref_career.name, "REFEREE");
    EXPECT_STREQ(g_referee_name, "REFEREE");
}

TEST_F(RefereeScreens, ConfederationOfARegionNotLoadedShowsEurope)
{
    g_world_db.region_count = 3;
    g_screen_id = SCREEN_REFEREE_CAREER_SETUP;
    g_ref_setup_row = 1;
    g_ref_setup_region = 4;
    step();
    EXPECT_TRUE(styled_text_at(canvas, 26, 86, "< EUROPE (UEFA) >", 2, 255));
    EXPECT_STREQ(confed_name(&g_world_db, 1), "SOUTH AMERICA");
    EXPECT_STREQ(confed_code(&g_world_db, 2), "CONCACAF");
    EXPECT_STREQ(confed_code(&g_world_db, 3), "UEFA");
    EXPECT_STREQ(confed_code(&g_world_db, -1), "UEFA");
}

TEST_F(RefereeScreens, LoadEntryIsGreyWithoutASaveButOpensTheSlots)
{
    open_referee_mode();
    EXPECT_EQ(g_any_referee_save, 0);
    g_ref_mode_cursor = 0;
    step();
    EXPECT_TRUE(styled_text_at(canvas, 72, 164, "LOAD REFEREE CAREER", 2, 240));
    step({K_UP}); // wraps to BACK TO TITLE
    EXPECT_EQ(g_ref_mode_cursor, 3);
    step({K_UP});
    EXPECT_EQ(g_ref_mode_cursor, 2);
    step({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_REFEREE_SLOTS);
    EXPECT_EQ(g_slots_save_mode, 0);
    EXPECT_EQ(g_slots_return_screen, SCREEN_REFEREE_MODE);
    EXPECT_TRUE(heard.empty());
    step({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_MODE);

    // The quick match entry opens its set-up on the club row.
    g_ref_mode_cursor = 0;
    g_setup_row = 0;
    g_setup_sheet_club = 4;
    step({K_ENTER});
    EXPECT_EQ(g_screen_id, SCREEN_QUICK_REFEREE_SETUP);
    EXPECT_EQ(g_setup_row, 3);
    EXPECT_EQ(g_setup_sheet_club, -1);
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_SHORT_WHISTLE});

    // Back to the title, by the entry and by Esc.
    g_screen_id = SCREEN_REFEREE_MODE;
    g_ref_mode_cursor = 3;
    step({K_ENTER});
    EXPECT_EQ(g_screen_id, SCREEN_MAIN_MENU);
    g_screen_id = SCREEN_REFEREE_MODE;
    step({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_MAIN_MENU);
}
