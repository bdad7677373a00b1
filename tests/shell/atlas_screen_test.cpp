// The competitions atlas, walked through the frame: league tables with and
// without a career, the continental cups, the national-team ranking, the
// squad sheet over the atlas, the credits and the way back.
#include <algorithm>

#include "referee_screens_fixture.h"
#include "world/competitions.h"

// Referee-screen fixture whose world is replaced by the pyramid world before each test.
class Atlas : public RefereeScreens
{
  protected:
    void SetUp() override
    {
        RefereeScreens::SetUp();
        // Region 0's pyramid, two top leagues elsewhere, eight national sides.
        fixture_pyramid_world(&g_world_db);
    }

    // The text of a table row as the atlas prints it without a career.
    std::string plain_row(int position, int club) const
    {
        // Position, name padded or cut to 16, rating, reputation and budget in thousands; the club
        // is passed by index, so the row matches only while the table keeps the clubs' order.
        const Club& k = g_world_db.clubs[club];
        char line[96];
        snprintf(line, sizeof(line), "%2d %-16.16s %3d %3d  $%uK", position, k.name, k.ovr,
                 k.reputation, k.budget);
        return line;
    }
};

TEST_F(Atlas, OpenedFromTheRefereeHubAndLeftWithEsc)
{
    // Hub cursor 3 selects the atlas; the stale atlas cursor and category set here show that
    // opening resets them.
    start_referee_on_hub();
    g_ref_hub_cursor = 3;
    g_atlas_cursor = 5;
    g_atlas_category = 2;
    step({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_COMPETITIONS_ATLAS);
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_UI_TICK});
    EXPECT_EQ(g_atlas_category, 0);
    EXPECT_EQ(g_atlas_cursor, 0);
    EXPECT_EQ(g_atlas_sheet_club, -1);
    EXPECT_TRUE(styled_text_at(canvas, 10, 6, "WORLD COMPETITIONS ATLAS", 2, 121));
    EXPECT_TRUE(styled_text_at(canvas, 14, 27, "1:LEAGUES", 1, 121));
    EXPECT_TRUE(styled_text_at(canvas, 117, 27, "2:CONT.CUPS", 1, 247));
    EXPECT_TRUE(styled_text_at(canvas, 220, 27, "3:FIFA INTL", 1, 247));
    // The canvas is 320 pixels wide and indexed as y * 320 + x; (90, 30) lies under the first tab
    // and (190, 30) under the second.
    EXPECT_EQ(canvas[30 * 320 + 90], 81) << "the current tab";
    EXPECT_EQ(canvas[30 * 320 + 190], 227);
    EXPECT_EQ(canvas[100 * 320 + 6], 88) << "the league panel's border";
    EXPECT_TRUE(
        styled_text_at(canvas, 6, 222, "TAB/1-3:CATEGORY  L/R:COMPETITION  UP/DN:TEAM", 1, 247));
    EXPECT_TRUE(
        styled_text_at(canvas, 6, 231, "FIRE:INSPECT SQUAD   C:DB LEGAL   ESC:BACK", 1, 121));
    step({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_HUB);
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_UI_TICK});
}

TEST_F(Atlas, OpeningClampsRegionAndLeague)
{
    struct
    {
        int region, league, want_region, want_league;
    } cases[] = {{3, 5, 3, 5}, {6, 6, 0, 6}, {-1, 7, 0, 0}, {5, -2, 5, 0}};
    for (const auto& k : cases)
    {
        open_competitions_atlas(SCREEN_MAIN_MENU, 99, k.region, k.league);
        EXPECT_EQ(g_atlas_region, k.want_region) << k.region;
        EXPECT_EQ(g_atlas_competition, k.want_league) << k.league;
        EXPECT_EQ(g_atlas_return_screen, SCREEN_MAIN_MENU);
    }
}

