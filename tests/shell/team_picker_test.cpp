// The team pickers: walking region, nation, league and club with wrap-around,
// the modest club of a career start, random clubs, and the picker panel.
#include <gtest/gtest.h>

#include <string.h>

#include "platform/font.h"
#include "shell/team_picker.h"
#include "picker_world.h"

namespace
{

class Picker : public ::testing::Test
{
  protected:
    void SetUp() override { build_picker_world(); }
    void TearDown() override { world_db_free(&g_world_db); }

    static TeamPicker at(int region, int nation, int league, int club, int formation = 0,
                         int control = 0)
    {
        return TeamPicker{region, nation, league, club, formation, control};
    }
};

#define EXPECT_PICKER(p, r, n, l, c, f)                                                            \
    do                                                                                             \
    {                                                                                              \
        EXPECT_EQ((p).region, r);                                                                  \
        EXPECT_EQ((p).nation, n);                                                                  \
        EXPECT_EQ((p).league, l);                                                                  \
        EXPECT_EQ((p).club, c);                                                                    \
        EXPECT_EQ((p).formation, f);                                                               \
    } while (0)

TEST_F(Picker, SyncTakesTheFirstOfEachLevelAndStopsWhereALevelIsEmpty)
{
    TeamPicker p = at(0, 9, 9, 9, 9);
    picker_sync(&p);
    EXPECT_PICKER(p, 0, 0, 0, 0, 0);

    p = at(6 + 7 * 3, 0, 0, 0); // region wraps: 27 mod 7 = 6
    picker_sync(&p);
    EXPECT_PICKER(p, 6, 7, 3, 7, 2);

    p = at(-1, 0, 0, 0); // -1 is the last region
    picker_sync(&p);
    EXPECT_PICKER(p, 6, 7, 3, 7, 2);

    p = at(1, 5, 5, 5, 4); // a region without nations changes nothing below
    picker_sync(&p);
    EXPECT_PICKER(p, 1, 5, 5, 5, 4);

    p = at(2, 0, 1, 4, 4); // a nation without leagues: nation taken, the rest kept
    picker_sync(&p);
    EXPECT_PICKER(p, 2, 3, 1, 4, 4);
}

TEST_F(Picker, StepsWrapBothWaysAndTheLevelsBelowFollow)
{
    struct Case
    {
        TeamPicker from;
        int row, delta;
        TeamPicker to;
    } cases[] = {
        // region: the last one +1 is region 0, resynchronised
        {at(6, 7, 3, 8, 3), PICKER_REGION, +1, at(0, 0, 0, 0, 0)},
        {at(0, 0, 0, 2, 2), PICKER_REGION, -1, at(6, 7, 3, 7, 2)},
        // nation: 3 nations in region 0; +10 is one place on (10 mod 3)
        {at(0, 0, 0, 0, 0), PICKER_NATION, +10, at(0, 1, 2, 5, 0)},
        {at(0, 0, 0, 0, 0), PICKER_NATION, -1, at(0, 2, 0, 0, 0)}, // nation 2 has no league
        {at(0, 9, 0, 0, 0), PICKER_NATION, +1, at(0, 1, 2, 5, 0)}, // unknown nation counts as first
        // league: leagues 0, 1, 4 of nation 0; league 4 has no club
        {at(0, 0, 0, 2, 2), PICKER_LEAGUE, +1, at(0, 0, 1, 4, 4)},
        {at(0, 0, 0, 2, 2), PICKER_LEAGUE, -1, at(0, 0, 4, 2, 2)},
        // club: four clubs in league 0
        {at(0, 0, 0, 0, 0), PICKER_CLUB, -1, at(0, 0, 0, 3, 3)},
        {at(0, 0, 0, 3, 3), PICKER_CLUB, +1, at(0, 0, 0, 0, 0)},
        {at(0, 0, 0, 1, 1), PICKER_CLUB, +10, at(0, 0, 0, 3, 3)},
        {at(0, 0, 0, 1, 1), PICKER_CLUB, -10, at(0, 0, 0, 3, 3)},
        {at(0, 0, 4, 1, 1), PICKER_CLUB, +1, at(0, 0, 4, 1, 1)}, // an empty league: nothing
        // formation and control mode cycle on their own
        {at(0, 0, 0, 1, 4), PICKER_FORMATION, +1, at(0, 0, 0, 1, 0)},
        {at(0, 0, 0, 1, 0), PICKER_FORMATION, -1, at(0, 0, 0, 1, 4)},
        {at(0, 0, 0, 1, 1), 7, +1, at(0, 0, 0, 1, 1)},
    };
    for (const Case& c : cases)
    {
        TeamPicker p = c.from;
        picker_step(&p, c.row, c.delta);
        SCOPED_TRACE(::testing::Message() << "row " << c.row << " delta " << c.delta << " from club "
                                          << c.from.club);
        EXPECT_PICKER(p, c.to.region, c.to.nation, c.to.league, c.to.club, c.to.formation);
    }

    TeamPicker p = at(0, 0, 0, 0, 0, 2);
    picker_step(&p, PICKER_CONTROL, +1);
    EXPECT_EQ(p.control, 0);
    picker_step(&p, PICKER_CONTROL, -1);
    EXPECT_EQ(p.control, 2);
    picker_step(&p, PICKER_CONTROL, +10);
    EXPECT_EQ(p.control, 0);
}

TEST_F(Picker, ModestClubKeepsLowerDivisionsAndWeakClubsElseTakesTheWeakest)
{
    TeamPicker p = at(0, 0, 1, 4, 4); // a second-tier club rated 90 is kept
    picker_modest_club(&p);
    EXPECT_EQ(p.club, 4);

    p = at(0, 0, 0, 1, 1); // rated 74 in the top flight: the weakest, first of equals
    picker_modest_club(&p);
    EXPECT_EQ(p.club, 2);
    EXPECT_EQ(p.formation, 2);

    p = at(0, 1, 2, 5, 0); // rated 70: below 73, kept
    picker_modest_club(&p);
    EXPECT_EQ(p.club, 5);

    p = at(0, 0, 4, 0, 3); // a league without clubs: club 0
    picker_modest_club(&p);
    EXPECT_EQ(p.club, 0);

    p = at(0, 0, 99, 0, 3); // an invalid league: nothing
    picker_modest_club(&p);
    EXPECT_EQ(p.club, 0);
    EXPECT_EQ(p.formation, 3);
}

TEST_F(Picker, RandomClubBringsItsLeagueNationAndRegion)
{
    TeamPicker p = at(0, 0, 0, 0, 0);
    picker_set_club(&p, 9 * 1000 + 7); // 9007 mod 9 = 7
    EXPECT_PICKER(p, 6, 7, 3, 7, 2);
    picker_set_club(&p, 0xFFFFFFFFu); // 4294967295 mod 9 = 3
    EXPECT_PICKER(p, 0, 0, 0, 3, 3);

    g_world_db.clubs[5].league = WORLD_NONE; // a club outside any league keeps the rest
    picker_set_club(&p, 5);
    EXPECT_PICKER(p, 0, 0, 0, 5, 0);
}

TEST_F(Picker, PanelShowsTheRowsTheCursorAndTheRefereeStar)
{
    static uint8_t canvas[320 * 240];
    memset(canvas, 0, sizeof(canvas));
    TeamPicker p = at(0, 0, 0, 1, 1);
    draw_team_picker(canvas, &p, 6, 156, "HOME (P1)", 1, 2, 0);
    EXPECT_EQ(canvas[44 * 320 + 6], 121) << "active frame";
    EXPECT_EQ(canvas[45 * 320 + 7], 71) << "inner frame";
    // Row 2 selected: its bar spans (9,101)-(153,118).
    EXPECT_EQ(canvas[101 * 320 + 9], 81);
    EXPECT_EQ(canvas[118 * 320 + 153], 81);
    EXPECT_EQ(canvas[100 * 320 + 9], 227);
    int mode_row_ink = 0;
    for (int y = 161; y < 175; y++)
        for (int x = 12; x < 150; x++)
            mode_row_ink += canvas[y * 320 + x] == 88 || canvas[y * 320 + x] == 247;
    EXPECT_GT(mode_row_ink, 0) << "the mode row is drawn";

    memset(canvas, 0, sizeof(canvas));
    draw_team_picker(canvas, &p, 164, 314, "AWAY (CPU)", 0, 2, 1);
    EXPECT_EQ(canvas[44 * 320 + 164], 240) << "inactive frame";
    EXPECT_EQ(canvas[101 * 320 + 167], 227) << "no bar on an inactive panel";
    int star = 0, mode_labels = 0;
    for (int y = 160; y < 188; y++)
        for (int x = 166; x < 313; x++)
        {
            star += canvas[y * 320 + x] == 50;
            mode_labels += canvas[y * 320 + x] == 88;
        }
    EXPECT_GT(star, 0) << "the referee variant names the star";
    EXPECT_EQ(mode_labels, 0) << "and has no mode row";
}

} // namespace
