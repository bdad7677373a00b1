// A referee career through all fifty seasons to retirement, every match
// taken from a table of recorded outcomes, each followed by the TV briefing;
// points, trust, fitness, the badge, records and the history stay in range,
// and the career saves and loads at every season's end.
#include "referee_fixture.h"
#include "world/referee_briefing.h"
#include "world/referee_save.h"
#include "platform/sys.h"
#include <filesystem>

namespace fs = std::filesystem;

// One logged call: its outcome, the points it scored and the text that replaces the logged text.
struct RecordedDecision
{
    int outcome; // 0 right, 1 wrong, 2 missed
    int points;
    const char* text;
};

struct RecordedOutcome
{
    RecordedDecision log[8];
    // For example, the table's 7-times entry logs 28 calls in one match.
    int repeat; // the log is played this many times (a busy match overflows it)
    // These four values are passed to ref_samples in this order.
    int samples, ok, top, far;
    float heat, energy;
    int var_reviews;
    int yellows[2];
    // The injured team also uses -1 for none.
    int red_team; // -1 none
    int injured_team;
};

// Full-time pictures of refereed matches, as the assessor saw them.
static const RecordedOutcome k_outcomes[] = {
    {{{0, 4, "CLEAN TACKLE -> PLAY ON"},
      {0, 8, "FOUL CALL SPOT ON"},
      {0, 10, "RECKLESS FOUL -> YELLOW OK"},
      {0, 4, "THROW-IN CORRECT"},
      {0, 6, "VALID GOAL AWARDED"}},
     1,
     200,
     170,
     60,
     8,
     12.0f,
     0.82f,
     0,
     {1, 2},
     -1,
     -1},
    {{{2, -10, "MISSED RECKLESS FOUL!"},
      {1, -16, "FOUL CALLED ON WRONG TEAM!"},
      {0, 8, "FOUL CALL SPOT ON"},
      {1, -6, "WRONG THROW-IN TEAM"}},
     1,
     180,
     90,
     10,
     70,
     64.0f,
     0.55f,
     1,
     {3, 4},
     1,
     0},
    {{{0, 14, "OFFSIDE GOAL DISALLOWED!"},
      {0, 8, "OFFSIDE CORRECTLY CALLED"},
      {0, 14, "SERIOUS FOUL -> RED SPOT ON!"},
      {0, 4, "ENDLINE CALL CORRECT"}},
     1,
     220,
     200,
     120,
     2,
     30.0f,
     0.9f,
     2,
     {2, 1},
     0,
     -1},
    {{{0, 4, "THROW-IN CORRECT"}, {2, -6, "MISSED FOUL (NO WHISTLE)"}},
     1,
     150,
     40,
     0,
     100,
     80.0f,
     0.6f,
     0,
     {0, 1},
     -1,
     1},
    {{{0, 6, "TIGHT ONSIDE -> PLAY ON"}, {0, 4, "PERIOD TIMING SPOT ON"}},
     1,
     0,
     0,
     0,
     0,
     18.0f,
     1.0f,
     0,
     {0, 0},
     -1,
     -1},
    {{{1, -18, "ALLOWED OFFSIDE GOAL!"},
      {1, -24, "FOOLED BY BOX DIVE (PENALTY)!"},
      {2, -20, "MISSED SERIOUS RED FOUL!"},
      {1, -6, "BLEW PERIOD TOO EARLY!"}},
     7,
     240,
     30,
     0,
     200,
     100.0f,
     0.3f,
     0,
     {5, 6},
     1,
     1},
    {{{0, 10, "RECKLESS FOUL -> YELLOW OK"},
      {0, 15, "RECKLESS FOUL -> YELLO [SPLIT]"},
      {0, 10, "TIGHT ONSIDE GOAL AWARDED"}},
     3,
     260,
     240,
     150,
     0,
     9.0f,
     0.95f,
     1,
     {4, 3},
     -1,
     -1},
    {{{0, 8, "DIVE CAUGHT (NO CARD)"},
      {1, -5, "HARSH YELLOW ON SOFT FOUL"},
      {0, 4, "THROW-IN CORRECT"}},
     1,
     190,
     130,
     20,
     30,
     45.0f,
     0.75f,
     0,
     {2, 2},
     -1,
     0},
};
// The number of recorded outcomes in the table.
static const int k_outcome_count = (int)(sizeof(k_outcomes) / sizeof(k_outcomes[0]));

