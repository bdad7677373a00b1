// Gamepads fed through the joystick seam: dead zones, records, edges, the
// active pad and the mapping file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "no_read_right.h"
#include "platform/gamepad.h"

namespace
{

// The single global that every backend function below reads or writes, so each test steers the
// gamepad code by editing this struct between calls.
struct FakePads
{
    // Nonzero at a JID makes that JID count as a gamepad; `plug` sets it and `SetUp` clears it.
    int present[PAD_JIDS];
    // The reading handed back for each JID on every read; tests change buttons and axes in it
    // between polls.
    PadReading state[PAD_JIDS];
    // A null name is left for the gamepad code to replace; the records then show "Gamepad".
    const char* names[PAD_JIDS];
    // Zero makes `fake_window` report no window, and the init and poll calls then touch no pad and
    // load no mappings.
    int window;
    // The text last passed to the mappings call, compared with what was written to disk.
    std::string mappings;
    // Counts mapping loads so tests can tell "loaded once" from "loaded twice" or "never".
    int mapping_calls;
} fake;

int fake_window()
{
    return fake.window;
}
int fake_is_gamepad(int jid)
{
    return fake.present[jid];
}
// Always succeeds and copies the whole stored reading, so a reading is exactly what the test put
// in `fake.state`.
int fake_read(int jid, PadReading* r)
{
    *r = fake.state[jid];
    return 1;
}
const char* fake_name(int jid)
{
    return fake.names[jid];
}
// Stores a copy of the text, so the caller's buffer may be freed after the call without breaking
// the later comparison.
int fake_mappings(const char* text)
{
    fake.mapping_calls++;
    fake.mappings = text;
    return 1;
}
// Discards the callback, so connect and disconnect events reach the code only through direct calls
// to `platfrm_joystick_callback`.
void fake_install(void (*)(int, int)) {}

// The fields are in the order the `PadBackend` struct expects; `pad_set_backend(&FAKE)` routes
// every joystick call here.
const PadBackend FAKE = {fake_window, fake_is_gamepad, fake_read,
                         fake_name,   fake_mappings,   fake_install};

// Makes a JID a gamepad at rest: buttons and sticks zeroed and both triggers at -1, their resting
// value, so a fresh pad reads as untouched.
void plug(int jid, const char* name = nullptr)
{
    fake.present[jid] = 1;
    memset(&fake.state[jid], 0, sizeof(PadReading));
    fake.state[jid].axes[4] = -1.0f; // triggers at rest
    fake.state[jid].axes[5] = -1.0f;
    fake.names[jid] = name;
}

class GamepadTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A window test's start may have loaded the mappings already.
        pad_shutdown();
        // States are not cleared here; each `plug` zeroes its own JID's state, and unplugged JIDs
        // are never read.
        memset(fake.present, 0, sizeof(fake.present));
        memset(fake.names, 0, sizeof(fake.names));
        fake.window = 1;
        fake.mapping_calls = 0;
        // Installed after the shutdown above, so no later call in the test can reach another
        // backend.
        pad_set_backend(&FAKE);
    }
    void TearDown() override
    {
        pad_shutdown();
        // A null backend is restored so tests outside this fixture do not read the fake.
        pad_set_backend(nullptr);
    }
};

// The expected values imply a radial dead zone of 0.15: 0.575 is midway between 0.15 and 1.0,
// giving 32768, and 0.16 gives 0.01 / 0.85 × 65536 ≈ 771. 65536 is full deflection.
TEST(GamepadDeadZone, Sticks)
{
    struct
    {
        float x, y;
        int fx, fy, tol;
    } cases[] = {
        {0.1f, 0.1f, 0, 0, 0},         // inside the radial zone
        {0.0f, 0.0f, 0, 0, 0},         //
        {1.0f, 0.0f, 65536, 0, 0},     //
        {0.575f, 0.0f, 32768, 0, 8},   // half way through the live range
        {0.0f, -1.0f, 0, -65536, 0},   //
        {1.0f, 1.0f, 46340, 46340, 2}, // beyond the circle: length capped
        {0.16f, 0.0f, 771, 0, 2},      // just past the edge starts near 0
    };
    for (auto& c : cases)
    {
        // Both start at 1, not 0, so a call that wrote nothing would fail the cases that expect 0.
        Fixed x = 1, y = 1;
        pad_stick_to_fixed(c.x, c.y, &x, &y);
        EXPECT_NEAR(x, c.fx, c.tol) << c.x << "," << c.y;
        EXPECT_NEAR(y, c.fy, c.tol) << c.x << "," << c.y;
    }
}

