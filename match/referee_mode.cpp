// referee_mode.cpp -- the user as referee: incidents and decision grading.
//
// The laws raise an incident instead of whistling; the user whistles and
// decides on the panel, lets play go on, or does nothing. Every decision is
// graded right, wrong or missed with signed points, logged for the assessor
// and moves the stadium heat.
#include "match/referee_mode.h"

#include <stdio.h>

#include "match/goals.h"
#include "match/officials.h"
#include "match/officials_comms.h"
#include "match/penalties.h"
#include "match/restarts.h"
#include "match/team_shape.h"
#include "presentation/match_sound.h"
#include "platform/clamp.h"

static bool is_team(int32_t t)
{
    return t == 0 || t == 1;
}

// This relies on the foul kinds being contiguous in the enum, from CARELESS to SERIOUS.
// decide_foul indexes its table by the same offset.
static bool is_foul_kind(int32_t k)
{
    return k >= INCIDENT_CARELESS_FOUL && k <= INCIDENT_SERIOUS_FOUL;
}

static bool is_offside_kind(int32_t k)
{
    return k == INCIDENT_OFFSIDE || k == INCIDENT_TIGHT_ONSIDE;
}

// These kinds cannot be settled by playing on; they stay pending until their own decision.
static bool is_line_kind(int32_t k)
{
    return k == INCIDENT_THROW_IN || k == INCIDENT_GOAL_LINE || k == INCIDENT_GOAL;
}

static void set_banner(MatchRecord* m, const char* text, const char* sub, float seconds)
{
    match_copy_text(m->banner, sizeof(m->banner), text);
    match_copy_text(m->banner_sub, sizeof(m->banner_sub), sub);
    m->banner_timer = seconds;
}

static void raise_flag(MatchRecord* m, float spot_y, int32_t signal, float seconds)
{
    // A spot_y below 582 signals through assistant 0, and otherwise through assistant 1.
    int32_t a = spot_y < 582.0f ? 0 : 1;
    m->officials.flag_signals[a] = signal;
    m->officials.flag_timers[a] = seconds;
}

void log_referee_decision(MatchRecord* m, int32_t kind, int32_t outcome, int32_t points,
                          const char* text)
{
    if (!m)
        return;
    if (outcome == OUTCOME_RIGHT)
        m->assessment_right += 1;
    else if (outcome == OUTCOME_WRONG)
        m->assessment_wrong += 1;
    else
        m->assessment_missed += 1;

    // Totals always count, but an entry is written only while there is room, so later decisions
    // are counted and not listed. The minute is the truncated clock plus one: a clock of 44.6 is
    // logged as minute 45.
    if (m->assessment_count >= 0 && m->assessment_count < MATCH_ASSESSMENTS)
    {
        AssessmentEntry* e = &m->assessment[m->assessment_count++];
        e->minute = (int32_t)m->clock + 1;
        e->kind = kind;
        e->outcome = outcome;
        e->points = points;
        match_copy_text(e->text, sizeof(e->text), text ? text : "");
    }

    float* heat = &m->officials.heat;
    if (outcome == OUTCOME_WRONG)
    {
        *heat = clamp_f32(*heat + 14.0f, 0.0f, 100.0f);
        // A wrong call always adds 14 heat, and only a costly one (−10 or worse) draws boos.
        if (points <= -10)
            play_sfx(SFX_BOO, 0.72f);
    }
    else if (outcome == OUTCOME_RIGHT)
    {
        // A right call calms the crowd, but never below 5 (and never raises it).
        if (*heat > 5.0f)
            *heat = *heat - 4.0f < 5.0f ? 5.0f : *heat - 4.0f;
    }
    else if (points <= -10)
    {
        *heat = clamp_f32(*heat + 10.0f, 0.0f, 100.0f);
        play_sfx(SFX_BOO, 0.55f);
    }
}

