// The referee career's start, the weekly assignment board and the set-up of
// an assigned match.
#include "world/referee_career.h"
#include "world/competitions.h"
#include "match/match_setup.h"
#include "shell/shell_state.h"
#include <stdio.h>
#include <string.h>

// The single career record that the referee screens work on.
RefCareer g_ref_career;

const char* ref_region_code(const WorldDb* db, int region, const char* fallback)
{
    // A region the database does not have gives null, and then the fallback is returned.
    const Region* r = world_region(db, region);
    return r ? r->code : fallback;
}

void ref_status(RefCareer* c, const char* line1, const char* line2)
{
    // 63 characters is REF_STATUS_LEN less the terminator.
    if (line1)
        snprintf(c->status[0], REF_STATUS_LEN, "%.63s", line1);
    if (line2)
        snprintf(c->status[1], REF_STATUS_LEN, "%.63s", line2);
}

void ref_news(RefCareer* c, int kind, const char* text)
{
    // Dated from the career's own date fields.
    append_news(c->news, &c->news_count, c->date_year, c->date_month, c->date_day, kind, text);
}

void start_referee_career(RefCareer* c, WorldDb* db, int home_region, int match_length,
                          const char* name)
{
    if (!c || !db)
        return;
    reset_player_condition(db);
    // Everything not set below starts at zero: badge, counters, history, news and board.
    memset(c, 0, sizeof(*c));
    c->magic = REF_CAREER_MAGIC;
    c->active = 1;
    c->fitness = 100;
    c->trust = 65;
    snprintf(c->name, sizeof(c->name), "%.19s", (name && name[0]) ? name : "REFEREE");
    // Any home region outside 0..5 becomes region 0.
    c->home_region = (home_region >= 0 && home_region < REF_REGIONS) ? home_region : 0;
    c->season = 1;
    c->year = 2026;
    c->date_year = 2026;
    c->date_month = 8;
    c->date_day = 15;
    c->match = 1;
    // A length of zero or less becomes 5.
    c->match_length = match_length > 0 ? match_length : 5;
    // Seeded from the region as given, before its range test.
    c->rng = ((uint32_t)home_region * 0x9E3779B1u) ^ 0x517CC1B7u;
    for (int r = 0; r < REF_REGIONS; r++)
        c->points[r] = r == c->home_region ? 100 : 50;
    c->peak_points = 100;

    // Built only after the points and the generator are set, because build_assignment reads the
    // points and steps the generator.
    build_assignment_board(c, db);

    char line[96];
    snprintf(line, sizeof(line), "%s LICENSED IN %s (100 PTS)!", c->name,
             ref_region_code(db, c->home_region, "HOME"));
    ref_status(c, line, "EARN POINTS WORLDWIDE TO UNLOCK FIFA BADGE");
    ref_news(c, NEWS_GENERAL, c->status[0]);
}

// The entries go in day order: two at home on days 0 and 1, three abroad on days 2, 3 and 5, and a
// sixth on day 6.
void build_assignment_board(RefCareer* c, const WorldDb* db)
{
    if (!c || !db || !db->clubs || db->club_count < 2)
        return;
    int h = c->home_region;
    if (h < 0 || h >= REF_REGIONS)
        h = 0;
    build_assignment(c, db, &c->board[0], h, 0);
    build_assignment(c, db, &c->board[1], h, 1);

    // An odd generator alternates its low bit, so b1 + b2 is always 1: the
    // abroad entries are H + 1 or H + 2, then H + 3 and the one after.
    uint32_t b1 = ref_peek(c) & 1u;
    // Takes the step b1 was peeked from, so b2 is the low bit of the step after it.
    ref_draw(c);
    uint32_t b2 = ref_draw(c) & 1u;
    // For example, with h = 0, b1 = 1 and b2 = 0, the entries go to g = 2, e = 3 and f = 4. With
    // b1 = 0 and b2 = 1 they go to 1, 3 and 4. Either way e is h + 3 and f is h + 4.
    int g = (h + 1 + (int)b1) % 6;
    int e = (g + 1 + (int)b2) % 6;
    int f = (e + 1) % 6;
    if (f == h)
        f = (f + 1) % 6;
    build_assignment(c, db, &c->board[2], g, 2);
    build_assignment(c, db, &c->board[3], e, 3);
    build_assignment(c, db, &c->board[4], f, 5);
    // A world assignment needs the badge and a database with region index 6. Otherwise the entry
    // goes to (h + 3) % 6, the same region as the fourth entry.
    int world = c->badge && db->region_count >= 7;
    build_assignment(c, db, &c->board[5], world ? REF_WORLD_REGION : (h + 3) % 6, 6);
    c->board_count = REF_BOARD_SIZE;
    // club_count is at least 2 here, so the next index, wrapping to 0, always differs from home.
    for (int i = 0; i < REF_BOARD_SIZE; i++)
        if (c->board[i].home == c->board[i].away)
            c->board[i].away = (c->board[i].home + 1) % db->club_count;
}

