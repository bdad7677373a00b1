// The manager save slots: a career saved, the program back at the menu, the
// career loaded again with the hub as it was; empty and damaged slots; when
// the slot files are read.
#include "career_screens_fixture.h"

#include <fstream>

#include "file_opens.h"
#include "shell/context.h"
#include "world/career_save.h"

TEST_F(CareerScreens, SaveQuitToMenuAndLoadBackShowsTheSameHub)
{
    start_on_hub();
    // Some life in the career first.
    step({K_Q});
    while (g_screen_id == SCREEN_PRESS_ROOM)
        step({K_ENTER});
    step({K_T});
    g_hub_cursor = 0;
    step();
    const std::vector<uint8_t> hub_before = picture();
    const CareerState career_before = g_career;

    // F5, down to slot 2, FIRE saves.
    step({K_F5});
    ASSERT_EQ(g_screen_id, SCREEN_MANAGER_SLOTS);
    EXPECT_EQ(g_slots_save_mode, 1);
    step({K_DOWN});
    EXPECT_EQ(g_save_slot, 1);
    step({K_ENTER});
    EXPECT_STREQ(g_slots_message, "CAREER SAVED TO SLOT 2 (CAR_1.SAV)!");
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_CHEER});
    EXPECT_EQ(g_car_slot_headers[1].valid, 1);
    // The box shows the new summary at once.
    char line[64];
    snprintf(line, sizeof(line), "SLOT 2: %.12s - %.14s", g_career.manager_name,
             g_world_db.clubs[g_career.own_club].name);
    EXPECT_TRUE(text_drawn_at(canvas, 16, 28 + 39 + 6, line, 121)) << line;
    EXPECT_TRUE(text_drawn_at(canvas, 16, 35, "SLOT 1 (CAR_0.SAV)", 247));

    // Back to the hub, then out to the title through the dialog.
    step({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_CAREER_HUB);
    step({K_ESC});
    step({K_DOWN});
    step({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_MAIN_MENU);
    EXPECT_EQ(g_career.active, 0);
    memset(&g_career, 0, sizeof(g_career));
    g_save_slot = 0;
    g_hub_cursor = 5; // screen state left from elsewhere: a load resets it
    g_market_cursor = 3;

    // The menu's career entry finds the save; L opens the slots to load.
    open_career_setup();
    EXPECT_EQ(g_any_career_save, 1);
    step({K_DOWN});
    step();
    EXPECT_TRUE(text_drawn_at(canvas, 14, 200, "SAVED CAREERS FOUND! PRESS (L) FOR SLOTS", 50));
    step({K_L});
    ASSERT_EQ(g_screen_id, SCREEN_MANAGER_SLOTS);
    EXPECT_EQ(g_slots_save_mode, 0);
    EXPECT_EQ(g_slots_return_screen, SCREEN_CAREER_SETUP);
    step({K_DOWN});
    step({K_SPACE});
    ASSERT_EQ(g_screen_id, SCREEN_CAREER_HUB);
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_SHORT_WHISTLE});
    EXPECT_EQ(g_career.active, 1);
    EXPECT_EQ(memcmp(&career_before, &g_career, sizeof(CareerState)), 0);
    EXPECT_EQ(g_market_cursor, 0);
    EXPECT_EQ(hub_before, picture()) << "the hub shows the same state";
}

TEST_F(CareerScreens, EmptyAndDamagedSlots)
{
    start_on_hub();
    ASSERT_EQ(g_save_slot, 0);
    ASSERT_TRUE(save_career(&g_career)); // a good file to damage
    std::ifstream in("ASSTS/KVDB/CAR_0.SAV", std::ios::binary);
    std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(good.size(), 128u);
    auto write = [](const char* path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), (std::streamsize)bytes.size());
    };
    write("ASSTS/KVDB/CAR_0.SAV", good.substr(0, 100)); // short
    std::string foreign = good;
    foreign[0] ^= 0x55;
    write("ASSTS/KVDB/CAR_1.SAV", foreign); // another magic
    std::string version = good;
    version[4] = 8;
    write("ASSTS/KVDB/CAR_3.SAV", version); // another version

    open_manager_slots(0, SCREEN_CAREER_SETUP);
    step();
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(g_car_slot_headers[i].valid, 0) << i;
        EXPECT_TRUE(text_drawn_at(canvas, 16, 28 + 39 * i + 19, "[ EMPTY CAREER SLOT ]", 240)) << i;
    }
    // Up from slot 1 selects slot 4; loading the empty third slot stays here.
    step({K_UP});
    EXPECT_EQ(g_save_slot, 3);
    step({K_UP});
    step({K_ENTER});
    EXPECT_EQ(g_screen_id, SCREEN_MANAGER_SLOTS);
    EXPECT_STREQ(g_slots_message, "SLOT 3 IS EMPTY OR INVALID!");
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(text_drawn_at(canvas, 16, 197, "SLOT 3 IS EMPTY OR INVALID!", 50));
    step({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_CAREER_SETUP);
    EXPECT_EQ(g_any_career_save, 0);
}

