// The referee career after a refereed match: the assessor's grade and points,
// trust, fitness, records, the international badge, the season's end with
// its history line, and retirement.
#pragma once
#include "world/referee_career.h"

struct MatchRecord;

// Licence titles by a region's points.
enum LicenceTier
{
    LICENCE_PROBATION = 0,   // below 80
    LICENCE_REGIONAL = 1,    // from 80
    LICENCE_NATIONAL = 2,    // from 180
    LICENCE_CONTINENTAL = 3, // from 280
    LICENCE_ELITE = 4,       // from 400
};

LicenceTier licence_tier(int points);
const char* licence_title(int points);

// Grades a refereed match once (the graded flag makes a second call a no-op).
void grade_referee_match(MatchRecord* m);
// The career after a refereed assignment; works on the world's clubs.
void apply_referee_match(RefCareer* c, WorldDb* db, MatchRecord* m);
