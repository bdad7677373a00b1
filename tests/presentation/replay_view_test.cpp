// The replay view, the VAR monitor, the decision panel, the offside line, the
// highlights archive and the clip player, checked on pictures drawn from
// hand-built records over a made-up palette. Expected pixels are the frame's
// fixed rectangles and lines, worked out by hand; glyph pixels are not used.
#include <gtest/gtest.h>
#include <string.h>

#include <memory>
#include <vector>

#include "match/match_record.h"
#include "match/referee_mode.h"
#include "platform/draw2d.h"
#include "presentation/decision_panel.h"
#include "presentation/highlight_draw.h"
#include "presentation/highlight_reels.h"
#include "presentation/lighting.h"
#include "presentation/offside_line.h"
#include "presentation/replay_ring.h"
#include "presentation/replay_scene.h"
#include "presentation/replay_view.h"
#include "presentation/stadium.h"
#include "scene_lighting.h"
#include "shell/shell_state.h"

namespace
{

// A 320 by 240 canvas, one palette index per byte, stored row by row: pixel (x, y) sits at y x 320
// + x.
typedef std::vector<uint8_t> Picture;

// Ball, players and referee all far outside the view: only the frame's own
// drawing and the empty pitch are on screen.
void empty_frame(ReplayFrame* f, int k)
{
    // Zeroing first clears every field the replay reads. Ball x still differs by k so the frames
    // can be told apart. Every player carries flag 0x10, the bit the ring test expects for a
    // player recorded off the pitch.
    memset(f, 0, sizeof(*f));
    f->camera_x = 234.0f;
    f->camera_y = 462.0f;
    f->ball_x = -5000.0f + (float)k;
    f->ball_y = -5000.0f;
    f->referee_x = -5000.0f;
    f->referee_y = -5000.0f;
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < 11; s++)
            f->players[t][s].flags = 0x10;
}

// Each test draws a replay from a zeroed record with clubs, codes and conditions set, lighting
// off, everyone far off screen and every ring slot empty. The only pixels worth checking are then
// the view's own boxes, bars and lines.
struct ReplayPicture : testing::Test
{
    MatchRecord m;
    // One lighting object serves the whole suite; it is created after init_canvas_tables and
    // released once all tests have run.
    static inline std::unique_ptr<SceneLighting> lighting;

    static void SetUpTestSuite()
    {
        init_canvas_tables();
        lighting = std::make_unique<SceneLighting>(true);
    }
    static void TearDownTestSuite()
    {
        lighting.reset();
    }

    void SetUp() override
    {
        memset(&m, 0, sizeof(m));
        m.conditions.weather = WEATHER_CLEAR;
        m.conditions.kickoff_hour = 15;
        m.conditions.attendance = 80;
        m.camera_x = 234.0f;
        m.camera_y = 462.0f;
        m.teams[0].club = 3;
        m.teams[1].club = 4;
        m.teams[0].strength = 65;
        memcpy(m.teams[0].code, "HOM", 4);
        memcpy(m.teams[1].code, "AWY", 4);
        memcpy(m.nation_code, "ENG", 4);
        m.ball.x = -5000.0f;
        m.ball.y = -5000.0f;
        m.officials.ref_x = -5000.0f;
        m.officials.ref_y = -5000.0f;
        for (int t = 0; t < 2; t++)
            for (int s = 0; s < 11; s++)
                m.teams[t].players[s].off_pitch = 1;
        // Lighting is off for these pictures, unlike the match test, and UI time restarts at 0 so
        // blinking parts begin at blink 0.
        g_lighting_on = 0;
        g_ui_time = 0.0f;
        // Tests that need content overwrite single slots afterwards; all the others replay empty
        // frames.
        for (int k = 0; k < REPLAY_RING_FRAMES; k++)
            empty_frame(&g_replay_ring[k], k);
    }

    // Every window starts at slot 0, so playhead k reads ring slot k directly.
    void start(int phase, int kind, int length, float playhead, int key)
    {
        m.phase = phase;
        m.replay.window_start = 0;
        m.replay.window_length = length;
        m.replay.playhead = playhead;
        m.replay.kind = kind;
        m.replay.key_frame = key;
        m.replay.speed = 0.55f;
        // Bumping the serial marks a new replay. EachReplayGetsItsOwnSceneCopyEvenWithEqualKeys
        // shows the scene copy is only retaken then, so without the bump a draw would reuse the
        // previous replay's copy.
        g_replay_serial++;
    }

