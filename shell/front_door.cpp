// front_door.cpp -- splash, main menu and credits.
#include "shell/front_door.h"
#include "shell/referee_screens.h"
#include "shell/career_screens.h"

#include <stdio.h>
#include <string.h>

#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/raw_image.h"
#include "platform/staging.h"
#include "presentation/match_sound.h"
#include "shell/atlas.h"
#include "shell/highlights.h"
#include "shell/menu_input.h"
#include "shell/music.h"
#include "shell/options.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "shell/team_picker.h"
#include "world/career_save.h"
#include "world/referee_save.h"
#include "world/world_db.h"

// Runs the three front screens. The splash times out or is skipped to the main menu. The main
// menu's cursor picks a mode and hands off to the match setup, career, referee, highlights or
// options screens. The two-page credits screen returns to whichever screen opened it. Each screen
// pairs an input function that only changes shared shell globals (screen id, cursors, page, quit
// flag) with a draw function that paints the 320 by 240 target from them. blit_raw_image is the
// shared picture copier, and the splash and title fall back to drawn panels when their pictures
// are not loaded.
const char* const MAIN_MENU_ITEMS[MAIN_MENU_ITEMS_COUNT] = {
    "FRIENDLY MATCH", "MANAGER CAREER", "REFEREE MODE", "HIGHLIGHTS", "OPTIONS", "QUIT TO DOS",
};
// Help lines are indexed like MAIN_MENU_ITEMS, one per entry, so the two tables must keep the same
// order.
const char* const MAIN_MENU_HELP[MAIN_MENU_ITEMS_COUNT] = {
    "EXHIBITION 1P VS CPU OR 2P LOCAL",     "HUMBLE TRAINER WORLDWIDE CAREER",
    "OFFICIATE LIVE & BUILD CONTINENT PTS", "WATCH SAVED MATCH HIGHLIGHTS REELS",
    "AUDIO, MATCH RULES, REPLAYS & GAMEPAD", "EXIT KORVELL TO MS-DOS",
};

int32_t g_any_career_save;
int32_t g_career_setup_row;
int32_t g_any_referee_save;
int32_t g_ref_mode_cursor;

static void tick(void)
{
    play_sfx(SFX_UI_TICK, 0.35f);
}

void blit_raw_image(uint8_t* t, int slot, int x, int y, int transparent)
{
    // Nothing is drawn for a null target, a slot outside the image table or an image that is not
    // loaded.
    if (!t || slot < 0 || slot >= RAW_IMAGE_COUNT)
        return;
    const RawImage* img = &g_raw_images[slot];
    if (!img->pixels)
        return;
    // Drawing into the active staging buffer also flags each written pixel in the staging mask.
    uint8_t* mask = (g_staging.active && t == g_staging.pixels) ? g_staging.mask : nullptr;
    for (int r = 0; r < img->height; r++)
    {
        const int ty = y + r;
        if (ty < 0 || ty >= DRAW_H)
            continue;
        const uint8_t* src = img->pixels + (size_t)r * img->width;
        for (int c = 0; c < img->width; c++)
        {
            const int tx = x + c;
            // Pixels outside DRAW_W by DRAW_H are clipped one at a time, so a picture may hang off
            // any edge; with transparent set, index 0 leaves the target untouched.
            if (tx < 0 || tx >= DRAW_W || (transparent && src[c] == 0))
                continue;
            t[ty * DRAW_W + tx] = src[c];
            if (mask)
                mask[ty * DRAW_W + tx] = 1;
        }
    }
}

// ---- splash ------------------------------------------------------------------------

void splash_screen_input(float dt)
{
    g_splash_timer += dt;
    // The splash ends after SPLASH_SECONDS of accumulated dt, or at once on confirm or Escape.
    if (g_splash_timer >= SPLASH_SECONDS || menu_confirm_pressed() || g_key_pressed[SC_ESC])
        g_screen_id = SCREEN_MAIN_MENU;
}

void draw_splash_screen(uint8_t* t)
{
    if (g_raw_images[RAW_SPLASH].pixels)
    {
        blit_raw_image(t, RAW_SPLASH, 0, 0, 0);
        if (g_splash_timer < 1.0f)
        {
            // For the first second a two-pixel line sweeps down the picture: at 0.5 s it covers
            // rows 120 and 121.
            const int y = (int)(g_splash_timer * 240.0f);
            fill_rect(t, 0, y, 319, y + 1, 93);
        }
        return;
    }
    // Without the splash picture, a framed text panel is drawn instead.
    fill_rect(t, 0, 0, 319, 239, 0);
    fill_rect(t, 24, 48, 296, 178, 71);
    draw_rect(t, 24, 48, 296, 178, 88);
    draw_rect(t, 25, 49, 295, 177, 81);
    draw_text(t, 96, 84, "V O R N E X", 2, 121);
    draw_text(t, 72, 110, "ENGINE v1.8 - DROVANA", 1, 255);
    draw_text(t, 84, 134, "(C) 2026 THE KORVELL TEAM", 1, 88);
    draw_text(t, 94, 198, "PRESS FIRE TO CONTINUE", 1, 247);
}

