// scene_record.h -- the hand-built match record the scene picture tests start
// from: open play on a clear afternoon, the view on the centre spot.
#pragma once

#include <string.h>

#include "match/match_record.h"

inline void scene_record_afternoon(MatchRecord* m)
{
    memset(m, 0, sizeof(*m));
    m->phase = PHASE_PLAY;
    m->conditions.weather = WEATHER_CLEAR;
    m->conditions.kickoff_hour = 15;
    m->conditions.attendance = 80;
    m->camera_x = 234.0f; // the view's centre on the centre spot (394, 582)
    m->camera_y = 462.0f;
    m->teams[0].strength = 65; // tier 0
    m->teams[0].kit_shirt = 143;
    m->teams[0].kit_second = 255;
    m->teams[1].kit_shirt = 88;
    memcpy(m->teams[0].code, "HOM", 4);
    memcpy(m->nation_code, "ENG", 4);
}
