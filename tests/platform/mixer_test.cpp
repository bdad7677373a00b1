// The software mixer, driven through mix_callback without any output device.
#include "platform/mixer.h"

#include <gtest/gtest.h>
#include <string.h>
#include <vector>

namespace
{

// A sample that owns its bytes.
struct Sound
{
    std::vector<uint8_t> bytes;
    WavSample wav;

    Sound(std::vector<uint8_t> b, uint32_t rate = 22050) : bytes(std::move(b))
    {
        memset(&wav, 0, sizeof(wav));
        wav.audio_format = 1;
        wav.channels = 1;
        wav.bits_per_sample = 8;
        wav.sample_rate = rate;
        wav.data = bytes.data();
        wav.length = (uint32_t)bytes.size();
        wav.data_size = wav.length;
    }
};

std::vector<uint8_t> repeat(std::vector<uint8_t> pattern, size_t n)
{
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; i++)
        out[i] = pattern[i % pattern.size()];
    return out;
}

// One byte at one 16.16 gain, as the mixer should put it out (no limiting).
int16_t expect_out(uint8_t byte, int64_t gain)
{
    return (int16_t)(((int64_t)(byte * 256 - 32768) * gain) >> 16);
}

struct Frames
{
    std::vector<int16_t> pcm;
    int16_t left(int j) const
    {
        return pcm[2 * j];
    }
    int16_t right(int j) const
    {
        return pcm[2 * j + 1];
    }
};

Frames mix(int n = MIX_BLOCK_FRAMES)
{
    Frames f;
    f.pcm.assign(2 * n, 0x7777);
    EXPECT_EQ(mix_callback(f.pcm.data(), n), n);
    return f;
}

// Plays a plain centred sound: both calls under the lock, as callers should.
void play_2d(int ch, const Sound& s, Fixed volume, int loop)
{
    mix_lock();
    EXPECT_EQ(mix_play(ch, &s.wav, nullptr, volume, 100 * FX_ONE, loop), 1);
    mix_set_2d(ch);
    mix_unlock();
}

class Mixer : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // No output stream is open, so no feeder runs: the test is the feeder.
        EXPECT_EQ(mix_start(22050), 0);
    }

    // Listener at the origin, right along +x, looking along +z.
    void set_listener()
    {
        Camera cam;
        memset(&cam, 0, sizeof(cam));
        cam.one = FX_ONE;
        cam.right = {FX_ONE, 0, 0};
        cam.up = {0, FX_ONE, 0};
        cam.forward = {0, 0, FX_ONE};
        mix_set_listener(&cam);
    }
};

TEST_F(Mixer, PlainChannelRampsInOver64FramesThenPlaysExactSamples)
{
    Sound s(repeat({0xFF, 0x00, 0x80, 0xC0}, 1000));
    play_2d(0, s, FX_ONE, 0);
    Frames a = mix();
    Frames b = mix();
    struct Case
    {
        const Frames* block;
        int frame;
        int16_t value;
    } cases[] = {
        {&a, 0, 254},                                      // 0xFF at 1/64 of the 0.5 side gain
        {&a, 1, -512},                                     // 0x00 at 2/64
        {&a, 2, 0},                                        // silence stays silence
        {&a, 63, 8192},                                    // 0xC0 at full gain: the ramp is done
        {&a, 64, 16256},                                   // 0xFF
        {&a, 65, -16384}, {&a, 511, 8192}, {&b, 0, 16256}, // no second ramp
        {&b, 487, 8192}, // frame 999, the sample's last byte (0xC0)
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.block->left(c.frame), c.value) << "frame " << c.frame;
        EXPECT_EQ(c.block->right(c.frame), c.value) << "frame " << c.frame;
    }
    // The sample ends after 1000 frames: silence, and the channel is free.
    EXPECT_EQ(b.left(488), 0);
    EXPECT_EQ(b.left(511), 0);
    EXPECT_EQ(g_mix_channels[0].active, 0);
    Frames c = mix();
    for (int j = 0; j < MIX_BLOCK_FRAMES; j++)
        ASSERT_EQ(c.left(j), 0);
}

