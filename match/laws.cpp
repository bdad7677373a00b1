// laws.cpp -- fouls, offside, goals and the ball going out.
//
// Outside referee mode every decision stops play at once (there is no
// advantage); only slide tackles are judged. In referee mode the same events
// raise the pending incident for the user and play goes on.
#include "match/laws.h"

#include <math.h>
#include <stdio.h>

#include "match/goals.h"
#include "match/live_ball.h"
#include "match/match_setup.h"
#include "match/officials.h"
#include "match/officials_comms.h"
#include "match/player_body.h"
#include "match/referee_mode.h"
#include "match/restarts.h"
#include "match/squad_life.h"
#include "presentation/match_sound.h"
#include "platform/clamp.h"

static void raise_flag(MatchRecord* m, int32_t assistant, int32_t signal, float seconds)
{
    // Each assistant (0 or 1) holds one signal code at a time; a new flag replaces the old one and
    // restarts its timer.
    m->officials.flag_signals[assistant] = signal;
    m->officials.flag_timers[assistant] = seconds;
}

// The fields every incident starts with.
static void open_incident(MatchRecord* m, int32_t context, int32_t kind, int32_t off_team,
                          int32_t off_slot, int32_t vic_team, int32_t vic_slot, float x, float y,
                          float decision_timer)
{
    // Every incident opens pending with the panel reset and VAR eligibility off; callers set
    // var_eligible, assistant, line_end or a different kind afterwards where they need them.
    Incident* inc = &m->incident;
    inc->context = context;
    inc->panel_step = 0;
    inc->selection = 0;
    inc->pending = 1;
    inc->kind = kind;
    inc->offender_team = off_team;
    inc->offender_player = off_slot;
    inc->victim_team = vic_team;
    inc->victim_player = vic_slot;
    inc->var_eligible = 0;
    inc->spot_x = x;
    inc->spot_y = y;
    inc->decision_timer = decision_timer;
    inc->view =
        official_view_class(m, x, y, off_team, off_slot, vic_team, vic_slot, &inc->view_distance);
    inc->split_call = 0;
}

// ---- line-call drift ------------------------------------------------------------------

void law_line_call_drift(MatchRecord* m, float dt)
{
    BallState* b = &m->ball;
    const Incident* inc = &m->incident;
    int32_t weather = m->conditions.weather;
    // Drag while a line call waits: kind 10 stops the ball fast (6.0), a ball in the air barely
    // slows (0.2), otherwise it is the weather's ground drag times 1.45.
    float k = inc->kind == 10 ? 6.0f : (b->z > 0.5f ? 0.2f : weather_ball_drag(weather) * 1.45f);
    ball_coast(b, weather, k, 0.1f, dt);

    // The ball stays where the event happened.
    if (inc->kind == 10)
    {
        // Kind 10 keeps the ball in the goal-mouth span and in a band just past the end line the
        // incident recorded.
        b->x = clamp_f32(b->x, 346.0f, 442.0f);
        b->y = inc->line_end ? clamp_f32(b->y, 66.0f, 88.0f) : clamp_f32(b->y, 1076.0f, 1098.0f);
    }
    else if (inc->kind == 8)
    {
        // Kind 8 keeps the ball in the strip beyond the touchline on the side of the spot: 50..79
        // on the left, 709..738 on the right. It bounces off the inner edge at a quarter of its
        // speed and stops dead at the outer one.
        if (inc->spot_x < 394.0f)
        {
            if (b->x > 79.0f)
            {
                b->x = 79.0f;
                b->vx = -0.25f * fabsf(b->vx);
            }
            else if (b->x < 50.0f)
            {
                b->x = 50.0f;
                b->vx = 0.0f;
            }
        }
        else
        {
            if (b->x < 709.0f)
            {
                b->x = 709.0f;
                b->vx = 0.25f * fabsf(b->vx);
            }
            else if (b->x > 738.0f)
            {
                b->x = 738.0f;
                b->vx = 0.0f;
            }
        }
        b->y = clamp_f32(b->y, 72.0f, 1092.0f);
    }
    else
    {
        // Every other kind keeps it in the strip beyond the end line, 58..86 at the top or
        // 1078..1106 at the bottom, with the same bounce and stop.
        if (inc->line_end)
        {
            if (b->y > 86.0f)
            {
                b->y = 86.0f;
                b->vy = -0.25f * fabsf(b->vy);
            }
            else if (b->y < 58.0f)
            {
                b->y = 58.0f;
                b->vy = 0.0f;
            }
        }
        else
        {
            if (b->y < 1078.0f)
            {
                b->y = 1078.0f;
                b->vy = 0.25f * fabsf(b->vy);
            }
            else if (b->y > 1106.0f)
            {
                b->y = 1106.0f;
                b->vy = 0.0f;
            }
        }
        b->x = clamp_f32(b->x, 64.0f, 724.0f);
    }
}

