// highlight_draw.h -- the highlights archive screen and the clip player.
#pragma once

#include <stdint.h>

struct MatchRecord;

// The saved reels and the selected reel's clips, from g_reel_list and the
// shell's archive selection.
void draw_highlights_archive(uint8_t* canvas);

// One clip of the clip player's record, with its bar.
void draw_clip_player(uint8_t* canvas, const MatchRecord* match, int32_t clip_count);

// Filled length of a scrub bar of `width` inner pixels at a playhead: its
// end stays on the bar's last inner pixel.
int32_t scrub_progress(float playhead, int32_t window_length, int32_t width);
