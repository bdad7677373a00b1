// Season end and rollover: history, promotion and relegation everywhere,
// ageing and retirement, the next season.
#include "career_fixture.h"
#include "world/career_season.h"
#include "world/competitions.h"

// Pins retirement_chance for outfield players (second argument 0) and keepers (1). Both are 0
// through age 33. Outfield values climb 12, 24, 42, 62, 82 to 100 at 39. Keepers trail from 10 at
// 36 to 100 at 41, and the age-60 row shows both hold at 100 beyond that.
TEST(CareerRollover, RetirementChances)
{
    struct
    {
        // Each row holds an age and the results expected for the outfield and keeper flags.
        int age, outfield, keeper;
    } cases[] = {{20, 0, 0},    {33, 0, 0},     {34, 12, 0},   {35, 24, 0},
                 {36, 42, 10},  {37, 62, 22},   {38, 82, 40},  {39, 100, 60},
                 {40, 100, 82}, {41, 100, 100}, {60, 100, 100}};
    for (auto& c : cases)
    {
        EXPECT_EQ(retirement_chance(c.age, 0), c.outfield) << c.age;
        EXPECT_EQ(retirement_chance(c.age, 1), c.keeper) << c.age;
    }
}

// Adds up the seven skills. With every skill set to 3 the sum starts at 21, the baseline the
// growth checks below measure from.
static int skill_sum(const SquadPlayer& p)
{
    int s = 0;
    for (int k = 0; k < 7; k++)
        s += p.skills[k];
    return s;
}

// Runs 2000 trials. In each, one player is aged at 22, 20, 29 and 37, and the seven-skill sum is
// checked after each step. The counts of second points and declines are checked against bounds
// around the expected chances.
TEST(CareerRollover, GrowthAndDecline)
{
    CareerState c;
    memset(&c, 0, sizeof(c));
    // A fixed seed makes the draws repeatable. The unchanged c.rng after the age-29 step shows
    // that age_player_skills draws from this field.
    c.rng = 12345;
    int second_points = 0, declines = 0, trials = 2000;
    for (int i = 0; i < trials; i++)
    {
        SquadPlayer p;
        memset(&p, 0, sizeof(p));
        memset(p.skills, 3, sizeof(p.skills));
        // Cycling the role through 0 to 3 ages every role equally often across the trials.
        p.role = (uint8_t)(i % 4);
        // Up to 22: one point, and up to 20 a second with 42 % chance.
        p.age = 22;
        age_player_skills(&c, p);
        EXPECT_EQ(skill_sum(p), 22);
        memset(p.skills, 3, sizeof(p.skills));
        p.age = 20;
        age_player_skills(&c, p);
        EXPECT_GE(skill_sum(p), 22);
        EXPECT_LE(skill_sum(p), 23);
        second_points += skill_sum(p) == 23;
        // 27 to 31: nothing, and no draw taken.
        memset(p.skills, 3, sizeof(p.skills));
        // The value is kept so the test can prove the age-29 step consumes no draw.
        uint32_t rng = c.rng;
        p.age = 29;
        age_player_skills(&c, p);
        EXPECT_EQ(skill_sum(p), 21);
        EXPECT_EQ(c.rng, rng);
        // 36 and older: up to two points lost.
        p.age = 37;
        // Skills are not reset here, so the 37-year-old starts from the 21 left by the age-29
        // step. At least 19 means at most two points lost.
        age_player_skills(&c, p);
        EXPECT_GE(skill_sum(p), 19);
        declines += skill_sum(p) < 21;
    }
    // With 2000 trials the bounds are 700 and 980, a window around the 840 that a 42 % chance
    // gives.
    EXPECT_GT(second_points, trials * 35 / 100);
    EXPECT_LT(second_points, trials * 49 / 100);
    // More than 1000 of the 2000 veterans must lose at least one point.
    EXPECT_GT(declines, trials / 2);
    // Skills never leave 1..7.
    SquadPlayer p;
    memset(&p, 0, sizeof(p));
    memset(p.skills, 7, sizeof(p.skills));
    p.age = 18;
    // Growth at 18 would lift skills already at 7; the sum staying 49 shows 7 is the cap.
    age_player_skills(&c, p);
    EXPECT_EQ(skill_sum(p), 49);
    memset(p.skills, 1, sizeof(p.skills));
    p.age = 38;
    // Decline at 38 from all ones leaves the sum at 7, so 1 is the floor.
    age_player_skills(&c, p);
    EXPECT_EQ(skill_sum(p), 7);
}