    Picture draw(float time = 0.0f)
    {
        // Prefilled with 7, a colour no expected pixel uses, so a 7 reads as untouched.
        Picture p(320 * 240, 7);
        draw_replay_view(p.data(), &m, time);
        return p;
    }
};

uint8_t at(const Picture& p, int x, int y)
{
    return p[(size_t)y * 320 + (size_t)x];
}

// Both ends are inclusive. An ASSERT in a void helper returns only from the helper, so the first
// wrong pixel ends the row check while the test goes on.
void expect_row(const Picture& p, int y, int x0, int x1, uint8_t colour)
{
    for (int x = x0; x <= x1; x++)
        ASSERT_EQ(at(p, x, y), colour) << "(" << x << ", " << y << ")";
}

void expect_column(const Picture& p, int x, int y0, int y1, uint8_t colour)
{
    for (int y = y0; y <= y1; y++)
        ASSERT_EQ(at(p, x, y), colour) << "(" << x << ", " << y << ")";
}

// ---- the replay view ------------------------------------------------------------------

TEST_F(ReplayPicture, VarMonitorFrameAndScrubBar)
{
    // 41 frames, the playhead on frame 20: p = 20 / 40 x 196 = 98.
    start(PHASE_VAR_REVIEW, HIGHLIGHT_FOUL, 41, 20.0f, 10);
    Picture p = draw();
    EXPECT_EQ(at(p, 2, 2), 71) << "the top bar";
    expect_row(p, 19, 0, 319, 88);
    expect_row(p, 185, 0, 319, 88);
    EXPECT_EQ(at(p, 300, 236), 0) << "the bottom panel";
    EXPECT_EQ(at(p, 6, 4), 255) << "the VAR box's outline";
    EXPECT_EQ(at(p, 7, 5), 88) << "the VAR box at blink 0";
    // The scrub bar: outline, fill up to 49 + 98, the key mark at
    // 10 x 196 / 40 + 48 = 97 and the knob on 145..147.
    expect_row(p, 191, 48, 96, 247);
    expect_row(p, 191, 98, 144, 247);
    expect_row(p, 191, 148, 244, 247);
    expect_column(p, 244, 191, 196, 247);
    // On row 193 inside the bar, the fill runs in 88 from x 49. The key mark replaces it with 117
    // at 97, and the knob, 121, covers 145 to 147, where the fill would end at 49 + 98.
    for (int x = 49; x <= 147; x++)
    {
        const uint8_t want = x == 97 ? 117 : (x >= 145 ? 121 : 88);
        EXPECT_EQ(at(p, x, 193), want) << x;
    }
    // Past the knob, the bar's inside is 227.
    EXPECT_EQ(at(p, 148, 193), 227) << "inside the bar past the fill";
    expect_column(p, 97, 189, 190, 117);
    expect_column(p, 146, 190, 197, 121);
}

TEST_F(ReplayPicture, ScrubFillAndKnobStayInsideTheBarAtTheEnd)
{
    // At the last frame, p = 40 / 40 x 196 = 196 would put the fill and knob on the outline at 244
    // and beyond. They are held inside instead, with the knob ending at 243.
    start(PHASE_VAR_REVIEW, HIGHLIGHT_FOUL, 41, 40.0f, 0);
    Picture p = draw();
    EXPECT_EQ(at(p, 243, 193), 121) << "the knob ends on the last inner pixel";
    EXPECT_EQ(at(p, 241, 193), 121);
    expect_column(p, 244, 191, 196, 247);
    EXPECT_EQ(at(p, 245, 193), 0) << "nothing past the outline";
    EXPECT_EQ(at(p, 240, 193), 88);
}

