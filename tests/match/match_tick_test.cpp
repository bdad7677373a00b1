// The tick and phase machine: the clock through the halves, added time, half
// time, extra time, the shoot-out and full time; the phases with their own step.
#include "match_fixture.h"

#include <string.h>
#include <vector>

#include "match/goals.h"
#include "match/kickoff.h"

// Sixty ticks a second, the step used by most clock tests.
static const float DT = 1.0f / 60.0f;

// One logged phase change, with the clock and period just after it.
struct Break
{
    int32_t from, to;
    float clock;
    int32_t period;
    float play_seconds; // seconds of Play since the previous kick-off whistle
};

// Plays from the current state until Finished or a phase, logging each change.
static std::vector<Break> play_out(MatchRecord* m, float dt, int32_t stop_phase, int budget)
{
    std::vector<Break> log;
    float play = 0.0f;
    // The loop stops at Finished, at stop_phase, or when the budget runs out. A stop_phase of -1
    // never matches, so the match runs to Finished.
    for (int i = 0; i < budget && m->phase != PHASE_FINISHED && m->phase != stop_phase; i++)
    {
        int32_t before = m->phase;
        if (before == PHASE_PLAY)
            play += dt;
        keep_ball_untouched(m);
        kv_sim_update(m, nullptr, nullptr, dt);
        if (m->phase != before)
        {
            log.push_back({before, m->phase, m->clock, m->period, play});
            if (before == PHASE_PLAY)
                play = 0.0f;
        }
    }
    return log;
}

static void start_cpu_match(MatchRecord* m, const WorldDb* db, int32_t minutes, int32_t et)
{
    setup_cpu_match(m, db, minutes, et);
    // Calling start_kick_off skips the walk-out, so the first change logged afterwards is the move
    // into Play.
    start_kick_off(m);
}

TEST(MatchClock, BothHalvesWithAddedTime)
{
    FallbackWorld w;
    start_cpu_match(&g_match, &w.db, 5, 0);
    MatchRecord& m = g_match;
    EXPECT_FLOAT_EQ(match_clock_rate(&m), 0.3f);

    std::vector<Break> log = play_out(&m, DT, PHASE_INTERVAL, 20000);
    ASSERT_EQ(m.phase, PHASE_INTERVAL);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].to, PHASE_PLAY);
    // 45 minutes and 1 added at 0.3 game minutes a second.
    EXPECT_NEAR(log[1].play_seconds, 46.0f / 0.3f, 2 * DT);
    EXPECT_EQ(m.clock, 45.0f);
    EXPECT_STREQ(m.banner, "HALF TIME");
    EXPECT_STREQ(m.banner_sub, "");
    EXPECT_EQ(m.banner_timer, 2.5f);
    EXPECT_EQ(m.phase_timer, 2.6f);

    // Slot 5's stamina is read at half time to check the recovery applied before the second half:
    // 0.14 added, capped at 1.
    float stamina = m.teams[0].players[5].stamina;
    EXPECT_LT(stamina, 1.0f);
    log = play_out(&m, DT, PHASE_PLAY, 1000);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].to, PHASE_KICK_OFF_WAIT);
    EXPECT_EQ(m.period, 2);
    // In the second half team 1 kicks off and the attack directions swap.
    EXPECT_EQ(m.kickoff_team, 1);
    EXPECT_EQ(m.teams[0].attack_dir, 1);
    EXPECT_EQ(m.teams[1].attack_dir, -1);
    EXPECT_STREQ(m.banner, "2ND HALF");
    EXPECT_FLOAT_EQ(m.teams[0].players[5].stamina, fminf(stamina + 0.14f, 1.0f));
    // The dead ball after half time runs the clock toward 45.95 but no further.
    EXPECT_GT(m.clock, 45.0f);
    EXPECT_LE(m.clock, 45.95f);

    // With -1 as the stop phase the match runs to Finished. Exactly two changes are expected: Play
    // to the post-match scene at 90, then that scene to Finished.
    log = play_out(&m, DT, -1, 40000);
    ASSERT_EQ(m.phase, PHASE_FINISHED);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].to, PHASE_POST_MATCH);
    EXPECT_EQ(log[0].clock, 90.0f);
    EXPECT_EQ(m.clock, 90.0f);
    EXPECT_EQ(m.winner, -1);
    EXPECT_STREQ(m.post_match_title, "FULL TIME");
    EXPECT_STREQ(m.post_match_line, "PLAYERS APPLAUD THE SUPPORTERS");
    EXPECT_EQ(m.banner_timer, 0.0f);
}

