// sound_bank.cpp -- the match's effects and crowd chants, loaded once.
#include "presentation/sound_bank.h"

#include "presentation/match_sound.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "match/match_record.h"
#include "platform/clamp.h"
#include "platform/engine.h"
#include "platform/mixer.h"
#include "shell/shell_state.h"

// Loads the match effects and crowd chant samples, and drives the chant channel from the state of
// the match. When an effect file is missing or empty, a sound synthesised in memory as 8-bit mono
// takes its place; a missing chant is left empty and never chosen. load_match_sfx runs once until
// free_match_sfx clears g_sfx_loaded. Each call to update_crowd_ambience sets the running chant's
// volume from the phase, score and tension, counts g_chant_timer down while the channel is idle,
// and then starts a new chant picked with the shared generator g_sound_rng, avoiding a repeat of
// g_last_chant.
WavSample g_sfx_slots[SFX_SLOTS];
WavSample g_chant_slots[CHANT_SLOTS];
int32_t g_sfx_loaded;
int32_t g_sfx_next_voice;
// Advanced by sound_random both while synthesising noise at load time and when picking chants, so
// synthesis at load shifts the chant picks that follow.
uint32_t g_sound_rng = 0x4B4F5256u;
// Seconds to wait before a new chant may start; it counts down only while no chant is playing.
float g_chant_timer;
// -1 means no chant has played yet.
int32_t g_last_chant = -1;
int32_t g_chant_active;

// Indexed by effect id, the same ids load_effect's switch uses for its synthesised fallbacks.
static const char* const SFX_FILES[SFX_SLOTS] = {
    "KV_WHIST.WAV", "KV_WHSTL.WAV", "KV_KICK.WAV", "KV_POST.WAV",
    "KV_CHEER.WAV", "KV_GASP.WAV",  "KV_BOO.WAV",  "KV_TICK.WAV",
};

static const double TWO_PI = 6.283185307179586;

// ---- loading ---------------------------------------------------------------------

int load_sound_asset(WavSample* sample, const char* name)
{
    // The sample is zeroed before loading. Two paths are tried relative to the working directory:
    // ASSTS\SOUND and then ..\ASSTS\SOUND. Returns 1 if either loads.
    if (!sample || !name)
        return 0;
    memset(sample, 0, sizeof(*sample));
    char path[256];
    snprintf(path, sizeof(path), "ASSTS\\SOUND\\%s", name);
    if (wav_load(path, sample))
        return 1;
    snprintf(path, sizeof(path), "..\\ASSTS\\SOUND\\%s", name);
    return wav_load(path, sample) ? 1 : 0;
}

static bool has_data(const WavSample* s)
{
    return s->data && s->length > 0;
}

static float sound_random(void)
{
    // A 32-bit linear congruential step wrapping modulo 2^32. The upper 16 bits (0..65535) map
    // onto -1..+1: 0 gives -1 and 65535 gives 1.
    g_sound_rng = g_sound_rng * 1664525u + 1013904223u;
    return (float)(g_sound_rng >> 16) / 32767.5f - 1.0f;
}

// An empty 8-bit mono 22,050 Hz sample of n bytes; false when memory fails.
static bool synth_alloc(WavSample* s, uint32_t n)
{
    memset(s, 0, sizeof(*s));
    // At least one byte is allocated, so a zero-length request still yields a buffer; length stays
    // 0 and has_data rejects it.
    s->data = (uint8_t*)malloc(n ? n : 1);
    if (!s->data)
        return false;
    s->data_size = n;
    s->length = n;
    s->channels = 1;
    s->sample_rate = SFX_RATE;
    s->bits_per_sample = 8;
    return true;
}

static uint8_t to_pcm(double v, double gain)
{
    // Unsigned 8-bit PCM centred on 128: the result is 128 + trunc(v x gain x 110), e.g. v = 0.5
    // and gain 1 give 183. Results are clamped to 0..255, and NaN becomes 0 through the negated
    // comparison.
    double x = 128.0 - trunc(v * (-gain) * 110.0);
    if (!(x >= 0.0))
        x = 0.0;
    if (x > 255.0)
        x = 255.0;
    return (uint8_t)x;
}

