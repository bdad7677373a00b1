// Worlds and refereed matches for the referee career tests.
#pragma once
#include "career_fixture.h"
#include "world/referee_career.h"
#include "world/referee_grading.h"
#include "match/match_record.h"
#include "match/match_setup.h"
#include "shell/shell_state.h"

// Nations in every region 0..6: region 0 a pyramid of two tiers, the others a
// top league each (region 5 a second tier only), region 6 the national sides.
inline void referee_world(WorldDb* db)
{
    static const int regions[] = {0, 1, 2, 3, 4, 5, 6};
    static const FixtureLeague leagues[] = {
        {0, 1, 12}, {0, 2, 10}, {1, 1, 10}, {2, 1, 8}, {3, 1, 8}, {4, 1, 8}, {5, 2, 6}, {6, 1, 8},
    };
    fixture_world(db, regions, 7, leagues, 8);
}

class RefWorld : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        referee_world(&g_world_db);
        memset(&g_ref_career, 0, sizeof(g_ref_career));
        g_assignment_cursor = 0;
    }
    void TearDown() override
    {
        world_db_free(&g_world_db);
    }
};

// A refereed match between two clubs with nothing logged yet.
inline void ref_match(MatchRecord* m, int home, int away, int region, int tier)
{
    setup_referee_match(m, &g_world_db, home, away, region, tier, 0.85f, 5);
}

// Logs a decision the way the referee mode does (counters always, the entry
// while there is room).
inline void ref_log(MatchRecord* m, int outcome, int points)
{
    if (outcome == 0)
        m->assessment_right++;
    else if (outcome == 1)
        m->assessment_wrong++;
    else
        m->assessment_missed++;
    if (m->assessment_count < MATCH_ASSESSMENTS)
    {
        AssessmentEntry& e = m->assessment[m->assessment_count++];
        e.minute = 10 + m->assessment_count;
        e.outcome = outcome;
        e.points = points;
        snprintf(e.text, sizeof(e.text), "DECISION %d", m->assessment_count);
    }
}

inline void ref_samples(MatchRecord* m, int total, int ok, int top, int far)
{
    m->samples_total = total;
    m->samples_ok = ok;
    m->samples_top = top;
    m->samples_far = far;
}