TEST_F(ReplayPicture, TvReplayBarsTakeTheKindsAccent)
{
    struct Case
    {
        int kind;
        uint8_t accent;
    };
    // The accent by kind: goals and fouls 117, offside 88, penalties and cards 143.
    const Case cases[] = {{HIGHLIGHT_GOAL, 117},
                          {HIGHLIGHT_FOUL, 117},
                          {HIGHLIGHT_OFF, 88},
                          {HIGHLIGHT_PEN, 143},
                          {HIGHLIGHT_CARD, 143}};
    for (const Case& c : cases)
    {
        // The key frame far from the playhead: no focus box, no offside line.
        start(PHASE_REPLAY, c.kind, 60, 0.0f, 59);
        Picture p = draw();
        SCOPED_TRACE(c.kind);
        expect_row(p, 17, 0, 319, c.accent);
        expect_row(p, 217, 0, 319, c.accent);
        EXPECT_EQ(at(p, 150, 2), 0);
        EXPECT_EQ(at(p, 200, 14), 0);
        EXPECT_EQ(at(p, 150, 236), 0);
        EXPECT_EQ(at(p, 8, 5), 134) << "the recording light at blink 0";
        EXPECT_EQ(at(p, 13, 10), 134);
    }
    // Just past 1/6 s, the recording light has switched from 134 to 143.
    Picture lit = draw(1.0f / 6.0f + 0.01f);
    EXPECT_EQ(at(lit, 8, 5), 143) << "the light blinks";
}

TEST_F(ReplayPicture, FoulReplayFramesTheFocusPointNearTheKeyFrame)
{
    // The focus on the view's centre, 4 units up: screen (160, 117).
    m.replay.focus_x = 394.0f;
    m.replay.focus_y = 582.0f;
    // Playhead 30 is 10 frames before key 40, and the box shows: outline 255 at (143, 102) and
    // (177, 128), a ring of 0 inside it, then 88.
    start(PHASE_REPLAY, HIGHLIGHT_FOUL, 60, 30.0f, 40);
    Picture p = draw();
    EXPECT_EQ(at(p, 144, 103), 0);
    EXPECT_EQ(at(p, 176, 127), 0);
    EXPECT_EQ(at(p, 145, 104), 88);
    EXPECT_EQ(at(p, 175, 126), 88);
    EXPECT_EQ(at(p, 143, 102), 255);
    EXPECT_EQ(at(p, 177, 128), 255);
    // Playhead 25 is 15 frames from the key and the box is gone, so the cut-off lies between 10
    // and 15 frames.
    start(PHASE_REPLAY, HIGHLIGHT_FOUL, 60, 25.0f, 40);
    Picture away = draw();
    EXPECT_NE(at(away, 145, 104), 88) << "15 frames from the key: no box";
}

TEST_F(ReplayPicture, PlayheadBlendsTheTwoFramesAroundIt)
{
    // Slots 0 to 19 get a camera, a ball and one player that move by fixed steps per frame, so the
    // blended values can be worked out by hand.
    for (int k = 0; k < 20; k++)
    {
        g_replay_ring[k].camera_x = 200.0f + 4.0f * (float)k;
        g_replay_ring[k].ball_y = 300.0f + 8.0f * (float)k;
        PlayerSample* s = &g_replay_ring[k].players[1][4];
        s->flags = 0;
        s->x = 300.0f + 2.0f * (float)k;
        s->y = 600.0f;
        s->height = 10;
        s->anim = ANIM_RUN;
    }
    g_replay_ring[12].players[0][7].flags = 0; // on the pitch only from frame 12
    g_replay_ring[12].players[0][7].x = 400.0f;
    g_replay_ring[12].players[0][7].y = 600.0f;
    // Playhead 10.25 gives camera 200 + 4 x 10.25 = 241, ball y 300 + 8 x 10.25 = 382 and player x
    // 300 + 2 x 10.25 = 320.5. The stored height 10 reads back as z 5.
    start(PHASE_REPLAY, HIGHLIGHT_GOAL, 20, 10.25f, 19);
    draw();
    const MatchRecord& s = g_replay_scene;
    EXPECT_FLOAT_EQ(s.camera_x, 241.0f) << "frames 10 and 11 at u = 0.25";
    EXPECT_FLOAT_EQ(s.ball.y, 382.0f);
    const PlayerState& p = s.teams[1].players[4];
    EXPECT_EQ(p.off_pitch, 0);
    EXPECT_FLOAT_EQ(p.x, 320.5f);
    EXPECT_FLOAT_EQ(p.vx, 40.0f) << "2 units a frame at 20 frames a second";
    EXPECT_FLOAT_EQ(p.z, 5.0f);
    EXPECT_EQ(p.anim, ANIM_RUN);
    // Player (0, 7) appears only in slot 12. At 10.25 the earlier frame (slot 10) has it off the
    // pitch, and the scene takes that flag from it.
    EXPECT_EQ(s.teams[0].players[7].off_pitch, 1) << "off the pitch in frame A";

    m.replay.playhead = 19.0f; // the last frame: A and B are the same
    draw();
    // 200 + 4 x 19 = 276, and with both frames the same the derived speed is 0.
    EXPECT_FLOAT_EQ(g_replay_scene.camera_x, 276.0f);
    EXPECT_FLOAT_EQ(g_replay_scene.teams[1].players[4].vx, 0.0f);
}

