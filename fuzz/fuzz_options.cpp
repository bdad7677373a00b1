// The options file: a refused file leaves the defaults; a taken one holds
// volumes of 0..100 and one of the four match lengths, and is applied.
// Each input is tried as it is and once more with its hash made right.
#include <string.h>

#include "fuzz/fuzz_support.h"
#include "platform/hash.h"
#include "platform/le_bytes.h"
#include "shell/options.h"
#include "shell/shell_state.h"
#include "world/career_save.h"

#include <vector>

static std::vector<uint8_t> s_sealed;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_enter_temp_folder(argc, argv);
    return 0;
}

static void try_options(const uint8_t* data, size_t size)
{
    fuzz_write_file(OPTIONS_PATH, data, size);
    memset(&g_options, 0x5A, sizeof(g_options));
    if (!options_load())
    {
        OptionsRecord defaults;
        options_defaults(&defaults);
        FUZZ_CHECK(memcmp(&g_options, &defaults, sizeof(defaults)) == 0);
        return;
    }
    FUZZ_CHECK(g_options.music_volume >= 0 && g_options.music_volume <= 100);
    FUZZ_CHECK(g_options.effects_volume >= 0 && g_options.effects_volume <= 100);
    int32_t m = g_options.match_minutes;
    FUZZ_CHECK(m == 3 || m == 5 || m == 7 || m == 10);
    apply_options();
    FUZZ_CHECK(g_sfx_gain >= 0.0f && g_sfx_gain <= 1.0f);
    FUZZ_CHECK(g_music_gain >= 0.0f && g_music_gain <= 1.0f);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try_options(data, size);

    // The same file with its hash made right; what follows the 44 bytes stays.
    if (size < OPTIONS_BYTES)
        return 0;
    s_sealed.assign(data, data + size);
    uint8_t* f = s_sealed.data();
    le_write_u32(f + 8, hash_fnv1a(f + 12, OPTIONS_BYTES - 12));
    if (memcmp(f + 8, data + 8, 4) != 0)
        try_options(f, size);
    return 0;
}
