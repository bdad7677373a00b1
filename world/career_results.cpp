// Manager career: booking results, the rest of each round, the season end,
// the match's effects on squads and the simulated week of every other club.
#include "world/career_results.h"
#include "world/career_state.h"
#include "world/competitions.h"
#include "world/press.h"
#include "world/quick_result.h"
#include "world/rosters.h"
#include "match/match_record.h"
#include "platform/clamp.h"
#include <stdio.h>
#include <string.h>

static int valid_club(const WorldDb* db, int club)
{
    return db && db->clubs && club >= 0 && club < db->club_count;
}

static int club_ovr(const WorldDb* db, int club, int fallback)
{
    return valid_club(db, club) ? db->clubs[club].ovr : fallback;
}

// The league base is 14*ovr-590 above 55 and 180 at or below it. The cup base is a quarter of
// 70*ovr-2950 (or of 900), so both bases are continuous at 55. Attendance is a percentage, with 70
// used when it is not positive. For ovr 70 at 80 percent, a league gate is 390*80/100 = 312, and a
// cup gate is 487*80/100 = 389. Income is never below 120.
int career_gate_income(int ovr, int attendance, int cup)
{
    int base;
    if (cup)
        base = (ovr <= 55 ? 900 : 70 * ovr - 2950) / 4;
    else
        base = ovr <= 55 ? 180 : 14 * ovr - 590;
    if (attendance <= 0)
        attendance = 70;
    int income = base * attendance / 100;
    return income < 120 ? 120 : income;
}

// Goals are from the own club's view, and a level score won on penalties counts as a win. The call
// reads cup.own_home, cup.next_opponent and cup.next_is_cup, so it must run before the next
// fixture replaces them.
void record_career_match(CareerState* c, const char* opponent_name, int g, int o, int gp, int op)
{
    if (!c)
        return;
    const WorldDb* db = &g_world_db;
    // Either club falls back to a rating of 70 when its index is invalid.
    int R = club_ovr(db, c->own_club, 70);
    int Q = club_ovr(db, c->cup.next_opponent, 70);
    int home = c->cup.own_home != 0;
    int margin = g - o;
    int win = g > o || (g == o && gp > op);
    int draw = g == o && gp == op;

    c->matches++;
    c->total_goals_for += g;
    c->total_goals_against += o;
    if (home)
    {
        int income = career_gate_income(R, c->attendance, c->cup.next_is_cup);
        c->budget += income;
        c->gate_income = income;
    }
    int fans = c->fan_approval;
    if (win)
    {
        c->budget += home ? 160 : 280;
        c->reputation = c->reputation + 2 > 99 ? 99 : c->reputation + 2;
        c->confidence += 4;
        // Worked example: a 3-0 home win over a side rated 5 or more above the own club adds
        // 1+1+3+7 = 12 fan approval.
        fans += 1 + (home ? 1 : 0) + (Q >= R + 5 ? 3 : 0) + (margin >= 3 ? 7 : 4);
        c->wins++;
        c->win_streak++;
        if (c->win_streak > c->best_streak)
            c->best_streak = c->win_streak;
        // A new biggest win is stored when the margin is larger, or when it ties and no text has
        // been stored yet.
        if (margin > c->biggest_margin ||
            (margin == c->biggest_margin && margin > 0 && !c->biggest_win[0]))
        {
            c->biggest_margin = margin;
            // The field is short: bounded formatting cuts the text.
            snprintf(c->biggest_win, sizeof(c->biggest_win), "%d-%d vs %.14s (%d)", g, o,
                     opponent_name ? opponent_name : "OPP", c->year);
        }
    }
    else if (draw)
    {
        c->budget += home ? 70 : 120;
        if (c->reputation < 60)
            c->reputation++;
        c->confidence += 1;
        // A draw pleases fans away from home or against a clearly stronger side. Otherwise it
        // annoys fans only under an expectation of 70 or more.
        if (Q >= R + 5 || !home)
            fans += 1;
        else if (c->expectation >= 70)
            fans -= 2;
        c->draws++;
        c->win_streak = 0;
    }
    else
    {
        if (c->reputation > 25)
            c->reputation--;
        c->confidence -= 4;
        fans -= home ? 7 : 5;
        if (margin <= -3)
            fans -= 3;
        if (!home && Q >= R + 8)
            fans += 2;
        c->losses++;
        c->win_streak = 0;
    }
    // The test uses the unclamped total. A drop below 5, or below 30 without a win, raises fan
    // anger and cuts confidence by 3.
    if (fans < 5 || (fans < 30 && !win))
    {
        c->fan_anger++;
        c->confidence -= 3;
    }
    if (fans > 100 || (fans >= 85 && win))
        c->confidence += 1;
    c->fan_approval = clamp_i32(fans, 5, 100);
    if (c->reputation > c->best_reputation)
        c->best_reputation = c->reputation;
    // A weekly cost of 160 is taken after this match's income and bonuses, and the budget never
    // goes below 0.
    c->budget = c->budget - 160 < 0 ? 0 : c->budget - 160;
    // Confidence is only clamped at the end, so all the steps above add up before the 10..100
    // limit applies.
    c->confidence = clamp_i32(c->confidence, 10, 100);
    update_attendance(c);
}

