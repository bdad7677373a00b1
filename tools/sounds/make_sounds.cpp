// make_sounds -- synthesizes the game's own sounds into a folder: the eight
// match effects, the eight crowd chants and the nine menu-music tracks, all
// 8-bit unsigned mono PCM at 22,050 Hz.
//
//   make_sounds <folder>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <thread>
#include <vector>

#include "menu_music.h"
#include "platform/le_bytes.h"
#include "wave.h"

// Shared state of the noise generator. Every effect and chant below draws from it in turn, so the
// seed and the order of calls in main fix every sound byte for byte.
static uint32_t rng_state = 0x5EED5EEDu;

static double noise(void)
{
    // A linear congruential step. Unsigned arithmetic wraps modulo 2^32 by definition, so the
    // overflow is intended.
    rng_state = rng_state * 1664525u + 1013904223u;
    // The top 24 bits, divided by 2^23, give 0 up to just under 2. Subtracting 1 maps this to [-1,
    // 1); the largest value, 16777215, yields about 0.99999988.
    return (double)(rng_state >> 8) / 8388608.0 - 1.0;
}

static double rand01(void)
{
    // Shifts noise into [0, 1) for picking random parameters.
    return (noise() + 1.0) * 0.5;
}

static Wave make(double seconds)
{
    // The length in samples is truncated. At 22,050 Hz, 0.26 s gives 5733 samples.
    return Wave((size_t)(seconds * RATE), 0.0f);
}

// Attack and release ramps, in seconds.
static double ramp(double t, double length, double attack, double release)
{
    // The envelope is the smaller of the attack ramp and the release ramp. With length 0.26 and
    // release 0.04, t = 0.25 gives (0.26 - 0.25) / 0.04 = 0.25.
    double e = 1.0;
    if (t < attack)
        e = t / attack;
    if (t > length - release)
        e = fmin(e, (length - t) / release);
    // Clamps the envelope so that t beyond length never yields a negative gain.
    return e < 0.0 ? 0.0 : e;
}

// One-pole low-pass state.
struct LowPass
{
    double k, y = 0.0;
    // The coefficient sets how fast y follows its input; 3000 Hz gives k ≈ 1 - exp(-0.855) ≈
    // 0.575. y starts at zero, so each new filter starts from silence.
    explicit LowPass(double cutoff) : k(1.0 - exp(-TWO_PI * cutoff / RATE)) {}
    double step(double x)
    {
        y += k * (x - y);
        return y;
    }
};

static void normalise(Wave& w, double peak)
{
    // Starting above zero means a silent wave is scaled by a finite factor instead of dividing by
    // zero.
    double top = 1e-9;
    for (float v : w)
        top = fmax(top, fabs(v));
    for (float& v : w)
        v = (float)(v * peak / top);
}

static bool write_wav(const char* folder, const char* name, const Wave& w)
{
    char path[1024];
    snprintf(path, sizeof(path), "%s/%s", folder, name);
    FILE* f = fopen(path, "wb");
    if (!f)
        return false;
    // RIFF sizes are 32-bit, so the sample count is stored as uint32_t.
    uint32_t n = (uint32_t)w.size();
    uint8_t h[44];
    memcpy(h, "RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of the fmt chunk and
    // 8 of the data header, plus the samples.
    le_write_u32(h + 4, 36 + n);
    memcpy(h + 8, "WAVEfmt ", 8);
    le_write_u32(h + 16, 16);
    le_write_u16(h + 20, 1); // PCM
    le_write_u16(h + 22, 1); // mono
    le_write_u32(h + 24, RATE);
    // Byte rate is the sample rate times one channel times one byte.
    le_write_u32(h + 28, RATE);
    // Block align is 1 and bits per sample 8, so each byte is one unsigned sample.
    le_write_u16(h + 32, 1);
    le_write_u16(h + 34, 8);
    memcpy(h + 36, "data", 4);
    le_write_u32(h + 40, n);
    std::vector<uint8_t> data(n);
    for (uint32_t i = 0; i < n; i++)
    {
        // Maps -1..1 onto 1..255 with 128 as silence; w = 0.9 gives 242.3, truncated to 242.
        double v = 128.0 + w[i] * 127.0;
        // Clamps to the byte range before the cast.
        data[i] = (uint8_t)(v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v));
    }
    // The file is closed even if a write failed. Success needs both writes and the close to
    // succeed.
    bool ok = fwrite(h, 1, 44, f) == 44 && fwrite(data.data(), 1, n, f) == n;
    return fclose(f) == 0 && ok;
}

