// full_time_report_test.cpp -- the report's picture from a finished match,
// and its ways on: the archive, a rematch, the set-up, the career.
#include "match_day_fixture.h"

#include "world/career_state.h"

// Each test starts from the match-day fixture and puts the shell on the full-time report screen
// with a hand-filled match record, then reads the canvas or the screen it moves on to.
class FullTimeReport : public MatchDay
{
  protected:
    // A finished friendly with known figures on the report screen.
    void finished_friendly()
    {
        // The friendly is entered first, so every field written below overwrites what the match
        // set-up left in g_match.
        enter_friendly();
        MatchRecord* m = &g_match;
        m->phase = PHASE_FINISHED;
        TeamState* h = &m->teams[0];
        TeamState* a = &m->teams[1];
        snprintf(h->code, sizeof(h->code), "HOM");
        snprintf(a->code, sizeof(a->code), "AWY");
        snprintf(h->name, sizeof(h->name), "HOMESTEAD ROVERS FC");
        snprintf(a->name, sizeof(a->name), "AWAYTOWN");
        h->goals = 5;
        a->goals = 3;
        h->shots = 12;
        a->shots = 7;
        // Shares are drawn relative to their sum, not as given: 30 / (30 + 10) = 75% and 10 / 40 =
        // 25%, the "POSS: 75%-25%" of the report.
        h->possession = 30.0f;
        a->possession = 10.0f;
        h->fouls = 4;
        a->fouls = 9;
        h->corners = 6;
        a->corners = 2;
        h->yellow_cards = 2;
        a->yellow_cards = 1;
        a->red_cards = 1;
        h->subs_made = 3;
        a->subs_made = 1;
        // Eight goals, five home then three away, at minutes 3, 13, ..., 73; the report lays out
        // only six, two columns of three rows.
        m->goal_count = 8;
        for (int i = 0; i < 8; i++)
        {
            m->goals[i].team = i < 5 ? 0 : 1;
            m->goals[i].minute = 10 * i + 3;
            snprintf(m->goals[i].scorer, sizeof(m->goals[i].scorer), "SCORER%d", i);
        }
        m->event_count = 4;
        // Event kinds in order 3, 1, 2, 1 with teams alternating home and away; the report shows
        // event 1 and event 2 in different colours (143 and 148).
        const uint8_t kinds[4] = {3, 1, 2, 1};
        for (int i = 0; i < 4; i++)
        {
            m->events[i].team = i % 2;
            m->events[i].minute = 20 + i;
            m->events[i].kind = kinds[i];
            snprintf(m->events[i].text, sizeof(m->events[i].text), "EVENT %d", i);
        }
        // A rating of 87 is shown as "8.7/10", and team 1 prints as the away code "(AWY)".
        m->motm_team = 1;
        m->motm_number = 9;
        m->motm_rating = 87;
        snprintf(m->motm_name, sizeof(m->motm_name), "J.STAR");
        // Set last, so the next frame draws the report rather than the match.
        g_screen_id = SCREEN_FULL_TIME_REPORT;
    }
};

