// panel_draws.h -- full-screen panels drawn in place of the live match: the
// bench panel, and the highlights archive with its clip player.
#pragma once

#include "presentation/bench_panel.h"
#include <stdint.h>

struct MatchRecord;

// The saved reels and the selected reel's clips, from g_reel_list and the
// shell's archive selection.
void draw_highlights_archive(uint8_t* canvas);

// One clip of the clip player's record, with its bar.
void draw_clip_player(uint8_t* canvas, const MatchRecord* match, int32_t clip_count);
