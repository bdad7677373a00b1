// The scoreboard, TV bug, logo glyphs and banners, checked on the pixels the
// broadcast layout fixes, from hand-built match records.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <string>

#include "overlay_test_kit.h"
#include "presentation/tv_graphics.h"

namespace
{

// Each test starts from a freshly filled record and the channel chosen for it. Tests that change m
// after SetUp keep that channel unless they set ch themselves. The helpers draw a single element
// onto a blank canvas, so every pixel a test reads comes from that one call.
struct TvGraphics : testing::Test
{
    MatchRecord m;
    TvChannel ch;

    // Runs once, before any test in the suite, so every test and helper draws over tables that are
    // already built.
    static void SetUpTestSuite()
    {
        init_canvas_tables();
    }

    void SetUp() override
    {
        // overlay_match must come first: pick_tv_channel reads the record to choose ch. Later
        // calls to overlay_match inside a test reset m but leave ch as it was picked here.
        overlay_match(&m);
        pick_tv_channel(&m, &ch);
    }

    // Returns a new canvas on each call, so a test can compare two draws (for example at different
    // times) without one leaking into the other; time defaults to 0.
    Canvas scoreboard(float time = 0.0f)
    {
        Canvas c = blank_canvas();
        draw_scoreboard(c.data(), &m, &ch, time);
        return c;
    }

    Canvas banner(float time = 0.0f)
    {
        Canvas c = blank_canvas();
        draw_event_banner(c.data(), &m, &ch, time);
        return c;
    }
};

// Checks the layout-0 channel across kick-off hours and weathers. From 19:00 the time box switches
// from 240 to c2. Hours outside 12..22 are shown as 15:00, while 14 and 20 are shown as given.
// Out-of-range weather codes (7 and -3) read as CLR with the clear dot colour 121.
TEST_F(TvGraphics, LeagueScoreboardAndBugByHourAndWeather)
{
    ASSERT_STREQ(ch.full_name, "ALBION SPORTS HD");
    ASSERT_EQ(ch.layout, 0);
    struct Case
    {
        int hour, weather;
        uint8_t time_box, weather_dot;
        const char* time_text;
    } cases[] = {
        {15, WEATHER_CLEAR, 240, 121, "15:00 CLR"},
        {18, WEATHER_RAINY, 240, 88, "18:00 RAN"},
        {19, WEATHER_SNOWY, 121, 93, "19:00 SNW"}, // from 19:00 the box takes c2
        {22, WEATHER_HOT, 121, 148, "22:00 HOT"},
        {9, WEATHER_CLEAR, 240, 121, "15:00 CLR"}, // outside 12..22 reads 15:00
        {20, 7, 121, 121, "20:00 CLR"},            // a weather from a damaged reel reads clear
        {14, -3, 240, 121, "14:00 CLR"},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.time_text);
        m.conditions.kickoff_hour = k.hour;
        m.conditions.weather = k.weather;
        // Redrawn on a blank canvas for each case, so a value a case expects cannot have been left
        // by the previous case.
        Canvas c = scoreboard();
        EXPECT_EQ(px(c, 4, 4), 117);  // scoreboard outline c5
        EXPECT_EQ(px(c, 6, 18), 36);  // clock panel c0
        EXPECT_EQ(px(c, 105, 5), 121); // score box outline c2
        EXPECT_EQ(px(c, 148, 19), 227); // score box fill c4
        // The two kit blocks are four pixels wide (x 58..61 and 196..199) over rows 5 to 20,
        // filled with the home and away shirt colours.
        for (int y = 5; y <= 20; y++)
            for (int x = 0; x < 4; x++)
            {
                EXPECT_EQ(px(c, 58 + x, y), 143);
                EXPECT_EQ(px(c, 196 + x, y), 88);
            }
        EXPECT_EQ(px(c, 240, 4), 121);  // bug outline c2
        EXPECT_EQ(px(c, 241, 18), 117); // accent strip c1
        EXPECT_EQ(px(c, 300, 18), 227); // live row
        EXPECT_EQ(px(c, 240, 24), k.time_box);
        EXPECT_EQ(px(c, 316, 33), k.time_box);
        EXPECT_EQ(px(c, 244, 28), k.weather_dot);
        // The time and weather text is drawn in the same colour as the weather dot, so it follows
        // the weather code, including the fallback to clear.
        expect_text(c, 250, 26, 1, k.weather_dot, 0, k.time_text);
        // Pixel (2,2) lies outside the scoreboard frame that starts at x 4, y 4, so the frame must
        // not spill past its corner.
        EXPECT_EQ(px(c, 2, 2), BG);
        EXPECT_EQ(px(c, 100, 30), BG); // no momentum bar
    }
}

