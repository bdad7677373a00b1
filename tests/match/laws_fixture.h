// laws_fixture.h -- small staged situations in a real g_match for the tests
// of the live ball, the laws, the restarts and the penalties.
#pragma once

#include "match_fixture.h"

#include <string.h>

#include "match/kickoff.h"
#include "match/live_ball.h"

// A computer match past its kick-off, in Play, with every player taken off
// the pitch; a test brings on only the players its situation needs.
struct StagedMatch
{
    FallbackWorld world;
    MatchRecord* m = &g_match;

    explicit StagedMatch(int32_t weather = WEATHER_CLEAR, int32_t minutes = 5,
                         bool empty_pitch = true)
    {
        setup_cpu_match(m, &world.db, minutes, 0);
        set_match_conditions(m, weather, 15, 0);
        start_kick_off(m);
        m->phase = PHASE_PLAY;
        m->tv_goal_replays = 0;
        for (int t = 0; t < 2 && empty_pitch; t++)
            for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
            {
                PlayerState* p = &m->teams[t].players[s];
                p->off_pitch = 1;
                p->x = 44.0f;
                p->y = 582.0f;
            }
        BallState* b = &m->ball;
        memset(b, 0, sizeof(*b));
        b->owner_team = b->owner_player = -1;
        b->last_touch_team = b->last_touch_player = -1;
        b->prev_toucher_team = b->prev_toucher_player = -1;
        b->assist_team = b->assist_player = -1;
        b->aftertouch_team = -1;
        m->offside.armed = 0;
        m->offside.passing_team = -1;
        m->pass.team = m->pass.receiver = -1;
        m->pass.timer = 0.0f;
    }

    // Puts a player on the pitch standing still at a point, facing a direction.
    PlayerState* on(int32_t team, int32_t slot, float x, float y, float fx = 0.0f, float fy = 1.0f)
    {
        PlayerState* p = &m->teams[team].players[slot];
        p->off_pitch = 0;
        p->x = x;
        p->y = y;
        p->vx = p->vy = p->z = p->vz = 0.0f;
        p->facing_x = fx;
        p->facing_y = fy;
        p->touch_cooldown = p->stagger_timer = p->slide_timer = p->dive_timer = 0.0f;
        p->fallen_timer = p->getup_timer = p->shield_timer = 0.0f;
        return p;
    }

    void ball(float x, float y, float z, float vx, float vy, float vz)
    {
        BallState* b = &m->ball;
        b->x = x;
        b->y = y;
        b->z = z;
        b->vx = vx;
        b->vy = vy;
        b->vz = vz;
    }
};

// The match generator's draws from a given state, without touching it.
inline float peek_draw(uint32_t state, int index)
{
    for (int i = 0; i <= index; i++)
        state = state * 1664525u + 1013904223u;
    return (float)(state >> 8) / 16777616.0f;
}

// The first generator state from which the draws satisfy the predicate.
template <typename Pred> inline uint32_t find_state(Pred pred)
{
    for (uint32_t s = 1; s < 2000000u; s++)
        if (pred(s))
            return s;
    return 0;
}

inline void set_rng(uint32_t state)
{
    MatchRandomState r;
    match_random_save(&r);
    r.match_rng = state;
    match_random_restore(&r);
}
