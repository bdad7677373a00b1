// highlights_archive_test.cpp -- the archive over reel files written by two
// matches: the lists, the clip player, and deleting with confirmation.
#include "match_day_fixture.h"

class HighlightsArchive : public MatchDay
{
  protected:
    int32_t older_slot = -1; // three clips
    int32_t newer_slot = -1; // one clip

    void SetUp() override
    {
        MatchDay::SetUp();
        enter_friendly();
        capture_clip(HIGHLIGHT_GOAL, "FIRST");
        capture_clip(HIGHLIGHT_FOUL, "SECOND");
        capture_clip(HIGHLIGHT_CARD, "THIRD");
        older_slot = save_highlight_reel(&g_match);
        clear_match_highlights();
        g_highlight_slot = -1;
        enter_friendly();
        capture_clip(HIGHLIGHT_OFF, "ONLY");
        newer_slot = save_highlight_reel(&g_match);
        clear_match_highlights();
        g_highlight_slot = -1;
        ASSERT_GE(older_slot, 0);
        ASSERT_GE(newer_slot, 0);
        ASSERT_NE(older_slot, newer_slot);
        g_screen_id = SCREEN_MAIN_MENU;
    }

    // Frames of 0.05 s with keys held.
    void hold(std::initializer_list<int> keys, int frames)
    {
        for (int i = 0; i < frames; i++)
        {
            clear_keys();
            for (int k : keys)
                g_key_held[k] = 1;
            shell_frame_step(0.05f);
        }
        clear_keys();
    }

    float playhead() const
    {
        return g_clip_match.replay.playhead;
    }
};

TEST_F(HighlightsArchive, OpeningSelectsTheGivenReel)
{
    open_highlights_archive(SCREEN_MAIN_MENU, -1);
    EXPECT_EQ(g_screen_id, SCREEN_HIGHLIGHTS);
    EXPECT_EQ(g_reel_count, 2);
    EXPECT_EQ(g_reel_cursor, 0);
    EXPECT_EQ(g_clip_list_focus, 0);
    EXPECT_EQ(g_reel_list[0].slot, newer_slot); // newest first

    open_highlights_archive(SCREEN_FULL_TIME_REPORT, older_slot);
    EXPECT_EQ(g_reel_cursor, 1);
    EXPECT_EQ(g_clip_list_focus, 1);
    EXPECT_EQ(g_clip_speed, 1);

    open_highlights_archive(SCREEN_FULL_TIME_REPORT, 7); // no such reel
    EXPECT_EQ(g_reel_cursor, 0);
    EXPECT_EQ(g_clip_list_focus, 0);
    step({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_FULL_TIME_REPORT);
}

TEST_F(HighlightsArchive, ListKeys)
{
    open_highlights_archive(SCREEN_MAIN_MENU, -1);
    step({K_UP}); // wraps to the older reel
    EXPECT_EQ(g_reel_cursor, 1);
    step({K_TAB});
    EXPECT_EQ(g_clip_list_focus, 1);
    step({K_UP}); // play-all row, three clips: wraps to row 3
    EXPECT_EQ(g_clip_cursor, 3);
    step({K_DOWN});
    EXPECT_EQ(g_clip_cursor, 0);
    step({K_RIGHT});
    EXPECT_EQ(g_clip_list_focus, 0);
    step({K_A});
    EXPECT_EQ(g_clip_list_focus, 1);
    step({K_DOWN});
    step({K_LEFT});
    EXPECT_EQ(g_clip_list_focus, 0);
    step({K_DOWN}); // a move on the reel list starts its clip list over
    EXPECT_EQ(g_reel_cursor, 0);
    EXPECT_EQ(g_clip_cursor, 0);
    step({K_ENTER}); // FIRE on the reel list focuses its clips
    EXPECT_EQ(g_clip_list_focus, 1);
    EXPECT_EQ(g_clip_player_active, 0);
}

TEST_F(HighlightsArchive, PlayAllWatchScrubAndStep)
{
    open_highlights_archive(SCREEN_MAIN_MENU, older_slot);
    step({K_ENTER}); // the play-all row
    ASSERT_EQ(g_clip_player_active, 1);
    EXPECT_EQ(g_clip_index, 0);
    EXPECT_EQ(g_clip_play_all, 1);
    EXPECT_EQ(g_loaded_reel.slot, older_slot);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, SFX_SHORT_WHISTLE);
    const int32_t frames = g_clip_match.replay.window_length;
    ASSERT_GE(frames, 8);

    // At speed 1 the clip runs at 11 frames a second.
    hold({}, 10);
    EXPECT_NEAR(playhead(), 5.5f, 1e-3f);
    EXPECT_FLOAT_EQ(g_clip_match.replay.speed, 0.55f);

    // Scrubbing pauses; Space resumes from the scrubbed frame.
    hold({K_RIGHT}, 5);
    EXPECT_NEAR(playhead(), 11.5f, 1e-3f);
    EXPECT_EQ(g_clip_paused, 1);
    hold({}, 5);
    EXPECT_NEAR(playhead(), 11.5f, 1e-3f);
    hold({K_A}, 40);
    EXPECT_EQ(playhead(), 0.0f);
    step({K_SPACE});
    EXPECT_EQ(g_clip_paused, 0);

    // Playing all: the end of a clip starts the next, the last one loops.
    hold({}, 200);
    EXPECT_EQ(g_clip_index, 2);
    EXPECT_EQ(g_clip_player_active, 1);

    // Speeds: S to 2 (real time), Up wraps to 0.
    step({K_S});
    EXPECT_EQ(g_clip_speed, 2);
    step({K_UP});
    EXPECT_EQ(g_clip_speed, 0);
    hold({}, 1);
    EXPECT_FLOAT_EQ(g_clip_match.replay.speed, 0.25f);

    // N on the last clip wraps to the first, P back to the last.
    step({K_N});
    EXPECT_EQ(g_clip_index, 0);
    EXPECT_EQ(g_clip_play_all, 1);
    step({K_P});
    EXPECT_EQ(g_clip_index, 2);

    step({K_ESC});
    EXPECT_EQ(g_clip_player_active, 0);
    EXPECT_EQ(g_screen_id, SCREEN_HIGHLIGHTS);
}

