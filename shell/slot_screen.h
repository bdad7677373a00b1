// slot_screen.h -- what the manager and referee save slot screens share: the
// slot cursor, save and load keys, and the frame the slots are drawn in.
#pragma once
#include <stdint.h>

struct SlotScreenKind
{
    int (*save_running)(void);   // writes the running career to g_save_slot; 1 when written
    int (*load_and_enter)(void); // loads g_save_slot and opens its hub; 1 when loaded
    int (*refresh)(void);        // re-reads the slot headers
    const char* saved_what;      // "CAREER" in "CAREER SAVED TO SLOT 1 (CAR_0.SAV)!"
    const char* file_prefix;     // "CAR" in "CAR_0.SAV"
};

// Handles the keys of a slot screen; 1 when Esc went back to the screen it
// came from.
int slot_screen_input(const SlotScreenKind* kind);

// Draws the slot screen frame; draw_valid fills in a slot that holds a career.
void draw_slot_screen(uint8_t* t, const char* save_title, const char* load_title,
                      const char* load_hint, const char* file_prefix, const char* empty_text,
                      int slots, int (*slot_valid)(int slot),
                      void (*draw_valid)(uint8_t* t, int slot, int y, int selected));
