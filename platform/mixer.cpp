// mixer.cpp -- 8-channel software mixer with positional gains and fades.
//
// All arithmetic is 16.16 integer. Products that can pass 32 bits (sample
// interpolation, rate steps, dot products, positions of long samples, fade
// weights) are done in 64 bits.
#include "platform/mixer.h"

#include "platform/sound_stream.h"
#include "platform/sys.h"

#include <math.h>
#include <pthread.h>
#include <string.h>

// mix_fetch_sample raises any smaller coefficient below FX_ONE to this value before filtering.
#define LP_MIN_COEFF 1310 // smallest low-pass coefficient

// The render side of a channel, private to the mixer.
struct MixerVoice
{
    // Gains the last block ended on; the next block ramps from these, and nonzero values make
    // mix_play keep a fade tail and mix_stop fade instead of cutting.
    Fixed gain_left, gain_right; // current, ramped toward the targets
    Fixed lp_current, lp_target; // low-pass coefficients, 1.0 = none
    // Last output of the one-pole low-pass, written on every fetch even while the filter is off.
    int32_t lp_state;
    int32_t stopping; // fade out, then deactivate
    int32_t flat;     // centred at its volume until the next mix_play
    int32_t ramp_in;  // next mix ramps in over 64 frames
    // Fade tail of the sound that was replaced.
    const WavSample* tail_sample;
    // Snapshot of the replaced sound's position, step, gains and filter taken by mix_play;
    // mix_render_tail plays it down to silence.
    uint64_t tail_pos; // 16.16
    int64_t tail_step;
    Fixed tail_left, tail_right;
    Fixed tail_lp;
    int32_t tail_lp_state;
    int32_t tail_frames; // frames left, from 128
    int32_t tail_loop;
};

// mix_callback reads and advances these under mix_lock, as every function here does when writing
// them.
MixerChannel g_mix_channels[MIX_CHANNELS];

static MixerVoice mix_voices[MIX_CHANNELS];
// The listener as last copied from the caller's camera; valid once a copy
// was taken since mix_start.
struct ListenerState
{
    Camera camera;
    int32_t valid;
};
static ListenerState mix_listener;
static uint32_t mix_rate = MIX_DEFAULT_RATE;
// Per-frame sums of every channel and tail before limiting.
static int32_t mix_acc_left[MIX_BLOCK_FRAMES];
static int32_t mix_acc_right[MIX_BLOCK_FRAMES];
// Counts every mix_callback call, silent blocks included.
static uint32_t mix_callbacks;

static SysLock mix_mutex;
static pthread_once_t mix_mutex_once = PTHREAD_ONCE_INIT;

static void mix_mutex_create(void)
{
    sys_lock_init(&mix_mutex);
}

void mix_lock(void)
{
    // pthread_once creates the lock on first use, whichever thread locks first.
    pthread_once(&mix_mutex_once, mix_mutex_create);
    sys_lock_enter(&mix_mutex);
}

void mix_unlock(void)
{
    sys_lock_leave(&mix_mutex);
}

static int mix_channel_ok(int channel)
{
    // The unsigned cast turns a negative channel into a large value, so one comparison rejects
    // both ends.
    return (unsigned)channel < MIX_CHANNELS;
}

static int mix_sample_ok(const WavSample* s)
{
    // At least one sample is needed because fetching clamps the index to length - 1.
    return s && s->data && s->length > 0;
}

static void mix_reset_voice(MixerVoice* v)
{
    memset(v, 0, sizeof(*v));
    // A coefficient of FX_ONE leaves the low-pass off.
    v->lp_current = FX_ONE;
    v->lp_target = FX_ONE;
}

static uint32_t mix_out_rate(void)
{
    return mix_rate ? mix_rate : MIX_DEFAULT_RATE;
}

// 16.16 advance per output frame of a sample played at pitch.
static int64_t mix_step(const WavSample* s, Fixed pitch)
{
    // Worked case: pitch 1.0 on an 11025 Hz sample with 22050 Hz output gives 65536 * 11025 /
    // 22050 = 32768, half a source sample per frame; pitch 0 or less counts as 1.0 and sample rate
    // 0 as the output rate.
    int64_t p = pitch > 0 ? pitch : FX_ONE;
    int64_t rate = s->sample_rate ? s->sample_rate : (mix_rate ? mix_rate : MIX_DEFAULT_RATE);
    int64_t step = p * rate / (int64_t)mix_out_rate();
    // The floor of 1 keeps the position moving for any rate ratio.
    return step < 1 ? 1 : step;
}