// The clock of 67.75 minutes reads 67:45, because 0.75 of a minute is 45 seconds. The period 2
// reads 2ND, and the logo and tag are drawn over their own panel colours.
TEST_F(TvGraphics, ScoreboardTexts)
{
    m.teams[0].goals = 2;
    m.teams[1].goals = 1;
    m.period = 2;
    m.clock = 67.75f;
    Canvas c = scoreboard();
    expect_text(c, 15, 9, 1, 121, 36, "67:45");
    expect_text(c, 80, 9, 1, 255, 0, "HOM");
    expect_text(c, 113, 9, 1, 121, 227, "2 - 1");
    expect_text(c, 155, 9, 1, 255, 0, "AWY");
    expect_text(c, 204, 9, 1, 121, 0, "2ND");
    expect_text(c, 257, 7, 1, 255, 36, "ALBN"); // logo text over the panel c0
    expect_text(c, 297, 7, 1, 255, 117, "HD");  // the tag over its box c1
    expect_text(c, 252, 16, 1, 88, 227, "LIVE HD");

    // In a shootout the score box shows the level goals with that side's shootout goals in
    // brackets: 1 and 4 give 1(4).
    m.phase = PHASE_SHOOTOUT;
    m.teams[0].goals = 1;
    m.teams[1].goals = 1;
    m.teams[0].shootout_goals = 4;
    m.teams[1].shootout_goals = 3;
    c = scoreboard();
    expect_text(c, 113, 9, 1, 121, 227, "1(4)");
}

// The bug label follows a fixed order. Referee mode comes first, even at stage 3, then the
// walk-out (PRE-MATCH in c2). Then stage 3 (FINAL 4K) and stage 2 (CUP HD). Otherwise the home
// strength decides: 83 gives UHD 4K and 82 gives LIVE HD.
TEST_F(TvGraphics, BugLabelByModeAndStage)
{
    struct Case
    {
        int referee, walkout, stage, strength;
        const char* label;
        uint8_t colour;
    } cases[] = {
        {1, 0, 3, 90, "REF CAM", 88},  {0, 1, 0, 70, "PRE-MATCH", 121},
        {0, 0, 3, 70, "FINAL 4K", 88}, {0, 0, 2, 70, "CUP HD", 88},
        {0, 0, 0, 83, "UHD 4K", 88},   {0, 0, 1, 82, "LIVE HD", 88},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.label);
        m.referee_mode = k.referee;
        m.phase = k.walkout ? PHASE_WALK_OUT : PHASE_PLAY;
        m.competition_stage = k.stage;
        m.teams[0].strength = (uint8_t)k.strength;
        Canvas c = blank_canvas();
        draw_tv_bug(c.data(), &m, &ch, 0.0f);
        expect_text(c, 252, 16, 1, k.colour, 227, k.label);
        // The live dot blinks on thirds of a second. At 0.0 s it is in third 0 (colour 143); at
        // 0.4 s it is in third 1 (colour 121).
        EXPECT_EQ(px(c, 247, 18), 143); // live dot at an even third of a second
        c = blank_canvas();
        draw_tv_bug(c.data(), &m, &ch, 0.4f);
        EXPECT_EQ(px(c, 247, 18), 121); // ... and c2 at an odd one
    }
}

