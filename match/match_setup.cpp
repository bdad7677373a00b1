// match_setup.cpp -- a fresh match from two clubs of the world, its
// conditions and the weather.
#include "match/match_setup.h"

#include <stdlib.h>
#include <string.h>

#include "match/kickoff.h"
#include "match/officials.h"
#include "match/officials_comms.h"
#include "match/player_body.h"
#include "match/team_shape.h"
#include "presentation/highlight_clips.h"
#include "presentation/match_sound.h"
#include "shell/shell_state.h"

// These short role names exist only to keep the template rows readable and are undefined right
// after the table.
#define GK ROLE_GK
#define DF ROLE_DF
#define MD ROLE_MD
#define FW ROLE_FW

// Indexed [formation][slot], each entry holds two fractions in 0..1 and a role. Slot 0 of every
// row is the goalkeeper at 0.5, 0.05. The role counts match the shape named in each row, for
// example 4-3-3 has four DF, three MD and three FW entries.
const FormationTemplate g_formation_templates[FORMATION_COUNT][MATCH_TEAM_PLAYERS] = {
    {// 4-4-2
     {0.5f, 0.05f, GK},
     {0.16f, 0.24f, DF},
     {0.38f, 0.21f, DF},
     {0.62f, 0.21f, DF},
     {0.84f, 0.24f, DF},
     {0.16f, 0.49f, MD},
     {0.39f, 0.46f, MD},
     {0.61f, 0.46f, MD},
     {0.84f, 0.49f, MD},
     {0.37f, 0.74f, FW},
     {0.63f, 0.74f, FW}},
    {// 4-3-3
     {0.5f, 0.05f, GK},
     {0.15f, 0.24f, DF},
     {0.38f, 0.21f, DF},
     {0.62f, 0.21f, DF},
     {0.85f, 0.24f, DF},
     {0.26f, 0.47f, MD},
     {0.5f, 0.44f, MD},
     {0.74f, 0.47f, MD},
     {0.18f, 0.73f, FW},
     {0.5f, 0.78f, FW},
     {0.82f, 0.73f, FW}},
    {// 3-5-2
     {0.5f, 0.05f, GK},
     {0.25f, 0.22f, DF},
     {0.5f, 0.2f, DF},
     {0.75f, 0.22f, DF},
     {0.12f, 0.47f, MD},
     {0.32f, 0.44f, MD},
     {0.5f, 0.5f, MD},
     {0.68f, 0.44f, MD},
     {0.88f, 0.47f, MD},
     {0.37f, 0.75f, FW},
     {0.63f, 0.75f, FW}},
    {// 5-3-2
     {0.5f, 0.05f, GK},
     {0.12f, 0.26f, DF},
     {0.31f, 0.21f, DF},
     {0.5f, 0.19f, DF},
     {0.69f, 0.21f, DF},
     {0.88f, 0.26f, DF},
     {0.28f, 0.48f, MD},
     {0.5f, 0.45f, MD},
     {0.72f, 0.48f, MD},
     {0.38f, 0.73f, FW},
     {0.62f, 0.73f, FW}},
    {// 4-2-4
     {0.5f, 0.05f, GK},
     {0.16f, 0.23f, DF},
     {0.38f, 0.2f, DF},
     {0.62f, 0.2f, DF},
     {0.84f, 0.23f, DF},
     {0.36f, 0.46f, MD},
     {0.64f, 0.46f, MD},
     {0.15f, 0.72f, FW},
     {0.38f, 0.77f, FW},
     {0.62f, 0.77f, FW},
     {0.85f, 0.72f, FW}},
};

#undef GK
#undef DF
#undef MD
#undef FW

// ---- weather ---------------------------------------------------------------------

const char* weather_name(int32_t weather)
{
    // Any value other than rainy, snowy or hot, including an out-of-range one, reads as CLEAR.
    switch (weather)
    {
    case WEATHER_RAINY:
        return "RAINY";
    case WEATHER_SNOWY:
        return "SNOWY";
    case WEATHER_HOT:
        return "HOT";
    default:
        return "CLEAR";
    }
}

