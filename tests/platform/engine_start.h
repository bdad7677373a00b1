// engine_start.h -- the engine brought up in a test on the game's own window
// settings and no sound device, for tests of what start-up loads and clears.
#pragma once
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/engine.h"
#include "platform/video.h"
#include "tests/game_folder.h"
#include "tests/platform/window_support.h"

// OpenAL's wave backend pointed at a folder that does not exist: no device.
// The configuration lies in NAME in the test's own folder.
inline void no_sound_device(const char* name)
{
    std::string dir = std::string(game_folder_home()) + "/" + name;
    std::filesystem::create_directories(dir);
    std::string conf = dir + "/wave.conf";
    FILE* f = fopen(conf.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "[general]\ndrivers = wave\n[wave]\nfile = %s/missing/out.wav\n", dir.c_str());
    fclose(f);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
}

// Starts the engine on a 320 x 240 canvas; its start-up log goes to *out.
inline void start_engine(std::string* out)
{
    platfrm_set_resolution(320, 240);
    EngineConfig c = {};
    c.title = "Vornex - KORVELL (Win64)";
    c.palette_path = "ASSTS\\PAL\\DARURO.PAL";
    c.flags = 0x87;
    c.reserved_count = 1;
    testing::internal::CaptureStdout();
    int up = engine_init(&c);
    *out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(up, 1) << *out;
    pin_gl_driver_modules();
}
