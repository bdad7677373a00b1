// World competitions: simulated league tables and continental cups that fit
// the career's calendar, the pyramid lookups and the cup names. Nothing here
// is stored: every table and bracket is recomputed from fixed seeds.
#pragma once
#include <stdint.h>
#include "world/world_db.h"

struct CareerState;
struct LeagueTableRow;

// Fills at most 32 rows; returns their number.
int simulate_league_table(const CareerState* c, const WorldDb* db, int league, int full,
                          LeagueTableRow* rows);
// Fills the clubs still in the cup (at most 16); returns their number.
int simulate_continental_cup(const CareerState* c, const WorldDb* db, int region, int32_t* clubs,
                             int32_t* rounds_played);
// Clubs moving between the league and the one above (up 1) or below (up 0).
int promotion_places(int league, int up);
int league_by_tier_offset(int league, int delta);
int weakest_club_of_league(const WorldDb* db, int league);
const char* continental_cup_name(int region);
// A knockout round by its index: 0 the round of 16 up to 3 the final.
const char* cup_round_name(int32_t round);

// Clubs whose current league is the league's id, in index order (at most max).
int league_clubs(const WorldDb* db, int league, int32_t* out, int max);
// The region of a league's nation, -1 when league or nation is invalid.
int league_region(const WorldDb* db, int league);
// Same exchange sort as the tables use (ovr_tiebreak adds the rating rule).
void sort_table_rows(const WorldDb* db, LeagueTableRow* rows, int n, int ovr_tiebreak);
