// Substitutions, injuries, the AI coach and the man of the match.
#include <gtest/gtest.h>
#include <string.h>

#include "match_fixture.h"
#include "match/squad_life.h"
#include "match/team_shape.h"
#include "shell/shell_state.h"

namespace
{

// Tests squad management during a match: substitution requests and their queue, the substitutions
// board, injuries decided by noise draws, the AI coach's tactical changes and the man of the
// match. The fixture sets up a match in the global g_match, then puts it in open play at minute
// 30. Tests force each random draw by filling g_ai_noise. request_substitution answers 0 when it
// refuses, 1 when the swap is made at once and shown on a board, and 2 when it is queued during
// play. apply_queued_subs turns the queue into swaps at a restart and enters PHASE_SUBSTITUTIONS,
// saving the phase that kv_sim_update restores once the board has run.
struct SquadLife : ::testing::Test
{
    // Holds the database that every setup_cpu_match and setup_match call in these tests builds
    // both teams from.
    FallbackWorld world;
    PinnedMatchRandom random; // the noise table is filled by hand
    // Points at the global match record, so a test's changes live in shared state; tests that need
    // a fresh start inside a loop call setup_cpu_match again rather than relying on SetUp.
    MatchRecord* m = &g_match;

    void SetUp() override
    {
        // Phase and clock are forced after setup: the in-play test below relies on PHASE_PLAY to
        // get a queued answer (2) instead of an immediate swap.
        setup_cpu_match(m, &world.db, 5, 0);
        m->phase = PHASE_PLAY;
        m->clock = 30.0f;
    }

    // Every noise draw reads v / 256.
    static void fill_noise(uint8_t v)
    {
        // Filling the whole table makes every draw the same value wherever the noise cursor
        // stands; 130 reads as 130 / 256, about 0.51, and 0 reads as 0.
        memset(g_ai_noise, v, sizeof(g_ai_noise));
    }

