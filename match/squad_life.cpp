// squad_life.cpp -- substitutions, injuries, the AI coach and the man of the match.
#include "match/squad_life.h"

#include <stdio.h>
#include <string.h>

#include "match/player_body.h"
#include "match/team_shape.h"
#include "presentation/match_sound.h"
#include "shell/shell_state.h"
#include "platform/clamp.h"

// Set while a foul is being judged: a substitution decided then waits for the
// restart, so the stoppage that follows neither swallows it nor treats the
// substitute as the fouled player.
static int32_t s_inside_foul;

static bool team_ok(int32_t team)
{
    // Only sides 0 and 1 exist. Every public entry point checks this before it indexes m->teams.
    return team == 0 || team == 1;
}

static int32_t bench_limit(const TeamState* t)
{
    // Trusts bench_count only up to the array size, so a count above MATCH_BENCH_SIZE cannot index
    // past the bench arrays.
    return t->bench_count < MATCH_BENCH_SIZE ? t->bench_count : MATCH_BENCH_SIZE;
}

static bool human_managed(const MatchRecord* m, int32_t team)
{
    int32_t c = m->teams[team].control;
    // Referee mode overrides the control setting, so in that mode no side is human-managed, and
    // computer_managed below treats both sides as the computer's.
    return !m->referee_mode && (c == CONTROL_PLAY_AND_COACH || c == CONTROL_COACH_ONLY);
}

static bool computer_managed(const MatchRecord* m, int32_t team)
{
    int32_t c = m->teams[team].control;
    return m->referee_mode || c == CONTROL_CPU || c == CONTROL_FULL_SIM;
}

static void log_event(MatchRecord* m, int32_t team, uint8_t kind, const char* text)
{
    // A full or corrupt log drops the event silently. Callers never learn whether it was written.
    if (m->event_count < 0 || m->event_count >= MATCH_MAX_EVENTS)
        return;
    MatchEvent* e = &m->events[m->event_count++];
    memset(e, 0, sizeof(*e));
    e->team = team;
    // Minutes are one-based. A clock of 44.7 truncates to 44 and is logged as minute 45.
    e->minute = (int32_t)m->clock + 1;
    e->kind = kind;
    snprintf(e->text, 28, "%s", text);
}

static bool slot_queued(const TeamState* t, int32_t slot)
{
    // Reads at most MATCH_MAX_SUBS rows even if sub_queue_count has grown past it, so the scan
    // stays inside sub_queue.
    for (int32_t i = 0; i < t->sub_queue_count && i < MATCH_MAX_SUBS; i++)
        if (t->sub_queue[i][0] == slot)
            return true;
    return false;
}

static bool bench_queued(const TeamState* t, int32_t bench)
{
    for (int32_t i = 0; i < t->sub_queue_count && i < MATCH_MAX_SUBS; i++)
        if (t->sub_queue[i][1] == bench)
            return true;
    return false;
}

// A sent-off player cannot be replaced; one who left injured can.
static bool replaceable(const PlayerState* p)
{
    // injury 2 is the severe case. A player off the pitch with any other value, such as one sent
    // off, can no longer be swapped.
    return !p->off_pitch || p->injury == 2;
}

const char* mentality_code(int32_t mentality)
{
    // Any value not listed, including the balanced mentality, gives "BAL".
    switch (mentality)
    {
    case MENTALITY_PARK_THE_BUS:
        return "BUS";
    case MENTALITY_COUNTER_ATTACK:
        return "CTR";
    case MENTALITY_PRESSURE:
        return "PRS";
    case MENTALITY_CREATIVE:
        return "CRT";
    default:
        return "BAL";
    }
}

// ---- the board ----------------------------------------------------------------------

