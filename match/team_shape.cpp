// team_shape.cpp -- the side's shape and the geometric queries the players share.
#include "match/team_shape.h"

#include <math.h>

#include "match/match_setup.h"
#include "platform/clamp.h"

static float dist(float ax, float ay, float bx, float by)
{
    float dx = ax - bx, dy = ay - by;
    return sqrtf(dx * dx + dy * dy);
}

float team_own_goal_y(const TeamState* team)
{
    return team && team->attack_dir < 0 ? 1072.0f : 92.0f;
}

// Mirrored by direction so a side's formation left stays its own left: fx 0 gives 84 for a side
// attacking toward y 92 and 704 for the other, while fx 0.5 gives 394 either way.
float formation_pitch_x(int32_t attack_dir, float fx)
{
    return attack_dir < 0 ? 84.0f + 620.0f * fx : 704.0f - 620.0f * fx;
}

// fy 0 is the own goal line and 1 the far one: for a side defending y 1072, fy 0.25 gives 1072 -
// 245 = 827.
float formation_pitch_y(int32_t attack_dir, float fy)
{
    return attack_dir < 0 ? 1072.0f - 980.0f * fy : 92.0f + 980.0f * fy;
}

int32_t team_in_possession(const MatchRecord* m, int32_t team)
{
    if (!m || team < 0 || team > 1)
        return 0;
    const BallState* b = &m->ball;
    // An owned ball decides outright; only a loose ball falls back to a pass in flight, which
    // counts only with a receiver set and time left on it.
    if (b->owner_team >= 0 && b->owner_player >= 0)
        return b->owner_team == team;
    return m->pass.team == team && m->pass.receiver >= 0 && m->pass.timer > 0.0f;
}

static bool can_act(const PlayerState* p)
{
    // The negated comparisons count a NaN timer as no timer, so such a player can still act.
    return !p->off_pitch && !(p->fallen_timer > 0.0f) && !(p->stagger_timer > 0.0f);
}

