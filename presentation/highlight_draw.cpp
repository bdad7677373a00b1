// highlight_draw.cpp -- the highlights archive screen and the clip player.
//
// Both only draw: the shell moves the selection, loads reels and moves the
// clip player's playhead.
#include "presentation/highlight_draw.h"

#include <stdio.h>

#include "match/match_record.h"
#include "platform/clamp.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "presentation/highlight_reels.h"
#include "presentation/pitch_projection.h"
#include "presentation/replay_view.h"
#include "shell/shell_state.h"

// Both tables are indexed by kind_index, with FOUL as the fifth entry.
static const char* const KIND_LABELS[5] = {"GOAL", "PEN", "OFF", "CARD", "FOUL"};
static const uint8_t KIND_COLOURS[5] = {121, 143, 88, 148, 125};

#define ARCHIVE_VISIBLE_ROWS 9

// Any kind outside GOAL..FOUL maps to FOUL, so the five-entry tables are never read past their
// end.
static int32_t kind_index(int32_t kind)
{
    return kind >= HIGHLIGHT_GOAL && kind <= HIGHLIGHT_FOUL ? kind : HIGHLIGHT_FOUL;
}

// For example, playhead 37.5 in a 76-frame window of width 186 gives 37.5/75*186 = 93. A window
// under 2 frames returns 0 before dividing by window_length - 1.
int32_t scrub_progress(float playhead, int32_t window_length, int32_t width)
{
    if (window_length < 2)
        return 0;
    const int32_t p = pitch_trunc(playhead / (float)(window_length - 1) * (float)width);
    // The fill runs from the first inner pixel, so width - 2 ends on the last.
    return clamp_i32(p, 0, width - 2);
}

// A pane: filled, its border and a second border one pixel inside.
static void draw_pane(uint8_t* canvas, int x0, int y0, int x1, int y1, uint8_t border)
{
    fill_rect(canvas, x0, y0, x1, y1, 227);
    draw_rect(canvas, x0, y0, x1, y1, border);
    draw_rect(canvas, x0 + 1, y0 + 1, x1 - 1, y1 - 1, 71);
}

static void draw_reel_list(uint8_t* canvas, int32_t count, int32_t selected, int32_t focused)
{
    fill_rect(canvas, 6, 27, 146, 36, 71);
    draw_text(canvas, 10, 29, "SAVED MATCHES", 1, focused ? 121 : 247);
    for (int32_t i = 0; i < count && i < REEL_SLOTS; i++)
    {
        const ReelSummary* r = &g_reel_list[i];
        const int is_sel = i == selected;
        // Rows are 21 pixels apart from y 39, each 20 pixels tall.
        const int top = 39 + 21 * i;
        // Unselected rows fill with 0; the selected row fills with 81 when its pane has focus,
        // else 71.
        uint8_t fill = 0;
        if (is_sel)
            fill = focused ? 81 : 71;
        fill_rect(canvas, 7, top, 145, top + 19, fill);
        draw_rect(canvas, 7, top, 145, top + 19, is_sel ? 88 : 233);
        char line[48];
        // %.3s keeps each team code to three characters.
        snprintf(line, sizeof(line), "%.3s %d-%d %.3s", r->home_code, r->home_goals, r->away_goals,
                 r->away_code);
        draw_text(canvas, 11, top + 2, line, 1, is_sel ? 121 : 255);
        snprintf(line, sizeof(line), "[%d]", r->clip_count);
        draw_text(canvas, 122, top + 2, line, 1, 50);
        snprintf(line, sizeof(line), "%.20s", r->feed_caption[0] ? r->feed_caption : "EXHIBITION");
        draw_text(canvas, 11, top + 11, line, 1, is_sel ? 125 : 247);
    }
}

