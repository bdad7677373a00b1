// options.cpp -- the options file, applying the options, the Options screen.
#include "shell/options.h"

#include <stdio.h>
#include <string.h>

#include "match/match_record.h"
#include "platform/clamp.h"
#include "platform/data_file.h"
#include "platform/draw2d.h"
#include "platform/engine.h"
#include "platform/font.h"
#include "platform/hash.h"
#include "platform/input.h"
#include "platform/le_bytes.h"
#include "platform/mixer.h"
#include "platform/sys.h"
#include "presentation/match_sound.h"
#include "presentation/sound_bank.h"
#include "shell/menu_input.h"
#include "shell/music.h"
#include "shell/screens.h"

// One label per row, in the order options_change and draw_options_screen switch on the cursor.
const char* const OPTIONS_ROW_LABELS[OPTIONS_ROWS] = {
    "MENU JAZZ MUSIC",   "MUSIC VOLUME",      "SFX VOLUME",      "DEFAULT MATCH LEN",
    "EXTRA TIME & PENS", "TV GOAL REPLAYS",   "PITCH RADAR MAP", "TV MOMENTUM BAR",
    "DOS GAMEPAD 1",     "RESET TO DEFAULTS",
};

int32_t g_options_cursor;
// Cleared whenever the cursor moves; set by the gamepad and reset rows.
char g_options_message[OPTIONS_MESSAGE_CHARS];
// Set when the latest save failed; the header and footer show their warnings from it.
int32_t g_options_unsaved;

// ---- the file ---------------------------------------------------------------------

void options_encode(const OptionsRecord* o, uint8_t out[OPTIONS_BYTES])
{
    // Eleven little-endian 32-bit words at offsets 4 * i: magic, version, hash, then the eight
    // settings, 44 bytes written in all.
    const uint32_t fields[11] = {
        o->magic,
        o->version,
        o->hash,
        (uint32_t)o->menu_music_on,
        (uint32_t)o->music_volume,
        (uint32_t)o->effects_volume,
        (uint32_t)o->match_minutes,
        (uint32_t)o->extra_time_and_penalties,
        (uint32_t)o->tv_goal_replays,
        (uint32_t)o->pitch_radar,
        (uint32_t)o->momentum_bar,
    };
    for (int i = 0; i < 11; i++)
        le_write_u32(out + 4 * i, fields[i]);
}

void options_decode(const uint8_t in[OPTIONS_BYTES], OptionsRecord* o)
{
    // The same offsets the encoder writes; signed fields are cast back, so a stored negative value
    // reads back as negative.
    o->magic = le_read_u32(in);
    o->version = le_read_u32(in + 4);
    o->hash = le_read_u32(in + 8);
    o->menu_music_on = (int32_t)le_read_u32(in + 12);
    o->music_volume = (int32_t)le_read_u32(in + 16);
    o->effects_volume = (int32_t)le_read_u32(in + 20);
    o->match_minutes = (int32_t)le_read_u32(in + 24);
    o->extra_time_and_penalties = (int32_t)le_read_u32(in + 28);
    o->tv_goal_replays = (int32_t)le_read_u32(in + 32);
    o->pitch_radar = (int32_t)le_read_u32(in + 36);
    o->momentum_bar = (int32_t)le_read_u32(in + 40);
}

uint32_t options_hash(const OptionsRecord* options)
{
    uint8_t bytes[OPTIONS_BYTES];
    options_encode(options, bytes);
    // The hash skips the first 12 bytes, magic, version and the hash itself, so it covers only the
    // settings and never depends on its own stored value.
    return hash_fnv1a(bytes + 12, OPTIONS_BYTES - 12);
}

// Every field is filled, and the hash is computed last because it covers the settings just set.
uint32_t options_defaults(OptionsRecord* o)
{
    o->magic = OPTIONS_MAGIC;
    o->version = OPTIONS_VERSION;
    o->menu_music_on = 1;
    o->music_volume = 50;
    o->effects_volume = 100;
    o->match_minutes = 5;
    o->extra_time_and_penalties = 1;
    o->tv_goal_replays = 1;
    o->pitch_radar = 1;
    o->momentum_bar = 1;
    o->hash = options_hash(o);
    return o->hash;
}