static void play_outcome(MatchRecord* m, const RecordedOutcome& o)
{
    for (int r = 0; r < o.repeat; r++)
        for (const RecordedDecision& d : o.log)
        {
            // Unused log entries have a null text, which ends the log early.
            if (!d.text)
                break;
            int logged = m->assessment_count;
            ref_log(m, d.outcome, d.points);
            // The text is copied only when the call was logged, since a full log does not grow.
            if (m->assessment_count > logged)
                snprintf(m->assessment[logged].text, 44, "%s", d.text);
        }
    ref_samples(m, o.samples, o.ok, o.top, o.far);
    m->officials.heat = o.heat;
    m->officials.ref_energy = o.energy;
    m->var_reviews = o.var_reviews;
    for (int t = 0; t < 2; t++)
    {
        m->teams[t].yellow_cards = o.yellows[t];
        // Cards go to players 1 to 10, so a count above ten still marks only ten players.
        for (int k = 0; k < o.yellows[t] && k < 10; k++)
            m->teams[t].players[1 + k].yellow_cards = 1;
    }
    if (o.red_team >= 0)
    {
        m->teams[o.red_team].red_cards = 1;
        // The red card marks player 6 of that team.
        m->teams[o.red_team].players[6].red_card = 2;
    }
    if (o.injured_team >= 0)
        m->teams[o.injured_team].players[8].injury_weeks = 3;
    // The match is marked finished before apply_referee_match reads it.
    m->phase = PHASE_FINISHED;
}

// A generated world file is used if it exists in the build tree and loads. Otherwise the fixture
// world is used. Which one was used is recorded as a test property.
static int soak_world(WorldDb* db)
{
    world_db_free(db);
    if (!world_db_alloc(db))
        return 0;
    const char* path = KORVELL_BINARY_DIR "/ASSTS/KVDB/WORLD.KDB";
    if (sys_file_exists(path) && load_world(db, path))
    {
        testing::Test::RecordProperty("world", "generated");
        return 1;
    }
    testing::Test::RecordProperty("world", "fixture");
    referee_world(db);
    return 1;
}

// This is an ordering key, not a day count. A month is worth 32, so it beats any day, and a year
// is worth 400, which beats the largest month-and-day value of 12×32+31 = 415 once the smallest
// next-year value of 433 is reached. So 31 Dec 2026 gives 810815 and 1 Jan 2027 gives 810833.
static long date_number(int y, int m, int d)
{
    return (long)y * 400 + m * 32 + d;
}

// Peaks are taken at each match; a briefing answer may lift points above them
// until the next one.
static void check_career(const RefCareer& c, const WorldDb& db, bool peaks)
{
    int top = 0;
    for (int r = 0; r < 6; r++)
    {
        ASSERT_GE(c.points[r], 0);
        ASSERT_LE(c.points[r], 999);
        if (peaks)
        {
            ASSERT_LE(c.points[r], c.peak_points);
        }
        // The highest region's points back the rule that a badge needs at least 240.
        top = c.points[r] > top ? c.points[r] : top;
    }
    ASSERT_GE(c.world_points, 0);
    ASSERT_LE(c.world_points, 999);
    if (peaks)
    {
        ASSERT_LE(c.world_points, c.peak_world_points);
    }
    ASSERT_GE(c.trust, 10);
    ASSERT_LE(c.trust, 100);
    ASSERT_GE(c.fitness, 65);
    ASSERT_LE(c.fitness, 100);
    if (c.badge && peaks)
    {
        ASSERT_GE(top, 240);
    }
    ASSERT_GE(c.match, 1);
    ASSERT_LE(c.match, 12);
    ASSERT_GE(c.news_count, 1);
    ASSERT_LE(c.news_count, 24);
    ASSERT_EQ(c.board_count, 6);
    for (const RefAssignment& a : c.board)
    {
        ASSERT_GE(a.home, 0);
        ASSERT_LT(a.home, db.club_count);
        ASSERT_GE(a.away, 0);
        ASSERT_LT(a.away, db.club_count);
        ASSERT_NE(a.home, a.away);
        ASSERT_GE(a.tier, 1);
        ASSERT_LE(a.tier, 4);
        // Tier 4 appears exactly when the assignment is in region 6.
        ASSERT_EQ(a.tier == 4, a.region == 6);
        ASSERT_LE(a.weather, 3);
        ASSERT_NE(memchr(a.competition, 0, sizeof(a.competition)), nullptr);
    }
    int region_matches = c.world_matches;
    for (int r = 0; r < 6; r++)
        region_matches += c.region_matches[r];
    // World matches plus every region's matches must add up to the career total.
    ASSERT_EQ(region_matches, c.career_matches);
    ASSERT_GE(c.best_grade_x10, 10);
    ASSERT_LE(c.best_grade_x10, 100);
    // Each finished season adds a line, and retirement closes the last one.
    ASSERT_EQ(c.history_count, c.season - 1 + c.retired);
    for (int i = 0; i < c.history_count; i++)
    {
        const RefSeasonLine& l = c.history[i];
        ASSERT_EQ(l.season, i + 1);
        ASSERT_EQ(l.year, 2026 + i);
        ASSERT_EQ(l.matches, 12);
        ASSERT_GE(l.average_x10, 10);
        ASSERT_LE(l.average_x10, 100);
        ASSERT_LE(l.average_x10, c.best_season_x10);
        ASSERT_GE(l.home_points, 0);
        ASSERT_LE(l.home_points, 999);
        ASSERT_GE(l.world_points, 0);
        ASSERT_LE(l.world_points, 999);
        ASSERT_LE(l.badge, 1);
        ASSERT_NE(l.region_code[0], 0);
        ASSERT_EQ(l.pad, 0);
    }
}

