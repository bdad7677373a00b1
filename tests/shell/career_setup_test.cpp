// The career set-up: a manager career started from the menu's entry with a
// typed name, the name-typing rule, presets, and the filtered picker rows.
#include "career_screens_fixture.h"

TEST_F(CareerScreens, CareerStartedFromTheMenuWithATypedName)
{
    open_career_setup(); // the main menu's MANAGER CAREER item
    EXPECT_EQ(g_screen_id, SCREEN_CAREER_SETUP);
    EXPECT_EQ(g_career_setup_row, 0);

    // Clear "BOSS", type "KAI-7 R" (R types on the name row), then start.
    for (int i = 0; i < 4; i++)
        step({K_BACKSPACE});
    EXPECT_STREQ(g_manager_name, "");
    step({K_BACKSPACE});
    EXPECT_TRUE(heard.empty()) << "Backspace on an empty name is silent";
    step({K_SPACE}); // a leading space is not typed, and Space does not start
    EXPECT_STREQ(g_manager_name, "");
    EXPECT_EQ(g_screen_id, SCREEN_CAREER_SETUP);
    for (int k : {37, 30, 23, (int)K_MINUS, 8, (int)K_SPACE, (int)K_R})
        step({k});
    EXPECT_STREQ(g_manager_name, "KAI-7 R");
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_UI_TICK});

    // Down to the style row and the length row: coach only, 7 minutes.
    for (int i = 0; i < 5; i++)
        step({K_DOWN});
    step({K_RIGHT});
    EXPECT_EQ(g_career_picker.control, CONTROL_COACH_ONLY);
    step({K_DOWN});
    step({K_D});
    EXPECT_EQ(g_setup_minutes, 7);

    step({K_ENTER});
    EXPECT_EQ(g_screen_id, SCREEN_CAREER_HUB);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, SFX_SHORT_WHISTLE);
    EXPECT_NEAR(heard[0].volume, 0.55f, 0.01f);
    EXPECT_EQ(g_career.active, 1);
    EXPECT_STREQ(g_career.manager_name, "KAI-7 R");
    EXPECT_EQ(g_career.own_club, 25);
    EXPECT_EQ(g_career.match_mode, CONTROL_COACH_ONLY);
    EXPECT_EQ(g_career.match_minutes, 7);
    EXPECT_EQ(g_career.season, 1);

    // The hub says who is in charge.
    char line[64];
    snprintf(line, sizeof(line), "%.14s (%d) | %.10s", g_world_db.clubs[25].name,
             g_world_db.clubs[25].ovr, "KAI-7 R");
    EXPECT_TRUE(text_drawn_at(canvas, 24, 4, line, 121)) << line;
}

TEST_F(CareerScreens, NameTypingRules)
{
    open_career_setup();
    snprintf(g_manager_name, sizeof(g_manager_name), "ABCDEFGHIJKLMNOPQRS"); // 19
    step({30});
    EXPECT_STREQ(g_manager_name, "ABCDEFGHIJKLMNOPQRS") << "19 characters is the most";
    g_manager_name[0] = 0;
    step({K_B, 30}); // two letters at once: the one earlier in the map
    EXPECT_STREQ(g_manager_name, "A");
    step({11, K_MINUS}); // digits before "-"
    EXPECT_STREQ(g_manager_name, "A0");
    step({K_SPACE, K_MINUS}); // space before "-" in the map
    EXPECT_STREQ(g_manager_name, "A0 ");
    step({K_BACKSPACE, K_B}); // Backspace wins the frame
    EXPECT_STREQ(g_manager_name, "A0");
}

TEST_F(CareerScreens, PresetsCycleAndAnEmptyNameStartsAsBoss)
{
    open_career_setup();
    snprintf(g_manager_name, sizeof(g_manager_name), "TYPED");
    step({K_LEFT});
    EXPECT_STREQ(g_manager_name, "DORAN");
    step({K_RIGHT});
    EXPECT_STREQ(g_manager_name, "BOSS");
    step({K_RIGHT});
    EXPECT_STREQ(g_manager_name, "KELVO");

    g_manager_name[0] = 0;
    step({K_DOWN}); // region row: FIRE starts from here too
    step({K_SPACE});
    EXPECT_EQ(g_screen_id, SCREEN_CAREER_HUB);
    EXPECT_STREQ(g_career.manager_name, "BOSS");
}

TEST_F(CareerScreens, ClubRowOffersOnlyModestClubs)
{
    // The top league of nation 0 (clubs 0..19): only clubs rated 72 or less.
    g_career_picker = TeamPicker{0, 0, 0, 0, 0, 0};
    std::vector<int> modest;
    for (int i = 0; i < 20; i++)
        if (g_world_db.clubs[i].ovr <= 72)
            modest.push_back(i);
    ASSERT_GE(modest.size(), 2u) << "the fixture league needs some modest clubs";
    ASSERT_LT(modest.size(), 20u) << "and some that are not";
    std::vector<int> seen;
    for (size_t i = 0; i < modest.size(); i++)
    {
        picker_step_filtered(&g_career_picker, 3, 1);
        seen.push_back(g_career_picker.club);
        EXPECT_EQ(g_career_picker.formation, g_world_db.clubs[g_career_picker.club].formation);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, modest);

    // A second-tier league keeps every club whatever its rating.
    g_career_picker = TeamPicker{0, 0, 1, 20, 0, 0};
    g_world_db.clubs[21].ovr = 90;
    picker_step_filtered(&g_career_picker, 3, 1);
    EXPECT_EQ(g_career_picker.club, 21);

    // Regions cycle over the first six only; style and length rows.
    g_world_db.region_count = 8;
    g_career_picker.region = 5;
    picker_step_filtered(&g_career_picker, 0, 1);
    EXPECT_EQ(g_career_picker.region, 0);
    picker_step_filtered(&g_career_picker, 0, -1);
    EXPECT_EQ(g_career_picker.region, 5);
    const int32_t forward[] = {1, 3, 0};
    for (int32_t want : forward)
    {
        picker_step_filtered(&g_career_picker, 4, 1);
        EXPECT_EQ(g_career_picker.control, want);
    }
    const int32_t backward[] = {3, 1, 0};
    for (int32_t want : backward)
    {
        picker_step_filtered(&g_career_picker, 4, -1);
        EXPECT_EQ(g_career_picker.control, want);
    }
    g_setup_minutes = 5;
    picker_step_filtered(&g_career_picker, 5, 10);
    EXPECT_EQ(g_setup_minutes, 10);
}

TEST_F(CareerScreens, SetupHintStatesTheModestRule)
{
    open_career_setup();
    step({K_DOWN});
    EXPECT_TRUE(text_drawn_at(canvas, 14, 200, "START AS HUMBLE TRAINER (REP 35, OVR<=72)", 125));
    step({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_MAIN_MENU);
}

TEST_F(CareerScreens, RegionRowOfAWorldWithoutRegionsStaysPut)
{
    g_world_db.region_count = 0;
    g_career_picker.region = 0;
    picker_step_filtered(&g_career_picker, 0, 1);
    picker_step_filtered(&g_career_picker, 0, -1);
    EXPECT_EQ(g_career_picker.region, 0);
}
