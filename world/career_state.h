// The manager career: one record saved whole into the career slots, the
// start of a career, the set-up of each season and the values derived from it.
#pragma once
#include <stdint.h>
#include <stddef.h>
#include "world/world_db.h"
#include "world/calendar.h"
#include "world/career_market.h"
#include "world/career_season.h"

// "KVC9" with 'K' in the most significant byte: the file reads 9, C, V, K.
constexpr uint32_t CAREER_MAGIC =
    ((uint32_t)'K' << 24) | ((uint32_t)'V' << 16) | ((uint32_t)'C' << 8) | (uint32_t)'9';

// Bounds both the league table and the schedule arrays. simulate_league_table clamps a saved
// table_size to it and fills at most this many rows for any league, so a league with more clubs is
// cut to its first 32 in index order.
constexpr int CAREER_MAX_TABLE = 32;
// The width of each of the two status lines, terminator included.
constexpr int CAREER_STATUS_LEN = 64;

// One club's standing. book_result is the only writer shown: it gives 3 points for a win and 1 for
// a draw, and keeps played equal to won + drawn + lost.
struct LeagueTableRow
{
    // An index into db->clubs, not a league-relative slot. Rows are built from league_clubs, which
    // writes club indices, and quick_result reads db->clubs[club].
    int32_t club;
    int32_t played;
    int32_t won;
    int32_t drawn;
    int32_t lost;
    int32_t goals_for;
    int32_t goals_against;
    int32_t points;
};
// Eight 4-byte fields give 32 bytes. Any field added here changes every saved table and trips this
// check.
static_assert(sizeof(LeagueTableRow) == 32, "LeagueTableRow is part of the save files");

// Twenty-six int32 fields, 104 bytes. For the career's own continental cup,
// simulate_continental_cup copies the first 16 >> cup_round entries of clubs as the clubs still in
// it.
struct CupBracket
{
    int32_t clubs[16];     // in pairs; winners packed to the front after each round
    int32_t due[4];        // league rounds to be played before each cup round
    int32_t next_is_cup;   // the next fixture is a cup tie
    int32_t next_opponent; // -1 when there is no fixture
    int32_t own_home;
    int32_t year, month, day; // the career's current date
};
static_assert(sizeof(CupBracket) == 26 * 4, "CupBracket is part of the save files");

