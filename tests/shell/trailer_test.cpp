// The trailer mode driven through the shell's frame over the small generated
// world: its command-line words, the three shorts frame by frame to their end
// cards, the presenter keys, the rehearsal HUD, the staging and the showcase
// careers, and career saves refused while it runs.
#include <string>
#include <vector>

#include "match/referee_mode.h"
#include "match_day_fixture.h"
#include "shell/referee_screens.h"
#include "shell/context.h"
#include "shell/trailer.h"
#include "world/career_save.h"
#include "world/referee_career.h"
#include "world/referee_save.h"

// One caption change seen while a short ran.
struct Beat
{
    // The caption text as it stood right after the change, held by value so later frames cannot
    // alter the recorded beat.
    std::string caption;
    // Screen id sampled after the frame that changed the caption; the ordering tests index beats
    // to check which screen each step of a short lands on.
    int32_t screen;
    // Match phase sampled on that same frame, whatever screen is showing; it only means something
    // for beats taken while the match screen runs.
    int32_t phase;
};

// Fixture for driving the trailer through whole frames; it layers a clean referee career, empty
// slot headers, a fresh shell context and a fixed random seed over the match-day world.
class Trailer : public MatchDay
{
  protected:
    // The base fixture runs first so the world and match exist before the trailer state is reset
    // on top of them.
    void SetUp() override
    {
        MatchDay::SetUp();
        // Clearing the referee career and the four manager slot headers stops showcase careers
        // written by an earlier test from satisfying the career and slot assertions of a later
        // one.
        memset(&g_ref_career, 0, sizeof(g_ref_career));
        memset(g_car_slot_headers, 0, sizeof(g_car_slot_headers));
        // Built after the base setup so the context reflects this test's world; start() hands this
        // same global context to the trailer.
        shell_build_context(&g_shell_context);
        // The quit flag is global, and the presenter-key test expects it to read 0 after a manual
        // Esc and 1 only after an automatic one.
        g_quit = 0;
        // The staged match plays out the same whatever ran before.
        MatchRandomState seed = {12345u, 0};
        // A fixed seed state {12345, 0} makes the staged incidents, timings and player positions
        // repeat exactly, so the exact float and caption checks hold in any test order.
        match_random_restore(&seed);
    }

    // The trailer config is wiped before the base teardown, so an enabled flag, scene or caption
    // left by one test cannot steer the next test's frames.
    void TearDown() override
    {
        // g_trailer is a global, so without this wipe a test that never calls start() would still
        // see the previous test's trailer running.
        memset(&g_trailer, 0, sizeof(g_trailer));
        MatchDay::TearDown();
    }

    // The trailer as the command line switches it on, started.
    void start(std::vector<std::string> words)
    {
        // The argument vector mirrors what main receives: the program name first, then each word
        // in order.
        std::vector<char*> argv;
        // Static storage gives argv[0] a writable char array that outlives this call, since argv
        // holds non-const pointers.
        static char program[] = "korvell";
        argv.push_back(program);
        // Each pointer points into a string of the by-value vector, so the words stay valid only
        // until start() returns; an empty word yields a pointer to its terminator, an empty
        // argument.
        for (std::string& w : words)
            argv.push_back(&w[0]);
        // ASSERT_EQ returns from start() on failure, so the scene is never staged from a command
        // line the test did not expect the parser to accept.
        ASSERT_EQ(parse_trailer_options(&g_trailer, (int)argv.size(), argv.data()), 1);
        // Staging runs on the global config just filled by the parse and on the context built in
        // SetUp; every later frame() reads these same globals.
        start_trailer_scene(&g_trailer, &g_shell_context);
    }

    // Frames of 1/60 s with nothing pressed, noting each new caption, until
    // the caption is the given one (or the frames run out).
    std::vector<Beat> run_to(const char* last, int max_frames = 60 * 40)
    {
        // Only changes are kept: a caption that holds over many frames appears once, while one
        // that comes back after a different caption appears again.
        std::vector<Beat> beats;
        // Starting from the current caption means the caption set by staging is never recorded as
        // a beat.
        std::string seen = g_trailer.caption;
        // The loop ends as soon as the target caption shows or after max_frames frames (2400 by
        // default, 40 s at 60 frames a second); if the target already shows on entry, no frame
        // runs and the result is empty.
        for (int i = 0; i < max_frames && seen != last; i++)
        {
            // Each call advances the shell by one frame with no keys held.
            frame();
            if (seen != g_trailer.caption)
            {
                seen = g_trailer.caption;
                // Screen and phase are read after the frame that changed the caption, so they show
                // where that step of the short left the program.
                beats.push_back({seen, g_screen_id, g_match.phase});
            }
        }
        // Callers that need the target to be reached check the caption or the beat count
        // afterwards, since running out of frames is not reported.
        return beats;
    }

    // Reduces beats to their caption text so a whole timeline can be compared against a literal
    // list in one assertion.
    static std::vector<std::string> captions(const std::vector<Beat>& beats)
    {
        std::vector<std::string> out;
        for (const Beat& b : beats)
            out.push_back(b.caption);
        return out;
    }
};

// ---- the command line ---------------------------------------------------------------------

struct ParseCase
{
    // The command-line words of one case, followed by the config fields the parse must leave for
    // them.
    std::vector<std::string> words;
    // Expected values in the order checked below: enabled, scene, full reel, loop, manual, ground
    // truth, cue HUD.
    int32_t enabled, scene, full_reel, loop, manual, ground_truth, cue_hud;
};

// Parses the words into a local config without staging anything and ignores the return value, so
// cases that leave the trailer off can be tested too.
static TrailerConfig parse_words(std::vector<std::string> words)
{
    std::vector<char*> argv;
    static char program[] = "korvell";
    argv.push_back(program);
    for (std::string& w : words)
        argv.push_back(&w[0]);
    TrailerConfig c;
    // A non-zero fill makes any field the parse leaves unwritten show up as a mismatch against the
    // expected zero values.
    memset(&c, 0x5a, sizeof(c)); // the parse clears whatever was there
    // The same program name is put first as in start(), so each case's words begin at index 1.
    parse_trailer_options(&c, (int)argv.size(), argv.data());
    return c;
}

