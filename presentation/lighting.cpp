// lighting.cpp -- the match's pitch lighting tables.
#include "presentation/lighting.h"

LightingState g_lighting_state;
uint8_t* g_pair_shade_table;
int32_t g_light_tables_ready;

// Empty until the match lighting lands.
void init_lighting(void) {}