static uint64_t mix_channel_pos(const MixerChannel* c)
{
    // Whole samples sit above bit 16 and the fraction below, so long samples keep their full
    // 32-bit index.
    return ((uint64_t)c->play_pos << 16) | c->play_frac;
}

static void mix_store_pos(MixerChannel* c, uint64_t pos)
{
    c->play_pos = (uint32_t)(pos >> 16);
    c->play_frac = (uint16_t)(pos & 0xFFFF);
}

static Fixed mix_clamp_fixed(int64_t v)
{
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return (Fixed)v;
}

int mix_start(uint16_t rate)
{
    mix_lock();
    // Everything is cleared under the lock, including the listener, so positional channels stay
    // silent until mix_set_listener runs again.
    memset(g_mix_channels, 0, sizeof(g_mix_channels));
    for (int i = 0; i < MIX_CHANNELS; i++)
        mix_reset_voice(&mix_voices[i]);
    memset(mix_acc_left, 0, sizeof(mix_acc_left));
    memset(mix_acc_right, 0, sizeof(mix_acc_right));
    memset(&mix_listener, 0, sizeof(mix_listener));
    mix_rate = rate ? rate : MIX_DEFAULT_RATE;
    // The callback is registered even when output is inactive; 1 is returned only when output is
    // active and the feeder started.
    sb_set_callback(mix_callback);
    int active = sb_is_active();
    if (active)
        active = sb_start_feeder(mix_rate);
    mix_unlock();
    return active;
}

int mix_play(int channel, const WavSample* sample, const FixVec4* position, Fixed volume,
             Fixed outer_radius, int loop)
{
    // A bad channel or an empty sample returns 0 without touching the channel.
    if (!mix_channel_ok(channel) || !mix_sample_ok(sample))
        return 0;
    mix_lock();
    MixerChannel* c = &g_mix_channels[channel];
    MixerVoice* v = &mix_voices[channel];

    // The sound still heard becomes the fade tail, so the cut never clicks.
    if (c->active && mix_sample_ok(c->sample) && (v->gain_left > 0 || v->gain_right > 0))
    {
        // One tail per channel: a tail still fading from an earlier replacement is overwritten
        // here.
        v->tail_sample = c->sample;
        v->tail_pos = mix_channel_pos(c);
        v->tail_loop = c->loop;
        v->tail_left = v->gain_left;
        v->tail_right = v->gain_right;
        v->tail_lp = v->lp_current;
        v->tail_lp_state = v->lp_state;
        v->tail_frames = MIX_FADE_FRAMES;
        // The step uses the old pitch, taken before c->pitch is reset below.
        v->tail_step = mix_step(c->sample, c->pitch);
    }

    c->sample = sample;
    // A null position places the sound at the origin.
    if (position)
        c->position = *position;
    else
        memset(&c->position, 0, sizeof(c->position));
    c->outer_radius = outer_radius;
    c->loop = loop;
    c->volume = volume;
    // mix_play resets volume, loop, pitch, radii and flat, so mix_set_channel7 or mix_set_2d must
    // come after it.
    c->pitch = FX_ONE;
    c->inner_radius = 10 * FX_ONE;
    c->play_pos = 0;
    c->play_frac = 0;
    c->last_gain = 0;
    c->active = 1;

    v->gain_left = 0;
    v->gain_right = 0;
    v->lp_current = FX_ONE;
    v->lp_target = FX_ONE;
    v->lp_state = 0;
    v->stopping = 0;
    v->flat = 0;
    // Zero gains with ramp_in set make the first block fade in over at most MIX_RAMP_IN_FRAMES
    // frames.
    v->ramp_in = 1;
    mix_unlock();
    return 1;
}

