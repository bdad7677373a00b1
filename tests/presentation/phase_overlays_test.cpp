// The phase overlays: stoppage banner, substitution board, set-piece aiming,
// penalties, walk-out and full time, on the pixels their layout fixes.
#include <gtest/gtest.h>
#include <string.h>

#include "overlay_test_kit.h"
#include "presentation/phase_overlays.h"
#include "presentation/pitch_projection.h"
#include "shell/shell_state.h"

namespace
{

// Fixture for every test below. Each test starts from the record that overlay_match builds and a
// channel picked for it. It then changes only the fields its case needs and draws onto a fresh
// blank canvas.
struct Overlays : testing::Test
{
    // gtest builds a new fixture for each test and SetUp refills this record, so a change made in
    // one test never reaches the next.
    MatchRecord m;
    // Filled from the record in SetUp. The walk-out and full-time tests pass its address, while
    // NoChannelGoesOutOnTheWorldFeed passes null.
    TvChannel ch;

    // Runs once, before the first test of the suite, so every draw call below finds the canvas
    // tables ready.
    static void SetUpTestSuite()
    {
        init_canvas_tables();
    }

    void SetUp() override
    {
        // overlay_match zeroes the whole record first, so every field it does not set, such as the
        // stoppage and the substitution board, starts at zero.
        overlay_match(&m);
        // The channel is picked from the record as overlay_match leaves it. Later edits a test
        // makes to the record do not change it.
        pick_tv_channel(&m, &ch);
    }

