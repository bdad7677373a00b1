// replay_ring.h -- the ring of the last 96 recorded match frames and the
// replay fields of the match record.
//
// One frame every 0.05 s of match time, so the ring holds 4.8 s of play. The
// frame and sample layouts are also written whole into highlight reel files.
#pragma once

#include <stdint.h>

#define REPLAY_RING_FRAMES 96

// A highlight or replay kind; the same numbers as a stoppage's replay class.
enum HighlightKind : int32_t
{
    HIGHLIGHT_GOAL = 0,
    HIGHLIGHT_PEN = 1,
    HIGHLIGHT_OFF = 2,
    HIGHLIGHT_CARD = 3,
    HIGHLIGHT_FOUL = 4,
};

// One player of one frame: 32 bytes.
struct PlayerSample
{
    float x;
    float y;
    float facing_x;
    float facing_y;
    float stride;
    uint8_t flags;
    uint8_t anim;
    uint8_t height; // z x 2 + 0.5
    int8_t lean_x;
    int8_t lean_y;
    int8_t forward_speed;
    int8_t side_speed;
    uint8_t run_blend;
    uint8_t recovery;
    uint8_t dive_kind;
    uint8_t unused[2];
};
static_assert(sizeof(PlayerSample) == 32, "reel files hold 32-byte samples");

// One recorded moment: 752 bytes.
struct ReplayFrame
{
    float ball_x;
    float ball_y;
    float ball_z;
    float ball_roll;
    float camera_x;
    float camera_y;
    float referee_x;
    float referee_y;
    float referee_facing_x;
    float referee_facing_y;
    float net_flash[2];
    PlayerSample players[2][11];
};
static_assert(sizeof(ReplayFrame) == 752, "reel files hold 752-byte frames");

// The replay block of the match record.
struct ReplayState
{
    float accum;    // match seconds since the last recorded frame
    float playhead; // frames into the window; fractional while playing
    int32_t write_index;
    int32_t held;     // 0..96 newest slots valid
    int32_t recorded; // frames since set-up, compared as unsigned
    int32_t window_start;
    int32_t window_length;
    int32_t kind; // HighlightKind
    int32_t key_frame;
    float freeze;
    int32_t key_paused;
    float speed; // shown to the viewer
    float focus_x;
    float focus_y;
    float line_def_y;
    float line_att_y;
    char title[40];
    char caption[48];
};

struct MatchRecord;

// Which slots hold frames is told by the ReplayState; nothing clears the ring.
typedef ReplayFrame ReplayRing[REPLAY_RING_FRAMES];
extern ReplayRing g_replay_ring;

// Counts every replay, VAR review and clip started in this run, so the
// replay view knows a new one from the last even when their windows, clubs
// and scores agree. Kept out of the match record, which replays the same
// from the same start.
extern uint32_t g_replay_serial;

// Writes one frame of the match into the ring.
void record_replay_frame(MatchRecord* match);

// Length and key frame of an offside replay window ending with the newest frame.
void offside_replay_window(MatchRecord* match, int32_t pass_count, int32_t max_frames,
                           int32_t* out_length, int32_t* out_key);

// Turns the end of a stoppage into an incident replay (phase Replay).
void start_incident_replay(MatchRecord* match);

// Stores the current stoppage's incident as a highlight clip.
void save_incident_highlight(MatchRecord* match);

// Stores a penalty kick as a highlight clip.
void save_penalty_highlight(MatchRecord* match, int32_t team, int32_t scored, int32_t shootout);
