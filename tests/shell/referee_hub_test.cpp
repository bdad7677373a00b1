// The referee hub, the assignment board and the continental standings,
// driven through the frame over a career started from the set-up.
#include "referee_screens_fixture.h"

// Starts a career on the hub, sets every field the hub draws from, redraws once and checks each
// text run by position, scale and colour index.
TEST_F(RefereeScreens, HubShowsStatusMenuPointsAndBadge)
{
    start_referee_on_hub();
    RefCareer* c = &g_ref_career;
    c->points[0] = 450; // more than fills its bar
    c->points[1] = 79;  // probation colour
    c->points[2] = 80;  // licensed colour
    c->points[3] = 280; // continental colour
    c->points[4] = -30; // counts as 0: no bar at all
    c->points[5] = 225;
    c->date_month = 3;
    c->date_day = 7;
    c->career_matches = 4;
    // The AVG figure is grade_sum over career_matches: 26.0 / 4 gives the 6.5 checked in the
    // second header line.
    c->grade_sum = 26.0f;
    c->fitness = 91;
    c->trust = 64;
    // Match 5 surfaces in the header as WK5/12.
    c->match = 5;
    redraw();

    EXPECT_TRUE(styled_text_at(canvas, 8, 4, "REF:VARLEN | R0 (ELITE REF) | S1 WK5/12", 1, 121));
    EXPECT_TRUE(styled_text_at(canvas, 8, 15, "M:4 AVG:6.5 FIT:91% TRUST:64% MAR 07", 1, 125));
    EXPECT_TRUE(styled_text_at(canvas, 14, 42, ">MATCH ASSIGNMENTS", 1, 121));
    EXPECT_TRUE(styled_text_at(canvas, 14, 142, " BACK TO TITLE", 1, 255));
    // Counts colour-121 pixels in the small box left of the first entry; 39 are expected from the
    // marker drawn beside the selected entry.
    EXPECT_EQ(count(10, 38, 12, 50, 121), 39) << "the selected entry's marker";

    // Bars: 68 pixels at most; colours by points; nothing below zero.
    const int rows[6] = {51, 66, 81, 96, 111, 126};
    // The span 214..282 holds 69 pixels, so a full bar fills 68 and leaves one; smaller bars scale
    // as points*68/450, e.g. 79*68/450 = 11 after integer division.
    EXPECT_EQ(count(214, rows[0] + 2, 282, rows[0] + 2, 50), 68);
    EXPECT_EQ(count(214, rows[1] + 2, 282, rows[1] + 2, 143), 79 * 68 / 450);
    EXPECT_EQ(count(214, rows[2] + 2, 282, rows[2] + 2, 121), 80 * 68 / 450);
    EXPECT_EQ(count(214, rows[3] + 2, 282, rows[3] + 2, 50), 280 * 68 / 450);
    // With -30 points no fill is drawn, so all 69 pixels of the span stay colour 0.
    EXPECT_EQ(count(214, rows[4] + 2, 282, rows[4] + 2, 0), 69) << "an empty black bar";
    EXPECT_TRUE(styled_text_at(canvas, 160, rows[0], "R0   450", 1, 121)) << "home in 121";
    EXPECT_TRUE(styled_text_at(canvas, 160, rows[1], "R1    79", 1, 255));
    // Tier labels follow each row's points: 450 gives T4, 280 gives T3, 225 gives T2 and the
    // clamped -30 gives T1.
    EXPECT_TRUE(styled_text_at(canvas, 288, rows[0], "T4", 1, 88));
    EXPECT_TRUE(styled_text_at(canvas, 288, rows[3], "T3", 1, 88));
    EXPECT_TRUE(styled_text_at(canvas, 288, rows[5], "T2", 1, 88));
    EXPECT_TRUE(styled_text_at(canvas, 288, rows[4], "T1", 1, 88));
    EXPECT_TRUE(styled_text_at(canvas, 162, 145, "FIFA: LOCKED (0 PTS)", 1, 148));
    // The badge line shows the best region's points against 320 and the best two summed against
    // 440: 450 alone, and 450 + 280 = 730.
    EXPECT_TRUE(styled_text_at(canvas, 162, 155, "T1:450/320  T1+2:730/440", 1, 88));
    EXPECT_TRUE(
        styled_text_at(canvas, 8, 226, "FIRE:OPEN  C:CALENDAR  H:REC  W:ATLAS  F5", 1, 121));

    // Negative points count as 0 toward the badge.
    const int32_t low[6] = {-50, 30, -10, 0, 0, 0};
    // Clamped to zero the regions read 0, 30, 0, 0, 0, 0, so both the best one and the best two
    // come to 30.
    memcpy(c->points, low, sizeof(low));
    redraw();
    EXPECT_TRUE(styled_text_at(canvas, 162, 155, "T1:30/320  T1+2:30/440", 1, 88));
    // Restores region 0 so the badge checks that follow start from the original 450.
    c->points[0] = 450;

    // Badge held and retired: header colours, the hall of fame entry.
    c->badge = 1;
    c->world_points = 140;
    redraw();
    // Holding the badge switches the status line from colour 125 to 50 and the FIFA line to the
    // world_points total.
    EXPECT_TRUE(styled_text_at(canvas, 8, 15, "M:4 AVG:6.5 FIT:91% TRUST:64% MAR 07", 1, 50));
    EXPECT_TRUE(styled_text_at(canvas, 162, 145, "FIFA: ACTIVE (140 PTS)", 1, 50));
    // With retired set, zero matches and an empty name, the header falls back to REFEREE, the
    // average reads 7.5, month 13 is drawn as AUG and the first menu entry becomes the hall of
    // fame.
    c->retired = 1;
    c->date_month = 13;
    c->career_matches = 0;
    c->name[0] = 0;
    redraw();
    EXPECT_TRUE(styled_text_at(canvas, 8, 15, "M:0 AVG:7.5 FIT:91% TRUST:64% AUG 07", 1, 117));
    EXPECT_TRUE(styled_text_at(canvas, 14, 42, ">50-YR HALL OF FAME", 1, 121));
    EXPECT_TRUE(styled_text_at(canvas, 8, 4, "REF:REFEREE | R0 (ELITE REF) | S1 WK5/12", 1, 121));
}

