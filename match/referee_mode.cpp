// referee_mode.cpp -- the user as referee: incidents and decision grading.
#include "match/referee_mode.h"

void grade_play_on(MatchRecord* match)
{
    // Empty until decision grading lands.
    (void)match;
}
