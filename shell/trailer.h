// trailer.h -- the self-running showcase mode.
#pragma once

#include <stdint.h>

struct ShellContext;

struct TrailerConfig
{
    int32_t enabled;
    int32_t scene;        // current short 1..3
    int32_t full_reel;    // go on with the next short at the end of one
    int32_t manual;       // staged and triggered, but the user plays
    int32_t ground_truth; // short 1's incident: 0 a dive, 1 a penalty foul
    int32_t cue_hud;      // show the rehearsal HUD
    int32_t loop;         // restart the short after its end card
    float scene_clock;
    int32_t step;
    float step_clock;
    float interval_timer;
    int32_t puppet;
    int32_t triggered;
    float var_key_frame;
    int32_t showcase_index;
    int32_t home_club;
    int32_t away_club;
    int32_t careers_filled;
    char caption[48];
};

extern TrailerConfig g_trailer;

// Clears the record, reads the trailer's own words; returns enabled.
int32_t parse_trailer_options(TrailerConfig* config, int argc, char** argv);
// (Re)starts the current short; nothing unless enabled.
void start_trailer_scene(TrailerConfig* config, ShellContext* ctx);
// The per-frame driver; non-zero keeps the keys from the screens this frame.
int32_t update_trailer(TrailerConfig* config, ShellContext* ctx, float dt);
// The rehearsal HUD over the top 13 rows of a 320 x 240 target.
void draw_trailer_hud(uint8_t* target, const TrailerConfig* config);
