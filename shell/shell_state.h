// shell_state.h -- the game shell's types and globals that the engine, the
// world, the match and its presentation read or write.
//
// The shell fills these in; the other subsystems never call into the shell.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/wav.h"

// ---- player controls ---------------------------------------------------------

// One human side's controls for one frame. x grows to the right of the screen
// (larger pitch x), y toward the bottom (larger pitch y): the down key gives
// +1. The pressed and released flags hold for one frame only.
struct PlayerInput
{
    float x; // -1..1
    float y; // -1..1
    int32_t fire_held;
    int32_t fire_pressed;
    int32_t fire_released;
    int32_t sprint; // read only by the user's referee
};

// Who plays a side.
enum ControlMode : int32_t
{
    CONTROL_PLAY_AND_COACH = 0,
    CONTROL_COACH_ONLY = 1,
    CONTROL_CPU = 2,
    CONTROL_FULL_SIM = 3, // a career fixture settled by the quick result
};

// ---- options -------------------------------------------------------------------

// The exact image of the options file: 44 bytes, little-endian. After every
// match set-up the shell copies the match length and the three display
// options into the match record; the effects volume reaches g_sfx_gain.
struct OptionsRecord
{
    uint32_t magic;   // 'KVO1'
    uint32_t version; // 1
    uint32_t hash;    // FNV-1a of bytes 12..43
    int32_t menu_music_on;
    int32_t music_volume;   // percent
    int32_t effects_volume; // percent
    int32_t match_minutes;  // 3, 5, 7 or 10 real minutes for the whole match
    int32_t extra_time_and_penalties;
    int32_t tv_goal_replays;
    int32_t pitch_radar;
    int32_t momentum_bar;
};
static_assert(sizeof(OptionsRecord) == 44, "the options file is 44 bytes");
static_assert(offsetof(OptionsRecord, menu_music_on) == 12, "the hash covers bytes 12..43");

extern OptionsRecord g_options;

// ---- loading progress ----------------------------------------------------------

// The loading screen's hook; loaders call it only while it is set.
typedef void (*ProgressCallback)(int percent, const char* title, const char* detail);

extern ProgressCallback g_progress_cb;

// ---- clocks and switches -------------------------------------------------------

// Seconds since start, advanced by the frame time capped at 0.05 s. The
// match drawers animate and blink by it.
extern float g_ui_time;

extern int32_t g_lighting_on;     // 1 at start; "-nolight" and F9 clear it
extern int32_t g_no_pair_table;   // "-lowram": no pair shade table
extern int32_t g_console_visible; // the grave-accent key shows the console
extern float g_sfx_gain;          // effects volume / 100, 0..1
extern float g_music_gain;        // music volume / 100, 0..1

// ---- benchmark -------------------------------------------------------------------

// Section timers the match compositor adds to while enabled.
struct RenderProfile
{
    int32_t enabled;
    int64_t pitch_us; // pitch, stands, adverts and markings
    int64_t goals_us;
    int64_t actors_us;
    int64_t lighting_us;
    int64_t weather_us;
    int64_t hud_us;
    int32_t stadium_tier;   // of the last frame
    int32_t mowing_pattern; // of the last frame
    int32_t visible_actors; // summed over frames
    int32_t reserved;
};

extern RenderProfile g_render_profile;

// ---- screen cursors -------------------------------------------------------------

extern int32_t g_save_slot;         // 0..3, chosen on a slot screen
extern int32_t g_squad_cursor;      // 0..19 on the squad screen
extern int32_t g_assignment_cursor; // 0..5 on the referee assignments board

// ---- menu music ---------------------------------------------------------------

#define MUSIC_CATEGORIES 6

// Two buffers used in turn: the track fading out on channel 7 keeps its
// buffer until the next start frees it.
extern WavSample g_music_slots[2];
extern int32_t g_music_slot; // 0 or 1: the sample slot holding the current track
extern int32_t g_music_play_counts[MUSIC_CATEGORIES];
extern int32_t g_music_category;   // -1 none
extern int32_t g_music_track;      // -1 none
extern int32_t g_menu_music_muted; // 1 while the menu music is off

// ---- highlights archive and clip player ---------------------------------------

#define ARCHIVE_MESSAGE_CHARS 64

extern int32_t g_reel_cursor;                            // selected reel of the list
extern int32_t g_clip_list_focus;                        // 0 the reel list, 1 the clip list
extern int32_t g_clip_cursor;                            // 0 the play-all row, k the k-th clip
extern char g_highlights_message[ARCHIVE_MESSAGE_CHARS]; // empty for none

extern int32_t g_clip_index;
extern int32_t g_clip_play_all;
extern int32_t g_clip_speed; // 0..2
extern int32_t g_clip_paused;
extern int32_t g_clip_player_active; // a clip is shown instead of the lists
extern int32_t g_reel_count;         // from the last reel listing

// ---- bench panel ------------------------------------------------------------------

#define BENCH_MESSAGE_CHARS 56

extern int32_t g_bench_side;                      // 0 or 1
extern int32_t g_pitch_cursor;                    // 0..10
extern int32_t g_bench_cursor;                    // 0..4
extern int32_t g_bench_column;                    // 0 the pitch list, 1 the bench list
extern char g_bench_message[BENCH_MESSAGE_CHARS]; // empty for none
