// The career hub: fixtures played live and settled at once, a whole season
// through the screens' own keys, the press room, the leave-office dialog.
#include "career_screens_fixture.h"

#include "match/match_setup.h"
#include "world/career_season.h"

// Adds to the career screens fixture a helper for press conferences that break into a run of
// fixtures.
class CareerHub : public CareerScreens
{
  protected:
    // FIRE until the press room is left.
    void sit_through_press_room()
    {
        // Capped at 12 presses so a room that never closes fails the assert below instead of
        // hanging the test.
        for (int i = 0; i < 12 && g_screen_id == SCREEN_PRESS_ROOM; i++)
            step({K_ENTER});
        ASSERT_NE(g_screen_id, SCREEN_PRESS_ROOM);
    }
};

TEST_F(CareerHub, QuickSimulationPlaysOneFixtureWithTheKick)
{
    start_on_hub();
    // Cup and league rounds are summed because the next fixture may be either kind.
    const int played = g_career.rounds_played + g_career.cup_round;
    const int matches = g_career.matches;
    step({K_Q});
    EXPECT_EQ(g_career.matches, matches + 1);
    EXPECT_GT(g_career.rounds_played + g_career.cup_round, played);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0].id, SFX_KICK);
    // Quick play's first sound is the kick at about 0.45 volume.
    EXPECT_NEAR(heard[0].volume, 0.45f, 0.01f);
    // The hub again, or a press conference that returns to it.
    EXPECT_TRUE(g_screen_id == SCREEN_CAREER_HUB ||
                (g_screen_id == SCREEN_PRESS_ROOM && g_press_return_screen == SCREEN_CAREER_HUB))
        << g_screen_id;
}

TEST_F(CareerHub, WholeSeasonQuickPlayedThroughTheScreensToTheSummary)
{
    start_on_hub();
    step({K_M});
    step({K_M});
    // Two presses of M step the mode on to full simulation; one press gives coach only, as a later
    // test shows.
    EXPECT_EQ(g_career.match_mode, CONTROL_FULL_SIM);
    EXPECT_TRUE(text_drawn_at(canvas, 160, 74, "MODE(M):FULL SIM (INS", 121));

    int fixtures = 0, conferences = 0;
    // The 200 limit ends the loop if the summary never appears.
    while (g_screen_id != SCREEN_SEASON_SUMMARY && fixtures < 200)
    {
        ASSERT_EQ(g_screen_id, SCREEN_CAREER_HUB);
        ASSERT_EQ(g_hub_cursor, 0);
        step({K_ENTER}); // NEXT MATCH in full simulation
        fixtures++;
        ASSERT_FALSE(heard.empty());
        // Each full-simulation fixture begins with the short whistle.
        EXPECT_EQ(heard[0].id, SFX_SHORT_WHISTLE);
        if (g_screen_id == SCREEN_PRESS_ROOM)
        {
            conferences++;
            sit_through_press_room();
        }
    }
    ASSERT_EQ(g_screen_id, SCREEN_SEASON_SUMMARY);
    EXPECT_EQ(g_career.rounds_played, g_career.rounds);
    EXPECT_EQ(g_career.cup.next_is_cup, 0);
    // matches counts cup ties too, so the fixture total can exceed the league rounds.
    EXPECT_EQ(g_career.matches, fixtures);
    EXPECT_GE(fixtures, g_career.rounds);
    EXPECT_GT(conferences, 0);

    char line[64];
    snprintf(line, sizeof(line), "FINAL LEAGUE POSITION: #%d / %d", g_career.final_position,
             g_career.table_size);
    // The position line is drawn in 121 for a champion and 125 otherwise.
    EXPECT_TRUE(text_drawn_at(canvas, 34, 88, line, g_career.champion ? 121 : 125)) << line;
    EXPECT_TRUE(text_drawn_at(canvas, 32, 198, "FIRE:NEXT SEASON   H:50-YR RECORDS", 121));

    // Records from the summary, and back.
    step({K_H});
    EXPECT_EQ(g_screen_id, SCREEN_MANAGER_RECORDS);
    EXPECT_EQ(g_records_return_screen, SCREEN_SEASON_SUMMARY);
    // Opening records from the summary starts the list at the top.
    EXPECT_EQ(g_records_scroll, 0);
    step({K_H});
    EXPECT_EQ(g_screen_id, SCREEN_SEASON_SUMMARY);

    // FIRE rolls the season on.
    g_hub_cursor = 3;
    step({K_ENTER});
    EXPECT_EQ(g_screen_id, SCREEN_CAREER_HUB);
    EXPECT_EQ(g_career.season, 2);
    EXPECT_EQ(g_career.history_count, 1);
    EXPECT_EQ(g_hub_cursor, 0);
    // Exactly one sound, the whistle at 0.6, marks the new season.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, SFX_SHORT_WHISTLE);
    EXPECT_NEAR(heard[0].volume, 0.6f, 0.01f);
}

