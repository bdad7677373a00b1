// The live match picture: figures, actors, weather, radar, HUDs and the
// pause menu, checked on frames drawn from hand-built match records over a
// made-up palette at time 0 (every blink bit 0).
#include <gtest/gtest.h>
#include <string.h>

#include <memory>
#include <set>
#include <vector>

#include "match/match_record.h"
#include "platform/draw2d.h"
#include "platform/raw_image.h"
#include "presentation/actors.h"
#include "presentation/compositor.h"
#include "presentation/footballer.h"
#include "presentation/lighting.h"
#include "presentation/replay_view.h"
#include "presentation/stadium.h"
#include "scene_lighting.h"
#include "scene_record.h"
#include "shell/shell_state.h"

namespace
{

typedef std::vector<uint8_t> Picture;

const uint8_t BLANK = 7; // a colour no drawer here uses

Picture blank(void)
{
    return Picture(320 * 240, BLANK);
}

uint8_t at(const Picture& p, int x, int y)
{
    return p[y * 320 + x];
}

// The box of the pixels that are neither BLANK nor the solid shadow colour.
struct Box
{
    int x0 = 999, y0 = 999, x1 = -1, y1 = -1;
    std::set<int> colours;
};

Box figure_box(const Picture& p)
{
    Box b;
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
        {
            const uint8_t c = at(p, x, y);
            if (c == BLANK || c == 34)
                continue;
            b.x0 = std::min(b.x0, x);
            b.x1 = std::max(b.x1, x);
            b.y0 = std::min(b.y0, y);
            b.y1 = std::max(b.y1, y);
            b.colours.insert(c);
        }
    return b;
}

int count_colour(const Picture& p, int x0, int y0, int x1, int y1, uint8_t c)
{
    int n = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            n += at(p, x, y) == c;
    return n;
}

// A still figure facing the viewer, in distinct colours.
FigurePose still_pose(void)
{
    FigurePose f;
    memset(&f, 0, sizeof(f));
    f.facing_y = 1.0f;
    f.height_scale = 1.0f;
    f.shirt = 50;
    f.trim = 125;
    f.shorts = 227;
    f.socks = 88;
    f.skin = 217;
    f.hair = 13;
    return f;
}

struct MatchFrameTest : testing::Test
{
    MatchRecord m;
    static inline std::unique_ptr<SceneLighting> lighting;

    static void SetUpTestSuite()
    {
        lighting = std::make_unique<SceneLighting>(false); // the byte tables alone
    }
    static void TearDownTestSuite()
    {
        lighting.reset();
    }

    void SetUp() override
    {
        scene_record_afternoon(&m);
        m.teams[0].kit_third = 227;
        m.teams[0].kit_keeper = 60;
        m.teams[1].kit_second = 255;
        m.teams[1].kit_third = 0;
        m.teams[1].kit_keeper = 180;
        m.teams[0].control = CONTROL_CPU;
        m.teams[1].control = CONTROL_CPU;
        memcpy(m.teams[1].code, "AWY", 4);
        for (int t = 0; t < 2; t++)
            for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
            {
                PlayerState* p = &m.teams[t].players[s];
                p->off_pitch = 1;
                p->facing_y = 1.0f;
                p->height_scale = 1.0f;
                p->role = s == 0 ? ROLE_GK : 3;
            }
        m.ball.x = 394.0f; // far below the view: in the list, culled by its drawer
        m.ball.y = 5000.0f;
        m.ball.owner_team = -1;
        m.officials.ref_x = m.officials.assistant1_x = m.officials.assistant2_x = -3000.0f;
        m.officials.ref_y = m.officials.assistant1_y = m.officials.assistant2_y = -3000.0f;
        g_lighting_on = 0;
        g_lighting.on = 0;
        g_stadium_cache.built = 0;
        memset(&g_render_profile, 0, sizeof(g_render_profile));
    }

    Picture frame(int paused = 0, float time = 0.0f)
    {
        Picture p(320 * 240, BLANK);
        kv_rndr_match(p.data(), &m, paused, time);
        return p;
    }

