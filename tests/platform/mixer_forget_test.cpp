// A sample can be taken away from the mixer while other channels play on:
// neither its channel nor the fade tail it left reads it again.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "platform/mixer.h"

static WavSample heap_sample(uint8_t value, uint32_t n)
{
    WavSample s;
    memset(&s, 0, sizeof(s));
    s.audio_format = 1;
    s.channels = 1;
    s.bits_per_sample = 8;
    s.sample_rate = 22050;
    s.data = (uint8_t*)malloc(n);
    memset(s.data, value, n);
    s.length = s.data_size = n;
    return s;
}

static int peak(int frames)
{
    std::vector<int16_t> pcm(2 * frames);
    mix_callback(pcm.data(), frames);
    int p = 0;
    for (int16_t v : pcm)
        p = abs(v) > p ? abs(v) : p;
    return p;
}

TEST(MixerForget, NeitherTheChannelNorItsFadeTailReadsTheSampleAgain)
{
    mix_start(22050);
    WavSample old_track = heap_sample(255, 40000);
    WavSample new_track = heap_sample(128, 40000); // silence
    WavSample other = heap_sample(128, 40000);

    ASSERT_EQ(mix_play(7, &old_track, nullptr, FX_ONE, 100 * FX_ONE, 1), 1);
    mix_set_2d(7);
    EXPECT_GT(peak(256), 1000);

    // The new track replaces the old one, which is now a fade tail.
    ASSERT_EQ(mix_play(7, &new_track, nullptr, FX_ONE, 100 * FX_ONE, 1), 1);
    mix_set_2d(7);
    ASSERT_EQ(mix_play(2, &other, nullptr, FX_ONE, 100 * FX_ONE, 1), 1);
    mix_forget_sample(&old_track);
    free(old_track.data); // a read after this would be caught by the sanitizer
    old_track.data = nullptr;
    EXPECT_EQ(peak(512), 0);
    EXPECT_TRUE(g_mix_channels[7].active);
    EXPECT_TRUE(g_mix_channels[2].active);

    // Forgetting the playing sample stops its channel only.
    mix_forget_sample(&new_track);
    EXPECT_FALSE(g_mix_channels[7].active);
    EXPECT_TRUE(g_mix_channels[2].active);
    mix_forget_sample(nullptr);

    mix_stop_all();
    free(new_track.data);
    free(other.data);
}
