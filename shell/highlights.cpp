// highlights.cpp -- the archive of saved highlight reels: the reel and clip
// lists, deleting a reel (after a confirming key), and the clip player with
// pause, speed, scrubbing and stepping between clips.
#include "shell/highlights.h"

#include <stdio.h>
#include <string.h>

#include "match/match_record.h"
#include "platform/input.h"
#include "platform/le_bytes.h"
#include "presentation/highlight_reels.h"
#include "presentation/match_sound.h"
#include "presentation/panel_draws.h"
#include "shell/archive_screen.h"
#include "shell/career_ui.h"
#include "shell/menu_input.h"
#include "shell/screens.h"
#include "shell/shell_state.h"

// Playhead advance in frames per second and the replay speed factor, both indexed by g_clip_speed
// 0 to 2; the default 1 advances 11 frames a second at factor 0.55.
const float ClipSpeedFrames[3] = {5.0f, 11.0f, 20.0f};
const float ClipSpeedFactors[3] = {0.25f, 0.55f, 1.0f};

// Set by D in the lists; while set, the next key press either deletes the selected reel or cancels
// the question.
int32_t g_archive_delete_armed;

// Byte 16 of a reel header holds its clip count, little-endian.
#define REEL_HEADER_CLIP_COUNT 16

// 0 when no reel is loaded; the header's count is capped at HIGHLIGHT_MAX_CLIPS. A header value
// too large for int32_t turns negative, which step_clip treats as no clips and play_highlight_clip
// answers by falling back to clip 0.
static int32_t loaded_clip_count(void)
{
    if (!g_loaded_reel.loaded)
        return 0;
    const uint8_t* p = g_loaded_reel.header + REEL_HEADER_CLIP_COUNT;
    const int32_t count = (int32_t)le_read_u32(p);
    return count > HIGHLIGHT_MAX_CLIPS ? HIGHLIGHT_MAX_CLIPS : count;
}

// snprintf cuts an over-long message to the buffer and always terminates it.
static void set_message(const char* text)
{
    snprintf(g_highlights_message, sizeof(g_highlights_message), "%s", text);
}

// Resets every cursor, message and player flag so nothing from an earlier visit carries over, then
// re-reads the reel list. A slot found in the list gets the cursor with the clip list focused; -1
// or a slot not listed leaves the first reel selected on the reel list.
void open_highlights_archive(int32_t return_screen, int32_t reel_slot)
{
    g_highlights_return_screen = return_screen;
    g_reel_cursor = 0;
    g_clip_list_focus = 0;
    g_clip_cursor = 0;
    g_highlights_message[0] = 0;
    g_archive_delete_armed = 0;
    g_clip_player_active = 0;
    g_clip_index = 0;
    g_clip_play_all = 0;
    g_clip_paused = 0;
    g_clip_speed = 1;
    g_reel_count = list_highlight_reels();
    if (reel_slot >= 0)
        for (int i = 0; i < g_reel_count; i++)
            if (g_reel_list[i].slot == reel_slot)
            {
                g_reel_cursor = i;
                g_clip_list_focus = 1;
                break;
            }
    g_screen_id = SCREEN_HIGHLIGHTS;
    ui_tick();
}

// Loads only when nothing or another slot is loaded, so stepping within one reel reuses it. An
// out-of-range clip index falls back to the first clip. On either failure the message is set, 0 is
// returned and no player flag changes, so the lists stay up or the current clip keeps playing.
int32_t play_highlight_clip(int32_t reel_slot, int32_t clip_index, int32_t play_all)
{
    if (!g_loaded_reel.loaded || g_loaded_reel.slot != reel_slot)
        if (!load_highlight_reel(reel_slot, &g_loaded_reel))
        {
            set_message("FAILED TO LOAD HIGHLIGHT FILE!");
            return 0;
        }
    if (clip_index < 0 || clip_index >= loaded_clip_count())
        clip_index = 0;
    if (!start_clip_replay(&g_loaded_reel, clip_index))
    {
        set_message("CLIP DATA UNAVAILABLE!");
        return 0;
    }
    g_clip_player_active = 1;
    g_clip_index = clip_index;
    g_clip_play_all = play_all;
    g_clip_paused = 0;
    g_highlights_message[0] = 0;
    play_sfx(SFX_SHORT_WHISTLE, 0.35f);
    return 1;
}

