// footballer.h -- the procedural footballer figure.
//
// A figure is about 11 x 17 pixels built every frame from rectangles, lines
// and single pixels: two two-segment legs with boots, shorts, a two-part
// torso, two arms, a head with hair and eyes. The pose comes from the body
// state; nothing is a stored picture. The same drawer serves the players,
// the officials and the replayed players.
#pragma once

#include <stdint.h>

// What the figure drawer needs of one body, filled per figure per frame.
struct FigurePose
{
    float facing_x; // unit vector
    float facing_y;
    float velocity_x; // pitch units per second
    float velocity_y;
    float height; // pitch units above the grass
    float lean_x; // -1..1
    float lean_y;
    float turn_blend;    // -1..1
    float run_blend;     // 0..1
    float forward_speed; // in the facing frame
    float side_speed;
    float run_phase;      // the stride distance
    float landing_squash; // 0..0.85
    float height_scale;   // 0.5 or less reads as 1.0
    float dive_side;      // +1 / -1
    float fallen_timer;   // s
    float getup_progress; // 0..1
    float charge_ratio;   // shot charge / 0.48, 0 when not charging
    float time;           // the animation clock
    uint8_t shirt;
    uint8_t trim;
    uint8_t shorts;
    uint8_t socks;
    uint8_t skin;
    uint8_t hair;
    uint8_t pose;             // AnimState
    uint8_t fall_style;       // 0 backwards, 1 forwards, 2 propped up
    uint8_t dive_kind;        // 0 mid, 1 low, 2 high, 3 low near, 4 catch jump, 5 smother
    uint8_t keeper_readiness; // 0..100
    uint8_t weather;          // Weather
    uint8_t spare;
    int32_t goalkeeper; // white gloves, the keeper's stance
    int32_t kicking;    // the kick animation runs
    int32_t hop;        // pixels, 0 or -2
};

// Draws one figure whose ground point projects to (sx, sy), shadow first.
// Nothing at all when sx lies outside -26..346 or sy outside -32..264.
void draw_footballer(uint8_t* canvas, int32_t sx, int32_t sy, const FigurePose* pose);

// A leg: thigh in the upper colour to the knee pixel in the joint colour, the
// shin in the lower colour ending one row above the foot, and a 2 x 1 boot.
void draw_limb(uint8_t* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2,
               int32_t y2, uint8_t upper, uint8_t joint, uint8_t lower);
// An arm: two segments, each line with its end pixel.
void draw_limb_plain(uint8_t* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2,
                     int32_t y2, uint8_t upper, uint8_t lower);

// The ground mark at a figure's feet (spray, snow, dust) for a weather.
uint8_t figure_mark_colour(int32_t weather);
