// Season end and rollover: history, promotion and relegation across every
// pyramid, ageing, growth, decline and retirement, then the next season.
#include "world/career_season.h"
#include "world/career_state.h"
#include "world/competitions.h"
#include "world/rosters.h"
#include "platform/clamp.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// The season's work runs in a fixed order in season_rollover. First the finished season is written
// into the history, then promoted and relegated clubs swap leagues in every pyramid, then every
// club's squad ages and its retirees are replaced by generated youth. Last, start_season builds
// the new league table from the clubs' updated leagues. The season_closed flag keeps the history
// to one entry per season. The moved flag and league name are copied out before the reset, so the
// opening status line can still report the promotion or relegation.
void append_season_history(CareerState* c, int p)
{
    if (!c || c->season_closed || c->history_count >= CAREER_MAX_HISTORY || c->history_count < 0)
        return;
    const WorldDb* db = &g_world_db;
    SeasonHistoryEntry& h = c->history[c->history_count];
    memset(&h, 0, sizeof(h));
    h.year = (int16_t)c->year;
    h.season = (uint8_t)c->season;
    h.position = (uint8_t)p;
    h.clubs = (uint8_t)c->table_size;
    int valid_league = db->leagues && c->own_league >= 0 && c->own_league < db->league_count;
    h.tier = (uint8_t)(valid_league ? db->leagues[c->own_league].tier : 1);
    h.moved = (int8_t)c->moved;
    h.champion = (uint8_t)c->champion;
    h.cup_won = (uint8_t)c->cup_won;
    const LeagueTableRow* row = nullptr;
    // The own row is looked up, not assumed to be first. If the own club is missing from the
    // table, the record figures below stay zero and the bests are left alone.
    int n = clamp_i32(c->table_size, 0, CAREER_MAX_TABLE);
    for (int i = 0; i < n; i++)
        if (c->table[i].club == c->own_club)
        {
            row = &c->table[i];
            break;
        }
    if (row)
    {
        h.won = (uint8_t)row->won;
        h.drawn = (uint8_t)row->drawn;
        h.lost = (uint8_t)row->lost;
        h.goals_for = (int16_t)row->goals_for;
        h.goals_against = (int16_t)row->goals_against;
        h.points = (int16_t)row->points;
    }
    h.reputation = (uint8_t)c->reputation;
    if (db->clubs && c->own_club >= 0 && c->own_club < db->club_count)
    {
        snprintf(h.club_code, sizeof(h.club_code), "%.3s", db->clubs[c->own_club].code);
        snprintf(h.club_name, sizeof(h.club_name), "%.19s", db->clubs[c->own_club].name);
    }
    if (valid_league)
        snprintf(h.league_name, sizeof(h.league_name), "%.19s", db->leagues[c->own_league].name);
    if (row)
    {
        if (row->points > c->most_points)
        {
            c->most_points = row->points;
            c->most_points_year = c->year;
        }
        if (row->won > c->most_wins)
            c->most_wins = row->won;
        if (row->goals_for > c->most_goals)
            c->most_goals = row->goals_for;
    }
    // Position 0 never counts as a best. best_position starts at 99, so the first real season
    // always sets it.
    if (p > 0 && p < c->best_position)
        c->best_position = p;
    if (c->reputation > c->best_reputation)
        c->best_reputation = c->reputation;
    c->season_closed = 1;
    c->history_count++;
}