// Layouts 1 to 3 move the live dot and the clock panel and restyle the frame. Layout 2 also labels
// the period as " 1H" instead of 1ST.
TEST_F(TvGraphics, ScoreboardLayouts)
{
    ch.layout = 1;
    Canvas c = scoreboard();
    EXPECT_EQ(px(c, 5, 4), 121);  // top line c2
    EXPECT_EQ(px(c, 4, 4), 117);  // outline corner stays c5
    EXPECT_EQ(px(c, 9, 11), 143); // live dot at x 8..11
    expect_text(c, 15, 9, 1, 121, 36, "12:30");
    expect_text(c, 204, 9, 1, 121, 0, "1ST");

    ch.layout = 2;
    c = scoreboard();
    EXPECT_EQ(px(c, 6, 18), 117);   // strip c1
    EXPECT_EQ(px(c, 8, 18), 36);    // panel from x 8
    EXPECT_EQ(px(c, 11, 11), 143);  // live dot at x 10..13
    EXPECT_EQ(px(c, 120, 19), 117); // strip under the score, c1
    expect_text(c, 16, 9, 1, 121, 36, "12:30");
    expect_text(c, 204, 9, 1, 121, 0, " 1H");

    ch.layout = 3;
    c = scoreboard();
    // Bit 0 of corner picks x (4 or 228) and bit 1 picks y (4 or 21), so the loop visits all four
    // frame corners of layout 3.
    for (int corner = 0; corner < 4; corner++)
        EXPECT_EQ(px(c, corner & 1 ? 228 : 4, corner & 2 ? 21 : 4), 121);
    EXPECT_EQ(px(c, 105, 5), 117); // score box outlined 117
    EXPECT_EQ(px(c, 107, 12), 117);
    EXPECT_EQ(px(c, 147, 12), 117);
    EXPECT_EQ(px(c, 9, 11), 143);
}

// During the walk-out the scoreboard becomes a single live strip: no kit blocks and no momentum
// bar, even with show_momentum_bar set. The nation name is cut to fit the strip, so GRAND DUCHY OF
// ALBA shows as GRAND DUCHY followed by padding.
TEST_F(TvGraphics, WalkOutLiveStrip)
{
    m.phase = PHASE_WALK_OUT;
    m.walkout_stage = 1;
    m.show_momentum_bar = 1;
    strcpy(m.nation_name, "GRAND DUCHY OF ALBA");
    Canvas c = scoreboard();
    EXPECT_EQ(px(c, 6, 12), 117);  // strip c1
    EXPECT_EQ(px(c, 12, 18), 36);  // panel c0
    EXPECT_EQ(px(c, 14, 11), 143); // live dot
    EXPECT_EQ(px(c, 60, 12), 36);  // no kit block
    EXPECT_EQ(px(c, 116, 23), BG); // no momentum bar in the walk-out
    expect_text(c, 21, 9, 1, 255, 36, "LIVE  ALBION SPORTS   |  GRAND DUCHY   ");
    EXPECT_EQ(px(c, 240, 4), 121); // and the bug

    // With an empty nation name the strip falls back to WORLD.
    m.nation_name[0] = 0;
    c = scoreboard();
    expect_text(c, 21, 9, 1, 255, 36, "LIVE  ALBION SPORTS   |  WORLD");
}

// At momentum 0 the bar splits at x 116. Home colour 143 runs from x 5 to 115, a white divider
// fills x 116 over rows 22..25, and away colour 88 runs from 117 to 227.
TEST_F(TvGraphics, MomentumBar)
{
    m.show_momentum_bar = 1;
    m.momentum = 0.0f;
    Canvas c = scoreboard();
    for (int x = 5; x <= 115; x++)
        EXPECT_EQ(px(c, x, 23), 143) << x;
    EXPECT_EQ(px(c, 116, 23), 255);
    for (int x = 117; x <= 227; x++)
        EXPECT_EQ(px(c, x, 23), 88) << x;
    for (int y = 22; y <= 25; y++)
        EXPECT_EQ(px(c, 116, y), 255);
    EXPECT_EQ(px(c, 4, 22), 0);
    EXPECT_EQ(px(c, 60, 25), 0);

    struct Case
    {
        float momentum;
        int split;
    } cases[] = {{1.0f, 222}, {-1.0f, 10}, {0.5f, 170}, {-0.25f, 89}, {3.0f, 222}, {NAN, 10}};
    for (const Case& k : cases)
    {
        EXPECT_EQ(momentum_split(k.momentum), k.split) << k.momentum;
        m.momentum = k.momentum;
        c = scoreboard();
        // At the split column the home colour shows, except at 116 where the divider is white. The
        // column after it is always away colour.
        EXPECT_EQ(px(c, k.split, 24), k.split == 116 ? 255 : 143) << k.momentum;
        EXPECT_EQ(px(c, k.split + 1, 24), 88) << k.momentum;
    }
}