// ---- slide tackles ----------------------------------------------------------------------

static int32_t added_minutes_cap(const MatchRecord* m)
{
    // An unset length counts as 5 minutes: under 4 allows 2 added minutes, 4 or 5 allows 3, longer
    // allows 4.
    int32_t length = m->length_minutes <= 0 ? 5 : m->length_minutes;
    if (length < 4)
        return 2;
    return length <= 5 ? 3 : 4;
}

static bool in_defended_box(const MatchRecord* m, int32_t team, float x, float y)
{
    // The box is within 134 of the centre x and inside y 950 or 214, toward the goal this side
    // defends, which is the opposite end from its attack_dir.
    if (fabsf(x - 394.0f) > 134.0f)
        return false;
    return m->teams[team].attack_dir < 0 ? y >= 950.0f : y <= 214.0f;
}

// A slide that missed the ball and caught the man: foul or fair, the card,
// then the free kick or the penalty.
static void judge_slide_foul(MatchRecord* m, int32_t T, int32_t ts, int32_t vs)
{
    TeamState* side = &m->teams[T];
    PlayerState* tk = &side->players[ts];
    PlayerState* v = &m->teams[1 - T].players[vs];
    int32_t weather = m->conditions.weather;

    tk->slide_timer = 0.0f;
    // Tackling skill 5 gives 0.38, and rain raises it to 0.48; a failed draw is a fair challenge.
    float foul_chance = 0.58f - (float)tk->skills[SKILL_TK] * 0.04f;
    if (weather == WEATHER_RAINY)
        foul_chance += 0.1f;
    if (!(match_rand() < foul_chance))
    {
        // A fair challenge only unbalances him.
        if (tk->tackles < 255)
            tk->tackles++;
        v->stagger_timer = 0.28f;
        knock_down(v, tk->facing_x, tk->facing_y, 82.0f, 0.36f, 30.0f, 3);
        return;
    }

    float dot = tk->facing_x * v->facing_x + tk->facing_y * v->facing_y;
    // From behind means the two facings are within about 44 degrees (dot above 0.72) and a 32%
    // draw succeeds; such fouls hit harder and injure more often.
    bool behind = dot > 0.72f && match_rand() < 0.32f;
    float speed = behind ? 126.0f : 92.0f;
    float fallen = behind ? 0.9f : 0.7f;
    float hop = behind ? 56.0f : 42.0f;
    float injury = behind ? 0.14f : 0.045f;
    v->stagger_timer = 0.72f;
    knock_down(v, tk->facing_x, tk->facing_y, speed, fallen, hop, 2);
    // A tired victim (stamina under 0.35) gets the injury chance raised by 85%, e.g. 0.14 becomes
    // 0.259.
    if (v->stamina < 0.35f)
        injury *= 1.85f;
    if (match_rand() < injury)
        injure_fouled_player(m, 1 - T, vs, behind ? 1 : 0);

    // The restart spot is the victim's position clamped inside the field.
    float sx = clamp_f32(v->x, 96.0f, 692.0f);
    float sy = clamp_f32(v->y, 106.0f, 1058.0f);
    float card_draw = match_rand();
    side->fouls++;
    if (m->added_minutes < added_minutes_cap(m))
        m->added_minutes++;

    int32_t asked;
    // From behind a draw under 0.045 asks for red and under 0.38 for yellow; otherwise yellow is
    // asked for under 0.14, or 0.07 once he is already booked.
    if (behind)
        asked = card_draw < 0.045f ? 2 : (card_draw < 0.38f ? 1 : 0);
    else
        asked = card_draw < (tk->yellow_cards > 0 ? 0.07f : 0.14f) ? 1 : 0;
    char text[48];
    // book_player returns the card actually given, and that, not the one asked for, picks the
    // stoppage kind and headline.
    int32_t given = book_player(m, T, ts, asked, sx, sy, text);

    if (in_defended_box(m, T, sx, sy))
    {
        call_stoppage(m, STOPPAGE_PENALTY, PHASE_PENALTY, 1 - T, sx, sy, "PENALTY!",
                      "PENALTY AWARDED!", text, T, ts, 1 - T, vs, given, sx, sy);
        return;
    }
    int32_t kind = given == 2 ? STOPPAGE_RED : (given == 1 ? STOPPAGE_YELLOW : STOPPAGE_FOUL);
    const char* headline =
        given == 2 ? "RED CARD!" : (given == 1 ? "YELLOW CARD!" : "FOUL CALLED!");
    call_stoppage(m, kind, PHASE_FREE_KICK, 1 - T, sx, sy, "FREE KICK", headline, text, T, ts,
                  1 - T, vs, given, sx, sy);
}