void swap_promoted_relegated(CareerState* c)
{
    WorldDb* db = &g_world_db;
    if (!db->leagues || !db->clubs || db->league_count <= 0 || db->club_count <= 0)
        return;
    int nl = db->league_count;
    // Each league gets a fixed block of CAREER_MAX_TABLE rows. League u's table starts at u *
    // CAREER_MAX_TABLE, and sizes[u] says how many of those rows are filled.
    LeagueTableRow* rows =
        (LeagueTableRow*)calloc((size_t)nl * CAREER_MAX_TABLE, sizeof(LeagueTableRow));
    int* sizes = (int*)calloc((size_t)nl, sizeof(int));
    int* moved = (int*)malloc(sizeof(int) * (size_t)db->club_count);
    if (!rows || !sizes || !moved)
    {
        free(rows);
        free(sizes);
        free(moved);
        return;
    }
    // New leagues are collected in moved[] and applied only after every pair of tiers has been
    // handled. A club that moves therefore cannot be moved a second time within the same summer.
    for (int i = 0; i < db->club_count; i++)
        moved[i] = db->clubs[i].league;
    // A league in region 6 keeps a table size of 0, so the size test below skips every swap that
    // involves it.
    for (int u = 0; u < nl; u++)
        if (league_region(db, u) != 6)
            sizes[u] = simulate_league_table(c, db, u, 1, &rows[(size_t)u * CAREER_MAX_TABLE]);
    for (int u = 0; u < nl; u++)
    {
        int b = league_by_tier_offset(u, 1);
        if (b < 0)
            continue;
        int n = promotion_places(u, 0);
        // Both tables must hold at least twice the number of places. For example, with 3 places,
        // leagues of fewer than 6 clubs do not swap.
        if (n <= 0 || sizes[u] < 2 * n || sizes[b] < 2 * n)
            continue;
        const LeagueTableRow* top = &rows[(size_t)u * CAREER_MAX_TABLE];
        const LeagueTableRow* low = &rows[(size_t)b * CAREER_MAX_TABLE];
        for (int k = 0; k < n; k++)
        {
            // The bottom n of the upper table, read from its last row, change places with the top
            // n of the lower table.
            int down = top[sizes[u] - 1 - k].club;
            int up = low[k].club;
            if (down >= 0 && down < db->club_count)
            {
                Club& d = db->clubs[down];
                moved[down] = db->leagues[b].id;
                // A relegated club keeps 85% of its budget with a floor of 900, so 2000 becomes
                // 1700. A promoted club gets 125% with a cap of 160000, so 140000 would become
                // 175000 and is held at 160000.
                uint64_t budget = (uint64_t)d.budget * 85 / 100;
                d.budget = (uint32_t)(budget < 900 ? 900 : budget);
            }
            if (up >= 0 && up < db->club_count)
            {
                Club& p = db->clubs[up];
                moved[up] = db->leagues[u].id;
                uint64_t budget = (uint64_t)p.budget * 125 / 100;
                p.budget = (uint32_t)(budget > 160000 ? 160000 : budget);
            }
        }
    }
    for (int i = 0; i < db->club_count; i++)
        db->clubs[i].league = moved[i];
    free(rows);
    free(sizes);
    free(moved);
}

// Retirement chance in percent by the new age.
int retirement_chance(int age, int goalkeeper)
{
    // Ages 34 to 40 index these tables at age - 34, so an outfielder turning 36 has a 42% chance
    // and a keeper a 10% chance. Age 33 and below returns 0, and 41 and above returns 100.
    static const int k_outfield[] = {12, 24, 42, 62, 82, 100, 100};
    static const int k_keeper[] = {0, 0, 10, 22, 40, 60, 82};
    if (age <= 33)
        return 0;
    if (age >= 41)
        return 100;
    return goalkeeper ? k_keeper[age - 34] : k_outfield[age - 34];
}

static void skill_up(SquadPlayer& p, int k)
{
    if (p.skills[k] < 7)
        p.skills[k]++;
}

static void skill_down(SquadPlayer& p, int k)
{
    if (p.skills[k] > 1)
        p.skills[k]--;
}

// Growth and decline for one player of the given new age.
void age_player_skills(CareerState* c, SquadPlayer& p)
{
    // A single 32-bit draw feeds all the tests in a band, each using different bits. Up to 22 a
    // player always gains one skill, and up to 20 also has a 42% chance of a second one, shifted
    // by his role. From 23 to 26 the gain chance is 28%, and from 27 to 31 nothing changes.
    int age = p.age;
    if (age <= 22)
    {
        uint32_t l = career_draw(c);
        skill_up(p, (int)(l % 7));
        if (age <= 20 && (l >> 8) % 100 < 42)
            skill_up(p, (int)(((l >> 16) + p.role) % 7));
    }
    else if (age <= 26)
    {
        uint32_t l = career_draw(c);
        if (l % 100 < 28)
            skill_up(p, (int)((l >> 8) % 7));
    }
    else if (age <= 31)
    {
    }
    else if (age <= 35)
    {
        // From 32 to 35 there is a 42% chance of one loss, which goes to skill 5 when bit 8 of the
        // draw is set. Older players lose skill 5 with a 72% chance and have a 48% chance of
        // losing one more skill.
        uint32_t l = career_draw(c);
        if (l % 100 < 42)
            skill_down(p, (l & 0x100) ? 5 : (int)((l >> 12) % 7));
    }
    else
    {
        uint32_t l = career_draw(c);
        if (l % 100 < 72)
            skill_down(p, 5);
        if ((l >> 8) % 100 < 48)
            skill_down(p, (int)((l >> 16) % 7));
    }
}

