// gamecontrollerdb.txt: the pad start-up reads the file beside the game and
// hands its text, ended at its first NUL, to GLFW's mapping parser exactly
// once (an empty file not at all). GLFW needs an X display: run.sh starts
// Xvfb for this target when none is set.
#include <GLFW/glfw3.h>
#include <string.h>

#include "fuzz/fuzz_support.h"
#include "platform/gamepad.h"

static const uint8_t* s_data;
static size_t s_size;
static int s_calls;

static int window_ready(void)
{
    return 1;
}
static int no_gamepad(int)
{
    return 0;
}
static int no_state(int, PadReading*)
{
    return 0;
}
static const char* no_name(int)
{
    return nullptr;
}
static void no_callback(void (*)(int, int)) {}

// Checks what reaches the parser, then parses it.
static int update_mappings(const char* text)
{
    s_calls++;
    const void* nul = memchr(s_data, 0, s_size);
    size_t len = nul ? (size_t)((const uint8_t*)nul - s_data) : s_size;
    FUZZ_CHECK(strlen(text) == len && memcmp(text, s_data, len) == 0);
    return glfwUpdateGamepadMappings(text) == GLFW_TRUE;
}

static const PadBackend BACKEND = {window_ready, no_gamepad,      no_state,
                                   no_name,      update_mappings, no_callback};

// GLFW reports every refused mapping line; only a failed start is told.
static char s_glfw_error[256];

static void glfw_error(int code, const char* text)
{
    snprintf(s_glfw_error, sizeof(s_glfw_error), "GLFW error 0x%x: %s", code, text);
}

static void start_glfw(void)
{
    if (glfwInit())
        return;
    fprintf(stderr, "%s\n", s_glfw_error);
    fuzz_fail("glfwInit (no X display?)", __FILE__, __LINE__);
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    glfwSetErrorCallback(glfw_error);
    fuzz_enter_temp_folder(argc, argv);
    // The log line of every input, unread, would only slow the run.
    if (!freopen("/dev/null", "w", stdout))
        fuzz_fail("stdout", __FILE__, __LINE__);
    start_glfw();
    pad_set_backend(&BACKEND);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_write_file("gamecontrollerdb.txt", data, size);
    s_data = data;
    s_size = size;
    s_calls = 0;
    pad_shutdown(); // the mappings are loaded once per run: start a new one
    pad_init();
    FUZZ_CHECK(s_calls == (size > 0 ? 1 : 0));
    return 0;
}