// Unknown values fall back to the clear-weather factor, 0.92. Snow gives the largest factor, 1.52,
// and rain the smallest, 0.66.
float weather_ball_drag(int32_t weather)
{
    switch (weather)
    {
    case WEATHER_RAINY:
        return 0.66f;
    case WEATHER_SNOWY:
        return 1.52f;
    case WEATHER_HOT:
        return 0.86f;
    default:
        return 0.92f;
    }
}

// Clear and hot weather both leave running speed unscaled. Only rain and snow reduce it.
float weather_run_factor(int32_t weather)
{
    if (weather == WEATHER_RAINY)
        return 0.97f;
    if (weather == WEATHER_SNOWY)
        return 0.90f;
    return 1.0f;
}

float weather_accel_factor(int32_t weather)
{
    if (weather == WEATHER_RAINY)
        return 0.82f;
    if (weather == WEATHER_SNOWY)
        return 0.80f;
    return 1.0f;
}

// Hot weather depends on the kickoff hour. A 15:00 start gives 1.38 and a 20:00 start gives 1.18.
// Clear or unknown weather gives 1.0.
float weather_fatigue_factor(int32_t weather, int32_t kickoff_hour)
{
    switch (weather)
    {
    case WEATHER_RAINY:
        return 1.06f;
    case WEATHER_SNOWY:
        return 1.16f;
    case WEATHER_HOT:
        return kickoff_hour < 17 ? 1.38f : 1.18f;
    default:
        return 1.0f;
    }
}

float player_fitness_factor(const PlayerState* p)
{
    if (!p)
        return 1.0f;
    // At stamina 0.5 or more the factor is 1. Below that it rises linearly from 0.78 at stamina 0
    // to 1.0 at 0.5, so the two pieces meet with no jump. For example, stamina 0.25 gives 0.89.
    float f = p->stamina >= 0.5f ? 1.0f : 0.78f + 0.44f * p->stamina;
    // Only a knock (injury 1) scales the factor. Stamina 0.25 with a knock gives 0.89 x 0.72 =
    // 0.6408. Injury 2 is not scaled here.
    if (p->injury == 1)
        f *= 0.72f;
    return f;
}

// ---- conditions -------------------------------------------------------------------

void set_match_conditions(MatchRecord* match, int32_t weather, int32_t hour, int32_t minute)
{
    if (!match)
        return;
    // An out-of-range weather value becomes clear.
    match->conditions.weather = (weather >= 0 && weather <= 3) ? weather : WEATHER_CLEAR;
    // The kickoff hour is clamped to 12..22.
    match->conditions.kickoff_hour = hour < 12 ? 12 : (hour > 22 ? 22 : hour);
    // Minutes 15..44 snap to half past and everything else to the full hour. For example, 50
    // becomes :00 of the same hour, not of the next one.
    match->conditions.kickoff_minute = (minute >= 15 && minute <= 44) ? 30 : 0;
}

