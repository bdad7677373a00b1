// stadium_dump -- draws the empty stadium of a club under chosen conditions
// and saves the 320 x 240 picture as a PNG through the game's palette.
//
//   stadium_dump OUT.png [club] [weather 0..3] [hour] [attendance] [camera x] [camera y]
//
// Run from the build folder (it reads ASSTS/PAL/DARURO.PAL and the world in
// ASSTS/KVDB). The away side is the next club of the world.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "match/match_record.h"
#include "match/match_setup.h"
#include "platform/palette.h"
#include "platform/png_write.h"
#include "presentation/lighting.h"
#include "presentation/stadium.h"
#include "shell/shell_state.h"
#include "world/world_db.h"

static uint8_t s_picture[320 * 240];

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr,
                "usage: %s OUT.png [club] [weather] [hour] [attendance] [camera x] [camera y]\n",
                argv[0]);
        return 2;
    }
    const int club = argc > 2 ? atoi(argv[2]) : 0;
    const int weather = argc > 3 ? atoi(argv[3]) : 0;
    const int hour = argc > 4 ? atoi(argv[4]) : 15;
    const int attendance = argc > 5 ? atoi(argv[5]) : 90;
    const float cam_x = argc > 6 ? (float)atof(argv[6]) : 234.0f;
    const float cam_y = argc > 7 ? (float)atof(argv[7]) : 30.0f;

    if (!palette_load_text("ASSTS/PAL/DARURO.PAL"))
    {
        fprintf(stderr, "stadium_dump: no palette at ASSTS/PAL/DARURO.PAL\n");
        return 1;
    }
    if (!world_db_alloc(&g_world_db))
        return 1;
    if (!load_world(&g_world_db, "ASSTS/KVDB/WORLD.KDB"))
        build_fallback_world();
    const int home = club >= 0 && club < g_world_db.club_count ? club : 0;
    const int away = (home + 1) % g_world_db.club_count;

    setup_match(&g_match, &g_world_db, home, away, 0, 0, CONTROL_CPU, CONTROL_CPU, 5, 0);
    set_match_conditions(&g_match, weather, hour, 0);
    g_match.conditions.attendance = attendance;
    g_match.phase = PHASE_PLAY;
    g_match.camera_x = cam_x;
    g_match.camera_y = cam_y;

    init_lighting();
    StadiumCache* cache = build_stadium(&g_match);
    draw_pitch_and_stadium(s_picture, &g_match, cache, 0.0f);
    draw_goal(s_picture, &g_match, &cache->theme, 1);
    draw_goal(s_picture, &g_match, &cache->theme, 0);
    apply_light_map(s_picture, g_match.camera_x, g_match.camera_y);
    draw_floodlight_glares(s_picture, &g_match, 0.0f);

    printf("%s (%s): %s | %s, weather %d, %02d:00, attendance %d%%, channel %s\n",
           g_match.teams[0].name, g_match.teams[0].code, STADIUM_TIER_NAMES[cache->theme.tier],
           MOW_PATTERN_NAMES[cache->theme.mowing_pattern], weather, hour, attendance,
           cache->channel.full_name);
    if (!png_write_indexed(argv[1], s_picture, 320, 240, &g_palette))
    {
        fprintf(stderr, "stadium_dump: cannot write %s\n", argv[1]);
        return 1;
    }
    world_db_free(&g_world_db);
    free(g_pair_shade_table);
    g_pair_shade_table = nullptr;
    return 0;
}
