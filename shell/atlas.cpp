// atlas.cpp -- the competitions atlas.
#include "shell/atlas.h"

#include "presentation/match_sound.h"
#include "shell/screens.h"
#include "world/world_db.h"

// Every field of the atlas state is reset, so each visit starts on the league tables, at the top,
// with no squad sheet open; an out-of-range region or league falls back to 0.
void open_competitions_atlas(int32_t return_screen, int32_t unused, int32_t region, int32_t league)
{
    (void)unused;
    g_atlas_return_screen = return_screen;
    g_atlas_category = 0;
    g_atlas_region = (region >= 0 && region <= 5) ? region : 0;
    g_atlas_competition = (league >= 0 && league < g_world_db.league_count) ? league : 0;
    g_atlas_cursor = 0;
    g_atlas_scroll = 0;
    g_atlas_sheet_club = -1;
    g_screen_id = SCREEN_COMPETITIONS_ATLAS;
    play_sfx(SFX_UI_TICK, 0.35f);
}