// Each club's first table row is used. A club missing from the table has its side skipped. If home
// equals away, the same row takes both sides.
void record_league_result(CareerState* c, int home, int away, int gh, int ga)
{
    if (!c)
        return;
    int n = clamp_i32(c->table_size, 0, CAREER_MAX_TABLE);
    LeagueTableRow* h = nullptr;
    LeagueTableRow* a = nullptr;
    for (int i = 0; i < n; i++)
    {
        if (!h && c->table[i].club == home)
            h = &c->table[i];
        if (!a && c->table[i].club == away)
            a = &c->table[i];
    }
    struct Side
    {
        LeagueTableRow* row;
        int f, g;
    } sides[2] = {{h, gh, ga}, {a, ga, gh}};
    for (Side& s : sides)
    {
        if (!s.row)
            continue;
        s.row->played++;
        s.row->goals_for += s.f;
        s.row->goals_against += s.g;
        if (s.f > s.g)
        {
            s.row->won++;
            s.row->points += 3;
        }
        else if (s.f == s.g)
        {
            s.row->drawn++;
            s.row->points += 1;
        }
        else
            s.row->lost++;
    }
}

// A tie goes through on goals, then on the shootout, and then on one career_draw bit. The round is
// clamped to 0..3, so 16 >> round gives 16, 8, 4 or 2 clubs still in.
static void cup_round_result(CareerState* c, WorldDb* db, int g, int o, int gp, int op,
                             const char* opp_name)
{
    int through;
    if (g != o)
        through = g > o;
    else if (gp != op)
        through = gp > op;
    else
        through = career_draw(c) & 1;

    int round = clamp_i32(c->cup_round, 0, 3);
    int n = 16 >> round;
    int own_done = 0;
    for (int j = 0; j < n / 2; j++)
    {
        // Winners are packed to the front in place. Slot j is written only after slots 2j and 2j+1
        // are read, and 2j is never below j, so no pair is overwritten before it is played.
        int a = c->cup.clubs[2 * j], b = c->cup.clubs[2 * j + 1];
        int winner;
        if (!own_done && (a == c->own_club || b == c->own_club))
        {
            // Only the first pair holding the own club is the own tie.
            own_done = 1;
            int other = a == c->own_club ? b : a;
            winner = through ? c->own_club : other;
        }
        else
        {
            QuickResult q;
            const Club* ca = valid_club(db, a) ? &db->clubs[a] : nullptr;
            const Club* cb = valid_club(db, b) ? &db->clubs[b] : nullptr;
            quick_result(ca, cb, career_draw(c), &q);
            if (q.home_goals != q.away_goals)
                winner = q.home_goals > q.away_goals ? a : b;
            else
                winner = (career_draw(c) & 1) ? a : b;
        }
        c->cup.clubs[j] = winner;
    }
    // After the final (round 3, two clubs), cup_round becomes 4. The branches below use this to
    // tell advancing from winning the cup.
    c->cup_round = round + 1;

    const char* cup = continental_cup_name(c->region);
    char l1[96], l2[96];
    if (through && c->cup_round < 4)
    {
        c->budget += 1800;
        c->fan_approval = clamp_i32(c->fan_approval + 3, 0, 100);
        snprintf(l1, sizeof(l1), "CUP WIN vs %.18s (%d-%d)", opp_name, g, o);
        snprintf(l2, sizeof(l2), "ADVANCED IN %s!", cup);
    }
    else if (through)
    {
        c->cups_won++;
        c->budget += 15000;
        c->in_cup = 0;
        c->cup_won = 1;
        c->reputation = c->reputation + 8 > 99 ? 99 : c->reputation + 8;
        c->fan_approval = clamp_i32(c->fan_approval + 15, 0, 100);
        snprintf(l1, sizeof(l1), "CHAMPIONS! BEAT %.16s %d-%d", opp_name, g, o);
        snprintf(l2, sizeof(l2), "WON %s (+$15000K)", cup);
    }
    else
    {
        c->in_cup = 0;
        c->fan_approval = c->fan_approval - 5 < 5 ? 5 : c->fan_approval - 5;
        snprintf(l1, sizeof(l1), "CUP EXIT vs %.18s (%d-%d)", opp_name, g, o);
        snprintf(l2, sizeof(l2), "ELIMINATED FROM %s", cup);
    }
    career_status(c, l1, l2);
    update_attendance(c);
}

