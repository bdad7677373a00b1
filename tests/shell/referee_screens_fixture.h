// referee_screens_fixture.h -- the career screens' fixture over a world with
// nations in every region, with the referee screens' state cleared, so the
// referee section and the atlas can be driven key by key through the frame.
#pragma once

#include "../world/referee_fixture.h"
#include "career_screens_fixture.h"
#include "presentation/highlight_clips.h"
#include "shell/atlas.h"
#include "shell/referee_screens.h"
#include "world/referee_briefing.h"
#include "world/referee_save.h"

enum
{
    K_I = 23,
    K_O = 24,
};

class RefereeScreens : public CareerScreens
{
  protected:
    void SetUp() override
    {
        CareerScreens::SetUp();
        referee_world(&g_world_db);
        memset(&g_ref_career, 0, sizeof(g_ref_career));
        g_ref_mode_cursor = 0;
        g_ref_setup_row = 0;
        g_ref_preset_index = 0;
        g_ref_setup_region = 0;
        g_any_referee_save = 0;
        snprintf(g_referee_name, sizeof(g_referee_name), "VARLEN");
        g_assessor_scroll = 0;
        g_assignment_cursor = 0;
        g_highlight_count = 0;
        memset(g_ref_slot_headers, 0, sizeof(g_ref_slot_headers));
    }

    void TearDown() override
    {
        g_ref_career.active = 0;
        g_highlight_count = 0;
        CareerScreens::TearDown();
    }

    // A referee career of the set-up's values, on the hub.
    void start_referee_on_hub()
    {
        g_screen_id = SCREEN_REFEREE_CAREER_SETUP;
        step({K_ENTER});
        ASSERT_EQ(g_screen_id, SCREEN_REFEREE_HUB);
        ASSERT_EQ(g_ref_career.active, 1);
        ASSERT_GT(g_ref_career.board_count, 1);
    }

    // The picture again, without any keys.
    void redraw()
    {
        step();
    }
};