    PlayerState* put(int team, int slot, float x, float y)
    {
        PlayerState* p = &m.teams[team].players[slot];
        p->off_pitch = 0;
        p->x = x;
        p->y = y;
        return p;
    }
};

// ---- pause menu --------------------------------------------------------------------------

TEST_F(MatchFrameTest, PauseBoxOutlinesAndKeepsTheMentalityLineInside)
{
    m.teams[0].control = CONTROL_PLAY_AND_COACH; // the human side's lines
    const Picture p = frame(1);
    for (int x = 56; x <= 272; x++)
    {
        EXPECT_EQ(at(p, x, 68), 121) << x;
        EXPECT_EQ(at(p, x, 170), 121) << x;
    }
    for (int y = 68; y <= 170; y++)
    {
        EXPECT_EQ(at(p, 56, y), 121) << y;
        EXPECT_EQ(at(p, 272, y), 121) << y;
    }
    for (int x = 57; x <= 271; x++)
    {
        EXPECT_EQ(at(p, x, 69), 88) << x;
        EXPECT_EQ(at(p, x, 169), 88) << x;
    }
    for (int y = 69; y <= 169; y++)
    {
        EXPECT_EQ(at(p, 57, y), 88) << y;
        EXPECT_EQ(at(p, 271, y), 88) << y;
    }
    EXPECT_EQ(at(p, 60, 100), 0);
    // "F4     : MENTALITY (BUS/CTR/BAL/PRS/CRT)": 40 characters from x 70 end
    // with ")" at x 265..268, then black up to the inner outline.
    EXPECT_GT(count_colour(p, 265, 127, 268, 131, 88), 0);
    EXPECT_EQ(count_colour(p, 269, 127, 270, 131, 0), 10);
}

TEST_F(MatchFrameTest, ReplayPhasesAreLeftToTheReplayViewEvenWhenPaused)
{
    for (int phase : {PHASE_REPLAY, PHASE_VAR_REVIEW})
    {
        m.phase = phase;
        const Picture p = frame(1);
        // The replay view's own picture, and no pause box over it.
        Picture alone = blank();
        draw_replay_view(alone.data(), &m, 0.0f);
        EXPECT_TRUE(p == alone) << phase;
        EXPECT_NE(count_colour(p, 0, 0, 319, 239, BLANK), 320 * 240) << phase;
        EXPECT_LT(count_colour(p, 56, 68, 264, 68, 121), 209) << phase;
    }
}

// ---- radar ---------------------------------------------------------------------------------

TEST_F(MatchFrameTest, RadarFrameHalfwayRowAndBallOnTheCornerOfThePitch)
{
    m.show_radar = 1;
    m.camera_y = 0.0f;
    m.ball.x = 704.0f; // the touchline and the goal line: the marker's far corner
    m.ball.y = 1072.0f;
    Picture p = frame(0, 0.0f);
    for (int x = 274; x <= 315; x++)
    {
        EXPECT_EQ(at(p, x, 172), 255) << x;
        EXPECT_EQ(at(p, x, 235), 255) << x;
    }
    for (int y = 172; y <= 235; y++)
    {
        EXPECT_EQ(at(p, 274, y), 255) << y;
        EXPECT_EQ(at(p, 315, y), 255) << y;
    }
    EXPECT_EQ(at(p, 280, 190), 36);
    for (int x = 275; x <= 314; x++)
        EXPECT_EQ(at(p, x, 204), 240) << x;
    EXPECT_EQ(count_colour(p, 313, 233, 314, 234, 255), 4);
    EXPECT_EQ(at(p, 312, 233), 36);
    EXPECT_EQ(at(p, 313, 232), 36);
    // trunc(10 t) odd: the marker blinks yellow
    p = frame(0, 0.15f);
    EXPECT_EQ(count_colour(p, 313, 233, 314, 234, 121), 4);
}

TEST_F(MatchFrameTest, RadarPlayersInKitAndTheRefereeByMode)
{
    m.show_radar = 1;
    m.camera_y = 0.0f;
    m.teams[0].players[0].off_pitch = 0; // the home keeper on his goal line
    m.teams[0].players[0].x = 394.0f;
    m.teams[0].players[0].y = 92.0f;
    m.teams[1].players[5].off_pitch = 0; // an away player at (84, 582)
    m.teams[1].players[5].x = 84.0f;
    m.teams[1].players[5].y = 582.0f;
    m.officials.ref_x = 704.0f; // the referee on the far touchline, out of the view
    m.officials.ref_y = 800.0f;
    Picture p = frame();
    // (394, 92): column 276 + trunc(310 x 0.05967742) = 294, row 174
    EXPECT_EQ(count_colour(p, 294, 174, 295, 175, 60), 4);
    // (84, 582): column 276, row 174 + trunc(490 x 0.06020408) = 203
    EXPECT_EQ(count_colour(p, 276, 203, 277, 204, 88), 4);
    // (704, 800): column 313, row 174 + trunc(708 x 0.06020408) = 216
    EXPECT_EQ(count_colour(p, 313, 216, 314, 217, 0), 4);
    m.referee_mode = 1;
    p = frame();
    EXPECT_EQ(count_colour(p, 313, 216, 314, 217, 88), 4);
}

// ---- coach HUD -----------------------------------------------------------------------------

TEST_F(MatchFrameTest, CoachPanelStaminaBarByStamina)
{
    m.teams[0].control = CONTROL_PLAY_AND_COACH;
    m.teams[0].controlled = 4;
    PlayerState* pl = &m.teams[0].players[4];
    pl->number = 8;
    memcpy(pl->name, "KOVAR", 6);
    for (int i = 0; i < SKILL_COUNT; i++)
        pl->skills[i] = 6; // 42: a star, outlined in 117
    struct Case
    {
        float stamina;
        int last; // last column of the bar, 12 for none
        uint8_t colour;
    } cases[] = {
        {0.5f, 47, 121},  // trunc(0.5 x 68) = 34 pixels from 13
        {0.9f, 74, 50},   // trunc(61.2) = 61
        {0.2f, 26, 143},  // trunc(13.6) = 13
        {1.5f, 81, 50},   // never past 68 pixels
        {0.01f, 12, 143}, // under one pixel: no bar
    };
    for (const Case& c : cases)
    {
        pl->stamina = c.stamina;
        const Picture p = frame();
        for (int x = 13; x <= 81; x++)
            EXPECT_EQ(at(p, x, 230), x <= c.last ? c.colour : 227) << c.stamina << " " << x;
        EXPECT_EQ(at(p, 82, 230), 0) << c.stamina;
        EXPECT_EQ(at(p, 4, 217), 117);
        EXPECT_EQ(at(p, 174, 237), 117);
        EXPECT_EQ(at(p, 172, 222), 0);
        EXPECT_EQ(count_colour(p, 5, 218, 9, 236, 143), 5 * 19);
    }
}

TEST_F(MatchFrameTest, CoachPanelOutlineShowsAStarAndTheChargeBarStops)
{
    m.teams[1].control = CONTROL_PLAY_AND_COACH; // the away side is the human's
    m.teams[1].controlled = 9;
    PlayerState* pl = &m.teams[1].players[9];
    pl->stamina = 1.0f;
    for (int i = 0; i < SKILL_COUNT; i++)
        pl->skills[i] = 5; // 35 + 2 = 37: no star
    pl->skills[0] = 7;
    m.teams[1].charging = 1;
    m.teams[1].charge_time = 0.24f; // trunc(0.5 x 156) = 78
    Picture p = frame();
    EXPECT_EQ(at(p, 4, 217), 247);
    EXPECT_EQ(count_colour(p, 5, 218, 9, 236, 88), 5 * 19); // the away kit
    EXPECT_EQ(count_colour(p, 12, 234, 90, 235, 50), 2 * 79);
    EXPECT_EQ(at(p, 91, 234), 0);
    m.teams[1].charge_time = 0.9f; // capped at 156 pixels, red beyond 108
    p = frame();
    EXPECT_EQ(count_colour(p, 12, 234, 168, 235, 143), 2 * 157);
    EXPECT_EQ(at(p, 169, 234), 0);
}

// ---- referee HUD --------------------------------------------------------------------------

TEST_F(MatchFrameTest, RefereePanelBarsAndMarkerWhenHeIsOffTheScreen)
{
    m.referee_mode = 1;
    m.officials.ref_x = 2000.0f; // far right of the view, out of the actor window
    m.officials.ref_y = 582.0f;  // on row 120
    m.officials.ref_energy = 0.6f;
    m.officials.heat = 80.0f;
    Picture p = frame();
    EXPECT_EQ(at(p, 4, 215), 117);
    EXPECT_EQ(at(p, 206, 237), 117);
    EXPECT_EQ(at(p, 5, 216), 71);
    EXPECT_EQ(at(p, 205, 236), 71);
    // stamina trunc(0.6 x 58) = 34 from x 36 in green; heat trunc(46.4) = 46 in red
    EXPECT_EQ(count_colour(p, 36, 222, 94, 222, 50), 35);
    EXPECT_EQ(at(p, 71, 222), 227);
    EXPECT_EQ(count_colour(p, 36, 232, 94, 232, 143), 47);
    EXPECT_EQ(at(p, 83, 232), 227);
    // the marker is held at x 302 on the referee's row, outlined in 88 at bit 0
    EXPECT_EQ(at(p, 290, 115), 88);
    EXPECT_EQ(at(p, 314, 125), 88);
    EXPECT_EQ(at(p, 291, 116), 0);
    p = frame(0, 0.2f); // trunc(1.2) = 1: yellow
    EXPECT_EQ(at(p, 290, 115), 121);
    // on the screen: no marker
    m.officials.ref_x = 394.0f;
    m.officials.ref_y = 560.0f; // in view, row 104
    p = frame();
    EXPECT_NE(at(p, 290, 99), 88);
    EXPECT_NE(at(p, 314, 109), 88);
}

TEST_F(MatchFrameTest, HeadsetLampsByCallAdviceAndPrompt)
{
    m.referee_mode = 1;
    m.officials.ref_x = 394.0f; // on the screen, no marker
    m.officials.ref_y = 560.0f;
    struct Case
    {
        int split, var, phase;
        uint8_t frame_c, ar, fourth, var_lamp;
    } cases[] = {
        {0, 0, PHASE_PLAY, 88, 148, 88, 50},
        {1, 0, PHASE_PLAY, 121, 148, 143, 50},
        {0, 1, PHASE_PLAY, 88, 148, 88, 81},
        {0, 0, PHASE_KICK_OFF_WAIT, 117, 148, 143, 50},
    };
    for (const Case& c : cases)
    {
        m.split_call_copy = c.split;
        m.var_advised = c.var;
        m.phase = c.phase;
        const Picture p = frame();
        EXPECT_EQ(at(p, 4, 27), c.frame_c) << c.split << c.var << c.phase;
        EXPECT_EQ(at(p, 248, 55), c.frame_c);
        EXPECT_EQ(count_colour(p, 5, 29, 8, 35, c.ar), 28);
        EXPECT_EQ(count_colour(p, 5, 38, 8, 44, c.fourth), 28);
        EXPECT_EQ(count_colour(p, 5, 47, 8, 53, c.var_lamp), 28);
    }
}

// ---- actors and their order --------------------------------------------------------------

TEST_F(MatchFrameTest, EqualDepthPlayersOverdrawHomeThenAway)
{
    put(0, 3, 394.0f, 582.0f)->anim = ANIM_IDLE; // both on the centre spot: (160, 120)
    put(1, 3, 394.0f, 582.0f)->anim = ANIM_IDLE;
    Picture p = frame();
    // the upper torso's row under the shoulder trim: the last drawn wins
    EXPECT_EQ(at(p, 159, 110), 88);
    // one unit nearer, the home player is drawn last
    m.teams[0].players[3].y = 583.0f;
    p = frame();
    EXPECT_EQ(at(p, 159, 111), 143);
}

TEST_F(MatchFrameTest, ActorListOrderWindowAndBall)
{
    put(1, 2, 394.0f, 600.0f);
    put(0, 7, 394.0f, 601.0f); // at the ball's y + 1: appended before the ball
    put(0, 5, 394.0f, 600.0f);
    put(0, 9, 394.0f, 2000.0f); // outside the window
    m.ball.y = 600.0f;
    m.officials.ref_x = 300.0f;
    m.officials.ref_y = 600.0f;
    m.officials.assistant1_x = 200.0f; // in the window
    m.officials.assistant1_y = 500.0f;
    ActorDrawList l;
    build_actor_list(&m, &l);
    ASSERT_EQ(l.count, 6);
    const int expect[6][3] = {{ACTOR_ASSISTANT, 0, 0}, {ACTOR_PLAYER, 0, 5}, {ACTOR_PLAYER, 1, 2},
                              {ACTOR_REFEREE, 0, 0},   {ACTOR_PLAYER, 0, 7}, {ACTOR_BALL, 0, 0}};
    for (int i = 0; i < 6; i++)
    {
        EXPECT_EQ(l.entries[i].kind, expect[i][0]) << i;
        EXPECT_EQ(l.entries[i].index, expect[i][1]) << i;
        EXPECT_EQ(l.entries[i].slot, expect[i][2]) << i;
    }
    // window edges are inside; the ball is always listed
    m.officials.ref_x = 234.0f - 85.0f;
    m.officials.ref_y = 462.0f + 365.0f;
    m.officials.assistant1_x = 234.0f - 85.1f;
    m.ball.y = -9000.0f;
    build_actor_list(&m, &l);
    ASSERT_EQ(l.count, 5);
    EXPECT_EQ(l.entries[0].kind, ACTOR_BALL);
    EXPECT_EQ(l.entries[4].kind, ACTOR_REFEREE);
}

TEST_F(MatchFrameTest, SentOffAndTunnelPlayersAreLeftOut)
{
    PlayerState* p = put(1, 6, 394.0f, 582.0f);
    p->off_pitch = 1;
    ActorDrawList l;
    build_actor_list(&m, &l);
    EXPECT_EQ(l.count, 1); // the ball
    m.phase = PHASE_STOPPAGE;
    m.stoppage.kind = STOPPAGE_RED;
    m.stoppage.offender_team = 1;
    m.stoppage.offender_player = 6;
    build_actor_list(&m, &l);
    EXPECT_EQ(l.count, 2);
    const Picture pic = frame();
    EXPECT_EQ(at(pic, 159, 110), 88); // and he is drawn
    m.stoppage.kind = STOPPAGE_YELLOW;
    build_actor_list(&m, &l);
    EXPECT_EQ(l.count, 1);

    m.phase = PHASE_WALK_OUT;
    p->off_pitch = 0;
    p->x = 56.4f;
    p->y = 500.0f;
    m.camera_x = 0.0f;
    build_actor_list(&m, &l);
    EXPECT_EQ(l.count, 1);
    p->x = 56.5f;
    build_actor_list(&m, &l);
    EXPECT_EQ(l.count, 2);
}

TEST_F(MatchFrameTest, WalkOutAndDecisionFreezeDrawNoCoachHud)
{
    for (int phase : {PHASE_WALK_OUT, PHASE_DECISION_FREEZE, PHASE_PLAY})
    {
        m.phase = phase;
        m.show_radar = 1;
        const Picture p = frame();
        const int hud = phase == PHASE_PLAY;
        EXPECT_EQ(at(p, 4, 217) == 247, hud) << phase;
        EXPECT_EQ(at(p, 274, 172) == 255, hud) << phase;
    }
}

TEST_F(MatchFrameTest, ControlMarkerOnlyOutsideRefereeMode)
{
    put(0, 4, 394.0f, 582.0f);
    m.teams[0].control = CONTROL_PLAY_AND_COACH;
    m.teams[0].controlled = 4;
    Picture p = frame();
    // (sx - 2, T - 22)-(sx + 2, T - 21) and (sx, T - 20) in the home colour
    EXPECT_EQ(count_colour(p, 158, 98, 162, 99, 121), 10);
    EXPECT_EQ(at(p, 160, 100), 121);
    m.referee_mode = 1;
    p = frame();
    EXPECT_EQ(count_colour(p, 158, 98, 162, 99, 121), 0);
    // nor when the drawer is told the player is selected
    p = blank();
    draw_match_player(p.data(), &m, &m.teams[0], &m.teams[0].players[4], 1, 0, 0.0f);
    EXPECT_EQ(count_colour(p, 158, 98, 162, 99, 121), 0);
    m.referee_mode = 0;
    p = blank();
    draw_match_player(p.data(), &m, &m.teams[0], &m.teams[0].players[4], 1, 0, 0.0f);
    EXPECT_EQ(count_colour(p, 158, 98, 162, 99, 121), 10);
}

TEST_F(MatchFrameTest, ScorersTeamHopsOnTheGroundDuringTheCelebration)
{
    struct Case
    {
        int team, number;
        float z;
        int boot_row; // of the left boot: 120 standing, 2 rows up hopping
    } cases[] = {{0, 7, 0.0f, 118}, {0, 8, 0.0f, 120}, {1, 7, 0.0f, 120}, {0, 7, 1.0f, 119}};
    for (const Case& c : cases)
    {
        SetUp();
        m.phase = PHASE_GOAL_CELEBRATION;
        m.goal_count = 1;
        m.goals[0].team = 0;
        PlayerState* pl = put(c.team, 4, 394.0f, 582.0f);
        pl->number = (uint8_t)c.number;
        pl->z = c.z;
        Picture p = blank();
        draw_match_player(p.data(), &m, &m.teams[c.team], pl, 0, c.team, 0.0f);
        EXPECT_EQ(at(p, 158, c.boot_row), 0) << c.team << c.number << c.z;
        EXPECT_NE(at(p, 158, c.boot_row + 1), 0) << c.team << c.number << c.z;
    }
}

// ---- the figure ---------------------------------------------------------------------------

TEST_F(MatchFrameTest, FigureCullsByItsGroundPointNotItsBody)
{
    FigurePose f = still_pose();
    f.pose = ANIM_AIRBORNE;
    f.height = 40.0f; // 27 rows up: the body is on the screen from a ground row of 264
    Picture p = blank();
    draw_footballer(p.data(), 160, 264, &f);
    EXPECT_LT(count_colour(p, 0, 0, 319, 239, BLANK), 320 * 240);
    p = blank();
    draw_footballer(p.data(), 160, 265, &f);
    EXPECT_EQ(count_colour(p, 0, 0, 319, 239, BLANK), 320 * 240);
    f.height = 0.0f;
    f.pose = ANIM_IDLE;
    for (int sx : {-27, 347})
    {
        p = blank();
        draw_footballer(p.data(), sx, 120, &f);
        EXPECT_EQ(count_colour(p, 0, 0, 319, 239, BLANK), 320 * 240) << sx;
    }
}

TEST_F(MatchFrameTest, ShadowShrinksAsThePlayerRises)
{
    struct Case
    {
        float height;
        int centre, width;
    } cases[] = {
        {0.0f, 162, 11}, // H 0: radius 5 at sx + 2
        {26.8f, 166, 7}, // H 18: radius 3 at sx + 18 / 4 + 2
        {60.0f, 172, 7}, // H 40: never under 3
    };
    for (const Case& c : cases)
    {
        FigurePose f = still_pose();
        f.height = c.height;
        f.pose = c.height > 0.0f ? ANIM_AIRBORNE : ANIM_IDLE;
        Picture p = blank();
        draw_footballer(p.data(), 160, 120, &f);
        EXPECT_EQ(count_colour(p, 0, 121, 319, 121, 34), c.width) << c.height;
        EXPECT_EQ(at(p, c.centre - c.width / 2, 121), 34) << c.height;
        EXPECT_EQ(at(p, c.centre + c.width / 2, 121), 34) << c.height;
    }
}

TEST_F(MatchFrameTest, FrontViewHasEyesAndStripeBackViewNeither)
{
    FigurePose f = still_pose();
    Picture p = blank();
    draw_footballer(p.data(), 160, 120, &f);
    // shoulders on row 109, chin on 108, eyes on 107, chest stripe on 111
    EXPECT_EQ(at(p, 159, 107), 0);
    EXPECT_EQ(at(p, 161, 107), 0);
    EXPECT_EQ(count_colour(p, 158, 111, 161, 111, 125), 4);
    EXPECT_EQ(count_colour(p, 158, 109, 162, 109, 125), 5);
    f.facing_y = -1.0f;
    p = blank();
    draw_footballer(p.data(), 160, 120, &f);
    EXPECT_EQ(at(p, 159, 107), 13);
    EXPECT_EQ(at(p, 161, 107), 13);
    EXPECT_EQ(count_colour(p, 158, 111, 161, 111, 125), 0);
    EXPECT_EQ(count_colour(p, 158, 109, 162, 109, 125), 5);
}

TEST_F(MatchFrameTest, GoalkeeperWearsHisOwnKitAndWhiteGloves)
{
    PlayerState* gk = put(1, 0, 394.0f, 582.0f);
    gk->keeper_set = 40;
    Picture p = blank();
    draw_match_player(p.data(), &m, &m.teams[1], gk, 0, 1, 0.0f);
    const Box b = figure_box(p);
    EXPECT_TRUE(b.colours.count(180)); // kit_keeper
    EXPECT_TRUE(b.colours.count(227)); // shorts and trim
    EXPECT_TRUE(b.colours.count(255)); // gloves
    EXPECT_FALSE(b.colours.count(88)); // not the team's shirt
}

TEST_F(MatchFrameTest, SpecialPosesKeepTheirShape)
{
    struct Case
    {
        const char* what;
        uint8_t pose, kind, style;
        float progress, dive_side;
        int min_w, max_w, min_h, max_h;
        char gloves;  // 255 pixels: R right of sx, L left, B both sides, N none
        int shadow_w; // on the shadow's centre row: 8, 7 or 6 each way
    } cases[] = {
        {"slide", ANIM_SLIDE, 0, 0, 0, 1, 16, 22, 6, 9, 'N', 17},
        {"mid dive", ANIM_KEEPER_DIVE, 0, 0, 0, 1, 18, 24, 6, 10, 'R', 17},
        {"low dive", ANIM_KEEPER_DIVE, 1, 0, 0, -1, 20, 28, 4, 7, 'L', 17},
        {"high dive", ANIM_KEEPER_DIVE, 2, 0, 0, 1, 10, 16, 12, 16, 'R', 17},
        {"low near", ANIM_KEEPER_DIVE, 3, 0, 0, 1, 18, 20, 16, 19, 'B', 17},
        {"smother", ANIM_KEEPER_DIVE, 5, 0, 0, 1, 18, 20, 16, 19, 'B', 17},
        {"catch jump", ANIM_KEEPER_DIVE, 4, 0, 0, 1, 8, 10, 20, 23, 'B', 17},
        {"fallen back", ANIM_FALLEN, 0, 0, 0, 1, 18, 22, 4, 6, 'N', 17},
        {"fallen forward", ANIM_FALLEN, 0, 1, 0, 1, 18, 22, 4, 6, 'N', 17},
        {"propped up", ANIM_FALLEN, 0, 2, 0, 1, 12, 16, 12, 16, 'N', 17},
        {"hands and knees", ANIM_GETTING_UP, 0, 0, 0.1f, 1, 10, 16, 9, 12, 'N', 15},
        {"one knee", ANIM_GETTING_UP, 0, 0, 0.5f, 1, 8, 12, 15, 18, 'N', 13},
        {"standing up", ANIM_GETTING_UP, 0, 0, 0.8f, 1, 7, 12, 15, 18, 'N', 13},
    };
    for (const Case& c : cases)
    {
        FigurePose f = still_pose();
        f.facing_x = 1.0f;
        f.facing_y = 0.0f;
        f.goalkeeper = c.pose == ANIM_KEEPER_DIVE;
        f.pose = c.pose;
        f.dive_kind = c.kind;
        f.fall_style = c.style;
        f.getup_progress = c.progress;
        f.dive_side = c.dive_side;
        Picture p = blank();
        draw_footballer(p.data(), 160, 120, &f);
        const Box b = figure_box(p);
        const int w = b.x1 - b.x0 + 1, h = b.y1 - b.y0 + 1;
        EXPECT_GE(w, c.min_w) << c.what;
        EXPECT_LE(w, c.max_w) << c.what;
        EXPECT_GE(h, c.min_h) << c.what;
        EXPECT_LE(h, c.max_h) << c.what;
        EXPECT_LE(b.y1, 120) << c.what;  // nothing below the ground point
        for (int col : {50, 217, 13, 0}) // shirt, skin, hair, boots
            EXPECT_TRUE(b.colours.count(col)) << c.what << " " << col;
        const int right = count_colour(p, 161, 0, 319, 239, 255);
        const int left = count_colour(p, 0, 0, 159, 239, 255);
        EXPECT_EQ(right > 0, c.gloves == 'R' || c.gloves == 'B') << c.what;
        EXPECT_EQ(left > 0, c.gloves == 'L' || c.gloves == 'B') << c.what;
        EXPECT_EQ(count_colour(p, 0, 121, 319, 121, 34), c.shadow_w) << c.what;
    }
}

TEST_F(MatchFrameTest, GroundMarkFollowsTheWeather)
{
    const struct
    {
        int weather;
        uint8_t mark;
    } cases[] = {{WEATHER_RAINY, 93}, {WEATHER_SNOWY, 255}, {WEATHER_CLEAR, 24}, {WEATHER_HOT, 24}};
    for (const auto& c : cases)
    {
        FigurePose f = still_pose();
        f.goalkeeper = 1;
        f.pose = ANIM_KEEPER_DIVE;
        f.dive_kind = 1; // low: marks at the feet and ahead
        f.dive_side = 1.0f;
        f.weather = (uint8_t)c.weather;
        Picture p = blank();
        draw_footballer(p.data(), 160, 120, &f);
        EXPECT_GT(count_colour(p, 140, 118, 180, 121, c.mark), 0) << c.weather;
    }
}

TEST_F(MatchFrameTest, DamagedPoseBytesDrawASafeFigure)
{
    const uint8_t bytes[][3] = {{12, 0, 0},
                                {255, 0, 0},
                                {ANIM_FALLEN, 0, 3},
                                {ANIM_KEEPER_DIVE, 9, 0},
                                {ANIM_KEEPER_DIVE, 255, 0}};
    for (const auto& b : bytes)
    {
        FigurePose f = still_pose();
        f.pose = b[0];
        f.dive_kind = b[1];
        f.fall_style = b[2];
        Picture p = blank();
        draw_footballer(p.data(), 160, 120, &f);
        const Box box = figure_box(p);
        EXPECT_LE(box.x1 - box.x0, 30) << (int)b[0];
        EXPECT_LE(box.y1 - box.y0, 24) << (int)b[0];
        EXPECT_TRUE(box.colours.count(50)) << (int)b[0];
    }
}

// ---- ball ---------------------------------------------------------------------------------

TEST_F(MatchFrameTest, OwnedBallNeverDrawsATrail)
{
    m.ball.x = 394.0f;
    m.ball.y = 582.0f;
    m.ball.vx = 400.0f;
    m.trail.trail_count = 6;
    m.trail.trail_index = 0;
    for (int i = 0; i < 6; i++)
    {
        m.trail.trail_x[i] = 394.0f - 10.0f * (6 - i);
        m.trail.trail_y[i] = 582.0f;
    }
    const uint8_t trail_colours[] = {148, 121, 125, 240, 247};
    Picture p = blank();
    draw_ball(p.data(), &m);
    int n = 0;
    for (uint8_t c : trail_colours)
        n += count_colour(p, 0, 0, 319, 239, c);
    EXPECT_GT(n, 40); // loose and fast: a trail of about 50 pixels
    m.ball.owner_team = 0;
    m.ball.owner_player = 5;
    p = blank();
    draw_ball(p.data(), &m);
    n = 0;
    for (uint8_t c : trail_colours)
        n += count_colour(p, 0, 0, 319, 239, c);
    EXPECT_EQ(n, 0);
    // the ball itself: black ring and white core at (160, 118)
    EXPECT_EQ(at(p, 160, 118), 255);
    EXPECT_EQ(at(p, 157, 118), 0);
}

// ---- weather --------------------------------------------------------------------------------

TEST_F(MatchFrameTest, SparklesFromSevenShimmerUntilSeven)
{
    struct Case
    {
        int weather, hour;
        int changed;
    } cases[] = {
        {WEATHER_CLEAR, 18, 0},
        {WEATHER_CLEAR, 19, 16},
        {WEATHER_HOT, 18, 14 * 10}, // 14 lines of 10 pixels
        {WEATHER_HOT, 19, 16},
    };
    for (const Case& c : cases)
    {
        m.conditions.weather = c.weather;
        m.conditions.kickoff_hour = c.hour;
        Picture p = blank();
        draw_weather_fx(p.data(), &m, 0.0f);
        EXPECT_EQ(320 * 240 - count_colour(p, 0, 0, 319, 239, BLANK), c.changed) << c.hour;
        if (c.hour >= 19)
        {
            EXPECT_EQ(at(p, 2, 24), 125);
            EXPECT_EQ(at(p, 296, 38), 125);
        }
    }
    m.conditions.kickoff_hour = 21;
    m.conditions.weather = WEATHER_SNOWY;
    Picture p = blank();
    draw_weather_fx(p.data(), &m, 0.3f); // trunc(1.2) odd
    EXPECT_EQ(at(p, 2, 24), 93);
}

TEST_F(MatchFrameTest, RainAndSnowStayOnTheScreenAllMatch)
{
    for (int weather : {WEATHER_RAINY, WEATHER_SNOWY})
        for (float t : {0.0f, 3.7f, 61.3f, 2999.9f})
        {
            m.conditions.weather = weather;
            m.conditions.kickoff_hour = 15;
            Picture p = blank();
            draw_weather_fx(p.data(), &m, t);
            const int changed = 320 * 240 - count_colour(p, 0, 0, 319, 239, BLANK);
            if (weather == WEATHER_RAINY)
                EXPECT_GT(changed, 72 * 6) << t; // 72 streaks of 7, a few clipped
            else
                EXPECT_GT(changed, 66) << t; // 66 flakes, a third of them 3 pixels
        }
    m.conditions.weather = WEATHER_RAINY;
    Picture p = blank();
    draw_weather_fx(p.data(), &m, 0.0f);
    // at time 0 streak 1 (odd, before 19:00) starts on its scatter point
    EXPECT_EQ(at(p, g_scatter_a[1].x, g_scatter_a[1].y), 93);
}

// ---- benchmark figures ---------------------------------------------------------------------

TEST_F(MatchFrameTest, ProfileTakesTierPatternAndActorCount)
{
    put(0, 2, 394.0f, 582.0f);
    put(1, 2, 380.0f, 560.0f);
    m.teams[0].strength = 88; // tier 3
    g_render_profile.enabled = 1;
    frame();
    frame();
    EXPECT_EQ(g_render_profile.stadium_tier, 3);
    EXPECT_EQ(g_render_profile.mowing_pattern, g_stadium_cache.theme.mowing_pattern);
    EXPECT_EQ(g_render_profile.visible_actors, 2 * 3); // two players and the ball, twice
    g_render_profile.enabled = 0;
    frame();
    EXPECT_EQ(g_render_profile.visible_actors, 6);
}

} // namespace

