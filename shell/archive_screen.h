// archive_screen.h -- the highlights archive's keys and its clip player.
#pragma once

#include <stdint.h>

// Speeds of the clip player: replay frames a second and the factor shown.
extern const float ClipSpeedFrames[3];
extern const float ClipSpeedFactors[3];

// 1 while a reel's deletion waits for its confirming key.
extern int32_t g_archive_delete_armed;

// Starts the clip player on a clip of the reel in a slot; 1 when it runs.
int32_t play_highlight_clip(int32_t reel_slot, int32_t clip_index, int32_t play_all);

// The Highlights branch of the input pass.
void highlights_screen_input(float dt);

// The screen's picture: the list or, while a clip plays, the clip player.
void draw_highlights_screen(uint8_t* target);
