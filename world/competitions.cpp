// Simulated league tables and continental cups, pyramid lookups, cup names.
#include "world/competitions.h"
#include "world/career_state.h"
#include "world/quick_result.h"
#include <string.h>

// The same recurrence as career_draw, run on local seeds. Simulating other competitions therefore
// never advances the career's own rng.
static uint32_t lcg_step(uint32_t s)
{
    return s * 1664525u + 1013904223u;
}

// Maps regions 0..5 to names. Any other value, including region 6 and negatives, gets the default.
const char* continental_cup_name(int region)
{
    switch (region)
    {
    case 0:
        return "EURO CHAMPIONS CUP";
    case 1:
        return "COPA LIBERTADORES";
    case 2:
        return "CONCACAF CHAMPIONS";
    case 3:
        return "AFRICA CHAMPIONS";
    case 4:
        return "ASIA CHAMPIONS CUP";
    case 5:
        return "OCEANIA CUP";
    default:
        return "WORLD CLUB CUP";
    }
}

// Maps rounds 0..2 to their own names. Round 3 gets the final's name, and so do 4 and any
// out-of-range value.
const char* cup_round_name(int32_t round)
{
    switch (round)
    {
    case 0:
        return "ROUND OF 16";
    case 1:
        return "QUARTERFINAL";
    case 2:
        return "SEMIFINAL";
    default:
        return "CUP FINAL";
    }
}

static int valid_league(const WorldDb* db, int league)
{
    return db && db->leagues && league >= 0 && league < db->league_count;
}

int league_region(const WorldDb* db, int league)
{
    if (!valid_league(db, league) || !db->nations)
        return -1;
    int nation = db->leagues[league].nation;
    if (nation < 0 || nation >= db->nation_count)
        return -1;
    return db->nations[nation].region;
}

// Clubs are matched by the league's id field, not its index, and their club indices are written to
// out. Once max is reached the scan stops, so further clubs are dropped without notice.
int league_clubs(const WorldDb* db, int league, int32_t* out, int max)
{
    if (!valid_league(db, league) || !db->clubs)
        return 0;
    int id = db->leagues[league].id;
    int n = 0;
    for (int i = 0; i < db->club_count && n < max; i++)
        if (db->clubs[i].league == id)
            out[n++] = i;
    return n;
}

// Gives 0 for an invalid club, so such a row loses every rating tiebreak.
static int row_ovr(const WorldDb* db, int club)
{
    if (!db || !db->clubs || club < 0 || club >= db->club_count)
        return 0;
    return db->clubs[club].ovr;
}

// After each outer pass, rows[j] holds the best of rows j..n-1. The order of tests is points, then
// goal difference, then goals scored, then, optionally, rating. Example: A 10 pts +2 and B 10 pts
// +5 are swapped on goal difference, and B leads. Rows equal on every test are never swapped, but
// earlier swaps can still reorder them.
void sort_table_rows(const WorldDb* db, LeagueTableRow* rows, int n, int ovr_tiebreak)
{
    // A plain exchange sort: its order among ties is part of the result.
    for (int j = 0; j < n; j++)
        for (int k = j + 1; k < n; k++)
        {
            const LeagueTableRow& a = rows[j];
            const LeagueTableRow& b = rows[k];
            int da = a.goals_for - a.goals_against, dbd = b.goals_for - b.goals_against;
            int swap = 0;
            if (b.points != a.points)
                swap = b.points > a.points;
            else if (dbd != da)
                swap = dbd > da;
            else if (b.goals_for != a.goals_for)
                swap = b.goals_for > a.goals_for;
            else if (ovr_tiebreak)
                swap = row_ovr(db, b.club) > row_ovr(db, a.club);
            if (swap)
            {
                LeagueTableRow t = rows[j];
                rows[j] = rows[k];
                rows[k] = t;
            }
        }
}

// Updates both rows from one score. Example: 2-1 gives the home row W, +3 points, GF 2 and GA 1,
// and the away row L, GF 1 and GA 2.
static void book_result(LeagueTableRow* h, LeagueTableRow* a, int gh, int ga)
{
    h->played++;
    a->played++;
    h->goals_for += gh;
    h->goals_against += ga;
    a->goals_for += ga;
    a->goals_against += gh;
    if (gh > ga)
    {
        h->won++;
        h->points += 3;
        a->lost++;
    }
    else if (gh < ga)
    {
        a->won++;
        a->points += 3;
        h->lost++;
    }
    else
    {
        h->drawn++;
        a->drawn++;
        h->points++;
        a->points++;
    }
}

