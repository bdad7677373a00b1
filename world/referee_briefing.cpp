// The referee's TV briefing: notability decides whether the cameras come,
// the match decides the questions, and each answer moves trust and points.
#include "world/referee_briefing.h"
#include "match/match_record.h"
#include <stdio.h>
#include <string.h>

// The values index the rows of k_answers in this order, so a new topic needs a row at the same
// position in the table.
enum BriefingTopic
{
    B_VAR,
    B_STRONG,
    B_CRITICISED,
    B_HEAT,
    B_TRUST,
};

struct BriefingAnswer
{
    const char* answer;
    const char* tone;
    const char* outcome; // one field: the referee's name, cut to 12 or 10
    // The precision handed to the outcome's %.*s, so the referee's name is cut to this many
    // characters before the whole outcome is cut again to 55.
    int name_cut;
    // These two become the answer's first and third effects; the middle effect is always written
    // as zero.
    int8_t trust;
    int8_t points;
};

// Indexed [topic][answer], with three answers per topic. Every outcome holds exactly one %.*s,
// which fill_question feeds with name_cut and the name.
static const BriefingAnswer k_answers[5][3] = {
    {
        {"ACCURACY MATTERS MORE THAN SPEED.", "CALM", "REF %.*s: GETTING IT RIGHT COMES FIRST", 12,
         5, 2},
        {"VAR AND MY ASSISTANTS WORKED AS ONE!", "TEAM", "REF %.*s PRAISES VAR & LINESMEN TEAM", 12,
         4, 2},
        {"THE MONITOR HELPS, BUT I OWN MY CALLS!", "BOLD", "I MAKE THE FINAL CALL, SAYS %.*s!", 12,
         2, 1},
    },
    {
        {"CREDIT TO MY LINESMEN AND 4TH OFFICIAL.", "TEAM", "REF %.*s CREDITS LINESMEN & 4TH OFF.",
         12, 5, 2},
        {"STAYING CLOSE TO PLAY MAKES EVERY CALL.", "CALM", "FITNESS & POSITIONING KEY, SAYS %.*s",
         10, 4, 2},
        {"GIVE ME THE BIGGEST FINALS IN THE WORLD!", "BOLD", "READY FOR BIGGER FINALS, WARNS %.*s",
         10, 2, 3},
    },
    {
        {"I WILL REVIEW THE TAPE AND IMPROVE.", "HUMBLE", "REF %.*s OWNS TOUGH NIGHT HONESTLY", 12,
         6, 1},
        {"IN REAL TIME YOU CALL WHAT YOU SEE.", "CALM", "SPLIT-SECOND CALLS ARE HUMAN - %.*s", 10,
         2, 0},
        {"EASY TO CRITICIZE FROM A TV STUDIO!", "FIERY", "REF %.*s DISMISSES MEDIA CRITICISM!", 12,
         -7, -2},
    },
    {
        {"THE LAWS APPLY EQUALLY IN ANY STADIUM.", "CALM", "NO CROWD SWAYS MY WHISTLE - %.*s", 12,
         5, 2},
        {"WE MUST PROTECT PLAYERS FROM FOULS.", "FIRM", "SAFETY COMES FIRST, STRESSES %.*s", 12, 4,
         1},
        {"THE CROWD NEEDS TO LEARN THE RULEBOOK!", "FIERY", "REF %.*s HITS OUT AT HOSTILE STANDS!",
         12, -6, -2},
    },
    {
        {"ONE FAIR, CONSISTENT MATCH AT A TIME.", "CALM", "%.*s AIMS FOR CONSISTENCY EVERY WEEK",
         12, 4, 1},
        {"EARNING ELITE CONTINENTAL & FIFA FINALS!", "BOLD", "%.*s EYES FIFA INTERNATIONAL BADGE!",
         12, 3, 2},
        {"PLAYERS & FANS RESPECT FIRM AUTHORITY.", "FIRM", "RESPECT IS EARNED ON GRASS - %.*s", 12,
         3, 1},
    },
};

