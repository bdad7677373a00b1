// Transfer list, job offers, youth scouting, sales and squad swaps.
#include "career_fixture.h"
#include "world/career_market.h"
#include "world/competitions.h"
#include "shell/shell_state.h"
#include <set>
#include <utility>

TEST_F(CareerWorld, TransferList)
{
    // Own club 3 sits in nation 0's top league. Nation 3 is the fixture's only nation in region 6,
    // and the test expects no listing from it or from the own club.
    start_manager_career(&g_career, &g_world_db, 3, 3, 5, "ANNA");
    g_world_db.clubs[10].players[4].value = 320;
    g_world_db.clubs[11].players[5].value = 12000;
    // Every player of every odd-numbered club gets value 320, so many listings fall under the
    // floor: any value below 500 is expected to be listed at 500.
    for (int i = 0; i < g_world_db.club_count; i++)
        for (int s = 0; s < 20; s++)
            if (i % 2)
                g_world_db.clubs[i].players[s].value = 320;
    build_transfer_list(&g_career, &g_world_db);
    // Exactly 24 listings are expected. Each is a distinct club and slot pair, copied byte for
    // byte from the squad and not yet bought.
    EXPECT_EQ(g_career.listing_count, 24);
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < g_career.listing_count; i++)
    {
        const TransferListing& l = g_career.listings[i];
        EXPECT_NE(l.club, 3);
        EXPECT_NE(league_region(&g_world_db, g_world_db.clubs[l.club].league), 6);
        EXPECT_TRUE(seen.insert({l.club, l.slot}).second);
        const SquadPlayer& p = g_world_db.clubs[l.club].players[l.slot];
        EXPECT_EQ(memcmp(&l.player, &p, sizeof(p)), 0);
        EXPECT_EQ(l.price, p.value < 500 ? 500 : p.value);
        EXPECT_EQ(l.bought, 0);
    }
    // Not in a world of fewer than two clubs.
    g_world_db.club_count = 1;
    // With a single club the list comes back empty instead of keeping the earlier 24 entries.
    build_transfer_list(&g_career, &g_world_db);
    EXPECT_EQ(g_career.listing_count, 0);
}

TEST(CareerMarket, JobOfferReach)
{
    struct
    {
        int rep, reach;
    } cases[] = {{25, 69}, {35, 69}, {37, 69}, {39, 69}, {40, 70}, {60, 78}, {99, 93}};
    // Reputations 25 to 39 all give the floor reach of 69. Reputation 40 gives 70, 60 gives 78 and
    // 99 gives 93, while 200 is expected to stop at 99.
    for (auto& c : cases)
        EXPECT_EQ(job_offer_reach(c.rep), c.reach) << c.rep;
    EXPECT_EQ(job_offer_reach(200), 99);
}

TEST_F(CareerWorld, JobOffers)
{
    start_manager_career(&g_career, &g_world_db, 3, 3, 5, "ANNA");
    // Ratings around the reach of reputation 40 (70).
    for (int i = 0; i < g_world_db.club_count; i++)
        g_world_db.clubs[i].ovr = (uint8_t)(i % 2 ? 70 : 71);
    // Reputation 40 gives reach 70. The test expects only odd clubs rated 70 to be offered, never
    // the even clubs rated 71. It expects exactly eight offers, although about forty odd clubs
    // outside region 6 qualify.
    g_career.reputation = 40;
    build_job_offers(&g_career, &g_world_db);
    EXPECT_EQ(g_career.offer_count, 8);
    std::set<int> seen;
    for (int i = 0; i < g_career.offer_count; i++)
    {
        const JobOffer& o = g_career.offers[i];
        EXPECT_EQ(o.ovr, 70);
        EXPECT_EQ(o.club % 2, 1);
        EXPECT_NE(o.club, 3);
        EXPECT_TRUE(seen.insert(o.club).second);
        EXPECT_EQ(o.league, g_world_db.clubs[o.club].league);
        EXPECT_EQ(o.nation, g_world_db.leagues[o.league].nation);
        EXPECT_EQ(o.budget, (int)g_world_db.clubs[o.club].budget);
        EXPECT_NE(league_region(&g_world_db, o.league), 6);
    }
    // At 35 the reach drops to 69, below every club's rating, so no offer is expected.
    g_career.reputation = 35;
    build_job_offers(&g_career, &g_world_db);
    EXPECT_EQ(g_career.offer_count, 0);
}

