// trailer.cpp -- the self-running showcase mode: its command-line words, the
// start of a short, the per-frame driver with the presenter keys, and the
// rehearsal HUD.
#include "shell/trailer.h"

#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "match/match_record.h"
#include "platform/font.h"
#include "platform/input.h"
#include "presentation/match_sound.h"
#include "shell/cmdline.h"
#include "shell/context.h"
#include "shell/screens.h"
#include "world/world_db.h"

// parse_trailer_options zeroes this before anything else reads it.
TrailerConfig g_trailer;

// The F7 cycle order in short 3. start_trailer_scene resets the index to 0 (the splash), which
// matches the screen short 3 opens on.
static const int32_t SHOWCASE_SCREENS[TRAILER_SHOWCASE_SCREENS] = {
    SCREEN_SPLASH,        SCREEN_MAIN_MENU,          SCREEN_MATCH, SCREEN_OPTIONS, SCREEN_SQUAD,
    SCREEN_MANAGER_SLOTS, SCREEN_COMPETITIONS_ATLAS,
};

// A null text gives an empty caption; longer text is cut to the buffer.
void trailer_set_caption(TrailerConfig* config, const char* text)
{
    snprintf(config->caption, sizeof(config->caption), "%s", text ? text : "");
}

// step_clock restarts with each step, so step timings count from the step's own start.
void trailer_set_step(TrailerConfig* config, int32_t step)
{
    config->step = step;
    config->step_clock = 0.0f;
}

// ---- the command line ------------------------------------------------------------------

static void print_trailer_usage(void)
{
    printf("KORVELL Trailer Mode:\n");
    printf("  -trailer 1|2|3|all  Launch Short 1 (VAR), 2 (Scale+50Yr), 3 (Tech), or Full Reel\n");
    printf("  -manual             Stage scene & give full manual control (F7 trigger, F8 "
           "restart)\n");
    printf("  -dive / -penalty    Select Short 1 ground truth (default: -dive)\n");
    printf("  -cue                Show rehearsal timestamp HUD (toggle anytime with F11)\n");
    printf("  -loop               Auto-repeat scenario after end-card\n");
}

// The word without one leading '-' or '/'.
static const char* trailer_word(const char* arg)
{
    // Only one character is stripped: "--trailer" becomes "-trailer" and matches no word.
    return (arg[0] == '-' || arg[0] == '/') ? arg + 1 : arg;
}

static int word_is(const char* word, const char* a, const char* b)
{
    // Case is ignored; a null b means the word has a single spelling.
    return strcasecmp(word, a) == 0 || (b && strcasecmp(word, b) == 0);
}

int32_t parse_trailer_options(TrailerConfig* config, int argc, char** argv)
{
    // Zeroed on every call, so the defaults are: disabled, scene 0, dive, no HUD, no loop, not
    // manual.
    memset(config, 0, sizeof(*config));
    for (int i = 1; i < argc; i++)
    {
        const char* arg = argv[i];
        if (!arg || !arg[0])
            continue;
        const char* next = i + 1 < argc ? argv[i + 1] : NULL;
        // The value of one of the program's own switches ("-out loop",
        // "-weather trailer") is that switch's, never a trailer word.
        if (shell_option_takes_value(arg, next))
        {
            i++;
            continue;
        }
        const char* word = trailer_word(arg);
        if (word_is(word, "trailer", "short") || word_is(word, "t", NULL))
        {
            // Any trailer word selects short 1. The next argument is consumed only when it is a
            // known value, so in "-trailer -cue" the "-cue" is read on the next pass. "-t all"
            // sets the full reel and looping but keeps scene 1.
            config->enabled = 1;
            config->scene = 1;
            if (!next)
                continue;
            const char* value = next;
            if (word_is(value, "1", "var"))
                i++;
            else if (word_is(value, "2", "scale"))
            {
                config->scene = 2;
                i++;
            }
            else if (word_is(value, "3", "tech"))
            {
                config->scene = 3;
                i++;
            }
            else if (word_is(value, "all", NULL))
            {
                config->full_reel = 1;
                config->loop = 1;
                i++;
            }
            else if (word_is(value, "help", NULL))
            {
                // Help still leaves the trailer enabled on short 1.
                print_trailer_usage();
                i++;
            }
        }
        else if (word_is(word, "manual", "interactive"))
            config->manual = 1;
        else if (word_is(word, "penalty", "pen"))
            config->ground_truth = 1;
        else if (word_is(word, "dive", NULL))
            config->ground_truth = 0;
        else if (word_is(word, "cue", "hud"))
            config->cue_hud = 1;
        else if (word_is(word, "loop", NULL))
            config->loop = 1;
    }
    return config->enabled;
}

// ---- starting a short --------------------------------------------------------------------

