// Files that are no files of their kind -- a pipe, a folder, a device, a
// sparse file of 4 GB, links in a loop, a file the game may not read -- in
// the places of the game's data and save files. Every reader of the
// pictures, sounds, icon, palette, options and save slots passes them over
// at once, reads none of them, logs why (but of the loop, which is missing)
// and goes on as with a missing or damaged file; the built program started
// among them plays, or, without a palette, stops at once.
#include <gtest/gtest.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../platform/guarded_child.h"
#include "../platform/hostile_place.h"
#include "../world/career_fixture.h"
#include "platform/console.h"
#include "platform/palette.h"
#include "platform/raw_image.h"
#include "platform/video.h"
#include "platform/wav.h"
#include "presentation/sound_bank.h"
#include "program_run.h"
#include "tests/game_folder.h"
#include "tests/open_watch.h"
#include "shell/options.h"
#include "shell/shell_state.h"
#include "world/career_save.h"
#include "world/career_state.h"
#include "world/referee_career.h"
#include "world/referee_save.h"

namespace
{

// ---- the readers ----------------------------------------------------------------

// Each read answers 1 when the reader took its file, 0 when it left things
// as a missing or damaged file leaves them, 2 for anything between.

int read_palette()
{
    Palette marked;
    memset(&marked, 0x11, sizeof(marked));
    g_palette = marked;
    if (palette_load_text("ASSTS\\PAL\\DARURO.PAL"))
        return 1;
    return memcmp(&g_palette, &marked, sizeof(marked)) == 0 ? 0 : 2;
}

int read_picture()
{
    RawImage img;
    img.pixels = (uint8_t*)1;
    img.width = 7;
    img.height = 9;
    if (load_raw_image(&img, "KV_TITLE.RAW", 320, 240))
    {
        raw_image_free(&img);
        return 1;
    }
    return img.pixels == nullptr && img.width == 0 && img.height == 0 ? 0 : 2;
}

int read_sound()
{
    WavSample s;
    memset(&s, 0x5A, sizeof(s));
    if (load_sound_asset(&s, "KV_KICK.WAV"))
    {
        free(s.data);
        return 1;
    }
    WavSample zero;
    memset(&zero, 0, sizeof(zero));
    return memcmp(&s, &zero, sizeof(s)) == 0 ? 0 : 2;
}

int read_icon()
{
    uint8_t* pixels = (uint8_t*)1;
    int w = 0, h = 0;
    if (platfrm_load_icon("Vrnx.ico", &pixels, &w, &h))
    {
        free(pixels);
        return 1;
    }
    return pixels == nullptr ? 0 : 2;
}

int read_options()
{
    memset(&g_options, 0x5A, sizeof(g_options));
    if (options_load())
        return 1;
    OptionsRecord defaults;
    options_defaults(&defaults);
    return memcmp(&g_options, &defaults, sizeof(defaults)) == 0 ? 0 : 2;
}

// A slot's header read alone, and the question whether any slot holds one.
template <typename Header, int (*read_header)(int, Header*), int (*any_save)()>
int read_slot_header()
{
    Header h, zero;
    memset(&h, 0x55, sizeof(h));
    memset(&zero, 0, sizeof(zero));
    const int read = read_header(3, &h);
    const int any = any_save();
    if (read && any)
        return 1;
    return !read && !any && memcmp(&h, &zero, sizeof(h)) == 0 ? 0 : 2;
}

// A slot's career loaded whole into the running one.
template <typename Career, Career* career, int (*load)(Career*)>
int read_slot_career()
{
    g_save_slot = 3;
    const Career before = *career;
    if (load(career))
        return 1;
    return memcmp(&before, career, sizeof(before)) == 0 ? 0 : 2;
}

struct Reader
{
    const char* what;
    const char* path;   // where its file lies, from the game's folder
    const char* logged; // the path as the reader names it
    int (*read)(void);
    std::string good;   // a file it takes
};

// ---- good files -----------------------------------------------------------------

void put_u16(std::string& s, uint16_t v)
{
    s += (char)(v & 0xFF);
    s += (char)(v >> 8);
}

void put_u32(std::string& s, uint32_t v)
{
    put_u16(s, (uint16_t)v);
    put_u16(s, (uint16_t)(v >> 16));
}

std::string good_wav()
{
    std::string w = "RIFF";
    put_u32(w, 36 + 100);
    w += "WAVEfmt ";
    put_u32(w, 16);
    put_u16(w, 1);     // PCM
    put_u16(w, 1);     // mono
    put_u32(w, 11025); // rate
    put_u32(w, 11025); // bytes a second
    put_u16(w, 1);
    put_u16(w, 8);
    w += "data";
    put_u32(w, 100);
    return w + std::string(100, (char)128);
}

std::string good_icon() // one 1 x 1 picture at 32 bits
{
    std::string i;
    put_u16(i, 0);
    put_u16(i, 1);
    put_u16(i, 1);
    i += (char)1; // width
    i += (char)1; // height
    i += std::string(2, '\0');
    put_u16(i, 1);
    put_u16(i, 32);
    put_u32(i, 40 + 4 + 4);
    put_u32(i, 22); // the picture's offset
    put_u32(i, 40);
    put_u32(i, 1);
    put_u32(i, 2); // twice the height: colour and mask
    put_u16(i, 1);
    put_u16(i, 32);
    i += std::string(24, '\0');
    return i + "\x10\x20\x30\xff" + std::string(4, '\0');
}

std::string good_options()
{
    OptionsRecord r;
    options_defaults(&r);
    r.music_volume = 20;
    r.hash = options_hash(&r);
    uint8_t bytes[OPTIONS_BYTES];
    options_encode(&r, bytes);
    return std::string((const char*)bytes, sizeof(bytes));
}

// ---- what takes a file's place --------------------------------------------------

struct Place
{
    const char* what;
    Kind kind;
    int taken;
    const char* reason; // the logged reason; null: nothing logged
};

const Place PLACES[] = {
    {"the file itself", PLAIN, 1, nullptr},
    {"a pipe", PIPE, 0, "not a file"},
    {"a folder", FOLDER, 0, "not a file"},
    {"a link to /dev/zero", ZERO, 0, "not a file"},
    {"a link to /dev/urandom", URANDOM, 0, "not a file"},
    {"4 GB sparse, the file at its head", SPARSE, 0, "too large"},
    {"links in a loop", LOOP, 0, nullptr},
    {"a file the game may not read", DENIED, 0, "no permission"},
};

// In the child: the read, what it read, and what it logged. 0 when all is
// as the place wants; otherwise a code saying what went wrong.
int check_read(const Reader& r, const Place& p)
{
    WithoutReadRight as_a_player; // root would read the file of mode 000
    if (p.kind == DENIED && !read_refused(r.path))
        return 40;
    console_reset("hostile files");
    const uint64_t before = bytes_read_so_far();
    const int got = r.read();
    const uint64_t read = bytes_read_since(before);
    if (got != p.taken)
        return 10 + got;
    // A file passed over is not read: reading the counter costs a few hundred.
    if (!p.taken && read > 4096)
        return 20;
    // Named, once or more, and nothing else.
    const std::string want = p.reason ? std::string("Skipped ") + r.logged + ": " + p.reason : "";
    const std::vector<std::string> skipped = skipped_lines();
    if (p.reason ? skipped.empty() || skipped != std::vector<std::string>(skipped.size(), want)
                 : !skipped.empty())
        return 30;
    return 0;
}

// The game's folder (with an empty folder above it, where the readers look
// second), a small world, and a manager and a referee career in it.
class HostileReaders : public ::testing::Test
{
  protected:
    std::string root, old_cwd;
    std::vector<Reader> readers;

