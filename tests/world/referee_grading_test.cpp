// Referee career after a match: the assessor's grade, trust, points, the
// badge, fitness and records, the season's end and retirement.
#include "referee_fixture.h"

// Every test starts from a region-0 career and a fresh tier-1 match between clubs 0 and 1 in
// region 0.
class RefGrade : public RefWorld
{
  protected:
    void SetUp() override
    {
        RefWorld::SetUp();
        start_referee_career(&g_ref_career, &g_world_db, 0, 5, "R");
        ref_match(&g_match, 0, 1, 0, 1);
    }
};

TEST_F(RefGrade, GradingExamples)
{
    struct Row
    {
        const char* what;
        int points[3]; // logged entries (0 ends)
        int wrong, missed;
        int total, ok, top, far;
        float heat;
        int tier;
        float grade;
        int delta;
    } rows[] = {
        // 7.2 + 30 x 0.065 + 0.645; 30 + 6 + 5 = 41, x 5/4 = 51, capped at 35.
        {"example", {10, 12, 8}, 0, 0, 10, 8, 3, 1, 40.0f, 3, 9.795f, 35},
        // No positioning samples: ok 0.75 gives +0.32 and +2.
        {"no samples", {0}, 0, 0, 0, 0, 0, 0, 18.0f, 1, 7.52f, 8},
        {"far 0.6 caps", {20, 20, 0}, 0, 0, 10, 4, 0, 6, 18.0f, 1, 6.8f, 35},
        {"far 0.4 caps", {20, 20, 0}, 0, 0, 10, 6, 2, 4, 18.0f, 1, 8.2f, 35},
        // -5 + 2 = -3 in tier 3: -15 / 4 truncated toward zero.
        {"negative tier 3", {-5, 0, 0}, 1, 0, 100, 70, 0, 0, 18.0f, 3, 0.0f, -3},
        {"hot stadium", {0}, 0, 0, 0, 0, 0, 0, 80.0f, 1, 7.12f, 8},
        {"floor", {-100, -100, 0}, 2, 0, 10, 2, 0, 0, 18.0f, 1, 1.0f, -40},
        {"ok 0.3 .. 0.48", {0}, 0, 1, 10, 4, 0, 0, 18.0f, 1, 0.0f, -5},
        {"ok below 0.3", {0}, 0, 0, 10, 2, 0, 0, 18.0f, 2, 0.0f, -10},
        {"ok 0.48 .. 0.55", {0}, 0, 0, 100, 50, 0, 0, 18.0f, 1, 0.0f, 0},
        {"ok 0.55 .. 0.68", {0}, 0, 0, 100, 60, 0, 0, 18.0f, 1, 0.0f, 6},
    };
    // Rows whose grade is 0 check only the points delta; the others also check the grade within
    // 1e-4.
    for (const Row& r : rows)
    {
        ref_match(&g_match, 0, 1, 0, r.tier);
        for (int p : r.points)
        {
            // Positive points log right calls and negative ones wrong calls; the counters the log
            // bumps are overwritten just below with the row's wrong and missed counts, while the
            // right count stays as logged.
            if (p)
                ref_log(&g_match, p > 0 ? 0 : 1, p);
        }
        g_match.assessment_wrong = r.wrong;
        g_match.assessment_missed = r.missed;
        ref_samples(&g_match, r.total, r.ok, r.top, r.far);
        g_match.officials.heat = r.heat;
        grade_referee_match(&g_match);
        EXPECT_EQ(g_match.graded, 1) << r.what;
        if (r.grade > 0)
        {
            EXPECT_NEAR(g_match.match_grade, r.grade, 1e-4) << r.what;
        }
        EXPECT_EQ(g_match.points_delta, r.delta) << r.what;
    }
}

TEST_F(RefGrade, CapsAreExactSinglePrecisionValues)
{
    ref_log(&g_match, 0, 40);
    ref_samples(&g_match, 10, 6, 2, 4);
    grade_referee_match(&g_match);
    EXPECT_EQ(g_match.match_grade, 8.2f);
    ref_match(&g_match, 0, 1, 0, 1);
    ref_log(&g_match, 0, 40);
    ref_samples(&g_match, 10, 4, 0, 6);
    grade_referee_match(&g_match);
    EXPECT_EQ(g_match.match_grade, 6.8f);
}