    // Projects with the record's current camera, so a test that moves camera_x or camera_y first
    // gets points in the moved view. h is the height, 0 on the ground.
    ScreenPoint at(float x, float y, float h = 0.0f)
    {
        return project_pitch_point(x, y, h, m.camera_x, m.camera_y);
    }
};

// ---- stoppage banner ----------------------------------------------------------------

TEST_F(Overlays, StoppageForAPenalty)
{
    m.phase = PHASE_STOPPAGE;
    m.stoppage.kind = STOPPAGE_PENALTY;
    m.stoppage.restart_team = 1; // the away side attacks toward y 92
    // With 2.0 of 4.0 remaining, the bar checked on row 207 is half full.
    m.stoppage.duration = 4.0f;
    m.stoppage.remaining = 2.0f; // half way
    // Moves the view so the spot at y 178 is on screen for the marker checks below.
    m.camera_y = 100.0f;         // the spot at y 178 in view
    m.officials.ref_x = 430.0f;
    m.officials.ref_y = 260.0f;
    Canvas c = blank_canvas();
    // The last argument is the blink time: 0.0 and 0.125 give the two outline colours, as the
    // redraw at 0.125 shows.
    draw_stoppage_banner(c.data(), &m, 0.0f);
    EXPECT_EQ(px(c, 36, 178), 117); // outline at an even eighth
    EXPECT_EQ(px(c, 40, 200), 88);  // the awarded side's kit
    EXPECT_EQ(px(c, 150, 190), 134);
    // The bar starts at x 48, so its 115 filled pixels end at 48 + 115 - 1 = 162. Columns 163 to
    // 277 show the unfilled colour, 277 being the bar's 230th column.
    for (int x = 48; x <= 162; x++)
        EXPECT_EQ(px(c, x, 207), 143) << x; // trunc(230 x 0.5) = 115 pixels
    for (int x = 163; x <= 277; x++)
        EXPECT_EQ(px(c, x, 207), 227) << x;
    // Title and skip hint share the header row at y 183. The second row, at y 196, carries the
    // side's name while the detail is empty.
    expect_text(c, 49, 183, 1, 121, 134, "PENALTY AWARDED!");
    expect_text(c, 224, 183, 1, 125, 134, "FIRE:SKIP");
    expect_text(c, 49, 196, 1, 255, 0, "AWAY TOWN"); // no detail: the awarded side's name

    // The away side's spot, on the centre line x 394. Its marker is checked 9 pixels to either
    // side and 6 left, 3 up.
    const ScreenPoint spot = at(394.0f, 178.0f);
    EXPECT_EQ(px(c, spot.sx - 9, spot.sy), 121);
    EXPECT_EQ(px(c, spot.sx + 9, spot.sy + 5), 121);
    EXPECT_EQ(px(c, spot.sx - 6, spot.sy - 3), 255);
    // The referee point is projected 10 units above the ground, where the line from the referee is
    // expected.
    const ScreenPoint ref = at(430.0f, 260.0f, 10.0f);
    EXPECT_EQ(px(c, ref.sx, ref.sy), 121); // the line from the referee

    // At time 0.125 the banner outline and the spot marker both turn 143, so the two blink
    // together.
    c = blank_canvas();
    draw_stoppage_banner(c.data(), &m, 0.125f); // odd eighth
    EXPECT_EQ(px(c, 36, 178), 143);
    EXPECT_EQ(px(c, spot.sx - 9, spot.sy), 143);

    // A 0.01 duration gives no measurable progress: the bar's first column, x 48, shows the
    // unfilled colour rather than the fill.
    m.stoppage.duration = 0.01f; // too short to measure: an empty bar
    c = blank_canvas();
    draw_stoppage_banner(c.data(), &m, 0.0f);
    EXPECT_EQ(px(c, 48, 207), 227);

    // With goal replays on and a replay class set, "REPLAY NEXT" joins the header at x 206. A
    // non-empty detail then replaces the side's name on the second row.
    m.tv_goal_replays = 1;
    m.stoppage.replay_class = 2;
    strcpy(m.stoppage.detail, "TRIPPED IN THE BOX");
    c = blank_canvas();
    draw_stoppage_banner(c.data(), &m, 0.0f);
    expect_text(c, 206, 183, 1, 93, 134, "REPLAY NEXT");
    expect_text(c, 49, 196, 1, 255, 0, "TRIPPED IN THE BOX");
}

TEST_F(Overlays, StoppageKinds)
{
    // One row per banner: kind, card, the colours it should draw, the icon and the title. The last
    // row, kind 99, expects an unknown kind to draw as a foul free kick.
    struct Case
    {
        int kind, card;
        uint8_t title_colour, header;
        int icon; // 0 none, 1 yellow, 2 red
        const char* title;
    } cases[] = {
        {STOPPAGE_FOUL, 0, 148, 71, 0, "FOUL - FREE KICK"},
        {STOPPAGE_FOUL, 1, 148, 71, 1, "FOUL - FREE KICK"},
        {STOPPAGE_YELLOW, 0, 121, 227, 1, "YELLOW CARD!"},
        {STOPPAGE_RED, 0, 143, 134, 2, "RED CARD - SENT OFF!"},
        {STOPPAGE_PENALTY, 2, 143, 134, 2, "PENALTY AWARDED!"},
        {STOPPAGE_OFFSIDE, 0, 88, 71, 0, "OFFSIDE!"},
        {STOPPAGE_THROW_IN, 0, 50, 71, 0, "THROW-IN"},
        {STOPPAGE_CORNER, 0, 117, 71, 0, "CORNER KICK"},
        {STOPPAGE_GOAL_KICK, 0, 247, 71, 0, "GOAL KICK"},
        {99, 0, 148, 71, 0, "FOUL - FREE KICK"},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.title);
        // Resets the whole stoppage each round so nothing leaks in from the previous case.
        // offender_team -1 keeps the offender marker away.
        m.stoppage = StoppageCall{};
        m.stoppage.kind = k.kind;
        m.stoppage.card = k.card;
        m.stoppage.duration = 2.0f;
        m.stoppage.remaining = 2.0f;
        m.stoppage.offender_team = -1;
        Canvas c = blank_canvas();
        draw_stoppage_banner(c.data(), &m, 0.125f);
        // Drawn at time 0.125, the outline pixel at (284, 212) reads the case's title colour.
        EXPECT_EQ(px(c, 284, 212), k.title_colour); // outline on an odd eighth
        EXPECT_EQ(px(c, 150, 190), k.header);
        EXPECT_EQ(px(c, 40, 200), 143); // no side awarded reads the home kit
        // With a card icon the title shifts right from x 49 to 59 to make room. Pixels (48, 181)
        // and (51, 185) tell a red card from a yellow one.
        if (k.icon)
        {
            EXPECT_EQ(px(c, 48, 181), k.icon == 2 ? 255 : 0);
            EXPECT_EQ(px(c, 51, 185), k.icon == 2 ? 143 : 121);
            expect_text(c, 59, 183, 1, 121, k.header, k.title);
        }
        else
        {
            // Without an icon that spot keeps the header colour.
            EXPECT_EQ(px(c, 48, 181), k.header);
            expect_text(c, 49, 183, 1, 121, k.header, k.title);
        }
    }
}

// Player 6 of the away side is sent off at (300, 520). The marker is checked 8 pixels either side
// of him, and "<< OFF" 16 left and 27 above.
TEST_F(Overlays, RedCardMarksTheOffender)
{
    m.stoppage.kind = STOPPAGE_RED;
    m.stoppage.restart_team = 0;
    m.stoppage.offender_team = 1;
    m.stoppage.offender_player = 6;
    m.teams[1].players[6].x = 300.0f;
    m.teams[1].players[6].y = 520.0f;
    Canvas c = blank_canvas();
    draw_stoppage_banner(c.data(), &m, 0.0f);
    const ScreenPoint p = at(300.0f, 520.0f);
    EXPECT_EQ(px(c, p.sx - 8, p.sy), 143);
    EXPECT_EQ(px(c, p.sx + 8, p.sy + 4), 143);
    expect_text(c, p.sx - 16, p.sy - 27, 1, 143, BG, "<< OFF");
    EXPECT_EQ(px(c, 48, 181), 255); // the red card icon
    EXPECT_EQ(px(c, 51, 185), 143);

    // With this slot only the marker's pixel is checked: it stays the background colour.
    m.stoppage.offender_player = 40; // a slot from a damaged record: no marker
    c = blank_canvas();
    draw_stoppage_banner(c.data(), &m, 0.0f);
    EXPECT_EQ(px(c, p.sx - 8, p.sy), BG);
}

