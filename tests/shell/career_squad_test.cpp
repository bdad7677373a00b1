// The squad and academy screen: swaps, a sale, the academy's promotions
// (one taken, the refused ones) and scouting.
#include "career_screens_fixture.h"

class CareerSquad : public CareerScreens
{
  protected:
    Club* own = nullptr;

    void SetUp() override
    {
        CareerScreens::SetUp();
        start_on_hub();
        own = &g_world_db.clubs[g_career.own_club];
        g_hub_cursor = 4;
        step({K_ENTER});
        EXPECT_EQ(g_screen_id, SCREEN_SQUAD);
    }

    // A prospect of the given role and fee in academy place i.
    void set_prospect(int i, int role, uint32_t fee, const char* name)
    {
        YouthProspect& y = g_career.prospects[i];
        y.player = own->players[12];
        y.player.role = (uint8_t)role;
        y.player.age = 17;
        snprintf(y.player.name, sizeof(y.player.name), "%s", name);
        y.potential = 4;
        y.promoted = 0;
        y.fee = fee;
    }
};

TEST_F(CareerSquad, SwapAndSellThroughTheKeys)
{
    const SquadPlayer a = own->players[2], b = own->players[3];
    step({K_DOWN});
    step({K_DOWN});
    step({K_ENTER});
    EXPECT_EQ(g_swap_first, 2);
    step({K_DOWN});
    step({K_ENTER});
    EXPECT_EQ(g_swap_first, -1);
    EXPECT_STREQ(own->players[2].name, b.name);
    EXPECT_STREQ(own->players[3].name, a.name);

    // X then a move cancels silently; X then X sells.
    const int budget = g_career.budget;
    step({K_X});
    EXPECT_EQ(g_sell_pending, 1);
    step({K_DOWN});
    EXPECT_EQ(g_sell_pending, 0);
    EXPECT_EQ(g_career.budget, budget);
    const SquadPlayer sold = own->players[g_squad_cursor];
    step({K_X});
    char line[64];
    snprintf(line, sizeof(line), "SELL %.14s FOR $%dK? PRESS X AGAIN!", sold.name,
             sold.value > 312 ? (int)(sold.value * 0.8) : 250);
    EXPECT_TRUE(text_drawn_at(canvas, 10, 184, line, 143)) << line;
    step({K_X});
    EXPECT_EQ(g_sell_pending, 0);
    EXPECT_GT(g_career.budget, budget);
    EXPECT_STRNE(own->players[g_squad_cursor].name, sold.name);
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_KICK});

    // X then Esc cancels with a tick and stays.
    step({K_X});
    step({K_ESC});
    EXPECT_EQ(g_sell_pending, 0);
    EXPECT_EQ(g_screen_id, SCREEN_SQUAD);
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_UI_TICK});
    step({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_CAREER_HUB);
}

TEST_F(CareerSquad, CursorWindowAndGroupJumps)
{
    struct Case
    {
        int key;
        int want;
    } jumps[] = {{K_RIGHT, 11}, {K_RIGHT, 16}, {K_RIGHT, 0}, {K_LEFT, 16}, {K_LEFT, 11},
                 {K_LEFT, 0},   {K_UP, 19}};
    for (const Case& c : jumps)
    {
        step({c.key});
        EXPECT_EQ(g_squad_cursor, c.want);
    }
    // Slot #20 at the cursor: the window starts at slot #10 and has no "v".
    EXPECT_TRUE(text_drawn_at(canvas, 304, 39, "^", 121));
    EXPECT_EQ(count(300, 160, 312, 166, 121), 0);
    char row[16];
    snprintf(row, sizeof(row), "%2d", 10);
    EXPECT_TRUE(text_drawn_at(canvas, 8, 40, row, 117) || text_drawn_at(canvas, 8, 40, row, 255));
}

TEST_F(CareerSquad, AcademyPromotesARealProspectOnly)
{
    step({K_TAB});
    EXPECT_EQ(g_academy_view, 1);
    g_career.prospect_count = 2;
    set_prospect(0, ROLE_MD, 150, "YOUNGA");
    set_prospect(1, ROLE_GK, 0, "KEEPERB");
    const int budget0 = g_career.budget;

    // Slot #1 is the goalkeeper's.
    g_academy_target_slot = 19;
    step({K_RIGHT}); // 19 -> 0
    EXPECT_EQ(g_academy_target_slot, 0);
    step({K_ENTER});
    EXPECT_STREQ(g_career.status[0], "SLOT #1 IS RESERVED FOR GOALKEEPERS!");
    EXPECT_STREQ(g_career.status[1], "USE L/R TO PICK SQUAD SLOT #2-#20");
    EXPECT_EQ(g_career.prospects[0].promoted, 0);
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_UI_TICK});

    // Not enough budget for the bonus.
    g_career.budget = 100;
    step({K_RIGHT}); // slot #2
    step({K_ENTER});
    EXPECT_STREQ(g_career.status[0], "NEED $150K SIGNING BONUS FOR YOUNGA!");
    EXPECT_EQ(g_career.prospects[0].promoted, 0);
    g_career.budget = budget0;

    // The promotion.
    const int fans = g_career.fan_approval;
    const int promoted = g_career.total_sold_or_promoted;
    const int news = g_career.news_count;
    char replaced[20];
    snprintf(replaced, sizeof(replaced), "%s", own->players[1].name);
    step({K_ENTER});
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_CHEER});
    EXPECT_EQ(g_career.prospects[0].promoted, 1);
    EXPECT_EQ(g_career.budget, budget0 - 150);
    EXPECT_STREQ(own->players[1].name, "YOUNGA");
    EXPECT_EQ(own->players[1].number, 2);
    EXPECT_EQ(own->players[1].role, ROLE_MD);
    EXPECT_EQ(g_career.fan_approval, std::min(100, fans + 2));
    EXPECT_EQ(g_career.total_sold_or_promoted, promoted + 1);
    EXPECT_STREQ(g_career.status[0], "ACADEMY GRAD: YOUNGA (17YO) PROMOTED!");
    char line2[64];
    snprintf(line2, sizeof(line2), "REPLACED #2 %.12s | FANS +2", replaced);
    EXPECT_STREQ(g_career.status[1], line2);
    ASSERT_EQ(g_career.news_count, std::min(news + 1, 24));
    EXPECT_STREQ(g_career.news[g_career.news_count - 1].text, g_career.status[0]);
    EXPECT_EQ(g_career.news[g_career.news_count - 1].kind, NEWS_TRANSFER);

    // Again: already promoted.
    step({K_ENTER});
    EXPECT_STREQ(g_career.status[0], "PROSPECT ALREADY PROMOTED TO SQUAD!");

    // A free goalkeeper prospect may take slot #1.
    step({K_DOWN});
    g_academy_target_slot = 0;
    g_career.budget = 0;
    step({K_ENTER});
    EXPECT_EQ(g_career.prospects[1].promoted, 1);
    EXPECT_STREQ(own->players[0].name, "KEEPERB");
}

