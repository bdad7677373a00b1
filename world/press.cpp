// The post-match press conference of the manager career.
#include "world/press.h"
#include "world/career_state.h"
#include "match/match_record.h"
#include "match/squad_life.h"
#include <stdio.h>
#include <string.h>

// The conference the game works on. build_press_conference and answer_press_question take it as a
// parameter.
PressConference g_press;

// The values index k_topics directly, so each topic's entry must sit at the same position in that
// table.
enum PressTopic
{
    Q_TROPHY,
    Q_ROUT,
    Q_WIN,
    Q_DRAW,
    Q_HEAVY_LOSS,
    Q_NARROW_LOSS,
    Q_MOTM,
    Q_TACTICS,
    Q_DISCIPLINE,
    Q_SUPPORTERS,
    Q_ANGRY_FANS,
};

// How an outcome headline is filled: M is the manager's name.
enum OutcomeArgs
{
    A_M,        // one field: M
    A_M_CLUB,   // M, own club
    A_M_PLAYER, // M, man of the match
};

// humble changes only the tone label of the first answer. The three int8 values are the deltas
// added to fan approval, confidence and reputation.
struct PressAnswer
{
    int humble;
    const char* text;
    const char* outcome;
    // Chooses which arguments fill outcome, so the number of %s in outcome must match: one for A_M
    // and two for the other kinds.
    int args;
    int8_t fans, confidence, reputation;
};

struct PressTopicText
{
    const char* source;
    const char* question;
    PressAnswer answers[3];
};

