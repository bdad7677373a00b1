// The post-match press conference: when it is held, its questions, and what
// each answer does.
#include "career_fixture.h"
#include "world/press.h"
#include "world/career_results.h"
#include "match/match_record.h"
#include <memory>

// Fixture on top of the fallback world: it starts a manager career for ANNA, whose name appears in
// the answer outcome lines, and gives each test a zeroed match record, a zeroed press conference
// and fan approval 60.
class Press : public CareerFallbackWorld
{
  protected:
    // The match record lives on the heap and is released by the unique_ptr; SetUp clears it with
    // memset before each test.
    std::unique_ptr<MatchRecord> m{new MatchRecord()};
    PressConference p;

    void SetUp() override
    {
        CareerFallbackWorld::SetUp();
        start_manager_career(&g_career, &g_world_db, 0, 3, 5, "ANNA");
        memset(m.get(), 0, sizeof(MatchRecord));
        memset(&p, 0, sizeof(p));
        // 60 is the approval that yields the "SUPPORTERS ARE CONTENT (60%" headline checked in
        // SecondAndThirdQuestions.
        g_career.fan_approval = 60;
    }
    // The own club at home against club 1 unless away is set.
    void match(int own_goals, int opp_goals, int stage, int own_ovr = 80, int opp_ovr = 80,
               int away = 0)
    {
        // teams[0] is the home side; with away set the own club takes teams[1], so the same result
        // can be tested away from home.
        int own = away ? 1 : 0;
        TeamState& us = m->teams[own];
        TeamState& them = m->teams[1 - own];
        us.club = 0;
        them.club = 1;
        snprintf(us.name, sizeof(us.name), "Brovik United");
        snprintf(us.code, sizeof(us.code), "BRV");
        snprintf(them.name, sizeof(them.name), "Talmy Athletic");
        snprintf(them.code, sizeof(them.code), "TLM");
        // Ratings are narrowed to uint8_t; the values used here, 70 to 84, pass unchanged.
        us.strength = (uint8_t)own_ovr;
        them.strength = (uint8_t)opp_ovr;
        us.goals = own_goals;
        them.goals = opp_goals;
        // Formation 1 with mentality 3 is what the tactics question prints as "4-3-3 (PRESSURE)".
        us.formation = 1;
        us.mentality = 3;
        // In these tests stage 0 is the ordinary match of the quiet 1-0, stage 1 is called a cup
        // tie, and stages 2 and 3 bring the "HISTORY MADE" headline.
        m->competition_stage = stage;
    }
    // Sets the generator so that the chance test comes out as wanted.
    void chance(int passes)
    {
        // The sides are found by club id, not by slot, so chance() also works after match() with
        // away set.
        const TeamState& us = m->teams[0].club == 0 ? m->teams[0] : m->teams[1];
        const TeamState& them = m->teams[0].club == 0 ? m->teams[1] : m->teams[0];
        // The value combines both goal counts and the career match count; after the XOR below, h ^
        // rng comes back as exactly 1041 when passes is set and 1042 otherwise, two neighbouring
        // values that fall on either side of the chance test.
        uint32_t h = (uint32_t)us.goals * 97u + (uint32_t)them.goals * 31u +
                     (uint32_t)g_career.matches * 0x9E3779B1u;
        g_career.rng = h ^ (passes ? 1000u + 41u : 1000u + 42u);
    }
};

TEST_F(Press, QuietWinDependsOnTheChanceTest)
{
    match(1, 0, 0);
    chance(0);
    // A failed chance test on a plain win returns 0 and leaves the record inactive with no
    // questions.
    EXPECT_EQ(build_press_conference(&p, &g_career, &g_world_db, m.get()), 0);
    EXPECT_EQ(p.active, 0);
    EXPECT_EQ(p.question_count, 0);
    chance(1);
    uint32_t rng = g_career.rng;
    EXPECT_EQ(build_press_conference(&p, &g_career, &g_world_db, m.get()), 1);
    EXPECT_EQ(g_career.rng, rng); // read, never stepped
    EXPECT_EQ(p.question_count, 2);
    EXPECT_STREQ(p.title, "TALMY TV POST-MATCH PRESSER (BRV)");
    EXPECT_STREQ(p.questions[0].headline, "IMPORTANT 1-0 WIN AGAINST Talmy Athletic.");
    EXPECT_STREQ(p.questions[0].source, "WORLD FOOTY");
    EXPECT_STREQ(p.questions[1].source, "TACTICS DESK");
    EXPECT_STREQ(p.questions[1].headline, "YOU USED 4-3-3 (PRESSURE) TODAY.");
    // A red card makes the same win newsworthy (T = 2).
    m->teams[1].red_cards = 1;
    chance(0);
    EXPECT_EQ(build_press_conference(&p, &g_career, &g_world_db, m.get()), 1);
    EXPECT_EQ(p.question_count, 2);
}