static int top_flight_candidate(const WorldDb* db, int32_t club)
{
    // A missing league or nation rejects the club, as does any tier other than 1 or any region
    // other than 0.
    const League* league = world_league(db, db->clubs[club].league);
    if (!league || league->tier != 1)
        return 0;
    const Nation* nation = world_nation(db, league->nation);
    return nation && nation->region == 0;
}

// The staged sides: the best top-flight club of region 0 at home, the best
// other one in a kit of another colour group away.
static void pick_trailer_clubs(TrailerConfig* config, const WorldDb* db)
{
    // Both start at 0, so with fewer than two clubs both sides are club 0.
    config->home_club = 0;
    config->away_club = 0;
    if (!db || !db->clubs || db->club_count < 2)
        return;
    int32_t home = -1;
    for (int32_t i = 0; i < db->club_count; i++)
        if (top_flight_candidate(db, i) && (home < 0 || db->clubs[i].ovr > db->clubs[home].ovr))
            home = i;
    if (home < 0)
        home = 0;
    int32_t away = -1;
    // Kit colours are grouped in bands of 32: kit 40 and kit 50 share a group, while kit 40 and
    // kit 70 do not.
    const int home_group = db->clubs[home].kit[0] / 32;
    for (int32_t i = 0; i < db->club_count; i++)
        if (i != home && top_flight_candidate(db, i) && db->clubs[i].kit[0] / 32 != home_group &&
            (away < 0 || db->clubs[i].ovr > db->clubs[away].ovr))
            away = i;
    if (away < 0)
        away = (home + 1) % db->club_count;
    config->home_club = home;
    config->away_club = away;
}

// Picks the clubs, fills the careers once, resets the clocks, step and showcase index, and closes
// the dialogs and panels. It then opens the chosen short. A scene outside 2 and 3 is forced to 1.
void start_trailer_scene(TrailerConfig* config, ShellContext* ctx)
{
    if (!config || !ctx || !config->enabled)
        return;
    pick_trailer_clubs(config, ctx->world);
    if (!config->careers_filled)
        fill_trailer_careers(config, ctx);

    config->scene_clock = 0.0f;
    trailer_set_step(config, 0);
    config->interval_timer = 0.0f;
    config->puppet = 0;
    config->triggered = 0;
    config->showcase_index = 0;
    *ctx->leave_dialog_open = 0;
    *ctx->paused = 0;
    *ctx->bench_panel_open = 0;
    *ctx->setup_sheet_club = -1;
    *ctx->atlas_sheet_club = -1;

    switch (config->scene)
    {
    case 2:
        *ctx->atlas_category = 2;
        *ctx->atlas_region = 0;
        *ctx->atlas_competition = 0;
        *ctx->atlas_cursor = 0;
        *ctx->atlas_scroll = 0;
        *ctx->atlas_return_screen = SCREEN_MAIN_MENU;
        *ctx->screen = SCREEN_COMPETITIONS_ATLAS;
        trailer_set_caption(config, "S2 0:00 211 FIFA NATIONS");
        break;
    case 3:
        *ctx->splash_timer = 0.0f;
        *ctx->main_menu_cursor = 2;
        *ctx->screen = SCREEN_SPLASH;
        trailer_set_caption(config, "S3 0:00 VORNEX BOOT");
        break;
    default:
        config->scene = 1;
        stage_trailer_ref_match(config, ctx, 0);
        trailer_set_caption(config, config->ground_truth ? "S1 0:00 REF BUILDUP (PEN)"
                                                         : "S1 0:00 REF BUILDUP (DIVE)");
        break;
    }
    printf("[TRAILER] SHORT %d: %s\n", config->scene, config->caption);
}

// ---- the driver ----------------------------------------------------------------------------

static int match_in_play(const ShellContext* ctx)
{
    return *ctx->screen == SCREEN_MATCH && ctx->match && ctx->match->phase == PHASE_PLAY;
}