TEST_F(ReplayPicture, EachReplayGetsItsOwnSceneCopyEvenWithEqualKeys)
{
    m.conditions.weather = WEATHER_SNOWY;
    m.teams[0].kit_shirt = 143;
    m.ball.vx = 300.0f;
    m.trail.trail_count = 6;
    m.trail.trail_force = 1;
    // The copy keeps the record's conditions but drops the live ball speed and the live trail,
    // which would otherwise be drawn on the replayed ball.
    start(PHASE_REPLAY, HIGHLIGHT_FOUL, 60, 0.0f, 59);
    draw();
    EXPECT_EQ(g_replay_scene.conditions.weather, WEATHER_SNOWY);
    EXPECT_EQ(g_replay_scene.ball.vx, 0.0f) << "no live ball speed in the replay";
    EXPECT_EQ(g_replay_scene.trail.trail_count, 0) << "no live trail joined to the replayed ball";
    EXPECT_EQ(g_replay_scene.trail.trail_force, 0);

    // Within one replay the copy stays, whatever the source does meanwhile.
    m.conditions.weather = WEATHER_RAINY;
    draw();
    EXPECT_EQ(g_replay_scene.conditions.weather, WEATHER_SNOWY);

    // The next replay: same window, phase, clubs and score, another match state.
    m.teams[0].kit_shirt = 88;
    // start bumps the serial, so this draw takes a fresh copy with the rainy weather and the new
    // shirt, although window, phase, clubs and score are unchanged.
    start(PHASE_REPLAY, HIGHLIGHT_FOUL, 60, 0.0f, 59);
    draw();
    EXPECT_EQ(g_replay_scene.conditions.weather, WEATHER_RAINY);
    EXPECT_EQ(g_replay_scene.teams[0].kit_shirt, 88);
}

TEST_F(ReplayPicture, OffsideReplayShowsTheLinesAroundThePass)
{
    m.replay.line_def_y = 582.0f; // row 120
    m.replay.line_att_y = 600.0f;
    start(PHASE_REPLAY, HIGHLIGHT_OFF, 60, 28.0f, 30); // i = key - 2
    Picture p = draw();
    // The defender's line shows as three rows, 81, 93 and 88, from x 30 to 290.
    expect_row(p, 119, 30, 290, 81);
    expect_row(p, 120, 30, 290, 93);
    expect_row(p, 121, 30, 290, 88);
    EXPECT_EQ(at(p, 50, 22), 143) << "the caption box at pulse 0";
    start(PHASE_REPLAY, HIGHLIGHT_OFF, 60, 27.0f, 30); // one frame earlier
    Picture before = draw();
    EXPECT_NE(at(before, 150, 120), 93);
    m.replay.freeze = 0.5f; // the key-frame freeze shows them whatever the frame
    Picture frozen = draw();
    EXPECT_EQ(at(frozen, 150, 120), 93);
}

// ---- the offside line -------------------------------------------------------------------

struct OffsideLine : testing::Test
{
    // The scene is zeroed with the camera at (234, 462), so pitch y maps to screen row y - 462
    // (582 gives row 120).
    MatchRecord scene;
    void SetUp() override
    {
        memset(&scene, 0, sizeof(scene));
        scene.camera_x = 234.0f;
        scene.camera_y = 462.0f;
    }
    // a is the defender's line y and t the attacker's. caption and onside switch the caption box
    // and the palette, and time drives the pulse.
    Picture draw(float a, float t, int caption, int onside, float time = 0.0f)
    {
        Picture p(320 * 240, 7);
        draw_offside_line(p.data(), &scene, a, t, time, caption, onside);
        return p;
    }
};

