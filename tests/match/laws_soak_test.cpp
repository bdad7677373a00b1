// Whole computer matches in which a scripted hand keeps the ball moving
// (kicks it from whoever has it, sends in slide tackles from behind), so
// that every law and restart happens many times: the match must still run
// to the end with its invariants holding.
#include "laws_fixture.h"

#include "match/ball_striking.h"
#include "match/team_shape.h"
#include "match/player_body.h"

namespace
{
// The scripted hand draws from this generator, seeded once per case, so each run stirs the match
// the same way. next takes the top 24 bits of the state over 2^24, which gives a value in [0, 1).
struct Lcg
{
    uint32_t state;
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return (float)(state >> 8) / 16777216.0f;
    }
};

// Totals over all cases. stoppages is indexed by stoppage kind 1 to 8 and slot 0 stays unused.
// restarts counts each phase entered.
struct Seen
{
    int stoppages[9] = {};
    int restarts[PHASE_COUNT] = {};
    int goals = 0;
    int penalties = 0;
};

// Keeps play going: a still ball is given to the nearest player, the owner
// kicks it somewhere, and now and then a defender slides in from behind.
void stir(MatchRecord* m, Lcg* rng)
{
    BallState* b = &m->ball;
    if (ball_is_loose(b))
    {
        // A loose ball that is rolling faster than 20 or is off the ground is left to play out.
        // Only a near-still ground ball is handed to someone.
        if (sqrtf(b->vx * b->vx + b->vy * b->vy) > 20.0f || b->z > 1.0f)
            return;
        // The side is chosen 50/50. Its nearest outfield player is set 3 to the left of the ball
        // with touch_cooldown and stagger_timer cleared, so neither timer is running when he meets
        // it.
        int32_t t = rng->next() < 0.5f ? 0 : 1;
        int32_t s = nearest_outfield_player(&m->teams[t], b->x, b->y);
        PlayerState* p = &m->teams[t].players[s];
        if (p->off_pitch)
            return;
        p->x = b->x - 3.0f;
        p->y = b->y;
        p->touch_cooldown = 0.0f;
        p->stagger_timer = 0.0f;
        return;
    }
    // A ball owned by slot 0 is never stirred. Any other owner is stirred on about 8% of calls.
    if (b->owner_player == 0 || rng->next() > 0.08f)
        return;
    int32_t t = b->owner_team;
    PlayerState* owner = &m->teams[t].players[b->owner_player];
    // Three in ten stirs are a slide from behind; the rest are kicks.
    if (rng->next() < 0.3f)
    {
        // A slide from behind by the nearest opponent.
        int32_t o = nearest_outfield_player(&m->teams[1 - t], owner->x, owner->y);
        PlayerState* tk = &m->teams[1 - t].players[o];
        if (tk->off_pitch)
            return;
        // The tackler is set 8 behind the owner along the owner's facing and faces the same way,
        // so the slide comes from directly behind.
        tk->x = owner->x - 8.0f * owner->facing_x;
        tk->y = owner->y - 8.0f * owner->facing_y;
        tk->facing_x = owner->facing_x;
        tk->facing_y = owner->facing_y;
        tk->stagger_timer = 0.0f;
        start_slide_tackle(tk, m->conditions.weather);
        // He lunges and misses the ball: the man is all he can reach.
        tk->slide_vx = tk->slide_vy = 0.0f;
        tk->vx = tk->vy = 0.0f;
        return;
    }
    // The kick goes in a uniform direction at a speed from 150 to 400. Half the time it has no
    // lift; otherwise the lift is up to 150. The flag argument is true in 3 of 10 kicks.
    float angle = rng->next() * 6.28318f;
    float speed = 150.0f + rng->next() * 250.0f;
    float lift = rng->next() < 0.5f ? 0.0f : rng->next() * 150.0f;
    kick_ball(m, t, b->owner_player, cosf(angle), sinf(angle), speed, lift, rng->next() < 0.3f, 0);
}

