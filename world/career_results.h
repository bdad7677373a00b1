// Manager career: booking a fixture's result and the weekly life of squads.
#pragma once
#include <stdint.h>
#include "world/world_db.h"

struct CareerState;
struct MatchRecord;
struct PressConference;

void apply_played_match(CareerState* c, const MatchRecord* m);
int quick_sim_career_fixture(CareerState* c, PressConference* press);
void record_round_result(CareerState* c, WorldDb* db, int home_goals, int away_goals,
                         int home_shootout, int away_shootout);
void record_career_match(CareerState* c, const char* opponent_name, int own_goals, int opp_goals,
                         int own_shootout, int opp_shootout);
void record_league_result(CareerState* c, int home, int away, int home_goals, int away_goals);
void apply_match_condition(const MatchRecord* m, int* injuries, int* bans);
void recover_squad(CareerState* c, int club);
void recover_league_squads(CareerState* c, int home, int away);
void auto_rotate_squad(CareerState* c);

// Gate income of a home match for a club rating and attendance.
int career_gate_income(int ovr, int attendance, int cup);
