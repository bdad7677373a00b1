// A manager career's fixture played live through the screens, frame by
// frame: the hub hands it to the match screen, the match runs its 3 minutes
// to the full-time report, the result lands in the career and its table,
// and the press room leads back to the hub on the next round.
#include <gtest/gtest.h>

#include "match_day_fixture.h"
#include "world/press.h"

namespace
{

class CareerLiveFixture : public MatchDay
{
  protected:
    const LeagueTableRow* table_row(int32_t club) const
    {
        for (int i = 0; i < g_career.table_size; i++)
            if (g_career.table[i].club == club)
                return &g_career.table[i];
        return nullptr;
    }
};

TEST_F(CareerLiveFixture, PlayedFromTheHubToTheReportThePressRoomAndTheNextRound)
{
    start_on_hub();
    g_career.match_mode = CONTROL_PLAY_AND_COACH;
    g_career.match_minutes = 3;
    // Restless fans: the press always comes after the match.
    g_career.fan_approval = 20;
    ASSERT_EQ(g_career.cup.next_is_cup, 0) << "the first fixture is a league round";
    const int32_t own = g_career.own_club;
    const int32_t opponent = g_career.cup.next_opponent;
    const int32_t matches = g_career.matches;
    const int32_t rounds_played = g_career.rounds_played;
    const LeagueTableRow* row = table_row(own);
    ASSERT_NE(row, nullptr);
    const LeagueTableRow own_before = *row;

    // FIRE on NEXT MATCH: the fixture on the match screen, live.
    ASSERT_EQ(g_hub_cursor, 0);
    step({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_MATCH);
    ASSERT_EQ(g_career_match, 1);
    const int own_side = g_career.cup.own_home ? 0 : 1;
    ASSERT_EQ(g_match.teams[own_side].club, own);
    ASSERT_EQ(g_match.teams[1 - own_side].club, opponent);
    EXPECT_EQ(g_match.teams[own_side].control, CONTROL_PLAY_AND_COACH);
    EXPECT_EQ(g_match.teams[1 - own_side].control, CONTROL_CPU);

    // The walk-out cut short, then the whole match with nothing pressed.
    kick_off();
    bool played = false, second_half = false, interval = false;
    for (int i = 0; i < 20000 && g_screen_id == SCREEN_MATCH; i++)
    {
        frame({}, 0.05f);
        played = played || g_match.phase == PHASE_PLAY;
        interval = interval || g_match.phase == PHASE_INTERVAL;
        second_half = second_half || g_match.period == 2;
    }
    ASSERT_EQ(g_screen_id, SCREEN_FULL_TIME_REPORT);
    EXPECT_TRUE(played);
    EXPECT_TRUE(interval);
    EXPECT_TRUE(second_half);
    EXPECT_EQ(g_match.phase, PHASE_FINISHED);

    // The result is the career's: one more match, one more round, and the
    // own club's table row moved by this match's score.
    const int goals = g_match.teams[own_side].goals;
    const int against = g_match.teams[1 - own_side].goals;
    EXPECT_EQ(g_career.matches, matches + 1);
    EXPECT_EQ(g_career.rounds_played, rounds_played + 1);
    row = table_row(own);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->played, own_before.played + 1);
    EXPECT_EQ(row->goals_for, own_before.goals_for + goals);
    EXPECT_EQ(row->goals_against, own_before.goals_against + against);
    EXPECT_EQ(row->points, own_before.points + (goals > against ? 3 : goals == against ? 1 : 0));

    // The report of this match, with the career's own footer.
    step();
    char score[40];
    snprintf(score, sizeof(score), "%s  %d - %d  %s", g_match.teams[0].code,
             (int)g_match.teams[0].goals, (int)g_match.teams[1].goals, g_match.teams[1].code);
    EXPECT_TRUE(styled_text_at(canvas, 94, 64, 2, score, 255)) << score;
    EXPECT_TRUE(text_drawn_at(canvas, 60, 211, "FIRE/ENTER:RETURN TO CAREER HUB", 121));

    // FIRE: the press room; its questions answered, the hub on the next round.
    step({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_PRESS_ROOM);
    EXPECT_EQ(g_career_match, 0);
    for (int i = 0; i < 8 && g_screen_id == SCREEN_PRESS_ROOM; i++)
    {
        step({K_1});
        step({K_ENTER});
    }
    ASSERT_EQ(g_screen_id, SCREEN_CAREER_HUB);
    EXPECT_EQ(g_press.active, 0);
    step();
    char round[16];
    snprintf(round, sizeof(round), "RD %d/", rounds_played + 2);
    EXPECT_TRUE(text_drawn_at(canvas, 160, 38, round, 88)) << round;
}

} // namespace
