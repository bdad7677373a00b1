// The bench screen: its frame, both lists with their cursors and states, the
// substitute's card and the step line, read from the shell's bench globals.
#include <gtest/gtest.h>
#include <string.h>

#include "overlay_test_kit.h"
#include "presentation/bench_panel.h"
#include "shell/shell_state.h"

namespace
{

// Each test draws the home side's bench panel into a fresh blank canvas, from a record built by
// overlay_match and then adjusted; draw_bench_panel also reads the shell's bench globals, so SetUp
// fixes them and TearDown clears them.
struct BenchPanel : testing::Test
{
    MatchRecord m;

    // The canvas tables are built once for the whole suite, before any draw.
    static void SetUpTestSuite()
    {
        init_canvas_tables();
    }

    // Bench skill k holds k+1, so the card's text follows from the index read: "SP6" comes from
    // skill 5 and "PA1" from skill 0. subs_made of 1 over five on the bench gives the title's
    // "(1/5)".
    void SetUp() override
    {
        overlay_match(&m);
        TeamState* t = &m.teams[0];
        t->formation = 1; // 4-3-3
        t->mentality = MENTALITY_PRESSURE;
        t->subs_made = 1;
        strcpy(t->players[0].name, "KEEPER");
        strcpy(t->players[4].name, "BACKMAN");
        t->players[4].number = 5;
        t->players[4].role = 1;
        t->bench_count = 5;
        for (int j = 0; j < 5; j++)
        {
            SquadPlayer* p = &t->bench[j];
            p->number = (uint8_t)(12 + j);
            p->role = 3;
            p->age = 24;
            p->condition = 90;
            for (int k = 0; k < SKILL_COUNT; k++)
                p->skills[k] = (uint8_t)(k + 1);
            snprintf(p->name, sizeof(p->name), "SUB%d", j);
        }
        // Column 0 makes the pitch list the active one, and the pitch cursor sits on BACKMAN in
        // slot 4; an empty message leaves the step prompt on the message line.
        g_bench_side = 0;
        g_pitch_cursor = 4;
        g_bench_cursor = 0;
        g_bench_column = 0;
        g_bench_message[0] = 0;
    }

    // The bench globals outlive a test, so any value left here would be read by the next test's
    // draw.
    void TearDown() override
    {
        g_bench_side = 0;
        g_pitch_cursor = 0;
        g_bench_cursor = 0;
        g_bench_column = 0;
        g_bench_message[0] = 0;
    }

