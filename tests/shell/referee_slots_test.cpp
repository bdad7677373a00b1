// The referee save slots: a career saved from the hub, the program back at
// the title, the career loaded again from the mode menu; empty, damaged and
// overfull slot files; when the slot files are read.
#include <string>

#include "file_opens.h"
#include "referee_screens_fixture.h"

static void write_file(const char* path, const void* bytes, size_t size)
{
    FILE* f = fopen(path, "wb");
    ASSERT_NE(f, nullptr) << path;
    ASSERT_EQ(fwrite(bytes, 1, size, f), size);
    fclose(f);
}

// A slot header that passes the test, with the given text fields.
static RefSaveHeader slot_header(const char* name, const char* code, int season)
{
    RefSaveHeader h;
    memset(&h, 0, sizeof(h));
    h.magic = REF_CAREER_MAGIC;
    h.version = REF_SAVE_VERSION;
    h.season = season;
    h.home_points = 321;
    h.career_matches = 40;
    h.average_x10 = 68;
    h.badge = 1;
    h.world_points = 150;
    memcpy(h.name, name, strnlen(name, sizeof(h.name)));
    memcpy(h.region_code, code, strnlen(code, sizeof(h.region_code)));
    return h;
}

TEST_F(RefereeScreens, SaveQuitAndLoadBackFromTheModeMenu)
{
    start_referee_on_hub();
    RefCareer* c = &g_ref_career;
    c->points[0] = 164;
    c->career_matches = 6;
    c->grade_sum = 44.4f; // 7.4
    c->world_points = 35;
    g_world_db.clubs[5].players[3].condition = 61;
    g_ref_hub_cursor = 2;
    step();
    const std::vector<uint8_t> hub_before = picture();
    const RefCareer career_before = *c;

    // The hub's slots entry, down to slot 2, FIRE saves.
    g_ref_hub_cursor = 4;
    step({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_REFEREE_SLOTS);
    EXPECT_TRUE(styled_text_at(canvas, 14, 7, "REFEREE SAVE / LOAD SLOTS", 2, 121));
    EXPECT_TRUE(styled_text_at(canvas, 16, 197, "SELECT SLOT: ENTER TO SAVE OR L TO LOAD", 1, 125));
    EXPECT_TRUE(styled_text_at(canvas, 16, 35, "SLOT 1 (REF_0.SAV)", 1, 121));
    EXPECT_TRUE(styled_text_at(canvas, 16, 47, "[ EMPTY REFEREE SLOT ]", 1, 240));
    step({K_DOWN});
    EXPECT_EQ(g_save_slot, 1);
    step({K_ENTER});
    EXPECT_STREQ(g_slots_message, "REF CAREER SAVED TO SLOT 2 (REF_1.SAV)!");
    EXPECT_TRUE(styled_text_at(canvas, 16, 197, "REF CAREER SAVED TO SLOT 2 (REF_1.SAV)!", 1, 50));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, SFX_CHEER);
    EXPECT_NEAR(heard[0].volume, 0.45f, 0.01f);
    EXPECT_EQ(access("ASSTS/KVDB/REF_1.SAV", F_OK), 0);
    // The slot's summary is there at once.
    EXPECT_TRUE(styled_text_at(canvas, 16, 73, "SLOT 2: VARLEN | R0 (S1)", 1, 121));
    EXPECT_TRUE(styled_text_at(canvas, 16, 83, "PTS:164  MATCHES:6  AVG:7.4/10", 1, 125));
    EXPECT_TRUE(styled_text_at(canvas, 16, 92, "FIFA:LOCKED (35 PTS) [OK]", 1, 50));
    EXPECT_TRUE(styled_text_at(canvas, 16, 35, "SLOT 1 (REF_0.SAV)", 1, 247));

    // Back to the hub, then out to the title.
    step({K_ESC});
    ASSERT_EQ(g_screen_id, SCREEN_REFEREE_HUB);
    step({K_ESC});
    step({K_DOWN});
    step({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_MAIN_MENU);
    memset(c, 0, sizeof(*c));
    reset_player_condition(&g_world_db);
    g_save_slot = 0;

    // The menu's referee entry finds the save; load from slot 2.
    open_referee_mode();
    EXPECT_EQ(g_any_referee_save, 1);
    step();
    EXPECT_TRUE(styled_text_at(canvas, 72, 164, "LOAD REFEREE CAREER", 2, 255));
    step({K_DOWN});
    step({K_DOWN});
    step({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_REFEREE_SLOTS);
    EXPECT_TRUE(styled_text_at(canvas, 14, 7, "LOAD REFEREE CAREER", 2, 121));
    EXPECT_TRUE(styled_text_at(canvas, 8, 226, "UP/DN:SLOT  ENTER/FIRE:LOAD  ESC:BACK", 1, 121));
    step({K_DOWN});
    g_ref_hub_cursor = 2;
    step({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_REFEREE_HUB);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, SFX_SHORT_WHISTLE);
    EXPECT_NEAR(heard[0].volume, 0.55f, 0.01f);
    EXPECT_EQ(g_ref_hub_cursor, 0) << "a load puts the hub on its first entry";
    EXPECT_EQ(memcmp(c, &career_before, sizeof(RefCareer)), 0);
    EXPECT_EQ(g_world_db.clubs[5].players[3].condition, 61);
    g_ref_hub_cursor = 2;
    step();
    EXPECT_TRUE(picture() == hub_before) << "the hub as it was";
}

TEST_F(RefereeScreens, SlotKeysInBothModes)
{
    start_referee_on_hub();
    open_referee_slots(1, SCREEN_REFEREE_HUB);
    // Wraps both ways.
    g_save_slot = 0;
    step({K_UP});
    EXPECT_EQ(g_save_slot, 3);
    step({K_S});
    EXPECT_EQ(g_save_slot, 0);
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_UI_TICK});
    // Save mode: L loads; an empty slot only sets the message.
    g_save_slot = 2;
    const RefCareer before = g_ref_career;
    step({K_L});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_SLOTS);
    EXPECT_STREQ(g_slots_message, "SLOT 3 IS EMPTY OR INVALID!");
    EXPECT_EQ(memcmp(&g_ref_career, &before, sizeof(RefCareer)), 0);
    // A save there, then L loads it.
    step({K_ENTER});
    g_ref_career.trust = 11;
    step({K_L});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_HUB);
    EXPECT_EQ(g_ref_career.trust, before.trust);
    // Load mode: FIRE and L both load.
    for (int key : std::initializer_list<int>{K_ENTER, K_L})
    {
        open_referee_slots(0, SCREEN_REFEREE_MODE);
        g_ref_career.trust = 12;
        step({key});
        EXPECT_EQ(g_screen_id, SCREEN_REFEREE_HUB) << key;
        EXPECT_EQ(g_ref_career.trust, before.trust);
    }
    // Esc goes back where the slots were opened from.
    open_referee_slots(0, SCREEN_REFEREE_CAREER_SETUP);
    step({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_REFEREE_CAREER_SETUP);
    EXPECT_EQ(g_any_referee_save, 1);
}

