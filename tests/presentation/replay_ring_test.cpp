// The replay ring, the recorder and the incident replays and clips cut from it.
#include <gtest/gtest.h>
#include <string.h>

#include "../match/match_fixture.h"
#include "presentation/highlight_clips.h"
#include "presentation/replay_ring.h"

namespace
{

// Each test starts from a CPU match set up under pinned randomness and put straight into open play
// at clock 20. TearDown empties the clip globals so neither counts nor slots carry over into the
// next test.
struct Ring : ::testing::Test
{
    PinnedMatchRandom random;
    FallbackWorld world;
    // The fixture works on the global g_match rather than a record of its own, because the
    // recorder, the incident replays and the clip capture read and write globals such as
    // g_replay_ring and the highlight arrays next to it.
    MatchRecord* m = &g_match;

    void SetUp() override
    {
        setup_cpu_match(m, &world.db, 5, 0);
        // Open play is forced at once, so the recordings and sim steps below run without going
        // through a kick-off.
        m->phase = PHASE_PLAY;
        m->clock = 20.0f;
    }
    void TearDown() override
    {
        // clear_match_highlights empties the clips that capture tests add; without it the
        // g_highlight_count checks of a later test would start from this test's clips.
        clear_match_highlights();
    }

    // Records n frames, the ball's x numbering them from first.
    void record(int n, float first = 0.0f)
    {
        for (int i = 0; i < n; i++)
        {
            // Frame i of one call carries ball x first + i, so a test can read back from any ring
            // slot which recorded frame landed there.
            m->ball.x = first + (float)i;
            record_replay_frame(m);
        }
    }
};

// The ring holds 96 frames. Frame 97 (ball x 96) wraps into slot 0 and write_index moves on to 1.
// held stays at 96 while recorded counts every frame, and slot 1 now carries the oldest frame
// still held.
TEST_F(Ring, NinetySeventhFrameOverwritesTheOldest)
{
    record(97);
    EXPECT_EQ(m->replay.held, 96);
    EXPECT_EQ(m->replay.write_index, 1);
    EXPECT_EQ(m->replay.recorded, 97);
    EXPECT_FLOAT_EQ(g_replay_ring[0].ball_x, 96.0f);
    EXPECT_FLOAT_EQ(g_replay_ring[1].ball_x, 1.0f) << "slot 1 is now the oldest frame";
}

TEST_F(Ring, TwentyFramesASecondOfMatchTime)
{
    m->ball.x = 394.0f;
    m->ball.y = 582.0f;
    // 40 steps of 0.025 s make one second of match time. At 20 recorded frames a second that is
    // one frame every 0.05 s, so 20 frames in slots 0 to 19, since the ring has not wrapped.
    for (int i = 0; i < 40 && m->phase == PHASE_PLAY; i++)
        kv_sim_update(m, nullptr, nullptr, 0.025f);
    // The counts only hold if the whole second stayed in open play.
    ASSERT_EQ(m->phase, PHASE_PLAY);
    EXPECT_EQ(m->replay.recorded, 20);
    EXPECT_EQ(m->replay.held, 20);
    EXPECT_EQ(m->replay.write_index, 20);
}

// The fields below go past the limits of the quantised sample, so each expectation shows a scaling
// together with its clamp or truncation.
TEST_F(Ring, PlayerSamplesAreClampedThenTruncated)
{
    PlayerState* p = &m->teams[1].players[4];
    p->x = 300.5f;
    p->y = 640.25f;
    p->vx = 5.0f; // 25 > 22: moving
    p->vy = 0.0f;
    p->z = 60.0f;
    p->lean_x = 2.0f;
    p->lean_y = -0.555f;
    p->forward_speed = 300.0f;
    p->side_speed = -61.0f;
    p->run_blend = 1.2f;
    p->anim = ANIM_GETTING_UP;
    p->getup_duration = 0.5f;
    p->getup_timer = 0.25f;
    p->dive_kind = 3;
    p->dive_side = -1.0f;
    p->fell_forward = 2;
    p->off_pitch = 1;
    p->kick_timer = 0.1f;

    PlayerState* q = &m->teams[0].players[0];
    q->vx = 4.0f; // 16: not moving
    q->vy = 2.0f;
    q->z = -3.0f;
    q->anim = ANIM_KEEPER_DIVE;
    q->landing_squash = 0.5f;
    q->dive_side = 0.0f;
    q->dive_timer = 0.2f;
    q->slide_timer = 0.1f;
    q->run_blend = -0.5f;
    record_replay_frame(m);

    // The expected numbers work out as follows. Height 60 gives 120, the cap. lean_y -0.555 gives
    // -55 while lean_x 2 clamps to 120. Forward speed 300 clamps to 120, and side speed -61 halves
    // to -30.5, truncated to -30. Run blend 1.2 saturates at 255. Half the 0.5 s get-up gone gives
    // 0.5 x 255 = 127.5, truncated to 127.
    const PlayerSample& s = g_replay_ring[0].players[1][4];
    EXPECT_FLOAT_EQ(s.x, 300.5f);
    EXPECT_FLOAT_EQ(s.y, 640.25f);
    EXPECT_EQ(s.flags, 0x01 | 0x08 | 0x10 | (2 << 6));
    EXPECT_EQ(s.anim, ANIM_GETTING_UP);
    EXPECT_EQ(s.height, 120) << "heights above 59.75 stored as 120";
    EXPECT_EQ(s.lean_x, 120);
    EXPECT_EQ(s.lean_y, -55);
    EXPECT_EQ(s.forward_speed, 120);
    EXPECT_EQ(s.side_speed, -30);
    EXPECT_EQ(s.run_blend, 255);
    EXPECT_EQ(s.recovery, 127) << "half way up";
    EXPECT_EQ(s.dive_kind, 3);

    // The keeper's negative height and negative run blend both clamp to 0. Its recovery reads 127
    // from the landing squash of 0.5 even though it is not getting up.
    const PlayerSample& k = g_replay_ring[0].players[0][0];
    EXPECT_EQ(k.flags, 0x02 | 0x04 | 0x20);
    EXPECT_EQ(k.height, 0) << "negative heights stored as 0";
    EXPECT_EQ(k.recovery, 127) << "landing squash";
    EXPECT_EQ(k.run_blend, 0);

    // A second recording lands in slot 1 and carries the ball height, the net flash and the
    // referee position through as plain floats.
    m->ball.z = 7.5f;
    m->net_flash[1] = 0.5f;
    m->officials.ref_x = 111.0f;
    record_replay_frame(m);
    EXPECT_FLOAT_EQ(g_replay_ring[1].ball_z, 7.5f);
    EXPECT_FLOAT_EQ(g_replay_ring[1].net_flash[1], 0.5f);
    EXPECT_FLOAT_EQ(g_replay_ring[1].referee_x, 111.0f);
}

// offside_replay_window picks a window length and a key frame from the frames held, a cap, and the
// frame the pass left on. A pass known in time puts the key that many frames before the window's
// last frame. Age 10 gives length 48 and key 48 - 1 - 10 = 37; age 30 gives length 50 and key 50 -
// 1 - 30 = 19.
TEST_F(Ring, OffsideWindow)
{
    struct Case
    {
        int pass_age; // -1: no pass frame known
        int held, max;
        int length, key;
    } cases[] = {
        {10, 60, 96, 48, 37},
        {30, 60, 96, 50, 19},
        {-1, 60, 96, 60, 42},
        {-1, 18, 96, 18, 9},
        {58, 60, 96, 60, 42}, // too old for the frames held: the 68-frame
                              // rule
        {57, 60, 96, 60, 2},
        {0, 96, 76, 48, 45},
        {-1, 96, 76, 68, 50},
    };
    for (const Case& c : cases)
    {
        m->replay.held = c.held;
        m->replay.recorded = 1000;
        // The pass goes in as a recorded-frame count: 1000 - age when it is known, 0 when it is
        // not.
        int32_t pass = c.pass_age < 0 ? 0 : 1000 - c.pass_age;
        int32_t length = -1, key = -1;
        offside_replay_window(m, pass, c.max, &length, &key);
        EXPECT_EQ(length, c.length) << c.pass_age << " " << c.held;
        EXPECT_EQ(key, c.key) << c.pass_age << " " << c.held;
    }
}

// With only 9 frames held, start_incident_replay leaves the match in open play instead of starting
// a replay.
TEST_F(Ring, IncidentReplayWindowAndTitles)
{
    record(9);
    m->stoppage.replay_class = HIGHLIGHT_FOUL;
    start_incident_replay(m);
    EXPECT_EQ(m->phase, PHASE_PLAY) << "9 frames are too few";

    struct Case
    {
        int kind, card;
        const char* detail;
        const char* title;
        const char* caption;
    } cases[] = {
        {HIGHLIGHT_CARD, 2, "", "RED CARD REPLAY", "DISCIPLINARY CHALLENGE"},
        {HIGHLIGHT_CARD, 1, "LATE TACKLE", "YELLOW CARD REPLAY", "LATE TACKLE"},
        {HIGHLIGHT_FOUL, 0, "TRIP ON THE EDGE", "FOUL REPLAY", "TRIP ON THE EDGE"},
        {HIGHLIGHT_FOUL, 0, "", "FOUL REPLAY", "DANGEROUS FREE KICK"},
        {HIGHLIGHT_PEN, 0, "", "PENALTY INCIDENT", "FOUL INSIDE PENALTY BOX"},
        {HIGHLIGHT_OFF, 0, "x", "OFFSIDE REPLAY", "PASS RELEASE - VIRTUAL OFFSIDE LINE"},
    };
    // 99 frames are recorded in all, so the ring is full.
    record(90);
    // Putting the write position at slot 3 makes slots 0 to 2 the newest, so the 68-frame window
    // wraps: 3 - 68 + 96 = 31.
    m->replay.write_index = 3; // 96 held
    for (const Case& c : cases)
    {
        m->phase = PHASE_STOPPAGE;
        m->stoppage.replay_class = c.kind;
        m->stoppage.card = c.card;
        // An empty detail makes the caption fall back to a text chosen by kind and card. A given
        // detail becomes the caption for cards and fouls, while offside keeps its own caption, as
        // the cases show.
        snprintf(m->stoppage.detail, sizeof(m->stoppage.detail), "%s", c.detail);
        m->stoppage.ref_target_x = 200.0f;
        m->stoppage.ref_target_y = 300.0f;
        m->offside_replay_count = 0;
        start_incident_replay(m);
        EXPECT_EQ(m->phase, PHASE_REPLAY);
        EXPECT_STREQ(m->replay.title, c.title);
        EXPECT_STREQ(m->replay.caption, c.caption);
        EXPECT_EQ(m->replay.kind, c.kind);
        EXPECT_EQ(m->replay.window_length, 68);
        EXPECT_EQ(m->replay.window_start, 31) << "68 frames ending before slot 3";
        // The key sits 12 frames before the window's end (68 - 12 = 56), or 18 frames for offside
        // (68 - 18 = 50).
        EXPECT_EQ(m->replay.key_frame, c.kind == HIGHLIGHT_OFF ? 50 : 56);
        EXPECT_FLOAT_EQ(m->replay.speed, 0.85f);
        EXPECT_FLOAT_EQ(m->replay.focus_x, 200.0f);
        EXPECT_FLOAT_EQ(m->replay.playhead, 0.0f);
    }
}

// ---- clips -------------------------------------------------------------------------

TEST_F(Ring, ClipCaptureTakesTheNewestFramesBetween8And76)
{
    // 5 frames held is under the minimum of 8, so nothing is captured.
    record(5);
    capture_highlight(m, HIGHLIGHT_FOUL, 50, -1, 0, 0, 0, 0, nullptr, nullptr);
    EXPECT_EQ(g_highlight_count, 0) << "fewer than 8 frames held";

    // 100 frames have now been recorded, ball x 0 to 99, of which the ring keeps the last 96, ball
    // x 4 to 99.
    record(95, 5.0f); // 96 held, newest ball x 99
    // The cases work out as follows. 100 frames clamp to 76. A key of -1 or -5 becomes half the
    // clip (4 of 8, 15 of 30), and a key of 40 in a 40-frame clip clamps to 39. The unknown kind 9
    // keeps its number but takes the foul title, and an empty title argument gets one built from
    // the kind.
    struct Case
    {
        int kind, frames, key;
        int want_frames, want_key;
        const char* title;
    } cases[] = {
        {HIGHLIGHT_GOAL, 100, 70, 76, 70, "GOAL HIGHLIGHT"},
        {HIGHLIGHT_PEN, 8, -1, 8, 4, "PEN HIGHLIGHT"},
        {HIGHLIGHT_OFF, 40, 40, 40, 39, "OFF HIGHLIGHT"},
        {HIGHLIGHT_CARD, 20, 3, 20, 3, "CARD HIGHLIGHT"},
        {HIGHLIGHT_FOUL, 30, -5, 30, 15, "FOUL HIGHLIGHT"},
        {9, 30, 0, 30, 0, "FOUL HIGHLIGHT"},
    };
    // Clock 0.3 falls in minute 0, but clips are stamped at least minute 1.
    m->clock = 0.3f;
    m->stoppage.offender_team = 1;
    int i = 0;
    for (const Case& c : cases)
    {
        capture_highlight(m, c.kind, c.frames, c.key, 1.0f, 2.0f, 3.0f, 4.0f, "", nullptr);
        ASSERT_EQ(g_highlight_count, i + 1);
        const HighlightClip& clip = g_highlight_clips[i];
        EXPECT_EQ(clip.kind, c.kind);
        EXPECT_EQ(clip.frame_count, c.want_frames);
        EXPECT_EQ(clip.key_frame, c.want_key);
        EXPECT_STREQ(clip.title, c.title);
        EXPECT_STREQ(clip.caption, "");
        EXPECT_EQ(clip.minute, 1) << "at least minute 1";
        EXPECT_FLOAT_EQ(clip.line_att_y, 4.0f);
        // Oldest first, ending with the newest frame.
        EXPECT_FLOAT_EQ(g_highlight_frames[i][c.want_frames - 1].ball_x, 99.0f);
        // The clip's first frame is the newest minus (n - 1): for 76 frames that is ball x 99 - 75
        // = 24.
        EXPECT_FLOAT_EQ(g_highlight_frames[i][0].ball_x, 100.0f - (float)c.want_frames);
        i++;
    }
    EXPECT_EQ(g_highlight_clips[1].team, 1) << "the offender's side";
    // Any capture marks the clips as not yet saved.
    EXPECT_EQ(g_highlight_unsaved, 1);
}

// Twelve clips is the limit. A further non-goal clip is dropped, while a goal evicts the newest
// non-goal clip and the others keep their order.
TEST_F(Ring, TwelveClipsAMatchAndGoalsMakeRoom)
{
    record(96);
    for (int i = 0; i < 12; i++)
    {
        char title[40];
        snprintf(title, sizeof(title), "CLIP %d", i);
        capture_highlight(m, i == 3 ? HIGHLIGHT_GOAL : HIGHLIGHT_FOUL, 10, -1, 0, 0, 0, 0, title,
                          "");
    }
    ASSERT_EQ(g_highlight_count, 12);
    capture_highlight(m, HIGHLIGHT_CARD, 10, -1, 0, 0, 0, 0, "LATE", "");
    EXPECT_EQ(g_highlight_count, 12);
    EXPECT_STREQ(g_highlight_clips[11].title, "CLIP 11") << "a 13th non-goal clip is dropped";

    capture_highlight(m, HIGHLIGHT_GOAL, 10, -1, 0, 0, 0, 0, "GOAL A", "");
    EXPECT_EQ(g_highlight_count, 12);
    EXPECT_STREQ(g_highlight_clips[10].title, "CLIP 10");
    EXPECT_STREQ(g_highlight_clips[11].title, "GOAL A") << "the newest non-goal clip made room";
    EXPECT_NE(g_highlight_frames[11], nullptr);

    // GOAL A left ten non-goal clips, and the first ten goals here evict them one by one, so CLIP
    // 3 and GOAL A end up first and second. The eleventh goal finds no non-goal clip left and is
    // dropped.
    for (int i = 0; i < 11; i++)
        capture_highlight(m, HIGHLIGHT_GOAL, 10, -1, 0, 0, 0, 0, "GOAL", "");
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(g_highlight_clips[i].kind, HIGHLIGHT_GOAL);
    EXPECT_STREQ(g_highlight_clips[0].title, "CLIP 3");
    capture_highlight(m, HIGHLIGHT_GOAL, 10, -1, 0, 0, 0, 0, "ONE TOO MANY", "");
    EXPECT_STREQ(g_highlight_clips[11].title, "GOAL") << "twelve goals: nothing more";
}

// save_incident_highlight builds its clip from the stoppage. Class 0 yields none, and a red card
// gets the same 68-frame window and key 56 as its replay. An offside check takes its defending
// line from offside_replay_line.
TEST_F(Ring, IncidentClips)
{
    record(96);
    m->stoppage.replay_class = 0;
    save_incident_highlight(m);
    EXPECT_EQ(g_highlight_count, 0) << "class 0 gets no clip";

    m->stoppage.replay_class = HIGHLIGHT_CARD;
    m->stoppage.card = 2;
    m->stoppage.detail[0] = 0;
    m->stoppage.offender_team = 0;
    m->stoppage.ref_target_x = 250.0f;
    save_incident_highlight(m);
    ASSERT_EQ(g_highlight_count, 1);
    EXPECT_STREQ(g_highlight_clips[0].title, "RED CARD");
    EXPECT_STREQ(g_highlight_clips[0].caption, "DISCIPLINARY CHALLENGE");
    EXPECT_EQ(g_highlight_clips[0].frame_count, 68);
    EXPECT_EQ(g_highlight_clips[0].key_frame, 56);
    EXPECT_FLOAT_EQ(g_highlight_clips[0].focus_x, 250.0f);

    m->stoppage.replay_class = HIGHLIGHT_OFF;
    m->offside_replay_count = 0;
    m->offside_replay_line = 400.0f;
    save_incident_highlight(m);
    ASSERT_EQ(g_highlight_count, 2);
    EXPECT_STREQ(g_highlight_clips[1].title, "OFFSIDE CHECK");
    EXPECT_EQ(g_highlight_clips[1].frame_count, 68);
    EXPECT_FLOAT_EQ(g_highlight_clips[1].line_def_y, 400.0f);
}

// save_penalty_highlight needs at least 8 frames, like capture_highlight. With 67 held it cuts a
// 56-frame clip whose key, 50, is 6 frames before its end.
TEST_F(Ring, PenaltyClips)
{
    TeamState* home = &m->teams[0];
    TeamState* away = &m->teams[1];
    record(7);
    save_penalty_highlight(m, 0, 0, 0);
    EXPECT_EQ(g_highlight_count, 0) << "7 frames are too few";

    record(60);
    save_penalty_highlight(m, 0, 0, 0);
    ASSERT_EQ(g_highlight_count, 1);
    const HighlightClip& saved = g_highlight_clips[0];
    EXPECT_EQ(saved.kind, HIGHLIGHT_PEN);
    EXPECT_EQ(saved.frame_count, 56);
    EXPECT_EQ(saved.key_frame, 50);
    char want[48];
    snprintf(want, sizeof(want), "PENALTY SAVED! (%s)", away->code);
    EXPECT_STREQ(saved.title, want);
    // The expected caption cuts the keeper's name to at most 18 characters.
    snprintf(want, sizeof(want), "GK %.18s DENIES %s", away->players[0].name, home->code);
    EXPECT_STREQ(saved.caption, want);

    // A shoot-out goal after an open-play goal: the clip is the kick's, not the old goal's.
    m->goals[0].team = 0;
    m->goals[0].minute = 34;
    m->goal_count = 1;
    // In the shoot-out the clip's minute comes from clock 120 and its side from the kicking team,
    // not from the goal list's last entry.
    m->phase = PHASE_SHOOTOUT;
    m->clock = 120.0f;
    m->penalty.kicking_team = 1;
    away->shootout_goals = 3;
    home->shootout_goals = 2;
    save_penalty_highlight(m, 1, 1, 1);
    ASSERT_EQ(g_highlight_count, 2);
    const HighlightClip& goal = g_highlight_clips[1];
    EXPECT_EQ(goal.kind, HIGHLIGHT_GOAL);
    EXPECT_EQ(goal.team, 1);
    EXPECT_EQ(goal.minute, 120);
    snprintf(want, sizeof(want), "SHOOTOUT GOAL! (%s)", away->code);
    EXPECT_STREQ(goal.title, want);
    snprintf(want, sizeof(want), "PENS %s 2 - 3 %s", home->code, away->code);
    EXPECT_STREQ(goal.caption, want);

    // An open-play goal clip still takes the minute and side of the last goal.
    m->phase = PHASE_GOAL_CELEBRATION;
    // Outside the shoot-out a goal clip is stamped with the last listed goal, team 0 at minute 34,
    // though the clock reads 120.
    capture_highlight(m, HIGHLIGHT_GOAL, 20, -1, 0, 0, 0, 0, "GOAL", "");
    EXPECT_EQ(g_highlight_clips[2].team, 0);
    EXPECT_EQ(g_highlight_clips[2].minute, 34);

    // Side 2 is neither team, so no clip is added and the count stays 3.
    save_penalty_highlight(m, 2, 0, 0);
    EXPECT_EQ(g_highlight_count, 3) << "no such side";
}

} // namespace
