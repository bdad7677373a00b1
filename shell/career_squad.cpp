// career_squad.cpp -- the own squad of 20 (swaps, sales, tactic, fitting the
// eleven) and the academy (scouting a class, promoting a prospect).
#include <stdio.h>
#include <string.h>

#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/input.h"
#include "presentation/match_sound.h"
#include "shell/career_screens.h"
#include "shell/career_ui.h"
#include "shell/menu_input.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "world/calendar.h"
#include "world/career_market.h"
#include "world/career_results.h"
#include "world/career_state.h"
#include "world/rosters.h"
#include "world/world_db.h"

// Looks up the career's own club in the world database. Every caller checks for a null result
// before it touches the squad.
static Club* own_club(void)
{
    return world_club(&g_world_db, g_career.own_club);
}

// Clamps the stored prospect count to the range 0 to CAREER_PROSPECTS, so loops and cursor checks
// never reach past the prospects array. A count of -3 gives 0, and a count above capacity gives
// CAREER_PROSPECTS.
static int prospect_count(const CareerState* c)
{
    return c->prospect_count < 0 ? 0
                                 : (c->prospect_count > CAREER_PROSPECTS ? CAREER_PROSPECTS
                                                                         : c->prospect_count);
}

// The shown sale price; the career's sale_price settles the real one.
static int shown_sale_price(int value)
{
    // Above 312 the shown price is 80% of value, so 1000 shows as 800. At 312 or below it is a
    // flat 250. Because 313 * 0.8 truncates to 250, the shown price never drops below 250.
    return value > 312 ? (int)(value * 0.8) : 250;
}

static const char* group_text(int slot)
{
    // Maps a squad slot to its group label. Slots below SQUAD_BENCH_FIRST are the eleven, slots
    // below SQUAD_RESERVE_FIRST are the bench, and the rest are reserves.
    return slot < SQUAD_BENCH_FIRST ? "XI" : (slot < SQUAD_RESERVE_FIRST ? "BN" : "RES");
}

// ---- academy promotion ---------------------------------------------------------------

static int promote_prospect(void)
{
    // Returns 1 only when the prospect joins the squad. Each refusal after the cursor check writes
    // a status line explaining it and returns 0. The checks run in order: valid cursor, not
    // already promoted, fee affordable, goalkeeper slot.
    CareerState* c = &g_career;
    Club* club = own_club();
    // Only a scouted prospect can be promoted: an empty class or a cursor
    // past the last prospect does nothing.
    if (!club || g_prospect_cursor < 0 || g_prospect_cursor >= prospect_count(c))
        return 0;
    YouthProspect* y = &c->prospects[g_prospect_cursor];
    // Clamps the academy target slot to 0..19, so 25 becomes 19 and -2 becomes 0. The player array
    // is never indexed out of range even if the cursor global was left out of range.
    const int s = g_academy_target_slot < 19 ? (g_academy_target_slot < 0 ? 0 : g_academy_target_slot)
                                             : 19;
    if (y->promoted)
    {
        career_status(c, "PROSPECT ALREADY PROMOTED TO SQUAD!", c->status[1]);
        return 0;
    }
    // Both sides are widened to 64 bits before comparing. A negative budget therefore stays below
    // any fee instead of being converted to a huge unsigned value.
    if (c->budget < (int64_t)y->fee)
    {
        char line[CAREER_STATUS_LEN];
        snprintf(line, sizeof(line), "NEED $%uK SIGNING BONUS FOR %.19s!", y->fee, y->player.name);
        career_status(c, line, c->status[1]);
        return 0;
    }
    // Slot 0 is drawn as the goalkeeper slot, so only a prospect with the goalkeeper role may
    // replace it.
    if (s == 0 && y->player.role != ROLE_GK)
    {
        career_status(c, "SLOT #1 IS RESERVED FOR GOALKEEPERS!", "USE L/R TO PICK SQUAD SLOT #2-#20");
        return 0;
    }
    // The outgoing player's name is copied before the slot is overwritten, because the summary
    // line below still needs it. The %.19s format leaves room for the terminator.
    char replaced[20];
    snprintf(replaced, sizeof(replaced), "%.19s", club->players[s].name);
    c->budget -= (int32_t)y->fee;
    club->players[s] = y->player;
    // The new player's shirt number is set to slot + 1, so a prospect placed in slot 6 wears
    // number 7.
    club->players[s].number = (uint8_t)(s + 1);
    y->promoted = 1;
    c->total_sold_or_promoted++; // the career's count of players sold or promoted
    // The club rating is recomputed because one of its players has just changed.
    update_club_rating(club);
    // Fan approval rises by 2, capped at 100, so 99 becomes 100 rather than 101.
    c->fan_approval = c->fan_approval + 2 < 100 ? c->fan_approval + 2 : 100;
    // Attendance is refreshed right after the approval change so the two stay in step.
    update_attendance(c);
    char line1[CAREER_STATUS_LEN], line2[CAREER_STATUS_LEN];
    snprintf(line1, sizeof(line1), "ACADEMY GRAD: %.19s (%dYO) PROMOTED!", y->player.name,
             y->player.age);
    snprintf(line2, sizeof(line2), "REPLACED #%d %.12s | FANS +2", s + 1, replaced);
    career_status(c, line1, line2);
    career_news(c, NEWS_TRANSFER, line1);
    return 1;
}

