// cmdline.cpp -- the program's own start-up switches.
#include "shell/cmdline.h"

#include <stdio.h>
#include <string.h>

#include "platform/clamp.h"
#include "platform/text_number.h"

// Reads the start-up switches into globals that the rest of the program uses: benchmark mode and
// frame count, weather, kickoff hour, home and away clubs, report path, and the lighting, JIT and
// low-RAM switches. shell_parse_command_line first resets each global to the same default as its
// initializer, so a second call starts fresh. It then walks argv once, and each value-taking
// option consumes the argument after it. shell_option_takes_value repeats those consumption rules
// so that other argv readers skip the same values, so the two must change together.
int32_t g_benchmark_mode;
int32_t g_bench_frames = 300;
int32_t g_bench_weather;
int32_t g_bench_hour = 15;
int32_t g_bench_home = -1;
int32_t g_bench_away = -1;
char g_bench_log_path[BENCH_LOG_PATH_CHARS] = "KV_BENCH.LOG";
int32_t g_no_light;
int32_t g_no_jit;
int32_t g_low_ram;

static int is_option(const char* arg, const char* a, const char* b)
{
    // b may be null for a switch with only one spelling.
    return strcmp(arg, a) == 0 || (b && strcmp(arg, b) == 0);
}

// A club index given on the command line. Anything that is not a whole
// number counts as absent (-1), so "-home x" does not quietly pick club 0.
static int32_t club_argument(const char* text)
{
    // The first character must be a sign or a digit; anything else gives -1 without being parsed.
    if (text[0] != '+' && text[0] != '-' && (text[0] < '0' || text[0] > '9'))
        return -1;
    int32_t value;
    const char* end;
    // The whole string must be consumed: "12x" stops at 'x' and so yields -1, not 12.
    if (text_read_i32(text, &value, &end) != TEXT_NUMBER_OK || *end != 0)
        return -1;
    return value;
}

// A number as atoi reads it, except that one beyond the int32 range is held
// at its end instead of wrapping into some other value.
static int32_t number_argument(const char* text)
{
    int32_t value;
    text_read_i32(text, &value, NULL);
    return value;
}

static int32_t weather_argument(const char* text)
{
    if (strcmp(text, "rainy") == 0 || strcmp(text, "rain") == 0)
        return 1;
    if (strcmp(text, "snowy") == 0 || strcmp(text, "snow") == 0)
        return 2;
    if (strcmp(text, "hot") == 0)
        return 3;
    // Any other word, a number included, selects weather 0.
    return 0;
}

void shell_parse_command_line(int argc, char** argv)
{
    g_benchmark_mode = 0;
    g_bench_frames = 300;
    g_bench_weather = 0;
    g_bench_hour = 15;
    g_bench_home = -1;
    g_bench_away = -1;
    strcpy(g_bench_log_path, "KV_BENCH.LOG");
    g_no_light = 0;
    g_no_jit = 0;
    g_low_ram = 0;

    for (int i = 1; i < argc; i++)
    {
        const char* arg = argv[i];
        // The possible value is looked up first and is null for the last argument, so a value
        // option placed last keeps its default.
        const char* next = i + 1 < argc ? argv[i + 1] : NULL;
        if (!arg)
            continue;
        if (is_option(arg, "-bench", "--bench"))
        {
            g_benchmark_mode = 1;
            // Only a value that starts with a digit is taken as the frame count, so "-bench
            // -nolight" keeps 300 frames and still reads -nolight as its own switch.
            if (next && next[0] >= '0' && next[0] <= '9')
            {
                // Held to 30..2048: "-bench 5000" gives 2048 and "-bench 10" gives 30.
                g_bench_frames = clamp_i32(number_argument(next), 30, 2048);
                i++;
            }
        }
        else if (is_option(arg, "-weather", NULL))
        {
            if (next)
            {
                g_bench_weather = weather_argument(next);
                i++;
            }
        }
        else if (is_option(arg, "-hour", NULL))
        {
            if (next)
            {
                g_bench_hour = number_argument(next);
                i++;
            }
        }
        else if (is_option(arg, "-home", NULL))
        {
            if (next)
            {
                g_bench_home = club_argument(next);
                i++;
            }
        }
        else if (is_option(arg, "-away", NULL))
        {
            if (next)
            {
                g_bench_away = club_argument(next);
                i++;
            }
        }
        else if (is_option(arg, "-out", NULL))
        {
            if (next)
            {
                // A path that does not fit is refused, never cut short into
                // the name of some other file.
                if (strlen(next) < BENCH_LOG_PATH_CHARS)
                    strcpy(g_bench_log_path, next);
                else
                {
                    // An empty path leaves the report on standard output only.
                    g_bench_log_path[0] = 0;
                    fprintf(stderr,
                            "-out: the path is longer than %d characters; the report goes to "
                            "standard output only\n",
                            BENCH_LOG_PATH_CHARS - 1);
                }
                i++;
            }
        }
        else if (is_option(arg, "-nolight", "--nolight"))
            g_no_light = 1;
        else if (is_option(arg, "-nojit", "--nojit"))
            g_no_jit = 1;
        else if (is_option(arg, "-lowram", "--lowram"))
            g_low_ram = 1;
    }
}

int shell_option_takes_value(const char* arg, const char* next)
{
    if (!arg || !next)
        return 0;
    if (is_option(arg, "-bench", "--bench"))
        return next[0] >= '0' && next[0] <= '9';
    return is_option(arg, "-weather", NULL) || is_option(arg, "-hour", NULL) ||
           is_option(arg, "-home", NULL) || is_option(arg, "-away", NULL) ||
           is_option(arg, "-out", NULL);
}