    TeamState* team(int t)
    {
        // The index is not checked; the tests only pass 0, 1 or 1 - side.
        return &m->teams[t];
    }
};

// ---- substitutions ---------------------------------------------------------------

TEST_F(SquadLife, RequestInPlayIsQueuedAndMadeAtTheNextRestartWithTheBoard)
{
    TeamState* t = team(0);
    uint8_t before = t->players[7].number;
    // Answer 2: during play the request only joins the queue, and the player on the pitch stays as
    // he is.
    EXPECT_EQ(request_substitution(m, 0, 7, 2), 2);
    EXPECT_EQ(t->players[7].number, before) << "nothing changes on the pitch during play";
    EXPECT_EQ(t->sub_queue_count, 1);
    EXPECT_EQ(t->subs_made, 0);
    EXPECT_EQ(m->phase, PHASE_PLAY);
    // A queued slot and a queued substitute are each refused with 0, so no slot or bench entry can
    // appear twice in the queue.
    EXPECT_EQ(request_substitution(m, 0, 7, 3), 0) << "slot already queued";
    EXPECT_EQ(request_substitution(m, 0, 8, 2), 0) << "substitute already queued";

    // The match is moved to a restart by hand; the phase passed to apply_queued_subs is the one
    // the board resumes afterwards.
    m->phase = PHASE_THROW_IN;
    // Returns 1 here for the one queued swap, which is now made: the slot takes the substitute's
    // number and the queue empties.
    EXPECT_EQ(apply_queued_subs(m, PHASE_THROW_IN), 1);
    EXPECT_EQ(m->phase, PHASE_SUBSTITUTIONS);
    EXPECT_EQ(m->subs_board_resume_phase, PHASE_THROW_IN);
    EXPECT_EQ(m->subs_board_count, 1);
    EXPECT_FLOAT_EQ(m->subs_board_timer, 2.4f);
    EXPECT_EQ(m->subs_board[0].number_in, t->bench[2].number);
    EXPECT_EQ(m->subs_board[0].number_out, before);
    EXPECT_STREQ(m->subs_board[0].name_in, t->bench[2].name);
    EXPECT_EQ(t->players[7].number, t->bench[2].number);
    EXPECT_EQ(t->sub_queue_count, 0);
    EXPECT_EQ(t->subs_made, 1);
    // While the board is up no further queued swaps are applied, so a new board never replaces a
    // running one.
    EXPECT_EQ(apply_queued_subs(m, PHASE_PLAY), 0) << "nothing while the board is up";

    // The board runs its entries, then the saved phase resumes.
    for (int i = 0; i < 200 && m->phase == PHASE_SUBSTITUTIONS; i++)
        kv_sim_update(m, nullptr, nullptr, 0.05f);
    // The loop above allows 200 ticks of 0.05 s, 10 s of game time, for the 2.4 s board; the
    // interrupted throw-in is restored as the phase.
    EXPECT_EQ(m->phase, PHASE_THROW_IN);
}

// In the interval requests are made at once (1), opening a board or adding to the one already
// running; the cap of five counts made and queued swaps together.
TEST_F(SquadLife, FiveSubstitutionsAtMostCountingTheQueue)
{
    TeamState* t = team(1);
    m->phase = PHASE_INTERVAL;
    EXPECT_EQ(request_substitution(m, 1, 2, 0), 1);
    EXPECT_EQ(m->phase, PHASE_SUBSTITUTIONS);
    EXPECT_EQ(m->subs_board_resume_phase, PHASE_INTERVAL);
    EXPECT_EQ(request_substitution(m, 1, 3, 1), 1) << "added to the running board";
    EXPECT_EQ(m->subs_board_count, 2);
    EXPECT_EQ(m->subs_board_resume_phase, PHASE_INTERVAL);
    // Bench 1 has already come on, so it is refused even though the request repeats a slot and
    // bench that were just accepted.
    EXPECT_EQ(request_substitution(m, 1, 3, 1), 0) << "a used substitute";
    EXPECT_EQ(request_substitution(m, 1, 4, 2), 1);
    EXPECT_EQ(request_substitution(m, 1, 5, 3), 1);
    EXPECT_EQ(t->subs_made, 4);

    m->phase = PHASE_PLAY;
    // Back in play the fifth request is only queued (2), which is enough to fill the cap.
    EXPECT_EQ(request_substitution(m, 1, 6, 4), 2);
    EXPECT_EQ(t->sub_queue_count, 1);
    EXPECT_EQ(request_substitution(m, 1, 7, 4), 0) << "four made and one queued is five";

    m->phase = PHASE_GOAL_KICK;
    EXPECT_EQ(apply_queued_subs(m, PHASE_GOAL_KICK), 1);
    EXPECT_EQ(t->subs_made, 5);
    m->phase = PHASE_INTERVAL;
    t->bench_used[4] = 0; // even with a fresh substitute, a sixth is refused
    EXPECT_EQ(request_substitution(m, 1, 8, 4), 0);
    // perform_substitution enforces the cap itself, so a direct swap is refused just as a request
    // is.
    EXPECT_EQ(perform_substitution(m, 1, 8, 4), 0);
    EXPECT_EQ(t->subs_made, 5);
}

TEST_F(SquadLife, RefusedRequests)
{
    TeamState* t = team(0);
    m->phase = PHASE_INTERVAL;
    struct Case
    {
        int team, slot, bench;
    } out_of_range[] = {{2, 3, 0}, {-1, 3, 0}, {0, 11, 0}, {0, -1, 0}, {0, 3, -1}, {0, 3, 5}};
    for (const Case& c : out_of_range)
        EXPECT_EQ(request_substitution(m, c.team, c.slot, c.bench), 0)
            << c.team << " " << c.slot << " " << c.bench;

    // A nonzero bench_unavailable blocks that substitute; the value 2 is used here, 1 in later
    // tests.
    t->bench_unavailable[1] = 2;
    EXPECT_EQ(request_substitution(m, 0, 3, 1), 0) << "a banned substitute";

    // A sent-off player cannot be replaced; one who left injured can.
    t->players[4].off_pitch = 1;
    t->players[4].red_card = 2;
    // A red card with the player off the pitch leaves the slot empty for good.
    EXPECT_EQ(request_substitution(m, 0, 4, 0), 0);
    t->players[5].off_pitch = 1;
    t->players[5].injury = 2;
    // 44 is the off-pitch spot a badly injured player is sent to (see the test without a
    // substitution), so the bounds checked below show the substitute was moved back into the
    // formation area.
    t->players[5].x = 44.0f;
    EXPECT_EQ(request_substitution(m, 0, 5, 0), 1);
    EXPECT_EQ(t->players[5].off_pitch, 0);
    EXPECT_GE(t->players[5].x, 84.0f) << "put on his formation spot";
    EXPECT_LE(t->players[5].x, 704.0f);
    EXPECT_EQ(m->subs_board_count, 1) << "a refused request leaves nothing on the board";
}

TEST_F(SquadLife, SeverelyInjuredPlayerIsReplacedAtOnceDuringPlay)
{
    TeamState* t = team(0);
    // A severe injury in play does not wait for a restart: the swap is made at once (1) and the
    // board resumes PHASE_PLAY.
    t->players[6].injury = 2;
    EXPECT_EQ(request_substitution(m, 0, 6, 1), 1);
    EXPECT_EQ(t->players[6].number, t->bench[1].number);
    EXPECT_EQ(t->players[6].injury, 0);
    EXPECT_EQ(m->phase, PHASE_SUBSTITUTIONS);
    EXPECT_EQ(m->subs_board_resume_phase, PHASE_PLAY);
}

TEST_F(SquadLife, TheSwapRecordsTheOutgoingPlayerAndResetsTheSlot)
{
    TeamState* t = team(0);
    PlayerState* p = &t->players[9];
    char out_name[20];
    strcpy(out_name, p->name);
    uint8_t squad_slot = p->squad_slot;
    // A near-empty stamina, so the outgoing condition recorded for bench 3 hits the low clamp of
    // 10.
    p->stamina = 0.04f;
    p->yellow_cards = 1;
    p->goals = 2;
    p->injury_weeks = 3;
    p->injury = 1;
    // With fitness_matters set, a substitute of condition 40 still comes on with at least 0.55
    // stamina.
    t->bench[3].condition = 40;
    m->conditions.fitness_matters = 1;
    m->phase = PHASE_INTERVAL;
    // Minutes are the clock truncated plus one: 45.3 is logged as minute 46.
    m->clock = 45.3f;
    int32_t events = m->event_count;

    ASSERT_EQ(perform_substitution(m, 0, 9, 3), 1);
    EXPECT_EQ(m->phase, PHASE_INTERVAL) << "the swap alone shows no board";
    EXPECT_EQ(t->bench_out_slot[3], squad_slot);
    EXPECT_EQ(t->bench_out_condition[3], 10) << "condition clamped to 10..100";
    EXPECT_EQ(t->bench_out_yellows[3], 1);
    EXPECT_EQ(t->bench_out_injury_weeks[3], 3);
    EXPECT_EQ(t->bench_used[3], 1);
    EXPECT_STREQ(p->name, t->bench[3].name);
    EXPECT_EQ(p->squad_slot, t->bench_slot[3]);
    EXPECT_EQ(p->goals, 0);
    EXPECT_EQ(p->yellow_cards, 0);
    EXPECT_EQ(p->injury, 0);
    EXPECT_FLOAT_EQ(p->stamina, 0.55f) << "condition 40 lifted to the 0.55 floor";
    EXPECT_FLOAT_EQ(p->intent_timer, 1.4f);
    EXPECT_FLOAT_EQ(p->dribble_y, (float)t->attack_dir);
    EXPECT_FLOAT_EQ(m->sub_notice_timer, 3.5f);
    EXPECT_STREQ(m->sub_out_name, out_name);
    ASSERT_EQ(m->event_count, events + 1);
    char want[40];
    // Each name is cut to ten characters in the event text, the substitute first and the outgoing
    // player second.
    snprintf(want, sizeof(want), "SUB %.10s>%.10s", t->bench[3].name, out_name);
    EXPECT_STREQ(m->events[events].text, want);
    // Event kinds seen in these tests: 2 for an injury, 3 for a substitution.
    EXPECT_EQ(m->events[events].kind, 3);
    EXPECT_EQ(m->events[events].minute, 46);
}

TEST_F(SquadLife, RoleOfTheSlotAfterTheSwap)
{
    struct Case
    {
        uint8_t slot_role, sub_role, want_role;
        float want_form_y; // < 0: unchanged
    } cases[] = {
        {ROLE_DF, ROLE_FW, ROLE_FW, 0.72f}, {ROLE_FW, ROLE_DF, ROLE_DF, 0.24f},
        {ROLE_MD, ROLE_FW, ROLE_MD, -1.0f}, {ROLE_DF, ROLE_MD, ROLE_DF, -1.0f},
        {ROLE_FW, ROLE_GK, ROLE_FW, -1.0f},
    };
    m->phase = PHASE_INTERVAL;
    int i = 0;
    for (const Case& c : cases)
    {
        // Alternating teams with bench i / 2 gives each team distinct substitutes (team 0 takes
        // benches 0, 1 and 2, team 1 benches 0 and 1) and each case its own slot from 2 to 6, so
        // no case is refused for reuse.
        TeamState* t = team(i % 2);
        int slot = 2 + i;
        int b = i / 2;
        t->players[slot].role = c.slot_role;
        t->players[slot].form_y = 0.5f;
        t->bench[b].role = c.sub_role;
        ASSERT_EQ(perform_substitution(m, i % 2, slot, b), 1) << i;
        EXPECT_EQ(t->players[slot].role, c.want_role) << i;
        EXPECT_FLOAT_EQ(t->players[slot].form_y, c.want_form_y < 0 ? 0.5f : c.want_form_y) << i;
        i++;
    }
}

TEST_F(SquadLife, BenchReplacementScoresRoleSkillsAndCondition)
{
    TeamState* t = team(0);
    for (int b = 0; b < 5; b++)
    {
        // Every substitute starts equal: skills all 4, full condition, midfielder; only role, then
        // skills and condition, then availability separate them below.
        memset(t->bench[b].skills, 4, SKILL_COUNT);
        t->bench[b].condition = 100;
        t->bench[b].role = ROLE_MD;
    }
    t->bench[0].role = ROLE_GK;
    t->bench[3].role = ROLE_FW;
    EXPECT_EQ(pick_bench_replacement(t, ROLE_GK), 0);
    EXPECT_EQ(pick_bench_replacement(t, ROLE_FW), 3);
    // Benches 1, 2 and 4 score the same for a midfield place; the lowest index wins the tie.
    EXPECT_EQ(pick_bench_replacement(t, ROLE_MD), 1) << "lowest index on ties";
    t->bench[2].condition = 60;
    t->bench[2].skills[0] = 7; // +6 from skills, -20 from condition
    // 6 - 20 = -14, so bench 2 still scores below bench 1.
    EXPECT_EQ(pick_bench_replacement(t, ROLE_MD), 1);
    t->bench[2].skills[1] = 7;
    t->bench[2].skills[2] = 7;
    t->bench[2].skills[3] = 7; // +24 from skills, -20 from condition
    // 24 - 20 = +4, so bench 2 now beats bench 1 despite the worse condition.
    EXPECT_EQ(pick_bench_replacement(t, ROLE_MD), 2);
    t->bench_used[2] = 1;
    // A queue entry is a pair of slot and bench: here bench 1 is already queued for slot 5, so it
    // is skipped like the used bench 2.
    t->sub_queue[0][0] = 5;
    t->sub_queue[0][1] = 1;
    t->sub_queue_count = 1;
    EXPECT_EQ(pick_bench_replacement(t, ROLE_MD), 4) << "used and queued substitutes skipped";
    t->bench_unavailable[4] = 1;
    t->bench_unavailable[3] = 1;
    // With every midfielder and the forward gone, a keeper is still chosen for a midfield place
    // rather than nobody.
    EXPECT_EQ(pick_bench_replacement(t, ROLE_MD), 0) << "only the keeper is left";
    t->bench_unavailable[0] = 1;
    // -1 means no bench player can be chosen at all.
    EXPECT_EQ(pick_bench_replacement(t, ROLE_MD), -1);
}

// ---- injuries --------------------------------------------------------------------

TEST_F(SquadLife, KnockThenSevereInjuryWithTheirWeeksNoticeAndEffect)
{
    struct Case
    {
        uint8_t noise; // every draw reads noise / 256
        uint8_t first_injury, first_weeks;
        uint8_t second_injury, second_weeks;
    } cases[] = {
        {130, 1, 2, 2, 5}, // r 0.51: a knock, then severe (a knock again below 0.55)
        {150, 1, 2, 1, 2}, // r 0.59: a knock twice
        {40, 2, 3, 2, 3},  // r 0.16: severe at once
    };
    for (const Case& c : cases)
    {
        setup_cpu_match(m, &world.db, 5, 0);
        m->phase = PHASE_PLAY;
        team(1)->subs_made = 5; // no substitution: a severe injury takes him off
        fill_noise(c.noise);
        PlayerState* p = &team(1)->players[4];
        // The last argument 0 leaves the severity to the draw; the forced case below passes 1.
        injure_player(m, 1, 4, 0);
        EXPECT_EQ(p->injury, c.first_injury) << (int)c.noise;
        EXPECT_EQ(p->injury_weeks, c.first_weeks) << (int)c.noise;
        EXPECT_FLOAT_EQ(m->injury_notice.timer, 3.6f);
        EXPECT_EQ(m->injury_notice.severe, c.first_injury == 2 ? 1 : 0);
        EXPECT_EQ(m->injury_notice.number, p->number);
        char want[40];
        snprintf(want, sizeof(want), "INJ %.12s (%dW)", p->name, c.first_weeks);
        EXPECT_STREQ(m->events[m->event_count - 1].text, want);
        EXPECT_EQ(m->events[m->event_count - 1].kind, 2);
        // A knock keeps him on the pitch but multiplies his fitness factor by 0.72, on top of the
        // stamina curve that is flat at 1 from stamina 0.5 up.
        if (c.first_injury == 1)
        {
            float fit = p->stamina;
            EXPECT_NEAR(player_fitness_factor(p),
                        (fit >= 0.5f ? 1.0f : 0.78f + 0.44f * fit) * 0.72f, 1e-6f)
                << "a knock slows him";
            EXPECT_EQ(p->off_pitch, 0);
        }
        // The second injury is drawn on a player who may already carry a knock; a severe one takes
        // him off because no substitution is left.
        injure_player(m, 1, 4, 0);
        EXPECT_EQ(p->injury, c.second_injury) << (int)c.noise;
        EXPECT_EQ(p->injury_weeks, c.second_weeks) << (int)c.noise;
        EXPECT_EQ(p->off_pitch, c.second_injury == 2 ? 1 : 0);
    }
}

TEST_F(SquadLife, ForcedSeverityAndSlotsThatCannotBeInjured)
{
    fill_noise(100); // r 0.39: severe only when forced
    PlayerState* p = &team(0)->players[3];
    team(0)->subs_made = 5;
    injure_player(m, 0, 3, 1);
    EXPECT_EQ(p->injury, 2);
    // Slot 0 is never injured, even when severity is forced.
    injure_player(m, 0, 0, 1);
    EXPECT_EQ(team(0)->players[0].injury, 0) << "the goalkeeper is never injured";
    team(0)->players[5].off_pitch = 1;
    // A player already off the pitch is not injured either.
    injure_player(m, 0, 5, 1);
    EXPECT_EQ(team(0)->players[5].injury, 0);
}

TEST_F(SquadLife, SevereInjuryOfAComputerSideIsReplacedAtOnce)
{
    fill_noise(0);
    TeamState* t = team(1);
    // The expected substitute is picked before the injury, while the slot still holds the injured
    // player's role.
    int32_t b = pick_bench_replacement(t, t->players[4].role);
    ASSERT_GE(b, 0);
    injure_player(m, 1, 4, 0);
    EXPECT_EQ(t->players[4].number, t->bench[b].number);
    EXPECT_EQ(t->subs_made, 1);
    EXPECT_EQ(m->phase, PHASE_SUBSTITUTIONS);
    EXPECT_EQ(m->subs_board_resume_phase, PHASE_PLAY);
}

TEST_F(SquadLife, SevereInjuryOfAHumanSideAsksTheUser)
{
    fill_noise(0);
    // The home side is user-controlled here, so a severe injury is not swapped by the computer.
    setup_match(m, &world.db, 0, 1, 0, 0, CONTROL_PLAY_AND_COACH, CONTROL_CPU, 5, 0);
    m->phase = PHASE_PLAY;
    PlayerState* p = &team(0)->players[4];
    uint8_t number = p->number;
    injure_player(m, 0, 4, 0);
    // injury_sub_team names the side that must answer; the player only staggers for 1.2 s and
    // stays on until the user chooses.
    EXPECT_EQ(m->injury_sub_team, 0);
    EXPECT_FLOAT_EQ(p->stagger_timer, 1.2f);
    EXPECT_EQ(p->number, number);
    EXPECT_EQ(p->off_pitch, 0);
    // A request made in the stoppage is carried out at once and clears the pending question back
    // to -1.
    m->phase = PHASE_STOPPAGE;
    EXPECT_EQ(request_substitution(m, 0, 4, 0), 1);
    EXPECT_EQ(m->injury_sub_team, -1) << "answered";
}

TEST_F(SquadLife, BadlyInjuredPlayerWithoutASubstitutionLeavesThePitch)
{
    fill_noise(0);
    struct Case
    {
        // Both cases leave no substitution: five made, or four made plus one queued, which fills
        // the cap of five.
        int made, queued;
    } cases[] = {{5, 0}, {4, 1}}; // four made and one queued: the request is refused
    for (const Case& c : cases)
    {
        setup_cpu_match(m, &world.db, 5, 0);
        m->phase = PHASE_PLAY;
        TeamState* t = team(0);
        t->subs_made = c.made;
        if (c.queued)
        {
            t->sub_queue[0][0] = 9;
            t->sub_queue[0][1] = 4;
            t->sub_queue_count = 1;
        }
        t->controlled = 4;
        // Everyone else still stands in the tunnel: number 8 is on the ball.
        t->players[8].x = 300.0f;
        t->players[8].y = 400.0f;
        m->ball.x = 300.0f;
        m->ball.y = 400.0f;
        injure_player(m, 0, 4, 0);
        PlayerState* p = &t->players[4];
        EXPECT_EQ(p->injury, 2);
        EXPECT_EQ(p->off_pitch, 1) << c.made << "+" << c.queued;
        // The injured player is sent to the off-pitch spot at (44, 582).
        EXPECT_FLOAT_EQ(p->x, 44.0f);
        EXPECT_FLOAT_EQ(p->y, 582.0f);
        EXPECT_NE(t->controlled, 4);
        // Control moves to the player nearest the ball, here number 8 standing on it at (300,
        // 400).
        EXPECT_EQ(t->controlled, 8); // standing on the ball
        EXPECT_EQ(m->phase, PHASE_PLAY);
    }
}

TEST_F(SquadLife, SubstitutionDecidedInAFoulWaitsForTheRestart)
{
    fill_noise(0);
    TeamState* t = team(1);
    PlayerState* victim = &t->players[6];
    uint8_t number = victim->number;
    // An injury from a foul is queued instead of swapped, so the fouled player stays through the
    // stoppage and the free kick restarts with the substitute.
    injure_fouled_player(m, 1, 6, 1);
    EXPECT_EQ(victim->injury, 2);
    EXPECT_EQ(victim->number, number) << "the fouled player stays for the stoppage";
    EXPECT_EQ(victim->off_pitch, 0);
    EXPECT_EQ(t->sub_queue_count, 1);
    EXPECT_EQ(m->phase, PHASE_PLAY);

    // The stoppage treats the fouled player; the restart brings the substitute on.
    m->phase = PHASE_FREE_KICK;
    EXPECT_EQ(apply_queued_subs(m, PHASE_FREE_KICK), 1);
    EXPECT_NE(victim->number, number);
    EXPECT_EQ(victim->injury, 0);
    EXPECT_EQ(m->phase, PHASE_SUBSTITUTIONS);
    EXPECT_EQ(m->subs_board_count, 1);
    EXPECT_EQ(m->subs_board_resume_phase, PHASE_FREE_KICK);

    // Outside a foul the same injury is dealt with at once.
    t->players[7].injury = 0;
    // Back in open play, a severe injury is replaced at once and not queued.
    m->phase = PHASE_PLAY;
    injure_player(m, 1, 7, 1);
    EXPECT_EQ(t->sub_queue_count, 0);
    // Two swaps in all: the queued one made at the free kick and this one.
    EXPECT_EQ(t->subs_made, 2);
}

// ---- the AI coach ------------------------------------------------------------------

TEST_F(SquadLife, CoachChangesMentality)
{
    struct Case
    {
        float clock;
        int own, other;         // goals
        int own_str, other_str; // strengths
        int own_red, other_red;
        float momentum; // seen from the home side
        int period;
        int mentality, want;
    } cases[] = {
        {50, 0, 0, 70, 70, 1, 0, 0.0f, 2, MENTALITY_BALANCED, MENTALITY_COUNTER_ATTACK},
        {50, 1, 0, 70, 70, 1, 0, 0.0f, 2, MENTALITY_BALANCED, MENTALITY_PARK_THE_BUS},
        {73, 2, 1, 75, 70, 0, 0, 0.0f, 2, MENTALITY_BALANCED, MENTALITY_COUNTER_ATTACK},
        {73, 2, 1, 72, 70, 0, 0, 0.0f, 2, MENTALITY_BALANCED, MENTALITY_PARK_THE_BUS},
        {67, 3, 1, 70, 70, 0, 0, 0.0f, 2, MENTALITY_BALANCED, MENTALITY_COUNTER_ATTACK},
        {60, 0, 1, 70, 70, 0, 0, 0.0f, 2, MENTALITY_BALANCED, MENTALITY_CREATIVE},
        {60, 0, 2, 70, 70, 0, 0, 0.0f, 2, MENTALITY_BALANCED, MENTALITY_PRESSURE},
        {76, 0, 1, 70, 70, 0, 0, 0.0f, 2, MENTALITY_CREATIVE, MENTALITY_PRESSURE},
        {77, 1, 1, 65, 70, 0, 0, 0.0f, 2, MENTALITY_BALANCED, MENTALITY_PARK_THE_BUS},
        {71, 1, 1, 75, 70, 0, 0, 0.0f, 2, MENTALITY_PARK_THE_BUS, MENTALITY_CREATIVE},
        {71, 1, 1, 70, 70, 0, 0, 0.0f, 2, MENTALITY_PARK_THE_BUS, MENTALITY_BALANCED},
        {95, 1, 1, 72, 70, 0, 0, 0.0f, 3, MENTALITY_BALANCED, MENTALITY_PRESSURE},
        {40, 0, 0, 70, 70, 0, 0, -0.4f, 1, MENTALITY_BALANCED, MENTALITY_COUNTER_ATTACK},
        {40, 0, 0, 75, 70, 0, 0, -0.4f, 1, MENTALITY_BALANCED, MENTALITY_PRESSURE},
        {40, 0, 0, 70, 70, 0, 0, 0.4f, 1, MENTALITY_BALANCED, MENTALITY_CREATIVE},
        {40, 0, 0, 68, 70, 0, 0, 0.4f, 1, MENTALITY_BALANCED, MENTALITY_BALANCED},
        {20, 0, 3, 70, 70, 0, 0, -0.9f, 1, MENTALITY_PRESSURE, MENTALITY_PRESSURE},
    };
    // Noise 0 keeps every random part of the coach's choice fixed, so each case has one expected
    // answer.
    fill_noise(0);
    int i = 0;
    for (const Case& c : cases)
    {
        // Each case runs for both sides, with momentum mirrored so it is always seen from the
        // coached team.
        for (int side = 0; side < 2; side++)
        {
            setup_cpu_match(m, &world.db, 5, 0);
            TeamState* t = team(side);
            TeamState* o = team(1 - side);
            m->clock = c.clock;
            m->period = c.period;
            t->goals = c.own;
            o->goals = c.other;
            t->strength = (uint8_t)c.own_str;
            o->strength = (uint8_t)c.other_str;
            t->red_cards = c.own_red;
            o->red_cards = c.other_red;
            m->momentum = side == 0 ? c.momentum : -c.momentum;
            t->mentality = c.mentality;
            t->formation_changes = 2; // mentality only
            // 0.01 s left with a 0.02 s step makes the coach act on this call; the timer is then
            // reset to 11 s.
            t->coach_timer = 0.01f;
            update_ai_coach(m, side, 0.02f);
            EXPECT_EQ(t->mentality, c.want) << "case " << i << " side " << side;
            EXPECT_FLOAT_EQ(t->coach_timer, 11.0f);
            // tactic_changes counts only real changes; keeping the same mentality costs nothing.
            EXPECT_EQ(t->tactic_changes, c.want != c.mentality ? 1 : 0);
            if (c.want != c.mentality)
            {
                char want[44];
                snprintf(want, sizeof(want), "COACH %s: %s", t->code, mentality_name(c.want));
                EXPECT_STREQ(m->tactic_banner, want);
                EXPECT_FLOAT_EQ(m->tactic_banner_timer, 2.6f);
            }
        }
        i++;
    }
}

TEST_F(SquadLife, CoachChangesFormationAtMostTwice)
{
    fill_noise(0);
    TeamState* t = team(1);
    TeamState* o = team(0);
    t->formation = FORMATION_442;
    t->mentality = MENTALITY_BALANCED;
    m->clock = 75.0f;
    t->goals = 1;
    // Level strengths and a 1-0 lead at minute 75 lead to the 5-3-2 with park the bus.
    t->strength = o->strength;
    int32_t events = m->event_count;
    t->coach_timer = 0.0f;
    update_ai_coach(m, 1, 0.02f);
    EXPECT_EQ(t->formation, FORMATION_532);
    EXPECT_EQ(t->mentality, MENTALITY_PARK_THE_BUS);
    EXPECT_EQ(t->formation_changes, 1);
    EXPECT_EQ(t->tactic_changes, 1);
    char want[44];
    snprintf(want, sizeof(want), "COACH %s: 5-3-2 / PARK THE BUS", t->code);
    EXPECT_STREQ(m->tactic_banner, want);
    // A formation change shows its banner for 3.2 s, longer than the 2.6 s of a mentality-only
    // change.
    EXPECT_FLOAT_EQ(m->tactic_banner_timer, 3.2f);
    ASSERT_EQ(m->event_count, events + 1);
    EXPECT_STREQ(m->events[events].text, "TAC 5-3-2 BUS");
    EXPECT_EQ(t->players[1].role, g_formation_templates[FORMATION_532][1].role)
        << "applied at once";

    // Losing late: attacking shapes, then no more changes.
    t->goals = 0;
    o->goals = 2;
    t->coach_timer = 0.0f;
    update_ai_coach(m, 1, 0.02f);
    EXPECT_EQ(t->formation, FORMATION_424);
    EXPECT_EQ(t->formation_changes, 2);
    // Formation reset by hand: with two changes used, the coach no longer alters it.
    t->formation = FORMATION_442;
    t->coach_timer = 0.0f;
    update_ai_coach(m, 1, 0.02f);
    EXPECT_EQ(t->formation, FORMATION_442);

    // Until the timer runs out the coach does nothing.
    setup_cpu_match(m, &world.db, 5, 0);
    t->coach_timer = 5.0f;
    m->clock = 80.0f;
    t->goals = 0;
    o->goals = 2;
    // A 1 s step on a 5 s timer only counts it down to 4 s; nothing is decided.
    update_ai_coach(m, 1, 1.0f);
    EXPECT_EQ(t->tactic_changes, 0);
    EXPECT_FLOAT_EQ(t->coach_timer, 4.0f);
}

TEST_F(SquadLife, CoachLeavesAHumanSideAlone)
{
    fill_noise(0);
    setup_match(m, &world.db, 0, 1, 0, 0, CONTROL_COACH_ONLY, CONTROL_CPU, 5, 0);
    m->phase = PHASE_PLAY;
    m->clock = 80.0f;
    TeamState* t = team(0);
    t->goals = 0;
    team(1)->goals = 2;
    t->coach_timer = 0.0f;
    int32_t mentality = t->mentality;
    int32_t formation = t->formation;
    t->players[5].stamina = 0.1f;
    t->subs_check_timer = 0.0f;
    for (int i = 0; i < 10; i++)
    {
        update_ai_coach(m, 0, 1.0f);
        // Neither the coach nor the substitution check touches a user-coached side, even when it
        // is losing 0-2 with a tired player.
        consider_substitution(m, 0, 1.0f);
    }
    EXPECT_EQ(t->mentality, mentality);
    EXPECT_EQ(t->formation, formation);
    EXPECT_EQ(t->sub_queue_count, 0);

    m->referee_mode = 1; // with the user as referee both sides are the computer's
    update_ai_coach(m, 0, 1.0f);
    EXPECT_NE(t->formation, formation);
}

TEST_F(SquadLife, ComputerSubstitutesInjuredFirstThenTiredPlayers)
{
    TeamState* t = team(0);
    for (int s = 0; s < 11; s++)
        t->players[s].stamina = 0.9f;
    m->clock = 40.0f;
    t->subs_check_timer = 0.0f;
    t->players[8].injury = 1;
    consider_substitution(m, 0, 0.02f);
    ASSERT_EQ(t->sub_queue_count, 1);
    EXPECT_EQ(t->sub_queue[0][0], 8);
    // After an injury is queued, the next check comes 4.5 s later.
    EXPECT_FLOAT_EQ(t->subs_check_timer, 4.5f);

    // Before minute 55 nobody tired is changed.
    t->players[3].stamina = 0.2f;
    t->subs_check_timer = 0.0f;
    consider_substitution(m, 0, 0.02f);
    // The tired player at 0.2 is left on because the clock is still before minute 55.
    EXPECT_EQ(t->sub_queue_count, 1);

    m->clock = 56.0f;
    t->subs_check_timer = 0.0f;
    consider_substitution(m, 0, 0.02f);
    ASSERT_EQ(t->sub_queue_count, 2);
    EXPECT_EQ(t->sub_queue[1][0], 3);
    // After a swap for tiredness the next check comes 13.5 s later.
    EXPECT_FLOAT_EQ(t->subs_check_timer, 13.5f);

    // Losing from minute 66, a tired defender makes way for a forward.
    setup_cpu_match(m, &world.db, 5, 0);
    m->phase = PHASE_PLAY;
    m->clock = 70.0f;
    team(1)->goals = 1;
    for (int s = 0; s < 11; s++)
        t->players[s].stamina = 0.9f;
    // Finds the first outfield defender; slot 0 is skipped.
    int df = -1;
    for (int s = 1; s < 11 && df < 0; s++)
        if (t->players[s].role == ROLE_DF)
            df = s;
    ASSERT_GT(df, 0);
    t->players[df].stamina = 0.6f; // below 0.62 while losing
    for (int b = 0; b < 5; b++)
        t->bench[b].role = ROLE_MD;
    t->bench[2].role = ROLE_FW;
    t->subs_check_timer = 0.0f;
    consider_substitution(m, 0, 0.02f);
    ASSERT_EQ(t->sub_queue_count, 1);
    EXPECT_EQ(t->sub_queue[0][0], df);
    // Bench 2 is the only forward, so the losing side brings him on for the defender.
    EXPECT_EQ(t->sub_queue[0][1], 2);
}

// ---- man of the match ------------------------------------------------------------

TEST_F(SquadLife, ManOfTheMatch)
{
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < 11; s++)
        {
            PlayerState* p = &team(t)->players[s];
            memset(p->skills, 4, SKILL_COUNT);
            p->goals = p->assists = p->saves = p->tackles = p->yellow_cards = 0;
        }
    // A goalless draw: the clean sheets make it a keeper or a defender.
    compute_man_of_match(m);
    // All skills are equal and nobody scored, so the 0-0 clean sheet decides, and the home keeper
    // is found first.
    EXPECT_EQ(m->motm_team, 0);
    EXPECT_EQ(team(0)->players[0].role, ROLE_GK);
    EXPECT_EQ(m->motm_number, team(0)->players[0].number);
    // motm_rating is the rating times ten, rounded: 6.99 gives 70 and 9.69 gives 97.
    EXPECT_EQ(m->motm_rating, 70); // 6.2 + 0.55 + 0.24
    EXPECT_STREQ(m->motm_name, team(0)->players[0].name);

