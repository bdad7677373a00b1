// career_slots.cpp -- the four manager career save slots: save the running
// career, or load one back.

#include "shell/career_screens.h"
#include "shell/career_ui.h"
#include "shell/context.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "shell/slot_screen.h"
#include "world/career_save.h"
#include "world/career_state.h"

int refresh_manager_slots(void)
{
    // Each slot file is read once: whether any holds a career follows from
    // the headers just read, so a file that is not what it seems is never
    // opened twice in a row.
    g_any_career_save = 0;
    for (int i = 0; i < CAREER_SLOTS; i++)
        if (read_career_slot_header(i, &g_car_slot_headers[i]))
            g_any_career_save = 1;
    return g_any_career_save;
}

void open_manager_slots(int32_t save_mode, int32_t return_screen)
{
    refresh_manager_slots();
    g_slots_save_mode = save_mode;
    g_slots_return_screen = return_screen;
    g_slots_message[0] = 0;
    g_screen_id = SCREEN_MANAGER_SLOTS;
}

static int load_and_enter(void)
{
    if (!load_career(&g_career))
        return 0;
    reset_career_screen_state();
    g_screen_id = SCREEN_CAREER_HUB;
    return 1;
}

static int save_running(void)
{
    return save_career(&g_career);
}

static const SlotScreenKind MANAGER_SLOTS = {save_running, load_and_enter, refresh_manager_slots,
                                             "CAREER", "CAR"};

void manager_slots_input(void)
{
    if (slot_screen_input(&MANAGER_SLOTS))
        g_any_career_save = any_career_save();
}

static int slot_valid(int slot)
{
    return g_car_slot_headers[slot].valid;
}

static void draw_valid(uint8_t* t, int slot, int y, int selected)
{
    const CareerSaveHeader* h = &g_car_slot_headers[slot];
    ui_text(t, 16, y + 6, 1, selected ? 121 : 255, "SLOT %d: %.12s - %.14s", slot + 1,
            h->manager_name[0] ? h->manager_name : "BOSS", h->club_name);
    ui_text(t, 16, y + 16, 1, 125, "S%d %d/%02d #%d $%dK REP:%d TRP:%d", h->season, h->year,
            (h->year + 1) % 100, h->position, h->budget, h->reputation, h->trophies);
    ui_text(t, 16, y + 25, 1, 50, "%.24s [OK]", h->league_name);
}

void draw_manager_slots(uint8_t* t)
{
    draw_slot_screen(t, "MANAGER SAVE / LOAD SLOTS", "LOAD MANAGER CAREER",
                     "SELECT A SAVED SLOT AND PRESS ENTER", "CAR", "[ EMPTY CAREER SLOT ]",
                     CAREER_SLOTS, slot_valid, draw_valid);
}
