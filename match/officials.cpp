// officials.cpp -- the referee and his assistants on the pitch.
#include "match/officials.h"

void reset_officials(MatchRecord* match)
{
    if (!match)
        return;
    OfficialsState* o = &match->officials;
    o->ref_x = 352.0f;
    o->ref_y = 558.0f;
    o->ref_vx = 0.0f;
    o->ref_vy = 0.0f;
    o->ref_facing_x = 1.0f;
    o->ref_facing_y = 0.0f;
    o->ref_energy = 1.0f;
    o->card_signal = 0;
    o->card_signal_timer = 0.0f;
    o->whistle_timer = 0.0f;
    o->heat = 15.0f;
    o->attention_timer = 0.0f;
    o->assistant1_x = 70.0f;
    o->assistant1_y = 337.0f;
    o->assistant2_x = 718.0f;
    o->assistant2_y = 827.0f;
    for (int i = 0; i < 2; i++)
    {
        o->flag_timers[i] = 0.0f;
        o->flag_signals[i] = 0;
    }
    // A reliability set before (the referee-mode set-up) stays.
    if (o->assistant_reliability < 0.5f)
        o->assistant_reliability = 0.85f;
}

void update_officials(MatchRecord* match, const PlayerInput* home_input, float dt)
{
    // Empty until the officials on the pitch land.
    (void)match;
    (void)home_input;
    (void)dt;
}