TEST(MatchClock, ShortMatchesHaveNoAddedTime)
{
    FallbackWorld w;
    start_cpu_match(&g_match, &w.db, 3, 0);
    std::vector<Break> log = play_out(&g_match, DT, PHASE_INTERVAL, 20000);
    ASSERT_EQ(g_match.phase, PHASE_INTERVAL);
    EXPECT_EQ(g_match.added_minutes, 0);
    // A three-minute match runs at 90 / 180 = 0.5 game minutes a second, so 45 minutes take 90 s
    // of Play with no added minute.
    EXPECT_NEAR(log.back().play_seconds, 45.0f / (90.0f / 180.0f), 2 * DT);
}

TEST(MatchClock, DeadBallClockStopsShortOfThePeriodEnd)
{
    FallbackWorld w;
    setup_cpu_match(&g_match, &w.db, 5, 0);
    MatchRecord& m = g_match;
    m.added_minutes = 2;
    struct Case
    {
        int32_t period;
        float cap;
    } cases[] = {{1, 46.95f}, {2, 91.95f}, {3, 104.95f}, {4, 119.95f}, {7, 120.0f}};
    for (const Case& c : cases)
    {
        m.period = c.period;
        m.clock = c.cap - 0.2f;
        // The returned rate is 0.3, and a 0.05 s step adds 0.3 × 0.05 = 0.015 game minutes.
        EXPECT_FLOAT_EQ(advance_dead_ball_clock(&m, 0.05f), 0.3f);
        EXPECT_FLOAT_EQ(m.clock, c.cap - 0.2f + 0.015f);
        for (int i = 0; i < 100; i++)
            advance_dead_ball_clock(&m, 0.05f);
        EXPECT_EQ(m.clock, c.cap);
        // A clock already beyond the cap (a penalty in flight) is never wound back.
        m.clock = c.cap + 0.5f;
        advance_dead_ball_clock(&m, 0.05f);
        EXPECT_EQ(m.clock, c.cap + 0.5f);
    }

    // A goal kick-off after a late goal runs the clock, the first kick-off does not.
    m.period = 1;
    m.clock = 20.0f;
    // The record is reset for a kick-off at minute 20 of the first period. One tick must then
    // advance the clock, unlike the opening kick-off.
    reset_for_kick_off(&m, 1);
    kv_sim_update(&m, nullptr, nullptr, 0.05f);
    EXPECT_GT(m.clock, 20.0f);
}

TEST(MatchClock, ExtraTimeThenTheShootOut)
{
    FallbackWorld w;
    start_cpu_match(&g_match, &w.db, 4, 1);
    MatchRecord& m = g_match;
    // 60000 ticks of 0.05 s give 3000 s, enough for a four-minute match, both extra-time halves
    // and their breaks.
    std::vector<Break> log = play_out(&m, 0.05f, PHASE_SHOOTOUT, 60000);
    ASSERT_EQ(m.phase, PHASE_SHOOTOUT);

    std::vector<Break> intervals;
    for (const Break& b : log)
        if (b.to == PHASE_INTERVAL)
            intervals.push_back(b);
    ASSERT_EQ(intervals.size(), 3u);
    EXPECT_EQ(intervals[0].clock, 45.0f);
    EXPECT_EQ(intervals[1].clock, 90.0f);
    EXPECT_EQ(intervals[2].clock, 105.0f);
    EXPECT_EQ(intervals[2].period, 3);
    EXPECT_EQ(m.clock, 120.0f);
    EXPECT_EQ(m.period, 4);
    EXPECT_EQ(m.penalty.shootout_pairs, 0);
    // The shoot-out opens with no pairs taken and team 0 kicking.
    EXPECT_EQ(m.penalty.kicking_team, 0);
    // Extra time of 15 + 15 minutes has no added time.
    int play_breaks = 0;
    for (const Break& b : log)
        if (b.from == PHASE_PLAY)
        {
            play_breaks++;
            // The kick-off wait after an interval already runs the clock a little.
            if (b.period >= 3)
            {
                // In the extra-time periods, Play seconds times the rate must come to between 14
                // and 15.01 game minutes. The shortfall from 15 is the clock already run during
                // the kick-off wait.
                EXPECT_LE(b.play_seconds * match_clock_rate(&m), 15.01f);
                EXPECT_GE(b.play_seconds * match_clock_rate(&m), 14.0f);
            }
        }
    // Four Play breaks, one ending each period.
    EXPECT_EQ(play_breaks, 4);
}

