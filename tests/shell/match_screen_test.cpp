// match_screen_test.cpp -- a friendly played on the match screen from the
// walk-out to the full-time report, and the screen's controls one by one.
#include "match_day_fixture.h"

#include "shell/context.h"

class MatchScreen : public MatchDay
{
};

TEST_F(MatchScreen, WholeFriendlyFromKickOffToRematch)
{
    enter_friendly();
    g_last_reel = 4; // a reel of an earlier match must not reach this report

    // FIRE early in the walk-out is ignored; later it kicks off with a tick.
    step({K_ENTER});
    EXPECT_EQ(g_match.phase, PHASE_WALK_OUT);
    kick_off();
    EXPECT_STREQ(g_match.banner, "KICK OFF");
    EXPECT_STREQ(g_match.banner_sub, g_match.teams[0].name);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, SFX_UI_TICK);
    EXPECT_NEAR(heard[0].volume, 0.35f, 1e-3f);

    // Esc pauses: the match stands still; FIRE resumes it.
    ASSERT_TRUE(run_until_phase(PHASE_PLAY, 200));
    step({K_ESC});
    EXPECT_EQ(g_paused, 1);
    const float clock = g_match.clock;
    const float ball_y = g_match.ball.y;
    for (int i = 0; i < 30; i++)
        step();
    EXPECT_EQ(g_match.clock, clock);
    EXPECT_EQ(g_match.ball.y, ball_y);
    step({K_SPACE});
    EXPECT_EQ(g_paused, 0);
    for (int i = 0; i < 10; i++)
        step();
    EXPECT_GT(g_match.clock, clock);

    // F1 changes the home formation, F4 the user's mentality.
    const int32_t formation = g_match.teams[0].formation;
    const int32_t mentality = g_match.teams[0].mentality;
    step({K_F1});
    EXPECT_EQ(g_match.teams[0].formation, (formation + 1) % 5);
    step({K_F4});
    EXPECT_EQ(g_match.teams[0].mentality, (mentality + 1) % 5);
    EXPECT_EQ(g_match.teams[1].formation, 1); // a computer side is not the user's
    step({K_F2});
    EXPECT_EQ(g_match.teams[1].formation, 1);

    // A substitution through the bench, in play: queued for the next stoppage.
    step({K_F3});
    ASSERT_EQ(g_bench_panel_open, 1);
    EXPECT_EQ(g_paused, 1);
    EXPECT_EQ(g_bench_column, 0);
    EXPECT_EQ(g_pitch_cursor, 1);
    step({K_DOWN});
    step({K_DOWN});
    EXPECT_EQ(g_pitch_cursor, 3);
    step({K_ENTER});
    EXPECT_EQ(g_bench_column, 1);
    step({K_DOWN});
    EXPECT_EQ(g_bench_cursor, 1);
    step({K_ENTER});
    EXPECT_STREQ(g_bench_message, "QUEUED FOR NEXT OUT-OF-PLAY! (ESC:PLAY)");
    EXPECT_EQ(g_match.teams[0].sub_queue_count, 1);
    step({K_ESC});
    EXPECT_EQ(g_bench_panel_open, 0);
    EXPECT_EQ(g_paused, 0);

    // A clip in the middle of the match is saved at once as this match's reel.
    capture_clip(HIGHLIGHT_FOUL, "EARLY FOUL");
    step();
    ASSERT_GE(g_last_reel, 0);
    const int32_t reel = g_last_reel;
    EXPECT_TRUE(reel_file(reel));

    // Play on to the end: the post-match scene runs out into the report.
    ASSERT_TRUE(run_until_phase(PHASE_POST_MATCH, 5000));
    const int32_t clips = g_highlight_count + 1; // goals of the match made clips too
    capture_clip(HIGHLIGHT_CARD, "LATE CARD");
    ASSERT_EQ(g_highlight_count, clips);
    while (g_screen_id == SCREEN_MATCH && g_match.phase == PHASE_POST_MATCH)
        frame({}, 0.05f);
    ASSERT_EQ(g_screen_id, SCREEN_FULL_TIME_REPORT);
    EXPECT_EQ(g_match.phase, PHASE_FINISHED);
    EXPECT_EQ(g_last_reel, reel);
    ASSERT_EQ(list_highlight_reels(), 1);
    EXPECT_EQ(g_reel_list[0].slot, reel);
    EXPECT_EQ(g_reel_list[0].clip_count, clips); // the late clip reached the file too

    // The report, then H to the archive on this reel and back.
    step();
    EXPECT_TRUE(styled_text_at(canvas, 100, 49, 2, "FULL TIME REPORT", 121));
    char line[64];
    snprintf(line, sizeof(line), "SAVED %d HIGHLIGHTS  |  H:WATCH REEL", clips);
    EXPECT_TRUE(styled_text_at(canvas, 52, 200, 1, line, 50));
    step({K_H});
    ASSERT_EQ(g_screen_id, SCREEN_HIGHLIGHTS);
    EXPECT_EQ(g_clip_list_focus, 1);
    EXPECT_EQ(g_reel_list[g_reel_cursor].slot, reel);
    step({K_ESC});
    ASSERT_EQ(g_screen_id, SCREEN_FULL_TIME_REPORT);

    // FIRE: a rematch between the set-up's sides, from its own walk-out.
    step({K_ENTER});
    ASSERT_EQ(g_screen_id, SCREEN_MATCH);
    EXPECT_EQ(g_match.phase, PHASE_WALK_OUT);
    EXPECT_EQ(g_match.teams[0].club, HOME_CLUB);
    EXPECT_EQ(g_match.teams[1].club, AWAY_CLUB);
    EXPECT_EQ(g_match.teams[0].goals + g_match.teams[1].goals, 0);
    EXPECT_EQ(g_match.length_minutes, 3);
    for (const Heard& h : heard) // the crowd greets the walk-out; the report adds no tick
        EXPECT_NE(h.id, SFX_UI_TICK);
}