    void SetUp() override
    {
        old_cwd = std::filesystem::current_path();
        char tmpl[] = "/tmp/korvell_hostile_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        const std::string game = root + "/game";
        for (const char* d : {"", "/ASSTS", "/ASSTS/KVDB", "/ASSTS/PAL", "/ASSTS/SOUND"})
            ASSERT_EQ(mkdir((game + d).c_str(), 0755), 0);
        ASSERT_EQ(chdir(game.c_str()), 0);

        fixture_pyramid_world(&g_world_db);
        start_manager_career(&g_career, &g_world_db, 3, 3, 5, "ANNA");
        start_referee_career(&g_ref_career, &g_world_db, 0, 5, "IDA");
        g_save_slot = 3;
        ASSERT_EQ(save_career(&g_career), 1);
        ASSERT_EQ(save_referee_career(&g_ref_career), 1);
        const std::string career = read_all(std::string("ASSTS/KVDB/CAR_3.SAV"));
        const std::string referee = read_all(std::string("ASSTS/KVDB/REF_3.SAV"));

        readers = {
            {"palette", "ASSTS/PAL/DARURO.PAL", "ASSTS\\PAL\\DARURO.PAL", read_palette,
             "#FF8000\n10 20 30\n"},
            {"picture", "ASSTS/KVDB/KV_TITLE.RAW", "ASSTS\\KVDB\\KV_TITLE.RAW", read_picture,
             std::string(320 * 240, (char)7)},
            {"sound", "ASSTS/SOUND/KV_KICK.WAV", "ASSTS\\SOUND\\KV_KICK.WAV", read_sound, good_wav()},
            {"icon", "Vrnx.ico", "Vrnx.ico", read_icon, good_icon()},
            {"options", "ASSTS/KVDB/KV_OPTS.CFG", "ASSTS/KVDB/KV_OPTS.CFG", read_options,
             good_options()},
            {"manager slot header", "ASSTS/KVDB/CAR_3.SAV", "ASSTS/KVDB/CAR_3.SAV",
             read_slot_header<CareerSaveHeader, read_career_slot_header, any_career_save>, career},
            {"manager career", "ASSTS/KVDB/CAR_3.SAV", "ASSTS/KVDB/CAR_3.SAV",
             read_slot_career<CareerState, &g_career, load_career>, career},
            {"referee slot header", "ASSTS/KVDB/REF_3.SAV", "ASSTS/KVDB/REF_3.SAV",
             read_slot_header<RefSaveHeader, read_referee_slot_header, any_referee_save>, referee},
            {"referee career", "ASSTS/KVDB/REF_3.SAV", "ASSTS/KVDB/REF_3.SAV",
             read_slot_career<RefCareer, &g_ref_career, load_referee_career>, referee},
        };
        std::filesystem::remove("ASSTS/KVDB/CAR_3.SAV");
        std::filesystem::remove("ASSTS/KVDB/REF_3.SAV");
    }

