// still_play.h -- how long a match stands still, and whole matches played
// with a side whose player touches nothing.
//
// A still stretch is live play (phase Play) in which the ball stays within
// STILL_RADIUS of the spot where the stretch began and the other side never
// touches it. Shared by the match tests and tools/match_view, so both
// measure the same thing. Needs no test framework.
#pragma once

#include <math.h>

#include "match/kickoff.h"
#include "match/match_record.h"
#include "match/match_setup.h"
#include "match/match_tick.h"
#include "world/world_db.h"

#define STILL_RADIUS 40.0f

struct StillMeter
{
    float longest = 0.0f;       // seconds
    float longest_clock = 0.0f; // match minute at which the longest stretch began
    float run = 0.0f;
    float start_clock = 0.0f;
    float ax = 0.0f, ay = 0.0f;
    int32_t side = -1;
    bool on = false;

    // After every tick.
    void tick(const MatchRecord* m, float dt)
    {
        if (m->phase != PHASE_PLAY)
        {
            on = false;
            return;
        }
        const BallState* b = &m->ball;
        // The side that has the ball: its owner, else whoever touched it last.
        int32_t holder =
            b->owner_team == 0 || b->owner_team == 1 ? b->owner_team : b->last_touch_team;
        float dx = b->x - ax, dy = b->y - ay;
        if (!on || holder != side || dx * dx + dy * dy > STILL_RADIUS * STILL_RADIUS)
        {
            on = true;
            ax = b->x;
            ay = b->y;
            side = holder;
            run = 0.0f;
            start_clock = m->clock;
            return;
        }
        run += dt;
        if (run > longest)
        {
            longest = run;
            longest_clock = start_clock;
        }
    }
};

// The k-th friendly of a series, set up as the shell sets one up: the clubs
// (with their own formations), the random state, the weather and the hour
// vary with k. `human` gives the home side to the user (PlayAndCoach), the
// away side is the computer's. False when the world has too few clubs.
inline bool set_up_still_friendly(MatchRecord* m, const WorldDb* db, int k, bool human,
                                  int32_t minutes)
{
    const int count = db->club_count;
    if (count < 2 || k < 0)
        return false;
    const int home = (k * 37) % count;
    const int away = (home + 1 + (k * 11) % (count - 1)) % count;
    const uint32_t seed = 0x13579BDFu + 104729u * (uint32_t)k;
    MatchRandomState rs{seed, (uint8_t)(seed >> 24)};
    match_random_restore(&rs);
    const Club* hc = world_club(db, home);
    const Club* ac = world_club(db, away);
    setup_match(m, db, home, away, hc ? hc->formation : 0, ac ? ac->formation : 0,
                human ? CONTROL_PLAY_AND_COACH : CONTROL_CPU, CONTROL_CPU, minutes, 0);
    set_match_conditions(m, k % 4, 13 + k % 9, 0);
    return true;
}

// One match from its set-up (walk-out included) to the end, each side given
// the input the game passes it when no key is down (a zeroed PlayerInput),
// or null for none; `dt` is the frame step. The meter sees every tick.
inline void play_measured_match(MatchRecord* m, const PlayerInput* home, const PlayerInput* away,
                                float dt, StillMeter* meter)
{
    int32_t minutes = m->length_minutes > 0 ? m->length_minutes : 5;
    // Four times the match's length: dead balls, breaks and the walk-out.
    int budget = (int)(4.0f * (float)minutes * 60.0f / dt);
    for (int i = 0; i < budget && m->phase != PHASE_FINISHED; i++)
    {
        kv_sim_update(m, home, away, dt);
        meter->tick(m, dt);
    }
}

// The k-th friendly of the series played whole at 30 steps a second, both
// sides given the input of no key down; the longest still stretch, or -1
// when it could not be set up.
inline float play_still_friendly(MatchRecord* m, const WorldDb* db, int k, bool human,
                                 int32_t minutes, StillMeter* meter)
{
    if (!set_up_still_friendly(m, db, k, human, minutes))
        return -1.0f;
    const PlayerInput none{};
    play_measured_match(m, &none, &none, 1.0f / 30.0f, meter);
    return meter->longest;
}