// A reel that cannot be written: a folder holds the name of every slot, so
// no slot is free and no reel can be replaced, for root too.
static void block_reel_slots(void)
{
    for (int s = 0; s < REEL_SLOTS; s++)
    {
        char path[64];
        snprintf(path, sizeof(path), "ASSTS/KVDB/HGL_%d.SAV", s);
        ASSERT_EQ(mkdir(path, 0755), 0) << path;
        strcat(path, "/held");
        FILE* f = fopen(path, "wb");
        ASSERT_NE(f, nullptr) << path;
        fclose(f);
    }
}

static void unblock_reel_slots(void)
{
    ASSERT_EQ(system("rm -rf ASSTS/KVDB/HGL_?.SAV"), 0);
}

static const char* const REEL_NOT_SAVED = "HIGHLIGHTS NOT SAVED! DISK FULL OR READ-ONLY";

TEST_F(MatchScreen, AReelThatCannotBeSavedIsToldOnceAndTriedAgainAfterTheNextClip)
{
    enter_friendly();
    kick_off();
    ASSERT_TRUE(run_until_phase(PHASE_PLAY, 200));
    block_reel_slots();

    capture_clip(HIGHLIGHT_FOUL, "EARLY FOUL");
    step();
    EXPECT_EQ(g_last_reel, -1);
    EXPECT_EQ(g_highlight_unsaved, 1);
    // The player is told over the match picture; the match goes on.
    EXPECT_TRUE(styled_text_at(canvas, 50, 66, 1, REEL_NOT_SAVED, 148));
    EXPECT_EQ(g_paused, 0);
    const float clock = g_match.clock;

    // The disk is writable again, but no clip has come since the failed try:
    // nothing is saved on the frames in between.
    unblock_reel_slots();
    const uint32_t captures = g_highlight_captures;
    for (int i = 0; i < 5; i++)
        step();
    ASSERT_EQ(g_highlight_captures, captures) << "the match made a clip of its own";
    EXPECT_GT(g_match.clock, clock);
    for (int s = 0; s < REEL_SLOTS; s++)
        EXPECT_FALSE(reel_file(s)) << "slot " << s << " written without a new clip";
    EXPECT_TRUE(styled_text_at(canvas, 50, 66, 1, REEL_NOT_SAVED, 148));

    // The notice goes after its few seconds, and a second failure in the
    // same match is not told again.
    block_reel_slots();
    for (int i = 0; i < 90 && g_screen_id == SCREEN_MATCH; i++)
        frame({}, 0.05f);
    ASSERT_EQ(g_screen_id, SCREEN_MATCH);
    EXPECT_FALSE(styled_text_at(canvas, 50, 66, 1, REEL_NOT_SAVED, 148));
    // Clips are saved from live play: each one below is taken in play.
    ASSERT_TRUE(run_until_phase(PHASE_PLAY, 400));
    capture_clip(HIGHLIGHT_CARD, "CARD");
    step();
    EXPECT_EQ(g_highlight_unsaved, 1);
    EXPECT_FALSE(styled_text_at(canvas, 50, 66, 1, REEL_NOT_SAVED, 148));

    // The next clip on a writable disk saves them all.
    ASSERT_TRUE(run_until_phase(PHASE_PLAY, 400));
    unblock_reel_slots();
    capture_clip(HIGHLIGHT_OFF, "LATE OFFSIDE");
    step();
    EXPECT_EQ(g_last_reel, 0);
    EXPECT_EQ(g_highlight_unsaved, 0);
    ASSERT_EQ(list_highlight_reels(), 1);
    EXPECT_EQ(g_reel_list[0].clip_count, g_highlight_count);
    EXPECT_GE(g_highlight_count, 3);

    // After a save that got through, the next failure is told again.
    ASSERT_TRUE(run_until_phase(PHASE_PLAY, 400));
    ASSERT_EQ(remove("ASSTS/KVDB/HGL_0.SAV"), 0);
    block_reel_slots();
    capture_clip(HIGHLIGHT_GOAL, "LAST GOAL");
    step();
    EXPECT_EQ(g_highlight_unsaved, 1);
    EXPECT_TRUE(styled_text_at(canvas, 50, 66, 1, REEL_NOT_SAVED, 148));

    step({K_ESC});
    step({K_Q});
    EXPECT_EQ(g_screen_id, SCREEN_FRIENDLY_SETUP);
}