void synth_whistle(WavSample* s, float seconds)
{
    if (!s)
        return;
    float count = seconds * (float)SFX_RATE; // in float: 0.52 s gives 11,466
    uint32_t n = count > 0.0f ? (uint32_t)count : 0;
    if (!synth_alloc(s, n))
        return;
    double L = seconds;
    for (uint32_t i = 0; i < n; i++)
    {
        double t = (double)i / SFX_RATE;
        // w drives both a pitch wobble of 95 Hz around 2780 Hz, with a quieter partial 3% higher,
        // and an amplitude swing between 0.44 and 1.0.
        double w = sin(213.6283 * t);
        double f = 2780.0 + 95.0 * w;
        double tone = 0.25 * sin(TWO_PI * 1.03 * f * t) + 0.65 * sin(TWO_PI * f * t);
        // A 20 ms linear attack and a 50 ms release that reaches zero at the end; clamping keeps
        // the envelope from going negative.
        double e = 1.0;
        if (t < 0.02)
            e = t / 0.02;
        else if (t > L - 0.05)
            e = (L - t) / 0.05;
        if (e < 0.0)
            e = 0.0;
        s->data[i] = to_pcm((0.72 + 0.28 * w) * tone * e, 0.75);
    }
}

void synth_crowd(WavSample* s)
{
    // 36,382 samples is 1.65 s at 22,050 Hz. The noise is smoothed by a one-pole filter, rises
    // over 0.18 s, holds until 1.1 s, then falls to zero at 1.65 s.
    if (!s || !synth_alloc(s, 36382))
        return;
    double n = 0.0;
    for (uint32_t i = 0; i < s->length; i++)
    {
        double t = (double)i / SFX_RATE;
        n = 0.14 * sound_random() + 0.86 * n;
        double e = 1.0;
        if (t < 0.18)
            e = t / 0.18;
        else if (t > 1.1)
            e = (1.65 - t) / 0.55;
        if (e < 0.0)
            e = 0.0;
        s->data[i] = to_pcm(n * e, 1.45);
    }
}

static void synth_kick(WavSample* s)
{
    if (!synth_alloc(s, 2866))
        return;
    double p = 0.0;
    for (uint32_t i = 0; i < s->length; i++)
    {
        double t = (double)i / SFX_RATE;
        // The phase is accumulated because the pitch sweeps down from 227 Hz towards 42 Hz; sin(f
        // x t) with a changing f would make the phase jump. A noise burst decaying faster adds the
        // impact.
        p += (42.0 + 185.0 * exp(-24.0 * t)) * TWO_PI / SFX_RATE;
        double r = sound_random();
        s->data[i] = to_pcm(exp(-70.0 * t) * r * 0.45 + exp(-28.0 * t) * sin(p), 0.95);
    }
}

static void synth_post(WavSample* s)
{
    // 7,938 samples is 0.36 s: three fixed partials under one exponential decay.
    if (!synth_alloc(s, 7938))
        return;
    for (uint32_t i = 0; i < s->length; i++)
    {
        double t = (double)i / SFX_RATE;
        double v = 0.55 * sin(3267.256 * t) + 0.35 * sin(5592.0347 * t) + 0.2 * sin(8859.291 * t);
        s->data[i] = to_pcm(v * exp(-9.5 * t), 0.85);
    }
}

static void synth_gasp(WavSample* s)
{
    if (!synth_alloc(s, 9261))
        return;
    double n = 0.0;
    for (uint32_t i = 0; i < s->length; i++)
    {
        double t = (double)i / SFX_RATE;
        // An 80 ms rise and then exponential decay shape a falling tone plus filtered noise over
        // 0.42 s.
        double e = t < 0.08 ? t / 0.08 : exp(-6.5 * (t - 0.08));
        n = 0.22 * sound_random() + 0.78 * n;
        double v = (0.18 * sin(TWO_PI * (340.0 - 140.0 * t) * t) + 0.85 * n) * e;
        s->data[i] = to_pcm(v, 1.15);
    }
}

static void synth_boo(WavSample* s)
{
    // 20,947 samples is 0.95 s, so the release running from 0.65 s reaches zero exactly at the
    // end.
    if (!synth_alloc(s, 20947))
        return;
    double n = 0.0;
    for (uint32_t i = 0; i < s->length; i++)
    {
        double t = (double)i / SFX_RATE;
        n = 0.08 * sound_random() + 0.92 * n;
        double e = 1.0;
        if (t < 0.12)
            e = t / 0.12;
        else if (t > 0.65)
            e = (0.95 - t) / 0.3;
        if (e < 0.0)
            e = 0.0;
        double v = (0.22 * sin(911.0618 * t) + 0.16 * sin(992.7432 * t) +
                    0.12 * sin(1332.0353 * t) + 0.95 * n) *
                   e;
        s->data[i] = to_pcm(v, 1.1);
    }
}

