// stadium.cpp -- choosing the stadium and keeping it in the cache.
#include "platform/hash.h"
#include "presentation/stadium.h"

#include <stdio.h>
#include <string.h>

#include "match/match_record.h"
#include "platform/draw2d.h"
#include "presentation/lighting.h"
#include "shell/shell_state.h"

// Six neutral crowd colours, picked by a hash when a supporter is not wearing a kit colour; they
// are indexed by hash % 6 or (hash >> 4) % 6, so all six can appear.
const uint8_t CROWD[6] = {255, 88, 121, 227, 24, 247};
// GRASS_A, GRASS_B and SURROUND are read at the same grass_index (0..3), so their entries at each
// index belong together as a set.
const uint8_t GRASS_A[4] = {38, 37, 40, 36};
const uint8_t GRASS_B[4] = {43, 41, 45, 40};
const uint8_t SURROUND[4] = {35, 34, 36, 33};

const char* const STADIUM_TIER_NAMES[4] = {"Tier 0 (Humble Ground)", "Tier 1 (Open Terraces)",
                                           "Tier 2 (Grand Bowl)", "Tier 3 (Mega Arena)"};
const char* const MOW_PATTERN_NAMES[6] = {"Horizontal (44)", "Vertical (48)",
                                             "Checker (44x44)", "Narrow Horiz (26)",
                                             "Diagonal (48)",   "Wide+Worn (62)"};

// There is only one cache, and build_stadium returns a pointer into it. A rebuild overwrites what
// earlier callers of build_stadium are still pointing at.
StadiumCache g_stadium_cache;

uint32_t stadium_hash(uint32_t v)
{
    return hash_lowbias32(v);
}

uint32_t crowd_hash(uint32_t a, uint32_t b, uint32_t seed)
{
    // Only the sum of a and b is hashed, so swapping them gives the same value. The addition wraps
    // as unsigned arithmetic.
    return stadium_hash((a + b) ^ seed);
}

void choose_stadium_theme(const MatchRecord* match, StadiumTheme* theme)
{
    // With a null match or theme it returns without writing anything, so the caller's theme keeps
    // its old contents.
    if (!match || !theme)
        return;
    const TeamState* home = &match->teams[0];
    const TeamState* away = &match->teams[1];
    // Clearing the theme first leaves every field that the switch does not set (for example stand
    // colours in an unknown tier) at zero.
    memset(theme, 0, sizeof(*theme));
    // The seed depends only on the home club and its style. The same home side therefore always
    // gets the same stadium layout, whoever the visitors are.
    const uint32_t club = (uint32_t)home->club * 0x9E3779B1u - 2119232319u;
    const uint32_t seed = stadium_hash(club ^ ((uint32_t)home->style * 97u));
    theme->seed = seed;
    const int s = home->strength;
    // Strength 83 and above gives tier 3, 76..82 gives tier 2, 70..75 gives tier 1, and below 70
    // gives tier 0. For example, strength 75 falls through to tier 1.
    theme->tier = s >= 83 ? 3 : s >= 76 ? 2 : s < 70 ? 0 : 1;
    // Each choice reads a different bit range of the seed. For example, seed 100 gives grass_index
    // (100 >> 3) & 3 = 0, mowing 100 % 6 = 4 and board style (100 >> 9) & 3 = 0.
    theme->grass_index = (int32_t)((seed >> 3) & 3);
    theme->mowing_pattern = (int32_t)(seed % 6);
    // A running track only appears above tier 0, and only for 2 of the 7 residues of (seed >> 6) %
    // 7.
    theme->running_track = theme->tier > 0 && (seed >> 6) % 7 < 2;
    theme->board_style = (int32_t)((seed >> 9) & 3);
    theme->net_style = (int32_t)((seed >> 12) % 3);
    // Tier 0 always gets roof style 2; higher tiers get 0 or 1 from a seed bit.
    theme->bench_roof_style = theme->tier > 0 ? (int32_t)((seed >> 15) & 1) : 2;
    theme->grass_a = GRASS_A[theme->grass_index];
    theme->grass_b = GRASS_B[theme->grass_index];
    // A running track forces surround colour 13 in place of the grass set's surround.
    theme->surround = theme->running_track ? 13 : SURROUND[theme->grass_index];
    theme->home_kit1 = home->kit_shirt;
    theme->home_kit2 = home->kit_second;
    theme->away_kit1 = away->kit_shirt;
    switch (theme->tier)
    {
    case 0:
        theme->stand_a = 6, theme->stand_b = 13, theme->banner = 233;
        break;
    case 1:
        theme->stand_a = 233, theme->stand_b = 240, theme->banner = 247;
        break;
    case 2:
        // The tier-2 stands use the darker shade of the home shirt, so the canvas tables must be
        // initialised before g_darker_colour is read.
        init_canvas_tables();
        theme->stand_a = g_darker_colour[home->kit_shirt], theme->stand_b = 227,
        theme->banner = 247;
        break;
    default:
        theme->stand_a = 71, theme->stand_b = 227, theme->banner = 255;
        break;
    }
}

