// referee_fixture.h -- a referee-mode match and helpers for the officials' tests.
#pragma once

#include <string.h>

#include "match/kickoff.h"
#include "match/officials.h"
#include "match/officials_comms.h"
#include "match/referee_mode.h"
#include "match_fixture.h"

static const float REF_DT = 1.0f / 60.0f;

// A referee-mode match between the two built-in clubs, at the kick-off.
inline void setup_ref_match(MatchRecord* m, const WorldDb* db, int32_t minutes = 5)
{
    setup_referee_match(m, db, 0, 1, 0, 1, 0.85f, minutes);
    start_kick_off(m);
}

// Everybody along the left touchline, out of every sight line across the pitch.
inline void line_up_on_touchline(MatchRecord* m)
{
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            PlayerState* p = &m->teams[t].players[s];
            p->x = 76.0f;
            p->y = 110.0f + 42.0f * (float)s + 470.0f * (float)t;
            p->vx = p->vy = 0.0f;
            p->fallen_timer = 0.0f;
        }
}

// Play with the referee at (394, 582), the ball still at his feet's distance.
inline void open_play(MatchRecord* m)
{
    m->phase = PHASE_PLAY;
    line_up_on_touchline(m);
    m->officials.ref_x = 394.0f;
    m->officials.ref_y = 582.0f;
    m->ball.x = 394.0f;
    m->ball.y = 420.0f;
    m->ball.z = 0.0f;
    m->ball.vx = m->ball.vy = m->ball.vz = 0.0f;
    m->ball.owner_team = -1;
    m->ball.owner_player = -1;
}

// A pending incident raised by hand, as the laws would.
inline void pend_incident(MatchRecord* m, int32_t kind, int32_t off_team, int32_t off_player,
                          int32_t vic_team, int32_t vic_player, float x, float y)
{
    Incident* inc = &m->incident;
    memset(inc, 0, sizeof(*inc));
    inc->pending = 1;
    inc->kind = kind;
    inc->offender_team = off_team;
    inc->offender_player = off_player;
    inc->victim_team = vic_team;
    inc->victim_player = vic_player;
    inc->spot_x = x;
    inc->spot_y = y;
    inc->assistant = y < 582.0f ? 0 : 1;
    inc->assistant_call = vic_team;
    inc->decision_timer = kind >= INCIDENT_THROW_IN ? 999.0f : 3.4f;
    inc->view = VIEW_OK;
    m->var_used = 0;
}

// The panel open on the pending incident, as after the whistle.
inline void open_panel(MatchRecord* m)
{
    m->phase = PHASE_DECISION_FREEZE;
    referee_open_panel(m, 0);
}

inline PlayerInput no_input()
{
    PlayerInput in;
    memset(&in, 0, sizeof(in));
    return in;
}