// ---- main menu ---------------------------------------------------------------------

void main_menu_input(void)
{
    const MenuPadState* pad = &g_menu_pad;
    // W and C are checked before the arrows, so at most one of atlas, credits or a cursor move
    // happens in a frame.
    if (g_key_pressed[SC_W])
        open_competitions_atlas(SCREEN_MAIN_MENU, 0, 0, 0);
    else if (g_key_pressed[SC_C])
    {
        g_credits_return_screen = SCREEN_MAIN_MENU;
        g_credits_page = 0;
        g_screen_id = SCREEN_CREDITS;
        tick();
    }
    else if (g_key_pressed[SC_UP] || (pad->present && pad->dir_y < 0 && pad->dir_y_prev >= 0))
    {
        // With six items, adding 5 is one step back with wrap-around: up from entry 0 gives (0 +
        // 5) % 6 = 5.
        g_main_menu_cursor = (g_main_menu_cursor + 5) % MAIN_MENU_ITEMS_COUNT;
        tick();
    }
    else if (menu_down_pressed())
    {
        g_main_menu_cursor = (g_main_menu_cursor + 1) % MAIN_MENU_ITEMS_COUNT;
        tick();
    }

    // Confirm is tested after the move, so a move and a confirm in the same frame act on the new
    // entry.
    if (menu_confirm_pressed())
    {
        switch (g_main_menu_cursor)
        {
        case 0:
            g_setup_sheet_club = -1;
            g_screen_id = SCREEN_FRIENDLY_SETUP;
            play_sfx(SFX_SHORT_WHISTLE, 0.45f);
            break;
        case 1:
            open_career_setup();
            break;
        case 2:
            open_referee_mode();
            break;
        case 3:
            open_highlights_archive(SCREEN_MAIN_MENU, -1);
            break;
        case 4:
            g_options_return_screen = SCREEN_MAIN_MENU;
            g_options_cursor = 0;
            g_options_message[0] = 0;
            g_screen_id = SCREEN_OPTIONS;
            tick();
            break;
        case 5:
            g_quit = 1;
            break;
        default:
            break;
        }
    }
    // Escape quits from the main menu whatever the cursor is on.
    if (g_key_pressed[SC_ESC])
        g_quit = 1;
}

// The title of the track now playing, as the footers show it.
static const char* music_title(void)
{
    if (g_menu_music_muted)
        return "MUTED";
    // Muting takes precedence over any track, and a track index outside 0..MUSIC_TRACKS-1 shows as
    // OFF.
    if (g_music_track < 0 || g_music_track >= MUSIC_TRACKS)
        return "OFF";
    return MUSIC_TRACK_NAMES[g_music_track];
}