TEST(MatchClock, ExtraTimeKickOffsAndBanners)
{
    FallbackWorld w;
    start_cpu_match(&g_match, &w.db, 4, 1);
    MatchRecord& m = g_match;
    // The match jumps to late in the second half with the score level, so the extra-time interval
    // comes within a few ticks.
    m.period = 2;
    m.clock = 91.9f;
    m.phase = PHASE_PLAY;
    play_out(&m, 0.05f, PHASE_INTERVAL, 1000);
    EXPECT_STREQ(m.banner, "EXTRA TIME!");
    EXPECT_STREQ(m.banner_sub, "DRAW AT 90'");
    // The interval timer depends on which break it is: 2.6 at half time, 2.4 before extra time,
    // and 1.8 at the extra-time break.
    EXPECT_EQ(m.phase_timer, 2.4f);
    play_out(&m, 0.05f, PHASE_PLAY, 1000);
    EXPECT_EQ(m.period, 3);
    // Team 0 kicks off extra time and team 1 kicks off its second half.
    EXPECT_EQ(m.kickoff_team, 0);
    EXPECT_STREQ(m.banner, "EXTRA TIME");
    m.clock = 104.9f;
    play_out(&m, 0.05f, PHASE_INTERVAL, 1000);
    EXPECT_STREQ(m.banner, "ET HALF TIME");
    EXPECT_EQ(m.phase_timer, 1.8f);
    play_out(&m, 0.05f, PHASE_PLAY, 1000);
    EXPECT_EQ(m.period, 4);
    EXPECT_EQ(m.kickoff_team, 1);

    // A lead at 120 ends the match.
    m.teams[1].goals = 1;
    m.clock = 119.9f;
    play_out(&m, 0.05f, PHASE_POST_MATCH, 1000);
    EXPECT_EQ(m.clock, 120.0f);
    EXPECT_EQ(m.winner, 1);
    EXPECT_STREQ(m.post_match_title, "FULL TIME (AET)");
}

TEST(MatchClock, LeadAtNinetyEndsEvenWithExtraTime)
{
    FallbackWorld w;
    start_cpu_match(&g_match, &w.db, 5, 1);
    MatchRecord& m = g_match;
    m.period = 2;
    m.clock = 90.9f;
    m.phase = PHASE_PLAY;
    m.teams[0].goals = 2;
    // The home side leads 2-0 at 90, so the match ends there although extra time is on. Home is
    // named winner, celebration is set and the title has no extra-time mark.
    play_out(&m, 0.05f, PHASE_POST_MATCH, 1000);
    EXPECT_EQ(m.winner, 0);
    EXPECT_EQ(m.celebration, 1);
    EXPECT_STREQ(m.post_match_title, "FULL TIME");
}

// A standing player's drain is measured over whole ticks of a live match,
// whose draws may bring the play to him.
struct MatchTick : PinnedRandomTest
{
};