TEST_F(HighlightsArchive, SingleClipLoops)
{
    open_highlights_archive(SCREEN_MAIN_MENU, older_slot);
    step({K_DOWN});
    step({K_DOWN}); // the second clip alone
    step({K_ENTER});
    ASSERT_EQ(g_clip_player_active, 1);
    EXPECT_EQ(g_clip_index, 1);
    EXPECT_EQ(g_clip_play_all, 0);
    hold({}, 200);
    EXPECT_EQ(g_clip_index, 1);
    EXPECT_LT(playhead(), (float)g_clip_match.replay.window_length - 1.0f);
}

TEST_F(HighlightsArchive, DeleteNeedsASecondKey)
{
    open_highlights_archive(SCREEN_MAIN_MENU, -1);
    // D, then any other key: nothing is deleted and that key does nothing more.
    step({K_D});
    EXPECT_EQ(g_archive_delete_armed, 1);
    EXPECT_STRNE(g_highlights_message, "");
    step({K_DOWN});
    EXPECT_EQ(g_archive_delete_armed, 0);
    EXPECT_EQ(g_reel_cursor, 0);
    EXPECT_STREQ(g_highlights_message, "");
    EXPECT_TRUE(reel_file(newer_slot));
    // Frames without a key keep the question open.
    step({K_D});
    step();
    step();
    EXPECT_EQ(g_archive_delete_armed, 1);
    step({K_D});
    EXPECT_FALSE(reel_file(newer_slot));
    EXPECT_TRUE(reel_file(older_slot));
    EXPECT_STREQ(g_highlights_message, "DELETED HIGHLIGHT REEL!");
    EXPECT_EQ(g_reel_count, 1);
    EXPECT_EQ(g_reel_cursor, 0);

    // The reel loaded in the player is freed before its file goes; FIRE
    // confirms as well. The empty list gives the focus back to the reels.
    step({K_TAB});
    step({K_ENTER});
    ASSERT_EQ(g_clip_player_active, 1);
    step({K_ESC});
    ASSERT_EQ(g_loaded_reel.loaded, 1);
    step({K_D});
    step({K_ENTER});
    EXPECT_FALSE(reel_file(older_slot));
    EXPECT_EQ(g_loaded_reel.loaded, 0);
    EXPECT_EQ(g_reel_count, 0);
    EXPECT_EQ(g_clip_list_focus, 0);
    // With no reels only Esc acts.
    step({K_D});
    EXPECT_EQ(g_archive_delete_armed, 0);
    step({K_ESC});
    EXPECT_EQ(g_screen_id, SCREEN_MAIN_MENU);
}

TEST_F(HighlightsArchive, ReelThatCannotBeLoadedKeepsTheList)
{
    // The file goes after the listing: the player cannot load it.
    open_highlights_archive(SCREEN_MAIN_MENU, newer_slot);
    ASSERT_EQ(g_reel_count, 2);
    char path[64];
    snprintf(path, sizeof(path), "ASSTS/KVDB/HGL_%d.SAV", newer_slot);
    ASSERT_EQ(remove(path), 0);
    step({K_ENTER});
    EXPECT_EQ(g_clip_player_active, 0);
    EXPECT_EQ(g_screen_id, SCREEN_HIGHLIGHTS);
    EXPECT_STREQ(g_highlights_message, "FAILED TO LOAD HIGHLIGHT FILE!");
    step({K_DOWN});
    EXPECT_STREQ(g_highlights_message, "");
}