    void TearDown() override
    {
        world_db_free(&g_world_db);
        (void)!chdir(old_cwd.c_str());
        std::filesystem::remove_all(root);
    }
};

} // namespace

TEST_F(HostileReaders, EveryReaderPassesOverWhatIsNoFileOfItsKind)
{
    ASSERT_GT(good_wav().size(), 43u);
    for (const Reader& r : readers)
        for (const Place& p : PLACES)
        {
            put_in_place(r.path, p.kind, r.good);
            // In a child: a reader waiting for a pipe's writer would never end.
            const int code = run_guarded([&] { return check_read(r, p); });
            EXPECT_EQ(code, 0) << r.what << " / " << p.what
                               << " (-1 never ended, 1x what it took, 20 it read the file, "
                                  "30 the log line, 40 the test could still read it)";
            std::filesystem::remove_all(r.path);
            std::filesystem::remove_all(r.path + std::string(".B"));
        }
}

// The file itself, its opening refused by the system with EPERM (as a
// security module or a sealed file refuses it, where file modes give
// EACCES): a file the game may not read all the same. Each reader runs in a
// child whose opens the test holds, and that file's open alone is refused.
TEST_F(HostileReaders, EveryReaderNamesAFileWhoseOpenIsRefusedWithEperm)
{
    SKIP_UNLESS_OPENS_CAN_BE_HELD();
    const int NEVER_ENDS_MS = 60000;
    const Place refused = {"a file whose open is refused with EPERM", PLAIN, 0, "no permission"};
    const std::string game = std::filesystem::canonical(".").string();
    for (const Reader& r : readers)
    {
        put_in_place(r.path, PLAIN, r.good);
        const std::string path = game + "/" + r.path;
        OpenWatch w;
        std::string why;
        ASSERT_TRUE(open_watch_call(&w, [&] { return check_read(r, refused); }, &why)) << why;
        int refusals = 0;
        OpenRequest req;
        while (open_watch_next(&w, &req, NEVER_ENDS_MS) == 1)
            if (req.path == path)
            {
                open_watch_refuse(&w, req, EPERM);
                refusals++;
            }
            else
                open_watch_release(&w, req);
        const int code = open_watch_finish(&w, NEVER_ENDS_MS);
        EXPECT_GT(refusals, 0) << r.what << ": the file was never opened";
        EXPECT_EQ(code, 0) << r.what
                           << " (-1 never ended, 1x what it took, 20 it read the file, "
                              "30 the log line)";
        std::filesystem::remove_all(r.path);
    }
}