TEST_F(OffsideLine, LinesBandAndTags)
{
    // a = 582 (row 120), t = 592 (row 127): c = 10, n = 6, seven hatch rows.
    Picture p = draw(582.0f, 592.0f, 0, 0);
    // The defender's rows start at x 27, right of the DEF tag. The attacker's rows end at 291,
    // left of the ATT tag at 292.
    expect_row(p, 119, 27, 319, 81);
    expect_row(p, 120, 27, 319, 93);
    expect_row(p, 121, 27, 319, 88);
    expect_row(p, 126, 0, 291, 134);
    expect_row(p, 127, 0, 291, 148); // the attacker's row at pulse 0
    expect_row(p, 128, 0, 291, 143);
    // Hatch row i = 3 at y 587, screen row 124: odd rows start at x 2, a
    // dot every 4 pixels, 143 where (i + x) & 4 else 148.
    EXPECT_EQ(at(p, 2, 124), 143);
    EXPECT_EQ(at(p, 6, 124), 148);
    EXPECT_EQ(at(p, 10, 124), 143);
    EXPECT_EQ(at(p, 3, 124), 7);
    EXPECT_EQ(at(p, 0, 124), 7);
    // i = 2 at y 585.33, row 122: even rows start at x 0.
    EXPECT_EQ(at(p, 40, 122), 148);
    EXPECT_EQ(at(p, 44, 122), 143);
    // The DEF tag held at x 4, the ATT tag at x 292.
    EXPECT_EQ(at(p, 4, 115), 93);
    EXPECT_EQ(at(p, 26, 123), 93);
    EXPECT_EQ(at(p, 25, 122), 71);
    EXPECT_EQ(at(p, 292, 122), 143) << "ATT outline in colour A at pulse 0";
    EXPECT_EQ(at(p, 313, 129), 134);
    EXPECT_EQ(at(p, 160, 30), 7) << "no caption asked for";

    // At time 0.1 the pulse has turned, so the attacker's row and the ATT outline both change to
    // 121.
    Picture pulsed = draw(582.0f, 592.0f, 0, 0, 0.1f);
    EXPECT_EQ(at(pulsed, 150, 127), 121);
    EXPECT_EQ(at(pulsed, 292, 122), 121);
}

TEST_F(OffsideLine, OnsideColours)
{
    // Onside swaps the palette. The attacker's rows become 36, 93, 50 instead of 134, 148, 143,
    // and the hatch dots become 50 and 93 instead of 143 and 148.
    Picture p = draw(582.0f, 592.0f, 1, 1);
    EXPECT_EQ(at(p, 150, 126), 36);
    EXPECT_EQ(at(p, 150, 127), 93);
    EXPECT_EQ(at(p, 150, 128), 50);
    EXPECT_EQ(at(p, 2, 124), 50);
    EXPECT_EQ(at(p, 6, 124), 93);
    EXPECT_EQ(at(p, 50, 22), 93) << "caption outline at pulse 0";
    EXPECT_EQ(at(p, 264, 23), 50);
}

// The hatch band is drawn only for gaps of 2 to 160 units either way. 742 - 582 = 160 has it and
// 743 (161) has none, while 422 lies 160 above the line and has it.
TEST_F(OffsideLine, BandOnlyForGapsOfTwoTo160)
{
    struct Case
    {
        float t;
        int band_row; // a row strictly between the lines
        bool band;
    };
    // Hatch row 16 of 24 at c = 160 lands on screen row 197.
    const Case cases[] = {{742.0f, 197, true}, {743.0f, 197, false}, {422.0f, 81, true}};
    for (const Case& c : cases)
    {
        Picture p = draw(582.0f, c.t, 0, 0);
        int dots = 0;
        for (int x = 0; x < 320; x++)
            dots += at(p, x, c.band_row) == 143 || at(p, x, c.band_row) == 148;
        EXPECT_EQ(dots > 0, c.band) << c.t;
    }
}

// With a caption asked for, its box outline runs along row 22 from x 50 to 270 in 143 at pulse 0,
// with 88 just inside the left edge and 0 further in.
TEST_F(OffsideLine, CaptionBoxAtPulseZero)
{
    Picture p = draw(582.0f, 682.0f, 1, 0);
    expect_row(p, 22, 50, 270, 143);
    EXPECT_EQ(at(p, 52, 30), 88);
    EXPECT_EQ(at(p, 266, 30), 143);
    EXPECT_EQ(at(p, 60, 30), 0);
}

// ---- the decision panel -------------------------------------------------------------------