// The throw line runs from the spot in the restart side's attack direction, downward on screen for
// side 0 and upward for side 1.
TEST_F(Overlays, ThrowInLineFollowsTheAttack)
{
    m.stoppage.kind = STOPPAGE_THROW_IN;
    m.stoppage.spot_x = 300.0f;
    m.stoppage.spot_y = 560.0f;
    const ScreenPoint p = at(300.0f, 560.0f);
    for (int side = 0; side < 2; side++)
    {
        m.stoppage.restart_team = side; // home attacks +1 (down), away -1 (up)
        const int dir = side == 0 ? 1 : -1;
        Canvas c = blank_canvas();
        draw_stoppage_banner(c.data(), &m, 0.0f);
        // Five rows along the line is lit and five rows back is untouched. At column +2, rows 14
        // and 15 are lit and row 13 is not: the end block spans two rows.
        EXPECT_EQ(px(c, p.sx, p.sy + 5 * dir), 121) << side;
        EXPECT_EQ(px(c, p.sx, p.sy - 5 * dir), BG) << side;
        EXPECT_EQ(px(c, p.sx + 2, p.sy + 15 * dir), 121) << side; // the end block, 16 rows on
        EXPECT_EQ(px(c, p.sx + 2, p.sy + 14 * dir), 121) << side;
        EXPECT_EQ(px(c, p.sx + 2, p.sy + 13 * dir), BG) << side;
    }
}

// ---- substitution board ---------------------------------------------------------------

TEST_F(Overlays, SubstitutionBoard)
{
    // subs_board_count is still 0 from overlay_match's memset, so the board draws nothing.
    Canvas c = blank_canvas();
    draw_substitution_board(c.data(), &m, 0.0f);
    EXPECT_EQ(px(c, 36, 62), BG); // nothing without entries

    // Index 1 of 3 is the second entry, shown as "2/3". Its numbers, 13 in and 8 out, read "13"
    // and "08" in the large digits and "#13", "#8" beside the names.
    m.subs_board_count = 3;
    m.subs_board_index = 1;
    for (int i = 0; i < 3; i++)
    {
        SubstitutionBoardEntry* e = &m.subs_board[i];
        e->team = 0;
        e->club = 3;
        e->number_in = 12 + i;
        e->number_out = 7 + i;
        e->kit[0] = 143;
        e->kit[1] = 247;
        memcpy(e->code, "HOM", 4);
        strcpy(e->name_in, "NEWCOMER");
        strcpy(e->name_out, "TIRED");
    }
    // At 2.4 the swap markers have not moved yet; SwapMarkersCloseAndStop gives offset 0 there.
    m.subs_board_timer = 2.4f;
    c = blank_canvas();
    draw_substitution_board(c.data(), &m, 0.0f);
    EXPECT_EQ(px(c, 36, 62), 121);
    EXPECT_EQ(px(c, 40, 100), 143);
    EXPECT_EQ(px(c, 280, 100), 143);
    EXPECT_EQ(px(c, 200, 78), 71);
    expect_text(c, 67, 68, 2, 121, 71, "SUBSTITUTION (HOM) 2/3");
    expect_text(c, 64, 99, 2, 50, 0, "13");
    expect_text(c, 64, 127, 2, 143, 0, "08");
    expect_text(c, 110, 102, 2, 255, 0, "#13 NEWCOMER");
    expect_text(c, 110, 132, 2, 247, 0, "#8 TIRED");
    EXPECT_EQ(px(c, 50, 88), 247);
    EXPECT_EQ(px(c, 200, 116), 233);

    // An index past the count is held at the last entry, giving "3/3". Time 0.125 also turns the
    // outline to 117.
    m.subs_board_index = 9; // held to the last entry
    c = blank_canvas();
    draw_substitution_board(c.data(), &m, 0.125f);
    EXPECT_EQ(px(c, 36, 62), 117);
    expect_text(c, 67, 68, 2, 121, 71, "SUBSTITUTION (HOM) 3/3");

    // With a single entry the "n/m" counter is left off the title.
    m.subs_board_count = 1;
    m.subs_board_index = 0;
    c = blank_canvas();
    draw_substitution_board(c.data(), &m, 0.0f);
    expect_text(c, 67, 68, 2, 121, 71, "SUBSTITUTION (HOM)");
}

