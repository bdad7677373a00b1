// The transfer market and the job offers: a signing, the refused ones, the
// role filter, and a job offer taken.
#include "career_screens_fixture.h"

class TransferScreens : public CareerScreens
{
  protected:
    // Points into g_world_db at the career's own club once start_on_hub has made the career, so
    // the tests read the squad the market writes into.
    Club* own = nullptr;

    // The career is started first, because the listings, budget and fans set here overwrite what
    // starting a career leaves. Only then does Enter on hub item 5 open the market.
    void SetUp() override
    {
        CareerScreens::SetUp();
        start_on_hub();
        own = &g_world_db.clubs[g_career.own_club];
        // A list of our own making: a keeper, two midfielders, a defender.
        static const int roles[4] = {ROLE_GK, ROLE_MD, ROLE_MD, ROLE_DF};
        // Listing 0 is the keeper at 900, listing 1 a midfielder at 1200, listing 2 a midfielder
        // at 3000 and listing 3 a defender at 700; the tests index these by position.
        static const int prices[4] = {900, 1200, 3000, 700};
        g_career.listing_count = 4;
        for (int i = 0; i < 4; i++)
        {
            TransferListing& l = g_career.listings[i];
            // Zeroing the whole record clears bought and anything else left from the world, so
            // each listing starts unbought.
            memset(&l, 0, sizeof(l));
            l.club = 5 + i;
            l.slot = 7;
            l.price = prices[i];
            // The player is copied out of club 5+i's slot 7, so a signing writes only the copy and
            // the seller's squad can be compared afterwards.
            l.player = g_world_db.clubs[5 + i].players[7];
            l.player.role = (uint8_t)roles[i];
            snprintf(l.player.name, sizeof(l.player.name), "LISTED%d", i);
        }
        g_career.budget = 10000;
        g_career.fan_approval = 50;
        g_hub_cursor = 5;
        step({K_ENTER});
        EXPECT_EQ(g_screen_id, SCREEN_TRANSFER_MARKET);
    }
};

TEST_F(TransferScreens, SigningsAndTheirFanGain)
{
    // 1200 gives +3, 3000 gives +5.
    struct Case
    {
        int listing;
        int slot;
        int gain;
    } cases[] = {{1, 5, 3}, {2, 6, 5}, {0, 0, 1}};
    const SquadPlayer seller_before = g_world_db.clubs[6].players[7];
    for (const Case& c : cases)
    {
        g_market_cursor = c.listing;
        g_market_target_slot = c.slot;
        // Budget and fans are read before each signing so that each case checks only its own
        // change, for example 10000 - 1200 = 8800 after the first.
        const int budget = g_career.budget, fans = g_career.fan_approval;
        step({K_ENTER});
        const TransferListing& l = g_career.listings[c.listing];
        EXPECT_EQ(l.bought, 1);
        EXPECT_EQ(g_career.budget, budget - l.price);
        EXPECT_EQ(g_career.fan_approval, fans + c.gain);
        EXPECT_STREQ(own->players[c.slot].name, l.player.name);
        // The shirt number follows the slot, so slot 5 gets number 6.
        EXPECT_EQ(own->players[c.slot].number, c.slot + 1);
        char line[64];
        snprintf(line, sizeof(line), "SIGNED %s ($%dK) | FANS +%d!", l.player.name, l.price,
                 c.gain);
        EXPECT_STREQ(g_career.status[0], line);
        EXPECT_STREQ(g_career.news[g_career.news_count - 1].text, line);
        // heard holds only the effects of the last step, so each signing plays exactly one cheer.
        EXPECT_EQ(heard_ids(), std::vector<int>{SFX_CHEER});
    }
    EXPECT_EQ(memcmp(&seller_before, &g_world_db.clubs[6].players[7], sizeof(SquadPlayer)), 0)
        << "the selling club's squad is not changed";
    // A frame with no keys redraws the list after the signings, where a bought row shows SOLD in
    // colour 240.
    step();
    EXPECT_TRUE(text_drawn_at(canvas, 256, 39, "SOLD", 240));
}

TEST_F(TransferScreens, RefusedSigningsChangeNothing)
{
    // An outfield player into slot #1.
    g_market_cursor = 1;
    // Listing 1 is a midfielder, and slot 0 is #1, the keeper's place.
    g_market_target_slot = 0;
    const Club before = *own;
    step({K_ENTER});
    EXPECT_STREQ(g_career.status[0], "CANNOT PUT OUTFIELD PLAYER IN #1 GK!");
    EXPECT_STREQ(g_career.status[1], "USE L/R TO PICK SQUAD SLOT #2-#20");
    EXPECT_TRUE(heard.empty());

    // Too small a budget: silent, and the row is drawn in 143.
    g_career.budget = 1000;
    // Slot 4 is allowed, so only the budget of 1000, below the 1200 price, refuses this signing.
    g_market_target_slot = 4;
    step({K_ENTER});
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(g_career.listings[1].bought, 0);
    EXPECT_EQ(g_career.budget, 1000);
    // The snapshot was taken before both attempts, so neither refusal touched the club.
    EXPECT_EQ(memcmp(&before, own, sizeof(Club)), 0);
    EXPECT_TRUE(text_drawn_at(canvas, 254, 51, "$1200K", 143));
}

