// Booking results: money, moods, the table, the cup, the season end, and the
// weekly life of squads.
#include "career_fixture.h"
#include "world/career_results.h"
#include "world/competitions.h"
#include "match/match_record.h"
#include <memory>

TEST(CareerResults, GateIncome)
{
    struct
    {
        int ovr, attendance, cup, income;
    } cases[] = {{50, 80, 0, 144},  {50, 80, 1, 180},  {80, 80, 0, 424},  {80, 80, 1, 529},
                 {55, 100, 0, 180}, {56, 100, 0, 194}, {56, 100, 1, 242}, {80, 0, 0, 371},
                 {30, 35, 0, 120},  {94, 100, 1, 907}};
    // Each pair differs only in the cup flag, and the cup game always earns more: 144 against 180
    // at rating 50 and attendance 80. Attendance 0 still yields 371 at rating 80. The step from
    // rating 55 to 56 alone lifts 180 to 194.
    for (auto& c : cases)
        EXPECT_EQ(career_gate_income(c.ovr, c.attendance, c.cup), c.income)
            << c.ovr << " " << c.attendance << " " << c.cup;
}

// A career between two clubs of chosen ratings, own fixture set by hand.
class CareerMoods : public CareerFallbackWorld
{
  protected:
    void SetUp() override
    {
        CareerFallbackWorld::SetUp();
        // In the fallback world, club 0 becomes the own club and club 1 serves as the opponent
        // whose rating fixture() sets.
        start_manager_career(&g_career, &g_world_db, 0, 3, 5, "ANNA");
    }
    // Sets both ratings and writes the next fixture by hand, so record_career_match books against
    // club 1: at home or away, in the league or the cup.
    void fixture(int own_ovr, int opp_ovr, int home, int cup)
    {
        g_world_db.clubs[0].ovr = (uint8_t)own_ovr;
        g_world_db.clubs[1].ovr = (uint8_t)opp_ovr;
        g_career.cup.next_opponent = 1;
        g_career.cup.own_home = home;
        g_career.cup.next_is_cup = cup;
    }
};

TEST_F(CareerMoods, FanApprovalByResult)
{
    struct
    {
        // g and o are the own and opponent goals. The board's expectation changes only the draws:
        // a home draw leaves 50 at expectation 60 but 48 at 70. The last two rows show approval
        // capped at 100 and a loss from 98 dropping to 91.
        int own_ovr, opp_ovr, home, g, o, fans_before, expectation, fans_after;
    } cases[] = {
        {60, 66, 0, 4, 0, 50, 60, 61}, // away rout of a stronger side: 1 + 3 + 7
        {60, 66, 1, 4, 0, 50, 60, 62}, // the same at home
        {60, 60, 1, 1, 0, 50, 60, 56}, // 1 + 1 + 4
        {60, 60, 1, 0, 3, 50, 60, 40}, // home loss 0-3
        {60, 68, 0, 0, 1, 50, 60, 47}, // away loss to a side 8 stronger: -5 + 2
        {60, 60, 0, 0, 1, 50, 60, 45}, {60, 60, 1, 1, 1, 50, 60, 50}, // home draw, modest board
        {60, 60, 1, 1, 1, 50, 70, 48},                                // home draw, demanding board
        {60, 60, 0, 1, 1, 50, 70, 51},                                // away draw
        {60, 65, 1, 1, 1, 50, 70, 51}, // home draw with a stronger side
        {60, 60, 1, 0, 1, 98, 60, 91}, {60, 60, 1, 5, 0, 98, 60, 100},
    };
    for (auto& c : cases)
    {
        fixture(c.own_ovr, c.opp_ovr, c.home, 0);
        // Approval and expectation are reset for each row, so no result carries over into the
        // next.
        g_career.fan_approval = c.fans_before;
        g_career.expectation = c.expectation;
        // The opponent name feeds records such as the biggest win. The last two arguments are
        // shootout scores, zero in league games.
        record_career_match(&g_career, "Talmy Athletic", c.g, c.o, 0, 0);
        EXPECT_EQ(g_career.fan_approval, c.fans_after) << c.g << "-" << c.o << " home " << c.home;
    }
}

