// fuzz_texture_forms.h -- the texture targets' own record of the file sizes
// that load: each target writes its table from the folder's side table, so a
// change to the engine's table shows as a finding.
#pragma once

#include <stddef.h>
#include <stdint.h>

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
