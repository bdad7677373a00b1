// menu_music.cpp -- the nine menu-music tracks: a small band of synthesized
// instruments (plucked strings, electric piano, mallets, winds, pads, bass,
// drums) playing written scores.
//
// A score is a tempo, a metre, a chord chart and a handful of parts: melody
// lines in note names, comping and picking patterns over the chart, a bass
// pattern or a walking bass, drum patterns. Every note is rendered straight
// into the track's ring of samples, so whatever rings past the last bar
// sounds over the first one, and the loop is seamless by construction.
#include "menu_music.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

// ---- building blocks ------------------------------------------------------------

// One cycle of a sine, looked up with linear interpolation: the tracks sound
// millions of partials, and the table keeps the tool quick. Two guard entries:
// a phase a hair below a whole cycle rounds up to the cycle's end.
static float g_sine[4098];

static void sine_init(void)
{
    for (int i = 0; i <= 4097; i++)
        g_sine[i] = (float)sin(TWO_PI * i / 4096.0);
}

// sin(2 pi x), x in cycles.
static inline double sine(double x)
{
    double p = (x - floor(x)) * 4096.0;
    int i = (int)p;
    return g_sine[i] + (g_sine[i + 1] - g_sine[i]) * (p - i);
}

static inline double saw(double x)
{
    return 2.0 * (x - floor(x)) - 1.0;
}

static inline double square(double x)
{
    return x - floor(x) < 0.5 ? 1.0 : -1.0;
}

static inline double lp_coef(double cutoff)
{
    return 1.0 - exp(-TWO_PI * cutoff / RATE);
}

static double midi_hz(int midi)
{
    return 440.0 * pow(2.0, (midi - 69) / 12.0);
}

// exp(-rate t), one sample after another.
struct Fall
{
    double v, k;
    explicit Fall(double rate) : v(1.0), k(exp(-rate / RATE)) {}
    inline double operator()()
    {
        double r = v;
        v *= k;
        return r;
    }
};

// A linear attack of a seconds; after the note's end (off), a release whose
// time constant is r seconds.
struct Gate
{
    double a, off, kr, rel = 1.0;
    Gate(double attack, double off_, double r) : a(attack), off(off_), kr(exp(-1.0 / (r * RATE))) {}
    inline double at(double t)
    {
        double e = t < a ? t / a : 1.0;
        if (t > off)
        {
            rel *= kr;
            e *= rel;
        }
        return e;
    }
    bool done() const
    {
        return rel < 1e-4;
    }
};

struct ChordSpan
{
    long start, end; // ticks
    int root;        // pitch class
    int count;
    int tones[6]; // semitones above the root
};

struct Song
{
    double bpm; // beats a minute; a beat is ticks_per_beat ticks
    int beats_per_bar, ticks_per_beat, bars;
    double swing8;  // delay of the off-beat quaver, in ticks
    double swing16; // delay of the off-beat semiquavers, in ticks
    size_t n;       // samples in the loop
    Wave mix, send; // the band, and what goes to the echo
    std::vector<ChordSpan> chart;
    uint32_t rng;
    bool fault;
};

static double rnd(Song& s) // -1..1
{
    s.rng = s.rng * 1664525u + 1013904223u;
    return (double)(s.rng >> 8) / 8388608.0 - 1.0;
}

static long ticks_per_bar(const Song& s)
{
    return (long)s.beats_per_bar * s.ticks_per_beat;
}

static double tick_time(const Song& s, long tick)
{
    double t = tick * 60.0 / s.bpm / s.ticks_per_beat;
    double tick_len = 60.0 / s.bpm / s.ticks_per_beat;
    if (s.ticks_per_beat == 4)
    {
        long p = tick % 4;
        if (p == 2)
            t += s.swing8 * tick_len;
        else if (p == 1 || p == 3)
            t += s.swing16 * tick_len;
    }
    return t;
}

// Writes a note's samples around the ring from its start.
struct Ring
{
    float* w;
    size_t n, at;
    Ring(Wave& wave, size_t n_, double t0) : w(wave.data()), n(n_)
    {
        long s = lround(t0 * RATE) % (long)n_;
        at = (size_t)(s < 0 ? s + (long)n_ : s);
    }
    inline void add(double v)
    {
        w[at] += (float)v;
        if (++at == n)
            at = 0;
    }
};

static void song_init(Song& s, double bpm, int beats_per_bar, int ticks_per_beat, int bars,
                      uint32_t seed)
{
    s.bpm = bpm;
    s.beats_per_bar = beats_per_bar;
    s.ticks_per_beat = ticks_per_beat;
    s.bars = bars;
    s.swing8 = s.swing16 = 0.0;
    s.n = (size_t)llround(bars * beats_per_bar * 60.0 / bpm * RATE);
    s.mix.assign(s.n, 0.0f);
    s.send.assign(s.n, 0.0f);
    s.chart.clear();
    s.rng = seed;
    s.fault = false;
}

// ---- instruments ------------------------------------------------------------------

enum Instrument
{
    EPIANO,
    VIBES,
    MARIMBA,
    BELL,
    FLUTE,
    BRASS,
    MUTED_HORN,
    SILK,
    PAD,
    ORGAN,
    NYLON,
    STEEL,
    CLEAN_GUITAR,
    JAZZ_GUITAR,
    MUTED_GUITAR,
    DRIVEN_GUITAR,
    ROUND_BASS,
    FRETLESS,
    UPRIGHT,
    PICK_BASS,
};

// A plucked string (Karplus-Strong): a burst of noise circulating in a delay
// line one period long, softened a little on every pass. Reading the line at
// a moving delay bends the string.
struct String
{
    double bright;  // 0..1, how much treble the pluck has
    double sustain; // seconds to fade by 60 dB while held
    double release; // seconds after the note ends
    double drive;   // overdrive, 0 clean
    double tone;    // Hz, a last low-pass
};

static const String STRINGS[] = {
    /* NYLON */ {0.30, 2.4, 0.15, 0.0, 3200.0},
    /* STEEL */ {0.65, 3.0, 0.20, 0.0, 6500.0},
    /* CLEAN_GUITAR */ {0.55, 4.0, 0.30, 0.0, 4800.0},
    /* JAZZ_GUITAR */ {0.28, 3.0, 0.25, 0.0, 2300.0},
    /* MUTED_GUITAR */ {0.45, 0.16, 0.04, 0.0, 2600.0},
    /* DRIVEN_GUITAR */ {0.80, 1.6, 0.06, 5.0, 3000.0},
    /* UPRIGHT */ {0.22, 1.3, 0.08, 0.0, 1000.0},
    /* PICK_BASS */ {0.50, 2.0, 0.07, 1.6, 1600.0},
};