struct Panel : testing::Test
{
    MatchRecord m;
    void SetUp() override
    {
        // A zeroed record with period 1 means context 0, step 0, selection 0, no board stage and
        // nothing held in the ring.
        memset(&m, 0, sizeof(m));
        m.period = 1;
        memcpy(m.teams[0].code, "HOM", 4);
        memcpy(m.teams[1].code, "AWY", 4);
    }
    Picture draw(float time = 0.0f)
    {
        Picture p(320 * 240, 7);
        draw_decision_panel(p.data(), &m, time);
        return p;
    }
};

// The default panel has four choice boxes, 70 pixels wide (16 to 85) and 73 apart, on rows 200 to
// 218. The selected box is outlined 121 and the rest 240, and the VAR camera badge stays 227 with
// no frames held.
TEST_F(Panel, WhistleLayoutWithFourChoices)
{
    Picture p = draw();
    EXPECT_EQ(at(p, 8, 142), 121);
    EXPECT_EQ(at(p, 312, 234), 121);
    EXPECT_EQ(at(p, 9, 143), 71);
    EXPECT_EQ(at(p, 10, 144), 88);
    EXPECT_EQ(at(p, 300, 170), 227) << "the headset box";
    EXPECT_EQ(at(p, 250, 150), 227) << "no VAR camera badge with an empty ring";
    // Choice 0 selected: (16, 200)-(85, 218).
    EXPECT_EQ(at(p, 16, 200), 121);
    EXPECT_EQ(at(p, 85, 218), 121);
    EXPECT_EQ(at(p, 17, 201), 71);
    EXPECT_EQ(at(p, 80, 215), 81);
    // Choices 1..3 unselected at x0 = 16 + 73k.
    for (int k = 1; k < 4; k++)
    {
        EXPECT_EQ(at(p, 16 + 73 * k, 200), 240) << k;
        EXPECT_EQ(at(p, 16 + 73 * k + 69, 218), 240) << k;
        EXPECT_EQ(at(p, 16 + 73 * k + 64, 215), 227) << k;
    }
    EXPECT_EQ(at(p, 310, 210), 0) << "no fifth choice";
}

TEST_F(Panel, FifthChoiceWhenAddedTimeIsUp)
{
    // Once added time is up a fifth box joins, giving five boxes 60 apart from x 12. The fifth
    // box's colours differ between BOARD_ADDED_TIME_UP and BOARD_TIME_UP, and a selection of 7
    // lights none of them.
    m.board_stage = BOARD_ADDED_TIME_UP;
    m.incident.selection = 1;
    Picture p = draw();
    EXPECT_EQ(at(p, 12, 200), 240) << "five boxes at x0 = 12 + 60k";
    EXPECT_EQ(at(p, 72, 200), 121) << "choice 1 selected";
    EXPECT_EQ(at(p, 252, 200), 148) << "the unselected fifth box";
    EXPECT_EQ(at(p, 305, 215), 13);
    m.board_stage = BOARD_TIME_UP;
    Picture q = draw();
    EXPECT_EQ(at(q, 252, 200), 240);
    EXPECT_EQ(at(q, 305, 215), 227);
    m.incident.selection = 7; // outside the choices: nothing lit
    Picture none = draw();
    for (int k = 0; k < 5; k++)
        EXPECT_EQ(at(none, 12 + 60 * k, 200), 240) << k;
}

TEST_F(Panel, BadgesAndOutlines)
{
    // The VAR badge needs at least 6 frames held. var_advised and split_call_copy recolour the
    // border at their blinks, and the split call also adds a second badge at (240, 162).
    m.replay.held = 5;
    EXPECT_EQ(at(draw(), 240, 147), 227) << "5 frames are too few for a review";
    m.replay.held = 6;
    EXPECT_EQ(at(draw(), 240, 147), 88);
    EXPECT_EQ(at(draw(), 250, 158), 71);
    m.var_advised = 1;
    Picture lit = draw(1.0f / 6.0f + 0.01f);
    EXPECT_EQ(at(lit, 8, 142), 88) << "VAR advice at blink 1";
    EXPECT_EQ(at(lit, 240, 147), 121);
    EXPECT_EQ(at(lit, 250, 158), 81);
    m.split_call_copy = 1;
    Picture split = draw();
    EXPECT_EQ(at(split, 8, 142), 121) << "split call at blink 0";
    EXPECT_EQ(at(split, 10, 144), 148);
    EXPECT_EQ(at(split, 240, 162), 121);
    EXPECT_EQ(at(split, 241, 172), 13);
    m.split_call_copy = 0;
    EXPECT_EQ(at(draw(), 240, 162), 227) << "no second badge without a split call";
}