TEST_F(CareerWorld, YouthScouting)
{
    start_manager_career(&g_career, &g_world_db, 3, 3, 5, "ANNA");
    // Starting the career already scouts. Six prospects come in role order 0,1,1,2,2,3, numbered
    // 21 to 26 and aged 16 to 18. The fee is 350 for potential 5, 150 for potential 4 and nothing
    // for potential 3.
    EXPECT_EQ(g_career.prospect_count, 6);
    const int roles[6] = {0, 1, 1, 2, 2, 3};
    for (int i = 0; i < 6; i++)
    {
        const YouthProspect& y = g_career.prospects[i];
        EXPECT_EQ(y.player.role, roles[i]);
        EXPECT_EQ(y.player.number, 21 + i);
        EXPECT_GE(y.player.age, 16);
        EXPECT_LE(y.player.age, 18);
        EXPECT_EQ(y.fee, y.potential == 5 ? 350u : (y.potential == 4 ? 150u : 0u));
        EXPECT_GE(y.potential, 3);
        EXPECT_LE(y.potential, 5);
        EXPECT_EQ(y.promoted, 0);
    }
    // The season start's scouting used no trip and wrote no status line.
    EXPECT_EQ(g_career.scout_trips, 2);
    char status[64];
    memcpy(status, g_career.status[0], sizeof(status));
    // With the last argument 1, a call spends a trip and reports it. Two such calls succeed. The
    // third returns 0, writes the refusal lines and leaves the prospects byte for byte as they
    // were.
    EXPECT_EQ(scout_youth(&g_career, &g_world_db, 1), 1);
    EXPECT_STREQ(g_career.status[0], "YOUTH SCOUTS FOUND 6 NEW PROSPECTS!");
    EXPECT_STREQ(g_career.status[1], "SCOUT TRIPS REMAINING: 1");
    EXPECT_EQ(scout_youth(&g_career, &g_world_db, 1), 1);
    EXPECT_STREQ(g_career.status[1], "SCOUT TRIPS REMAINING: 0");
    YouthProspect before[6];
    memcpy(before, g_career.prospects, sizeof(before));
    EXPECT_EQ(scout_youth(&g_career, &g_world_db, 1), 0);
    EXPECT_STREQ(g_career.status[0], "NO YOUTH SCOUT TRIPS LEFT THIS SEASON!");
    EXPECT_STREQ(g_career.status[1], "SCOUTS REFRESH NEXT SUMMER");
    EXPECT_EQ(memcmp(before, g_career.prospects, sizeof(before)), 0);
    g_career.own_club = -1;
    // Without an own club, scouting is expected to fail even when no trip is asked for.
    EXPECT_EQ(scout_youth(&g_career, &g_world_db, 0), 0);
}

TEST_F(CareerWorld, ScoutedPotentialFollowsTheClubRating)
{
    // Over many scouting rounds potential 5 comes up on rolls below 16 for
    // clubs rated below 78 and below 22 from 78 on.
    for (int ovr : {77, 78})
    {
        start_manager_career(&g_career, &g_world_db, 3, 3, 5, "ANNA");
        g_world_db.clubs[3].ovr = (uint8_t)ovr;
        int fives = 0, fours = 0, total = 0;
        // scout_youth is called with 0 here 500 times without running out, so that form spends no
        // trip. Its draws come from g_career.rng, which is copied before each call.
        for (int k = 0; k < 500; k++)
        {
            uint32_t rng = g_career.rng;
            scout_youth(&g_career, &g_world_db, 0);
            for (int i = 0; i < 6; i++)
            {
                // Replay the roll the prospect was made from.
                rng = rng * 1664525u + 1013904223u;
                uint32_t roll = rng % 100;
                rng = rng * 1664525u + 1013904223u;
                int expect = roll < (ovr < 78 ? 16u : 22u) ? 5 : (roll < 52 ? 4 : 3);
                EXPECT_EQ(g_career.prospects[i].potential, expect);
                fives += expect == 5;
                fours += expect == 4;
                total++;
            }
        }
        // Both 5 and 4 must turn up at least once, so the 500 rounds exercise each threshold
        // rather than a single branch.
        EXPECT_GT(fives, 0);
        EXPECT_GT(fours, 0);
    }
}