TEST_F(RefGrade, GradedOnceAndOnlyInRefereeMode)
{
    ref_log(&g_match, 0, 10);
    // Grading sets the graded flag, so the second call keeps the first grade even after a wrong
    // call is logged.
    grade_referee_match(&g_match);
    float first = g_match.match_grade;
    ref_log(&g_match, 1, -20);
    grade_referee_match(&g_match);
    EXPECT_EQ(g_match.match_grade, first);

    ref_match(&g_match, 0, 1, 0, 1);
    g_match.referee_mode = 0;
    RefCareer before = g_ref_career;
    // Outside referee mode apply neither grades the match nor changes any byte of the career; both
    // null calls only have to return.
    apply_referee_match(&g_ref_career, &g_world_db, &g_match);
    EXPECT_EQ(g_match.graded, 0);
    EXPECT_EQ(memcmp(&before, &g_ref_career, sizeof(before)), 0);
    grade_referee_match(nullptr);
    apply_referee_match(nullptr, &g_world_db, &g_match);
}

// Trust moves by the grade band; a VAR review without a wrong call softens it.
TEST_F(RefGrade, TrustByGrade)
{
    struct Row
    {
        float grade;
        int wrong, missed, var;
        int change;
    } rows[] = {
        {8.2f, 1, 0, 0, 4},   {9.0f, 1, 1, 1, 4}, {6.0f, 0, 0, 0, 4},   {6.0f, 0, 0, 2, 6},
        {7.0f, 1, 0, 1, 1},   {7.0f, 0, 1, 1, 3}, {6.8f, 2, 0, 0, 1},   {8.19f, 1, 0, 0, 1},
        {6.79f, 1, 0, 0, -2}, {5.5f, 0, 1, 1, 0}, {5.49f, 1, 0, 0, -6}, {2.0f, 0, 3, 1, -4},
    };
    // Bands across the rows: 8.2 and up +4, 6.8..8.19 +1, 5.5..6.79 -2, below 5.5 -6; a match with
    // no wrong and no missed call gets +4 whatever its grade, and a VAR review with no wrong call
    // adds 2 (6.0 clean with reviews: 4 + 2 = 6).
    for (const Row& r : rows)
    {
        ref_match(&g_match, 0, 1, 0, 1);
        g_match.graded = 1;
        g_match.match_grade = r.grade;
        g_match.points_delta = 0;
        g_match.assessment_wrong = r.wrong;
        g_match.assessment_missed = r.missed;
        g_match.var_reviews = r.var;
        g_ref_career.trust = 50;
        apply_referee_match(&g_ref_career, &g_world_db, &g_match);
        EXPECT_EQ(g_ref_career.trust, 50 + r.change) << r.grade << " " << r.wrong;
    }
    // Kept within 10..100.
    for (int t : {98, 12})
    {
        ref_match(&g_match, 0, 1, 0, 1);
        g_match.graded = 1;
        g_match.match_grade = t > 50 ? 9.5f : 2.0f;
        g_match.assessment_wrong = t > 50 ? 0 : 3;
        g_ref_career.trust = t;
        apply_referee_match(&g_ref_career, &g_world_db, &g_match);
        EXPECT_EQ(g_ref_career.trust, t > 50 ? 100 : 10);
    }
}

// Marks the match as already graded so apply uses the given delta as is; one wrong call keeps it
// from counting as a clean match.
static void apply_delta(int region, int delta, float grade = 7.0f)
{
    ref_match(&g_match, 0, 1, region, 1);
    g_match.graded = 1;
    g_match.match_grade = grade;
    g_match.points_delta = delta;
    g_match.assessment_wrong = 1;
    apply_referee_match(&g_ref_career, &g_world_db, &g_match);
}

