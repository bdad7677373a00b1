// bench_panel.cpp -- the bench screen of a match.
#include "presentation/bench_panel.h"

#include <string.h>

#include "match/match_record.h"
#include "match/squad_life.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "presentation/overlay_draw.h"
#include "shell/shell_state.h"
#include "world/world_db.h"

// Expands to a byte count and the array itself, for a "%.*s" format, so a fixed char array with no
// terminating zero prints at most its own size.
#define FIELD(f) (int)sizeof(f), (f)

// Clamps sub_queue_count to 0..MATCH_MAX_SUBS, so a negative or oversized count cannot make
// queued() read outside sub_queue; a count of -2 yields 0.
static int queue_count(const TeamState* t)
{
    const int n = t->sub_queue_count;
    return n < 0 ? 0 : (n > MATCH_MAX_SUBS ? MATCH_MAX_SUBS : n);
}

// Whether a pitch slot (column 0) or a bench entry (column 1) is queued.
static int queued(const TeamState* t, int column, int index)
{
    // Each queue entry is a pair: column 0 holds the outgoing pitch slot and column 1 the incoming
    // bench index. The clamped count is recomputed on every pass.
    for (int q = 0; q < queue_count(t); q++)
        if (t->sub_queue[q][column] == index)
            return 1;
    return 0;
}

static void draw_pitch_list(uint8_t* c, const TeamState* t, int bench_active)
{
    // The frame colour shows which column has focus: 121 while focus is on the pitch list
    // (bench_active 0), 88 once it moves to the bench.
    overlay_box(c, 4, 22, 174, 190, 227, bench_active ? 88 : 121);
    draw_rect(c, 5, 23, 173, 189, 71);
    draw_text(c, 8, 26, "ON PITCH XI      STAM ST", 1, 88);
    for (int i = 0; i < MATCH_TEAM_PLAYERS; i++)
    {
        const PlayerState* p = &t->players[i];
        const int y = 37 + 13 * i;
        const int cursor = i == g_pitch_cursor;
        // The cursor row stays highlighted after focus moves to the bench, in 134 instead of 81,
        // so the picked outgoing slot remains marked during step 2.
        if (cursor)
            fill_rect(c, 6, 36 + 13 * i, 172, 46 + 13 * i, bench_active ? 134 : 81);
        // Ink priority is cursor, then off the pitch, then injured; any other row is white.
        uint8_t ink = 255;
        if (cursor)
            ink = 121;
        else if (p->off_pitch)
            ink = 143;
        else if (p->injury)
            ink = 148;
        overlay_text(c, 8, y, 1, ink, "%2d %s %-8.8s", (int)p->number, role_name(p->role),
                     p->name);

        // The 28-pixel stamina bar starts at x 114 and is drawn only for players on the pitch.
        // Stamina is clamped to 0..1 first, so s 0.5 gives 28 x 0.5 = 14 pixels in 121, because
        // 0.5 is not above 0.55 but is above 0.28.
        if (!p->off_pitch)
        {
            fill_rect(c, 114, y + 1, 142, y + 6, 0);
            const float s = p->stamina;
            const int n = pitch_trunc(28.0f * (s > 0.0f ? (s < 1.0f ? s : 1.0f) : 0.0f));
            // A width of 0 draws no bar, leaving only the black trough.
            if (n > 0)
                fill_rect(c, 114, y + 1, 114 + n - 1, y + 6, s > 0.55f ? 50 : (s > 0.28f ? 121 : 143));
        }

        const char* status = nullptr;
        uint8_t status_ink = 0;
        // The first matching tag wins: queued, sent off injured, sent off with a red, knocked,
        // booked. An off-pitch player with neither an injury nor a red shows no tag.
        if (queued(t, 0, i))
            status = "QUE", status_ink = 88;
        else if (p->off_pitch && p->injury)
            status = "INJ", status_ink = 148;
        else if (p->off_pitch && p->red_card)
            status = "RED", status_ink = 143;
        else if (p->injury)
            status = "KNK", status_ink = 148;
        else if (p->yellow_cards)
            status = "Y", status_ink = 121;
        if (status)
            draw_text(c, 146, y, status, 1, status_ink);
    }
}

