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
        int32_t holder = b->owner_team == 0 || b->owner_team == 1 ? b->owner_team
                                                                     : b->last_touch_team;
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
