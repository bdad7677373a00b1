// shell_state.cpp -- the one definition of the shell's shared globals.
#include "shell/shell_state.h"

// Each extern in shell_state.h is defined here once. The variables without an initializer start at
// zero, so g_options stays all zero until the options are filled in.
OptionsRecord g_options;
ProgressCallback g_progress_cb;

float g_ui_time;
// Lighting and full effects volume are on from the start, before any command line or options are
// read.
int32_t g_lighting_on = 1;
int32_t g_no_pair_table;
int32_t g_console_visible;
float g_sfx_gain = 1.0f; // full volume until the options arrive
float g_music_gain = 0.5f;

RenderProfile g_render_profile;

int32_t g_save_slot;
int32_t g_squad_cursor;
int32_t g_assignment_cursor;

WavSample g_music_slots[2];
int32_t g_music_slot;
int32_t g_music_play_counts[MUSIC_CATEGORIES];
int32_t g_music_category = -1;
int32_t g_music_track = -1;
int32_t g_menu_music_muted;

int32_t g_reel_cursor;
int32_t g_clip_list_focus;
int32_t g_clip_cursor;
char g_highlights_message[ARCHIVE_MESSAGE_CHARS];

int32_t g_clip_index;
int32_t g_clip_play_all;
int32_t g_clip_speed;
int32_t g_clip_paused;
int32_t g_clip_player_active;
int32_t g_reel_count;

int32_t g_bench_side;
int32_t g_pitch_cursor;
int32_t g_bench_cursor;
int32_t g_bench_column;
char g_bench_message[BENCH_MESSAGE_CHARS];