// ---- the clip player ------------------------------------------------------------------

static void step_clip(int32_t delta)
{
    // Wraps both ways: adding count before the modulo keeps a step back from clip 0 non-negative,
    // e.g. with 5 clips 0 - 1 + 5 = 4. Play-all mode carries over.
    const int32_t count = loaded_clip_count();
    if (count < 1)
        return;
    play_highlight_clip(g_loaded_reel.slot, (g_clip_index + delta + count) % count,
                        g_clip_play_all);
}

static void clip_player_input(float dt)
{
    // Esc only leaves the player; g_loaded_reel is not freed here, so the next clip from the same
    // reel needs no reload.
    if (g_key_pressed[SC_ESC])
    {
        g_clip_player_active = 0;
        ui_tick();
        return;
    }
    // The else chain lets only one of pause, speed and step act per frame, pause first.
    if (g_key_pressed[SC_SPACE])
    {
        g_clip_paused = !g_clip_paused;
        ui_tick();
    }
    else if (g_key_pressed[SC_S] || g_key_pressed[SC_UP] || g_key_pressed[SC_DOWN])
    {
        g_clip_speed = (g_clip_speed + 1) % 3;
        ui_tick();
    }
    else if (g_key_pressed[SC_N] || g_key_pressed[SC_ENTER] || g_key_pressed[SC_PAGE_DOWN])
        step_clip(1);
    else if (g_key_pressed[SC_P] || g_key_pressed[SC_PAGE_UP])
        step_clip(-1);
    if (!g_clip_player_active)
        return;

    // Scrubbing moves 24 frames a second either way, clamped to the clip, and pauses so the
    // picture holds where the key is released.
    ReplayState* r = &g_clip_match.replay;
    const int32_t frames = r->window_length;
    // A malformed clip of no frames keeps the playhead at 0, never at -1.
    const float last = frames > 1 ? (float)(frames - 1) : 0.0f;
    if (g_key_held[SC_LEFT] || g_key_held[SC_A])
    {
        r->playhead -= dt * 24.0f;
        if (r->playhead < 0.0f)
            r->playhead = 0.0f;
        g_clip_paused = 1;
    }
    else if (g_key_held[SC_RIGHT] || g_key_held[SC_D])
    {
        r->playhead += dt * 24.0f;
        if (r->playhead > last)
            r->playhead = last;
        g_clip_paused = 1;
    }
    else if (!g_clip_paused && frames >= 2)
    {
        // Any speed outside 0 to 2 is read as 1.
        const int32_t speed = g_clip_speed >= 0 && g_clip_speed <= 2 ? g_clip_speed : 1;
        r->playhead += dt * ClipSpeedFrames[speed];
        r->speed = ClipSpeedFactors[speed];
        // At the end, play-all moves on to the next clip while one remains; otherwise, including
        // the last clip of play-all, the clip loops from frame 0.
        if (r->playhead >= last)
        {
            if (g_clip_play_all && g_loaded_reel.loaded && g_clip_index + 1 < loaded_clip_count())
                play_highlight_clip(g_loaded_reel.slot, g_clip_index + 1, 1);
            else
                r->playhead = 0.0f;
        }
    }
}

// ---- the lists -------------------------------------------------------------------------

static int any_key_pressed(void)
{
    // The menu helpers are checked as well as the key table, so input they report also answers the
    // delete question.
    for (int k = 0; k < SCANCODE_COUNT; k++)
        if (g_key_pressed[k])
            return 1;
    return menu_up_pressed() || menu_down_pressed() || menu_left_pressed() ||
           menu_right_pressed() || menu_confirm_pressed();
}

