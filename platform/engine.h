// engine.h -- bringing the engine up, stepping it once a frame, taking it down.
//
// engine_init starts every service in a fixed order (console, tables, the
// 3D layer's managers, input, physics workers, sound, video, palette, frame
// timer), engine_update runs one engine step at the head of every frame and
// engine_shutdown stops and frees everything and prints the closing banner.
#pragma once

#include <stdint.h>

#include "platform/clock.h" // g_tick_profiling selects the profiled engine step
#include "platform/fixed.h"

// A sound setting in the manner of a DOS sound card. Only the rate acts
// (0 means 22050); port, IRQ and DMA are printed in the start-up log.
struct SoundConfig
{
    uint16_t port;
    uint8_t irq;
    uint8_t dma;
    uint16_t rate;
};

// Start-up switches of EngineConfig.flags.
#define ENGINE_RESET_ENTITIES  0x01
#define ENGINE_RESET_ANIMATION 0x02
#define ENGINE_SOUND_OPTIONAL  0x04

// Filled by the caller and read only during engine_init.
struct EngineConfig
{
    const char* title;
    const char* palette_path;
    int32_t mouse_mode; // 0 hidden cursor, 1 captured
    const SoundConfig* sound;
    uint8_t flags;
    int32_t reserved_count; // 0 becomes 3
    int32_t frame_rate_cap; // negative: no limit, 0: 60, positive: that rate
};

extern int32_t g_sound_ready;    // OpenAL output and mixer are running
extern Fixed g_engine_time;      // sum of the frame steps, wraps after 9 hours
extern int32_t g_tick_profiling; // selects the profiled engine step; nothing sets it
extern int32_t g_reserved_count; // kept from the configuration, read by nothing

// Results of engine_init.
#define ENGINE_INIT_FAILED 0 // everything started is released
#define ENGINE_INIT_UP     1
#define ENGINE_INIT_QUIT   2 // a quit signal stopped it after a step; engine_shutdown is due

int engine_init(const EngineConfig* config);

// One engine step; the listener is copied to the mixer.
void engine_update(const Camera* listener);

// Stops and frees every engine service, then prints the closing banner.
void engine_shutdown(void);

// Tears the 3D world down (called by engine_shutdown).
void engine_unload_world(void);

// The closing banner (CR LF line ends).
void engine_print_banner(void);

// Microseconds spent per stage by the profiled engine step: timer, engine
// time, light direction, tracks and models, entities, physics, particles,
// input.
extern int64_t g_engine_profile_us[8];
