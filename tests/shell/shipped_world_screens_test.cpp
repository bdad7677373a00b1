// The shipped world, as the build writes it into the data folder, is the
// size the screens announce: the loading screen's "211 Nations / 440 Leagues
// / 5357 Clubs", the credits' "211 NATIONS | 440 LEAGUES" and the trailer's
// "211 FIFA NATIONS". Read off the atlas and the credits as drawn.
#include "front_fixture.h"
#include "shell/atlas.h"
#include "world/world_db.h"

enum
{
    K_3 = 4,
};

class ShippedWorld : public FrontTest
{
  protected:
    void SetUp() override
    {
        FrontTest::SetUp();
        const std::string path = std::string(KORVELL_BINARY_DIR) + "/ASSTS/KVDB/WORLD.KDB";
        ASSERT_EQ(load_world(&g_world_db, path.c_str()), 1);
        g_screen_id = SCREEN_MAIN_MENU;
    }
};

TEST_F(ShippedWorld, AtlasRanksTwoHundredElevenNationsOverFourHundredFortyLeagues)
{
    frame({K_W});
    ASSERT_EQ(g_screen_id, SCREEN_COMPETITIONS_ATLAS);
    frame();
    // The league tables count the leagues: "[1/440]" after league 0's name.
    const League& lg = g_world_db.leagues[0];
    char header[96];
    snprintf(header, sizeof(header), "< T%d %.16s (%.8s) > [1/440]", (int)lg.tier, lg.name,
             g_world_db.nations[lg.nation].name);
    EXPECT_TRUE(shows_text(12, 44, header, 1, 121, 227));

    frame({K_3});
    ASSERT_EQ(g_atlas_category, 2);
    EXPECT_TRUE(shows_text(12, 45, "FIFA WORLD INTERNATIONAL RANKINGS (211)", 1, 121, 227));
    // The last side ranked is number 211, and nothing follows it.
    for (int i = 0; i < 210; i++)
        frame({K_DOWN});
    EXPECT_EQ(g_atlas_cursor, 210);
    EXPECT_EQ(count(302, 198, 306, 202, 121), 0) << "no 'v': no rows below";
    frame({K_DOWN});
    EXPECT_EQ(g_atlas_cursor, 0) << "the ranking wraps after 211";
}

TEST_F(ShippedWorld, CreditsCountFiveThousandThreeHundredFiftySevenTeams)
{
    frame({K_C});
    ASSERT_EQ(g_screen_id, SCREEN_CREDITS);
    frame();
    EXPECT_TRUE(
        shows_text(12, 51, "211 NATIONS | 440 LEAGUES | 5357 TEAMS | 107140 PL", 1, 125, 227));
}