// Each case shows one rule of the parser: trailer words are read whatever their case or leading
// dash or slash, a following word may choose the scene or be read as a switch, and words that are
// values of the program's own switches are skipped.
TEST(TrailerOptions, ParseReadsOnlyItsOwnWords)
{
    // Worked examples: "-T ALL" sets the full reel and loop together; "-out loop" leaves loop at 0
    // because "loop" is taken as the value of "-out"; "-bench loop" and "-OUT loop" both set loop,
    // since "-bench" takes only a number and the program's switches are matched by case.
    const ParseCase cases[] = {
        {{}, 0, 0, 0, 0, 0, 0, 0},
        {{"-trailer"}, 1, 1, 0, 0, 0, 0, 0},
        {{"-T", "ALL"}, 1, 1, 1, 1, 0, 0, 0},
        {{"/trailer", "all"}, 1, 1, 1, 1, 0, 0, 0},
        {{"short", "scale"}, 1, 2, 0, 0, 0, 0, 0},
        {{"-t", "2"}, 1, 2, 0, 0, 0, 0, 0},
        {{"-Trailer", "TECH", "-Manual", "/pen", "-HUD"}, 1, 3, 0, 0, 1, 1, 1},
        {{"-trailer", "3", "-interactive", "-penalty", "-dive", "-cue", "-loop"},
         1,
         3,
         0,
         1,
         1,
         0,
         1},
        {{"trailer", "var"}, 1, 1, 0, 0, 0, 0, 0},
        // "4" is no scene: short 1, and 4 is read (and ignored) on its own.
        {{"trailer", "4"}, 1, 1, 0, 0, 0, 0, 0},
        // A switch after the word is read as a switch.
        {{"-trailer", "-loop"}, 1, 1, 0, 1, 0, 0, 0},
        {{"help"}, 0, 0, 0, 0, 0, 0, 0},
        {{"", "-trailer", ""}, 1, 1, 0, 0, 0, 0, 0},
        // The values of the program's own switches are theirs.
        {{"-out", "loop"}, 0, 0, 0, 0, 0, 0, 0},
        {{"-out", "t"}, 0, 0, 0, 0, 0, 0, 0},
        {{"-weather", "trailer"}, 0, 0, 0, 0, 0, 0, 0},
        {{"-home", "cue", "-away", "manual", "-hour", "pen"}, 0, 0, 0, 0, 0, 0, 0},
        {{"-bench", "60", "-trailer", "2", "-out", "hud"}, 1, 2, 0, 0, 0, 0, 0},
        // "-bench" takes only a number: the word after it is read.
        {{"-bench", "loop"}, 0, 0, 0, 1, 0, 0, 0},
        // The trailer's words are not case-blind for the program's switches.
        {{"-OUT", "loop"}, 0, 0, 0, 1, 0, 0, 0},
    };
    // Every case runs through the same parse, so a failing field is reported with the bracketed
    // word list that produced it.
    for (const ParseCase& c : cases)
    {
        std::string label;
        // Brackets around each word make empty words visible in failure messages as [].
        for (const std::string& w : c.words)
            label += "[" + w + "]";
        const TrailerConfig t = parse_words(c.words);
        EXPECT_EQ(t.enabled, c.enabled) << label;
        EXPECT_EQ(t.scene, c.scene) << label;
        EXPECT_EQ(t.full_reel, c.full_reel) << label;
        EXPECT_EQ(t.loop, c.loop) << label;
        EXPECT_EQ(t.manual, c.manual) << label;
        EXPECT_EQ(t.ground_truth, c.ground_truth) << label;
        EXPECT_EQ(t.cue_hud, c.cue_hud) << label;
        // No word list fills careers: careers are only written when a scene is started, not by
        // parsing.
        EXPECT_EQ(t.careers_filled, 0) << label;
        // After the 0x5a fill a zero first byte proves the parse clears the caption itself.
        EXPECT_EQ(t.caption[0], 0) << label;
    }
}

