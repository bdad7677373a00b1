// The whole match headless at a fixed dt, from the set-up to Finished:
// phases in a legal order, the clock at each break, no NaN, everything in
// its bounds, and the same match twice from the same random state.
#include "match_fixture.h"

#include <string.h>

// Says whether the phase machine may move from one phase to another in a single tick, outside
// referee mode. The soak checks every observed change against it, so a new transition in the
// simulation must be added here too.
static bool legal_transition(int32_t from, int32_t to)
{
    // Outside referee mode.
    static const int32_t restarts[] = {PHASE_THROW_IN, PHASE_CORNER, PHASE_GOAL_KICK,
                                       PHASE_FREE_KICK, PHASE_OFFSIDE_FREE_KICK};
    // to_restart is true when the target is any of the five set-piece phases listed above.
    bool to_restart = false;
    for (int32_t r : restarts)
        to_restart |= to == r;
    switch (from)
    {
    case PHASE_WALK_OUT:
        return to == PHASE_KICK_OFF_WAIT;
    case PHASE_KICK_OFF_WAIT:
        return to == PHASE_PLAY;
    case PHASE_PLAY:
        return to == PHASE_GOAL_CELEBRATION || to == PHASE_STOPPAGE || to_restart ||
               to == PHASE_INTERVAL || to == PHASE_POST_MATCH || to == PHASE_SHOOTOUT ||
               to == PHASE_SUBSTITUTIONS;
    case PHASE_STOPPAGE:
        return to_restart || to == PHASE_PENALTY || to == PHASE_REPLAY || to == PHASE_SUBSTITUTIONS;
    case PHASE_THROW_IN:
    case PHASE_CORNER:
    case PHASE_GOAL_KICK:
    case PHASE_FREE_KICK:
    case PHASE_OFFSIDE_FREE_KICK:
        return to == PHASE_PLAY || to == PHASE_SUBSTITUTIONS;
    case PHASE_PENALTY:
        return to == PHASE_PLAY || to == PHASE_GOAL_CELEBRATION || to == PHASE_GOAL_KICK ||
               to == PHASE_SUBSTITUTIONS;
    case PHASE_SHOOTOUT:
        return to == PHASE_POST_MATCH;
    case PHASE_INTERVAL:
    case PHASE_GOAL_CELEBRATION:
    case PHASE_REPLAY:
        // An interval or a celebration leads on to the kick-off wait, a replay or the substitution
        // board. Only a replay may also lead straight to a restart or a penalty.
        return to == PHASE_KICK_OFF_WAIT || to == PHASE_REPLAY || to == PHASE_SUBSTITUTIONS ||
               (from == PHASE_REPLAY && (to_restart || to == PHASE_PENALTY));
    case PHASE_SUBSTITUTIONS:
        // The substitution board may resume into any phase except Finished and the walk-out.
        return to != PHASE_FINISHED && to != PHASE_WALK_OUT;
    case PHASE_POST_MATCH:
        return to == PHASE_FINISHED;
    default:
        return false;
    }
}

static bool ball_sane(const BallState& b)
{
    // Reads ten floats in a row starting at b.x, so it relies on BallState placing those floats
    // together from x onward. A NaN or infinity in any of them fails the check before the bounds
    // are tested.
    const float* f = &b.x;
    for (int i = 0; i < 10; i++)
        if (!isfinite(f[i]))
            return false;
    return b.x >= 40.0f && b.x <= 750.0f && b.y >= 45.0f && b.y <= 1120.0f && b.z >= 0.0f;
}

struct SoakResult
{
    int ticks;
    int intervals;
    // Holds the clock at the first three intervals only, since the counter stops at 3.
    float clock_at_intervals[3];
    float clock_at_end;
    int restarts;      // throw-ins, corners, goal kicks, free kicks and penalties taken
    int stopped_ticks; // replays and the substitution board stop the clock
    int shootout_ticks;
};

