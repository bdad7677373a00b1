// The referee's TV briefing: when it is held, its questions, and what the
// answers do to trust, points, status lines and news.
#include "referee_fixture.h"
#include "world/referee_briefing.h"

// Fixture that starts a referee career for JON BRAE and sets up a quiet tier-1 match before each
// test, so only notable fields or the roll decide a briefing.
class RefBriefing : public RefWorld
{
  protected:
    void SetUp() override
    {
        RefWorld::SetUp();
        start_referee_career(&g_ref_career, &g_world_db, 1, 5, "JON BRAE");
        quiet_match(1);
    }
    // Tier 1, no VAR, one wrong decision, grade 7.0, no red card, heat 40: e = 0.
    void quiet_match(int tier)
    {
        ref_match(&g_match, 0, 1, 1, tier);
        g_match.graded = 1;
        g_match.match_grade = 7.0f;
        ref_log(&g_match, 0, 6);
        ref_log(&g_match, 0, 4);
        ref_log(&g_match, 1, -6);
        g_match.officials.heat = 40.0f;
    }
    // The roll as the test computes it: assessment_count and career_matches are mixed, XORed with
    // the career rng, and the briefing is held when the result modulo 100 is below 40, which is 40
    // of every 100 values.
    static int roll_holds(const MatchRecord& m, const RefCareer& c)
    {
        uint32_t v =
            ((uint32_t)m.assessment_count * 37u + (uint32_t)c.career_matches * 0x9E3779B1u) ^ c.rng;
        return v % 100u < 40u;
    }
};

// Forty career match counts give both outcomes of the roll; each is checked against roll_holds.
TEST_F(RefBriefing, QuietMatchDependsOnTheRoll)
{
    int held = 0, skipped = 0;
    for (int k = 0; k < 40; k++)
    {
        g_ref_career.career_matches = k;
        uint32_t rng = g_ref_career.rng;
        // The record is filled with a non-zero byte pattern so that a refused briefing must
        // actively clear it; the zero comparison below depends on this.
        memset(&g_press, 0x5A, sizeof(g_press));
        int r = build_referee_briefing(&g_press, &g_ref_career, &g_match);
        EXPECT_EQ(r, roll_holds(g_match, g_ref_career)) << k;
        EXPECT_EQ(g_ref_career.rng, rng); // read, not stepped
        if (r)
            held++;
        else
        {
            skipped++;
            // Nothing to show: the record is clear and inactive.
            PressConference zero;
            memset(&zero, 0, sizeof(zero));
            EXPECT_EQ(memcmp(&zero, &g_press, sizeof(zero)), 0);
        }
    }
    EXPECT_GT(held, 0);
    EXPECT_GT(skipped, 0);
}

// Each row crosses exactly one threshold of an otherwise quiet match, and each must force a
// briefing even when the roll refuses.
TEST_F(RefBriefing, NotableMatchesAreAlwaysBriefed)
{
    struct Row
    {
        const char* what;
        int tier, var, slips;
        float grade, heat;
        int reds;
    } rows[] = {
        {"tier 3", 3, 0, 1, 7.0f, 40.0f, 0},    {"grade 8.6", 1, 0, 1, 8.6f, 40.0f, 0},
        {"grade 5.5", 1, 0, 1, 5.5f, 40.0f, 0}, {"var", 1, 1, 1, 7.0f, 40.0f, 0},
        {"two slips", 1, 0, 2, 7.0f, 40.0f, 0}, {"heat 55", 1, 0, 1, 7.0f, 55.0f, 0},
        {"red card", 1, 0, 1, 7.0f, 40.0f, 1},
    };
    for (const Row& r : rows)
    {
        // A roll that would refuse the briefing.
        for (int k = 0;; k++)
        {
            g_ref_career.career_matches = k;
            if (!roll_holds(g_match, g_ref_career))
                break;
        }
        quiet_match(r.tier);
        g_match.var_reviews = r.var;
        // assessment_wrong is set directly and overrides the count set by the logged decisions of
        // quiet_match.
        g_match.assessment_wrong = r.slips;
        g_match.match_grade = r.grade;
        g_match.officials.heat = r.heat;
        g_match.teams[1].red_cards = r.reds;
        EXPECT_EQ(build_referee_briefing(&g_press, &g_ref_career, &g_match), 1) << r.what;
    }
    // Just below the thresholds the roll decides again.
    quiet_match(2);
    g_match.match_grade = 8.59f;
    g_match.officials.heat = 54.9f;
    EXPECT_EQ(build_referee_briefing(&g_press, &g_ref_career, &g_match),
              roll_holds(g_match, g_ref_career));

    // With referee_mode cleared the builder refuses, as it does for each null argument below.
    g_match.referee_mode = 0;
    EXPECT_EQ(build_referee_briefing(&g_press, &g_ref_career, &g_match), 0);
    EXPECT_EQ(build_referee_briefing(nullptr, &g_ref_career, &g_match), 0);
    EXPECT_EQ(build_referee_briefing(&g_press, nullptr, &g_match), 0);
    EXPECT_EQ(build_referee_briefing(&g_press, &g_ref_career, nullptr), 0);
}