static bool board_add(MatchRecord* m, int32_t team, int32_t slot, int32_t bench)
{
    // A negative count is repaired to zero before it is used as an index.
    if (m->subs_board_count < 0)
        m->subs_board_count = 0;
    // A full board only costs the display entry. Callers still perform the substitution and roll
    // back only when an entry was actually added.
    if (m->subs_board_count >= MATCH_SUBS_BOARD)
        return false;
    const TeamState* t = &m->teams[team];
    // Copies everything the board shows at this moment, because the slot's number and name are
    // overwritten once the swap is performed.
    SubstitutionBoardEntry* e = &m->subs_board[m->subs_board_count++];
    memset(e, 0, sizeof(*e));
    e->team = team;
    e->club = t->club;
    e->number_in = t->bench[bench].number;
    e->number_out = t->players[slot].number;
    e->kit[0] = t->kit_shirt;
    e->kit[1] = t->kit_second;
    e->kit[2] = t->kit_third;
    match_copy_text(e->code, (int32_t)sizeof(e->code), t->code);
    match_copy_text(e->name_in, (int32_t)sizeof(e->name_in), t->bench[bench].name);
    match_copy_text(e->name_out, (int32_t)sizeof(e->name_out), t->players[slot].name);
    return true;
}

// ---- the swap -----------------------------------------------------------------------

static bool restart_phase(int32_t phase)
{
    // These are the stoppages where a set-piece taker is standing on the restart spot.
    return phase == PHASE_THROW_IN || phase == PHASE_CORNER || phase == PHASE_GOAL_KICK ||
           phase == PHASE_FREE_KICK || phase == PHASE_OFFSIDE_FREE_KICK;
}