TEST_F(CareerHub, NoFixtureDueGoesStraightToTheSummary)
{
    start_on_hub();
    // With every round played and no cup tie pending there is nothing left to play.
    g_career.rounds_played = g_career.rounds;
    g_career.cup.next_is_cup = 0;
    const int matches = g_career.matches;
    for (int key : {(int)K_Q, (int)K_ENTER})
    {
        // Put back on the hub each pass, since the first key leaves it for the summary.
        g_screen_id = SCREEN_CAREER_HUB;
        step({key});
        EXPECT_EQ(g_screen_id, SCREEN_SEASON_SUMMARY);
        EXPECT_EQ(g_career.matches, matches);
        EXPECT_TRUE(heard.empty());
    }
}

TEST_F(CareerHub, NextMatchPlayedLiveHandsTheFixtureToTheMatch)
{
    start_on_hub();
    g_career.cup.next_is_cup = 0;
    // Options set to differing values so each can be seen copied into the match.
    g_options.tv_goal_replays = 0;
    g_options.pitch_radar = 1;
    g_options.momentum_bar = 0;
    // Runs once at home and once away; the mode differs per pass to check it lands on the user's
    // side.
    for (int own_home = 1; own_home >= 0; own_home--)
    {
        g_screen_id = SCREEN_CAREER_HUB;
        g_career.cup.own_home = own_home;
        g_career.match_mode = own_home ? CONTROL_PLAY_AND_COACH : CONTROL_COACH_ONLY;
        g_career.weather = 1;
        g_career.kickoff_hour = 19;
        g_career.kickoff_minute = 30;
        // Paused beforehand to prove that starting the fixture clears the pause.
        g_paused = 1;
        step({K_ENTER});
        ASSERT_EQ(g_screen_id, SCREEN_MATCH);
        // The walk-out's crowd is the match's; the hub adds no menu sound.
        for (int id : heard_ids())
            EXPECT_TRUE(id != SFX_UI_TICK && id != SFX_SHORT_WHISTLE && id != SFX_KICK) << id;
        EXPECT_EQ(g_career_match, 1);
        EXPECT_EQ(g_referee_career_match, 0);
        EXPECT_EQ(g_paused, 0);

        const int opp = g_career.cup.next_opponent;
        const int home = own_home ? g_career.own_club : opp;
        const int away = own_home ? opp : g_career.own_club;
        const int user_side = own_home ? 0 : 1;
        EXPECT_EQ(g_match.teams[0].club, home);
        EXPECT_EQ(g_match.teams[1].club, away);
        EXPECT_EQ(g_match.teams[user_side].control, g_career.match_mode);
        EXPECT_EQ(g_match.teams[1 - user_side].control, CONTROL_CPU);
        EXPECT_EQ(g_match.teams[user_side].formation, g_career.formation);
        EXPECT_EQ(g_match.teams[1 - user_side].formation, g_world_db.clubs[opp].formation);
        EXPECT_EQ(g_match.length_minutes, g_career.match_minutes);
        EXPECT_EQ(g_match.conditions.weather, 1);
        EXPECT_EQ(g_match.conditions.kickoff_hour, 19);
        EXPECT_EQ(g_match.conditions.kickoff_minute, 30);
        EXPECT_EQ(g_match.conditions.fitness_matters, 1);
        EXPECT_STREQ(g_match.feed_caption, "LEAGUE TV");
        EXPECT_EQ(g_match.tv_goal_replays, 0);
        EXPECT_EQ(g_match.show_radar, 1);
        EXPECT_EQ(g_match.show_momentum_bar, 0);
        // At home the career's own gate and fans; away the home club's.
        const int ovr = g_world_db.clubs[home].ovr;
        // Away, attendance follows the home club's rating: ovr 80 gives (3200 - 880) / 71 = 32, so
        // 90%; ratings up to 22 give 58, and the cap of 98 is reached from 93 up.
        const int away_gate = std::min(58 + std::max(0, (ovr * 40 - 880) / 71), 98);
        EXPECT_EQ(g_match.conditions.attendance, own_home ? g_career.attendance : away_gate);
        // Home support for an away fixture is fixed at 68.
        EXPECT_EQ(g_match.conditions.home_support, own_home ? g_career.fan_approval : 68);
    }

    // A cup final of a second-tier club.
    g_screen_id = SCREEN_CAREER_HUB;
    g_career.cup.next_is_cup = 1;
    // Cup round 3 is played as the final, with extra time and stage 2.
    g_career.cup_round = 3;
    step({K_ENTER});
    EXPECT_STREQ(g_match.feed_caption, "CUP FINAL");
    EXPECT_EQ(g_match.competition_stage, 2);
    EXPECT_EQ(g_match.extra_time_enabled, 1);
}