// One entry per PressTopic, in enum order. Each entry lists a calm or humble answer, a bold one
// and a fiery one. Precision limits such as %.12s cut names so that headlines fit their fields.
static const PressTopicText k_topics[] = {
    {"TALMY TV SPORTS",
     "WHAT DOES THIS TROPHY MEAN TO THE FANS?",
     {{1, "THIS TROPHY BELONGS TO EVERY FAN HERE!", "%.12s DEDICATES GLORY TO SUPPORTERS!", A_M, 7,
       3, 1},
      {0, "THIS IS JUST THE START OF A DYNASTY!", "%.12s VOWS DYNASTY AT %.14s!", A_M_CLUB, 5, 4,
       2},
      {0, "ALL THE CRITICS CAN APOLOGIZE TONIGHT!", "%.12s SILENCES DOUBTERS AFTER TRIUMPH!", A_M,
       4, -2, 2}}},
    {"DAILY PITCH",
     "IS THIS THE BEST FOOTBALL OF YOUR REIGN?",
     {{0, "GREAT WIN, NOW WE FOCUS ON NEXT WEEK.", "%.12s KEEPS FEET ON GROUND AFTER ROUT", A_M, 3,
       3, 1},
      {0, "THE FANS DESERVE THIS ATTACKING FLAIR!", "%.12s HAILS FEARLESS ATTACKING STYLE!", A_M, 6,
       2, 1},
      {0, "HONESTLY WE COULD HAVE SCORED SIX TODAY!", "WE COULD HAVE SCORED SIX, BOASTS %.10s", A_M,
       4, -1, 2}}},
    {"WORLD FOOTY",
     "HOW PLEASED ARE YOU WITH THE DISPLAY?",
     {{0, "SOLID TEAMWORK AND SMART TACTICS WON IT.", "%.12s PRAISES SQUAD DISCIPLINE & GRIT", A_M,
       2, 3, 1},
      {0, "THE CROWD ROARED US OVER THE FINISH LINE!", "OUR FANS CARRIED US HOME - %.12s", A_M, 5,
       1, 1},
      {0, "THREE POINTS, BUT WE MUST BE MORE RUTHLESS.", "%.12s DEMANDS EVEN HIGHER STANDARDS!",
       A_M, -1, 3, 2}}},
    {"TALMY TV SPORTS",
     "ARE YOU SATISFIED OR FRUSTRATED TODAY?",
     {{0, "FAIR POINT AGAINST A TOUGH OPPONENT.", "%.12s TAKES POSITIVES FROM HARD DRAW", A_M, 1, 2,
       0},
      {0, "WE PUSHED HARD - FANS SAW OUR HEART!", "WE PLAYED TO WIN FOR FANS - %.12s", A_M, 4, 1,
       1},
      {0, "DROPPED POINTS! NOT GOOD ENOUGH FOR US!", "%.12s FUMES OVER MISSED CHANCES!", A_M, 2, -2,
       1}}},
    {"PRESS CORPS",
     "FANS ARE FURIOUS - DO YOU TAKE THE BLAME?",
     {{1, "I TAKE FULL RESPONSIBILITY. SORRY FANS.", "%.12s APOLOGIZES TO TRAVELING FANS", A_M, 4,
       2, 0},
      {0, "TOUGH NIGHT - WE WILL BOUNCE BACK STRONG!", "%.12s VOWS IMMEDIATE RESPONSE ON PITCH",
       A_M, 2, 1, 1},
      {0, "TOO MANY PLAYERS HID OUT THERE TODAY!", "%.12s BLASTS PLAYERS AFTER HEAVY LOSS!", A_M,
       -5, -3, 1}}},
    {"DAILY PITCH",
     "WHAT WENT WRONG OUT ON THE PITCH?",
     {{0, "WE KEEP WORKING - NO PANIC IN OUR CAMP.", "%.12s CALLS FOR CALM AFTER NARROW LOSS", A_M,
       1, 2, 0},
      {0, "FINE MARGINS - WE OWED THE FANS A GOAL.", "FINE MARGINS COST US, SAYS %.12s", A_M, 3, 1,
       0},
      {0, "THE BIG CALLS ALL WENT AGAINST US TODAY!", "%.12s QUESTIONS REFEREEING AFTER LOSS!", A_M,
       2, -3, -1}}},
    {"TALMY TV SPORTS",
     "HOW VITAL IS THIS STAR TO YOUR PLANS?",
     {{0, "BRILLIANT DISPLAY, BACKED BY THE WHOLE XI.", "%.12s HAILS COLLECTIVE EFFORT & %.10s",
       A_M_PLAYER, 3, 2, 1},
      {0, "PURE MAGIC! WORTH THE TICKET PRICE ALONE!", "%.12s: %.12s IS WORLD CLASS!", A_M_PLAYER,
       5, 1, 1},
      {0, "GOOD GAME, BUT NOBODY IS UNDROPPABLE.", "NO ONE IS BIGGER THAN CLUB - %.10s", A_M, -2, 2,
       1}}},
    {"TACTICS DESK",
     "WILL YOU ADAPT TACTICS FOR NEXT MATCH?",
     {{0, "WE ALWAYS ADJUST TO EVERY OPPONENT.", "%.12s BACKS BALANCED TACTICAL PLAN", A_M, 1, 3,
       1},
      {0, "WE WANT TO ENTERTAIN OUR PACKED STANDS!", "EXPECT BOLD ATTACKING FOOTBALL - %.10s", A_M,
       5, 1, 1},
      {0, "LET THE PUNDITS TALK - I RUN THIS TEAM!", "I PICK THE TACTICS, NOT PUNDITS! - %.8s", A_M,
       2, -2, 1}}},
    {"FOOTY WIRE",
     "IS DISCIPLINE BECOMING A PROBLEM HERE?",
     {{0, "WE MUST KEEP OUR HEADS. WE WILL FIX IT.", "%.12s PROMISES TIGHTER SQUAD DISCIPLINE", A_M,
       1, 3, 1},
      {0, "IT WAS PASSION! FANS LOVE COMMITMENT.", "WE WILL NEVER LOSE OUR FIGHT - %.10s", A_M, 4,
       -1, 0},
      {0, "THAT RED CARD WAS AN ABSOLUTE JOKE!", "%.12s SLAMS HARSH SENDING-OFF CALL!", A_M, 3, -3,
       -1}}},
    {"FAN FORUM TV",
     "MESSAGE FOR THE FAITHFUL BEFORE NEXT GAME?",
     {{0, "THANK YOU ALL - TOGETHER WE STAY HUMBLE.", "%.12s THANKS LOYAL PACKED STADIUM", A_M, 4,
       2, 1},
      {0, "KEEP ROARING! BIGGER NIGHTS ARE COMING!", "FILL THE STANDS & DREAM BIG! - %.10s", A_M, 6,
       1, 1},
      {0, "BACK THIS CROWD WITH STAR TRANSFERS!", "%.12s CALLS ON BOARD FOR BIG SIGNINGS!", A_M, 5,
       -4, 1}}},
    {"FAN FORUM TV",
     "CAN YOU WIN BACK THE ANGRY TERRACES?",
     {{1, "THEY HAVE EVERY RIGHT - WE WILL WIN THEM!", "%.12s APPEALS FOR UNITY FROM FANS", A_M, 6,
       2, 0},
      {0, "STICK WITH US AND WATCH US RISE AGAIN!", "JUDGE ME AT SEASON END - %.12s", A_M, 3, 2, 1},
      {0, "BOOS WON'T SCORE GOALS - STAY HOME THEN!", "BOOS DON'T HELP ANYONE, SNAPS %.10s!", A_M,
       -8, -4, -1}}},
};

