// The program's own switches: each option, its value, clamps and bad numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/cmdline.h"

struct Switches
{
    int bench, frames, weather, hour, home, away;
    std::string out;
    int no_light, no_jit, low_ram;
};

static Switches parse(std::vector<std::string> args)
{
    std::vector<char*> argv;
    static char program[] = "korvell";
    argv.push_back(program);
    for (auto& a : args)
        argv.push_back(a.data());
    shell_parse_command_line((int)argv.size(), argv.data());
    return Switches{g_benchmark_mode, g_bench_frames,   g_bench_weather, g_bench_hour, g_bench_home,
                    g_bench_away,     g_bench_log_path, g_no_light,      g_no_jit,     g_low_ram};
}

TEST(CommandLine, DefaultsWithoutArguments)
{
    Switches s = parse({});
    EXPECT_EQ(s.bench, 0);
    EXPECT_EQ(s.frames, 300);
    EXPECT_EQ(s.weather, 0);
    EXPECT_EQ(s.hour, 15);
    EXPECT_EQ(s.home, -1);
    EXPECT_EQ(s.away, -1);
    EXPECT_EQ(s.out, "KV_BENCH.LOG");
    EXPECT_EQ(s.no_light + s.no_jit + s.low_ram, 0);
}

TEST(CommandLine, BenchFramesAreClampedAndOnlyDigitsAreTaken)
{
    struct Case
    {
        std::vector<std::string> args;
        int bench, frames, weather;
    } cases[] = {
        {{"-bench"}, 1, 300, 0},
        {{"--bench"}, 1, 300, 0},
        {{"-bench", "10"}, 1, 30, 0},
        {{"-bench", "5000"}, 1, 2048, 0},
        {{"-bench", "600"}, 1, 600, 0},
        {{"-bench", "-weather", "snow"}, 1, 300, 2}, // the next option is still read
        {{"-BENCH", "600"}, 0, 300, 0},              // exact letters only
        {{"-benchmark"}, 0, 300, 0},
    };
    for (auto& c : cases)
    {
        Switches s = parse(c.args);
        EXPECT_EQ(s.bench, c.bench) << c.args[0];
        EXPECT_EQ(s.frames, c.frames) << c.args[0];
        EXPECT_EQ(s.weather, c.weather) << c.args[0];
    }
}

TEST(CommandLine, WeatherWordsAlwaysConsumeTheirValue)
{
    struct Case
    {
        std::vector<std::string> args;
        int weather;
        int low_ram;
    } cases[] = {
        {{"-weather", "rainy"}, 1, 0},
        {{"-weather", "rain"}, 1, 0},
        {{"-weather", "snowy"}, 2, 0},
        {{"-weather", "snow"}, 2, 0},
        {{"-weather", "hot"}, 3, 0},
        {{"-weather", "clear"}, 0, 0},
        {{"-weather", "fog"}, 0, 0},
        {{"-weather", "Rain"}, 0, 0},
        // An unknown word is still the weather's, not the next switch.
        {{"-weather", "-lowram"}, 0, 0},
        // The last argument with no value changes nothing.
        {{"-lowram", "-weather"}, 0, 1},
    };
    for (auto& c : cases)
    {
        Switches s = parse(c.args);
        EXPECT_EQ(s.weather, c.weather) << c.args[1];
        EXPECT_EQ(s.low_ram, c.low_ram) << c.args[1];
    }
}

TEST(CommandLine, NumbersForHourAndClubs)
{
    Switches s = parse({"-hour", "21", "-home", "12", "-away", "7"});
    EXPECT_EQ(s.hour, 21);
    EXPECT_EQ(s.home, 12);
    EXPECT_EQ(s.away, 7);

    // A club that is not a whole number counts as absent, like a negative
    // one, so the benchmark falls back to the pickers' clubs.
    struct Case
    {
        const char* value;
        int club;
    } cases[] = {{"x", -1},  {"", -1},  {"12abc", -1}, {"99999999999", -1},
                 {"-3", -3}, {"+4", 4}, {"0", 0}};
    for (auto& c : cases)
    {
        s = parse({"-home", c.value, "-away", c.value});
        EXPECT_EQ(s.home, c.club) << c.value;
        EXPECT_EQ(s.away, c.club) << c.value;
    }
    // The value is consumed even when it looks like a switch.
    s = parse({"-home", "-nolight"});
    EXPECT_EQ(s.home, -1);
    EXPECT_EQ(s.no_light, 0);
    // Last argument: nothing.
    s = parse({"-hour"});
    EXPECT_EQ(s.hour, 15);
}

TEST(CommandLine, OutPathLongerThan63CharactersIsRefusedNotCut)
{
    Switches s = parse({"-out", std::string(63, 'p')});
    EXPECT_EQ(s.out, std::string(63, 'p'));
    s = parse({"-out", "bench/run1.log"});
    EXPECT_EQ(s.out, "bench/run1.log");

    // Cutting it would write the report to some other file: no log at all,
    // and the run says why.
    for (size_t length : {64, 100})
    {
        testing::internal::CaptureStdout();
        s = parse({"-out", std::string(length, 'p'), "-nolight"});
        std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(s.out, "") << length;
        EXPECT_EQ(s.no_light, 1) << "the path is still consumed";
        EXPECT_NE(said.find("-out"), std::string::npos) << said;
        EXPECT_NE(said.find("standard output only"), std::string::npos) << said;
    }
}

TEST(CommandLine, FlagsInBothSpellingsAndUnknownArgumentsIgnored)
{
    Switches s = parse({"-nolight", "--nojit", "-lowram", "trailer", "/whatever"});
    EXPECT_EQ(s.no_light, 1);
    EXPECT_EQ(s.no_jit, 1);
    EXPECT_EQ(s.low_ram, 1);
    s = parse({"--nolight", "-nojit", "--lowram"});
    EXPECT_EQ(s.no_light + s.no_jit + s.low_ram, 3);
    s = parse({"-NOLIGHT", "-nolight2"});
    EXPECT_EQ(s.no_light, 0);
}
