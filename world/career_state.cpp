// Manager career: the record, the start of a career and of each season, the
// round-robin pairing, the cup draw and the next fixture.
#include "world/career_state.h"
#include "world/competitions.h"
#include "match/match_setup.h"
#include "platform/clamp.h"
#include <stdio.h>
#include <string.h>

// Holds the manager career record and its rules. A career starts by resetting every club to its
// home league and filling in the opening figures, then start_season gathers the own league's clubs
// into a table with a double round robin. start_season also draws the 16-club cup and sets the
// league rounds at which each cup round is due. find_next_fixture picks the next cup tie or league
// pairing that includes the own club and rolls its weather and kickoff. update_attendance then
// turns fan mood, form, position and those conditions into a percentage. g_career is the single
// shared record.
CareerState g_career;

static int valid_club(const WorldDb* db, int club)
{
    return db && db->clubs && club >= 0 && club < db->club_count;
}

void career_status(CareerState* c, const char* line1, const char* line2)
{
    // Each line is cut to 63 characters, whatever the caller's buffer holds.
    if (line1)
        snprintf(c->status[0], CAREER_STATUS_LEN, "%.63s", line1);
    if (line2)
        snprintf(c->status[1], CAREER_STATUS_LEN, "%.63s", line2);
}

void career_news(CareerState* c, int kind, const char* text)
{
    // News is dated with the cup's calendar date, not the career year.
    append_news(c->news, &c->news_count, c->cup.year, c->cup.month, c->cup.day, kind, text);
}

const char* manager_title(int reputation)
{
    if (reputation < 45)
        return "HUMBLE TRAINER";
    if (reputation < 58)
        return "YOUTH COACH";
    if (reputation < 70)
        return "CLUB MANAGER";
    if (reputation < 82)
        return "PRO BOSS";
    if (reputation < 92)
        return "ELITE COACH";
    return "WORLD LEGEND";
}

const char* fan_mood_name(int fan_approval)
{
    if (fan_approval >= 85)
        return "ECSTATIC";
    if (fan_approval >= 70)
        return "PASSIONATE";
    if (fan_approval >= 52)
        return "CONTENT";
    if (fan_approval >= 35)
        return "RESTLESS";
    return "HOSTILE";
}

// When the own club is not in the table, or there is no record, the answer is 1.
int league_position(const CareerState* c)
{
    if (!c)
        return 1;
    int n = clamp_i32(c->table_size, 0, CAREER_MAX_TABLE);
    for (int i = 0; i < n; i++)
        if (c->table[i].club == c->own_club)
            return i + 1;
    return 1;
}

void start_manager_career(CareerState* c, WorldDb* db, int club, int match_mode, int minutes,
                          const char* manager_name)
{
    if (!c || !db || !db->clubs || db->club_count < 2)
        return;
    if (club < 0 || club >= db->club_count)
        club = 0;
    // Every club goes back to its home league, so moves from an earlier career do not carry over.
    for (int i = 0; i < db->club_count; i++)
        db->clubs[i].league = db->clubs[i].home_league;
    reset_player_condition(db);

    // Zeroes the whole record except its first 8 bytes, and then sets the magic again.
    memset((char*)c + 8, 0, sizeof(*c) - 8);
    c->magic = CAREER_MAGIC;
    c->active = 1;
    snprintf(c->manager_name, sizeof(c->manager_name), "%s",
             manager_name && manager_name[0] ? manager_name : "BOSS");
    c->own_club = club;
    c->season = 1;
    c->year = 2026;
    c->match_mode = match_mode;
    c->match_minutes = minutes <= 0 ? 5 : minutes;
    // The random state depends only on the club, so two careers started at the same club make the
    // same draws.
    c->rng = ((uint32_t)club * 7919u) ^ 0x57A85E11u;

    const Club& k = db->clubs[club];
    c->formation = k.formation;
    // The starting budget is a quarter of the club's budget, kept within 1200..8000. The
    // expectation grows with the rating: ovr 70 gives (4060 - 1276) / 71 + 30 = 69, and ovr 22
    // gives the floor of 30.
    c->budget = (int32_t)clamp_i32((int)(k.budget / 4u), 1200, 8000);
    c->reputation = 35;
    c->confidence = 65;
    c->fan_approval = 64;
    c->expectation = clamp_i32(((int)k.ovr * 58 - 1276) / 71 + 30, 30, 88);
    c->best_position = 99;
    c->best_reputation = 35;
    c->clubs_managed = 1;

    start_season(c, db);
    update_attendance(c);

    char line1[96], line2[96];
    snprintf(line1, sizeof(line1), "%s HIRED AT %s!", c->manager_name, k.name);
    snprintf(line2, sizeof(line2), "PROVE YOURSELF FROM HUMBLE ROOTS (REP:%d)", c->reputation);
    career_status(c, line1, line2);
    career_news(c, NEWS_GENERAL, c->status[0]);
}