// ---- input -------------------------------------------------------------------------

static void squad_view_input(void)
{
    CareerState* c = &g_career;
    if (menu_up_pressed())
    {
        // Adding 19 modulo 20 steps back one place with wrap-around, so slot 0 goes to 19. Every
        // cursor move also disarms a pending sale, so the second X press can only sell the player
        // it was armed on.
        g_squad_cursor = (g_squad_cursor + 19) % 20;
        g_sell_pending = 0;
        ui_tick();
    }
    if (menu_down_pressed())
    {
        g_squad_cursor = (g_squad_cursor + 1) % 20;
        g_sell_pending = 0;
        ui_tick();
    }
    if (menu_right_pressed())
    {
        // Right jumps to the first slot of the next group: the eleven (0-10) go to 11, the bench
        // (11-15) goes to 16, and the reserves go back to 0. For example, 7 becomes 11 and 18
        // becomes 0.
        g_squad_cursor = g_squad_cursor < 11 ? 11 : (g_squad_cursor < 16 ? 16 : 0);
        g_sell_pending = 0;
        ui_tick();
    }
    if (menu_left_pressed())
    {
        // Left walks the same groups in reverse: the reserves go to 11, the bench goes to 0, and
        // the eleven go to 16.
        g_squad_cursor = g_squad_cursor >= 16 ? 11 : (g_squad_cursor >= 11 ? 0 : 16);
        g_sell_pending = 0;
        ui_tick();
    }
    if (g_key_pressed[SC_F])
    {
        // F cycles through the formations, wrapping after the last one.
        c->formation = (c->formation + 1) % FORMATION_COUNT;
        g_sell_pending = 0;
        ui_tick();
    }
    if (g_key_pressed[SC_A])
    {
        // Auto-rotation rearranges the slots, so any half-made swap is dropped rather than applied
        // to slots that have moved.
        auto_rotate_squad(c);
        g_swap_first = -1;
        g_sell_pending = 0;
        ui_tick();
    }
    // Selling takes two X presses. The first arms g_sell_pending, which makes the footer ask for
    // confirmation, and the second calls sell_player. X always abandons a pending swap.
    if (g_key_pressed[SC_X])
    {
        g_swap_first = -1;
        if (!g_sell_pending)
        {
            g_sell_pending = 1;
            ui_tick();
        }
        else
        {
            sell_player(c);
            g_sell_pending = 0;
            play_sfx(SFX_KICK, 0.45f);
        }
    }
    // Swapping is a two-step action. The first confirm records the current slot as the origin, and
    // the second swaps that origin with the slot under the cursor.
    if (menu_confirm_pressed())
    {
        g_sell_pending = 0;
        if (g_swap_first < 0)
            g_swap_first = g_squad_cursor;
        else
        {
            swap_squad_slots(c, g_swap_first, g_squad_cursor);
            g_swap_first = -1;
        }
        ui_tick();
    }
    // ESC undoes one level per press: first a pending sale, then a pending swap, and only then
    // does it return to the career hub.
    if (g_key_pressed[SC_ESC])
    {
        if (g_sell_pending)
        {
            g_sell_pending = 0;
            ui_tick();
        }
        else if (g_swap_first >= 0)
        {
            g_swap_first = -1;
            ui_tick();
        }
        else
            g_screen_id = SCREEN_CAREER_HUB;
    }
}