void roll_match_conditions(int32_t region, int32_t month, int32_t evening, int32_t importance,
                           uint32_t seed, int32_t* out_weather, int32_t* out_hour,
                           int32_t* out_minute)
{
    // One linear congruential step of the seed. The hour draw e and the weather draw g take
    // different bit ranges of that one value, each reduced to 0..99.
    uint32_t s = seed * 1664525u + 1013904223u;
    uint32_t e = (s >> 8) % 100u;
    uint32_t g = (s >> 16) % 100u;
    bool winter = month == 12 || month == 1 || month == 2;
    bool warm = region == 1 || region == 2 || region == 3 || region == 5;
    bool march_or_november = month == 3 || month == 11;

    int32_t hour, minute = 0;
    // The daytime schedule is used only for non-evening matches with importance below 3.
    // Everything else gets an evening slot.
    if (!evening && importance < 3)
    {
        if (e < 18)
            hour = 13;
        else if (e < 56)
            hour = 15;
        else if (e < 78)
        {
            hour = 17;
            minute = 30;
        }
        else
            hour = 20;
    }
    else
    {
        if (e < 52)
            hour = 20;
        else if (e < 82)
            hour = 21;
        else
        {
            hour = 18;
            minute = 30;
        }
    }
    // D raises the hot-weather threshold for the 13:00 and 15:00 kickoffs (62 against 40).
    uint32_t D = (hour == 13 || hour == 15) ? 62u : 40u;

    int32_t weather;
    // Winter outside the warm regions splits 34% snow, 36% rain and 30% clear. A warm region
    // always takes the next branch, which has no snow, so warm regions never get snow.
    if (winter && !warm)
        weather = g < 34 ? WEATHER_SNOWY : (g < 70 ? WEATHER_RAINY : WEATHER_CLEAR);
    else if ((month >= 5 && month <= 9) || warm)
    {
        // Region 3 uses the full threshold, the others 16 less. For example, 15:00 in region 5
        // gives L = 46: g 0..45 is hot, 46..61 is rainy, the rest is clear.
        uint32_t L = region == 3 ? D : D - 16u;
        weather = g < L ? WEATHER_HOT : (g < L + 16u ? WEATHER_RAINY : WEATHER_CLEAR);
    }
    else if (g < 36)
        weather = WEATHER_RAINY;
    else if (g < 46)
        weather = hour <= 16 ? WEATHER_HOT : (march_or_november ? WEATHER_SNOWY : WEATHER_CLEAR);
    else if (g < 54)
        weather = march_or_november ? WEATHER_SNOWY : WEATHER_CLEAR;
    else
        weather = WEATHER_CLEAR;

    // Each output pointer is optional. A null pointer is simply skipped.
    if (out_weather)
        *out_weather = weather;
    if (out_hour)
        *out_hour = hour;
    if (out_minute)
        *out_minute = minute;
}

// ---- the sides ----------------------------------------------------------------------

static int squad_condition(const SquadPlayer* sp)
{
    // A condition of 0 is read as full, 100.
    return sp->condition == 0 ? 100 : sp->condition;
}

static bool squad_unavailable(const SquadPlayer* sp)
{
    return sp->injury > 0 || sp->ban > 0;
}

static void swap_slots(uint8_t* order, int a, int b)
{
    uint8_t t = order[a];
    order[a] = order[b];
    order[b] = t;
}