// ---- effects ------------------------------------------------------------------------

// A referee's pea whistle: a bright tone rattled by the pea, with breath.
static Wave whistle(double length)
{
    Wave w = make(length);
    double phase = 0.0;
    LowPass breath(3000.0);
    for (size_t i = 0; i < w.size(); i++)
    {
        double t = (double)i / RATE;
        // rattle stays within 0..1: a 38 Hz wobble whose phase is itself swayed at 5 Hz.
        double rattle = 0.5 + 0.5 * sin(TWO_PI * 38.0 * t + 1.3 * sin(TWO_PI * 5.0 * t));
        double f = 3050.0 + 120.0 * rattle;
        // Frequency changes every sample, so phase is accumulated rather than computed from t;
        // this keeps the waveform continuous.
        phase += TWO_PI * f / RATE;
        double tone = sin(phase) + 0.18 * sin(2.0 * phase);
        double v = tone * (0.65 + 0.35 * rattle) + 0.12 * breath.step(noise());
        // A 12 ms attack and a 40 ms release around the whole blast.
        w[i] = (float)(v * ramp(t, length, 0.012, 0.04));
    }
    normalise(w, 0.9);
    return w;
}

static Wave kick(void)
{
    Wave w = make(0.16);
    double phase = 0.0;
    LowPass thud(1800.0);
    for (size_t i = 0; i < w.size(); i++)
    {
        double t = (double)i / RATE;
        // The pitch sweeps from 188 Hz at the strike down towards 48 Hz.
        double f = 48.0 + 140.0 * exp(-t * 30.0);
        phase += TWO_PI * f / RATE;
        double body = sin(phase) * exp(-t * 22.0);
        double slap = thud.step(noise()) * exp(-t * 90.0) * 1.4;
        w[i] = (float)(body + slap);
    }
    normalise(w, 0.92);
    return w;
}

static Wave post(void)
{
    Wave w = make(0.5);
    // Each row is {frequency in Hz, amplitude, decay rate per second}; higher partials die faster.
    const double partials[4][3] = {
        {610.0, 1.0, 7.0}, {1290.0, 0.6, 9.0}, {2150.0, 0.4, 12.0}, {3370.0, 0.25, 16.0}};
    for (size_t i = 0; i < w.size(); i++)
    {
        double t = (double)i / RATE;
        double v = 0.0;
        for (const auto& p : partials)
            v += p[1] * sin(TWO_PI * p[0] * t) * exp(-t * p[2]);
        v += noise() * exp(-t * 140.0) * 0.6; // the ball's hit
        w[i] = (float)v;
    }
    normalise(w, 0.88);
    return w;
}

// A crowd of voices: each a buzzy tone through a vowel-like band, gliding
// between pitches, over a bed of breathy noise.
struct Voice
{
    // In crowd_roar and gasp, detune holds a pitch in Hz. In chant it is a ratio applied to each
    // note's pitch.
    double phase = 0.0, detune = 1.0, vibrato = 0.0, delay = 0.0, level = 1.0;
};

static double buzz(double phase)
{
    // Harmonics 1 to 5 with falling weights give a reedy, voice-like tone.
    return sin(phase) + 0.5 * sin(2.0 * phase) + 0.3 * sin(3.0 * phase) + 0.18 * sin(4.0 * phase) +
           0.1 * sin(5.0 * phase);
}