// However a match ends, its notice goes with it: the next match starts
// without it, and is told of its own first failure.
TEST_F(MatchScreen, TheReelNoticeEndsWithItsMatch)
{
    struct Way
    {
        const char* what;
        bool full_time;
        int32_t screen;
    } ways[] = {
        {"left from the pause menu", false, SCREEN_FRIENDLY_SETUP},
        {"played to full time", true, SCREEN_FULL_TIME_REPORT},
    };
    block_reel_slots();
    for (const Way& w : ways)
    {
        enter_friendly();
        clear_match_highlights();
        kick_off();
        ASSERT_TRUE(run_until_phase(PHASE_PLAY, 200)) << w.what;
        capture_clip(HIGHLIGHT_FOUL, "FOUL");
        step();
        ASSERT_TRUE(styled_text_at(canvas, 50, 66, 1, REEL_NOT_SAVED, 148)) << w.what;

        // Ended well within the notice's few seconds.
        if (w.full_time)
        {
            g_match.phase = PHASE_FINISHED;
            g_match.banner_timer = 0.01f;
            step();
        }
        else
        {
            step({K_ESC});
            step({K_Q});
        }
        ASSERT_EQ(g_screen_id, w.screen) << w.what;

        enter_friendly();
        clear_match_highlights();
        step();
        EXPECT_FALSE(styled_text_at(canvas, 50, 66, 1, REEL_NOT_SAVED, 148)) << w.what;
        kick_off();
        ASSERT_TRUE(run_until_phase(PHASE_PLAY, 200)) << w.what;
        capture_clip(HIGHLIGHT_CARD, "CARD");
        step();
        EXPECT_TRUE(styled_text_at(canvas, 50, 66, 1, REEL_NOT_SAVED, 148))
            << w.what << ": the next match's first failure";
        step({K_ESC});
        step({K_Q});
        ASSERT_EQ(g_screen_id, SCREEN_FRIENDLY_SETUP) << w.what;
    }
}

TEST_F(MatchScreen, FullTimeReportSaysTheReelWasNotSaved)
{
    struct Case
    {
        bool blocked;
        const char* line;
        uint8_t colour;
    } cases[] = {
        {true, REEL_NOT_SAVED, 148},
        {false, "SAVED 1 HIGHLIGHTS  |  H:WATCH REEL", 50},
    };
    for (const Case& c : cases)
    {
        enter_friendly();
        clear_match_highlights();
        kick_off();
        if (c.blocked)
            block_reel_slots();
        else
            unblock_reel_slots();
        capture_clip(HIGHLIGHT_GOAL, "GOAL");
        g_match.phase = PHASE_FINISHED;
        g_match.banner_timer = 0.1f;
        step();
        ASSERT_EQ(g_screen_id, SCREEN_FULL_TIME_REPORT) << c.line;
        EXPECT_EQ(g_last_reel, c.blocked ? -1 : 0) << c.line;
        step();
        EXPECT_TRUE(styled_text_at(canvas, 52, 200, 1, c.line, c.colour)) << c.line;
        EXPECT_EQ(g_screen_id, SCREEN_FULL_TIME_REPORT);
    }
}