static void synth_tick(WavSample* s)
{
    // 705 samples is about 32 ms of two partials with a steep decay.
    if (!synth_alloc(s, 705))
        return;
    for (uint32_t i = 0; i < s->length; i++)
    {
        double t = (double)i / SFX_RATE;
        double v = (0.7 * sin(5780.5303 * t) + 0.3 * sin(11561.061 * t)) * exp(-95.0 * t);
        s->data[i] = to_pcm(v, 0.65);
    }
}

static void load_effect(int32_t id)
{
    // The file comes first. On failure or empty data, whatever was loaded is freed and the slot is
    // synthesised by id; any id without its own case gets the tick. If synthesis cannot allocate,
    // the slot stays zeroed.
    WavSample* s = &g_sfx_slots[id];
    if (load_sound_asset(s, SFX_FILES[id]) && has_data(s))
        return;
    free(s->data);
    memset(s, 0, sizeof(*s));
    switch (id)
    {
    case SFX_SHORT_WHISTLE:
        synth_whistle(s, 0.22f);
        break;
    case SFX_LONG_WHISTLE:
        synth_whistle(s, 0.52f);
        break;
    case SFX_KICK:
        synth_kick(s);
        break;
    case SFX_POST:
        synth_post(s);
        break;
    case SFX_CHEER:
        synth_crowd(s);
        break;
    case SFX_GASP:
        synth_gasp(s);
        break;
    case SFX_BOO:
        synth_boo(s);
        break;
    default:
        synth_tick(s);
        break;
    }
}

static void report(int percent, const char* title, const char* detail)
{
    if (g_progress_cb)
        g_progress_cb(percent, title, detail);
}

void load_match_sfx(void)
{
    // Effects load in two groups, then the chants, reporting progress at 75, 79 and 82 plus the
    // chant index. A chant that fails or is empty is freed and zeroed so chant_exists rejects it.
    // The first chant may start 0.4 s into open play.
    if (g_sfx_loaded)
        return;
    report(75, "Loading Match SFX", "ASSTS\\SOUND\\KV_WHIST.WAV / KV_KICK.WAV");
    for (int32_t id = 0; id < 4; id++)
        load_effect(id);
    report(79, "Loading Crowd SFX", "ASSTS\\SOUND\\KV_CHEER.WAV / KV_BOO.WAV");
    for (int32_t id = 4; id < SFX_SLOTS; id++)
        load_effect(id);

    memset(g_chant_slots, 0, sizeof(g_chant_slots));
    for (int32_t i = 0; i < CHANT_SLOTS; i++)
    {
        char detail[64], name[16];
        snprintf(detail, sizeof(detail), "ASSTS\\SOUND\\KV_CH%d.WAV (%d/%d)", (int)i, (int)i + 1,
                 CHANT_SLOTS);
        report(82 + i, "Loading Stadium Chants", detail);
        snprintf(name, sizeof(name), "KV_CH%d.WAV", (int)i);
        if (!load_sound_asset(&g_chant_slots[i], name) || !has_data(&g_chant_slots[i]))
        {
            free(g_chant_slots[i].data);
            memset(&g_chant_slots[i], 0, sizeof(g_chant_slots[i]));
        }
    }

    // The menu music starts afresh.
    memset(g_music_slots, 0, sizeof(g_music_slots));
    memset(g_music_play_counts, 0, sizeof(g_music_play_counts));
    g_music_slot = 0;
    g_music_category = -1;
    g_music_track = -1;
    g_menu_music_muted = 0;

    g_chant_active = 0;
    g_last_chant = -1;
    g_chant_timer = 0.4f;
    g_sfx_loaded = 1;
}

void free_match_sfx(void)
{
    // Clearing g_sfx_loaded lets the next load_match_sfx load everything again.
    for (int i = 0; i < SFX_SLOTS; i++)
    {
        free(g_sfx_slots[i].data);
        memset(&g_sfx_slots[i], 0, sizeof(g_sfx_slots[i]));
    }
    for (int i = 0; i < CHANT_SLOTS; i++)
    {
        free(g_chant_slots[i].data);
        memset(&g_chant_slots[i], 0, sizeof(g_chant_slots[i]));
    }
    g_sfx_loaded = 0;
}