static void pluck(Song& s, Wave& out, double t0, double dur, double f, double vel, double from,
                  const String& k)
{
    float line[2048] = {};
    const int MASK = 2047;
    double held = fmin(dur, k.sustain * 1.5);
    size_t count = (size_t)((held + k.release * 6.0) * RATE);
    double loss = pow(10.0, -3.0 / (k.sustain * f));

    // The pluck: one period of low-passed noise without DC.
    int period = (int)(RATE / f) + 1;
    std::vector<double> burst((size_t)period);
    double e = 0.0, mean = 0.0, peak = 1e-9;
    for (double& b : burst)
    {
        e += k.bright * (rnd(s) - e);
        b = e;
        mean += e;
    }
    mean /= period;
    for (double& b : burst)
    {
        b -= mean;
        peak = fmax(peak, fabs(b));
    }

    Ring r(out, s.n, t0);
    double prev = 0.0, tone = 0.0, tk = lp_coef(k.tone);
    double norm = k.drive > 0.0 ? tanh(k.drive) : 1.0;
    Gate gate(0.002, held, k.release);
    for (size_t i = 0; i < count && !gate.done(); i++)
    {
        double t = (double)i / RATE;
        double fi = f;
        if (from > 0.0 && t < 0.08)
            fi = from * pow(f / from, t / 0.08);
        double rp = (double)i - (RATE / fi - 0.5);
        double rd = 0.0;
        if (rp >= 0.0)
        {
            long a = (long)rp;
            double fr = rp - a;
            rd = line[a & MASK] + (line[(a + 1) & MASK] - line[a & MASK]) * fr;
        }
        double y = loss * 0.5 * (rd + prev);
        prev = rd;
        if (i < (size_t)period)
            y += burst[i] / peak * 0.8;
        line[i & MASK] = (float)y;
        double v = k.drive > 0.0 ? tanh(k.drive * y) / norm : y;
        tone += tk * (v - tone);
        r.add(tone * gate.at(t) * vel);
    }
}

// Frequency of a held note that may glide in from the previous one.
static inline double glide_hz(double f, double from, double t, double time)
{
    if (from <= 0.0 || t >= time)
        return f;
    return from * pow(f / from, t / time);
}

static void play(Song& s, int inst, double t0, double dur, double f, double vel, double from,
                 double send)
{
    // The echo's copy of a note is the same note: the noise is drawn again
    // from the same point.
    uint32_t seed = s.rng;
    Wave* outs[2] = {&s.mix, &s.send};
    for (int o = 0; o < 2; o++)
    {
        if (o == 1)
            s.rng = seed;
        double g = o == 0 ? vel : vel * send;
        if (o == 1 && send <= 0.0)
            break;
        Wave& out = *outs[o];
        // Plucked strings share one model.
        if (inst >= NYLON && inst <= DRIVEN_GUITAR)
        {
            pluck(s, out, t0, dur, f, g, from, STRINGS[inst - NYLON]);
            continue;
        }
        if (inst == UPRIGHT || inst == PICK_BASS)
        {
            pluck(s, out, t0, dur, f, g, from, STRINGS[6 + (inst - UPRIGHT)]);
            continue;
        }
        Ring r(out, s.n, t0);
        double ph = 0.0, ph2 = 0.0, ph3 = 0.0, lp1 = 0.0, lp2 = 0.0, nz = 0.0;
        size_t count;
        switch (inst)
        {
        case EPIANO: // two-operator FM with a bell-like tine at the strike
        {
            count = (size_t)((fmin(dur, 4.0) + 0.45) * RATE);
            Fall body(0.8 + f / 550.0), bloom(5.0), strike(28.0);
            Gate gate(0.003, dur, 0.09);
            bool tine = f * 7.0 < 9000.0;
            for (size_t i = 0; i < count && !gate.done(); i++)
            {
                double t = (double)i / RATE;
                double p = f * t;
                double index = (1.3 * bloom() + 0.3) * (0.5 + 0.5 * vel);
                double v = sine(p + index * sine(p) / TWO_PI);
                double st = strike();
                if (tine)
                    v += 0.18 * st * sine(p * 7.0);
                r.add(v * body() * gate.at(t) * g);
            }
            break;
        }
        case VIBES: // metal bars over turning fans
        {
            count = (size_t)((fmin(dur, 3.0) + 1.2) * RATE);
            Fall e1(0.9), e2(3.5), e3(45.0);
            Gate gate(0.002, dur + 0.15, 0.35);
            for (size_t i = 0; i < count && !gate.done(); i++)
            {
                double t = (double)i / RATE;
                double p = f * t;
                double v = sine(p) * e1() + 0.22 * sine(4.0 * p) * e2();
                double k3 = e3();
                if (f * 10.0 < 10000.0)
                    v += 0.1 * sine(10.0 * p) * k3;
                double trem = 1.0 - 0.28 * (0.5 + 0.5 * sine(5.3 * t));
                r.add(v * trem * gate.at(t) * g);
            }
            break;
        }
        case MARIMBA: // wooden bars: a short, hollow tone with a knock
        {
            count = (size_t)(1.4 * RATE);
            Fall e1(3.4), e2(13.0), e3(38.0);
            for (size_t i = 0; i < count; i++)
            {
                double t = (double)i / RATE;
                double p = f * t;
                double v = sine(p) * e1() + 0.3 * sine(3.93 * p) * e2();
                double k3 = e3();
                if (f * 9.2 < 10000.0)
                    v += 0.12 * sine(9.2 * p) * k3;
                r.add(v * fmin(1.0, t / 0.0015) * g);
            }
            break;
        }
        case BELL: // a music box or celesta: clear and ringing
        {
            count = (size_t)(2.6 * RATE);
            Fall e1(1.5), e2(2.8), e3(7.0), e4(40.0);
            for (size_t i = 0; i < count; i++)
            {
                double t = (double)i / RATE;
                double p = f * t;
                double v =
                    sine(p) * e1() + 0.3 * sine(2.0 * p) * e2() + 0.1 * sine(5.04 * p) * e3();
                double k4 = e4();
                if (f * 8.3 < 10000.0)
                    v += 0.08 * sine(8.3 * p) * k4;
                r.add(v * fmin(1.0, t / 0.001) * g);
            }
            break;
        }
        case FLUTE: // a breathy wooden flute, vibrato growing into long notes
        case SILK:  // a soft sine voice that slides between notes
        {
            bool flute = inst == FLUTE;
            double rel = flute ? 0.12 : 0.28;
            count = (size_t)((dur + rel * 4.0) * RATE);
            double bk = lp_coef(f * 2.5), hk = lp_coef(f * 0.7);
            Fall chiff(14.0);
            Gate gate(flute ? 0.05 : 0.09, dur, rel);
            for (size_t i = 0; i < count && !gate.done(); i++)
            {
                double t = (double)i / RATE;
                double vib = 1.0 + (flute ? 0.006 : 0.009) * sine(5.1 * t) * fmin(1.0, t / 0.4);
                ph += glide_hz(f, from, t, flute ? 0.05 : 0.11) * vib / RATE;
                double v = sine(ph) + (flute ? 0.2 : 0.12) * sine(2.0 * ph) + 0.05 * sine(3.0 * ph);
                if (flute)
                {
                    double n = rnd(s);
                    lp1 += bk * (n - lp1);
                    lp2 += hk * (n - lp2);
                    v += (lp1 - lp2) * (0.25 + 0.6 * chiff());
                }
                r.add(v * gate.at(t) * g);
            }
            break;
        }
        case BRASS:      // two saws through a filter that opens at the attack
        case MUTED_HORN: // the same, darker and rounder
        {
            bool bright = inst == BRASS;
            count = (size_t)((dur + 0.5) * RATE);
            Fall open(bright ? 4.0 : 6.0);
            Gate gate(bright ? 0.03 : 0.05, dur, 0.08);
            double k = 0.0;
            for (size_t i = 0; i < count && !gate.done(); i++)
            {
                double t = (double)i / RATE;
                double vib = 1.0 + 0.005 * sine(5.5 * t) * fmin(1.0, fmax(0.0, t - 0.25) / 0.3);
                double fi = glide_hz(f, from, t, 0.06) * vib;
                ph += fi * 1.0035 / RATE;
                ph2 += fi * 0.9965 / RATE;
                double v = 0.5 * (saw(ph) + saw(ph2));
                double o = open();
                if (i % 32 == 0) // the filter moves slowly enough
                {
                    double cut = fi * (bright ? 2.0 + 4.0 * o : 1.2 + 1.6 * o) * (0.6 + 0.4 * vel);
                    k = lp_coef(fmin(cut, 9000.0));
                }
                lp1 += k * (v - lp1);
                lp2 += k * (lp1 - lp2);
                r.add(lp2 * gate.at(t) * g);
            }
            break;
        }
        case PAD: // three detuned saws, slowly swelling, low-passed
        {
            count = (size_t)((dur + 3.0) * RATE);
            double k = lp_coef(fmin(f * 4.0, 1800.0));
            ph = 0.5 + 0.5 * rnd(s);
            ph2 = 0.5 + 0.5 * rnd(s);
            ph3 = 0.5 + 0.5 * rnd(s);
            Gate gate(0.45, dur, 0.7);
            for (size_t i = 0; i < count && !gate.done(); i++)
            {
                double t = (double)i / RATE;
                ph += f * 0.9955 / RATE;
                ph2 += f / RATE;
                ph3 += f * 1.005 / RATE;
                double v = (saw(ph) + saw(ph2) + saw(ph3)) / 3.0;
                lp1 += k * (v - lp1);
                lp2 += k * (lp1 - lp2);
                r.add(lp2 * gate.at(t) * g);
            }
            break;
        }
        case ORGAN: // drawbars, a key click and a slow rotor
        {
            count = (size_t)((dur + 0.3) * RATE);
            Fall click(250.0);
            Gate gate(0.006, dur, 0.04);
            for (size_t i = 0; i < count && !gate.done(); i++)
            {
                double t = (double)i / RATE;
                double p = f * t;
                double v = 0.45 * sine(0.5 * p) + sine(p) + 0.5 * sine(2.0 * p) +
                           0.3 * sine(3.0 * p) + 0.2 * sine(4.0 * p);
                nz = rnd(s);
                v += 0.25 * nz * click();
                v *= 1.0 - 0.12 * (0.5 + 0.5 * sine(6.2 * t0 + 6.2 * t));
                r.add(v * 0.45 * gate.at(t) * g);
            }
            break;
        }
        case ROUND_BASS: // a warm electric bass
        case FRETLESS:   // the same without frets: slides, and a vocal bloom
        {
            bool fretless = inst == FRETLESS;
            count = (size_t)((dur + 0.5) * RATE);
            Fall decay(fretless ? 0.5 : 1.1);
            Gate gate(fretless ? 0.025 : 0.005, dur, 0.07);
            for (size_t i = 0; i < count && !gate.done(); i++)
            {
                double t = (double)i / RATE;
                ph += glide_hz(f, from, t, 0.12) / RATE;
                double bloom = fretless ? 0.15 + 0.25 * fmin(1.0, t / 0.2) : 0.3;
                double v = sine(ph) + bloom * sine(2.0 * ph) + 0.1 * sine(3.0 * ph);
                v = tanh(1.2 * v);
                r.add(v * decay() * gate.at(t) * g);
            }
            break;
        }
        default:
            break;
        }
    }
}

