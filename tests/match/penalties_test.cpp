// Penalties and the shoot-out: a kick aimed, charged or tapped into a chip,
// the goalkeeper's dive, the outcomes, and a shoot-out decided in sudden death.
#include "laws_fixture.h"

#include "match/penalties.h"

static const float DT = 0.05f;

namespace
{
// A human kicker's script: aim for some ticks, then press and hold fire.
struct KickScript
{
    // Stick deflection fed to the kicker on each aiming tick; positive x aims right and negative y
    // aims high, as the cases below check.
    float stick_x = 0.0f;
    float stick_y = 0.0f;
    // Stage-0 ticks spent aiming before fire is pressed; 0 presses fire on the very first tick.
    int aim_ticks = 0;
    // Stage-1 ticks fire stays held before release; at DT 0.05 the default 8 is 0.4 s of charge.
    int hold_ticks = 8; // -1: never press
};

// Plays both human sides through one penalty, building their inputs from the penalty stage on
// every tick; tick and held carry over between calls, so a fresh Driver is needed for each kick.
struct Driver
{
    KickScript kick;
    float keeper_x = 0.0f; // the human keeper's stick
    float keeper_y = 0.0f;
    int tick = 0;
    int held = 0;

    // In stage 0 the kicker aims for aim_ticks and then presses fire on every later stage-0 tick,
    // zeroing held each time so the stage-1 count starts from zero; in stage 1 he holds fire for
    // hold_ticks and then releases. The keeper's stick is set in every stage.
    void inputs(const MatchRecord* m, PlayerInput* kicker, PlayerInput* keeper)
    {
        *kicker = PlayerInput{};
        *keeper = PlayerInput{};
        keeper->x = keeper_x;
        keeper->y = keeper_y;
        const PenaltyState& pen = m->penalty;
        // With hold_ticks -1 nothing is ever pressed here, and the kick is left to the penalty
        // timer.
        if (pen.stage == 0)
        {
            if (tick < kick.aim_ticks)
            {
                kicker->x = kick.stick_x;
                kicker->y = kick.stick_y;
            }
            else if (kick.hold_ticks >= 0)
            {
                kicker->fire_pressed = 1;
                kicker->fire_held = 1;
                held = 0;
            }
            tick++;
        }
        else if (pen.stage == 1)
        {
            if (held < kick.hold_ticks)
            {
                kicker->fire_held = 1;
                held++;
            }
            else
                kicker->fire_released = 1;
        }
    }

    void step(MatchRecord* m)
    {
        PlayerInput kicker, keeper;
        inputs(m, &kicker, &keeper);
        // The side taking the kick gets the kicker's input and the other side the keeper's;
        // kv_sim_update takes home before away.
        int32_t t = m->penalty.kicking_team;
        const PlayerInput* home = t == 0 ? &kicker : &keeper;
        const PlayerInput* away = t == 0 ? &keeper : &kicker;
        kv_sim_update(m, home, away, DT);
    }
};

// With both sides human the penalty waits 8.5 s for input, where the computer setup in
// SetUpOnTheSpot gets 1.45 s.
void both_human(MatchRecord* m)
{
    m->teams[0].control = CONTROL_PLAY_AND_COACH;
    m->teams[1].control = CONTROL_PLAY_AND_COACH;
}
} // namespace

TEST(Penalties, SetUpOnTheSpot)
{
    StagedMatch s(WEATHER_CLEAR, 5, false);
    setup_penalty(s.m, 0, 0); // home attacks the goal at y 92
    EXPECT_EQ(s.m->phase, PHASE_PENALTY);
    EXPECT_FLOAT_EQ(s.m->phase_timer, 1.45f);
    EXPECT_EQ(s.m->ball.x, 394.0f);
    EXPECT_EQ(s.m->ball.y, 178.0f);
    EXPECT_TRUE(ball_is_loose(&s.m->ball));
    // The second argument changes the pick: with every skill at 3, the man with FI 6 wins under 1
    // and the man with SH 7 wins under 0.
    int32_t taker = pick_penalty_taker(&s.m->teams[0], 1);
    EXPECT_EQ(s.m->teams[0].controlled, taker);
    const PlayerState* k = &s.m->teams[0].players[taker];
    EXPECT_EQ(k->x, 390.0f);
    EXPECT_EQ(k->y, 210.0f);
    const PlayerState* K = &s.m->teams[1].players[0];
    EXPECT_EQ(K->x, 394.0f);
    EXPECT_EQ(K->y, 99.0f);
    EXPECT_EQ(K->keeper_set, 80);
    EXPECT_STREQ(s.m->banner, "PENALTY KICK!");
    EXPECT_STREQ(s.m->banner_sub, k->name);
    // Everyone else waits outside the box.
    for (int t = 0; t < 2; t++)
        for (int j = 1; j < MATCH_TEAM_PLAYERS; j++)
            if (!(t == 0 && j == taker))
            {
                EXPECT_GE(s.m->teams[t].players[j].y, 232.0f);
            }

    // The best taker by control, finishing and shooting; 9 when nobody is left.
    TeamState side = s.m->teams[1];
    for (int j = 1; j < MATCH_TEAM_PLAYERS; j++)
        for (int k2 = 0; k2 < SKILL_COUNT; k2++)
            side.players[j].skills[k2] = 3;
    side.players[4].skills[SKILL_FI] = 6;
    side.players[7].skills[SKILL_SH] = 7;
    EXPECT_EQ(pick_penalty_taker(&side, 1), 4);
    EXPECT_EQ(pick_penalty_taker(&side, 0), 7);
    for (int j = 1; j < MATCH_TEAM_PLAYERS; j++)
        side.players[j].off_pitch = 1;
    EXPECT_EQ(pick_penalty_taker(&side, 1), 9);
}