TEST_F(Mixer, PositionalGainsFollowDistancePanAndFacing)
{
    set_listener();
    Sound s(std::vector<uint8_t>(4096, 0xFF));
    struct Case
    {
        const char* what;
        FixVec4 pos;
        Fixed outer;
        int64_t gain_left, gain_right; // 16.16, worked out by hand
    } cases[] = {
        // Inside the inner radius, eased toward the centre: front 0.875, pan 0.5.
        {"right, inside inner", {5 * FX_ONE, 0, 0, 0}, 100 * FX_ONE, 14336, 43008},
        {"at the listener", {0, 0, 0, 0}, 100 * FX_ONE, 32768, 32768},
        {"at the inner radius", {0, 0, 10 * FX_ONE, 0}, 100 * FX_ONE, 32768, 32768},
        // Falloff 80/90 = 58254.
        {"ahead", {0, 0, 20 * FX_ONE, 0}, 100 * FX_ONE, 29127, 29127},
        {"behind: half", {0, 0, -20 * FX_ONE, 0}, 100 * FX_ONE, 14563, 14563},
        {"left: front 0.75", {-20 * FX_ONE, 0, 0, 0}, 100 * FX_ONE, 43690, 0},
        {"halfway between radii", {0, 0, 55 * FX_ONE, 0}, 100 * FX_ONE, 16384, 16384},
        {"at the outer radius", {0, 0, 100 * FX_ONE, 0}, 100 * FX_ONE, 0, 0},
        // Far apart: the squared distance passes 64 bits and still comes out silent.
        {"far away", {INT32_MIN, INT32_MIN, INT32_MIN, 0}, 100 * FX_ONE, 0, 0},
    };
    int ch = 0;
    for (const Case& c : cases)
    {
        ASSERT_EQ(mix_play(ch, &s.wav, &c.pos, FX_ONE, c.outer, 1), 1);
        mix();
        Frames f = mix();
        EXPECT_EQ(f.left(100), expect_out(0xFF, c.gain_left)) << c.what;
        EXPECT_EQ(f.right(100), expect_out(0xFF, c.gain_right)) << c.what;
        mix_stop_all();
        ch = (ch + 1) % MIX_CHANNELS;
    }
}

TEST_F(Mixer, PositionalSoundIsSilentUntilAListenerExistsUnlessMade2D)
{
    Sound s(std::vector<uint8_t>(4096, 0xFF));
    FixVec4 pos = {0, 0, 0, 0};
    ASSERT_EQ(mix_play(0, &s.wav, &pos, FX_ONE, 100 * FX_ONE, 1), 1);
    Frames quiet = mix();
    EXPECT_EQ(quiet.left(300), 0);
    EXPECT_EQ(g_mix_channels[0].active, 1);
    // Out of earshot it keeps its place in time.
    EXPECT_EQ(g_mix_channels[0].play_pos, 512u);
    mix_set_2d(0);
    Frames heard = mix();
    EXPECT_EQ(heard.left(511), 16256);
}

TEST_F(Mixer, SoftLimiterBendsLoudMixes)
{
    Sound loud(std::vector<uint8_t>(4096, 0xFF));
    Sound low(std::vector<uint8_t>(4096, 0x00));
    Sound quarter(std::vector<uint8_t>(4096, 0x20));
    struct Voice
    {
        const Sound* s;
        Fixed volume;
    };
    struct Case
    {
        std::vector<Voice> voices;
        int16_t expected;
    } cases[] = {
        // 32512 + 7488 = 40000 -> 24576 + 15424 x 7924 / 23348
        {{{&loud, 2 * FX_ONE}, {&loud, 30190}}, 29810},
        {{{&low, 2 * FX_ONE}}, -28603},     // -32768
        {{{&quarter, 2 * FX_ONE}}, -24576}, // at the knee: unchanged
        {{{&loud, FX_ONE}}, 16256},         // below it: unchanged
        {{{&loud, 2 * FX_ONE}, {&loud, 2 * FX_ONE}, {&loud, 2 * FX_ONE}}, 31723},
    };
    for (const Case& c : cases)
    {
        for (size_t i = 0; i < c.voices.size(); i++)
            play_2d((int)i, *c.voices[i].s, c.voices[i].volume, 1);
        Frames f = mix();
        EXPECT_EQ(f.left(200), c.expected);
        EXPECT_EQ(f.right(200), c.expected);
        mix_stop_all();
    }
}

