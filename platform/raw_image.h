// raw_image.h -- the game's headerless pictures.
//
// A raw picture is width x height palette indexes, rows top to bottom, with
// no header: the caller knows the size. The shell loads the twelve below at
// start-up; a picture that is missing stays empty and its users draw their
// own fallback.
#pragma once

#include <stdint.h>

struct RawImage
{
    uint8_t* pixels; // owned; null when not loaded
    int32_t width;   // 0 when not loaded
    int32_t height;
};

#define RAW_IMAGE_COUNT 12

enum RawImageSlot
{
    RAW_SPLASH = 0, // KV_VRNX.RAW, the engine splash
    RAW_TITLE,      // KV_TITLE.RAW, the title screen
    RAW_LOGO,       // KV_LOGO.RAW, index 0 transparent
    RAW_PLAYER,     // KV_PLYR.RAW, the player strip
    RAW_BALL,       // KV_BALL.RAW
    RAW_BALL_HIGH,  // KV_BALLH.RAW
    RAW_TURF,       // KV_TURF.RAW
    RAW_RADAR,      // KV_RADAR.RAW
    RAW_GOAL,       // KV_GOAL.RAW
    RAW_SCOREBOARD, // KV_SBRD.RAW
    RAW_CLOCK_BOX,  // KV_CLKBX.RAW
    RAW_POWER_BAR,  // KV_PBAR.RAW
};

struct RawImageFile
{
    const char* name;
    int32_t width;
    int32_t height;
};

// The twelve pictures in load order.
extern const RawImageFile g_raw_image_files[RAW_IMAGE_COUNT];

// Filled by the shell at start-up, freed at shutdown.
extern RawImage g_raw_images[RAW_IMAGE_COUNT];

// Loads ASSTS/KVDB/<name>, else ../ASSTS/KVDB/<name>: exactly width x height
// bytes from the start of the file (a longer file is fine, up to a
// megabyte). Returns 1 when loaded; otherwise 0 with the record left empty.
// Silent, but for a file passed over as no picture (a pipe, a folder, a
// device, over a megabyte): that is logged, and the next folder tried.
int load_raw_image(RawImage* img, const char* name, int width, int height);

// Frees the pixels and empties the record.
void raw_image_free(RawImage* img);