TEST_F(Overlays, SwapMarkersCloseAndStop)
{
    struct Case
    {
        float timer;
        int d;
    } cases[] = {{2.4f, 0}, {3.0f, 0}, {1.9f, 9}, {1.4f, 18}, {0.4f, 36}, {0.0f, 36}, {-5.0f, 36}};
    m.subs_board_count = 1;
    m.subs_board[0].kit[0] = 143;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.timer);
        EXPECT_EQ(substitution_swap_offset(k.timer), k.d);
        m.subs_board_timer = k.timer;
        Canvas c = blank_canvas();
        draw_substitution_board(c.data(), &m, 0.0f);
        // The left marker's span starts at x 54 and moves right by the offset. The right marker,
        // drawn in the kit colour, ends at x 266 and moves left. The pixels one step outside each
        // edge read 36.
        EXPECT_EQ(px(c, 54 + k.d, 155), 50);
        EXPECT_EQ(px(c, 60 + k.d, 155), 50);
        EXPECT_EQ(px(c, 53 + k.d, 155), 36);
        EXPECT_EQ(px(c, 266 - k.d, 155), 143);
        EXPECT_EQ(px(c, 267 - k.d, 155), 36);
    }
}

// ---- set pieces -------------------------------------------------------------------------

TEST_F(Overlays, AimingOnlyForAHumanSide)
{
    // Aiming panels are drawn only when the restart side is CONTROL_PLAY_AND_COACH and the user is
    // not refereeing.
    struct Case
    {
        int control, referee;
        int drawn;
    } cases[] = {{CONTROL_PLAY_AND_COACH, 0, 1},
                 {CONTROL_PLAY_AND_COACH, 1, 0},
                 {CONTROL_COACH_ONLY, 0, 0},
                 {CONTROL_CPU, 0, 0}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.control * 10 + k.referee);
        m.restart_team = 0;
        m.teams[0].control = k.control;
        m.referee_mode = k.referee;
        m.restart_x = 300.0f;
        m.restart_y = 600.0f;

        m.phase = PHASE_FREE_KICK;
        Canvas c = blank_canvas();
        draw_free_kick_overlay(c.data(), &m, 0.0f);
        EXPECT_EQ(px(c, 14, 174), k.drawn ? 117 : BG);

        m.phase = PHASE_CORNER;
        c = blank_canvas();
        draw_restart_overlay(c.data(), &m, 0.0f);
        EXPECT_EQ(px(c, 14, 182), k.drawn ? 117 : BG);

        m.phase = PHASE_PENALTY;
        m.penalty.kicking_team = 0;
        // The other side is set to the computer, so only the kicking side's control decides
        // whether the penalty panel shows.
        m.teams[1].control = CONTROL_CPU;
        c = blank_canvas();
        draw_penalty_overlay(c.data(), &m, 0.0f);
        EXPECT_EQ(px(c, 14, 178), k.drawn ? 117 : BG);
    }
}

TEST_F(Overlays, FreeKickPanel)
{
    m.phase = PHASE_FREE_KICK;
    m.restart_team = 0;
    m.teams[0].control = CONTROL_PLAY_AND_COACH;
    m.restart_x = 394.0f;
    m.restart_y = 820.0f;
    // The camera sits on the free kick so the dotted run toward the goal lies above the panel.
    m.camera_y = 820.0f; // the whole run of dots above the panel
    m.free_kick.shot_on = 1;
    m.free_kick.kick_type = 2; // driven
    m.free_kick.power = 0.6f;
    Canvas c = blank_canvas();
    draw_free_kick_overlay(c.data(), &m, 0.0f);
    EXPECT_EQ(px(c, 15, 175), 71); // inner outline of the panel
    EXPECT_EQ(px(c, 162, 178), 121); // the selected button outlined 121
    EXPECT_EQ(px(c, 170, 185), 81);
    EXPECT_EQ(px(c, 20, 178), 240); // the others 240 over 227
    EXPECT_EQ(px(c, 22, 185), 227);
    expect_text(c, 167, 181, 1, 121, 81, "3:DRIVEN");
    expect_text(c, 25, 181, 1, 247, 227, "1:CURL");
    EXPECT_EQ(px(c, 50, 194), 247);
    // The power bar starts at x 51, so 82 filled pixels end at 133, and 134 shows the unfilled
    // colour.
    for (int x = 51; x <= 51 + 82; x++) // trunc(138 x 0.6) = 82
        EXPECT_EQ(px(c, x, 197), 121) << x;
    EXPECT_EQ(px(c, 51 + 83, 197), 227);
    expect_text(c, 198, 194, 1, 88, 0, "HOLD FIRE:SHOOT");

    // The driven ball runs straight at the goal centre (394, 1072): the last
    // dot 150 units on at height 3 + 2.
    const ScreenPoint last = at(394.0f, 970.0f, 5.0f);
    EXPECT_EQ(px(c, last.sx, last.sy), 121);
    EXPECT_EQ(px(c, last.sx - 1, last.sy - 1), 0);
    // The first dot of nine: a ninth of the 150-unit run and a ninth of the 3-unit rise, on top of
    // the base height 2. It is drawn in 255, unlike the last dot.
    const ScreenPoint first = at(394.0f, 820.0f + 150.0f / 9.0f, 3.0f / 9.0f + 2.0f);
    EXPECT_EQ(px(c, first.sx, first.sy), 255);

    // With no shot on, the panel shows the indirect-kick hint instead of the button row.
    m.free_kick.shot_on = 0;
    c = blank_canvas();
    draw_free_kick_overlay(c.data(), &m, 0.0f);
    expect_text(c, 24, 180, 1, 121, 0, "INDIRECT / DEEP FREE KICK (TAP:PASS HOLD:CROSS)");
}