TEST_F(MatchTick, GuardsAndTheFinalPhase)
{
    FallbackWorld w;
    start_cpu_match(&g_match, &w.db, 5, 0);
    MatchRecord& m = g_match;
    // A null record is ignored. Zero, negative and NaN steps must then leave the record
    // byte-identical.
    kv_sim_update(nullptr, nullptr, nullptr, 0.05f);
    MatchRecord before = m;
    kv_sim_update(&m, nullptr, nullptr, 0.0f);
    kv_sim_update(&m, nullptr, nullptr, -1.0f);
    kv_sim_update(&m, nullptr, nullptr, NAN);
    EXPECT_EQ(memcmp(&before, &m, sizeof(m)), 0);

    // A long frame counts as 0.05 s.
    m.phase = PHASE_PLAY;
    m.clock = 10.0f;
    // A 1 s step is cut to 0.05 s, so the clock moves 0.3 × 0.05 = 0.015 game minutes.
    kv_sim_update(&m, nullptr, nullptr, 1.0f);
    EXPECT_FLOAT_EQ(m.clock, 10.0f + 0.3f * 0.05f);

    // Finished: only the notice timers and the net flash still run.
    m.phase = PHASE_FINISHED;
    m.banner_timer = 1.0f;
    m.net_flash[1] = 1.0f;
    m.clock = 90.0f;
    kv_sim_update(&m, nullptr, nullptr, 0.05f);
    EXPECT_FLOAT_EQ(m.banner_timer, 0.95f);
    // The net flash fades at 1.4 a second.
    EXPECT_FLOAT_EQ(m.net_flash[1], 1.0f - 1.4f * 0.05f);
    EXPECT_EQ(m.clock, 90.0f);
    EXPECT_EQ(m.phase, PHASE_FINISHED);
}

TEST_F(MatchTick, SubstitutionBoardThenResume)
{
    FallbackWorld w;
    start_cpu_match(&g_match, &w.db, 5, 0);
    MatchRecord& m = g_match;
    m.phase = PHASE_SUBSTITUTIONS;
    m.subs_board_count = 2;
    m.subs_board_index = 0;
    m.subs_board_timer = 2.4f;
    m.subs_board_resume_phase = PHASE_CORNER;
    int ticks = run_until_phase_changes(&m, 0.05f, 400);
    // The board shows two entries, the first for the 2.4 s set here and the second for 2.2 s. It
    // then resumes the stored phase and clears its counters.
    EXPECT_NEAR(ticks * 0.05f, 2.4f + 2.2f, 0.11f); // each timer ends within a tick
    EXPECT_EQ(m.phase, PHASE_CORNER);
    EXPECT_EQ(m.subs_board_count, 0);
    EXPECT_EQ(m.subs_board_index, 0);
    EXPECT_EQ(m.subs_board_timer, 0.0f);
}

TEST_F(MatchTick, GoalReplayPlaysThenKicksOff)
{
    FallbackWorld w;
    start_cpu_match(&g_match, &w.db, 5, 0);
    MatchRecord& m = g_match;
    m.phase = PHASE_REPLAY;
    m.kickoff_team = 1;
    m.replay.kind = HIGHLIGHT_GOAL;
    m.replay.window_length = 23;
    m.replay.playhead = 0.0f;
    m.replay.held = 60;
    m.replay.write_index = 17;
    int ticks = run_until_phase_changes(&m, 0.05f, 400);
    // The playhead runs from 0 to frame 22 of a 23-frame window at 0.55 × 20 = 11 frames a second,
    // which takes 2 s. The replay then hands over to the kick-off wait and empties its ring.
    EXPECT_NEAR(ticks * 0.05f, 22.0f / 11.0f, 0.06f);
    EXPECT_EQ(m.phase, PHASE_KICK_OFF_WAIT);
    EXPECT_EQ(m.kickoff_team, 1);
    EXPECT_EQ(m.replay.held, 0);
    EXPECT_EQ(m.replay.write_index, 0);
    EXPECT_EQ(m.replay.speed, 0.55f);
}