// The region's points choose the tier, the cap on club rating and the assistants' reliability. For
// example, 200 points gives tier 2 with cap 84; 280 or more gives tier 3 with cap 99.
void build_assignment(RefCareer* c, const WorldDb* db, RefAssignment* out, int region, int day)
{
    if (!c || !db || !out)
        return;
    memset(out, 0, sizeof(*out));
    out->region = region;
    out->day = (uint8_t)day;
    int cap;
    if (region == REF_WORLD_REGION)
    {
        out->tier = 4;
        cap = 99;
        out->reliability = 0.93f;
    }
    else
    {
        // Any region outside 0..5 other than the world counts as 0 points, which gives tier 1.
        int pts = (region >= 0 && region < REF_REGIONS) ? c->points[region] : 0;
        if (pts < 180)
        {
            out->tier = 1;
            cap = 74;
            out->reliability = 0.78f;
        }
        else if (pts < 280)
        {
            out->tier = 2;
            cap = 84;
            out->reliability = 0.85f;
        }
        else
        {
            out->tier = 3;
            cap = 99;
            out->reliability = 0.90f;
        }
    }
    // A cap below 95 makes the picker choose within one league. A cap of 99 sends it to the club
    // scan instead.
    pick_assignment_fixture(c, db, region, cap, &out->home, &out->away, out->competition);

    // The match set-up's own weather and kick-off rules, seeded so that the
    // roll's first step is the assignment's hash; tiers 3 and 4 play at night.
    uint32_t seed = (uint32_t)out->away * 13u + (uint32_t)c->year * 991u +
                    (uint32_t)c->date_day * 31u + (uint32_t)out->home * 19u +
                    (uint32_t)c->date_month * 127u + (uint32_t)day * 43u;
    // A month outside 1..12 rolls conditions as August.
    int month = (c->date_month >= 1 && c->date_month <= 12) ? c->date_month : 8;
    int32_t weather = 0, hour = 15, minute = 0;
    roll_match_conditions(region, month, 0, out->tier >= 3 ? 3 : 2, seed, &weather, &hour, &minute);
    out->weather = (uint8_t)weather;
    out->kickoff_hour = (uint8_t)hour;
    out->kickoff_minute = (uint8_t)minute;
}

static int club_region(const WorldDb* db, int club)
{
    return world_club_region(db, &db->clubs[club]);
}

// Reservoir scan over the clubs: the first two found, then each later one
// (the m-th) may replace home (draw mod m = 0) or away (= 1).
static void scan_clubs(RefCareer* c, const WorldDb* db, int region, int cap, int top_tier,
                       int region_only, int32_t* home, int32_t* away)
{
    *home = -1;
    *away = -1;
    // Counts the clubs that pass the filters so far; the draw below is taken modulo this count.
    uint32_t m = 0;
    for (int i = 0; i < db->club_count; i++)
    {
        const Club& club = db->clubs[i];
        const League* lg = world_league(db, club.league);
        if (!lg || club_region(db, i) != region)
            continue;
        // The region-only pass drops the tier and cap filters and keeps only the region.
        if (!region_only && ((top_tier && lg->tier != 1) || club.ovr > cap))
            continue;
        m++;
        if (m == 1)
            *home = i;
        else if (m == 2)
            *away = i;
        else
        {
            // Costs one generator step for each qualifying club after the second. Each slot only
            // ever takes a different club index, so home and away never match.
            uint32_t r = ref_draw(c) % m;
            if (r == 0)
                *home = i;
            else if (r == 1)
                *away = i;
        }
    }
}

