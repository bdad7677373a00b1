// replay_ring.cpp -- the ring of recorded match frames.
#include "presentation/replay_ring.h"

ReplayFrame g_replay_ring[REPLAY_RING_FRAMES];

void record_replay_frame(MatchRecord* match)
{
    // Empty until the replay recorder lands.
    (void)match;
}

void offside_replay_window(MatchRecord* match, int32_t pass_count, int32_t max_frames,
                           int32_t* out_length, int32_t* out_key)
{
    // Empty until the replay recorder lands.
    (void)match;
    (void)pass_count;
    (void)max_frames;
    if (out_length)
        *out_length = 0;
    if (out_key)
        *out_key = 0;
}

void start_incident_replay(MatchRecord* match)
{
    // Empty until the replay recorder lands.
    (void)match;
}

void save_incident_highlight(MatchRecord* match)
{
    // Empty until the replay recorder lands.
    (void)match;
}

void save_penalty_highlight(MatchRecord* match, int32_t team, int32_t scored, int32_t shootout)
{
    // Empty until the replay recorder lands.
    (void)match;
    (void)team;
    (void)scored;
    (void)shootout;
}