void draw_main_menu(uint8_t* t)
{
    char text[64];
    if (g_raw_images[RAW_TITLE].pixels)
        blit_raw_image(t, RAW_TITLE, 0, 0, 0);
    else
    {
        for (int band = 0; band < 15; band++)
            fill_rect(t, 0, band * 16, 319, band * 16 + 15, band % 2 ? 34 : 36);
        fill_rect(t, 26, 16, 294, 78, 71);
        draw_rect(t, 26, 16, 294, 78, 247);
        draw_rect(t, 27, 17, 293, 77, 88);
        draw_text(t, 108, 28, "KORVELL", 2, 255);
        draw_text(t, 56, 46, "FOOTBALL - LINUX EDITION", 2, 93);
    }

    // The two black fills together cover the box plus a two-pixel margin on its right and bottom.
    fill_rect(t, 54, 104, 270, 211, 0);
    fill_rect(t, 52, 102, 268, 209, 0);
    draw_rect(t, 52, 102, 268, 209, 240);
    draw_rect(t, 53, 103, 267, 208, 71);
    // Single-pixel fills recolour the four corners of the outer frame.
    fill_rect(t, 52, 102, 52, 102, 88);
    fill_rect(t, 268, 102, 268, 102, 88);
    fill_rect(t, 52, 209, 52, 209, 88);
    fill_rect(t, 268, 209, 268, 209, 88);

    fill_rect(t, 54, 104, 266, 113, 71);
    fill_rect(t, 54, 114, 266, 114, 233);
    draw_text(t, 58, 106, "MAIN MENU", 1, 247);
    draw_text(t, 144, 106, "C:CREDITS", 1, 117);
    draw_text(t, 218, 106, "W:ATLAS", 1, 88);

    // Flips three times a second: at g_ui_time 0.4 the product truncates to 1 (on), at 0.7 to 2
    // (off).
    const int blink_on = ((int)(g_ui_time * 3.0f)) % 2 == 1;
    for (int i = 0; i < MAIN_MENU_ITEMS_COUNT; i++)
    {
        // Items sit 15 pixels apart from y 117, so entry 5 starts at 192.
        const int y = 117 + 15 * i;
        const int selected = i == g_main_menu_cursor;
        fill_rect(t, 58, y, 262, y + 12, selected ? 71 : 227);
        draw_rect(t, 58, y, 262, y + 12, selected ? (blink_on ? 93 : 88) : 233);
        if (selected)
        {
            fill_rect(t, 59, y + 1, 62, y + 11, 88);
            draw_text(t, 68, y + 3, ">", 1, 93);
        }
        draw_text(t, 84, y + 2, MAIN_MENU_ITEMS[i], 2, selected ? 255 : 247);
    }

    fill_rect(t, 0, 214, 319, 239, 0);
    fill_rect(t, 0, 214, 319, 214, 240);
    // An out-of-range cursor shows the first help line instead of indexing past the table.
    const int help = (g_main_menu_cursor >= 0 && g_main_menu_cursor < MAIN_MENU_ITEMS_COUNT)
                         ? g_main_menu_cursor
                         : 0;
    draw_text(t, 10, 218, MAIN_MENU_HELP[help], 1, 93);
    // %.15s caps the track title at 15 characters so the footer fits the 64-byte buffer.
    snprintf(text, sizeof(text), "BGM: %.15s  |  F9:MUTE  F10:NEXT", music_title());
    draw_text(t, 10, 229, text, 1, 240);
}

// ---- credits -------------------------------------------------------------------------

struct CreditLine
{
    int16_t y;
    uint8_t colour;
    const char* text; // null: the computed line
};

// Lines are drawn in table order at their own y; the entry with null text is replaced by the
// computed database count line.
static const CreditLine CREDITS_PAGE1[19] = {
    {42, 121, "KORVELL WORLD DATABASE - 2026 EDITION"},
    {51, 125, nullptr},
    {62, 88, "1. WORLD DATA"},
    {71, 255, "EVERY NATION, LEAGUE, CLUB AND PLAYER IS FICTIONAL,"},
    {80, 247, "MADE BY THE KORVELL WORLD TOOL WHEN THE GAME IS BUILT."},
    {89, 125, "ANY LIKENESS TO REAL CLUBS OR PEOPLE IS CHANCE."},
    {98, 88, "2. ROSTERS & RATINGS"},
    {107, 255, "20-PLAYER SQUADS, SEVEN SKILLS RATED 1 TO 7."},
    {116, 247, "CLUB RATINGS COME FROM THE STARTING ELEVEN."},
    {125, 125, "PLAYERS.KDB BESIDE THE WORLD FILE NAMES THE PLAYERS."},
    {134, 88, "3. COMPETITIONS"},
    {143, 255, "LEAGUE PYRAMIDS WITH PROMOTION AND RELEGATION,"},
    {152, 247, "CONTINENTAL CLUB CUPS AND A NATIONS RANKING."},
    {161, 125, "ATLAS TABLES ARE SIMULATED WHEN YOU OPEN THEM."},
    {170, 88, "4. FILES"},
    {179, 255, "ASSTS/KVDB/WORLD.KDB  NATIONS, LEAGUES, CLUBS"},
    {188, 247, "ASSTS/KVDB/CAR_0..3.SAV  MANAGER CAREER SLOTS"},
    {196, 247, "ASSTS/KVDB/KV_OPTS.CFG  YOUR OPTIONS"},
    {204, 50, "WORLD DATA (C) 2026 THE KORVELL TEAM"},
};