void start_season(CareerState* c, WorldDb* db)
{
    if (!c || !db || !db->clubs || !valid_club(db, c->own_club))
        return;
    int league = db->clubs[c->own_club].league;
    int region = 0;
    // An own league outside the league table falls back to league 0 and takes its region from
    // nation 0.
    if (league < 0 || league >= db->league_count || !db->leagues)
    {
        league = 0;
        if (db->nations && db->nation_count > 0)
            region = db->nations[0].region;
    }
    else
    {
        int nation = db->leagues[league].nation;
        if (db->nations && nation >= 0 && nation < db->nation_count)
            region = db->nations[nation].region;
    }
    c->own_league = league;
    c->region = region;

    int32_t list[CAREER_MAX_TABLE] = {0};
    int found = 0;
    int id = (db->leagues && league < db->league_count) ? db->leagues[league].id : league;
    for (int i = 0; i < db->club_count && found < CAREER_MAX_TABLE; i++)
        if (db->clubs[i].league == id)
            list[found++] = i;
    // The club count is rounded down to an even number, at least 2. For example, 9 clubs give a
    // table of 8 and 2 * 8 - 2 = 14 rounds.
    int n = found & ~1;
    if (n < 2)
        n = 2;
    int own_in = 0;
    for (int i = 0; i < n; i++)
        if (list[i] == c->own_club)
            own_in = 1;
    // If the own club is not among the first n clubs, it takes over entry 0. This keeps it in its
    // own table even when its league value finds no clubs.
    if (!own_in)
        list[0] = c->own_club;

    c->table_size = n;
    c->rounds_played = 0;
    c->rounds = 2 * n - 2;
    for (int i = 0; i < CAREER_MAX_TABLE; i++)
    {
        memset(&c->table[i], 0, sizeof(c->table[i]));
        c->schedule[i] = 0;
    }
    for (int i = 0; i < n; i++)
    {
        c->table[i].club = list[i];
        c->schedule[i] = list[i];
    }
    c->cup.year = c->year;
    c->cup.month = 8;
    c->cup.day = 15;
    c->scout_trips = 2;

    // make_cup_draw reads the rounds set above to space the cup rounds. find_next_fixture comes
    // last because it needs both the table and the cup draw.
    make_cup_draw(c, db);
    build_transfer_list(c, db);
    build_job_offers(c, db);
    scout_youth(c, db, 0);
    find_next_fixture(c);
}

// Eligible for the cup: a valid league and nation outside region 6.
static int cup_region_of(const WorldDb* db, int club)
{
    return league_region(db, db->clubs[club].league);
}

void make_cup_draw(CareerState* c, WorldDb* db)
{
    if (!c || !db || !db->clubs || db->club_count <= 0)
        return;
    int own = c->own_club;
    c->cup.clubs[0] = own;
    c->cup_round = 0;
    c->in_cup = 1;

    int own_tier = (db->leagues && c->own_league >= 0 && c->own_league < db->league_count)
                       ? db->leagues[c->own_league].tier
                       : 0;
    // An own league outside the table gives tier 0, and that uses the first-pass rule for top-tier
    // clubs.
    int own_nation = own_tier ? db->leagues[c->own_league].nation : -1;
    int32_t chosen[15];
    int t = 0;
    // Three passes fill the 15 cup places. Pass 1 takes clubs of the own nation, or for a top-tier
    // or unplaced club, top-tier clubs of its region. Pass 2 takes anyone in the region, and pass
    // 3 takes clubs from other regions. A later pass only runs while places are still free.
    for (int pass = 1; pass <= 3 && t < 15; pass++)
    {
        int d = t;
        uint32_t seen = 0;
        for (int i = 0; i < db->club_count; i++)
        {
            if (i == own)
                continue;
            int region = cup_region_of(db, i);
            if (region < 0 || region == 6)
                continue;
            int league = db->clubs[i].league;
            int fits;
            if (pass == 1)
                fits = own_tier <= 1 ? (db->leagues[league].tier == 1 && region == c->region)
                                     : db->leagues[league].nation == own_nation;
            else if (pass == 2)
                fits = region == c->region;
            else
                fits = region != c->region;
            if (!fits)
                continue;
            int dup = 0;
            for (int j = 0; j < t; j++)
                if (chosen[j] == i)
                    dup = 1;
            if (dup)
                continue;
            // Reservoir sampling over the pass: seen counts every candidate of
            // the pass, those that filled free places included.
            seen++;
            if (t < 15)
            {
                chosen[t++] = i;
                continue;
            }
            // Once the places are full, a newcomer may only replace a club drawn in this same
            // pass, in places d..14. Picks from earlier, closer passes are never pushed out.
            uint32_t r = career_draw(c) % seen;
            if (r < (uint32_t)(15 - d))
                chosen[d + r] = i;
        }
    }
    // A Fisher-Yates shuffle puts the chosen clubs in a random order, so the pairings in the first
    // round are random.
    for (int k = t; k >= 2; k--)
    {
        int j = (int)(career_draw(c) % (uint32_t)k);
        int32_t tmp = chosen[k - 1];
        chosen[k - 1] = chosen[j];
        chosen[j] = tmp;
    }
    // Places still free after all three passes are filled with clubs by index, counting on from
    // the own club.
    for (int e = 1; e < 16; e++)
        c->cup.clubs[e] = e - 1 < t ? chosen[e - 1] : (own + e) % db->club_count;

    // The cup rounds are spread over the league season, with at least 8 rounds assumed. With 14
    // rounds they fall due after 3, 7, 10 and 13 league rounds.
    int r = c->rounds < 9 ? 8 : c->rounds;
    c->cup.due[0] = r / 4;
    c->cup.due[1] = r / 2;
    c->cup.due[2] = 3 * r / 4;
    c->cup.due[3] = r - 1;
}