// The shoot-out as it runs: the match score stays level and frozen, each
// side's count only grows, one kick at a time, never past the kicks taken.
struct ShootoutWatch
{
    // started is set at the first shoot-out tick and never cleared, so later ticks keep checking
    // after the phase moves on to post-match.
    bool started = false;
    // goals holds the match score frozen when the shoot-out starts, scored holds the last seen
    // shoot-out counts, and pairs holds the last seen pair count.
    int32_t goals[2] = {0, 0};
    int32_t scored[2] = {0, 0};
    int32_t pairs = 0;

    void tick(const MatchRecord* m)
    {
        if (m->phase != PHASE_SHOOTOUT && !started)
            return;
        if (!started)
        {
            started = true;
            goals[0] = m->teams[0].goals;
            goals[1] = m->teams[1].goals;
            EXPECT_EQ(goals[0], goals[1]) << "a shoot-out after an undecided match only";
            EXPECT_EQ(m->teams[0].shootout_goals, 0);
            EXPECT_EQ(m->teams[1].shootout_goals, 0);
            EXPECT_EQ(m->penalty.shootout_pairs, 0);
        }
        int32_t grew = 0;
        for (int t = 0; t < 2; t++)
        {
            EXPECT_EQ(m->teams[t].goals, goals[t]) << "team " << t;
            int32_t now = m->teams[t].shootout_goals;
            EXPECT_GE(now, scored[t]) << "team " << t;
            // grew sums both sides' increases in the current tick. It may be at most 1, so two
            // kicks never register in the same tick.
            grew += now - scored[t];
            // Team 0 kicks first in every pair.
            EXPECT_LE(now, m->penalty.shootout_pairs + 1) << "team " << t;
            scored[t] = now;
        }
        EXPECT_LE(grew, 1);
        EXPECT_GE(m->penalty.shootout_pairs, pairs);
        EXPECT_LE(m->penalty.shootout_pairs, pairs + 1);
        pairs = m->penalty.shootout_pairs;
        // During the shoot-out the match stays in period 4 with the clock at 120.
        if (m->phase == PHASE_SHOOTOUT)
        {
            EXPECT_EQ(m->period, 4);
            EXPECT_EQ(m->clock, 120.0f);
        }
    }

    // A finished shoot-out: at least five pairs, the sides apart, and the
    // side with more kicks scored named the winner.
    void finished(const MatchRecord* m) const
    {
        // A failed ASSERT here returns only from this function, not from the calling test.
        ASSERT_TRUE(started);
        ASSERT_EQ(m->phase, PHASE_FINISHED);
        EXPECT_GE(m->penalty.shootout_pairs, 5);
        EXPECT_NE(m->teams[0].shootout_goals, m->teams[1].shootout_goals);
        EXPECT_EQ(m->winner, m->teams[0].shootout_goals > m->teams[1].shootout_goals ? 0 : 1);
    }
};