TEST_F(CareerScreens, SlotTextStaysWithinItsField)
{
    // A header whose names fill their fields to the last byte.
    start_on_hub();
    ASSERT_TRUE(save_career(&g_career));
    std::fstream f("ASSTS/KVDB/CAR_0.SAV", std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(48);
    const std::string full(80, 'W'); // manager, club and league names, no NUL
    f.write(full.data(), (std::streamsize)full.size());
    f.close();
    open_manager_slots(1, SCREEN_CAREER_HUB);
    step();
    EXPECT_EQ(g_car_slot_headers[0].valid, 1);
    EXPECT_TRUE(text_drawn_at(canvas, 16, 34, "SLOT 1: WWWWWWWWWWWW - WWWWWWWWWWWWWW", 121));
    EXPECT_TRUE(text_drawn_at(canvas, 16, 53, "WWWWWWWWWWWWWWWWWWWWWWWW [OK]", 50));
}

// The slot files are read as the screen opens and after a successful save,
// each once; never while the screen is up, whatever happens on disk.
TEST_F(CareerScreens, SlotFilesAreReadAsTheScreenOpensAndAfterASaveOnly)
{
    start_on_hub();
    g_save_slot = 3;
    ASSERT_TRUE(save_career(&g_career));
    std::ifstream in("ASSTS/KVDB/CAR_3.SAV", std::ios::binary);
    std::string renamed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(renamed.size(), 128u);
    memcpy(&renamed[48], "OTTO", 5); // the manager's name in the header
    g_save_slot = 0;

    FileOpens opens("ASSTS/KVDB");
    ASSERT_GE(opens.fd, 0);
    step({K_F5});
    ASSERT_EQ(g_screen_id, SCREEN_MANAGER_SLOTS);
    EXPECT_EQ(opens.take()["CAR_3.SAV"], 1) << "each slot file is read once as the screen opens";
    EXPECT_STREQ(g_car_slot_headers[3].manager_name, "BOSS");

    // Another career appears in slot 4 while the screen is up: frames and
    // keys neither read it nor show it.
    {
        std::ofstream out("ASSTS/KVDB/CAR_3.SAV", std::ios::binary);
        out.write(renamed.data(), (std::streamsize)renamed.size());
    }
    opens.take();
    linger();
    EXPECT_TRUE(opens.take().empty());
    EXPECT_STREQ(g_car_slot_headers[3].manager_name, "BOSS");
    char line[64];
    snprintf(line, sizeof(line), "SLOT 4: BOSS - %.14s", g_world_db.clubs[g_career.own_club].name);
    EXPECT_TRUE(text_drawn_at(canvas, 16, 28 + 39 * 3 + 6, line, 255)) << line;

    // A save into slot 1 reads the four slots again, and slot 4 shows it.
    ASSERT_EQ(g_save_slot, 0);
    step({K_ENTER});
    EXPECT_STREQ(g_slots_message, "CAREER SAVED TO SLOT 1 (CAR_0.SAV)!");
    EXPECT_EQ(opens.take()["CAR_3.SAV"], 1);
    EXPECT_STREQ(g_car_slot_headers[3].manager_name, "OTTO");

    // The career set-up asks once, as it opens, whether a save exists.
    open_career_setup();
    EXPECT_EQ(g_any_career_save, 1);
    opens.take();
    linger();
    EXPECT_TRUE(opens.take().empty());
}