// The play-on grading of one incident kind, with the memory the goal check reads.
static void grade_kind_as_play_on(MatchRecord* m, int32_t kind, int32_t team, int32_t player)
{
    // Kinds from CARELESS_FOUL to TIGHT_ONSIDE are remembered so that open_goal_check can treat
    // them as the buildup of a goal within 6.5 s. Kinds with no case here log nothing.
    if (kind >= INCIDENT_CARELESS_FOUL && kind <= INCIDENT_TIGHT_ONSIDE)
    {
        m->last_incident_kind = kind;
        m->last_incident_team = team;
        m->last_incident_player = player;
        m->last_incident_since = 0.0f;
    }
    switch (kind)
    {
    case INCIDENT_CLEAN_TACKLE:
        log_referee_decision(m, kind, OUTCOME_RIGHT, 4, "CLEAN TACKLE -> PLAY ON");
        break;
    case INCIDENT_TIGHT_ONSIDE:
        log_referee_decision(m, kind, OUTCOME_RIGHT, 6, "TIGHT ONSIDE -> PLAY ON");
        break;
    case INCIDENT_DIVE:
        log_referee_decision(m, kind, OUTCOME_RIGHT, 7, "BOX DIVE -> WAVED PLAY ON");
        break;
    case INCIDENT_CARELESS_FOUL:
        log_referee_decision(m, kind, OUTCOME_MISSED, -6, "MISSED FOUL (NO WHISTLE)");
        break;
    case INCIDENT_RECKLESS_FOUL:
        log_referee_decision(m, kind, OUTCOME_MISSED, -10, "MISSED RECKLESS FOUL!");
        break;
    case INCIDENT_SERIOUS_FOUL:
        log_referee_decision(m, kind, OUTCOME_MISSED, -20, "MISSED SERIOUS RED FOUL!");
        break;
    case INCIDENT_OFFSIDE:
        log_referee_decision(m, kind, OUTCOME_MISSED, -10, "MISSED OFFSIDE CALL!");
        break;
    default:
        break;
    }
}

void grade_play_on(MatchRecord* m)
{
    if (!m || !m->incident.pending)
        return;
    const Incident* inc = &m->incident;
    // Line kinds are left pending and keep their comms timer.
    if (is_line_kind(inc->kind))
        return;
    grade_kind_as_play_on(m, inc->kind, inc->offender_team, inc->offender_player);
    m->incident.pending = 0;
    m->comms_timer = 0.0f;
}

// ---- the panel's decision ----------------------------------------------------------

// What the incident was when the user decided.
struct DecisionFacts
{
    // Every field is copied before grade_decision clears the incident, so the decide functions
    // read the incident as it stood.
    int32_t pending;
    int32_t kind; // 0 with nothing pending
    int32_t offender_team;
    int32_t offender_player;
    int32_t victim_team;
    int32_t victim_player;
    int32_t buildup;
    int32_t view;
    int32_t var_used;
    int32_t split;
    float spot_x;
    float spot_y;
};

// Logs a decision whose points depend on the view and the split call.
static void log_judged(MatchRecord* m, const DecisionFacts* f, int32_t kind, int32_t outcome,
                       int32_t points, const char* text)
{
    // Text is cut to 28 characters so a tag still fits in the 48-byte buffer.
    char buf[48];
    match_copy_text(buf, sizeof(buf), text);
    // Adjustments apply only when an incident was pending. A right call gets +2 from the top view,
    // −2 from far without VAR, and +3 when split; for example, 8 with a top view and a split
    // becomes 13. A wrong call loses 2 when blocked or 3 when far, and is tagged.
    if (f->pending)
    {
        if (outcome == OUTCOME_RIGHT)
        {
            if (f->view == VIEW_TOP)
                points += 2;
            else if (f->view == VIEW_FAR && !f->var_used)
                points -= 2;
            if (f->split)
            {
                points += 3;
                snprintf(buf, sizeof(buf), "%.28s [SPLIT]", text);
            }
        }
        else if (f->view == VIEW_BLOCKED)
        {
            points -= 2;
            snprintf(buf, sizeof(buf), "%.28s [BLK]", text);
        }
        else if (f->view == VIEW_FAR)
        {
            points -= 3;
            snprintf(buf, sizeof(buf), "%.28s [FAR]", text);
        }
    }
    log_referee_decision(m, kind, outcome, points, buf);
}

