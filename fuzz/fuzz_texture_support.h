// fuzz_texture_support.h -- what the texture targets share: their own record
// of the file sizes that load (each target writes its table from the
// folder's side table, so a change to the engine's table shows as a
// finding), and the check that a loaded map samples safely anywhere.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "fuzz/fuzz_support.h"
#include "render3d/ray_sample.h"
#include "render3d/textures.h"

// A texture file size that loads, with the side it gives; two = two bytes a
// texel.
struct FuzzRawForm
{
    size_t size;
    uint32_t side;
    int two;
};

// The form of a file of size bytes in forms[0..count), or null.
static inline const FuzzRawForm* fuzz_raw_form(const FuzzRawForm* forms, size_t count, size_t size)
{
    for (size_t i = 0; i < count; i++)
        if (forms[i].size == size)
            return &forms[i];
    return nullptr;
}

// The shaders wrap any coordinate into the map: samples inside it and far
// outside it, nearest and bilinear, all read the map and give 0..1.
static inline void fuzz_check_samples(const TextureSlot* s)
{
    const float uvs[][2] = {{0, 0}, {0.999f, 0.999f}, {-0.001f, 1.5f}, {3.25f, -2.75f}};
    for (const auto& uv : uvs)
        for (int bilinear = 0; bilinear < 2; bilinear++)
        {
            float v =
                tex_sample_scalar(s->pixels, (int32_t)s->width, (int32_t)s->height, uv, bilinear);
            FUZZ_CHECK(v >= 0.0f && v <= 1.0f);
        }
}
