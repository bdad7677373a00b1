// slot_screen.cpp -- the save slot screens' shared keys and frame.
#include <stdio.h>

#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/input.h"
#include "presentation/match_sound.h"
#include "shell/career_ui.h"
#include "shell/menu_input.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "shell/slot_screen.h"
#include "shell/trailer.h"

// A successful load plays the short whistle and leaves the screen change to load_and_enter. A
// failure writes a message naming the 1-based slot.
static void load_slot(const SlotScreenKind* kind)
{
    if (kind->load_and_enter())
        play_sfx(SFX_SHORT_WHISTLE, 0.55f);
    else
        snprintf(g_slots_message, sizeof(g_slots_message), "SLOT %d IS EMPTY OR INVALID!",
                 g_save_slot + 1);
}

int slot_screen_input(const SlotScreenKind* kind)
{
    if (menu_up_pressed())
    {
        // Adding 3 is a step back by one over four slots with wrap-round: slot 0 goes to slot 3.
        g_save_slot = (g_save_slot + 3) % 4;
        ui_tick();
    }
    if (menu_down_pressed())
    {
        g_save_slot = (g_save_slot + 1) % 4;
        ui_tick();
    }
    // In save mode Enter saves and L still loads; in load mode Enter and L both load.
    if (g_slots_save_mode)
    {
        if (menu_confirm_pressed())
        {
            // The trailer's showcase career never goes over a player's slot.
            if (trailer_refuses_save(g_slots_message, sizeof(g_slots_message)))
                ui_tick();
            else if (kind->save_running())
            {
                // The headers are read again after a successful save, so the redrawn slot shows
                // what was just written.
                kind->refresh();
                // The text shows the slot 1-based and the file name 0-based: g_save_slot 1 gives
                // "SLOT 2" and "REF_1.SAV" when the prefix is REF.
                snprintf(g_slots_message, sizeof(g_slots_message),
                         "%s SAVED TO SLOT %d (%s_%d.SAV)!", kind->saved_what, g_save_slot + 1,
                         kind->file_prefix, g_save_slot);
                play_sfx(SFX_CHEER, 0.45f);
            }
            else
                snprintf(g_slots_message, sizeof(g_slots_message),
                         "ERROR: COULD NOT WRITE SLOT %d!", g_save_slot + 1);
        }
        if (g_key_pressed[SC_L])
            load_slot(kind);
    }
    else if (menu_confirm_pressed() || g_key_pressed[SC_L])
        load_slot(kind);
    // Esc is tested after the load keys. In a frame where a load also changed g_screen_id, the
    // return screen is the one left set.
    if (g_key_pressed[SC_ESC])
    {
        g_screen_id = g_slots_return_screen;
        // Only leaving the screen returns 1. referee_slots_input takes that as its cue to
        // recompute g_any_referee_save.
        return 1;
    }
    return 0;
}

void draw_slot_screen(uint8_t* t, const char* save_title, const char* load_title,
                      const char* load_hint, const char* file_prefix, const char* empty_text,
                      int slots, int (*slot_valid)(int slot),
                      void (*draw_valid)(uint8_t* t, int slot, int y, int selected))
{
    // The whole 320 by 240 target is cleared before the panels are drawn over it.
    fill_rect(t, 0, 0, 319, 239, 71);
    fill_rect(t, 0, 0, 319, 22, 0);
    draw_text(t, 14, 7, g_slots_save_mode ? save_title : load_title, 2, 121);
    for (int i = 0; i < slots; i++)
    {
        const int selected = i == g_save_slot;
        // Rows are 39 pixels apart from y 28. The fourth row, index 3, starts at 145 and its panel
        // ends at 179, above the message panel at 188.
        const int y = 28 + 39 * i;
        ui_panel(t, 10, y, 310, y + 34, selected ? 81 : 227, selected ? 121 : 88, 71);
        if (slot_valid(i))
            draw_valid(t, i, y, selected);
        else
        {
            ui_text(t, 16, y + 7, 1, selected ? 121 : 247, "SLOT %d (%s_%d.SAV)", i + 1,
                    file_prefix, i);
            draw_text(t, 16, y + 19, empty_text, 1, 240);
        }
    }
    ui_panel(t, 10, 188, 310, 212, 0, 117, 233);
    if (g_slots_message[0])
        ui_text(t, 16, 197, 1, 50, "%.63s", g_slots_message);
    else
        draw_text(t, 16, 197,
                  g_slots_save_mode ? "SELECT SLOT: ENTER TO SAVE OR L TO LOAD" : load_hint, 1,
                  125);
    fill_rect(t, 0, 218, 319, 239, 0);
    draw_text(t, 8, 226,
              g_slots_save_mode ? "UP/DN:SLOT  ENTER:SAVE  L:LOAD  ESC:BACK"
                                : "UP/DN:SLOT  ENTER/FIRE:LOAD  ESC:BACK",
              1, 121);
}
