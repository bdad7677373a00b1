// Match set-up: sides from the world, kits, line-ups, bench, formations,
// conditions and the weather.
#include "match_fixture.h"

#include <string.h>

#include "world/world_db.h"

// Scans squad slots from `from` up to SQUAD_SIZE and returns the first keeper's index, or -1 if
// there is none. The fitness test uses it to find a keeper among the bench slots.
static int first_keeper_from(const Club* c, int from)
{
    for (int i = from; i < SQUAD_SIZE; i++)
        if (c->players[i].role == ROLE_GK)
            return i;
    return -1;
}

TEST(MatchSetup, BuiltInWorldSidesLineUpsAndBench)
{
    FallbackWorld w;
    const Club* home = &w.db.clubs[0];
    const Club* away = &w.db.clubs[1];
    // Club 0 plays at home under user control in 4-4-2, and club 1 plays away under the computer
    // in 4-3-3. The last two arguments are the minutes and the extra-time flag, as the
    // generated-world test shows with its length of 7.
    setup_match(&g_match, &w.db, 0, 1, FORMATION_442, FORMATION_433, CONTROL_PLAY_AND_COACH,
                CONTROL_CPU, 5, 0);
    const TeamState& h = g_match.teams[0];
    const TeamState& a = g_match.teams[1];
    EXPECT_STREQ(h.name, "Brovik United");
    EXPECT_STREQ(a.code, "TLM");
    EXPECT_EQ(h.club, 0);
    EXPECT_EQ(a.club, 1);
    EXPECT_EQ(h.strength, home->ovr);
    // The home side starts from its line at y 872 and attacks toward lower y. The away side starts
    // from 292 and attacks toward higher y.
    EXPECT_EQ(h.attack_dir, -1);
    EXPECT_EQ(a.attack_dir, 1);
    EXPECT_EQ(h.line_y, 872.0f);
    EXPECT_EQ(a.line_y, 292.0f);
    EXPECT_EQ(h.control, CONTROL_PLAY_AND_COACH);
    EXPECT_EQ(h.mentality, MENTALITY_BALANCED); // only computer sides pick one
    EXPECT_GE(a.mentality, MENTALITY_PARK_THE_BUS);
    EXPECT_LE(a.mentality, MENTALITY_CREATIVE);
    EXPECT_EQ(h.coach_timer, 14.0f);
    EXPECT_EQ(a.coach_timer, 16.0f);
    // The fitness test below turns this flag to 1 by banning a player and lowering conditions.
    EXPECT_EQ(g_match.conditions.fitness_matters, 0);

    // Kits: no clash, so both wear their first colours; keepers stand out.
    EXPECT_EQ(h.kit_shirt, home->kit[0]);
    EXPECT_EQ(h.kit_second, home->kit[1]);
    EXPECT_EQ(a.kit_shirt, away->kit[0]);
    // Keeper colours differ by side here. The clash test below shows how the home keeper moves
    // when a colour lies near either shirt.
    EXPECT_EQ(h.kit_keeper, 50);
    EXPECT_EQ(a.kit_keeper, 177);

    // In each starting slot the squad slot maps one to one and stamina starts full. Role and
    // form_x come from the formation template rather than the club's own role, and the random
    // per-player traits must fall within their ranges.
    for (int s = 0; s < 11; s++)
    {
        const PlayerState& p = h.players[s];
        EXPECT_EQ(p.squad_slot, s);
        EXPECT_STREQ(p.name, home->players[s].name);
        EXPECT_EQ(p.number, home->players[s].number);
        EXPECT_EQ(p.stamina, 1.0f);
        EXPECT_EQ(p.role, g_formation_templates[FORMATION_442][s].role);
        EXPECT_EQ(p.form_x, g_formation_templates[FORMATION_442][s].x);
        EXPECT_EQ(a.players[s].role, g_formation_templates[FORMATION_433][s].role);
        EXPECT_GE(p.height_scale, 0.9f);
        EXPECT_LE(p.height_scale, 1.1f);
        EXPECT_GE(p.build_scale, 0.84f);
        EXPECT_LE(p.build_scale, 1.18f);
        EXPECT_GE(p.card_prone, 1);
        EXPECT_LE(p.card_prone, 7);
        EXPECT_LE(p.intent, 4);
        EXPECT_GE(p.intent_timer, 1.2f);
        EXPECT_LE(p.intent_timer, 2.8f);
        EXPECT_LE(fabsf(p.shape_offset_x), 0.045f);
    }
    EXPECT_EQ(h.bench_count, 5);
    // Squad slots 11 to 15 fill the five bench places in order, and none starts used or
    // unavailable.
    for (int b = 0; b < 5; b++)
    {
        EXPECT_EQ(h.bench_slot[b], 11 + b);
        EXPECT_STREQ(h.bench[b].name, home->players[11 + b].name);
        EXPECT_EQ(h.bench_used[b], 0);
        EXPECT_EQ(h.bench_unavailable[b], 0);
    }
    for (int s = 0; s < 11; s++)
    {
        // Marking, chaser and last passer all start unset at -1.
        EXPECT_EQ(h.marking[s], -1);
    }
    EXPECT_EQ(h.chaser, -1);
    EXPECT_EQ(h.last_passer, -1);
}

