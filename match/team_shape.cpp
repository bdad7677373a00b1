// team_shape.cpp -- the side's shape and the geometric queries the players share.
#include "match/team_shape.h"

#include "match/match_setup.h"

void update_team_shape(MatchRecord* match, int32_t team, int32_t human)
{
    // Empty until the team shape lands.
    (void)match;
    (void)team;
    (void)human;
}

void apply_formation(TeamState* team)
{
    if (!team)
        return;
    int32_t f = team->formation;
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
        float d2 = dx * dx + dy * dy;
        if (best < 0 || d2 < best_d2)
        {
            best = s;
            best_d2 = d2;
        }
    }
    return best < 0 ? 1 : best;
}
