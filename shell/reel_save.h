// reel_save.h -- when the match screen saves the match's highlight reel, and
// the notice the player gets when the reel cannot be saved.
#pragma once

#include <stdint.h>

struct MatchRecord;

#define REEL_NOTICE_TEXT    "HIGHLIGHTS NOT SAVED! DISK FULL OR READ-ONLY"
#define REEL_NOTICE_SECONDS 4.0f

// 1 while the last try to save the reel failed.
extern int32_t g_reel_save_failed;
// g_ui_time until which the match screen shows the notice.
extern float g_reel_notice_until;

// Saves the reel now, at the end of the match (full time, leaving it);
// returns the slot written or -1.
int32_t reel_save_now(MatchRecord* match);

// After a live tick: saves when a clip was captured since the last try. A
// reel that cannot be saved is not tried again every frame, only after the
// next clip; the first failure of a match shows the notice.
void reel_save_after_tick(MatchRecord* match);

// The notice over the match picture while it is due.
void draw_reel_notice(uint8_t* canvas);
