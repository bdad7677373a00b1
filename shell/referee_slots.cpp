// referee_slots.cpp -- the four referee career save slots: save the running
// career from the hub, or load one from the mode menu or the set-up.
#include <stdio.h>
#include <string.h>

#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/input.h"
#include "presentation/match_sound.h"
#include "shell/career_ui.h"
#include "shell/menu_input.h"
#include "shell/referee_screens.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "shell/trailer.h"
#include "world/referee_career.h"
#include "world/referee_save.h"

#define SC_L 38

RefSaveHeader g_ref_slot_headers[REFEREE_SLOTS];

int refresh_referee_slots(void)
{
    // A slot that fails the header test reads back all zero.
    for (int i = 0; i < REFEREE_SLOTS; i++)
        read_referee_slot_header(i, &g_ref_slot_headers[i]);
    g_any_referee_save = any_referee_save();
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

static void load_slot(void)
{
    if (load_referee_career(&g_ref_career))
    {
        g_ref_hub_cursor = 0;
        g_screen_id = SCREEN_REFEREE_HUB;
        play_sfx(SFX_SHORT_WHISTLE, 0.55f);
    }
    else
        snprintf(g_slots_message, sizeof(g_slots_message), "SLOT %d IS EMPTY OR INVALID!",
                 g_save_slot + 1);
}

void referee_slots_input(void)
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
            else if (save_referee_career(&g_ref_career))
            {
                refresh_referee_slots();
                snprintf(g_slots_message, sizeof(g_slots_message),
                         "REF CAREER SAVED TO SLOT %d (REF_%d.SAV)!", g_save_slot + 1, g_save_slot);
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
        g_any_referee_save = any_referee_save();
        g_screen_id = g_slots_return_screen;
    }
}

void draw_referee_slots(uint8_t* t)
{
    fill_rect(t, 0, 0, 319, 239, 71);
    fill_rect(t, 0, 0, 319, 22, 0);
    draw_text(t, 14, 7, g_slots_save_mode ? "REFEREE SAVE / LOAD SLOTS" : "LOAD REFEREE CAREER", 2,
              121);
    for (int i = 0; i < REFEREE_SLOTS; i++)
    {
        const int selected = i == g_save_slot;
        const int y = 28 + 39 * i;
        ui_panel(t, 10, y, 310, y + 34, selected ? 81 : 227, selected ? 121 : 88, 71);
        const RefSaveHeader* h = &g_ref_slot_headers[i];
        if (h->valid)
        {
            // Texts from the file stay inside their fields whatever it holds.
            ui_text(t, 16, y + 6, 1, selected ? 121 : 255, "SLOT %d: %.11s | %.7s (S%d)", i + 1,
                    h->name[0] ? h->name : "REFEREE", h->region_code, h->season);
            const int avg = h->average_x10;
            ui_text(t, 16, y + 16, 1, 125, "PTS:%d  MATCHES:%d  AVG:%d.%d/10", h->home_points,
                    h->career_matches, avg / 10, avg % 10);
            ui_text(t, 16, y + 25, 1, 50, "FIFA:%s (%d PTS) [OK]", h->badge ? "BADGED" : "LOCKED",
                    h->world_points);
        }
        else
        {
            ui_text(t, 16, y + 7, 1, selected ? 121 : 247, "SLOT %d (REF_%d.SAV)", i + 1, i);
            draw_text(t, 16, y + 19, "[ EMPTY REFEREE SLOT ]", 1, 240);
        }
    }
    ui_panel(t, 10, 188, 310, 212, 0, 117, 233);
    if (g_slots_message[0])
        ui_text(t, 16, 197, 1, 50, "%.63s", g_slots_message);
    else
        draw_text(t, 16, 197,
                  g_slots_save_mode ? "SELECT SLOT: ENTER TO SAVE OR L TO LOAD"
                                    : "SELECT A REFEREE SLOT AND PRESS ENTER",
                  1, 125);
    fill_rect(t, 0, 218, 319, 239, 0);
    draw_text(t, 8, 226,
              g_slots_save_mode ? "UP/DN:SLOT  ENTER:SAVE  L:LOAD  ESC:BACK"
                                : "UP/DN:SLOT  ENTER/FIRE:LOAD  ESC:BACK",
              1, 121);
}
