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
#include "tests/display_hold.h"
#include "tests/game_folder.h"
#include "tests/platform/wave_output.h"
#include "tests/platform/window_support.h"

// A folder for the wave file that does not exist, in NAME in the test's own
// folder: with it no sound device opens.
inline std::string missing_sound_folder(const char* name)
{
    std::string dir = std::string(game_folder_home()) + "/" + name;
    std::filesystem::create_directories(dir);
    return dir + "/missing";
}

// Starts the engine on a 320 x 240 canvas; its start-up log goes to *out.
inline void start_engine(std::string* out)
{
    ASSERT_TRUE(display_held());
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