// Referee mode: the tackle becomes the pending incident and play goes on.
static void raise_tackle_incident(MatchRecord* m, int32_t T, int32_t ts, int32_t vs, float d2)
{
    PlayerState* tk = &m->teams[T].players[ts];
    PlayerState* v = &m->teams[1 - T].players[vs];
    // Opens as kind 1 with 3.4 s to decide; a miss of the ball changes the kind below.
    open_incident(m, 0, 1, T, ts, 1 - T, vs, v->x, v->y, 3.4f);
    m->incident.var_eligible = in_defended_box(m, T, v->x, v->y) ? 1 : 0;

    // 182.25 is 13.5 squared: with the ball that close he won it, so the ball runs loose at 160
    // along his facing and the victim only staggers.
    if (d2 <= 182.25f)
    {
        if (tk->tackles < 255)
            tk->tackles++;
        v->stagger_timer = 0.45f;
        v->alert_timer = 1.6f;
        knock_down(v, tk->facing_x, tk->facing_y, 86.0f, 0.42f, 34.0f, 3);
        BallState* b = &m->ball;
        b->owner_team = -1;
        b->owner_player = -1;
        b->vx = 160.0f * tk->facing_x;
        b->vy = 160.0f * tk->facing_y;
    }
    else
    {
        float f = tk->facing_x * v->facing_x + tk->facing_y * v->facing_y;
        float base = tk->yellow_cards > 0 ? 0.12f : 0.26f;
        bool sent_off = m->teams[0].red_cards + m->teams[1].red_cards > 0;
        int32_t kind = 2;
        // A well-aligned tackle (dot above 0.76) rarely becomes kind 4, and less often once any
        // red card has been shown; otherwise alignment above 0.48 makes kind 3 likelier.
        if (f > 0.76f && match_rand() < (sent_off ? 0.015f : 0.045f))
            kind = 4;
        else if (f > 0.48f)
            kind = match_rand() < base * 1.15f ? 3 : 2;
        else
            kind = match_rand() < base * 0.55f ? 3 : 2;
        m->incident.kind = kind;
        bool serious = kind == 4;
        v->stagger_timer = serious ? 1.05f : 0.72f;
        v->alert_timer = 2.0f;
        knock_down(v, tk->facing_x, tk->facing_y, serious ? 128.0f : 96.0f, serious ? 0.92f : 0.72f,
                   serious ? 58.0f : 44.0f, serious ? 2 : 3);
        float injury = serious ? 0.16f : (kind == 3 ? 0.07f : 0.025f);
        if (v->stamina < 0.35f)
            injury *= 1.85f;
        if (match_rand() < injury)
            injure_fouled_player(m, 1 - T, vs, serious ? 1 : 0);
        // Outside the middle strip x 229..559 the assistant on the victim's half may flag, with
        // the chance set by his reliability.
        if ((v->x < 229.0f || v->x > 559.0f) && match_rand() < m->officials.assistant_reliability)
            raise_flag(m, v->y < 582.0f ? 0 : 1, 6, 2.2f);
    }
    tk->slide_timer = 0.0f;
    m->officials.attention_x = v->x;
    m->officials.attention_y = v->y;
    m->officials.attention_timer = 0.45f;
    m->var_used = 0;
    // The incident lines are composed once the kind and any flag are final.
    compose_officials_lines(m);
    play_sfx(SFX_GASP, 0.58f);
}