TEST_F(CareerHub, HubKeysTacticModeFitnessAndTheirDrawing)
{
    start_on_hub();
    const int formation = g_career.formation;
    step({K_T});
    // T steps through five formations, wrapping 4 back to 0, with a UI tick.
    EXPECT_EQ(g_career.formation, (formation + 1) % 5);
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_UI_TICK});
    step({K_M});
    EXPECT_EQ(g_career.match_mode, CONTROL_COACH_ONLY);
    EXPECT_TRUE(text_drawn_at(canvas, 160, 74, "MODE(M):COACH ONLY (W", 121));

    // One starter injured, one tired; a stored condition of 0 counts as 100.
    Club& club = g_world_db.clubs[g_career.own_club];
    // Clearing injuries and bans of the first eleven leaves condition as the only thing the
    // fitness line reflects.
    for (int i = 0; i < 11; i++)
    {
        club.players[i].injury = club.players[i].ban = 0;
        club.players[i].condition = 90;
    }
    club.players[0].condition = 0;
    step();
    // (100 + 10 x 90) / 11 = 90
    EXPECT_TRUE(text_drawn_at(canvas, 162, 102, "XI READY! AVG FIT:90%", 50));
    // One injury and one condition of 60 turn the line into the warning, in colour 143, with a !
    // beside it.
    club.players[3].injury = 2;
    club.players[5].condition = 60;
    step();
    EXPECT_TRUE(text_drawn_at(canvas, 162, 102, "XI:1 OUT 1 TIRED (A:FIX)", 143));
    EXPECT_TRUE(text_drawn_at(canvas, 134, 102, "!", 143));

    // W opens the atlas, and the cursor stays where it was.
    g_hub_cursor = 2;
    step({K_W});
    EXPECT_EQ(g_screen_id, SCREEN_COMPETITIONS_ATLAS);
    EXPECT_EQ(g_atlas_return_screen, SCREEN_CAREER_HUB);
    EXPECT_EQ(g_hub_cursor, 2);
    // The atlas is left by setting the screen directly, so what is checked is that the hub cursor
    // survived.
    g_screen_id = SCREEN_CAREER_HUB;
    // UP moves the cursor up one and S moves it down, from 1 to 3 in two presses.
    step({K_UP});
    EXPECT_EQ(g_hub_cursor, 1);
    step({K_S});
    step({K_S});
    EXPECT_EQ(g_hub_cursor, 3);
}

