// squad_life.cpp -- substitutions, injuries, the AI coach and the man of the match.
#include "match/squad_life.h"

int32_t request_substitution(MatchRecord* match, int32_t team, int32_t slot, int32_t bench)
{
    // Empty until substitutions land.
    (void)match;
    (void)team;
    (void)slot;
    (void)bench;
    return 0;
}

int32_t perform_substitution(MatchRecord* match, int32_t team, int32_t slot, int32_t bench)
{
    // Empty until substitutions land.
    (void)match;
    (void)team;
    (void)slot;
    (void)bench;
    return 0;
}

int32_t apply_queued_subs(MatchRecord* match, int32_t resume_phase)
{
    // Empty until substitutions land.
    (void)match;
    (void)resume_phase;
    return 0;
}

int32_t pick_bench_replacement(const TeamState* team, int32_t role)
{
    // Empty until substitutions land.
    (void)team;
    (void)role;
    return -1;
}

void injure_player(MatchRecord* match, int32_t team, int32_t slot, int32_t force_severe)
{
    // Empty until injuries land.
    (void)match;
    (void)team;
    (void)slot;
    (void)force_severe;
}

void update_ai_coach(MatchRecord* match, int32_t team, float dt)
{
    // Empty until the AI coach lands.
    (void)match;
    (void)team;
    (void)dt;
}

void consider_substitution(MatchRecord* match, int32_t team, float dt)
{
    // Empty until substitutions land.
    (void)match;
    (void)team;
    (void)dt;
}

void compute_man_of_match(MatchRecord* match)
{
    // Empty until the man of the match lands.
    (void)match;
}

const char* mentality_name(int32_t mentality)
{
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