TEST(RefereeSoak, FiftySeasonsToRetirement)
{
    ASSERT_TRUE(soak_world(&g_world_db));
    fs::path old_dir = fs::current_path();
    char tmpl[] = "/tmp/korvell_refsoak_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    fs::path dir = tmpl;
    fs::create_directories(dir / "ASSTS" / "KVDB");
    fs::current_path(dir);
    g_save_slot = 1;

    RefCareer& c = g_ref_career;
    start_referee_career(&c, &g_world_db, 3, 5, "SOAK REFEREE");
    // Home assignments more often than abroad, the world whenever it opens.
    static const int k_cursor[10] = {0, 1, 5, 2, 0, 3, 1, 4, 5, 0};
    int briefings = 0, badges = 0, tiers[5] = {0}, world = 0;
    long last_date = date_number(c.date_year, c.date_month, c.date_day);
    // 612 matches in all, which is the career total expected at the end.
    for (int i = 0; i < 50 * 12 + 12; i++)
    {
        g_assignment_cursor = k_cursor[i % 10];
        const RefAssignment& a = c.board[g_assignment_cursor];
        // Tiers run from 1 to 4, so index 0 of the five counters stays unused.
        tiers[a.tier]++;
        world += a.region == 6;
        setup_assignment_match(&c, &g_match);
        ASSERT_EQ(g_match.referee_mode, 1);
        ASSERT_GE(g_match.officials.heat, 8.0f);
        ASSERT_LE(g_match.officials.heat, 42.0f);
        // The step of 3, plus one extra every seven matches, keeps the outcome order from
        // repeating on a short cycle. For example, i = 7 gives 22 % 8 = 6.
        play_outcome(&g_match, k_outcomes[(i * 3 + i / 7) % k_outcome_count]);
        // The flag before the match shows which match brings retirement, so that match triggers a
        // save as well.
        int was_retired = c.retired;
        apply_referee_match(&c, &g_world_db, &g_match);
        ASSERT_EQ(g_match.graded, 1);
        ASSERT_GE(g_match.match_grade, 1.0f);
        ASSERT_LE(g_match.match_grade, 10.0f);
        ASSERT_GE(g_match.points_delta, -40);
        ASSERT_LE(g_match.points_delta, 35);
        ASSERT_EQ(c.career_matches, i + 1);
        check_career(c, g_world_db, true);
        // An ASSERT inside check_career only leaves that helper, so the test has to stop here
        // itself.
        if (::testing::Test::HasFatalFailure())
            return;
        if (build_referee_briefing(&g_press, &c, &g_match))
        {
            briefings++;
            for (int q = 0; q < g_press.question_count; q++)
            {
                g_press.current = q;
                // The answer choice cycles through -1 to 3.
                answer_referee_question(&g_press, &c, i % 5 - 1);
            }
        }
        badges += c.badge;
        long now = date_number(c.date_year, c.date_month, c.date_day);
        // Every match moves the calendar strictly forward.
        ASSERT_GT(now, last_date) << i;
        last_date = now;
        check_career(c, g_world_db, false);
        if (::testing::Test::HasFatalFailure())
            return;
        for (int k = 0; k < g_world_db.club_count; k++)
            for (const SquadPlayer& p : g_world_db.clubs[k].players)
                ASSERT_LE(p.condition, 100);

        // At every season's end the career saves and loads back unchanged.
        if (c.match == 1 || (c.retired && !was_retired))
        {
            RefCareer saved = c;
            ASSERT_EQ(save_referee_career(&c), 1);
            // The career is zeroed before loading, so every byte must come from the file.
            memset(&c, 0, sizeof(c));
            ASSERT_EQ(load_referee_career(&c), 1) << "season " << saved.season;
            ASSERT_EQ(memcmp(&saved, &c, sizeof(c)), 0);
        }
    }
    EXPECT_EQ(c.retired, 1);
    EXPECT_EQ(c.season, 50);
    EXPECT_EQ(c.year, 2075);
    EXPECT_EQ(c.match, 12);
    EXPECT_EQ(c.history_count, 50);
    EXPECT_EQ(c.career_matches, 612);
    // The career went through its tiers and the badge.
    EXPECT_GT(briefings, 0);
    EXPECT_GT(badges, 0);
    EXPECT_GT(tiers[1], 0);
    EXPECT_GT(tiers[3], 0);
    EXPECT_GT(c.peak_points, 280);
    RecordProperty("briefings", briefings);
    RecordProperty("world_assignments", world);

    fs::current_path(old_dir);
    fs::remove_all(dir);
    world_db_free(&g_world_db);
}