TEST_F(CareerSquad, RefusedPromotionWithNoProspectOrCursorPastTheLast)
{
    step({K_Y});
    set_prospect(0, ROLE_GK, 0, "STALE");
    const Club before = *own;
    const int count = g_career.total_sold_or_promoted;

    // An empty class: FIRE does nothing, whatever sits in the records.
    g_career.prospect_count = 0;
    step({K_ENTER});
    // A cursor past the last prospect.
    g_career.prospect_count = 1;
    g_prospect_cursor = 3;
    step({K_ENTER});
    EXPECT_EQ(memcmp(&before, own, sizeof(Club)), 0);
    EXPECT_EQ(g_career.prospects[0].promoted, 0);
    EXPECT_EQ(g_career.total_sold_or_promoted, count);
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_UI_TICK});

    // Left and Right still pick the slot with no prospects.
    g_career.prospect_count = 0;
    g_academy_target_slot = 19;
    step({K_LEFT});
    EXPECT_EQ(g_academy_target_slot, 18);
}

TEST_F(CareerSquad, ScoutingUsesATripOrSaysWhyNot)
{
    step({K_TAB});
    g_career.scout_trips = 1;
    g_prospect_cursor = 0;
    step({K_S});
    EXPECT_EQ(g_career.scout_trips, 0);
    EXPECT_EQ(g_prospect_cursor, 0);
    EXPECT_GE(g_career.prospect_count, 1);
    EXPECT_EQ(heard_ids().back(), SFX_SHORT_WHISTLE);

    step({K_S}); // no trip left: the cursor moves down, then the refusal ticks
    EXPECT_STREQ(g_career.status[0], "NO YOUTH SCOUT TRIPS LEFT THIS SEASON!");
    EXPECT_EQ(heard_ids(), (std::vector<int>{SFX_UI_TICK, SFX_UI_TICK}));
}

// The rating on the hub's header is the starting eleven's: a weaker bench
// player swapped in on this screen, or brought in by the hub's A, lowers it
// at once.
TEST_F(CareerSquad, SwapIntoTheElevenShowsTheNewRatingOnTheHub)
{
    fixture_rated_squad(own);
    own->players[3].role = 1;
    own->players[14].role = 1;
    char header[64];
    snprintf(header, sizeof(header), "%.14s (%d) | BOSS", own->name, RATED_XI_ONE_BENCH_OVR);
    for (int i = 0; i < 3; i++)
        step({K_DOWN});
    step({K_ENTER});
    step({K_RIGHT}); // to the bench, slot 12
    for (int i = 0; i < 3; i++)
        step({K_DOWN});
    ASSERT_EQ(g_swap_first, 3);
    ASSERT_EQ(g_squad_cursor, 14);
    step({K_ENTER});
    step({K_ESC});
    ASSERT_EQ(g_screen_id, SCREEN_CAREER_HUB);
    step();
    EXPECT_TRUE(text_drawn_at(canvas, 24, 4, header, 121)) << header;

    // Back to the strong eleven, then an injured starter: the hub's A brings
    // in the only bench player who can play.
    swap_squad_slots(&g_career, 3, 14);
    ASSERT_EQ((int)own->ovr, RATED_XI_OVR);
    for (int s = 0; s < 20; s++)
    {
        own->players[s].condition = 100;
        own->players[s].ban = 0;
        own->players[s].injury = s >= 11 && s != 15 ? 3 : 0;
    }
    own->players[7].role = 2;
    own->players[15].role = 2;
    own->players[7].injury = 2;
    step();
    snprintf(header, sizeof(header), "%.14s (%d) | BOSS", own->name, RATED_XI_OVR);
    EXPECT_TRUE(text_drawn_at(canvas, 24, 4, header, 121)) << header;
    step({K_A});
    step();
    EXPECT_EQ(own->players[7].injury, 0);
    snprintf(header, sizeof(header), "%.14s (%d) | BOSS", own->name, RATED_XI_ONE_BENCH_OVR);
    EXPECT_TRUE(text_drawn_at(canvas, 24, 4, header, 121)) << header;
}
