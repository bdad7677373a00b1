// quick_result.h -- the result of every match not played live, from the two
// clubs' ratings and a seed alone: the same clubs and seed always give the
// same result.
#pragma once

#include <stdint.h>

#include "world/world_db.h"

struct QuickResult
{
    int32_t home_goals;
    int32_t away_goals;
    int32_t home_shots;
    int32_t away_shots;
    int32_t home_possession; // percent, 26..74
};

// An absent club counts as rated 75. Fills out and returns the home
// possession; with no out it does nothing and returns 0.
int32_t quick_result(const Club* home, const Club* away, uint32_t seed, QuickResult* out);
