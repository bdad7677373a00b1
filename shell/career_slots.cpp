// career_slots.cpp -- the four manager career save slots: save the running
// career, or load one back.
#include <stdio.h>
#include <string.h>

#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/input.h"
#include "presentation/match_sound.h"
#include "shell/career_screens.h"
#include "shell/career_ui.h"
#include "shell/context.h"
#include "shell/menu_input.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "shell/trailer.h"
#include "world/career_save.h"
#include "world/career_state.h"

#define SC_L 38

int refresh_manager_slots(void)
{
    for (int i = 0; i < CAREER_SLOTS; i++)
        read_career_slot_header(i, &g_car_slot_headers[i]);
    g_any_career_save = any_career_save();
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

static void load_slot(void)
{
    if (load_career(&g_career))
    {
        reset_career_screen_state();
        g_screen_id = SCREEN_CAREER_HUB;
        play_sfx(SFX_SHORT_WHISTLE, 0.55f);
    }
    else
        snprintf(g_slots_message, sizeof(g_slots_message), "SLOT %d IS EMPTY OR INVALID!",
                 g_save_slot + 1);
}

void manager_slots_input(void)
{
    if (menu_up_pressed())
    {
        g_save_slot = (g_save_slot + 3) % 4;
        ui_tick();
    }
    if (menu_down_pressed())
    {
        g_save_slot = (g_save_slot + 1) % 4;
        ui_tick();
    }
    if (g_slots_save_mode)
    {
        if (menu_confirm_pressed())
        {
            // The trailer's showcase career never goes over a player's slot.
            if (trailer_refuses_save(g_slots_message, sizeof(g_slots_message)))
                ui_tick();
            else if (save_career(&g_career))
            {
                refresh_manager_slots();
                snprintf(g_slots_message, sizeof(g_slots_message),
                         "CAREER SAVED TO SLOT %d (CAR_%d.SAV)!", g_save_slot + 1, g_save_slot);
                play_sfx(SFX_CHEER, 0.45f);
            }
            else
                snprintf(g_slots_message, sizeof(g_slots_message),
                         "ERROR: COULD NOT WRITE SLOT %d!", g_save_slot + 1);
        }
        if (g_key_pressed[SC_L])
            load_slot();
    }
    else if (menu_confirm_pressed() || g_key_pressed[SC_L])
        load_slot();
    if (g_key_pressed[SC_ESC])
    {
        g_any_career_save = any_career_save();
        g_screen_id = g_slots_return_screen;
    }
}

void draw_manager_slots(uint8_t* t)
{
    fill_rect(t, 0, 0, 319, 239, 71);
    fill_rect(t, 0, 0, 319, 22, 0);
    draw_text(t, 14, 7, g_slots_save_mode ? "MANAGER SAVE / LOAD SLOTS" : "LOAD MANAGER CAREER", 2,
              121);
    for (int i = 0; i < CAREER_SLOTS; i++)
    {
        const int selected = i == g_save_slot;
        const int y = 28 + 39 * i;
        fill_rect(t, 10, y, 310, y + 34, selected ? 81 : 227);
        draw_rect(t, 10, y, 310, y + 34, selected ? 121 : 88);
        draw_rect(t, 11, y + 1, 309, y + 33, 71);
        const CareerSaveHeader* h = &g_car_slot_headers[i];
        if (h->valid)
        {
            ui_text(t, 16, y + 6, 1, selected ? 121 : 255, "SLOT %d: %.12s - %.14s", i + 1,
                    h->manager_name[0] ? h->manager_name : "BOSS", h->club_name);
            ui_text(t, 16, y + 16, 1, 125, "S%d %d/%02d #%d $%dK REP:%d TRP:%d", h->season,
                    h->year, (h->year + 1) % 100, h->position, h->budget, h->reputation,
                    h->trophies);
            ui_text(t, 16, y + 25, 1, 50, "%.24s [OK]", h->league_name);
        }
        else
        {
            ui_text(t, 16, y + 7, 1, selected ? 121 : 247, "SLOT %d (CAR_%d.SAV)", i + 1, i);
            draw_text(t, 16, y + 19, "[ EMPTY CAREER SLOT ]", 1, 240);
        }
    }
    ui_panel(t, 10, 188, 310, 212, 0, 117, 233);
    if (g_slots_message[0])
        ui_text(t, 16, 197, 1, 50, "%.63s", g_slots_message);
    else
        draw_text(t, 16, 197,
                  g_slots_save_mode ? "SELECT SLOT: ENTER TO SAVE OR L TO LOAD"
                                    : "SELECT A SAVED SLOT AND PRESS ENTER",
                  1, 125);
    fill_rect(t, 0, 218, 319, 239, 0);
    draw_text(t, 8, 226,
              g_slots_save_mode ? "UP/DN:SLOT  ENTER:SAVE  L:LOAD  ESC:BACK"
                                : "UP/DN:SLOT  ENTER/FIRE:LOAD  ESC:BACK",
              1, 121);
}
