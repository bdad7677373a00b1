// atlas.h -- the competitions atlas: every league table, the continental
// cups and the nations ranking, reached from the menus and both hubs.
#pragma once

#include <stdint.h>

// Opens the atlas on the league tables: region 0..5 (else 0), league when it
// is a valid league index (else 0), cursor and scroll at the top, no squad
// sheet; Esc goes back to return_screen. The second value is not used.
void open_competitions_atlas(int32_t return_screen, int32_t unused, int32_t region, int32_t league);
