// What the user referee hears: the whistles, the gasp at a goal check and the
// boos of the crowd, checked on the mixer's effect channels.
#include "referee_fixture.h"

#include "platform/engine.h"
#include "platform/mixer.h"
#include "presentation/match_sound.h"
#include "presentation/sound_bank.h"
#include "shell/shell_state.h"

namespace
{
struct RefSound : ::testing::Test
{
    FallbackWorld w;
    PinnedMatchRandom random;
    MatchRecord& m = g_match;
    void SetUp() override
    {
        mix_start(0); // no output stream: the channel records are the spy
        g_sound_ready = 1;
        g_sfx_gain = 1.0f;
        load_match_sfx();
        setup_ref_match(&m, &w.db);
        open_play(&m);
        m.officials.heat = 30.0f;
        m.clock = 30.0f;
        mix_stop_all();
    }
    void TearDown() override
    {
        mix_stop_all();
        free_match_sfx();
        g_sound_ready = 0;
    }
    // The volume the effect plays at on any effect channel, or -1 when silent.
    float heard(int32_t id) const
    {
        for (int c = 0; c < 7; c++)
        {
            const MixerChannel& ch = g_mix_channels[c];
            if (ch.active && ch.sample == &g_sfx_slots[id])
                return (float)ch.volume / 65536.0f;
        }
        return -1.0f;
    }
};
} // namespace

TEST_F(RefSound, WhistlesOfTheUserReferee)
{
    PlayerInput fire = no_input();
    fire.fire_pressed = 1;
    m.phase = PHASE_KICK_OFF_WAIT;
    update_officials(&m, &fire, REF_DT);
    EXPECT_NEAR(heard(SFX_SHORT_WHISTLE), 0.8f, 1e-3f);
    mix_stop_all();
    update_officials(&m, &fire, REF_DT); // now in play: to the panel
    EXPECT_NEAR(heard(SFX_SHORT_WHISTLE), 0.85f, 1e-3f);
    mix_stop_all();
    m.board_stage = 2;
    m.clock = 46.0f;
    ASSERT_EQ(grade_decision(&m, 4, 0), 1);
    EXPECT_NEAR(heard(SFX_LONG_WHISTLE), 0.9f, 1e-3f);
    EXPECT_LT(heard(SFX_BOO), 0.0f);
}

TEST_F(RefSound, BoosFollowTheCostlyDecisions)
{
    struct Row
    {
        int32_t outcome, points;
        float boo; // -1: none
    } rows[] = {{OUTCOME_WRONG, -10, 0.72f},
                {OUTCOME_WRONG, -9, -1.0f},
                {OUTCOME_MISSED, -10, 0.55f},
                {OUTCOME_MISSED, -6, -1.0f},
                {OUTCOME_RIGHT, 14, -1.0f}};
    for (const Row& r : rows)
    {
        mix_stop_all();
        log_referee_decision(&m, 2, r.outcome, r.points, "X");
        if (r.boo < 0.0f)
        {
            EXPECT_LT(heard(SFX_BOO), 0.0f) << r.points;
        }
        else
        {
            EXPECT_NEAR(heard(SFX_BOO), r.boo, 1e-3f) << r.points;
        }
    }
    // A phantom whistle costs 6 and heat but no boo; a phantom foul boos.
    mix_stop_all();
    open_panel(&m);
    ASSERT_EQ(grade_decision(&m, 0, 0), 1);
    EXPECT_LT(heard(SFX_BOO), 0.0f);
    open_panel(&m);
    ASSERT_EQ(grade_decision(&m, 1, 0), 1);
    EXPECT_NEAR(heard(SFX_BOO), 0.72f, 1e-3f);
}

TEST_F(RefSound, GoalCheckGaspsAndTheReviewWhistles)
{
    m.ball.y = 86.0f;
    m.ball.last_touch_team = 0;
    open_goal_check(&m, 0);
    EXPECT_NEAR(heard(SFX_GASP), 0.72f, 1e-3f);
    mix_stop_all();
    m.replay.held = 30;
    ASSERT_EQ(open_var_review(&m), 1);
    EXPECT_NEAR(heard(SFX_SHORT_WHISTLE), 0.72f, 1e-3f);
}