int32_t perform_substitution(MatchRecord* m, int32_t team, int32_t slot, int32_t b)
{
    // Returns 0 on any refusal and 1 on success. The side's state is untouched unless every check
    // passes.
    if (!m || !team_ok(team) || slot < 0 || slot >= MATCH_TEAM_PLAYERS || b < 0)
        return 0;
    TeamState* t = &m->teams[team];
    // The same bench player can never come on twice, and a side never exceeds MATCH_MAX_SUBS
    // swaps.
    if (b >= bench_limit(t) || t->subs_made >= MATCH_MAX_SUBS || t->bench_used[b] ||
        t->bench_unavailable[b])
        return 0;
    PlayerState* p = &t->players[slot];
    if (!replaceable(p))
        return 0;
    const SquadPlayer* in = &t->bench[b];

    // What the career needs of the player who went off.
    t->bench_out_slot[b] = p->squad_slot;
    // Stamina becomes a percentage rounded to nearest and then clamped. For example, 0.734 gives
    // 73.9, which truncates to 73, and 0.05 is raised to 10.
    t->bench_out_condition[b] =
        (uint8_t)clamp_f32((float)(int32_t)(p->stamina * 100.0f + 0.5f), 10.0f, 100.0f);
    t->bench_out_yellows[b] = p->yellow_cards;
    t->bench_out_red[b] = p->red_card;
    t->bench_out_injury_weeks[b] = p->injury_weeks;

    // Fills the on-screen notice that shows for 3.5 seconds, separately from the board entry.
    match_copy_text(m->sub_in_name, (int32_t)sizeof(m->sub_in_name), in->name);
    match_copy_text(m->sub_out_name, (int32_t)sizeof(m->sub_out_name), p->name);
    match_copy_text(m->sub_team_code, (int32_t)sizeof(m->sub_team_code), t->code);
    m->sub_in_number = in->number;
    m->sub_out_number = p->number;
    m->sub_notice_timer = 3.5f;
    char text[40];
    snprintf(text, sizeof(text), "SUB %.10s>%.10s", in->name, p->name);
    log_event(m, team, 3, text);

    p->number = in->number;
    p->look1 = in->look1;
    p->look2 = in->look2;
    p->squad_slot = t->bench_slot[b];
    // A card_prone value outside 1..7 falls back to the middle value 4.
    p->card_prone = in->card_prone >= 1 && in->card_prone <= 7 ? in->card_prone : 4;
    match_copy_text(p->name, (int32_t)sizeof(p->name), in->name);
    memcpy(p->skills, in->skills, sizeof(p->skills));
    p->yellow_cards = 0;
    p->off_pitch = 0;
    p->injury = 0;
    p->injury_weeks = 0;
    p->red_card = 0;
    p->goals = 0;
    p->assists = 0;
    p->saves = 0;
    p->tackles = 0;
    // With fitness on, a bench condition of 40 gives 0.40, which is raised to the 0.55 floor. With
    // fitness off, the substitute comes on fully fresh.
    p->stamina =
        m->conditions.fitness_matters ? clamp_f32((float)in->condition / 100.0f, 0.55f, 1.0f) : 1.0f;
    p->slide_timer = 0.0f;
    p->stagger_timer = 0.0f;
    p->dive_timer = 0.0f;
    p->touch_cooldown = 0.0f;
    p->alert_timer = 0.0f;

    // Role: a forward on a defender's slot plays up front, and the other way round.
    if (slot != 0 && in->role != ROLE_GK && in->role != p->role)
    {
        // Only a swap between defender and forward changes the slot's role and depth. Midfield
        // mismatches keep the slot's role and formation spot.
        if (p->role == ROLE_DF && in->role == ROLE_FW)
        {
            p->role = ROLE_FW;
            p->form_y = 0.72f;
        }
        else if (p->role == ROLE_FW && in->role == ROLE_DF)
        {
            p->role = ROLE_DF;
            p->form_y = 0.24f;
        }
    }
    // Body scale and animation depend on the new player's data, so they must be rebuilt after the
    // copy above.
    derive_body_scale(p);
    reset_player_anim(p);
    p->intent_timer = 1.4f;
    p->support_timer = 0.0f;
    p->dribble_x = 0.0f;
    p->dribble_y = (float)t->attack_dir;
    // Seeds the first intent from the slot and bench indices: the integer part of five times the
    // noise, taken mod 5, picks one of five intents.
    p->intent = (uint8_t)((int32_t)(ai_noise(slot * 17 + b * 31, 1) * 5.0f) % 5);
    ai_noise_advance(1);

    // Only a player standing outside the touchline band is moved. One already on the field takes
    // over where the replaced player stood.
    if (p->x < 84.0f || p->x > 704.0f)
    {
        // He comes on at his formation spot, a little deeper than usual.
        float fy = p->form_y * 0.65f * 980.0f;
        // Worked example with form_y 0.24: fy is 0.24 × 0.65 × 980 = 152.88. A side attacking
        // upward (attack_dir < 0) gets y = 1072 − 152.88 = 919.12, and the mirrored side gets 92 +
        // 152.88.
        if (t->attack_dir < 0)
        {
            p->x = 84.0f + p->form_x * 620.0f;
            p->y = 1072.0f - fy;
        }
        else
        {
            p->x = 704.0f - p->form_x * 620.0f;
            p->y = 92.0f + fy;
        }
    }
    // If the replaced player was due to take the restart, the substitute is put on the ball so the
    // set piece can still be taken.
    if (restart_phase(m->phase) && m->restart_team == team && m->restart_taker == slot)
    {
        p->x = m->restart_x;
        p->y = m->restart_y;
    }

    // These counters are updated last, so any failed check above leaves them unchanged.
    t->bench_used[b] = 1;
    t->subs_made += 1;
    // A substitution by the side that had a pending injury marker clears it, whichever player was
    // swapped.
    if (m->injury_sub_team == team)
        m->injury_sub_team = -1;
    play_sfx(SFX_CHEER, 0.35f);
    return 1;
}

// The checks every request and every queued pair must pass.
static bool request_allowed(const MatchRecord* m, int32_t team, int32_t slot, int32_t b)
{
    if (!team_ok(team) || slot < 0 || slot >= MATCH_TEAM_PLAYERS || b < 0)
        return false;
    const TeamState* t = &m->teams[team];
    // A pair is allowed only while made plus queued swaps stays under the limit. With a limit of
    // 5, three made and one queued still leaves room for one more.
    if (b >= bench_limit(t) || t->subs_made + t->sub_queue_count > MATCH_MAX_SUBS - 1)
        return false;
    // A slot or bench player can appear in the queue only once.
    if (t->bench_used[b] || t->bench_unavailable[b] || slot_queued(t, slot) || bench_queued(t, b))
        return false;
    return replaceable(&t->players[slot]);
}

static void queue_pair(TeamState* t, int32_t slot, int32_t b)
{
    // Does no checks of its own. Callers run request_allowed first, which also keeps
    // sub_queue_count below MATCH_MAX_SUBS.
    t->sub_queue[t->sub_queue_count][0] = (uint8_t)slot;
    t->sub_queue[t->sub_queue_count][1] = (uint8_t)b;
    t->sub_queue_count += 1;
}