// quiet: nobody touches the ball before a shoot-out (the shoot-out's own
// kicks are always taken).
static SoakResult soak(MatchRecord* m, float dt, int budget, bool quiet = false,
                       ShootoutWatch* watch = nullptr)
{
    ShootoutWatch own_watch;
    // A local watch is used when none is passed in, so every soak runs the shoot-out checks.
    if (!watch)
        watch = &own_watch;
    SoakResult r{};
    int32_t phase = m->phase;
    int32_t period = m->period;
    float clock = m->clock;
    for (r.ticks = 0; r.ticks < budget && m->phase != PHASE_FINISHED; r.ticks++)
    {
        // In quiet mode the ball is reset before each tick until the shoot-out begins, so the
        // score stays level through normal and extra time.
        if (quiet && m->phase != PHASE_SHOOTOUT && !watch->started)
            keep_ball_untouched(m);
        // Replay and substitution ticks are counted before the update. The caller subtracts them
        // when turning ticks into seconds of running time.
        if (m->phase == PHASE_REPLAY || m->phase == PHASE_SUBSTITUTIONS)
            r.stopped_ticks++;
        // The Play step keeps the players on the pitch; a tick in which a
        // restart was taken ran the set piece's step instead.
        const bool played_on = m->phase == PHASE_PLAY;
        kv_sim_update(m, nullptr, nullptr, dt);
        watch->tick(m);
        if (m->phase == PHASE_SHOOTOUT)
            r.shootout_ticks++;
        if (m->phase != phase)
        {
            EXPECT_TRUE(legal_transition(phase, m->phase))
                << phase << " -> " << m->phase << " at " << m->clock;
            // Each entry into a set-piece phase counts as one restart taken.
            if ((m->phase >= PHASE_THROW_IN && m->phase <= PHASE_OFFSIDE_FREE_KICK))
                r.restarts++;
            if (m->phase == PHASE_INTERVAL && r.intervals < 3)
                r.clock_at_intervals[r.intervals++] = m->clock;
            phase = m->phase;
        }
        EXPECT_GE(m->phase, 0);
        EXPECT_LT(m->phase, PHASE_COUNT);
        EXPECT_NE(m->phase, PHASE_DECISION_FREEZE);
        EXPECT_NE(m->phase, PHASE_VAR_REVIEW);
        EXPECT_GE(m->period, period);
        EXPECT_LE(m->period, 4);
        // Within a period the clock must never run backwards, except during an interval, the
        // post-match scene or Finished.
        if (m->period == period && m->phase != PHASE_INTERVAL && m->phase != PHASE_POST_MATCH &&
            m->phase != PHASE_FINISHED)
        {
            EXPECT_GE(m->clock, clock);
        }
        period = m->period;
        clock = m->clock;
        EXPECT_TRUE(isfinite(m->clock));
        EXPECT_GE(m->clock, 0.0f);
        EXPECT_LE(m->clock, 120.0f);
        EXPECT_TRUE(ball_sane(m->ball)) << m->ball.x << "," << m->ball.y << "," << m->ball.z;
        EXPECT_GE(m->camera_x, 0.0f);
        EXPECT_LE(m->camera_x, 468.0f);
        EXPECT_GE(m->camera_y, 0.0f);
        EXPECT_LE(m->camera_y, 924.0f);
        EXPECT_TRUE(isfinite(m->camera_vx) && isfinite(m->camera_vy));
        EXPECT_GE(m->momentum, -1.0f);
        EXPECT_LE(m->momentum, 1.0f);
        for (int t = 0; t < 2; t++)
        {
            EXPECT_LE(m->teams[t].subs_made, 5);
            for (int s = 0; s < 11; s++)
            {
                const PlayerState& p = m->teams[t].players[s];
                EXPECT_TRUE(player_floats_finite(&p)) << t << " " << s;
                EXPECT_GE(p.stamina, 0.0f);
                EXPECT_LE(p.stamina, 1.0f);
                // Position bounds are checked only when the tick both started and ended in Play,
                // and only for players on the pitch. A set-piece step may place players elsewhere.
                if (played_on && m->phase == PHASE_PLAY && !p.off_pitch)
                {
                    EXPECT_GE(p.x, 72.0f);
                    EXPECT_LE(p.x, 716.0f);
                    EXPECT_GE(p.y, 82.0f);
                    EXPECT_LE(p.y, 1082.0f);
                }
            }
        }
        EXPECT_TRUE(isfinite(m->officials.ref_x) && isfinite(m->officials.ref_y));
        // goal_count must equal the total goals, capped at MATCH_MAX_GOALS.
        EXPECT_EQ(m->goal_count, std::min(MATCH_MAX_GOALS, m->teams[0].goals + m->teams[1].goals));
        // The soak stops at the first failing tick, so one fault is not reported thousands of
        // times.
        if (::testing::Test::HasFailure())
            break;
    }
    r.clock_at_end = m->clock;
    // The final shoot-out checks run only if a shoot-out began and the match reached Finished
    // within the budget.
    if (watch->started && m->phase == PHASE_FINISHED)
        watch->finished(m);
    return r;
}