// Plays every pairing of the current round. The first pair holding the own club takes the real
// score in home/away order, and every other pair is quick-simulated. The table is then sorted and
// rounds_played rises.
static void league_round_result(CareerState* c, WorldDb* db, int hg, int ag, int g, int o,
                                const char* opp_name)
{
    int32_t home[16], away[16];
    int n = round_robin_pairings(c, c->rounds_played, home, away);
    int own_done = 0;
    for (int i = 0; i < n; i++)
    {
        int gh, ga;
        if (!own_done && (home[i] == c->own_club || away[i] == c->own_club))
        {
            own_done = 1;
            gh = hg;
            ga = ag;
        }
        else
        {
            QuickResult q;
            const Club* ch = valid_club(db, home[i]) ? &db->clubs[home[i]] : nullptr;
            const Club* ca = valid_club(db, away[i]) ? &db->clubs[away[i]] : nullptr;
            quick_result(ch, ca, career_draw(c), &q);
            gh = q.home_goals;
            ga = q.away_goals;
        }
        record_league_result(c, home[i], away[i], gh, ga);
    }
    sort_table_rows(db, c->table, clamp_i32(c->table_size, 0, CAREER_MAX_TABLE), 0);
    c->rounds_played++;
    char l1[96], l2[96];
    const char* code = valid_club(db, c->own_club) ? db->clubs[c->own_club].code : "";
    // rounds_played has just been raised, so the round is shown counting from 1.
    snprintf(l1, sizeof(l1), "RD %d: %s %d-%d %.16s", c->rounds_played, code, g, o, opp_name);
    snprintf(l2, sizeof(l2), "POS:#%d  $%dK  %s (%d)", league_position(c), c->budget,
             manager_title(c->reputation), c->reputation);
    career_status(c, l1, l2);
    // The transfer list is rebuilt every 4th round, and job offers every 5th round.
    if (c->rounds_played % 4 == 0)
        build_transfer_list(c, db);
    if (c->rounds_played % 5 == 0)
        build_job_offers(c, db);
}