// The offside replay picture; the saved one only when the decision is about
// the offside incident it was saved with.
static void set_offside_replay(MatchRecord* m, int32_t defending, float spot_y, bool saved)
{
    bool use = saved;
    // A saved line or attacker is used only when it is above 1, and saved frames only when
    // nonzero; otherwise the live values are used.
    m->offside_replay_line =
        use && m->saved_offside_line > 1.0f ? m->saved_offside_line : offside_line_y(m, defending);
    m->offside_replay_attacker =
        use && m->saved_offside_attacker_y > 1.0f ? m->saved_offside_attacker_y : spot_y;
    m->offside_replay_slot = m->offside.pass_frame;
    m->offside_replay_count =
        use && m->saved_offside_frames != 0 ? m->saved_offside_frames : m->offside.frames_total;
}

static void decide_goal_check(MatchRecord* m, const DecisionFacts* f, int32_t verdict)
{
    // S is the scoring side, defaulting to team 0, and D the side that would restart. The restart
    // spot lies at the x centre, near the end that S attacks.
    int32_t S = is_team(f->offender_team) ? f->offender_team : 0;
    int32_t D = 1 - S;
    int32_t b = f->buildup;
    float sx = 394.0f;
    float sy = m->teams[S].attack_dir < 0 ? 130.0f : 1034.0f;
    const int32_t K = INCIDENT_GOAL;

    // Verdict 0 awards the goal, 1 disallows it for offside, and 2 (the fall-through) for a foul.
    // Only verdict 0 scores.
    if (verdict == 0)
    {
        if (b == INCIDENT_OFFSIDE)
            log_judged(m, f, K, OUTCOME_WRONG, -18, "ALLOWED OFFSIDE GOAL!");
        else if (is_foul_kind(b))
            log_judged(m, f, K, OUTCOME_WRONG, -16, "ALLOWED FOUL BUILDUP GOAL!");
        else if (b == INCIDENT_TIGHT_ONSIDE)
            log_judged(m, f, K, OUTCOME_RIGHT, 10, "TIGHT ONSIDE GOAL AWARDED");
        else
            log_judged(m, f, K, OUTCOME_RIGHT, 6, "VALID GOAL AWARDED");
        score_goal(m, S);
        return;
    }
    if (verdict == 1)
    {
        if (b == INCIDENT_OFFSIDE)
            log_judged(m, f, K, OUTCOME_RIGHT, 14, "OFFSIDE GOAL DISALLOWED!");
        else
            log_judged(m, f, K, OUTCOME_WRONG, -18, "DISALLOWED VALID GOAL (OFFS)!");
        m->teams[S].offsides += 1;
        raise_flag(m, sy, FLAG_OFFSIDE, 3.8f);
        set_offside_replay(m, D, sy, is_offside_kind(b));
        call_stoppage(m, STOPPAGE_OFFSIDE, PHASE_OFFSIDE_FREE_KICK, D, sx, sy, "OFFSIDE!",
                      "GOAL DISALLOWED!", "OFFSIDE IN BUILDUP", S, f->offender_player, D, -1, 0, sx,
                      sy);
        return;
    }
    if (is_foul_kind(b))
        log_judged(m, f, K, OUTCOME_RIGHT, 14, "FOUL GOAL DISALLOWED!");
    else
        log_judged(m, f, K, OUTCOME_WRONG, -16, "DISALLOWED VALID GOAL (FOUL)!");
    m->teams[S].fouls += 1;
    call_stoppage(m, STOPPAGE_FOUL, PHASE_FREE_KICK, D, sx, sy, "FREE KICK", "GOAL DISALLOWED!",
                  "ATTACKING FOUL IN BUILDUP", S, f->offender_player, D, -1, 0, sx, sy);
}

