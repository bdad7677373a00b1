// match_random_pin.h -- a test that sets up or plays a match starts from the
// match's random state as the program loaded it, and puts back the state it
// found. Every set-up and every tick moves the generators on: run after
// other tests, a match would otherwise play differently than it does alone.
#pragma once

#include "match/match_record.h"

// Taken before main, from the generators' constant initial values.
inline const MatchRandomState LOAD_TIME_RANDOM = []
{
    MatchRandomState r{};
    match_random_save(&r);
    return r;
}();

struct MatchRandomPin
{
    MatchRandomState found{};

    MatchRandomPin()
    {
        match_random_save(&found);
        match_random_restore(&LOAD_TIME_RANDOM);
    }
    ~MatchRandomPin()
    {
        match_random_restore(&found);
    }

    MatchRandomPin(const MatchRandomPin&) = delete;
    MatchRandomPin& operator=(const MatchRandomPin&) = delete;
};