TEST_F(Overlays, RestartAimAndTarget)
{
    m.phase = PHASE_THROW_IN;
    m.restart_team = 1;
    m.teams[1].control = CONTROL_PLAY_AND_COACH;
    // A throw from x 84 by the left touchline. The last dot lands 118 units across the pitch at
    // its arc's height.
    m.restart_x = 84.0f;
    m.restart_y = 580.0f;
    m.camera_x = 100.0f; // the left touchline in view
    m.free_kick.aim_angle = 0.0f; // straight across the pitch
    m.free_kick.throw_power = 0.5f;
    m.free_kick.planned_receiver = 4;
    m.teams[1].players[4].x = 200.0f;
    m.teams[1].players[4].y = 600.0f;
    Canvas c = blank_canvas();
    draw_restart_overlay(c.data(), &m, 0.0f);
    const ScreenPoint last = at(84.0f + 118.0f, 580.0f, 20.0f * g_sin256[127] + 9.0f); // pi in table steps, truncated
    EXPECT_EQ(px(c, last.sx, last.sy), 255);
    const ScreenPoint mate = at(200.0f, 600.0f);
    // The planned receiver, player 4, gets a marker 7 pixels left of his point and the "OPEN"
    // label 10 left and 15 above.
    EXPECT_EQ(px(c, mate.sx - 7, mate.sy), 121);
    expect_text(c, mate.sx - 10, mate.sy - 15, 1, 121, BG, "OPEN");
    expect_text(c, 22, 187, 1, 121, 0, "THROW-IN");
    expect_text(c, 22, 200, 1, 125, 0, "AIM + TAP:SHORT  HOLD:LONG THROW");
    // The throw bar runs from x 97, so half of 126 pixels fills 97 to 160.
    for (int x = 97; x <= 97 + 63; x++) // trunc(126 x 0.5)
        EXPECT_EQ(px(c, x, 190), 121) << x;
    EXPECT_EQ(px(c, 97 + 64, 190), 227);

    // While charging, the last dot turns 121 and "RELEASE!" shows. Receiver 0 is the keeper, so no
    // receiver marker is drawn.
    m.free_kick.throw_charging = 1;
    m.free_kick.planned_receiver = 0; // the keeper is never a target
    c = blank_canvas();
    draw_restart_overlay(c.data(), &m, 0.125f);
    EXPECT_EQ(px(c, last.sx, last.sy), 121);
    EXPECT_EQ(px(c, mate.sx - 7, mate.sy), BG);
    expect_text(c, 232, 187, 1, 121, 0, "RELEASE!");

    // Even with the angle far outside one turn, the panel is still drawn.
    m.free_kick.aim_angle = -1000.0f; // a wild angle stays on the table
    c = blank_canvas();
    draw_restart_overlay(c.data(), &m, 0.0f);
    EXPECT_EQ(px(c, 14, 182), 117);
}