// ---- drums ------------------------------------------------------------------------

enum Drum
{
    KICK,
    SOFT_KICK,
    SNARE,
    BRUSH,
    RIM,
    HAT,
    RIDE,
    SHAKER,
    SNAP,
    WOOD_HI,
    WOOD_LO,
    TOM,
    CRASH,
};

static void hit(Song& s, int kind, double t0, double vel)
{
    // Seconds each kind rings, in the order of Drum.
    static const double LENGTH[] = {0.35, 0.3,  0.25, 0.3, 0.07, 0.07, 1.3,
                                    0.1,  0.14, 0.16, 0.2, 0.5,  1.8};
    static_assert(sizeof(LENGTH) / sizeof(LENGTH[0]) == CRASH + 1, "a length for every drum");
    static const double METAL[6] = {421.0, 613.0, 747.0, 897.0, 1211.0, 1583.0};
    Ring r(s.mix, s.n, t0);
    size_t count = (size_t)(LENGTH[kind] * RATE);
    double ph = 0.0, a = 0.0, b = 0.0;
    double k_hi = lp_coef(7000.0), k_mid = lp_coef(1500.0), k_lo = lp_coef(800.0),
           k_br = lp_coef(4000.0);
    for (size_t i = 0; i < count; i++)
    {
        double t = (double)i / RATE;
        double n = rnd(s), v = 0.0;
        switch (kind)
        {
        case KICK:
            ph += (48.0 + 110.0 * exp(-t * 35.0)) / RATE;
            v = sine(ph) * exp(-t * 8.0) + 0.3 * n * exp(-t * 300.0);
            break;
        case SOFT_KICK:
            ph += (46.0 + 50.0 * exp(-t * 25.0)) / RATE;
            v = 0.8 * sine(ph) * exp(-t * 11.0);
            break;
        case SNARE:
            ph += (180.0 + 40.0 * exp(-t * 40.0)) / RATE;
            a += k_mid * (n - a);
            v = 0.5 * sine(ph) * exp(-t * 25.0) + 0.8 * (n - a) * exp(-t * 16.0);
            break;
        case BRUSH:
            a += k_br * (n - a);
            b += k_lo * (n - b);
            v = 0.9 * (a - b) * (t < 0.025 ? t / 0.025 : exp(-(t - 0.025) * 10.0));
            break;
        case RIM:
            v = 0.7 * sine(1750.0 * t) * exp(-t * 80.0) + 0.5 * sine(480.0 * t) * exp(-t * 60.0) +
                0.3 * n * exp(-t * 150.0);
            break;
        case HAT:
            a += k_hi * (n - a);
            v = 0.6 * (n - a) * exp(-t * 70.0);
            break;
        case RIDE:
        case CRASH:
        {
            double metal = 0.0;
            for (double m : METAL)
                metal += square(m * t * (kind == CRASH ? 1.37 : 1.0));
            metal /= 6.0;
            a += k_hi * (metal - a);
            b += k_hi * (n - b);
            if (kind == RIDE)
                v = 0.35 * (metal - a) * exp(-t * 3.2) + 0.05 * sine(2960.0 * t) * exp(-t * 9.0) +
                    0.3 * (n - b) * exp(-t * 60.0);
            else
                v = (0.3 * (metal - a) + 0.6 * (n - b)) * exp(-t * 2.3);
            break;
        }
        case SHAKER:
            a += k_hi * (n - a);
            v = 0.5 * (n - a) * (t < 0.012 ? t / 0.012 : exp(-(t - 0.012) * 45.0));
            break;
        case SNAP:
            a += k_br * (n - a);
            b += k_mid * (n - b);
            v = 1.2 * (a - b) * exp(-t * 45.0) + 0.2 * sine(2100.0 * t) * exp(-t * 70.0);
            break;
        case WOOD_HI:
        case WOOD_LO:
        {
            double f = kind == WOOD_HI ? 1050.0 : 760.0;
            v = sine(f * t) * exp(-t * 32.0) + 0.25 * sine(2.53 * f * t) * exp(-t * 55.0);
            break;
        }
        case TOM:
            ph += (150.0 + 40.0 * exp(-t * 20.0)) / RATE;
            v = sine(ph) * exp(-t * 7.0) + 0.15 * n * exp(-t * 100.0);
            break;
        default:
            break;
        }
        r.add(v * vel);
    }
}