TEST_F(Panel, LayoutsByContext)
{
    struct Case
    {
        int context;
        int step;
        int boxes;
        int x0[3];
        int x1[3];
    };
    // Context 2 gives three 94-pixel boxes 97 apart, and context 1 two 127-pixel boxes. Context 0
    // at step 1 gives three 91-pixel boxes 96 apart. In each, the selected first box is outlined
    // 121 and the others 240.
    const Case cases[] = {{2, 0, 3, {16, 113, 210}, {109, 206, 303}},
                          {1, 0, 2, {26, 164, 0}, {152, 290, 0}},
                          {0, 1, 3, {18, 114, 210}, {108, 204, 300}}};
    for (const Case& c : cases)
    {
        m.incident.context = c.context;
        m.incident.panel_step = c.step;
        m.incident.selection = 0;
        Picture p = draw();
        SCOPED_TRACE(c.context * 10 + c.step);
        for (int k = 0; k < c.boxes; k++)
        {
            const uint8_t outline = k == 0 ? 121 : 240;
            EXPECT_EQ(at(p, c.x0[k], 200), outline) << k;
            EXPECT_EQ(at(p, c.x1[k], 218), outline) << k;
            EXPECT_EQ(at(p, c.x0[k] + 1, 201), 71) << k;
        }
    }
}

// ---- the archive and the clip player ----------------------------------------------------------

struct Archive : testing::Test
{
    void SetUp() override
    {
        clear_archive();
    }
    void TearDown() override
    {
        clear_archive(); // the screen as the program starts it, for the tests after
    }
    // Resets every archive global the screen reads: the reel list and count, both cursors, the
    // pane focus, the message and UI time.
    static void clear_archive()
    {
        memset(g_reel_list, 0, sizeof(g_reel_list));
        g_reel_count = 0;
        g_reel_cursor = 0;
        g_clip_list_focus = 0;
        g_clip_cursor = 0;
        g_highlights_message[0] = 0;
        g_ui_time = 0.0f;
    }
    Picture draw()
    {
        Picture p(320 * 240, 7);
        draw_highlights_archive(p.data());
        return p;
    }
    void add_reel(int clips)
    {
        // Appends a valid HOM v AWY reel with the given number of clips, kinds cycling 0 to 4,
        // minutes counting up from 10.
        ReelSummary* r = &g_reel_list[g_reel_count++];
        r->valid = 1;
        r->clip_count = clips;
        memcpy(r->home_code, "HOM", 4);
        memcpy(r->away_code, "AWY", 4);
        for (int k = 0; k < clips; k++)
        {
            r->clips[k].kind = k % 5;
            r->clips[k].minute = 10 + k;
            snprintf(r->clips[k].title, sizeof(r->clips[k].title), "CLIP %d", k);
        }
    }
};

// Counts pixels of one colour in an inclusive rectangle. It is used for the scroll arrows, whose
// glyph pixels can't be checked one by one.
int count_colour(const Picture& p, int x0, int y0, int x1, int y1, uint8_t colour)
{
    int n = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            n += at(p, x, y) == colour;
    return n;
}

TEST_F(Archive, NoReels)
{
    // With no reels the screen shows only its frame and an empty-state box, with no panes.
    Picture p = draw();
    EXPECT_EQ(at(p, 0, 100), 71);
    EXPECT_EQ(at(p, 22, 66), 117);
    EXPECT_EQ(at(p, 298, 162), 117);
    EXPECT_EQ(at(p, 23, 67), 88);
    EXPECT_EQ(at(p, 100, 100), 227);
    expect_row(p, 21, 0, 319, 117);
    expect_row(p, 217, 0, 319, 240);
    EXPECT_EQ(at(p, 310, 230), 0);
    EXPECT_EQ(at(p, 310, 2), 0);
    EXPECT_EQ(at(p, 160, 40), 71) << "no panes without reels";
}

