// highlights.h -- the archive of saved highlight reels and its clip player.
#pragma once

#include <stdint.h>

// Opens the archive, selecting the reel saved in reel_slot (-1: none); the
// archive's Esc goes back to return_screen.
void open_highlights_archive(int32_t return_screen, int32_t reel_slot);