TEST(MatchSetup, KitClashAndKeeperColours)
{
    FallbackWorld w;
    Club* home = &w.db.clubs[0];
    Club* away = &w.db.clubs[1];
    home->kit[0] = 143;
    // Shirts 7 apart count as a clash, and the away side changes to kit entries 3 and 4, with
    // entry 4 also used as its third colour. At 9 apart there is no change, so the clash limit
    // lies between those two gaps.
    away->kit[0] = 150; // differs by 7: the away side changes
    setup_cpu_match(&g_match, &w.db, 5, 0);
    EXPECT_EQ(g_match.teams[1].kit_shirt, away->kit[3]);
    EXPECT_EQ(g_match.teams[1].kit_second, away->kit[4]);
    EXPECT_EQ(g_match.teams[1].kit_third, away->kit[4]);

    away->kit[0] = 152; // differs by 9: no change
    setup_cpu_match(&g_match, &w.db, 5, 0);
    EXPECT_EQ(g_match.teams[1].kit_shirt, 152);

    // Shirts near 50 and 121 push the home keeper on to 177.
    home->kit[0] = 52;
    away->kit[0] = 119;
    setup_cpu_match(&g_match, &w.db, 5, 0);
    EXPECT_EQ(g_match.teams[0].kit_keeper, 177);
    EXPECT_EQ(g_match.teams[1].kit_keeper, 177);
    // The home keeper skips his own colour for the next that fits.
    home->kit[0] = 50;
    away->kit[0] = 177;
    home->kit[3] = 0;
    setup_cpu_match(&g_match, &w.db, 5, 0);
    EXPECT_EQ(g_match.teams[0].kit_keeper, 121);
}

TEST(MatchSetup, FormationRolesFollowTheSlot)
{
    FallbackWorld w;
    w.db.clubs[0].players[1].role = ROLE_FW; // a forward in a defender's slot
    // Home is given formation 7 and away formation 4. Home keeps the value 7 but its slots follow
    // template 0, and the forward placed in slot 1 is still given the defender role.
    setup_match(&g_match, &w.db, 0, 1, 7, 4, CONTROL_CPU, CONTROL_CPU, 5, 0);
    const TeamState& h = g_match.teams[0];
    EXPECT_EQ(h.formation, 7); // kept as given, read as 4-4-2
    EXPECT_EQ(h.players[1].role, ROLE_DF);
    for (int s = 0; s < 11; s++)
        EXPECT_EQ(h.players[s].form_y, g_formation_templates[0][s].y);
    EXPECT_EQ(g_match.teams[1].players[7].role, ROLE_FW); // 4-2-4
}

TEST(MatchSetup, FitnessSwapsUnavailablePlayers)
{
    FallbackWorld w;
    Club* home = &w.db.clubs[0];
    // The test bans the starting keeper, leaves a keeper on the bench at condition 60, puts every
    // other bench player at 100, drops slot 5 to 30 and injures substitute 13.
    int bench_keeper = first_keeper_from(home, SQUAD_BENCH_FIRST);
    ASSERT_GE(bench_keeper, 0);
    ASSERT_EQ(home->players[0].role, ROLE_GK);
    home->players[0].ban = 1;
    home->players[bench_keeper].condition = 60;
    for (int i = SQUAD_BENCH_FIRST; i < SQUAD_SIZE; i++)
        if (i != bench_keeper)
            home->players[i].condition = 100;
    home->players[5].condition = 30;
    home->players[13].injury = 2;

    setup_cpu_match(&g_match, &w.db, 5, 0);
    const TeamState& h = g_match.teams[0];
    EXPECT_EQ(g_match.conditions.fitness_matters, 1);
    // The bench keeper (100 + 60) beats any fitter outfield player (-50 + 100).
    EXPECT_EQ(h.players[0].squad_slot, bench_keeper);
    // Stamina is the condition over 100: the bench keeper's 60 gives 0.6. Slot 5's 30 would give
    // 0.3 but is raised to 0.45, and the untouched slot 1 stays at 1.
    EXPECT_FLOAT_EQ(h.players[0].stamina, 0.6f);
    EXPECT_FLOAT_EQ(h.players[5].stamina, 0.45f); // condition 30 is held at 0.45
    EXPECT_FLOAT_EQ(h.players[1].stamina, 1.0f);
    // The banned keeper and the injured substitute are moved beyond the five bench places, so no
    // bench place has to be marked unavailable.
    for (int b = 0; b < 5; b++)
    {
        EXPECT_NE(h.bench_slot[b], 0) << "the banned keeper went to the reserves";
        EXPECT_NE(h.bench_slot[b], 13) << "the injured substitute went to the reserves";
        EXPECT_EQ(h.bench_unavailable[b], 0);
    }
}