// ---- the score --------------------------------------------------------------------

static void fault(Song& s, const char* what, const char* where)
{
    fprintf(stderr, "make_sounds: %s at \"%.20s\"\n", what, where);
    s.fault = true;
}

// "C#4" style note names; the pointer past the name, or null.
static const char* parse_note(const char* p, int* midi)
{
    static const int PC[7] = {9, 11, 0, 2, 4, 5, 7}; // A..G
    if (*p < 'A' || *p > 'G')
        return nullptr;
    int pc = PC[*p++ - 'A'];
    for (; *p == '#' || *p == 'b'; p++)
        pc += *p == '#' ? 1 : -1;
    if (*p < '0' || *p > '9')
        return nullptr;
    *midi = 12 * (*p++ - '0' + 1) + pc;
    return p;
}

struct Quality
{
    const char* name;
    int count;
    int tones[6];
};

static const Quality QUALITIES[] = {
    {"", 3, {0, 4, 7}},
    {"m", 3, {0, 3, 7}},
    {"7", 4, {0, 4, 7, 10}},
    {"maj7", 4, {0, 4, 7, 11}},
    {"m7", 4, {0, 3, 7, 10}},
    {"m9", 5, {0, 3, 7, 10, 14}},
    {"maj9", 5, {0, 4, 7, 11, 14}},
    {"9", 5, {0, 4, 7, 10, 14}},
    {"13", 5, {0, 4, 10, 14, 21}},
    {"7b9", 5, {0, 4, 7, 10, 13}},
    {"sus", 3, {0, 5, 7}},
    {"7sus", 4, {0, 5, 7, 10}},
    {"6", 4, {0, 4, 7, 9}},
    {"m6", 4, {0, 3, 7, 9}},
};

// "Dm9:4 G13:4 ...": chord symbols with their length in beats, filling the song.
static void chart(Song& s, const char* text)
{
    long tick = 0;
    const char* p = text;
    while (*p)
    {
        while (*p == ' ')
            p++;
        if (!*p)
            break;
        ChordSpan c = {};
        int midi = 0;
        char name[8];
        name[0] = *p;
        int len = 1;
        while (p[len] == '#' || p[len] == 'b')
        {
            name[len] = p[len];
            len++;
        }
        name[len] = '4';
        name[len + 1] = 0;
        if (!parse_note(name, &midi))
        {
            fault(s, "a chord without a root", p);
            return;
        }
        c.root = midi % 12;
        p += len;
        const char* q = strchr(p, ':');
        if (!q)
        {
            fault(s, "a chord without a length", p);
            return;
        }
        const Quality* found = nullptr;
        for (const Quality& k : QUALITIES)
            if ((size_t)(q - p) == strlen(k.name) && strncmp(p, k.name, (size_t)(q - p)) == 0)
                found = &k;
        if (!found)
        {
            fault(s, "an unknown chord", p);
            return;
        }
        c.count = found->count;
        memcpy(c.tones, found->tones, sizeof(c.tones));
        char* end;
        long beats = strtol(q + 1, &end, 10);
        p = end;
        c.start = tick;
        c.end = tick + beats * s.ticks_per_beat;
        tick = c.end;
        s.chart.push_back(c);
    }
    if (tick != s.bars * ticks_per_bar(s))
        fault(s, "the chord chart does not fill the song", text);
}

static const ChordSpan& chord_at(const Song& s, long tick)
{
    long total = s.bars * ticks_per_bar(s);
    tick = ((tick % total) + total) % total;
    for (const ChordSpan& c : s.chart)
        if (tick >= c.start && tick < c.end)
            return c;
    return s.chart[0];
}

// The lowest note of pitch class pc at or above lo.
static int place(int pc, int lo)
{
    int m = lo + ((pc - lo) % 12 + 12) % 12;
    return m;
}

// The chord's tones as notes from lo upwards (within an octave), in order of
// pitch; rootless drops the root of a chord of four or more tones.
static int voicing(const ChordSpan& c, int lo, bool rootless, int* notes)
{
    int count = 0;
    for (int i = 0; i < c.count; i++)
    {
        if (rootless && i == 0 && c.count >= 4)
            continue;
        notes[count++] = place(c.root + c.tones[i], lo);
    }
    for (int i = 1; i < count; i++)
        for (int j = i; j > 0 && notes[j] < notes[j - 1]; j--)
        {
            int x = notes[j];
            notes[j] = notes[j - 1];
            notes[j - 1] = x;
        }
    return count;
}

// A small human looseness: a few milliseconds early or late, a little softer
// or harder.
static double loose(Song& s, double t, double amount)
{
    return t + rnd(s) * amount;
}

static double accent(char c)
{
    return c == 'x' ? 1.0 : c == 'o' ? 0.62 : c == ',' ? 0.35 : 0.0;
}

// A written line: "A4:2 C5:2 r:4 ^D5:8", note names (or r for a rest) with
// their length in ticks; ^ slides into the note from the one before. The line
// starts at bar first and must fill bars bars exactly.
static void melody(Song& s, int inst, const char* text, int first, int bars, double gain,
                   double send = 0.0, int transpose = 0, double legato = 0.92)
{
    long tick = first * ticks_per_bar(s), end = tick + bars * ticks_per_bar(s);
    int prev = -1;
    const char* p = text;
    while (*p)
    {
        while (*p == ' ')
            p++;
        if (!*p)
            break;
        const char* at = p;
        bool slide = *p == '^';
        if (slide)
            p++;
        int midi = -1;
        if (*p == 'r')
            p++;
        else if (!(p = parse_note(p, &midi)))
        {
            fault(s, "a bad note", at);
            return;
        }
        if (*p != ':')
        {
            fault(s, "a note without a length", at);
            return;
        }
        char* e;
        long len = strtol(p + 1, &e, 10);
        p = e;
        if (midi >= 0)
        {
            double t0 = tick_time(s, tick), t1 = tick_time(s, tick + len);
            double vel = (tick % s.ticks_per_beat == 0 ? 1.0 : 0.86) * (1.0 + 0.06 * rnd(s));
            double from = slide && prev >= 0 ? midi_hz(prev + transpose) : 0.0;
            play(s, inst, loose(s, t0, 0.003), (t1 - t0) * legato, midi_hz(midi + transpose),
                 vel * gain, from, send);
        }
        prev = midi;
        tick += len;
    }
    if (tick != end)
        fault(s, "a line that does not fill its bars", text);
}