static void decide_ball_out(MatchRecord* m, const DecisionFacts* f, int32_t verdict)
{
    const Incident* inc = &m->incident;
    // Any kind other than GOAL_LINE is handled as a throw-in. The verdict is the team given the
    // ball, and it is graded against victim_team.
    bool throw_in = f->kind != INCIDENT_GOAL_LINE;
    if (verdict == f->victim_team)
        log_judged(m, f, f->kind, OUTCOME_RIGHT, 4,
                   throw_in ? "THROW-IN CORRECT" : "ENDLINE CALL CORRECT");
    else
        log_judged(m, f, f->kind, OUTCOME_WRONG, -6,
                   throw_in ? "WRONG THROW-IN TEAM" : "WRONG CORNER/GOAL KICK");

    int32_t a = inc->assistant == 1 ? 1 : 0;
    OfficialsState* o = &m->officials;
    o->flag_timers[a] = 3.6f;
    const char* name = m->teams[verdict].name;
    if (throw_in)
    {
        // The signal is FLAG_THROW_HOME offset by the team, so this relies on the away signal
        // following the home one in the enum.
        o->flag_signals[a] = FLAG_THROW_HOME + verdict;
        float sx = f->spot_x < 394.0f ? 88.0f : 700.0f;
        float sy = clamp_f32(f->spot_y, 106.0f, 1058.0f);
        call_stoppage(m, STOPPAGE_THROW_IN, PHASE_THROW_IN, verdict, sx, sy, "THROW IN", "THROW-IN",
                      name, -1, -1, -1, -1, 0, sx, sy);
        return;
    }
    bool top = inc->line_end == 1;
    // The defending side comes from which end was crossed and team 0's attack direction. Giving
    // the ball to that side is a goal kick; giving it to the other is a corner.
    int32_t defending =
        top ? (m->teams[0].attack_dir > 0 ? 0 : 1) : (m->teams[0].attack_dir < 0 ? 0 : 1);
    if (verdict == defending)
    {
        o->flag_signals[a] = FLAG_GOAL_KICK;
        float sy = top ? 122.0f : 1042.0f;
        call_stoppage(m, STOPPAGE_GOAL_KICK, PHASE_GOAL_KICK, defending, 394.0f, sy, "GOAL KICK",
                      "GOAL KICK", name, -1, -1, -1, -1, 0, 394.0f, sy);
        return;
    }
    m->teams[verdict].corners += 1;
    o->flag_signals[a] = FLAG_CORNER;
    float sx = f->spot_x < 394.0f ? 90.0f : 698.0f;
    float sy = top ? 98.0f : 1066.0f;
    call_stoppage(m, STOPPAGE_CORNER, PHASE_CORNER, verdict, sx, sy, "CORNER KICK", "CORNER KICK",
                  name, -1, -1, -1, -1, 0, sx, sy);
}

static void decide_offside(MatchRecord* m, const DecisionFacts* f)
{
    const BallState* b = &m->ball;
    bool offside_incident = f->pending && is_offside_kind(f->kind);
    float bx = clamp_f32(b->x, 100.0f, 688.0f);
    float by = clamp_f32(b->y, 108.0f, 1056.0f);
    int32_t restart;
    // The restart goes to the victim of an offside incident, then to the side that did not touch
    // the ball last, and failing both to the side defending the half the ball is in.
    if (offside_incident && is_team(f->victim_team))
        restart = f->victim_team;
    else if (is_team(b->last_touch_team))
        restart = 1 - b->last_touch_team;
    else // nobody touched it yet: the side defending the ball's half
        restart = by < 582.0f ? (m->teams[0].attack_dir > 0 ? 0 : 1)
                              : (m->teams[0].attack_dir < 0 ? 0 : 1);
    float sx = offside_incident ? f->spot_x : bx;
    float sy = offside_incident ? f->spot_y : by;
    int32_t offender_player = -1;

    // A real offside scores +8 and a tight onside called offside −12. A whistle with no offside
    // incident is logged unadjusted, because log_judged applies no adjustment without a pending
    // incident.
    if (f->pending && f->kind == INCIDENT_OFFSIDE)
    {
        log_judged(m, f, f->kind, OUTCOME_RIGHT, 8, "OFFSIDE CORRECTLY CALLED");
        offender_player = f->offender_player;
    }
    else if (f->pending && f->kind == INCIDENT_TIGHT_ONSIDE)
    {
        log_judged(m, f, f->kind, OUTCOME_WRONG, -12, "WRONG OFFSIDE (WAS ONSIDE!)");
        offender_player = f->offender_player;
    }
    else
        log_referee_decision(m, INCIDENT_NONE, OUTCOME_WRONG, -12, "BAD OFFSIDE WHISTLE!");

    int32_t other = 1 - restart;
    m->teams[other].offsides += 1;
    raise_flag(m, by, FLAG_OFFSIDE, 3.8f);
    set_offside_replay(m, restart, sy, offside_incident);
    call_stoppage(m, STOPPAGE_OFFSIDE, PHASE_OFFSIDE_FREE_KICK, restart, sx, sy, "OFFSIDE!",
                  "OFFSIDE CALLED!", m->teams[restart].name, other, offender_player, restart, -1, 0,
                  sx, sy);
}