void update_team_shape(MatchRecord* m, int32_t team, int32_t human)
{
    if (!m || team < 0 || team > 1)
        return;
    TeamState* side = &m->teams[team];
    const TeamState* other = &m->teams[1 - team];
    const BallState* b = &m->ball;
    int32_t dir = side->attack_dir < 0 ? -1 : 1;
    float G = team_own_goal_y(side);
    float from_goal = fabsf(b->y - G);
    // p is the ball's progress from the own goal line, 0 on it and 1 at 980 units out; it moves
    // the line and gates marking below.
    float p = clamp_f32(from_goal / 980.0f, 0.0f, 1.0f);
    bool loose = b->owner_team < 0 || b->owner_player < 0;
    // -1 matches no slot, so without a human nobody is skipped in the searches below.
    int32_t controlled = human ? side->controlled : -1;

    // 1. Possession decides how high the line sits.
    bool in_poss = team_in_possession(m, team) != 0;
    // s is how strongly the line follows p; shift and extra push the line up while in possession
    // and back while not.
    float s = in_poss ? 0.34f : 0.44f;
    float shift = in_poss ? 0.06f : -0.06f;
    float extra = in_poss ? 0.04f : -0.05f;
    // Cleared every tick because marking may return early below, so no marker from an earlier tick
    // survives.
    for (int i = 0; i < MATCH_TEAM_PLAYERS; i++)
        side->marking[i] = -1;

    // 2. The mentality sets the shift.
    switch (side->mentality)
    {
    case MENTALITY_PARK_THE_BUS:
        shift = -0.1f;
        break;
    case MENTALITY_BALANCED:
        shift = 0.0f;
        break;
    case MENTALITY_PRESSURE:
        shift = 0.11f;
        break;
    case MENTALITY_CREATIVE:
        shift = 0.06f;
        break;
    default:
        break;
    }

    // 3. The defensive line.
    float frac = clamp_f32((p - 0.5f) * s + 0.21f + shift + extra, 0.09f, 0.56f);
    float line = G + (float)dir * frac * 980.0f;
    // Without the ball the line stays at least 42 units goal-side of the ball, then is held inside
    // 148..1016.
    if (!in_poss)
        line = dir < 0 ? fmaxf(line, b->y + 42.0f) : fminf(line, b->y - 42.0f);
    side->line_y = clamp_f32(line, 148.0f, 1016.0f);

    // 4. The first chaser.
    int32_t cand = -1;
    float cand_cost = 0.0f;
    // Slot 0 never chases; both chaser searches start at slot 1.
    for (int i = 1; i < MATCH_TEAM_PLAYERS; i++)
    {
        const PlayerState* pl = &side->players[i];
        if (!can_act(pl) || i == controlled)
            continue;
        float cost = dist(pl->x, pl->y, b->x, b->y);
        // The current chaser gets a head start so the job does not flip between two near-equal
        // players from tick to tick.
        if (i == side->chaser)
            cost -= 26.0f;
        // A player farther from his own goal than the ball, by more than 18, would have to turn
        // back for it.
        if (fabsf(pl->y - G) > from_goal + 18.0f)
            cost += 46.0f;
        if (pl->role == ROLE_DF && from_goal > 250.0f)
            cost += 34.0f;
        if (pl->touch_cooldown > 0.0f && loose)
            cost += 95.0f;
        // Strict less-than keeps the lower slot on equal cost.
        if (cand < 0 || cost < cand_cost)
        {
            cand = i;
            cand_cost = cost;
        }
    }
    int32_t chaser = cand;
    if (human)
    {
        // 5. The human's man chases unless a team-mate is clearly nearer a loose ball.
        bool valid = controlled >= 1 && controlled < MATCH_TEAM_PLAYERS &&
                     !side->players[controlled].off_pitch;
        float cd = 999.0f;
        if (valid)
            cd = dist(side->players[controlled].x, side->players[controlled].y, b->x, b->y);
        float ad =
            cand >= 0 ? dist(side->players[cand].x, side->players[cand].y, b->x, b->y) : 0.0f;
        // Example: the controlled man 100 from a loose ball and the candidate 60 from it gives 100
        // > 96, so the candidate takes over; the candidate is never the controlled man, since the
        // search skipped him.
        bool hand_over = loose && !in_poss && cand >= 0 && cd > ad + 36.0f;
        chaser = hand_over || !valid ? cand : controlled;
    }
    side->chaser = chaser;

    // 6. The second chaser covers behind him.
    float cx = 0.72f * b->x + 110.32f;
    float cy = 0.8f * b->y + 0.2f * G;
    int32_t second = -1;
    float second_cost = 0.0f;
    for (int i = 1; i < MATCH_TEAM_PLAYERS; i++)
    {
        const PlayerState* pl = &side->players[i];
        if (!can_act(pl) || i == chaser || i == controlled)
            continue;
        float cost = dist(pl->x, pl->y, cx, cy);
        if (i == side->second_chaser)
            cost -= 18.0f;
        // Forwards are kept out of the cover job while the ball is within 340 of their own goal.
        if (pl->role == ROLE_FW && from_goal < 340.0f)
            cost += 42.0f;
        if (second < 0 || cost < second_cost)
        {
            second = i;
            second_cost = cost;
        }
    }
    side->second_chaser = second;

    // 7. Marking, only when defending deep.
    if (in_poss || !(p < 0.44f))
        return;
    int32_t list[3];
    float danger[3];
    int n = 0;
    for (int i = 1; i < MATCH_TEAM_PLAYERS; i++)
    {
        const PlayerState* o = &other->players[i];
        if (o->off_pitch)
            continue;
        // The opponents' ball carrier is left to the chasers, and anyone more than 392 from the
        // own goal is ignored.
        if (b->owner_team == 1 - team && b->owner_player == i)
            continue;
        float gy = fabsf(o->y - G);
        if (gy > 392.0f)
            continue;
        // Lower d is more dangerous: distance from goal plus 0.28 of the offset from x 394, so an
        // opponent at x 494, 100 from goal, scores 128.
        float d = fabsf(o->x - 394.0f) * 0.28f + gy;
        if (n < 3)
        {
            list[n] = i;
            danger[n] = d;
            n++;
            continue;
        }
        // Once three are held, a newcomer replaces the least dangerous of them only when he is
        // more dangerous; the list stays unsorted.
        int hi = 0;
        for (int k = 1; k < 3; k++)
            if (danger[k] > danger[hi])
                hi = k;
        if (d < danger[hi])
        {
            list[hi] = i;
            danger[hi] = d;
        }
    }

    // 8. One marker per listed opponent, cheapest first come.
    bool taken[MATCH_TEAM_PLAYERS] = {};
    // Opponents are served in list order, each taking the cheapest free marker; taken keeps one
    // player from marking two.
    for (int k = 0; k < n; k++)
    {
        const PlayerState* o = &other->players[list[k]];
        int32_t best = -1;
        // A marker must cost under 118, otherwise the opponent stays unmarked.
        float best_cost = 118.0f;
        for (int i = 1; i < MATCH_TEAM_PLAYERS; i++)
        {
            const PlayerState* pl = &side->players[i];
            if (pl->off_pitch || taken[i] || pl->role == ROLE_FW || i == chaser || i == second ||
                i == controlled)
                continue;
            float fx, fy;
            role_spread_factor(side, i, &fx, &fy);
            float hx = formation_pitch_x(dir, fx);
            // 35% of the distance from the opponent to the marker's home spot on the defensive
            // line, 65% to where the marker stands now.
            float cost =
                0.35f * dist(o->x, o->y, hx, side->line_y) + 0.65f * dist(o->x, o->y, pl->x, pl->y);
            if (pl->role == ROLE_DF)
                cost -= 16.0f;
            if (cost < best_cost)
            {
                best = i;
                best_cost = cost;
            }
        }
        if (best >= 0)
        {
            taken[best] = true;
            side->marking[best] = list[k];
        }
    }
}

