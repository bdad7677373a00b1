// Career save slots: ASSTS/KVDB/CAR_0..3.SAV, a header the slot screen reads
// alone, the whole CareerState, the own squad and every club's league.
#pragma once
#include <stdint.h>
#include <stddef.h>

struct CareerSaveHeader
{
    uint32_t magic;
    uint32_t version;
    uint32_t checksum;
    int32_t valid;
    int32_t club_count;
    int32_t season;
    int32_t year;
    int32_t position;
    int32_t budget;
    int32_t reputation;
    int32_t match_mode;
    int32_t trophies;
    char manager_name[20];
    char club_name[28];
    char league_name[32];
};
static_assert(sizeof(CareerSaveHeader) == 128, "CareerSaveHeader is a file format");
static_assert(offsetof(CareerSaveHeader, manager_name) == 48, "CareerSaveHeader layout");
static_assert(offsetof(CareerSaveHeader, club_name) == 68, "CareerSaveHeader layout");
static_assert(offsetof(CareerSaveHeader, league_name) == 96, "CareerSaveHeader layout");

constexpr uint32_t CAREER_SAVE_VERSION = 9;
constexpr size_t CAREER_SAVE_STATE_AT = 128;
constexpr size_t CAREER_SAVE_SQUAD_AT = 8412;
constexpr size_t CAREER_SAVE_LEAGUES_AT = 9252;

struct CareerState;

int save_career(CareerState* c);
int load_career(CareerState* c);
int read_career_slot_header(int slot, CareerSaveHeader* out);
int any_career_save();
// The slot file's path for a slot (other values act as slot 0).
void career_slot_path(int slot, char* out, size_t size);
// The checksum is the XOR of the FNV-1a hashes (platform/hash.h) of the
// record, the own squad and the league column.