// The usage text must match byte for byte, and "help" after the trailer word must still leave
// short 1 enabled.
TEST(TrailerOptions, HelpPrintsTheUsageAndStillEnablesShortOne)
{
    // Capturing stdout from gtest's internal API lets the printed usage be compared as a single
    // string.
    testing::internal::CaptureStdout();
    const TrailerConfig t = parse_words({"trailer", "help"});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "KORVELL Trailer Mode:\n"
              "  -trailer 1|2|3|all  Launch Short 1 (VAR), 2 (Scale+50Yr), 3 (Tech), or Full Reel\n"
              "  -manual             Stage scene & give full manual control (F7 trigger, F8 "
              "restart)\n"
              "  -dive / -penalty    Select Short 1 ground truth (default: -dive)\n"
              "  -cue                Show rehearsal timestamp HUD (toggle anytime with F11)\n"
              "  -loop               Auto-repeat scenario after end-card\n");
    // Help leaves the trailer on with the default short rather than stopping the parse.
    EXPECT_EQ(t.enabled, 1);
    EXPECT_EQ(t.scene, 1);

    // Without the trailer word, neither "help" nor "-help" prints anything or switches the trailer
    // on.
    testing::internal::CaptureStdout();
    const TrailerConfig alone = parse_words({"help", "-help"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(alone.enabled, 0);
}

// ---- the three shorts ------------------------------------------------------------------------

TEST_F(Trailer, ShortOneStagesTheDiveJudgesItOnTheVarAndStaysOnItsEndCard)
{
    // Short 1 with no ground-truth switch stages the dive, as the opening caption shows.
    start({"-trailer", "1"});
    // The start caption is set by staging itself, before any frame runs.
    EXPECT_STREQ(g_trailer.caption, "S1 0:00 REF BUILDUP (DIVE)");
    // Staging short 1 goes straight to the match screen in referee mode with the ball in play.
    EXPECT_EQ(g_screen_id, SCREEN_MATCH);
    EXPECT_EQ(g_match.referee_mode, 1);
    EXPECT_EQ(g_match.phase, PHASE_PLAY);
    // The home striker sits at index 9 of team 0; the exact staged positions below only hold
    // because the seed is fixed in SetUp.
    const PlayerState& striker = g_match.teams[0].players[9];
    EXPECT_FLOAT_EQ(striker.x, 376.0f);
    EXPECT_FLOAT_EQ(striker.y, 552.0f);
    EXPECT_FLOAT_EQ(g_match.ball.x, 377.08f);
    EXPECT_FLOAT_EQ(g_match.ball.y, 546.12f);
    EXPECT_FLOAT_EQ(g_match.officials.ref_x, 328.0f);
    EXPECT_FLOAT_EQ(g_match.officials.ref_y, 570.0f);
    EXPECT_STREQ(g_match.banner, "YOU ARE REFEREE!");
    EXPECT_STREQ(g_match.banner_sub, "FIRE:WHISTLE  V:VAR MONITOR");
    // Short 1 stages clear weather at an evening kickoff hour, unlike the rain of short 2.
    EXPECT_EQ(g_match.conditions.weather, WEATHER_CLEAR);
    EXPECT_EQ(g_match.conditions.kickoff_hour, 20);

    // The whole of short 1 in automatic playback, up to its end card.
    const std::vector<Beat> beats = run_to("S1 0:16 END CARD (F8:RESTART)");
    EXPECT_EQ(captions(beats), (std::vector<std::string>{
                                   "S1 0:05 STRIKER DOWN!",
                                   "S1 0:06 VAR MONITOR [V]",
                                   "S1 0:07 SCRUB VAR <<",
                                   "S1 0:08 SCRUB TO IMPACT >>",
                                   "S1 0:08 [FREEZE] DIVE OR PEN?",
                                   "S1 0:10 DECIDE: DIVE!",
                                   "S1 0:10 CARD: YELLOW",
                                   "S1 0:11 DIVER BOOKED!",
                                   "S1 0:12 211 FIFA NATIONS",
                                   "S1 0:13 440 LEAGUES / 5,357 TEAMS",
                                   "S1 0:14 50-YEAR CAREERS",
                                   "S1 0:16 END CARD (F8:RESTART)",
                               }));
    // ASSERT rather than EXPECT so the fixed indexes into beats below stay in range.
    ASSERT_EQ(beats.size(), 12u);
    // Beat 1 is the VAR monitor caption, beat 5 the dive decision taken in the freeze, beat 8 the
    // nations count on the atlas, beat 10 the career line on the records screen, and beat 11 the
    // end card on the main menu.
    EXPECT_EQ(beats[0].phase, PHASE_PLAY);
    EXPECT_EQ(beats[1].phase, PHASE_VAR_REVIEW);
    EXPECT_EQ(beats[5].phase, PHASE_DECISION_FREEZE);
    EXPECT_EQ(beats[8].screen, SCREEN_COMPETITIONS_ATLAS);
    EXPECT_EQ(beats[10].screen, SCREEN_MANAGER_RECORDS);
    EXPECT_EQ(beats[11].screen, SCREEN_MAIN_MENU);
    // The diver (the home striker) was booked, and the call graded right.
    EXPECT_EQ(g_match.teams[0].players[9].yellow_cards, 1);
    // Nothing is booked on the away side's own tally.
    EXPECT_EQ(g_match.teams[1].yellow_cards, 0);
    ASSERT_GE(g_match.assessment_count, 1);
    // The latest assessment grades the scripted dive call, so the automatic referee's decision
    // must match the staged truth.
    EXPECT_EQ(g_match.assessment[g_match.assessment_count - 1].outcome, OUTCOME_RIGHT);
    // The records screen scrolls during its beats; the window from 30 to 42 allows for where the
    // scroll stood when the screen changed.
    EXPECT_GE(g_records_scroll, 30) << "two rows every 0.1 s";
    EXPECT_LE(g_records_scroll, 42);
    // Short 1's end card leaves the main menu cursor on entry 2.
    EXPECT_EQ(g_main_menu_cursor, 2);

    // Without the full reel or loop the end card stays.
    for (int i = 0; i < 60 * 6; i++)
        frame();
    // Six more seconds show the end card holds its caption, scene and step when neither loop nor
    // full reel is set.
    EXPECT_STREQ(g_trailer.caption, "S1 0:16 END CARD (F8:RESTART)");
    EXPECT_EQ(g_trailer.scene, 1);
    // Step 11 is the end card, the twelfth step counted from 0.
    EXPECT_EQ(g_trailer.step, 11);
    EXPECT_EQ(g_screen_id, SCREEN_MAIN_MENU);
}

TEST_F(Trailer, ShortOneWithThePenaltyBooksTheDefenderAndAwardsTheKick)
{
    // "-penalty" without a scene number still gives short 1, now with the penalty as ground truth.
    start({"-trailer", "-penalty"});
    EXPECT_STREQ(g_trailer.caption, "S1 0:00 REF BUILDUP (PEN)");
    // Stops at the penalty award; eight changes lead up to it, the sixth being the decision.
    const std::vector<Beat> beats = run_to("S1 0:11 PENALTY AWARDED!");
    const std::vector<std::string> c = captions(beats);
    ASSERT_EQ(c.size(), 8u);
    EXPECT_EQ(c[5], "S1 0:10 DECIDE: PENALTY!");
    EXPECT_EQ(c[7], "S1 0:11 PENALTY AWARDED!");
    // The VAR alert names the penalty check instead of the dive.
    EXPECT_STREQ(g_match.alert_line, "VAR ALERT: PENALTY CHECK [V]");
    // With the penalty the away defender at index 3 is booked and the home striker is not, and
    // play stops for a penalty kick.
    EXPECT_EQ(g_match.teams[1].players[3].yellow_cards, 1);
    EXPECT_EQ(g_match.teams[0].players[9].yellow_cards, 0);
    EXPECT_EQ(g_match.stoppage.kind, STOPPAGE_PENALTY);
}

TEST_F(Trailer, ShortTwoFollowsItsTimelineWithTheHudUp)
{
    // Short 2 with the rehearsal HUD on from the command line.
    start({"-trailer", "2", "-cue"});
    EXPECT_STREQ(g_trailer.caption, "S2 0:00 211 FIFA NATIONS");
    EXPECT_EQ(g_screen_id, SCREEN_COMPETITIONS_ATLAS);
    // The atlas opens on category 2 and moves to category 0 at the first caption change.
    EXPECT_EQ(g_atlas_category, 2);

    // 96 frames are 1.6 s, still before the first change at 1.65 s; at two rows every 0.13 s about
    // 12 steps have run, hence a cursor of 20 or more.
    for (int i = 0; i < 96; i++)
        frame();
    EXPECT_GE(g_atlas_cursor, 20) << "two rows every 0.13 s";
    // The scroll trails the cursor by 11 rows while the list runs.
    EXPECT_EQ(g_atlas_scroll, g_atlas_cursor - 11);
    // The first caption change comes after 1.65 s of frames.
    std::vector<Beat> first = run_to("S2 0:02 440 LEAGUES");
    // Exactly one change between the start and the second caption.
    ASSERT_EQ(first.size(), 1u);
    // The change comes on the first frame at or after 1.65 s; the window allows one and a half
    // frames of clock.
    EXPECT_GE(g_trailer.scene_clock, 1.65f);
    EXPECT_LT(g_trailer.scene_clock, 1.65f + 1.5f / 60.0f);
    EXPECT_EQ(g_atlas_category, 0);
    // The HUD over the top 13 rows.
    EXPECT_EQ(count(0, 0, 319, 11, 0) + count(0, 0, 319, 11, 121), 320 * 12);
    EXPECT_GT(count(0, 0, 319, 11, 121), 100);
    EXPECT_EQ(count(0, 12, 319, 12, 121), 320);

    // The third caption lands at 3.3 s, with a window of two and a half frames.
    run_to("S2 0:03 5,357 TEAMS + WHISTLE");
    EXPECT_GE(g_trailer.scene_clock, 3.3f);
    EXPECT_LT(g_trailer.scene_clock, 3.3f + 2.5f / 60.0f);
    // The setup screen's pickers show the two clubs staging chose, with the setup cursor on row 3.
    EXPECT_EQ(g_screen_id, SCREEN_FRIENDLY_SETUP);
    EXPECT_EQ(g_home_picker.club, g_trailer.home_club);
    EXPECT_EQ(g_away_picker.club, g_trailer.away_club);
    EXPECT_EQ(g_setup_row, 3);

    // The remaining timeline of short 2, from the career line through its refereed red card to the
    // end card.
    const std::vector<Beat> rest = run_to("S2 0:14 END CARD (F8:RESTART)");
    EXPECT_EQ(captions(rest), (std::vector<std::string>{
                                  "S2 0:05 50-YEAR CLUB CAREER",
                                  "S2 0:07 STEP ON PITCH AS REF",
                                  "S2 0:08 LIVE MODE X -> FOUL!",
                                  "S2 0:09 RECKLESS TACKLE!",
                                  "S2 0:10 CHECK VAR -> FREEZE",
                                  "S2 0:11 HAND OUT RED CARD!",
                                  "S2 0:12 STRAIGHT RED CARD!",
                                  "S2 0:14 END CARD (F8:RESTART)",
                              }));
    ASSERT_EQ(rest.size(), 8u);
    // The career beat is on the records screen, the referee beat on the referee hub, and the foul
    // itself is played on the match screen.
    EXPECT_EQ(rest[0].screen, SCREEN_MANAGER_RECORDS);
    EXPECT_EQ(rest[1].screen, SCREEN_REFEREE_HUB);
    EXPECT_EQ(rest[2].screen, SCREEN_MATCH);
    EXPECT_EQ(rest[4].phase, PHASE_VAR_REVIEW);
    EXPECT_EQ(rest[5].phase, PHASE_DECISION_FREEZE);
    EXPECT_EQ(rest[7].screen, SCREEN_MAIN_MENU);
    // Short 2's match is played in rain.
    EXPECT_EQ(g_match.conditions.weather, WEATHER_RAINY);
    // The away defender is sent off; 2 is the value the match stores for this red card.
    EXPECT_EQ(g_match.teams[1].players[3].red_card, 2) << "the defender sent off";
    // Short 2's end card leaves the menu cursor on entry 1.
    EXPECT_EQ(g_main_menu_cursor, 1);
}

TEST_F(Trailer, ShortThreeWalksTheShowcaseScreens)
{
    // "tech" chooses short 3, which opens on the splash screen.
    start({"-t", "tech"});
    EXPECT_EQ(g_screen_id, SCREEN_SPLASH);
    EXPECT_STREQ(g_trailer.caption, "S3 0:00 VORNEX BOOT");
    const std::vector<Beat> beats = run_to("S3 0:17 END CARD (F8:RESTART)");
    // Seven changes, each on its own showcase screen, ending on the main menu.
    ASSERT_EQ(beats.size(), 7u);
    const int32_t screens[] = {SCREEN_MAIN_MENU, SCREEN_MATCH,         SCREEN_OPTIONS,
                               SCREEN_SQUAD,     SCREEN_MANAGER_SLOTS, SCREEN_COMPETITIONS_ATLAS,
                               SCREEN_MAIN_MENU};
    // The caption of each beat is attached to any mismatch so a misplaced screen is easy to
    // locate.
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(beats[i].screen, screens[i]) << beats[i].caption;
    EXPECT_EQ(beats[1].caption, "S3 0:05 MODE X 320x240 + SB16");
    EXPECT_EQ(beats[2].caption, "S3 0:09 SB16 AUDIO & DOS PAD");
    EXPECT_EQ(beats[4].caption, "S3 0:12 LOCAL SAVES");
    // The screens visited keep the messages and cursors short 3 set on them.
    EXPECT_STREQ(g_options_message, "MODE X 320x240 | SB16 22KHZ | 107,140 PLAYERS");
    EXPECT_EQ(g_options_cursor, 8);
    EXPECT_STREQ(g_slots_message, "CHECKSUMMED LOCAL SAVES (CAR_0..3.SAV)");
    EXPECT_EQ(g_slots_save_mode, 1);
    EXPECT_EQ(g_atlas_category, 0);
    EXPECT_EQ(g_main_menu_cursor, 0);
    // The champions' match it passed through: computer sides, no referee.
    EXPECT_EQ(g_match.referee_mode, 0);
    EXPECT_STREQ(g_match.feed_caption, "CHAMPIONS");
    EXPECT_EQ(g_match.extra_time_enabled, 1);
}

// With manual set, a frame runs the slots screen's own input and drawing, which must show the
// showcase careers staged by start().
TEST_F(Trailer, ManagerSlotsShowTheShowcaseSummaries)
{
    start({"-t", "3"});
    // Jumping straight to the slots screen skips short 3's timeline.
    g_screen_id = SCREEN_MANAGER_SLOTS;
    g_trailer.manual = 1; // the screen's own input and drawing
    frame();
    EXPECT_STREQ(g_car_slot_headers[0].manager_name, "BOSS");
    EXPECT_STREQ(g_car_slot_headers[1].manager_name, "TORVEN");
    EXPECT_STREQ(g_car_slot_headers[2].manager_name, "HUMBLE");
    // Three showcase careers are present and the fourth slot stays empty.
    EXPECT_EQ(g_car_slot_headers[3].valid, 0);
    EXPECT_EQ(g_car_slot_headers[0].season, 50);
    EXPECT_EQ(g_car_slot_headers[1].year, 2043);
    EXPECT_EQ(g_car_slot_headers[2].trophies, 1);
    // The club names come from the world, so they follow whichever clubs staging chose.
    EXPECT_STREQ(g_car_slot_headers[0].club_name, g_world_db.clubs[g_trailer.home_club].name);
    EXPECT_STREQ(g_car_slot_headers[1].club_name, g_world_db.clubs[g_trailer.away_club].name);
}

// ---- loop, full reel and the keys -------------------------------------------------------------

TEST_F(Trailer, LoopRestartsTheShortAndTheFullReelGoesRound)
{
    // With loop set, the end card of short 3 gives way to its first step again within four
    // seconds.
    start({"-trailer", "3", "-loop"});
    run_to("S3 0:17 END CARD (F8:RESTART)");
    run_to("S3 0:00 VORNEX BOOT", 60 * 4);
    EXPECT_STREQ(g_trailer.caption, "S3 0:00 VORNEX BOOT");
    EXPECT_EQ(g_trailer.scene, 3);
    EXPECT_EQ(g_trailer.step, 0);
    EXPECT_EQ(g_screen_id, SCREEN_SPLASH);

    // Calling start() again restages over the running trailer; the full reel plays shorts 1, 2 and
    // 3 in turn and then wraps back to short 1.
    start({"-trailer", "all"});
    run_to("S2 0:00 211 FIFA NATIONS", 60 * 30);
    EXPECT_EQ(g_trailer.scene, 2);
    run_to("S3 0:00 VORNEX BOOT", 60 * 30);
    EXPECT_EQ(g_trailer.scene, 3);
    run_to("S1 0:00 REF BUILDUP (DIVE)", 60 * 30);
    EXPECT_EQ(g_trailer.scene, 1);
    EXPECT_EQ(g_screen_id, SCREEN_MATCH);
}

TEST_F(Trailer, PresenterKeys)
{
    // F6 moves to the next short, wrapping from 3 to 1, and stages it at once.
    start({"-trailer", "3"});
    step({K_F6});
    EXPECT_EQ(g_trailer.scene, 1) << "F6 in short 3 goes to short 1";
    EXPECT_EQ(g_screen_id, SCREEN_MATCH);
    EXPECT_STREQ(g_trailer.caption, "S1 0:00 REF BUILDUP (DIVE)");

    // One second of frames runs the scene clock past 0.9 s before the restart.
    for (int i = 0; i < 60; i++)
        frame();
    EXPECT_GT(g_trailer.scene_clock, 0.9f);
    // F8 resets the step and the scene clock but keeps the current short.
    step({K_F8});
    EXPECT_EQ(g_trailer.scene, 1);
    EXPECT_EQ(g_trailer.step, 0);
    EXPECT_FLOAT_EQ(g_trailer.scene_clock, 0.0f) << "F8 restarts the short";

    // F7 while the ball is in play: the incident now.
    frame();
    // F7 during play sets off the scripted incident for the current ground truth at once instead
    // of waiting for the timeline.
    step({K_F7});
    EXPECT_EQ(g_trailer.triggered, 1);
    EXPECT_EQ(g_trailer.puppet, 0);
    EXPECT_EQ(g_match.incident.pending, 1);
    EXPECT_EQ(g_match.incident.kind, INCIDENT_DIVE);
    EXPECT_EQ(g_match.incident.offender_team, 0);
    EXPECT_STREQ(g_trailer.caption, "TRIGGERED: BOX DIVE! HIT [V]");

    // F7 off the match screen flips the ground truth and restarts.
    g_screen_id = SCREEN_MAIN_MENU;
    // F7 away from the match screen swaps the ground truth from dive to penalty and restages short
    // 1.
    step({K_F7});
    EXPECT_EQ(g_trailer.ground_truth, 1);
    EXPECT_STREQ(g_trailer.caption, "S1 0:00 REF BUILDUP (PEN)");
    EXPECT_EQ(g_screen_id, SCREEN_MATCH);

    // F11 toggles the HUD each time it is pressed.
    step({K_F11});
    EXPECT_EQ(g_trailer.cue_hud, 1);
    step({K_F11});
    EXPECT_EQ(g_trailer.cue_hud, 0);

    // F12 hands control to the user with a single UI tick and nothing else heard that frame.
    step({K_F12});
    EXPECT_EQ(g_trailer.manual, 1);
    EXPECT_STREQ(g_trailer.caption, "MANUAL CONTROL ACTIVE (F12:AUTO)");
    EXPECT_EQ(heard_ids(), std::vector<int>{SFX_UI_TICK});
    // Esc in manual mode is the screen's: the match pauses, nothing quits.
    step({K_ESC});
    // In manual mode Esc goes to the match screen, which pauses instead of ending the program.
    EXPECT_EQ(g_quit, 0);
    EXPECT_EQ(g_paused, 1);
    step({K_ESC});
    // Returning to automatic playback changes the caption so the presenter can see the switch.
    step({K_F12});
    EXPECT_EQ(g_trailer.manual, 0);
    EXPECT_STREQ(g_trailer.caption, "AUTO PLAYBACK RESUMED");
    // In automatic mode Esc ends the program after this frame.
    step({K_ESC});
    // In automatic mode Esc sets the quit flag.
    EXPECT_EQ(g_quit, 1);
}

TEST_F(Trailer, F7StepsTheShowcaseScreensOfShortThreeAndStagesShortTwosMatch)
{
    // In manual short 3 each F7 steps to the next showcase screen, wrapping from the atlas back to
    // the splash.
    start({"-trailer", "3", "-manual"});
    const int32_t expected[] = {SCREEN_MAIN_MENU, SCREEN_MATCH,         SCREEN_OPTIONS,
                                SCREEN_SQUAD,     SCREEN_MANAGER_SLOTS, SCREEN_COMPETITIONS_ATLAS,
                                SCREEN_SPLASH};
    for (int32_t screen : expected)
    {
        step({K_F7});
        EXPECT_EQ(g_screen_id, screen);
        const std::vector<int> ids = heard_ids();
        // A tick must be among the sounds heard on each step; other sounds are allowed.
        EXPECT_NE(std::find(ids.begin(), ids.end(), (int)SFX_UI_TICK), ids.end());
    }

    // In manual short 2 the first F7 stages the refereed match and the second sets off the serious
    // foul, which is not VAR-eligible but still raises the red-card alert.
    start({"-trailer", "2", "-manual"});
    step({K_F7});
    EXPECT_EQ(g_screen_id, SCREEN_MATCH);
    EXPECT_STREQ(g_trailer.caption, "S2 REF MATCH STAGED (F7:RED)");
    step({K_F7});
    EXPECT_EQ(g_match.incident.kind, INCIDENT_SERIOUS_FOUL);
    EXPECT_EQ(g_match.incident.var_eligible, 0);
    EXPECT_STREQ(g_trailer.caption, "TRIGGERED: RED FOUL! HIT [V]");
    EXPECT_STREQ(g_match.alert_line, "VAR ALERT: RED CARD? PRESS [V]");
}

TEST_F(Trailer, ManualModeStagesAndTriggersButTheUserReferees)
{
    // In manual short 1 staging and the trigger still happen by themselves, but the timeline does
    // not advance and the user's keys reach the match.
    start({"-trailer", "1", "-manual"});
    EXPECT_EQ(g_screen_id, SCREEN_MATCH);
    int triggered_at = -1;
    // Stops on the first frame the trigger is set, or after six seconds.
    for (int i = 0; i < 60 * 6 && triggered_at < 0; i++)
    {
        frame();
        if (g_trailer.triggered)
            triggered_at = i;
    }
    ASSERT_GE(triggered_at, 0);
    // The trigger fires by 4.6 s, plus a frame and a half of slack.
    EXPECT_LE(g_trailer.scene_clock, 4.6f + 1.5f / 60.0f);
    EXPECT_STREQ(g_trailer.caption, "S1 MANUAL: HIT [V] VAR!");
    EXPECT_EQ(g_trailer.step, 0) << "no timeline in manual mode";
    // The keys reach the match screen: V opens the VAR monitor.
    step({K_V});
    EXPECT_EQ(g_match.phase, PHASE_VAR_REVIEW);
}

// ---- the rehearsal HUD --------------------------------------------------------------------------

TEST_F(Trailer, HudTextStartsAtFourThree)
{
    // After one frame the HUD must match, pixel for pixel, the reference text drawn into a zeroed
    // probe canvas.
    start({"-trailer", "-cue"});
    frame();
    static uint8_t probe[320 * 240];
    memset(probe, 0, sizeof(probe));
    // The expected line: the clock, the playback mode, the current caption and the key hints; one
    // frame of 1/60 s still shows as 00.0.
    const char* text = "T00.0S AUT | S1 0:00 REF BUILDUP (DIVE) | F8 F12";
    for (int i = 0; text[i]; i++)
        font_draw_glyph(probe, 320, 240, 4 + 5 * i, 3, (uint8_t)text[i], FONT_5X5, 121);
    // Rows 0 to 11 must equal the probe exactly, and row 12 is the full-width rule in colour 121.
    for (int y = 0; y < 13; y++)
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(canvas[y * 320 + x], y == 12 ? 121 : probe[y * 320 + x])
                << "at " << x << "," << y;
    // F11 takes it away: the match picture shows there again.
    step({K_F11});
    // Once the HUD is off, the match picture breaks the rule line on row 12.
    EXPECT_LT(count(0, 12, 319, 12, 121), 320);
}

// ---- staging
// ---------------------------------------------------------------------------------------

TEST_F(Trailer, ClubsAreTheBestTopFlightPairInKitsOfTwoColourGroups)
{
    // Every club starts equal in rating and kit so that only the clubs set below can win the
    // choice.
    for (int i = 0; i < g_world_db.club_count; i++)
    {
        g_world_db.clubs[i].ovr = 50;
        g_world_db.clubs[i].kit[0] = 10;
    }
    g_world_db.clubs[25].ovr = 99; // second tier: no candidate
    g_world_db.clubs[90].ovr = 99; // region 1: no candidate
    g_world_db.clubs[5].ovr = 95;  // nation 0's top flight
    g_world_db.clubs[55].ovr = 94; // nation 1 (region 0): same colour group
    g_world_db.clubs[55].kit[0] = 31;
    g_world_db.clubs[12].ovr = 90;
    g_world_db.clubs[12].kit[0] = 32;
    // The home side is the best-rated candidate, club 5; the away side is the best-rated candidate
    // whose kit is in another colour group, so club 12 beats the higher-rated club 55.
    start({"-trailer"});
    EXPECT_EQ(g_trailer.home_club, 5);
    EXPECT_EQ(g_trailer.away_club, 12);
    EXPECT_EQ(g_match.teams[0].club, 5);
    EXPECT_EQ(g_match.teams[1].club, 12);

    // No other colour group among the candidates: the next club.
    g_world_db.clubs[12].kit[0] = 10;
    // With club 12's kit made the same as the others, the away side falls back to club 6, the next
    // club after the home side.
    start({"-trailer"});
    EXPECT_EQ(g_trailer.away_club, 6);
}

TEST_F(Trailer, WithOneClubBothSidesAreClubZeroAndNothingIsStaged)
{
    // A world of one club gives both sides club 0, fills no careers and leaves the career
    // inactive, and a frame must still run.
    g_world_db.club_count = 1;
    start({"-trailer"});
    EXPECT_EQ(g_trailer.home_club, 0);
    EXPECT_EQ(g_trailer.away_club, 0);
    EXPECT_EQ(g_trailer.careers_filled, 0);
    EXPECT_EQ(g_career.active, 0);
    frame();
}

TEST_F(Trailer, IncidentsMoveTheStrikerOntoTheirSpotAndWriteTheHeadsetLines)
{
    // Each case restages the scene, moves the home striker, then triggers one incident and checks
    // where it is placed and what the officials report.
    start({"-trailer"});
    struct Case
    {
        int32_t kind;
        float x, y, spot_x, spot_y;
        int32_t incident, offender_team, offender;
        const char* assistant;
        const char* alert;
    };
    // Both headset lines embed the away team's code, so they are built from the staged match
    // rather than written as literals.
    char pen_line[40];
    char red_line[40];
    snprintf(pen_line, sizeof(pen_line), "AR1: LATE FOUL BY %s IN BOX!", g_match.teams[1].code);
    snprintf(red_line, sizeof(red_line), "AR1: NASTY FOUL BY %s!", g_match.teams[1].code);
    // The penalty and dive move the striker onto a fixed spot, such as (250, 400) to (302.88, 196)
    // for the penalty, while the red foul happens where the striker already stands.
    const Case cases[] = {
        {TRAILER_PENALTY, 250.0f, 400.0f, 302.88f, 196.0f, INCIDENT_RECKLESS_FOUL, 1, 3, pen_line,
         "VAR ALERT: PENALTY CHECK [V]"},
        {TRAILER_DIVE, 600.0f, 100.0f, 485.12f, 148.0f, INCIDENT_DIVE, 0, 9,
         "AR1: NO CONTACT! DIVE?", "VAR ALERT: BOX DIVE? PRESS [V]"},
        {TRAILER_RED, 390.0f, 300.0f, 390.0f, 300.0f, INCIDENT_SERIOUS_FOUL, 1, 3, red_line,
         "VAR ALERT: RED CARD? PRESS [V]"},
    };
    for (const Case& c : cases)
    {
        // Restaging before each case clears the previous incident and puts the players back.
        stage_trailer_scene(&g_match, 0);
        g_match.teams[0].players[9].x = c.x;
        g_match.teams[0].players[9].y = c.y;
        trigger_trailer_incident(&g_match, c.kind);
        EXPECT_FLOAT_EQ(g_match.incident.spot_x, c.spot_x) << c.kind;
        EXPECT_FLOAT_EQ(g_match.incident.spot_y, c.spot_y) << c.kind;
        EXPECT_EQ(g_match.incident.pending, 1);
        EXPECT_EQ(g_match.incident.kind, c.incident);
        EXPECT_EQ(g_match.incident.offender_team, c.offender_team);
        EXPECT_EQ(g_match.incident.offender_player, c.offender);
        EXPECT_EQ(g_match.teams[0].players[9].anim, ANIM_FALLEN);
        EXPECT_EQ(g_match.teams[1].players[3].anim, ANIM_SLIDE);
        EXPECT_EQ(g_match.ball.owner_team, -1);
        EXPECT_STREQ(g_match.assistant_line, c.assistant);
        EXPECT_STREQ(g_match.alert_line, c.alert);
        EXPECT_EQ(g_match.alert_flag, 1);
    }
    // After the last case, the red foul, the assistant's flag shows signal 6.
    EXPECT_EQ(g_match.officials.flag_signals[0], 6) << "the red's touchline flag";

    // Outside referee mode nothing happens.
    g_match.referee_mode = 0;
    g_match.incident.pending = 0;
    trigger_trailer_incident(&g_match, TRAILER_DIVE);
    EXPECT_EQ(g_match.incident.pending, 0);
}

TEST_F(Trailer, RefereeHeadingFollowsTheBallOnlyInPlay)
{
    // The referee is steered toward a point that, as the test writes it, lies at y = 324 for a
    // ball at (500, 300).
    start({"-trailer"});
    PlayerInput in;
    g_match.ball.x = 500.0f;
    g_match.ball.y = 300.0f;
    g_match.officials.ref_x = 458.0f;
    g_match.officials.ref_y = 324.0f + 10.0f;
    // 334 − 324 = 10 is more than 6, so the heading is straight up at −1; x already matches, so x
    // is 0.
    trailer_ref_heading(&g_match, &in);
    EXPECT_FLOAT_EQ(in.x, 0.0f);
    EXPECT_FLOAT_EQ(in.y, -1.0f);
    // 329 − 324 = 5 is within 6, so the vertical heading drops to 0.
    g_match.officials.ref_y = 324.0f + 5.0f; // within 6 units
    trailer_ref_heading(&g_match, &in);
    EXPECT_FLOAT_EQ(in.y, 0.0f);
    g_match.officials.ref_y = 900.0f;
    // Outside open play the heading is zero on both axes however far the referee is from the
    // target.
    g_match.phase = PHASE_THROW_IN;
    trailer_ref_heading(&g_match, &in);
    EXPECT_FLOAT_EQ(in.x, 0.0f);
    EXPECT_FLOAT_EQ(in.y, 0.0f);
}

// ---- the showcase careers -----------------------------------------------------------------------

TEST_F(Trailer, ShowcaseCareersAreFiftySeasonsOldAndWrittenOnce)
{
    // Ratings from 62 to 70 are lowered to 61 so that club 45 at 66 is the only modest third-tier
    // club for the early seasons.
    for (int i = 0; i < g_world_db.club_count; i++)
        if (g_world_db.clubs[i].ovr >= 62 && g_world_db.clubs[i].ovr <= 70)
            g_world_db.clubs[i].ovr = 61;
    g_world_db.clubs[45].ovr = 66; // third tier of nation 0 (clubs 38..49)
    // Starting the trailer writes one showcase manager career and one referee career.
    start({"-trailer"});
    ASSERT_EQ(g_trailer.careers_filled, 1);
    const CareerState& c = g_career;
    EXPECT_STREQ(c.manager_name, "BOSS");
    EXPECT_EQ(c.season, 50);
    EXPECT_EQ(c.year, 2075);
    EXPECT_EQ(c.wins, 1294);
    EXPECT_EQ(c.history_count, 50);
    // The buffer of 28 bytes and %.12s cut the away club's name to 12 characters, as the career's
    // biggest-win line does.
    char margin[28];
    snprintf(margin, sizeof(margin), "7-0 VS %.12s", g_world_db.clubs[g_trailer.away_club].name);
    EXPECT_STREQ(c.biggest_win, margin);
    EXPECT_STREQ(c.status[0], "50-YEAR DYNASTY! 14 LEAGUE TITLES & 9 CUPS!");
    struct Line
    {
        int n, tier, won, drawn, lost, gf, ga, points, position, moved, champion, cup;
    };
    // Each row is 38 games with points at three for a win and one for a draw, for example 18 × 3 +
    // 6 = 60 and 29 × 3 + 9 = 96; season 2 is the third-tier title with a move up, and season 6 is
    // the top-flight title at the home club.
    const Line lines[] = {
        {0, 3, 18, 6, 14, 60, 46, 60, 2, 0, 0, 0}, {2, 3, 20, 8, 10, 66, 40, 68, 1, 1, 1, 0},
        {6, 1, 26, 8, 4, 82, 27, 86, 1, 0, 1, 0},  {7, 1, 29, 9, 2, 89, 24, 96, 5, 0, 0, 1},
        {49, 1, 27, 7, 4, 82, 30, 88, 3, 0, 0, 0},
    };
    for (const Line& l : lines)
    {
        const SeasonHistoryEntry& h = c.history[l.n];
        // Each season's year counts up by one from the first.
        EXPECT_EQ(h.year, 2026 + l.n);
        EXPECT_EQ(h.tier, l.tier) << l.n;
        EXPECT_EQ(h.won, l.won) << l.n;
        EXPECT_EQ(h.drawn, l.drawn) << l.n;
        EXPECT_EQ(h.lost, l.lost) << l.n;
        EXPECT_EQ(h.goals_for, l.gf) << l.n;
        EXPECT_EQ(h.goals_against, l.ga) << l.n;
        EXPECT_EQ(h.points, l.points) << l.n;
        EXPECT_EQ(h.position, l.position) << l.n;
        EXPECT_EQ(h.moved, l.moved) << l.n;
        EXPECT_EQ(h.champion, l.champion) << l.n;
        EXPECT_EQ(h.cup_won, l.cup) << l.n;
    }
    EXPECT_STREQ(c.history[0].club_name, "Club 45 of League 2");
    EXPECT_STREQ(c.history[6].club_code, g_world_db.clubs[g_trailer.home_club].code);

    // The referee career runs the same fifty seasons with its own points and per-season lines.
    const RefCareer& r = g_ref_career;
    EXPECT_STREQ(r.name, "VARLEN");
    EXPECT_EQ(r.career_matches, 598);
    EXPECT_EQ(r.points[1], 392);
    EXPECT_EQ(r.history_count, 50);
    const RefSeasonLine& h9 = r.history[9];
    EXPECT_EQ(h9.right, 42);
    EXPECT_EQ(h9.wrong, 1);
    EXPECT_EQ(h9.missed, 1);
    EXPECT_EQ(h9.yellows, 26);
    EXPECT_EQ(h9.reds, 2);
    EXPECT_EQ(h9.badge, 1);
    EXPECT_EQ(h9.average_x10, 91);
    EXPECT_EQ(h9.home_points, 212);
    EXPECT_EQ(h9.world_points, 130);
    EXPECT_STREQ(h9.region_code, "FIFA");
    // In season 7 the region code differs and no world points are earned, unlike season 9.
    EXPECT_STREQ(r.history[7].region_code, "UEFA");
    EXPECT_EQ(r.history[7].world_points, 0);
    EXPECT_EQ(r.history[49].home_points, 445);

    // A restart writes nothing again.
    g_career.season = 3;
    g_ref_career.season = 4;
    step({K_F8});
    step({K_F6});
    EXPECT_EQ(g_career.season, 3);
    EXPECT_EQ(g_ref_career.season, 4);
}

TEST_F(Trailer, WithoutAModestThirdTierClubTheEarlySeasonsUseLeagueZerosWeakest)
{
    // Every mid-rated club is lifted to 71 so no modest third-tier club remains, and clubs 0 to 19
    // get ratings from 80 to 89 except club 4.
    for (int i = 0; i < g_world_db.club_count; i++)
        if (g_world_db.clubs[i].ovr >= 62 && g_world_db.clubs[i].ovr <= 70)
            g_world_db.clubs[i].ovr = 71;
    for (int i = 0; i < 20; i++)
        g_world_db.clubs[i].ovr = (uint8_t)(80 + i % 10);
    // Set after the loop, club 4 at 60 is the weakest of league 0 and becomes the club of the
    // early seasons and of the third slot summary.
    g_world_db.clubs[4].ovr = 60; // league 0's weakest
    start({"-trailer"});
    EXPECT_STREQ(g_career.history[0].club_name, "Club 4 of League 0");
    EXPECT_STREQ(g_car_slot_headers[2].club_name, "Club 4 of League 0");
}

// ---- career saves while the trailer runs ------------------------------------------------------

TEST_F(Trailer, CareerSavesAreRefusedAndTheSlotsKeptByteForByte)
{
    // Known bytes are written to manager slot 0 and referee slot 0 so that any write by the
    // trailer would change them.
    const char* car = "ASSTS/KVDB/CAR_0.SAV";
    char ref[64];
    // The referee slot path comes from the same function the save code uses, so the test checks
    // the file it would write.
    referee_slot_path(0, ref, sizeof(ref));
    const std::string before = "a real career of the player";
    for (const char* path : {car, (const char*)ref})
    {
        FILE* f = fopen(path, "wb");
        ASSERT_NE(f, nullptr);
        fwrite(before.data(), 1, before.size(), f);
        fclose(f);
    }
    // Manual mode lets the Enter keys reach the slot screens; the showcase career is active, so
    // there is something to save.
    start({"-trailer", "-manual"});
    ASSERT_EQ(g_career.active, 1);

    open_manager_slots(1, SCREEN_MAIN_MENU);
    g_save_slot = 0;
    // Enter on slot 0 of the manager slots is refused with the trailer message.
    step({K_ENTER});
    EXPECT_STREQ(g_slots_message, "TRAILER MODE: SAVING IS OFF");
    open_referee_slots(1, SCREEN_REFEREE_HUB);
    g_save_slot = 0;
    step({K_ENTER});
    EXPECT_STREQ(g_slots_message, "TRAILER MODE: SAVING IS OFF");
    std::string after;
    // Both files must still hold exactly the bytes written before the trailer started.
    ASSERT_TRUE(file_bytes(car, &after));
    EXPECT_EQ(after, before);
    ASSERT_TRUE(file_bytes(ref, &after));
    EXPECT_EQ(after, before);

    // The same key with the trailer off writes the slot.
    g_trailer.enabled = 0;
    open_manager_slots(1, SCREEN_MAIN_MENU);
    g_save_slot = 0;
    step({K_ENTER});
    ASSERT_TRUE(file_bytes(car, &after));
    EXPECT_NE(after, before);
}