TEST_F(FullTimeReport, FiguresOfTheMatch)
{
    finished_friendly();
    // One frame with no keys, only to draw.
    step();
    struct Line
    {
        int x, y, style;
        uint8_t colour;
        const char* text;
    } lines[] = {
        {100, 49, 2, 121, "FULL TIME REPORT"},
        {94, 64, 2, 255, "HOM  5 - 3  AWY"},
        {42, 77, 1, 88, "HOMESTEAD ROVERS vs AWAYTOWN"},
        {38, 98, 1, 125, "SHOTS: 12- 7   POSS: 75%-25%"},
        {38, 108, 1, 247, "FOULS:  4- 9   CORNERS:  6- 2"},
        {38, 118, 1, 121, "CARDS Y/R: 2/0-1/1  SUBS:3-1"},
        {26, 132, 1, 121, "* MOTM: #9 J.STAR (AWY)  8.7/10"},
        {24, 145, 1, 88, "GOALS:"},
        {24, 155, 1, 255, " 3' SCORER0 (HOM)"},
        {24, 175, 1, 255, "23' SCORER2 (HOM)"},
        {164, 155, 1, 255, "33' SCORER3 (HOM)"},
        {164, 175, 1, 255, "53' SCORER5 (AWY)"},
        {24, 189, 1, 143, "21' EVENT 1 (AWY)"},
        {166, 189, 1, 148, "22' EVENT 2 (HOM)"},
        {46, 211, 1, 121, "FIRE/ENTER:REMATCH   ESC:TEAM SELECT"},
    };
    // Only these lines are checked. The home name appears without its " FC", and the cards line
    // reads yellow/red per side: 2/0 home, 1/1 away.
    for (const Line& l : lines)
        EXPECT_TRUE(styled_text_at(canvas, l.x, l.y, l.style, l.text, l.colour)) << l.text;
    // Only six goals: nothing in a third row of either column or a third column.
    EXPECT_EQ(pixels_in_row(185, 255, 20, 300), 0);
    EXPECT_EQ(count(300, 150, 307, 185, 255), 0);
    // No shoot-out line, no highlights line.
    EXPECT_EQ(pixels_in_row(87, 121), 0);
    EXPECT_EQ(pixels_in_row(200, 50), 0);
    // The man-of-the-match box.
    EXPECT_EQ(canvas[129 * 320 + 20], 117);
    EXPECT_EQ(canvas[135 * 320 + 150], 71);
}

TEST_F(FullTimeReport, OptionalLines)
{
    finished_friendly();
    g_match.motm_name[0] = 0;
    g_match.goal_count = 0;
    g_match.teams[1].shootout_goals = 4;
    // Possessions that sum to almost nothing show as an even "50%-50%" rather than as a division
    // by a tiny total.
    g_match.teams[0].possession = 0.05f;
    g_match.teams[1].possession = 0.0f;
    g_career_match = 1;
    capture_clip(HIGHLIGHT_GOAL, "GOAL");
    frame({}, 0.0f); // the draw alone: the career's FIRE is not pressed
    EXPECT_TRUE(styled_text_at(canvas, 100, 87, 1, "PENALTIES: 0 - 4", 121));
    EXPECT_TRUE(styled_text_at(canvas, 38, 98, 1, "SHOTS: 12- 7   POSS: 50%-50%", 125));
    EXPECT_TRUE(styled_text_at(canvas, 52, 200, 1, "SAVED 1 HIGHLIGHTS  |  H:WATCH REEL", 50));
    EXPECT_TRUE(styled_text_at(canvas, 60, 211, 1, "FIRE/ENTER:RETURN TO CAREER HUB", 121));
    EXPECT_EQ(count(20, 129, 300, 141, 117), 0); // no man-of-the-match box
    EXPECT_EQ(pixels_in_row(155, 255), 0);       // no goal lines under "GOALS:"
}

TEST_F(FullTimeReport, RematchKeepsTheSetUp)
{
    struct Case
    {
        // Each case writes the set-up globals and the pickers' region, presses Space for a
        // rematch, and compares the new match with a fresh set-up of the same clubs.
        int32_t region;
        int32_t extra_time;
        int32_t weather;
        int32_t hour;
        int32_t stage; // -1: the stage the match set-up chose
        int32_t expect_weather;
        int32_t expect_hour;
    } cases[] = {
        {0, 0, 2, 9, -1, 2, 12},
        {0, 1, 7, 23, 1, 0, 22},
        {6, 0, 1, 18, 1, 1, 18},
        {6, 1, 3, 15, 3, 3, 15},
    };
    // In region 0 the weather and kickoff hour come out changed (2 at 9 becomes 2 at 12; 7 at 23
    // becomes 0 at 22), while region 6 keeps them as set.
    for (const Case& c : cases)
    {
        finished_friendly();
        g_home_picker.region = g_away_picker.region = c.region;
        g_setup_extra_time = c.extra_time;
        g_setup_weather = c.weather;
        g_setup_kickoff_hour = c.hour;
        // Options that differ from their usual values, so the rematch is seen to copy them into
        // the match.
        g_options.tv_goal_replays = 0;
        g_options.pitch_radar = 1;
        g_options.momentum_bar = 0;
        g_career_match = 0;
        g_referee_career_match = 1;
        step({K_SPACE});
        ASSERT_EQ(g_screen_id, SCREEN_MATCH);
        // The reference record built by setup_match gives the stage expected when a case leaves it
        // at -1.
        MatchRecord fresh;
        setup_match(&fresh, &g_world_db, HOME_CLUB, AWAY_CLUB, 0, 1, CONTROL_PLAY_AND_COACH,
                    CONTROL_CPU, 3, c.extra_time);
        EXPECT_EQ(g_match.competition_stage, c.stage < 0 ? fresh.competition_stage : c.stage);
        EXPECT_EQ(g_match.conditions.weather, c.expect_weather);
        EXPECT_EQ(g_match.conditions.kickoff_hour, c.expect_hour);
        EXPECT_EQ(g_match.conditions.kickoff_minute, 0);
        EXPECT_EQ(g_match.extra_time_enabled, c.extra_time);
        EXPECT_EQ(g_match.tv_goal_replays, 0);
        EXPECT_EQ(g_match.show_radar, 1);
        EXPECT_EQ(g_match.show_momentum_bar, 0);
        // A rematch is no longer a referee career match, and it starts unpaused.
        EXPECT_EQ(g_referee_career_match, 0);
        EXPECT_EQ(g_paused, 0);
    }
}

