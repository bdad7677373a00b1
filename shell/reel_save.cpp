// reel_save.cpp -- when the match screen saves the match's highlight reel, and
// the notice the player gets when the reel cannot be saved.
#include "shell/reel_save.h"

#include "platform/draw2d.h"
#include "platform/font.h"
#include "presentation/highlight_clips.h"
#include "presentation/highlight_reels.h"
#include "shell/match_screen.h"
#include "shell/shell_state.h"
#include "shell/trailer.h"

int32_t g_reel_save_failed;
float g_reel_notice_until;

// The clips captured when the reel was last tried: a failed save waits for
// the next clip instead of reading every reel on disk again each frame.
static uint32_t s_tried_captures;
// The player was told during this match that the reel is not saved; told
// again only after a save got through or the match ended.
static int s_told;

static int32_t reel_try(MatchRecord* match)
{
    s_tried_captures = g_highlight_captures;
    const int32_t reel = save_highlight_reel(match);
    g_reel_save_failed = reel < 0;
    return reel;
}

int32_t reel_save_now(MatchRecord* match)
{
    // The match ends here: its notice goes with it.
    s_told = 0;
    g_reel_notice_until = 0.0f;
    return reel_try(match);
}

void reel_save_after_tick(MatchRecord* match)
{
    if (g_trailer.enabled || !g_highlight_unsaved || g_highlight_count < 1 ||
        g_highlight_captures == s_tried_captures)
        return;
    const int32_t reel = reel_try(match);
    if (reel >= 0)
    {
        g_last_reel = reel;
        s_told = 0;
    }
    else if (!s_told)
    {
        g_reel_notice_until = g_ui_time + REEL_NOTICE_SECONDS;
        s_told = 1;
    }
}

void draw_reel_notice(uint8_t* canvas)
{
    if (!canvas || !(g_ui_time < g_reel_notice_until))
        return;
    // Framed like the pause menu, clear of the scoreboard, the referee's
    // headset panel and the lower-third banners.
    fill_rect(canvas, 36, 60, 284, 76, 0);
    draw_rect(canvas, 36, 60, 284, 76, 121);
    draw_rect(canvas, 37, 61, 283, 75, 88);
    draw_text(canvas, 50, 66, REEL_NOTICE_TEXT, 1, 148);
}
