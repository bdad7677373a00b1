// window_picture.h -- the built program's window read back from the X server
// as the 320 x 240 canvas it shows, and whether it shows a given picture of
// palette indexes.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "x_window.h"

struct Picture
{
    int w = 0, h = 0, scale = 0;
    std::vector<uint8_t> rgb;
    // The window pixel over the centre of canvas pixel (x, y).
    const uint8_t* at(int x, int y) const
    {
        const int px = x * scale + scale / 2, py = y * scale + scale / 2;
        return &rgb[((size_t)py * w + px) * 3];
    }
};

// The window's picture now; scale 0 when it could not be read or is not the
// canvas at a whole scale.
inline Picture window_look(XWindowSeek* x, unsigned long window)
{
    Picture p;
    if (x_window_picture(x, window, &p.w, &p.h, &p.rgb) && p.w % 320 == 0 && p.h == p.w / 320 * 240)
        p.scale = p.w / 320;
    return p;
}

// The program's own picture in its window. The X server starts a window's
// read-back copy from whatever the screen showed under the window, which in
// a suite that runs many programs on one display may be another program's
// picture. A look counts only once the window has been seen to change since
// its first look, that is once the program has drawn into it since then.
struct OwnWindow
{
    XWindowSeek* x = nullptr;
    unsigned long window = 0;
    std::vector<uint8_t> first;
    bool drawn = false;

    // The window's picture, or scale 0 while nothing of the program's own
    // has been seen in it (or it cannot be read).
    Picture look(unsigned long now_window)
    {
        if (now_window != window)
        {
            window = now_window;
            first.clear();
            drawn = false;
        }
        Picture p = window ? window_look(x, window) : Picture();
        if (p.scale <= 0)
            return Picture();
        if (!drawn && first.empty())
            first = p.rgb;
        else if (!drawn && p.rgb != first)
            drawn = true;
        return drawn ? p : Picture();
    }
};

// A 320 x 240 picture of palette indexes from its raw file; empty when the
// file holds less.
inline std::vector<uint8_t> canvas_picture_file(const std::string& path)
{
    std::vector<uint8_t> picture(320 * 240);
    FILE* f = fopen(path.c_str(), "rb");
    const bool whole = f && fread(picture.data(), 1, picture.size(), f) == picture.size();
    if (f)
        fclose(f);
    if (!whole)
        picture.clear();
    return picture;
}

// The window shows the 320 x 240 picture of palette indexes: over a grid of
// pixels, each index always shows one colour and no two indexes the same
// colour (a few pixels may differ: the splash sweeps a line across it).
inline bool shows_picture(const Picture& p, const std::vector<uint8_t>& picture)
{
    if (p.scale <= 0 || picture.size() != 320 * 240)
        return false;
    int seen[256];
    uint32_t colour[256];
    for (int i = 0; i < 256; i++)
        seen[i] = 0;
    int samples = 0, conflicts = 0, indexes = 0;
    for (int y = 1; y < 240; y += 4)
        for (int x = 1; x < 320; x += 4)
        {
            const uint8_t* c = p.at(x, y);
            const uint32_t rgb = (uint32_t)c[0] << 16 | (uint32_t)c[1] << 8 | c[2];
            const int index = picture[y * 320 + x];
            samples++;
            if (!seen[index])
            {
                for (int j = 0; j < 256; j++)
                    if (seen[j] && colour[j] == rgb)
                        conflicts++;
                seen[index] = 1;
                colour[index] = rgb;
                indexes++;
            }
            else if (colour[index] != rgb)
                conflicts++;
        }
    return indexes >= 8 && conflicts * 50 < samples;
}
