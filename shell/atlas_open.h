// atlas_open.h -- the way into the competitions atlas from any screen.
#pragma once

#include <stdint.h>

// Opens the atlas on a region (0..5, else 0) and a league (a valid index,
// else 0), returning to return_screen. The second value is not used.
void open_competitions_atlas(int32_t return_screen, int32_t unused, int32_t region,
                             int32_t league);
