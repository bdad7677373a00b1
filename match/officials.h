// officials.h -- the referee and his assistants on the pitch.
#pragma once

#include <stdint.h>

#include "match/match_record.h"
#include "shell/shell_state.h"

// How well the referee sees a spot.
enum ViewClass : int32_t
{
    VIEW_FAR = 0,
    VIEW_BLOCKED = 1,
    VIEW_OK = 2,
    VIEW_TOP = 3,
};

// What an assistant's flag says.
enum FlagSignal : int32_t
{
    FLAG_NONE = 0,
    FLAG_OFFSIDE = 1,
    FLAG_THROW_HOME = 2,
    FLAG_THROW_AWAY = 3,
    FLAG_CORNER = 4,
    FLAG_GOAL_KICK = 5,
    FLAG_FOUL = 6,
};

// The officials' start state.
void reset_officials(MatchRecord* match);

// One tick of the officials; the home input steers the referee in referee mode.
void update_officials(MatchRecord* match, const PlayerInput* home_input, float dt);

// The referee's line of sight to a spot (ViewClass 0 Far, 1 Blocked, 2 Ok,
// 3 Top); the distance goes to distance_out when it is not null.
int32_t official_view_class(MatchRecord* match, float x, float y, int32_t offender_team,
                            int32_t offender_slot, int32_t victim_team, int32_t victim_slot,
                            float* distance_out);