TEST_F(MatchTick, OffsideReplayPausesOnThePass)
{
    FallbackWorld w;
    start_cpu_match(&g_match, &w.db, 5, 0);
    MatchRecord& m = g_match;
    m.phase = PHASE_REPLAY;
    m.replay.kind = HIGHLIGHT_OFF;
    m.replay.window_length = 40;
    m.replay.key_frame = 20;
    // Near key frame 20 the replay slows to 0.2, which is 4 frames a second, so one 0.05 s tick
    // moves the playhead from 19.7 to 19.9.
    m.replay.playhead = 19.7f;
    m.replay.key_paused = 0;
    kv_sim_update(&m, nullptr, nullptr, 0.05f);
    // Slow near the key frame: 0.2 x 20 frames a second.
    EXPECT_NEAR(m.replay.playhead, 19.9f, 1e-4f);
    EXPECT_FLOAT_EQ(m.replay.speed, 0.2f);
    kv_sim_update(&m, nullptr, nullptr, 0.05f);
    // The second tick carries the playhead past 20 without pausing. The third snaps it back to 20,
    // starts a 0.95 s freeze and sets the speed to 0.
    EXPECT_GT(m.replay.playhead, 20.0f);
    EXPECT_EQ(m.replay.key_paused, 0);
    kv_sim_update(&m, nullptr, nullptr, 0.05f);
    EXPECT_EQ(m.replay.playhead, 20.0f);
    EXPECT_EQ(m.replay.freeze, 0.95f);
    EXPECT_EQ(m.replay.key_paused, 1);
    EXPECT_EQ(m.replay.speed, 0.0f);
    // Nineteen more ticks of 0.05 s take 0.95 s, and the playhead holds on the key frame for that
    // whole time.
    for (int i = 0; i < 19; i++)
        kv_sim_update(&m, nullptr, nullptr, 0.05f);
    EXPECT_EQ(m.replay.playhead, 20.0f);
    for (int i = 0; i < 400 && m.replay.kind == HIGHLIGHT_OFF; i++)
        kv_sim_update(&m, nullptr, nullptr, 0.05f);
    // Played to its end: the ring is emptied and the restart follows.
    EXPECT_EQ(m.replay.kind, HIGHLIGHT_GOAL);
    EXPECT_EQ(m.replay.held, 0);
    EXPECT_EQ(m.replay.key_paused, 0);
}

TEST_F(MatchTick, PostMatchCelebrationOnlyForWinners)
{
    FallbackWorld w;
    for (int won = 0; won < 2; won++)
    {
        start_cpu_match(&g_match, &w.db, 5, 0);
        MatchRecord& m = g_match;
        m.phase = PHASE_PLAY;
        m.teams[0].goals = won;
        // end_match moves a match in Play straight to the post-match scene.
        end_match(&m, nullptr);
        ASSERT_EQ(m.phase, PHASE_POST_MATCH);
        float jumped[2] = {0, 0};
        int ticks = 0;
        while (m.phase == PHASE_POST_MATCH && ticks < 1000)
        {
            kv_sim_update(&m, nullptr, nullptr, 0.05f);
            ticks++;
            for (int t = 0; t < 2; t++)
                for (int s = 0; s < 11; s++)
                    jumped[t] = fmaxf(jumped[t], m.teams[t].players[s].z);
        }
        EXPECT_EQ(m.phase, PHASE_FINISHED);
        // The scene lasts 3.2 s after a home win and 2.4 s after a draw. Only the winning side's
        // players leave the ground, with z above 0; the away side never does in either case.
        EXPECT_NEAR(ticks * 0.05f, won ? 3.2f : 2.4f, 0.06f);
        EXPECT_EQ(jumped[1], 0.0f);
        if (won)
        {
            EXPECT_GT(jumped[0], 0.0f);
        }
        else
        {
            EXPECT_EQ(jumped[0], 0.0f);
        }
    }
}

TEST_F(MatchTick, StaminaDrainByWeatherAndCrowd)
{
    FallbackWorld w;
    float drained[3];
    struct Case
    {
        int32_t weather, support;
    } cases[] = {{WEATHER_CLEAR, 68}, {WEATHER_HOT, 68}, {WEATHER_CLEAR, 80}};
    for (int c = 0; c < 3; c++)
    {
        start_cpu_match(&g_match, &w.db, 5, 0);
        g_match.conditions.weather = cases[c].weather;
        g_match.conditions.home_support = cases[c].support;
        g_match.teams[0].mentality = MENTALITY_BALANCED;
        g_match.phase = PHASE_PLAY;
        // Held out of the AI's hands so that he stands: only the rate is measured.
        g_match.teams[0].players[2].stagger_timer = 100.0f;
        // 100 ticks of 0.05 s is 5 s, or 1.5 game minutes at 0.3.
        for (int i = 0; i < 100; i++)
            kv_sim_update(&g_match, nullptr, nullptr, 0.05f);
        drained[c] = 1.0f - g_match.teams[0].players[2].stamina;
    }
    // A standing defender: 0.0014 a game minute x 0.96, over 1.5 game minutes.
    EXPECT_NEAR(drained[0], 0.0014f * 0.96f * 1.5f, 1e-5f);
    // Hot weather scales the drain by 1.38, its fatigue factor before hour 16, which applies to
    // the default 15:00 kick-off. Home support of 80 instead of 68 scales it by 0.9.
    EXPECT_NEAR(drained[1], drained[0] * 1.38f, 1e-5f);
    EXPECT_NEAR(drained[2], drained[0] * 0.9f, 1e-5f);
}