// Prize money is (n-p)*850 plus a bonus of 850 (10850 for the champion), plus 4000 on promotion.
// With 16 clubs, a promoted champion earns 12750+10850+4000 = 27600. With 3 relegation places,
// positions 14..16 go down, and last place earns only 850.
static void league_season_end(CareerState* c, WorldDb* db)
{
    int p = league_position(c);
    int n = clamp_i32(c->table_size, 0, CAREER_MAX_TABLE);
    int up = promotion_places(c->own_league, 1);
    int down = promotion_places(c->own_league, 0);
    c->final_position = p;
    c->moved = 0;
    c->moved_league[0] = 0;
    int bonus = 850;
    if (p == 1)
    {
        c->champion = 1;
        c->league_titles++;
        c->reputation = c->reputation + 7 > 99 ? 99 : c->reputation + 7;
        c->fan_approval = clamp_i32(c->fan_approval + 16, 0, 100);
        bonus = 10850;
    }
    int prize = (n - p) * 850;
    if (up > 0 && p <= up)
    {
        int above = league_by_tier_offset(c->own_league, -1);
        c->promotions++;
        c->moved = 1;
        c->reputation = c->reputation + 5 > 99 ? 99 : c->reputation + 5;
        c->fan_approval = clamp_i32(c->fan_approval + 12, 0, 100);
        prize += bonus + 4000;
        if (above >= 0)
            snprintf(c->moved_league, sizeof(c->moved_league), "%s", db->leagues[above].name);
    }
    else
    {
        prize += bonus;
        if (down > 0 && p > n - down)
        {
            int below = league_by_tier_offset(c->own_league, 1);
            c->relegations++;
            c->moved = -1;
            c->reputation = c->reputation - 4 < 25 ? 25 : c->reputation - 4;
            c->fan_approval = c->fan_approval - 15 < 10 ? 10 : c->fan_approval - 15;
            if (below >= 0)
                snprintf(c->moved_league, sizeof(c->moved_league), "%s", db->leagues[below].name);
        }
    }
    update_attendance(c);
    c->budget += prize;
    c->prize_money = prize;
    append_season_history(c, p);
}

// hg/ag and hp/ap are the home and away side's goals. They are turned into the own club's view
// through cup.own_home.
void record_round_result(CareerState* c, WorldDb* db, int hg, int ag, int hp, int ap)
{
    if (!c || !db)
        return;
    int home = c->cup.own_home != 0;
    int g = home ? hg : ag, o = home ? ag : hg;
    int gp = home ? hp : ap, op = home ? ap : hp;
    int opp = c->cup.next_opponent;
    const char* opp_name = valid_club(db, opp) ? db->clubs[opp].name : "OPPONENT";
    record_career_match(c, opp_name, g, o, gp, op);

    int cup = c->cup.next_is_cup != 0;
    if (cup)
        cup_round_result(c, db, g, o, gp, op, opp_name);
    else
        league_round_result(c, db, hg, ag, g, o, opp_name);

    // The news entry takes status[0], so it must follow the status that the cup or league result
    // has just set.
    career_news(c, NEWS_MATCH, c->status[0]);
    // The date moves 4 days after a cup tie and 7 after a league round. This happens before
    // find_next_fixture picks the next match.
    advance_date(&c->cup.year, &c->cup.month, &c->cup.day, cup ? 4 : 7);
    find_next_fixture(c);
    update_attendance(c);
    // The test is for equality after a league round only, so the season end runs once, on the
    // round that completes the schedule.
    if (!cup && c->rounds_played == c->rounds)
        league_season_end(c, db);
}

