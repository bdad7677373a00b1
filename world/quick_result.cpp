// quick_result.cpp -- 24 chances, alternating home and away, each a goal
// when the side's chance beats the draw. Single precision throughout: the
// draws are multiples of 1/65536 and a double could tip one either way.

#include "world/quick_result.h"

int32_t quick_result(const Club* home, const Club* away, uint32_t seed, QuickResult* out)
{
    if (!out)
        return 0;
    int home_ovr = home ? home->ovr : 75;
    int away_ovr = away ? away->ovr : 75;
    float c = (float)(home_ovr - away_ovr + 3); // home advantage: 3 rating points

    float ph = 0.14f + 0.0072f * c;
    if (ph > 0.52f)
        ph = 0.52f;
    if (ph < 0.015f)
        ph = 0.015f;
    float pa = 0.12f - 0.0062f * c;
    if (pa > 0.48f)
        pa = 0.48f;
    if (pa < 0.01f)
        pa = 0.01f;

    int32_t goals[2] = {0, 0};
    int32_t shots[2] = {6, 6};
    uint32_t x = seed ^ 0x9E3779B9u;
    for (int draw = 0; draw < 24; draw++)
    {
        x = x * 1664525u + 1013904223u;
        float u = (float)((x >> 8) & 0xFFFFu) / 65536.0f;
        int side = draw & 1;
        float chance = side ? pa : ph;
        float miss_shot = side ? 0.36f : 0.40f;
        if (chance > u)
        {
            goals[side]++;
            shots[side] += 2;
        }
        else if (miss_shot > u)
            shots[side] += 1;
    }

    float poss = 50.0f + 0.85f * c;
    if (poss > 74.0f)
        poss = 74.0f;
    if (poss < 26.0f)
        poss = 26.0f;

    out->home_goals = goals[0];
    out->away_goals = goals[1];
    out->home_shots = shots[0];
    out->away_shots = shots[1];
    out->home_possession = (int32_t)poss;
    return out->home_possession;
}