// Within a period the clock reads minutes:seconds, with the seconds truncated (12.999 gives
// 12:59). At or past the period's end it reads that end plus the started added minute. For
// example, period 1 at 46.5 gives 45+2', while period 2 at 46.5 is still regular time (46:30).
TEST(ScoreboardClock, RegularAndAddedTime)
{
    struct Case
    {
        int period;
        float clock;
        const char* text;
    } cases[] = {
        {1, 12.5f, "12:30"},    {1, 12.999f, "12:59"},  {1, 44.99f, "44:59"},
        {1, 45.0f, "45+1'"},    {1, 46.5f, "45+2'"},    {2, 46.5f, "46:30"},
        {2, 89.5f, "89:30"},    {2, 90.0f, "90+1'"},    {3, 104.25f, "104:15"},
        {3, 105.0f, "105+1'"},  {4, 121.5f, "120+2'"},  {1, 0.0f, "00:00"},
        {1, -2.0f, "00:00"},    {0, 3.0f, "03:00"},
    };
    for (const Case& k : cases)
    {
        // The buffer is passed with its size, and 16 bytes hold the longest expected text, 104:15
        // or 105+1'.
        char text[16] = "";
        scoreboard_clock_text(k.period, k.clock, text, sizeof(text));
        EXPECT_STREQ(text, k.text) << k.period << " " << k.clock;
    }
}

// Each logo style is sampled at a few pixels. Every style must also leave every pixel outside the
// box x 244..254, y 6..14 untouched. Style 42 lies beyond the listed styles and is checked only at
// a pixel where it matches style 0.
TEST(ChannelLogo, GlyphStyles)
{
    TvChannel ch = TV_CHANNELS[1];
    const uint8_t c0 = 36, c1 = 117, c2 = 121;
    struct Case
    {
        int style;
        int x, y;
        uint8_t colour;
    } cases[] = {
        {1, 244, 6, c0},  {1, 254, 13, c1}, {1, 249, 13, 255}, {2, 245, 7, c2},  {2, 244, 13, c1},
        {2, 249, 11, c2}, {3, 245, 6, 255}, {3, 246, 13, c1},  {3, 249, 9, c2},  {3, 246, 7, 0},
        {4, 245, 9, c1},  {4, 249, 9, c2},  {4, 253, 9, 255},  {5, 244, 7, c1},  {5, 245, 8, 255},
        {5, 244, 10, c2}, {5, 250, 11, c1}, {6, 249, 14, 255}, {6, 252, 12, c1}, {6, 247, 8, 255},
        {7, 245, 6, c1},  {7, 249, 13, c2}, {7, 246, 8, 255},  {8, 245, 6, c1},  {8, 246, 7, c2},
        {8, 249, 10, 255},{9, 250, 7, c0},  {9, 250, 10, 255}, {9, 250, 12, c1}, {9, 244, 6, c2},
        {10, 249, 6, c1}, {10, 248, 9, c2}, {10, 249, 10, 255},{0, 249, 6, c2},  {0, 245, 9, c1},
        {0, 249, 9, 255}, {0, 251, 12, c1}, {42, 249, 6, c2},
    };
    for (const Case& k : cases)
    {
        ch.logo_style = (uint8_t)k.style;
        Canvas c = blank_canvas();
        draw_channel_logo(c.data(), &ch);
        EXPECT_EQ(px(c, k.x, k.y), k.colour) << "style " << k.style << " at " << k.x << "," << k.y;
        for (int y = 0; y < DRAW_H; y++)
            for (int x = 0; x < DRAW_W; x++)
                if (x < 244 || x > 254 || y < 6 || y > 14)
                {
                    // ASSERT ends the test at the first stray pixel, instead of reporting every
                    // pixel of a full-screen scan.
                    ASSERT_EQ(px(c, x, y), BG) << "style " << k.style << " outside its box";
                }
    }
}

// ---- banners ----------------------------------------------------------------------------