static Wave crowd_roar(double length, double low, double high, double swell_at, double bed)
{
    Wave w = make(length);
    const int VOICES = 20;
    Voice v[VOICES];
    for (Voice& x : v)
    {
        // Each voice gets a fixed pitch drawn uniformly between low and high Hz.
        x.detune = low + (high - low) * rand01();
        x.vibrato = 4.0 + 3.0 * rand01();
        x.delay = 0.15 * rand01();
        x.level = 0.5 + 0.5 * rand01();
    }
    // Subtracting the 350 Hz low-pass from the 1400 Hz one leaves roughly the band between them.
    LowPass band_lo(1400.0), band_hi(350.0);
    for (size_t i = 0; i < w.size(); i++)
    {
        double t = (double)i / RATE;
        double sum = 0.0;
        for (Voice& x : v)
        {
            // Until its delay a voice stays silent and its phase stays frozen.
            if (t < x.delay)
                continue;
            // Pitch rises up to 25% over swell_at seconds after a voice's entry. The boo (swell_at
            // 3.0, length 1.1) only reaches about 9%; the cheer (0.5) reaches the full rise.
            double rise = 1.0 + 0.25 * fmin(1.0, (t - x.delay) / swell_at);
            double f = x.detune * rise * (1.0 + 0.02 * sin(TWO_PI * x.vibrato * t));
            x.phase += TWO_PI * f / RATE;
            sum += x.level * buzz(x.phase);
        }
        double n = noise();
        double hiss = band_lo.step(n) - band_hi.step(n);
        w[i] = (float)((sum / VOICES * 0.5 + hiss * bed) * ramp(t, length, 0.2, 0.5));
    }
    normalise(w, 0.85);
    return w;
}

static Wave gasp(void)
{
    Wave w = make(0.55);
    LowPass a(2200.0), b(600.0);
    const int VOICES = 14;
    Voice v[VOICES];
    for (Voice& x : v)
        x.detune = 260.0 + 160.0 * rand01();
    for (size_t i = 0; i < w.size(); i++)
    {
        double t = (double)i / RATE;
        double n = noise();
        double air = (a.step(n) - b.step(n)) * 1.6;
        double sum = 0.0;
        for (Voice& x : v)
        {
            // Pitch sinks by 30% per second. At the end, 0.55 s, each voice is at 0.835 of its
            // start.
            x.phase += TWO_PI * x.detune * (1.0 - 0.3 * t) / RATE;
            sum += buzz(x.phase);
        }
        // A 60 ms linear rise, then an exponential fall.
        double e = t < 0.06 ? t / 0.06 : exp(-(t - 0.06) * 5.5);
        w[i] = (float)((air + sum / VOICES * 0.25) * e);
    }
    normalise(w, 0.85);
    return w;
}

static Wave tick(void)
{
    Wave w = make(0.035);
    for (size_t i = 0; i < w.size(); i++)
    {
        double t = (double)i / RATE;
        w[i] =
            (float)((sin(TWO_PI * 1250.0 * t) + 0.4 * sin(TWO_PI * 3100.0 * t)) * exp(-t * 150.0));
    }
    normalise(w, 0.8);
    return w;
}

// ---- chants ----------------------------------------------------------------------------

// A sung line: (semitones above the chant's root, beats), -99 a rest.
struct Note
{
    // A value of -99 marks a rest, not a pitch.
    int semis;
    double beats;
};

struct Chant
{
    double root; // Hz
    double bpm;
    int claps; // claps on every beat
    int drum;  // a bass drum on beats 1 and 3
    const Note* notes;
    // count must equal the length of the notes array; CHANTS gives it by hand.
    int count;
};

static const Note OLE[] = {{0, 1}, {4, 1}, {7, 1.5}, {4, 0.5}, {0, 1}, {4, 1},
                           {7, 2}, {9, 1}, {7, 1},   {4, 1},   {2, 1}, {0, 2}};