TEST_F(Overlays, PenaltyLabelsAndKeeper)
{
    // Team 0 attacks toward y 1072, so the goal centre used below is (394, 1072).
    m.phase = PHASE_PENALTY;
    m.penalty.kicking_team = 0; // attacks toward y 1072
    m.penalty.stage = 1;
    m.teams[0].control = CONTROL_PLAY_AND_COACH;
    m.teams[1].control = CONTROL_PLAY_AND_COACH;
    m.camera_y = 900.0f;
    struct Case
    {
        float power;
        uint8_t colour;
        const char* label;
    } cases[] = {{0.95f, 143, "OVERHIT!"}, {0.8f, 121, "POWER!"}, {0.5f, 50, "PLACED"},
                 {0.1f, 88, "CHIPPED"}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.label);
        m.penalty.power = k.power;
        Canvas c = blank_canvas();
        draw_penalty_overlay(c.data(), &m, 0.0f);
        expect_text(c, 222, 183, 1, k.colour, 0, k.label);
        EXPECT_EQ(px(c, 76, 186), k.colour); // the bar in the label colour
        // Both sides are the user's here, and the taker's panel is the one drawn.
        EXPECT_EQ(px(c, 14, 178), 117);      // the taker's panel
        EXPECT_EQ(px(c, 296, 200), 0);       // and not the keeper's
        const ScreenPoint d = at(394.0f, 1072.0f, 10.0f);
        EXPECT_EQ(px(c, d.sx + 3, d.sy + 3), 50); // the keeper's dive marker
        const ScreenPoint a = at(394.0f, 1072.0f, 2.0f);
        EXPECT_EQ(px(c, a.sx, a.sy), 143);
        EXPECT_EQ(px(c, a.sx - 4, a.sy), 0);
        EXPECT_EQ(px(c, a.sx - 3, a.sy), k.colour);
    }

    // Only the keeper is the user's now. dive_choice -1 shows "<< DIVE LEFT" and puts the dive
    // marker 28 units left of the goal centre, 10 units up.
    m.teams[0].control = CONTROL_CPU; // only the keeper is the user's
    m.penalty.dive_choice = -1;
    Canvas c = blank_canvas();
    draw_penalty_overlay(c.data(), &m, 0.0f);
    EXPECT_EQ(px(c, 24, 182), 50);
    expect_text(c, 146, 188, 1, 121, 0, "<< DIVE LEFT");
    const ScreenPoint d = at(394.0f - 28.0f, 1072.0f, 10.0f);
    EXPECT_EQ(px(c, d.sx, d.sy), 50);

    // At stage 3 the panel at (24, 182) is left as the background.
    m.penalty.stage = 3; // the ball is on its way: nothing
    c = blank_canvas();
    draw_penalty_overlay(c.data(), &m, 0.0f);
    EXPECT_EQ(px(c, 24, 182), BG);
}

// ---- walk-out and full time ---------------------------------------------------------------

TEST_F(Overlays, WalkOutPanelAndProgress)
{
    m.phase = PHASE_WALK_OUT;
    m.walkout_total = 10.0f;
    // 5 of 10 seconds left is half the walk-out. The 204-pixel bar from x 24 fills 24 to 125.
    m.walkout_left = 5.0f;
    m.walkout_stage = 2;
    Canvas c = blank_canvas();
    draw_pre_match(c.data(), &m, &ch, 0.0f);
    EXPECT_EQ(px(c, 12, 172), 121);  // outline c7
    EXPECT_EQ(px(c, 15, 200), 117);  // strips c1
    EXPECT_EQ(px(c, 200, 180), 36);  // header c6
    for (int x = 24; x <= 125; x++) // trunc(204 x 0.5) = 102 pixels
        EXPECT_EQ(px(c, x, 219), 121) << x;
    EXPECT_EQ(px(c, 126, 219), 227);
    expect_text(c, 24, 176, 1, 121, 36, "PREPARING FOR KICKOFF");
    expect_text(c, 76, 205, 1, 88, 0, "HOM (4-4-2)  VS  AWY (4-4-2)");
    expect_text(c, 238, 216, 1, 121, 0, "FIRE:SKIP");

    m.walkout_stage = 0;
    // A zero total reads as a full bar: 24 + 204 - 1 = 227 is its last column, and 228 is past its
    // end.
    m.walkout_total = 0.0f; // no length: the bar is full
    strcpy(m.competition_name, "PREMIER DIVISION");
    c = blank_canvas();
    draw_pre_match(c.data(), &m, &ch, 0.0f);
    EXPECT_EQ(px(c, 227, 220), 121);
    EXPECT_EQ(px(c, 228, 220), 227);
    // Stage 0 shows the channel's caption. The venue line joins the home code, the competition
    // name and the 15:00 kickoff from overlay_match.
    expect_text(c, 24, 176, 1, 121, 36, "ALBION SPORTS HD  PRESENTS");
    expect_text(c, 224, 176, 1, 93, 36, "WORLD");
    expect_text(c, 24, 208, 1, 125, 0, "HOM ARENA | PREMIER DIVISION | 15:00 CLR");
}