TEST_F(CareerWorld, RolloverAgesHealsAndRetires)
{
    start_manager_career(&g_career, &g_world_db, 3, 3, 5, "ANNA");
    Club& own = g_world_db.clubs[3];
    own.players[4].injury = 3;
    own.players[4].ban = 1;
    own.players[4].age = 25;
    own.players[5].injury = 6;
    own.players[5].age = 25;
    // At 45 both retirement tables are past 100, so this slot is sure to be replaced.
    own.players[6].age = 45; // certain to retire
    own.players[7].cautions = 3;
    own.players[7].condition = 40;
    // Ages are saved first so that each remaining adult can be checked for exactly one year more.
    // Slot 6 and anyone 18 or younger are skipped, since a youth may fill the slot.
    uint8_t ages[20];
    for (int s = 0; s < 20; s++)
        ages[s] = own.players[s].age;
    char retired_name[20];
    memcpy(retired_name, own.players[6].name, sizeof(retired_name));
    // With the season still open, the rollover closes it itself and writes the one history entry
    // checked below.
    g_career.season_closed = 0;
    season_rollover(&g_career);
    EXPECT_EQ(g_career.season, 2);
    EXPECT_EQ(g_career.year, 2027);
    EXPECT_EQ(g_career.history_count, 1);
    EXPECT_EQ(g_career.season_closed, 0);
    EXPECT_EQ(g_career.cup.year, 2027);
    EXPECT_EQ(g_career.cup.month, 8);
    EXPECT_EQ(g_career.cup.day, 15);
    EXPECT_EQ(own.players[4].injury, 0);
    EXPECT_EQ(own.players[4].ban, 0);
    // The injury of 6 ends at 2, while the 3 above ends at 0, so the rollover heals by the same
    // amount without going below zero.
    EXPECT_EQ(own.players[5].injury, 2);
    EXPECT_EQ(own.players[7].cautions, 0);
    EXPECT_EQ(own.players[7].condition, 100);
    EXPECT_EQ(own.players[4].age, 26);
    // The veteran is replaced by a youngster wearing the same number.
    EXPECT_STRNE(own.players[6].name, retired_name);
    EXPECT_GE(own.players[6].age, 16);
    EXPECT_LE(own.players[6].age, 18);
    EXPECT_EQ(own.players[6].number, 7);
    EXPECT_GE(g_career.summer_retired, 1);
    EXPECT_EQ(g_career.summer_retired, g_career.summer_youth);
    EXPECT_EQ(g_career.total_retired, g_career.summer_retired);
    for (int s = 0; s < 20; s++)
        if (s != 6 && strcmp(own.players[s].name, "") && own.players[s].age > 18)
        {
            EXPECT_EQ(own.players[s].age, ages[s] + 1) << s;
        }
    char line[64];
    snprintf(line, sizeof(line), "S2: %d RETIRED, %d YOUTH PROMOTED!", g_career.summer_retired,
             g_career.summer_youth);
    EXPECT_STREQ(g_career.status[0], line);
    // Only the fixed 31-character prefix is compared; the budget figure follows it.
    EXPECT_EQ(strncmp(g_career.status[1], "CHECK SQUAD & ACADEMY! BUDGET:$", 31), 0);
    // Listed with their ages, and in the news of 1 and 2 July.
    int found = 0;
    // The four summer name slots are matched by prefix, since an entry carries the age after the
    // name.
    for (int i = 0; i < 4; i++)
        if (strncmp(g_career.summer_names[i], retired_name, strlen(retired_name)) == 0)
            found = 1;
    EXPECT_EQ(found, 1);
    int retired_news = 0, youth_news = 0;
    for (int i = 0; i < g_career.news_count; i++)
    {
        const NewsEntry& e = g_career.news[i];
        if (strncmp(e.text, "RETIRED: ", 9) == 0)
        {
            EXPECT_EQ(e.kind, NEWS_GENERAL);
            EXPECT_EQ(e.month, 7);
            EXPECT_EQ(e.day, 1);
            EXPECT_EQ(e.year, 2027);
            retired_news++;
        }
        if (strncmp(e.text, "YOUTH UP: ", 10) == 0)
        {
            EXPECT_EQ(e.kind, NEWS_TRANSFER);
            EXPECT_EQ(e.day, 2);
            youth_news++;
        }
    }
    // One retired item per retirement and one youth item per promotion, so the news and the
    // counters agree.
    EXPECT_EQ(retired_news, g_career.summer_retired);
    EXPECT_EQ(youth_news, g_career.summer_youth);
    // Every club: 20 players, a keeper in slot 0, ratings recomputed.
    for (int i = 0; i < g_world_db.club_count; i++)
    {
        const Club& c = g_world_db.clubs[i];
        EXPECT_EQ(c.players[0].role, 0);
        // Ratings stay in 22 to 94 and equal a fresh update_club_rating, so the rollover
        // recomputed every club.
        EXPECT_GE(c.ovr, 22);
        EXPECT_LE(c.ovr, 94);
        Club copy = c;
        update_club_rating(&copy);
        EXPECT_EQ(copy.ovr, c.ovr);
    }
}

