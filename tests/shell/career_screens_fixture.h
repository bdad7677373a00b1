// career_screens_fixture.h -- the shell in a scratch folder over a small
// generated world, with the effects heard on the mixer's channels, so the
// career screens can be driven key by key through the frame.
#pragma once

#include <math.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "../world/career_fixture.h"
#include "platform/engine.h"
#include "platform/font.h"
#include "platform/mixer.h"
#include "presentation/match_sound.h"
#include "presentation/sound_bank.h"
#include "shell/career_screens.h"
#include "shell/team_picker.h"
#include "shell_fixture.h"
#include "world/career_state.h"
#include "world/press.h"

// Scan codes of the career screens beyond the shell fixture's.
enum
{
    K_1 = 2,
    K_2 = 3,
    K_3 = 4,
    K_MINUS = 12,
    K_BACKSPACE = 14,
    K_TAB = 15,
    K_Q = 16,
    K_E = 18,
    K_R = 19,
    K_T = 20,
    K_Y = 21,
    K_F = 33,
    K_H = 35,
    K_L = 38,
    K_Z = 44,
    K_X = 45,
    K_B = 48,
    K_M = 50,
    K_F5 = 63,
    K_PGUP = 73,
    K_PGDN = 81,
};

struct Heard
{
    int id;
    float volume;
};

class CareerScreens : public ShellTest
{
  protected:
    uint8_t sfx_data[SFX_SLOTS][64];
    int32_t ready_before = 0;
    std::vector<Heard> heard; // effects started by the last step()

    void SetUp() override
    {
        ShellTest::SetUp();
        fixture_pyramid_world(&g_world_db);
        memset(&g_career, 0, sizeof(g_career));
        memset(&g_press, 0, sizeof(g_press));
        reset_career_screen_state();
        snprintf(g_manager_name, sizeof(g_manager_name), "BOSS");
        g_manager_preset_index = 0;
        g_career_setup_row = 0;
        g_press_cursor = 0;
        g_save_slot = 0;
        // A second-tier club of nation 0 (league 1, clubs 20..37).
        g_career_picker = TeamPicker{0, 0, 1, 25, g_world_db.clubs[25].formation, 0};

        mix_start(0); // no output stream: the channel records are the spy
        ready_before = g_sound_ready;
        g_sound_ready = 1;
        g_sfx_gain = 1.0f;
        for (int i = 0; i < SFX_SLOTS; i++)
        {
            memset(&g_sfx_slots[i], 0, sizeof(WavSample));
            memset(sfx_data[i], 128, sizeof(sfx_data[i]));
            g_sfx_slots[i].data = sfx_data[i];
            g_sfx_slots[i].length = sizeof(sfx_data[i]);
            g_sfx_slots[i].data_size = sizeof(sfx_data[i]);
            g_sfx_slots[i].sample_rate = 22050;
        }
        g_sfx_loaded = 1;
    }

    void TearDown() override
    {
        mix_stop_all();
        for (int i = 0; i < SFX_SLOTS; i++)
            memset(&g_sfx_slots[i], 0, sizeof(WavSample));
        g_sfx_loaded = 0;
        g_sound_ready = ready_before;
        g_career.active = 0;
        world_db_free(&g_world_db);
        ShellTest::TearDown();
    }

    // One frame with these keys; records the effects it started.
    void step(std::initializer_list<int> keys = {})
    {
        mix_stop_all();
        g_sfx_next_voice = 0;
        frame(keys);
        heard.clear();
        for (int ch = 0; ch < 7; ch++)
        {
            const MixerChannel& c = g_mix_channels[ch];
            if (!c.active)
                continue;
            for (int id = 0; id < SFX_SLOTS; id++)
                if (c.sample == &g_sfx_slots[id])
                    heard.push_back({id, c.volume / 65536.0f});
        }
    }

    // A screen left up for thirty frames, its cursor moved down and back.
    void linger()
    {
        for (int i = 0; i < 30; i++)
        {
            if (i == 10)
                step({K_DOWN});
            else if (i == 20)
                step({K_UP});
            else
                step();
        }
    }

    // The effects of the last step as ids, in the order they started.
    std::vector<int> heard_ids() const
    {
        std::vector<int> ids;
        for (const Heard& h : heard)
            ids.push_back(h.id);
        return ids;
    }

    // A new career at the picker's club, on the hub.
    void start_on_hub()
    {
        open_career_setup();
        step({K_ENTER});
        ASSERT_EQ(g_screen_id, SCREEN_CAREER_HUB);
        ASSERT_EQ(g_career.active, 1);
    }

    // Text drawn at (x, y) in a colour: the pixels of that colour in the 5x5
    // font's cell row band, as a cheap presence test.
    int pixels_in_row(int y, uint8_t colour, int x0 = 0, int x1 = 319) const
    {
        return count(x0, y, x1, y + 4, colour);
    }

    std::vector<uint8_t> picture() const
    {
        return std::vector<uint8_t>(canvas, canvas + sizeof(canvas));
    }
};

// One text line as a font draws it on a cleared canvas, compared with the
// presented picture: every pixel of the text's ink is there in its colour.
inline bool styled_text_at(const uint8_t* canvas, int x, int y, const char* text, int style,
                           uint8_t colour)
{
    static uint8_t probe[320 * 240];
    memset(probe, 0, sizeof(probe));
    draw_text(probe, x, y, text, style, colour);
    int ink = 0;
    for (int i = 0; i < 320 * 240; i++)
        if (probe[i] == colour)
        {
            ink++;
            if (canvas[i] != colour)
                return false;
        }
    return ink > 0;
}

// The same for the 5x5 font.
inline bool text_drawn_at(const uint8_t* canvas, int x, int y, const char* text, uint8_t colour)
{
    return styled_text_at(canvas, x, y, text, 1, colour);
}