static int32_t added_minutes_cap(const MatchRecord* m)
{
    // A length under 1 counts as 5. For example, a length of 3 caps added time at 2, 5 at 3, and 8
    // at 4.
    int32_t length = m->length_minutes < 1 ? 5 : m->length_minutes;
    return length < 4 ? 2 : (length <= 5 ? 3 : 4);
}

static void decide_foul(MatchRecord* m, const DecisionFacts* f, int32_t verdict, int32_t card)
{
    // Verdict 1 blames team 0 and verdict 2 team 1.
    int32_t C = verdict - 1; // the team the user blamed
    int32_t K = 1 - C;       // the team that gets the kick
    float sx = f->pending ? f->spot_x : m->ball.x;
    float sy = f->pending ? f->spot_y : m->ball.y;
    // The box is tested on the unclamped spot, which also chooses between a penalty and a free
    // kick below.
    bool box = in_penalty_box(m, C, sx, sy) != 0;
    int32_t k = f->kind;

    if (!f->pending)
        log_referee_decision(m, INCIDENT_NONE, OUTCOME_WRONG, box ? -20 : -10,
                             box ? "PHANTOM PENALTY CALLED!" : "PHANTOM FOUL CALLED!");
    else if (k == INCIDENT_CLEAN_TACKLE)
        log_judged(m, f, k, OUTCOME_WRONG, box ? -18 : -10,
                   box ? "CLEAN TACKLE -> BAD PENALTY!" : "CLEAN TACKLE -> WRONG FOUL!");
    else if (k == INCIDENT_DIVE)
    {
        if (C != f->offender_team)
            log_judged(m, f, k, OUTCOME_WRONG, box ? -24 : -14,
                       box ? "FOOLED BY BOX DIVE (PENALTY)!" : "FOOLED BY SIMULATION!");
        else if (card == 1)
            log_judged(m, f, k, OUTCOME_RIGHT, 14, "DIVE CAUGHT & BOOKED!");
        else if (card == 0)
            log_judged(m, f, k, OUTCOME_RIGHT, 8, "DIVE CAUGHT (NO CARD)");
        else
            log_judged(m, f, k, OUTCOME_WRONG, -8, "DIVE -> RED TOO HARSH!");
    }
    else if (is_foul_kind(k) && C != f->offender_team)
        log_judged(m, f, k, OUTCOME_WRONG, -16, "FOUL CALLED ON WRONG TEAM!");
    else if (is_foul_kind(k))
    {
        struct Row
        {
            int32_t outcome;
            int32_t points;
            const char* text;
        };
        // The table is indexed by severity (careless, reckless, serious) and by card (0 none, 1
        // yellow, 2 red). For example, a reckless foul with no card scores −6.
        static const Row rows[3][3] = {
            {{OUTCOME_RIGHT, 8, "FOUL CALL SPOT ON"},
             {OUTCOME_WRONG, -5, "HARSH YELLOW ON SOFT FOUL"},
             {OUTCOME_WRONG, -14, "BAD RED ON SOFT FOUL!"}},
            {{OUTCOME_WRONG, -6, "FOUL OK, MISSED YELLOW"},
             {OUTCOME_RIGHT, 10, "RECKLESS FOUL -> YELLOW OK"},
             {OUTCOME_WRONG, -10, "HARSH RED (WAS YELLOW)"}},
            {{OUTCOME_WRONG, -16, "MISSED CLEAR RED CARD!"},
             {OUTCOME_WRONG, -10, "LENIENT: NEEDED RED CARD!"},
             {OUTCOME_RIGHT, 14, "SERIOUS FOUL -> RED SPOT ON!"}},
        };
        const Row* r = &rows[k - INCIDENT_CARELESS_FOUL][card];
        log_judged(m, f, k, r->outcome, r->points, r->text);
    }
    else
        log_judged(m, f, k, OUTCOME_WRONG, -10, "WRONG CALL ON INCIDENT");

    m->teams[C].fouls += 1;
    if (m->added_minutes < added_minutes_cap(m))
        m->added_minutes += 1;
    // The incident's offender is used only when the blame matches and the slot is a valid outfield
    // one. Otherwise the nearest outfield player of the blamed team takes the booking.
    int32_t offender = f->pending && C == f->offender_team && f->offender_player >= 1 &&
                               f->offender_player < MATCH_TEAM_PLAYERS
                           ? f->offender_player
                           : nearest_outfield_player(&m->teams[C], sx, sy);
    int32_t victim = f->pending && f->victim_team == K && f->victim_player >= 1 &&
                             f->victim_player < MATCH_TEAM_PLAYERS
                         ? f->victim_player
                         : -1;
    char detail[48];
    detail[0] = 0;
    // book_player returns the card actually shown, which picks the stoppage kind and headline. A
    // penalty keeps the raw spot, and a free kick is clamped onto the pitch.
    int32_t shown = book_player(m, C, offender, card, sx, sy, detail);
    if (box)
    {
        call_stoppage(m, STOPPAGE_PENALTY, PHASE_PENALTY, K, sx, sy, "PENALTY!", "PENALTY AWARDED!",
                      detail, C, offender, K, victim, shown, sx, sy);
        return;
    }
    sx = clamp_f32(sx, 96.0f, 692.0f);
    sy = clamp_f32(sy, 106.0f, 1058.0f);
    int32_t kind = shown == 2 ? STOPPAGE_RED : (shown == 1 ? STOPPAGE_YELLOW : STOPPAGE_FOUL);
    const char* headline =
        shown == 2 ? "RED CARD!" : (shown == 1 ? "YELLOW CARD!" : "FOUL CALLED!");
    call_stoppage(m, kind, PHASE_FREE_KICK, K, sx, sy, "FREE KICK", headline, detail, C, offender,
                  K, victim, shown, sx, sy);
}