TEST(HostileFiles, TheGameStartsInTheBuiltInWorldWithoutPadMappings)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    GameFolder folder;
    ASSERT_TRUE(folder.make("korvell"));
    const std::string dir = folder.root;

    // A world of three clubs at the head of 4 GB: read whole, it would be
    // the world of the match below, after minutes.
    const std::string world = "C|0|Europe|EUR\nN|0|0|Norland|NRL|1\nL|0|0|1|First Division\n"
                              "T|0|0|AAA|Alpha Town|1|2|3|4|5|0|50|100|70\n"
                              "T|1|0|BBB|Beta City|1|2|3|4|5|0|50|100|70\n"
                              "T|2|0|CCC|Gamma Rovers|1|2|3|4|5|0|50|100|70\n";
    write_file(folder.own("ASSTS/KVDB/WORLD.KDB"), world, (off_t)4 << 30);
    // The mapping file beside the game is a folder; the data folder's is 4 GB.
    ASSERT_EQ(mkdir((dir + "/gamecontrollerdb.txt").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/ASSTS/SYS").c_str(), 0755), 0);
    write_file(dir + "/ASSTS/SYS/GAMEPAD.TXT",
               "030000005e0400008e02000014010000,Test Pad,a:b0,platform:Linux,\n", (off_t)4 << 30);

    ProgramRun run = start_program(folder.program, {"-bench", "10", "-home", "0", "-away", "1"});
    ASSERT_GT(run.pid, 0);
    int code = wait_program(run, 120000);
    const std::string out = read_all(run.out_path);
    remove(run.out_path.c_str());

    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("[CONSOLE] Skipped ASSTS/KVDB/WORLD.KDB: too large\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("[CONSOLE] Skipped gamepad mappings gamecontrollerdb.txt: not a file\n"),
              std::string::npos)
        << out;
    EXPECT_NE(
        out.find("[CONSOLE] Skipped gamepad mappings ASSTS\\SYS\\GAMEPAD.TXT: over 1024 KB\n"),
        std::string::npos)
        << out;
    EXPECT_EQ(out.find("Loaded gamepad mappings"), std::string::npos) << out;
    const size_t fixture = out.find("Fixture:          ");
    ASSERT_NE(fixture, std::string::npos) << out;
    const std::string line = out.substr(fixture, out.find('\n', fixture) - fixture);
    EXPECT_EQ(line.rfind("Fixture:          Brovik United (", 0), 0u) << line;
    EXPECT_NE(line.find(" vs Talmy Athletic ("), std::string::npos) << line;
}

// ---- the program among pipes ------------------------------------------------------

struct GameRun
{
    int code = -2;       // the exit code; -1 when it never ended
    std::string out;     // standard output and error
    std::string log;     // the benchmark log it wrote
};

// The built game run with "-bench 30" from a copy of its folder in a folder
// of its own, one down, so the folder above it, where the game also looks for
// its data, holds none; with pipes without a writer in these places.
static GameRun run_among_pipes(const std::vector<std::string>& pipes)
{
    GameRun r;
    GameFolder folder;
    bool ready = folder.make("game/korvell", "game");
    for (const std::string& p : pipes)
    {
        const std::string path = folder.own(p.c_str());
        std::filesystem::remove(path);
        ready = ready && mkfifo(path.c_str(), 0644) == 0;
    }
    if (ready)
    {
        // A start-up that waited on a pipe would never end.
        ProgramRun run = start_program(folder.program, {"-bench", "30"});
        if (run.pid > 0)
        {
            r.code = wait_program(run, 120000);
            r.out = read_all(run.out_path);
            r.log = read_all(folder.game + "/KV_BENCH.LOG");
        }
        remove(run.out_path.c_str());
    }
    return r;
}

TEST(HostileFiles, AmongPipesTheGameStartsAndRunsItsBenchmark)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    // Every place of a file the start-up reads (but the palette's), and the
    // save slots, which the screens read.
    const GameRun r = run_among_pipes({
        "ASSTS/KVDB/KV_VRNX.RAW", "ASSTS/KVDB/KV_TITLE.RAW", "ASSTS/SOUND/KV_KICK.WAV",
        "Vrnx.ico",               "ASSTS/KVDB/KV_OPTS.CFG",  "ASSTS/KVDB/CAR_0.SAV",
        "ASSTS/KVDB/CAR_3.SAV",   "ASSTS/KVDB/REF_0.SAV",    "ASSTS/KVDB/REF_3.SAV",
    });
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.log.find("Benchmark Frames: 30 frames"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("TOTAL FRAME TIME:"), std::string::npos) << r.log;
    for (const char* line : {
             "[CONSOLE] Skipped ASSTS\\KVDB\\KV_VRNX.RAW: not a file\n",
             "[CONSOLE] Skipped ASSTS\\KVDB\\KV_TITLE.RAW: not a file\n",
             "[CONSOLE] Skipped ASSTS\\SOUND\\KV_KICK.WAV: not a file\n",
             "[CONSOLE] Skipped Vrnx.ico: not a file\n",
             "[CONSOLE] Skipped ASSTS/KVDB/KV_OPTS.CFG: not a file\n",
         })
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
}