TEST_F(MatchScreen, EndOfMatchWithoutClipsLeavesNoReel)
{
    // Both ways out of a finished match: the post-match scene cut short, and
    // a match found finished in play.
    for (int way = 0; way < 2; way++)
    {
        enter_friendly();
        clear_match_highlights();
        g_last_reel = 2; // from an earlier match
        if (way == 0)
        {
            g_match.phase = PHASE_POST_MATCH;
            g_match.post_match_timer = 5.0f;
            step({K_ENTER});
        }
        else
        {
            g_match.phase = PHASE_FINISHED;
            g_match.banner_timer = 0.1f;
            step();
        }
        EXPECT_EQ(g_screen_id, SCREEN_FULL_TIME_REPORT) << way;
        EXPECT_EQ(g_last_reel, -1) << way;
        EXPECT_EQ(list_highlight_reels(), 0) << way;
        step({K_H}); // no clips: H does nothing
        EXPECT_EQ(g_screen_id, SCREEN_FULL_TIME_REPORT);
        step({K_ESC});
        EXPECT_EQ(g_screen_id, SCREEN_FRIENDLY_SETUP);
    }
}

TEST_F(MatchScreen, FinishedMatchWaitsForItsBanner)
{
    enter_friendly();
    g_match.phase = PHASE_FINISHED;
    g_match.banner_timer = 1.0f;
    step();
    EXPECT_EQ(g_screen_id, SCREEN_MATCH);
    for (int i = 0; i < 60 && g_screen_id == SCREEN_MATCH; i++)
        step();
    EXPECT_EQ(g_screen_id, SCREEN_FULL_TIME_REPORT);
    EXPECT_LE(g_match.banner_timer, 0.2f);
}

// The trailer's matches as the game plays them: the context built as the
// start-up builds it, a short started from the command line. With -manual
// the trailer stages and steers the match while the keys still reach the
// match screen, so a clip in play and the end of the match both pass the
// screen's reel saves, which keep nothing.
TEST_F(MatchScreen, TrailerRunsSaveNoReel)
{
    struct Case
    {
        const char* scene;
        int showcase_steps; // F7 presses from the short's start to its match
        int32_t steered;    // the trailer runs a striker onto a staged incident
        int32_t report;
    } cases[] = {
        {"1", 0, 1, SCREEN_ASSESSOR_REPORT},  // the refereed box incident
        {"3", 2, 0, SCREEN_FULL_TIME_REPORT}, // the champions' match of the showcase
    };
    shell_build_context(&g_shell_context);
    for (const Case& c : cases)
    {
        std::string program = "korvell", trailer = "-trailer", scene = c.scene, manual = "-manual";
        char* argv[] = {&program[0], &trailer[0], &scene[0], &manual[0]};
        ASSERT_EQ(parse_trailer_options(&g_trailer, 4, argv), 1);
        start_trailer_scene(&g_trailer, &g_shell_context);
        for (int i = 0; i < c.showcase_steps; i++)
            step({K_F7});
        ASSERT_EQ(g_screen_id, SCREEN_MATCH) << c.scene;
        ASSERT_EQ(g_match.phase, PHASE_PLAY) << c.scene;

        capture_clip(HIGHLIGHT_GOAL, "GOAL");
        ASSERT_EQ(g_highlight_count, 1) << c.scene;
        const float clock = g_match.clock;
        frame({}, 0.05f);
        ASSERT_GT(g_match.clock, clock) << c.scene << ": the screen played the tick";
        for (int i = 0; i < 60 * 6 && c.steered && !g_trailer.triggered; i++)
            frame();
        EXPECT_EQ(g_trailer.triggered, c.steered) << c.scene;

        g_match.phase = PHASE_POST_MATCH;
        step({K_ENTER});
        EXPECT_EQ(g_screen_id, c.report) << c.scene;
        EXPECT_EQ(g_last_reel, -1) << c.scene;
        for (int s = 0; s < REEL_SLOTS; s++)
            EXPECT_FALSE(reel_file(s)) << c.scene << " " << s;
        clear_match_highlights();
        g_highlight_slot = -1;
    }
}