// ---- playing ---------------------------------------------------------------------

static Fixed gain_fixed(float g)
{
    // The gain is clamped to 0..1, with NaN read as 0, then scaled to fixed point: 0.5 gives
    // FX_ONE / 2.
    if (!(g > 0.0f))
        g = 0.0f;
    if (g > 1.0f)
        g = 1.0f;
    return (Fixed)(g * (float)FX_ONE);
}

// The lock keeps the feeder from mixing a first block as a positional sound.
void sound_play_centred(int channel, const WavSample* s, float gain)
{
    FixVec4 origin;
    memset(&origin, 0, sizeof(origin));
    mix_lock();
    // The channel is switched to 2D only when mix_play reports that it started.
    if (mix_play(channel, s, &origin, gain_fixed(gain), 100 * FX_ONE, 0))
        mix_set_2d(channel);
    mix_unlock();
}

// ---- the crowd director ------------------------------------------------------------

static bool chant_exists(int32_t c)
{
    return c >= 0 && c < CHANT_SLOTS && has_data(&g_chant_slots[c]);
}

static bool channel7_running(void)
{
    // The channel's active flag is read under the mixer lock.
    mix_lock();
    bool running = g_mix_channels[CHANT_CHANNEL].active != 0;
    mix_unlock();
    return running;
}

static bool chant_playing(int32_t c)
{
    // True only for the chant last started here, while the flag is set and the channel is still
    // active.
    return g_chant_active && g_last_chant == c && channel7_running();
}

static void start_chant(int32_t c, float volume)
{
    sound_play_centred(CHANT_CHANNEL, &g_chant_slots[c], volume);
    g_last_chant = c;
    g_chant_active = 1;
}

static void duck_chant(float volume)
{
    // Only changes the volume of a chant already running; it starts or stops nothing.
    if (g_chant_active && channel7_running())
        mix_set_channel7(gain_fixed(volume), 0);
}