static void draw_bench_list(uint8_t* c, const TeamState* t, int bench_active)
{
    // Uses the pitch box's two frame colours the other way round, so exactly one of the two
    // columns is lit at a time.
    overlay_box(c, 178, 22, 316, 190, 227, bench_active ? 121 : 50);
    draw_rect(c, 179, 23, 315, 189, 71);
    draw_text(c, 182, 26, "MATCH BENCH (5 SUBS)", 1, 50);
    int count = t->bench_count;
    // Clamps bench_count to 0..MATCH_BENCH_SIZE before indexing bench, bench_used and
    // bench_unavailable.
    count = count < 0 ? 0 : (count > MATCH_BENCH_SIZE ? MATCH_BENCH_SIZE : count);
    for (int j = 0; j < count; j++)
    {
        const SquadPlayer* p = &t->bench[j];
        const int y = 39 + 24 * j;
        const int cursor = j == g_bench_cursor;
        const int is_queued = queued(t, 1, j);
        const int used = t->bench_used[j] != 0;
        const int unavailable = t->bench_unavailable[j];
        if (cursor)
            fill_rect(c, 180, 37 + 24 * j, 314, 58 + 24 * j, bench_active ? 81 : 71);
        // Used, queued and unavailable entries are greyed to 240, unless the cursor is on them.
        const uint8_t ink = cursor ? 121 : ((used || is_queued || unavailable) ? 240 : 255);
        overlay_text(c, 182, y, 1, ink, "%2d %s %-9.9s", (int)p->number, role_name(p->role),
                     p->name);

        const char* status = "FIT";
        uint8_t status_ink = 125;
        // The first matching tag wins: queued, used, banned (bench_unavailable equal to 2), then
        // injured for any other nonzero value; otherwise FIT.
        if (is_queued)
            status = "QUE", status_ink = 88;
        else if (used)
            status = "USED", status_ink = 240;
        else if (unavailable == 2)
            status = "BAN!", status_ink = 143;
        else if (unavailable)
            status = "INJ!", status_ink = 143;
        overlay_text(c, 182, 49 + 24 * j, 1, status_ink, "F:%2d%% SP:%d SH:%d %s",
                     (int)p->condition, (int)p->skills[SKILL_SP], (int)p->skills[SKILL_SH], status);

        // The detail card is drawn inside the loop, so it appears only when g_bench_cursor matches
        // a listed entry. A cursor outside 0..count-1 shows no card.
        if (cursor)
        {
            fill_rect(c, 180, 163, 314, 188, 0);
            overlay_text(c, 183, 167, 1, 121, "%.12s (%dYO)", p->name, (int)p->age);
            overlay_text(c, 183, 178, 1, 125, "PA%d SH%d TK%d SP%d FI%d", (int)p->skills[SKILL_PA],
                         (int)p->skills[SKILL_SH], (int)p->skills[SKILL_TK],
                         (int)p->skills[SKILL_SP], (int)p->skills[SKILL_FI]);
        }
    }
}

void draw_bench_panel(uint8_t* c, const MatchRecord* m)
{
    // A side other than 0 or 1 would index teams out of range, so nothing is drawn and the canvas
    // is left untouched.
    if (!c || !m || (g_bench_side != 0 && g_bench_side != 1))
        return;
    const TeamState* t = &m->teams[g_bench_side];
    // A nonzero g_bench_column means focus is on the bench, which is step 2.
    const int bench_active = g_bench_column != 0;

    // Clears the whole canvas to 71 because this screen replaces the match frame rather than
    // overlaying it.
    memset(c, 71, DRAW_W * DRAW_H);
    fill_rect(c, 0, 0, 319, 20, 0);
    // With subs queued, the header adds the queued count and drops the mentality, and shortens the
    // team name to 8 characters. For example, 2 made and 1 queued reads "(2+1Q/" followed by
    // MATCH_MAX_SUBS.
    const int q = queue_count(t);
    if (q == 0)
        overlay_text(c, 6, 6, 1, 121, "SUBS %.9s (%d/%d) %s %s", t->name, (int)t->subs_made,
                     MATCH_MAX_SUBS, formation_name(t->formation), mentality_name(t->mentality));
    else
        overlay_text(c, 6, 6, 1, 121, "SUBS %.8s (%d+%dQ/%d) %s", t->name, (int)t->subs_made, q,
                     MATCH_MAX_SUBS, formation_name(t->formation));

    draw_pitch_list(c, t, bench_active);
    draw_bench_list(c, t, bench_active);

    overlay_box(c, 4, 193, 316, 214, 0, 117);
    draw_rect(c, 5, 194, 315, 213, 233);
    // A pending bench message takes the place of the step prompt until the message's first byte is
    // cleared.
    if (g_bench_message[0])
        overlay_text(c, 10, 200, 1, 148, "%.*s", FIELD(g_bench_message));
    else if (bench_active)
        draw_text(c, 10, 200, "STEP 2: PICK BENCH SUB TO BRING ON!", 1, 50);
    else
        draw_text(c, 10, 200, "STEP 1: PICK ON-PITCH PLAYER (QUEUES FOR OUT)", 1, 125);

    // The key help bar takes the bottom 22 rows, below the message box.
    fill_rect(c, 0, 218, 319, 239, 0);
    draw_text(c, 6, 222, "UP/DN:SELECT  FIRE:QUEUE SUB  C:CLEAR Q", 1, 247);
    draw_text(c, 6, 231, "TAB:COL  F1:TAC  F4:MENT  ESC:RESUME PLAY", 1, 121);
}
