// highlight_reels.h -- saved highlight reels and the one loaded for playing.
#pragma once

#include <stdint.h>

struct HighlightReel
{
    int32_t loaded;
    int32_t slot;
    int32_t clip_count;
};

extern HighlightReel g_loaded_reel;

// Frees the reel's frame buffers and marks it not loaded.
void free_highlight_reel(HighlightReel* reel);