TEST_F(CareerMoods, MoneyConfidenceAndRecords)
{
    fixture(80, 80, 1, 0);
    g_career.budget = 1000;
    g_career.attendance = 80;
    g_career.confidence = 50;
    g_career.reputation = 40;
    g_career.fan_approval = 50;
    // A 9-0 home win at rating 80 and attendance 80 earns the 424 gate from the GateIncome table.
    // A 160 win bonus is offset by 160 running cost, reputation gains 2 and confidence gains 4.
    record_career_match(&g_career, "Talmy Athletic", 9, 0, 0, 0);
    EXPECT_EQ(g_career.gate_income, 424);
    EXPECT_EQ(g_career.budget, 1000 + 424 + 160 - 160);
    EXPECT_EQ(g_career.reputation, 42);
    EXPECT_EQ(g_career.confidence, 54);
    EXPECT_EQ(g_career.wins, 1);
    EXPECT_EQ(g_career.win_streak, 1);
    EXPECT_EQ(g_career.best_streak, 1);
    EXPECT_EQ(g_career.biggest_margin, 9);
    // The biggest-win text is cut to its field, never past it.
    EXPECT_STREQ(g_career.biggest_win, "9-0 vs Talmy Athletic (2026");
    EXPECT_EQ(g_career.total_goals_for, 9);

    // Away: no gate, a bigger win bonus.
    fixture(80, 80, 0, 0);
    int budget = g_career.budget;
    // Away there is no gate and the win bonus is 280 against the same 160 cost. A 2-1 margin does
    // not replace the record of 9.
    record_career_match(&g_career, "Talmy Athletic", 2, 1, 0, 0);
    EXPECT_EQ(g_career.budget, budget + 280 - 160);
    EXPECT_EQ(g_career.win_streak, 2);
    EXPECT_EQ(g_career.biggest_margin, 9);

    // A loss ends the streak and costs confidence; running costs never make
    // the budget negative.
    g_career.budget = 100;
    // 100 less the 160 running cost would be -60; the budget is expected to stop at 0. The best
    // streak of 2 survives the broken streak.
    record_career_match(&g_career, "Talmy Athletic", 0, 1, 0, 0);
    EXPECT_EQ(g_career.budget, 0);
    EXPECT_EQ(g_career.win_streak, 0);
    EXPECT_EQ(g_career.best_streak, 2);
    EXPECT_EQ(g_career.losses, 1);

    // Fan approval 3 after a loss: raised to 5, anger counted, confidence -7.
    g_career.fan_approval = 10;
    g_career.confidence = 50;
    // fan_anger is zeroed first, so the expected 1 counts this match alone.
    g_career.fan_anger = 0;
    record_career_match(&g_career, "Talmy Athletic", 0, 1, 0, 0);
    EXPECT_EQ(g_career.fan_approval, 5);
    EXPECT_EQ(g_career.fan_anger, 1);
    EXPECT_EQ(g_career.confidence, 43);

    // A win that leaves the fans at 85 or more pleases the board once more.
    g_career.fan_approval = 80;
    g_career.confidence = 50;
    // From 80 the win carries approval past 85, so confidence ends at 55, against the 54 that
    // followed the 9-0 win at 50 fans.
    record_career_match(&g_career, "Talmy Athletic", 1, 0, 0, 0);
    EXPECT_EQ(g_career.confidence, 55);
}

TEST_F(CareerMoods, PenaltiesDecideTheResult)
{
    fixture(70, 70, 1, 1);
    // A level cup game is settled by the last two arguments, own then opponent penalties. 5-4
    // books a win; 4-5 books a loss and ends the streak.
    record_career_match(&g_career, "Talmy Athletic", 1, 1, 5, 4);
    EXPECT_EQ(g_career.wins, 1);
    EXPECT_EQ(g_career.win_streak, 1);
    record_career_match(&g_career, "Talmy Athletic", 1, 1, 4, 5);
    EXPECT_EQ(g_career.losses, 1);
    EXPECT_EQ(g_career.win_streak, 0);
    fixture(70, 70, 1, 0);
    // In the league a 2-2 stays a draw, with no penalties given.
    record_career_match(&g_career, "Talmy Athletic", 2, 2, 0, 0);
    EXPECT_EQ(g_career.draws, 1);
}