void apply_formation(TeamState* team)
{
    if (!team)
        return;
    int32_t f = team->formation;
    // An out-of-range formation falls back to row 0; every slot, 0 included, gets its position and
    // role.
    if (f < 0 || f >= FORMATION_COUNT)
        f = 0;
    for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
    {
        const FormationTemplate* t = &g_formation_templates[f][s];
        team->players[s].form_x = t->x;
        team->players[s].form_y = t->y;
        team->players[s].role = (uint8_t)t->role;
    }
}

int32_t nearest_outfield_player(const TeamState* team, float x, float y)
{
    // A null side and a side with no outfield player on the pitch both give slot 1, never -1.
    if (!team)
        return 1;
    int32_t best = -1;
    float best_d2 = 0.0f;
    for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
    {
        const PlayerState* p = &team->players[s];
        if (p->off_pitch)
            continue;
        float dx = p->x - x;
        float dy = p->y - y;
        // Squared distances order the same as distances, so no square root is needed.
        float d2 = dx * dx + dy * dy;
        if (best < 0 || d2 < best_d2)
        {
            best = s;
            best_d2 = d2;
        }
    }
    return best < 0 ? 1 : best;
}

void role_spread_factor(const TeamState* team, int32_t slot, float* out_x, float* out_y)
{
    float fx = 0.5f, fy = 0.5f;
    if (team && slot >= 0 && slot < MATCH_TEAM_PLAYERS)
    {
        const PlayerState* p = &team->players[slot];
        fx = p->form_x;
        fy = p->form_y;
        // Spreading applies only after a red card and never to slot 0.
        if (team->red_cards > 0 && slot >= 1)
        {
            // n counts the slot's role-mates, c those still on the pitch, and k those still on in
            // lower slots, which gives his place along the line.
            int c = 0, n = 0, k = 0;
            for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
            {
                const PlayerState* q = &team->players[s];
                if (q->role != p->role)
                    continue;
                n++;
                if (q->off_pitch)
                    continue;
                if (s < slot)
                    k++;
                c++;
            }
            // When some but not all of the role remain, the survivors spread evenly over
            // 0.18..0.82: three defenders left take 0.18, 0.50 and 0.82, a lone one 0.5; fy is
            // unchanged.
            if (c > 0 && c < n)
                fx = c == 1 ? 0.5f : 0.18f + (float)k * 0.64f / (float)(c - 1);
        }
    }
    if (out_x)
        *out_x = fx;
    if (out_y)
        *out_y = fy;
}