TEST_F(CareerWorld, PromotionAndRelegationInEveryPyramid)
{
    // The career plays in nation 1; nation 0's three tiers and nation 2's two
    // move by their simulated full-season tables.
    start_manager_career(&g_career, &g_world_db, 55, 3, 5, "ANNA");
    LeagueTableRow t0[32], t1[32], t4[32], t5[32];
    // The return value is the row count: 20 and 18 for the two upper tiers of nation 0, and 10 and
    // 6 for nation 2's leagues 4 and 5.
    ASSERT_EQ(simulate_league_table(&g_career, &g_world_db, 0, 1, t0), 20);
    ASSERT_EQ(simulate_league_table(&g_career, &g_world_db, 1, 1, t1), 18);
    ASSERT_EQ(simulate_league_table(&g_career, &g_world_db, 4, 1, t4), 10);
    ASSERT_EQ(simulate_league_table(&g_career, &g_world_db, 5, 1, t5), 6);
    // The bottom club of tier 1 and the top club of tier 2 get round budgets. After the swap, 1000
    // has fallen by 100 to 900 and 150000 has risen by 10000 to 160000.
    g_world_db.clubs[t0[19].club].budget = 1000;
    g_world_db.clubs[t1[0].club].budget = 150000;
    // Club counts per league, for leagues 0 to 6, are taken before the swap and compared after it,
    // so moves always come in pairs.
    int sizes[7] = {0};
    for (int i = 0; i < g_world_db.club_count; i++)
        sizes[g_world_db.clubs[i].league]++;
    swap_promoted_relegated(&g_career);
    // Three places between tiers 1 and 2: rows 17 to 19 of t0 go down and rows 0 to 2 of t1 come
    // up. Rows 16 and 3, checked next, stay where they are.
    for (int k = 0; k < 3; k++)
    {
        EXPECT_EQ(g_world_db.clubs[t0[19 - k].club].league, 1);
        EXPECT_EQ(g_world_db.clubs[t1[k].club].league, 0);
    }
    EXPECT_EQ(g_world_db.clubs[t0[16].club].league, 0);
    EXPECT_EQ(g_world_db.clubs[t1[3].club].league, 1);
    EXPECT_EQ(g_world_db.clubs[t0[19].club].budget, 900u);   // not 850
    EXPECT_EQ(g_world_db.clubs[t1[0].club].budget, 160000u); // not 187500
    // 18 and 12 clubs: two places between tiers 2 and 3.
    EXPECT_EQ(promotion_places(1, 0), 2);
    // Region 1: 10 over 6 clubs, one place.
    EXPECT_EQ(g_world_db.clubs[t4[9].club].league, 5);
    // The region's top division of 6 trades exactly one club: t5's winner goes up and only t4's
    // last row goes down, as t4[8] staying shows.
    EXPECT_EQ(g_world_db.clubs[t5[0].club].league, 4);
    EXPECT_EQ(g_world_db.clubs[t4[8].club].league, 4);
    int after[7] = {0};
    for (int i = 0; i < g_world_db.club_count; i++)
        after[g_world_db.clubs[i].league]++;
    EXPECT_EQ(memcmp(sizes, after, sizeof(sizes)), 0);
}