// Copies the raw first four bytes of the field, so the field must hold at least four readable
// bytes. The result is only ever compared for equality, never decoded.
static uint32_t first_four(const char* field)
{
    uint32_t v;
    memcpy(&v, field, 4);
    return v;
}

static void fill_key(const MatchRecord* match, StadiumKey* key)
{
    // The key is compared with memcmp, padding and unused caption bytes included, so it must be
    // zeroed before the fields are set.
    memset(key, 0, sizeof(*key));
    const TeamState* home = &match->teams[0];
    key->home_club = home->club;
    key->away_club = match->teams[1].club;
    key->home_strength = home->strength;
    key->home_style = home->style;
    key->home_kit1 = home->kit_shirt;
    key->home_kit2 = home->kit_second;
    key->away_kit1 = match->teams[1].kit_shirt;
    key->weather = match->conditions.weather;
    key->hour = match->conditions.kickoff_hour;
    key->stage = match->competition_stage;
    key->attendance = match->conditions.attendance;
    // Only the first four characters of each code take part in the key.
    key->nation_code = first_four(match->nation_code);
    key->home_code = first_four(home->code);
    // Up to 11 characters, stopping at the end of the text (the key was cleared).
    for (int i = 0; i < 11 && match->feed_caption[i]; i++)
        key->feed_caption[i] = match->feed_caption[i];
}

static uint8_t skin_of(uint32_t h)
{
    static const uint8_t SKIN[3] = {217, 207, 197};
    return SKIN[h % 3];
}

// The home end's rule: mostly home colours with some neutral ones.
static uint8_t home_colour(const StadiumTheme* t, uint32_t h)
{
    // With d = h % 10: 0..3 gives the first kit colour (4 in 10), 4..5 gives the second (2 in 10),
    // and 6..9 gives a neutral colour (4 in 10). For example, h = 27 gives d = 7 and CROWD[(27 >>
    // 4) % 6] = CROWD[1] = 88.
    const uint32_t d = h % 10;
    if (d <= 3)
        return t->home_kit1;
    if (d > 5)
        return CROWD[(h >> 4) % 6];
    return t->home_kit2;
}

static uint8_t away_colour(const StadiumTheme* t, uint32_t h)
{
    // An away fan takes a neutral colour when h % 10 is 6..9, otherwise the away shirt, which
    // happens 6 times in 10.
    return h % 10 > 5 ? CROWD[h % 6] : t->away_kit1;
}

static void fill_end_crowd(StadiumCache* c, int32_t attendance)
{
    const StadiumTheme* t = &c->theme;
    const int tier = t->tier;
    // Tier 0 has a single row of 28 places per end. Higher tiers have tier + 1 rows of 54 places
    // each.
    const int places = tier > 0 ? STADIUM_END_PLACES : 28;
    const int away_from = tier > 0 ? 40 : 21;
    for (int end = 0; end < 2; end++)
        for (int i = 0; i <= tier; i++)
            for (int j = 0; j < places; j++)
            {
                const uint32_t g = 131u * i + 37u * j;
                // The slot position is mixed with a different constant per end (11 or 997), so the
                // two ends fill differently from the same seed.
                const uint32_t h = crowd_hash(g, end == 0 ? 11u : 997u, t->seed);
                CrowdPerson* p = &c->end_crowd[end][i][j];
                // Tier 0 keeps only one place in three, and tier 1 drops one in five. The
                // attendance is used as a percentage: with attendance 60, a place stays only when
                // (h >> 8) % 100 is 0..59. An attendance of zero or below leaves every remaining
                // place filled.
                const int present = (tier > 0 || h % 3 == 0) && (tier != 1 || h % 5 != 0) &&
                                    (attendance <= 0 || (int32_t)((h >> 8) % 100) < attendance);
                if (!present)
                    continue;
                // Flags value 3 means present and waving a flag, for about 1 in 13 places at tier
                // 2 and above. About a quarter of places (h & 3 == 0) also jump.
                uint8_t flags = (h % 13 == 0 && tier >= 2) ? 3 : 1;
                if ((h & 3) == 0)
                    flags |= CROWD_JUMPS;
                p->flags = flags;
                // Only end 1 holds away fans, in the places past away_from. Above tier 0 that is j
                // = 41..53, 13 places; at tier 0 it is j = 22..27.
                p->colour = (end == 1 && j > away_from) ? away_colour(t, h) : home_colour(t, h);
                p->skin = skin_of(h);
                // The low byte of the hash is kept as the person's animation phase.
                p->hash = (uint8_t)h;
            }
}