TEST_F(MatchScreen, PauseMenuQuitGoesBackWhereTheMatchCameFrom)
{
    struct Case
    {
        int referee;
        int32_t career_match;
        int32_t referee_career_match;
        int32_t screen;
    } cases[] = {
        {0, 0, 0, SCREEN_FRIENDLY_SETUP},
        {0, 1, 0, SCREEN_CAREER_HUB},
        {1, 0, 0, SCREEN_REFEREE_MODE},
        {1, 0, 1, SCREEN_REFEREE_HUB},
    };
    for (const Case& c : cases)
    {
        if (c.referee)
            enter_referee_match();
        else
            enter_friendly();
        g_career_match = c.career_match;
        g_referee_career_match = c.referee_career_match;
        g_career.matches = 7;
        kick_off();
        capture_clip(HIGHLIGHT_FOUL, "FOUL");
        g_last_reel = -1;
        step({K_ESC});
        ASSERT_EQ(g_paused, 1);
        step({K_Q});
        EXPECT_EQ(g_screen_id, c.screen);
        EXPECT_EQ(g_paused, 0);
        EXPECT_EQ(g_career_match, 0);
        EXPECT_EQ(g_referee_career_match, 0);
        EXPECT_EQ(g_career.matches, 7); // no result for the abandoned fixture
        EXPECT_GE(g_last_reel, 0);
        EXPECT_TRUE(reel_file(g_last_reel));
        clear_match_highlights();
        g_highlight_slot = -1;
    }
}

TEST_F(MatchScreen, PauseMenuOptionsAndBench)
{
    enter_friendly();
    kick_off();
    step({K_ESC});
    step({K_O});
    EXPECT_EQ(g_screen_id, SCREEN_OPTIONS);
    EXPECT_EQ(g_options_return_screen, SCREEN_MATCH);
    g_screen_id = SCREEN_MATCH;
    step({K_S});
    EXPECT_EQ(g_bench_panel_open, 1);
    EXPECT_EQ(g_bench_side, 0);
    EXPECT_EQ(g_bench_column, 0);
}

TEST_F(MatchScreen, SubstitutionInADeadBallIsMadeAtOnce)
{
    enter_friendly();
    kick_off(); // the kick-off wait: the ball is dead
    const std::string off = g_match.teams[0].players[2].name;
    step({K_F3});
    step({K_DOWN});
    step({K_ENTER});
    step({K_ENTER});
    EXPECT_EQ(g_match.teams[0].subs_made, 1);
    EXPECT_STREQ(g_bench_message, "SUBSTITUTION CONFIRMED! (1/5)");
    EXPECT_EQ(g_bench_panel_open, 0);
    EXPECT_EQ(g_paused, 0);
    EXPECT_NE(off, g_match.teams[0].players[2].name);
    EXPECT_EQ(g_match.phase, PHASE_SUBSTITUTIONS);
    // FIRE ends the substitution board at once.
    const int32_t resume = g_match.subs_board_resume_phase;
    step({K_ENTER});
    EXPECT_EQ(g_match.phase, resume);
    EXPECT_EQ(g_match.subs_board_count, 0);
}

TEST_F(MatchScreen, BenchPanelRefusals)
{
    enter_friendly();
    kick_off();
    TeamState* home = &g_match.teams[0];

    // Five made or queued: the take-off step refuses.
    home->subs_made = 3;
    home->sub_queue_count = 2;
    open_bench_panel(0, -1, "");
    step({K_ENTER});
    EXPECT_STREQ(g_bench_message, "ALL 5 SUBSTITUTIONS USED/QUEUED!");
    EXPECT_EQ(g_bench_column, 0);
    // C clears the queue.
    step({K_C});
    EXPECT_EQ(home->sub_queue_count, 0);
    EXPECT_STREQ(g_bench_message, "ALL QUEUED SUBSTITUTIONS CANCELLED!");

    // A player sent off cannot be taken off, unless badly injured as well.
    home->players[1].red_card = 2;
    step({K_ENTER});
    EXPECT_STREQ(g_bench_message, "FIFA LAW: CANNOT SUB OFF A RED-CARDED PLAYER!");
    EXPECT_EQ(g_bench_column, 0);
    home->players[1].injury = 2;
    step({K_ENTER});
    EXPECT_EQ(g_bench_column, 1);
    EXPECT_STREQ(g_bench_message, "");

    // Tab swaps the steps; Up wraps the substitute over the bench.
    step({K_TAB});
    EXPECT_EQ(g_bench_column, 0);
    step({K_UP});
    EXPECT_EQ(g_pitch_cursor, 0);
    step({K_UP});
    EXPECT_EQ(g_pitch_cursor, 10);
    step({K_TAB});
    step({K_UP});
    EXPECT_EQ(g_bench_cursor, home->bench_count - 1);
}