// Rebuilds the side from scratch in this order: clear the state, copy the club, pick the kits,
// apply defaults, swap in available players when fitness matters, fill the eleven and the bench,
// then arrange the formation.
void setup_match_team(TeamState* team, const Club* club, int32_t club_index, int32_t formation,
                      int32_t control, int32_t attack_dir, int32_t alternate_kit,
                      uint8_t other_shirt, int32_t side, int32_t fitness)
{
    if (!team || !club)
        return;
    memset(team, 0, sizeof(*team));
    team->club = club_index;
    team->strength = club->ovr;
    // A club with a negative league gets style 0. The others get their league index modulo 6.
    team->style = club->league < 0 ? 0 : (uint8_t)(club->league % 6);
    match_copy_text(team->name, sizeof(team->name), club->name);
    match_copy_text(team->code, sizeof(team->code), club->code);

    if (alternate_kit)
    {
        // The alternate kit takes both its second and third colours from kit[4].
        team->kit_shirt = club->kit[3];
        team->kit_second = club->kit[4];
        team->kit_third = club->kit[4];
    }
    else
    {
        team->kit_shirt = club->kit[0];
        team->kit_second = club->kit[1];
        team->kit_third = club->kit[2];
    }

    // The keeper's colour must stand out from both sides' shirts.
    static const uint8_t keeper_colours[4] = {50, 121, 177, 148};
    // The search walks the four candidate colours, starting at index 0 for the home side and at
    // index 2 for the away side. It takes the first colour more than 10 away from both shirts. If
    // none qualifies, the default set here (50 home, 177 away) stays.
    int start = side == 0 ? 0 : 2;
    team->kit_keeper = side == 0 ? 50 : 177;
    for (int i = 0; i < 4; i++)
    {
        int c = keeper_colours[(start + i) % 4];
        if (abs(c - team->kit_shirt) > 10 && abs(c - other_shirt) > 10)
        {
            team->kit_keeper = (uint8_t)c;
            break;
        }
    }

    team->formation = formation;
    team->control = control;
    team->attack_dir = attack_dir;
    team->mentality = MENTALITY_BALANCED;
    team->controlled = 9;
    team->subs_made = 0;
    team->subs_check_timer = 5.0f;
    team->chaser = -1;
    team->second_chaser = -1;
    for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        team->marking[s] = -1;
    // The line starts 200 units from the side's own goal line. A side attacking toward y 92
    // defends y 1072, so its line is 872.
    team->line_y = attack_dir < 0 ? 872.0f : 292.0f;
    team->last_passer = -1;
    team->last_passer_timer = 0.0f;

    // Squad order: 0..10 start, 11..15 the bench, 16..19 the reserves.
    uint8_t order[SQUAD_SIZE];
    for (int i = 0; i < SQUAD_SIZE; i++)
        order[i] = (uint8_t)i;
    // Each unavailable starter is swapped with the best available player from the bench or
    // reserves. In slot 0 an outfield candidate scores -50. In an outfield slot a goalkeeper
    // scores -60. Condition is then added: a same-role player at condition 70 (170) beats a
    // different-role player at 100 (140). A strict comparison keeps the first of equal scores.
    // With no available candidate the unavailable starter stays.
    if (fitness)
    {
        for (int s = 0; s < SQUAD_STARTERS; s++)
        {
            const SquadPlayer* starter = &club->players[order[s]];
            if (!squad_unavailable(starter))
                continue;
            int best = -1, best_score = 0;
            for (int c = SQUAD_BENCH_FIRST; c < SQUAD_SIZE; c++)
            {
                const SquadPlayer* cand = &club->players[order[c]];
                if (squad_unavailable(cand))
                    continue;
                int score;
                if (s == 0)
                {
                    if (cand->role == ROLE_GK)
                        score = starter->role == ROLE_GK ? 100 : 40;
                    else
                        score = -50;
                }
                else if (cand->role == ROLE_GK)
                    score = -60;
                else
                    score = cand->role == starter->role ? 100 : 40;
                score += squad_condition(cand);
                if (best < 0 || score > best_score)
                {
                    best = c;
                    best_score = score;
                }
            }
            if (best >= 0)
                swap_slots(order, s, best);
        }
        // The swapped-out starter may now sit on the bench. This pass replaces any unavailable
        // bench player, but only from the reserves.
        for (int b = SQUAD_BENCH_FIRST; b < SQUAD_BENCH_FIRST + SQUAD_BENCH_SIZE; b++)
        {
            const SquadPlayer* sub = &club->players[order[b]];
            if (!squad_unavailable(sub))
                continue;
            int best = -1, best_score = 0;
            for (int c = SQUAD_RESERVE_FIRST; c < SQUAD_SIZE; c++)
            {
                const SquadPlayer* cand = &club->players[order[c]];
                if (squad_unavailable(cand))
                    continue;
                int score = (cand->role == sub->role ? 80 : 30) + squad_condition(cand);
                if (best < 0 || score > best_score)
                {
                    best = c;
                    best_score = score;
                }
            }
            if (best >= 0)
                swap_slots(order, b, best);
        }
    }

    for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
    {
        const SquadPlayer* sp = &club->players[order[s]];
        PlayerState* p = &team->players[s];
        p->number = sp->number;
        p->role = sp->role;
        p->look1 = sp->look1;
        p->look2 = sp->look2;
        p->squad_slot = order[s];
        // A card-prone value outside 1..7 becomes the middle value, 4.
        p->card_prone = (sp->card_prone >= 1 && sp->card_prone <= 7) ? sp->card_prone : 4;
        memcpy(p->skills, sp->skills, sizeof(p->skills));
        match_copy_text(p->name, sizeof(p->name), sp->name);
        if (fitness)
        {
            float st = (float)squad_condition(sp) / 100.0f;
            // Without fitness every starter begins fresh. With it, condition is mapped to 0.45..1,
            // so condition 30 still starts at 0.45.
            p->stamina = st < 0.45f ? 0.45f : (st > 1.0f ? 1.0f : st);
        }
        else
            p->stamina = 1.0f;

        // Four noise draws (k 1..4) are seeded from club, side and slot. Advancing the cursor by
        // four afterwards gives the next player fresh table positions. Intent falls in 0..4 and
        // the shape offsets in -0.045..0.045.
        float r = ai_noise(club_index * 37 + side * 7 + s * 19, 1);
        p->intent = (uint8_t)((int)(r * 5.0f) % 5);
        p->intent_timer = ai_noise(side * 13 + s * 23, 2) * 1.6f + 1.2f;
        p->shape_offset_x = (2.0f * ai_noise(s * 41 + 3, 3) - 1.0f) * 0.045f;
        p->shape_offset_y = (2.0f * ai_noise(s * 59 + 11, 4) - 1.0f) * 0.045f;
        ai_noise_advance(4);

        derive_body_scale(p);
        p->balance = 1.0f;
        p->getup_duration = 0.42f;
        p->anim = ANIM_IDLE;
    }

    // The bench keeps each player's squad index. A condition of 0 is stored as 100. Injured or
    // banned substitutes are marked unavailable only when fitness matters, otherwise they can come
    // on.
    for (int b = 0; b < MATCH_BENCH_SIZE; b++)
    {
        const SquadPlayer* sp = &club->players[order[SQUAD_BENCH_FIRST + b]];
        team->bench[b] = *sp;
        if (team->bench[b].condition == 0)
            team->bench[b].condition = 100;
        team->bench_slot[b] = order[SQUAD_BENCH_FIRST + b];
        team->bench_used[b] = 0;
        team->bench_unavailable[b] = 0;
        if (fitness)
            team->bench_unavailable[b] = sp->injury > 0 ? 1 : (sp->ban > 0 ? 2 : 0);
    }
    team->bench_count = MATCH_BENCH_SIZE;

    apply_formation(team);
}