TEST(MatchSetup, ComputerMentalityFromTheStrengthGap)
{
    FallbackWorld w;
    // The clubs are given a 50-point gap in rating. Over twenty setups each side's mentality stays
    // within one pair of values set by which side is stronger, although the pick within that pair
    // may vary.
    w.db.clubs[0].ovr = 90;
    w.db.clubs[1].ovr = 40;
    for (int i = 0; i < 20; i++)
    {
        setup_cpu_match(&g_match, &w.db, 5, 0);
        int32_t hm = g_match.teams[0].mentality, am = g_match.teams[1].mentality;
        EXPECT_TRUE(hm == MENTALITY_CREATIVE || hm == MENTALITY_PRESSURE);
        EXPECT_TRUE(am == MENTALITY_COUNTER_ATTACK || am == MENTALITY_PARK_THE_BUS);
    }
}

TEST(MatchSetup, ConditionsAndWeatherFunctions)
{
    FallbackWorld w;
    setup_cpu_match(&g_match, &w.db, 5, 0);
    // Hour 9 and minute 45 become 12:00, and 23:15 becomes 22:30, so a requested time is held
    // inside a kick-off window rather than kept as given.
    set_match_conditions(&g_match, 3, 9, 45);
    EXPECT_EQ(g_match.conditions.weather, WEATHER_HOT);
    EXPECT_EQ(g_match.conditions.kickoff_hour, 12);
    EXPECT_EQ(g_match.conditions.kickoff_minute, 0);
    set_match_conditions(&g_match, 7, 23, 15);
    EXPECT_EQ(g_match.conditions.weather, WEATHER_CLEAR);
    EXPECT_EQ(g_match.conditions.kickoff_hour, 22);
    EXPECT_EQ(g_match.conditions.kickoff_minute, 30);
    // A null record must be accepted without a crash.
    set_match_conditions(nullptr, 1, 15, 0);

    struct Row
    {
        int32_t weather;
        const char* name;
        float drag, run, accel, fatigue_early, fatigue_late;
    } rows[] = {
        {WEATHER_CLEAR, "CLEAR", 0.92f, 1.0f, 1.0f, 1.0f, 1.0f},
        {WEATHER_RAINY, "RAINY", 0.66f, 0.97f, 0.82f, 1.06f, 1.06f},
        {WEATHER_SNOWY, "SNOWY", 1.52f, 0.90f, 0.80f, 1.16f, 1.16f},
        {WEATHER_HOT, "HOT", 0.86f, 1.0f, 1.0f, 1.38f, 1.18f},
        {9, "CLEAR", 0.92f, 1.0f, 1.0f, 1.0f, 1.0f},
    };
    // The last row, weather 9, shows that an unknown value reads as clear in every function.
    // Fatigue is read at hours 16 and 17: hot weather drops from 1.38 to 1.18 between them, and
    // the other kinds give the same value at both hours.
    for (const Row& r : rows)
    {
        EXPECT_STREQ(weather_name(r.weather), r.name);
        EXPECT_EQ(weather_ball_drag(r.weather), r.drag);
        EXPECT_EQ(weather_run_factor(r.weather), r.run);
        EXPECT_EQ(weather_accel_factor(r.weather), r.accel);
        EXPECT_EQ(weather_fatigue_factor(r.weather, 16), r.fatigue_early);
        EXPECT_EQ(weather_fatigue_factor(r.weather, 17), r.fatigue_late);
    }

    PlayerState p{};
    p.stamina = 0.8f;
    // The fitness factor is 1 at stamina 0.8 but 0.89 at 0.25, and an injury multiplies it by a
    // further 0.72.
    EXPECT_EQ(player_fitness_factor(&p), 1.0f);
    p.stamina = 0.25f;
    EXPECT_FLOAT_EQ(player_fitness_factor(&p), 0.89f);
    p.injury = 1;
    EXPECT_FLOAT_EQ(player_fitness_factor(&p), 0.89f * 0.72f);
}