int32_t request_substitution(MatchRecord* m, int32_t team, int32_t slot, int32_t b)
{
    if (!m || !request_allowed(m, team, slot, b))
        return 0;
    TeamState* t = &m->teams[team];
    // During open play a routine change waits in the queue, which is why this returns 2. A
    // severely injured player is swapped at once even during play.
    if (m->phase == PHASE_PLAY && t->players[slot].injury != 2)
    {
        queue_pair(t, slot, b);
        return 2;
    }

    int32_t phase = m->phase;
    // A fresh stoppage starts an empty board. Further changes made while the board is already
    // showing add to the same list.
    if (phase != PHASE_SUBSTITUTIONS)
    {
        m->subs_board_count = 0;
        m->subs_board_index = 0;
    }
    // The board entry must be taken before the swap, which overwrites the slot's name and number.
    // If the swap then fails, the entry is removed again.
    bool added = board_add(m, team, slot, b);
    if (!perform_substitution(m, team, slot, b))
    {
        if (added)
            m->subs_board_count -= 1;
        return 0;
    }
    // In the listed end-of-match and review phases the swap happens without switching to the board
    // phase.
    if (phase != PHASE_FINISHED && phase != PHASE_DECISION_FREEZE && phase != PHASE_REPLAY &&
        phase != PHASE_VAR_REVIEW && phase != PHASE_POST_MATCH)
    {
        // The resume phase is saved only on first entry, so a second change during the board does
        // not make the board resume into itself.
        if (phase != PHASE_SUBSTITUTIONS)
            m->subs_board_resume_phase = phase;
        m->phase = PHASE_SUBSTITUTIONS;
        m->subs_board_timer = 2.4f;
    }
    return 1;
}

int32_t apply_queued_subs(MatchRecord* m, int32_t resume_phase)
{
    // Queued pairs are not applied while the board is already showing. They stay queued for a
    // later call.
    if (!m || m->phase == PHASE_SUBSTITUTIONS)
        return 0;
    m->subs_board_count = 0;
    m->subs_board_index = 0;
    int32_t made = 0;
    for (int32_t team = 0; team < 2; team++)
    {
        TeamState* t = &m->teams[team];
        // Caps the read at MATCH_MAX_SUBS rows in case the count is out of range.
        int32_t queued = t->sub_queue_count < MATCH_MAX_SUBS ? t->sub_queue_count : MATCH_MAX_SUBS;
        for (int32_t i = 0; i < queued; i++)
        {
            int32_t slot = t->sub_queue[i][0];
            int32_t b = t->sub_queue[i][1];
            // Each queued pair is checked again, because a red card, an injury swap or other
            // changes may have happened since it was queued. Stale pairs are skipped.
            if (slot >= MATCH_TEAM_PLAYERS || b >= bench_limit(t) ||
                t->subs_made >= MATCH_MAX_SUBS || t->bench_used[b] || t->bench_unavailable[b] ||
                !replaceable(&t->players[slot]))
                continue;
            bool added = board_add(m, team, slot, b);
            if (perform_substitution(m, team, slot, b))
                made++;
            else if (added)
                m->subs_board_count -= 1;
        }
        // The queue is emptied whether or not its pairs went through, so a skipped pair is never
        // retried.
        t->sub_queue_count = 0;
    }
    // The board phase starts only if at least one swap happened. Otherwise the phase is left for
    // the caller to resume.
    if (made > 0)
    {
        m->subs_board_resume_phase = resume_phase;
        m->phase = PHASE_SUBSTITUTIONS;
        m->subs_board_index = 0;
        m->subs_board_timer = 2.4f;
        if (!m->referee_mode)
            play_sfx(SFX_SHORT_WHISTLE, 0.45f);
        play_sfx(SFX_CHEER, 0.55f);
    }
    return made;
}