TEST_F(Atlas, LeagueTablesWithoutACareerScrollAndOpenASquadSheet)
{
    open_competitions_atlas(SCREEN_MAIN_MENU, 0, 0, 0);
    step();
    EXPECT_TRUE(styled_text_at(canvas, 12, 44, "< T1 League 0 Tier 1 (Nation 0) > [1/7]", 1, 121));
    EXPECT_TRUE(styled_text_at(canvas, 12, 54, "#  CLUB              OVR REP  BUDGET", 1, 88));
    // Before any round the table keeps the clubs' order.
    EXPECT_TRUE(styled_text_at(canvas, 12, 66, plain_row(1, 0).c_str(), 1, 121));
    // Rows are 12 pixels apart from y 66; the cursor row is drawn in 121 and the others in 255.
    EXPECT_TRUE(styled_text_at(canvas, 12, 78, plain_row(2, 1).c_str(), 1, 255));
    // Twelve rows fit, from y 66 to 198.
    EXPECT_TRUE(styled_text_at(canvas, 12, 198, plain_row(12, 11).c_str(), 1, 255));
    // Pixels of colour 121 in a small box at the right edge mark a scroll arrow, below here and
    // above at y 66.
    EXPECT_GT(count(302, 198, 306, 202, 121), 0) << "v: rows below";
    EXPECT_EQ(count(302, 66, 306, 70, 121), 0);

    // Up wraps to the last of 20 rows, the window follows.
    step({K_UP});
    // Up from row 0 wraps to 19, and scroll 8 (20 minus 12) puts that row at the bottom of the
    // window.
    EXPECT_EQ(g_atlas_cursor, 19);
    EXPECT_EQ(g_atlas_scroll, 8);
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_UI_TICK});
    EXPECT_TRUE(styled_text_at(canvas, 12, 198, plain_row(20, 19).c_str(), 1, 121));
    EXPECT_GT(count(302, 66, 306, 70, 121), 0) << "^: scrolled";
    EXPECT_EQ(count(302, 198, 306, 202, 121), 0);
    step({K_DOWN});
    EXPECT_EQ(g_atlas_cursor, 0);
    EXPECT_EQ(g_atlas_scroll, 0);
    for (int i = 0; i < 12; i++)
        step({K_S});
    EXPECT_EQ(g_atlas_cursor, 12);
    // After twelve steps down, the window starts at row 1 so that cursor row 12 is its last.
    EXPECT_EQ(g_atlas_scroll, 1);

    // FIRE opens the row's club; only FIRE, Esc or I close it.
    step({K_ENTER});
    EXPECT_EQ(g_atlas_sheet_club, 12);
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_UI_TICK});
    // While the sheet is open, Tab, Down and C change nothing.
    step({K_TAB});
    step({K_DOWN});
    step({K_C});
    EXPECT_EQ(g_atlas_category, 0);
    EXPECT_EQ(g_atlas_cursor, 12);
    EXPECT_EQ(g_screen_id, SCREEN_COMPETITIONS_ATLAS);
    EXPECT_EQ(g_atlas_sheet_club, 12);
    step({K_I});
    EXPECT_EQ(g_atlas_sheet_club, -1);
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_UI_TICK});
    // I without a sheet does nothing.
    step({K_I});
    EXPECT_EQ(g_atlas_sheet_club, -1);
    EXPECT_TRUE(heard.empty());
    // Enter opens the sheet again and Esc only closes it.
    step({K_ENTER});
    step({K_ESC});
    EXPECT_EQ(g_atlas_sheet_club, -1);
    EXPECT_EQ(g_screen_id, SCREEN_COMPETITIONS_ATLAS) << "Esc closed the sheet, nothing more";
}

TEST_F(Atlas, LeagueStepsWrapAndResetTheRows)
{
    open_competitions_atlas(SCREEN_MAIN_MENU, 0, 0, 0);
    struct
    {
        int from;
        int key;
        int to;
    } cases[] = {
        {0, K_LEFT, 6}, {6, K_RIGHT, 0}, {1, K_A, 0},    {2, K_D, 3},
        {2, K_PGDN, 5}, {2, K_E, 5},     {2, K_PGUP, 6}, {3, K_Q, 0},
    };
    for (const auto& k : cases)
    {
        // Cursor and scroll are set away from zero so that the reset after each league change is
        // visible.
        g_atlas_competition = k.from;
        g_atlas_cursor = 4;
        g_atlas_scroll = 2;
        step({k.key});
        EXPECT_EQ(g_atlas_competition, k.to) << k.from << " key " << k.key;
        EXPECT_EQ(g_atlas_cursor, 0);
        EXPECT_EQ(g_atlas_scroll, 0);
        EXPECT_EQ(heard_ids(), std::vector<int>{SFX_UI_TICK});
    }
    // The last league of the pyramid world: the national sides of region 6.
    g_atlas_competition = 6;
    step();
    EXPECT_TRUE(styled_text_at(canvas, 12, 44, "< T1 League 6 Tier 1 (Nation 3) > [7/7]", 1, 121));
}

TEST_F(Atlas, FiftyLeaguesPageUpFromThreeGoesToFortyThree)
{
    static FixtureLeague leagues[50];
    // Fifty leagues in one region; a page here moves by ten: 3 - 10 wraps to 43, and 45 + 10 wraps
    // to 5.
    for (int i = 0; i < 50; i++)
        leagues[i] = FixtureLeague{0, 1 + i % 3, 2};
    static const int regions[] = {0};
    fixture_world(&g_world_db, regions, 1, leagues, 50);
    open_competitions_atlas(SCREEN_MAIN_MENU, 0, 0, 3);
    step({K_PGUP});
    EXPECT_EQ(g_atlas_competition, 43);
    g_atlas_competition = 45;
    step({K_PGDN});
    EXPECT_EQ(g_atlas_competition, 5);
}