void mix_stop(int channel)
{
    if (!mix_channel_ok(channel))
        return;
    mix_lock();
    MixerChannel* c = &g_mix_channels[channel];
    MixerVoice* v = &mix_voices[channel];
    if (c->active)
    {
        // An audible channel is only marked; mix_render_channel fades it over at most
        // MIX_FADE_FRAMES and then deactivates it, while a silent one stops at once.
        if (v->gain_left > 0 || v->gain_right > 0)
        {
            v->stopping = 1;
        }
        else
        {
            c->active = 0;
            c->play_pos = 0;
            c->play_frac = 0;
            v->stopping = 0;
        }
    }
    mix_unlock();
}

void mix_stop_all(void)
{
    mix_lock();
    for (int i = 0; i < MIX_CHANNELS; i++)
    {
        MixerChannel* c = &g_mix_channels[i];
        c->active = 0;
        c->play_pos = 0;
        c->play_frac = 0;
        // Callers free sample data right after this call.
        c->sample = 0;
        // Resetting the voice also drops any fade tail.
        mix_reset_voice(&mix_voices[i]);
    }
    mix_unlock();
}

void mix_forget_sample(const WavSample* sample)
{
    if (!sample)
        return;
    mix_lock();
    for (int i = 0; i < MIX_CHANNELS; i++)
    {
        MixerChannel* c = &g_mix_channels[i];
        // Both the live sound and a fading tail may point at the sample, so both are cleared.
        if (c->sample == sample)
        {
            c->active = 0;
            c->sample = 0;
        }
        if (mix_voices[i].tail_sample == sample)
        {
            mix_voices[i].tail_sample = 0;
            mix_voices[i].tail_frames = 0;
        }
    }
    mix_unlock();
}

// Sets channel 7's volume, loop flag and radii without starting or moving it; sample and position
// stay as they are.
void mix_set_channel7(Fixed volume, int loop)
{
    mix_lock();
    MixerChannel* c = &g_mix_channels[7];
    c->volume = volume;
    c->loop = loop;
    c->inner_radius = 10 * FX_ONE;
    c->outer_radius = 100 * FX_ONE;
    mix_unlock();
}

void mix_set_2d(int channel)
{
    if (!mix_channel_ok(channel))
        return;
    mix_lock();
    // Holds until the next mix_play clears it.
    mix_voices[channel].flat = 1;
    mix_unlock();
}

void mix_set_listener(const Camera* listener)
{
    if (!listener)
        return;
    mix_lock();
    // The camera is copied, so the caller may change its own afterwards.
    mix_listener.camera = *listener;
    mix_listener.valid = 1;
    mix_unlock();
}

uint32_t mix_callback_count(void)
{
    // Read under the lock so a count updated by the audio callback is seen whole.
    mix_lock();
    uint32_t n = mix_callbacks;
    mix_unlock();
    return n;
}

