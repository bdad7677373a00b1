// video_globals.h -- the window's globals as a new process has them for the
// length of one test, and the inputs of the start size put back after it.
// Run together in one process, tests otherwise meet what an earlier one
// left: a chosen size, a long title, the RGBA path switched on, a palette.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "platform/gamepad.h"
#include "platform/palette.h"
#include "platform/video.h"

// Made before the window opens and gone after it is shut down: while the
// test runs, the window state, the canvas size and the palette are those of
// a new process; afterwards they are as they were before it.
struct FreshVideo
{
    VideoState video = g_video;
    int32_t width = g_canvas_width, height = g_canvas_height;
    Palette palette = g_palette;

    FreshVideo()
    {
        g_video = VideoState{};
        g_canvas_width = 320;
        g_canvas_height = 240;
        g_palette = Palette{};
    }
    ~FreshVideo()
    {
        // The window's start loads the pad mappings, and only the engine's
        // shutdown forgets them.
        pad_shutdown();
        g_video = video;
        g_canvas_width = width;
        g_canvas_height = height;
        g_palette = palette;
    }
    FreshVideo(const FreshVideo&) = delete;
    FreshVideo& operator=(const FreshVideo&) = delete;
};

// The size variables and the command line the start size is read from, put
// back at the end: the variables as they were, the command line as the
// process's own (what the game reads when none was set).
class StartSizeInputs
{
    struct Saved
    {
        const char* name;
        bool had;
        std::string value;
    } saved_[2] = {{"VRNX_RES", false, ""}, {"VORNEX_RES", false, ""}};

  public:
    StartSizeInputs()
    {
        for (Saved& s : saved_)
        {
            const char* v = getenv(s.name);
            s.had = v != nullptr;
            if (v)
                s.value = v;
        }
    }
    ~StartSizeInputs()
    {
        for (const Saved& s : saved_)
        {
            if (s.had)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
        std::string line;
        FILE* f = fopen("/proc/self/cmdline", "rb");
        if (f)
        {
            int c;
            while ((c = fgetc(f)) != EOF)
                line += c ? (char)c : ' ';
            fclose(f);
        }
        platfrm_set_command_line(line.c_str());
    }
    StartSizeInputs(const StartSizeInputs&) = delete;
    StartSizeInputs& operator=(const StartSizeInputs&) = delete;
};
