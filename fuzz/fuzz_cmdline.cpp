// The command line and the start-size variables: the input is NUL-separated
// pieces, the first two the values of VRNX_RES and VORNEX_RES (an empty one
// leaves the variable unset), the rest the program's arguments. The
// program's own switches stay in their ranges with a terminated log path,
// the trailer options give a known scene and a terminated caption, a start
// size is positive or not taken at all, and every argument read as a number
// agrees with a 64-bit reading of it.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/text_number.h"
#include "platform/video.h"
#include "shell/cmdline.h"
#include "shell/trailer.h"

#define MAX_ARGS 64

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_enter_temp_folder(argc, argv);
    // The trailer's usage text goes to standard output; libFuzzer's own
    // lines go to standard error.
    if (!freopen("/dev/null", "w", stdout))
        return 0;
    return 0;
}

// The number checked against strtoll, which reads the same digits with a
// far wider range.
static void check_number(const char* text)
{
    int32_t value;
    const char* end;
    const int r = text_read_i32(text, &value, &end);
    errno = 0;
    char* ref_end;
    const long long ref = strtoll(text, &ref_end, 10);
    const int ref_range = errno == ERANGE;
    FUZZ_CHECK(end >= text && end <= text + strlen(text));
    if (r == TEXT_NUMBER_NONE)
    {
        FUZZ_CHECK(value == 0 && end == text && ref_end == text);
        return;
    }
    FUZZ_CHECK(end == ref_end);
    if (r == TEXT_NUMBER_OK)
        FUZZ_CHECK(!ref_range && ref == value);
    else
        FUZZ_CHECK(r == TEXT_NUMBER_OVERFLOW && (ref_range || ref < INT32_MIN || ref > INT32_MAX) &&
                   value == (ref < 0 ? INT32_MIN : INT32_MAX));
}

// "NAME=value" texts of our own handed to putenv: setenv would keep a copy
// of every value ever set, and a run sets millions.
#define VARIABLE_CHARS 4096
static char s_vrnx_res[VARIABLE_CHARS + 16];
static char s_vornex_res[VARIABLE_CHARS + 16];

static void set_variable(char* entry, const char* name, const std::string& value)
{
    if (value.empty())
    {
        unsetenv(name);
        return;
    }
    snprintf(entry, VARIABLE_CHARS + 16, "%s=%.*s", name, VARIABLE_CHARS, value.c_str());
    putenv(entry);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < size; i++)
    {
        if (data[i] == 0)
        {
            if (pieces.size() == MAX_ARGS + 2)
                break;
            pieces.emplace_back();
        }
        else
            pieces.back().push_back((char)data[i]);
    }
    while (pieces.size() < 2)
        pieces.emplace_back();

    std::vector<char*> argv;
    static char program[] = "korvell";
    argv.push_back(program);
    std::string line = program;
    for (size_t i = 2; i < pieces.size(); i++)
    {
        argv.push_back(&pieces[i][0]);
        line += " " + pieces[i];
    }
    const int argc = (int)argv.size();
    argv.push_back(nullptr);

    shell_parse_command_line(argc, argv.data());
    FUZZ_CHECK(g_benchmark_mode == 0 || g_benchmark_mode == 1);
    FUZZ_CHECK(g_bench_frames >= 30 && g_bench_frames <= 2048);
    FUZZ_CHECK(g_benchmark_mode || g_bench_frames == 300);
    FUZZ_CHECK(g_bench_weather >= 0 && g_bench_weather <= 3);
    FUZZ_CHECK(fuzz_text_ended(g_bench_log_path, sizeof(g_bench_log_path)));
    FUZZ_CHECK(g_no_light + g_no_jit + g_low_ram <= 3 && g_no_light >= 0 && g_no_jit >= 0 &&
               g_low_ram >= 0);

    TrailerConfig trailer;
    memset(&trailer, 0x5A, sizeof(trailer));
    const int32_t enabled = parse_trailer_options(&trailer, argc, argv.data());
    FUZZ_CHECK(enabled == trailer.enabled && (enabled == 0 || enabled == 1));
    FUZZ_CHECK(enabled ? trailer.scene >= 1 && trailer.scene <= 3 : trailer.scene == 0);
    FUZZ_CHECK(!trailer.full_reel || trailer.loop);
    FUZZ_CHECK(trailer.ground_truth == 0 || trailer.ground_truth == 1);
    FUZZ_CHECK(fuzz_text_ended(trailer.caption, sizeof(trailer.caption)));

    set_variable(s_vrnx_res, "VRNX_RES", pieces[0]);
    set_variable(s_vornex_res, "VORNEX_RES", pieces[1]);
    platfrm_set_command_line(line.c_str());
    g_video.size_chosen = 0;
    g_canvas_width = 320;
    g_canvas_height = 240;
    platfrm_parse_resolution();
    if (g_video.size_chosen)
        FUZZ_CHECK(g_canvas_width > 0 && g_canvas_height > 0);
    else
        FUZZ_CHECK(g_canvas_width == 320 && g_canvas_height == 240);

    for (const std::string& p : pieces)
        check_number(p.c_str());
    return 0;
}