// d is the strength gap including a home bonus, and r is a noise draw in [0, 1). For example, d =
// -8 with r = 0.3 gives park the bus, and d = 0 with r = 0.6 gives creative. A gap of 7 or more
// never yields balanced.
static int32_t starting_mentality(int32_t d, float r)
{
    if (d < -6)
        return r >= 0.48f ? MENTALITY_COUNTER_ATTACK : MENTALITY_PARK_THE_BUS;
    if (d < -1)
        return r < 0.55f ? MENTALITY_COUNTER_ATTACK
                         : (r < 0.85f ? MENTALITY_BALANCED : MENTALITY_PARK_THE_BUS);
    if (d < 2)
    {
        if (r < 0.28f)
            return MENTALITY_BALANCED;
        if (r < 0.54f)
            return MENTALITY_COUNTER_ATTACK;
        return r < 0.78f ? MENTALITY_CREATIVE : MENTALITY_PRESSURE;
    }
    if (d < 7)
        return r < 0.36f ? MENTALITY_CREATIVE
                         : (r < 0.72f ? MENTALITY_PRESSURE : MENTALITY_BALANCED);
    return r >= 0.52f ? MENTALITY_CREATIVE : MENTALITY_PRESSURE;
}

void setup_match(MatchRecord* match, const WorldDb* world, int32_t home_club, int32_t away_club,
                 int32_t home_formation, int32_t away_formation, int32_t home_control,
                 int32_t away_control, int32_t length_minutes, int32_t extra_time)
{
    if (!match || !world || !world->clubs || world->club_count < 2)
        return;
    if (home_club < 0 || home_club >= world->club_count)
        home_club = 0;
    if (away_club < 0 || away_club >= world->club_count)
        away_club = 1;
    const Club* home = &world->clubs[home_club];
    const Club* away = &world->clubs[away_club];

    // Away switches to its alternate kit when the two first shirt colours differ by less than 9.
    int alternate = abs((int)home->kit[0] - (int)away->kit[0]) < 9;
    // The noise table is filled once, before the first draws in the team set-up.
    if (!g_ai_noise_ready)
        ai_noise_fill();
    clear_match_highlights();

    // Clearing the whole record is allowed because the static_assert requires it to be trivially
    // copyable. Markers such as winner and the stoppage teams then need an explicit -1, because 0
    // is a valid team index.
    memset(match, 0, sizeof(*match));
    match->tv_goal_replays = 1;
    match->show_radar = 1;
    match->show_momentum_bar = 1;
    match->extra_time_enabled = extra_time;
    match->clock = 0.0f;
    // A length of 0 or less becomes 5. Only a length above 3 gets one added minute.
    match->length_minutes = length_minutes <= 0 ? 5 : length_minutes;
    match->added_minutes = match->length_minutes > 3 ? 1 : 0;
    match->injury_sub_team = -1;
    match->winner = -1;
    match->stoppage.offender_team = -1;
    match->stoppage.victim_team = -1;
    match->free_kick.planned_receiver = -1;
    match->replay.speed = 0.55f;
    match->conditions.attendance = 80;
    match->conditions.home_support = 68;
    match->conditions.weather = WEATHER_CLEAR;
    match->conditions.kickoff_hour = 15;
    match->conditions.kickoff_minute = 0;
    match->period = 1;
    match_copy_text(match->feed_caption, sizeof(match->feed_caption), "TALMY TV");

    int fitness = 0;
    // Fitness is switched on for both sides together if any player of either club is injured,
    // banned or at condition 1..99. Condition 0 counts as full.
    for (int c = 0; c < 2; c++)
    {
        const Club* club = c == 0 ? home : away;
        for (int i = 0; i < SQUAD_SIZE; i++)
        {
            const SquadPlayer* sp = &club->players[i];
            if (sp->injury > 0 || sp->ban > 0 || (sp->condition >= 1 && sp->condition <= 99))
                fitness = 1;
        }
    }
    match->conditions.fitness_matters = fitness;

    // Each keeper is checked against the shirt the other side will actually wear, so away's
    // alternate shirt is passed when it applies.
    uint8_t away_shirt = alternate ? away->kit[3] : away->kit[0];
    // The home side attacks with direction -1 and the away side with +1.
    setup_match_team(&match->teams[0], home, home_club, home_formation, home_control, -1, 0,
                     away_shirt, 0, fitness);
    setup_match_team(&match->teams[1], away, away_club, away_formation, away_control, 1, alternate,
                     home->kit[0], 1, fitness);

    // The competition is the home club's league.
    const League* league = world_league(world, home->league);
    const Nation* nation = league ? world_nation(world, league->nation) : nullptr;
    // The home style is replaced by its nation's region, or 0 without one. The away side keeps the
    // style set in its team set-up.
    match->teams[0].style = 0;
    if (nation && nation->region >= 0)
        match->teams[0].style = (uint8_t)nation->region;
    if (league)
    {
        match->competition_tier = league->tier;
        match_copy_text(match->competition_name, sizeof(match->competition_name), league->name);
    }
    if (nation)
    {
        match_copy_text(match->nation_code, sizeof(match->nation_code), nation->code);
        match_copy_text(match->nation_name, sizeof(match->nation_name), nation->name);
        // The nation code is replaced even when no nation matches. In that case the league
        // nation's name stays.
        if (strcmp(nation->code, "WLD") == 0 && home->code[0])
        {
            // A world-stage club plays under its own nation's colours.
            match_copy_text(match->nation_code, sizeof(match->nation_code), home->code);
            for (int n = 0; n < world->nation_count; n++)
                if (strncmp(world->nations[n].code, home->code, 3) == 0 &&
                    world->nations[n].code[3] == 0)
                {
                    match_copy_text(match->nation_name, sizeof(match->nation_name),
                                    world->nations[n].name);
                    break;
                }
        }
    }

    // Computer sides choose a starting mentality from the strength gap.
    for (int t = 0; t < 2; t++)
    {
        TeamState* team = &match->teams[t];
        if (team->control != CONTROL_CPU)
            continue;
        const TeamState* other = &match->teams[1 - t];
        // The home side gets +2 and the away side -2. For example, strengths 75 against 70 give
        // home d = 7 and away d = -7.
        int32_t d = (int32_t)team->strength - (int32_t)other->strength + (t == 0 ? 2 : -2);
        // The hash mixes both club indices in side-specific order. The cursor advance after each
        // draw keeps the two sides from sharing a table position.
        int32_t hash = t == 0 ? home_club * 17 + away_club : away_club * 29 + home_club;
        float r = ai_noise(hash, 1);
        ai_noise_advance(1);
        team->mentality = starting_mentality(d, r);
    }

    // The two coach timers start two seconds apart.
    match->teams[0].coach_timer = 14.0f;
    match->teams[1].coach_timer = 16.0f;
    reset_officials(match);

    setup_pre_match(match);
    play_sfx(SFX_CHEER, 0.72f);
}