int options_load(void)
{
    // Defaults come first, so every early return below leaves g_options at the defaults and
    // reports 0.
    options_defaults(&g_options);
    // Only the record's image is read; a longer file is read for its head,
    // but nothing near the bound is an options file of this game.
    FILE* f = data_open_read(OPTIONS_PATH, OPTIONS_FILE_MAX_BYTES, nullptr);
    if (!f)
        return 0;
    uint8_t bytes[OPTIONS_BYTES];
    // One item of OPTIONS_BYTES counts only when the whole record was read, so a short file is
    // refused.
    size_t items = fread(bytes, OPTIONS_BYTES, 1, f);
    fclose(f);
    if (items != 1)
        return 0;
    OptionsRecord read;
    options_decode(bytes, &read);
    // A wrong magic, another version or a hash that does not match the settings refuses the whole
    // file and keeps the defaults.
    if (read.magic != OPTIONS_MAGIC || read.version != OPTIONS_VERSION ||
        read.hash != options_hash(&read))
        return 0;
    // Compared unsigned, so a negative volume is out of range too. The
    // stored hash is kept as read.
    if ((uint32_t)read.music_volume > 100)
        read.music_volume = 50;
    if ((uint32_t)read.effects_volume > 100)
        read.effects_volume = 100;
    // Any length other than the four the screen cycles through becomes 5, the default.
    if (read.match_minutes != 3 && read.match_minutes != 5 && read.match_minutes != 7 &&
        read.match_minutes != 10)
        read.match_minutes = 5;
    // Only a fully checked record replaces g_options, and then the function reports 1.
    g_options = read;
    return 1;
}

int save_options(void)
{
    // Magic, version and hash are refreshed before encoding, so the written record passes the
    // checks options_load makes.
    g_options.magic = OPTIONS_MAGIC;
    g_options.version = OPTIONS_VERSION;
    g_options.hash = options_hash(&g_options);
    uint8_t bytes[OPTIONS_BYTES];
    options_encode(&g_options, bytes);
    // Through a temporary file: a failed write leaves the old file whole.
    const int ok = sys_write_file_atomic(OPTIONS_PATH, bytes, sizeof(bytes));
    // The flag follows only the latest save: a later successful save clears the warning.
    g_options_unsaved = !ok;
    return ok;
}

// ---- applying ---------------------------------------------------------------------

void apply_options(void)
{
    // The set-up screens' length and extra-time values are overwritten from the options every time
    // they are applied.
    g_setup_minutes = g_options.match_minutes;
    g_setup_extra_time = g_options.extra_time_and_penalties;
    // Volumes 0..100 become gains 0..1; a volume of 50 gives 0.5.
    g_sfx_gain = clamp_f32(g_options.effects_volume / 100.0f, 0.0f, 1.0f);
    g_music_gain = clamp_f32(g_options.music_volume / 100.0f, 0.0f, 1.0f);

    const int sound_up = g_sfx_loaded && g_sound_ready;
    // Only a voice 7 that is playing has its volume changed, under the mixer lock, at the same
    // 0.85 scale music_start_track plays at.
    if (sound_up && !g_menu_music_muted)
    {
        mix_lock();
        if (g_mix_channels[MUSIC_VOICE].active)
            mix_set_channel7((Fixed)(0.85f * g_music_gain * FX_ONE), 1);
        mix_unlock();
    }

    const int32_t muted = !g_options.menu_music_on;
    // Acting only when the option and the current mute differ means repeated calls, such as the
    // ones on leaving this screen, do not restart the track.
    if (g_menu_music_muted != muted)
    {
        g_menu_music_muted = muted;
        if (sound_up && muted)
            mix_stop(MUSIC_VOICE);
        else if (sound_up && g_music_category >= 0 && g_music_category < MUSIC_CATEGORIES)
        {
            int32_t track = g_music_track >= 0 ? g_music_track : 0;
            g_music_track = -1;
            music_start_track(track);
        }
    }

    // A match keeps the length it was set up with, and a running career keeps
    // its chosen minutes: only the display options reach the live match.
    g_match.tv_goal_replays = g_options.tv_goal_replays;
    g_match.show_radar = g_options.pitch_radar;
    g_match.show_momentum_bar = g_options.momentum_bar;
}

// ---- the screen -------------------------------------------------------------------

