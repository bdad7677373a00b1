// staging.h -- the 320 x 240 staging canvas and the boot progress screen.
//
// Every screen draws at the fixed logical size of 320 x 240 into the staging
// canvas; at the end of the frame the picture is copied into the engine
// canvas, or scaled into it nearest-neighbour with the 4:3 shape kept.
#pragma once

#include <stdint.h>

#define STAGING_W     320
#define STAGING_H     240
#define STAGING_BYTES (STAGING_W * STAGING_H)

struct StagingCanvas
{
    int32_t active;   // 1 between begin and end of a frame
    uint8_t* mask;    // 1 where the rectangle routines drew; cleared at begin
    int32_t capacity; // bytes allocated
    uint8_t* pixels;  // palette indexes, rows of 320
    int32_t height;
    int32_t width;
};

extern StagingCanvas g_staging;

#define BOOT_TITLE_CHARS 40
extern char g_boot_title[BOOT_TITLE_CHARS]; // "VORNEX"; the game writes its own name
extern int32_t g_boot_spinner;              // calls so far; picks the spinner character

// Opens a frame: returns the cleared staging pixels, or null when the blocks
// cannot be allocated (nothing is drawn that frame).
uint8_t* vga_begin_staging(void);

// Transfers the picture into dst (engine canvas size) and ends the frame.
void vga_end_staging(uint8_t* dst);

// The transfer itself: a copy at 320 x 240, otherwise a centred 4:3
// nearest-neighbour scale with black bars.
void staging_transfer(const uint8_t* src, uint8_t* dst, int dst_w, int dst_h);

// Rectangles on the active staging canvas (320 x 240, marking the mask) or
// on the engine canvas; corners inclusive in any order, clipped. The outline
// clips each edge on its own.
void vga_fill_rect(uint8_t* pixels, int x0, int y0, int x1, int y1, uint8_t colour);
void vga_draw_rect(uint8_t* pixels, int x0, int y0, int x1, int y1, uint8_t colour);

// The same on a canvas of the given size; mask (same size) may be null.
void canvas_fill_rect(uint8_t* pixels, uint8_t* mask, int w, int h, int x0, int y0, int x1, int y1,
                      uint8_t colour);
void canvas_draw_rect(uint8_t* pixels, uint8_t* mask, int w, int h, int x0, int y0, int x1, int y1,
                      uint8_t colour);

// Draws the boot screen into the engine canvas and presents it.
void vga_draw_boot_progress(int percent, const char* status, const char* detail);
// The progress hook the shell installs; forwards to vga_draw_boot_progress.
void boot_progress_callback(int percent, const char* status, const char* detail);

// The boot screen's picture on a canvas of the given size (advances the
// spinner).
void boot_screen_draw(uint8_t* pixels, int w, int h, int percent, const char* status,
                      const char* detail);