// Table-checks the three point helpers: the bar clamps to 0..68, tier 1 covers both probation and
// regional licences, and the boundaries sit at 80, 180, 280 and 400 points.
TEST_F(RefereeScreens, PointsBarAndTiers)
{
    struct
    {
        int points;
        int bar;
        int tier;
        const char* licence;
    } cases[] = {
        {-999, 0, 1, "PROBATION"},    {-30, 0, 1, "PROBATION"},    {0, 0, 1, "PROBATION"},
        {79, 11, 1, "PROBATION"},     {80, 12, 1, "REGIONAL REF"}, {180, 27, 2, "NATIONAL REF"},
        {279, 42, 2, "NATIONAL REF"}, {280, 42, 3, "CONTINENTAL"}, {399, 60, 3, "CONTINENTAL"},
        {400, 60, 4, "ELITE REF"},    {450, 68, 4, "ELITE REF"},   {999, 68, 4, "ELITE REF"},
    };
    // Each case prints its points on failure, so a broken boundary names itself.
    for (const auto& k : cases)
    {
        EXPECT_EQ(ref_points_bar(k.points), k.bar) << k.points;
        EXPECT_EQ(ref_points_tier(k.points), k.tier) << k.points;
        EXPECT_STREQ(licence_title(k.points), k.licence) << k.points;
    }
}