// A whole match turns on every draw: a one-minute match sees a restart only
// from the start state.
struct MatchSoak : PinnedRandomTest
{
};

TEST_F(MatchSoak, WholeMatchesAtAFixedStep)
{
    FallbackWorld w;
    struct Case
    {
        int32_t minutes;
        float dt;
        int32_t weather;
    } cases[] = {{1, 0.05f, WEATHER_CLEAR},
                 {3, 1.0f / 60.0f, WEATHER_RAINY},
                 {5, 1.0f / 60.0f, WEATHER_HOT},
                 {5, 0.05f, WEATHER_SNOWY}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.minutes);
        setup_cpu_match(&g_match, &w.db, c.minutes, 0);
        set_match_conditions(&g_match, c.weather, 14, 0);
        // The budget is four times the match seconds plus 120 s for breaks, in ticks. For 5
        // minutes at 1/60 s that is 4 × (300 + 120) × 60 = 100800 ticks.
        int budget = (int)(4.0f * ((float)c.minutes * 60.0f + 120.0f) / c.dt);
        SoakResult r = soak(&g_match, c.dt, budget);
        ASSERT_EQ(g_match.phase, PHASE_FINISHED);
        ASSERT_EQ(r.intervals, 1);
        EXPECT_GT(r.restarts, 0);
        EXPECT_EQ(r.clock_at_intervals[0], 45.0f);
        EXPECT_EQ(r.clock_at_end, 90.0f);
        EXPECT_EQ(g_match.period, 2);
        EXPECT_GE(g_match.winner, -1);
        EXPECT_LE(g_match.winner, 1);
        // Walk-out, two halves of play, the waits and the post-match scene.
        float seconds = (r.ticks - r.stopped_ticks) * c.dt;
        EXPECT_GT(seconds, (float)c.minutes * 60.0f);
        EXPECT_LT(seconds, (float)c.minutes * 60.0f + 40.0f);
    }
}

TEST_F(MatchSoak, ExtraTimeReachesTheShootOutAndTheShootOutEnds)
{
    FallbackWorld w;
    // A three-minute match with extra time on, played quietly, stays level through 120 minutes.
    // 40000 ticks of 0.05 s give 2000 s for the match and the shoot-out.
    setup_cpu_match(&g_match, &w.db, 3, 1);
    // A level match (nobody touches the ball), then a real shoot-out.
    ShootoutWatch watch;
    SoakResult r = soak(&g_match, 0.05f, 40000, true, &watch);
    ASSERT_TRUE(watch.started) << "the soak never reached a shoot-out";
    EXPECT_GT(r.shootout_ticks, 0);
    ASSERT_EQ(g_match.phase, PHASE_FINISHED);
    watch.finished(&g_match);
    EXPECT_EQ(g_match.clock, 120.0f);
    EXPECT_EQ(g_match.period, 4);
    EXPECT_EQ(r.intervals, 3);
    EXPECT_EQ(r.clock_at_intervals[0], 45.0f);
    EXPECT_EQ(r.clock_at_intervals[1], 90.0f);
    EXPECT_EQ(r.clock_at_intervals[2], 105.0f);
}

TEST_F(MatchSoak, SameStartSameMatch)
{
    FallbackWorld w;
    static MatchRecord first;
    MatchRandomState start;
    match_random_save(&start);
    for (int run = 0; run < 2; run++)
    {
        // Each run restores the same saved state before setup, so both runs see identical draws.
        // The memcmp then requires the two final records to match byte for byte.
        match_random_restore(&start);
        setup_cpu_match(&g_match, &w.db, 2, 0);
        for (int i = 0; i < 20000 && g_match.phase != PHASE_FINISHED; i++)
            kv_sim_update(&g_match, nullptr, nullptr, 1.0f / 60.0f);
        ASSERT_EQ(g_match.phase, PHASE_FINISHED);
        if (run == 0)
            first = g_match;
    }
    EXPECT_EQ(memcmp(&first, &g_match, sizeof(MatchRecord)), 0);
}