TEST_F(Overlays, PostMatchByCelebration)
{
    m.phase = PHASE_POST_MATCH;
    // Winner 1 is the away side, so the strips take its kit colour 88.
    m.winner = 1;
    strcpy(m.post_match_title, "FULL TIME");
    strcpy(m.post_match_line, "AWAY TOWN WIN IT");
    m.celebration = 0;
    Canvas c = blank_canvas();
    draw_post_match(c.data(), &m, &ch, 0.0f);
    EXPECT_EQ(px(c, 14, 174), 121); // outline c7
    EXPECT_EQ(px(c, 16, 217), 88);  // strips in the winner's kit
    EXPECT_EQ(px(c, 100, 188), 36); // header c6
    EXPECT_EQ(px(c, 100, 217), 71); // inner outline
    expect_text(c, 32, 179, 2, 255, 36, "FULL TIME");
    expect_text(c, 32, 194, 1, 125, 0, "AWAY TOWN WIN IT");
    expect_text(c, 32, 206, 1, 88, 0, "ALBION SPORTS HD POST-MATCH");
    int above = 0;
    // Counts the first 320 x 170 bytes of the canvas that differ from the background; with no
    // celebration none may.
    for (int i = 0; i < 320 * 170; i++)
        above += c[i] != BG;
    EXPECT_EQ(above, 0); // a plain result: no confetti or trophy

    // Celebration 4 adds the trophy at pitch point (394, 574) and light beams, with the camera
    // moved so the trophy is in view.
    m.celebration = 4;
    m.camera_y = 470.0f;
    c = blank_canvas();
    draw_post_match(c.data(), &m, &ch, 0.0f);
    EXPECT_EQ(px(c, 100, 188), 134); // the champions' header
    const ScreenPoint t = at(394.0f, 574.0f);
    EXPECT_EQ(px(c, t.sx - 26, t.sy + 5), 117); // plinth outline
    EXPECT_EQ(px(c, t.sx, t.sy + 5), 134);      // plinth fill
    EXPECT_EQ(px(c, t.sx, t.sy - 25), 117);     // the bowl at time 0
    EXPECT_EQ(px(c, t.sx, t.sy - 30), 121);     // the lid
    EXPECT_EQ(px(c, 16, 22), 125);              // a light beam

    // A draw, with celebration 2, switches the strips to 117.
    m.winner = -1; // a draw: 117 strips
    m.celebration = 2;
    c = blank_canvas();
    draw_post_match(c.data(), &m, &ch, 0.0f);
    EXPECT_EQ(px(c, 16, 217), 117);
}

// Without a channel the walk-out and full-time panels go out on the world
// feed: its name in the caption and its header colour.
TEST_F(Overlays, NoChannelGoesOutOnTheWorldFeed)
{
    // Fields both cases need: stage 0 for the walk-out caption and the away side as winner for
    // full time.
    m.walkout_stage = 0;
    m.walkout_total = 0.0f;
    m.winner = 1;
    m.celebration = 0;
    strcpy(m.post_match_title, "FULL TIME");
    struct Case
    {
        int phase;
        int header_x, header_y;
        int text_x, text_y;
        uint8_t ink, paper;
        const char* text;
    } cases[] = {
        {PHASE_WALK_OUT, 200, 180, 24, 176, 121, 71, "TALMY WORLD FEED  PRESENTS"},
        {PHASE_POST_MATCH, 100, 188, 32, 206, 88, 0, "TALMY WORLD FEED POST-MATCH"},
    };
    for (const Case& k : cases)
    {
        m.phase = k.phase;
        Canvas c = blank_canvas();
        if (k.phase == PHASE_WALK_OUT)
            draw_pre_match(c.data(), &m, nullptr, 0.0f);
        else
            draw_post_match(c.data(), &m, nullptr, 0.0f);
        EXPECT_EQ(px(c, k.header_x, k.header_y), 71) << k.text; // the feed's header colour
        expect_text(c, k.text_x, k.text_y, 1, k.ink, k.paper, k.text);
    }
}

