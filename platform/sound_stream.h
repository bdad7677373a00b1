// sound_stream.h -- the mixed sound's way out through OpenAL.
//
// One source plays a queue of eight 512-frame buffers of 16-bit stereo; a
// feeder thread wakes every 6 ms and, while more than three buffers are free,
// asks the mixer for the next block and queues it (at most four per wake).
// With four or five blocks queued about 0.1 s of sound is buffered.
//
// Engine start-up opens the stream with sb_open, then calls mix_start, which
// primes it again and starts the feeder; engine shutdown calls sb_close. The
// stream lock guards every OpenAL call and the buffer flags; the feeder leaves
// it while the mixer renders, so the mixer lock is never taken under it.
#pragma once

#include "platform/sys.h"

#include <stdint.h>

#define SB_BUFFERS      8
#define SB_CHUNK_FRAMES 512
#define SB_CHUNK_BYTES  (SB_CHUNK_FRAMES * 4)

// Fills out with up to frames frames of interleaved signed 16-bit stereo and
// returns how many it wrote (0 ends the feeder's wake).
typedef int (*SbCallback)(int16_t* out, int frames);

struct SoundStream
{
    void* device;  // ALCdevice*
    void* context; // ALCcontext*
    uint32_t source;
    uint32_t buffers[SB_BUFFERS];
    int32_t buffer_free[SB_BUFFERS]; // 1 = not queued
    uint32_t rate;                   // Hz
    int32_t active;                  // device, context, source and buffers exist
    int32_t running;                 // the feeder may produce sound
    SbCallback callback;
    SysLock lock;
    SysThread feeder;
    SysEvent stop_event; // manual reset
    int32_t feeder_exists;
};

// Opens the default OpenAL device with one source and eight buffers, primes
// the queue with silence and sets it playing. rate 0 means 22050 Hz. Returns
// 1 when the stream is up; on failure everything made is undone and 0 comes
// back. Engine start-up's one call for the output.
int sb_open(uint16_t rate);

// Removes the callback, stops the source, stops every mixer channel, ends the
// feeder thread and releases source, buffers, context, device and the lock.
// Safe when the stream never opened. Engine shutdown's one call for sound.
void sb_close(void);

// 1 while the device, context, source and buffers exist.
int sb_is_active(void);

// Used by mix_start: the callback the feeder pulls blocks from, then the
// stream rate, a fresh prime and the feeder thread (started once). Returns 1
// when the stream is active.
void sb_set_callback(SbCallback callback);
int sb_start_feeder(uint32_t rate);

// The stream lock must be held for these two.
void sb_prime_stream(void);    // stop, detach, queue four silent buffers, play
void sb_reclaim_buffers(void); // unqueue processed buffers and mark them free

// Reclaims played buffers; once a frame from the engine step.
void sb_pump(void);
