// wav.h -- the game's sound files.
//
// Every sound is 8-bit unsigned mono PCM (128 is silence), so one byte is one
// sample. wav_load walks the RIFF chunks, keeps the header fields the mixer
// and the sound bank read, and reads the sample bytes into a block the record
// owns: the owner releases it with free().
#pragma once

#include <stdint.h>

struct WavSample
{
    char riff_tag[4]; // "RIFF"
    uint32_t riff_size;
    char wave_tag[4];  // "WAVE"
    char fmt_tag[4];   // "fmt "
    uint32_t fmt_size; // always stored as 16
    uint16_t audio_format;
    uint16_t channels;
    uint32_t sample_rate; // Hz; the mixer steps through the sample at this rate
    uint32_t byte_rate;
    uint16_t block_align;
    uint16_t bits_per_sample;
    char data_tag[4]; // "data"
    uint32_t data_size;
    uint8_t* data;   // malloc'd, owned by whoever holds the record
    uint32_t length; // samples, equal to data_size
};

// Loads an 8-bit mono PCM file (backslashes and any letter case in the path
// are fine). 1 on success; 0 with the record zeroed on any failure. Quiet,
// but for a file passed over as no sound (a pipe, a folder, a device, over
// 64 MB), which is logged.
int wav_load(const char* path, WavSample* sample);