TEST_F(Press, OpeningQuestionByResult)
{
    struct
    {
        // g and o are own and opponent goals, and the pens fields are shootout goals that decide a
        // level score: 1-1 with 5-4 in stage 3 is "HISTORY MADE", while 1-1 with 4-5 in stage 2
        // reads as a loss.
        int g, o, stage, own_pens, opp_pens;
        const char* source;
        const char* headline;
    } cases[] = {
        {1, 1, 3, 5, 4, "TALMY TV SPORTS", "HISTORY MADE vs Talmy Athletic (1-1)!"},
        {2, 0, 2, 0, 0, "TALMY TV SPORTS", "HISTORY MADE vs Talmy Athletic (2-0)!"},
        {4, 0, 0, 0, 0, "DAILY PITCH", "CLINICAL 4-0 ROUT OVER Talmy Athletic!"},
        {2, 1, 1, 0, 0, "WORLD FOOTY", "IMPORTANT 2-1 WIN AGAINST Talmy Athletic."},
        {2, 2, 1, 0, 0, "TALMY TV SPORTS", "POINTS SHARED (2-2) vs Talmy Athletic."},
        {0, 3, 0, 0, 0, "PRESS CORPS", "HEAVY 0-3 DEFEAT TO Talmy Athletic!"},
        {1, 2, 1, 0, 0, "DAILY PITCH", "FRUSTRATING 1-2 LOSS TO Talmy Athletic."},
        {1, 1, 2, 4, 5, "DAILY PITCH", "FRUSTRATING 1-1 LOSS TO Talmy Athletic."},
    };
    for (auto& c : cases)
    {
        match(c.g, c.o, c.stage);
        m->teams[0].shootout_goals = c.own_pens;
        m->teams[1].shootout_goals = c.opp_pens;
        m->teams[1].red_cards = 1; // always held
        // ASSERT stops the loop at the first refused conference, so question 0 is never read from
        // the previous case.
        ASSERT_EQ(build_press_conference(&p, &g_career, &g_world_db, m.get()), 1);
        EXPECT_STREQ(p.questions[0].source, c.source) << c.headline;
        EXPECT_STREQ(p.questions[0].headline, c.headline);
    }
}

TEST_F(Press, SecondAndThirdQuestions)
{
    // An own red card: discipline, even with an own man of the match.
    match(2, 1, 1);
    // An own red card takes the second question even though the own side also has the man of the
    // match set below.
    m->teams[0].red_cards = 1;
    m->motm_team = 0;
    snprintf(m->motm_name, sizeof(m->motm_name), "K.Vantor");
    m->motm_rating = 87;
    ASSERT_EQ(build_press_conference(&p, &g_career, &g_world_db, m.get()), 1);
    EXPECT_STREQ(p.questions[1].source, "FOOTY WIRE");
    EXPECT_STREQ(p.questions[1].headline, "YOUR TEAM RECEIVED 1 RED CARD(S) TODAY.");
    // Without it, the man of the match.
    m->teams[0].red_cards = 0;
    ASSERT_EQ(build_press_conference(&p, &g_career, &g_world_db, m.get()), 1);
    EXPECT_STREQ(p.questions[1].headline, "K.Vantor WON MAN OF THE MATCH (8.7)!");
    // The three outcome lines put both the manager's name and the man of the match into the text.
    EXPECT_STREQ(p.questions[1].outcomes[0], "ANNA HAILS COLLECTIVE EFFORT & K.Vantor");
    EXPECT_STREQ(p.questions[1].outcomes[1], "ANNA: K.Vantor IS WORLD CLASS!");
    EXPECT_STREQ(p.questions[1].outcomes[2], "NO ONE IS BIGGER THAN CLUB - ANNA");
    // T = 3 (a cup tie): three questions, supporters last.
    EXPECT_EQ(p.question_count, 3);
    char line[64];
    // Attendance is not set by this test, so the expected line takes whatever value the career
    // holds; %% prints one percent sign.
    snprintf(line, sizeof(line), "SUPPORTERS ARE CONTENT (60%%, ATT:%d%%)!", g_career.attendance);
    EXPECT_STREQ(p.questions[2].headline, line);
    // Approval 50, T = 2 (a red card in an ordinary 1-0): two questions.
    g_career.fan_approval = 50;
    // match() does not touch red cards, so the own side keeps the zero set above and only the
    // opponent's card is set again.
    match(1, 0, 0);
    m->teams[1].red_cards = 1;
    ASSERT_EQ(build_press_conference(&p, &g_career, &g_world_db, m.get()), 1);
    EXPECT_EQ(p.question_count, 2);
    // Approval 30: a third question from the angry fans.
    g_career.fan_approval = 30;
    ASSERT_EQ(build_press_conference(&p, &g_career, &g_world_db, m.get()), 1);
    EXPECT_EQ(p.question_count, 3);
    EXPECT_STREQ(p.questions[2].source, "FAN FORUM TV");
    EXPECT_STREQ(p.questions[2].headline, "FAN APPROVAL IS DOWN TO 30% (HOSTILE)!");
    EXPECT_STREQ(p.questions[2].tones[0], "HUMBLE");
    EXPECT_STREQ(p.questions[2].tones[1], "BOLD");
    EXPECT_STREQ(p.questions[2].tones[2], "FIERY");
}

