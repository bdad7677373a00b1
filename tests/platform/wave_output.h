// wave_output.h -- OpenAL's wave-file backend as the tests' sound device.
//
// OpenAL reads its configuration once per process, at its first call, so a
// configuration written by a later test is never read. Every test of a
// program therefore shares one, in the program's game folder, and what a
// test chooses is where its wave file goes: the configured file lies in a
// folder that is a link, pointed by the test at a folder of its own (the
// device writes there) or at one that does not exist (no device opens).
// The device opens the file when it opens, so the link is read then.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/game_folder.h"

// 22050 Hz, 16-bit stereo, no dither and no limiter: the file holds exactly
// what the feeder queued.
inline std::string wave_output_config(void)
{
    const std::string dir = std::string(game_folder_home()) + "/openal";
    const std::string conf = dir + "/alsoft.conf";
    std::filesystem::create_directories(dir);
    FILE* f = fopen(conf.c_str(), "w");
    EXPECT_NE(f, nullptr) << conf;
    if (f)
    {
        fprintf(f,
                "[general]\ndrivers = wave\nfrequency = 22050\nchannels = stereo\n"
                "sample-type = int16\ndither = false\noutput-limiter = false\n"
                "[wave]\nfile = %s/out/out.wav\n",
                dir.c_str());
        fclose(f);
    }
    return conf;
}

// Points the device's wave file at FOLDER/out.wav (a folder that does not
// exist: no device) and OpenAL at the shared configuration. Left as it is.
inline void wave_output_to(const std::string& folder)
{
    const std::string conf = wave_output_config();
    const std::string link = std::string(game_folder_home()) + "/openal/out";
    unlink(link.c_str());
    EXPECT_EQ(symlink(folder.c_str(), link.c_str()), 0) << link;
    setenv("ALSOFT_CONF", conf.c_str(), 1);
}

// wave_output_to for the length of a test: afterwards no folder is chosen
// and ALSOFT_CONF is as it was.
class WaveOutput
{
    std::string folder_;
    std::string saved_conf_;
    bool had_conf_;

  public:
    explicit WaveOutput(const std::string& folder) : folder_(folder)
    {
        const char* conf = getenv("ALSOFT_CONF");
        had_conf_ = conf != nullptr;
        if (conf)
            saved_conf_ = conf;
        wave_output_to(folder);
    }
    ~WaveOutput()
    {
        unlink((std::string(game_folder_home()) + "/openal/out").c_str());
        if (had_conf_)
            setenv("ALSOFT_CONF", saved_conf_.c_str(), 1);
        else
            unsetenv("ALSOFT_CONF");
    }
    WaveOutput(const WaveOutput&) = delete;
    WaveOutput& operator=(const WaveOutput&) = delete;

    // The file the device writes.
    std::string file() const
    {
        return folder_ + "/out.wav";
    }
};