TEST_F(RefGrade, PointsGoToTheAssignmentRegionOrTheWorld)
{
    apply_delta(3, 20);
    EXPECT_EQ(g_ref_career.points[3], 70);
    EXPECT_EQ(g_match.points_before, 50);
    EXPECT_EQ(g_match.points_after, 70);
    EXPECT_EQ(g_ref_career.region_matches[3], 1);
    EXPECT_STREQ(g_ref_career.status[0], "R3 GRADE 7.0/10 (+20 PTS -> 70)");
    // From 70, two losses of 40 would end at -10; points stop at 0.
    apply_delta(3, -40);
    apply_delta(3, -40);
    EXPECT_EQ(g_ref_career.points[3], 0);
    EXPECT_STREQ(g_ref_career.status[0], "R3 GRADE 7.0/10 (-40 PTS -> 0)");
    EXPECT_STREQ(g_ref_career.status[1], "CRITICISM OVER KEY CALLS - PTS LOST!");
    // Region 6 points go to world_points and world_matches instead of the regional arrays.
    apply_delta(6, 30);
    EXPECT_EQ(g_ref_career.world_points, 30);
    EXPECT_EQ(g_ref_career.world_matches, 1);
    EXPECT_STREQ(g_ref_career.status[0], "R6 GRADE 7.0/10 (+30 PTS -> 30)");
    // A region the database does not hold is shown as the world body.
    g_world_db.region_count = 6;
    apply_delta(6, 5);
    EXPECT_STREQ(g_ref_career.status[0], "FIFA GRADE 7.0/10 (+5 PTS -> 35)");
    // Regional points stop at 999: 990 + 35 ends at 999, and a gain of 35 earns the praise line
    // while 11 earns the solid one.
    g_ref_career.points[1] = 990;
    apply_delta(1, 35);
    EXPECT_EQ(g_ref_career.points[1], 999);
    EXPECT_STREQ(g_ref_career.status[1], "ASSESSOR PRAISE: COMMANDING DISPLAY!");
    apply_delta(1, 11);
    EXPECT_STREQ(g_ref_career.status[1], "SOLID PERFORMANCE UNDER PRESSURE");

    EXPECT_EQ(g_ref_career.news[g_ref_career.news_count - 1].kind, NEWS_MATCH);
    EXPECT_STREQ(g_ref_career.news[g_ref_career.news_count - 1].text, g_ref_career.status[0]);
}

TEST_F(RefGrade, Badge)
{
    RefCareer& c = g_ref_career;
    // The rows show 330 in region 0 with 109 in region 2 earning no badge and 330 with 110 earning
    // it; winning it grants 100 world points.
    c.points[0] = 310;
    c.points[2] = 109;
    apply_delta(0, 20); // 330 + 109 = 439
    EXPECT_EQ(c.badge, 0);
    EXPECT_EQ(c.world_points, 0);
    apply_delta(2, 1); // 330 + 110
    EXPECT_EQ(c.badge, 1);
    EXPECT_EQ(c.world_points, 100);
    EXPECT_EQ(c.peak_world_points, 100);
    EXPECT_EQ(c.peak_points, 330);
    // 240..319 keeps it, below 240 loses it.
    apply_delta(0, -40);
    apply_delta(0, -40);
    EXPECT_EQ(c.points[0], 250);
    EXPECT_EQ(c.badge, 1);
    apply_delta(0, -10);
    apply_delta(0, -1);
    EXPECT_EQ(c.points[0], 239);
    EXPECT_EQ(c.badge, 0);
    EXPECT_EQ(c.peak_points, 330);
    // Winning it again keeps world points already above 100.
    c.world_points = 150;
    c.points[0] = 400;
    apply_delta(0, 0);
    EXPECT_EQ(c.badge, 1);
    EXPECT_EQ(c.world_points, 150);
    // The world board entry now opens.
    EXPECT_EQ(c.board[5].region, 6);
}

