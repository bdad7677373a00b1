// music.cpp -- the menu music director.
#include "shell/music.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/mixer.h"
#include "presentation/match_sound.h"
#include "presentation/sound_bank.h"
#include "shell/options.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "world/press.h"

const char* const MUSIC_TRACK_NAMES[MUSIC_TRACKS] = {
    "CANDLE GROOVE",  "CRIMSON CHORDS", "GOLDEN NECKLINE", "GUITAR AFTERGLOW", "MOONLIGHT PICKINGS",
    "SAPPHIRE TOUCH", "SILKY NIGHTS",   "VELVET FRETS",    "WHISPERS & WOOD",
};

// Each row lists track indices into MUSIC_TRACK_NAMES; only the first MUSIC_PLAYLIST_LENGTH
// entries are used, so the third entry of a two-track row is never read.
static const int32_t MUSIC_PLAYLISTS[MUSIC_CATEGORIES][3] = {
    {0, 2, 5}, {1, 3, 0}, {4, 7, 8}, {6, 5, 0}, {2, 8, 0}, {3, 7, 0},
};
static const int32_t MUSIC_PLAYLIST_LENGTH[MUSIC_CATEGORIES] = {3, 2, 3, 2, 2, 2};

int32_t g_calendar_referee;

// Maps a screen to a playlist row 0..5, or -1 for silence; some screens depend on the moment:
// Options or Credits opened from a match is silent, the press room and calendar follow referee or
// manager, and highlights go quiet while a clip plays.
int32_t screen_music_category(int32_t screen)
{
    switch (screen)
    {
    case SCREEN_MAIN_MENU:
        return 0;
    case SCREEN_OPTIONS:
        return g_options_return_screen == SCREEN_MATCH ? -1 : 0;
    case SCREEN_FRIENDLY_SETUP:
    case SCREEN_QUICK_REFEREE_SETUP:
        return 1;
    case SCREEN_CAREER_SETUP:
    case SCREEN_CAREER_HUB:
    case SCREEN_LEAGUE_TABLE:
    case SCREEN_SQUAD:
    case SCREEN_TRANSFER_MARKET:
    case SCREEN_JOB_OFFERS:
    case SCREEN_MANAGER_SLOTS:
    case SCREEN_MANAGER_RECORDS:
        return 2;
    case SCREEN_REFEREE_MODE:
    case SCREEN_REFEREE_CAREER_SETUP:
    case SCREEN_REFEREE_HUB:
    case SCREEN_REFEREE_ASSIGNMENTS:
    case SCREEN_CONFED_STANDINGS:
    case SCREEN_REFEREE_SLOTS:
    case SCREEN_REFEREE_RECORDS:
        return 3;
    case SCREEN_COMPETITIONS_ATLAS:
        return 4;
    case SCREEN_FULL_TIME_REPORT:
    case SCREEN_SEASON_SUMMARY:
    case SCREEN_ASSESSOR_REPORT:
        return 5;
    case SCREEN_PRESS_ROOM:
        return g_press.kind == 1 ? 3 : 2; // a referee briefing or the manager's
    case SCREEN_CALENDAR:
        return g_calendar_referee ? 3 : 2;
    case SCREEN_HIGHLIGHTS:
        return g_clip_player_active ? -1 : 5;
    case SCREEN_CREDITS:
        if (g_credits_return_screen == SCREEN_COMPETITIONS_ATLAS)
            return 4;
        if (g_credits_return_screen == SCREEN_OPTIONS && g_options_return_screen == SCREEN_MATCH)
            return -1;
        return 0;
    default:
        return -1;
    }
}

static int music_ready(void)
{
    return g_sfx_loaded && g_sound_ready;
}

static void music_free_slot(int slot)
{
    // The buffer may still be the fade tail of voice 7: the mixer lets go of
    // it first, so the feeder thread never reads freed memory.
    mix_forget_sample(&g_music_slots[slot]);
    free(g_music_slots[slot].data);
    // Zeroing leaves data null, which music_keys and music_director read as no track loaded in
    // that slot.
    memset(&g_music_slots[slot], 0, sizeof(g_music_slots[slot]));
}

