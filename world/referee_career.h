// The referee career: one record saved whole into the referee slots, the
// weekly board of six assignments and the set-up of an assigned match.
#pragma once
#include <stdint.h>
#include <stddef.h>
#include "world/world_db.h"
#include "world/calendar.h"

// "KVR7" with 'K' in the most significant byte: the file reads 7, R, V, K.
constexpr uint32_t REF_CAREER_MAGIC =
    ((uint32_t)'K' << 24) | ((uint32_t)'V' << 16) | ((uint32_t)'R' << 8) | (uint32_t)'7';

constexpr int REF_REGIONS = 6;         // the confederations 0..5
constexpr int REF_WORLD_REGION = 6;    // a world assignment
constexpr int REF_BOARD_SIZE = 6;      // assignments a week
constexpr int REF_SEASONS = 50;        // retirement after the last
constexpr int REF_SEASON_MATCHES = 12; // matches a season
constexpr int REF_MAX_HISTORY = 50;    // season lines kept
constexpr int REF_STATUS_LEN = 64;
constexpr int REF_POINTS_MAX = 999;

struct RefAssignment
{
    int32_t home; // club index
    int32_t away;
    int32_t region;    // 0..5, or 6 for the world
    int32_t tier;      // 1..4
    float reliability; // chance the assistants' calls are right
    uint8_t weather;   // Weather
    uint8_t kickoff_hour;
    uint8_t kickoff_minute; // 0 or 30
    uint8_t day;            // days after the current date
    char competition[32];
};
static_assert(sizeof(RefAssignment) == 56, "RefAssignment is part of the referee save files");
static_assert(offsetof(RefAssignment, weather) == 20, "RefAssignment layout");
static_assert(offsetof(RefAssignment, competition) == 24, "RefAssignment layout");

// One finished season. Counters above 255 are kept as 255.
struct RefSeasonLine
{
    int16_t year;
    uint8_t season;
    uint8_t matches;
    uint8_t right;
    uint8_t wrong;
    uint8_t missed;
    uint8_t yellows;
    uint8_t reds;
    uint8_t badge;
    int16_t average_x10; // 75 when no match was played
    int16_t home_points;
    int16_t world_points;
    char region_code[5]; // the region with the most points
    uint8_t pad;
};
static_assert(sizeof(RefSeasonLine) == 22, "RefSeasonLine is part of the referee save files");
static_assert(offsetof(RefSeasonLine, average_x10) == 10, "RefSeasonLine layout");
static_assert(offsetof(RefSeasonLine, region_code) == 16, "RefSeasonLine layout");

struct RefCareer
{
    uint32_t magic;
    int32_t active;
    char name[20];
    int32_t home_region; // 0..5
    int32_t season;      // 1..50
    int32_t year;
    int32_t match;               // of the season, 1..12 (12 after retirement)
    int32_t match_length;        // real minutes of a full match
    int32_t points[REF_REGIONS]; // 0..999
    int32_t region_matches[REF_REGIONS];
    int32_t world_points;
    int32_t world_matches;
    int32_t badge;
    int32_t career_matches;
    int32_t career_right;
    int32_t career_wrong;
    int32_t career_missed;
    int32_t career_yellows;
    int32_t career_reds;
    int32_t career_injuries;
    int32_t career_bans;
    int32_t fitness; // 65..100
    int32_t trust;   // 10..100
    float grade_sum;
    RefAssignment board[REF_BOARD_SIZE];
    int32_t board_count;
    int32_t chosen;
    int32_t date_year;
    int32_t date_month;
    int32_t date_day;
    NewsEntry news[NEWS_LOG_SIZE];
    int32_t news_count;
    char status[2][REF_STATUS_LEN];
    int32_t season_matches;
    int32_t season_right;
    int32_t season_wrong;
    int32_t season_missed;
    int32_t season_yellows;
    int32_t season_reds;
    float season_grade_sum;
    int32_t best_grade_x10;
    int32_t best_season_x10;
    int32_t best_season_year;
    int32_t most_cards;
    int32_t perfect_matches;
    int32_t peak_points;
    int32_t peak_world_points;
    int32_t retired;
    RefSeasonLine history[REF_MAX_HISTORY];
    int32_t history_count;
    uint32_t rng;
};
static_assert(sizeof(RefCareer) == 3200, "RefCareer is saved byte for byte");
static_assert(offsetof(RefCareer, points) == 48, "RefCareer layout");
static_assert(offsetof(RefCareer, world_points) == 96, "RefCareer layout");
static_assert(offsetof(RefCareer, fitness) == 140, "RefCareer layout");
static_assert(offsetof(RefCareer, grade_sum) == 148, "RefCareer layout");
static_assert(offsetof(RefCareer, board) == 152, "RefCareer layout");
static_assert(offsetof(RefCareer, board_count) == 488, "RefCareer layout");
static_assert(offsetof(RefCareer, date_year) == 496, "RefCareer layout");
static_assert(offsetof(RefCareer, news) == 508, "RefCareer layout");
static_assert(offsetof(RefCareer, news_count) == 1900, "RefCareer layout");
static_assert(offsetof(RefCareer, status) == 1904, "RefCareer layout");
static_assert(offsetof(RefCareer, season_matches) == 2032, "RefCareer layout");
static_assert(offsetof(RefCareer, season_grade_sum) == 2056, "RefCareer layout");
static_assert(offsetof(RefCareer, retired) == 2088, "RefCareer layout");
static_assert(offsetof(RefCareer, history) == 2092, "RefCareer layout");
static_assert(offsetof(RefCareer, history_count) == 3192, "RefCareer layout");
static_assert(offsetof(RefCareer, rng) == 3196, "RefCareer layout");

extern RefCareer g_ref_career;

struct MatchRecord;

// One step of the career's generator; the new state is the draw.
inline uint32_t ref_draw(RefCareer* c)
{
    c->rng = c->rng * 1664525u + 1013904223u;
    return c->rng;
}

// The next draw without taking it.
inline uint32_t ref_peek(const RefCareer* c)
{
    return c->rng * 1664525u + 1013904223u;
}

void start_referee_career(RefCareer* c, WorldDb* db, int home_region, int match_length,
                          const char* name);
void build_assignment_board(RefCareer* c, const WorldDb* db);
void build_assignment(RefCareer* c, const WorldDb* db, RefAssignment* out, int region, int day);
int pick_assignment_fixture(RefCareer* c, const WorldDb* db, int region, int cap, int32_t* home,
                            int32_t* away, char* name /* [32] */);
const char* trust_word(int trust);
// Sets up the match for the board entry under g_assignment_cursor.
void setup_assignment_match(RefCareer* c, MatchRecord* m);

// The code of a region of the database, or fallback when it has none.
const char* ref_region_code(const WorldDb* db, int region, const char* fallback);

// Both status lines at once (bounded; null leaves a line as it is).
void ref_status(RefCareer* c, const char* line1, const char* line2);
// A news entry dated with the career's current date.
void ref_news(RefCareer* c, int kind, const char* text);
