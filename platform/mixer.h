// mixer.h -- the 8-channel software sound mixer.
//
// Every sound is an 8-bit mono WavSample mixed into 16-bit stereo at the
// mixer rate (22050 Hz unless told otherwise) and handed to the output stream
// in blocks of up to 512 frames. A channel is positional by default: its gain
// falls off between the inner and outer radius around the listener, it is
// panned by the listener's right vector and softened behind the listener.
// mix_set_2d makes it a plain centred sound at its volume. Every gain change
// is ramped, so starts, moves and stops never click.
//
// Channels 0..6 carry the game's effects in turn, channel 7 the music or the
// crowd chants. Channel numbers outside 0..7 are ignored by every call.
//
// Sample lifetime: the mixer does not own sample data. After mix_stop, or a
// mix_play that replaces a sound still heard, the old sample is read for up
// to 128 more output frames (its fade), which the feeder renders in its next
// block. Keep the data until mix_callback_count() has moved on by two (about
// 50 ms at 22050 Hz), or free it as soon as mix_stop_all has returned.
//
// Threads: every call below takes the mixer lock (a recursive lock) for its
// whole body. Code that writes g_mix_channels directly holds it with
// mix_lock/mix_unlock. The lock may be held while taking the stream lock,
// never the other way round. A 2D sound is started with mix_play followed by
// mix_set_2d: hold mix_lock around the pair so the feeder cannot mix the
// first block as a positional sound.
#pragma once

#include "platform/fixed.h"
#include "platform/wav.h"

#include <stdint.h>

#define MIX_CHANNELS       8
#define MIX_BLOCK_FRAMES   512
#define MIX_DEFAULT_RATE   22050
#define MIX_RAMP_IN_FRAMES 64
#define MIX_FADE_FRAMES    128

// One channel as callers see it. Written by the calls below; the shell and
// the entity layer also write volume, radii, loop and position under the lock.
struct MixerChannel
{
    const WavSample* sample; // not owned
    FixVec4 position;        // world position; w is ignored
    uint32_t play_pos;       // whole samples
    uint16_t play_frac;      // 16-bit fraction of a sample
    Fixed pitch;             // playback speed, 0 or less counts as 1.0
    Fixed volume;            // 1.0 = full
    Fixed last_gain;         // spatial gain of the last mix (written by the mixer)
    Fixed inner_radius;      // full gain up to here
    Fixed outer_radius;      // silent from here on
    int32_t loop;
    int32_t active;
};

extern MixerChannel g_mix_channels[MIX_CHANNELS];

// Resets every channel and the listener, sets the rate (0 means 22050) and,
// when the output stream is open, primes it and starts its feeder thread.
// Returns 1 when the stream is active.
int mix_start(uint16_t rate);

// Starts the sample on the channel at the position (null: the origin) with
// the volume and outer radius; the inner radius is 10.0, the pitch 1.0. A
// sound still heard on the channel fades out over 128 frames while the new
// one ramps in over 64. Returns 1 when started, 0 for a channel outside 0..7
// or a sample without data.
int mix_play(int channel, const WavSample* sample, const FixVec4* position, Fixed volume,
             Fixed outer_radius, int loop);

// Fades the channel out when it is heard, else stops it at once.
void mix_stop(int channel);

// Stops every channel and fade at once.
void mix_stop_all(void);

// Cuts every channel and fade tail still reading the sample, so its data can
// be freed while other channels play on.
void mix_forget_sample(const WavSample* sample);

// Channel 7's volume and loop flag (radii 10.0 and 100.0), without a restart.
void mix_set_channel7(Fixed volume, int loop);

// Plain centred sound at its volume until the channel's next mix_play.
void mix_set_2d(int channel);

// Copies the camera as the listener; called once a frame while sound is up.
void mix_set_listener(const Camera* listener);

// The mixer lock, for direct writes to g_mix_channels.
void mix_lock(void);
void mix_unlock(void);

// Mixes up to 512 frames of interleaved signed 16-bit stereo into out and
// returns the number written (silence when nothing plays). The feeder's call.
int mix_callback(int16_t* out, int frames);

// Number of mix_callback calls since start-up.
uint32_t mix_callback_count(void);