TEST_F(TvGraphics, BannerPriority)
{
    // Bit flags: each one adds a single pending event to the record, and a case ORs together the
    // events it wants present at once.
    enum
    {
        GOAL = 1,
        KICK_OFF = 2,
        CARD = 4,
        INJURY = 8,
        SUB = 16,
        TACTIC = 32,
        MATCH = 64,
    };
    struct Case
    {
        int set;
        int32_t expected;
    } cases[] = {
        {0, BANNER_NONE},
        {GOAL | CARD | INJURY | SUB | TACTIC | MATCH, BANNER_GOAL},
        {KICK_OFF | CARD | SUB | MATCH, BANNER_KICK_OFF},
        {CARD | INJURY | SUB | TACTIC | MATCH, BANNER_CARD},
        {CARD | SUB, BANNER_CARD},
        {INJURY | SUB | TACTIC | MATCH, BANNER_INJURY},
        {SUB | TACTIC | MATCH, BANNER_SUBSTITUTION},
        {TACTIC | MATCH, BANNER_TACTIC},
        {MATCH, BANNER_MATCH},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.set);
        // The record is reset for each case so events from earlier cases do not carry over. A
        // clock of 30 keeps the kick-off banner off, except when KICK_OFF sets the clock back to
        // 0.
        overlay_match(&m);
        m.clock = 30.0f;
        if (k.set & GOAL)
        {
            m.phase = PHASE_GOAL_CELEBRATION;
            m.goal_count = 1;
        }
        if (k.set & KICK_OFF)
        {
            m.phase = PHASE_KICK_OFF_WAIT;
            m.clock = 0.0f;
        }
        if (k.set & CARD)
        {
            m.card.kind = 2;
            m.card.timer = 1.0f;
        }
        if (k.set & INJURY)
        {
            m.injury_notice.timer = 1.0f;
            strcpy(m.injury_notice.name, "HURT");
        }
        if (k.set & SUB)
        {
            m.sub_notice_timer = 1.0f;
            strcpy(m.sub_in_name, "FRESH");
        }
        if (k.set & TACTIC)
        {
            m.tactic_banner_timer = 1.0f;
            strcpy(m.tactic_banner, "PRESS HIGH");
        }
        if (k.set & MATCH)
        {
            m.banner_timer = 1.0f;
            strcpy(m.banner, "HALF TIME");
        }
        // Only the choice is checked here; nothing is drawn.
        EXPECT_EQ(event_banner_kind(&m), k.expected);
    }

    // A notice whose timer has run out, or one without its text, is no banner.
    overlay_match(&m);
    m.clock = 30.0f;
    m.card.kind = 1;
    m.injury_notice.timer = 2.0f; // no name
    m.sub_notice_timer = 0.0f;
    strcpy(m.sub_in_name, "FRESH");
    m.banner_timer = 1.0f; // empty banner
    EXPECT_EQ(event_banner_kind(&m), BANNER_NONE);
    m.phase = PHASE_GOAL_CELEBRATION; // a celebration without a goal in the list
    EXPECT_EQ(event_banner_kind(&m), BANNER_NONE);
    m.phase = PHASE_KICK_OFF_WAIT; // a kick-off after the opening one
    m.clock = 1.0f;
    EXPECT_EQ(event_banner_kind(&m), BANNER_NONE);
}

// When a card and a substitution are both pending, only the card box is drawn. The substitution
// header (colour 71) and its box (50) appear only once the card's timer reaches 0.
TEST_F(TvGraphics, CardBannerHidesTheSubstitutionNotice)
{
    m.card.kind = 2;
    m.card.timer = 2.0f;
    m.card.number = 4;
    strcpy(m.card.name, "HOTHEAD");
    memcpy(m.card.team_code, "AWY", 4);
    m.sub_notice_timer = 2.0f;
    strcpy(m.sub_in_name, "FRESH");
    Canvas c = banner();
    EXPECT_EQ(px(c, 8, 176), 143);
    EXPECT_EQ(px(c, 218, 204), 143);
    EXPECT_EQ(px(c, 14, 181), 255); // the card's outline
    EXPECT_EQ(px(c, 19, 190), 143);
    expect_text(c, 32, 181, 1, 143, 0, "RED CARD - SENT OFF");
    expect_text(c, 32, 192, 1, 255, 0, "#4 HOTHEAD (AWY)");
    EXPECT_EQ(px(c, 100, 175), BG); // no substitution header above the card box
    EXPECT_EQ(px(c, 230, 190), BG); // nor its box right of it

    m.card.timer = 0.0f; // the card is done: the substitution shows
    c = banner();
    EXPECT_EQ(px(c, 100, 175), 71);
    EXPECT_EQ(px(c, 236, 190), 50);
}