// Gain and pan of a channel as heard by the listener (null: no listener).
static void mix_spatial_gains(const MixerChannel* c, const MixerVoice* v, const Camera* lis,
                              Fixed* gain_out, Fixed* pan_out)
{
    *pan_out = 0;
    // Flat channels skip distance and direction: full volume, negatives as 0, centred.
    if (v->flat)
    {
        *gain_out = c->volume > 0 ? c->volume : 0;
        return;
    }
    *gain_out = 0;
    // With no listener a positional channel is silent.
    if (!lis)
        return;

    int64_t dx = (int64_t)c->position.x - lis->position.x;
    int64_t dy = (int64_t)c->position.y - lis->position.y;
    int64_t dz = (int64_t)c->position.z - lis->position.z;
    // Differences reach 2^32, so their squares need more than 64 bits.
    unsigned __int128 d2 = (unsigned __int128)(dx * (__int128)dx) +
                           (unsigned __int128)(dy * (__int128)dy) +
                           (unsigned __int128)(dz * (__int128)dz);
    // Distance is rounded to the nearest whole unit and capped at INT32_MAX.
    double root = sqrt((double)d2) + 0.5;
    int64_t d = root >= 2147483647.0 ? 2147483647 : (int64_t)root;

    int64_t inner = c->inner_radius;
    int64_t outer = c->outer_radius;
    if (d >= outer)
        return;
    // Falloff is 1.0 inside inner_radius and falls linearly to 0 at outer: inner 10, outer 100 and
    // d 55 give 45 / 90 = 0.5.
    Fixed falloff = FX_ONE;
    if (d > inner)
        falloff =
            outer <= inner ? 0 : fx_div(mix_clamp_fixed(outer - d), mix_clamp_fixed(outer - inner));

    int64_t pan = 0;
    int64_t front = FX_ONE;
    if (d > 0)
    {
        int64_t ux = dx * 65536 / d;
        int64_t uy = dy * 65536 / d;
        int64_t uz = dz * 65536 / d;
        // pan is the unit direction's component along the listener's right vector, clamped to
        // -1..+1.
        pan = (ux * lis->right.x + uy * lis->right.y + uz * lis->right.z) >> 16;
        if (pan > FX_ONE)
            pan = FX_ONE;
        if (pan < -FX_ONE)
            pan = -FX_ONE;
        int64_t ahead = (ux * lis->forward.x + uy * lis->forward.y + uz * lis->forward.z) >> 16;
        // Maps the forward component from -1..1 to 0.5..1.0: straight behind plays at half gain,
        // straight ahead at full.
        front = (FX_ONE * 3 / 4) + (ahead >> 2);
        if (front < FX_ONE / 2)
            front = FX_ONE / 2;
        // Near the listener the sound moves toward the centre, so passing
        // through it does not flip sides.
        if (inner > 0 && d < inner)
        {
            // With t = d / inner, a sound at half the inner radius keeps half its pan and half of
            // front's drop below 1.0; at d = 0 the block above is skipped and the sound is centred
            // at full gain.
            int64_t t = fx_div((Fixed)d, (Fixed)inner);
            if (t < 0)
                t = 0;
            front = FX_ONE + ((t * (front - FX_ONE)) >> 16);
            pan = (pan * t) >> 16;
        }
    }

    // Gain is front times falloff times volume, all 16.16; negatives become 0.
    int64_t gain = (front * (((int64_t)falloff * c->volume) >> 16)) >> 16;
    *gain_out = gain < 0 ? 0 : mix_clamp_fixed(gain);
    *pan_out = (Fixed)pan;
}

// Signed 16-bit sample at 16.16 position pos, linearly interpolated.
static int32_t mix_fetch_sample(const WavSample* s, uint64_t pos, int loop, Fixed coeff,
                                int32_t* state)
{
    // Positions past the end are clamped to the last sample.
    uint64_t i = pos >> 16;
    if (i > s->length - 1)
        i = s->length - 1;
    int64_t s0 = s->data[i];
    int64_t s1;
    // The interpolation partner wraps to the first sample when looping and repeats the last one
    // otherwise.
    if (i + 1 < s->length)
        s1 = s->data[i + 1];
    else
        s1 = loop ? s->data[0] : s0;
    int64_t f = (int64_t)(pos & 0xFFFF);
    // Each stored value is scaled by 256 and offset by 32768, so 128 gives 0 and 255 gives 32512,
    // then moved f / 65536 of the way toward the next value.
    int64_t v = s0 * 256 + ((f * (s0 - s1) * -256) >> 16) - 32768;
    if (coeff < FX_ONE)
    {
        int64_t c = coeff < LP_MIN_COEFF ? LP_MIN_COEFF : coeff;
        // One-pole low-pass: the output moves the fraction c toward the new value, e.g. c = 0.5
        // from state 0 toward 1000 gives 500.
        v = *state + ((c * (v - *state)) >> 16);
    }
    *state = (int32_t)v;
    return (int32_t)v;
}

static Fixed mix_ramp(Fixed from, Fixed to, int j, int ramp)
{
    // Reaches to at j = ramp - 1: from 0 to 1.0 over 4 frames gives 0.25, 0.5, 0.75, 1.0.
    return (Fixed)(from + ((int64_t)to - from) * (j + 1) / ramp);
}