// Writes the match's toll back onto both clubs in the world database. Condition comes from
// stamina, with 14 or less raised to 15. Injuries are capped at 8 weeks. A red value of 2 adds two
// ban weeks and 1 adds one. Otherwise yellows build up until five cautions give one ban week and
// reset the count. Bans are capped at 3 and counted only when they grow.
void apply_match_condition(const MatchRecord* m, int* injuries, int* bans)
{
    if (injuries)
        *injuries = 0;
    if (bans)
        *bans = 0;
    const WorldDb* db = &g_world_db;
    if (!m)
        return;
    for (int t = 0; t < 2; t++)
    {
        const TeamState& team = m->teams[t];
        if (!valid_club(db, team.club))
            continue;
        Club& club = db->clubs[team.club];
        uint8_t played[20] = {0};
        auto take = [&](int s, int condition, int weeks, int red, int yellows)
        {
            if (s < 0 || s >= 20)
                return;
            SquadPlayer& p = club.players[s];
            // Marks the slot as having played, so the weekly recovery below gives it the smaller
            // gain and does not serve its ban or injury.
            played[s] = 1;
            p.condition = (uint8_t)clamp_i32(condition <= 14 ? 15 : condition, 0, 100);
            if (weeks > 0)
            {
                p.injury = (uint8_t)(weeks < 8 ? weeks : 8);
                if (injuries)
                    (*injuries)++;
            }
            int ban = p.ban, grew = 0;
            if (red == 2)
            {
                ban += 2;
                grew = 1;
            }
            else if (red == 1)
            {
                ban += 1;
                grew = 1;
            }
            else
            {
                int cautions = p.cautions + yellows;
                if (cautions >= 5)
                {
                    cautions = 0;
                    ban += 1;
                    grew = 1;
                }
                p.cautions = (uint8_t)cautions;
            }
            if (grew)
            {
                p.ban = (uint8_t)(ban > 3 ? 3 : ban);
                if (bans)
                    (*bans)++;
            }
        };
        for (int i = 0; i < 11; i++)
        {
            const PlayerState& ps = team.players[i];
            // Stamina is a fraction rounded to a percentage: 0.734 becomes (int)73.9 = 73.
            int cond = (int)(ps.stamina * 100.0f + 0.5f);
            take(ps.squad_slot, cond, ps.injury_weeks, ps.red_card, ps.yellow_cards);
        }
        // Covers players taken off from the bench records. Their state was stored at the time they
        // left the pitch.
        for (int k = 0; k < 5; k++)
        {
            if (!team.bench_used[k])
                continue;
            take(team.bench_out_slot[k], team.bench_out_condition[k],
                 team.bench_out_injury_weeks[k], team.bench_out_red[k], team.bench_out_yellows[k]);
        }
        // Players who took part gain 22 condition, and their bans and injuries do not tick down
        // this week. Everyone else serves one week of each and gains 28.
        for (int s = 0; s < 20; s++)
        {
            SquadPlayer& p = club.players[s];
            if (played[s])
            {
                p.condition = (uint8_t)clamp_i32(p.condition + 22, 0, 100);
                continue;
            }
            if (p.ban > 0)
                p.ban--;
            if (p.injury > 0)
                p.injury--;
            p.condition = (uint8_t)clamp_i32(p.condition + 28, 0, 100);
        }
    }
}

// Condition and discipline are applied first, so their counts are known. The round is then booked.
// Only clubs that did not play get the simulated week. A summary line is posted if anyone was hurt
// or banned.
void apply_played_match(CareerState* c, const MatchRecord* m)
{
    if (!c || !m)
        return;
    int injuries = 0, bans = 0;
    apply_match_condition(m, &injuries, &bans);
    record_round_result(c, &g_world_db, m->teams[0].goals, m->teams[1].goals,
                        m->teams[0].shootout_goals, m->teams[1].shootout_goals);
    recover_league_squads(c, m->teams[0].club, m->teams[1].club);
    if (injuries || bans)
    {
        char l2[96];
        snprintf(l2, sizeof(l2), "MEDICAL/DISC: %d INJURY  %d BAN (CHECK SQUAD)", injuries, bans);
        career_status(c, nullptr, l2);
    }
}

// Simulates one week for a club. Injured or banned players serve a week and gain 26. Bench slots
// 11..19 gain 28. Starters lose 16..28 (the keeper loses 5) and gain 18, with a floor of 40, so 90
// with a loss of 20 becomes 88. Outfield starters may then draw cards or an injury.
void recover_squad(CareerState* c, int club)
{
    WorldDb* db = &g_world_db;
    if (!c || !valid_club(db, club))
        return;
    for (int s = 0; s < 20; s++)
    {
        SquadPlayer& p = db->clubs[club].players[s];
        if (p.injury > 0)
        {
            if (p.ban > 0)
                p.ban--;
            p.injury--;
            p.condition = (uint8_t)clamp_i32(p.condition + 26, 0, 100);
            continue;
        }
        if (p.ban > 0)
        {
            p.ban--;
            p.condition = (uint8_t)clamp_i32(p.condition + 26, 0, 100);
            continue;
        }
        if (s >= 11)
        {
            p.condition = (uint8_t)clamp_i32(p.condition + 28, 0, 100);
            continue;
        }
        uint32_t e = career_draw(c);
        int loss = s == 0 ? 5 : (int)(e % 13) + 16;
        int cond = p.condition - loss + 18;
        p.condition = (uint8_t)clamp_i32(cond < 40 ? 40 : cond, 0, 100);
        uint32_t l = career_draw(c);
        // card_prone values of 1..7 are used as they are, and anything else counts as 4. At k = 4
        // the card chance is 2*4+4 = 12 percent. Of those cards, about 94 percent are cautions,
        // and the rest are a straight two-week ban.
        int k = p.card_prone >= 1 && p.card_prone <= 7 ? p.card_prone : 4;
        if (s >= 1 && l % 100 < (uint32_t)(2 * k + 4))
        {
            if ((l >> 8) % 100 > 5)
            {
                p.cautions++;
                if (p.cautions >= 5)
                {
                    p.cautions = 0;
                    p.ban = 1;
                }
            }
            else
                p.ban = 2;
        }
        uint32_t o = career_draw(c);
        // The injury chance is 35 per 1000 below 70 condition and 14 per 1000 otherwise. An injury
        // lasts 1..4 weeks.
        if (s >= 1 && o % 1000 < (p.condition < 70 ? 35u : 14u))
            p.injury = (uint8_t)(((o >> 10) & 3) + 1);
    }
}

