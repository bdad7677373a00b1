// sound_files.h -- a fresh working folder with ASSTS/SOUND, and WAV files
// written into it, so the sound cache loads what each test made.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "platform/le_bytes.h"
#include "tests/presentation/temp_dir.h"

struct SoundFolder : TempDir
{
    SoundFolder()
    {
        std::filesystem::create_directories(run / "ASSTS" / "SOUND");
    }

    // A RIFF/WAVE file of the given format with n sample bytes.
    void write(const std::string& file, uint32_t n, uint16_t format = 1, uint16_t channels = 1,
               uint16_t bits = 8)
    {
        std::vector<uint8_t> b;
        auto u32 = [&](uint32_t v)
        {
            b.resize(b.size() + 4);
            le_write_u32(&b[b.size() - 4], v);
        };
        auto u16 = [&](uint16_t v)
        {
            b.resize(b.size() + 2);
            le_write_u16(&b[b.size() - 2], v);
        };
        auto tag = [&](const char* t)
        {
            for (int i = 0; i < 4; i++)
                b.push_back((uint8_t)t[i]);
        };
        tag("RIFF");
        u32(36 + n);
        tag("WAVE");
        tag("fmt ");
        u32(16);
        u16(format);
        u16(channels);
        u32(22050);
        u32(22050 * channels * bits / 8);
        u16((uint16_t)(channels * bits / 8));
        u16(bits);
        tag("data");
        u32(n);
        for (uint32_t i = 0; i < n; i++)
            b.push_back((uint8_t)(128 + (i % 32)));
        std::string path = (run / "ASSTS" / "SOUND" / file).string();
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        fwrite(b.data(), 1, b.size(), f);
        fclose(f);
    }
};
