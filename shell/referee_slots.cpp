// referee_slots.cpp -- the four referee career save slots: save the running
// career from the hub, or load one from the mode menu or the set-up.

#include "shell/career_ui.h"
#include "shell/referee_screens.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "shell/slot_screen.h"
#include "world/referee_career.h"
#include "world/referee_save.h"

RefSaveHeader g_ref_slot_headers[REFEREE_SLOTS];

int refresh_referee_slots(void)
{
    // A slot that fails the header test reads back all zero. Each file is
    // read once; whether any holds a career follows from what was read.
    g_any_referee_save = 0;
    for (int i = 0; i < REFEREE_SLOTS; i++)
        if (read_referee_slot_header(i, &g_ref_slot_headers[i]))
            g_any_referee_save = 1;
    return g_any_referee_save;
}

void open_referee_slots(int32_t save_mode, int32_t return_screen)
{
    refresh_referee_slots();
    g_slots_save_mode = save_mode;
    g_slots_return_screen = return_screen;
    g_slots_message[0] = 0;
    g_screen_id = SCREEN_REFEREE_SLOTS;
}

static int load_and_enter(void)
{
    if (!load_referee_career(&g_ref_career))
        return 0;
    g_ref_hub_cursor = 0;
    g_screen_id = SCREEN_REFEREE_HUB;
    return 1;
}

static int save_running(void)
{
    return save_referee_career(&g_ref_career);
}

static const SlotScreenKind REFEREE_SLOT_SCREEN = {save_running, load_and_enter,
                                                   refresh_referee_slots, "REF CAREER", "REF"};

void referee_slots_input(void)
{
    if (slot_screen_input(&REFEREE_SLOT_SCREEN))
        g_any_referee_save = any_referee_save();
}

static int slot_valid(int slot)
{
    return g_ref_slot_headers[slot].valid;
}

static void draw_valid(uint8_t* t, int slot, int y, int selected)
{
    const RefSaveHeader* h = &g_ref_slot_headers[slot];
    // Texts from the file stay inside their fields whatever it holds.
    ui_text(t, 16, y + 6, 1, selected ? 121 : 255, "SLOT %d: %.11s | %.7s (S%d)", slot + 1,
            h->name[0] ? h->name : "REFEREE", h->region_code, h->season);
    const int avg = h->average_x10;
    ui_text(t, 16, y + 16, 1, 125, "PTS:%d  MATCHES:%d  AVG:%d.%d/10", h->home_points,
            h->career_matches, avg / 10, avg % 10);
    ui_text(t, 16, y + 25, 1, 50, "FIFA:%s (%d PTS) [OK]", h->badge ? "BADGED" : "LOCKED",
            h->world_points);
}

void draw_referee_slots(uint8_t* t)
{
    draw_slot_screen(t, "REFEREE SAVE / LOAD SLOTS", "LOAD REFEREE CAREER",
                     "SELECT A REFEREE SLOT AND PRESS ENTER", "REF", "[ EMPTY REFEREE SLOT ]",
                     REFEREE_SLOTS, slot_valid, draw_valid);
}