TEST_F(MatchScreen, SevereInjuryOpensTheBenchOnTheInjuredPlayer)
{
    enter_friendly();
    kick_off();
    g_match.teams[0].players[6].injury = 2;
    g_match.injury_sub_team = 0;
    step();
    EXPECT_EQ(g_bench_panel_open, 1);
    EXPECT_EQ(g_paused, 1);
    EXPECT_EQ(g_bench_column, 1);
    EXPECT_EQ(g_pitch_cursor, 6);
    EXPECT_STREQ(g_bench_message, "SEVERE INJURY! PICK A REPLACEMENT SUB!");
    // Esc closes the panel and drops the pending injury substitution.
    step({K_ESC});
    EXPECT_EQ(g_bench_panel_open, 0);
    EXPECT_EQ(g_match.injury_sub_team, -1);

    // Not for a computer side.
    g_match.teams[1].players[4].injury = 2;
    g_match.injury_sub_team = 1;
    step();
    EXPECT_EQ(g_bench_panel_open, 0);
}

TEST_F(MatchScreen, PresentationPhasesCutShort)
{
    enter_friendly();
    kick_off();

    // A stoppage: not in its first 0.35 s, then FIRE restarts play.
    g_match.phase = PHASE_STOPPAGE;
    g_match.stoppage.kind = STOPPAGE_THROW_IN;
    g_match.stoppage.restart_phase = PHASE_THROW_IN;
    g_match.stoppage.restart_team = 1;
    g_match.stoppage.spot_x = 92.0f;
    g_match.stoppage.spot_y = 500.0f;
    g_match.stoppage.duration = 2.0f;
    g_match.stoppage.remaining = 1.8f;
    g_match.stoppage.replay_class = 0;
    step({K_ENTER});
    EXPECT_EQ(g_match.phase, PHASE_STOPPAGE);
    g_match.stoppage.remaining = 1.6f;
    step({K_ENTER});
    EXPECT_EQ(g_match.phase, PHASE_THROW_IN);
    EXPECT_EQ(g_match.stoppage.remaining, 0.0f);

    // A replay of a goal ends in the kick-off of the side that conceded.
    g_match.phase = PHASE_REPLAY;
    g_match.replay.kind = HIGHLIGHT_GOAL;
    g_match.replay.held = 40;
    g_match.replay.speed = 0.2f;
    g_match.kickoff_team = 1;
    step({K_ESC});
    EXPECT_EQ(g_match.phase, PHASE_KICK_OFF_WAIT);
    EXPECT_EQ(g_match.replay.held, 0);
    EXPECT_FLOAT_EQ(g_match.replay.speed, 0.55f);
    EXPECT_EQ(g_paused, 0); // Esc there cut the replay, it did not pause
}

TEST_F(MatchScreen, VarMonitorControls)
{
    enter_referee_match();
    g_match.phase = PHASE_VAR_REVIEW;
    g_match.replay.window_length = 40;
    g_match.replay.playhead = 10.0f;
    g_match.review_speed = 0;

    // Speed: Up 0 -> 1 -> 2 -> 0, Down 0 -> 2 -> 1 -> 0.
    const int up[] = {1, 2, 0};
    for (int expected : up)
    {
        step({K_UP});
        EXPECT_EQ(g_match.review_speed, expected);
    }
    const int down[] = {2, 1, 0};
    for (int expected : down)
    {
        step({K_DOWN});
        EXPECT_EQ(g_match.review_speed, expected);
    }
    // Scrubbing freezes the monitor and stays in the window.
    g_match.review_paused = 0;
    clear_keys();
    g_key_held[K_LEFT] = 1;
    for (int i = 0; i < 40; i++)
        shell_frame_step(0.05f);
    clear_keys();
    EXPECT_EQ(g_match.replay.playhead, 0.0f);
    EXPECT_EQ(g_match.review_paused, 1);
    step({K_SPACE});
    EXPECT_EQ(g_match.review_paused, 0);
    // V closes the monitor to the decision panel.
    step({K_V});
    EXPECT_EQ(g_match.phase, PHASE_DECISION_FREEZE);
    // Esc in the decision freeze neither pauses nor leaves.
    step({K_ESC});
    EXPECT_EQ(g_paused, 0);
    EXPECT_EQ(g_match.phase, PHASE_DECISION_FREEZE);
}