static void draw_reel_details(uint8_t* canvas, const ReelSummary* r, int32_t focused)
{
    fill_rect(canvas, 154, 27, 313, 66, 71);
    draw_club_badge(canvas, 158, 31, r->home_club, r->home_kit[0], r->home_kit[1], r->home_kit[2]);
    draw_club_badge(canvas, 296, 31, r->away_club, r->away_kit[0], r->away_kit[1], r->away_kit[2]);
    char line[64];
    snprintf(line, sizeof(line), "%.3s %d-%d %.3s", r->home_code, r->home_goals, r->away_goals,
             r->away_code);
    draw_text(canvas, 186, 32, line, 2, 255);
    snprintf(line, sizeof(line), "%.11s v %.11s", r->home_name, r->away_name);
    draw_text(canvas, 158, 47, line, 1, 88);
    if (r->motm_name[0])
    {
        // The rating is held in tenths, so 73 prints as 7.3.
        snprintf(line, sizeof(line), "MOTM:%.13s %d.%d", r->motm_name, r->motm_rating / 10,
                 r->motm_rating % 10);
        draw_text(canvas, 158, 56, line, 1, 121);
    }
    else
    {
        snprintf(line, sizeof(line), "%.24s",
                 r->feed_caption[0] ? r->feed_caption : "MATCH HIGHLIGHTS");
        draw_text(canvas, 158, 56, line, 1, 247);
    }

    // The clip list: row 0 plays them all, row k is the k-th clip.
    const int32_t clips = clamp_i32(r->clip_count, 0, HIGHLIGHT_MAX_CLIPS);
    // The cursor runs 0..clips, one more than the clip count, because row 0 is "play all".
    const int32_t selected = clamp_i32(g_clip_cursor, 0, clips);
    // Past the visible rows, the selection sits on the last one. For example, selected 10 gives
    // first 2, showing rows 2..10.
    const int32_t first =
        selected >= ARCHIVE_VISIBLE_ROWS ? selected - (ARCHIVE_VISIBLE_ROWS - 1) : 0;
    // The list ends at row clips, so there are clips + 1 rows in all.
    for (int32_t j = 0; j < ARCHIVE_VISIBLE_ROWS && first + j <= clips; j++)
    {
        const int32_t row = first + j;
        const int y = 73 + 15 * j;
        const int lit = focused && row == selected;
        // The lit row takes the focus fill; otherwise every even visible row is striped.
        if (lit)
            fill_rect(canvas, 155, y - 3, 312, y + 10, 81);
        else if ((j & 1) == 0)
            fill_rect(canvas, 155, y - 3, 312, y + 10, 0);
        char line2[48];
        uint8_t colour;
        if (row == 0)
        {
            snprintf(line2, sizeof(line2), "> PLAY ALL HIGHLIGHTS (%d)", clips);
            colour = lit ? 121 : 50;
        }
        else
        {
            // Row k shows clip k - 1.
            const HighlightClip* c = &r->clips[row - 1];
            const int32_t k = kind_index(c->kind);
            snprintf(line2, sizeof(line2), "%2d' %-4s %.14s", c->minute, KIND_LABELS[k], c->title);
            colour = lit ? 255 : KIND_COLOURS[k];
        }
        draw_text(canvas, 159, y, line2, 1, colour);
    }
    // Rows are hidden above exactly when first > 0, which is when selected passes the last visible
    // row.
    if (selected > ARCHIVE_VISIBLE_ROWS - 1)
        draw_text(canvas, 306, 71, "^", 1, 121);
    // Rows remain below when row first + 9 still exists.
    if (first + ARCHIVE_VISIBLE_ROWS <= clips)
        draw_text(canvas, 306, 198, "v", 1, 121);
}