static void academy_view_input(void)
{
    CareerState* c = &g_career;
    // n is at least 1 so the modulo arithmetic below never divides by zero. With an empty class
    // the cursor simply stays at 0.
    const int n = prospect_count(c) > 0 ? prospect_count(c) : 1;
    if (menu_up_pressed())
    {
        // Adding n - 1 modulo n steps up with wrap-around. With 3 prospects, cursor 0 goes to 2.
        g_prospect_cursor = (g_prospect_cursor + n - 1) % n;
        ui_tick();
    }
    if (menu_down_pressed())
    {
        g_prospect_cursor = (g_prospect_cursor + 1) % n;
        ui_tick();
    }
    if (menu_left_pressed())
    {
        // Left and right pick which of the 20 squad slots a promotion will replace, wrapping at
        // both ends.
        g_academy_target_slot = (g_academy_target_slot + 19) % 20;
        ui_tick();
    }
    if (menu_right_pressed())
    {
        g_academy_target_slot = (g_academy_target_slot + 1) % 20;
        ui_tick();
    }
    if (g_key_pressed[SC_S])
    {
        // A successful scouting trip yields a new class, so the cursor returns to its first
        // prospect. A failed trip only gives an interface tick.
        if (scout_youth(c, &g_world_db, 1))
        {
            g_prospect_cursor = 0;
            play_sfx(SFX_SHORT_WHISTLE, 0.45f);
        }
        else
            ui_tick();
    }
    if (menu_confirm_pressed())
    {
        // The cheer plays only when promote_prospect reports success. Its failures have already
        // written their reason to the status line.
        if (promote_prospect())
            play_sfx(SFX_CHEER, 0.45f);
        else
            ui_tick();
    }
    if (g_key_pressed[SC_ESC])
        g_screen_id = SCREEN_CAREER_HUB;
}

void squad_screen_input(void)
{
    // TAB or Y switches between squad and academy views and clears swap and sale state so neither
    // carries into the other view. The early return keeps this frame's other keys from reaching
    // the newly shown view.
    if (g_key_pressed[SC_TAB] || g_key_pressed[SC_Y])
    {
        g_swap_first = -1;
        g_academy_view = !g_academy_view;
        g_sell_pending = 0;
        ui_tick();
        return;
    }
    if (g_academy_view)
        academy_view_input();
    else
        squad_view_input();
}

// ---- drawing -----------------------------------------------------------------------