// The two clubs that just played are skipped, because apply_match_condition has already updated
// them.
void recover_league_squads(CareerState* c, int home, int away)
{
    if (!c)
        return;
    int n = clamp_i32(c->table_size, 0, CAREER_MAX_TABLE);
    for (int i = 0; i < n; i++)
    {
        int club = c->table[i].club;
        if (!valid_club(&g_world_db, club) || club == home || club == away)
            continue;
        recover_squad(c, club);
    }
}

// Each starter slot 0..10 that is injured, banned or below 72 condition is replaced by the best
// fit bench player. Slot 0 takes only role 0, and outfield slots refuse role 0. An available
// starter is only replaced by someone more than 8 points fitter.
void auto_rotate_squad(CareerState* c)
{
    WorldDb* db = &g_world_db;
    if (!c || !valid_club(db, c->own_club))
        return;
    Club& club = db->clubs[c->own_club];
    int swaps = 0;
    for (int j = 0; j <= 10; j++)
    {
        const SquadPlayer& st = club.players[j];
        int available = st.injury == 0 && st.ban == 0;
        if (available && st.condition >= 72)
            continue;
        int best = -1, best_score = -1;
        for (int b = 11; b < 20; b++)
        {
            const SquadPlayer& cand = club.players[b];
            if (cand.injury > 0 || cand.ban > 0)
                continue;
            if (j == 0 ? cand.role != 0 : cand.role == 0)
                continue;
            if (available && cand.condition <= st.condition + 8)
                continue;
            // A same-role player is strongly preferred: a same-role player at 60 scores 140,
            // beating another role at 100 with 130.
            int score = (cand.role == st.role ? 80 : 30) + cand.condition;
            if (score > best_score)
            {
                best_score = score;
                best = b;
            }
        }
        if (best >= 0)
        {
            // The swap puts the tired starter on the bench. A later slot can only pick that player
            // if the same tests pass for them.
            swap_squad_slots(c, j, best);
            swaps++;
        }
    }
    char l1[96];
    if (swaps > 0)
    {
        snprintf(l1, sizeof(l1), "AUTO-ROTATED %d TIRED/OUT STARTER%s!", swaps,
                 swaps == 1 ? "" : "S");
        career_status(c, l1, "FRESHEST FIT STARTING XI SELECTED");
    }
    else
        career_status(c, "STARTING XI ALREADY AT OPTIMAL FITNESS!", nullptr);
}

// The summary of an instantly played fixture, for the press conference.
static MatchRecord s_summary;