// Chords struck on a rhythm: the pattern (x loud, o medium, ',' soft, '-'
// held, '.' silent) repeats over the song; strum spreads the strings.
static void comp(Song& s, int inst, const char* pattern, int lo, double gain, double strum = 0.0,
                 bool rootless = false, int first = 0, int last = -1)
{
    long len = (long)strlen(pattern);
    long from = first * ticks_per_bar(s);
    long to = (last < 0 ? s.bars : last) * ticks_per_bar(s);
    for (long tick = from; tick < to; tick++)
    {
        char c = pattern[tick % len];
        double vel = accent(c);
        if (vel <= 0.0)
            continue;
        long hold = 1;
        while (tick % len + hold < len && pattern[tick % len + hold] == '-')
            hold++;
        int notes[6];
        int count = voicing(chord_at(s, tick), lo, rootless, notes);
        double t0 = loose(s, tick_time(s, tick), 0.004);
        double dur = tick_time(s, tick + hold) - tick_time(s, tick);
        for (int i = 0; i < count; i++)
            play(s, inst, t0 + i * strum, dur * 0.95 - i * strum, midi_hz(notes[i]),
                 vel * gain * (1.0 + 0.05 * rnd(s)), 0.0, 0.0);
    }
}

// Power chords (root, fifth and octave from the root at or above lo) on a
// comping pattern; a held accent rings, a lone stroke is choked at once.
static void power(Song& s, int inst, const char* pattern, int lo, double gain)
{
    long len = (long)strlen(pattern);
    long total = s.bars * ticks_per_bar(s);
    for (long tick = 0; tick < total; tick++)
    {
        double vel = accent(pattern[tick % len]);
        if (vel <= 0.0)
            continue;
        long hold = 1;
        while (tick % len + hold < len && pattern[tick % len + hold] == '-')
            hold++;
        int root = place(chord_at(s, tick).root, lo);
        double t0 = loose(s, tick_time(s, tick), 0.003);
        double dur = (tick_time(s, tick + hold) - tick_time(s, tick)) * 0.9;
        for (int semis : {0, 7, 12})
            play(s, inst, t0 + semis * 0.0004, dur, midi_hz(root + semis), vel * gain, 0.0, 0.0);
    }
}

// Picked chord tones: digits index the chord's notes from lo upwards (past the
// last they go on an octave higher), B is the root and F the fifth in the
// bass from bass_lo; '-' holds, '.' rests. Strings ring on for ring x the
// written length.
static void pick(Song& s, int inst, const char* pattern, int lo, int bass_lo, double gain,
                 double ring = 1.0, int first = 0, int last = -1)
{
    long len = (long)strlen(pattern);
    long from = first * ticks_per_bar(s);
    long to = (last < 0 ? s.bars : last) * ticks_per_bar(s);
    for (long tick = from; tick < to; tick++)
    {
        char c = pattern[tick % len];
        if (c == '-' || c == '.')
            continue;
        long hold = 1;
        while (tick % len + hold < len && pattern[tick % len + hold] == '-')
            hold++;
        const ChordSpan& ch = chord_at(s, tick);
        int midi;
        double vel = 0.8;
        if (c == 'B' || c == 'F')
        {
            midi = place(ch.root + (c == 'F' ? 7 : 0), bass_lo);
            vel = 1.0;
        }
        else
        {
            int notes[6];
            int count = voicing(ch, lo, false, notes);
            int i = c - '0';
            midi = notes[i % count] + 12 * (i / count);
        }
        double t0 = loose(s, tick_time(s, tick), 0.004);
        double dur = (tick_time(s, tick + hold) - tick_time(s, tick)) * ring;
        play(s, inst, t0, dur, midi_hz(midi), vel * gain * (1.0 + 0.06 * rnd(s)), 0.0, 0.0);
    }
}

// The chord tone a bass pattern letter names, from the root at root.
static int bass_tone(const ChordSpan& c, int root, char letter)
{
    auto has = [&](int semis)
    {
        for (int i = 0; i < c.count; i++)
            if (c.tones[i] % 12 == semis)
                return true;
        return false;
    };
    switch (letter)
    {
    case '3':
        return root + (has(3) ? 3 : has(4) ? 4 : 5);
    case '5':
        return root + 7;
    case '6':
        return root + 9;
    case '7':
        return root + (has(11) ? 11 : has(10) ? 10 : 12);
    case '8':
        return root + 12;
    default:
        return root;
    }
}

// A bass riff over the chart: R root, 3 5 6 7 8 the chord's degrees, A a
// semitone below the next chord's root; '-' holds, '.' rests.
static void bass(Song& s, int inst, const char* pattern, int lo, double gain, double legato = 0.9)
{
    long len = (long)strlen(pattern);
    long total = s.bars * ticks_per_bar(s);
    for (long tick = 0; tick < total; tick++)
    {
        char c = pattern[tick % len];
        if (c == '-' || c == '.')
            continue;
        long hold = 1;
        while (tick % len + hold < len && pattern[tick % len + hold] == '-')
            hold++;
        const ChordSpan& ch = chord_at(s, tick);
        int root = place(ch.root, lo);
        int midi;
        if (c == 'A')
            midi = place(chord_at(s, tick + hold).root, lo + 1) - 1;
        else
            midi = bass_tone(ch, root, c);
        double t0 = loose(s, tick_time(s, tick), 0.003);
        double dur = (tick_time(s, tick + hold) - tick_time(s, tick)) * legato;
        double vel = (tick % s.ticks_per_beat == 0 ? 1.0 : 0.85) * (1.0 + 0.05 * rnd(s));
        play(s, inst, t0, dur, midi_hz(midi), vel * gain, 0.0, 0.0);
    }
}

// A walking bass in crotchets: the root when the chord arrives, chord tones
// on the way, and a semitone step into the next chord.
static void walk(Song& s, int inst, int lo, double gain)
{
    long total = s.bars * ticks_per_bar(s);
    long beat = s.ticks_per_beat;
    int prev = lo + 7;
    for (long tick = 0; tick < total; tick += beat)
    {
        const ChordSpan& ch = chord_at(s, tick);
        const ChordSpan& next = chord_at(s, tick + beat);
        int target;
        if (tick == ch.start)
            target = ch.root;
        else if (&next != &ch)
            target = (next.root + ((tick / beat) % 3 == 0 ? 1 : -1) + 12) % 12;
        else
            target = (ch.root + ch.tones[((tick - ch.start) / beat) % 2 ? 1 : 2]) % 12;
        // The octave nearest the last note keeps the line stepping.
        int midi = place(target, prev - 6);
        if (midi < lo)
            midi += 12;
        if (midi > lo + 19)
            midi -= 12;
        prev = midi;
        double t0 = loose(s, tick_time(s, tick), 0.003);
        double dur = tick_time(s, tick + beat) - tick_time(s, tick);
        play(s, inst, t0, dur * 0.85, midi_hz(midi), gain * (1.0 + 0.07 * rnd(s)), 0.0, 0.0);
    }
}

// A drum pattern (x loud, o medium, ',' soft) repeated from bar first up to
// bar last.
static void drums(Song& s, int kind, const char* pattern, double gain, int first = 0, int last = -1)
{
    long len = (long)strlen(pattern);
    long from = first * ticks_per_bar(s);
    long to = (last < 0 ? s.bars : last) * ticks_per_bar(s);
    for (long tick = from; tick < to; tick++)
    {
        double vel = accent(pattern[(tick - from) % len]);
        if (vel > 0.0)
            hit(s, kind, loose(s, tick_time(s, tick), 0.002), vel * gain * (1.0 + 0.08 * rnd(s)));
    }
}