int32_t pick_bench_replacement(const TeamState* t, int32_t role)
{
    if (!t)
        return -1;
    // Returns -1 when no bench player is free. On equal scores the earlier bench index is kept,
    // because the comparison is strict.
    int32_t best = -1, best_score = 0;
    for (int32_t b = 0; b < bench_limit(t); b++)
    {
        if (t->bench_used[b] || t->bench_unavailable[b] || bench_queued(t, b))
            continue;
        const SquadPlayer* s = &t->bench[b];
        int32_t sum = 0;
        for (int k = 0; k < SKILL_COUNT; k++)
            sum += s->skills[k];
        // Goalkeepers are matched only to the goalkeeper slot. An outfield role strongly avoids
        // keepers and prefers the same role over any other outfield role.
        int32_t term;
        if (role == ROLE_GK)
            term = s->role == ROLE_GK ? 80 : -100;
        else if (s->role == ROLE_GK)
            term = -120;
        else
            term = s->role == role ? 80 : 35;
        // Example: a skill sum of 300, the same role and condition 90 score 600 + 80 + 45 = 725. A
        // keeper with equal skills scores 600 − 120 + 45 = 525.
        int32_t score = 2 * sum + term + s->condition / 2;
        if (best < 0 || score > best_score)
        {
            best = b;
            best_score = score;
        }
    }
    return best;
}

// ---- injuries -----------------------------------------------------------------------

// The player goes off and the side plays on a man short.
static void leave_pitch(MatchRecord* m, int32_t team, int32_t slot)
{
    TeamState* t = &m->teams[team];
    PlayerState* p = &t->players[slot];
    // The player is parked at a fixed spot off the field. off_pitch is set without a card, so
    // replaceable() still allows a later swap only if his injury is severe.
    p->off_pitch = 1;
    p->x = 44.0f;
    p->y = 582.0f;
    // If the human was steering this player, control passes to the outfield team-mate nearest the
    // ball.
    if (t->controlled == slot)
        t->controlled = nearest_outfield_player(t, m->ball.x, m->ball.y);
}

void injure_player(MatchRecord* m, int32_t team, int32_t slot, int32_t force)
{
    // Slot 0 is never injured through this path.
    if (!m || !team_ok(team) || slot < 1 || slot >= MATCH_TEAM_PLAYERS)
        return;
    TeamState* t = &m->teams[team];
    PlayerState* p = &t->players[slot];
    // A player already off the pitch or already badly hurt is left as he is, so a repeated call
    // does nothing.
    if (p->off_pitch || p->injury >= 2)
        return;

    // The roll depends on the side, the slot and the clock in steps of one-eleventh of a minute,
    // so the same moment repeats the same roll.
    float r = ai_noise(team * 67 + (int32_t)(m->clock * 11.0f) + slot * 29, 1);
    // r below 0.24 is always severe. A forced injury raises the chance to 0.42, and a player
    // already carrying a knock raises it to 0.55.
    bool severe = (force && r < 0.42f) || (p->injury == 1 && r < 0.55f) || r < 0.24f;
    int32_t weeks;
    if (severe)
    {
        float r2 = ai_noise(slot * 43 + 7, 2);
        p->injury = 2;
        // With r2 = 0.6: 4 × 0.6 = 2.4, truncated to 2, gives 5 weeks. A severe injury spans 3 to
        // 6 weeks and a knock 1 to 2.
        weeks = 3 + (int32_t)(4.0f * r2) % 4;
    }
    else
    {
        float r2 = ai_noise(slot * 19 + 3, 2);
        p->injury = 1;
        weeks = 1 + (int32_t)(2.0f * r2) % 2;
    }
    ai_noise_advance(2);
    p->injury_weeks = (uint8_t)weeks;

    InjuryNotice* n = &m->injury_notice;
    memset(n, 0, sizeof(*n));
    match_copy_text(n->name, (int32_t)sizeof(n->name), p->name);
    match_copy_text(n->team_code, (int32_t)sizeof(n->team_code), t->code);
    n->number = p->number;
    n->severe = severe ? 1 : 0;
    n->timer = 3.6f;
    char text[40];
    snprintf(text, sizeof(text), "INJ %.12s (%dW)", p->name, weeks);
    log_event(m, team, 2, text);
    play_sfx(SFX_GASP, 0.72f);

    if (!severe)
        return; // a knock: he plays on, slower
    // No bench pick is tried once the side has used all its swaps, so the player then leaves and
    // the side plays a man short.
    int32_t b = t->subs_made < MATCH_MAX_SUBS ? pick_bench_replacement(t, p->role) : -1;
    // For a human-managed side the player stays on, staggering, and the team is marked in
    // injury_sub_team. perform_substitution clears the mark once that side makes a swap.
    if (b >= 0 && human_managed(m, team))
    {
        m->injury_sub_team = team;
        p->stagger_timer = 1.2f;
        return;
    }
    if (b >= 0)
    {
        // While a foul is being judged during play, the swap is queued for the restart instead of
        // starting the board phase now.
        if (s_inside_foul && m->phase == PHASE_PLAY)
        {
            if (request_allowed(m, team, slot, b))
            {
                queue_pair(t, slot, b);
                return;
            }
        }
        else if (request_substitution(m, team, slot, b) != 0)
        {
            return;
        }
    }
    // No substitution possible (or refused): he never plays on badly injured.
    leave_pitch(m, team, slot);
}