static const CreditLine CREDITS_PAGE2[17] = {
    {43, 121, "VORNEX ENGINE v1.8 - 2.5D FOOTBALL RUNTIME"},
    {52, 255, "320X240 PALETTE CANVAS SHOWN THROUGH OPENGL"},
    {61, 247, "8-CHANNEL 8-BIT SOFTWARE MIXER PLAYED BY OPENAL"},
    {70, 247, "16.16 FIXED-POINT MATHS, OWN FONTS AND 2D TOOLKIT"},
    {84, 88, "SOUND EFFECTS & MUSIC"},
    {93, 255, "WHISTLES, KICKS, CROWD AND CHANTS ARE SYNTHESIZED"},
    {102, 247, "BY THE KORVELL SOUND TOOL WHEN THE GAME IS BUILT."},
    {111, 255, "MENU MUSIC: NINE ORIGINAL LOOPS, KV_BGM0..8.WAV"},
    {120, 247, "F9 MUTES THE MUSIC, F10 SKIPS TO THE NEXT TRACK."},
    {129, 88, "PICTURES & PALETTE"},
    {138, 247, "DARURO.PAL AND KV_*.RAW ARE DRAWN BY OUR OWN TOOLS."},
    {154, 88, "RUNTIME COMPONENTS OF THIS EDITION"},
    {164, 255, "GLFW 3, GLEW AND OPENAL SOFT ON LINUX X86-64"},
    {174, 247, "OTHER EDITIONS MAY CARRY FURTHER RUNTIME"},
    {184, 247, "COMPONENTS UNDER THEIR OWN LICENCES."},
    {194, 50, "THANK YOU FOR PLAYING KORVELL!"},
    {204, 117, "ENGINE v1.8 - DROVANA"},
};

void credits_input(void)
{
    if (menu_left_pressed() || menu_right_pressed() || g_key_pressed[SC_TAB])
    {
        // Toggles between the two pages: 0 becomes 1 and 1 becomes 0.
        g_credits_page = 1 - (g_credits_page % 2);
        tick();
    }
    else if (g_key_pressed[SC_1])
    {
        g_credits_page = 0;
        tick();
    }
    else if (g_key_pressed[SC_2])
    {
        g_credits_page = 1;
        tick();
    }
    else if (menu_confirm_pressed() || g_key_pressed[SC_ESC] || g_key_pressed[SC_C])
    {
        // Returns to whichever screen set g_credits_return_screen before opening the credits.
        g_screen_id = g_credits_return_screen;
        tick();
    }
}

static void draw_credit_tab(uint8_t* t, int x0, int x1, int label_x, const char* label, int shown)
{
    fill_rect(t, x0, 23, x1, 34, shown ? 81 : 227);
    draw_rect(t, x0, 23, x1, 34, shown ? 117 : 240);
    draw_text(t, label_x, 26, label, 1, shown ? 121 : 247);
}

void draw_credits(uint8_t* t)
{
    char text[64];
    // Any page value other than 1 shows the first page.
    const int page = g_credits_page == 1 ? 1 : 0;
    fill_rect(t, 0, 0, 319, 239, 71);
    fill_rect(t, 0, 0, 319, 20, 0);
    draw_text(t, 8, 7, "DATABASE COPYRIGHTS & CREDITS", 1, 121);
    snprintf(text, sizeof(text), "PAGE %d/2", page + 1);
    draw_text(t, 260, 7, text, 1, 88);

    draw_credit_tab(t, 6, 158, 14, "1:DB COPYRIGHTS & APIS", page == 0);
    draw_credit_tab(t, 162, 314, 174, "2:ENGINE, SFX & OSS", page == 1);

    fill_rect(t, 6, 37, 314, 215, 227);
    draw_rect(t, 6, 37, 314, 215, 117);
    draw_rect(t, 7, 38, 313, 214, 88);

    const CreditLine* lines = page == 0 ? CREDITS_PAGE1 : CREDITS_PAGE2;
    // These counts must match the two tables' sizes, 19 and 17 entries.
    const int count = page == 0 ? 19 : 17;
    if (page == 0)
        fill_rect(t, 10, 59, 310, 59, 233);
    else
    {
        fill_rect(t, 10, 80, 310, 80, 233);
        fill_rect(t, 10, 149, 310, 149, 233);
    }
    for (int i = 0; i < count; i++)
    {
        const char* line = lines[i].text;
        if (!line)
        {
            // With no clubs loaded a fixed count is shown; players are clubs times 20, so 100
            // clubs would show 2000 PL.
            const int32_t clubs = g_world_db.club_count > 0 ? g_world_db.club_count : 5357;
            snprintf(text, sizeof(text), "211 NATIONS | 440 LEAGUES | %d TEAMS | %d PL", clubs,
                     clubs * 20);
            line = text;
        }
        draw_text(t, 12, lines[i].y, line, 1, lines[i].colour);
    }

    fill_rect(t, 0, 218, 319, 239, 0);
    draw_text(t, 8, 222, "L/R OR TAB OR 1/2:SWITCH PAGE", 1, 247);
    draw_text(t, 8, 231, "FIRE / C / ESC:RETURN", 1, 121);
}