static void draw_squad_view(uint8_t* t, const Club* club)
{
    draw_text(t, 8, 28, "# RL NAME        AG  FITNESS   OVR  STS", 1, 88);
    draw_line(t, 8, 36, 312, 36, 240);
    // Eleven rows are visible, and the window tries to keep the cursor on the sixth row. first is
    // clamped to 0..9 so rows first..first+10 stay within slots 0..19. Cursor 3 gives first 0,
    // cursor 12 gives 7, and cursor 19 gives 9.
    int first = g_squad_cursor - 5;
    first = first < 0 ? 0 : (first > 9 ? 9 : first);
    for (int i = 0; i < 11; i++)
    {
        const int u = first + i;
        const int y = 40 + 12 * i;
        // Separators mark the first bench row (11) and the first reserve row (16). They are
        // skipped when that row is at the top of the window.
        if (u == 11 && i > 0)
            draw_line(t, 8, 38 + 12 * i, 312, 38 + 12 * i, 117);
        if (u == 16 && i > 0)
            draw_line(t, 8, 38 + 12 * i, 312, 38 + 12 * i, 88);
        // Base colour depends on the group: goalkeeper, eleven, bench or reserve. The cursor row
        // and the swap origin row get a filled bar and the highlight colour instead.
        uint8_t colour = u == 0 ? 117 : (u < 11 ? 255 : (u < 16 ? 247 : 88));
        if (u == g_squad_cursor || u == g_swap_first)
        {
            fill_rect(t, 8, 39 + 12 * i, 312, 48 + 12 * i, u == g_squad_cursor ? 81 : 134);
            colour = 121;
        }
        // Without a club only the highlight bars are drawn.
        if (!club)
            continue;
        const SquadPlayer* p = &club->players[u];
        const int cond = ui_condition(p);
        ui_text(t, 8, y, 1, colour, "%2d %s %-11.11s %2d", u + 1, u == 0 ? "GK" : role_name(p->role),
                p->name, p->age);
        fill_rect(t, 146, 41 + 12 * i, 174, 46 + 12 * i, 0);
        // The fitness bar is 28 px wide at 100%, so condition 50 gives 14 px. Values above 100 are
        // capped at 28. The colour bands change at 78 and at 58.
        const int bar = cond * 28 / 100 < 28 ? cond * 28 / 100 : 28;
        if (bar > 0)
            fill_rect(t, 146, 41 + 12 * i, 146 + bar - 1, 46 + 12 * i,
                      cond >= 78 ? 50 : (cond >= 58 ? 121 : 143));
        ui_text(t, 178, y, 1, colour, "%3d%%  %2d", cond, ui_skill_sum(p));
        // The status column shows only the first state that applies, in this order: injury, ban,
        // retirement age, youth (19 or younger), cautions, then the group tag. Four or more
        // cautions use the warning colour.
        if (p->injury)
            ui_text(t, 256, y, 1, 143, "INJ%dW", p->injury);
        else if (p->ban)
            ui_text(t, 256, y, 1, 148, "BAN%dM", p->ban);
        else if (p->age >= ui_retirement_age(p))
            draw_text(t, 256, y, u < 16 ? "RET?" : "RES*", 1, 148);
        else if (p->age <= 19)
            draw_text(t, 256, y, u < 16 ? "YTH" : "RES+", 1, 50);
        else if (p->cautions)
            ui_text(t, 256, y, 1, p->cautions < 4 ? 121 : 148, "%dY", p->cautions);
        else if (u < 11)
            draw_text(t, 256, y, "XI", 1, 88);
        else if (u < 16)
            draw_text(t, 256, y, "BN", 1, 247);
        else
            draw_text(t, 256, y, "RES", 1, 240);
    }
    // Arrows show when rows exist above or below the 11-row window.
    if (first > 0)
        draw_text(t, 304, 39, "^", 1, 121);
    if (first + 11 < 20)
        draw_text(t, 304, 160, "v", 1, 121);

    // The footer frame colour signals the mode: one colour for a pending sale, one for normal, and
    // one while a swap is pending.
    const uint8_t frame = g_sell_pending ? 143 : (g_swap_first < 0 ? 88 : 148);
    ui_panel(t, 4, 178, 316, 214, 0, frame, 0);
    if (club)
    {
        // The cursor is guarded before indexing: a negative value reads slot 0, and anything else
        // is reduced modulo 20.
        const SquadPlayer* p = &club->players[g_squad_cursor < 0 ? 0 : g_squad_cursor % 20];
        if (g_sell_pending)
        {
            ui_text(t, 10, 184, 1, 143, "SELL %.14s FOR $%dK? PRESS X AGAIN!", p->name,
                    shown_sale_price(p->value));
            draw_text(t, 10, 197, "YOUTH PROSPECT WILL FILL SLOT | ANY OTHER:CANCEL", 1, 121);
        }
        else if (g_swap_first < 0)
        {
            const int u = g_squad_cursor;
            ui_text(t, 10, 184, 1, 121, "#%d %.11s | $%uK | %s%s", u + 1, p->name,
                    (unsigned)p->value,
                    u < 11 ? "STARTER" : (u < 16 ? "BENCH" : "RESERVE"),
                    p->age >= ui_retirement_age(p) ? " (RET?)" : (p->age < 20 ? " (YTH)" : ""));
            ui_text(t, 10, 197, 1, 125, "PA%d SH%d HD%d TK%d CT%d SP%d FI%d  Y:%d", p->skills[0],
                    p->skills[1], p->skills[2], p->skills[3], p->skills[4], p->skills[5],
                    p->skills[6], p->cautions);
        }
        else
        {
            // The swap origin is reduced modulo 20 before indexing the player array.
            const SquadPlayer* f = &club->players[g_swap_first % 20];
            const int u = g_squad_cursor;
            ui_text(t, 10, 184, 1, 121, "SWAPPING #%d %.12s -> PICK TARGET", g_swap_first + 1,
                    f->name);
            ui_text(t, 10, 197, 1, 125, "TARGET:#%d %.11s (%s) FIRE:OK", u + 1, p->name,
                    u < 11 ? "XI" : (u < 16 ? "BENCH" : "RESERVE"));
        }
    }
    fill_rect(t, 0, 218, 319, 239, 0);
    draw_text(t, 6, 222, "FIRE:SWAP  A:FIT XI  F:TAC  X:SELL  Y:ACAD", 1, 247);
    draw_text(t, 6, 231, "1-11:XI  12-16:BN  17-20:RESERVE  ESC:HUB", 1, 121);
}

