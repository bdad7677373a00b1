// footballers_fixture.h -- a match in open play with the players placed by hand.
#pragma once

#include <string.h>

#include "match/kickoff.h"
#include "match_fixture.h"

// The two built-in clubs kicked off, the phase Play, home attacking toward y 92.
// Every player of both sides is parked far from the action at a known spot, the
// ball loose at the centre spot.
struct OpenPlay : ::testing::Test
{
    FallbackWorld world;
    MatchRecord* m = &g_match;
    PinnedMatchRandom random;

    void SetUp() override
    {
        setup_cpu_match(m, &world.db, 5, 0);
        start_kick_off(m);
        m->phase = PHASE_PLAY;
        m->teams[0].attack_dir = -1;
        m->teams[1].attack_dir = 1;
        for (int t = 0; t < 2; t++)
            for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
            {
                PlayerState* p = &m->teams[t].players[s];
                park(p, 100.0f + 50.0f * (float)s, t == 0 ? 700.0f : 460.0f);
                p->facing_x = 0.0f;
                p->facing_y = (float)m->teams[t].attack_dir;
                p->stamina = 1.0f;
                for (int k = 0; k < SKILL_COUNT; k++)
                    p->skills[k] = 4;
            }
        // Keepers on their lines.
        park(&m->teams[0].players[0], 394.0f, 1062.0f);
        park(&m->teams[1].players[0], 394.0f, 102.0f);
        loose_ball(394.0f, 582.0f);
    }
    static void park(PlayerState* p, float x, float y)
    {
        p->x = x;
        p->y = y;
        p->vx = p->vy = p->z = p->vz = 0.0f;
        p->off_pitch = 0;
        p->fallen_timer = p->stagger_timer = p->slide_timer = p->getup_timer = 0.0f;
        p->touch_cooldown = p->control_timer = p->shield_timer = p->dive_timer = 0.0f;
        p->decision_cooldown = 0.0f;
    }
    void loose_ball(float x, float y, float z = 0.0f)
    {
        BallState* b = &m->ball;
        b->x = x;
        b->y = y;
        b->z = z;
        b->vx = b->vy = b->vz = b->spin = b->dip = 0.0f;
        b->owner_team = b->owner_player = -1;
        m->pass.team = m->pass.receiver = -1;
        m->pass.timer = 0.0f;
    }
    void give_ball(int32_t team, int32_t slot)
    {
        PlayerState* p = &m->teams[team].players[slot];
        loose_ball(p->x + 7.0f * p->facing_x, p->y + 7.0f * p->facing_y);
        m->ball.owner_team = team;
        m->ball.owner_player = slot;
        m->ball.last_touch_team = team;
        m->ball.last_touch_player = slot;
    }
    PlayerState* pl(int32_t team, int32_t slot)
    {
        return &m->teams[team].players[slot];
    }
    float ball_speed() const
    {
        return sqrtf(m->ball.vx * m->ball.vx + m->ball.vy * m->ball.vy);
    }
};
