// Highlight reels: the archive's lister and the clip player's loader on the
// same slot file. Every reel that loads is listed; the lister does not
// compare the checksum, so a reel whose frames were altered lists but does
// not load. A refused reel leaves the record empty; a loaded one starts
// every one of its clips.
// Each input is tried as it is and once more with its checksum made right.
// The archive draws every listed reel, and every clip starts in the clip
// player. Drawing a match picture is what an input costs most, so one clip
// (picked by the input's hash) is drawn through the clip player and the VAR
// monitor at one playhead (first, middle or last frame, by the hash too):
// over the run every clip place and playhead is drawn, and each input stays
// cheap.
#include <string.h>

#include <vector>

#include "fuzz/fuzz_support.h"
#include "match/match_record.h"
#include "platform/draw2d.h"
#include "platform/hash.h"
#include "platform/le_bytes.h"
#include "presentation/highlight_draw.h"
#include "presentation/highlight_reels.h"
#include "presentation/lighting.h"
#include "presentation/replay_view.h"
#include "shell/shell_state.h"
#include "world/career_save.h"

static std::vector<uint8_t> s_sealed;
static uint8_t s_canvas[DRAW_W * DRAW_H];

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_enter_temp_folder(argc, argv);
    init_canvas_tables();
    g_no_pair_table = 1; // the byte path: a new stadium per input stays cheap
    init_lighting();
    return 0;
}

static void try_reel(const uint8_t* data, size_t size, uint32_t pick)
{
    fuzz_write_file("ASSTS/KVDB/HGL_3.SAV", data, size);
    int32_t listed = list_highlight_reels();
    FUZZ_CHECK(listed == 0 || listed == 1);

    HighlightReel* reel = &g_loaded_reel;
    int32_t loaded = load_highlight_reel(3, reel);
    FUZZ_CHECK(loaded == 0 || loaded == 1);
    FUZZ_CHECK(loaded <= listed);
    const ReelSummary* r = &g_reel_list[0];
    if (listed)
    {
        FUZZ_CHECK(r->valid && r->slot == 3);
        FUZZ_CHECK(r->clip_count >= 1 && r->clip_count <= HIGHLIGHT_MAX_CLIPS);
        FUZZ_CHECK(fuzz_text_ended(r->home_name, sizeof(r->home_name)) &&
                   fuzz_text_ended(r->away_name, sizeof(r->away_name)) &&
                   fuzz_text_ended(r->feed_caption, sizeof(r->feed_caption)) &&
                   fuzz_text_ended(r->motm_name, sizeof(r->motm_name)));
        draw_highlights_archive(s_canvas);
    }
    if (!loaded)
    {
        FUZZ_CHECK(!reel->loaded);
        for (int i = 0; i < HIGHLIGHT_MAX_CLIPS; i++)
            FUZZ_CHECK(reel->frames[i] == nullptr);
        return;
    }
    for (int32_t i = 0; i < r->clip_count; i++)
        FUZZ_CHECK(start_clip_replay(reel, i) == 1);
    FUZZ_CHECK(start_clip_replay(reel, r->clip_count) == 0);

    FUZZ_CHECK(start_clip_replay(reel, (int32_t)(pick % (uint32_t)r->clip_count)) == 1);
    const float last = (float)(g_clip_match.replay.window_length - 1);
    const float playheads[3] = {0.0f, last * 0.5f, last};
    const float p = playheads[(pick / HIGHLIGHT_MAX_CLIPS) % 3];
    g_clip_match.phase = PHASE_REPLAY;
    g_clip_match.replay.playhead = p;
    draw_clip_player(s_canvas, &g_clip_match, r->clip_count);
    g_clip_match.phase = PHASE_VAR_REVIEW;
    draw_replay_view(s_canvas, &g_clip_match, p);
    free_highlight_reel(reel);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint32_t pick = hash_fnv1a(data, size);
    try_reel(data, size, pick);

    // The same file with a checksum over everything after it.
    if (size < REEL_HEADER_BYTES)
        return 0;
    s_sealed.assign(data, data + size);
    uint8_t* f = s_sealed.data();
    le_write_u32(f + 8, hash_fnv1a(f + 12, size - 12));
    if (memcmp(f + 8, data + 8, 4) != 0)
        try_reel(f, size, pick);
    return 0;
}