// A career fixture handed over by the hub, ended, and taken back.
TEST_F(FullTimeReport, CareerFixtureBackThroughThePressRoom)
{
    start_on_hub();
    ASSERT_EQ(g_hub_cursor, 0);
    g_career.match_mode = CONTROL_PLAY_AND_COACH;
    const int32_t played = g_career.matches;
    step({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_MATCH);
    ASSERT_EQ(g_career_match, 1);
    // Stage 1 makes the press come after this match; the post-match phase with time left lets Esc
    // end it at once.
    g_match.competition_stage = 1; // an important match: the press will come
    g_match.phase = PHASE_POST_MATCH;
    g_match.post_match_timer = 3.0f;
    step({K_ESC});
    ASSERT_EQ(g_screen_id, SCREEN_FULL_TIME_REPORT);
    // Ending the match counts it into the career before the report is shown.
    EXPECT_EQ(g_career.matches, played + 1);
    EXPECT_EQ(g_career_match, 1);
    // FIRE on a career report goes to the press room, whose return screen is the hub, and plays a
    // single UI tick.
    step({K_ENTER});
    EXPECT_EQ(g_screen_id, SCREEN_PRESS_ROOM);
    EXPECT_EQ(g_press_return_screen, SCREEN_CAREER_HUB);
    EXPECT_EQ(g_career_match, 0);
    EXPECT_EQ(g_press.active, 1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, SFX_UI_TICK);
}

TEST_F(FullTimeReport, CareerWithoutPressGoesOnSilently)
{
    struct Case
    {
        int32_t rounds_played;
        int32_t next_is_cup;
        int32_t screen;
    } cases[] = {
        {5, 0, SCREEN_CAREER_HUB},
        {34, 1, SCREEN_CAREER_HUB},
        {34, 0, SCREEN_SEASON_SUMMARY},
    };
    // All three cases are a quiet 1-1 league draw for the career's own club; only the round count
    // and the cup flag vary.
    for (const Case& c : cases)
    {
        finished_friendly();
        g_match.teams[0].club = 3;
        g_match.teams[0].goals = g_match.teams[1].goals = 1;
        g_match.teams[0].strength = g_match.teams[1].strength = 70;
        g_match.teams[1].red_cards = 0;
        g_match.competition_stage = 0;
        g_career.own_club = 3;
        g_career.fan_approval = 60;
        g_career.matches = 0;
        g_career.rng = 50; // no press conference after this quiet draw
        g_career.rounds = 34;
        // With 34 of 34 rounds played and no cup tie next, Esc leads to the season summary; any
        // other case leads back to the hub.
        g_career.rounds_played = c.rounds_played;
        g_career.cup.next_is_cup = c.next_is_cup;
        g_career_match = 1;
        // Esc leaves the career report with no sound, clears the career match and leaves the press
        // room inactive.
        step({K_ESC});
        EXPECT_EQ(g_screen_id, c.screen);
        EXPECT_EQ(g_career_match, 0);
        EXPECT_EQ(g_press.active, 0);
        EXPECT_TRUE(heard.empty());
    }
}