static void mix_render_tail(MixerVoice* v, int n)
{
    const WavSample* s = v->tail_sample;
    if (v->tail_frames <= 0 || !mix_sample_ok(s))
        return;
    uint64_t end = (uint64_t)s->length << 16;
    // The tail writes from the start of each block for at most tail_frames more frames.
    int frames = v->tail_frames < n ? v->tail_frames : n;
    for (int j = 0; j < frames; j++)
    {
        if (v->tail_pos >= end)
        {
            if (!v->tail_loop)
            {
                v->tail_frames = 0;
                break;
            }
            v->tail_pos %= end;
        }
        int64_t smp = mix_fetch_sample(s, v->tail_pos, v->tail_loop, v->tail_lp, &v->tail_lp_state);
        // Tail gains shrink with the frames left: full at MIX_FADE_FRAMES, half at half of them.
        int64_t wl = (int64_t)v->tail_frames * v->tail_left / MIX_FADE_FRAMES;
        int64_t wr = (int64_t)v->tail_frames * v->tail_right / MIX_FADE_FRAMES;
        mix_acc_left[j] += (int32_t)((smp * wl) >> 16);
        mix_acc_right[j] += (int32_t)((smp * wr) >> 16);
        v->tail_pos += (uint64_t)v->tail_step;
        v->tail_frames--;
    }
    // A finished tail drops its sample so it is not rendered again.
    if (v->tail_frames <= 0)
        v->tail_sample = 0;
}

// Zero gains make a later mix_play skip the fade tail.
static void mix_deactivate(MixerChannel* c, MixerVoice* v)
{
    c->active = 0;
    v->gain_left = 0;
    v->gain_right = 0;
    v->stopping = 0;
}

static void mix_render_channel(MixerChannel* c, MixerVoice* v, const Camera* lis, int n)
{
    const WavSample* s = c->sample;
    uint64_t end = (uint64_t)s->length << 16;
    int64_t step = mix_step(s, c->pitch);
    uint64_t pos = mix_channel_pos(c);

    Fixed target_left = 0;
    Fixed target_right = 0;
    int ramp;
    if (v->stopping)
    {
        // A stopping channel targets zero and fades over at most MIX_FADE_FRAMES frames.
        ramp = n < MIX_FADE_FRAMES ? n : MIX_FADE_FRAMES;
    }
    else
    {
        Fixed gain, pan;
        mix_spatial_gains(c, v, lis, &gain, &pan);
        c->last_gain = gain;
        // Pan splits the gain linearly: gain 1.0 at pan 0 gives 0.5 each side, and pan +1 sends
        // all of it right.
        int64_t l = ((int64_t)gain * ((FX_ONE - (int64_t)pan) >> 1)) >> 16;
        int64_t r = ((int64_t)gain * ((FX_ONE + (int64_t)pan) >> 1)) >> 16;
        target_left = l < 0 ? 0 : mix_clamp_fixed(l);
        target_right = r < 0 ? 0 : mix_clamp_fixed(r);
        // Without a ramp-in the whole block glides from the last gains to the new targets, so
        // moving sounds change level without steps.
        ramp = n;
        if (v->ramp_in)
        {
            ramp = n < MIX_RAMP_IN_FRAMES ? n : MIX_RAMP_IN_FRAMES;
            v->ramp_in = 0;
        }
    }

    // A channel that is neither audible now nor was last block takes the cheaper branch below.
    if (target_left > 0 || target_right > 0 || v->gain_left > 0 || v->gain_right > 0)
    {
        Fixed from_left = v->gain_left;
        Fixed from_right = v->gain_right;
        Fixed lp_from = v->lp_current;
        int ended = 0;
        for (int j = 0; j < n; j++)
        {
            if (pos >= end)
            {
                if (!c->loop)
                {
                    mix_deactivate(c, v);
                    pos = 0;
                    ended = 1;
                    break;
                }
                // The modulo keeps the fractional overshoot, so a loop seam costs no timing.
                pos %= end;
            }
            Fixed gl = target_left;
            Fixed gr = target_right;
            if (j < ramp)
            {
                gl = mix_ramp(from_left, target_left, j, ramp);
                gr = mix_ramp(from_right, target_right, j, ramp);
            }
            // The filter coefficient always glides across the whole block, whatever the gain ramp
            // length.
            Fixed lp = mix_ramp(lp_from, v->lp_target, j, n);
            // A fade reaches zero on its last ramp frame; that frame is not mixed and the channel
            // stops there.
            if (v->stopping && gl == 0 && gr == 0)
            {
                mix_deactivate(c, v);
                pos = 0;
                ended = 1;
                break;
            }
            int64_t smp = mix_fetch_sample(s, pos, c->loop, lp, &v->lp_state);
            mix_acc_left[j] += (int32_t)((smp * gl) >> 16);
            mix_acc_right[j] += (int32_t)((smp * gr) >> 16);
            pos += (uint64_t)step;
        }
        // An ended channel keeps the zero gains set by mix_deactivate.
        if (!ended)
        {
            v->gain_left = target_left;
            v->gain_right = target_right;
        }
        v->lp_current = v->lp_target;
    }
    else
    {
        // Silent and not fading: keep the sound's place in time.
        v->lp_current = v->lp_target;
        if (v->stopping)
        {
            mix_deactivate(c, v);
            pos = 0;
        }
        else
        {
            // Moves by the whole block; past a non-looping end the channel stops as if it had
            // played out.
            pos += (uint64_t)(step * n);
            if (pos >= end)
            {
                if (c->loop)
                {
                    pos %= end;
                }
                else
                {
                    mix_deactivate(c, v);
                    pos = 0;
                }
            }
        }
    }
    // After a stop the stored position is 0.
    mix_store_pos(c, pos);
}