TEST_F(TransferScreens, RoleFilterAndTargetSlot)
{
    struct Case
    {
        int filter;
        int shown;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 0}, {0, 4}};
    for (const Case& c : cases)
    {
        step({K_F});
        EXPECT_EQ(g_market_role_filter, c.filter);
        EXPECT_EQ(g_market_cursor, 0);
        step();
        static const char* const names[5] = {"ALL", "GK", "DEF", "MID", "FWD"};
        char title[48];
        snprintf(title, sizeof(title), "MARKET [F:%s] (%d)  $%dK", names[c.filter], c.shown,
                 g_career.budget);
        EXPECT_TRUE(text_drawn_at(canvas, 8, 6, title, 121)) << title;
    }
    // No forwards: the empty list, and keys that do nothing but the slot's.
    for (int i = 0; i < 4; i++)
        step({K_F});
    EXPECT_EQ(g_market_role_filter, 4);
    EXPECT_TRUE(text_drawn_at(canvas, 56, 94, "NO PLAYERS MATCH ROLE FILTER (PRESS F)", 247));
    step({K_DOWN});
    EXPECT_EQ(g_market_cursor, 0);
    step({K_ENTER});
    EXPECT_TRUE(heard.empty());
    step({K_LEFT});
    EXPECT_EQ(g_market_target_slot, 18);
    step({K_D});
    EXPECT_EQ(g_market_target_slot, 19);
    step({K_F});
    EXPECT_EQ(g_market_role_filter, 0);

    // In the midfield list the cursor wraps over its two rows.
    step({K_TAB});
    step({K_TAB});
    step({K_TAB});
    EXPECT_EQ(g_market_role_filter, 3);
    // Up from row 0 wraps to row 1, the second midfielder, which is listing 2.
    step({K_UP});
    EXPECT_EQ(g_market_cursor, 1);
    step({K_ENTER});
    EXPECT_EQ(g_career.listings[2].bought, 1);
    step({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_CAREER_HUB);
}

TEST_F(TransferScreens, JobOfferTaken)
{
    g_screen_id = SCREEN_CAREER_HUB;
    // Two offers: a club of another nation's top league, and one more.
    const int club = 66; // nation 2, region 1, tier 1
    g_career.offer_count = 2;
    g_career.offers[0] = JobOffer{70, 4, 2, 5000, 60};
    g_career.offers[1] = JobOffer{club, g_world_db.clubs[club].league, 2,
                                  (int32_t)g_world_db.clubs[club].budget,
                                  g_world_db.clubs[club].ovr};
    // Cursors left non-zero here show that taking the job resets them to 0.
    g_squad_cursor = 7;
    g_market_cursor = 2;
    const int changes = g_career.clubs_managed;
    g_hub_cursor = 6;
    step({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_JOB_OFFERS);
    step({K_DOWN});
    EXPECT_EQ(g_offer_cursor, 1);
    step({K_ENTER});

    const Club& k = g_world_db.clubs[club];
    EXPECT_EQ(g_screen_id, SCREEN_CAREER_HUB);
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_SHORT_WHISTLE});
    EXPECT_NEAR(heard[0].volume, 0.65f, 0.01f);
    EXPECT_EQ(g_career.own_club, club);
    EXPECT_EQ(g_career.own_league, k.league);
    EXPECT_EQ(g_career.formation, k.formation);
    // The budget is half the club's, with a floor of 2000: a club budget of 9000 gives 4500, and
    // one of 3000 gives 2000.
    EXPECT_EQ(g_career.budget, std::max(2000, (int)(k.budget / 2)));
    EXPECT_EQ(g_career.confidence, 75);
    EXPECT_EQ(g_career.fan_approval, 68);
    // For ovr 70: (4060 - 1276) / 71 = 39 in integer division, so the expectation is 69. The
    // result is then held within 30..88.
    EXPECT_EQ(g_career.expectation, std::clamp(30 + (k.ovr * 58 - 1276) / 71, 30, 88));
    EXPECT_EQ(g_career.clubs_managed, changes + 1);
    char line[64];
    snprintf(line, sizeof(line), "HIRED BY %s!", k.name);
    EXPECT_STREQ(g_career.status[0], line);
    EXPECT_STREQ(g_career.status[1], "NEW CAMPAIGN UNDERWAY");
    EXPECT_EQ(g_squad_cursor, 0);
    EXPECT_EQ(g_market_cursor, 0);
    EXPECT_EQ(g_offer_cursor, 0);
    EXPECT_EQ(g_career.season, 1);
}

TEST_F(TransferScreens, NoOffersSaysHowToEarnThem)
{
    // With no offers, Enter does nothing and the screen stays; only Esc leaves it.
    g_career.offer_count = 0;
    g_screen_id = SCREEN_JOB_OFFERS;
    step({K_ENTER});
    EXPECT_EQ(g_screen_id, SCREEN_JOB_OFFERS);
    EXPECT_TRUE(text_drawn_at(canvas, 46, 106, "PROVE YOURSELF - WIN TO EARN OFFERS!", 247));
    step({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_CAREER_HUB);
}