// Triggers map -1..1 to t = (v + 1) / 2 with a zone of 0.05: 0.05 gives t = 0.525 and (0.525 −
// 0.05) / 0.95 = 0.5, so 32768; 1.5 gives t = 1.25, capped at 65536.
TEST(GamepadDeadZone, Triggers)
{
    EXPECT_EQ(pad_trigger_to_fixed(-1.0f), 0);
    EXPECT_EQ(pad_trigger_to_fixed(-0.91f), 0); // t = 0.045, inside
    EXPECT_EQ(pad_trigger_to_fixed(1.0f), 65536);
    EXPECT_NEAR(pad_trigger_to_fixed(0.05f), 32768, 8);
    EXPECT_EQ(pad_trigger_to_fixed(1.5f), 65536);
}

TEST_F(GamepadTest, RecordsFollowJidsAndTheActivePadStays)
{
    plug(3, "Pad Three");
    // Left without a name, so the log and the record both fall back to "Gamepad".
    plug(7);
    testing::internal::CaptureStdout();
    pad_init();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[CONSOLE] Gamepad active [JID 3]: Pad Three\n"), std::string::npos);
    EXPECT_NE(out.find("[CONSOLE] Gamepad active [JID 7]: Gamepad\n"), std::string::npos);
    // Records fill in JID order from index 0, and record indexes are not JIDs.
    ASSERT_EQ(g_pad_count, 2);
    EXPECT_EQ(g_pads[0].jid, 3);
    EXPECT_EQ(g_pads[1].jid, 7);
    EXPECT_STREQ(g_pads[1].name, "Gamepad");
    // Unused records are marked with JID -1.
    EXPECT_EQ(g_pads[2].jid, -1);
    EXPECT_EQ(g_pad_active, 0);

    fake.state[7].buttons[PAD_A] = 1;
    pad_poll();
    EXPECT_EQ(g_pad_active, 1);
    EXPECT_EQ(g_pads[1].pressed[PAD_A], 1);
    // `buttons` is a bit mask with bit `PAD_A` set, while `pressed` holds the per-button edge.
    EXPECT_EQ(g_pads[1].buttons, 1);
    fake.state[7].buttons[PAD_A] = 0;
    pad_poll();
    EXPECT_EQ(g_pads[1].released[PAD_A], 1);
    // A third poll with nothing held and nothing moving checks that idleness does not move the
    // active index.
    pad_poll();
    EXPECT_EQ(g_pad_active, 1); // untouched pads leave it where it was

    // A stick past the dead zone also makes its pad active, not only a button.
    fake.state[3].axes[0] = 0.8f;
    pad_poll();
    EXPECT_EQ(g_pad_active, 0);
    EXPECT_GT(g_pads[0].axes[0], 0);
    // `axes_copy` mirrors `axes` after each poll.
    EXPECT_EQ(g_pads[0].axes_copy[0], g_pads[0].axes[0]);

    // Unplugging JID 3 moves JID 7 to record 0 and drops the active index.
    fake.state[7].buttons[PAD_B] = 1;
    pad_poll();
    fake.present[3] = 0;
    pad_poll();
    ASSERT_EQ(g_pad_count, 1);
    EXPECT_EQ(g_pads[0].jid, 7);
    // Compaction moves edge and down state with the JID, so the shift does not repeat the press.
    EXPECT_EQ(g_pads[0].pressed[PAD_B], 0); // the edge stayed with the JID
    EXPECT_EQ(g_pads[0].down[PAD_B], 1);
    EXPECT_EQ(g_pad_active, 0);
    EXPECT_EQ(g_pads[1].jid, -1);
}

TEST_F(GamepadTest, HeldButtonIsPressedOnlyOnce)
{
    plug(0);
    pad_init();
    fake.state[0].buttons[PAD_DPAD_UP] = 1;
    pad_poll();
    EXPECT_EQ(g_pads[0].pressed[PAD_DPAD_UP], 1);
    for (int i = 0; i < 3; i++)
    {
        pad_poll();
        EXPECT_EQ(g_pads[0].pressed[PAD_DPAD_UP], 0);
        EXPECT_EQ(g_pads[0].down[PAD_DPAD_UP], 1);
        EXPECT_EQ(g_pads[0].buttons, 1u << PAD_DPAD_UP);
    }
}

// Only the first four gamepads in JID order get records; JID 9, the fifth, is not read, so its
// held Start does not make it active.
TEST_F(GamepadTest, FifthPadIsNotRead)
{
    for (int jid : {1, 2, 4, 5, 9})
        plug(jid);
    fake.state[9].buttons[PAD_START] = 1;
    pad_init();
    EXPECT_EQ(g_pad_count, 4);
    EXPECT_EQ(g_pads[3].jid, 5);
    EXPECT_EQ(g_pad_active, 0);
}