// For the career's own league it copies the saved table. Any other league is played out from a
// seed built from the league and, in a career, the year, so the same inputs always give the same
// table.
int simulate_league_table(const CareerState* c, const WorldDb* db, int league, int full,
                          LeagueTableRow* rows)
{
    if (!rows || !valid_league(db, league) || !db->clubs)
        return 0;
    int career = c && c->active;
    if (career && league == c->own_league)
    {
        int n = c->table_size;
        if (n < 0)
            n = 0;
        if (n > CAREER_MAX_TABLE)
            n = CAREER_MAX_TABLE;
        memcpy(rows, c->table, sizeof(LeagueTableRow) * n);
        return n;
    }
    int32_t clubs[CAREER_MAX_TABLE];
    int i = league_clubs(db, league, clubs, CAREER_MAX_TABLE);
    for (int r = 0; r < i; r++)
    {
        memset(&rows[r], 0, sizeof(rows[r]));
        rows[r].club = clubs[r];
    }
    if (i == 0)
        return 0;
    // A double round robin of i clubs lasts 2i - 2 rounds. A full table plays all of them. A
    // partial one outside a career plays none, leaving zeroed rows in index order.
    int rounds = 0;
    if (full)
        rounds = 2 * i - 2;
    else if (career)
        rounds = c->rounds_played < 2 * i - 2 ? c->rounds_played : 2 * i - 2;
    if (rounds < 0)
        rounds = 0;
    uint32_t s = career ? ((uint32_t)c->year * 131u) ^ ((uint32_t)league * 977u) ^ 0xA511E9B3u
                        : ((uint32_t)league * 977u) ^ 0x12345678u;
    // e is the club count rounded down to even. With an odd count, the last club is never paired,
    // and its row stays at zero.
    int e = i & ~1;
    // This is the circle method: slot 0 stays fixed and the other m slots rotate. Example with e =
    // 4 and g = 0: k = 0 pairs slot 0 with (4 + 0 - 0 - 2) % 3 + 1 = 3, and k = 1 pairs slot 1
    // with slot 2.
    int m = e - 1;
    for (int j = 0; j < rounds && m > 0; j++)
    {
        int g = j % m;
        // Rounds m and later repeat the first m pairings with sides swapped, because second
        // inverts the home choice.
        int second = j >= m;
        for (int k = 0; k < e / 2; k++)
        {
            int h = k == 0 ? 0 : (k + g - 1) % m + 1;
            int l = (e + g - k - 2) % m + 1;
            // The parity of g (for the fixed slot) or of k decides which side plays at home.
            int p = (k == 0 ? g : k) & 1;
            int h_home = p == (second ? 1 : 0);
            LeagueTableRow* home = h_home ? &rows[h] : &rows[l];
            LeagueTableRow* away = h_home ? &rows[l] : &rows[h];
            // One generator step per match, in loop order. Reordering the loops would change every
            // simulated result.
            s = lcg_step(s);
            QuickResult q;
            quick_result(&db->clubs[home->club], &db->clubs[away->club], s, &q);
            book_result(home, away, q.home_goals, q.away_goals);
        }
    }
    // A table before its first round keeps club index order.
    if (rounds > 0)
        sort_table_rows(db, rows, i, 1);
    return i;
}

static int league_tier(const WorldDb* db, int league)
{
    return valid_league(db, league) ? db->leagues[league].tier : 0;
}

