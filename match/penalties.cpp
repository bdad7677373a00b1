// penalties.cpp -- penalty kicks and the shoot-out.
#include "match/penalties.h"

int32_t pick_penalty_taker(const TeamState* team, int32_t scoring)
{
    // Empty until penalties land.
    (void)team;
    (void)scoring;
    return 9;
}

void setup_penalty(MatchRecord* match, int32_t shootout, int32_t team)
{
    // Until penalties land only the phase and the kicking side are set.
    if (!match)
        return;
    match->penalty.kicking_team = team;
    match->phase = shootout ? PHASE_SHOOTOUT : PHASE_PENALTY;
}

void run_penalty(MatchRecord* match, const PlayerInput* home_input, const PlayerInput* away_input,
                 float dt)
{
    // Empty until penalties land.
    (void)match;
    (void)home_input;
    (void)away_input;
    (void)dt;
}
