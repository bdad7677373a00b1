// raw_image.cpp -- loading the headerless pictures.

#include "platform/raw_image.h"

#include <stdio.h>
#include <stdlib.h>

#include "platform/data_file.h"

// The largest picture is a 320 x 240 screen (76,800 bytes). A file may run on
// past its picture, and only the picture is read; but a file of more than a
// megabyte is no picture of this game.
#define RAW_IMAGE_MAX_BYTES (1u << 20)

const RawImageFile g_raw_image_files[RAW_IMAGE_COUNT] = {
    {"KV_VRNX.RAW", 320, 240}, {"KV_TITLE.RAW", 320, 240}, {"KV_LOGO.RAW", 96, 42},
    {"KV_PLYR.RAW", 168, 20},  {"KV_BALL.RAW", 8, 8},      {"KV_BALLH.RAW", 10, 10},
    {"KV_TURF.RAW", 64, 68},   {"KV_RADAR.RAW", 42, 64},   {"KV_GOAL.RAW", 80, 14},
    {"KV_SBRD.RAW", 170, 19},  {"KV_CLKBX.RAW", 72, 19},   {"KV_PBAR.RAW", 136, 14},
};

RawImage g_raw_images[RAW_IMAGE_COUNT] = {};

int load_raw_image(RawImage* img, const char* name, int width, int height)
{
    img->pixels = nullptr;
    img->width = 0;
    img->height = 0;
    if (width <= 0 || height <= 0)
        return 0;

    char path[128];
    snprintf(path, sizeof(path), "ASSTS\\KVDB\\%s", name);
    FILE* f = data_open_read(path, RAW_IMAGE_MAX_BYTES, nullptr);
    if (!f)
    {
        // Started from a build folder below the data folder.
        snprintf(path, sizeof(path), "..\\ASSTS\\KVDB\\%s", name);
        f = data_open_read(path, RAW_IMAGE_MAX_BYTES, nullptr);
        if (!f)
            return 0;
    }

    size_t size = (size_t)width * (size_t)height;
    uint8_t* pixels = (uint8_t*)malloc(size);
    if (!pixels || fread(pixels, 1, size, f) != size)
    {
        free(pixels);
        fclose(f);
        return 0;
    }
    fclose(f);

    img->pixels = pixels;
    img->width = width;
    img->height = height;
    return 1;
}

void raw_image_free(RawImage* img)
{
    free(img->pixels);
    img->pixels = nullptr;
    img->width = 0;
    img->height = 0;
}
