// Season end and rollover: the season history, promotion and relegation in
// every pyramid, ageing and retirement, and the start of the next season.
#pragma once
#include <stdint.h>
#include <stddef.h>

// Inside the saved CareerState: the layout is fixed.
struct SeasonHistoryEntry
{
    int16_t year;
    uint8_t season;
    uint8_t position;
    uint8_t clubs;
    uint8_t tier;
    int8_t moved; // +1 promoted, -1 relegated
    uint8_t champion;
    uint8_t cup_won;
    uint8_t won;
    uint8_t drawn;
    uint8_t lost;
    int16_t goals_for;
    int16_t goals_against;
    int16_t points;
    uint8_t reputation;
    char club_code[4];
    char club_name[20];
    char league_name[20];
    uint8_t reserved;
};
static_assert(sizeof(SeasonHistoryEntry) == 64, "SeasonHistoryEntry is part of the save files");
static_assert(offsetof(SeasonHistoryEntry, goals_for) == 12, "SeasonHistoryEntry layout");
static_assert(offsetof(SeasonHistoryEntry, reputation) == 18, "SeasonHistoryEntry layout");
static_assert(offsetof(SeasonHistoryEntry, club_code) == 19, "SeasonHistoryEntry layout");
static_assert(offsetof(SeasonHistoryEntry, club_name) == 23, "SeasonHistoryEntry layout");
static_assert(offsetof(SeasonHistoryEntry, league_name) == 43, "SeasonHistoryEntry layout");

constexpr int CAREER_MAX_HISTORY = 50;
constexpr int CAREER_LAST_SEASON = 50;

struct CareerState;

void append_season_history(CareerState* c, int final_position);
void swap_promoted_relegated(CareerState* c);
void season_rollover(CareerState* c);

struct SquadPlayer;
// Retirement chance in percent at a player's new age.
int retirement_chance(int age, int goalkeeper);
// One summer's growth or decline of a player who has just turned his age.
void age_player_skills(CareerState* c, SquadPlayer& p);
