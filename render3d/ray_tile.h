// ray_tile.h -- the tracer's camera, its job block and one 16 x 16 tile.
//
// A frame is cut into 16 x 16 tiles; a tile traces one primary ray per pixel
// from the 16.16 camera, shades the hit (or takes the sky on a miss), runs
// the liquid and fog passes and writes RGBA and depth beside the canvas.
// The workers that take tiles from the job block, and the dispatcher that
// fills it, are still to come; a caller renders tiles one after another.
#pragma once

#include <atomic>
#include <stdint.h>

#include "platform/fixed.h"

#define RAY_TILE 16

struct RayCamera
{
    Fixed x, y, z;
    Fixed unread0;
    Fixed up[3];      // scaled by the vertical pixel offset
    Fixed right[3];   // scaled by the horizontal pixel offset
    Fixed forward[3]; // view axis; also the axis of the depths
    Fixed unread1[5];
    Fixed focal; // pixels
    Fixed centre_x, centre_y;
};

struct RayJobBlock
{
    int32_t target_width; // row length of the outputs and right clip
    int32_t target_height;
    int32_t rect_x0, rect_y0; // inclusive
    int32_t rect_x1, rect_y1; // exclusive
    int32_t tiles_per_row;
    int32_t tile_count;
    std::atomic<int32_t> tile_counter;
    std::atomic<int32_t> probe_counter;
    const uint16_t* probe_list; // null: position = probe index
    int32_t probe_count;
    int32_t kind; // non-zero: tiles; zero: probe updates
};

extern RayCamera* g_ray_camera;
extern RayJobBlock g_ray_jobs;

// Renders tile t of the job block's render rectangle. The camera must be set.
void ray_render_tile(int32_t t);