static void decide_period_end(MatchRecord* m, const DecisionFacts* f)
{
    static const float base_end[4] = {45.0f, 90.0f, 105.0f, 120.0f};
    // The period is clamped to 1–4. Added minutes extend only the first two periods. For example,
    // period 2 with 3 added minutes ends at 93: a whistle before 92.85 is early, after 96 is late,
    // and anything between is right.
    int32_t period = m->period < 1 ? 1 : (m->period > 4 ? 4 : m->period);
    float end = base_end[period - 1] + (period <= 2 ? (float)m->added_minutes : 0.0f);

    // A pending non-line incident is graded as played on before the whistle.
    if (f->pending && !is_line_kind(f->kind))
        grade_kind_as_play_on(m, f->kind, f->offender_team, f->offender_player);

    if (m->clock < end - 0.15f)
        log_referee_decision(m, INCIDENT_NONE, OUTCOME_WRONG, -6, "BLEW PERIOD TOO EARLY!");
    else if (m->clock > end + 3.0f)
        log_referee_decision(m, INCIDENT_NONE, OUTCOME_WRONG, -5, "LATE PERIOD WHISTLE!");
    else
        log_referee_decision(m, INCIDENT_NONE, OUTCOME_RIGHT, 4, "PERIOD TIMING SPOT ON");

    m->officials.whistle_timer = 1.0f;
    m->board_stage = BOARD_RUNNING;
    play_sfx(SFX_LONG_WHISTLE, 0.9f);
    bool level = m->teams[0].goals == m->teams[1].goals;
    switch (period)
    {
    case 1:
        m->clock = 45.0f;
        m->phase = PHASE_INTERVAL;
        m->phase_timer = 2.6f;
        set_banner(m, "HALF TIME", "", 2.5f);
        break;
    case 2:
        m->clock = 90.0f;
        if (m->extra_time_enabled && level)
        {
            m->phase = PHASE_INTERVAL;
            m->phase_timer = 2.4f;
            set_banner(m, "EXTRA TIME!", "DRAW AT 90'", 2.3f);
        }
        else
            end_match(m, "FULL TIME");
        break;
    case 3:
        m->clock = 105.0f;
        m->phase = PHASE_INTERVAL;
        m->phase_timer = 1.8f;
        set_banner(m, "ET HALF TIME", "", 1.7f);
        break;
    default:
        m->clock = 120.0f;
        // A draw after 120 goes to a shoot-out, with pairs reset before the first kick is set up.
        if (level)
        {
            m->penalty.shootout_pairs = 0;
            setup_penalty(m, 1, 0);
        }
        else
            end_match(m, "FULL TIME (AET)");
        break;
    }
}

