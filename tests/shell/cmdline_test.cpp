// The program's own switches: each option, its value, clamps and bad numbers.
#include <gtest/gtest.h>
#include <stdint.h>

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

// Numbers beyond the int32 range are held at its end, then clamped as any
// other: they never wrap into some small value.
TEST(CommandLine, NumbersBeyondTheIntegerRangeAreHeldNotWrapped)
{
    struct Case
    {
        std::vector<std::string> args;
        int frames, hour, home, away;
    } cases[] = {
        {{"-bench", "99999999999999999999"}, 2048, 15, -1, -1},
        {{"-bench", "2147483648"}, 2048, 15, -1, -1},
        {{"-bench", "4294967326"}, 2048, 15, -1, -1}, // 2^32 + 30
        {{"-bench", "2147483647"}, 2048, 15, -1, -1},
        {{"-bench", "0"}, 30, 15, -1, -1},
        {{"-bench", "45frames"}, 45, 15, -1, -1},
        {{"-hour", "99999999999999999999"}, 300, INT32_MAX, -1, -1},
        {{"-hour", "-99999999999999999999"}, 300, INT32_MIN, -1, -1},
        {{"-hour", "4294967311"}, 300, INT32_MAX, -1, -1}, // 2^32 + 15
        {{"-hour", "-2147483648"}, 300, INT32_MIN, -1, -1},
        {{"-hour", "-2147483649"}, 300, INT32_MIN, -1, -1},
        {{"-hour", "2147483647"}, 300, INT32_MAX, -1, -1},
        {{"-hour", "21h"}, 300, 21, -1, -1},
        {{"-hour", " 7"}, 300, 7, -1, -1},
        {{"-hour", "x"}, 300, 0, -1, -1},
        {{"-home", "4294967301", "-away", "2147483648"}, 300, 15, -1, -1}, // 2^32 + 5
        {{"-home", "2147483647", "-away", "-2147483648"}, 300, 15, INT32_MAX, INT32_MIN},
    };
    for (auto& c : cases)
    {
        Switches s = parse(c.args);
        EXPECT_EQ(s.frames, c.frames) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(s.hour, c.hour) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(s.home, c.home) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(s.away, c.away) << c.args[0] << " " << c.args[1];
    }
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
        testing::internal::CaptureStderr();
        s = parse({"-out", std::string(length, 'p'), "-nolight"});
        std::string said = testing::internal::GetCapturedStderr();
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