void setup_referee_match(MatchRecord* match, const WorldDb* world, int32_t home_club,
                         int32_t away_club, int32_t region, int32_t tier, float reliability,
                         int32_t length_minutes)
{
    if (!match || !world || !world->clubs || world->club_count < 2)
        return;
    if (home_club < 0 || home_club >= world->club_count)
        home_club = 0;
    if (away_club < 0 || away_club >= world->club_count)
        away_club = 1;
    // Club indices are clamped before the call because each club's own formation is read here.
    // Both sides are computer-controlled and extra time is off.
    setup_match(match, world, home_club, away_club, world->clubs[home_club].formation,
                world->clubs[away_club].formation, CONTROL_CPU, CONTROL_CPU, length_minutes, 0);

    match->referee_mode = 1;
    match->assignment_region = region;
    // A tier outside 1..4 falls back to 1.
    match->assignment_tier = (tier >= 1 && tier <= 4) ? tier : 1;
    match->restart_whistled = 0;
    match->board_stage = BOARD_RUNNING;
    match->goal_check_buildup = 0;
    match->last_incident_kind = 0;
    match->line_call_wait = 0.0f;
    match->comms_timer = 0.0f;
    match->last_incident_since = 99.0f;
    match->officials.ref_energy = 1.0f;
    match->officials.heat = 18.0f;
    float rel = reliability;
    // The negated comparison also sends NaN to the floor of 0.72. The result is clamped to
    // 0.72..0.96.
    if (!(rel >= 0.72f))
        rel = 0.72f;
    if (rel > 0.96f)
        rel = 0.96f;
    match->officials.assistant_reliability = rel;
    match_copy_text(match->feed_caption, sizeof(match->feed_caption), "REF CAM");
    tick_officials_comms(match, 1.0f);
    match_copy_text(match->banner, sizeof(match->banner), "YOU ARE REFEREE!");
    match_copy_text(match->banner_sub, sizeof(match->banner_sub), "FIRE:WHISTLE  V:VAR  P:PLAY ON");
    match->banner_timer = 2.1f;
}