void injure_fouled_player(MatchRecord* m, int32_t team, int32_t slot, int32_t force)
{
    // The flag is set only around this call, so an injury from any other cause takes the
    // immediate-swap path.
    s_inside_foul = 1;
    injure_player(m, team, slot, force);
    s_inside_foul = 0;
}

// ---- the AI coach -------------------------------------------------------------------

void update_ai_coach(MatchRecord* m, int32_t team, float dt)
{
    if (!m || !team_ok(team) || !computer_managed(m, team))
        return;
    TeamState* t = &m->teams[team];
    const TeamState* o = &m->teams[1 - team];
    // The coach acts only when the timer runs out. The next gap is eleven seconds plus five times
    // the noise.
    t->coach_timer -= dt;
    if (t->coach_timer > 0.0f)
        return;
    // The hash mixes club, clock and side so the two coaches do not decide in lockstep.
    int32_t hash = t->club * 17 + (int32_t)(m->clock * 7.0f) + team * 131;
    t->coach_timer = ai_noise(hash, 1) * 5.0f + 11.0f;
    ai_noise_advance(1);

    float c = m->clock;
    // G is this side's goal difference and S its strength lead. R is positive when the opponent
    // has had more players sent off.
    int32_t G = t->goals - o->goals;
    int32_t S = (int32_t)t->strength - (int32_t)o->strength;
    int32_t R = o->red_cards - t->red_cards;
    // Momentum is stored from side 0's view and is negated for side 1.
    float mo = team == 0 ? m->momentum : -m->momentum;
    int32_t M = t->mentality;
    // The cases below are tried in order and the first match sets N. For example, 0-1 down at
    // minute 60 gives CREATIVE, and at minute 76 it gives PRESSURE.
    int32_t N;
    if (R < 0 && G >= 0 && c >= 48.0f)
        N = G == 0 ? MENTALITY_COUNTER_ATTACK : MENTALITY_PARK_THE_BUS;
    else if (c >= 72.0f && G == 1)
        N = S > 2 ? MENTALITY_COUNTER_ATTACK : MENTALITY_PARK_THE_BUS;
    else if (c >= 66.0f && G >= 2)
        N = MENTALITY_COUNTER_ATTACK;
    else if (c >= 58.0f && G < 0)
        N = (G < -1 || c >= 75.0f) ? MENTALITY_PRESSURE : MENTALITY_CREATIVE;
    else if (c >= 76.0f && G == 0 && S <= -5)
        N = MENTALITY_PARK_THE_BUS;
    else if (c >= 70.0f && G == 0)
    {
        if (M == MENTALITY_PARK_THE_BUS && R >= 0)
            N = (S > 2 || m->period > 2) ? MENTALITY_CREATIVE : MENTALITY_BALANCED;
        else if (m->period > 2 && S > 1 && M == MENTALITY_BALANCED)
            N = MENTALITY_PRESSURE;
        else
            N = M;
    }
    else if (c >= 32.0f && c < 70.0f && G == 0)
    {
        if (mo < -0.32f && M != MENTALITY_COUNTER_ATTACK)
            N = S > 3 ? MENTALITY_PRESSURE : MENTALITY_COUNTER_ATTACK;
        else if (mo > 0.35f && S >= 0 && M == MENTALITY_BALANCED)
            N = MENTALITY_CREATIVE;
        else
            N = M;
    }
    else
        N = M;

    int32_t F = t->formation;
    int32_t to = -1;
    // A side changes shape at most twice, and never before minute 52.
    if (t->formation_changes < 2 && c >= 52.0f)
    {
        float r = ai_noise(hash + 41, 1);
        ai_noise_advance(1);
        // Late with a lead, or a man short without trailing, may switch to a back five. The
        // remaining branches cover a goalless middle phase under pressure, and chasing a deficit
        // late.
        if ((c >= 72.0f && G > 0) || (R < 0 && G >= 0))
        {
            if (F != FORMATION_532 && r < 0.42f)
                to = FORMATION_532;
        }
        else if (c < 66.0f || G >= 0)
        {
            if (c >= 58.0f && c <= 78.0f && G == 0 && mo < -0.36f && F != FORMATION_352 &&
                r < 0.24f)
                to = FORMATION_352;
        }
        else if (F != FORMATION_424 && F != FORMATION_433 && r < 0.44f)
        {
            // Behind by two or more, or past minute 76, the coach goes to 4-2-4. Otherwise 4-3-3.
            to = (G < -1 || c >= 76.0f) ? FORMATION_424 : FORMATION_433;
        }
    }

    // A formation change also applies N and is logged. A mentality-only change is shown on the
    // banner but not logged.
    if (to >= 0)
    {
        t->formation = to;
        apply_formation(t);
        t->mentality = N;
        t->formation_changes += 1;
        t->tactic_changes += 1;
        snprintf(m->tactic_banner, sizeof(m->tactic_banner), "COACH %.3s: %s / %s", t->code,
                 formation_name(to), mentality_name(N));
        m->tactic_banner_timer = 3.2f;
        char text[40];
        snprintf(text, sizeof(text), "TAC %s %s", formation_name(to), mentality_code(N));
        log_event(m, team, 3, text);
    }
    else if (N != M)
    {
        // tactic_changes counts both kinds of change, while formation_changes counts only shape
        // changes.
        t->tactic_changes += 1;
        t->mentality = N;
        snprintf(m->tactic_banner, sizeof(m->tactic_banner), "COACH %.3s: %s", t->code,
                 mentality_name(N));
        m->tactic_banner_timer = 2.6f;
    }
}

