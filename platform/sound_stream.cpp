// sound_stream.cpp -- OpenAL output: one source, eight queued buffers and
// the feeder thread that keeps them filled from the mixer.
#include "platform/sound_stream.h"

#include "platform/mixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <pthread.h>
#include <string.h>

// At open or restart four buffers of silence are queued; the feeder wakes every 6 ms and tries up
// to four fills per wake.
#define SB_PRIME_BUFFERS  4
#define SB_WAKE_MS        6
#define SB_FILLS_PER_WAKE 4

// Shared by the caller's thread and the feeder, and guarded by sb.lock once the lock exists.
static SoundStream sb;

static void sb_mark_all_free(void)
{
    for (int b = 0; b < SB_BUFFERS; b++)
        sb.buffer_free[b] = 1;
}

int sb_is_active(void)
{
    // Before sb_open has created the lock the stream counts as inactive.
    if (!sb.lock.created)
        return 0;
    sys_lock_enter(&sb.lock);
    int active = sb.active;
    sys_lock_leave(&sb.lock);
    return active;
}

void sb_set_callback(SbCallback callback)
{
    // A callback set before the first sb_open is stored without locking.
    if (!sb.lock.created)
    {
        sb.callback = callback;
        return;
    }
    sys_lock_enter(&sb.lock);
    sb.callback = callback;
    sys_lock_leave(&sb.lock);
}

// Called with the lock held. Detaching AL_BUFFER drops every queued buffer, so all are marked free
// before the silence is queued; playback starts with that cushion before any mixed block arrives.
void sb_prime_stream(void)
{
    static const int16_t silence[SB_CHUNK_FRAMES * 2] = {0};
    ALuint source = sb.source;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    sb_mark_all_free();
    for (int b = 0; b < SB_PRIME_BUFFERS; b++)
    {
        alBufferData(sb.buffers[b], AL_FORMAT_STEREO16, silence, SB_CHUNK_BYTES, (ALsizei)sb.rate);
        alSourceQueueBuffers(source, 1, &sb.buffers[b]);
        sb.buffer_free[b] = 0;
    }
    alSourcePlay(source);
}

void sb_reclaim_buffers(void)
{
    ALint processed = 0;
    alGetSourcei(sb.source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0)
    {
        ALuint name = 0;
        // The error state is cleared first so the check after the unqueue reflects that call
        // alone; on an error the loop stops instead of marking a wrong slot.
        alGetError();
        alSourceUnqueueBuffers(sb.source, 1, &name);
        if (alGetError() != AL_NO_ERROR)
            break;
        for (int b = 0; b < SB_BUFFERS; b++)
            if (sb.buffers[b] == name)
                sb.buffer_free[b] = 1;
    }
}

void sb_pump(void)
{
    if (!sb_is_active())
        return;
    sys_lock_enter(&sb.lock);
    // Checked again under the lock, since sb_close may have run after sb_is_active answered.
    if (sb.active)
        sb_reclaim_buffers();
    sys_lock_leave(&sb.lock);
}

