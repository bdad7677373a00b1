// Match record: the two random sources, text bounds and the set-up header.
#include "match_fixture.h"

#include <string.h>

// Restoring a fixed state makes match_rand replay a fixed sequence. The expected draws and
// generator values pin the exact algorithm, so any change to its constants or to its order of
// steps fails here first.
TEST(MatchRandom, DrawsFollowTheGeneratorFromItsLoadState)
{
    MatchRandomState start = {610839777u, 0};
    match_random_restore(&start);
    EXPECT_NEAR(match_rand(), 0.674215f, 1e-6f);
    // g_match_rng is read after the first draw, which shows that each match_rand call advances the
    // shared generator state once.
    EXPECT_EQ(g_match_rng, 2895798476u);
    EXPECT_NEAR(match_rand(), 0.963892f, 1e-6f);
    EXPECT_NEAR(match_rand(), 0.205613f, 1e-6f);
    EXPECT_EQ(g_match_rng, 883122142u);

    // The largest state never reaches 1.
    MatchRandomState top = {0xFFFFFFFFu, 0};
    match_random_restore(&top);
    // The thousand draws from the all-ones state must each stay within [0, 1), so the largest
    // state never maps to exactly 1.
    for (int i = 0; i < 1000; i++)
    {
        float r = match_rand();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
}

TEST(MatchRandom, SaveAndRestoreReplayBothSources)
{
    // The table is filled before n1 is read so that the noise value is taken from a filled table.
    ai_noise_fill();
    MatchRandomState saved;
    // The save holds both the generator and the noise cursor. The later ai_noise_advance(13) must
    // be undone by the restore, or the final ai_noise(77, 1) would differ from n1.
    match_random_save(&saved);
    float a[4], n1 = ai_noise(77, 1);
    for (float& v : a)
        v = match_rand();
    ai_noise_advance(13);
    match_random_restore(&saved);
    for (float v : a)
        EXPECT_EQ(match_rand(), v);
    EXPECT_EQ(ai_noise(77, 1), n1);
}

TEST(MatchRandom, NoiseTableAndCursorRule)
{
    ai_noise_fill();
    const uint8_t first[8] = {208, 38, 153, 172, 153, 5, 52, 1};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(g_ai_noise[i], first[i]) << i;
    EXPECT_EQ(g_ai_noise_ready, 1);

    // Cursor 250 is chosen so that adding k wraps. With k 6, (250 + 6) & 255 is 0, so the index is
    // 0 XOR 0. With k 7 the sum is 257, and 257 XOR 3 is 258, which AND 255 gives index 2.
    MatchRandomState s = {1u, 250};
    match_random_restore(&s);
    // table[((cursor + k) XOR hash) AND 255] / 256, the cursor wrapping at 256.
    EXPECT_EQ(ai_noise(0, 6), g_ai_noise[0] / 256.0f);
    EXPECT_EQ(ai_noise(3, 7), g_ai_noise[(257 ^ 3) & 255] / 256.0f);
    // Advancing 10 from 250 gives 260, which wraps to 4.
    ai_noise_advance(10);
    EXPECT_EQ(g_ai_noise_cursor, 4);
}

TEST(MatchRecordText, CopiesAreBoundedAndTerminated)
{
    char buf[4];
    // The buffer is filled with 'x' first, so the string checks pass only if the copy writes its
    // own terminator. Four bytes hold three characters and the null, and a null source leaves an
    // empty string.
    memset(buf, 'x', sizeof(buf));
    match_copy_text(buf, sizeof(buf), "ABCDEFG");
    EXPECT_STREQ(buf, "ABC");
    match_copy_text(buf, sizeof(buf), nullptr);
    EXPECT_STREQ(buf, "");
}

TEST(MatchRecordSetup, HeaderDefaultsAndLength)
{
    FallbackWorld w;
    ASSERT_EQ(w.db.club_count, 2);
    struct Case
    {
        int32_t minutes;
        int32_t length;
        int32_t added;
    } cases[] = {{0, 5, 1}, {-3, 5, 1}, {1, 1, 0}, {3, 3, 0}, {4, 4, 1}, {10, 10, 1}};
    for (const Case& c : cases)
    {
        setup_cpu_match(&g_match, &w.db, c.minutes, 1);
        EXPECT_EQ(g_match.length_minutes, c.length) << c.minutes;
        EXPECT_EQ(g_match.added_minutes, c.added) << c.minutes;
    }
    // The header is read after the last setup call in the loop (10 minutes, extra time on), so
    // extra_time_enabled is 1 here.
    const MatchRecord& m = g_match;
    EXPECT_EQ(m.phase, PHASE_WALK_OUT);
    EXPECT_EQ(m.period, 1);
    EXPECT_EQ(m.clock, 0.0f);
    EXPECT_EQ(m.extra_time_enabled, 1);
    EXPECT_EQ(m.tv_goal_replays, 1);
    EXPECT_EQ(m.show_radar, 1);
    EXPECT_EQ(m.show_momentum_bar, 1);
    EXPECT_EQ(m.injury_sub_team, -1);
    EXPECT_EQ(m.winner, -1);
    EXPECT_EQ(m.stoppage.offender_team, -1);
    EXPECT_EQ(m.stoppage.victim_team, -1);
    EXPECT_EQ(m.free_kick.planned_receiver, -1);
    EXPECT_EQ(m.replay.speed, 0.55f);
    EXPECT_STREQ(m.feed_caption, "TALMY TV");
    EXPECT_EQ(m.conditions.attendance, 80);
    EXPECT_EQ(m.conditions.home_support, 68);
    EXPECT_EQ(m.conditions.weather, WEATHER_CLEAR);
    EXPECT_EQ(m.conditions.kickoff_hour, 15);
    EXPECT_EQ(m.conditions.kickoff_minute, 0);
    EXPECT_EQ(m.goal_count, 0);

    // A length of 0 runs the clock as a five-minute match does.
    setup_cpu_match(&g_match, &w.db, 0, 0);
    // The length is forced to 0 after setup, so this tests match_clock_rate's own handling of
    // zero. The rate is 0.3 game minutes a second, that is 90 / (5 × 60).
    g_match.length_minutes = 0;
    EXPECT_FLOAT_EQ(match_clock_rate(&g_match), 0.3f);
}

TEST(MatchRecordSetup, ConsecutiveMatchesContinueTheGeneratorButShareTheNoise)
{
    FallbackWorld w;
    // Two setups in a row with no restore between them: the generator carries on, so the two first
    // draws differ, while the 256-byte noise table stays the same.
    setup_cpu_match(&g_match, &w.db, 5, 0);
    uint8_t table[256];
    memcpy(table, g_ai_noise, sizeof(table));
    float first = match_rand();
    setup_cpu_match(&g_match, &w.db, 5, 0);
    float second = match_rand();
    EXPECT_NE(first, second);
    EXPECT_EQ(memcmp(table, g_ai_noise, sizeof(table)), 0);
}

TEST(MatchRecordSetup, NothingForMissingOrTinyWorlds)
{
    FallbackWorld w;
    setup_cpu_match(&g_match, &w.db, 5, 0);
    // The clock is set to a marker value. Each of the following calls lacks a record, a world or a
    // second club, and the unchanged 33 shows that none of them touched the record.
    g_match.clock = 33.0f;
    setup_match(nullptr, &w.db, 0, 1, 0, 0, CONTROL_CPU, CONTROL_CPU, 5, 0);
    setup_match(&g_match, nullptr, 0, 1, 0, 0, CONTROL_CPU, CONTROL_CPU, 5, 0);
    w.db.club_count = 1;
    setup_match(&g_match, &w.db, 0, 1, 0, 0, CONTROL_CPU, CONTROL_CPU, 5, 0);
    EXPECT_EQ(g_match.clock, 33.0f);
}