TEST_F(Press, SupportersHeadline)
{
    // Approval 90 gives the "ECSTATIC" label; attendance is set directly so the headline can be
    // compared as a fixed string.
    g_career.fan_approval = 90;
    g_career.attendance = 88;
    match(3, 0, 1);
    ASSERT_EQ(build_press_conference(&p, &g_career, &g_world_db, m.get()), 1);
    ASSERT_EQ(p.question_count, 3);
    EXPECT_STREQ(p.questions[2].headline, "SUPPORTERS ARE ECSTATIC (90%, ATT:88%)!");
    EXPECT_STREQ(p.questions[2].answers[2], "BACK THIS CROWD WITH STAR TRANSFERS!");
}

TEST_F(Press, Newsworthiness)
{
    // An upset win over a side 5 stronger adds 3; a home loss as the favourite adds 2.
    match(1, 0, 0, 70, 75);
    // The chance test fails in each of these cases, so only newsworthiness can hold the
    // conference.
    chance(0);
    EXPECT_EQ(build_press_conference(&p, &g_career, &g_world_db, m.get()), 1);
    EXPECT_EQ(p.question_count, 3); // T = 3 brings the third question
    // A home 0-1 as the 84 v 80 favourite still holds the conference, with two questions.
    match(0, 1, 0, 84, 80);
    chance(0);
    EXPECT_EQ(build_press_conference(&p, &g_career, &g_world_db, m.get()), 1);
    EXPECT_EQ(p.question_count, 2);
    match(0, 1, 0, 84, 80, 1); // the same loss away is quiet
    chance(0);
    EXPECT_EQ(build_press_conference(&p, &g_career, &g_world_db, m.get()), 0);
    // Nothing without a record.
    EXPECT_EQ(build_press_conference(nullptr, &g_career, &g_world_db, m.get()), 0);
    EXPECT_EQ(build_press_conference(&p, nullptr, &g_world_db, m.get()), 0);
    EXPECT_EQ(build_press_conference(&p, &g_career, &g_world_db, nullptr), 0);
}

