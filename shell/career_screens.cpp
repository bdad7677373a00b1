// career_screens.cpp -- the career screens as the screen machine sees them.
#include "shell/career_screens.h"

#include "shell/music.h"
#include "shell/screens.h"
#include "shell/team_picker.h"
#include "world/career_state.h"
#include "world/press.h"
#include "world/referee_career.h"
#include "world/world_db.h"

// Routes the screen machine's per-frame input and draw calls for the career screens to each
// screen's own handler. Each function returns 1 when the screen is one of these and 0 otherwise,
// so the caller can try other screen groups. The input handlers work on the shared globals
// directly, while each draw call is handed the world database and the career, referee or press
// state it shows. The two record screens share one input handler, which tells them apart by
// g_screen_id.
int career_screen_input(int32_t screen)
{
    switch (screen)
    {
    case SCREEN_CAREER_SETUP:
        career_setup_input();
        return 1;
    case SCREEN_CAREER_HUB:
        career_hub_input();
        return 1;
    case SCREEN_LEAGUE_TABLE:
        league_table_input();
        return 1;
    case SCREEN_SQUAD:
        squad_screen_input();
        return 1;
    case SCREEN_TRANSFER_MARKET:
        transfer_market_input();
        return 1;
    case SCREEN_JOB_OFFERS:
        job_offers_input();
        return 1;
    case SCREEN_SEASON_SUMMARY:
        season_summary_input();
        return 1;
    case SCREEN_MANAGER_SLOTS:
        manager_slots_input();
        return 1;
    // Both record screens go through records_input, which picks the history to scroll by
    // g_screen_id.
    case SCREEN_MANAGER_RECORDS:
    case SCREEN_REFEREE_RECORDS:
        records_input();
        return 1;
    case SCREEN_PRESS_ROOM:
        press_room_input();
        return 1;
    case SCREEN_CALENDAR:
        calendar_input();
        return 1;
    default:
        return 0;
    }
}

int career_screen_draw(uint8_t* target, int32_t screen)
{
    // Every branch that needs the world reads it from g_world_db through this one pointer.
    const WorldDb* db = &g_world_db;
    switch (screen)
    {
    case SCREEN_CAREER_SETUP:
        draw_career_setup(target, &g_career_picker);
        return 1;
    case SCREEN_CAREER_HUB:
        draw_career_hub(target, db, &g_career);
        return 1;
    case SCREEN_LEAGUE_TABLE:
        draw_league_table(target, db, &g_career);
        return 1;
    case SCREEN_SQUAD:
        draw_squad_screen(target, db, &g_career);
        return 1;
    case SCREEN_TRANSFER_MARKET:
        draw_transfer_market(target, db, &g_career);
        return 1;
    case SCREEN_JOB_OFFERS:
        draw_job_offers(target, db, &g_career);
        return 1;
    case SCREEN_SEASON_SUMMARY:
        draw_season_summary(target, db, &g_career);
        return 1;
    case SCREEN_MANAGER_SLOTS:
        draw_manager_slots(target);
        return 1;
    case SCREEN_MANAGER_RECORDS:
        draw_manager_records(target, &g_career);
        return 1;
    case SCREEN_REFEREE_RECORDS:
        draw_referee_records(target, &g_ref_career);
        return 1;
    case SCREEN_PRESS_ROOM:
        draw_press_room(target, &g_press);
        return 1;
    case SCREEN_CALENDAR:
        // A career that is not active is passed as null, so the calendar gets only the careers in
        // play; the referee flag and the date come from the calendar's own globals.
        draw_calendar(target, db, g_career.active ? &g_career : 0,
                      g_ref_career.active ? &g_ref_career : 0, g_calendar_referee,
                      g_calendar_year, g_calendar_month, g_calendar_day);
        return 1;
    default:
        return 0;
    }
}