static bool decision_in_range(int32_t context, int32_t verdict, int32_t card)
{
    // For an incident, verdicts are 0 play on, 1–2 a foul (which needs a card of 0 to 2), 3
    // offside and 4 end of period. For a ball out, the verdict is the team. For a goal check it is
    // 0 to 2, as in decide_goal_check.
    switch (context)
    {
    case DECISION_INCIDENT:
        if (verdict < 0 || verdict > 4)
            return false;
        return !(verdict == 1 || verdict == 2) || (card >= 0 && card <= 2);
    case DECISION_BALL_OUT:
        return verdict == 0 || verdict == 1;
    case DECISION_GOAL_CHECK:
        return verdict >= 0 && verdict <= 2;
    default:
        return false;
    }
}

int32_t grade_decision(MatchRecord* m, int32_t verdict, int32_t card)
{
    // It returns 0, changing nothing, outside referee mode, outside the decision freeze, or for an
    // invalid verdict. It returns 1 once the decision has been applied.
    if (!m || !m->referee_mode || m->phase != PHASE_DECISION_FREEZE)
        return 0;
    Incident* inc = &m->incident;
    if (!decision_in_range(inc->context, verdict, card))
        return 0;

    DecisionFacts f;
    f.pending = inc->pending ? 1 : 0;
    f.kind = f.pending ? inc->kind : INCIDENT_NONE;
    f.offender_team = inc->offender_team;
    f.offender_player = inc->offender_player;
    f.victim_team = inc->victim_team;
    f.victim_player = inc->victim_player;
    f.buildup = m->goal_check_buildup;
    f.view = inc->view;
    f.var_used = m->var_used;
    f.split = inc->split_call;
    f.spot_x = inc->spot_x;
    f.spot_y = inc->spot_y;

    // Playing on or ending the period cannot settle a ball that is out or a
    // goal that waits for its check: that incident stays as it is.
    bool keep = f.pending && is_line_kind(f.kind) && inc->context == DECISION_INCIDENT &&
                (verdict == 0 || verdict == 4);

    // The decision ends the pending incident here, once.
    inc->panel_step = 0;
    // Panel, VAR and comms state are reset even when the incident is kept, so the panel reopens
    // fresh.
    inc->selection = 0;
    m->var_advised = 0;
    m->var_used = 0;
    m->split_call_copy = 0;
    m->comms_timer = 0.0f;
    if (!keep)
    {
        inc->pending = 0;
        m->line_call_wait = 0.0f;
        m->goal_check_buildup = 0;
    }

    switch (inc->context)
    {
    case DECISION_GOAL_CHECK:
        decide_goal_check(m, &f, verdict);
        break;
    case DECISION_BALL_OUT:
        decide_ball_out(m, &f, verdict);
        break;
    default:
        if (verdict == 0)
        {
            if (!f.pending)
                log_referee_decision(m, INCIDENT_NONE, OUTCOME_WRONG, -6,
                                     "PHANTOM WHISTLE -> RESUMED");
            else if (!keep)
                grade_kind_as_play_on(m, f.kind, f.offender_team, f.offender_player);
            m->phase = PHASE_PLAY;
            set_banner(m, "PLAY ON!", "", 0.85f);
        }
        else if (verdict == 3)
            decide_offside(m, &f);
        else if (verdict == 4)
            decide_period_end(m, &f);
        else
            decide_foul(m, &f, verdict, card);
        break;
    }
    return 1;
}

// ---- the goal check and the panel ------------------------------------------------------

