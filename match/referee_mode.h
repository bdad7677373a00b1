// referee_mode.h -- the user as referee: incidents and decision grading.
#pragma once

#include <stdint.h>

#include "match/match_record.h"
#include "match/officials.h"

// What the laws, the players or a goal raise for the user to decide.
enum IncidentKind : int32_t
{
    INCIDENT_NONE = 0,
    INCIDENT_CLEAN_TACKLE = 1,
    INCIDENT_CARELESS_FOUL = 2,
    INCIDENT_RECKLESS_FOUL = 3,
    INCIDENT_SERIOUS_FOUL = 4,
    INCIDENT_DIVE = 5,
    INCIDENT_OFFSIDE = 6,
    INCIDENT_TIGHT_ONSIDE = 7,
    INCIDENT_THROW_IN = 8,
    INCIDENT_GOAL_LINE = 9,
    INCIDENT_GOAL = 10,
};

// Which panel the whistle opened.
enum DecisionContext : int32_t
{
    DECISION_INCIDENT = 0,
    DECISION_BALL_OUT = 1,
    DECISION_GOAL_CHECK = 2,
};

enum DecisionOutcome : int32_t
{
    OUTCOME_RIGHT = 0,
    OUTCOME_WRONG = 1,
    OUTCOME_MISSED = 2,
};

// Appends an assessment entry (while the log has room) and moves the heat;
// a null text is empty.
void log_referee_decision(MatchRecord* match, int32_t kind, int32_t outcome, int32_t points,
                          const char* text);

// Grades the pending incident as allowed to go on; ball-out and goal
// incidents stay pending.
void grade_play_on(MatchRecord* match);

// Grades the panel's decision and carries it out. Verdicts: incident 0 play
// on, 1 foul by home, 2 foul by away, 3 offside, 4 end of period; ball out
// the team given the restart; goal check 0 goal stands, 1 offside, 2 foul.
// Card 0 none, 1 yellow, 2 red (fouls only). Returns 0 and changes nothing
// outside referee mode, outside DecisionFreeze or for an argument out of range.
int32_t grade_decision(MatchRecord* match, int32_t verdict, int32_t card);

// Referee mode: a ball in the net waits for the user's goal check.
void open_goal_check(MatchRecord* match, int32_t scoring_team);

// Opens the decision panel at its first step with the context and the
// pre-selected choice for the pending incident. from_var: the review was
// opened straight from play (an offside is then always pre-selected and the
// flags are not consulted).
void referee_open_panel(MatchRecord* match, int32_t from_var);