TEST_F(Mixer, LoopingSamplesWrapIncludingMusicLongerThan65535Frames)
{
    std::vector<uint8_t> ramp(100);
    for (int i = 0; i < 100; i++)
        ramp[i] = (uint8_t)(i * 2 + 20);
    Sound short_loop(ramp);
    play_2d(0, short_loop, FX_ONE, 1);
    Frames f = mix();
    EXPECT_EQ(f.left(164), f.left(64));
    EXPECT_EQ(f.left(99), expect_out(ramp[99], 32768));
    EXPECT_EQ(f.left(100), expect_out(ramp[0], 32768));
    mix_stop_all();

    // 70000 frames: the play position times 65536 no longer fits 32 bits.
    std::vector<uint8_t> music(70000, 0x80);
    music[69999] = 0x10;
    music[0] = 0xF0;
    music[100] = 0x40;
    Sound track(music);
    play_2d(7, track, FX_ONE, 1);
    mix_lock();
    g_mix_channels[7].play_pos = 69900;
    mix_unlock();
    Frames m = mix();
    EXPECT_EQ(m.left(99), expect_out(0x10, 32768));
    EXPECT_EQ(m.left(100), expect_out(0xF0, 32768));
    EXPECT_EQ(m.left(200), expect_out(0x40, 32768));
    EXPECT_EQ(g_mix_channels[7].play_pos, 412u);
}