void open_goal_check(MatchRecord* m, int32_t S)
{
    // Buildup comes from a pending offside or foul by the scoring side, or failing that from one
    // remembered from under 6.5 s ago. Any other pending incident is graded as played on and then
    // replaced by the goal check.
    if (!m || !is_team(S))
        return;
    Incident* inc = &m->incident;
    BallState* b = &m->ball;
    int32_t buildup = 0, player = -1;
    bool absorbed = false;
    if (inc->pending && inc->offender_team == S &&
        (is_offside_kind(inc->kind) || is_foul_kind(inc->kind)))
    {
        buildup = inc->kind;
        player = inc->offender_player;
        absorbed = true;
    }
    else if (m->last_incident_since < 6.5f && m->last_incident_team == S &&
             (is_offside_kind(m->last_incident_kind) || is_foul_kind(m->last_incident_kind)))
    {
        buildup = m->last_incident_kind;
        player = m->last_incident_player;
    }
    // Any other pending incident is let go before the goal replaces it.
    if (inc->pending && !absorbed)
        grade_play_on(m);

    m->goal_check_buildup = buildup;
    m->line_call_wait = 0.0f;
    m->var_used = 0;
    inc->pending = 1;
    inc->kind = INCIDENT_GOAL;
    inc->offender_team = S;
    inc->offender_player = player >= 0 ? player : b->last_touch_player;
    inc->victim_team = 1 - S;
    inc->victim_player = -1;
    inc->var_eligible = 1;
    bool top = b->y < 582.0f;
    inc->line_end = top ? 1 : 0;
    inc->assistant = top ? 0 : 1;
    // The assistant's suggested call favours the defending side when the buildup holds an offence,
    // and the scorer otherwise.
    bool offence = buildup == INCIDENT_OFFSIDE || is_foul_kind(buildup);
    inc->assistant_call = offence ? 1 - S : S;
    inc->spot_x = b->x;
    inc->spot_y = top ? 82.0f : 1082.0f;
    // A very large decision timer keeps the goal check waiting on the user.
    inc->decision_timer = 999.0f;
    inc->view =
        official_view_class(m, inc->spot_x, inc->spot_y, -1, -1, -1, -1, &inc->view_distance);
    inc->split_call = 0;

    // The ball is freed and offside tracking disarmed while the goal waits for its check.
    b->owner_team = -1;
    b->owner_player = -1;
    m->offside.armed = 0;
    m->net_flash[top ? 0 : 1] = 1.0f;

    if (buildup == INCIDENT_OFFSIDE || is_foul_kind(buildup))
    {
        int32_t a = top ? 0 : 1;
        m->officials.flag_signals[a] = buildup == INCIDENT_OFFSIDE ? FLAG_OFFSIDE : FLAG_FOUL;
        m->officials.flag_timers[a] = 3.5f;
    }
    compose_officials_lines(m);
    play_sfx(SFX_GASP, 0.72f);
}

void referee_open_panel(MatchRecord* m, int32_t from_var)
{
    if (!m)
        return;
    Incident* inc = &m->incident;
    int32_t kind = inc->pending ? inc->kind : INCIDENT_NONE;
    inc->panel_step = 0;
    // Line incidents preselect the assistant's team, and goal checks the verdict matching the
    // buildup. For other incidents the panel preselects offside (from VAR by kind, otherwise from
    // a raised flag), then period end once added time is shown, then the offender's team for fouls
    // and dives.
    if (kind == INCIDENT_THROW_IN || kind == INCIDENT_GOAL_LINE)
    {
        inc->context = DECISION_BALL_OUT;
        inc->selection = inc->assistant_call == 1 ? 1 : 0;
        return;
    }
    if (kind == INCIDENT_GOAL)
    {
        int32_t b = m->goal_check_buildup;
        inc->context = DECISION_GOAL_CHECK;
        inc->selection = b == INCIDENT_OFFSIDE ? 1 : (is_foul_kind(b) ? 2 : 0);
        return;
    }
    inc->context = DECISION_INCIDENT;
    inc->selection = 0;
    const OfficialsState* o = &m->officials;
    bool flag_offside = o->flag_signals[0] == FLAG_OFFSIDE || o->flag_signals[1] == FLAG_OFFSIDE;
    if (from_var ? is_offside_kind(kind) : flag_offside)
        inc->selection = 3;
    else if (kind == INCIDENT_NONE && m->board_stage >= BOARD_ADDED_TIME_UP)
        inc->selection = 4;
    else if (kind >= INCIDENT_CARELESS_FOUL && kind <= INCIDENT_DIVE && is_team(inc->offender_team))
        inc->selection = inc->offender_team + 1;
}