TEST_F(CareerHub, PressRoomAnswersMoveTheCareer)
{
    start_on_hub();
    // Quick-play until a conference is held.
    for (int i = 0; i < 60 && g_screen_id != SCREEN_PRESS_ROOM; i++)
    {
        ASSERT_EQ(g_screen_id, SCREEN_CAREER_HUB);
        step({K_Q});
    }
    ASSERT_EQ(g_screen_id, SCREEN_PRESS_ROOM);
    ASSERT_EQ(g_press.active, 1);
    ASSERT_GE(g_press.question_count, 1);
    // Kept to check that leaving the room returns to where it was entered from.
    const int32_t back = g_press_return_screen;

    // Esc does not skip an unanswered question.
    step({K_ESC});
    EXPECT_EQ(g_press.current, 0);
    EXPECT_EQ(g_press.answered, 0);

    // Key 3 answers the third option at once.
    const PressQuestion q = g_press.questions[0];
    const int fans = g_career.fan_approval, board = g_career.confidence;
    step({K_3});
    EXPECT_EQ(g_press.answered, 1);
    EXPECT_EQ(g_press.chosen, 2);
    EXPECT_EQ(g_press_cursor, 2);
    // Fans stay in 5..100 and the board in 10..100: fans at 98 with an effect of +5 end at 100.
    EXPECT_EQ(g_career.fan_approval, std::clamp(fans + q.effects[0][2], 5, 100));
    EXPECT_EQ(g_career.confidence, std::clamp(board + q.effects[1][2], 10, 100));
    char line[64];
    snprintf(line, sizeof(line), "FANS: %+d%%   BOARD: %+d%%   REP: %+d", q.effects[0][2],
             q.effects[1][2], q.effects[2][2]);
    // The effects line is drawn in 148 when fans lose approval, else in 50.
    EXPECT_TRUE(text_drawn_at(canvas, 18, 156, line, q.effects[0][2] < 0 ? 148 : 50)) << line;
    EXPECT_TRUE(text_drawn_at(canvas, 18, 134, g_press.chosen_headline, 255));

    // FIRE moves on; after the last question the room closes.
    for (int k = 1; k < g_press.question_count; k++)
    {
        // FIRE moves to the next question and puts the cursor back on the first option.
        step({K_ENTER});
        EXPECT_EQ(g_press.current, k);
        EXPECT_EQ(g_press_cursor, 0);
        step({K_DOWN});
        step({K_ENTER}); // answers the second option
        EXPECT_EQ(g_press.chosen, 1);
    }
    // Either of the two colours is accepted for the leave prompt.
    EXPECT_TRUE(text_drawn_at(canvas, 18, 182, "PRESS FIRE/ENTER TO LEAVE PRESS ROOM >>", 121) ||
                text_drawn_at(canvas, 18, 182, "PRESS FIRE/ENTER TO LEAVE PRESS ROOM >>", 88));
    // Once every question is answered Esc does leave, unlike the first Esc above.
    step({K_ESC});
    EXPECT_EQ(g_screen_id, back);
    EXPECT_EQ(g_press.active, 0);
}