// Mixes n frames into the accumulators; 0 when nothing plays at all.
static int mix_render(const Camera* lis, int n)
{
    if (n > MIX_BLOCK_FRAMES)
        n = MIX_BLOCK_FRAMES;
    int busy = 0;
    for (int i = 0; i < MIX_CHANNELS; i++)
        if (g_mix_channels[i].active || mix_voices[i].tail_frames > 0)
            busy = 1;
    // With nothing busy the accumulators are left untouched and 0 tells the caller to write
    // silence.
    if (!busy)
        return 0;

    memset(mix_acc_left, 0, sizeof(int32_t) * n);
    memset(mix_acc_right, 0, sizeof(int32_t) * n);
    for (int i = 0; i < MIX_CHANNELS; i++)
    {
        MixerChannel* c = &g_mix_channels[i];
        MixerVoice* v = &mix_voices[i];
        // Each slot adds its tail first, then its live sound, into the same accumulators.
        mix_render_tail(v, n);
        if (c->active && mix_sample_ok(c->sample))
            mix_render_channel(c, v, lis, n);
    }
    return 1;
}

// Soft knee above 24576 so loud mixes bend instead of wrapping.
static int16_t mix_limit(int32_t v)
{
    // Above the knee the excess x becomes x * 7924 / (x + 7924), which stays under 7924, so output
    // stays below 32500; 32768 gives x = 8192 and 24576 + 4027 = 28603.
    int64_t a = v < 0 ? -(int64_t)v : v;
    if (a <= 24576)
        return (int16_t)v;
    int64_t x = a - 24576;
    int64_t m = 24576 + x * 7924 / (x + 7924);
    if (m > 32767)
        m = 32767;
    return (int16_t)(v < 0 ? -m : m);
}

int mix_callback(int16_t* out, int frames)
{
    // At most MIX_BLOCK_FRAMES frames are written per call, and the return value says how many; a
    // negative request writes none.
    int n = frames < 0 ? 0 : (frames > MIX_BLOCK_FRAMES ? MIX_BLOCK_FRAMES : frames);
    mix_lock();
    Camera lis;
    int valid = mix_listener.valid;
    // Copied under the lock so the whole block uses one camera.
    if (valid)
        lis = mix_listener.camera;
    int mixed = mix_render(valid ? &lis : 0, n);
    mix_callbacks++;
    if (mixed)
    {
        for (int j = 0; j < n; j++)
        {
            // Output is interleaved stereo, left then right.
            out[2 * j] = mix_limit(mix_acc_left[j]);
            out[2 * j + 1] = mix_limit(mix_acc_right[j]);
        }
    }
    mix_unlock();
    // Silence is written after unlocking, since out is the caller's buffer and needs no mixer
    // state.
    if (!mixed)
        memset(out, 0, sizeof(int16_t) * 2 * n);
    return n;
}
