// match_crowd_test.cpp -- the crowd heard during live play on the match
// screen: chants started on voice 7 and their loudness kept up to date.
#include "match_day_fixture.h"

class MatchCrowd : public MatchDay
{
  protected:
    uint8_t chant_data[CHANT_SLOTS][64];

    void SetUp() override
    {
        MatchDay::SetUp();
        for (int i = 0; i < CHANT_SLOTS; i++)
        {
            memset(&g_chant_slots[i], 0, sizeof(WavSample));
            memset(chant_data[i], 128, sizeof(chant_data[i]));
            g_chant_slots[i].data = chant_data[i];
            g_chant_slots[i].length = sizeof(chant_data[i]);
            g_chant_slots[i].data_size = sizeof(chant_data[i]);
            g_chant_slots[i].sample_rate = 22050;
        }
    }

    void TearDown() override
    {
        mix_stop_all();
        for (int i = 0; i < CHANT_SLOTS; i++)
            memset(&g_chant_slots[i], 0, sizeof(WavSample));
        MatchDay::TearDown();
    }

    // The chant voice 7 plays, -1 when it plays none.
    static int chant_on_voice_7(void)
    {
        const MixerChannel& c = g_mix_channels[CHANT_CHANNEL];
        if (!c.active)
            return -1;
        for (int i = 0; i < CHANT_SLOTS; i++)
            if (c.sample == &g_chant_slots[i])
                return i;
        return -1;
    }

    static bool live_phase(void)
    {
        const int32_t p = g_match.phase;
        return p == PHASE_PLAY || p == PHASE_KICK_OFF_WAIT ||
               (p >= PHASE_THROW_IN && p <= PHASE_OFFSIDE_FREE_KICK);
    }
};

// Live frames only (no presentation phase, no pause): whatever the crowd does
// here comes from the live match frame.
TEST_F(MatchCrowd, LivePlayStartsChantsAndKeepsTheirLoudnessUpToDate)
{
    enter_friendly();
    kick_off();
    ASSERT_TRUE(run_until_phase(PHASE_PLAY, 200));

    struct Round
    {
        const char* what;
        int home_goals;
        int away_goals;
    } rounds[] = {
        {"level", 0, 0},
        {"home side behind", 0, 2},
        {"home side well ahead", 3, 0},
    };
    for (const Round& r : rounds)
    {
        // The crowd falls silent; within two seconds of live play it sings.
        g_match.teams[0].goals = r.home_goals;
        g_match.teams[1].goals = r.away_goals;
        mix_stop_all();
        int chant = -1;
        for (int i = 0; i < 40 && chant < 0; i++)
        {
            ASSERT_TRUE(live_phase()) << r.what << ": phase " << g_match.phase;
            frame({}, 0.05f);
            chant = chant_on_voice_7();
        }
        ASSERT_GE(chant, 0) << r.what << ": no chant started in live play";
        EXPECT_EQ(g_chant_active, 1) << r.what;
        EXPECT_EQ(g_last_chant, chant) << r.what;
        const float volume = g_mix_channels[CHANT_CHANNEL].volume / 65536.0f;
        EXPECT_GE(volume, 0.16f) << r.what;
        EXPECT_LE(volume, 0.76f) << r.what;

        // Turned right down by hand, the next live frame brings it back to
        // the level of the match.
        mix_set_channel7(0, 0);
        frame({}, 0.05f);
        ASSERT_TRUE(live_phase()) << r.what;
        EXPECT_EQ(chant_on_voice_7(), chant) << r.what << ": the chant plays on";
        EXPECT_GE(g_mix_channels[CHANT_CHANNEL].volume / 65536.0f, 0.16f) << r.what;
    }
}
