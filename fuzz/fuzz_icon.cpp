// The window icon: a refused file hands back no pixels; a loaded one hands
// back width x height RGBA pixels, each of them readable.
#include "fuzz/fuzz_support.h"
#include "platform/video.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_enter_temp_folder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_write_file("Vrnx.ico", data, size);
    uint8_t sentinel = 0;
    uint8_t* px = &sentinel; // must come back null on a refusal
    int w = -1, h = -1;
    if (!platfrm_load_icon("Vrnx.ico", &px, &w, &h))
    {
        FUZZ_CHECK(px == nullptr);
        return 0;
    }
    FUZZ_CHECK(px != nullptr);
    FUZZ_CHECK(w >= 1 && w <= 256 && h >= 1 && h <= 256);
    unsigned sum = 0;
    for (size_t i = 0; i < (size_t)w * (size_t)h * 4; i++)
        sum += px[i];
    FUZZ_CHECK(sum <= 255u * 4u * 256u * 256u);
    free(px);
    return 0;
}