// Drives the hub's keys: W, C, H and F5 jump to side screens that record the hub as their return
// screen, FIRE maps each of the six entries to its screen, and the last entry's leave dialog
// offers save, exit and cancel.
TEST_F(RefereeScreens, HubKeysAndTheLeaveDialog)
{
    start_referee_on_hub();
    g_ref_career.home_region = 3;

    // W opens the atlas on the home region, never moves the cursor.
    g_ref_hub_cursor = 2;
    step({K_W});
    ASSERT_EQ(g_screen_id, SCREEN_COMPETITIONS_ATLAS);
    EXPECT_EQ(g_ref_hub_cursor, 2);
    EXPECT_EQ(g_atlas_return_screen, SCREEN_REFEREE_HUB);
    EXPECT_EQ(g_atlas_region, 3);
    // The atlas opens on the home region's first competition.
    EXPECT_EQ(g_atlas_competition, 0);
    step({K_ESC});
    ASSERT_EQ(g_screen_id, SCREEN_REFEREE_HUB);

    // Up wraps, S goes down.
    g_ref_hub_cursor = 0;
    // Six entries: Up from 0 wraps to 5 and S from 5 wraps back to 0, the last step playing one UI
    // tick.
    step({K_UP});
    EXPECT_EQ(g_ref_hub_cursor, 5);
    step({K_S});
    EXPECT_EQ(g_ref_hub_cursor, 0);
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_UI_TICK});

    // Letters to the calendar, the records and the slots, each returning here.
    step({K_C});
    EXPECT_EQ(g_screen_id, SCREEN_CALENDAR);
    EXPECT_EQ(g_calendar_return_screen, SCREEN_REFEREE_HUB);
    // Each side screen is left by resetting g_screen_id directly, so only the return screen each
    // key recorded is under test.
    g_screen_id = SCREEN_REFEREE_HUB;
    step({K_H});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_RECORDS);
    EXPECT_EQ(g_records_return_screen, SCREEN_REFEREE_HUB);
    g_screen_id = SCREEN_REFEREE_HUB;
    step({K_F5});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_SLOTS);
    // F5 opens the slots in save mode.
    EXPECT_EQ(g_slots_save_mode, 1);
    EXPECT_EQ(g_slots_return_screen, SCREEN_REFEREE_HUB);
    g_screen_id = SCREEN_REFEREE_HUB;

    // FIRE on each entry.
    struct
    {
        int entry;
        int screen;
    } entries[] = {
        {0, SCREEN_REFEREE_ASSIGNMENTS}, {1, SCREEN_CALENDAR},      {2, SCREEN_CONFED_STANDINGS},
        {3, SCREEN_COMPETITIONS_ATLAS},  {4, SCREEN_REFEREE_SLOTS}, {5, SCREEN_REFEREE_HUB},
    };
    for (const auto& e : entries)
    {
        g_screen_id = SCREEN_REFEREE_HUB;
        g_leave_dialog_open = 0;
        g_ref_hub_cursor = e.entry;
        g_assignment_cursor = 4;
        step({K_ENTER});
        EXPECT_EQ(g_screen_id, e.screen) << e.entry;
    }
    // Entry 5 keeps the screen on the hub and opens the leave dialog with its cursor on the first
    // option.
    EXPECT_EQ(g_leave_dialog_open, 1) << "BACK TO TITLE opens the dialog";
    EXPECT_EQ(g_leave_cursor, 0);

    // The dialog: Esc closes it without a sound; Esc on the hub opens it with a tick.
    step({K_DOWN});
    EXPECT_EQ(g_leave_cursor, 1);
    // Cursor 1 of the dialog is the exit option, drawn highlighted in 121.
    EXPECT_TRUE(text_drawn_at(canvas, 66, 125, "EXIT TO TITLE NOW", 121));
    step({K_ESC});
    EXPECT_EQ(g_leave_dialog_open, 0);
    EXPECT_TRUE(heard.empty());
    step({K_ESC});
    EXPECT_EQ(g_leave_dialog_open, 1);
    EXPECT_EQ(g_leave_cursor, 0);
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_UI_TICK});
    // Cancel stays; save opens the slots; exit leaves the career.
    step({K_UP});
    // Up from 0 wraps to 2, the cancel option, so the dialog holds three options: save, exit and
    // cancel.
    EXPECT_EQ(g_leave_cursor, 2);
    step({K_ENTER});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_HUB);
    EXPECT_EQ(g_leave_dialog_open, 0);
    step({K_ESC});
    step({K_ENTER});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_SLOTS);
    EXPECT_EQ(g_slots_save_mode, 1);
    g_screen_id = SCREEN_REFEREE_HUB;
    // Marks one player tired and injured so the exit can be seen to restore condition to 100 and
    // clear the injury.
    g_world_db.clubs[3].players[2].condition = 40;
    g_world_db.clubs[3].players[2].injury = 2;
    step({K_ESC});
    // Down from the reopened dialog's first option selects exit.
    step({K_DOWN});
    step({K_ENTER});
    EXPECT_EQ(g_screen_id, SCREEN_MAIN_MENU);
    EXPECT_EQ(g_ref_career.active, 0);
    EXPECT_EQ(g_world_db.clubs[3].players[2].condition, 100);
    EXPECT_EQ(g_world_db.clubs[3].players[2].injury, 0);
    // Leaving clears the active flag but keeps the rest of the career data.
    EXPECT_STREQ(g_ref_career.name, "VARLEN") << "the record stays in memory";
}