// ---- the computer's substitutions ---------------------------------------------------

void consider_substitution(MatchRecord* m, int32_t team, float dt)
{
    if (!m || !team_ok(team) || !computer_managed(m, team))
        return;
    TeamState* t = &m->teams[team];
    // Queued swaps count against the limit, so the computer cannot queue past MATCH_MAX_SUBS.
    int32_t pending = t->subs_made + t->sub_queue_count;
    if (pending >= MATCH_MAX_SUBS)
        return;
    t->subs_check_timer -= dt;
    if (t->subs_check_timer > 0.0f)
        return;
    t->subs_check_timer = 4.5f;

    // Injured players come first. The first one found is either replaced or, if no bench player
    // fits, the search stops, and the tactical check below still runs.
    for (int32_t s = 0; s < MATCH_TEAM_PLAYERS; s++)
    {
        const PlayerState* p = &t->players[s];
        if (p->off_pitch || p->injury == 0 || slot_queued(t, s))
            continue;
        int32_t b = pick_bench_replacement(t, p->role);
        if (b >= 0)
        {
            request_substitution(m, team, s, b);
            return;
        }
        break;
    }

    float c = m->clock;
    // Tactical changes start at minute 55. Before minute 74 they are capped at three made or
    // queued, and after it at five.
    if (c < 55.0f || pending >= (c >= 74.0f ? 5 : 3))
        return;
    int32_t G = t->goals - m->teams[1 - team].goals;
    int32_t worst = -1;
    float worst_score = 0.0f;
    for (int32_t s = 1; s < MATCH_TEAM_PLAYERS; s++)
    {
        const PlayerState* p = &t->players[s];
        if (p->off_pitch || slot_queued(t, s))
            continue;
        // The score starts from stamina. A booked player, an attacker while trailing, or a
        // defender or midfielder while leading late scores lower, so they are more likely to be
        // taken off.
        float score = p->stamina;
        if (p->yellow_cards > 0 && c >= 62.0f)
            score -= 0.24f;
        if (G < 0 && c >= 62.0f && (p->role == ROLE_MD || p->role == ROLE_FW))
            score -= 0.14f;
        if (G > 0 && c >= 74.0f && (p->role == ROLE_DF || p->role == ROLE_MD))
            score -= 0.12f;
        if (worst < 0 || score < worst_score)
        {
            worst = s;
            worst_score = score;
        }
    }
    if (worst < 0)
        return;
    // Example: stamina 0.6 with a yellow card at minute 65 scores 0.36, which is below 0.48, so he
    // is replaced. At 0.55 he would go only if the side trails from minute 68.
    if (!(worst_score < 0.48f || (worst_score < 0.62f && G < 0 && c >= 68.0f)))
        return;
    const PlayerState* p = &t->players[worst];
    int32_t want = p->role;
    // Trailing sides swap a tired defender for a forward, and leading sides do the reverse late.
    // If no such player is on the bench, the code falls back to the same role.
    if (p->role == ROLE_DF && G < 0 && c >= 66.0f)
        want = ROLE_FW;
    else if (p->role == ROLE_FW && G > 0 && c >= 76.0f)
        want = ROLE_DF;
    int32_t b = pick_bench_replacement(t, want);
    if (b < 0)
        b = pick_bench_replacement(t, p->role);
    if (b < 0)
        return;
    request_substitution(m, team, worst, b);
    // After a tactical request the next check waits 13.5 seconds instead of 4.5.
    t->subs_check_timer = 13.5f;
}

