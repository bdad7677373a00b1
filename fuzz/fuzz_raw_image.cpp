// The headerless pictures: the same file read at every size the game asks
// for. A picture loads exactly when the file holds width x height bytes, and
// then holds the file's first bytes; otherwise the record stays empty.
#include <string.h>

#include "fuzz/fuzz_support.h"
#include "platform/raw_image.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_enter_temp_folder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_write_file("ASSTS/KVDB/FUZZ.RAW", data, size);
    for (int i = 0; i < RAW_IMAGE_COUNT; i++)
    {
        const RawImageFile* file = &g_raw_image_files[i];
        size_t need = (size_t)file->width * (size_t)file->height;
        RawImage img;
        int ok = load_raw_image(&img, "FUZZ.RAW", file->width, file->height);
        FUZZ_CHECK(ok == (size >= need ? 1 : 0));
        if (ok)
        {
            FUZZ_CHECK(img.width == file->width && img.height == file->height);
            FUZZ_CHECK(memcmp(img.pixels, data, need) == 0);
        }
        else
            FUZZ_CHECK(!img.pixels && img.width == 0 && img.height == 0);
        raw_image_free(&img);
    }
    return 0;
}