TEST(CareerMarket, SalePrice)
{
    struct
    {
        int value, price;
    } cases[] = {{250, 250}, {312, 250}, {313, 250}, {320, 256}, {3000, 2400}, {65000, 52000}};
    // The sale price is 80% of the value rounded down, never below 250. Thus 320 gives 256, and
    // 313 gives 250.4, cut to 250. For 250, 80% is 200, which is raised to 250.
    for (auto& c : cases)
        EXPECT_EQ(sale_price(c.value), c.price) << c.value;
}

TEST_F(CareerWorld, SellingAPlayer)
{
    start_manager_career(&g_career, &g_world_db, 3, 3, 5, "ANNA");
    Club& club = g_world_db.clubs[3];
    // A starter worth 3000: 2400, and the fans mind.
    club.players[5].value = 3000;
    char sold[20];
    memcpy(sold, club.players[5].name, sizeof(sold));
    uint8_t role = club.players[5].role;
    int budget = g_career.budget, fans = g_career.fan_approval;
    // sell_player takes its slot from the global g_squad_cursor, so the cursor has to be set
    // before each call.
    g_squad_cursor = 5;
    // Selling starter slot 5 adds 2400 (80% of 3000) and costs 4 fan approval. The slot is
    // refilled with a youth of the same role, numbered 6.
    EXPECT_EQ(sell_player(&g_career), 1);
    EXPECT_EQ(g_career.budget, budget + 2400);
    EXPECT_EQ(g_career.fan_approval, fans - 4);
    EXPECT_EQ(g_career.total_sold_or_promoted, 1);
    EXPECT_EQ(club.players[5].role, role);
    EXPECT_EQ(club.players[5].number, 6);
    EXPECT_GE(club.players[5].age, 16);
    EXPECT_LE(club.players[5].age, 18);
    char line[64];
    snprintf(line, sizeof(line), "SOLD %s ($2400K) | FANS -4", sold);
    EXPECT_STREQ(g_career.status[0], line);
    snprintf(line, sizeof(line), "YOUTH UP: %s (%dYO)", club.players[5].name, club.players[5].age);
    EXPECT_STREQ(g_career.status[1], line);
    // The sale is also logged as transfer news, carrying the first status line as its text.
    EXPECT_EQ(g_career.news[g_career.news_count - 1].kind, NEWS_TRANSFER);
    EXPECT_STREQ(g_career.news[g_career.news_count - 1].text, g_career.status[0]);

    // A bench player: no fan reaction, and the keeper slot gets a keeper.
    club.players[15].value = 3000;
    memcpy(sold, club.players[15].name, sizeof(sold));
    fans = g_career.fan_approval;
    g_squad_cursor = 15;
    // Slot 15 is outside the eleven, so fan approval is expected to stay put and the status lines
    // take the bench wording.
    EXPECT_EQ(sell_player(&g_career), 1);
    EXPECT_EQ(g_career.fan_approval, fans);
    snprintf(line, sizeof(line), "SOLD %s FOR $2400K", sold);
    EXPECT_STREQ(g_career.status[0], line);
    EXPECT_EQ(strncmp(g_career.status[1], "YOUTH PROMOTED: ", 16), 0);
    g_squad_cursor = 0;
    // Selling the keeper in slot 0 brings a youth keeper (role 0) into that slot.
    EXPECT_EQ(sell_player(&g_career), 1);
    EXPECT_EQ(club.players[0].role, 0);
    for (int bad : {-1, 20, 99})
    {
        g_squad_cursor = bad;
        // Cursors outside 0..19 are refused with 0.
        EXPECT_EQ(sell_player(&g_career), 0);
    }
}

