// restarts.cpp -- stoppages, restarts and bookings.
#include "match/restarts.h"

void call_stoppage(MatchRecord* match, int32_t kind, int32_t restart_phase, int32_t restart_team,
                   float spot_x, float spot_y, const char* label, const char* headline,
                   const char* detail, int32_t offender_team, int32_t offender_slot,
                   int32_t victim_team, int32_t victim_slot, int32_t card, float ref_target_x,
                   float ref_target_y)
{
    // Empty until stoppages land.
    (void)match;
    (void)kind;
    (void)restart_phase;
    (void)restart_team;
    (void)spot_x;
    (void)spot_y;
    (void)label;
    (void)headline;
    (void)detail;
    (void)offender_team;
    (void)offender_slot;
    (void)victim_team;
    (void)victim_slot;
    (void)card;
    (void)ref_target_x;
    (void)ref_target_y;
}

void run_stoppage(MatchRecord* match, float dt)
{
    // Empty until stoppages land.
    (void)match;
    (void)dt;
}

void take_restart(MatchRecord* match)
{
    // Empty until restarts land.
    (void)match;
}

int32_t place_restart(MatchRecord* match, int32_t restart_phase, int32_t team, float spot_x,
                      float spot_y, const char* label)
{
    // Empty until restarts land.
    (void)match;
    (void)restart_phase;
    (void)team;
    (void)spot_x;
    (void)spot_y;
    (void)label;
    return 0;
}

int32_t book_player(MatchRecord* match, int32_t team, int32_t slot, int32_t card, float spot_x,
                    float spot_y, char* text_out)
{
    // Empty until bookings land.
    (void)match;
    (void)team;
    (void)slot;
    (void)card;
    (void)spot_x;
    (void)spot_y;
    if (text_out)
        text_out[0] = 0;
    return 0;
}
