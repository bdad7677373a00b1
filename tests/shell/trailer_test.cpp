// The trailer mode driven through the shell's frame over the small generated
// world: its command-line words, the three shorts frame by frame to their end
// cards, the presenter keys, the rehearsal HUD, the staging and the showcase
// careers, and career saves refused while it runs.
#include <string>
#include <vector>

#include "match_day_fixture.h"
#include "shell/context.h"
#include "shell/trailer.h"
#include "world/career_save.h"
#include "world/referee_career.h"
#include "world/referee_save.h"

enum
{
    K_F6 = 64,
    K_F7 = 65,
    K_F8 = 66,
    K_F11 = 87,
    K_F12 = 88,
};

// One caption change seen while a short ran.
struct Beat
{
    std::string caption;
    int32_t screen;
    int32_t phase;
};

class Trailer : public MatchDay
{
  protected:
    void SetUp() override
    {
        MatchDay::SetUp();
        memset(&g_ref_career, 0, sizeof(g_ref_career));
        memset(g_car_slot_headers, 0, sizeof(g_car_slot_headers));
        shell_build_context(&g_shell_context);
        g_quit = 0;
    }

    void TearDown() override
    {
        memset(&g_trailer, 0, sizeof(g_trailer));
        MatchDay::TearDown();
    }

    // The trailer as the command line switches it on, started.
    void start(std::vector<std::string> words)
    {
        std::vector<char*> argv;
        static char program[] = "korvell";
        argv.push_back(program);
        for (std::string& w : words)
            argv.push_back(&w[0]);
        ASSERT_EQ(parse_trailer_options(&g_trailer, (int)argv.size(), argv.data()), 1);
        start_trailer_scene(&g_trailer, &g_shell_context);
    }

    // Frames of 1/60 s with nothing pressed, noting each new caption, until
    // the caption is the given one (or the frames run out).
    std::vector<Beat> run_to(const char* last, int max_frames = 60 * 40)
    {
        std::vector<Beat> beats;
        std::string seen = g_trailer.caption;
        for (int i = 0; i < max_frames && seen != last; i++)
        {
            frame();
            if (seen != g_trailer.caption)
            {
                seen = g_trailer.caption;
                beats.push_back({seen, g_screen_id, g_match.phase});
            }
        }
        return beats;
    }

    static std::vector<std::string> captions(const std::vector<Beat>& beats)
    {
        std::vector<std::string> out;
        for (const Beat& b : beats)
            out.push_back(b.caption);
        return out;
    }
};

TEST_F(Trailer, TraceShortOne)
{
    start({"-trailer", "1"});
    for (int i = 0; i < 60 * 12; i++)
    {
        std::string before = g_trailer.caption;
        int ph = g_match.phase;
        frame();
        if (before != g_trailer.caption || ph != g_match.phase)
            printf("t=%.2f step=%d cap=%s screen=%d phase=%d held=%d win=%d ph=%.1f key=%.0f\n",
                   g_trailer.scene_clock, g_trailer.step, g_trailer.caption, g_screen_id,
                   g_match.phase, g_match.replay.held, g_match.replay.window_length,
                   g_match.replay.playhead, g_trailer.var_key_frame);
    }
}