static const Note MARCH[] = {{0, 0.5}, {0, 0.5}, {5, 1}, {5, 1}, {4, 0.5}, {2, 0.5},
                             {0, 1},   {-99, 1}, {7, 1}, {5, 1}, {4, 2}};
static const Note CLAP[] = {{-99, 1}, {0, 0.5}, {0, 0.5}, {-99, 1}, {0, 0.5},
                            {0, 0.5}, {3, 1},   {5, 1},   {3, 1},   {0, 1}};
static const Note DEFIANT[] = {{0, 1}, {0, 1}, {3, 1}, {0, 1}, {-2, 2},
                               {0, 2}, {3, 1}, {5, 1}, {3, 2}};
static const Note ANTHEM[] = {{0, 1.5}, {2, 0.5}, {4, 1},   {7, 1},   {9, 2},
                              {7, 1},   {4, 1},   {5, 1.5}, {4, 0.5}, {2, 2}};
static const Note TENSE[] = {{0, 0.5},   {-99, 0.5}, {0, 0.5},   {-99, 0.5}, {1, 0.5},
                             {-99, 0.5}, {0, 0.5},   {-99, 0.5}, {3, 1},     {0, 1}};
static const Note VICTORY[] = {{7, 1}, {7, 1}, {9, 1}, {7, 1}, {12, 2}, {11, 2},
                               {7, 1}, {7, 1}, {9, 1}, {7, 1}, {14, 2}, {12, 2}};
static const Note SWAY[] = {{0, 1.5}, {4, 1.5}, {7, 3}, {5, 1.5}, {4, 1.5}, {2, 3}};

static const Chant CHANTS[8] = {
    {196.0, 132, 0, 1, OLE, 12},     {174.6, 120, 1, 1, MARCH, 11},  {220.0, 140, 1, 0, CLAP, 10},
    {164.8, 104, 0, 1, DEFIANT, 9},  {196.0, 112, 0, 1, ANTHEM, 10}, {185.0, 150, 1, 1, TENSE, 10},
    {174.6, 128, 1, 1, VICTORY, 12}, {207.7, 96, 0, 0, SWAY, 6},
};