TEST_F(RefGrade, SquadsFitnessAndRecords)
{
    WorldDb& db = g_world_db;
    // Club 5 did not play: a week of rest.
    SquadPlayer& rest = db.clubs[5].players[4];
    // A club that did not play heals one week of injury and ban and gains 22 condition, stopping
    // at 100 (50 to 72, 90 to 100).
    rest.injury = 2;
    rest.ban = 1;
    rest.condition = 50;
    db.clubs[5].players[5].condition = 90;
    // A straight red card in the match: a ban for the home player.
    ref_match(&g_match, 0, 1, 0, 2);
    // A red_card value of 2 bans that player and counts in career_bans.
    g_match.teams[0].players[3].red_card = 2;
    g_match.teams[0].red_cards = 1;
    g_match.teams[0].yellow_cards = 2;
    g_match.teams[1].yellow_cards = 3;
    g_match.officials.ref_energy = 0.5f;
    ref_log(&g_match, 0, 10);
    ref_log(&g_match, 0, 10);
    ref_samples(&g_match, 10, 8, 0, 0);
    apply_referee_match(&g_ref_career, &db, &g_match);
    const RefCareer& c = g_ref_career;
    EXPECT_EQ(rest.injury, 1);
    EXPECT_EQ(rest.ban, 0);
    EXPECT_EQ(rest.condition, 72);
    EXPECT_EQ(db.clubs[5].players[5].condition, 100);
    EXPECT_EQ(c.career_bans, 1);
    // The tier costs 3 fitness per tier (6 at tier 2, 12 at tier 4) against 18 plus energy x 100,
    // and the result is kept within 65..100.
    EXPECT_EQ(c.fitness, 65); // 18 - 6 + 50 = 62, raised to 65
    EXPECT_EQ(c.career_matches, 1);
    EXPECT_EQ(c.season_matches, 1);
    EXPECT_EQ(c.career_right, 2);
    EXPECT_EQ(c.season_right, 2);
    EXPECT_EQ(c.career_yellows, 5);
    EXPECT_EQ(c.career_reds, 1);
    // most_cards counts both teams' yellows and reds, 2 + 3 + 1 = 6; the card-free second match
    // leaves it there.
    EXPECT_EQ(c.most_cards, 6);
    EXPECT_EQ(c.perfect_matches, 1);
    // 7.2 + 20 x 0.065 + 0.15 x 3.2 = 8.98
    EXPECT_NEAR(c.grade_sum, 8.98f, 1e-4);
    // With no wrong or missed call the match is perfect; its 8.98 is stored in tenths as 90.
    EXPECT_EQ(c.best_grade_x10, 90);
    char want[64];
    snprintf(want, sizeof(want), "FALLOUT: 1 BAN(S)  0 INJURY  FIT:65%%");
    EXPECT_STREQ(c.status[1], want);
    // The date moves three weeks and a new board is built for it.
    EXPECT_EQ(c.date_month, 9);
    // 15 August plus 21 days is 5 September.
    EXPECT_EQ(c.date_day, 5);
    EXPECT_EQ(c.match, 2);

    ref_match(&g_match, 0, 1, 0, 4);
    g_match.officials.ref_energy = 1.0f;
    apply_referee_match(&g_ref_career, &db, &g_match);
    EXPECT_EQ(c.fitness, 100); // 18 - 12 + 100 = 106, lowered to 100
    EXPECT_EQ(c.most_cards, 6);
}

// Each match is pre-graded with +3 points for home region 0, the given count of right calls and
// one yellow card.
static void play_season_match(float grade, int right)
{
    ref_match(&g_match, 2, 3, 0, 1);
    g_match.graded = 1;
    g_match.match_grade = grade;
    g_match.points_delta = 3;
    g_match.assessment_right = right;
    g_match.teams[0].yellow_cards = 1;
    apply_referee_match(&g_ref_career, &g_world_db, &g_match);
}