void update_crowd_ambience(MatchRecord* m, float dt)
{
    float g = g_sfx_gain;
    // Nothing happens before loading, without sound, without a match, or with effect gain at or
    // below 0.001.
    if (!g_sfx_loaded || !g_sound_ready || !m || !(g > 0.001f))
        return;
    const TeamState* home = &m->teams[0];
    const TeamState* away = &m->teams[1];
    // Each listed phase returns before the tension logic, so the chant timer does not count down
    // in them. When the match finishes, the chant is stopped and the timer reset.
    switch (m->phase)
    {
    case PHASE_FINISHED:
        if (g_chant_active)
            mix_stop(CHANT_CHANNEL);
        g_chant_timer = 0.35f;
        g_chant_active = 0;
        return;
    case PHASE_POST_MATCH:
        // The post-match chant 6 starts once celebration reaches 2. Its volume is 0.66 x gain held
        // to 0.2..0.78.
        if (m->celebration < 2 || !chant_exists(6) || chant_playing(6))
            return;
        start_chant(6, min_f32(0.78f, max_f32(0.2f, 0.66f * g)));
        g_chant_timer = 1.0f;
        return;
    case PHASE_WALK_OUT:
    {
        // Walk-out uses chant 2 for home styles 1 and 3, otherwise 1 before competition stage 2
        // and 7 from then on, falling back to chant 0. With gain 1 at stage 0 the volume is 0.46.
        int32_t c = (home->style == 1 || home->style == 3) ? 2 : (m->competition_stage < 2 ? 1 : 7);
        if (!chant_exists(c))
            c = 0;
        if (!chant_exists(c) || chant_playing(c))
            return;
        float k = m->competition_stage < 2 ? 0.46f : 0.58f;
        start_chant(c, min_f32(0.7f, max_f32(0.16f * g, k * g)));
        g_chant_timer = 0.8f;
        return;
    }
    case PHASE_STOPPAGE:
        // A red card or penalty stoppage starts chant 5 once; any other stoppage, or chant 5
        // already playing, only ducks the running chant to 0.22 x gain.
        if ((m->stoppage.kind == STOPPAGE_RED || m->stoppage.kind == STOPPAGE_PENALTY) &&
            chant_exists(5) && !chant_playing(5))
        {
            start_chant(5, min_f32(0.68f, max_f32(0.18f, 0.56f * g)));
            g_chant_timer = 0.85f;
        }
        else
        {
            duck_chant(0.22f * g);
        }
        return;
    case PHASE_GOAL_CELEBRATION:
    case PHASE_REPLAY:
    case PHASE_VAR_REVIEW:
    case PHASE_SUBSTITUTIONS:
        duck_chant(0.14f * g);
        g_chant_timer = 0.55f;
        return;
    default:
        break;
    }

    // Open play and restarts: the crowd follows the tension of the match.
    int32_t d = home->goals - away->goals;
    bool penalties = m->phase == PHASE_PENALTY || m->phase == PHASE_SHOOTOUT;
    float mi = (d < 2 && d > -2) ? 0.4f : 0.15f;
    if (d == 0)
        mi += 0.1f;
    if (m->clock >= 70.0f)
        mi += (m->clock - 70.0f) / 25.0f * 0.32f;
    if (m->period >= 3 || penalties)
        mi += 0.35f;
    if (m->ball.y < 234.0f || m->ball.y > 930.0f)
        mi += 0.2f;
    if (m->referee_mode)
        mi += m->officials.heat / 100.0f * 0.25f;
    float t = min_f32(1.0f, mi);

    // Volume f: home strength 75 (no bonus), attendance 50 (a = 0.90), t = 0.66 and gain 1 give
    // (0.36 + 0.185) x 0.90 ≈ 0.49. f is held to at least 0.16 x gain and at most 0.76. An
    // attendance of 0 or less leaves a at 1.
    float s = home->strength >= 80 ? 0.08f : (home->strength < 70 ? -0.06f : 0.0f);
    int32_t att = m->conditions.attendance;
    float a = att > 0 ? 0.72f + 0.36f * (float)att / 100.0f : 1.0f;
    float f = (0.36f + 0.28f * t + s) * a * g;
    f = min_f32(max_f32(f, 0.16f * g), 0.76f);

    // A running chant only follows f; the countdown and a new pick happen only once the channel is
    // idle.
    if (g_chant_active && channel7_running())
    {
        mix_set_channel7(gain_fixed(f), 0);
        return;
    }
    g_chant_timer -= dt;
    g_chant_active = 0;
    if (g_chant_timer > 0.0f)
        return;

    // The candidate set holds at most 6 entries here. A chant listed twice, as 3 is, is twice as
    // likely to be drawn.
    int32_t set[8];
    int32_t size = 0;
    float heat = m->officials.heat;
    if (penalties || t >= 0.72f)
    {
        set[size++] = 4;
        set[size++] = 7;
        set[size++] = (d < 0 || heat > 55.0f) ? 5 : 1;
    }
    else if (d >= 2)
    {
        set[size++] = 6;
        set[size++] = 1;
        set[size++] = (home->style == 1 || home->style == 3) ? 2 : 7;
    }
    else if (d < 0 || m->momentum < -0.26f)
    {
        set[size++] = 3;
        set[size++] = 3;
        set[size++] = 5;
        set[size++] = 4;
    }
    else
    {
        set[size++] = 0;
        set[size++] = 1;
        if (home->style == 1 || home->style == 3 || home->club % 3 == 0)
            set[size++] = 2;
        if (home->strength >= 76 || m->momentum > 0.22f)
            set[size++] = 7;
        if (m->momentum < -0.1f)
            set[size++] = 3;
        if (t >= 0.45f)
            set[size++] = 4;
    }

    // The pick uses the upper bits of the fresh generator state. Up to five redraws avoid
    // repeating the last chant, and none happen when the set has one entry.
    sound_random();
    int32_t pick = set[(g_sound_rng >> 16) % (uint32_t)size];
    for (int draws = 1; pick == g_last_chant && size > 1 && draws < 6; draws++)
    {
        sound_random();
        pick = set[(g_sound_rng >> 16) % (uint32_t)size];
    }
    // After a start, the next gap is max(0.2, 0.95 - 0.7 t), e.g. 0.49 s at t = 0.66, and counts
    // only after the chant ends. A missing chant waits 1 s instead.
    if (chant_exists(pick))
    {
        start_chant(pick, f);
        g_chant_timer = max_f32(0.2f, 0.95f - 0.7f * t);
    }
    else
    {
        g_chant_timer = 1.0f;
    }
}