// Each text is cut to one less than its field, so the terminator always fits. Outcomes are
// formatted into a 128-byte buffer first and only then cut to the 55 characters a field can hold.
static void fill_question(PressQuestion* q, int topic, const char* name, const char* source,
                          const char* headline, const char* question)
{
    snprintf(q->source, sizeof(q->source), "%.23s", source);
    snprintf(q->headline, sizeof(q->headline), "%.47s", headline);
    snprintf(q->question, sizeof(q->question), "%.47s", question);
    for (int a = 0; a < 3; a++)
    {
        const BriefingAnswer& b = k_answers[topic][a];
        snprintf(q->answers[a], sizeof(q->answers[a]), "%.43s", b.answer);
        snprintf(q->tones[a], sizeof(q->tones[a]), "%.9s", b.tone);
        char out[128];
        // The table's outcome is the format string itself: %.*s takes name_cut first, then the
        // name.
        snprintf(out, sizeof(out), b.outcome, b.name_cut, name);
        snprintf(q->outcomes[a], sizeof(q->outcomes[a]), "%.55s", out);
        q->effects[0][a] = b.trust;
        // answer_referee_question reads only effects 0 and 2, so the middle row stays zero.
        q->effects[1][a] = 0;
        q->effects[2][a] = b.points;
    }
}

int build_referee_briefing(PressConference* p, RefCareer* c, const MatchRecord* m)
{
    if (!p || !c || !m || !m->referee_mode)
        return 0;
    // Cleared before the notability roll, so a quiet match that is declined leaves the record
    // inactive, with no questions and zero sums.
    memset(p, 0, sizeof(*p));
    int reds = m->teams[0].red_cards + m->teams[1].red_cards;
    int slips = m->assessment_wrong + m->assessment_missed;
    float grade = m->match_grade;
    float heat = m->officials.heat;
    // A notability score. For example, a tier 3 assignment with one slip, grade 7.0, no reds and
    // heat 40 scores 3 and is always briefed. A tier 1 match with the same figures scores 0 and
    // goes to the roll.
    int e = 0;
    if (m->assignment_tier >= 3)
        e += 3;
    if (m->var_reviews > 0)
        e += 3;
    if (slips >= 2)
        e += 3;
    if (grade >= 8.6f || grade <= 5.5f)
        e += 2;
    if (reds > 0 || heat >= 55.0f)
        e += 2;
    // Each criterion adds 2 or 3, so only a match that met none of them reaches the roll.
    if (e < 2)
    {
        // A quiet match is briefed only now and then; the generator is read, not stepped.
        uint32_t v =
            ((uint32_t)m->assessment_count * 37u + (uint32_t)c->career_matches * 0x9E3779B1u) ^
            c->rng;
        // Values 0..39 keep the briefing. The same match count, career count and generator state
        // always give the same decision.
        if (v % 100u >= 40u)
            return 0;
    }

    p->active = 1;
    p->kind = 1;
    // The title holds 39 characters: a long name is cut so the bracket closes.
    snprintf(p->title, sizeof(p->title), "TALMY TV REFEREE BRIEFING (%.11s)", c->name);
    char name[20];
    snprintf(name, sizeof(name), "%.19s", c->name);

    char text[96];
    // The first question's topic goes by priority: any VAR review wins, then fewer than 2 slips
    // gives the praise topic, and otherwise the criticism topic. The slip threshold is the same
    // one used in the notability score.
    if (m->var_reviews > 0)
    {
        snprintf(text, sizeof(text), "YOU USED PITCHSIDE VAR %d TIME(S) TODAY.", m->var_reviews);
        fill_question(&p->questions[0], B_VAR, name, "TALMY TV PANEL", text,
                      "DOES VAR SLOW PLAY OR SAVE BIG CALLS?");
    }
    else if (slips < 2)
    {
        snprintf(text, sizeof(text), "STRONG DISPLAY (GRADE %.1f/10, %d OK)!", grade,
                 m->assessment_right);
        fill_question(&p->questions[0], B_STRONG, name, "TALMY TV PANEL", text,
                      "WHAT KEPT YOU SO SHARP IN THE MIDDLE?");
    }
    else
    {
        snprintf(text, sizeof(text), "PUNDITS CRITICIZE %d KEY CALLS (%.1f/10).", slips, grade);
        fill_question(&p->questions[0], B_CRITICISED, name, "PRESS CORPS", text,
                      "HOW DO YOU RESPOND TO ANGRY FANS?");
    }
    // This threshold is 52, lower than the 55 in the notability score, so heat from 52 up to 55
    // gets the heat question without adding to notability.
    if (heat >= 52.0f || reds > 0)
    {
        // The cast truncates, so a heat of 57.9 is shown as 57.
        snprintf(text, sizeof(text), "STADIUM HEAT HIT %d%% WITH %d RED CARD(S).", (int)heat, reds);
        fill_question(&p->questions[1], B_HEAT, name, "FAN FORUM TV", text,
                      "DID THE BOILING CROWD AFFECT YOUR WHISTLE?");
    }
    else
    {
        snprintf(text, sizeof(text), "PUBLIC TRUST STANDS AT %d%% (%s).", c->trust,
                 trust_word(c->trust));
        fill_question(&p->questions[1], B_TRUST, name, "WORLD FOOTY", text,
                      "WHAT IS YOUR NEXT GOAL THIS SEASON?");
    }
    // Only two questions are asked; questions[2] stays zeroed from the memset.
    p->question_count = 2;
    p->current = 0;
    return 1;
}