TEST_F(RefereeScreens, DamagedSlotFilesShowAsEmpty)
{
    RefSaveHeader good = slot_header("OK", "R2", 4);
    RefSaveHeader old = good;
    old.version = 6;
    RefSaveHeader foreign = good;
    foreign.magic = 0x4B564339u; // a manager save's magic
    write_file("ASSTS/KVDB/REF_0.SAV", &old, sizeof(old));
    write_file("ASSTS/KVDB/REF_1.SAV", &foreign, sizeof(foreign));
    write_file("ASSTS/KVDB/REF_2.SAV", &good, 60); // short
    open_referee_slots(0, SCREEN_REFEREE_MODE);
    EXPECT_EQ(g_any_referee_save, 0);
    step();
    for (int i = 0; i < 3; i++)
    {
        char line[32];
        snprintf(line, sizeof(line), "SLOT %d (REF_%d.SAV)", i + 1, i);
        EXPECT_TRUE(styled_text_at(canvas, 16, 35 + 39 * i, line, 1, i == 0 ? 121 : 247)) << i;
        EXPECT_TRUE(styled_text_at(canvas, 16, 47 + 39 * i, "[ EMPTY REFEREE SLOT ]", 1, 240));
    }
    step({K_ENTER});
    EXPECT_TRUE(styled_text_at(canvas, 16, 197, "SLOT 1 IS EMPTY OR INVALID!", 1, 50));
}

