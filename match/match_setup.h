// match_setup.h -- a fresh match from two clubs of the world, its conditions
// and the weather.
#pragma once

#include <stdint.h>

#include "match/match_record.h"
#include "world/world_db.h"

// Spot fractions and role of each formation slot; slot 0 the goalkeeper.
struct FormationTemplate
{
    float x; // fraction of the pitch width
    float y; // fraction of the distance from the own goal line
    uint32_t role;
};

extern const FormationTemplate g_formation_templates[FORMATION_COUNT][MATCH_TEAM_PLAYERS];

// Clears the match and sets it up for the two clubs, ready for the walk-out.
// Nothing for a null match or world or a world of fewer than two clubs; a
// club index outside the world becomes 0 (home) or 1 (away). A length of 0
// or less is 5 real minutes.
void setup_match(MatchRecord* match, const WorldDb* world, int32_t home_club, int32_t away_club,
                 int32_t home_formation, int32_t away_formation, int32_t home_control,
                 int32_t away_control, int32_t length_minutes, int32_t extra_time);

// Fills one side from its club.
void setup_match_team(TeamState* team, const Club* club, int32_t club_index, int32_t formation,
                      int32_t control, int32_t attack_dir, int32_t alternate_kit,
                      uint8_t other_shirt, int32_t side, int32_t fitness);

// The same with two computer sides and the user as the referee.
void setup_referee_match(MatchRecord* match, const WorldDb* world, int32_t home_club,
                         int32_t away_club, int32_t region, int32_t tier, float reliability,
                         int32_t length_minutes);

void set_match_conditions(MatchRecord* match, int32_t weather, int32_t hour, int32_t minute);

// Weather and kick-off time of a career fixture; each out pointer optional.
void roll_match_conditions(int32_t region, int32_t month, int32_t evening, int32_t importance,
                           uint32_t seed, int32_t* out_weather, int32_t* out_hour,
                           int32_t* out_minute);

const char* weather_name(int32_t weather);
float weather_ball_drag(int32_t weather);
float weather_run_factor(int32_t weather);
float weather_accel_factor(int32_t weather);
float weather_fatigue_factor(int32_t weather, int32_t kickoff_hour);
float player_fitness_factor(const PlayerState* player);