TEST(MatchSetup, RolledConditions)
{
    // Seed 12345 steps to e = 0 and g = 37.
    struct Case
    {
        int32_t region, month, evening, importance;
        int32_t weather, hour, minute;
    } cases[] = {
        {0, 6, 0, 0, WEATHER_HOT, 13, 0},
        {0, 1, 0, 0, WEATHER_RAINY, 13, 0},
        {0, 3, 0, 0, WEATHER_HOT, 13, 0},
        {0, 10, 0, 0, WEATHER_HOT, 13, 0}, // g 37 < 46 at 13:00: hot in October
        {0, 6, 1, 0, WEATHER_RAINY, 20, 0},
        {0, 6, 0, 3, WEATHER_RAINY, 20, 0},
        {3, 6, 0, 0, WEATHER_HOT, 13, 0},
        {1, 1, 0, 0, WEATHER_HOT, 13, 0}, // a warm region has no winter
    };
    for (const Case& c : cases)
    {
        int32_t weather = -1, hour = -1, minute = -1;
        // The arguments are region, month, evening flag, importance and seed, then three output
        // pointers. The fixed seed makes the weather depend only on the inputs in each row.
        roll_match_conditions(c.region, c.month, c.evening, c.importance, 12345u, &weather, &hour,
                              &minute);
        EXPECT_EQ(weather, c.weather) << c.region << " " << c.month << " " << c.evening;
        EXPECT_EQ(hour, c.hour);
        EXPECT_EQ(minute, c.minute);
    }
    // Null output pointers must be tolerated.
    roll_match_conditions(0, 6, 0, 0, 12345u, nullptr, nullptr, nullptr);

    // Every seed gives a legal kick-off time and weather.
    for (uint32_t seed = 0; seed < 400; seed++)
    {
        int32_t weather, hour, minute;
        roll_match_conditions((int32_t)(seed % 7), (int32_t)(seed % 12) + 1, (int32_t)(seed & 1),
                              (int32_t)(seed % 5), seed * 7919u, &weather, &hour, &minute);
        EXPECT_TRUE(hour == 13 || hour == 15 || hour == 17 || hour == 18 || hour == 20 ||
                    hour == 21);
        EXPECT_EQ(minute, (hour == 17 || hour == 18) ? 30 : 0);
        EXPECT_GE(weather, 0);
        EXPECT_LE(weather, 3);
    }
}

TEST(MatchSetup, RefereeMatch)
{
    FallbackWorld w;
    // Clubs 5 and 9 do not exist in the two-club world, yet the sides come out as clubs 0 and 1.
    // Tier 7 becomes 1 and reliability 0.99 gives 0.96. In the second call, tier 3 stays 3 and 0.1
    // gives 0.72. The last argument becomes the match length.
    setup_referee_match(&g_match, &w.db, 5, 9, 2, 7, 0.99f, 3);
    EXPECT_EQ(g_match.referee_mode, 1);
    EXPECT_EQ(g_match.teams[0].club, 0);
    EXPECT_EQ(g_match.teams[1].club, 1);
    EXPECT_EQ(g_match.teams[0].control, CONTROL_CPU);
    EXPECT_EQ(g_match.teams[1].control, CONTROL_CPU);
    EXPECT_EQ(g_match.teams[0].formation, w.db.clubs[0].formation);
    EXPECT_EQ(g_match.teams[1].formation, w.db.clubs[1].formation);
    EXPECT_EQ(g_match.extra_time_enabled, 0);
    EXPECT_EQ(g_match.length_minutes, 3);
    EXPECT_EQ(g_match.assignment_region, 2);
    EXPECT_EQ(g_match.assignment_tier, 1);
    EXPECT_FLOAT_EQ(g_match.officials.assistant_reliability, 0.96f);
    EXPECT_EQ(g_match.officials.heat, 18.0f);
    EXPECT_EQ(g_match.last_incident_since, 99.0f);
    EXPECT_STREQ(g_match.feed_caption, "REF CAM");
    EXPECT_STREQ(g_match.banner, "YOU ARE REFEREE!");
    EXPECT_STREQ(g_match.banner_sub, "FIRE:WHISTLE  V:VAR  P:PLAY ON");
    setup_referee_match(&g_match, &w.db, 0, 1, 0, 3, 0.1f, 5);
    EXPECT_FLOAT_EQ(g_match.officials.assistant_reliability, 0.72f);
    EXPECT_EQ(g_match.assignment_tier, 3);
}