void draw_highlights_archive(uint8_t* canvas)
{
    if (!canvas)
        return;
    const int32_t count = clamp_i32(g_reel_count, 0, REEL_SLOTS);

    fill_rect(canvas, 0, 0, DRAW_W - 1, DRAW_H - 1, 71);
    fill_rect(canvas, 0, 0, DRAW_W - 1, 20, 0);
    draw_line(canvas, 0, 21, DRAW_W - 1, 21, 117);
    draw_text(canvas, 8, 6, "MATCH HIGHLIGHTS ARCHIVE", 2, 121);
    char line[32];
    snprintf(line, sizeof(line), "%d/%d SAVED", count, REEL_SLOTS);
    draw_text(canvas, 250, 8, line, 1, 88);

    if (count > 0)
    {
        const int32_t pane = g_clip_list_focus ? 1 : 0;
        // The focused pane's border blinks, switching colour every quarter second of g_ui_time.
        const uint8_t focus = (pitch_trunc(g_ui_time * 4.0f) & 1) ? 121 : 117;
        draw_pane(canvas, 4, 25, 148, 213, pane == 0 ? focus : 240);
        draw_pane(canvas, 152, 25, 315, 213, pane == 1 ? focus : 240);
        // The reel cursor is clamped into the list, so the details pane never reads past
        // g_reel_count.
        const int32_t selected = clamp_i32(g_reel_cursor, 0, count - 1);
        draw_reel_list(canvas, count, selected, pane == 0);
        draw_reel_details(canvas, &g_reel_list[selected], pane == 1);
    }
    else
    {
        fill_rect(canvas, 22, 66, 298, 162, 227);
        draw_rect(canvas, 22, 66, 298, 162, 117);
        draw_rect(canvas, 23, 67, 297, 161, 88);
        draw_text(canvas, 72, 86, "NO SAVED HIGHLIGHTS", 2, 121);
        draw_text(canvas, 38, 110, "COMPLETE ANY FRIENDLY, CAREER OR", 1, 255);
        draw_text(canvas, 38, 122, "REFEREE MATCH TO AUTOMATICALLY", 1, 255);
        draw_text(canvas, 38, 134, "SAVE ALL GOALS & KEY INCIDENTS!", 1, 50);
    }

    fill_rect(canvas, 0, 217, DRAW_W - 1, DRAW_H - 1, 0);
    draw_line(canvas, 0, 217, DRAW_W - 1, 217, 240);
    // While a message shows, the hint line drops the delete key to make room.
    if (g_highlights_message[0])
    {
        char message[ARCHIVE_MESSAGE_CHARS];
        snprintf(message, sizeof(message), "%s", g_highlights_message);
        draw_text(canvas, 8, 221, message, 1, 50);
        draw_text(canvas, 8, 231, "UP/DN:SELECT  L/R/TAB:PANE  ENTER:WATCH  ESC:BACK", 1, 247);
    }
    else
    {
        draw_text(canvas, 8, 221, "UP/DN:SELECT  L/R/TAB:PANE  ENTER:WATCH", 1, 121);
        draw_text(canvas, 8, 231, "D:DELETE MATCH REEL   ESC:BACK", 1, 247);
    }
}

void draw_clip_player(uint8_t* canvas, const MatchRecord* match, int32_t clip_count)
{
    if (!canvas || !match)
        return;
    // The replay view is drawn first; the bar then covers rows 205 and below.
    draw_replay_view(canvas, match, g_ui_time);

    fill_rect(canvas, 0, 206, DRAW_W - 1, DRAW_H - 1, 0);
    draw_line(canvas, 0, 205, DRAW_W - 1, 205, 117);

    const ReplayState* r = &match->replay;
    char line[96];
    // The caption is preferred, and the title is used when it is empty.
    const char* text = r->caption[0] ? r->caption : r->title;
    // g_clip_index is zero-based and is shown from 1.
    snprintf(line, sizeof(line), "CLIP %d/%d%s  %.24s", g_clip_index + 1, clip_count,
             g_clip_play_all ? " [ALL]" : "", text);
    draw_text(canvas, 6, 209, line, 1, 255);

    static const char* const SPEEDS[3] = {"0.25X", "0.55X", "1.00X"};
    if (g_clip_paused)
        draw_text(canvas, 266, 209, "[FREEZE]", 1, 148);
    else
    {
        // The double modulo keeps a negative speed index inside 0..2.
        snprintf(line, sizeof(line), "[%s]", SPEEDS[((g_clip_speed % 3) + 3) % 3]);
        draw_text(canvas, 266, 209, line, 1, 50);
    }

    draw_text(canvas, 6, 219, "REEL:", 1, 88);
    // The box spans 42..228, so its inner pixels are 43..227. scrub_progress clamps p to 184, so
    // the fill ends at 227 at most.
    fill_rect(canvas, 42, 220, 228, 225, 227);
    draw_rect(canvas, 42, 220, 228, 225, 247);
    const int32_t length = r->window_length;
    const int32_t p = scrub_progress(r->playhead, length, 186);
    fill_rect(canvas, 43, 221, 43 + p, 224, 117);
    // The marker is a 3-pixel tick whose right edge is the fill's last column.
    fill_rect(canvas, 41 + p, 219, 43 + p, 226, 255);

    // The frame number is the truncated playhead, clamped into the window. An empty window shows
    // "01/00".
    const int32_t frame = length > 0 ? clamp_i32(pitch_trunc(r->playhead), 0, length - 1) : 0;
    snprintf(line, sizeof(line), "%02d/%02d", frame + 1, length);
    draw_text(canvas, 236, 219, line, 1, 121);
    draw_text(canvas, 6, 230, "L/R:SCRUB  SPC:PAUSE  S:SPD  N/P:CLIP  ESC:LIST", 1, 121);
}
