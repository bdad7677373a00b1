// data3d_fixture.h -- every test of the 3D data loaders runs in a fresh
// folder of its own (run/ASSTS/...), with every texture table, normal map
// and material emptied before and after, and the log captured.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "render3d/materials.h"
#include "render3d/terrain.h"
#include "render3d/textures.h"
#include "tests/presentation/temp_dir.h"

typedef std::vector<uint8_t> Bytes;

inline void data3d_reset_all()
{
    tex_free_all();
    for (int i = 0; i < MATERIAL_SLOTS; i++)
    {
        free(g_material_names[i]);
        mat_reset_slot(i);
    }
}

// size bytes of a pattern no loader could invent: byte i = (i x 131 + seed) mod 256.
inline Bytes pattern_bytes(size_t size, int seed = 0)
{
    Bytes b(size);
    for (size_t i = 0; i < size; i++)
        b[i] = (uint8_t)((i * 131 + (size_t)seed) & 255);
    return b;
}

inline void write_bytes(const std::string& rel, const Bytes& b)
{
    std::filesystem::path p(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f.write((const char*)b.data(), (std::streamsize)b.size());
}

inline void write_text(const std::string& rel, const std::string& text)
{
    write_bytes(rel, Bytes(text.begin(), text.end()));
}

inline Bytes read_bytes(const std::string& rel)
{
    std::ifstream f(rel, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A slot filled by hand, as a loaded texture would be.
inline void fill_slot_by_hand(TextureSlot* s, const char* name, uint32_t side,
                              const char* group = nullptr)
{
    s->pixels = (uint8_t*)calloc((size_t)side * side, 1);
    s->width = s->height = side;
    s->name = strdup(name);
    s->group = group ? strdup(group) : nullptr;
}

struct Data3dTest : ::testing::Test
{
    TempDir dir;
    bool capturing = false;

    void SetUp() override
    {
        ASSERT_FALSE(dir.root.empty());
        data3d_reset_all();
        testing::internal::CaptureStdout();
        console_reset("%s", "3d data test");
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override
    {
        // A capture still open here was cut short by a failed check, whose
        // message is in it: shown, not dropped.
        if (capturing)
            fputs(testing::internal::GetCapturedStdout().c_str(), stdout);
        data3d_reset_all();
    }
    void start_log()
    {
        testing::internal::CaptureStdout();
        capturing = true;
    }
    std::string log()
    {
        capturing = false;
        return testing::internal::GetCapturedStdout();
    }
};