// Frees the loaded copy first when it belongs to the deleted slot. After re-listing, the cursor is
// pulled back inside the shorter list, e.g. deleting the last of 3 reels moves it from 2 to 1; an
// empty list resets both cursor and focus.
static void delete_selected_reel(void)
{
    const int32_t slot = g_reel_list[g_reel_cursor].slot;
    if (g_loaded_reel.loaded && g_loaded_reel.slot == slot)
        free_highlight_reel(&g_loaded_reel);
    delete_highlight_reel(slot);
    g_reel_count = list_highlight_reels();
    g_clip_cursor = 0;
    if (g_reel_count <= 0)
    {
        g_reel_cursor = 0;
        g_clip_list_focus = 0;
    }
    else if (g_reel_cursor > g_reel_count - 1)
        g_reel_cursor = g_reel_count - 1;
    set_message("DELETED HIGHLIGHT REEL!");
    ui_tick();
}

// A reel goes only on a second D (or FIRE): D alone is also a movement key
// to a player who steers with WASD.
static int delete_confirmation(void)
{
    // Returns 1 whenever the question is open, so list_input does nothing else that frame. With no
    // key pressed the question stays open; any key other than D or confirm cancels without acting
    // as itself.
    if (!g_archive_delete_armed)
        return 0;
    if (!any_key_pressed())
        return 1;
    g_archive_delete_armed = 0;
    if (g_key_pressed[SC_D] || menu_confirm_pressed())
        delete_selected_reel();
    else
    {
        g_highlights_message[0] = 0;
        ui_tick();
    }
    return 1;
}

static void list_input(void)
{
    if (delete_confirmation())
        return;
    if (g_key_pressed[SC_ESC])
    {
        g_screen_id = g_highlights_return_screen;
        ui_tick();
        return;
    }
    // With no reels only Esc, handled above, has an effect.
    if (g_reel_count <= 0)
        return;
    if (g_reel_cursor < 0 || g_reel_cursor >= g_reel_count)
        g_reel_cursor = 0;
    // Tab, left, right and A all toggle focus between the two lists; either direction does the
    // same.
    if (g_key_pressed[SC_TAB] || g_key_pressed[SC_LEFT] || g_key_pressed[SC_A] ||
        ui_pad_left_edge() || g_key_pressed[SC_RIGHT] || ui_pad_right_edge())
    {
        g_clip_list_focus = !g_clip_list_focus;
        g_highlights_message[0] = 0;
        ui_tick();
        return;
    }
    const ReelSummary* reel = &g_reel_list[g_reel_cursor];
    // The clip list has one extra row at the top: row 0 plays the whole reel, row k plays clip k -
    // 1 alone.
    const int32_t rows = reel->clip_count + 1;
    const int up = menu_up_pressed();
    if (up || menu_down_pressed())
    {
        if (g_clip_list_focus == 0)
        {
            // Adding count - 1 moves up with wrap, e.g. with 4 reels 0 becomes 3. Changing reel
            // resets the clip cursor.
            g_reel_cursor = (g_reel_cursor + (up ? g_reel_count - 1 : 1)) % g_reel_count;
            g_clip_cursor = 0;
        }
        else
            g_clip_cursor = (g_clip_cursor + (up ? rows - 1 : 1)) % rows;
        g_highlights_message[0] = 0;
        ui_tick();
    }
    else if (g_key_pressed[SC_D])
    {
        g_archive_delete_armed = 1;
        set_message("DELETE THIS REEL? D OR ENTER:YES  ANY KEY:NO");
        ui_tick();
    }
    else if (menu_confirm_pressed())
    {
        // Confirm on the reel list moves into its clip list rather than playing anything.
        if (g_clip_list_focus == 0)
        {
            g_clip_list_focus = 1;
            g_clip_cursor = 0;
            ui_tick();
        }
        else if (g_clip_cursor == 0)
            play_highlight_clip(reel->slot, 0, 1);
        else
            play_highlight_clip(reel->slot, g_clip_cursor - 1, 0);
    }
}

// The player and the lists share one screen; g_clip_player_active decides which one takes input,
// and draw_highlights_screen makes the same choice for drawing.
void highlights_screen_input(float dt)
{
    if (g_clip_player_active)
        clip_player_input(dt);
    else
        list_input();
}

void draw_highlights_screen(uint8_t* target)
{
    if (g_clip_player_active)
        draw_clip_player(target, &g_clip_match, loaded_clip_count());
    else
        draw_highlights_archive(target);
}