// In short 1, F7 fires the incident during play; at any other time it flips between dive and
// penalty and restarts the short. In short 2 it fires a red foul during play, stages the referee
// match away from the match screen, and does nothing on a match screen outside play. In short 3 it
// moves to the next showcase screen.
static void trigger_key(TrailerConfig* config, ShellContext* ctx)
{
    if (config->scene == 1)
    {
        if (match_in_play(ctx))
        {
            config->puppet = 0;
            config->triggered = 1;
            trigger_trailer_incident(ctx->match,
                                     config->ground_truth ? TRAILER_PENALTY : TRAILER_DIVE);
            trailer_set_caption(config, config->ground_truth ? "TRIGGERED: PENALTY! HIT [V]"
                                                             : "TRIGGERED: BOX DIVE! HIT [V]");
        }
        else
        {
            config->ground_truth = !config->ground_truth;
            start_trailer_scene(config, ctx);
        }
    }
    else if (config->scene == 2)
    {
        if (match_in_play(ctx))
        {
            config->puppet = 0;
            config->triggered = 1;
            trigger_trailer_incident(ctx->match, TRAILER_RED);
            trailer_set_caption(config, "TRIGGERED: RED FOUL! HIT [V]");
        }
        else if (*ctx->screen != SCREEN_MATCH)
        {
            stage_trailer_ref_match(config, ctx, 1);
            trailer_set_caption(config, "S2 REF MATCH STAGED (F7:RED)");
        }
    }
    else
    {
        // With seven screens, index 6 wraps to 0, the splash.
        config->showcase_index = (config->showcase_index + 1) % TRAILER_SHOWCASE_SCREENS;
        const int32_t screen = SHOWCASE_SCREENS[config->showcase_index];
        if (screen == SCREEN_MATCH)
            stage_trailer_champions(config, ctx);
        else
        {
            if (screen == SCREEN_SPLASH)
                *ctx->splash_timer = 0.0f;
            *ctx->screen = screen;
        }
        play_sfx(SFX_UI_TICK, 0.45f);
    }
}

// F6 and F8 restart a short and return at once, so the other keys and both clocks wait for the
// next frame. F6 moves the scene 1→2→3→1 through % 3 + 1. The result is otherwise the running
// scene's.
int32_t update_trailer(TrailerConfig* config, ShellContext* ctx, float dt)
{
    if (!config || !ctx || !config->enabled)
        return 0;
    if (g_key_pressed[SC_F6] || g_key_pressed[SC_F8])
    {
        if (g_key_pressed[SC_F6])
            config->scene = config->scene % 3 + 1;
        start_trailer_scene(config, ctx);
        return config->manual ? 0 : 1;
    }
    if (g_key_pressed[SC_F11])
        config->cue_hud = !config->cue_hud;
    if (g_key_pressed[SC_F12])
    {
        config->manual = !config->manual;
        trailer_set_caption(config, config->manual ? "MANUAL CONTROL ACTIVE (F12:AUTO)"
                                                   : "AUTO PLAYBACK RESUMED");
        play_sfx(SFX_UI_TICK, 0.5f);
    }
    if (g_key_pressed[SC_F7])
        trigger_key(config, ctx);
    // In manual mode Esc is not taken here and goes on to the scene.
    if (g_key_pressed[SC_ESC] && !config->manual)
    {
        *ctx->quit = 1;
        return 1;
    }
    // The clocks advance only after the keys are handled.
    config->scene_clock += dt;
    config->step_clock += dt;
    switch (config->scene)
    {
    case 2:
        return run_trailer_scene2(config, ctx, dt);
    case 3:
        return run_trailer_scene3(config, ctx, dt);
    default:
        return run_trailer_scene1(config, ctx, dt);
    }
}

// ---- the rehearsal HUD ----------------------------------------------------------------------

void draw_trailer_hud(uint8_t* target, const TrailerConfig* config)
{
    if (!target || !config || !config->enabled || !config->cue_hud)
        return;
    // A 12-row black band with a one-row line of colour 121 under it, at row 12. The target is
    // taken as 320 pixels wide.
    memset(target, 0, 320 * 12);
    memset(target + 320 * 12, 121, 320);
    char line[72];
    // The clock is zero-padded to four characters: 7.5 s reads "07.5" and 12.34 s reads "12.3".
    // The caption is cut to 26 characters so the line fits its 72 bytes.
    snprintf(line, sizeof(line), "T%04.1fS %s | %.26s | F8 F12", (double)config->scene_clock,
             config->manual ? "MAN" : "AUT", config->caption);
    int x = 4;
    int y = 3;
    const char* cursor = line;
    // utf8_next_codepoint returns 0 at the end of the line.
    for (uint32_t cp = utf8_next_codepoint(&cursor); cp; cp = utf8_next_codepoint(&cursor))
    {
        if (cp == '\n')
        {
            x = 4;
            y += 5;
            continue;
        }
        // Code points from 0x3000 up take 8 pixels and all others 5. The line stops at the first
        // glyph that would pass x 319 rather than wrapping; only '\n' starts a new row, 5 pixels
        // down.
        const int advance = cp >= 0x3000 ? 8 : 5;
        if (x + advance > 319)
            break;
        font_draw_glyph(target, 320, 240, x, y, cp, FONT_5X5, 121);
        x += advance;
    }
}

// ---- career saves while the trailer runs ------------------------------------------------------

int32_t trailer_refuses_save(char* message, int32_t capacity)
{
    // Outside trailer mode saving proceeds and the message is left untouched. In trailer mode the
    // refusal text is written when a buffer is given.
    if (!g_trailer.enabled)
        return 0;
    if (message && capacity > 0)
        snprintf(message, (size_t)capacity, "TRAILER MODE: SAVING IS OFF");
    return 1;
}