void find_next_fixture(CareerState* c)
{
    if (!c)
        return;
    c->cup.next_is_cup = 0;
    c->cup.next_opponent = -1;
    c->cup.own_home = 1;
    int r = c->cup_round;
    // The cup comes first once the league has reached the current round's due point. Round r has
    // 16 >> r clubs, paired as neighbours, and the own club is at home when it is the first of its
    // pair.
    if (c->in_cup && r >= 0 && r < 4 && c->rounds_played >= c->cup.due[r])
    {
        int n = 16 >> r;
        for (int i = 0; i + 1 < n; i += 2)
        {
            int a = c->cup.clubs[i], b = c->cup.clubs[i + 1];
            if (a != c->own_club && b != c->own_club)
                continue;
            c->cup.next_is_cup = 1;
            c->cup.next_opponent = a == c->own_club ? b : a;
            c->cup.own_home = a == c->own_club;
            roll_next_match_conditions(c);
            return;
        }
    }
    // If there is neither a cup tie nor a league round left, next_opponent stays -1.
    if (c->rounds_played < c->rounds)
    {
        int32_t home[16], away[16];
        int n = round_robin_pairings(c, c->rounds_played, home, away);
        for (int i = 0; i < n; i++)
        {
            if (home[i] != c->own_club && away[i] != c->own_club)
                continue;
            c->cup.next_opponent = home[i] == c->own_club ? away[i] : home[i];
            c->cup.own_home = home[i] == c->own_club;
            roll_next_match_conditions(c);
            return;
        }
    }
}

void roll_next_match_conditions(CareerState* c)
{
    if (!c)
        return;
    int month = c->cup.month;
    if (month < 1 || month > 12)
        month = 8;
    int importance = 2;
    // A league match counts as 2, a cup match as 3, and a cup tie from round 3 on as 4.
    if (c->cup.next_is_cup)
        importance = c->cup_round >= 3 ? 4 : 3;
    // The seed is built only from the fixture and the date, so rolling the same fixture again
    // gives the same weather and kickoff.
    uint32_t seed = (uint32_t)c->cup.next_opponent * 17u + (uint32_t)c->cup.day * 37u +
                    (uint32_t)c->year * 997u + (uint32_t)c->rounds_played * 53u +
                    (uint32_t)c->own_club * 11u + (uint32_t)c->cup.month * 131u;
    // These defaults stand for any value the roll leaves unset.
    int w = 0, h = 15, mi = 0;
    roll_match_conditions(c->region, month, c->cup.next_is_cup, importance, seed, &w, &h, &mi);
    c->weather = (uint8_t)w;
    c->kickoff_hour = (uint8_t)h;
    c->kickoff_minute = (uint8_t)mi;
}

void update_attendance(CareerState* c)
{
    if (!c)
        return;
    int s = c->win_streak;
    // For example, approval 64 gives 64 * 56 / 100 = 35, and with no streak that is 35 + 36 = 71.
    // First place adds 7 to make 78, a 19:00 kickoff adds 5 to make 83, and weather 2 takes away
    // 6, ending at 77.
    int a = c->fan_approval * 56 / 100 + (s < 2 ? 36 : s == 2 ? 39 : 42);
    int p = league_position(c);
    if (p <= 2)
        a += 7;
    else if (p <= 5)
        a += 3;
    if (c->cup.next_is_cup)
        a += 6;
    int h = c->kickoff_hour;
    if (h >= 18)
        a += 5;
    else if (h >= 1 && h <= 13)
        a -= 4;
    if (c->weather == 2)
        a -= 6;
    else if (c->weather == 1)
        a -= 3;
    else if (c->weather == 3 && h <= 16)
        a -= 3;
    // The result is kept within 35..100, the same range load_career accepts.
    c->attendance = clamp_i32(a, 35, 100);
}