TEST(CareerRollover, NoPromotionIntoATinyDivision)
{
    // A strong second tier under a top tier of only 3 clubs never moves up.
    static const int regions[] = {0};
    // One region with a top tier of 3 clubs (indices 0 to 2) over a second tier of 20 (3 to 22).
    // The second tier is rated 94 so that it would win on strength.
    const FixtureLeague leagues[] = {{0, 1, 3}, {0, 2, 20}};
    fixture_world(&g_world_db, regions, 1, leagues, 2);
    for (int i = 3; i < 23; i++)
        g_world_db.clubs[i].ovr = 94;
    memset(&g_career, 0, sizeof(g_career));
    swap_promoted_relegated(&g_career);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(g_world_db.clubs[i].league, 0);
    for (int i = 3; i < 23; i++)
        EXPECT_EQ(g_world_db.clubs[i].league, 1);
    // A plain TEST builds this world itself, so it frees it here too.
    world_db_free(&g_world_db);
}

TEST_F(CareerWorld, PromotedCareerStatusLines)
{
    start_manager_career(&g_career, &g_world_db, 25, 3, 5, "ANNA");
    for (int s = 0; s < 20; s++)
        g_world_db.clubs[25].players[s].age = 20; // nobody retires
    // A moved value of 1 gives the promoted text and -1, below, the relegated one; each rollover
    // clears moved and moved_league.
    g_career.moved = 1;
    snprintf(g_career.moved_league, sizeof(g_career.moved_league), "League 0 Tier 1");
    // The season marked closed gets no history entry here, which is why three rollovers leave
    // history_count at 2.
    g_career.season_closed = 1;
    season_rollover(&g_career);
    EXPECT_STREQ(g_career.status[0], "PROMOTED TO League 0 Tier 1!");
    char line[64];
    snprintf(line, sizeof(line), "SEASON 2027/28  BUDGET:$%dK", g_career.budget);
    EXPECT_STREQ(g_career.status[1], line);
    EXPECT_EQ(g_career.moved, 0);
    EXPECT_EQ(g_career.moved_league[0], 0);

    // Ages are reset before each rollover, since each one adds a year.
    for (int s = 0; s < 20; s++)
        g_world_db.clubs[g_career.own_club].players[s].age = 20;
    g_career.moved = -1;
    snprintf(g_career.moved_league, sizeof(g_career.moved_league), "League 2 Tier 3");
    season_rollover(&g_career);
    EXPECT_STREQ(g_career.status[0], "RELEGATED TO League 2 Tier 3");
    EXPECT_EQ(strncmp(g_career.status[1], "FIGHT BACK UP! BUDGET:$", 23), 0);

    for (int s = 0; s < 20; s++)
        g_world_db.clubs[g_career.own_club].players[s].age = 20;
    season_rollover(&g_career);
    // With moved left at 0, the third rollover shows the plain kickoff line for the 2029/30
    // season.
    EXPECT_STREQ(g_career.status[0], "SEASON 2029/30 KICKOFF!");
    snprintf(line, sizeof(line), "BUDGET: $%dK  %s", g_career.budget,
             manager_title(g_career.reputation));
    EXPECT_STREQ(g_career.status[1], line);
    EXPECT_EQ(g_career.history_count, 2); // the first season was closed already
}