TEST_F(CareerWorld, LeagueRoundBooksEveryGame)
{
    start_manager_career(&g_career, &g_world_db, 3, 3, 5, "ANNA");
    ASSERT_EQ(g_career.cup.next_is_cup, 0);
    int home = g_career.cup.own_home;
    // The first two goal arguments are home then away, so the own club's 2-0 win is written in the
    // order that matches own_home.
    record_round_result(&g_career, &g_world_db, home ? 2 : 0, home ? 0 : 2, 0, 0);
    EXPECT_EQ(g_career.rounds_played, 1);
    int points = 0, goals_for = 0, goals_against = 0;
    // Every club of the 20-club league plays once. Ten games give 30 points if all are decisive
    // and 20 if all are draws, and total goals for and against must balance.
    for (int i = 0; i < 20; i++)
    {
        EXPECT_EQ(g_career.table[i].played, 1);
        points += g_career.table[i].points;
        goals_for += g_career.table[i].goals_for;
        goals_against += g_career.table[i].goals_against;
    }
    EXPECT_EQ(goals_for, goals_against);
    EXPECT_GE(points, 20);
    EXPECT_LE(points, 30);
    // 003 is club 3's code, from the fixture's three-digit club codes.
    EXPECT_EQ(strncmp(g_career.status[0], "RD 1: 003 2-0 ", 14), 0);
    EXPECT_EQ(strncmp(g_career.status[1], "POS:#", 5), 0);
    EXPECT_EQ(g_career.news[g_career.news_count - 1].kind, NEWS_MATCH);
    EXPECT_STREQ(g_career.news[g_career.news_count - 1].text, g_career.status[0]);
    // The game is dated day 15 of August, and the next fixture is set seven days later.
    EXPECT_EQ(g_career.news[g_career.news_count - 1].day, 15);
    EXPECT_EQ(g_career.cup.day, 22); // a week later
    EXPECT_EQ(g_career.wins, 1);
}

TEST_F(CareerWorld, RelegatedEighteenthOfTwenty)
{
    start_manager_career(&g_career, &g_world_db, 3, 3, 5, "ANNA");
    // A 20-club league here sends its bottom three down, places 18 to 20.
    ASSERT_EQ(promotion_places(0, 0), 3);
    g_career.rounds_played = g_career.rounds - 1;
    g_career.in_cup = 0;
    // One round remains. find_next_fixture picks the last opponent, which the loop below keeps out
    // of the two low clubs.
    find_next_fixture(&g_career);
    // Everyone far ahead except two clubs far behind.
    int low = 0;
    // Two clubs on 0 points and seventeen on 200 leave the own club on 50 in 18th place, whatever
    // the last result.
    for (int i = 0; i < 20; i++)
    {
        LeagueTableRow& r = g_career.table[i];
        r.played = g_career.rounds - 1;
        if (r.club == 3)
            r.points = 50;
        else if (low < 2 && r.club != g_career.cup.next_opponent)
        {
            r.points = 0;
            low++;
        }
        else
            r.points = 200;
    }
    int budget = g_career.budget;
    int home = g_career.cup.own_home;
    // The own club loses its last game, home or away.
    record_round_result(&g_career, &g_world_db, home ? 0 : 1, home ? 1 : 0, 0, 0);
    EXPECT_EQ(g_career.rounds_played, g_career.rounds);
    EXPECT_EQ(g_career.final_position, 18);
    EXPECT_EQ(g_career.prize_money, 2550);
    EXPECT_EQ(g_career.moved, -1);
    EXPECT_EQ(g_career.relegations, 1);
    EXPECT_STREQ(g_career.moved_league, "League 1 Tier 2");
    EXPECT_EQ(g_career.season_closed, 1);
    ASSERT_EQ(g_career.history_count, 1);
    EXPECT_EQ(g_career.history[0].position, 18);
    EXPECT_EQ(g_career.history[0].moved, -1);
    EXPECT_EQ(g_career.history[0].clubs, 20);
    // The 2550 prize reaches the budget with the usual 160 cost deducted, and the club only
    // changes league at the rollover.
    EXPECT_EQ(g_career.budget, budget + 2550 - 160);
    EXPECT_EQ(g_career.best_position, 18);
    // The clubs themselves move only at the rollover.
    EXPECT_EQ(g_world_db.clubs[3].league, 0);
}