TEST_F(MatchScreen, FreeKickTypeKeys)
{
    enter_friendly();
    kick_off();
    g_match.phase = PHASE_FREE_KICK;
    g_match.restart_team = 0;
    g_match.free_kick.shot_on = 1;
    g_match.free_kick.stage = 0;
    g_match.free_kick.kick_type = 0;
    step({K_3, K_2});
    EXPECT_EQ(g_match.free_kick.kick_type, 1); // the first listed key wins
    step({K_4});
    EXPECT_EQ(g_match.free_kick.kick_type, 3);
    // Not for the computer's free kick.
    g_match.phase = PHASE_FREE_KICK;
    g_match.restart_team = 1;
    g_match.free_kick.stage = 0;
    g_match.free_kick.kick_type = 0;
    step({K_3});
    EXPECT_EQ(g_match.free_kick.kick_type, 0);
}

TEST_F(MatchScreen, LightingKey)
{
    enter_friendly();
    kick_off();
    g_lighting_on = 1;
    g_lighting.on = 1;
    step({K_F9});
    EXPECT_EQ(g_lighting_on, 0);
    EXPECT_EQ(g_lighting.on, 0);
    step({K_F9});
    EXPECT_EQ(g_lighting_on, 1);
    EXPECT_EQ(g_lighting.on, 1);
}

// ---- the two players' records ----------------------------------------------------------

class PlayerInputs : public MatchDay
{
  protected:
    static void hold(std::initializer_list<int> keys)
    {
        clear_keys();
        for (int k : keys)
            g_key_held[k] = 1;
    }
    static void connect_pad(int i)
    {
        g_pads[i].connected = 1;
        g_pads[i].jid = i;
        if (g_pad_count < i + 1)
            g_pad_count = i + 1;
    }
};