TEST_F(CareerWorld, RetirementsOutrankPromotionInTheStatus)
{
    start_manager_career(&g_career, &g_world_db, 25, 3, 5, "ANNA");
    // A 44-year-old surely retires, and the retirement line takes status[0] even though moved is
    // 1.
    g_world_db.clubs[25].players[3].age = 44;
    g_career.moved = 1;
    snprintf(g_career.moved_league, sizeof(g_career.moved_league), "League 0 Tier 1");
    season_rollover(&g_career);
    EXPECT_EQ(strncmp(g_career.status[0], "S2: ", 4), 0);
}

TEST_F(CareerWorld, SeasonFiftyOnlyClosesTheSeason)
{
    start_manager_career(&g_career, &g_world_db, 3, 3, 5, "ANNA");
    g_career.season = 50;
    g_career.year = 2075;
    // A 44-year-old would surely retire on a normal rollover, so an unchanged player shows that
    // ageing is skipped at season 50.
    g_world_db.clubs[3].players[5].age = 44;
    CareerState before = g_career;
    // Club 60's league is checked too, to show that no promotion or relegation runs either.
    int before_league = g_world_db.clubs[60].league;
    SquadPlayer player = g_world_db.clubs[3].players[5];
    season_rollover(&g_career);
    EXPECT_EQ(g_career.history_count, 1);
    EXPECT_EQ(g_career.season_closed, 1);
    EXPECT_EQ(g_career.history[0].year, 2075);
    EXPECT_EQ(g_career.history[0].season, 50);
    EXPECT_EQ(g_career.season, 50);
    EXPECT_EQ(memcmp(&g_world_db.clubs[3].players[5], &player, sizeof(player)), 0);
    EXPECT_EQ(g_world_db.clubs[60].league, before_league);
    // Once closed, a second call changes nothing at all.
    before = g_career;
    // The season is already closed, so even a byte-for-byte comparison of the whole state finds no
    // change.
    season_rollover(&g_career);
    EXPECT_EQ(memcmp(&before, &g_career, sizeof(before)), 0);
}

TEST_F(CareerWorld, HistoryAndRecords)
{
    start_manager_career(&g_career, &g_world_db, 3, 3, 5, "ANNA");
    LeagueTableRow* row = nullptr;
    for (int i = 0; i < g_career.table_size; i++)
        if (g_career.table[i].club == 3)
            row = &g_career.table[i];
    ASSERT_NE(row, nullptr);
    row->won = 20;
    row->drawn = 5;
    row->lost = 13;
    row->goals_for = 61;
    row->goals_against = 40;
    row->points = 65;
    g_career.reputation = 47;
    // The league position is passed in; the other figures come from the own club's table row set
    // up above.
    append_season_history(&g_career, 4);
    const SeasonHistoryEntry& h = g_career.history[0];
    EXPECT_EQ(h.year, 2026);
    EXPECT_EQ(h.season, 1);
    EXPECT_EQ(h.position, 4);
    EXPECT_EQ(h.clubs, 20);
    EXPECT_EQ(h.tier, 1);
    EXPECT_EQ(h.won, 20);
    EXPECT_EQ(h.goals_for, 61);
    EXPECT_EQ(h.points, 65);
    EXPECT_EQ(h.reputation, 47);
    EXPECT_STREQ(h.club_code, "003");
    EXPECT_STREQ(h.club_name, "Club 3 of League 0"); // cut to 19
    EXPECT_STREQ(h.league_name, "League 0 Tier 1");
    // The records follow the only season so far; a later append replaces a record only if that
    // season betters it.
    EXPECT_EQ(g_career.most_points, 65);
    EXPECT_EQ(g_career.most_points_year, 2026);
    EXPECT_EQ(g_career.most_wins, 20);
    EXPECT_EQ(g_career.most_goals, 61);
    EXPECT_EQ(g_career.best_position, 4);
    EXPECT_EQ(g_career.best_reputation, 47);
    // Written once per season.
    append_season_history(&g_career, 1);
    EXPECT_EQ(g_career.history_count, 1);
    // Never past 50 entries.
    g_career.season_closed = 0;
    g_career.history_count = 50;
    append_season_history(&g_career, 1);
    EXPECT_EQ(g_career.history_count, 50);
}