// Outcome is read only after the penalty phase ends; the checks between the two loops run at stage
// 3, once the kick has been struck.
TEST(Penalties, AimPowerChipAndTheKeepersDive)
{
    enum Outcome
    {
        GOAL,
        CAUGHT,
        OVER
    };
    struct Case
    {
        const char* name;
        KickScript kick;
        float keeper_x, keeper_y;
        bool chip;
        Outcome expect;
    } cases[] = {
        {"tapped: a chip down the middle, keeper stays", {0, 0, 0, 0}, 0, 1, true, CAUGHT},
        {"tapped chip, keeper dives away", {0, 0, 0, 0}, -1, 0, true, GOAL},
        {"aimed right and held, keeper dives left", {0.5f, 0, 10, 8}, -1, 0, false, GOAL},
        {"aimed high and full power", {0, -1, 20, 18}, 1, 0, false, OVER},
        {"never pressed: kicks itself", {0, 0, 0, -1}, -1, 0, false, GOAL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StagedMatch s(WEATHER_CLEAR, 5, false);
        both_human(s.m);
        setup_penalty(s.m, 0, 0);
        EXPECT_FLOAT_EQ(s.m->phase_timer, 8.5f);
        Driver drv;
        drv.kick = c.kick;
        drv.keeper_x = c.keeper_x;
        drv.keeper_y = c.keeper_y;
        int ticks = 0;
        // 400 ticks is 20 s, well beyond the 8.5 s phase timer plus the strike.
        while (s.m->penalty.stage < 3 && ticks < 400)
        {
            drv.step(s.m);
            ticks++;
        }
        ASSERT_EQ(s.m->penalty.stage, 3);
        const PenaltyState& pen = s.m->penalty;
        const BallState& b = s.m->ball;
        const PlayerState* K = &s.m->teams[1].players[0];
        EXPECT_EQ(pen.chip, c.chip ? 1 : 0);
        if (c.kick.hold_ticks < 0)
        {
            // The unpressed kick goes off about 0.42 s after the 8.5 s timer, give or take two
            // ticks, at the default power 0.55.
            EXPECT_NEAR(ticks * DT, 8.5f + 0.42f, 0.11f);
            EXPECT_FLOAT_EQ(pen.power, 0.55f);
        }
        if (c.chip)
        {
            EXPECT_LT(pen.power, 0.25f);
            EXPECT_FLOAT_EQ(b.vy, -175.0f);
            EXPECT_FLOAT_EQ(b.vz, 112.0f);
        }
        else
        {
            EXPECT_LT(b.vy, -258.0f);
        }
        if (c.kick.aim_ticks > 0 && c.kick.stick_x > 0.0f)
        {
            // aim_x grows by stick_x x 1.65 per second; for 0.5 over 10 ticks that is 0.5 x 1.65 x
            // 0.05 x 10 = 0.4125.
            EXPECT_NEAR(pen.aim_x, c.kick.stick_x * 1.65f * DT * (float)c.kick.aim_ticks, 1e-4f);
            EXPECT_GT(b.vx, 50.0f);
        }
        if (c.kick.stick_y < 0.0f)
        {
            // Full upward stick over 20 ticks leaves aim_height at exactly 1.
            EXPECT_EQ(pen.aim_height, 1.0f);
        }
        EXPECT_EQ(s.m->teams[0].shots, 1);
        // The human keeper went where he was told.
        if (c.keeper_x < 0.0f)
        {
            EXPECT_EQ(K->keeper_mode, 2);
            EXPECT_FLOAT_EQ(K->dive_timer, 0.52f);
            EXPECT_LT(K->dive_target_x, 394.0f);
            // The dive goes left of the centre at 394 but no further than 347.
            EXPECT_GE(K->dive_target_x, 347.0f);
        }
        else if (c.keeper_y > 0.0f)
        {
            EXPECT_EQ(K->keeper_mode, 0);
        }

        // Keeps stepping until the ball resolves the phase into a goal, a catch or a goal kick.
        while (s.m->phase == PHASE_PENALTY && ticks < 600)
        {
            drv.step(s.m);
            ticks++;
        }
        switch (c.expect)
        {
        case GOAL:
            EXPECT_EQ(s.m->teams[0].goals, 1);
            EXPECT_EQ(s.m->phase, PHASE_GOAL_CELEBRATION);
            break;
        case CAUGHT:
            EXPECT_EQ(s.m->phase, PHASE_PLAY);
            EXPECT_STREQ(s.m->banner, "PENALTY CAUGHT!");
            EXPECT_EQ(s.m->ball.owner_team, 1);
            EXPECT_EQ(s.m->ball.owner_player, 0);
            EXPECT_EQ(s.m->teams[0].shots_on_target, 1);
            break;
        case OVER:
            EXPECT_EQ(s.m->phase, PHASE_GOAL_KICK);
            EXPECT_STREQ(s.m->banner, "OVER THE BAR!");
            EXPECT_EQ(s.m->restart_team, 1);
            EXPECT_EQ(s.m->restart_y, 122.0f);
            EXPECT_EQ(s.m->teams[0].goals, 0);
            break;
        }
    }
}

TEST(Penalties, ShootOutDecidedInSuddenDeath)
{
    struct Case
    {
        const char* name;
        // Team whose kicks are stopped by the keeper standing still.
        int saved_team; // whose kicks the keeper saves
        // Zero-based pair index from which the saves begin.
        int saved_from; // from this pair on
        int pairs;      // pairs taken when it ends
        int goals[2];
    } cases[] = {
        {"level after five, decided in the sixth", 1, 5, 6, {6, 5}},
        {"away misses every kick: still five pairs", 1, 0, 5, {5, 0}},
        {"home misses from the seventh", 0, 6, 7, {6, 7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StagedMatch s(WEATHER_CLEAR, 5, false);
        both_human(s.m);
        // Zeroed before setup_penalty with 1 starts the shoot-out.
        s.m->penalty.shootout_pairs = 0;
        setup_penalty(s.m, 1, 0);
        ASSERT_EQ(s.m->phase, PHASE_SHOOTOUT);
        EXPECT_STREQ(s.m->banner, "PENALTY SHOOTOUT");

        Driver drv;
        // Per team, the controlled player recorded at the start of each of the first 16 pairs.
        int takers[2][16] = {};
        int last_kick = -1;
        int ticks = 0;
        while (s.m->phase == PHASE_SHOOTOUT && ticks < 8000)
        {
            const PenaltyState& pen = s.m->penalty;
            // Two kicks per pair make pairs x 2 + kicking team unique for each kick, so a change
            // in this index marks a new kick.
            int kick = pen.shootout_pairs * 2 + pen.kicking_team;
            if (kick != last_kick)
            {
                // A new kick: every kick goes to the top goal from the spot.
                EXPECT_EQ(s.m->ball.y, 178.0f);
                if (pen.shootout_pairs < 16)
                    takers[pen.kicking_team][pen.shootout_pairs] =
                        s.m->teams[pen.kicking_team].controlled;
                last_kick = kick;
                // A fresh Driver per kick; tick and held would otherwise carry over from the last
                // kick.
                drv = Driver{};
                // A save keeps the keeper central with the stick down, as in the CAUGHT case;
                // otherwise he dives left, away from the straight kick of the default script.
                bool save = pen.kicking_team == c.saved_team && pen.shootout_pairs >= c.saved_from;
                drv.keeper_x = save ? 0.0f : -1.0f;
                drv.keeper_y = save ? 1.0f : 0.0f;
            }
            drv.step(s.m);
            ticks++;
        }
        ASSERT_EQ(s.m->phase, PHASE_POST_MATCH);
        EXPECT_EQ(s.m->penalty.shootout_pairs, c.pairs);
        EXPECT_EQ(s.m->teams[0].shootout_goals, c.goals[0]);
        EXPECT_EQ(s.m->teams[1].shootout_goals, c.goals[1]);
        EXPECT_EQ(s.m->winner, c.goals[0] > c.goals[1] ? 0 : 1);
        EXPECT_EQ(s.m->teams[0].goals, 0); // shoot-out goals are counted apart
        // Takers in turn: slots 9, 10, 1, 2, ... for both sides alike.
        for (int p = 0; p < c.pairs && p < 16; p++)
            for (int t = 0; t < 2; t++)
            {
                // For p = 0, 1, 2 this gives (8 % 10) + 1 = 9, 10 and then 1.
                EXPECT_EQ(takers[t][p], (p + 8) % 10 + 1) << "pair " << p;
            }
    }
}