// Returns 1 with a real pairing and a competition name. Returns 0 after falling back to an
// exhibition between clubs 0 and 1.
int pick_assignment_fixture(RefCareer* c, const WorldDb* db, int region, int cap, int32_t* home,
                            int32_t* away, char* name)
{
    if (!c || !db || !db->clubs || !home || !away || !name)
        return 0;
    // The league path is taken only for a regional cap below 95, that is, tiers 1 and 2.
    if (region >= 0 && region < REF_REGIONS && cap < 95 && db->leagues)
    {
        int league = -1;
        uint32_t n = 0;
        for (int l = 0; l < db->league_count; l++)
        {
            if (world_league_region(db, l) != region)
                continue;
            n++;
            // Reservoir choice of one league: the n-th league of the region replaces the choice
            // when the draw modulo n is 0, at one step per league.
            if (ref_draw(c) % n == 0)
                league = l;
        }
        if (league >= 0)
        {
            int32_t all[32], fit[32];
            // At most 32 clubs of the league are considered.
            int count = league_clubs(db, league, all, 32);
            int k = 0;
            for (int i = 0; i < count; i++)
                if (db->clubs[all[i]].ovr <= cap)
                    fit[k++] = all[i];
            // The clubs at or under the cap are used when there are at least two; otherwise the
            // whole league is used and the cap is ignored.
            const int32_t* pool = k >= 2 ? fit : all;
            int size = k >= 2 ? k : count;
            if (size >= 2)
            {
                // i comes from the peeked step, which is then taken, and j from the next step over
                // size - 1 values with i skipped, so j never equals i. For example, size 5, i = 2
                // and a j draw of 3 give j = 4.
                uint32_t i = ref_peek(c) % (uint32_t)size;
                ref_draw(c);
                uint32_t j = ref_draw(c) % (uint32_t)(size - 1);
                if (j >= i)
                    j++;
                *home = pool[i];
                *away = pool[j];
                snprintf(name, 32, "%.31s", db->leagues[league].name);
                return 1;
            }
        }
    }

    // Only a regional tier 3 cap asks for top-tier clubs. The world region fails the range test,
    // so its first scan filters only by cap 99.
    int top_tier = region >= 0 && region < REF_REGIONS && cap >= 95;
    scan_clubs(c, db, region, cap, top_tier, 0, home, away);
    // When the first pass finds fewer than two clubs, the second keeps only the region filter.
    if (*home < 0 || *away < 0)
        scan_clubs(c, db, region, cap, 0, 1, home, away);
    if (*home < 0 || *away < 0 || *home == *away)
    {
        *home = 0;
        *away = db->club_count > 1 ? 1 : 0;
        snprintf(name, 32, "EXHIBITION");
        return 0;
    }
    // The world gets the series name. Lower caps take the home club's league name, and regional
    // tier 3 takes the region's continental cup.
    if (region == REF_WORLD_REGION)
        snprintf(name, 32, "FIFA WORLD SERIES");
    else if (cap < 95)
    {
        const League* lg = world_league(db, db->clubs[*home].league);
        snprintf(name, 32, "%.31s", lg ? lg->name : "REGIONAL LEAGUE");
    }
    else
        snprintf(name, 32, "%.31s", continental_cup_name(region));
    return 1;
}

const char* trust_word(int trust)
{
    // Bands: above 81, then 66..81, 48..65 (where the starting trust of 65 falls), 32..47, and
    // below 32.
    if (trust > 81)
        return "ICONIC";
    if (trust > 65)
        return "TRUSTED";
    if (trust >= 48)
        return "RESPECTED";
    if (trust >= 32)
        return "DOUBTED";
    return "UNDER FIRE";
}

void setup_assignment_match(RefCareer* c, MatchRecord* m)
{
    int cursor = g_assignment_cursor;
    // A cursor outside the board leaves both the match and chosen untouched.
    if (!c || !m || cursor < 0 || cursor >= c->board_count || cursor >= REF_BOARD_SIZE)
        return;
    c->chosen = cursor;
    const RefAssignment& a = c->board[cursor];
    const WorldDb* db = &g_world_db;
    setup_referee_match(m, db, a.home, a.away, a.region, a.tier, a.reliability, c->match_length);
    if (!m->referee_mode)
        return; // the world could not hold a match

    // A tier outside 1..4 is treated as 1 for the stage and the attendance.
    int tier = (a.tier >= 1 && a.tier <= 4) ? a.tier : 1;
    int evening = a.kickoff_hour >= 19; // the stored hour, before the clamp
    set_match_conditions(m, a.weather, a.kickoff_hour, a.kickoff_minute);
    MatchConditions& mc = m->conditions;
    int weather = mc.weather;
    mc.fitness_matters = 1;
    // Tiers 1 and 2 give stage 1, tier 3 gives stage 2 and tier 4 gives stage 3.
    m->competition_stage = tier <= 2 ? 1 : (tier == 3 ? 2 : 3);
    // Only the top is clamped. A tier 4 evening match gives 72 + 28 + 5 = 105, which is kept as
    // 100. A tier 1 snowy afternoon gives 72 + 7 - 5 = 74.
    int attendance = 72 + 7 * tier + (evening ? 5 : 0) - (weather == WEATHER_SNOWY ? 5 : 0);
    mc.attendance = attendance > 100 ? 100 : attendance;
    mc.home_support = 68;

    // A trusted referee calms the stands; night matches run hotter.
    float heat = 28.0f - (float)(c->trust - 50) * 0.28f + (evening ? 4.0f : 0.0f);
    // Clamped to 8..42. Starting trust 65 gives 28 - 4.2 = 23.8, or 27.8 at night. Trust 10 at
    // night gives 43.2, which is kept as 42.
    m->officials.heat = heat < 8.0f ? 8.0f : (heat > 42.0f ? 42.0f : heat);
    // Fitness of zero or less leaves ref_energy as the match set-up left it. Fitness 65 gives
    // 0.65.
    if (c->fitness > 0)
    {
        float energy = (float)c->fitness * 0.01f;
        m->officials.ref_energy = energy < 0.6f ? 0.6f : (energy > 1.0f ? 1.0f : energy);
    }
}
