// Whole computer-versus-computer matches over many seeds: goals are scored,
// possession and shots are plausible, and the same seed and step give the
// same match twice.
#include <stdio.h>
#include <string.h>

#include "match/kickoff.h"
#include "platform/hash.h"
#include "match_fixture.h"

// Two runs count as identical only if memcmp finds this whole struct equal. That makes the float
// statistics, clock, phase and state hash all part of the bitwise comparison.
struct MatchSummary
{
    int32_t goals[2];
    int32_t shots[2];
    int32_t on_target[2];
    float possession[2];
    int32_t fouls[2];
    int32_t corners[2];
    float clock;
    int32_t phase;
    uint32_t hash;
};

// FNV-1a over the players and the ball, so two runs can be compared whole.
static uint32_t hash_match(const MatchRecord* m)
{
    // Each player contributes the 8 floats' worth of bytes that start at x, plus stamina. The ball
    // contributes its first 9 floats' worth of bytes. Which fields are covered therefore depends
    // on the field order in PlayerState and BallState.
    uint32_t h = HASH_FNV1A_BASIS;
    auto mix = [&h](const void* data, size_t n) { h = hash_fnv1a_more(h, data, n); };
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            const PlayerState* p = &m->teams[t].players[s];
            mix(&p->x, sizeof(float) * 8);
            mix(&p->stamina, sizeof(float));
        }
    mix(&m->ball, sizeof(float) * 9);
    return h;
}

static MatchSummary play_match(const WorldDb* db, uint32_t seed, int32_t weather, float dt,
                               int32_t minutes)
{
    // The random state is seeded from the seed, with its top byte as the second field; for
    // 0x2468ACE1 that byte is 0x24. This happens before setup_match, so each match depends only on
    // the seed, weather, step and length.
    MatchRandomState rs{seed, (uint8_t)(seed >> 24)};
    match_random_restore(&rs);
    setup_match(&g_match, db, 0, 1, db->clubs[0].formation, db->clubs[1].formation, CONTROL_CPU,
                CONTROL_CPU, minutes, 0);
    set_match_conditions(&g_match, weather, 15, 0);
    start_kick_off(&g_match);
    // The budget is four times the ticks of the real minutes. For 5 minutes at dt 1/30 that is 4 *
    // 5 * 60 * 30 = 36000 ticks, or 20 simulated minutes. The loop stops earlier at full time.
    int budget = (int)(4.0f * (float)minutes * 60.0f / dt);
    for (int i = 0; i < budget && g_match.phase != PHASE_FINISHED; i++)
        kv_sim_update(&g_match, nullptr, nullptr, dt);
    MatchSummary r{};
    for (int t = 0; t < 2; t++)
    {
        const TeamState& s = g_match.teams[t];
        r.goals[t] = s.goals;
        r.shots[t] = s.shots;
        r.on_target[t] = s.shots_on_target;
        r.possession[t] = s.possession;
        r.fouls[t] = s.fouls;
        r.corners[t] = s.corners;
    }
    r.clock = g_match.clock;
    r.phase = g_match.phase;
    r.hash = hash_match(&g_match);
    return r;
}

TEST(FootballersSoak, WholeMatchesScoreAndRepeat)
{
    FallbackWorld w;
    MatchRandomState saved{};
    // play_match reseeds the global match random state, so it is saved here and restored at the
    // end for the tests that run afterwards.
    match_random_save(&saved);
    const int MATCHES = 8;
    int goals = 0, shots = 0;
    for (int i = 0; i < MATCHES; i++)
    {
        // The seeds are 7919 apart, and i % 4 cycles the weather through 0 to 3, so eight matches
        // play each weather twice.
        uint32_t seed = 0x2468ACE1u + 7919u * (uint32_t)i;
        MatchSummary a = play_match(&w.db, seed, i % 4, 1.0f / 30.0f, 5);
        EXPECT_EQ(a.phase, PHASE_FINISHED) << i;
        // The clock reads 90 at full time even though the match takes 5 real minutes, since
        // minutes sets how long the 90 take.
        EXPECT_FLOAT_EQ(a.clock, 90.0f) << i;
        float total = a.possession[0] + a.possession[1];
        ASSERT_GT(total, 0.0f);
        for (int t = 0; t < 2; t++)
        {
            // Neither side may hold four fifths of the possession or more.
            EXPECT_GT(a.possession[t] / total, 0.2f) << i;
            EXPECT_GE(a.shots[t], a.on_target[t]);
            EXPECT_GE(a.on_target[t] + 1, a.goals[t]); // an own goal counts no shot
        }
        EXPECT_GE(a.shots[0] + a.shots[1], 4) << i;
        EXPECT_LE(a.shots[0] + a.shots[1], 80) << i;
        goals += a.goals[0] + a.goals[1];
        shots += a.shots[0] + a.shots[1];
        printf("[ soak ] seed %08x weather %d: %d-%d, shots %d-%d (on target %d-%d), "
               "possession %.0f%%, fouls %d-%d, corners %d-%d\n",
               seed, i % 4, a.goals[0], a.goals[1], a.shots[0], a.shots[1], a.on_target[0],
               a.on_target[1], 100.0f * a.possession[0] / total, a.fouls[0], a.fouls[1],
               a.corners[0], a.corners[1]);
        // Only the first two matches are replayed with the same seed, weather and step. Their
        // summaries must then be equal byte for byte, hash included.
        if (i < 2)
        {
            MatchSummary b = play_match(&w.db, seed, i % 4, 1.0f / 30.0f, 5);
            EXPECT_EQ(memcmp(&a, &b, sizeof a), 0) << "seed " << seed;
        }
    }
    printf("[ soak ] %d matches: %.2f goals and %.1f shots a match\n", MATCHES,
           (float)goals / MATCHES, (float)shots / MATCHES);
    EXPECT_GT(goals, 0);
    // Restores the random state saved at the start.
    match_random_restore(&saved);
}
