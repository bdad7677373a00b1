// Sound files: a refused file leaves the record all zero; a loaded one is
// 8-bit mono PCM whose every sample byte can be read.
#include <string.h>

#include "fuzz/fuzz_support.h"
#include "platform/wav.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_enter_temp_folder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_write_file("ASSTS/FUZZ.WAV", data, size);
    WavSample s;
    memset(&s, 0xA5, sizeof(s));
    if (!wav_load("ASSTS\\fuzz.wav", &s))
    {
        static const WavSample zero = {};
        FUZZ_CHECK(memcmp(&s, &zero, sizeof(s)) == 0);
        return 0;
    }
    FUZZ_CHECK(s.audio_format == 1 && s.channels == 1 && s.bits_per_sample == 8);
    FUZZ_CHECK(s.sample_rate != 0);
    FUZZ_CHECK(s.data && s.length == s.data_size && s.length > 0);
    FUZZ_CHECK(s.length <= size - 44); // at least the RIFF, fmt and data headers come first
    // The mixer reads every sample: so does this, under AddressSanitizer.
    unsigned sum = 0;
    for (uint32_t i = 0; i < s.length; i++)
        sum += s.data[i];
    FUZZ_CHECK(sum <= 255u * s.length);
    free(s.data);
    return 0;
}
