// Recording a replay frame, playing an effect, saving and listing full reels,
// and a reel save that fails.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "match/match_record.h"
#include "match/match_setup.h"
#include "platform/engine.h"
#include "platform/mixer.h"
#include "presentation/highlight_reels.h"
#include "presentation/match_sound.h"
#include "presentation/sound_bank.h"
#include "shell/shell_state.h"
#include "world/world_db.h"

static WorldDb s_world;

static void set_up_match(void)
{
    if (!s_world.clubs)
    {
        world_db_alloc(&s_world);
        world_build_fallback(&s_world);
    }
    setup_match(&g_match, &s_world, 0, 1, 0, 0, CONTROL_CPU, CONTROL_CPU, 5, 0);
    g_match.phase = PHASE_PLAY;
}

static void BM_RecordReplayFrame(benchmark::State& state)
{
    set_up_match();
    for (auto _ : state)
    {
        g_match.ball.x += 0.01f;
        record_replay_frame(&g_match);
        benchmark::DoNotOptimize(g_replay_ring);
    }
}
BENCHMARK(BM_RecordReplayFrame);

static void BM_PlaySfx(benchmark::State& state)
{
    load_match_sfx();
    g_sound_ready = 1;
    g_sfx_gain = 1.0f;
    int id = 0;
    for (auto _ : state)
    {
        play_sfx(id, 0.8f);
        id = (id + 1) % 8;
    }
    mix_stop_all();
}
BENCHMARK(BM_PlaySfx);

// A folder of its own for the reel files, the working folder while it lives.
struct ReelFolder
{
    char root[64];
    std::filesystem::path old;
    bool made;

    ReelFolder()
    {
        snprintf(root, sizeof(root), "/tmp/korvell_reel_bench_XXXXXX");
        made = mkdtemp(root) != nullptr;
        if (!made)
            return;
        old = std::filesystem::current_path();
        std::filesystem::create_directories(std::filesystem::path(root) / "ASSTS" / "KVDB");
        std::filesystem::current_path(root);
    }
    ~ReelFolder()
    {
        if (!made)
            return;
        std::error_code ec;
        std::filesystem::current_path(old, ec);
        std::filesystem::remove_all(root, ec);
    }
};

// Twelve clips of 76 frames: the largest reel, 688,360 bytes.
static void capture_full_reel(void)
{
    set_up_match();
    for (int i = 0; i < 96; i++)
        record_replay_frame(&g_match);
    for (int i = 0; i < 12; i++)
        capture_highlight(&g_match, HIGHLIGHT_GOAL, 76, -1, 0, 0, 0, 0, "GOAL", "");
}

// Full reels of this match in the given slots, each its own sequence.
static void save_reels_in_slots(int32_t first, int32_t last)
{
    for (int32_t s = first; s <= last; s++)
    {
        g_highlight_slot = s;
        g_highlight_sequence = (uint32_t)s + 1;
        save_highlight_reel(&g_match);
    }
    g_highlight_slot = -1;
    g_highlight_sequence = 0;
}

static void BM_SaveFullReel(benchmark::State& state)
{
    ReelFolder folder;
    if (!folder.made)
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    capture_full_reel();
    for (auto _ : state)
        benchmark::DoNotOptimize(save_highlight_reel(&g_match));
    state.SetBytesProcessed((int64_t)state.iterations() * 688360);
    clear_match_highlights();
}
BENCHMARK(BM_SaveFullReel)->Unit(benchmark::kMillisecond);

static void BM_ListReels(benchmark::State& state)
{
    ReelFolder folder;
    if (!folder.made)
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    capture_full_reel();
    save_reels_in_slots(0, 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(list_highlight_reels());
    clear_match_highlights();
}
BENCHMARK(BM_ListReels)->Unit(benchmark::kMillisecond);

// ---- a reel save that fails ----------------------------------------------------

// What the player's save folder holds beside the reels: the shipped files,
// the options and the career and referee slots.
static const char* const save_folder_files[] = {
    "KV_BALL.RAW", "KV_BALLH.RAW", "KV_CLKBX.RAW", "KV_GOAL.RAW",  "KV_LOGO.RAW", "KV_PBAR.RAW",
    "KV_PLYR.RAW", "KV_RADAR.RAW", "KV_SBRD.RAW",  "KV_TITLE.RAW", "KV_TURF.RAW", "KV_VRNX.RAW",
    "PLAYERS.KDB", "WORLD.KDB",    "KV_OPTS.CFG",  "CAR_0.SAV",    "CAR_1.SAV",   "CAR_2.SAV",
    "CAR_3.SAV",   "REF_0.SAV",    "REF_1.SAV",    "REF_2.SAV",    "REF_3.SAV",
};

enum FailedSave
{
    FAIL_READ_ONLY,   // the folder takes no new file
    FAIL_FULL,        // the temporary is made, its bytes find no room
    FAIL_SLOT_FOLDER, // a folder holds every slot's name (no reel to replace)
};

// The save folder made read-only, for root too (the immutable flag); 1 when
// a file can no longer be made in it.
static int make_read_only(const char* folder, int on)
{
    int fd = open(folder, O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        int flags = 0;
        if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        close(fd);
    }
    chmod(folder, on ? 0555 : 0755);
    if (!on)
        return 1;
    int probe = open("ASSTS/KVDB/PROBE", O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (probe < 0)
        return 1;
    close(probe);
    unlink("ASSTS/KVDB/PROBE");
    return 0;
}

// One try at saving the match's reel of twelve full clips that cannot be
// saved, with state.range(0) reels in the other slots: what a captured clip
// costs the frame it lands in while the save folder takes nothing.
static void BM_FailedReelSave(benchmark::State& state, FailedSave way)
{
    ReelFolder folder;
    if (!folder.made)
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    for (const char* name : save_folder_files)
    {
        FILE* f = fopen((std::string("ASSTS/KVDB/") + name).c_str(), "wb");
        if (f)
        {
            fputs(name, f);
            fclose(f);
        }
    }
    capture_full_reel();
    // Slot 0 stays free: the try always aims at it.
    save_reels_in_slots(1, (int32_t)state.range(0));

    struct rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    if (way == FAIL_READ_ONLY && !make_read_only("ASSTS/KVDB", 1))
    {
        make_read_only("ASSTS/KVDB", 0);
        state.SkipWithError("the folder cannot be made read-only here");
        return;
    }
    if (way == FAIL_FULL)
    {
        // No room for a single byte more, as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit none = old_limit;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    if (way == FAIL_SLOT_FOLDER)
        for (int s = 0; s < REEL_SLOTS; s++)
            std::filesystem::create_directory("ASSTS/KVDB/HGL_" + std::to_string(s) + ".SAV");

    for (auto _ : state)
        if (save_highlight_reel(&g_match) != -1)
        {
            state.SkipWithError("the reel was saved");
            break;
        }

    if (way == FAIL_READ_ONLY)
        make_read_only("ASSTS/KVDB", 0);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    clear_match_highlights();
}
BENCHMARK_CAPTURE(BM_FailedReelSave, read_only, FAIL_READ_ONLY)
    ->ArgName("reels")
    ->Arg(0)
    ->Arg(7)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FailedReelSave, full, FAIL_FULL)
    ->ArgName("reels")
    ->Arg(0)
    ->Arg(7)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FailedReelSave, slot_folder, FAIL_SLOT_FOLDER)
    ->ArgName("reels")
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);