struct PressFacts
{
    const char* manager;
    const char* own_club;
    const char* opponent;
    const char* motm;
    int own_goals, opp_goals;
    int motm_rating;
    int formation, mentality;
    int own_reds;
    int fans, attendance;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-truncation"
// The format strings come from k_topics, and cutting is expected, hence the silenced warnings.
static void fill_question(PressQuestion* q, int topic, const PressFacts& f)
{
    const PressTopicText& t = k_topics[topic];
    // The zero fill leaves every field terminated even when a later snprintf writes nothing.
    memset(q, 0, sizeof(*q));
    snprintf(q->source, sizeof(q->source), "%s", t.source);
    snprintf(q->question, sizeof(q->question), "%s", t.question);
    int g = f.own_goals, o = f.opp_goals;
    switch (topic)
    {
    case Q_TROPHY:
        snprintf(q->headline, sizeof(q->headline), "HISTORY MADE vs %.14s (%d-%d)!", f.opponent, g,
                 o);
        break;
    case Q_ROUT:
        snprintf(q->headline, sizeof(q->headline), "CLINICAL %d-%d ROUT OVER %.14s!", g, o,
                 f.opponent);
        break;
    case Q_WIN:
        snprintf(q->headline, sizeof(q->headline), "IMPORTANT %d-%d WIN AGAINST %.14s.", g, o,
                 f.opponent);
        break;
    case Q_DRAW:
        snprintf(q->headline, sizeof(q->headline), "POINTS SHARED (%d-%d) vs %.14s.", g, o,
                 f.opponent);
        break;
    case Q_HEAVY_LOSS:
        snprintf(q->headline, sizeof(q->headline), "HEAVY %d-%d DEFEAT TO %.14s!", g, o,
                 f.opponent);
        break;
    case Q_NARROW_LOSS:
        snprintf(q->headline, sizeof(q->headline), "FRUSTRATING %d-%d LOSS TO %.14s.", g, o,
                 f.opponent);
        break;
    case Q_MOTM:
        // The rating is held in tenths: 78 prints as 7.8.
        snprintf(q->headline, sizeof(q->headline), "%.14s WON MAN OF THE MATCH (%d.%d)!", f.motm,
                 f.motm_rating / 10, f.motm_rating % 10);
        break;
    case Q_TACTICS:
        snprintf(q->headline, sizeof(q->headline), "YOU USED %s (%s) TODAY.",
                 formation_name(f.formation), mentality_name(f.mentality));
        break;
    case Q_DISCIPLINE:
        snprintf(q->headline, sizeof(q->headline), "YOUR TEAM RECEIVED %d RED CARD(S) TODAY.",
                 f.own_reds);
        break;
    case Q_SUPPORTERS:
        snprintf(q->headline, sizeof(q->headline), "SUPPORTERS ARE %s (%d%%, ATT:%d%%)!",
                 fan_mood_name(f.fans), f.fans, f.attendance);
        break;
    // Reached only by Q_ANGRY_FANS among the listed topics.
    default:
        snprintf(q->headline, sizeof(q->headline), "FAN APPROVAL IS DOWN TO %d%% (%s)!", f.fans,
                 fan_mood_name(f.fans));
        break;
    }
    for (int a = 0; a < 3; a++)
    {
        const PressAnswer& ans = t.answers[a];
        snprintf(q->answers[a], sizeof(q->answers[a]), "%s", ans.text);
        snprintf(q->tones[a], sizeof(q->tones[a]), "%s",
                 a == 0 ? (ans.humble ? "HUMBLE" : "CALM") : (a == 1 ? "BOLD" : "FIERY"));
        if (ans.args == A_M_CLUB)
            snprintf(q->outcomes[a], sizeof(q->outcomes[a]), ans.outcome, f.manager, f.own_club);
        else if (ans.args == A_M_PLAYER)
            snprintf(q->outcomes[a], sizeof(q->outcomes[a]), ans.outcome, f.manager, f.motm);
        else
            snprintf(q->outcomes[a], sizeof(q->outcomes[a]), ans.outcome, f.manager);
        // Laid out as effects[effect][answer]. answer_press_question reads the column of the
        // chosen answer.
        q->effects[0][a] = ans.fans;
        q->effects[1][a] = ans.confidence;
        q->effects[2][a] = ans.reputation;
    }
}
#pragma GCC diagnostic pop

// Returns 0 and leaves the conference zeroed when it skips a quiet match. Returns 1 when two or
// three questions are ready.
int build_press_conference(PressConference* p, CareerState* c, const WorldDb* db,
                           const MatchRecord* m)
{
    if (!p || !c || !m)
        return 0;
    memset(p, 0, sizeof(*p));
    int own = m->teams[0].club == c->own_club ? 0 : 1;
    const TeamState& us = m->teams[own];
    const TeamState& them = m->teams[1 - own];
    int g = us.goals, o = them.goals;
    // With goals level, a higher shootout score counts as a win. It is a draw only when the
    // shootout is level too, for example with no shootout at all.
    int win = g > o || (g == o && us.shootout_goals > them.shootout_goals);
    int draw = g == o && us.shootout_goals == them.shootout_goals;
    int d = g - o;
    int ad = d < 0 ? -d : d;
    int stage = m->competition_stage;
    // t measures how newsworthy the match is. Example: a 4-0 league win (stage 0) scores 3, and if
    // the opponent is rated 5 or more above, it scores 3 more.
    int t;
    if (ad < 3)
        t = stage > 0 ? 3 : 0;
    else
        t = stage <= 0 ? 3 : 6;
    if (us.red_cards > 0 || them.red_cards > 0)
        t += 2;
    int fans = c->fan_approval;
    if (fans < 38 || fans > 83)
        t += 2;
    int own_ovr = us.strength, opp_ovr = them.strength;
    if (win && opp_ovr >= own_ovr + 5)
        t += 3;
    if (!win && !draw && own == 0 && own_ovr >= opp_ovr + 4)
        t += 2;
    // A quiet match, such as a 1-0 league win with no cards and fan approval between 38 and 83,
    // goes ahead only when the hash modulo 100 falls below 42. The hash reads rng without
    // advancing it.
    if (t <= 1)
    {
        uint32_t h =
            ((uint32_t)g * 97u + (uint32_t)o * 31u + (uint32_t)c->matches * 0x9E3779B1u) ^ c->rng;
        if (h % 100 >= 42)
            return 0;
    }
    (void)db;

    p->active = 1;
    p->kind = 0;
    // Only the first 3 characters of the team code are kept.
    char own_code[4];
    snprintf(own_code, sizeof(own_code), "%.3s", us.code);
    snprintf(p->title, sizeof(p->title), "TALMY TV POST-MATCH PRESSER (%s)", own_code);

    // Names are cut to fit the buffers before any headline uses them.
    char opp_name[28], own_name[28], motm[20];
    snprintf(opp_name, sizeof(opp_name), "%.27s", them.name);
    snprintf(own_name, sizeof(own_name), "%.27s", us.name);
    snprintf(motm, sizeof(motm), "%.19s", m->motm_name);
    PressFacts f = {c->manager_name, own_name,     opp_name,     motm,         g,    o,
                    m->motm_rating,  us.formation, us.mentality, us.red_cards, fans, c->attendance};

    // The trophy test comes first. Example: a 4-0 win at stage 2 asks about the trophy, not the
    // rout.
    int first;
    if (win && stage > 1)
        first = Q_TROPHY;
    else if (win && d >= 3)
        first = Q_ROUT;
    else if (win)
        first = Q_WIN;
    else if (draw)
        first = Q_DRAW;
    else if (d <= -3)
        first = Q_HEAVY_LOSS;
    else
        first = Q_NARROW_LOSS;
    fill_question(&p->questions[0], first, f);

    int second;
    if (us.red_cards >= 1)
        second = Q_DISCIPLINE;
    else if (m->motm_team == own && motm[0])
        second = Q_MOTM;
    else
        second = Q_TACTICS;
    fill_question(&p->questions[1], second, f);
    p->question_count = 2;

    // A third question comes when t exceeds 2 or fan approval is extreme. High approval (above 83)
    // asks about supporters, and low approval (below 38) about angry fans.
    if (t > 2 || fans < 38 || fans > 83)
    {
        fill_question(&p->questions[2], fans >= 38 ? Q_SUPPORTERS : Q_ANGRY_FANS, f);
        p->question_count = 3;
    }
    return 1;
}

void answer_press_question(PressConference* p, CareerState* c, int a)
{
    if (!p || !p->active || !c || p->current < 0 || p->current >= p->question_count ||
        p->current >= 3)
        return;
    if (a < 0 || a > 2)
        a = 0;
    const PressQuestion& q = p->questions[p->current];
    p->answered = 1;
    p->chosen = a;
    snprintf(p->chosen_headline, sizeof(p->chosen_headline), "%s", q.outcomes[a]);
    // sums totals the effects over every answered question.
    for (int e = 0; e < 3; e++)
        p->sums[e] += q.effects[e][a];

    // Example: fan approval of 98 with a +6 answer is clamped to 100.
    int fans = c->fan_approval + q.effects[0][a];
    c->fan_approval = fans < 5 ? 5 : (fans > 100 ? 100 : fans);
    int conf = c->confidence + q.effects[1][a];
    c->confidence = conf < 10 ? 10 : (conf > 100 ? 100 : conf);
    int rep = c->reputation + q.effects[2][a];
    // Example: 98 + 2 gives 100, which is stored as 99.
    c->reputation = rep < 25 ? 25 : (rep >= 100 ? 99 : rep);
    if (c->reputation > c->best_reputation)
        c->best_reputation = c->reputation;
    // Called after fan approval changes, so the attendance shown below already reflects the
    // answer.
    update_attendance(c);

    char l1[96], l2[96];
    snprintf(l1, sizeof(l1), "PRESS: %.54s", p->chosen_headline);
    snprintf(l2, sizeof(l2), "FANS:%d%% (%s)  CONF:%d%%  ATT:%d%%", c->fan_approval,
             fan_mood_name(c->fan_approval), c->confidence, c->attendance);
    career_status(c, l1, l2);
    career_news(c, NEWS_PRESS, c->status[0]);
}
