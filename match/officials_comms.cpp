// officials_comms.cpp -- the officials' headset lines and the VAR review.
#include "match/officials_comms.h"

void compose_officials_lines(MatchRecord* match)
{
    // Empty until the headset lines land.
    (void)match;
}

void tick_officials_comms(MatchRecord* match, float dt)
{
    // Empty until the headset lines land.
    (void)match;
    (void)dt;
}

int32_t open_var_review(MatchRecord* match)
{
    // Empty until the VAR review lands.
    (void)match;
    return 0;
}