// Elapsed time is walkout_total minus walkout_left. The coin is up at 4.75 and 5.35 but not at
// 4.25 or 5.6. The result caption, in 121, follows from 5.35.
TEST_F(Overlays, WalkOutCoinTossAndCaptions)
{
    m.phase = PHASE_WALK_OUT;
    m.walkout_stage = 1;
    m.walkout_total = 10.0f;
    m.officials.ref_x = 394.0f;
    m.officials.ref_y = 570.0f;
    strcpy(m.teams[0].players[1].name, "CAPTAIN");
    struct Case
    {
        float elapsed;
        int coin;
        const char* head;
        const char* foot;
        uint8_t foot_colour;
    } cases[] = {
        {1.0f, 0, "TEAMS LINED UP ON THE PITCH", "CROWD ATT:80%  |  PLAYERS SALUTE THE STANDS", 88},
        {4.25f, 0, "CAPTAINS HANDSHAKE & COIN TOSS", "CROWD ATT:80%  |  PLAYERS SALUTE THE STANDS",
         88},
        {4.75f, 1, "CAPTAINS HANDSHAKE & COIN TOSS", "REFEREE TOSSES THE COIN AT CENTER CIRCLE...",
         88},
        {5.35f, 1, "CAPTAINS HANDSHAKE & COIN TOSS", "COIN TOSS: HOME ROVERS (HOM) TO KICK OFF!", 121},
        {5.6f, 0, "CAPTAINS HANDSHAKE & COIN TOSS", "COIN TOSS: HOME ROVERS (HOM) TO KICK OFF!", 121},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.elapsed);
        m.walkout_left = 10.0f - k.elapsed;
        Canvas c = blank_canvas();
        draw_pre_match(c.data(), &m, &ch, 0.0f);
        expect_text(c, 24, 176, 1, 121, 36, k.head);
        expect_text(c, 24, 206, 1, k.foot_colour, 0, k.foot);
        // The captain line names player slot 1 of the home side, whose name is set above.
        expect_text(c, 40, 192, 1, 255, 0, "HOM 4-4-2 C:CAPTAIN");
        // At 4.75 s the coin starts at 12 units over the referee; it rises
        // on a half sine over the 0.8 s it is in the air.
        if (k.coin && k.elapsed == 4.75f)
        {
            const ScreenPoint p = at(394.0f, 572.0f, 12.0f);
            EXPECT_EQ(px(c, p.sx - 1, p.sy + 1), 121);
            EXPECT_EQ(px(c, p.sx + 1, p.sy), 121);
            EXPECT_EQ(px(c, p.sx, p.sy - 1), 255);
            EXPECT_EQ(px(c, p.sx - 2, p.sy), BG);
        }
        // Counts pixels of colour 121 above row 170. Any coin pixels land there, so the count is
        // non-zero exactly in the coin cases.
        int coin = 0;
        for (int y = 0; y < 170; y++)
            for (int x = 0; x < DRAW_W; x++)
                coin += px(c, x, y) == 121;
        EXPECT_EQ(coin > 0, k.coin == 1);
    }

    // Referee mode changes the head and the foot lines. An attendance of 0 reads as 85 %.
    m.referee_mode = 1;
    m.walkout_left = 9.0f;
    m.conditions.attendance = 0; // unknown crowd reads 85 %
    Canvas c = blank_canvas();
    draw_pre_match(c.data(), &m, &ch, 0.0f);
    expect_text(c, 24, 176, 1, 121, 36, "YOU ARE REFEREE - PRE-MATCH");
    expect_text(c, 24, 206, 1, 88, 0, "CROWD ATT:85%  |  FIRE:WHISTLE  V:VAR MONITOR");
}

// Records read back from damaged reels or left half-set: every overlay draws
// from any bytes without reading outside its fields and tables (the sanitizer
// build watches every access) and still draws its panel.
TEST_F(Overlays, AnyRecordBytesAreSafe)
{
    // In each phase every overlay is drawn, so each one also meets the phases that are not its
    // own.
    static const int32_t PHASES[] = {PHASE_WALK_OUT, PHASE_FREE_KICK, PHASE_THROW_IN,
                                     PHASE_PENALTY,  PHASE_POST_MATCH, PHASE_SUBSTITUTIONS,
                                     PHASE_STOPPAGE};
    // A fixed seed makes every run fill the record with the same bytes. Each byte is the top 8
    // bits of a linear congruential step.
    uint32_t seed = 12345u;
    for (int round = 0; round < 40; round++)
    {
        uint8_t* bytes = (uint8_t*)&m;
        for (size_t i = 0; i < sizeof(m); i++)
        {
            seed = seed * 1664525u + 1013904223u;
            bytes[i] = (uint8_t)(seed >> 24);
        }
        if (round % 2)
        { // half the rounds keep the numbers plausible and only the texts wild
            overlay_match(&m);
            memset(m.teams[0].name, 'N', sizeof(m.teams[0].name));
            memset(m.teams[1].code, 'C', sizeof(m.teams[1].code));
            memset(m.stoppage.detail, 'D', sizeof(m.stoppage.detail));
            memset(m.post_match_title, 'T', sizeof(m.post_match_title));
            // Counts, indexes and team numbers are set out of range, and the stoppage kind runs
            // through 0 to 8 over the rounds.
            m.subs_board_count = 1000;
            m.subs_board_index = -7;
            m.stoppage.kind = round % 9;
            m.stoppage.restart_team = 5;
            m.teams[0].control = CONTROL_PLAY_AND_COACH;
            m.teams[1].control = CONTROL_PLAY_AND_COACH;
        }
        for (int32_t phase : PHASES)
        {
            m.phase = phase;
            Canvas c = blank_canvas();
            // The blink time changes from round to round, so both outline colours are met.
            const float t = 0.37f * round;
            draw_pre_match(c.data(), &m, &ch, t);
            // Checked right after draw_pre_match, before the other overlays draw onto the same
            // canvas.
            EXPECT_EQ(px(c, 160, 226), 121); // the walk-out panel's outline at least
            draw_free_kick_overlay(c.data(), &m, t);
            draw_restart_overlay(c.data(), &m, t);
            draw_penalty_overlay(c.data(), &m, t);
            draw_post_match(c.data(), &m, &ch, t);
            draw_substitution_board(c.data(), &m, t);
            draw_stoppage_banner(c.data(), &m, t);
        }
    }
}

} // namespace