TEST_F(RefereeScreens, SlotTextsStayInsideTheirFields)
{
    // Every text field full to its last byte, no terminator anywhere.
    RefSaveHeader h = slot_header("ABCDEFGHIJKLMNOPQRST", "WXYZWXYZ", 12);
    memset(h.licence, 'Q', sizeof(h.licence));
    write_file("ASSTS/KVDB/REF_3.SAV", &h, sizeof(h));
    RefSaveHeader empty_name = slot_header("", "R1", 2);
    write_file("ASSTS/KVDB/REF_0.SAV", &empty_name, sizeof(empty_name));
    open_referee_slots(1, SCREEN_REFEREE_HUB);
    g_save_slot = 3;
    step();
    EXPECT_TRUE(styled_text_at(canvas, 16, 151, "SLOT 4: ABCDEFGHIJK | WXYZWXY (S12)", 1, 121));
    EXPECT_EQ(count(16 + 5 * 35, 151, 309, 155, 121), 0) << "nothing after the line";
    EXPECT_TRUE(styled_text_at(canvas, 16, 161, "PTS:321  MATCHES:40  AVG:6.8/10", 1, 125));
    EXPECT_TRUE(styled_text_at(canvas, 16, 170, "FIFA:BADGED (150 PTS) [OK]", 1, 50));
    EXPECT_TRUE(styled_text_at(canvas, 16, 34, "SLOT 1: REFEREE | R1 (S2)", 1, 255));
}

// The slot files are read as the screen opens and after a successful save,
// each once; never while the screen or the mode menu is up.
TEST_F(RefereeScreens, SlotFilesAreReadAsTheScreenOpensAndAfterASaveOnly)
{
    start_referee_on_hub();
    g_save_slot = 3;
    ASSERT_EQ(save_referee_career(&g_ref_career), 1);
    g_save_slot = 0;
    const RefSaveHeader renamed = slot_header("OTTO", "UEFA", 9);

    FileOpens opens("ASSTS/KVDB");
    ASSERT_GE(opens.fd, 0);
    g_ref_hub_cursor = 4;
    step({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_REFEREE_SLOTS);
    EXPECT_EQ(opens.take()["REF_3.SAV"], 1) << "each slot file is read once as the screen opens";
    EXPECT_STREQ(g_ref_slot_headers[3].name, "VARLEN");

    // Another career's header in slot 4 while the screen is up: frames and
    // keys neither read it nor show it.
    write_file("ASSTS/KVDB/REF_3.SAV", &renamed, sizeof(renamed));
    opens.take();
    linger();
    EXPECT_TRUE(opens.take().empty());
    EXPECT_STREQ(g_ref_slot_headers[3].name, "VARLEN");
    EXPECT_TRUE(styled_text_at(canvas, 16, 28 + 39 * 3 + 6, "SLOT 4: VARLEN", 1, 255));

    // A save into slot 1 reads the four slots again, and slot 4 shows it.
    ASSERT_EQ(g_save_slot, 0);
    step({K_ENTER});
    EXPECT_STREQ(g_slots_message, "REF CAREER SAVED TO SLOT 1 (REF_0.SAV)!");
    EXPECT_EQ(opens.take()["REF_3.SAV"], 1);
    EXPECT_STREQ(g_ref_slot_headers[3].name, "OTTO");

    // The mode menu asks once, as it opens, whether a save exists.
    open_referee_mode();
    EXPECT_EQ(g_any_referee_save, 1);
    opens.take();
    linger();
    EXPECT_TRUE(opens.take().empty());
}
