// trailer.h -- the self-running showcase mode: three scripted shorts with a
// caption timeline, a rehearsal HUD and presenter keys.
#pragma once

#include <stdint.h>

struct ShellContext;
struct MatchRecord;
struct PlayerInput;
struct WorldDb;
struct TeamPicker;

#define TRAILER_CAPTION_CHARS    48
#define TRAILER_SHOWCASE_SCREENS 7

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
    char caption[TRAILER_CAPTION_CHARS];
};

extern TrailerConfig g_trailer;

// The staged incidents of trigger_trailer_incident.
enum TrailerIncident : int32_t
{
    TRAILER_DIVE = 0,
    TRAILER_PENALTY = 1,
    TRAILER_RED = 2,
};

// ---- options and driver (trailer.cpp) ---------------------------------------------

// Clears the record, reads the trailer's own words; returns enabled.
int32_t parse_trailer_options(TrailerConfig* config, int argc, char** argv);
// (Re)starts the current short; nothing unless enabled.
void start_trailer_scene(TrailerConfig* config, ShellContext* ctx);
// The per-frame driver; non-zero keeps the keys from the screens this frame.
int32_t update_trailer(TrailerConfig* config, ShellContext* ctx, float dt);
// The rehearsal HUD over the top 13 rows of a 320 x 240 target.
void draw_trailer_hud(uint8_t* target, const TrailerConfig* config);
// Bounded copy into the caption.
void trailer_set_caption(TrailerConfig* config, const char* text);
// Writes the step and clears its clock in one go.
void trailer_set_step(TrailerConfig* config, int32_t step);

// ---- the shorts' timelines (trailer_scenes.cpp) -------------------------------------

int32_t run_trailer_scene1(TrailerConfig* config, ShellContext* ctx, float dt);
int32_t run_trailer_scene2(TrailerConfig* config, ShellContext* ctx, float dt);
int32_t run_trailer_scene3(TrailerConfig* config, ShellContext* ctx, float dt);

// ---- staging and the showcase careers (trailer_stage.cpp) -----------------------------

void stage_trailer_scene(MatchRecord* match, int32_t variant);
void puppet_trailer_scene(MatchRecord* match, int32_t variant, float dt);
void trigger_trailer_incident(MatchRecord* match, int32_t kind);
void trailer_officials_lines(MatchRecord* match, int32_t kind);
void trailer_ref_heading(const MatchRecord* match, PlayerInput* out);
void stage_trailer_ref_match(TrailerConfig* config, ShellContext* ctx, int32_t variant);
void stage_trailer_champions(TrailerConfig* config, ShellContext* ctx);
void trailer_club_ref(const WorldDb* db, TeamPicker* picker, int32_t club);
void fill_trailer_careers(TrailerConfig* config, ShellContext* ctx);

// Career saves are refused while the trailer runs (its showcase careers must
// never reach the player's slots). Non-zero when refused; the message, when
// given, then says why.
int32_t trailer_refuses_save(char* message, int32_t capacity);
