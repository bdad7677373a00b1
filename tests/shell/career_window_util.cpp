// career_window_util.cpp -- world look-ups for the career window test, kept
// apart from the X headers (whose Region is not the world's).
#include "career_window_util.h"

#include "shell/team_picker.h"
#include "world/career_state.h"
#include "world/world_db.h"

int career_window_pick_club(void)
{
    for (int i = 0; i < g_world_db.club_count; i++)
    {
        const League* lg = world_league(&g_world_db, g_world_db.clubs[i].league);
        if (lg && lg->tier == 2 && world_league_region(&g_world_db, lg->id) == 0)
        {
            g_career_picker.club = i;
            g_career_picker.league = lg->id;
            return i;
        }
    }
    return -1;
}

int career_window_own_row(void)
{
    for (int i = 0; i < g_career.table_size && i < CAREER_MAX_TABLE; i++)
        if (g_career.table[i].club == g_career.own_club)
            return i;
    return -1;
}
