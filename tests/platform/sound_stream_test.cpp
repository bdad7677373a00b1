// The output stream end to end: OpenAL Soft's wave-file backend writes
// exactly what the feeder queues, so the file shows what a player would hear.
#include "platform/mixer.h"
#include "platform/sound_stream.h"
#include "platform/sys.h"
#include "platform/wav.h"
#include "tests/platform/wave_output.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

namespace
{

std::string make_temp_dir()
{
    char tmpl[] = "/tmp/korvell_soundXXXXXX";
    char* d = mkdtemp(tmpl);
    return d ? d : "";
}

void remove_dir(const std::string& dir)
{
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
}

// Waits for a condition the feeder brings about; the generous limit only
// turns a hang into a failure.
template <typename Cond> bool wait_for(Cond cond)
{
    uint64_t deadline = sys_time_us() + 20u * 1000u * 1000u;
    while (!cond())
    {
        if (sys_time_us() > deadline)
            return false;
        sys_sleep_ms(1);
    }
    return true;
}

int channel_active(int ch)
{
    mix_lock();
    int a = g_mix_channels[ch].active;
    mix_unlock();
    return a;
}

// The 16-bit stereo frames of the wave backend's output file.
std::vector<int16_t> read_output(const std::string& path)
{
    std::vector<int16_t> pcm;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return pcm;
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t got;
    while ((got = fread(buf, 1, sizeof(buf), f)) > 0)
        bytes.insert(bytes.end(), buf, buf + got);
    fclose(f);
    size_t pos = 12;
    while (pos + 8 <= bytes.size())
    {
        uint32_t size;
        memcpy(&size, &bytes[pos + 4], 4);
        if (memcmp(&bytes[pos], "data", 4) == 0)
        {
            size_t start = pos + 8;
            size_t n = bytes.size() - start;
            if (size != 0xFFFFFFFFu && size < n)
                n = size;
            pcm.resize(n / 2);
            memcpy(pcm.data(), &bytes[start], pcm.size() * 2);
            break;
        }
        pos += 8 + size + (size & 1);
    }
    return pcm;
}

void write_square_wav(const std::string& path)
{
    uint8_t head[44] = {'R', 'I', 'F', 'F', 0, 0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
                        ' ', 16,  0,   0,   0, 1, 0,   1,   0,   0x22, 0x56, 0,   0,   0x22, 0x56,
                        0,   0,   1,   0,   8, 0, 'd', 'a', 't', 'a',  64,   0,   0,   0};
    uint32_t riff = 36 + 64;
    memcpy(head + 4, &riff, 4);
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(head, 1, sizeof(head), f);
    for (int i = 0; i < 64; i++)
        fputc((i % 32) < 16 ? 0xFF : 0x00, f);
    fclose(f);
}

int16_t expect_out(uint8_t byte, int64_t gain)
{
    return (int16_t)(((int64_t)(byte * 256 - 32768) * gain) >> 16);
}

TEST(SoundStream, LoopingSquareWavePlaysBitExactWithoutGaps)
{
    std::string dir = make_temp_dir();
    ASSERT_FALSE(dir.empty());
    WaveOutput output(dir);
    const std::string out_path = output.file();

    std::string sq_path = dir + "/SQUARE.WAV";
    write_square_wav(sq_path);
    WavSample square;
    ASSERT_EQ(wav_load(sq_path.c_str(), &square), 1);
    ASSERT_EQ(square.length, 64u);

    // Rate 0 stands for 22050 Hz on both sides.
    ASSERT_EQ(sb_open(0), 1);
    ASSERT_EQ(mix_start(0), 1);

    mix_lock();
    ASSERT_EQ(mix_play(0, &square, nullptr, FX_ONE, 100 * FX_ONE, 1), 1);
    mix_set_2d(0);
    uint32_t started = mix_callback_count();
    mix_unlock();
    // About 0.15 s of the wave, counted in mixed blocks rather than time.
    ASSERT_TRUE(wait_for([&] { return mix_callback_count() >= started + 6; }));
    mix_stop(0);
    uint32_t stopped = mix_callback_count();
    // A block is mixed only while at most four are queued, so once five more
    // followed the fading one, the fade has been played and written.
    ASSERT_TRUE(
        wait_for([&] { return !channel_active(0) && mix_callback_count() >= stopped + 7; }));
    sb_close();
    EXPECT_EQ(sb_is_active(), 0);
    free(square.data);

    std::vector<int16_t> pcm = read_output(out_path);
    size_t frames = pcm.size() / 2;
    ASSERT_GT(frames, 4096u);
    size_t onset = 0;
    while (onset < frames && pcm[2 * onset] == 0 && pcm[2 * onset + 1] == 0)
        onset++;
    ASSERT_LT(onset, frames) << "nothing was heard";

    // The wave, ramping in over 64 frames, with no frame missing or changed
    // until the block in which it was stopped.
    size_t k = 0;
    for (; onset + k < frames; k++)
    {
        int64_t gain = k < 64 ? 32768 * (int64_t)(k + 1) / 64 : 32768;
        uint8_t byte = (k % 32) < 16 ? 0xFF : 0x00;
        int16_t v = expect_out(byte, gain);
        if (pcm[2 * (onset + k)] != v || pcm[2 * (onset + k) + 1] != v)
            break;
    }
    EXPECT_GE(k, 5u * 512u) << "the wave broke off early";
    EXPECT_EQ(k % 512, 0u) << "a gap or a changed sample at frame " << k;

    // Then the 128-frame fade, and silence to the end of the file.
    size_t tail = onset + k + 127;
    ASSERT_LE(tail, frames) << "the fade was cut off";
    for (size_t j = 0; j < 127; j++)
    {
        uint8_t byte = ((k + j) % 32) < 16 ? 0xFF : 0x00;
        int16_t v = expect_out(byte, 32768 - 256 * (int64_t)(j + 1));
        ASSERT_EQ(pcm[2 * (onset + k + j)], v) << "fade frame " << j;
        ASSERT_EQ(pcm[2 * (onset + k + j) + 1], v) << "fade frame " << j;
    }
    for (size_t i = tail; i < frames; i++)
        ASSERT_EQ(pcm[2 * i] | pcm[2 * i + 1], 0) << "sound after the fade at frame " << i;

    remove_dir(dir);
}

TEST(SoundStream, MissingOutputFolderMeansNoSoundAndSilentMixer)
{
    std::string dir = make_temp_dir();
    ASSERT_FALSE(dir.empty());
    WaveOutput output(dir + "/no/such/folder");
    // The count runs from the process's start: earlier tests may have mixed.
    const uint32_t mixed_before = mix_callback_count();

    EXPECT_EQ(sb_open(22050), 0);
    EXPECT_EQ(sb_is_active(), 0);
    EXPECT_EQ(mix_start(22050), 0);
    // The mixer still takes calls; nothing is heard and no feeder runs.
    std::vector<uint8_t> bytes(256, 0xFF);
    WavSample s;
    memset(&s, 0, sizeof(s));
    s.data = bytes.data();
    s.length = 256;
    s.sample_rate = 22050;
    EXPECT_EQ(mix_play(0, &s, nullptr, FX_ONE, 100 * FX_ONE, 1), 1);
    sb_pump();
    EXPECT_EQ(mix_callback_count(), mixed_before) << "a block was mixed";
    sb_close();
    EXPECT_EQ(channel_active(0), 0);
    remove_dir(dir);
}

} // namespace
