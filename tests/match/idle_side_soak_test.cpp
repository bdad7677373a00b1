// Whole friendlies in which the user touches nothing: his side plays badly
// and loses, but play never stands still for long.
#include <stdio.h>

#include "match_fixture.h"
#include "still_play.h"

// The series holds every kind of stand-still seen in such matches, each at
// least once. The sanitizer tree runs the match about eight times slower
// and plays the head of the series, an eighth of it, in the same time:
// every path of the match there, not every kind of stand-still.
static const int IDLE_SERIES = 260;
#if defined(__SANITIZE_ADDRESS__)
static const int IDLE_MATCHES = IDLE_SERIES / 8;
#else
static const int IDLE_MATCHES = IDLE_SERIES;
#endif

// The user's keeper alone holds the ball 5.5 s before he must let go.
static const float STILL_BOUND = 15.0f;

TEST(IdleSideSoak, PlayNeverStandsStillWhenTheUserTouchesNothing)
{
    FallbackWorld w;
    MatchRandomState saved{};
    match_random_save(&saved);
    int goals[2] = {0, 0};
    float worst = 0.0f;
    int worst_match = -1;
    for (int k = 0; k < IDLE_MATCHES; k++)
    {
        StillMeter meter;
        const float still = play_still_friendly(&g_match, &w.db, k, true, 3, &meter);
        ASSERT_GE(still, 0.0f);
        EXPECT_EQ(g_match.phase, PHASE_FINISHED) << "match " << k;
        EXPECT_LT(still, STILL_BOUND)
            << "match " << k << ": play stood still from minute " << meter.longest_clock;
        goals[0] += g_match.teams[0].goals;
        goals[1] += g_match.teams[1].goals;
        if (still > worst)
        {
            worst = still;
            worst_match = k;
        }
    }
    printf("[ idle ] %d matches: goals %d-%d, longest still %.1f s (match %d)\n", IDLE_MATCHES,
           goals[0], goals[1], worst, worst_match);
    // Nobody plays for the idle side: it loses.
    EXPECT_GT(goals[1], goals[0]);
    match_random_restore(&saved);
}