TEST_F(PlayerInputs, KeysOfBothPlayers)
{
    struct Case
    {
        std::initializer_list<int> keys;
        float x1, y1;
        int fire1, sprint1;
        float x2, y2;
        int fire2;
    } cases[] = {
        {{K_LEFT, K_RIGHT}, 0, 0, 0, 0, 0, 0, 0},
        {{K_A, K_W}, -1, -1, 0, 0, 0, 0, 0},
        {{K_D, K_S}, 1, 1, 0, 0, 0, 0, 0},
        {{K_SPACE}, 0, 0, 1, 0, 0, 0, 0},
        {{K_LCTRL, K_LSHIFT}, 0, 0, 1, 1, 0, 0, 0},
        {{K_ENTER}, 0, 0, 0, 0, 0, 0, 1},                   // Enter is player 2's
        {{K_RSHIFT}, 0, 0, 0, 1, 0, 0, 1},                  // both at once
        {{K_J, K_I}, 0, 0, 0, 0, -1, -1, 0},
        {{K_L, K_K}, 0, 0, 0, 0, 1, 1, 0},
        {{K_J, K_L, K_I, K_K}, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        hold(c.keys);
        PlayerInput p1, p2;
        build_player_input(&p1);
        read_player2_input(&p2);
        EXPECT_EQ(p1.x, c.x1);
        EXPECT_EQ(p1.y, c.y1);
        EXPECT_EQ(p1.fire_held, c.fire1);
        EXPECT_EQ(p1.sprint, c.sprint1);
        EXPECT_EQ(p2.x, c.x2);
        EXPECT_EQ(p2.y, c.y2);
        EXPECT_EQ(p2.fire_held, c.fire2);
        EXPECT_EQ(p2.sprint, 0);
    }
    clear_keys();
    g_key_pressed[K_Z] = 1;
    g_key_released[K_SPACE] = 1;
    PlayerInput p1;
    build_player_input(&p1);
    EXPECT_EQ(p1.fire_pressed, 1);
    EXPECT_EQ(p1.fire_released, 1);
}

TEST_F(PlayerInputs, FirstPadSteersPlayerOneWithAFireAndBSprint)
{
    connect_pad(0);
    PlayerInput p1;

    // The d-pad overrides the keys: Left held, d-pad right gives +1.
    hold({K_LEFT});
    g_pads[0].down[PAD_DPAD_RIGHT] = 1;
    build_player_input(&p1);
    EXPECT_EQ(p1.x, 1.0f);
    g_pads[0].down[PAD_DPAD_RIGHT] = 0;

    // The stick when it is off centre.
    hold({});
    g_pads[0].axes[0] = -32768; // -0.5
    g_pads[0].axes[1] = 49152;  // 0.75
    build_player_input(&p1);
    EXPECT_EQ(p1.x, -0.5f);
    EXPECT_EQ(p1.y, 0.75f);
    g_pads[0].axes[0] = g_pads[0].axes[1] = 0;

    // B sprints and does not fire; A fires.
    g_pads[0].down[PAD_B] = 1;
    g_pads[0].pressed[PAD_B] = 1;
    menu_pad_update(); // the menu pad counts B as fire: the match must not
    build_player_input(&p1);
    EXPECT_EQ(p1.sprint, 1);
    EXPECT_EQ(p1.fire_held, 0);
    EXPECT_EQ(p1.fire_pressed, 0);
    g_pads[0].down[PAD_B] = g_pads[0].pressed[PAD_B] = 0;
    g_pads[0].down[PAD_A] = g_pads[0].pressed[PAD_A] = 1;
    build_player_input(&p1);
    EXPECT_EQ(p1.fire_held, 1);
    EXPECT_EQ(p1.fire_pressed, 1);
    EXPECT_EQ(p1.sprint, 0);
}

TEST_F(PlayerInputs, SecondPadSteersPlayerTwoOnly)
{
    connect_pad(0);
    connect_pad(1);
    g_pad_active = 1; // the pad touched last: the menus follow it
    g_pads[1].axes[0] = 65536;
    g_pads[1].down[PAD_A] = g_pads[1].pressed[PAD_A] = 1;
    g_pads[1].down[PAD_B] = 1;
    g_pads[1].down[PAD_DPAD_UP] = 1; // player 2 has no d-pad steering
    hold({});
    menu_pad_update();
    PlayerInput p1, p2;
    build_player_input(&p1);
    read_player2_input(&p2);
    EXPECT_EQ(p1.x, 0.0f);
    EXPECT_EQ(p1.fire_held, 0);
    EXPECT_EQ(p1.sprint, 0);
    EXPECT_EQ(p2.x, 1.0f);
    EXPECT_EQ(p2.y, 0.0f);
    EXPECT_EQ(p2.fire_held, 1);
    EXPECT_EQ(p2.fire_pressed, 1);
    EXPECT_EQ(p2.sprint, 0);
}

TEST_F(PlayerInputs, SidesTheUserManages)
{
    enter_friendly(CONTROL_CPU, CONTROL_COACH_ONLY);
    EXPECT_EQ(user_team_side(), 1);
    EXPECT_EQ(can_user_sub(0), 0);
    EXPECT_EQ(can_user_sub(1), 1);
    EXPECT_EQ(can_user_sub(2), 0);
    enter_friendly(CONTROL_CPU, CONTROL_CPU);
    EXPECT_EQ(user_team_side(), -1);
    // A career fixture follows the career's own-club-at-home flag.
    g_career_match = 1;
    g_career.cup.own_home = 0;
    EXPECT_EQ(user_team_side(), 1);
    g_career.cup.own_home = 1;
    EXPECT_EQ(user_team_side(), 0);
    enter_referee_match();
    EXPECT_EQ(user_team_side(), -1);
    EXPECT_EQ(can_user_sub(0), 0);
}

// Player 1's keys steer the user's club when it plays away.
TEST_F(PlayerInputs, AwayCareerFixtureIsSteeredByPlayerOne)
{
    enter_friendly(CONTROL_CPU, CONTROL_PLAY_AND_COACH);
    g_career_match = 1;
    g_career.cup.own_home = 0;
    kick_off();
    ASSERT_TRUE(run_until_phase(PHASE_PLAY, 200));

    const MatchRecord start = g_match;
    MatchRandomState random;
    match_random_save(&random);
    float x[2];
    const int keys[2] = {K_LEFT, K_RIGHT};
    for (int run = 0; run < 2; run++)
    {
        g_match = start;
        match_random_restore(&random);
        for (int i = 0; i < 20; i++)
        {
            clear_keys();
            g_key_held[keys[run]] = 1;
            shell_frame_step(0.05f);
        }
        x[run] = g_match.teams[1].players[start.teams[1].controlled].x;
    }
    clear_keys();
    EXPECT_GT(x[1] - x[0], 40.0f);
}