TEST_F(CareerWorld, ChampionsPromotedFromTheSecondTier)
{
    // Club 25 lies in league 1, nation 0's second tier, because league 0 holds clubs 0 to 19.
    start_manager_career(&g_career, &g_world_db, 25, 3, 5, "ANNA");
    ASSERT_EQ(g_career.own_league, 1);
    g_career.rounds_played = g_career.rounds - 1;
    g_career.in_cup = 0;
    find_next_fixture(&g_career);
    for (int i = 0; i < g_career.table_size; i++)
        g_career.table[i].points = g_career.table[i].club == 25 ? 300 : 10;
    int rep = g_career.reputation;
    int home = g_career.cup.own_home;
    record_round_result(&g_career, &g_world_db, home ? 3 : 0, home ? 0 : 3, 0, 0);
    EXPECT_EQ(g_career.final_position, 1);
    EXPECT_EQ(g_career.champion, 1);
    EXPECT_EQ(g_career.league_titles, 1);
    EXPECT_EQ(g_career.moved, 1);
    EXPECT_EQ(g_career.promotions, 1);
    EXPECT_STREQ(g_career.moved_league, "League 0 Tier 1");
    // The expected prize adds up to 14450 + 10850 + 4000 = 29300.
    EXPECT_EQ(g_career.prize_money, 17 * 850 + 10850 + 4000);
    EXPECT_EQ(g_career.reputation, rep + 2 + 7 + 5);
}

TEST_F(CareerFallbackWorld, CupRunToTheTrophy)
{
    // The built-in world: after the two league rounds the cup's first round
    // falls due; the rest of the bracket holds the own club again and again.
    start_manager_career(&g_career, &g_world_db, 0, 3, 5, "ANNA");
    // The own club wins both league rounds 1-0, home or away.
    for (int i = 0; i < 2; i++)
    {
        int home = g_career.cup.own_home;
        record_round_result(&g_career, &g_world_db, home ? 1 : 0, home ? 0 : 1, 0, 0);
    }
    ASSERT_EQ(g_career.cup.next_is_cup, 1);
    int budget = g_career.budget;
    // Playing as home side, the own club wins the first cup round 3-1 and gains at least 1800.
    record_round_result(&g_career, &g_world_db, 3, 1, 0, 0);
    EXPECT_EQ(g_career.cup_round, 1);
    EXPECT_EQ(g_career.in_cup, 1);
    EXPECT_STREQ(g_career.status[0], "CUP WIN vs Talmy Athletic (3-1)");
    EXPECT_STREQ(g_career.status[1], "ADVANCED IN EURO CHAMPIONS CUP!");
    EXPECT_GE(g_career.budget, budget + 1800);
    EXPECT_EQ(g_career.cup.month, 9); // 29 August + 4 days
    EXPECT_EQ(g_career.cup.day, 2);
    // Later rounds never fall due in a two-round league.
    EXPECT_EQ(g_career.cup.next_opponent, -1);

    // Played anyway, the final brings the trophy.
    g_career.cup_round = 3;
    g_career.cup.clubs[0] = 0;
    g_career.cup.clubs[1] = 1;
    g_career.cup.next_is_cup = 1;
    g_career.cup.next_opponent = 1;
    g_career.cup.own_home = 1;
    int rep = g_career.reputation;
    record_round_result(&g_career, &g_world_db, 1, 1, 5, 4);
    EXPECT_EQ(g_career.cup_round, 4);
    EXPECT_EQ(g_career.cups_won, 1);
    EXPECT_EQ(g_career.cup_won, 1);
    EXPECT_EQ(g_career.in_cup, 0);
    EXPECT_EQ(g_career.reputation, rep + 2 + 8);
    EXPECT_STREQ(g_career.status[0], "CHAMPIONS! BEAT Talmy Athletic 1-1");
    EXPECT_STREQ(g_career.status[1], "WON EURO CHAMPIONS CUP (+$15000K)");
}

TEST_F(CareerFallbackWorld, CupExit)
{
    start_manager_career(&g_career, &g_world_db, 0, 3, 5, "ANNA");
    g_career.cup.next_is_cup = 1;
    g_career.cup.next_opponent = 1;
    g_career.cup.own_home = 0;
    g_career.fan_approval = 40;
    record_round_result(&g_career, &g_world_db, 2, 0, 0, 0); // away side lost 0-2
    EXPECT_EQ(g_career.in_cup, 0);
    EXPECT_EQ(g_career.cup_round, 1);
    EXPECT_STREQ(g_career.status[0], "CUP EXIT vs Talmy Athletic (0-2)");
    EXPECT_STREQ(g_career.status[1], "ELIMINATED FROM EURO CHAMPIONS CUP");
    // The exit costs the fans 10 in two steps of 5, and the next date moves to day 19.
    EXPECT_EQ(g_career.fan_approval, 40 - 5 - 5);
    EXPECT_EQ(g_career.cup.day, 19);
}

