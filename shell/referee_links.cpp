// referee_links.cpp -- stand-ins, with their real signatures, for what the
// referee screens and the atlas call on the front door (the squad sheet, a
// quick refereed match) and on the match day (the highlights archive, the
// last saved reel). They are weak: the screens that own them replace them
// when they are linked in, and this file goes then.
#include <stdint.h>

#include "shell/referee_screens.h"

__attribute__((weak)) int32_t g_last_reel = -1;

__attribute__((weak)) void draw_squad_sheet(uint8_t* target, int32_t club)
{
    (void)target;
    (void)club;
}

__attribute__((weak)) void start_quick_referee_match(void) {}

__attribute__((weak)) void open_highlights_archive(int32_t return_screen, int32_t reel_slot)
{
    (void)return_screen;
    (void)reel_slot;
}