TEST_F(GamepadTest, NoWindowNoReading)
{
    plug(0);
    fake.window = 0;
    pad_init();
    pad_poll();
    EXPECT_EQ(g_pad_count, 0);
    EXPECT_EQ(g_pads[0].jid, -1);
    // With no window the mappings file is not even looked for.
    EXPECT_EQ(fake.mapping_calls, 0);
}

TEST_F(GamepadTest, JoystickEventsAreLogged)
{
    plug(2, "Arcade Stick");
    testing::internal::CaptureStdout();
    platfrm_joystick_callback(2, PAD_EVENT_CONNECTED);
    platfrm_joystick_callback(5, PAD_EVENT_CONNECTED); // not a gamepad: silent
    platfrm_joystick_callback(2, PAD_EVENT_DISCONNECTED);
    platfrm_joystick_callback(40, PAD_EVENT_DISCONNECTED);
    // Each log line ends in two newlines. JID 5 was never plugged, so its connect event logs
    // nothing. JID 40 is unplugged too, so its disconnect event logs nothing either.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[CONSOLE] Gamepad connected [JID 2]: Arcade Stick\n\n"
              "[CONSOLE] Gamepad disconnected [JID 2]\n\n");
}

TEST_F(GamepadTest, MappingFileIsLoadedOncePerRun)
{
    const char* text = "030000005e0400008e02000014010000,Test Pad,a:b0,platform:Linux,\n";
    // Written to the working directory, the first place the mapping file is looked for.
    FILE* f = fopen("gamecontrollerdb.txt", "wb"); // in the test's own game folder
    ASSERT_NE(f, nullptr);
    fputs(text, f);
    fclose(f);
    testing::internal::CaptureStdout();
    pad_init();
    // The second init must see the mappings as already loaded and not call the backend again.
    pad_init();
    std::string out = testing::internal::GetCapturedStdout();
    // Removed before the checks, so a failed expectation still leaves the folder tidy.
    remove("gamecontrollerdb.txt");
    EXPECT_EQ(fake.mapping_calls, 1);
    EXPECT_EQ(fake.mappings, text);
    EXPECT_NE(out.find("[CONSOLE] Loaded gamepad mappings from gamecontrollerdb.txt\n"),
              std::string::npos);
}

// Hostile mapping files, in a folder of the test's own as the working
// directory: whatever stands in a mapping file's place that is no file of
// sane size is refused with a log line, and the game goes on without it.
class GamepadMappingFiles : public GamepadTest
{
  protected:
    // The working directory before the test, restored in `TearDown` so later tests see the usual
    // folder.
    char home[512];
    std::string dir;

    void SetUp() override
    {
        GamepadTest::SetUp();
        ASSERT_NE(getcwd(home, sizeof(home)), nullptr);
        char tmpl[] = "/tmp/kvpads_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // Every relative path used from here on, in the test and in the code under test, resolves
        // inside the fresh temporary folder.
        ASSERT_EQ(chdir(tmpl), 0);
        // The data folder's mapping file lives in ASSTS/SYS; the log names it with backslashes.
        ASSERT_EQ(mkdir("ASSTS", 0755), 0);
        ASSERT_EQ(mkdir("ASSTS/SYS", 0755), 0);
    }
    void TearDown() override
    {
        // The base teardown runs first so the pad code is shut down before its folder is deleted.
        GamepadTest::TearDown();
        ASSERT_EQ(chdir(home), 0);
        std::string cmd = "rm -rf '" + dir + "'";
        (void)!system(cmd.c_str());
    }
};

const char* const PAD_LINE = "030000005e0400008e02000014010000,Test Pad,a:b0,platform:Linux,\n";

enum Hostile
{
    FOLDER,
    PIPE,
    SPARSE_4GB, // a real mapping line, then a hole up to 4 GB
    ONE_MB_AND_A_BYTE,
    DEVICE, // a link to /dev/zero, which reads for ever
    LOOP,   // a link to PATH.B, a link back to it
    DENIED, // a real mapping line in a file of mode 000
};