// ---- man of the match ---------------------------------------------------------------

void compute_man_of_match(MatchRecord* m)
{
    if (!m)
        return;
    float best = 0.0f;
    int32_t best_team = -1, best_slot = -1;
    for (int32_t team = 0; team < 2; team++)
    {
        const TeamState* t = &m->teams[team];
        const TeamState* o = &m->teams[1 - team];
        for (int32_t s = 0; s < MATCH_TEAM_PLAYERS; s++)
        {
            const PlayerState* p = &t->players[s];
            // A player sent off starts from 4.4 and everyone else from 6.2.
            float r = (p->off_pitch && p->red_card) ? 4.4f : 6.2f;
            r += 1.15f * p->goals + 0.75f * p->assists + 0.32f * p->saves + 0.2f * p->tackles;
            if (t->goals > o->goals)
                r += 0.45f;
            if (o->goals == 0 && (p->role == ROLE_GK || p->role == ROLE_DF))
                r += 0.55f;
            r -= 0.25f * p->yellow_cards;
            r += 0.03f * (float)(p->skills[SKILL_FI] + p->skills[SKILL_CT]);
            // Example: 2 goals in a win with FI plus CT of 20 gives 6.2 + 2.3 + 0.45 + 0.6 = 9.55,
            // stored below as 96. Any total above 9.9 is capped.
            r = clamp_f32(r, 5.0f, 9.9f);
            // The first player checked always sets the best, so best_team is valid afterwards. On
            // equal ratings, side 0 and the lower slot win.
            if (best_team < 0 || r > best)
            {
                best = r;
                best_team = team;
                best_slot = s;
            }
        }
    }
    const PlayerState* p = &m->teams[best_team].players[best_slot];
    m->motm_team = best_team;
    m->motm_number = p->number;
    m->motm_rating = (int32_t)(best * 10.0f + 0.5f);
    match_copy_text(m->motm_name, (int32_t)sizeof(m->motm_name), p->name);
}

const char* mentality_name(int32_t mentality)
{
    // Any value not listed falls back to "BALANCED", matching the "BAL" short code.
    switch (mentality)
    {
    case MENTALITY_PARK_THE_BUS:
        return "PARK THE BUS";
    case MENTALITY_COUNTER_ATTACK:
        return "COUNTER ATK";
    case MENTALITY_PRESSURE:
        return "PRESSURE";
    case MENTALITY_CREATIVE:
        return "CREATIVE";
    default:
        return "BALANCED";
    }
}