TEST_F(RefBriefing, QuestionsFollowTheMatch)
{
    // Two VAR reviews after a poor match: the VAR question still comes first.
    quiet_match(3);
    g_match.var_reviews = 2;
    g_match.assessment_wrong = 3;
    g_match.assessment_missed = 1;
    g_match.match_grade = 4.2f;
    ASSERT_EQ(build_referee_briefing(&g_press, &g_ref_career, &g_match), 1);
    EXPECT_EQ(g_press.active, 1);
    // The referee builder fills the shared PressConference record and sets kind to 1; current
    // starts at the first question.
    EXPECT_EQ(g_press.kind, 1);
    EXPECT_EQ(g_press.question_count, 2);
    EXPECT_EQ(g_press.current, 0);
    EXPECT_STREQ(g_press.title, "TALMY TV REFEREE BRIEFING (JON BRAE)");
    const PressQuestion& q = g_press.questions[0];
    EXPECT_STREQ(q.source, "TALMY TV PANEL");
    EXPECT_STREQ(q.headline, "YOU USED PITCHSIDE VAR 2 TIME(S) TODAY.");
    EXPECT_STREQ(q.question, "DOES VAR SLOW PLAY OR SAVE BIG CALLS?");
    EXPECT_STREQ(q.answers[1], "VAR AND MY ASSISTANTS WORKED AS ONE!");
    EXPECT_STREQ(q.tones[1], "TEAM");
    EXPECT_STREQ(q.outcomes[0], "REF JON BRAE: GETTING IT RIGHT COMES FIRST");
    // effects is indexed by effect and then by answer: for the first answer trust moves by 5, the
    // middle effect by 0 and points by 2, as the answer test reads effects[0][0] for trust and
    // effects[2][0] for points.
    EXPECT_EQ(q.effects[0][0], 5);
    EXPECT_EQ(q.effects[1][0], 0);
    EXPECT_EQ(q.effects[2][0], 2);
    const PressQuestion& q2 = g_press.questions[1];
    EXPECT_STREQ(q2.source, "WORLD FOOTY");
    // The second question reports the trust the career started with, 65 here, with its label.
    EXPECT_STREQ(q2.headline, "PUBLIC TRUST STANDS AT 65% (RESPECTED).");
    EXPECT_STREQ(q2.question, "WHAT IS YOUR NEXT GOAL THIS SEASON?");
    EXPECT_STREQ(q2.outcomes[1], "JON BRAE EYES FIFA INTERNATIONAL BADGE!");

    quiet_match(3);
    g_match.assessment_right = 9;
    g_match.match_grade = 8.75f;
    g_match.officials.heat = 52.0f;
    ASSERT_EQ(build_referee_briefing(&g_press, &g_ref_career, &g_match), 1);
    // Grade 8.75 prints with one decimal as 8.8, and the 9 correct assessments appear as "9 OK".
    EXPECT_STREQ(g_press.questions[0].headline, "STRONG DISPLAY (GRADE 8.8/10, 9 OK)!");
    EXPECT_STREQ(g_press.questions[0].question, "WHAT KEPT YOU SO SHARP IN THE MIDDLE?");
    EXPECT_STREQ(g_press.questions[1].source, "FAN FORUM TV");
    EXPECT_STREQ(g_press.questions[1].headline, "STADIUM HEAT HIT 52% WITH 0 RED CARD(S).");
    EXPECT_STREQ(g_press.questions[1].question, "DID THE BOILING CROWD AFFECT YOUR WHISTLE?");

    quiet_match(3);
    g_match.assessment_missed = 1;
    g_match.match_grade = 5.25f;
    g_match.officials.heat = 20.7f;
    g_match.teams[0].red_cards = 2;
    ASSERT_EQ(build_referee_briefing(&g_press, &g_ref_career, &g_match), 1);
    EXPECT_STREQ(g_press.questions[0].source, "PRESS CORPS");
    // The one wrong decision from quiet_match and the one missed one add up to 2 key calls; 5.25
    // prints as 5.2 and heat 20.7 appears as 20% in the second headline.
    EXPECT_STREQ(g_press.questions[0].headline, "PUNDITS CRITICIZE 2 KEY CALLS (5.2/10).");
    EXPECT_STREQ(g_press.questions[0].question, "HOW DO YOU RESPOND TO ANGRY FANS?");
    EXPECT_STREQ(g_press.questions[0].tones[0], "HUMBLE");
    EXPECT_STREQ(g_press.questions[1].headline, "STADIUM HEAT HIT 20% WITH 2 RED CARD(S).");
    EXPECT_STREQ(g_press.questions[1].tones[1], "FIRM");
}