static Wave chant(const Chant& c)
{
    // For OLE at 132 bpm a beat is 0.4545 s. Its notes sum to 14 beats, so length is 14 × 0.4545 +
    // 0.6 ≈ 6.96 s.
    double beat = 60.0 / c.bpm;
    double beats = 0.0;
    for (int i = 0; i < c.count; i++)
        beats += c.notes[i].beats;
    double length = beats * beat + 0.6;
    Wave w = make(length);

    const int VOICES = 24;
    Voice v[VOICES];
    for (Voice& x : v)
    {
        // Each voice is detuned by up to ±1.8% for a choral spread.
        x.detune = 1.0 + 0.018 * noise();
        x.vibrato = 4.5 + 2.0 * rand01();
        x.delay = 0.035 * rand01(); // the crowd is never quite together
        x.level = 0.5 + 0.5 * rand01();
    }
    LowPass vowel_hi(1600.0), vowel_lo(280.0), bed_lo(1200.0), bed_hi(300.0), clap_lp(5000.0);
    for (size_t i = 0; i < w.size(); i++)
    {
        double t = (double)i / RATE;
        double sum = 0.0;
        for (Voice& x : v)
        {
            double ts = t - x.delay;
            double at = 0.0;
            int n = 0;
            // Walks the line from its first note on every sample to find the note the voice is in;
            // at ends as that note's start time.
            while (n < c.count && ts >= at + c.notes[n].beats * beat)
            {
                at += c.notes[n].beats * beat;
                n++;
            }
            // A voice is skipped before its entry, after the last note and during rests; its phase
            // holds until it sings again.
            if (ts < 0.0 || n >= c.count || c.notes[n].semis == -99)
                continue;
            double dur = c.notes[n].beats * beat;
            double in_note = ts - at;
            double f = c.root * pow(2.0, c.notes[n].semis / 12.0) * x.detune *
                       (1.0 + 0.012 * sin(TWO_PI * x.vibrato * t));
            x.phase += TWO_PI * f / RATE;
            // A 30 ms rise and 60 ms fall on each note, so repeated pitches are heard as separate
            // syllables.
            sum += x.level * buzz(x.phase) * ramp(in_note, dur, 0.03, 0.06);
        }
        double sung = sum / VOICES;
        sung = vowel_hi.step(sung) - 0.6 * vowel_lo.step(sung) + 0.3 * sung;

        double n = noise();
        double bed = (bed_lo.step(n) - bed_hi.step(n)) * 0.25;
        double hit = 0.0;
        double pos = fmod(t, beat);
        int beat_no = (int)(t / beat);
        // Claps and drum stop after the last written beat. The extra 0.6 s holds only fading
        // voices and the noise bed.
        if (c.claps && t < beats * beat)
            hit += clap_lp.step(noise()) * exp(-pos * 60.0) * 0.9;
        // The drum falls on beats 0, 2, 4 and so on, counted from the start.
        if (c.drum && t < beats * beat && beat_no % 2 == 0)
            hit += sin(TWO_PI * (55.0 + 60.0 * exp(-pos * 40.0)) * pos) * exp(-pos * 14.0) * 0.8;
        w[i] = (float)((sung + bed + hit) * ramp(t, length, 0.08, 0.45));
    }
    normalise(w, 0.85);
    return w;
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: make_sounds <folder>\n");
        return 2;
    }
    const char* dir = argv[1];
    // Collects failures with &= so every remaining file is still attempted after one fails.
    bool ok = true;
    // The order of these calls is part of the output: each sound consumes rng_state, so reordering
    // changes the noise of every later sound.
    ok &= write_wav(dir, "KV_WHIST.WAV", whistle(0.26));
    ok &= write_wav(dir, "KV_WHSTL.WAV", whistle(0.62));
    ok &= write_wav(dir, "KV_KICK.WAV", kick());
    ok &= write_wav(dir, "KV_POST.WAV", post());
    ok &= write_wav(dir, "KV_CHEER.WAV", crowd_roar(1.9, 330.0, 720.0, 0.5, 0.9));
    ok &= write_wav(dir, "KV_GASP.WAV", gasp());
    ok &= write_wav(dir, "KV_BOO.WAV", crowd_roar(1.1, 120.0, 190.0, 3.0, 0.35));
    ok &= write_wav(dir, "KV_TICK.WAV", tick());
    for (int i = 0; i < 8; i++)
    {
        char name[32];
        snprintf(name, sizeof(name), "KV_CH%d.WAV", i);
        ok &= write_wav(dir, name, chant(CHANTS[i]));
    }
    // The tracks are composed side by side: each has its own notes and noise,
    // so the bytes do not depend on the order the threads finish in.
    Wave tracks[MENU_MUSIC_TRACKS];
    std::vector<std::thread> composers;
    for (int i = 0; i < MENU_MUSIC_TRACKS; i++)
        composers.emplace_back([&tracks, i] { tracks[i] = menu_music_track(i); });
    // All threads are joined before any track is read.
    for (std::thread& t : composers)
        t.join();
    for (int i = 0; i < MENU_MUSIC_TRACKS; i++)
    {
        const Wave& track = tracks[i];
        // menu_music_track returns an empty Wave for a bad index, a score fault or a loop shorter
        // than 30 s.
        if (track.empty())
        {
            fprintf(stderr, "make_sounds: menu-music track %d has a fault in its score\n", i);
            // Exits at once, so later tracks are not written, though the effects and chants
            // already are.
            return 1;
        }
        char name[32];
        snprintf(name, sizeof(name), "KV_BGM%d.WAV", i);
        ok &= write_wav(dir, name, track);
    }
    if (!ok)
    {
        fprintf(stderr, "make_sounds: could not write into %s\n", dir);
        return 1;
    }
    return 0;
}