TEST_F(CareerWorld, SwappingSquadSlots)
{
    start_manager_career(&g_career, &g_world_db, 3, 3, 5, "ANNA");
    Club& club = g_world_db.clubs[3];
    ASSERT_EQ(club.players[0].role, 0);
    club.players[14].role = 1;
    SquadPlayer keeper = club.players[0];
    career_status(&g_career, "A", "B");
    // Slot 0 takes only role 0. Moving an outfield player there is refused with two status lines
    // and the keeper stays, in whichever order the slots are given.
    swap_squad_slots(&g_career, 0, 14);
    EXPECT_STREQ(g_career.status[0], "SLOT #1 IS RESERVED FOR GOALKEEPERS!");
    EXPECT_STREQ(g_career.status[1], "SIGN OR SWAP A GK INTO SLOT #1");
    EXPECT_EQ(memcmp(&club.players[0], &keeper, sizeof(keeper)), 0);
    swap_squad_slots(&g_career, 14, 0);
    EXPECT_EQ(memcmp(&club.players[0], &keeper, sizeof(keeper)), 0);

    SquadPlayer a = club.players[3], b = club.players[14];
    // Shirt numbers stay with the slot as slot plus one, while the name and the rest of the player
    // move.
    swap_squad_slots(&g_career, 3, 14);
    EXPECT_EQ(club.players[3].number, 4);
    EXPECT_EQ(club.players[14].number, 15);
    EXPECT_STREQ(club.players[3].name, b.name);
    EXPECT_STREQ(club.players[14].name, a.name);

    // Another keeper may take slot 0.
    club.players[11].role = 0;
    SquadPlayer second = club.players[11];
    // A second keeper may take slot 0 and is renumbered 1.
    swap_squad_slots(&g_career, 11, 0);
    EXPECT_STREQ(club.players[0].name, second.name);
    EXPECT_EQ(club.players[0].number, 1);

    // Out of range or equal slots change nothing.
    SquadPlayer all[20];
    memcpy(all, club.players, sizeof(all));
    swap_squad_slots(&g_career, 3, 3);
    swap_squad_slots(&g_career, -1, 3);
    swap_squad_slots(&g_career, 3, 20);
    EXPECT_EQ(memcmp(all, club.players, sizeof(all)), 0);
}

// The rating is the starting eleven's: a swap that brings a bench player into
// slots 0..10 rates the club anew, one that keeps the eleven keeps the figure.
TEST_F(CareerWorld, SwapsRateTheElevenAnew)
{
    start_manager_career(&g_career, &g_world_db, 3, 3, 5, "ANNA");
    Club& club = g_world_db.clubs[3];
    SquadPlayer base[20];
    memcpy(base, club.players, sizeof(base));
    struct
    {
        int a, b;
        int ovr;
    } cases[] = {
        {3, 14, RATED_XI_ONE_BENCH_OVR},  // a weaker bench player starts
        {14, 3, RATED_XI_ONE_BENCH_OVR},  // either order
        {10, 11, RATED_XI_ONE_BENCH_OVR}, // the last starter and the first on the bench
        {0, 11, RATED_XI_ONE_BENCH_OVR},  // a bench keeper in goal
        {2, 7, RATED_XI_OVR},             // inside the eleven
        {12, 19, RATED_XI_OVR},           // inside the bench and reserves
        {0, 14, RATED_XI_OVR},            // refused: an outfield player in goal
        {5, 5, RATED_XI_OVR},             // the same slot
    };
    for (auto& c : cases)
    {
        // Every case restarts from the same squad with hand-set skills. Keepers are placed in
        // slots 0 and 11 and an outfield player in slot 14, so 0 <-> 14 is the refused case.
        memcpy(club.players, base, sizeof(base));
        fixture_rated_squad(&club);
        club.players[0].role = 0;
        club.players[11].role = 0;
        club.players[14].role = 1;
        swap_squad_slots(&g_career, c.a, c.b);
        EXPECT_EQ((int)club.ovr, c.ovr) << c.a << " <-> " << c.b;
        Club copy = club;
        // Rating a copy from scratch must give the same figure, so each swap leaves ovr exactly as
        // update_club_rating would compute it.
        update_club_rating(&copy);
        EXPECT_EQ((int)club.ovr, (int)copy.ovr) << c.a << " <-> " << c.b;
    }
}