// Returns the bracket size, a power of two, and writes the clubs still in the cup to the front of
// out.
int simulate_continental_cup(const CareerState* c, const WorldDb* db, int region, int32_t* out,
                             int32_t* rounds_played)
{
    if (rounds_played)
        *rounds_played = 0;
    if (!db || !db->clubs || !out)
        return 0;
    if (region < 0 || region > 5)
        region = 0;
    int career = c && c->active;
    // The career's own cup is used only when its region matches and its league is top tier. Then
    // the stored bracket is returned as is.
    if (career && region == c->region && league_tier(db, c->own_league) == 1)
    {
        int round = c->cup_round < 0 ? 0 : (c->cup_round > 4 ? 4 : c->cup_round);
        int n = 16 >> round;
        if (n < 2)
            n = 2;
        memcpy(out, c->cup.clubs, sizeof(int32_t) * n);
        // This reports the unclamped cup_round, while n uses the clamped one.
        if (rounds_played)
            *rounds_played = c->cup_round;
        return n;
    }
    // The best-rated top-division clubs of the region, kept in falling rating.
    int32_t list[16];
    // list stays sorted by falling rating, and only its best 16 are kept.
    int count = 0;
    for (int i = 0; i < db->club_count; i++)
    {
        const Club& club = db->clubs[i];
        if (league_tier(db, club.league) != 1 || league_region(db, club.league) != region)
            continue;
        int ovr = club.ovr;
        // With 16 kept, a newcomer must beat the 16th rating. If it does, count drops to 15, so
        // the insertion overwrites the 16th.
        if (count == 16)
        {
            if (ovr <= db->clubs[list[15]].ovr)
                continue;
            count = 15;
        }
        int pos = count;
        // The newcomer moves left only past strictly lower ratings, so on a tie the club with the
        // lower index stays ahead.
        while (pos > 0 && db->clubs[list[pos - 1]].ovr < ovr)
            pos--;
        memmove(&list[pos + 1], &list[pos], sizeof(int32_t) * (count - pos));
        list[pos] = i;
        count++;
    }
    // The largest power of two not above count, capped at 16. Example: 11 clubs give 8, the best
    // 8. Fewer than 2 give an empty cup.
    int size = count >= 16 ? 16 : count >= 8 ? 8 : count >= 4 ? 4 : count >= 2 ? 2 : 0;
    memcpy(out, list, sizeof(int32_t) * size);
    int played = 0;
    // In a career, rounds are simulated only up to cup_round and only while more than 2 clubs
    // remain. A two-club bracket is therefore never decided here.
    if (career && size > 3 && c->cup_round >= 1)
    {
        uint32_t s = ((uint32_t)c->year * 313u) ^ ((uint32_t)region * 911u) ^ 0x7F4A7C15u;
        while (size > 3 && played < c->cup_round)
        {
            for (int j = 0; j < size / 2; j++)
            {
                s = lcg_step(s);
                QuickResult q;
                quick_result(&db->clubs[out[2 * j]], &db->clubs[out[2 * j + 1]], s, &q);
                // A level score goes to the first club of the pair. Each winner is packed into
                // out[j], and this reads only pairs at indices of at least j that have not yet
                // been overwritten.
                out[j] = q.away_goals > q.home_goals ? out[2 * j + 1] : out[2 * j];
            }
            size /= 2;
            played++;
        }
    }
    if (rounds_played)
        *rounds_played = played;
    return size;
}

// Works on g_world_db. Tier 1 is the top, so delta -1 goes one level up, and any result at tier 0
// or below gives -1. Region 6 and invalid leagues give -1. Otherwise the result is the first
// league of the same nation at the target tier.
int league_by_tier_offset(int league, int delta)
{
    const WorldDb* db = &g_world_db;
    int region = league_region(db, league);
    if (region < 0 || region == 6)
        return -1;
    int tier = db->leagues[league].tier + delta;
    if (tier <= 0)
        return -1;
    int nation = db->leagues[league].nation;
    for (int i = 0; i < db->league_count; i++)
        if (db->leagues[i].nation == nation && db->leagues[i].tier == tier)
            return i;
    return -1;
}

static int clubs_in_league(const WorldDb* db, int league)
{
    int id = db->leagues[league].id, n = 0;
    for (int i = 0; i < db->club_count; i++)
        if (db->clubs[i].league == id)
            n++;
    return n;
}

// Counts clubs in this league and in the target league, then takes the smaller count. A count of
// 18 or more gives 3 places, 12..17 give 2, 4..11 give 1, and anything less gives 0. Example: 20
// and 16 clubs give 16, hence 2.
int promotion_places(int league, int up)
{
    const WorldDb* db = &g_world_db;
    int target = league_by_tier_offset(league, up ? -1 : 1);
    if (target < 0 || !db->clubs)
        return 0;
    int a = clubs_in_league(db, league), b = clubs_in_league(db, target);
    int c = a < b ? a : b;
    if (c > 17)
        return 3;
    if (c >= 12)
        return 2;
    if (c >= 4)
        return 1;
    return 0;
}

// Only the first 256 member clubs are compared. An empty or invalid league gives 0, the same value
// as club index 0.
int weakest_club_of_league(const WorldDb* db, int league)
{
    if (!valid_league(db, league) || !db->clubs)
        return 0;
    int id = db->leagues[league].id, seen = 0, best = -1;
    for (int i = 0; i < db->club_count && seen < 256; i++)
    {
        if (db->clubs[i].league != id)
            continue;
        seen++;
        if (best < 0 || db->clubs[i].ovr < db->clubs[best].ovr)
            best = i;
    }
    return best < 0 ? 0 : best;
}