TEST(RefereeModeTick, ClockRunsOnAndTheBoardFollowsIt)
{
    FallbackWorld w;
    setup_referee_match(&g_match, &w.db, 0, 1, 0, 1, 0.9f, 5);
    MatchRecord& m = g_match;
    start_kick_off(&m);
    m.phase = PHASE_PLAY; // as the user's whistle would
    m.clock = 44.0f;
    // The comms timer and the incident counter start at known values, so the loop can check that
    // the comms timer is 0 when the board reaches stage 1 past 45, and that stage 2 comes past 46.
    m.comms_timer = 5.0f;
    m.last_incident_since = 0.0f;
    int stage_one_at = -1, stage_two_at = -1;
    for (int i = 0; i < 2000; i++)
    {
        keep_ball_untouched(&m);
        kv_sim_update(&m, nullptr, nullptr, 0.05f);
        if (m.board_stage == 1 && stage_one_at < 0)
        {
            stage_one_at = i;
            EXPECT_EQ(m.comms_timer, 0.0f);
            EXPECT_GE(m.clock, 45.0f);
        }
        if (m.board_stage == 2 && stage_two_at < 0)
        {
            stage_two_at = i;
            EXPECT_GE(m.clock, 46.0f);
        }
    }
    // Only the user ends a period.
    EXPECT_EQ(m.phase, PHASE_PLAY);
    EXPECT_EQ(m.period, 1);
    // 2000 ticks of 0.05 s is 100 s, or 30 game minutes at 0.3, so from 44 the clock passes 70
    // with no half-time break.
    EXPECT_GT(m.clock, 70.0f);
    EXPECT_GT(stage_one_at, 0);
    EXPECT_GT(stage_two_at, stage_one_at);
    // The seconds since the last incident count up to 90 and no further.
    EXPECT_GE(m.last_incident_since, 90.0f);
    // After 100 s the counter would exceed 90 if it were not capped. The bound allows one tick
    // above 90.
    EXPECT_LT(m.last_incident_since, 90.06f);
}

TEST(RefereeModeTick, LineCallWaitStopsTheClock)
{
    FallbackWorld w;
    setup_referee_match(&g_match, &w.db, 0, 1, 0, 1, 0.9f, 5);
    MatchRecord& m = g_match;
    start_kick_off(&m);
    m.phase = PHASE_PLAY;
    m.clock = 30.0f;
    m.incident.pending = 1;
    m.incident.kind = 8; // a throw-in waiting for the whistle
    float heat = m.officials.heat;
    for (int i = 0; i < 100; i++) // 5 s
        kv_sim_update(&m, nullptr, nullptr, 0.05f);
    EXPECT_EQ(m.clock, 30.0f);
    // The 5 s of waiting build up in line_call_wait while the clock holds at 30.
    EXPECT_NEAR(m.line_call_wait, 5.0f, 0.01f);
    // The crowd grows hostile after 3.5 s: 3.5 a second.
    EXPECT_NEAR(m.officials.heat, heat + 3.5f * 1.5f, 0.2f);
    const PlayerState& p = m.teams[0].players[3];
    float dx = m.officials.ref_x - p.x, dy = m.officials.ref_y - p.y;
    float d = sqrtf(dx * dx + dy * dy);
    // The players turn toward the referee: player 3's facing is the unit vector from him to the
    // referee.
    EXPECT_NEAR(p.facing_x, dx / d, 1e-4f);
    EXPECT_NEAR(p.facing_y, dy / d, 1e-4f);

    // The decision freeze: nothing moves, the referee gets his breath back.
    m.phase = PHASE_DECISION_FREEZE;
    m.officials.ref_energy = 0.5f;
    float x = p.x;
    kv_sim_update(&m, nullptr, nullptr, 0.05f);
    // During the freeze the referee's energy recovers at 0.025 a second, while positions and the
    // clock stay as they were.
    EXPECT_FLOAT_EQ(m.officials.ref_energy, 0.5f + 0.025f * 0.05f);
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(m.clock, 30.0f);
}
