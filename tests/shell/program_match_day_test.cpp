// program_match_day_test.cpp -- the built program played as a player plays
// it: real key events sent to its window through the X server (xdotool),
// from the splash through the main menu and the friendly set-up to a
// 3-minute match and its full-time report, then back out and quit. What the
// window shows is read back from the X server at every step.
//
// The match runs in real time, so this test takes minutes: it is registered
// once, with its own time limit, by program_match_day.cmake (normal tree).
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "match/match_record.h"
#include "platform/font.h"
#include "program_run.h"
#include "tests/game_folder.h"
#include "window_picture.h"
#include "x_window.h"

namespace
{

// How long a screen the keys lead to may take to come: only a limit for
// "never comes". A loaded machine builds the match's stadium slowly.
const double SCREEN_WAIT_S = 120;
// How long the match may take to reach its full-time report: a frame counts
// at most 0.05 s of match time, so on a busy machine the 3 minutes take
// longer. Only a limit for "never ends".
const int MATCH_WAIT_S = 1200;

bool same(const uint8_t* a, const uint8_t* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// The text as the game's font draws it at (x, y): every ink pixel shows one
// colour, and no other pixel of the text's box shows that colour. Another
// text, another place or no text at all fails.
bool shows_text(const Picture& p, int x, int y, const char* text, int style)
{
    if (p.scale <= 0)
        return false;
    static uint8_t ink[320 * 240];
    memset(ink, 0, sizeof(ink));
    draw_text(ink, x, y, text, style, 1);
    int x0 = 320, y0 = 240, x1 = -1, y1 = -1;
    for (int py = 0; py < 240; py++)
        for (int px = 0; px < 320; px++)
            if (ink[py * 320 + px])
            {
                x0 = px < x0 ? px : x0;
                x1 = px > x1 ? px : x1;
                y0 = py < y0 ? py : y0;
                y1 = py > y1 ? py : y1;
            }
    if (x1 < 0)
        return false;
    const uint8_t* colour = nullptr;
    for (int py = y0; py <= y1; py++)
        for (int px = x0; px <= x1; px++)
            if (ink[py * 320 + px])
            {
                if (!colour)
                    colour = p.at(px, py);
                else if (!same(colour, p.at(px, py)))
                    return false;
            }
    for (int py = y0; py <= y1; py++)
        for (int px = x0; px <= x1; px++)
            if (!ink[py * 320 + px] && same(colour, p.at(px, py)))
                return false;
    return true;
}

// Whether the character shows in its cell at (x, y): its ink in one colour
// that no other pixel of the cell shows. The whole cell, not the ink's box:
// a '-' or a ':' fills its own box and would match any plain background.
bool shows_char(const Picture& p, int x, int y, char c, int style, int* ink_count)
{
    static uint8_t ink[320 * 240];
    memset(ink, 0, sizeof(ink));
    const char one[2] = {c, 0};
    draw_text(ink, x, y, one, style, 1);
    const int step = text_char_width((uint32_t)c, style);
    const uint8_t* colour = nullptr;
    int n = 0;
    for (int py = y; py < y + step && py < 240; py++)
        for (int px = x; px < x + step && px < 320; px++)
            if (ink[py * 320 + px])
            {
                if (colour && !same(colour, p.at(px, py)))
                    return false;
                colour = p.at(px, py);
                n++;
            }
    if (!colour)
        return false;
    for (int py = y; py < y + step && py < 240; py++)
        for (int px = x; px < x + step && px < 320; px++)
            if (!ink[py * 320 + px] && same(colour, p.at(px, py)))
                return false;
    *ink_count = n;
    return true;
}

// The text the game's font drew at (x, y), read one character at a time
// from the characters given: at each place the character that shows there
// with the most ink wins (a ':' also fits inside an '8'); a place where none
// shows reads as a space. Trailing spaces are dropped.
std::string read_text(const Picture& p, int x, int y, int style, const char* chars, int places)
{
    std::string text;
    for (int i = 0; i < places && p.scale > 0; i++)
    {
        char best = ' ';
        int best_ink = 0, n = 0;
        for (const char* c = chars; *c; c++)
            if (shows_char(p, x, y, *c, style, &n) && n > best_ink)
            {
                best = *c;
                best_ink = n;
            }
        text += best;
        x += text_char_width('0', style);
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

class Player
{
public:
    XWindowSeek* x = nullptr;
    unsigned long window = 0;
    ProgramRun run;
    OwnWindow own;
    const std::vector<uint8_t>* splash = nullptr;

    // Where the game stood at the last look: the last screen recognised,
    // the scoreboard's clock and score last read, and the last picture.
    std::string screen = "none yet";
    std::string clock = "?", score = "?";
    Picture last;
    // The last changes of screen, with the seconds since the program started.
    std::vector<std::string> history;
    time_t started = time(nullptr);

    Picture look()
    {
        own.x = x;
        Picture p = own.look(window);
        note(p);
        return p;
    }
    void note(const Picture& p)
    {
        if (p.scale <= 0)
            return;
        last = p;
        const char* seen = nullptr;
        if (splash && shows_picture(p, *splash))
            seen = "splash";
        else if (shows_text(p, 58, 106, "MAIN MENU", 1))
            seen = "main menu";
        else if (shows_text(p, 6, 231, "FIRE/ENTER:KICK OFF  W:ATLAS  ESC:BACK", 1))
            seen = "friendly set-up";
        else if (shows_text(p, 238, 216, "FIRE:SKIP", 1))
            seen = "walk-out";
        else if (shows_text(p, 126, 76, "PAUSED", 2))
            seen = "pause menu";
        else if (shows_text(p, 6, 231, "TAB:COL  F1:TAC  F4:MENT  ESC:RESUME PLAY", 1))
        {
            if (shows_text(p, 10, 200, "SEVERE INJURY! PICK A REPLACEMENT SUB!", 1))
                seen = "bench panel, asking for an injured player's replacement";
            else if (shows_text(p, 10, 200, "SUB UNAVAILABLE (USED/QUEUED/INJ/BAN)!", 1))
                seen = "bench panel, the substitute picked is unavailable";
            else
                seen = "bench panel";
        }
        else if (shows_text(p, 100, 49, "FULL TIME REPORT", 2))
            seen = "full-time report";
        else if (shows_text(p, 204, 9, "1ST", 1) || shows_text(p, 204, 9, "2ND", 1))
        {
            seen = shows_text(p, 204, 9, "1ST", 1) ? "match, first half" : "match, second half";
            clock = read_text(p, 15, 9, 1, "0123456789:+'", 6);
            score = read_text(p, 113, 9, 1, "0123456789-", 7);
        }
        const std::string now = seen ? seen : "a screen not recognised";
        if (now != screen)
        {
            if (history.size() >= 40)
                history.erase(history.begin());
            history.push_back("  " + std::to_string((long)(time(nullptr) - started)) +
                              " s: " + now + " (clock " + clock + ", score " + score + ")\n");
        }
        screen = now;
    }
    // Where the match stood, for a failure: the last screen, clock and score
    // seen, the last picture in a file, and the program's output so far.
    std::string where()
    {
        std::string text = "last screen seen: " + screen + "; scoreboard last read: clock " +
                           clock + ", score " + score;
        char path[] = "/tmp/korvell_match_day_XXXXXX.ppm";
        const int fd = last.scale > 0 ? mkstemps(path, 4) : -1;
        FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (f)
        {
            // The canvas as the window showed it, one pixel per canvas pixel.
            fprintf(f, "P6\n320 240\n255\n");
            for (int y = 0; y < 240; y++)
                for (int x0 = 0; x0 < 320; x0++)
                    fwrite(last.at(x0, y), 1, 3, f);
            fclose(f);
            text += std::string("; last picture in ") + path;
        }
        text += "\nthe last screens on the way:\n";
        for (const std::string& line : history)
            text += line;
        return text + "program output:\n" + read_all(run.out_path);
    }
    // Looks at the window until the test holds or the time runs out.
    template <class Test>
    bool wait_for(double seconds, Test test)
    {
        for (double t = 0; t < seconds; t += 0.2)
        {
            if (test(look()))
                return true;
            usleep(200 * 1000);
        }
        return false;
    }
    bool xdo(const char* action, const char* key)
    {
        char cmd[160];
        snprintf(cmd, sizeof(cmd), "xdotool %s --window %lu %s", action, window, key);
        return system(cmd) == 0;
    }
    // One key, then a moment for the game's next frames to read it.
    bool key(const char* name)
    {
        const bool ok = xdo("key", name);
        usleep(300 * 1000);
        return ok;
    }
    bool alive()
    {
        int status;
        return waitpid(run.pid, &status, WNOHANG) == 0;
    }
};

} // namespace

// Registered by program_match_day.cmake with the time a real match needs.
TEST(ProgramMatchDay, DISABLED_FriendlyFromTheSplashToTheFullTimeReportByKeys)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    if (system("command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "needs xdotool (tools/setup.sh installs it)";
    // The program in bin/ of a game folder of its own: no saved options, no
    // reels, and what it saves stays there.
    GameFolder folder;
    ASSERT_TRUE(folder.make("bin/korvell"));
    Player pl;
    pl.x = x_window_open();
    ASSERT_NE(pl.x, nullptr);
    pl.run = start_program(folder.program, {});
    ASSERT_GT(pl.run.pid, 0);
    struct Cleanup
    {
        Player* p;
        ~Cleanup()
        {
            if (p->alive())
                wait_program(p->run, 1);
            x_window_done(p->x);
            remove(p->run.out_path.c_str());
        }
    } cleanup{&pl};

    // The splash, after the loading screen.
    for (int waited = 0; waited < 60000 && !pl.window; waited += 100)
    {
        pl.window = x_window_find(pl.x, "Vornex - KORVELL", (unsigned long)pl.run.pid);
        usleep(100 * 1000);
    }
    ASSERT_NE(pl.window, 0u) << read_all(pl.run.out_path);
    const std::vector<uint8_t> splash =
        canvas_picture_file(folder.game + "/ASSTS/KVDB/KV_VRNX.RAW");
    ASSERT_FALSE(splash.empty());
    pl.splash = &splash;
    ASSERT_TRUE(pl.wait_for(60, [&](const Picture& p) { return shows_picture(p, splash); }))
        << pl.where();
    ASSERT_EQ(pl.look().scale, 4) << "the window is the canvas at four times its size";

    // The main menu, on its first entry: Enter opens the friendly's set-up.
    // No key is sent to the splash: it gives way by itself after a few
    // seconds of game time, and a key sent as it does would reach the menu
    // instead (the splash's keys are tested frame by frame in process).
    auto main_menu = [](const Picture& p)
    { return shows_text(p, 58, 106, "MAIN MENU", 1) && shows_text(p, 84, 119, "FRIENDLY MATCH", 2); };
    ASSERT_TRUE(pl.wait_for(SCREEN_WAIT_S, main_menu)) << "the menu follows the splash\n" << pl.where();
    ASSERT_TRUE(pl.key("Return"));
    ASSERT_TRUE(pl.wait_for(
        SCREEN_WAIT_S, [](const Picture& p)
        { return shows_text(p, 10, 199, "T:5M(FULL) E:ON G:CLR  K:15:00 R:RND", 1); }))
        << pl.where();

    // T three times: 5, 7, 10, then 3 minutes; E: no extra time. Each key
    // waits for its change on screen: keys sent faster than the frames come
    // would fall into one frame and count once, as a player's would.
    for (const char* hint : {"T:7M(FULL) E:ON G:CLR  K:15:00 R:RND",
                             "T:10M(FULL) E:ON G:CLR  K:15:00 R:RND",
                             "T:3M(FULL) E:ON G:CLR  K:15:00 R:RND"})
    {
        ASSERT_TRUE(pl.key("t"));
        ASSERT_TRUE(pl.wait_for(SCREEN_WAIT_S, [&](const Picture& p) { return shows_text(p, 10, 199, hint, 1); }))
            << hint << "\n" << pl.where();
    }
    ASSERT_TRUE(pl.key("e"));
    auto setup_3m = [](const Picture& p)
    {
        return shows_text(p, 10, 199, "T:3M(FULL) E:OF G:CLR  K:15:00 R:RND", 1) &&
               shows_text(p, 6, 231, "FIRE/ENTER:KICK OFF  W:ATLAS  ESC:BACK", 1);
    };
    ASSERT_TRUE(pl.wait_for(SCREEN_WAIT_S, setup_3m)) << pl.where();
    ASSERT_TRUE(pl.key("Return"));

    // The walk-out, cut short with Enter once the game takes it.
    auto walk_out = [](const Picture& p) { return shows_text(p, 238, 216, "FIRE:SKIP", 1); };
    ASSERT_TRUE(pl.wait_for(SCREEN_WAIT_S, walk_out)) << pl.where();
    for (int tries = 0; tries < 20 && walk_out(pl.look()); tries++)
        ASSERT_TRUE(pl.key("Return"));
    ASSERT_FALSE(walk_out(pl.look())) << pl.where();

    // The live match: the scoreboard's first half and the TV bug's kick-off
    // hour and weather as set up.
    auto live = [](const Picture& p)
    { return shows_text(p, 204, 9, "1ST", 1) && shows_text(p, 250, 26, "15:00 CLR", 1); };
    ASSERT_TRUE(pl.wait_for(SCREEN_WAIT_S, live)) << pl.where();
    // Player 1 holds right until his man is over the right touchline: the
    // pitch radar then shows a marker in the home shirt colour (the
    // scoreboard's kit block) in its column beyond the touchline, where
    // nobody stands at the kick-off.
    const Picture kick_off = pl.look();
    ASSERT_GT(kick_off.scale, 0);
    uint8_t home[3];
    memcpy(home, kick_off.at(59, 12), 3);
    auto home_beyond_right_touchline = [&](const Picture& p)
    {
        for (int y = 174; p.scale > 0 && y <= 233; y++)
            if (same(p.at(314, y), home))
                return true;
        return false;
    };
    ASSERT_FALSE(home_beyond_right_touchline(kick_off));
    ASSERT_TRUE(pl.xdo("keydown", "Right"));
    const bool ran = pl.wait_for(SCREEN_WAIT_S, home_beyond_right_touchline);
    ASSERT_TRUE(pl.xdo("keyup", "Right"));
    ASSERT_TRUE(ran) << "the radar never showed a home player beyond the right touchline\n"
                     << pl.where();

    // The rest of the match runs by itself to the full-time report.
    auto report = [](const Picture& p)
    {
        return shows_text(p, 100, 49, "FULL TIME REPORT", 2) && shows_text(p, 24, 145, "GOALS:", 1) &&
               shows_text(p, 46, 211, "FIRE/ENTER:REMATCH   ESC:TEAM SELECT", 1);
    };
    // A home player badly hurt stops the match: the bench panel opens on his
    // replacement and the match waits for the player's pick, however long.
    // The substitute cursor opens on the bench's first row, who may already
    // have come on for an earlier injury: FIRE on him is refused with a
    // message, so the player goes down a row and fires again, as often as
    // the bench has rows. The panel closes only once a substitute is on,
    // and the match goes on.
    auto asks_for_replacement = [](const Picture& p)
    { return shows_text(p, 10, 200, "SEVERE INJURY! PICK A REPLACEMENT SUB!", 1); };
    auto sub_unavailable = [](const Picture& p)
    { return shows_text(p, 10, 200, "SUB UNAVAILABLE (USED/QUEUED/INJ/BAN)!", 1); };
    auto picking_sub = [](const Picture& p)
    { return shows_text(p, 10, 200, "STEP 2: PICK BENCH SUB TO BRING ON!", 1); };
    auto bench_panel = [](const Picture& p)
    { return shows_text(p, 6, 231, "TAB:COL  F1:TAC  F4:MENT  ESC:RESUME PLAY", 1); };
    bool second_half = false;
    bool reached = false;
    const time_t start = time(nullptr);
    while (!reached && pl.alive() && time(nullptr) - start < MATCH_WAIT_S)
    {
        const Picture p = pl.look();
        second_half = second_half || shows_text(p, 204, 9, "2ND", 1);
        reached = report(p);
        if (asks_for_replacement(p))
        {
            bool on = false;
            for (int row = 0; row < MATCH_BENCH_SIZE && !on; row++)
            {
                if (row > 0)
                {
                    // Down clears the refusal: the next row is under the cursor.
                    ASSERT_TRUE(pl.key("Down"));
                    ASSERT_TRUE(pl.wait_for(SCREEN_WAIT_S, picking_sub))
                        << "Down did not move to the bench's row " << row << "\n" << pl.where();
                }
                ASSERT_TRUE(pl.key("Return"));
                ASSERT_TRUE(pl.wait_for(SCREEN_WAIT_S, [&](const Picture& q)
                                        {
                                            on = q.scale > 0 && !bench_panel(q);
                                            return on || sub_unavailable(q);
                                        }))
                    << "FIRE on the bench's row " << row
                    << " neither brought a substitute on nor was refused\n" << pl.where();
            }
            ASSERT_TRUE(on) << "no substitute on the bench came on for the injured player\n"
                            << pl.where();
        }
        else if (!reached)
            usleep(1000 * 1000);
    }
    ASSERT_TRUE(reached) << (pl.alive() ? "no full-time report in time"
                                        : "the program ended before its full-time report")
                         << "\n" << pl.where();
    EXPECT_TRUE(second_half) << "the scoreboard showed the second half on the way";

    // Esc: back to the set-up, which kept its choices; Esc: the menu; Esc
    // there quits in order.
    ASSERT_TRUE(pl.key("Escape"));
    ASSERT_TRUE(pl.wait_for(SCREEN_WAIT_S, setup_3m)) << pl.where();
    ASSERT_TRUE(pl.key("Escape"));
    ASSERT_TRUE(pl.wait_for(SCREEN_WAIT_S, main_menu)) << pl.where();
    ASSERT_TRUE(pl.key("Escape"));
    const int code = wait_program(pl.run, 30000);
    const std::string out = read_all(pl.run.out_path);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("VORNEX is going bye bye!"), std::string::npos) << out;
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
}