// Plays the own fixture instantly with quick_result. A level cup tie is settled by a random 5-4
// shootout. The result goes into the static summary, which is overwritten by the next call. The
// round is then booked through record_round_result. The call returns what build_press_conference
// returns, or 0 without a press pointer.
int quick_sim_career_fixture(CareerState* c, PressConference* press)
{
    WorldDb* db = &g_world_db;
    if (!c || !c->active || c->cup.next_opponent < 0)
        return 0;
    int own = c->own_club, opp = c->cup.next_opponent;
    int at_home = c->cup.own_home != 0;
    int home = at_home ? own : opp, away = at_home ? opp : own;
    const Club* ch = valid_club(db, home) ? &db->clubs[home] : nullptr;
    const Club* ca = valid_club(db, away) ? &db->clubs[away] : nullptr;
    QuickResult q;
    quick_result(ch, ca, career_draw(c), &q);
    int hg = q.home_goals, ag = q.away_goals, hp = 0, ap = 0;
    int cup = c->cup.next_is_cup != 0;
    if (cup && hg == ag)
    {
        if (career_draw(c) & 1)
        {
            hp = 5;
            ap = 4;
        }
        else
        {
            hp = 4;
            ap = 5;
        }
    }

    MatchRecord* m = &s_summary;
    memset(m, 0, sizeof(*m));
    int clubs[2] = {home, away};
    int goals[2] = {hg, ag}, pens[2] = {hp, ap};
    for (int t = 0; t < 2; t++)
    {
        TeamState& ts = m->teams[t];
        ts.club = clubs[t];
        if (valid_club(db, clubs[t]))
        {
            const Club& k = db->clubs[clubs[t]];
            snprintf(ts.name, sizeof(ts.name), "%.27s", k.name);
            snprintf(ts.code, sizeof(ts.code), "%.3s", k.code);
            ts.strength = k.ovr;
            ts.formation = clubs[t] == own ? c->formation : k.formation;
        }
        ts.goals = goals[t];
        ts.shootout_goals = pens[t];
        ts.mentality = 2;
    }
    int own_ovr = club_ovr(db, own, 70), opp_ovr = club_ovr(db, opp, 70);
    int pos = league_position(c);
    int stage;
    if (cup)
    {
        // Stage 3 is a final (cup round 3 or later) for a club in a tier-1 league, and 2 for other
        // clubs. Earlier cup rounds are stage 1. A last-round league game while in the top two is
        // 2. Ratings within 3 of each other while in the top four give 1. Everything else is 0.
        if (c->cup_round >= 3)
        {
            int top = db->leagues && c->own_league >= 0 && c->own_league < db->league_count &&
                      db->leagues[c->own_league].tier == 1;
            stage = top ? 3 : 2;
        }
        else
            stage = 1;
    }
    else if (c->rounds_played == c->rounds - 1 && pos <= 2)
        stage = 2;
    else
    {
        int diff = own_ovr - opp_ovr;
        stage = (diff >= -3 && diff <= 3 && pos <= 4) ? 1 : 0;
    }
    m->competition_stage = stage;

    // When both goals and shootout are level, as in a league draw with zero penalties, the home
    // side is treated as the winner.
    int win_team = (hg > ag || (hg == ag && hp >= ap)) ? 0 : 1;
    int best = 9, best_sum = -1;
    if (valid_club(db, clubs[win_team]))
    {
        const Club& k = db->clubs[clubs[win_team]];
        // Picks the fit outfield player in slots 1..10 with the highest sum of skills 4..6. If
        // none is fit, slot 9 is used.
        for (int s = 1; s <= 10; s++)
        {
            const SquadPlayer& p = k.players[s];
            if (p.injury > 0 || p.ban > 0)
                continue;
            int sum = p.skills[4] + p.skills[5] + p.skills[6];
            if (sum > best_sum)
            {
                best_sum = sum;
                best = s;
            }
        }
        m->motm_number = k.players[best].number;
        snprintf(m->motm_name, sizeof(m->motm_name), "%.19s", k.players[best].name);
    }
    m->motm_team = win_team;
    // The rating ranges from 78 to 93.
    m->motm_rating = (int)(career_draw(c) & 15) + 78;

    int own_team = at_home ? 0 : 1;
    // The second draw only happens when the first fails, so the opponent's chance of a red card is
    // about 0.91*0.09, roughly 8 percent.
    if (career_draw(c) % 100 < 9)
        m->teams[own_team].red_cards = 1;
    else if (career_draw(c) % 100 < 9)
        m->teams[1 - own_team].red_cards = 1;

    // Runs before recovery and while cup.own_home and next_opponent still describe this fixture,
    // because the booking reads them.
    record_round_result(c, db, hg, ag, hp, ap);
    int n = clamp_i32(c->table_size, 0, CAREER_MAX_TABLE);
    // Unlike apply_played_match, every table club recovers here, both sides of this fixture
    // included. No match condition is applied.
    for (int i = 0; i < n; i++)
        recover_squad(c, c->table[i].club);
    if (press)
        return build_press_conference(press, c, db, m);
    return 0;
}