// Wind in the leaves: soft breaths of filtered noise, one every period bars.
static void breath(Song& s, int period, double gain)
{
    double bar = tick_time(s, ticks_per_bar(s));
    for (int b = 0; b < s.bars; b += period)
    {
        Ring r(s.mix, s.n, b * bar);
        size_t count = (size_t)(bar * period * RATE);
        double a = 0.0, c = 0.0;
        double ka = lp_coef(2600.0), kc = lp_coef(500.0);
        for (size_t i = 0; i < count; i++)
        {
            double x = (double)i / count;
            double n = rnd(s);
            a += ka * (n - a);
            c += kc * (n - c);
            r.add((a - c) * sin(3.141592653589793 * x) * sin(3.141592653589793 * x) * gain);
        }
    }
}

// ---- the room -----------------------------------------------------------------------

// An echo of what was sent, repeats of delay seconds fading by feedback,
// around the ring.
static void echo(Song& s, double delay, double feedback, double level)
{
    size_t d = (size_t)(delay * RATE) % s.n;
    double g = level;
    for (int tap = 1; tap <= 4; tap++, g *= feedback)
    {
        size_t off = (d * tap) % s.n;
        for (size_t i = 0; i < s.n; i++)
            s.mix[(i + off) % s.n] += (float)(g * s.send[i]);
    }
}

// A small hall (four damped combs into two all-passes), run round the loop
// twice so that the tail of the last bar lies over the first.
static void reverb(Song& s, double wet, double size)
{
    static const int COMB[4] = {557, 593, 641, 677};
    static const int ALL[2] = {278, 170};
    std::vector<float> comb[4], all[2];
    size_t ci[4] = {0, 0, 0, 0}, ai[2] = {0, 0};
    double damp[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; i++)
        comb[i].assign((size_t)COMB[i], 0.0f);
    for (int i = 0; i < 2; i++)
        all[i].assign((size_t)ALL[i], 0.0f);
    Wave out(s.n);
    for (int pass = 0; pass < 2; pass++)
        for (size_t i = 0; i < s.n; i++)
        {
            double x = s.mix[i] * 0.25, y = 0.0;
            for (int c = 0; c < 4; c++)
            {
                double o = comb[c][ci[c]];
                damp[c] = o * 0.6 + damp[c] * 0.4;
                comb[c][ci[c]] = (float)(x + damp[c] * size);
                if (++ci[c] == comb[c].size())
                    ci[c] = 0;
                y += o;
            }
            for (int a = 0; a < 2; a++)
            {
                double o = all[a][ai[a]];
                all[a][ai[a]] = (float)(y + o * 0.5);
                if (++ai[a] == all[a].size())
                    ai[a] = 0;
                y = o - y * 0.5;
            }
            out[i] = (float)y;
        }
    for (size_t i = 0; i < s.n; i++)
        s.mix[i] += (float)(out[i] * wet);
}

// Every track to one loudness: the mean power to a common level, a soft clip
// that rounds off the few loudest hits, and never a hard clip.
static void master(Song& s)
{
    double power = 0.0, top = 1e-9;
    for (float v : s.mix)
    {
        power += (double)v * v;
        top = fmax(top, fabs(v));
    }
    double rms = sqrt(power / (double)s.n) + 1e-9;
    double gain = fmin(0.24 / rms, 2.2 / top);
    for (float& v : s.mix)
        v = (float)(tanh(gain * v) * 0.97);
}

// ---- the nine tracks ------------------------------------------------------------------

// A warm, slow soul groove: Rhodes chords, a breathy flute, a rounded bass
// and a lazy, lightly swung beat.
static void candle_groove(Song& s)
{
    song_init(s, 92.0, 4, 4, 16, 0xC4D1E001u);
    s.swing16 = 0.28;
    chart(s, "Dm9:4 G13:4 Dm9:4 G13:4 Bbmaj7:4 A7sus:2 A7:2 Dm9:4 Gm7:2 A7:2 "
             "Dm9:4 G13:4 Dm9:4 G13:4 Bbmaj7:4 A7sus:2 A7:2 Dm9:4 Gm7:2 A7:2");
    const char* tune = "r:4 A4:2 C5:2 D5:3 E5:1 D5:2 C5:2  B4:6 A4:2 G4:4 r:4 "
                       "r:2 F5:2 E5:2 D5:2 E5:3 F5:1 E5:2 C5:2  D5:8 B4:2 A4:2 G4:2 A4:2 "
                       "r:2 F5:2 A5:4 G5:2 F5:2 D5:4  E5:4 D5:4 C#5:6 E5:2 "
                       "D5:3 E5:1 F5:2 A5:2 G5:2 F5:2 E5:2 D5:2  Bb4:4 A4:2 G4:2 A4:2 C#5:2 E5:4";
    melody(s, FLUTE, tune, 0, 8, 0.30);
    melody(s, EPIANO, tune, 8, 8, 0.4);
    comp(s, EPIANO, "x--.x-...x-..o-.", 57, 0.13, 0.006, true, 0, 8);
    comp(s, EPIANO, "x--.x-.o.x-..o-.", 57, 0.11, 0.006, true, 8, 16);
    comp(s, PAD, "x---------------", 50, 0.05, 0.0, true);
    bass(s, ROUND_BASS, "R--.R..58-.7.R.A", 38, 0.32);
    drums(s, SOFT_KICK, "x.....x.x.....o.", 0.8);
    drums(s, RIM, "....x.......x...", 0.35);
    drums(s, SNARE, "..........,....,", 0.25);
    // A soft roll turns each eight-bar phrase.
    drums(s, SNARE, "..........,.,,o,", 0.3, 7, 8);
    drums(s, SNARE, "..........,.,,o,", 0.3, 15, 16);
    drums(s, HAT, "xoxoxoxoxoxoxoxo", 0.22);
    reverb(s, 0.35, 0.78);
}

// Bold and dramatic: driven power chords in A minor, an organ, a brass lead
// over a straight rock beat.
static void crimson_chords(Song& s)
{
    song_init(s, 116.0, 4, 4, 16, 0xC3115011u);
    chart(s, "Am:4 F:4 C:4 G:4 Am:4 F:4 Dm:4 E:4 F:4 G:4 Em:4 Am:4 Dm:4 F:2 G:2 E:4 E7:4");
    melody(s, BRASS,
           "A4:6 C5:2 E5:4 D5:2 C5:2  F5:6 E5:2 C5:8  G4:4 C5:4 E5:4 G5:4  D5:12 B4:4 "
           "A4:2 B4:2 C5:4 E5:6 A5:2  A5:4 G5:2 F5:2 C5:8  D5:4 F5:4 A5:4 F5:4  G#5:8 E5:4 B4:4 "
           "C6:6 A5:2 F5:8  D6:6 B5:2 G5:8  E5:4 G5:4 B5:4 G5:4  A5:8 E5:4 C5:4 "
           "F5:6 E5:2 D5:4 A4:4  C5:4 A4:4 B4:4 D5:4  E5:8 D5:4 B4:4  G#4:8 B4:4 D5:4",
           0, 16, 0.42);
    // Power chords: palm-muted quavers, an open accent on the beat.
    power(s, DRIVEN_GUITAR, "x---o-o-x---o-x-", 40, 0.2);
    comp(s, ORGAN, "x---------------", 55, 0.07);
    bass(s, PICK_BASS, "R-R-R-R-R-R-R-5-", 33, 0.42, 0.8);
    drums(s, KICK, "x.....x.x.x.....", 0.6);
    drums(s, SNARE, "....x.......x...", 0.42);
    drums(s, HAT, "x.o.x.o.x.o.x.o.", 0.3);
    drums(s, CRASH, "x...............", 0.35, 0, 1);
    drums(s, CRASH, "x...............", 0.35, 8, 9);
    drums(s, SNARE, "........o.o.xxxx", 0.36, 7, 8);
    drums(s, SNARE, "........o.o.xxxx", 0.36, 15, 16);
    reverb(s, 0.22, 0.7);
}