void answer_referee_question(PressConference* p, RefCareer* c, int answer)
{
    // current must be below both the question count and the three slots of the array.
    if (!p || !c || !p->active || p->current < 0 || p->current >= p->question_count ||
        p->current >= 3)
        return;
    // Any answer outside 0..2 is the first one, never an index outside the table.
    int a = (answer >= 0 && answer <= 2) ? answer : 0;
    const PressQuestion& q = p->questions[p->current];
    // answered and chosen hold only the latest answer. current is not advanced here, so moving on
    // to the next question is left to the caller.
    p->answered = 1;
    p->chosen = a;
    snprintf(p->chosen_headline, sizeof(p->chosen_headline), "%.55s", q.outcomes[a]);
    int trust = q.effects[0][a], points = q.effects[2][a];
    // Sums build up over the whole briefing; sums[1] never moves.
    p->sums[0] += trust;
    p->sums[2] += points;

    c->trust += trust;
    // Trust is clamped to 10..100. For example, trust 12 with a fiery answer worth -7 gives 5,
    // which becomes 10.
    c->trust = c->trust < 10 ? 10 : (c->trust > 100 ? 100 : c->trust);
    // A home region outside 0..5 takes its points from region 0.
    int home = (c->home_region >= 0 && c->home_region < REF_REGIONS) ? c->home_region : 0;
    int pts = c->points[home] + points;
    // Points are clamped to 0..REF_POINTS_MAX after the answer's points are added.
    c->points[home] = pts < 0 ? 0 : (pts > REF_POINTS_MAX ? REF_POINTS_MAX : pts);

    char line1[96], line2[96];
    // 7 characters of prefix plus 54 of headline make 61, inside the 63 that ref_status keeps.
    snprintf(line1, sizeof(line1), "PRESS: %.54s", p->chosen_headline);
    snprintf(line2, sizeof(line2), "PUBLIC TRUST:%d%% (%s)  PTS:%d", c->trust, trust_word(c->trust),
             c->points[home]);
    ref_status(c, line1, line2);
    // The news gets status[0], the bounded copy of line1, rather than line1 itself.
    ref_news(c, NEWS_PRESS, c->status[0]);
}