TEST_F(Archive, PanesAndReelRows)
{
    add_reel(3);
    add_reel(2);
    // With two reels the rows sit 21 pixels apart from y 39, and row 0 is selected. The focused
    // pane's border is 117 at UI time 0 and 121 at 0.25, so it blinks every quarter second.
    Picture p = draw();
    EXPECT_EQ(at(p, 4, 25), 117) << "the focused pane at an even quarter second";
    EXPECT_EQ(at(p, 5, 26), 71);
    EXPECT_EQ(at(p, 152, 25), 240);
    EXPECT_EQ(at(p, 314, 212), 71);
    EXPECT_EQ(at(p, 7, 39), 88) << "row 0 selected";
    EXPECT_EQ(at(p, 140, 57), 81);
    EXPECT_EQ(at(p, 7, 60), 233) << "row 1";
    EXPECT_EQ(at(p, 140, 78), 0);
    EXPECT_EQ(at(p, 140, 100), 227) << "no third row";
    g_ui_time = 0.25f;
    EXPECT_EQ(at(draw(), 4, 25), 121) << "its border blinks";
    g_clip_list_focus = 1;
    // With the focus on the clip pane, the reel pane's border turns 240, the selected reel row
    // dims to 71 and the clip list's play-all row shows as selected.
    Picture q = draw();
    EXPECT_EQ(at(q, 4, 25), 240);
    EXPECT_EQ(at(q, 152, 25), 121);
    EXPECT_EQ(at(q, 140, 57), 71) << "the selected reel while the clips have the focus";
    EXPECT_EQ(at(q, 310, 80), 81) << "the play-all row selected";
}

TEST_F(Archive, TwelveClipsScrollToTheSelectedRow)
{
    // Counting the play-all row, 12 clips make 13 rows, more than fit. Cursor 12 scrolls its row
    // to the last visible place and shows the ^ arrow for rows hidden above. Cursor 3 shows the
    // top of the list and only the v arrow.
    add_reel(12);
    g_clip_list_focus = 1;
    g_clip_cursor = 12;
    Picture p = draw();
    EXPECT_EQ(at(p, 310, 200), 81) << "row 12 is the last visible row";
    EXPECT_EQ(at(p, 310, 80), 0) << "an even visible row";
    EXPECT_EQ(at(p, 310, 95), 227) << "an odd visible row";
    EXPECT_GT(count_colour(p, 306, 71, 311, 77, 121), 0) << "^";
    EXPECT_EQ(count_colour(p, 306, 198, 311, 204, 121), 0) << "no v";
    g_clip_cursor = 3;
    Picture top = draw();
    EXPECT_EQ(count_colour(top, 306, 71, 311, 77, 121), 0) << "no ^";
    EXPECT_GT(count_colour(top, 306, 198, 311, 204, 121), 0) << "v";
}

TEST_F(Archive, ClipPlayerBar)
{
    // The clip player is drawn from g_clip_match over empty ring frames, so only its bar and panel
    // land on known pixels.
    MatchRecord* c = &g_clip_match;
    memset(c, 0, sizeof(*c));
    c->phase = PHASE_REPLAY;
    c->camera_x = 234.0f;
    c->camera_y = 462.0f;
    for (int k = 0; k < REPLAY_RING_FRAMES; k++)
        empty_frame(&g_replay_ring[k], k);
    c->replay.window_length = 41;
    c->replay.playhead = 20.0f; // p = 20 / 40 x 186 = 93
    c->replay.speed = 0.55f;
    // A new serial makes this draw take a fresh scene copy, not one left from an earlier test.
    g_replay_serial++;
    Picture p(320 * 240, 7);
    draw_clip_player(p.data(), c, 3);
    expect_row(p, 205, 0, 319, 117);
    EXPECT_EQ(at(p, 300, 238), 0);
    // The bar's outline runs from x 42 to 228 on row 220, broken at 134 to 136 where the knob
    // sits. Inside, the fill is 117 up to 133, then the knob in 255, then 227.
    expect_row(p, 220, 42, 133, 247);
    expect_row(p, 220, 137, 228, 247);
    EXPECT_EQ(at(p, 100, 222), 117);
    EXPECT_EQ(at(p, 133, 222), 117);
    EXPECT_EQ(at(p, 134, 219), 255);
    EXPECT_EQ(at(p, 136, 226), 255);
    EXPECT_EQ(at(p, 137, 222), 227);

    // At the end p = 186 would reach past the outline at 228, so the knob is held inside and ends
    // at 227.
    c->replay.playhead = 40.0f;
    draw_clip_player(p.data(), c, 3);
    EXPECT_EQ(at(p, 227, 222), 255) << "the knob ends on the last inner pixel";
    expect_column(p, 228, 220, 225, 247);
    EXPECT_EQ(at(p, 229, 222), 0);
}

} // namespace