// Puts one hostile kind at `path`; the kinds not handled by an early return all start as a real
// file holding `PAD_LINE`.
void make_hostile(const char* path, Hostile kind)
{
    if (kind == FOLDER)
    {
        ASSERT_EQ(mkdir(path, 0755), 0);
        return;
    }
    if (kind == PIPE)
    {
        ASSERT_EQ(mkfifo(path, 0644), 0);
        return;
    }
    if (kind == DEVICE)
    {
        ASSERT_EQ(symlink("/dev/zero", path), 0);
        return;
    }
    if (kind == LOOP)
    {
        // The `.B` partner is linked by bare file name, so the two links point at each other
        // relative to their own folder.
        const char* slash = strrchr(path, '/');
        const std::string name = slash ? slash + 1 : path;
        ASSERT_EQ(symlink((name + ".B").c_str(), path), 0);
        ASSERT_EQ(symlink(name.c_str(), (std::string(path) + ".B").c_str()), 0);
        return;
    }
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, PAD_LINE, strlen(PAD_LINE)), (ssize_t)strlen(PAD_LINE));
    // SPARSE_4GB keeps `PAD_LINE` then a 4 GB hole, DENIED keeps only the line, and
    // ONE_MB_AND_A_BYTE is one byte over 1 MB.
    const off_t size = kind == SPARSE_4GB ? (off_t)4 << 30
                       : kind == DENIED   ? (off_t)strlen(PAD_LINE)
                                          : (1 << 20) + 1;
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
    // `take_read_right` is called only for DENIED; for every other kind the `||` short-circuits.
    ASSERT_TRUE(kind != DENIED || take_read_right(path));
}

struct HostileCase
{
    Hostile kind;
    const char* why; // null: missing, as a dangling link is, and nothing logged
} const HOSTILE_CASES[] = {
    {FOLDER, "not a file"},       {PIPE, "not a file"},
    {SPARSE_4GB, "over 1024 KB"}, {ONE_MB_AND_A_BYTE, "over 1024 KB"},
    {DEVICE, "not a file"},       {LOOP, nullptr},
    {DENIED, "no permission"},
};

TEST_F(GamepadMappingFiles, HostileFilesAreSkippedWithALogLine)
{
    for (const HostileCase& c : HOSTILE_CASES)
    {
        make_hostile("gamecontrollerdb.txt", c.kind);
        make_hostile("ASSTS/SYS/GAMEPAD.TXT", c.kind);
        // Reset for each kind so the final check counts only this pass's loads.
        fake.mapping_calls = 0;
        std::string out;
        {
            // Scoped so read rights come back before the shutdown and cleanup below.
            WithoutReadRight as_a_player; // root would read the file of mode 000
            ASSERT_TRUE(c.kind != DENIED || read_refused("gamecontrollerdb.txt"))
                << "the test can still read the file of mode 000";
            testing::internal::CaptureStdout();
            pad_init();
            out = testing::internal::GetCapturedStdout();
        }
        // Shutdown lets the next kind's init look for mappings again, since a run loads them at
        // most once.
        pad_shutdown();
        EXPECT_EQ(fake.mapping_calls, 0) << c.kind;
        const std::string beside = "[CONSOLE] Skipped gamepad mappings gamecontrollerdb.txt: ";
        const std::string data = "[CONSOLE] Skipped gamepad mappings ASSTS\\SYS\\GAMEPAD.TXT: ";
        if (c.why)
        {
            EXPECT_NE(out.find(beside + c.why + "\n"), std::string::npos) << out;
            EXPECT_NE(out.find(data + c.why + "\n"), std::string::npos) << out;
        }
        else
            EXPECT_EQ(out.find("Skipped gamepad mappings"), std::string::npos) << out;
        EXPECT_EQ(out.find("Loaded gamepad mappings"), std::string::npos) << out;
        // The trailing `*` also removes the LOOP case's `.B` links.
        std::string cmd = "rm -rf gamecontrollerdb.txt* ASSTS/SYS/GAMEPAD.TXT*";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
}

// A refused file in the working folder does not stop the search: the data folder's copy is loaded
// instead.
TEST_F(GamepadMappingFiles, AfterARefusedFileTheDataFoldersFileIsTried)
{
    make_hostile("gamecontrollerdb.txt", SPARSE_4GB);
    FILE* f = fopen("ASSTS/SYS/GAMEPAD.TXT", "wb");
    ASSERT_NE(f, nullptr);
    fputs(PAD_LINE, f);
    fclose(f);
    testing::internal::CaptureStdout();
    pad_init();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(fake.mapping_calls, 1);
    EXPECT_EQ(fake.mappings, PAD_LINE);
    EXPECT_NE(out.find("[CONSOLE] Loaded gamepad mappings from ASSTS\\SYS\\GAMEPAD.TXT\n"),
              std::string::npos)
        << out;
}

} // namespace