// The goal entry belongs to team 1 (AWY) at minute 23, so the side blocks take the away kit colour
// 88. The outline alternates on eighths of a second between c2 and colours[7], which is set to 117
// so the two phases can be told apart.
TEST_F(TvGraphics, GoalBanner)
{
    m.phase = PHASE_GOAL_CELEBRATION;
    m.teams[1].goals = 1;
    m.goal_count = 1;
    m.goals[0] = GoalEntry{1, 23, 0, 0, "STRIKER", "WINGER"};
    ch.colours[7] = 117;
    Canvas c = banner(0.0f);
    EXPECT_EQ(px(c, 14, 174), 121); // outline 121 at an even eighth
    EXPECT_EQ(px(c, 18, 200), 88);  // side blocks in the scorer's kit
    EXPECT_EQ(px(c, 300, 200), 88);
    EXPECT_EQ(px(c, 100, 187), 36); // header c6
    expect_text(c, 48, 194, 1, 255, 0, "23'  STRIKER (AWY)");
    expect_text(c, 48, 205, 1, 88, 0, "ASSIST: WINGER   |   REPLAY NEXT");
    c = banner(0.125f);
    EXPECT_EQ(px(c, 14, 174), 117); // c7 at an odd one

    // With no assist and the deflected flag set, the second line reads DEFLECTED FINISH in place
    // of the assist.
    m.goals[0].assist[0] = 0;
    m.goals[0].deflected = 1;
    c = banner();
    expect_text(c, 48, 205, 1, 88, 0, "DEFLECTED FINISH   |   REPLAY NEXT");
}

// At t = 0.125 the outline takes colours[7] (117), so every 121 pixel in rows 179..186 belongs to
// the score line. No score up to 100-99 may put one right of x 301. More than 20 such pixels
// between x 198 and 297 show the line was drawn.
TEST_F(TvGraphics, GoalScoreStaysInsideTheBox)
{
    m.phase = PHASE_GOAL_CELEBRATION;
    m.goal_count = 1;
    m.goals[0] = GoalEntry{0, 88, 0, 0, "STRIKER", ""};
    ch.colours[7] = 117; // the outline never shares the score's colour
    const int scores[][2] = {{1, 0}, {10, 9}, {12, 11}, {100, 99}};
    for (const auto& s : scores)
    {
        m.teams[0].goals = s[0];
        m.teams[1].goals = s[1];
        Canvas c = banner(0.125f);
        int inside = 0;
        for (int y = 179; y <= 186; y++)
        {
            for (int x = 302; x < DRAW_W; x++)
                EXPECT_NE(px(c, x, y), 121) << s[0] << "-" << s[1] << " at " << x << "," << y;
            for (int x = 198; x < 298; x++)
                inside += px(c, x, y) == 121;
        }
        EXPECT_GT(inside, 20) << "the score line is drawn";
    }
    m.teams[0].goals = 2;
    m.teams[1].goals = 1;
    Canvas c = banner(0.125f);
    // a one-digit score keeps the codes (checked up to the side block)
    expect_text(c, 198, 179, 2, 121, 36, "HOM 2 - 1 AWY", 298);
}