static void options_change(int32_t delta)
{
    // Toggles flip on any delta; volumes move by 10 and clamp, so 100 with +1 stays 100; the
    // length steps through 3, 5, 7, 10 by step_match_minutes.
    OptionsRecord* o = &g_options;
    switch (g_options_cursor)
    {
    case 0:
        o->menu_music_on = !o->menu_music_on;
        break;
    case 1:
        o->music_volume = clamp_i32(o->music_volume + 10 * delta, 0, 100);
        break;
    case 2:
        o->effects_volume = clamp_i32(o->effects_volume + 10 * delta, 0, 100);
        break;
    case 3:
        o->match_minutes = step_match_minutes(o->match_minutes, delta);
        break;
    case 4:
        o->extra_time_and_penalties = !o->extra_time_and_penalties;
        break;
    case 5:
        o->tv_goal_replays = !o->tv_goal_replays;
        break;
    case 6:
        o->pitch_radar = !o->pitch_radar;
        break;
    case 7:
        o->momentum_bar = !o->momentum_bar;
        break;
    case 8:
        // The gamepad row rescans the pads and reports the result in the message line.
        reset_pad_axes();
        snprintf(g_options_message, sizeof(g_options_message), "%s",
                 g_menu_pad.present ? "GAMEPAD 1 DETECTED & RECENTERED!"
                                    : "NO DOS GAMEPAD ON PORT 0x201");
        break;
    case 9:
        // Resetting rewrites every field, magic, version and hash included.
        options_defaults(o);
        snprintf(g_options_message, sizeof(g_options_message), "ALL OPTIONS RESET TO DEFAULTS!");
        break;
    }
    // Every change is applied and saved at once, which is what the AUTO-SAVED header refers to.
    apply_options();
    save_options();
    if (g_options_cursor == 2)
        play_sfx(SFX_KICK, 0.7f); // heard at the new effects volume
    else
        play_sfx(SFX_UI_TICK, 0.35f);
}

void options_screen_input(void)
{
    if (menu_up_pressed())
    {
        g_options_message[0] = 0;
        g_options_cursor = (g_options_cursor + OPTIONS_ROWS - 1) % OPTIONS_ROWS;
        play_sfx(SFX_UI_TICK, 0.35f);
    }
    if (menu_down_pressed())
    {
        g_options_message[0] = 0;
        g_options_cursor = (g_options_cursor + 1) % OPTIONS_ROWS;
        play_sfx(SFX_UI_TICK, 0.35f);
    }
    // Left steps down; right and confirm both step up, so fire alone can change every row.
    int32_t delta = 0;
    if (menu_left_pressed())
        delta = -1;
    else if (menu_right_pressed())
        delta = 1;
    else if (menu_confirm_pressed())
        delta = 1;
    if (delta)
        options_change(delta);

    if (g_key_pressed[SC_C])
    {
        // The options are applied and saved before leaving for the credits, which come back here
        // through g_credits_return_screen.
        apply_options();
        save_options();
        g_credits_return_screen = SCREEN_OPTIONS;
        g_credits_page = 0;
        g_screen_id = SCREEN_CREDITS;
        play_sfx(SFX_UI_TICK, 0.35f);
    }
    if (g_key_pressed[SC_ESC])
    {
        // Esc applies and saves as well, then returns to the screen recorded in
        // g_options_return_screen.
        apply_options();
        save_options();
        g_screen_id = g_options_return_screen;
        play_sfx(SFX_UI_TICK, 0.35f);
    }
}

static void draw_on_off(uint8_t* t, int y, int on, uint8_t off_colour)
{
    char text[24];
    snprintf(text, sizeof(text), "< %s >", on ? "ON" : "OFF");
    draw_text(t, 174, y + 2, text, 1, on ? 50 : off_colour);
}

static void draw_volume(uint8_t* t, int y, int32_t volume, uint8_t fill, uint8_t text_colour)
{
    fill_rect(t, 174, y + 3, 250, y + 8, 0);
    draw_rect(t, 174, y + 3, 250, y + 8, 240);
    // The bar is 76 pixels wide inside its frame: volume 50 fills 38 pixels, and a volume of 0
    // skips the fill.
    int width = clamp_i32(volume, 0, 100) * 76 / 100;
    if (width > 0)
        fill_rect(t, 175, y + 4, 175 + width - 1, y + 7, fill);
    char text[16];
    snprintf(text, sizeof(text), "%3d%%", volume);
    draw_text(t, 258, y + 2, text, 1, text_colour);
}