TEST_F(RefBriefing, LongNamesAreCut)
{
    // A 19-letter name is cut to its first 12 letters in the first outcome and to 10 in the other
    // two.
    start_referee_career(&g_ref_career, &g_world_db, 1, 5, "ABCDEFGHIJKLMNOPQRS");
    quiet_match(3);
    g_match.assessment_right = 9;
    ASSERT_EQ(build_referee_briefing(&g_press, &g_ref_career, &g_match), 1);
    const PressQuestion& q = g_press.questions[0];
    EXPECT_STREQ(q.outcomes[0], "REF ABCDEFGHIJKL CREDITS LINESMEN & 4TH OFF.");
    EXPECT_STREQ(q.outcomes[1], "FITNESS & POSITIONING KEY, SAYS ABCDEFGHIJ");
    EXPECT_STREQ(q.outcomes[2], "READY FOR BIGGER FINALS, WARNS ABCDEFGHIJ");
    // The title keeps its closing bracket within its 39 characters.
    EXPECT_STREQ(g_press.title, "TALMY TV REFEREE BRIEFING (ABCDEFGHIJK)");
}

TEST_F(RefBriefing, AnswersMoveTrustAndPoints)
{
    quiet_match(3);
    g_match.assessment_missed = 1;
    ASSERT_EQ(build_referee_briefing(&g_press, &g_ref_career, &g_match), 1);
    // "EASY TO CRITICIZE FROM A TV STUDIO!" with trust 12: trust 10, points not below 0.
    g_ref_career.trust = 12;
    g_ref_career.points[1] = 1;
    int news = g_ref_career.news_count;
    answer_referee_question(&g_press, &g_ref_career, 2);
    // 12 - 7 would give 5, but trust stops at 10 and points stop at 0 from 1 - 2, while sums keep
    // the raw -7 and -2.
    EXPECT_EQ(g_ref_career.trust, 10);
    EXPECT_EQ(g_ref_career.points[1], 0);
    EXPECT_EQ(g_press.answered, 1);
    EXPECT_EQ(g_press.chosen, 2);
    EXPECT_EQ(g_press.sums[0], -7);
    EXPECT_EQ(g_press.sums[1], 0);
    EXPECT_EQ(g_press.sums[2], -2);
    EXPECT_STREQ(g_press.chosen_headline, "REF JON BRAE DISMISSES MEDIA CRITICISM!");
    EXPECT_STREQ(g_ref_career.status[0], "PRESS: REF JON BRAE DISMISSES MEDIA CRITICISM!");
    // Trust 10 carries the "UNDER FIRE" label on the second status line, next to the points.
    EXPECT_STREQ(g_ref_career.status[1], "PUBLIC TRUST:10% (UNDER FIRE)  PTS:0");
    ASSERT_EQ(g_ref_career.news_count, news + 1);
    EXPECT_EQ(g_ref_career.news[news].kind, NEWS_PRESS);
    EXPECT_STREQ(g_ref_career.news[news].text, "PRESS: REF JON BRAE DISMISSES MEDIA CRITICISM!");

    // Out-of-range answers are the first answer; the screen moves the question on.
    for (int answer : {-1, 7})
    {
        g_press.current = 1;
        g_ref_career.trust = 50;
        g_ref_career.points[1] = 100;
        answer_referee_question(&g_press, &g_ref_career, answer);
        EXPECT_EQ(g_press.chosen, 0);
        // With answer 0 taken, trust and points move by that answer's trust and points effects of
        // the second question.
        EXPECT_EQ(g_ref_career.trust, 50 + g_press.questions[1].effects[0][0]);
        EXPECT_EQ(g_ref_career.points[1], 100 + g_press.questions[1].effects[2][0]);
    }
    // Points are capped at 999, trust at 100.
    g_ref_career.trust = 99;
    g_ref_career.points[1] = 998;
    // 99 plus the answer's trust effect stops at 100, and 998 plus its points effect stops at 999.
    answer_referee_question(&g_press, &g_ref_career, 0);
    EXPECT_EQ(g_ref_career.trust, 100);
    EXPECT_EQ(g_ref_career.points[1], 999);

    // A question outside the briefing, or no briefing at all, changes nothing.
    RefCareer before = g_ref_career;
    for (int current : {2, -1, 5})
    {
        g_press.current = current;
        answer_referee_question(&g_press, &g_ref_career, 0);
    }
    g_press.current = 0;
    g_press.active = 0;
    answer_referee_question(&g_press, &g_ref_career, 0);
    EXPECT_EQ(memcmp(&before, &g_ref_career, sizeof(before)), 0);
}
