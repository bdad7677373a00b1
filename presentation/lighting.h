// lighting.h -- the match's pitch lighting tables.
#pragma once

#include <stdint.h>

// The renderer's copy of the lighting switch leads the record.
struct LightingState
{
    int32_t on;
};

extern LightingState g_lighting_state;
extern uint8_t* g_pair_shade_table; // 2 MB, null without it; the shell frees it
extern int32_t g_light_tables_ready;

// Builds the lighting tables once per run.
void init_lighting(void);