static void fill_side_crowd(StadiumCache* c, int32_t attendance)
{
    const StadiumTheme* t = &c->theme;
    // Tier 0 grounds have no side stands, so those crowd slots stay cleared.
    if (t->tier == 0)
        return;
    const int rows = t->tier > 1 ? 3 : 2;
    for (int s = 0; s < 2; s++)
        for (int k = 0; k < STADIUM_SIDE_SECTIONS; k++)
            for (int r = 0; r < rows; r++)
                for (int q = 0; q < STADIUM_SIDE_PLACES; q += 3)
                {
                    const uint32_t v = 911u * s + 53u * k + 19u * r + 7u * q;
                    const uint32_t hashes[3] = {stadium_hash(v ^ t->seed),
                                                crowd_hash(v, 7, t->seed),
                                                crowd_hash(v, 14, t->seed)};
                    for (int n = 0; n < 3; n++)
                    {
                        const uint32_t h = hashes[n];
                        // Tier 1 drops about a quarter of the side places. The attendance test is
                        // the same percentage rule as at the ends.
                        if ((t->tier == 1 && (h & 3) == 0) ||
                            (attendance > 0 && (int32_t)((h >> 8) % 100) >= attendance))
                            continue;
                        CrowdPerson* p = &c->side_crowd[s][k][r][q + n];
                        p->flags = CROWD_PRESENT;
                        // On the right side (s = 1), sections 7..9 hold the away supporters.
                        p->colour = (s == 1 && k >= 7) ? away_colour(t, h) : home_colour(t, h);
                        p->skin = skin_of(h);
                        p->hash = (uint8_t)h;
                    }
                }
}

// A zero-initialised match, used when the caller passes null so that a default stadium can still
// be built.
static const MatchRecord s_no_match = {};

StadiumCache* build_stadium(const MatchRecord* match)
{
    if (!match)
        match = &s_no_match;
    init_canvas_tables();
    StadiumCache* c = &g_stadium_cache;
    StadiumKey key;
    fill_key(match, &key);
    // The cache is reused only when it has been built, the lighting switch is unchanged and every
    // key byte matches. Weather, hour and attendance are all key fields, so a change to any of
    // them forces a full rebuild.
    if (c->built && c->lighting == g_lighting_on && memcmp(&key, &c->key, sizeof(key)) == 0)
        return c;

    // Clearing the whole cache leaves each skipped crowd slot with flags 0. The fill functions
    // rely on this, because they never write absent slots.
    memset(c, 0, sizeof(*c));
    c->built = 1;
    c->key = key;
    choose_stadium_theme(match, &c->theme);
    pick_tv_channel(match, &c->channel);

    StadiumTheme* t = &c->theme;
    const int32_t H = match->conditions.kickoff_hour;
    const int32_t W = match->conditions.weather;
    // Hour 19 and later is night; 17 and 18 are dusk, which also counts as day.
    const int day = H < 19;
    c->lighting = g_lighting_on;
    c->night = H >= 19;
    c->dusk = H == 17 || H == 18;
    c->surround = t->surround;

    // Darker grass under lights that are off, and a dark ring round the pitch at night.
    const int unlit = !g_lighting_on;
    // Weather 2 sets a pale surround and fixed grass. It does not stop the later branches: at
    // night it still gets the 0/227 stands and, with the lights off, darker grass.
    if (W == 2)
    {
        c->surround = day ? 247 : 240;
        t->grass_a = day ? 39 : 36;
        t->grass_b = day ? 43 : 39;
    }
    else if (W == 1)
    {
        c->surround = 34;
        if (t->grass_a > 35)
            t->grass_a -= 2;
        if (t->grass_b > 38)
            t->grass_b -= 2;
    }
    // Example: weather 1 at night with lights off and grass_a 38 gives 36 here, then 34 in the
    // night branch.
    if (W == 3)
    {
        if (day)
        {
            if (t->grass_a < 42)
                t->grass_a += 1;
            if (t->grass_b < 47)
                t->grass_b += 2;
            if (c->dusk)
                c->surround = 6;
        }
        else
        {
            c->surround = 71;
            t->stand_a = 0, t->stand_b = 227;
            if (unlit && t->grass_a > 34)
                t->grass_a -= 2;
            if (unlit && t->grass_b > 37)
                t->grass_b -= 2;
        }
    }
    else if (day)
    {
        if (c->dusk && W != 2)
            c->surround = 6;
    }
    else
    {
        if (W != 2)
            c->surround = 71;
        t->stand_a = 0, t->stand_b = 227;
        if (unlit && t->grass_a > 34)
            t->grass_a -= 2;
        if (unlit && t->grass_b > 37)
            t->grass_b -= 2;
    }

    // The light map is built here, after the weather has settled the grass, with the stadium tier
    // passed in.
    build_light_map(match, t->tier);

    char code[4];
    match_copy_text(code, sizeof(code), match->teams[0].code);
    snprintf(c->banner_go, sizeof(c->banner_go), "GO %s!", code);
    snprintf(c->banner_arena, sizeof(c->banner_arena), "%s ARENA", code);

    // The crowds are filled last so that they read the final theme: the seed, the tier and the kit
    // colours.
    fill_end_crowd(c, match->conditions.attendance);
    fill_side_crowd(c, match->conditions.attendance);
    return c;
}