TEST_F(Press, AnswersMoveTheMoods)
{
    // A 0-4 loss is a heavy defeat, which makes PRESS CORPS ask the first question.
    match(0, 4, 0);
    g_career.fan_approval = 7;
    g_career.confidence = 50;
    g_career.reputation = 40;
    ASSERT_EQ(build_press_conference(&p, &g_career, &g_world_db, m.get()), 1);
    ASSERT_STREQ(p.questions[0].source, "PRESS CORPS");
    EXPECT_STREQ(p.questions[0].tones[0], "HUMBLE");
    answer_press_question(&p, &g_career, 2); // FIERY
    EXPECT_EQ(g_career.fan_approval, 5);     // 7 - 5 = 2, raised
    // The FIERY answer moves fans by -5, confidence by -3 (50 to 47) and reputation by +1 (40 to
    // 41); sums keep the raw changes, so sums[0] is -5 although approval only fell from 7 to 5.
    EXPECT_EQ(g_career.confidence, 47);
    EXPECT_EQ(g_career.reputation, 41);
    EXPECT_EQ(p.answered, 1);
    EXPECT_EQ(p.chosen, 2);
    EXPECT_EQ(p.sums[0], -5);
    EXPECT_EQ(p.sums[1], -3);
    EXPECT_EQ(p.sums[2], 1);
    EXPECT_STREQ(p.chosen_headline, "ANNA BLASTS PLAYERS AFTER HEAVY LOSS!");
    EXPECT_STREQ(g_career.status[0], "PRESS: ANNA BLASTS PLAYERS AFTER HEAVY LOSS!");
    char line[64];
    snprintf(line, sizeof(line), "FANS:5%% (HOSTILE)  CONF:47%%  ATT:%d%%", g_career.attendance);
    // The second status line shows fans, their label, confidence and attendance, read back from
    // the career.
    EXPECT_STREQ(g_career.status[1], line);
    // The chosen headline is also appended as the newest news item, with the same text as the
    // first status line.
    EXPECT_EQ(g_career.news[g_career.news_count - 1].kind, NEWS_PRESS);
    EXPECT_STREQ(g_career.news[g_career.news_count - 1].text, g_career.status[0]);

    // An answer outside 0..2 counts as the first.
    p.current = 1;
    answer_press_question(&p, &g_career, 7);
    // Answer 7 is out of range and is taken as answer 0.
    EXPECT_EQ(p.chosen, 0);
    // No question past the count.
    p.current = p.question_count;
    int fans = g_career.fan_approval;
    answer_press_question(&p, &g_career, 1);
    // With current equal to question_count there is no question to answer, so approval must stay
    // as it was.
    EXPECT_EQ(g_career.fan_approval, fans);
}

TEST_F(Press, ReputationLimits)
{
    match(5, 0, 3);
    ASSERT_EQ(build_press_conference(&p, &g_career, &g_world_db, m.get()), 1);
    ASSERT_STREQ(p.questions[0].source, "TALMY TV SPORTS"); // trophy
    g_career.reputation = 98;
    answer_press_question(&p, &g_career, 1); // +2
    // 98 + 2 stops at 99, and best_reputation follows the new value.
    EXPECT_EQ(g_career.reputation, 99);
    EXPECT_EQ(g_career.best_reputation, 99);
    EXPECT_STREQ(p.chosen_headline, "ANNA VOWS DYNASTY AT Brovik United!");
    g_career.reputation = 24;
    g_career.fan_approval = 99;
    answer_press_question(&p, &g_career, 0); // +7 fans, +1 reputation
    EXPECT_EQ(g_career.reputation, 25);
    // 99 + 7 stops at 100 for approval, while reputation goes from 24 to 25.
    EXPECT_EQ(g_career.fan_approval, 100);
}

TEST_F(Press, QuickSimulatedFixtureOpensTheConference)
{
    // Approval 20 cannot climb past 32 in one match (a win adds at most 12),
    // and approval under 38 always calls the press in, whatever the result.
    g_career.fan_approval = 20;
    // quick_sim_career_fixture plays one fixture, counts the round and the match, and fills the
    // global press record.
    EXPECT_EQ(quick_sim_career_fixture(&g_career, &g_press), 1);
    EXPECT_EQ(g_career.rounds_played, 1);
    EXPECT_EQ(g_career.matches, 1);
    EXPECT_EQ(g_press.active, 1);
    EXPECT_STREQ(g_press.title, "TALMY TV POST-MATCH PRESSER (BRV)");
    ASSERT_EQ(g_press.question_count, 3);
    EXPECT_NE(g_press.questions[0].headline[0], 0);
    EXPECT_NE(g_press.questions[1].headline[0], 0);
    EXPECT_STREQ(g_press.questions[2].source, "FAN FORUM TV");
    EXPECT_STREQ(g_press.questions[2].question, "CAN YOU WIN BACK THE ANGRY TERRACES?");
    // No opponent: nothing.
    g_career.cup.next_opponent = -1;
    memset(&g_press, 0, sizeof(g_press));
    EXPECT_EQ(quick_sim_career_fixture(&g_career, &g_press), 0);
    EXPECT_EQ(g_career.matches, 1);
    EXPECT_EQ(g_press.active, 0);
}