TEST_F(CareerFallbackWorld, MatchEffectsOnSquads)
{
    std::unique_ptr<MatchRecord> m(new MatchRecord());
    // The record is zeroed, and both teams field slots 0 to 10 at half stamina, which becomes 50 +
    // 22 = 72 for an ordinary starter.
    memset(m.get(), 0, sizeof(MatchRecord));
    Club& home = g_world_db.clubs[0];
    m->teams[0].club = 0;
    m->teams[1].club = 1;
    for (int t = 0; t < 2; t++)
        for (int i = 0; i < 11; i++)
        {
            m->teams[t].players[i].squad_slot = (uint8_t)i;
            m->teams[t].players[i].stamina = 0.5f;
        }
    home.players[2].cautions = 4;
    // Four carried cautions plus one yellow card are expected to become a one-match ban and reset
    // cautions to 0.
    m->teams[0].players[2].yellow_cards = 1;
    home.players[3].ban = 2;
    // A standing ban of 2 plus a red card worth 2 is capped at 3.
    m->teams[0].players[3].red_card = 2;
    m->teams[0].players[4].red_card = 1;
    // Twelve injury weeks are expected to be stored as 8.
    m->teams[0].players[5].injury_weeks = 12;
    // Stamina 0.1 would give 10, but condition is expected at 15 + 22. Stamina 0.994 gives 99, and
    // 99 + 22 is capped at 100.
    m->teams[0].players[6].stamina = 0.1f;
    m->teams[0].players[7].stamina = 0.994f;
    // Player 8 went off for the bench player in slot 12.
    m->teams[0].players[8].squad_slot = 12;
    m->teams[0].bench_used[1] = 1;
    m->teams[0].bench_out_slot[1] = 8;
    m->teams[0].bench_out_condition[1] = 60;
    // Slot 17 did not play, so it serves a week of injury and ban and rises 28 in condition, from
    // 50 to 78.
    home.players[17].injury = 2;
    home.players[17].ban = 1;
    home.players[17].condition = 50;
    int injuries = -1, bans = -1;
    apply_match_condition(m.get(), &injuries, &bans);
    // One new injury (slot 5) and three bans (slots 2, 3 and 4) are counted.
    EXPECT_EQ(injuries, 1);
    EXPECT_EQ(bans, 3);
    EXPECT_EQ(home.players[2].cautions, 0);
    EXPECT_EQ(home.players[2].ban, 1);
    EXPECT_EQ(home.players[3].ban, 3); // 2 + 2 limited to 3
    EXPECT_EQ(home.players[4].ban, 1);
    EXPECT_EQ(home.players[5].injury, 8);
    EXPECT_EQ(home.players[6].condition, 15 + 22);
    EXPECT_EQ(home.players[7].condition, 100); // 99 + 22, at most 100
    EXPECT_EQ(home.players[0].condition, 50 + 22);
    EXPECT_EQ(home.players[8].condition, 60 + 22);  // substituted off: played
    EXPECT_EQ(home.players[12].condition, 50 + 22); // came on: played
    EXPECT_EQ(home.players[17].injury, 1);          // rested a week
    EXPECT_EQ(home.players[17].ban, 0);
    EXPECT_EQ(home.players[17].condition, 78);
    EXPECT_EQ(home.players[13].condition, 100);
}

TEST_F(CareerFallbackWorld, LivePlayedMatchReportsInjuriesAndBans)
{
    start_manager_career(&g_career, &g_world_db, 0, 1, 5, "ANNA");
    std::unique_ptr<MatchRecord> m(new MatchRecord());
    memset(m.get(), 0, sizeof(MatchRecord));
    m->teams[0].club = 0;
    m->teams[1].club = 1;
    for (int t = 0; t < 2; t++)
        for (int i = 0; i < 11; i++)
        {
            m->teams[t].players[i].squad_slot = (uint8_t)i;
            m->teams[t].players[i].stamina = 0.8f;
        }
    m->teams[0].players[9].injury_weeks = 3;
    m->teams[0].players[4].red_card = 2;
    m->teams[0].goals = 2;
    m->teams[1].goals = 1;
    // apply_played_match books the round from the record's goals, 2-1 for team 0. It then reports
    // slot 9's injury and slot 4's red card on the second status line.
    apply_played_match(&g_career, m.get());
    EXPECT_EQ(g_career.rounds_played, 1);
    EXPECT_EQ(g_career.wins, 1);
    EXPECT_STREQ(g_career.status[1], "MEDICAL/DISC: 1 INJURY  1 BAN (CHECK SQUAD)");
}