// Each sliding outfield player of each side is tested against each opposing outfield player within
// 12.5 units; the result is 1 only when a call stopped play.
int32_t law_slide_tackles(MatchRecord* m)
{
    const BallState* b = &m->ball;
    for (int32_t T = 0; T < 2; T++)
        for (int32_t ts = 1; ts < MATCH_TEAM_PLAYERS; ts++)
        {
            PlayerState* tk = &m->teams[T].players[ts];
            for (int32_t vs = 1; vs < MATCH_TEAM_PLAYERS; vs++)
            {
                // A slide that was ended by an earlier victim tests no more.
                if (tk->off_pitch || tk->slide_timer <= 0.0f)
                    break;
                const PlayerState* v = &m->teams[1 - T].players[vs];
                // A victim already staggering is skipped, so one contact is not judged twice
                // across ticks.
                if (v->off_pitch || v->stagger_timer > 0.0f)
                    continue;
                float dx = v->x - tk->x, dy = v->y - tk->y;
                if (dx * dx + dy * dy >= 12.5f * 12.5f)
                    continue;
                float bx = b->x - tk->x, by = b->y - tk->y;
                float d2 = bx * bx + by * by;
                if (m->referee_mode)
                {
                    // Referee mode holds one pending incident at a time; later contacts this tick
                    // go unjudged.
                    if (m->incident.pending)
                        continue;
                    raise_tackle_incident(m, T, ts, vs, d2);
                    continue;
                }
                // He reached the ball first: the touch may take it.
                if (d2 <= 210.25f)
                    continue;
                judge_slide_foul(m, T, ts, vs);
                // A fair challenge leaves play running and the loop goes on; the cleared
                // slide_timer then breaks out of this tackler's loop.
                if (m->phase == PHASE_STOPPAGE)
                    return 1;
            }
        }
    return 0;
}

// ---- offside ----------------------------------------------------------------------------

static void raise_offside_incident(MatchRecord* m, int32_t t, int32_t p, int32_t kind,
                                   float decision_timer, int32_t tight)
{
    const OffsideSnapshot* o = &m->offside;
    const PlayerState* pl = &m->teams[t].players[p];
    open_incident(m, 0, kind, t, p, 1 - t, -1, pl->x, pl->y, decision_timer);
    // The assistant on the attacker's half, judged by his y in the snapshot, makes the call.
    m->incident.assistant = o->mate_y[p] < 582.0f ? 0 : 1;
    // The snapshot's line and attacker position are copied out for a later look at the decision.
    m->saved_offside_line = o->line_y;
    m->saved_offside_attacker_y = o->mate_y[p];
    m->saved_offside_attacker_x = o->mate_x[p];
    m->saved_offside_frames = o->frames_total;
    m->saved_offside_tight = tight;
    m->var_used = 0;
}