TEST_F(Atlas, CareerTablesShowResultsAndTheOwnClub)
{
    start_on_hub(); // a manager career at club 25 of league 1
    // Before the first fixture: ratings, with the own club in 50.
    step({K_W});
    ASSERT_EQ(g_screen_id, SCREEN_COMPETITIONS_ATLAS);
    EXPECT_TRUE(styled_text_at(canvas, 12, 54, "#  CLUB              OVR REP  BUDGET", 1, 88));
    // League 1 starts at club 20, so club 25 is sixth before any round, drawn in the own-club
    // colour 50.
    EXPECT_TRUE(styled_text_at(canvas, 12, 66 + 12 * 5, plain_row(6, 25).c_str(), 1, 50));
    step({K_ESC});
    ASSERT_EQ(g_screen_id, SCREEN_CAREER_HUB);
    // Q, then Enter through any press-room screens, leaves at least one round played, as the next
    // assertion requires.
    step({K_Q});
    while (g_screen_id == SCREEN_PRESS_ROOM)
        step({K_ENTER});
    ASSERT_GE(g_career.rounds_played, 1);
    step({K_W});
    ASSERT_EQ(g_screen_id, SCREEN_COMPETITIONS_ATLAS);
    EXPECT_EQ(g_atlas_return_screen, SCREEN_CAREER_HUB);
    EXPECT_EQ(g_atlas_competition, g_career.own_league);
    step();
    EXPECT_TRUE(styled_text_at(canvas, 12, 54, "#  CLUB              P  W  D  L  GD PTS", 1, 88));
    // The career's own table, its club in 50 wherever it stands.
    int own = -1;
    // The own club's row must be among the twelve visible rows.
    for (int r = 0; r < g_career.table_size; r++)
        if (g_career.table[r].club == g_career.own_club)
            own = r;
    ASSERT_GE(own, 0);
    ASSERT_LT(own, 12);
    const LeagueTableRow& row = g_career.table[own];
    char line[96];
    snprintf(line, sizeof(line), "%2d %-16.16s %2d %2d %2d %2d %+3d %3d", own + 1,
             g_world_db.clubs[row.club].name, row.played, row.won, row.drawn, row.lost,
             row.goals_for - row.goals_against, row.points);
    // Row 0 is the cursor row, drawn in 121, so the own club shows in 50 only on the other rows.
    EXPECT_TRUE(styled_text_at(canvas, 12, 66 + 12 * own, line, 1, own == 0 ? 121 : 50)) << line;
    EXPECT_EQ(row.played, 1);
    // Another league of the career's world shows results too.
    step({K_RIGHT});
    EXPECT_TRUE(styled_text_at(canvas, 12, 54, "#  CLUB              P  W  D  L  GD PTS", 1, 88));
    step({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_CAREER_HUB);
}

TEST_F(Atlas, ContinentalCupsAndTheirSquads)
{
    open_competitions_atlas(SCREEN_MAIN_MENU, 0, 0, 0);
    step({K_2});
    EXPECT_EQ(g_atlas_category, 1);
    EXPECT_EQ(canvas[100 * 320 + 6], 117) << "the cups panel's border";
    EXPECT_TRUE(styled_text_at(canvas, 117, 27, "2:CONT.CUPS", 1, 121));
    EXPECT_TRUE(styled_text_at(canvas, 12, 45, "< EURO CHAMPIONS CUP >  (ROUND OF 16)", 1, 121));
    int32_t clubs[16];
    int32_t stage = 0;
    // The same draw is run here with no career, to predict the pairs shown: clubs 2i and 2i + 1
    // meet in tie i.
    const int d = simulate_continental_cup(nullptr, &g_world_db, 0, clubs, &stage);
    ASSERT_EQ(d, 16);
    for (int i = 0; i < 8; i++)
    {
        const Club& h = g_world_db.clubs[clubs[2 * i]];
        const Club& a = g_world_db.clubs[clubs[2 * i + 1]];
        char line[96];
        snprintf(line, sizeof(line), "%.12s(%d) vs %.12s(%d)", h.name, h.ovr, a.name, a.ovr);
        // Ties are 18 pixels apart; the cursor tie is drawn in 121.
        EXPECT_TRUE(styled_text_at(canvas, 30, 62 + 18 * i, line, 1, i == 0 ? 121 : 255)) << line;
    }
    // Up wraps over the eight ties; FIRE opens the tie's home club.
    step({K_W});
    EXPECT_EQ(g_atlas_cursor, 7);
    step({K_ENTER});
    // Tie 7's home club is clubs[14].
    EXPECT_EQ(g_atlas_sheet_club, clubs[14]);
    step({K_ENTER});
    EXPECT_EQ(g_atlas_sheet_club, -1);

    // Region 1 has ten top clubs, so the best eight meet; Left from region 0
    // goes to region 5, which has no club in a top league.
    step({K_RIGHT});
    EXPECT_EQ(g_atlas_region, 1);
    EXPECT_EQ(g_atlas_cursor, 0);
    EXPECT_TRUE(styled_text_at(canvas, 12, 45, "< COPA LIBERTADORES >  (ROUND OF 16)", 1, 121));
    // Two steps left from region 1 go to 0 and then wrap to 5.
    step({K_LEFT});
    step({K_LEFT});
    EXPECT_EQ(g_atlas_region, 5);
    EXPECT_TRUE(styled_text_at(canvas, 12, 45, "< OCEANIA CUP >  (ROUND OF 16)", 1, 121));
    // Region 5 has no ties, so Down and Fire change nothing and play no sound.
    step({K_DOWN});
    step({K_ENTER});
    EXPECT_EQ(g_atlas_cursor, 0);
    EXPECT_EQ(g_atlas_sheet_club, -1);
    EXPECT_TRUE(heard.empty());
}

TEST_F(Atlas, NationalTeamRankingByRating)
{
    // Shuffle the national sides' ratings so the order is the sort's doing.
    const int first = 20 + 18 + 12 + 16 + 10 + 6; // clubs of league 6
    const uint8_t ovr[8] = {61, 77, 70, 77, 83, 55, 70, 90};
    for (int i = 0; i < 8; i++)
        g_world_db.clubs[first + i].ovr = ovr[i];
    open_competitions_atlas(SCREEN_MAIN_MENU, 0, 0, 0);
    step({K_3});
    EXPECT_EQ(canvas[100 * 320 + 6], 50) << "the ranking panel's border";
    EXPECT_TRUE(styled_text_at(canvas, 12, 45, "FIFA WORLD INTERNATIONAL RANKINGS (8)", 1, 121));
    EXPECT_TRUE(styled_text_at(canvas, 12, 55, " RK NATION           OVR REP  STAR PLAYER", 1, 88));
    // 90, 83, the two 77s, then the 70s, 61 and 55 in the order the exchange
    // sort leaves them (worked by hand).
    const int order[8] = {7, 4, 1, 3, 6, 2, 0, 5};
    for (int r = 0; r < 8; r++)
    {
        const Club& k = g_world_db.clubs[first + order[r]];
        char line[96];
        snprintf(line, sizeof(line), "%3d %-15.15s %3d %3d  %.11s", r + 1, k.name, k.ovr,
                 k.reputation, k.players[9].name);
        EXPECT_TRUE(styled_text_at(canvas, 12, 67 + 12 * r, line, 1, r == 0 ? 121 : 255)) << line;
    }
    step({K_PGUP});
    EXPECT_EQ(g_atlas_cursor, 4); // (8 + (0 - 12) % 8) % 8
    step({K_E});
    EXPECT_EQ(g_atlas_cursor, 0); // (4 + 12) % 8
    step({K_UP});
    step({K_ENTER});
    // Up from row 0 wraps to row 7, the last of the eight ranked sides.
    EXPECT_EQ(g_atlas_sheet_club, first + order[7]);
    step({K_ESC});

    // C opens the credits, which return here.
    step({K_C});
    EXPECT_EQ(g_screen_id, SCREEN_CREDITS);
    EXPECT_EQ(g_credits_return_screen, SCREEN_COMPETITIONS_ATLAS);
    EXPECT_EQ(g_credits_page, 0);
}

TEST_F(Atlas, EmptyRankingIgnoresTheCursor)
{
    // The ranking lists only region 6's nations, so moving them to region 1 leaves it empty.
    for (int n = 0; n < g_world_db.nation_count; n++)
        if (g_world_db.nations[n].region == 6)
            g_world_db.nations[n].region = 1;
    open_competitions_atlas(SCREEN_MAIN_MENU, 0, 0, 0);
    step({K_TAB});
    step({K_TAB});
    EXPECT_EQ(g_atlas_category, 2);
    EXPECT_TRUE(styled_text_at(canvas, 12, 45, "FIFA WORLD INTERNATIONAL RANKINGS (0)", 1, 121));
    for (int k : std::initializer_list<int>{K_UP, K_DOWN, K_ENTER, K_PGDN})
    {
        step({k});
        EXPECT_EQ(g_atlas_cursor, 0);
        EXPECT_EQ(g_atlas_sheet_club, -1);
        EXPECT_TRUE(heard.empty()) << k;
    }
    // A third Tab wraps category 2 back to 0.
    step({K_TAB});
    EXPECT_EQ(g_atlas_category, 0);
}
