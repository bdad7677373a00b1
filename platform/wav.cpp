// wav.cpp -- RIFF/WAVE loader for 8-bit mono PCM.
#include "platform/wav.h"

#include "platform/data_file.h"
#include "platform/le_bytes.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Effects and chants last seconds; the longest sounds are the looping menu
// tracks. 64 MB is 25 minutes of 8-bit mono at 44,100 Hz (50 at 22,050 Hz),
// far beyond any of them, and no file larger is read.
#define WAV_MAX_BYTES (64u << 20)

static int wav_read_at(FILE* f, int64_t pos, void* out, size_t size)
{
    if (fseeko(f, (off_t)pos, SEEK_SET) != 0)
        return 0;
    return fread(out, 1, size, f) == size;
}

static int wav_fail(FILE* f, WavSample* sample)
{
    if (f)
        fclose(f);
    free(sample->data);
    memset(sample, 0, sizeof(*sample));
    return 0;
}

int wav_load(const char* path, WavSample* sample)
{
    memset(sample, 0, sizeof(*sample));
    if (!path)
        return 0;
    uint64_t size_on_disk = 0;
    FILE* f = data_open_read(path, WAV_MAX_BYTES, &size_on_disk);
    if (!f)
        return 0;

    const int64_t file_size = (int64_t)size_on_disk;
    if (file_size <= 43)
        return wav_fail(f, sample);

    uint8_t head[12];
    if (!wav_read_at(f, 0, head, sizeof(head)))
        return wav_fail(f, sample);
    if (memcmp(head, "RIFF", 4) != 0 || memcmp(head + 8, "WAVE", 4) != 0)
        return wav_fail(f, sample);
    memcpy(sample->riff_tag, head, 4);
    sample->riff_size = le_read_u32(head + 4);
    memcpy(sample->wave_tag, head + 8, 4);

    // Chunk arithmetic in 64 bits: a size near 4 GB must end the walk, not wrap.
    int have_fmt = 0;
    int have_data = 0;
    int64_t data_start = 0;
    uint32_t data_size = 0;
    int64_t pos = 12;
    while (!(have_fmt && have_data))
    {
        uint8_t chunk[8];
        if (pos + 8 > file_size || !wav_read_at(f, pos, chunk, sizeof(chunk)))
            break;
        uint32_t size = le_read_u32(chunk + 4);
        if (!have_fmt && memcmp(chunk, "fmt ", 4) == 0 && size >= 16)
        {
            uint8_t fmt[16];
            have_fmt = 1;
            memcpy(sample->fmt_tag, chunk, 4);
            sample->fmt_size = 16;
            // A short body leaves the fields zero, so the format check fails.
            if (wav_read_at(f, pos + 8, fmt, sizeof(fmt)))
            {
                sample->audio_format = le_read_u16(fmt);
                sample->channels = le_read_u16(fmt + 2);
                sample->sample_rate = le_read_u32(fmt + 4);
                sample->byte_rate = le_read_u32(fmt + 8);
                sample->block_align = le_read_u16(fmt + 12);
                sample->bits_per_sample = le_read_u16(fmt + 14);
            }
        }
        else if (!have_data && memcmp(chunk, "data", 4) == 0 && size > 0)
        {
            have_data = 1;
            memcpy(sample->data_tag, chunk, 4);
            data_start = pos + 8;
            int64_t left = file_size - data_start;
            data_size = (int64_t)size < left ? size : (uint32_t)(left > 0 ? left : 0);
        }
        int64_t next = pos + 8 + (int64_t)size + (size & 1);
        if (next <= pos || next > file_size)
            break;
        pos = next;
    }

    if (!have_fmt || !have_data || data_size == 0)
        return wav_fail(f, sample);
    if (sample->audio_format != 1 || sample->channels != 1 || sample->bits_per_sample != 8 ||
        sample->sample_rate == 0)
        return wav_fail(f, sample);

    sample->data = (uint8_t*)malloc(data_size);
    if (!sample->data || !wav_read_at(f, data_start, sample->data, data_size))
        return wav_fail(f, sample);
    fclose(f);
    sample->data_size = data_size;
    sample->length = data_size;
    return 1;
}
