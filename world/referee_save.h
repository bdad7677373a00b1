// Referee career save slots: ASSTS/KVDB/REF_0..3.SAV, a header the slot
// screen reads alone, the whole RefCareer and the condition bytes of every
// player of the world (a referee career changes all clubs' players).
#pragma once
#include <stdint.h>
#include <stddef.h>

struct RefSaveHeader
{
    uint32_t magic;
    uint32_t version;
    uint32_t checksum;
    int32_t valid;
    int32_t home_region;
    int32_t season;
    int32_t year;
    int32_t career_matches;
    int32_t home_points;
    int32_t world_points;
    int32_t badge;
    int32_t average_x10; // 75 with no match
    char name[20];
    char region_code[8];
    char licence[20];
};
static_assert(sizeof(RefSaveHeader) == 96, "RefSaveHeader is a file format");
static_assert(offsetof(RefSaveHeader, name) == 48, "RefSaveHeader layout");
static_assert(offsetof(RefSaveHeader, region_code) == 68, "RefSaveHeader layout");
static_assert(offsetof(RefSaveHeader, licence) == 76, "RefSaveHeader layout");

constexpr uint32_t REF_SAVE_VERSION = 7;
constexpr size_t REF_SAVE_CAREER_AT = 96;
constexpr size_t REF_SAVE_PLAYERS_AT = 3296;
constexpr size_t REF_SAVE_CLUB_BYTES = 80; // 20 players x condition, injury, cautions, ban

struct RefCareer;

int save_referee_career(RefCareer* c);
int load_referee_career(RefCareer* c);
int read_referee_slot_header(int slot, RefSaveHeader* out);
int any_referee_save();
// The slot file's path for a slot (other values act as slot 0).
void referee_slot_path(int slot, char* out, size_t size);