TEST(HostileFiles, APipeForThePaletteStopsTheStartAtOnce)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    // The icon, read as the window opens, is a pipe too: nothing before the
    // palette waits.
    const GameRun r = run_among_pipes({"ASSTS/PAL/DARURO.PAL", "Vrnx.ico"});
    EXPECT_EQ(r.code, 1) << r.out;
    const size_t skipped = r.out.find("[CONSOLE] Skipped ASSTS\\PAL\\DARURO.PAL: not a file\n");
    const size_t error = r.out.find("[CONSOLE] Error loading palette.\n");
    const size_t failed = r.out.find("[BOOT] ERROR: Vornex engine_init() failed!\n");
    ASSERT_NE(skipped, std::string::npos) << r.out;
    ASSERT_NE(error, std::string::npos) << r.out;
    ASSERT_NE(failed, std::string::npos) << r.out;
    EXPECT_LT(skipped, error);
    EXPECT_LT(error, failed);
    EXPECT_TRUE(r.log.empty()) << r.log;
}

// The data folders the game may not enter (mode 000; the program, run by
// root, starts without the rights that would read them all the same): each
// is named once, however many of its files the game looks for, and the game
// goes on as without them, in its built-in world.
TEST(HostileFiles, EachDataFolderTheGameMayNotEnterIsNamedOnce)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (the suite runs under xvfb-run)";
    GameFolder folder;
    ASSERT_TRUE(folder.make("korvell"));
    // Folders of the test's own, not the build's linked ones.
    const std::string kvdb = std::filesystem::path(folder.own("ASSTS/KVDB/.")).parent_path();
    const std::string sound = std::filesystem::path(folder.own("ASSTS/SOUND/.")).parent_path();
    ASSERT_TRUE(take_read_right(kvdb));
    ASSERT_TRUE(take_read_right(sound));

    ProgramRun run = start_program(folder.program, {"-bench", "10", "-home", "0", "-away", "1"},
                                   false, keep_read_right_from_programs);
    ASSERT_GT(run.pid, 0);
    const int code = wait_program(run, 120000);
    const std::string out = read_all(run.out_path);
    remove(run.out_path.c_str());
    chmod(kvdb.c_str(), 0755);
    chmod(sound.c_str(), 0755);

    ASSERT_NE(code, 126) << "the program could not be kept from reading the folders";
    EXPECT_EQ(code, 0) << out;
    for (const char* line : {"[CONSOLE] Skipped ASSTS/KVDB: no permission\n",
                             "[CONSOLE] Skipped ASSTS/SOUND: no permission\n"})
    {
        const size_t at = out.find(line);
        EXPECT_NE(at, std::string::npos) << line << out;
        EXPECT_EQ(out.find(line, at + 1), std::string::npos) << "twice: " << line << out;
    }
    // Nothing in them was named on its own: they read as missing.
    EXPECT_EQ(out.find("Skipped ASSTS/KVDB/"), std::string::npos) << out;
    EXPECT_EQ(out.find("Skipped ASSTS\\"), std::string::npos) << out;
    const size_t fixture = out.find("Fixture:          ");
    ASSERT_NE(fixture, std::string::npos) << out;
    const std::string line = out.substr(fixture, out.find('\n', fixture) - fixture);
    EXPECT_EQ(line.rfind("Fixture:          Brovik United (", 0), 0u) << line;
}