    // A scorer of the winning side: 6.2 + 2.3 + 0.75 + 0.45 + 0.24 - 0.25 = 9.69.
    PlayerState* star = &team(1)->players[9];
    star->goals = 2;
    star->assists = 1;
    star->yellow_cards = 1;
    team(1)->goals = 2;
    compute_man_of_match(m);
    EXPECT_EQ(m->motm_team, 1);
    EXPECT_EQ(m->motm_number, star->number);
    EXPECT_EQ(m->motm_rating, 97);

    // The rating is held to 9.9, and an equal later rating does not take over.
    star->goals = 6;
    team(1)->players[10].goals = 6;
    compute_man_of_match(m);
    EXPECT_EQ(m->motm_rating, 99);
    // Slot 10 reaches the same held 9.9 later, but only a higher rating takes over, so slot 9
    // keeps it.
    EXPECT_EQ(m->motm_number, star->number);

    // A sent-off player starts from 4.4, held at 5.0.
    setup_cpu_match(m, &world.db, 5, 0);
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < 11; s++)
        {
            PlayerState* p = &team(t)->players[s];
            memset(p->skills, 1, SKILL_COUNT);
            p->off_pitch = 1;
            p->red_card = 2;
        }
    compute_man_of_match(m);
    // Every player sent off: the 4.4 starting rating is raised to 5.0, stored as 50.
    EXPECT_EQ(m->motm_rating, 50);
}

TEST_F(SquadLife, MentalityNames)
{
    const char* names[] = {"PARK THE BUS", "COUNTER ATK", "BALANCED",
                           "PRESSURE",     "CREATIVE",    "BALANCED"};
    for (int i = 0; i < 6; i++)
        EXPECT_STREQ(mentality_name(i), names[i]);
    // Index 5 and the out-of-range -1 both read BALANCED.
    EXPECT_STREQ(mentality_name(-1), "BALANCED");
}

} // namespace