TEST_F(Mixer, StopFadesAnAudibleChannelOver128Frames)
{
    Sound s(std::vector<uint8_t>(8192, 0xFF));
    play_2d(0, s, FX_ONE, 1);
    mix();
    mix_stop(0);
    EXPECT_EQ(g_mix_channels[0].active, 1); // still fading
    Frames f = mix();
    struct Case
    {
        int frame;
        int64_t gain;
    } cases[] = {{0, 32768 - 256}, {63, 32768 - 64 * 256}, {126, 256}, {127, 0}, {511, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(f.left(c.frame), expect_out(0xFF, c.gain)) << c.frame;
        EXPECT_EQ(f.right(c.frame), expect_out(0xFF, c.gain)) << c.frame;
    }
    EXPECT_EQ(g_mix_channels[0].active, 0);
    EXPECT_EQ(g_mix_channels[0].play_pos, 0u);
}

TEST_F(Mixer, StopBeforeTheFirstMixIsImmediate)
{
    Sound s(std::vector<uint8_t>(8192, 0xFF));
    play_2d(0, s, FX_ONE, 1);
    mix_stop(0);
    EXPECT_EQ(g_mix_channels[0].active, 0);
    Frames f = mix();
    for (int j = 0; j < MIX_BLOCK_FRAMES; j++)
        ASSERT_EQ(f.left(j), 0);
}

TEST_F(Mixer, ReplacingASoundFadesTheOldOneWithoutAClick)
{
    Sound old_sound(std::vector<uint8_t>(8192, 0xFF));
    Sound silent(std::vector<uint8_t>(8192, 0x80));
    play_2d(3, old_sound, FX_ONE, 1);
    Frames before = mix();
    EXPECT_EQ(before.left(511), 16256);
    play_2d(3, silent, FX_ONE, 1);
    Frames f = mix();
    // The new sound is silence, so only the old one's 128-frame fade is heard.
    for (int j : {0, 1, 64, 127})
        EXPECT_EQ(f.left(j), expect_out(0xFF, (128 - j) * 32768 / 128)) << j;
    EXPECT_EQ(f.left(0), 16256); // continues where the old block ended
    EXPECT_EQ(f.left(128), 0);

    // With a real new sound both are heard: the old one fading, the new one ramping in.
    Sound low(std::vector<uint8_t>(8192, 0x00));
    play_2d(4, old_sound, FX_ONE, 1);
    mix();
    play_2d(4, low, FX_ONE, 1);
    Frames g = mix();
    EXPECT_EQ(g.left(10), expect_out(0xFF, 118 * 32768 / 128) + expect_out(0x00, 32768 * 11 / 64));
}

TEST_F(Mixer, Channel7VolumeChangesWithoutRestart)
{
    std::vector<uint8_t> bytes(4000);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = (uint8_t)(i % 200 + 28);
    Sound music(bytes);
    play_2d(7, music, FX_ONE, 0);
    mix();
    mix_set_channel7(FX_ONE / 2, 1);
    EXPECT_EQ(g_mix_channels[7].loop, 1);
    EXPECT_EQ(g_mix_channels[7].inner_radius, 10 * FX_ONE);
    EXPECT_EQ(g_mix_channels[7].outer_radius, 100 * FX_ONE);
    Frames f = mix();
    // The gain glides over the block from 0.5 to 0.25 per side; the music
    // goes on from frame 512.
    for (int j : {0, 255, 511})
        EXPECT_EQ(f.left(j), expect_out(bytes[512 + j], 32768 - 32 * (j + 1))) << j;
    Frames g = mix();
    EXPECT_EQ(g.left(0), expect_out(bytes[1024], 16384));
}

TEST_F(Mixer, SampleRateSetsTheStep)
{
    std::vector<uint8_t> alternating = repeat({0x00, 0xFF}, 4096);
    struct Case
    {
        uint32_t rate;
        int frame;
        int16_t value;
    } cases[] = {
        {22050, 100, -16384}, {22050, 101, 16256}, {11025, 100, -16384}, // position 50
        {11025, 101, -64},    // halfway between 0x00 and 0xFF
        {11025, 102, 16256},  // position 51
        {44100, 100, -16384}, // position 200
        {44100, 101, -16384}, // position 202
    };
    for (const Case& c : cases)
    {
        Sound s(alternating, c.rate);
        play_2d(1, s, FX_ONE, 1);
        Frames f = mix();
        EXPECT_EQ(f.left(c.frame), c.value) << c.rate << " " << c.frame;
        mix_stop_all();
    }
}

TEST_F(Mixer, InterpolatesAtThreeQuartersBetweenFullScaleSamples)
{
    // 0.75 x 255 x 256 steps no longer fit 32 bits before the shift.
    Sound s(repeat({0xFF, 0x00}, 4096));
    play_2d(2, s, FX_ONE, 1);
    mix_lock();
    g_mix_channels[2].play_frac = 0xC000;
    mix_unlock();
    Frames f = mix();
    EXPECT_EQ(f.left(100), -8224); // a quarter of 0xFF, three quarters of 0x00
    EXPECT_EQ(f.left(101), 8096);  // the other way round
}

TEST_F(Mixer, ChannelsOutsideZeroToSevenAndEmptySamplesAreIgnored)
{
    Sound s(std::vector<uint8_t>(512, 0xFF));
    WavSample empty;
    memset(&empty, 0, sizeof(empty));
    WavSample no_length = s.wav;
    no_length.length = 0;
    EXPECT_EQ(mix_play(8, &s.wav, nullptr, FX_ONE, 100 * FX_ONE, 0), 0);
    EXPECT_EQ(mix_play(-1, &s.wav, nullptr, FX_ONE, 100 * FX_ONE, 0), 0);
    EXPECT_EQ(mix_play(1000, &s.wav, nullptr, FX_ONE, 100 * FX_ONE, 0), 0);
    EXPECT_EQ(mix_play(0, nullptr, nullptr, FX_ONE, 100 * FX_ONE, 0), 0);
    EXPECT_EQ(mix_play(0, &empty, nullptr, FX_ONE, 100 * FX_ONE, 0), 0);
    EXPECT_EQ(mix_play(0, &no_length, nullptr, FX_ONE, 100 * FX_ONE, 0), 0);
    mix_stop(8);
    mix_stop(-1);
    mix_set_2d(8);
    mix_set_2d(-5);
    for (int i = 0; i < MIX_CHANNELS; i++)
        EXPECT_EQ(g_mix_channels[i].active, 0);
    Frames f = mix();
    for (int j = 0; j < MIX_BLOCK_FRAMES; j++)
        ASSERT_EQ(f.left(j), 0);
    // Frame counts are capped at one block.
    std::vector<int16_t> big(4096);
    EXPECT_EQ(mix_callback(big.data(), 2048), MIX_BLOCK_FRAMES);
    EXPECT_EQ(mix_callback(big.data(), -3), 0);
}

} // namespace