void defender_extremes(const TeamState* team, int32_t* out_min_slot, int32_t* out_max_slot)
{
    int32_t lo = -1, hi = -1;
    if (team)
        for (int s = 1; s < MATCH_TEAM_PLAYERS; s++)
        {
            const PlayerState* p = &team->players[s];
            if (p->off_pitch || p->role != ROLE_DF)
                continue;
            // Strict comparisons keep the lower slot on equal formation x.
            if (lo < 0 || p->form_x < team->players[lo].form_x)
                lo = s;
            if (hi < 0 || p->form_x > team->players[hi].form_x)
                hi = s;
        }
    // A lone defender is both min and max, so max turns -1; with no defender both stay -1.
    if (hi == lo)
        hi = -1;
    if (out_min_slot)
        *out_min_slot = lo;
    if (out_max_slot)
        *out_max_slot = hi;
}

int32_t pick_best_attacker(const TeamState* team)
{
    if (!team)
        return -1;
    int32_t best = -1;
    float best_score = 0.0f;
    for (int s = 5; s < MATCH_TEAM_PLAYERS; s++)
    {
        const PlayerState* p = &team->players[s];
        if (p->off_pitch)
            continue;
        // Example: heading 7, a forward, height scale 1 scores 98 + 18 + 12 = 128; ties keep the
        // lower slot.
        float score = (float)p->skills[SKILL_HD] * 14.0f + (p->role == ROLE_FW ? 18.0f : 6.0f) +
                      12.0f * p->height_scale;
        if (best < 0 || score > best_score)
        {
            best = s;
            best_score = score;
        }
    }
    return best;
}

float offside_line_y(const MatchRecord* m, int32_t team)
{
    if (!m || team < 0 || team > 1)
        return 582.0f;
    const TeamState* t = &m->teams[team];
    float goal = team_own_goal_y(t);
    // The two players nearest the own goal line.
    float first = 1e9f, second = 1e9f, first_y = 582.0f, second_y = 582.0f;
    int count = 0;
    // Slot 0 counts too, so the deepest player of all is passed over and the next one sets the
    // line.
    for (int s = 0; s < MATCH_TEAM_PLAYERS; s++)
    {
        const PlayerState* p = &t->players[s];
        if (p->off_pitch)
            continue;
        count++;
        float d = fabsf(p->y - goal);
        // A new nearest pushes the old one down to second; an equal distance goes to second.
        if (d < first)
        {
            second = first;
            second_y = first_y;
            first = d;
            first_y = p->y;
        }
        else if (d < second)
        {
            second = d;
            second_y = p->y;
        }
    }
    return count < 2 ? 582.0f : second_y;
}

int32_t in_penalty_box(const MatchRecord* m, int32_t team, float x, float y)
{
    // The box spans x 260..528 and reaches 122 from the own goal line: y up to 214 for a side
    // defending y 92, from 950 for the other; a zero direction counts as outside.
    if (!m || team < 0 || team > 1 || fabsf(x - 394.0f) > 134.0f)
        return 0;
    int32_t dir = m->teams[team].attack_dir;
    if (dir > 0)
        return y <= 214.0f;
    if (dir < 0)
        return y >= 950.0f;
    return 0;
}