    // The canvas comes back by value, so a test can change the record or the globals and draw
    // again.
    Canvas draw(void)
    {
        Canvas c = blank_canvas();
        draw_bench_panel(c.data(), &m);
        return c;
    }
};

// Pitch rows are 13 pixels apart from y 36, so the cursor on slot 4 is checked at 36+52=88 and
// slot 3's row at 75 keeps the list colour.
TEST_F(BenchPanel, OpenOnThePitchList)
{
    Canvas c = draw();
    EXPECT_EQ(px(c, 2, 100), 71);   // the screen
    EXPECT_EQ(px(c, 300, 18), 0);   // title bar right of its text
    EXPECT_EQ(px(c, 5, 23), 71);    // inner outline
    EXPECT_EQ(px(c, 300, 236), 0);  // footer
    EXPECT_EQ(px(c, 4, 22), 121);   // the active list outlined 121
    EXPECT_EQ(px(c, 178, 22), 50);  // the other 50
    EXPECT_EQ(px(c, 179, 23), 71);
    EXPECT_EQ(px(c, 100, 188), 227);
    EXPECT_EQ(px(c, 7, 36 + 13 * 4), 81);  // the pitch cursor on slot 4
    EXPECT_EQ(px(c, 7, 36 + 13 * 3), 227);
    EXPECT_EQ(px(c, 181, 37), 71);         // the bench cursor, dimmed
    EXPECT_EQ(px(c, 4, 193), 117);         // message box
    EXPECT_EQ(px(c, 5, 194), 233);
    expect_text(c, 6, 6, 1, 121, 0, "SUBS HOME ROVE (1/5) 4-3-3 PRESSURE");
    expect_text(c, 8, 26, 1, 88, 227, "ON PITCH XI      STAM ST");
    expect_text(c, 8, 37 + 13 * 4, 1, 121, 81, " 5 DF BACKMAN ");
    expect_text(c, 8, 37, 1, 255, 227, " 1 GK KEEPER  ");
    expect_text(c, 182, 26, 1, 50, 227, "MATCH BENCH (5 SUBS)");
    expect_text(c, 182, 39, 1, 121, 71, "12 FW SUB0     ");
    expect_text(c, 182, 49, 1, 125, 71, "F:90% SP:6 SH:2 FIT");
    expect_text(c, 183, 167, 1, 121, 0, "SUB0 (24YO)");
    expect_text(c, 183, 178, 1, 125, 0, "PA1 SH2 TK4 SP6 FI7");
    expect_text(c, 10, 200, 1, 125, 0, "STEP 1: PICK ON-PITCH PLAYER (QUEUES FOR OUT)");
    expect_text(c, 6, 222, 1, 247, 0, "UP/DN:SELECT  FIRE:QUEUE SUB  C:CLEAR Q");
    expect_text(c, 6, 231, 1, 121, 0, "TAB:COL  F1:TAC  F4:MENT  ESC:RESUME PLAY");
}

// Bench entries are 24 pixels apart, so the cursor on entry 2 is at 37+48. The queue pairs pitch
// slot 4 with bench entry 1, which marks both rows QUE and adds "+1Q" to the title; entry 3 reads
// USED and entry 4 BAN!.
TEST_F(BenchPanel, BenchColumnQueueAndMessage)
{
    TeamState* t = &m.teams[0];
    g_bench_column = 1;
    g_bench_cursor = 2;
    t->sub_queue_count = 1;
    t->sub_queue[0][0] = 4; // slot 4 off for bench entry 1
    t->sub_queue[0][1] = 1;
    t->bench_used[3] = 1;
    t->bench_unavailable[4] = 2;
    Canvas c = draw();
    EXPECT_EQ(px(c, 4, 22), 88);
    EXPECT_EQ(px(c, 178, 22), 121);
    EXPECT_EQ(px(c, 7, 36 + 13 * 4), 134); // the pitch cursor while the bench is active
    EXPECT_EQ(px(c, 181, 37 + 24 * 2), 81);
    expect_text(c, 6, 6, 1, 121, 0, "SUBS HOME ROV (1+1Q/5) 4-3-3");
    expect_text(c, 146, 37 + 13 * 4, 1, 88, 134, "QUE");
    expect_text(c, 182, 39 + 24, 1, 240, 227, "13 FW SUB1     ");
    expect_text(c, 182, 49 + 24, 1, 88, 227, "F:90% SP:6 SH:2 QUE");
    expect_text(c, 182, 49 + 48, 1, 125, 81, "F:90% SP:6 SH:2 FIT");
    expect_text(c, 182, 49 + 72, 1, 240, 227, "F:90% SP:6 SH:2 USED");
    expect_text(c, 182, 49 + 96, 1, 143, 227, "F:90% SP:6 SH:2 BAN!");
    expect_text(c, 10, 200, 1, 50, 0, "STEP 2: PICK BENCH SUB TO BRING ON!");

    // A message replaces the step prompt at the same place, drawn in 148.
    strcpy(g_bench_message, "SUB QUEUED FOR NEXT STOPPAGE");
    c = draw();
    expect_text(c, 10, 200, 1, 148, 0, "SUB QUEUED FOR NEXT STOPPAGE");
}

// The stamina bar starts at x 114 and is 28 pixels at full stamina, ending at 141. At 0.5 it has
// 14 pixels, ending at 127; at 0.2, 5.6 is cut to 5, ending at 118.
TEST_F(BenchPanel, PitchRowStates)
{
    TeamState* t = &m.teams[0];
    g_pitch_cursor = 10;
    t->players[1].stamina = 0.5f;  // 14 pixels in 121
    t->players[2].stamina = 0.2f;  // 5 pixels in 143
    t->players[3].off_pitch = 1;   // sent off
    t->players[3].red_card = 2;
    t->players[5].off_pitch = 1;   // gone injured
    t->players[5].injury = 2;
    t->players[6].injury = 1;      // a knock
    t->players[7].yellow_cards = 1;
    Canvas c = draw();
    const int y1 = 37 + 13, y2 = 37 + 26;
    EXPECT_EQ(px(c, 127, y1 + 3), 121);
    EXPECT_EQ(px(c, 128, y1 + 3), 0);
    EXPECT_EQ(px(c, 118, y2 + 3), 143);
    EXPECT_EQ(px(c, 119, y2 + 3), 0);
    EXPECT_EQ(px(c, 141, 37 + 3), 50); // full stamina, 28 pixels
    EXPECT_EQ(px(c, 142, 37 + 3), 0);
    EXPECT_EQ(px(c, 120, 37 + 39 + 3), 227); // off the pitch: no bar
    expect_text(c, 146, 37 + 39, 1, 143, 227, "RED");
    expect_text(c, 146, 37 + 65, 1, 148, 227, "INJ");
    expect_text(c, 146, 37 + 78, 1, 148, 227, "KNK");
    expect_text(c, 146, 37 + 91, 1, 121, 227, "Y");
    expect_text(c, 8, 37 + 39, 1, 143, 227, " 4 GK         "); // off the pitch: 143
    expect_text(c, 8, 37 + 78, 1, 148, 227, " 7 GK         "); // injured: 148
}

// The cursor is on index 4, but only four entries exist, so the fifth row's area and the card area
// stay background. With five entries the cursor shows at 37+24*4=133.
TEST_F(BenchPanel, FourOnTheBenchDrawFourEntries)
{
    m.teams[0].bench_count = 4;
    g_bench_column = 1;
    g_bench_cursor = 4;
    Canvas c = draw();
    for (int y = 133; y <= 158; y++)
        for (int x = 180; x <= 314; x++)
            ASSERT_EQ(px(c, x, y), 227) << x << "," << y;
    for (int y = 163; y <= 188; y++) // no card without a picked entry
        ASSERT_EQ(px(c, 250, y), 227) << y;
    expect_text(c, 182, 39 + 72, 1, 255, 227, "15 FW SUB3     ");

    m.teams[0].bench_count = 5;
    c = draw();
    EXPECT_EQ(px(c, 181, 133), 81);
}

// A side of 2 leaves every pixel as BG. Side 1 shows the away team, whose subs_made is 0.
TEST_F(BenchPanel, OtherSidesAndTheAwayTeam)
{
    g_bench_side = 2;
    Canvas c = draw();
    for (size_t i = 0; i < c.size(); i++)
        ASSERT_EQ(c[i], BG);
    g_bench_side = 1;
    m.teams[1].mentality = 77; // out of range reads as balanced
    c = draw();
    expect_text(c, 6, 6, 1, 121, 0, "SUBS AWAY TOWN (0/5) 4-4-2 BALANCED");
}

// Each round fills the whole record with the top byte of a linear congruential sequence. The pitch
// cursor runs from -20 to 19, the bench cursor from 0 to 6 and the column is 0 or 2. The message
// is either empty or filled with 'M'. Only the frame and footer pixels are checked.
TEST_F(BenchPanel, AnyRecordBytesAreSafe)
{
    uint32_t seed = 99u;
    for (int round = 0; round < 40; round++)
    {
        uint8_t* bytes = (uint8_t*)&m;
        for (size_t i = 0; i < sizeof(m); i++)
        {
            seed = seed * 1664525u + 1013904223u;
            bytes[i] = (uint8_t)(seed >> 24);
        }
        g_bench_side = round & 1;
        g_bench_column = round & 2;
        g_pitch_cursor = round - 20;
        g_bench_cursor = round % 7;
        memset(g_bench_message, round & 4 ? 'M' : 0, sizeof(g_bench_message));
        Canvas c = draw();
        EXPECT_EQ(px(c, 2, 100), 71);
        EXPECT_EQ(px(c, 300, 236), 0);
    }
}

} // namespace
