// Mixer calls from the main thread while the feeder thread pulls blocks,
// built with ThreadSanitizer. OpenAL's null backend consumes the queue in
// real time, so the feeder runs as it does in the game. Exit code 0 when
// every step worked; ThreadSanitizer ends the run on the first race.
#include "platform/mixer.h"
#include "platform/sound_stream.h"
#include "platform/sys.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static uint8_t g_noise[8192];
static uint8_t g_tone[3000];

static WavSample make_sample(uint8_t* data, uint32_t n, uint32_t rate)
{
    WavSample s;
    memset(&s, 0, sizeof(s));
    s.audio_format = 1;
    s.channels = 1;
    s.bits_per_sample = 8;
    s.sample_rate = rate;
    s.data = data;
    s.length = n;
    s.data_size = n;
    return s;
}

// Runs until the feeder has mixed the given number of blocks, or gives up.
static int exercise(uint32_t blocks)
{
    WavSample noise = make_sample(g_noise, sizeof(g_noise), 22050);
    WavSample tone = make_sample(g_tone, sizeof(g_tone), 11025);
    Camera cam;
    memset(&cam, 0, sizeof(cam));
    cam.one = FX_ONE;
    cam.pitch = 0;

    uint32_t start = mix_callback_count();
    uint64_t deadline = sys_time_us() + 60u * 1000u * 1000u;
    for (int frame = 0; mix_callback_count() < start + blocks; frame++)
    {
        if (sys_time_us() > deadline)
        {
            fprintf(stderr, "the feeder stopped mixing\n");
            return 0;
        }
        // What the engine and the game do once a frame.
        cam.yaw = frame * 4000;
        cam.position.x = (frame % 50) * FX_ONE;
        fx_camera_basis(&cam);
        mix_set_listener(&cam);
        sb_pump();

        int ch = frame % 7;
        FixVec4 pos = {(frame % 30) * FX_ONE, 0, 5 * FX_ONE, 0};
        if (frame % 3 == 0)
            mix_play(ch, frame % 2 ? &noise : &tone, &pos, FX_ONE, 60 * FX_ONE, frame % 4 == 0);
        if (frame % 5 == 0)
            mix_stop((ch + 3) % 7);
        if (frame % 40 == 0)
        {
            mix_lock();
            mix_play(7, &noise, 0, FX_ONE / 2, 100 * FX_ONE, 1);
            mix_set_2d(7);
            mix_unlock();
        }
        if (frame % 11 == 0)
            mix_set_channel7(FX_ONE / 4 + (frame % 7) * 1000, 1);
        // The entity layer moves a sound with its owner under the lock.
        mix_lock();
        g_mix_channels[5].position.z = frame * 100;
        mix_unlock();
        if (frame % 97 == 0)
            mix_stop_all();
        sys_sleep_ms(1);
    }
    return 1;
}

int main()
{
    // A device that plays to nothing, whatever configuration lies around.
    setenv("ALSOFT_DRIVERS", "null", 1);
    fx_init_tables();
    for (size_t i = 0; i < sizeof(g_noise); i++)
        g_noise[i] = (uint8_t)((i * 2654435761u) >> 24);
    for (size_t i = 0; i < sizeof(g_tone); i++)
        g_tone[i] = (uint8_t)(128 + ((i / 20) % 2 ? 60 : -60));

    // Twice: the stream must come up again after a clean shutdown.
    for (int round = 0; round < 2; round++)
    {
        if (!sb_open(22050))
        {
            fprintf(stderr, "no null OpenAL device\n");
            return 1;
        }
        if (!mix_start(22050))
        {
            fprintf(stderr, "the mixer did not start the stream\n");
            return 1;
        }
        if (!exercise(40))
            return 1;
        sb_close();
        if (sb_is_active())
            return 1;
    }
    printf("sound tsan run clean\n");
    return 0;
}