// Three banners drawn from one fixture. The kick-off banner shows the channel name with the home
// ground, then the full team names. The injury banner uses colour 148 for its header. The match
// banner adds a stats line.
TEST_F(TvGraphics, OtherBanners)
{
    m.phase = PHASE_KICK_OFF_WAIT;
    m.clock = 0.0f;
    Canvas c = banner();
    EXPECT_EQ(px(c, 20, 174), 121); // outline c7
    EXPECT_EQ(px(c, 21, 200), 36);  // inner outline c6
    EXPECT_EQ(px(c, 100, 184), 36); // header c6
    expect_text(c, 32, 178, 1, 121, 36, "ALBION SPORTS HD  -  HOM ARENA");
    expect_text(c, 48, 195, 1, 255, 0, "HOME ROVERS  VS  AWAY TOWN");

    overlay_match(&m);
    m.injury_notice.timer = 1.0f;
    m.injury_notice.number = 7;
    strcpy(m.injury_notice.name, "LIMPER");
    memcpy(m.injury_notice.team_code, "HOM", 4);
    c = banner();
    EXPECT_EQ(px(c, 232, 204), 143);
    EXPECT_EQ(px(c, 19, 190), 255); // the cross's bars
    EXPECT_EQ(px(c, 14, 183), 143);
    expect_text(c, 31, 181, 1, 148, 0, "INJURY KNOCK (F3:SUB)");
    expect_text(c, 31, 192, 1, 255, 0, "#7 LIMPER (HOM)");

    overlay_match(&m);
    m.banner_timer = 1.0f;
    strcpy(m.banner, "HALF TIME");
    strcpy(m.banner_sub, "ALL SQUARE");
    m.teams[0].shots = 5;
    m.teams[1].shots = 3;
    m.teams[0].shots_on_target = 2;
    m.teams[1].shots_on_target = 1;
    // Possession is shown as shares of the sum: 30 and 20 give 60% and 40%.
    m.teams[0].possession = 30.0f;
    m.teams[1].possession = 20.0f;
    m.teams[0].corners = 4;
    c = banner();
    EXPECT_EQ(px(c, 30, 174), 117);
    EXPECT_EQ(px(c, 31, 188), 71);
    expect_text(c, 42, 178, 2, 121, 71, "HALF TIME");
    expect_text(c, 42, 192, 1, 255, 0, "ALL SQUARE");
    expect_text(c, 42, 202, 1, 88, 0, "SH:5-3  OT:2-1  POSS:60%-40%  CRN:4-0");
    m.teams[0].possession = 0.1f; // too little play to tell: even
    m.teams[1].possession = 0.05f;
    c = banner();
    expect_text(c, 42, 202, 1, 88, 0, "SH:5-3  OT:2-1  POSS:50%-50%  CRN:4-0");
}

// Any bytes in the record (a damaged reel, a half-set record): the graphics
// stay inside their fields and tables (the sanitizer build watches) and the
// scoreboard frame is still drawn.
TEST_F(TvGraphics, AnyRecordBytesAreSafe)
{
    // A linear congruential step fills the record with the top byte of each state, so the same
    // bytes come back on every run. The phase, walkout_stage and goal_count are then forced so the
    // rounds cycle through the goal, kick-off and shootout paths. goal_count grows to 58 by round
    // 57.
    uint32_t seed = 777u;
    for (int round = 0; round < 60; round++)
    {
        uint8_t* bytes = (uint8_t*)&m;
        for (size_t i = 0; i < sizeof(m); i++)
        {
            seed = seed * 1664525u + 1013904223u;
            bytes[i] = (uint8_t)(seed >> 24);
        }
        m.walkout_stage = 2;
        m.phase = round % 3 == 0 ? PHASE_GOAL_CELEBRATION : (round % 3 == 1 ? PHASE_KICK_OFF_WAIT : PHASE_SHOOTOUT);
        m.goal_count = round % 3 == 0 ? 1 + round : m.goal_count;
        TvChannel wild = ch;
        // The casts wrap the products to 0..255, so layout and logo style sweep values far beyond
        // the known ones.
        wild.layout = (uint8_t)(round * 37);
        wild.logo_style = (uint8_t)(round * 53);
        Canvas c = blank_canvas();
        draw_scoreboard(c.data(), &m, &wild, 0.25f * round);
        // Pixel (100,4) on the frame's top edge must still be 117, whatever the record holds.
        EXPECT_EQ(px(c, 100, 4), 117);
        draw_event_banner(c.data(), &m, &wild, 0.25f * round);
        // A null channel is passed on purpose: the bug must draw with its default colours, so
        // (240,4) is still c2 (121).
        draw_tv_bug(c.data(), &m, nullptr, 0.0f); // no channel: the world feed's colours
        EXPECT_EQ(px(c, 240, 4), 121);
    }
}

} // namespace
