// stadium.h -- the generated stadium around the pitch, and its cache.
//
// Every match is played in a stadium whose look follows from the home club: a
// tier of ground (a village pitch with trees up to a four-tier arena), a
// mowing pattern, grass and stand colours, a crowd in the clubs' colours
// thinned by the attendance, advertising boards, benches, TV cameras and the
// goals. build_stadium chooses all of it once per match condition and keeps it
// in g_stadium_cache; draw_pitch_and_stadium and draw_goal paint each frame's
// background from the cache and the match camera.
#pragma once

#include <stdint.h>

#include "presentation/tv_channel.h"

struct MatchRecord;

#define STADIUM_END_ROWS      4
#define STADIUM_END_PLACES    54
#define STADIUM_SIDE_SECTIONS 10
#define STADIUM_SIDE_ROWS     3
#define STADIUM_SIDE_PLACES   6

extern const uint8_t CROWD[6];
extern const uint8_t GRASS_A[4];
extern const uint8_t GRASS_B[4];
extern const uint8_t SURROUND[4];
// Names of the tiers and the mowing patterns (the benchmark report prints them).
extern const char* const STADIUM_TIER_NAMES[4];
extern const char* const MOW_PATTERN_NAMES[6];

struct StadiumTheme
{
    uint32_t seed;
    int32_t tier;             // 0..3 by the home side's strength
    int32_t mowing_pattern;   // 0..5
    int32_t grass_index;      // 0..3
    int32_t running_track;    // 0/1
    int32_t board_style;      // 0..3
    int32_t net_style;        // 0..2
    int32_t bench_roof_style; // 0..2
    uint8_t grass_a;
    uint8_t grass_b;
    uint8_t surround;
    uint8_t stand_a;
    uint8_t stand_b;
    uint8_t banner;
    uint8_t home_kit1;
    uint8_t home_kit2;
    uint8_t away_kit1;
};

// Flags of a crowd person.
#define CROWD_PRESENT 1
#define CROWD_FLAG    2 // waves a flag
#define CROWD_JUMPS   4 // jumps when the crowd celebrates

struct CrowdPerson
{
    uint8_t colour;
    uint8_t skin; // 217, 207 or 197
    uint8_t flags;
    uint8_t hash; // animation phase
};

// What the cache was built for; compared whole, so it is cleared before it is filled.
struct StadiumKey
{
    int32_t home_club;
    int32_t away_club;
    uint8_t home_strength;
    uint8_t home_style;
    uint8_t home_kit1;
    uint8_t home_kit2;
    uint8_t away_kit1;
    uint8_t pad[3];
    int32_t weather;
    int32_t hour;
    int32_t stage;
    int32_t attendance;
    uint32_t nation_code; // first four characters
    uint32_t home_code;
    char feed_caption[12]; // first 11 characters
};

struct StadiumCache
{
    int32_t built;
    StadiumKey key;
    StadiumTheme theme;
    uint8_t surround;
    int32_t night;
    int32_t dusk;
    int32_t lighting; // g_lighting_on when built
    TvChannel channel;
    char banner_go[24];                                             // "GO %s!"
    char banner_arena[24];                                          // "%s ARENA"
    CrowdPerson end_crowd[2][STADIUM_END_ROWS][STADIUM_END_PLACES]; // far, near
    CrowdPerson side_crowd[2][STADIUM_SIDE_SECTIONS][STADIUM_SIDE_ROWS]
                          [STADIUM_SIDE_PLACES]; // left, right
};

extern StadiumCache g_stadium_cache;

uint32_t stadium_hash(uint32_t v);
uint32_t crowd_hash(uint32_t a, uint32_t b, uint32_t seed);

// The cache for the match's conditions, rebuilt (theme, channel, light map,
// banners, crowd) only when a key field or g_lighting_on changed.
StadiumCache* build_stadium(const MatchRecord* match);
void choose_stadium_theme(const MatchRecord* match, StadiumTheme* theme);

// The background of a frame: grass, stands, crowd, boards, furniture, markings.
void draw_pitch_and_stadium(uint8_t* canvas, const MatchRecord* match, const StadiumCache* cache,
                            float time);
// The goal at the top (far = 1, behind the actors) or the bottom (over them).
void draw_goal(uint8_t* canvas, const MatchRecord* match, const StadiumTheme* theme, int32_t far);

// Parts of the scene, drawn only from here.
void draw_end_stands(uint8_t* canvas, const MatchRecord* match, const StadiumCache* cache,
                     int32_t far, float time);
void draw_side_stands(uint8_t* canvas, const MatchRecord* match, const StadiumCache* cache,
                      float time);
void draw_ad_boards(uint8_t* canvas, const MatchRecord* match, const StadiumCache* cache);
void draw_crowd_person(uint8_t* canvas, int32_t x, int32_t y, uint8_t colour, uint8_t skin);
void draw_corner_flag(uint8_t* canvas, float x, float y, float cx, float cy, uint8_t colour1,
                      uint8_t colour2, float time);
void draw_tree(uint8_t* canvas, float x, float y, float cx, float cy, uint32_t flags);
void draw_floodlight_tower(uint8_t* canvas, float x, float y, float cx, float cy, int32_t night,
                           int32_t dusk, float time);
// A TV camera on a tripod with its operator (also at the walk-out's table).
void draw_pitchside_person(uint8_t* canvas, float x, float y, float cx, float cy, uint8_t colour,
                           uint8_t accent);
