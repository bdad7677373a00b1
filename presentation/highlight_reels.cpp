// highlight_reels.cpp -- saved highlight reels.
#include "presentation/highlight_reels.h"

HighlightReel g_loaded_reel;

// Empty until the highlight reels land.
void free_highlight_reel(HighlightReel* reel)
{
    (void)reel;
}
