// offside_line.h -- the virtual offside line of TV replays and the VAR monitor.
#pragma once

#include <stdint.h>

struct MatchRecord;

// The defending line at pitch y line_y, the attacker's line at attacker_y
// (his y when the pass left), a hatched band over the gap, DEF and ATT tags
// and, with caption, the gap in metres. Of the scene only the camera is read.
// onside picks the onside colours and words, else the offside ones.
void draw_offside_line(uint8_t* canvas, const MatchRecord* scene, float line_y, float attacker_y,
                       float time, int32_t caption, int32_t onside);