// Gold and glamour: a bossa nova in F, nylon-string guitar, a muted horn
// and a rim-click clave.
static void golden_neckline(Song& s)
{
    song_init(s, 120.0, 4, 4, 16, 0x601DE002u);
    chart(s, "Fmaj7:4 Bb7:4 Am7:4 D7b9:4 Gm7:4 C7:4 Am7:2 D7:2 Gm7:2 C7:2 "
             "Fmaj7:4 Bb7:4 Am7:4 D7b9:4 Gm7:4 Bbm6:4 Am7:2 D7b9:2 Gm7:2 C7:2");
    const char* opening = "C5:6 A4:2 E5:8  D5:4 F5:2 Ab5:2 G5:8  E5:6 C5:2 G5:4 E5:4 "
                          "F#5:4 Eb5:4 D5:4 C5:4  Bb4:6 D5:2 F5:8 ";
    const char* first_end = "E5:4 G5:4 Bb5:4 A5:4  G5:4 E5:4 F#5:4 D5:4  F5:4 D5:4 E5:4 G4:4";
    const char* second_end = "F5:4 Db5:4 Bb4:8  C5:4 E5:4 Eb5:4 C5:4  Bb4:4 A4:2 G4:2 E4:4 G4:4";
    melody(s, MUTED_HORN, (std::string(opening) + first_end).c_str(), 0, 8, 0.55, 0.0, 0, 0.85);
    melody(s, MUTED_HORN, (std::string(opening) + second_end).c_str(), 8, 8, 0.55, 0.0, 0, 0.85);
    melody(s, BELL, (std::string(opening) + second_end).c_str(), 8, 8, 0.07, 0.0, 12);
    comp(s, NYLON, "x..x..x...x..x....x..x..x...x.x.", 55, 0.34, 0.005, true);
    bass(s, ROUND_BASS, "R-----5-5-----R-", 36, 0.26);
    drums(s, RIM, "x..x...x..x.....", 0.25);
    drums(s, SHAKER, "x,o,x,o,x,o,x,o,", 0.22);
    drums(s, SOFT_KICK, "x.....x.x.....x.", 0.45);
    reverb(s, 0.3, 0.76);
}

// A sunset: a clean electric guitar sings through a long echo over ringing
// steel-string arpeggios and brushes.
static void guitar_afterglow(Song& s)
{
    song_init(s, 76.0, 4, 4, 12, 0xAF7E6103u);
    chart(s, "E:4 C#m:4 A:4 B:4 E:4 G#m:4 A:4 B:4 C#m:4 G#m:4 A:4 Bsus:2 B:2");
    melody(
        s, CLEAN_GUITAR,
        "B4:6 G#4:2 B4:4 E5:4  E5:6 D#5:2 C#5:8  C#5:4 B4:4 A4:4 C#5:4  D#5:4 C#5:4 B4:8 "
        "G#5:6 F#5:2 E5:4 B4:4  D#5:6 E5:2 F#5:4 D#5:4  E5:4 C#5:4 A4:4 B4:2 C#5:2  F#5:8 ^D#5:8 "
        "E5:3 G#5:1 B5:4 G#5:4 E5:4  D#5:6 B4:2 G#4:8  A4:4 C#5:4 E5:4 C#5:4  E5:8 D#5:8",
        0, 12, 1.3, 0.55);
    pick(s, STEEL, "B.1.2.3.4.3.2.1.", 52, 40, 0.4, 2.5);
    comp(s, PAD, "x---------------", 52, 0.06);
    bass(s, ROUND_BASS, "R-------R---5---", 33, 0.22);
    drums(s, SOFT_KICK, "x.......x.x.....", 0.6);
    drums(s, BRUSH, "....x.......x...", 0.26);
    drums(s, BRUSH, "........o.o.o.o.", 0.16, 11, 12);
    drums(s, HAT, "o.,.o.,.o.,.o.,.", 0.14);
    echo(s, 60.0 / 76.0 * 0.75, 0.45, 0.4);
    reverb(s, 0.35, 0.8);
}

// Night: fingerpicked nylon strings in D minor and six-eight, and a music
// box carrying the tune.
static void moonlight_pickings(Song& s)
{
    song_init(s, 180.0, 6, 2, 16, 0x300771F4u);
    chart(s, "Dm:6 C:6 Bbmaj7:6 A7:6 Dm:6 Gm:6 A7:6 Dm:6 "
             "F:6 C:6 Dm:6 Am:6 Bbmaj7:6 Gm:6 A7sus:3 A7:3 A7:6");
    melody(s, BELL,
           "A5:6 F5:4 E5:2  E5:6 G5:6  F5:4 D5:2 A5:6  G5:4 E5:2 C#5:6 "
           "D5:2 E5:2 F5:2 A5:6  Bb5:6 G5:4 D5:2  C#5:4 E5:2 G5:4 E5:2  D5:12 "
           "C6:6 A5:4 F5:2  G5:6 E5:6  F5:4 A5:2 D6:6  C6:4 B5:2 A5:6 "
           "D6:6 A5:4 F5:2  G5:6 Bb5:4 A5:2  D5:6 C#5:6  E5:6 r:6",
           0, 16, 0.22);
    pick(s, NYLON, "B-1-2-3-2-1-", 55, 38, 0.65, 3.0, 0, 8);
    pick(s, NYLON, "B-1-2-F-3-2-", 55, 38, 0.65, 3.0, 8, 16);
    comp(s, PAD, "x-----------", 50, 0.035, 0.0, false, 8, 16);
    drums(s, TOM, "x.....o.....", 0.22);
    drums(s, SHAKER, "o.,.,.o.,.,.", 0.16);
    reverb(s, 0.45, 0.82);
}

// Cool blue jazz: vibraphone over a walking upright bass, a swung ride and
// Rhodes comping.
static void sapphire_touch(Song& s)
{
    song_init(s, 120.0, 4, 4, 16, 0x5A991205u);
    s.swing8 = 0.667;
    chart(s, "Fm7:4 Bb7:4 Ebmaj7:4 Cm7:4 Fm7:4 Bb7:4 Gm7:2 C7:2 Fm7:2 Bb7:2 "
             "Abmaj7:4 Db7:4 Gm7:4 C7:4 Fm7:4 Bb7:4 Ebmaj7:4 Fm7:2 Bb7:2");
    melody(s, VIBES,
           "C5:4 Eb5:2 F5:2 Ab5:4 G5:4  F5:6 D5:2 Bb4:4 r:4  r:2 G4:2 Bb4:2 D5:2 F5:4 D5:4 "
           "Eb5:6 C5:2 G4:8  Ab4:2 C5:2 Eb5:2 G5:2 F5:4 Eb5:4  D5:6 F5:2 Ab5:4 G5:4 "
           "F5:4 D5:4 E5:4 Bb4:4  Ab4:4 C5:4 D5:4 F5:4 "
           "Eb5:6 G5:2 C6:8  B5:6 Ab5:2 F5:8  Bb5:4 A5:2 G5:2 D5:8  E5:4 G5:4 Bb5:4 G5:4 "
           "Ab5:6 G5:2 F5:4 C5:4  D5:4 F5:4 Ab5:6 G5:2  G5:8 D5:4 Bb4:4  C5:4 Ab4:4 F4:4 Ab4:4",
           0, 16, 0.3);
    walk(s, UPRIGHT, 33, 0.95);
    comp(s, EPIANO, "x-....o-..........o-......x-....", 53, 0.14, 0.004, true);
    drums(s, RIDE, "x...x.o.x...x.o.", 0.9);
    drums(s, HAT, "....x.......x...", 0.3);
    drums(s, SOFT_KICK, ",...,...,...,...", 0.3);
    drums(s, SNARE, "..........,.........,.....,.....", 0.18);
    reverb(s, 0.3, 0.78);
}