static void age_club(CareerState* c, WorldDb* db, int ci)
{
    Club& club = db->clubs[ci];
    int own = ci == c->own_club;
    for (int s = 0; s < 20; s++)
    {
        SquadPlayer& p = club.players[s];
        // Condition and cautions reset for the new season, a ban drops by one and an injury by 4,
        // never below 0. The age stops at 255 so it cannot wrap.
        p.condition = 100;
        p.cautions = 0;
        if (p.ban > 0)
            p.ban--;
        p.injury = p.injury > 4 ? (uint8_t)(p.injury - 4) : 0;
        if (p.age < 255)
            p.age++;
        // Growth is applied at the new age, before the retirement roll, so a player who stays gets
        // his value recomputed from his new skills.
        age_player_skills(c, p);
        int chance = retirement_chance(p.age, p.role == 0);
        int retires = chance > 0 && career_draw(c) % 100 < (uint32_t)chance;
        if (!retires)
        {
            update_player_value(&p);
            continue;
        }
        char old_name[20];
        snprintf(old_name, sizeof(old_name), "%s", p.name);
        int old_age = p.age;
        uint32_t v = career_draw(c) % 100;
        // The youth replacement gets potential 5 for draws 0..14 (15%), 4 for 15..49 (35%) and 3
        // otherwise. Squad slot 0 always gets a keeper, and every other slot keeps the retiree's
        // role and shirt number.
        int potential = v <= 14 ? 5 : (v < 50 ? 4 : 3);
        uint32_t seed = career_draw(c);
        SquadPlayer fresh;
        generate_player(db, ci, s == 0 ? 0 : p.role, seed, potential, p.number, &fresh);
        p = fresh;
        // Other clubs replace their retirees silently. Only the own club writes summer names and
        // news.
        if (!own)
            continue;
        char text[64];
        // summer_names holds up to 4 retirees in entries 0..3 and up to 4 youth players in entries
        // 4..7. The counts keep growing past 4, but later names are dropped.
        if (c->summer_retired < 4)
            snprintf(c->summer_names[c->summer_retired], 24, "%.16s (%d)", old_name, old_age);
        c->summer_retired++;
        c->total_retired++;
        snprintf(text, sizeof(text), "RETIRED: %.15s (%d) HANGS UP BOOTS", old_name, old_age);
        append_news(c->news, &c->news_count, c->year, 7, 1, NEWS_GENERAL, text);
        if (c->summer_youth < 4)
            snprintf(c->summer_names[4 + c->summer_youth], 24, "%.16s (%d)", fresh.name, fresh.age);
        c->summer_youth++;
        c->total_sold_or_promoted++;
        snprintf(text, sizeof(text), "YOUTH UP: %.14s (%dYO) JOINS CLUB", fresh.name, fresh.age);
        append_news(c->news, &c->news_count, c->year, 7, 2, NEWS_TRANSFER, text);
    }
    // The club rating is recomputed once, after all 20 slots have been aged or replaced.
    update_club_rating(&club);
}

void season_rollover(CareerState* c)
{
    WorldDb* db = &g_world_db;
    if (!c)
        return;
    // An unclosed season is written to the history first, so the last season is recorded even
    // though no rollover follows it.
    if (!c->season_closed)
        append_season_history(c, league_position(c));
    if (c->season >= CAREER_LAST_SEASON)
        return;
    int moved = c->moved;
    char moved_league[32];
    // The copy is taken before the reset below wipes these fields, and its last byte is forced to
    // zero.
    memcpy(moved_league, c->moved_league, sizeof(moved_league));
    moved_league[31] = 0;
    swap_promoted_relegated(c);

    c->season++;
    c->year++;
    c->champion = 0;
    c->cup_won = 0;
    c->moved = 0;
    memset(c->moved_league, 0, sizeof(c->moved_league));
    c->season_closed = 0;
    c->summer_retired = 0;
    c->summer_youth = 0;
    memset(c->summer_names, 0, sizeof(c->summer_names));

    // Every club in the world ages, not only those in the own league.
    if (db->clubs)
        for (int i = 0; i < db->club_count; i++)
            age_club(c, db, i);

    // This must come after the swap, because the new table is gathered from each club's updated
    // league.
    start_season(c, db);

    char l1[96], l2[96];
    // Retirements take priority over the promotion or relegation line. For example, year 2027
    // produces "SEASON 2027/28".
    if (c->summer_retired > 0)
    {
        snprintf(l1, sizeof(l1), "S%d: %d RETIRED, %d YOUTH PROMOTED!", c->season,
                 c->summer_retired, c->summer_youth);
        snprintf(l2, sizeof(l2), "CHECK SQUAD & ACADEMY! BUDGET:$%dK", c->budget);
    }
    else if (moved > 0 && moved_league[0])
    {
        snprintf(l1, sizeof(l1), "PROMOTED TO %.24s!", moved_league);
        snprintf(l2, sizeof(l2), "SEASON %d/%02d  BUDGET:$%dK", c->year, (c->year + 1) % 100,
                 c->budget);
    }
    else if (moved < 0 && moved_league[0])
    {
        snprintf(l1, sizeof(l1), "RELEGATED TO %.23s", moved_league);
        snprintf(l2, sizeof(l2), "FIGHT BACK UP! BUDGET:$%dK", c->budget);
    }
    else
    {
        snprintf(l1, sizeof(l1), "SEASON %d/%02d KICKOFF!", c->year, (c->year + 1) % 100);
        snprintf(l2, sizeof(l2), "BUDGET: $%dK  %s", c->budget, manager_title(c->reputation));
    }
    career_status(c, l1, l2);
}
