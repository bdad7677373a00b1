// Whole-file reads and writes for the save-slot tests, and the FNV-1a sum
// an editor of a slot file would recompute to make a change pass.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>

#include "platform/hash.h"

#include <vector>

static inline std::vector<uint8_t> read_all(const char* path)
{
    std::vector<uint8_t> data;
    FILE* f = fopen(path, "rb");
    if (!f)
        return data;
    uint8_t buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        data.insert(data.end(), buf, buf + n);
    fclose(f);
    return data;
}

static inline void write_all(const char* path, const std::vector<uint8_t>& data)
{
    FILE* f = fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    if (!data.empty())
        fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

static inline uint32_t fnv(const uint8_t* p, size_t n)
{
    return hash_fnv1a(p, n);
}
