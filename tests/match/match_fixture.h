// match_fixture.h -- a small world and helpers shared by the match tests.
#pragma once

#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include "match/match_record.h"
#include "match/match_setup.h"
#include "match/match_tick.h"
#include "world/world_db.h"

// The built-in two-club world in a root of its own.
struct FallbackWorld
{
    WorldDb db{};
    FallbackWorld()
    {
        if (world_db_alloc(&db))
            world_build_fallback(&db);
    }
    ~FallbackWorld()
    {
        world_db_free(&db);
    }
};

// The match's random state as the program loads with it: taken before main,
// from the generators' constant initial values.
inline const MatchRandomState LOAD_TIME_RANDOM = []
{
    MatchRandomState r{};
    match_random_save(&r);
    return r;
}();

// The match's random sources as the program starts with them, for as long
// as the guard lives: what a test draws never depends on the tests that ran
// before it in the same process, and the state is put back after. The noise
// table counts as one of them: tests fill it by hand to force a draw.
struct PinnedMatchRandom
{
    MatchRandomState saved{};
    uint8_t saved_noise[sizeof(g_ai_noise)]{};
    int32_t saved_noise_ready = 0;
    PinnedMatchRandom()
    {
        match_random_save(&saved);
        memcpy(saved_noise, g_ai_noise, sizeof(saved_noise));
        saved_noise_ready = g_ai_noise_ready;
        restart();
    }
    // Back to the start state, for a test that plays several cases.
    static void restart()
    {
        ai_noise_fill(); // the table the first set-up makes
        match_random_restore(&LOAD_TIME_RANDOM);
    }
    ~PinnedMatchRandom()
    {
        memcpy(g_ai_noise, saved_noise, sizeof(saved_noise));
        g_ai_noise_ready = saved_noise_ready;
        match_random_restore(&saved);
    }
    PinnedMatchRandom(const PinnedMatchRandom&) = delete;
    PinnedMatchRandom& operator=(const PinnedMatchRandom&) = delete;
};

// A suite whose tests play from the random start state, as each would alone
// in its own process.
struct PinnedRandomTest : ::testing::Test
{
    PinnedMatchRandom random;
};

// A computer-versus-computer match between the two built-in clubs.
inline void setup_cpu_match(MatchRecord* m, const WorldDb* db, int32_t minutes, int32_t extra_time)
{
    setup_match(m, db, 0, 1, db->clubs[0].formation, db->clubs[1].formation, CONTROL_CPU,
                CONTROL_CPU, minutes, extra_time);
}

// Nobody can touch the ball this tick: the tests of the clock and the phase
// machine see a match without goals, stoppages or restarts.
inline void keep_ball_untouched(MatchRecord* m)
{
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
            m->teams[t].players[s].touch_cooldown = 1.0f;
}

// Ticks until the phase changes or the budget of ticks runs out; the ticks run.
inline int run_until_phase_changes(MatchRecord* m, float dt, int budget)
{
    int32_t start = m->phase;
    int n = 0;
    while (m->phase == start && n < budget)
    {
        kv_sim_update(m, nullptr, nullptr, dt);
        n++;
    }
    return n;
}

inline bool player_floats_finite(const PlayerState* p)
{
    const float* f = &p->x;
    int count = (int)((const char*)&p->anim - (const char*)&p->x) / (int)sizeof(float);
    for (int i = 0; i < count; i++)
        if (!isfinite(f[i]))
            return false;
    return true;
}