TEST_F(RefGrade, SeasonEndsAfterTwelveMatches)
{
    RefCareer& c = g_ref_career;
    for (int i = 0; i < 11; i++)
        play_season_match(7.0f, 30);
    EXPECT_EQ(c.match, 12);
    EXPECT_EQ(c.history_count, 0);
    EXPECT_EQ(c.date_year, 2027);
    EXPECT_EQ(c.date_month, 4);
    EXPECT_EQ(c.date_day, 3); // 15 August + 231 days
    g_world_db.clubs[9].players[2].injury = 6;
    g_world_db.clubs[9].players[3].cautions = 4;
    g_world_db.clubs[9].players[4].condition = 40;
    // Region 4's 200 points top region 0's 136, and the season line names R4.
    c.points[4] = 200;
    play_season_match(8.0f, 30);
    ASSERT_EQ(c.history_count, 1);
    const RefSeasonLine& l = c.history[0];
    EXPECT_EQ(l.year, 2026);
    EXPECT_EQ(l.season, 1);
    EXPECT_EQ(l.matches, 12);
    // Twelve matches of 30 right calls make 360, which stops at 255.
    EXPECT_EQ(l.right, 255); // 360 is more than the byte holds
    EXPECT_EQ(l.yellows, 12);
    EXPECT_EQ(l.average_x10, 71); // (11 x 7.0 + 8.0) / 12 = 7.083
    EXPECT_EQ(l.home_points, 100 + 36);
    EXPECT_EQ(l.world_points, 0);
    EXPECT_STREQ(l.region_code, "R4");
    EXPECT_EQ(c.best_season_x10, 71);
    EXPECT_EQ(c.best_season_year, 2026);
    // The new season: counters reset, 15 August, every player refreshed.
    EXPECT_EQ(c.season, 2);
    EXPECT_EQ(c.year, 2027);
    EXPECT_EQ(c.match, 1);
    EXPECT_EQ(c.season_matches, 0);
    EXPECT_EQ(c.season_right, 0);
    EXPECT_EQ(c.season_yellows, 0);
    EXPECT_EQ(c.season_grade_sum, 0.0f);
    EXPECT_EQ(c.career_matches, 12);
    EXPECT_EQ(c.fitness, 100);
    EXPECT_EQ(c.date_year, 2027);
    EXPECT_EQ(c.date_month, 8);
    EXPECT_EQ(c.date_day, 15);
    // 6 weeks: one of rest, then four off at the season's turn.
    EXPECT_EQ(g_world_db.clubs[9].players[2].injury, 1);
    EXPECT_EQ(g_world_db.clubs[9].players[3].cautions, 0);
    EXPECT_EQ(g_world_db.clubs[9].players[4].condition, 100);

    // A worse season does not replace the best.
    for (int i = 0; i < 12; i++)
        play_season_match(6.0f, 1);
    ASSERT_EQ(c.history_count, 2);
    // Twelve matches at 6.0 average 60, below the 71 already held, so the best season stays 2026.
    EXPECT_EQ(c.history[1].average_x10, 60);
    EXPECT_EQ(c.best_season_x10, 71);
    EXPECT_EQ(c.best_season_year, 2026);
}

TEST_F(RefGrade, RetirementAfterTheLastSeason)
{
    RefCareer& c = g_ref_career;
    // Season 50 is the last: its twelfth match retires the referee and leaves season and match as
    // they are.
    c.season = 50;
    c.year = 2075;
    c.date_year = 2076;
    c.date_month = 6;
    c.date_day = 20;
    c.match = 12;
    c.history_count = 49;
    play_season_match(7.0f, 5);
    EXPECT_EQ(c.retired, 1);
    EXPECT_EQ(c.season, 50);
    EXPECT_EQ(c.match, 12);
    EXPECT_EQ(c.history_count, 50);
    EXPECT_EQ(c.history[49].season, 50);
    // The date still moves three weeks.
    EXPECT_EQ(c.date_month, 7);
    EXPECT_EQ(c.date_day, 11);
    // A full history takes no further line; the season counters still reset.
    play_season_match(7.0f, 5);
    EXPECT_EQ(c.history_count, 50);
    EXPECT_EQ(c.season_matches, 0);
    EXPECT_EQ(c.match, 12);
    EXPECT_EQ(c.season, 50);
}

// licence_title bands: below 80 PROBATION (negatives too), 80..179 REGIONAL REF, 180..279 NATIONAL
// REF, 280..399 CONTINENTAL, 400 and up ELITE REF; the 180 and 280 cuts match the tier cuts.
TEST(RefereeLicence, Titles)
{
    struct
    {
        int points;
        const char* title;
    } rows[] = {{0, "PROBATION"},      {79, "PROBATION"},     {80, "REGIONAL REF"},
                {179, "REGIONAL REF"}, {180, "NATIONAL REF"}, {279, "NATIONAL REF"},
                {280, "CONTINENTAL"},  {399, "CONTINENTAL"},  {400, "ELITE REF"},
                {999, "ELITE REF"},    {-5, "PROBATION"}};
    for (auto& r : rows)
        EXPECT_STREQ(licence_title(r.points), r.title) << r.points;
}