static void draw_academy_view(uint8_t* t, const CareerState* c, const Club* club)
{
    ui_text(t, 10, 28, 1, 50, "ACADEMY CLASS (SCOUTS LEFT: %d)  PRO:%d", c->scout_trips,
            c->total_sold_or_promoted);
    draw_text(t, 10, 39, "RL NAME         AG POT   PA SH SP FI  FEE", 1, 88);
    draw_line(t, 8, 47, 312, 47, 240);
    // Each prospect takes a 19 px, two-line row. Only the clamped count is drawn.
    const int n = prospect_count(c);
    for (int i = 0; i < n; i++)
    {
        const YouthProspect* y = &c->prospects[i];
        const SquadPlayer* p = &y->player;
        const int at_cursor = i == g_prospect_cursor;
        if (at_cursor)
            fill_rect(t, 8, 49 + 19 * i, 312, 64 + 19 * i, 81);
        const char* stars;
        const char* label;
        uint8_t tone;
        // Potential 5 or more reads as wonderkid, 4 as top talent, and anything lower as a plain
        // prospect.
        if (y->potential >= 5)
        {
            stars = "*****";
            tone = 117;
            label = "WONDERKID";
        }
        else if (y->potential == 4)
        {
            stars = "**** ";
            tone = 88;
            label = "TOP TALENT";
        }
        else
        {
            stars = "***  ";
            tone = 125;
            label = "PROSPECT";
        }
        const int yy = 51 + 19 * i;
        ui_text(t, 10, yy, 1, y->promoted ? 240 : (at_cursor ? 121 : 255),
                "%s %-12.12s %2d %s  %d  %d  %d  %d", role_name(p->role), p->name, p->age, stars,
                p->skills[SKILL_PA], p->skills[SKILL_SH], p->skills[SKILL_SP], p->skills[SKILL_FI]);
        // A promoted prospect shows as signed, and a zero fee shows as free. Otherwise the fee
        // turns red when the budget is short, using the same 64-bit comparison as promotion.
        if (y->promoted)
            draw_text(t, 260, yy, "SIGNED", 1, 50);
        else if (y->fee == 0)
            draw_text(t, 266, yy, "FREE", 1, 50);
        else
            ui_text(t, 262, yy, 1, c->budget < (int64_t)y->fee ? 143 : tone, "$%uK", y->fee);
        ui_text(t, 28, 59 + 19 * i, 1, y->promoted ? 233 : tone, "%s | HD:%d TK:%d CT:%d", label,
                p->skills[SKILL_HD], p->skills[SKILL_TK], p->skills[SKILL_CT]);
    }

    ui_panel(t, 4, 178, 316, 214, 0, 117, 0);
    // The target slot is guarded the same way as the squad cursor before indexing.
    const int s = g_academy_target_slot < 0 ? 0 : g_academy_target_slot % 20;
    if (club)
    {
        const SquadPlayer* p = &club->players[s];
        ui_text(t, 10, 185, 1, 125, "REPLACE(L/R): #%d %s %.11s (%dYO %s)", s + 1,
                role_name(p->role), p->name, p->age, group_text(s));
    }
    // The first status line, bounded to 64 characters, shows the outcome of the last scout or
    // promotion attempt.
    ui_text(t, 10, 198, 1, 121, "%.64s", c->status[0]);
    fill_rect(t, 0, 218, 319, 239, 0);
    draw_text(t, 6, 222, "UP/DN:YOUTH  L/R:SLOT  FIRE:PROMOTE  S:SCOUT", 1, 247);
    draw_text(t, 6, 231, "TAB/Y:BACK TO 20-MAN SQUAD   ESC:CAREER HUB", 1, 121);
}

void draw_squad_screen(uint8_t* t, const WorldDb* db, const CareerState* c)
{
    const Club* club = world_club(db, c->own_club);
    fill_rect(t, 0, 0, 319, 239, 71);
    fill_rect(t, 0, 0, 319, 21, 0);
    // The active tab's panel gets the bright colour pair and the other tab the dim pair, swapping
    // whenever the view toggles.
    const int academy = g_academy_view != 0;
    if (!academy)
        ui_panel(t, 6, 3, 124, 18, 81, 121, 81);
    else
        ui_panel(t, 6, 3, 124, 18, 227, 240, 227);
    ui_text(t, 10, 8, 1, academy ? 247 : 121, "SQUAD 20 (%s)", formation_name(c->formation));
    if (academy)
        ui_panel(t, 128, 3, 240, 18, 81, 50, 81);
    else
        ui_panel(t, 128, 3, 240, 18, 227, 240, 227);
    ui_text(t, 134, 8, 1, academy ? 50 : 247, "ACADEMY (%d)", prospect_count(c));
    ui_text(t, 248, 8, 1, 117, "$%dK", c->budget);
    ui_panel(t, 4, 23, 316, 174, 227, academy ? 50 : 117, 227);
    if (academy)
        draw_academy_view(t, c, club);
    else
        draw_squad_view(t, club);
}
