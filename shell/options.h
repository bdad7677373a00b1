// options.h -- the player's options: the file KV_OPTS.CFG, pushing them into
// the game, and the Options screen.
#pragma once

#include <stdint.h>

#include "shell/shell_state.h"

#define OPTIONS_MAGIC         0x4B564F31u // 'KVO1', first character in the top byte
#define OPTIONS_VERSION       1u
#define OPTIONS_BYTES         44
#define OPTIONS_FILE_MAX_BYTES 4096
#define OPTIONS_PATH          "ASSTS/KVDB/KV_OPTS.CFG"
#define OPTIONS_ROWS          10
#define OPTIONS_MESSAGE_CHARS 64

extern const char* const OPTIONS_ROW_LABELS[OPTIONS_ROWS];

extern int32_t g_options_cursor; // 0..9
extern char g_options_message[OPTIONS_MESSAGE_CHARS];
// 1 while the last save_options failed: the options live in memory only,
// and the Options screen says so.
extern int32_t g_options_unsaved;

#define OPTIONS_UNSAVED_TEXT        "OPTIONS NOT SAVED! DISK FULL OR READ-ONLY"
#define OPTIONS_HEADER_UNSAVED_TEXT "NOT SAVED" // in place of "AUTO-SAVED"

// The record as the 44 file bytes, little-endian, and back.
void options_encode(const OptionsRecord* options, uint8_t out[OPTIONS_BYTES]);
void options_decode(const uint8_t in[OPTIONS_BYTES], OptionsRecord* options);

// FNV-1a of bytes 12..43.
uint32_t options_hash(const OptionsRecord* options);

// Magic, version, the eight defaults and their hash; returns the hash.
uint32_t options_defaults(OptionsRecord* options);

// g_options = defaults, then the file when it is whole and its own: right
// size, magic, version and hash; out-of-range values are brought back.
// Returns 1 when the file was taken. Does not apply.
int options_load(void);

// Writes g_options (magic, version and a fresh hash first). The file is
// replaced whole or not at all. 1 when written; g_options_unsaved follows.
int save_options(void);

// Pushes g_options into the set-up defaults, the sound gains, the menu music
// and the live match's display options.
void apply_options(void);

// The Options screen's keys for this frame.
void options_screen_input(void);

void draw_options_screen(uint8_t* target, const OptionsRecord* options, int pad_present,
                         int from_match);