void music_start_track(int32_t track)
{
    if (!music_ready() || track < 0 || track >= MUSIC_TRACKS)
        return;
    // The track is loaded into the slot not in use, so the playing buffer stays alive; the slots
    // swap only once the load succeeds, so a failed load leaves the current track playing.
    int slot = 1 - g_music_slot;
    music_free_slot(slot);
    char name[32];
    // Track t is read from KV_BGM<t>.WAV, so tracks 0..8 map to KV_BGM0.WAV to KV_BGM8.WAV.
    snprintf(name, sizeof(name), "KV_BGM%d.WAV", track);
    if (!load_sound_asset(&g_music_slots[slot], name))
        return;
    g_music_slot = slot;
    g_music_track = track;
    FixVec4 origin = {0, 0, 0, 0};
    // One locked step, so the feeder never mixes a first block positionally.
    mix_lock();
    // The volume is 0.85 of the music gain in fixed point, the same scale apply_options uses when
    // the volume changes while a track plays.
    mix_play(MUSIC_VOICE, &g_music_slots[slot], &origin, (Fixed)(0.85f * g_music_gain * FX_ONE),
             100 * FX_ONE, 1);
    mix_set_2d(MUSIC_VOICE);
    mix_unlock();
}

static int voice7_active(void)
{
    mix_lock();
    // The channel's flag is read under the mixer lock, like every other mixer channel access in
    // this file.
    int active = g_mix_channels[MUSIC_VOICE].active;
    mix_unlock();
    return active;
}

void music_keys(void)
{
    if (g_key_pressed[SC_F9])
    {
        // F9 flips mute and saves it into the options file; unmuting restarts the last track, or
        // track 0, only when the current screen has a music category.
        g_menu_music_muted = !g_menu_music_muted;
        if (music_ready())
        {
            if (g_menu_music_muted)
                mix_stop(MUSIC_VOICE);
            else if (g_music_category >= 0 && g_music_category < MUSIC_CATEGORIES)
            {
                int32_t track = g_music_track >= 0 ? g_music_track : 0;
                g_music_track = -1;
                music_start_track(track);
            }
        }
        g_options.menu_music_on = !g_menu_music_muted;
        save_options();
    }
    if (g_key_pressed[SC_F10] && music_ready() && g_music_category >= 0)
    {
        g_menu_music_muted = 0;
        // F10 also unmutes and steps to the next of the nine tracks, wrapping from 8 to 0.
        int32_t next = g_music_track >= 0 ? (g_music_track + 1) % MUSIC_TRACKS : 0;
        if (!(next == g_music_track && g_music_slots[g_music_slot].data && voice7_active()))
            music_start_track(next);
    }
}

void music_director(void)
{
    int32_t c = screen_music_category(g_screen_id);
    // Without sound the category is only recorded, and nothing is played or stopped.
    if (!music_ready())
    {
        g_music_category = c;
        return;
    }
    if (c == g_music_category)
        return;
    g_music_category = c;
    if (c >= 0 && c < MUSIC_CATEGORIES)
    {
        // The play count advances on every entry into a category, even while muted, so each visit
        // takes the next track of its row: category 1 alternates between tracks 1 and 3.
        int32_t n = g_music_play_counts[c]++;
        if (g_menu_music_muted)
            return;
        int32_t t = MUSIC_PLAYLISTS[c][n % MUSIC_PLAYLIST_LENGTH[c]];
        // A track that is already loaded and playing is left running rather than restarted.
        if (t == g_music_track && g_music_slots[g_music_slot].data && voice7_active())
            return;
        music_start_track(t);
    }
    else
    {
        // A silent category stops voice 7 and frees the spare slot; the current slot keeps its
        // buffer until the next track is started.
        mix_stop(MUSIC_VOICE);
        music_free_slot(1 - g_music_slot);
        g_music_track = -1;
    }
}
