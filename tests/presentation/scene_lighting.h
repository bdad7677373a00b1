// scene_lighting.h -- the made-up palette and the lighting's tables built
// afresh for a suite, with or without the pair table ("-lowram"), and put
// back as they were after it. The lighting builds its tables once per
// process and keeps the pair-table choice of its first caller: run whole, a
// suite would otherwise draw through the tables an earlier suite left.
#pragma once

#include <stdlib.h>
#include <string.h>

#include <memory>

#include "platform/palette.h"
#include "presentation/lighting.h"
#include "presentation/stadium.h"
#include "scene_palette.h"
#include "shell/shell_state.h"

struct SceneLighting
{
    // On the heap: the colour tables and the light map are large.
    struct Saved
    {
        Palette palette;
        ColourTables colours;
        LightingState lighting;
        uint8_t shade[SHADE_LEVELS][256];
        uint16_t* pair;
        int32_t ready;
        int32_t no_pair;
        int32_t lighting_on;
        uint8_t samples[LIGHT_SAMPLE_ROWS][LIGHT_SAMPLE_COLS];
        LightMap map;
        Floodlight floodlights[FLOODLIGHT_COUNT];
        int32_t floodlight_count;
        StadiumCache stadium;
    };
    std::unique_ptr<Saved> saved;

    explicit SceneLighting(bool pair_table) : saved(new Saved)
    {
        Saved& s = *saved;
        s.palette = g_palette;
        s.colours = g_colour_tables;
        s.lighting = g_lighting;
        memcpy(s.shade, g_shade_tables, sizeof(s.shade));
        s.pair = g_pair_shade_table;
        s.ready = g_light_tables_ready;
        s.no_pair = g_no_pair_table;
        s.lighting_on = g_lighting_on;
        memcpy(s.samples, g_light_samples, sizeof(s.samples));
        s.map = g_light_map;
        memcpy(s.floodlights, g_floodlights, sizeof(s.floodlights));
        s.floodlight_count = g_floodlight_count;
        s.stadium = g_stadium_cache;

        scene_palette_install();
        g_pair_shade_table = nullptr; // the earlier table is set aside, given back at the end
        g_no_pair_table = pair_table ? 0 : 1;
        g_light_tables_ready = 0;
        init_lighting();
        g_stadium_cache.built = 0; // a ground built over other tables
    }

    ~SceneLighting()
    {
        const Saved& s = *saved;
        free(g_pair_shade_table);
        g_palette = s.palette;
        g_colour_tables = s.colours;
        g_lighting = s.lighting;
        memcpy(g_shade_tables, s.shade, sizeof(s.shade));
        g_pair_shade_table = s.pair;
        g_light_tables_ready = s.ready;
        g_no_pair_table = s.no_pair;
        g_lighting_on = s.lighting_on;
        memcpy(g_light_samples, s.samples, sizeof(s.samples));
        g_light_map = s.map;
        memcpy(g_floodlights, s.floodlights, sizeof(s.floodlights));
        g_floodlight_count = s.floodlight_count;
        g_stadium_cache = s.stadium;
    }

    SceneLighting(const SceneLighting&) = delete;
    SceneLighting& operator=(const SceneLighting&) = delete;
};
