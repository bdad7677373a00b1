// highlights.cpp -- the highlights archive.
#include "shell/highlights.h"

int32_t g_last_reel = -1;

// Empty until the highlights archive lands.
void open_highlights_archive(int32_t return_screen, int32_t reel_slot)
{
    (void)return_screen;
    (void)reel_slot;
}