int32_t law_offside_at_touch(MatchRecord* m, int32_t t, int32_t p)
{
    const OffsideSnapshot* o = &m->offside;
    const BallState* b = &m->ball;
    // The check applies only while a pass by side t is armed.
    if (!o->armed || o->passing_team != t)
        return 0;
    // The passer touching his own pass again is never offside.
    if (b->last_touch_team == t && b->last_touch_player == p)
        return 0;
    PlayerState* pl = &m->teams[t].players[p];
    int32_t assistant = o->mate_y[p] < 582.0f ? 0 : 1;

    if (o->offside[p])
    {
        if (!m->referee_mode)
        {
            raise_flag(m, assistant, 1, 3.8f);
            m->teams[t].offsides++;
            // The replay fields take the snapshot before the stoppage is called.
            m->offside_replay_line = o->line_y;
            m->offside_replay_attacker = o->mate_y[p];
            m->offside_replay_slot = o->pass_frame;
            m->offside_replay_count = o->frames_total;
            float x = pl->x, y = pl->y;
            call_stoppage(m, STOPPAGE_OFFSIDE, PHASE_OFFSIDE_FREE_KICK, 1 - t, x, y, "OFFSIDE!",
                          "OFFSIDE!", pl->name, t, p, 1 - t, -1, 0, x, y);
            return 1;
        }
        if (!m->incident.pending)
        {
            // Kind 6 is a real offside; the assistant flags it only if a draw falls under his
            // reliability.
            raise_offside_incident(m, t, p, 6, 3.25f, 0);
            if (match_rand() < m->officials.assistant_reliability)
                raise_flag(m, assistant, 1, 2.6f);
            compose_officials_lines(m);
        }
        return 0;
    }
    if (o->tight[p] && m->referee_mode && !m->incident.pending)
    {
        // Tight but onside: only an erring assistant flags it.
        if (match_rand() > m->officials.assistant_reliability)
        {
            // Kind 7 is raised with a flag only when the draw exceeds reliability, so a wrong flag
            // comes with a matching incident.
            raise_offside_incident(m, t, p, 7, 2.45f, 1);
            raise_flag(m, assistant, 1, 2.6f);
            compose_officials_lines(m);
        }
    }
    return 0;
}

// ---- the goal line ------------------------------------------------------------------------

int32_t law_goal_line(MatchRecord* m, float y0)
{
    BallState* b = &m->ball;
    // y0 is the ball's y before this step; only a crossing of y 92 or 1072 during the step counts,
    // and the top line is tested first.
    bool top = y0 >= 92.0f && b->y < 92.0f;
    bool bottom = !top && y0 <= 1072.0f && b->y > 1072.0f;
    if (!top && !bottom)
        return 0;
    bool mouth = b->x > 345.0f && b->x < 443.0f;
    // Inside the mouth span and no higher than 28 it is a goal; referee mode opens a goal check
    // instead of scoring at once.
    if (mouth && b->z <= 28.0f)
    {
        bool home_up = m->teams[0].attack_dir > 0; // home attacks toward y 1072
        int32_t scorer = top ? (home_up ? 1 : 0) : (home_up ? 0 : 1);
        if (m->referee_mode)
            open_goal_check(m, scorer);
        else
            score_goal(m, scorer);
        return 1;
    }
    // The woodwork turns back a ball in flight. A ball at a player's feet
    // carried over the line beside a post is out like any other; set back
    // in front of the line every tick it would stay glued there, out of
    // every opponent's reach.
    if (!ball_is_loose(b))
        return 0;
    float back = top ? 1.0f : -1.0f; // into the pitch
    // Between 28 and 33.5 high in the mouth it hits the bar: it goes back in play at 68% of its
    // speed, pops up at 75 and is set just inside the line.
    if (mouth && b->z < 33.5f)
    {
        b->vy = 0.68f * fabsf(b->vy) * back;
        b->vz = 75.0f;
        b->y = top ? 94.0f : 1070.0f;
        play_sfx(SFX_POST, 0.92f);
        return 1;
    }
    // The posts stand at x 342 and 446, and a ball within 5.5 of one and under 31 high bounces
    // off.
    bool near_post = fabsf(b->x - 342.0f) <= 5.5f || fabsf(b->x - 446.0f) <= 5.5f;
    if (!mouth && near_post && b->z <= 31.0f)
    {
        b->vy = 0.7f * fabsf(b->vy) * back;
        // The sideways speed is reversed and scaled by 0.7, plus a 38 push away from the goal
        // centre.
        b->vx = (b->x < 394.0f ? -38.0f : 38.0f) - 0.7f * b->vx;
        b->y = top ? 95.0f : 1069.0f;
        play_sfx(SFX_POST, 0.92f);
        return 1;
    }
    return 0;
}

// ---- out of play --------------------------------------------------------------------------

