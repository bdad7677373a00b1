// The league table with its zones and scrolling, and the records screens.
#include "career_screens_fixture.h"

#include "world/competitions.h"
#include "world/referee_career.h"

TEST_F(CareerScreens, LeagueTableZonesAndScrolling)
{
    // A career in the 18-club second tier: promotion above, relegation below.
    start_on_hub();
    // The second argument picks the zone: 1 gives the promotion places and 0 the places at the
    // other end. The zone checks below need both to be at least one.
    const int up = promotion_places(g_career.own_league, 1);
    const int down = promotion_places(g_career.own_league, 0);
    ASSERT_GT(up, 0);
    ASSERT_GT(down, 0);
    // Eighteen rows matter for the scrolling. Rows sit 12 pixels apart from y 43 and fourteen fit,
    // so the scroll tops out at 18 - 14 = 4.
    ASSERT_EQ(g_career.table_size, 18);
    // Put the own club in the middle of the table.
    for (int i = 0; i < g_career.table_size; i++)
        if (g_career.table[i].club == g_career.own_club)
            std::swap(g_career.table[i], g_career.table[8]);

    // Hub entry 2 opens the league table, and it opens scrolled to the top.
    g_hub_cursor = 2;
    step({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_LEAGUE_TABLE);
    EXPECT_EQ(g_table_scroll, 0);
    // Builds the exact line the table draws for row f: place f+1 in two digits, the club name
    // padded or cut to 16, then played, won, drawn, lost, the signed goal difference and points. A
    // goal difference of 3 prints as " +3".
    auto row_text = [](int f)
    {
        const LeagueTableRow& r = g_career.table[f];
        char text[64];
        snprintf(text, sizeof(text), "%2d %-16.16s %2d %2d %2d %2d %+3d %3d", f + 1,
                 g_world_db.clubs[r.club].name, r.played, r.won, r.drawn, r.lost,
                 r.goals_for - r.goals_against, r.points);
        return std::string(text);
    };
    EXPECT_TRUE(text_drawn_at(canvas, 12, 43, row_text(0).c_str(), 121)) << "the leader";
    // The last promotion place is drawn in 50 and the first row below it in plain 255, so the zone
    // ends exactly at row up.
    EXPECT_TRUE(text_drawn_at(canvas, 12, 43 + 12 * (up - 1), row_text(up - 1).c_str(), 50));
    EXPECT_TRUE(text_drawn_at(canvas, 12, 43 + 12 * up, row_text(up).c_str(), 255));
    // Row 8 sits at y 43 + 12 x 8 = 139 and is drawn in 121 because the swap above made it the own
    // club, not because of any zone.
    EXPECT_TRUE(text_drawn_at(canvas, 12, 43 + 12 * 8, row_text(8).c_str(), 121)) << "own club";
    // count takes inclusive bounds, so x 10..11 by y 137..147 is 2 x 11 = 22 pixels, all of them
    // colour 81 behind the own club's text.
    EXPECT_EQ(count(10, 41 + 12 * 8, 11, 51 + 12 * 8, 81), 2 * 11) << "own club's bar";
    // At scroll 0 the up arrow spot (x 300..306, y 43..47) holds no 121 pixel, while the down
    // arrow is drawn because rows remain below.
    EXPECT_EQ(count(300, 43, 306, 47, 121), 0) << "no ^ at the top";
    EXPECT_TRUE(text_drawn_at(canvas, 302, 200, "v", 121));

    // 18 rows scroll through four positions.
    for (int i = 0; i < 6; i++)
        step({K_DOWN});
    // Six Downs stop at 4: the last two are held at the end instead of running past it.
    EXPECT_EQ(g_table_scroll, 4);
    EXPECT_TRUE(text_drawn_at(canvas, 302, 43, "^", 121));
    // At scroll 4 the last club, row 17, is the fourteenth line at y 43 + 12 x 13 = 199, drawn in
    // the bottom zone's 148.
    EXPECT_TRUE(text_drawn_at(canvas, 12, 43 + 12 * 13, row_text(17).c_str(), 148)) << "bottom";
    EXPECT_EQ(count(300, 200, 306, 204, 121), 0) << "no v at the bottom";
    step({K_UP});
    EXPECT_EQ(g_table_scroll, 3);

    // H opens the manager records over the table and stores the table as their return screen. Esc
    // therefore comes back here, while Enter leaves the table for the hub.
    step({K_H});
    EXPECT_EQ(g_screen_id, SCREEN_MANAGER_RECORDS);
    EXPECT_EQ(g_records_return_screen, SCREEN_LEAGUE_TABLE);
    step({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_LEAGUE_TABLE);
    step({K_ENTER});
    EXPECT_EQ(g_screen_id, SCREEN_CAREER_HUB);
    EXPECT_TRUE(heard.empty());
}

TEST_F(CareerScreens, ManagerRecordsNotesAndScrolling)
{
    start_on_hub();
    // Twenty seasons is more than the eight lines the records show. All of them have tier 2 and
    // place 5 unless the cases below change them, and the last season stores tier 0.
    g_career.history_count = 20;
    for (int i = 0; i < 20; i++)
    {
        SeasonHistoryEntry& h = g_career.history[i];
        memset(&h, 0, sizeof(h));
        h.year = (int16_t)(2026 + i);
        h.tier = (uint8_t)(i == 19 ? 0 : 2);
        h.position = 5;
        snprintf(h.club_name, sizeof(h.club_name), "SEASON%02d", i + 1);
    }
    // Each case sets a season's champion, cup and moved flags and its place, and gives the note
    // and colour its line must show. A title, a cup and a move up together give DBL, not C+P, LG
    // or CUP. Without honours, place 3 gets colour 125 and place 9 gets 255.
    struct Case
    {
        int season; // index
        int champion, cup, moved, position;
        const char* note;
        uint8_t colour;
    } notes[] = {
        {12, 1, 1, 1, 1, "DBL", 121}, {13, 1, 0, 1, 1, "C+P", 50}, {14, 0, 0, 1, 2, "UP", 50},
        {15, 0, 0, -1, 18, "DN", 148}, {16, 1, 0, 0, 1, "LG", 121}, {17, 0, 1, 0, 6, "CUP", 88},
        {18, 0, 0, 0, 3, "-", 125},    {19, 0, 0, 0, 9, "-", 255},
    };
    for (const Case& c : notes)
    {
        SeasonHistoryEntry& h = g_career.history[c.season];
        h.champion = (uint8_t)c.champion;
        h.cup_won = (uint8_t)c.cup;
        h.moved = (int8_t)c.moved;
        h.position = (uint8_t)c.position;
    }

    // H from the hub opens the records scrolled to the end: 20 seasons minus 8 lines gives 12.
    step({K_H});
    ASSERT_EQ(g_screen_id, SCREEN_MANAGER_RECORDS);
    EXPECT_EQ(g_records_scroll, 12) << "seasons 13..20 shown";
    for (int i = 0; i < 8; i++)
    {
        const Case& c = notes[i];
        const SeasonHistoryEntry& h = g_career.history[c.season];
        char line[64];
        // The expected line holds the year, then a tier digit (1 for the season stored with tier
        // 0, 2 for the others), the name cut to 10, the place, zeroed W-D-L, goal difference +0,
        // points 0 and the note padded to 3.
        snprintf(line, sizeof(line), "%4u%u %-10.10s #%2u %2u-%2u-%2u%+3d %3u %-3s",
                 (unsigned)h.year, c.season == 19 ? 1u : 2u, h.club_name, (unsigned)c.position,
                 0u, 0u, 0u, 0, 0u, c.note);
        // Lines run down from y 124 at an 11 pixel pitch.
        EXPECT_TRUE(text_drawn_at(canvas, 10, 124 + 11 * i, line, c.colour)) << line;
    }
    EXPECT_TRUE(text_drawn_at(canvas, 304, 124, "^", 121));
    step({K_UP});
    EXPECT_EQ(g_records_scroll, 11);
    // Left moves the scroll from 11 back to 6. Two Rights from 6 end held at 12, the last scroll
    // that still fills the eight lines.
    step({K_LEFT});
    EXPECT_EQ(g_records_scroll, 6);
    step({K_RIGHT});
    step({K_RIGHT});
    EXPECT_EQ(g_records_scroll, 12);
    step({K_H}); // H closes as it opened
    EXPECT_EQ(g_screen_id, SCREEN_CAREER_HUB);

    // Eight lines or fewer do not scroll and show no arrow.
    g_career.history_count = 8;
    // With 8 seasons the end scroll is 8 - 8 = 0, so the records open at 0, and Down and Right
    // leave them there.
    step({K_H});
    EXPECT_EQ(g_records_scroll, 0);
    step({K_DOWN});
    step({K_RIGHT});
    EXPECT_EQ(g_records_scroll, 0);
    // Neither the up nor the down arrow spot holds a 121 pixel.
    EXPECT_EQ(count(300, 124, 310, 128, 121) + count(300, 200, 310, 204, 121), 0);
}

TEST_F(CareerScreens, RefereeRecordsAverageWithNoMatches)
{
    memset(&g_ref_career, 0, sizeof(g_ref_career));
    snprintf(g_ref_career.name, sizeof(g_ref_career.name), "WHISTLER");
    g_ref_career.season = 3;
    // The screen to return to is passed in, and the keyless step then draws the records.
    open_referee_records(SCREEN_REFEREE_HUB);
    step();
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_RECORDS);
    // With career_matches at 0 the average is shown as 0.0.
    EXPECT_TRUE(text_drawn_at(canvas, 12, 40, "MATCHES:0  AVG:0.0/10  PERFECT:0", 255));
    EXPECT_TRUE(text_drawn_at(canvas, 18, 156, "OFFICIATE 12 MATCHES TO ARCHIVE YEAR 1!", 247));

    g_ref_career.career_matches = 3;
    g_ref_career.grade_sum = 22.0f; // 7.33 -> 73
    g_ref_career.history_count = 1;
    RefSeasonLine& l = g_ref_career.history[0];
    memset(&l, 0, sizeof(l));
    l.year = 2026;
    l.matches = 12;
    l.average_x10 = 81;
    snprintf(l.region_code, sizeof(l.region_code), "EUR");
    step();
    EXPECT_TRUE(text_drawn_at(canvas, 12, 40, "MATCHES:3  AVG:7.3/10  PERFECT:0", 255));
    // The history line prints 12 matches, the zeroed counters, average_x10 81 as 8.1 and the
    // region code padded, all in colour 50.
    EXPECT_TRUE(text_drawn_at(canvas, 10, 124, "2026 12  0/ 0/ 0  0/ 0 8.1    0 EUR  ", 50));
    // Enter goes back to the screen that was given to open_referee_records.
    step({K_ENTER});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_HUB);
}