// A retired referee's first hub entry leads to the records screen, which still returns to the hub.
TEST_F(RefereeScreens, RetiredRefereeGetsTheRecordsNotTheBoard)
{
    start_referee_on_hub();
    g_ref_career.retired = 1;
    g_ref_hub_cursor = 0;
    step({K_ENTER});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_RECORDS);
    EXPECT_EQ(g_records_return_screen, SCREEN_REFEREE_HUB);
}

// Display options and pause state are set to values the match start must carry over or clear, then
// the board is opened from hub entry 0.
TEST_F(RefereeScreens, AssignmentBoardStartsTheChosenMatch)
{
    start_referee_on_hub();
    RefCareer* c = &g_ref_career;
    g_options.tv_goal_replays = 0;
    g_options.pitch_radar = 1;
    g_options.momentum_bar = 0;
    g_paused = 1;
    // g_paused and g_career_match start at 1 so the match start can be seen to clear them.
    g_career_match = 1;
    step({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_REFEREE_ASSIGNMENTS);
    EXPECT_EQ(g_assignment_cursor, 0);
    EXPECT_TRUE(styled_text_at(canvas, 12, 7, "WORLDWIDE REFEREE ASSIGNMENTS", 2, 121));

    // Every entry's lines, the selected one on the 81 box.
    static const char* const WEATHER[4] = {"CLR", "RAN", "SNW", "HOT"};
    const int n = c->board_count;
    for (int i = 0; i < n; i++)
    {
        const RefAssignment& a = c->board[i];
        const int y = 26 + 31 * i;
        char line[96];
        // Club names are cut to 12 characters each by %.12s.
        snprintf(line, sizeof(line), "%.12s VS %.12s", g_world_db.clubs[a.home].name,
                 g_world_db.clubs[a.away].name);
        EXPECT_TRUE(styled_text_at(canvas, 32, y + 6, line, 1, i == 0 ? 121 : 255)) << line;
        char code[8];
        // Region 6 is drawn as FIFA and any other as R and its number; reliability shows as a
        // rounded percentage, e.g. 0.72 gives LM:72%.
        snprintf(code, sizeof(code), a.region == 6 ? "FIFA" : "R%d", a.region);
        snprintf(line, sizeof(line), "%s|%.11s|%02d:%02d %s|LM:%d%%", code, a.competition,
                 a.kickoff_hour, a.kickoff_minute, WEATHER[a.weather],
                 (int)lroundf(a.reliability * 100.0f));
        EXPECT_TRUE(styled_text_at(canvas, 32, y + 16, line, 1, 125)) << line;
        // The pixel 3 rows into each box shows its fill: 81 for the selected entry, 227 for the
        // rest.
        EXPECT_EQ(canvas[(y + 3) * 320 + 150], i == 0 ? 81 : 227) << i;
    }

    // Up wraps to the last; FIRE on the second.
    step({K_UP});
    EXPECT_EQ(g_assignment_cursor, n - 1);
    // From n - 1 two Downs wrap to 0 and then reach 1, so this assumes the board holds at least
    // two entries.
    step({K_DOWN});
    step({K_DOWN});
    EXPECT_EQ(g_assignment_cursor, 1);
    // Copied before FIRE so the match's teams and region can be compared with it.
    const RefAssignment chosen = c->board[1];
    step({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_MATCH);
    EXPECT_EQ(g_referee_career_match, 1);
    EXPECT_EQ(g_career_match, 0);
    EXPECT_EQ(g_paused, 0);
    EXPECT_EQ(g_match.referee_mode, 1);
    EXPECT_EQ(g_match.teams[0].club, chosen.home);
    EXPECT_EQ(g_match.teams[1].club, chosen.away);
    EXPECT_EQ(g_match.assignment_region, chosen.region);
    EXPECT_EQ(g_match.tv_goal_replays, 0);
    EXPECT_EQ(g_match.show_radar, 1);
    EXPECT_EQ(g_match.show_momentum_bar, 0);
    // The chosen board index is stored on the career.
    EXPECT_EQ(c->chosen, 1);
    // The other way round: the display options are the options' own.
    g_options.tv_goal_replays = 1;
    g_options.pitch_radar = 0;
    g_options.momentum_bar = 1;
    // Re-enters the board directly to show the three display flags follow the options each time a
    // match starts.
    g_screen_id = SCREEN_REFEREE_ASSIGNMENTS;
    step({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_MATCH);
    EXPECT_EQ(g_match.tv_goal_replays, 1);
    EXPECT_EQ(g_match.show_radar, 0);
    EXPECT_EQ(g_match.show_momentum_bar, 1);
}

// An empty board ignores FIRE and Down silently, leaves the cursor at 0 and the match untouched,
// draws no boxes and still returns on Esc.
TEST_F(RefereeScreens, EmptyBoardTakesOnlyEsc)
{
    start_referee_on_hub();
    g_ref_career.board_count = 0;
    g_screen_id = SCREEN_REFEREE_ASSIGNMENTS;
    g_match.referee_mode = 0;
    step({K_ENTER});
    step({K_DOWN});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_ASSIGNMENTS);
    EXPECT_EQ(g_match.referee_mode, 0);
    EXPECT_EQ(g_assignment_cursor, 0);
    EXPECT_TRUE(heard.empty());
    // No pixel of colour 227 in the board area means no entry boxes are drawn.
    EXPECT_EQ(count(8, 26, 312, 212, 227), 0) << "no boxes";
    step({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_HUB);
}

// Fills six regions with points and match counts and checks each standings row's text and colour,
// the home row's bar, the badge box in both states and the screen's three exits.
TEST_F(RefereeScreens, ContinentalStandings)
{
    start_referee_on_hub();
    RefCareer* c = &g_ref_career;
    c->home_region = 1;
    // The points land in every licence band; region 3 at 0 is not checked below.
    const int points[6] = {79, 150, 280, 0, 401, 90};
    for (int r = 0; r < 6; r++)
    {
        c->points[r] = points[r];
        // Matches per region are r*3, giving 0, 3, 6, 12 and 15 for the rows checked.
        c->region_matches[r] = r * 3;
    }
    c->world_points = 120;
    g_ref_hub_cursor = 2;
    step({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_CONFED_STANDINGS);
    EXPECT_TRUE(styled_text_at(canvas, 16, 7, "CONTINENTAL REFEREE STANDINGS", 2, 121));
    EXPECT_TRUE(styled_text_at(canvas, 14, 32, "CONFED      PTS  MATCHES  LICENSE TIER", 1, 88));
    // Rows stand 19 pixels apart from y 46, so R4 sits at 122 and R5 at 141.
    EXPECT_TRUE(styled_text_at(canvas, 14, 46, "R0          79      0     PROBATION", 1, 143));
    EXPECT_TRUE(styled_text_at(canvas, 14, 65, "R1         150      3     REGIONAL REF", 1, 121));
    // Only the home region's row, R1, shows the 81 bar under its text.
    EXPECT_EQ(canvas[63 * 320 + 250], 81) << "the home row's bar";
    EXPECT_TRUE(styled_text_at(canvas, 14, 84, "R2         280      6     CONTINENTAL", 1, 50));
    EXPECT_TRUE(styled_text_at(canvas, 14, 122, "R4         401     12     ELITE REF", 1, 50));
    EXPECT_TRUE(styled_text_at(canvas, 14, 141, "R5          90     15     REGIONAL REF", 1, 255));
    EXPECT_TRUE(
        styled_text_at(canvas, 14, 186, "FIFA INTERNATIONAL BADGE: LOCKED (PTS:120)", 1, 148));
    // The box border is 240 while locked and 50 once the badge is set.
    EXPECT_EQ(canvas[178 * 320 + 100], 240) << "the badge box's border";
    EXPECT_TRUE(styled_text_at(canvas, 8, 226, "FIRE / ENTER / ESC : RETURN TO HUB", 1, 121));

    c->badge = 1;
    redraw();
    EXPECT_TRUE(
        styled_text_at(canvas, 14, 186, "FIFA INTERNATIONAL BADGE: UNLOCKED! (PTS:120)", 1, 50));
    EXPECT_EQ(canvas[178 * 320 + 100], 50);

    step({K_H});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_RECORDS);
    // H opens the records with the standings as their return screen; ENTER and ESC both go back to
    // the hub.
    EXPECT_EQ(g_records_return_screen, SCREEN_CONFED_STANDINGS);
    g_screen_id = SCREEN_CONFED_STANDINGS;
    step({K_ENTER});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_HUB);
    g_screen_id = SCREEN_CONFED_STANDINGS;
    step({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_HUB);
}