void check_invariants(const MatchRecord* m)
{
    const BallState& b = m->ball;
    // An ASSERT failure returns from this function, so this tick's remaining checks are skipped.
    // The caller's HasFailure then ends the run.
    ASSERT_TRUE(isfinite(b.x) && isfinite(b.y) && isfinite(b.z) && isfinite(b.vx) &&
                isfinite(b.vy) && isfinite(b.vz));
    // The ball must stay inside x 40 to 750 and y 45 to 1120 and never go below the ground.
    EXPECT_TRUE(b.x >= 40.0f && b.x <= 750.0f && b.y >= 45.0f && b.y <= 1120.0f && b.z >= 0.0f)
        << b.x << "," << b.y << "," << b.z << " phase " << m->phase;
    EXPECT_NE(m->phase, PHASE_DECISION_FREEZE);
    EXPECT_NE(m->phase, PHASE_VAR_REVIEW);
    if (!ball_is_loose(&b))
    {
        EXPECT_EQ(m->teams[b.owner_team].players[b.owner_player].off_pitch, 0);
    }
    bool restart = m->phase == PHASE_THROW_IN || m->phase == PHASE_CORNER ||
                   m->phase == PHASE_GOAL_KICK || m->phase == PHASE_FREE_KICK ||
                   m->phase == PHASE_OFFSIDE_FREE_KICK;
    // In any of these restart phases the taker must be a valid player of team 0 or 1 who is on the
    // pitch, and restart_x must lie within 81 to 707.
    if (restart)
    {
        ASSERT_TRUE(m->restart_team == 0 || m->restart_team == 1);
        ASSERT_TRUE(m->restart_taker >= 0 && m->restart_taker < MATCH_TEAM_PLAYERS);
        EXPECT_EQ(m->teams[m->restart_team].players[m->restart_taker].off_pitch, 0);
        EXPECT_GE(m->restart_x, 81.0f);
        EXPECT_LE(m->restart_x, 707.0f);
    }
    for (int t = 0; t < 2; t++)
    {
        const TeamState& side = m->teams[t];
        // Each card follows a foul, so a side's cards never outnumber its fouls.
        EXPECT_LE(side.yellow_cards + side.red_cards, side.fouls);
        for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            const PlayerState& p = side.players[s];
            EXPECT_LE(p.yellow_cards, 2);
            if (p.red_card)
            {
                EXPECT_EQ(p.off_pitch, 1);
            }
            EXPECT_TRUE(player_floats_finite(&p));
        }
    }
    EXPECT_LE(m->event_count, MATCH_MAX_EVENTS);
    EXPECT_LE(m->added_minutes, 4);
}
} // namespace

TEST(LawsSoak, MatchesFullOfRestartsStillEnd)
{
    FallbackWorld w;
    struct Case
    {
        int32_t minutes;
        float dt;
        int32_t weather;
        int32_t extra_time;
    } cases[] = {{3, 0.05f, WEATHER_RAINY, 0},
                 {2, 1.0f / 60.0f, WEATHER_CLEAR, 0},
                 {1, 0.05f, WEATHER_SNOWY, 1}};
    Seen total;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.minutes);
        setup_cpu_match(&g_match, &w.db, c.minutes, c.extra_time);
        set_match_conditions(&g_match, c.weather, 15, 0);
        // The seed differs per case by its minutes, so the three cases stir differently but
        // repeatably.
        Lcg rng{12345u + (uint32_t)c.minutes};
        int32_t phase = g_match.phase;
        // Twenty times the nominal length plus 120 s, in ticks. For example, 3 minutes at 0.05 s
        // gives 20 × 300 / 0.05 = 120000 ticks.
        int budget = (int)(20.0f * ((float)c.minutes * 60.0f + 120.0f) / c.dt);
        int ticks = 0;
        for (; ticks < budget && g_match.phase != PHASE_FINISHED; ticks++)
        {
            // The hand acts only in open play and before the update, so the simulation resolves
            // the kick or slide on the same tick.
            if (g_match.phase == PHASE_PLAY)
                stir(&g_match, &rng);
            kv_sim_update(&g_match, nullptr, nullptr, c.dt);
            // Counting happens only on the tick the phase changes. A stoppage kind outside 1 to 8
            // is not counted.
            if (g_match.phase != phase)
            {
                if (g_match.phase == PHASE_STOPPAGE && g_match.stoppage.kind >= 1 &&
                    g_match.stoppage.kind <= 8)
                    total.stoppages[g_match.stoppage.kind]++;
                if (g_match.phase < PHASE_COUNT)
                    total.restarts[g_match.phase]++;
                if (g_match.phase == PHASE_GOAL_CELEBRATION)
                    total.goals++;
                if (g_match.phase == PHASE_PENALTY)
                    total.penalties++;
                // A restart only follows the stoppage, its replay or the
                // substitution board shown before it.
                if (g_match.phase == PHASE_THROW_IN || g_match.phase == PHASE_CORNER ||
                    g_match.phase == PHASE_FREE_KICK || g_match.phase == PHASE_OFFSIDE_FREE_KICK)
                {
                    EXPECT_TRUE(phase == PHASE_STOPPAGE || phase == PHASE_REPLAY ||
                                phase == PHASE_SUBSTITUTIONS)
                        << phase;
                }
                phase = g_match.phase;
            }
            check_invariants(&g_match);
            // The run stops at the first failing tick, so one fault does not repeat for thousands
            // of ticks.
            if (::testing::Test::HasFailure())
                break;
        }
        ASSERT_EQ(g_match.phase, PHASE_FINISHED) << "after " << ticks << " ticks";
    }
    // Over the three matches, at least one throw-in, one corner or goal kick, and one foul-type
    // stoppage must have occurred, together with the matching restarts.
    EXPECT_GT(total.stoppages[STOPPAGE_THROW_IN], 0);
    EXPECT_GT(total.stoppages[STOPPAGE_CORNER] + total.stoppages[STOPPAGE_GOAL_KICK], 0);
    EXPECT_GT(total.stoppages[STOPPAGE_FOUL] + total.stoppages[STOPPAGE_YELLOW] +
                  total.stoppages[STOPPAGE_RED] + total.stoppages[STOPPAGE_PENALTY],
              0);
    EXPECT_GT(total.restarts[PHASE_THROW_IN], 0);
    EXPECT_GT(total.restarts[PHASE_FREE_KICK] + total.restarts[PHASE_PENALTY], 0);
}