TEST_F(CareerHub, LeaveOfficeDialog)
{
    start_on_hub();
    // Move a club out of its league, as a promotion would.
    g_world_db.clubs[3].league = 1;
    // An injury that leaving the career must undo along with the league move.
    g_world_db.clubs[30].players[2].injury = 3;

    // Esc opens the dialog on its first option; UP from there wraps to the third, CANCEL.
    step({K_ESC});
    EXPECT_EQ(g_leave_dialog_open, 1);
    step({K_UP});
    EXPECT_EQ(g_leave_cursor, 2);
    step({K_Q}); // the hub's own keys wait while the dialog is up
    EXPECT_EQ(g_career.matches, 0);
    step({K_ENTER}); // CANCEL
    EXPECT_EQ(g_leave_dialog_open, 0);
    EXPECT_EQ(g_screen_id, SCREEN_CAREER_HUB);
    EXPECT_TRUE(heard.empty());

    step({K_ESC});
    // Reopened, the cursor is back on the first option, SAVE SLOTS.
    step({K_ENTER}); // SAVE SLOTS BEFORE EXIT
    EXPECT_EQ(g_screen_id, SCREEN_MANAGER_SLOTS);
    EXPECT_EQ(g_slots_save_mode, 1);
    EXPECT_EQ(g_slots_return_screen, SCREEN_CAREER_HUB);
    step({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_CAREER_HUB);

    step({K_ESC});
    // DOWN reaches the second option, EXIT TO TITLE.
    step({K_DOWN});
    step({K_ENTER}); // EXIT TO TITLE NOW
    EXPECT_EQ(g_screen_id, SCREEN_MAIN_MENU);
    EXPECT_EQ(g_career.active, 0);
    // Leaving restores the world: club 3 is back in league 0 and the injury is gone.
    EXPECT_EQ(g_world_db.clubs[3].league, 0);
    EXPECT_EQ(g_world_db.clubs[30].players[2].injury, 0);
}

TEST_F(CareerHub, SeasonSummaryLinesFollowTheSeason)
{
    start_on_hub();
    g_screen_id = SCREEN_SEASON_SUMMARY;
    g_career.final_position = 4;
    g_career.champion = 0;
    g_career.cup_won = 0;
    g_career.moved = 0;
    step();
    // None of the four highlight colours appears in the band where title, move and cup lines go.
    EXPECT_EQ(count(20, 102, 300, 131, 121) + count(20, 102, 300, 131, 50) +
                  count(20, 102, 300, 131, 148) + count(20, 102, 300, 131, 88),
              0)
        << "no title, promotion, relegation or cup line";

    g_career.champion = 1;
    g_career.moved = 1;
    snprintf(g_career.moved_league, sizeof(g_career.moved_league), "THE HIGH LEAGUE");
    g_career.cup_won = 1;
    // Region 0 names the cup EURO CHAMPIONS CUP.
    g_career.region = 0;
    step();
    EXPECT_TRUE(text_drawn_at(canvas, 26, 115, "*** PROMOTED TO THE HIGH LEAGUE! ***", 50));
    EXPECT_TRUE(text_drawn_at(canvas, 34, 126, "*** EURO CHAMPIONS CUP WINNERS! ***", 88));

    // A move of -1 is a relegation, drawn in 148 with the same league name.
    g_career.moved = -1;
    step();
    EXPECT_TRUE(text_drawn_at(canvas, 26, 115, "*** RELEGATED TO THE HIGH LEAGUE ***", 148));

    // After season 50 FIRE ends the career.
    g_career.season = 50;
    // Another league change that ending the career must undo.
    g_world_db.clubs[3].league = 1;
    step();
    EXPECT_TRUE(text_drawn_at(canvas, 24, 198, "50-YEAR HALL OF FAME! H:RECORDS FIRE:EXIT", 121));
    step({K_ENTER});
    EXPECT_EQ(g_screen_id, SCREEN_MAIN_MENU);
    EXPECT_EQ(g_career.active, 0);
    EXPECT_EQ(g_world_db.clubs[3].league, 0);
    // Ending the career plays no sound.
    EXPECT_TRUE(heard.empty());
}
