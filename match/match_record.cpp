// match_record.cpp -- the live match record and the match's two random sources.
#include "match/match_record.h"

#include <string.h>

MatchRecord g_match;

// Starts here when the program loads and is never reseeded.
uint32_t g_match_rng = 610839777u; // 0x2468ACE1

uint8_t g_ai_noise[256];
int32_t g_ai_noise_ready;
uint8_t g_ai_noise_cursor;

float match_rand(void)
{
    g_match_rng = g_match_rng * 1664525u + 1013904223u;
    // The divisor is 2^24 + 400 on purpose: a draw never reaches 1.
    return (float)(g_match_rng >> 8) / 16777616.0f;
}

void ai_noise_fill(void)
{
    uint32_t state = 2654435769u; // 0x9E3779B9
    for (int i = 0; i < 256; i++)
    {
        state = state * 1664525u + 1013904223u;
        g_ai_noise[i] = (uint8_t)((state >> 16) & 255u);
    }
    g_ai_noise_ready = 1;
}

float ai_noise(int32_t hash, int32_t k)
{
    uint32_t index = ((uint32_t)(g_ai_noise_cursor + k) ^ (uint32_t)hash) & 255u;
    return (float)g_ai_noise[index] / 256.0f;
}

void ai_noise_advance(int32_t draws)
{
    g_ai_noise_cursor = (uint8_t)(g_ai_noise_cursor + draws);
}

void match_random_save(MatchRandomState* out)
{
    if (!out)
        return;
    out->match_rng = g_match_rng;
    out->ai_noise_cursor = g_ai_noise_cursor;
}

void match_random_restore(const MatchRandomState* state)
{
    if (!state)
        return;
    g_match_rng = state->match_rng;
    g_ai_noise_cursor = state->ai_noise_cursor;
}

void match_copy_text(char* dst, int32_t cap, const char* src)
{
    if (!dst || cap <= 0)
        return;
    int32_t n = 0;
    if (src)
        while (n < cap - 1 && src[n])
        {
            dst[n] = src[n];
            n++;
        }
    dst[n] = 0;
}