TEST_F(CareerFallbackWorld, RecoverSquad)
{
    start_manager_career(&g_career, &g_world_db, 0, 3, 5, "ANNA");
    Club& c = g_world_db.clubs[1];
    c.players[4].injury = 2;
    c.players[4].ban = 1;
    c.players[4].condition = 50;
    c.players[5].ban = 1;
    c.players[5].condition = 80;
    c.players[14].condition = 80;
    c.players[0].condition = 60;
    // Recovery is applied here to club 1, not to the own club 0.
    recover_squad(&g_career, 1);
    EXPECT_EQ(c.players[4].injury, 1);
    EXPECT_EQ(c.players[4].ban, 0);
    // The injured and banned player serves a week off each and rises from 50 to 76. The banned
    // player in slot 5 and bench slot 14 reach 100 from 80.
    EXPECT_EQ(c.players[4].condition, 76);
    EXPECT_EQ(c.players[5].ban, 0);
    EXPECT_EQ(c.players[5].condition, 100);
    EXPECT_EQ(c.players[14].condition, 100);
    EXPECT_EQ(c.players[0].condition, 73); // the keeper loses 5, gains 18
    EXPECT_EQ(c.players[0].ban, 0);
    EXPECT_EQ(c.players[0].injury, 0);
    // Outfield starters end between 40 and 100 and never above +2.
    for (int s = 1; s <= 10; s++)
        if (s != 4 && s != 5)
        {
            EXPECT_GE(c.players[s].condition, 90);
            EXPECT_LE(c.players[s].condition, 100);
        }
}

TEST_F(CareerFallbackWorld, AutoRotation)
{
    start_manager_career(&g_career, &g_world_db, 0, 3, 5, "ANNA");
    Club& c = g_world_db.clubs[0];
    for (int s = 0; s < 20; s++)
        c.players[s].condition = 100;
    // With everyone at 100 no starter needs replacing, and only the status line is written.
    auto_rotate_squad(&g_career);
    EXPECT_STREQ(g_career.status[0], "STARTING XI ALREADY AT OPTIMAL FITNESS!");

    // The keeper is injured: only the bench keeper may take slot 0.
    int bench_gk = -1;
    for (int s = 11; s < 20; s++)
        if (c.players[s].role == 0)
            bench_gk = s;
    ASSERT_GE(bench_gk, 0);
    c.players[0].injury = 2;
    // A tired starter (70): replaced only by a fit bench player of 79 or more.
    int tired = 6;
    c.players[tired].condition = 70;
    for (int s = 11; s < 20; s++)
        if (s != bench_gk)
            c.players[s].condition = 78;
    // The bench keeper replaces the injured keeper in slot 0 and takes number 1. Bench players at
    // 78 are only 8 above the tired starter's 70, so slot 6 stays as it is.
    auto_rotate_squad(&g_career);
    EXPECT_EQ(c.players[0].role, 0);
    EXPECT_EQ(c.players[0].injury, 0);
    EXPECT_EQ(c.players[0].number, 1);
    EXPECT_EQ(c.players[tired].condition, 70);
    EXPECT_STREQ(g_career.status[0], "AUTO-ROTATED 1 TIRED/OUT STARTER!");
    EXPECT_STREQ(g_career.status[1], "FRESHEST FIT STARTING XI SELECTED");
    for (int s = 11; s < 20; s++)
        if (s != bench_gk)
            c.players[s].condition = 79;
    // At 79, 9 above the starter, a bench player replaces slot 6 and takes its number 7.
    auto_rotate_squad(&g_career);
    EXPECT_EQ(c.players[tired].condition, 79);
    EXPECT_EQ(c.players[tired].number, tired + 1);
    EXPECT_EQ(c.players[0].role, 0);
}