TEST(MatchSetup, CompetitionFromTheHomeLeague)
{
    FallbackWorld w;
    setup_cpu_match(&g_match, &w.db, 5, 0);
    // Competition name and tier come from the home club's league, and the nation comes from that
    // league's nation. The home style is the nation's region.
    EXPECT_STREQ(g_match.competition_name, w.db.leagues[0].name);
    EXPECT_EQ(g_match.competition_tier, w.db.leagues[0].tier);
    EXPECT_STREQ(g_match.nation_code, w.db.nations[0].code);
    EXPECT_STREQ(g_match.nation_name, w.db.nations[0].name);
    EXPECT_EQ(g_match.teams[0].style, w.db.nations[0].region);

    // A club of the world stage plays under the nation of its own code.
    strcpy(w.db.nations[0].code, "WLD");
    // The new nation is added by raising nation_count, and its code must equal the home club's own
    // code for setup to pick it once the league's nation reads WLD.
    Nation* n = &w.db.nations[w.db.nation_count++];
    memset(n, 0, sizeof(*n));
    strcpy(n->code, "BRV");
    strcpy(n->name, "Brovia");
    setup_cpu_match(&g_match, &w.db, 5, 0);
    EXPECT_STREQ(g_match.nation_code, "BRV");
    EXPECT_STREQ(g_match.nation_name, "Brovia");
}

TEST(MatchSetup, GeneratedWorld)
{
    WorldDb db{};
    ASSERT_TRUE(world_db_alloc(&db));
    // The build makes the world beside the tests.
    ASSERT_TRUE(load_world(&db, KORVELL_BINARY_DIR "/ASSTS/KVDB/WORLD.KDB"));
    ASSERT_GE(db.club_count, 2);
    // The last club plays at home against the club at the middle index, with formation 2 for the
    // away side.
    int32_t home = db.club_count - 1, away = db.club_count / 2;
    setup_match(&g_match, &db, home, away, db.clubs[home].formation, 2, CONTROL_CPU,
                CONTROL_COACH_ONLY, 7, 1);
    const Club* hc = &db.clubs[home];
    EXPECT_STREQ(g_match.teams[0].name, hc->name);
    EXPECT_STREQ(g_match.teams[1].name, db.clubs[away].name);
    EXPECT_EQ(g_match.length_minutes, 7);
    const League* league = world_league(&db, hc->league);
    ASSERT_NE(league, nullptr);
    EXPECT_STREQ(g_match.competition_name, league->name);
    EXPECT_EQ(g_match.competition_tier, league->tier);
    const Nation* nation = world_nation(&db, league->nation);
    ASSERT_NE(nation, nullptr);
    // A negative region gives style 0. The away style is its league index modulo 6.
    EXPECT_EQ(g_match.teams[0].style, nation->region < 0 ? 0 : nation->region);
    // The nation-code check is skipped when the league's nation is WLD, because there the club's
    // own code decides the nation, as tested above.
    if (strcmp(nation->code, "WLD") != 0)
    {
        EXPECT_STREQ(g_match.nation_code, nation->code);
    }
    EXPECT_EQ(g_match.teams[1].style, db.clubs[away].league % 6);
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < 11; s++)
        {
            const PlayerState& p = g_match.teams[t].players[s];
            const Club* c = &db.clubs[t == 0 ? home : away];
            EXPECT_STREQ(p.name, c->players[p.squad_slot].name);
            // Every starter keeps at least 0.45 stamina, the floor seen in the fitness test.
            EXPECT_GE(p.stamina, 0.45f);
        }
    EXPECT_EQ(g_match.teams[1].mentality, MENTALITY_BALANCED); // coached by the user

    // A whole match between two generated clubs.
    setup_match(&g_match, &db, 3, 4, db.clubs[3].formation, db.clubs[4].formation, CONTROL_CPU,
                CONTROL_CPU, 1, 0);
    for (int i = 0; i < 4000 && g_match.phase != PHASE_FINISHED; i++)
        kv_sim_update(&g_match, nullptr, nullptr, 0.05f);
    EXPECT_EQ(g_match.phase, PHASE_FINISHED);
    EXPECT_EQ(g_match.clock, 90.0f);
    world_db_free(&db);
}