// The whole career, saved and loaded as raw bytes. The static_asserts below pin its size and the
// offsets of its key fields, so a reordered, resized or added field fails to compile until the
// asserts, and with them the save format, are changed together.
struct CareerState
{
    uint32_t magic;
    // When zero, simulate_league_table and simulate_continental_cup ignore the record and build
    // every table and bracket from world data alone.
    int32_t active;
    char manager_name[20];
    int32_t season;
    int32_t year;
    // A club index. build_press_conference compares it with each match team's club to find the
    // manager's side, and takes the second team when the first does not match.
    int32_t own_club;
    // A league index, as league_tier and simulate_league_table read it. That league's table is
    // taken from the table field rather than simulated.
    int32_t own_league;
    int32_t region;
    int32_t match_mode; // ControlMode 0, 1 or 3
    int32_t formation;
    int32_t match_minutes;
    int32_t budget;
    // answer_press_question clamps to 25..99, turning a result of 100 or more into 99, and raises
    // best_reputation to match.
    int32_t reputation;   // 25..99
    int32_t confidence;   // 10..100
    int32_t fan_approval; // 5..100
    int32_t expectation;  // 30..88
    int32_t attendance;   // 35..100
    // Unlike the neighbouring fields, these carry no stated range.
    int32_t gate_income;
    int32_t fan_anger;
    int32_t matches;
    int32_t wins;
    int32_t draws;
    int32_t losses;
    int32_t league_titles;
    int32_t cups_won;
    // The number of valid rows in table. It is clamped to 0..CAREER_MAX_TABLE whenever the table
    // is copied out.
    int32_t table_size;
    // Caps how many rounds the simulated tables of other leagues play. With 20 clubs the cap is
    // 38, the 2 * 20 - 2 rounds of a double round robin.
    int32_t rounds_played;
    int32_t rounds;
    LeagueTableRow table[CAREER_MAX_TABLE];
    int32_t schedule[CAREER_MAX_TABLE];
    // Used as a shift of 16. Rounds 0..3 leave 16, 8, 4 and 2 clubs, and 4 gives 16 >> 4 = 1,
    // which simulate_continental_cup raises to 2, so the finalists stay listed after the final.
    int32_t cup_round; // 0..3, 4 after the final
    int32_t in_cup;
    CupBracket cup;
    // Three bytes and pad fill one 4-byte word, keeping news at offset 1396 as asserted.
    uint8_t weather;
    uint8_t kickoff_hour;
    uint8_t kickoff_minute;
    uint8_t pad;
    NewsEntry news[NEWS_LOG_SIZE];
    int32_t news_count;
    TransferListing listings[CAREER_MAX_LISTINGS];
    int32_t listing_count;
    JobOffer offers[CAREER_MAX_OFFERS];
    int32_t offer_count;
    YouthProspect prospects[CAREER_PROSPECTS];
    int32_t prospect_count;
    int32_t scout_trips;
    char status[2][CAREER_STATUS_LEN];
    int32_t final_position;
    int32_t prize_money;
    int32_t champion;
    int32_t cup_won;
    int32_t moved; // +1 promoted, -1 relegated
    char moved_league[32];
    int32_t summer_retired;
    int32_t summer_youth;
    // Eight names of 24 bytes, split as the comment gives, which places total_retired at 4788 +
    // 192 = 4980.
    char summer_names[8][24]; // 0..3 retired, 4..7 promoted
    int32_t total_retired;
    int32_t total_sold_or_promoted;
    int32_t season_closed;
    int32_t total_goals_for;
    int32_t total_goals_against;
    int32_t win_streak;
    int32_t best_streak;
    int32_t best_position;
    int32_t most_points;
    int32_t most_points_year;
    int32_t most_wins;
    int32_t most_goals;
    int32_t best_reputation;
    int32_t clubs_managed;
    int32_t promotions;
    int32_t relegations;
    int32_t biggest_margin;
    char biggest_win[28];
    SeasonHistoryEntry history[CAREER_MAX_HISTORY];
    int32_t history_count;
    // The generator state. career_draw advances it, while the press conference only mixes it into
    // a hash without changing it. Keeping it in the saved record makes the draws after a load
    // continue the same sequence.
    uint32_t rng;
};
static_assert(sizeof(CareerState) == 8284, "CareerState is saved byte for byte");
static_assert(offsetof(CareerState, manager_name) == 8, "CareerState layout");
static_assert(offsetof(CareerState, table_size) == 116, "CareerState layout");
static_assert(offsetof(CareerState, table) == 128, "CareerState layout");
static_assert(offsetof(CareerState, schedule) == 1152, "CareerState layout");
static_assert(offsetof(CareerState, cup_round) == 1280, "CareerState layout");
static_assert(offsetof(CareerState, cup) == 1288, "CareerState layout");
static_assert(offsetof(CareerState, weather) == 1392, "CareerState layout");
static_assert(offsetof(CareerState, news) == 1396, "CareerState layout");
static_assert(offsetof(CareerState, news_count) == 2788, "CareerState layout");
static_assert(offsetof(CareerState, listings) == 2792, "CareerState layout");
static_assert(offsetof(CareerState, listing_count) == 4136, "CareerState layout");
static_assert(offsetof(CareerState, offers) == 4140, "CareerState layout");
static_assert(offsetof(CareerState, offer_count) == 4300, "CareerState layout");
static_assert(offsetof(CareerState, prospects) == 4304, "CareerState layout");
static_assert(offsetof(CareerState, prospect_count) == 4592, "CareerState layout");
static_assert(offsetof(CareerState, scout_trips) == 4596, "CareerState layout");
static_assert(offsetof(CareerState, status) == 4600, "CareerState layout");
static_assert(offsetof(CareerState, final_position) == 4728, "CareerState layout");
static_assert(offsetof(CareerState, moved_league) == 4748, "CareerState layout");
static_assert(offsetof(CareerState, summer_retired) == 4780, "CareerState layout");
static_assert(offsetof(CareerState, summer_names) == 4788, "CareerState layout");
static_assert(offsetof(CareerState, total_retired) == 4980, "CareerState layout");
static_assert(offsetof(CareerState, season_closed) == 4988, "CareerState layout");
static_assert(offsetof(CareerState, best_position) == 5008, "CareerState layout");
static_assert(offsetof(CareerState, best_reputation) == 5028, "CareerState layout");
static_assert(offsetof(CareerState, biggest_margin) == 5044, "CareerState layout");
static_assert(offsetof(CareerState, biggest_win) == 5048, "CareerState layout");
static_assert(offsetof(CareerState, history) == 5076, "CareerState layout");
static_assert(offsetof(CareerState, history_count) == 8276, "CareerState layout");
static_assert(offsetof(CareerState, rng) == 8280, "CareerState layout");

// The one career record the game works on. competitions.cpp reaches world data through g_world_db
// in the same way.
extern CareerState g_career;

// One step of the career's generator; the new state is the draw.
inline uint32_t career_draw(CareerState* c)
{
    // Unsigned arithmetic wraps modulo 2^32, so the step is defined for every state, including 0.
    c->rng = c->rng * 1664525u + 1013904223u;
    return c->rng;
}

void start_manager_career(CareerState* c, WorldDb* db, int club, int match_mode, int minutes,
                          const char* manager_name);
void start_season(CareerState* c, WorldDb* db);
int round_robin_pairings(const CareerState* c, int round, int32_t* home, int32_t* away);
void make_cup_draw(CareerState* c, WorldDb* db);
void find_next_fixture(CareerState* c);
void roll_next_match_conditions(CareerState* c);
void update_attendance(CareerState* c);

const char* manager_title(int reputation);
const char* fan_mood_name(int fan_approval);
int league_position(const CareerState* c);

// Both status lines at once (bounded; a line longer than its field is cut).
void career_status(CareerState* c, const char* line1, const char* line2);
// Appends a news entry dated with the career's current date.
void career_news(CareerState* c, int kind, const char* text);