// One starter (slot 6) and two bench candidates (slots 12 and 13); every
// other bench player is injured. Which one, if any, takes slot 6?
TEST_F(CareerFallbackWorld, RotationChoices)
{
    struct
    {
        // A starter at 72 stays even against a candidate at 100. At 71, a candidate needs 80 (+9)
        // rather than 79 (+8). An injured or banned starter takes any available candidate, scored
        // with a same-role bonus; on a tie the lower slot wins.
        int cond, injured, banned;    // the starter
        int c12, role12, c13, role13; // candidates (-1: injured)
        int expect;                   // slot that ends in 6's place, 0 for none
    } cases[] = {
        {72, 0, 0, 100, 2, 100, 2, 0}, // fit enough: stays
        {71, 0, 0, 79, 2, -1, 2, 0},   // tired, candidate only +8
        {71, 0, 0, 80, 2, -1, 2, 12},  // tired, candidate +9
        {90, 1, 0, 10, 2, -1, 2, 12},  // injured: any available candidate
        {90, 0, 1, 10, 1, -1, 2, 12},  // banned
        {90, 1, 0, 60, 2, 100, 1, 12}, // same role 80 + 60 beats 30 + 100
        {90, 1, 0, 60, 1, 61, 1, 13},  // the higher score
        {90, 1, 0, 60, 1, 60, 1, 12},  // equal scores: the lower slot
        {90, 1, 0, 90, 0, -1, 2, 0},   // a keeper never plays outfield
    };
    start_manager_career(&g_career, &g_world_db, 0, 3, 5, "ANNA");
    Club& club = g_world_db.clubs[0];
    SquadPlayer base[20];
    memcpy(base, club.players, sizeof(base));
    for (auto& c : cases)
    {
        memcpy(club.players, base, sizeof(base));
        // Every bench slot starts injured, so only slots 12 and 13 can come in once given a
        // condition. The names P0..P19 show which slot ended up where.
        for (int s = 0; s < 20; s++)
        {
            club.players[s].condition = 100;
            club.players[s].injury = s >= 11 ? 3 : 0;
            club.players[s].ban = 0;
            snprintf(club.players[s].name, sizeof(club.players[s].name), "P%d", s);
        }
        club.players[6].role = 2;
        club.players[6].condition = (uint8_t)c.cond;
        club.players[6].injury = (uint8_t)c.injured;
        club.players[6].ban = (uint8_t)c.banned;
        const int slots[2] = {12, 13}, conds[2] = {c.c12, c.c13}, roles[2] = {c.role12, c.role13};
        for (int k = 0; k < 2; k++)
            if (conds[k] >= 0)
            {
                club.players[slots[k]].injury = 0;
                club.players[slots[k]].condition = (uint8_t)conds[k];
                club.players[slots[k]].role = (uint8_t)roles[k];
            }
        auto_rotate_squad(&g_career);
        char expect[8];
        // An expected slot of 0 means slot 6 keeps its own player.
        snprintf(expect, sizeof(expect), "P%d", c.expect ? c.expect : 6);
        EXPECT_STREQ(club.players[6].name, expect) << c.cond << " " << c.c12 << " " << c.c13;
        // Slot 6 keeps number 7, whoever fills it.
        EXPECT_EQ(club.players[6].number, 7);
    }
}

// Auto-rotation swaps bench players into the eleven, and the rating follows:
// an injured starter replaced by a weaker bench player lowers it.
TEST_F(CareerWorld, AutoRotationRatesTheNewEleven)
{
    start_manager_career(&g_career, &g_world_db, 3, 3, 5, "ANNA");
    Club& club = g_world_db.clubs[3];
    fixture_rated_squad(&club);
    for (int s = 0; s < 20; s++)
    {
        club.players[s].condition = 100;
        club.players[s].ban = 0;
        club.players[s].injury = s >= 11 && s != 13 ? 3 : 0; // only slot 13 can come in
    }
    club.players[6].role = 2;
    club.players[13].role = 2;
    // The only available candidate is copied so its arrival can be checked by name.
    const SquadPlayer sub = club.players[13];

    auto_rotate_squad(&g_career); // nobody out: nothing moves
    EXPECT_EQ((int)club.ovr, RATED_XI_OVR);

    // An injury in slot 6 brings slot 13 in, and that skill-2 player lowers the rating from 82 to
    // 77.
    club.players[6].injury = 2;
    auto_rotate_squad(&g_career);
    ASSERT_STREQ(club.players[6].name, sub.name);
    EXPECT_EQ((int)club.ovr, RATED_XI_ONE_BENCH_OVR);
    Club copy = club;
    update_club_rating(&copy);
    EXPECT_EQ((int)club.ovr, (int)copy.ovr);
}