// Late-night soul: a lush pad, a fretless bass and a soft voice that slides
// from note to note, with finger snaps.
static void silky_nights(Song& s)
{
    song_init(s, 72.0, 4, 4, 12, 0x5111C706u);
    s.swing16 = 0.22;
    chart(s, "Dbmaj9:4 Cm7:4 Fm9:4 Fm9:4 Bbm9:4 Eb13:4 Abmaj9:4 Fm9:4 "
             "Dbmaj9:4 Cm7:4 Bbm9:4 Eb7sus:2 Eb7:2");
    melody(s, SILK,
           "F5:6 Eb5:2 C5:8  Eb5:4 G5:4 ^F5:2 Eb5:2 Bb4:4  Ab4:2 C5:2 Eb5:2 G5:2 ^F5:8 "
           "r:8 C5:2 Eb5:2 F5:4  Db5:6 C5:2 Ab4:8  G4:4 Bb4:4 C5:4 Db5:4 "
           "Eb5:6 G5:2 Bb5:8  Ab5:4 ^G5:4 F5:4 C5:4  F5:3 Ab5:1 C6:4 Ab5:4 F5:4 "
           "G5:6 ^Eb5:2 C5:8  Db5:4 F5:4 Ab5:4 C6:4  Bb5:8 G5:8",
           0, 12, 0.34, 0.0, 0, 0.97);
    comp(s, PAD, "x---------------", 51, 0.08);
    comp(s, EPIANO, "x-------..o-----", 56, 0.1, 0.01, true);
    bass(s, FRETLESS, "R-------..R-5-7-", 32, 0.38, 0.95);
    drums(s, SOFT_KICK, "x.......x..x....", 0.65);
    drums(s, SNAP, "....x.......x...", 0.45);
    drums(s, HAT, "o,o,o,o,o,o,o,o,", 0.12);
    reverb(s, 0.45, 0.84);
}

// A slow blues shuffle in G: a warm hollow-body guitar with bends, choked
// off-beat chords, a boogie bass and an organ underneath.
static void velvet_frets(Song& s)
{
    song_init(s, 92.0, 4, 4, 12, 0xFE17E707u);
    s.swing8 = 0.667;
    chart(s, "G7:4 C7:4 G7:4 G7:4 C7:4 C7:4 G7:4 E7:4 Am7:4 D7:4 G7:2 E7:2 Am7:2 D7:2");
    melody(s, JAZZ_GUITAR,
           "r:4 D5:2 F5:2 ^G5:4 F5:2 D5:2  E5:4 C5:2 Bb4:2 G4:8  B4:2 D5:2 G5:4 F5:2 E5:2 D5:4 "
           "Bb4:2 ^B4:2 D5:4 r:8  G5:4 E5:2 C5:2 Bb4:4 G4:4  A4:2 C5:2 Eb5:2 ^E5:2 G5:8 "
           "F5:4 D5:2 B4:2 G4:8  G#4:4 B4:4 D5:4 E5:4  C5:4 E5:4 G5:2 E5:2 C5:4 "
           "F#5:6 A5:2 C6:4 A5:4  G5:4 D5:4 B4:2 D5:2 G#4:4  A4:4 C5:4 D5:2 F#4:2 A4:4",
           0, 12, 1.2, 0.25);
    comp(s, MUTED_GUITAR, "..o...o...o...o.", 55, 0.6, 0.003);
    comp(s, ORGAN, "x---------------", 53, 0.05, 0.0, true);
    bass(s, UPRIGHT, "R-3-5-6-8-6-5-3-", 31, 0.55);
    drums(s, SOFT_KICK, "x.......x.......", 0.6);
    drums(s, BRUSH, "....x.......x...", 0.3);
    drums(s, SNARE, "........o.o.o.x.", 0.22, 11, 12);
    drums(s, RIDE, "x.o.x.o.x.o.x.o.", 0.18);
    echo(s, 60.0 / 92.0 * 0.5, 0.3, 0.3);
    reverb(s, 0.28, 0.76);
}

// Quiet and wooden: a waltz of marimba and a low, breathy flute over a
// strummed guitar, wood blocks and the wind in the leaves.
static void whispers_and_wood(Song& s)
{
    song_init(s, 90.0, 3, 4, 16, 0x3009D008u);
    chart(s, "G:3 Em:3 C:3 D:3 G:3 Bm:3 C:3 D:3 Em:3 C:3 G:3 D:3 C:3 Am:3 Dsus:3 D:3");
    const char* first = "D5:4 G5:4 B5:4  B5:8 A5:2 G5:2  E5:4 G5:4 C6:4  A5:8 F#5:4 "
                        "G5:4 B5:2 A5:2 G5:4  F#5:8 D5:4  E5:6 D5:2 C5:4  D5:8 r:4";
    const char* second = "E5:4 G5:4 B5:4  C6:8 B5:2 A5:2  B5:4 G5:4 D5:4  F#5:6 E5:2 D5:4 "
                         "G5:4 E5:4 C5:4  A4:4 C5:4 E5:4  G5:8 A5:4  F#5:8 A4:4";
    melody(s, MARIMBA, first, 0, 8, 0.42);
    melody(s, MARIMBA, second, 8, 8, 0.3);
    melody(s, FLUTE, second, 8, 8, 0.3, 0.0, -12, 0.95);
    pick(s, NYLON, "B-----------", 55, 40, 0.5, 2.0);
    comp(s, NYLON, "....x---x---", 55, 0.3, 0.012);
    drums(s, WOOD_LO, "x...........", 0.22);
    drums(s, WOOD_HI, "....o...o...", 0.16);
    drums(s, SHAKER, ",.,.,.,.,.,.", 0.14, 8, 16);
    breath(s, 4, 0.035);
    reverb(s, 0.4, 0.8);
}

static void (*const TRACKS[MENU_MUSIC_TRACKS])(Song&) = {
    candle_groove,  crimson_chords, golden_neckline, guitar_afterglow,  moonlight_pickings,
    sapphire_touch, silky_nights,   velvet_frets,    whispers_and_wood,
};

Wave menu_music_track(int track)
{
    if (track < 0 || track >= MENU_MUSIC_TRACKS)
        return Wave();
    static const bool table_ready = (sine_init(), true); // once, whatever the threads
    (void)table_ready;
    Song s;
    TRACKS[track](s);
    master(s);
    if (s.fault || s.n < (size_t)(30 * RATE))
        return Wave();
    return s.mix;
}