// One fill: 1 when a block was handed over and the wake may try another.
static int sb_fill_once(int16_t* chunk)
{
    sys_lock_enter(&sb.lock);
    if (!sb.active || !sb.running || !sb.callback)
    {
        sys_lock_leave(&sb.lock);
        return 0;
    }
    sb_reclaim_buffers();
    int free_count = 0;
    int first_free = -1;
    for (int b = 0; b < SB_BUFFERS; b++)
    {
        if (sb.buffer_free[b])
        {
            free_count++;
            if (first_free < 0)
                first_free = b;
        }
    }
    // A block is mixed only when at least four buffers are free, so at most SB_BUFFERS - 4 are
    // ever queued ahead.
    if (free_count <= 3)
    {
        sys_lock_leave(&sb.lock);
        return 0;
    }
    // The callback is copied and the lock dropped before mixing: the mixer lock may be held while
    // taking this lock, so taking it here under the stream lock could deadlock.
    SbCallback callback = sb.callback;
    sys_lock_leave(&sb.lock);

    // Mixing runs outside the stream lock: the mixer takes its own lock.
    int frames = callback(chunk, SB_CHUNK_FRAMES);
    if (frames <= 0)
        return 0;
    if (frames > SB_CHUNK_FRAMES)
        frames = SB_CHUNK_FRAMES;

    sys_lock_enter(&sb.lock);
    // Rechecked after relocking, as sb_close may have stopped the stream meanwhile; the block is
    // then dropped, and the next fill returns 0 at its first check.
    if (sb.active && sb.running && sb.buffer_free[first_free])
    {
        ALuint name = sb.buffers[first_free];
        alGetError();
        alBufferData(name, AL_FORMAT_STEREO16, chunk, frames * 4, (ALsizei)sb.rate);
        alSourceQueueBuffers(sb.source, 1, &name);
        // The slot is marked queued only when the queue call succeeded; otherwise it stays free
        // for the next fill.
        if (alGetError() == AL_NO_ERROR)
            sb.buffer_free[first_free] = 0;
        // A source that ran dry has stopped; start it again.
        ALint state = AL_PLAYING;
        alGetSourcei(sb.source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
            alSourcePlay(sb.source);
    }
    sys_lock_leave(&sb.lock);
    return 1;
}

static unsigned sb_feeder_thread(void* arg)
{
    (void)arg;
    // Above-normal priority where the system allows it; normal otherwise.
    SysThread self;
    memset(&self, 0, sizeof(self));
    self.handle = pthread_self();
    self.started = 1;
    sys_thread_raise_priority(&self);

    int16_t chunk[SB_CHUNK_FRAMES * 2];
    // The wait returns nonzero once the stop event is set; each 6 ms timeout runs a round of
    // fills, ended early by the first fill that hands nothing over.
    while (!sys_event_wait(&sb.stop_event, SB_WAKE_MS))
    {
        for (int k = 0; k < SB_FILLS_PER_WAKE; k++)
            if (!sb_fill_once(chunk))
                break;
    }
    return 0;
}

int sb_start_feeder(uint32_t rate)
{
    if (!sb.lock.created)
        return 0;
    sys_lock_enter(&sb.lock);
    if (!sb.active)
    {
        sys_lock_leave(&sb.lock);
        return 0;
    }
    sb.rate = rate ? rate : MIX_DEFAULT_RATE;
    // A restart discards whatever was queued and begins again from silence.
    sb_prime_stream();
    sb.running = 1;
    sys_lock_leave(&sb.lock);

    if (!sb.feeder_exists)
    {
        if (!sys_event_create(&sb.stop_event, 1, 0))
            return 1; // the stream plays its primed silence, nothing more
        if (!sys_thread_start(&sb.feeder, sb_feeder_thread, 0))
        {
            sys_event_destroy(&sb.stop_event);
            return 1;
        }
        // A later start only primes again instead of starting a second feeder.
        sb.feeder_exists = 1;
    }
    return 1;
}

static void sb_release_al(void)
{
    // Buffers are detached from the source before they are deleted; alIsBuffer skips names never
    // generated.
    if (sb.source)
    {
        alSourceStop(sb.source);
        alSourcei(sb.source, AL_BUFFER, 0);
        alDeleteSources(1, &sb.source);
    }
    for (int b = 0; b < SB_BUFFERS; b++)
        if (sb.buffers[b] && alIsBuffer(sb.buffers[b]))
            alDeleteBuffers(1, &sb.buffers[b]);
    sb.source = 0;
    memset(sb.buffers, 0, sizeof(sb.buffers));
}

int sb_open(uint16_t rate)
{
    if (!sb.lock.created && !sys_lock_init(&sb.lock))
        return 0;
    sys_lock_enter(&sb.lock);
    if (sb.active)
    {
        sys_lock_leave(&sb.lock);
        return 1;
    }

    ALCdevice* device = alcOpenDevice(NULL);
    ALCcontext* context = device ? alcCreateContext(device, NULL) : NULL;
    // On any failure the context and device are undone in the reverse order of their creation.
    int ok = context && alcMakeContextCurrent(context);
    if (ok)
    {
        alGetError();
        sb.source = 0;
        memset(sb.buffers, 0, sizeof(sb.buffers));
        alGenSources(1, &sb.source);
        if (alGetError() == AL_NO_ERROR)
        {
            alGenBuffers(SB_BUFFERS, sb.buffers);
            ok = alGetError() == AL_NO_ERROR;
        }
        else
        {
            sb.source = 0;
            ok = 0;
        }
        if (!ok)
            sb_release_al();
    }
    if (!ok)
    {
        if (context)
        {
            alcMakeContextCurrent(NULL);
            alcDestroyContext(context);
        }
        if (device)
            alcCloseDevice(device);
        sys_lock_leave(&sb.lock);
        return 0;
    }

    sb.device = device;
    sb.context = context;
    sb.rate = rate ? rate : MIX_DEFAULT_RATE;
    // The feeder fills nothing until sb_start_feeder sets running.
    sb.running = 0;
    sb.active = 1;
    sb_prime_stream();
    sys_lock_leave(&sb.lock);
    return 1;
}

void sb_close(void)
{
    if (!sb.lock.created)
        return;
    sys_lock_enter(&sb.lock);
    // Cleared first so no fill starts a new mix once closing has begun.
    sb.callback = 0;
    if (sb.active)
    {
        sb.running = 0;
        alSourceStop(sb.source);
        alSourcei(sb.source, AL_BUFFER, 0);
        sb_mark_all_free();
    }
    int active = sb.active;
    sys_lock_leave(&sb.lock);

    // The mixer lock is never taken under the stream lock.
    mix_stop_all();

    if (active || sb.feeder_exists)
    {
        sys_lock_enter(&sb.lock);
        sb.running = 0;
        sys_lock_leave(&sb.lock);
        if (sb.feeder_exists)
        {
            // The join waits for a fill already under way to finish, so the OpenAL objects are
            // released only after the feeder has stopped using them.
            sys_event_set(&sb.stop_event);
            sys_thread_join(&sb.feeder);
            sys_event_destroy(&sb.stop_event);
            sb.feeder_exists = 0;
        }
    }

    sys_lock_enter(&sb.lock);
    if (sb.active)
    {
        sb_release_al();
        alcMakeContextCurrent(NULL);
        alcDestroyContext((ALCcontext*)sb.context);
        alcCloseDevice((ALCdevice*)sb.device);
        sb.context = 0;
        sb.device = 0;
        sb.active = 0;
    }
    sys_lock_leave(&sb.lock);
    sys_lock_destroy(&sb.lock);
    // Marked as not created so a later sb_open creates the lock afresh.
    sb.lock.created = 0;
}