// ---- officials' signals --------------------------------------------------------------------

namespace
{

struct OfficialsTest : MatchFrameTest
{
};

TEST_F(OfficialsTest, AssistantFlagBySignal)
{
    // an assistant on the centre spot: his ground point is (160, 120)
    struct Case
    {
        int index, signal;
        float time;
        int x, y;
        uint8_t colour;
    } cases[] = {
        {0, 0, 0.0f, 165, 114, 121}, // held down: cloth (5, -7)-(6, -5)
        {0, 0, 0.0f, 164, 110, 255}, // and its pole
        {1, 0, 0.0f, 154, 114, 121}, // the other side: (-6, -7)-(-5, -5)
        {0, 1, 0.0f, 167, 97, 121},  // offside: (5, -25)-(8, -21)
        {0, 1, 0.1f, 167, 97, 148},  // trunc(1.2) odd
        {1, 1, 0.0f, 153, 97, 121},  // (-8, -25)-(-5, -21)
        {0, 2, 0.0f, 170, 99, 121},  // throw-in to home: (8, -23)-(11, -19)
        {0, 3, 0.0f, 170, 111, 148}, // throw-in to away: (8, -11)-(11, -7)
        {0, 4, 0.0f, 171, 101, 121}, // corner: (9, -21)-(12, -17)
        {0, 5, 0.0f, 172, 105, 125}, // goal kick: (10, -16)-(13, -13)
        {0, 6, 0.0f, 165, 98, 143},  // foul, w 0: (3, -24)-(6, -20)
        {0, 6, 0.1f, 169, 98, 143},  // w 1: four columns on
        {1, 6, 0.0f, 151, 98, 143},  // (-10, -24)-(-7, -20)
    };
    for (const Case& c : cases)
    {
        float* x = c.index == 0 ? &m.officials.assistant1_x : &m.officials.assistant2_x;
        float* y = c.index == 0 ? &m.officials.assistant1_y : &m.officials.assistant2_y;
        *x = 394.0f;
        *y = 582.0f;
        m.officials.flag_signals[c.index] = c.signal;
        m.officials.flag_timers[c.index] = 1.0f;
        Picture p = blank();
        draw_assistant_referee(p.data(), &m, c.index, c.time);
        EXPECT_EQ(at(p, c.x, c.y), c.colour) << c.index << " " << c.signal << " " << c.time;
    }
    // a signal whose timer has run out is held down again
    m.officials.assistant1_x = 394.0f;
    m.officials.assistant1_y = 582.0f;
    m.officials.flag_signals[0] = 1;
    m.officials.flag_timers[0] = 0.0f;
    Picture p = blank();
    draw_assistant_referee(p.data(), &m, 0, 0.0f);
    EXPECT_EQ(at(p, 165, 114), 121);
    EXPECT_NE(at(p, 167, 97), 121);
}

TEST_F(OfficialsTest, RefereeCardWhistleAndRing)
{
    m.officials.ref_x = 394.0f;
    m.officials.ref_y = 582.0f;
    m.officials.ref_facing_y = 1.0f;
    m.officials.card_signal = 2;
    m.officials.card_signal_timer = 1.0f;
    m.officials.whistle_timer = 1.0f;
    Picture p = blank();
    draw_referee(p.data(), &m, 0.0f);
    EXPECT_EQ(count_colour(p, 162, 96, 165, 101, 143), 24); // the red card
    EXPECT_EQ(at(p, 161, 95), 0);                           // framed in black outside a stoppage
    EXPECT_EQ(at(p, 155, 105), 255);                        // the whistle
    EXPECT_EQ(at(p, 155, 101), 255);
    EXPECT_EQ(at(p, 153, 103), 121);
    m.phase = PHASE_STOPPAGE;
    m.officials.card_signal = 1;
    p = blank();
    draw_referee(p.data(), &m, 0.0f);
    EXPECT_EQ(at(p, 161, 95), 255); // white frame, with the glint
    EXPECT_EQ(at(p, 163, 97), 255);
    EXPECT_EQ(at(p, 164, 99), 121); // a yellow card

    // referee mode: the ring in the view's colour, the pointer toward the ball
    m.phase = PHASE_PLAY;
    m.officials.card_signal_timer = 0.0f;
    m.officials.whistle_timer = 0.0f;
    m.referee_mode = 1;
    m.current_view = 3; // Top
    m.ball.x = 494.0f;  // 100 units to the right
    m.ball.y = 582.0f;
    p = blank();
    draw_referee(p.data(), &m, 0.0f);
    EXPECT_EQ(at(p, 154, 120), 50);
    EXPECT_EQ(at(p, 165, 122), 50);
    EXPECT_EQ(at(p, 162, 117), 50);
    EXPECT_EQ(at(p, 169, 120), 50);  // pointer at sx + trunc(9.5)
    EXPECT_EQ(at(p, 170, 120), 255); // and its white pixel
    EXPECT_EQ(at(p, 160, 96), 50);   // the arrow above his head, at bit 0
}

} // namespace