// Referee mode: the ball out waits for the user's call while the assistant
// signals, right or wrong.
static void raise_line_incident(MatchRecord* m, int32_t kind, int32_t right_team, int32_t defending,
                                float x, float y, int32_t top)
{
    if (m->incident.pending)
        grade_play_on(m);
    int32_t called =
        match_rand() < m->officials.assistant_reliability ? right_team : 1 - right_team;
    // The huge decision timer keeps a line call waiting for the user rather than running out.
    open_incident(m, 1, kind, -1, -1, right_team, -1, x, y, 999.0f);
    Incident* inc = &m->incident;
    inc->assistant_call = called;
    if (kind == 8)
    {
        inc->assistant = y < 582.0f ? 0 : 1;
        // A ball out over the touchline flags signal 2 or 3, for whichever side the assistant
        // called.
        raise_flag(m, inc->assistant, 2 + called, 3.5f);
    }
    else
    {
        inc->line_end = top ? 1 : 0;
        inc->assistant = top ? 0 : 1;
        // A ball over the end line flags signal 5 if the call favours the defenders and 4
        // otherwise, the same codes as the corner and goal kick flags below.
        raise_flag(m, inc->assistant, called == defending ? 5 : 4, 3.5f);
    }
    m->ball.owner_team = -1;
    m->ball.owner_player = -1;
    // Clearing the armed pass means no offside can follow a ball that went out.
    m->offside.armed = 0;
    m->line_call_wait = 0.0f;
    m->var_used = 0;
    compose_officials_lines(m);
}

int32_t law_out_of_play(MatchRecord* m)
{
    BallState* b = &m->ball;
    int32_t last = b->last_touch_team;
    // The touchlines lie at x 81 and 707.
    if (b->x < 81.0f || b->x > 707.0f)
    {
        // The throw goes to the opponents of the last toucher.
        int32_t team = last == 1 ? 0 : 1;
        if (last != 0 && last != 1)
            team = b->y < 582.0f ? 0 : 1; // nobody touched it: no side wronged, pick by half
        // The throw is taken at x 88 or 700, with y clamped inside the field.
        float sx = b->x < 84.0f ? 88.0f : 700.0f;
        float sy = clamp_f32(b->y, 106.0f, 1058.0f);
        if (m->referee_mode)
        {
            raise_line_incident(m, 8, team, -1, sx, sy, 0);
            return 1;
        }
        raise_flag(m, sy < 582.0f ? 0 : 1, team == 0 ? 2 : 3, 3.6f);
        call_stoppage(m, STOPPAGE_THROW_IN, PHASE_THROW_IN, team, sx, sy, "THROW IN", "THROW-IN",
                      m->teams[team].name, -1, -1, -1, -1, 0, sx, sy);
        return 1;
    }
    if (b->y < 88.0f || b->y > 1076.0f)
    {
        // The end lines for going out are y 88 and 1076, but the side is picked by the goal line
        // at y 92.
        bool top = b->y < 92.0f;
        bool home_up = m->teams[0].attack_dir > 0; // home defends the top goal
        int32_t defending = top ? (home_up ? 0 : 1) : (home_up ? 1 : 0);
        int32_t attacking = 1 - defending;
        // A corner only if the defenders touched it last; an untouched ball (-1) gives a goal
        // kick.
        bool corner = last == defending;
        if (m->referee_mode)
        {
            raise_line_incident(m, 9, corner ? attacking : defending, defending, b->x, b->y, top);
            return 1;
        }
        raise_flag(m, top ? 0 : 1, corner ? 4 : 5, 3.6f);
        if (corner)
        {
            m->teams[attacking].corners++;
            // The corner spot is on the side of the pitch where the ball left.
            float sx = b->x < 394.0f ? 90.0f : 698.0f;
            float sy = top ? 98.0f : 1066.0f;
            call_stoppage(m, STOPPAGE_CORNER, PHASE_CORNER, attacking, sx, sy, "CORNER KICK",
                          "CORNER KICK", m->teams[attacking].name, -1, -1, -1, -1, 0, sx, sy);
        }
        else
        {
            // The goal kick is taken in the middle at y 122 or 1042, inside the defenders' own
            // half.
            float sy = top ? 122.0f : 1042.0f;
            call_stoppage(m, STOPPAGE_GOAL_KICK, PHASE_GOAL_KICK, defending, 394.0f, sy,
                          "GOAL KICK", "GOAL KICK", m->teams[defending].name, -1, -1, -1, -1, 0,
                          394.0f, sy);
        }
        return 1;
    }
    return 0;
}
