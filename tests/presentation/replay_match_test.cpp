// Replays of played matches through the frame compositor: a goal's TV replay
// and an offside incident's VAR review, and two goal replays whose windows,
// clubs and scores agree but whose matches do not.
#include <gtest/gtest.h>
#include <string.h>

#include <memory>
#include <vector>

#include "../match/match_fixture.h"
#include "match/laws.h"
#include "match/officials_comms.h"
#include "platform/draw2d.h"
#include "presentation/compositor.h"
#include "presentation/lighting.h"
#include "presentation/replay_scene.h"
#include "presentation/stadium.h"
#include "scene_lighting.h"
#include "shell/shell_state.h"

namespace
{

struct ReplayMatch : testing::Test
{
    PinnedMatchRandom random;
    FallbackWorld world;
    MatchRecord* m = &g_match;
    std::vector<uint8_t> canvas = std::vector<uint8_t>(320 * 240, 0);
    float time = 0.0f;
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
        g_lighting_on = 1;
        g_stadium_cache.built = 0;
    }

    // One frame of 1/30 s: the match steps, then the whole picture is drawn.
    // The user as referee whistles every kick-off.
    void frame()
    {
        PlayerInput whistle{};
        whistle.fire_pressed = m->referee_mode && m->phase == PHASE_KICK_OFF_WAIT;
        kv_sim_update(m, m->referee_mode ? &whistle : nullptr, nullptr, 1.0f / 30.0f);
        time += 1.0f / 30.0f;
        kv_rndr_match(canvas.data(), m, 0, time);
    }

    void play_into_the_match()
    {
        for (int i = 0; i < 3000 && m->phase != PHASE_PLAY; i++)
            frame();
        ASSERT_EQ(m->phase, PHASE_PLAY);
        for (int i = 0; i < 150 && m->phase == PHASE_PLAY; i++)
            frame();
        ASSERT_EQ(m->phase, PHASE_PLAY);
    }

    // The ball rolled over the top goal line between the posts.
    void score_at_the_top()
    {
        BallState* b = &m->ball;
        b->owner_team = -1;
        b->x = 394.0f;
        b->y = 93.0f;
        b->z = 2.0f;
        b->vx = 0.0f;
        b->vy = -300.0f;
        b->vz = 0.0f;
        for (int t = 0; t < 2; t++)
            for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
                m->teams[t].players[s].touch_cooldown = 1.0f;
        for (int i = 0; i < 10 && m->phase == PHASE_PLAY; i++)
            frame();
        ASSERT_EQ(m->phase, PHASE_GOAL_CELEBRATION);
        for (int i = 0; i < 600 && m->phase == PHASE_GOAL_CELEBRATION; i++)
            frame();
        ASSERT_EQ(m->phase, PHASE_REPLAY);
    }

    int row_all(int y, int x0, int x1, uint8_t colour) const
    {
        for (int x = x0; x <= x1; x++)
            if (canvas[(size_t)y * 320 + (size_t)x] != colour)
                return 0;
        return 1;
    }

    int row_count(int y, uint8_t colour) const
    {
        int n = 0;
        for (int x = 0; x < 320; x++)
            n += canvas[(size_t)y * 320 + (size_t)x] == colour;
        return n;
    }

    // Plays the replay through; each frame must come from this match's scene.
    int play_goal_replay(int32_t weather)
    {
        int frames = 0;
        float last_playhead = -1.0f;
        while (m->phase == PHASE_REPLAY && frames < 2000)
        {
            EXPECT_TRUE(row_all(17, 0, 319, 117)) << "goal replay accent, frame " << frames;
            EXPECT_TRUE(row_all(217, 0, 319, 117));
            EXPECT_EQ(g_replay_scene.conditions.weather, weather);
            EXPECT_EQ(g_replay_scene.teams[0].goals + g_replay_scene.teams[1].goals, 1);
            EXPECT_EQ(g_replay_scene.trail.trail_count, 0);
            EXPECT_GE(m->replay.playhead, last_playhead) << "the playhead runs forward";
            last_playhead = m->replay.playhead;
            frame();
            frames++;
        }
        return frames;
    }
};

TEST_F(ReplayMatch, RematchGoalReplaysWithEqualKeysShowTheirOwnMatch)
{
    const int32_t weathers[2] = {WEATHER_SNOWY, WEATHER_CLEAR};
    int32_t start[2], length[2];
    for (int run = 0; run < 2; run++)
    {
        setup_cpu_match(m, &world.db, 5, 0);
        set_match_conditions(m, weathers[run], 15, 0);
        play_into_the_match();
        // The same ring position in both matches, so both windows agree.
        m->replay.write_index = 0;
        m->replay.held = REPLAY_RING_FRAMES;
        score_at_the_top();
        start[run] = m->replay.window_start;
        length[run] = m->replay.window_length;
        kv_rndr_match(canvas.data(), m, 0, time);
        EXPECT_GT(play_goal_replay(weathers[run]), 30) << run;
    }
    EXPECT_EQ(start[0], start[1]);
    EXPECT_EQ(length[0], length[1]);
}

TEST_F(ReplayMatch, OffsideIncidentReviewedOnTheVarMonitor)
{
    setup_referee_match(m, &world.db, 0, 1, 0, 1, 0.8f, 5);
    play_into_the_match();
    // A pass has just left with attacker 9 of the home side beyond the line.
    OffsideSnapshot* o = &m->offside;
    const int32_t t = 0, p = 9;
    PlayerState* pl = &m->teams[t].players[p];
    o->armed = 1;
    o->passing_team = t;
    const float centre = m->camera_y + 120.0f; // in view at the pass
    o->line_y = centre;
    o->mate_x[p] = pl->x;
    o->mate_y[p] = centre + 22.0f * (float)m->teams[t].attack_dir;
    o->offside[p] = 1;
    o->tight[p] = 0;
    o->frames_total = m->replay.recorded - 12;
    m->ball.last_touch_team = t;
    m->ball.last_touch_player = 4;
    law_offside_at_touch(m, t, p);
    ASSERT_EQ(m->incident.pending, 1);
    ASSERT_EQ(m->incident.kind, 6);
    ASSERT_EQ(open_var_review(m), 1);
    ASSERT_EQ(m->phase, PHASE_VAR_REVIEW);

    int frames = 0, line_frames = 0;
    const float first = m->replay.playhead;
    while (m->phase == PHASE_VAR_REVIEW && frames < 90)
    {
        kv_rndr_match(canvas.data(), m, 0, time);
        ASSERT_TRUE(row_all(19, 0, 319, 88)) << frames;
        ASSERT_TRUE(row_all(185, 0, 319, 88)) << frames;
        EXPECT_EQ(canvas[191 * 320 + 48], 247);
        EXPECT_EQ(g_replay_scene.phase, PHASE_VAR_REVIEW) << "the scene is this review's";
        // The defending line: rows in 81, 93 and 88 across the screen (the
        // DEF tag and the target box may cut into them).
        for (int y = 21; y < 184; y++)
            if (row_count(y, 93) > 240 && row_count(y - 1, 81) > 240 && row_count(y + 1, 88) > 240)
            {
                line_frames++;
                break;
            }
        frame();
        frames++;
    }
    EXPECT_GT(frames, 30);
    EXPECT_EQ(line_frames, frames) << "the offside line in every frame of the review";
    EXPECT_GT(m->replay.playhead, first) << "the review plays";
}

} // namespace
