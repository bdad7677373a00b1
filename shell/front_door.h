// front_door.h -- the screens before any career: splash, main menu, the
// friendly and quick referee set-up with the squad sheet, and the credits.
#pragma once

#include <stdint.h>

struct TeamPicker;

#define MAIN_MENU_ITEMS_COUNT 6
#define SPLASH_SECONDS        2.8f

extern const char* const MAIN_MENU_ITEMS[MAIN_MENU_ITEMS_COUNT];
extern const char* const MAIN_MENU_HELP[MAIN_MENU_ITEMS_COUNT];

// Set by the main menu on its way into the careers, read by their screens.
extern int32_t g_any_career_save;   // a manager save slot holds a career
extern int32_t g_career_setup_row;  // the career set-up's row
extern int32_t g_any_referee_save;  // a referee save slot holds a career
extern int32_t g_ref_mode_cursor;   // the referee mode menu's cursor

// Input branches of the input pass.
void splash_screen_input(float dt);
void main_menu_input(void);
void match_setup_input(int referee); // FriendlySetup (0) or QuickRefereeSetup (1)
void credits_input(void);

// Draw functions: the 320 x 240 target first, only drawing.
void draw_splash_screen(uint8_t* target);
void draw_main_menu(uint8_t* target);
void draw_match_setup(uint8_t* target, const TeamPicker* home, const TeamPicker* away, int referee);
void draw_squad_sheet(uint8_t* target, int32_t club);
void draw_credits(uint8_t* target);

// A friendly from the two set-up pickers with the set-up's length, extra
// time, weather and hour; enters the Match screen.
void start_friendly(void);

// The same as a refereed match of two computer sides.
void start_quick_referee_match(void);

// A picture copied pixel for pixel at (x, y), clipped; colour 0 skipped when
// transparent. On the open staging canvas every copied pixel is marked.
void blit_raw_image(uint8_t* target, int slot, int x, int y, int transparent);