void draw_options_screen(uint8_t* t, const OptionsRecord* o, int pad_present, int from_match)
{
    char text[64];
    fill_rect(t, 0, 0, 319, 239, 71);
    fill_rect(t, 0, 0, 319, 22, 0);
    draw_text(t, 14, 7, "KORVELL - OPTIONS", 2, 121);
    // The header never claims a save the foot says failed.
    if (from_match)
        draw_text(t, 232, 8, "IN-MATCH", 1, 50);
    else if (g_options_unsaved)
        draw_text(t, 232, 8, OPTIONS_HEADER_UNSAVED_TEXT, 1, 148);
    else
        draw_text(t, 232, 8, "AUTO-SAVED", 1, 50);

    fill_rect(t, 8, 26, 312, 192, 227);
    draw_rect(t, 8, 26, 312, 192, 117);
    draw_rect(t, 9, 27, 311, 191, 88);

    for (int i = 0; i < OPTIONS_ROWS; i++)
    {
        // Rows are 15 pixels apart from y = 31, so the tenth row starts at 166, inside the panel
        // that ends at 192.
        const int y = 31 + 15 * i;
        const int selected = i == g_options_cursor;
        if (selected)
            fill_rect(t, 12, y, 308, y + 12, 81);
        draw_text(t, 16, y + 2, OPTIONS_ROW_LABELS[i], 1, selected ? 121 : 88);
        const uint8_t value_colour = selected ? 121 : 255;
        switch (i)
        {
        case 0:
            draw_on_off(t, y, o->menu_music_on, 143);
            break;
        case 1:
            draw_volume(t, y, o->music_volume, 88, value_colour);
            break;
        case 2:
            draw_volume(t, y, o->effects_volume, 50, value_colour);
            break;
        case 3:
            // The length is shown as well as minutes per half: 5 gives 2.5M/H.
            snprintf(text, sizeof(text), "< %dM (%.1fM/H) >", o->match_minutes,
                     o->match_minutes / 2.0);
            draw_text(t, 174, y + 2, text, 1, value_colour);
            break;
        case 4:
            draw_on_off(t, y, o->extra_time_and_penalties, 247);
            break;
        case 5:
            snprintf(text, sizeof(text), "< %s >", o->tv_goal_replays ? "ON (0.5X)" : "OFF");
            draw_text(t, 174, y + 2, text, 1, o->tv_goal_replays ? 50 : 247);
            break;
        case 6:
            draw_on_off(t, y, o->pitch_radar, 247);
            break;
        case 7:
            draw_on_off(t, y, o->momentum_bar, 247);
            break;
        case 8:
            if (pad_present)
                draw_text(t, 174, y + 2, "OK (FIRE:RECENTER)", 1, 50);
            else
                draw_text(t, 174, y + 2, "NONE (FIRE:SCAN)", 1, 148);
            break;
        case 9:
            draw_text(t, 174, y + 2, "[ FIRE / ENTER ]", 1, selected ? 143 : 247);
            break;
        }
    }

    fill_rect(t, 8, 195, 312, 214, 0);
    draw_rect(t, 8, 195, 312, 214, 88);
    draw_rect(t, 9, 196, 311, 213, 233);
    // A change that did not reach the disk outranks every other message.
    if (g_options_unsaved)
        draw_text(t, 14, 202, OPTIONS_UNSAVED_TEXT, 1, 148);
    else if (g_options_message[0])
        draw_text(t, 14, 202, g_options_message, 1, 50);
    else
    {
        // Otherwise the footer names the music: MUTED, the current track, or OFF when no valid
        // track is set; %.18s keeps long names inside the box.
        const char* title = g_menu_music_muted ? "MUTED"
                            : (g_music_track >= 0 && g_music_track < MUSIC_TRACKS)
                                ? MUSIC_TRACK_NAMES[g_music_track]
                                : "OFF";
        snprintf(text, sizeof(text), "NOW PLAYING: %.18s (F10:NEXT)", title);
        draw_text(t, 14, 202, text, 1, 125);
    }

    fill_rect(t, 0, 218, 319, 239, 0);
    draw_text(t, 8, 222, "UP/DN:SELECT  L/R/FIRE:CHANGE  F10:TRACK", 1, 247);
    // The second line of the foot says where Esc leads, back to the match or to the title.
    draw_text(t, 8, 231,
              from_match ? "C:DB CREDITS   ESC:SAVE & RETURN TO MATCH"
                         : "C:DB CREDITS   ESC:SAVE & RETURN TO TITLE",
              1, 121);
}
