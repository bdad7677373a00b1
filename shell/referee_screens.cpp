// referee_screens.cpp -- the referee screens and the atlas as the screen
// machine sees them.
#include "shell/referee_screens.h"

#include "match/match_record.h"
#include "shell/screens.h"
#include "world/career_state.h"
#include "world/referee_career.h"
#include "world/world_db.h"

// Returns 1 after running the input of a screen in the referee section or the atlas, and 0 without
// doing anything for any other screen, so the caller can hand that screen elsewhere.
int referee_screen_input(int32_t screen)
{
    switch (screen)
    {
    case SCREEN_REFEREE_MODE:
        referee_mode_input();
        return 1;
    case SCREEN_REFEREE_CAREER_SETUP:
        referee_career_setup_input();
        return 1;
    case SCREEN_REFEREE_HUB:
        referee_hub_input();
        return 1;
    case SCREEN_REFEREE_ASSIGNMENTS:
        referee_assignments_input();
        return 1;
    case SCREEN_CONFED_STANDINGS:
        confed_standings_input();
        return 1;
    case SCREEN_ASSESSOR_REPORT:
        assessor_report_input();
        return 1;
    case SCREEN_REFEREE_SLOTS:
        referee_slots_input();
        return 1;
    case SCREEN_COMPETITIONS_ATLAS:
        atlas_screen_input();
        return 1;
    default:
        return 0;
    }
}

// Returns 1 once it has drawn a referee or atlas screen into target, and 0 without drawing for any
// other screen.
int referee_screen_draw(uint8_t* target, int32_t screen)
{
    switch (screen)
    {
    case SCREEN_REFEREE_MODE:
        draw_referee_mode_intro(target);
        return 1;
    case SCREEN_REFEREE_CAREER_SETUP:
        draw_referee_career_setup(target);
        return 1;
    case SCREEN_REFEREE_HUB:
        draw_referee_hub(target, &g_world_db, &g_ref_career);
        return 1;
    case SCREEN_REFEREE_ASSIGNMENTS:
        draw_referee_assignments(target, &g_ref_career);
        return 1;
    case SCREEN_CONFED_STANDINGS:
        draw_confed_standings(target, &g_ref_career);
        return 1;
    case SCREEN_ASSESSOR_REPORT:
        // The report is drawn from the global match record.
        draw_assessor_report(target, &g_match);
        return 1;
    case SCREEN_REFEREE_SLOTS:
        draw_referee_slots(target);
        return 1;
    case SCREEN_COMPETITIONS_ATLAS:
        // The atlas is given the manager career only while g_career.active is set; otherwise it
        // gets a null pointer.
        draw_competitions_atlas(target, &g_world_db, g_career.active ? &g_career : 0);
        return 1;
    default:
        return 0;
    }
}
