// shell_globals.cpp -- see shell_globals.h.
#include "shell_globals.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <memory>

#include "match/match_record.h"
#include "platform/gamepad.h"
#include "platform/input.h"
#include "presentation/lighting.h"
#include "presentation/sound_bank.h"
#include "shell/archive_screen.h"
#include "shell/benchmark.h"
#include "shell/career_screens.h"
#include "shell/cmdline.h"
#include "shell/context.h"
#include "shell/frame.h"
#include "shell/front_door.h"
#include "shell/match_screen.h"
#include "shell/menu_input.h"
#include "shell/music.h"
#include "shell/options.h"
#include "shell/reel_save.h"
#include "shell/referee_screens.h"
#include "shell/screens.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "shell/team_picker.h"
#include "shell/trailer.h"
#include "world/career_save.h"
#include "world/career_state.h"
#include "world/press.h"
#include "world/referee_career.h"
#include "world/referee_save.h"

namespace
{

// One global as its address and byte size, so values of any type can be kept and written back as
// raw bytes.
struct Global
{
    void* at;
    size_t size;
};

// sizeof of the referenced object, so an array global is kept whole, every element at once.
template <typename T> Global global(T& g)
{
    return Global{(void*)&g, sizeof(g)};
}

// Plain values only: no pointer here owns memory, so bytes copied back never
// free or leak anything.
const Global GLOBALS[] = {
    // screens and their cursors
    global(g_screen_id), global(g_splash_timer), global(g_main_menu_cursor), global(g_quit),
    global(g_paused), global(g_bench_panel_open), global(g_career_match),
    global(g_referee_career_match), global(g_leave_dialog_open), global(g_setup_side),
    global(g_setup_row), global(g_setup_sheet_club), global(g_setup_weather),
    global(g_setup_kickoff_hour), global(g_setup_minutes), global(g_setup_extra_time),
    global(g_atlas_category), global(g_atlas_region), global(g_atlas_competition),
    global(g_atlas_cursor), global(g_atlas_scroll), global(g_atlas_sheet_club),
    global(g_atlas_return_screen), global(g_hub_cursor), global(g_swap_first),
    global(g_ref_hub_cursor), global(g_records_scroll), global(g_records_return_screen),
    global(g_options_return_screen), global(g_slots_return_screen), global(g_slots_save_mode),
    global(g_slots_message), global(g_calendar_return_screen), global(g_credits_page),
    global(g_credits_return_screen), global(g_highlights_return_screen),
    global(g_press_return_screen), global(g_save_slot), global(g_squad_cursor),
    global(g_assignment_cursor),
    // career and referee screens
    global(g_manager_name), global(g_manager_preset_index), global(g_academy_target_slot),
    global(g_academy_view), global(g_calendar_day), global(g_calendar_month),
    global(g_calendar_year), global(g_calendar_referee), global(g_leave_cursor),
    global(g_market_cursor), global(g_market_role_filter), global(g_market_target_slot),
    global(g_offer_cursor), global(g_press_cursor), global(g_prospect_cursor),
    global(g_sell_pending), global(g_table_scroll), global(g_any_career_save),
    global(g_any_referee_save), global(g_career_setup_row), global(g_ref_mode_cursor),
    global(g_car_slot_headers), global(g_ref_slot_headers), global(g_referee_name),
    global(g_assessor_scroll), global(g_ref_preset_index), global(g_ref_setup_region),
    global(g_ref_setup_row), global(g_home_picker), global(g_away_picker), global(g_career_picker),
    global(g_career), global(g_ref_career), global(g_press),
    // options, clocks, switches and the command line
    global(g_options), global(g_options_cursor), global(g_options_message),
    global(g_options_unsaved), global(g_ui_time), global(g_lighting_on), global(g_no_pair_table),
    global(g_console_visible), global(g_sfx_gain), global(g_music_gain), global(g_render_profile),
    global(g_progress_cb), global(g_boot_step_observer), global(g_benchmark_mode),
    global(g_bench_frames), global(g_bench_weather), global(g_bench_hour), global(g_bench_home),
    global(g_bench_away), global(g_bench_log_path), global(g_no_light), global(g_no_jit),
    global(g_low_ram), global(g_shell_canvas), global(g_frame_times),
    // menu music choices (the tracks' samples are the music tests')
    global(g_music_play_counts), global(g_music_category), global(g_music_track),
    global(g_menu_music_muted),
    // highlights archive, clip player, bench panel, reel notice
    global(g_reel_cursor), global(g_clip_list_focus), global(g_clip_cursor),
    global(g_highlights_message), global(g_clip_index), global(g_clip_play_all),
    global(g_clip_speed), global(g_clip_paused), global(g_clip_player_active), global(g_reel_count),
    global(g_archive_delete_armed), global(g_bench_side), global(g_pitch_cursor),
    global(g_bench_cursor), global(g_bench_column), global(g_bench_message), global(g_last_reel),
    global(g_reel_save_failed), global(g_reel_notice_until),
    // the trailer and the context it drives the screens through
    global(g_trailer), global(g_shell_context),
    // the lighting as built for the first match drawn (the pair table apart)
    global(g_light_tables_ready), global(g_lighting), global(g_shade_tables),
    global(g_light_samples), global(g_light_map), global(g_floodlights), global(g_floodlight_count),
    // the match and the random state
    global(g_match), global(g_match_rng), global(g_ai_noise), global(g_ai_noise_ready),
    global(g_ai_noise_cursor), global(g_sound_rng),
    // keys and pads
    global(g_key_down), global(g_key_held), global(g_key_press_latch), global(g_key_pressed),
    global(g_key_previous), global(g_key_release_latch), global(g_key_released),
    global(g_quit_request), global(g_window_close), global(g_pads), global(g_pad_count),
    global(g_pad_active), global(g_menu_pad)};

// Taken once, before the first test; every pin sets the globals back to these bytes.
std::vector<std::vector<unsigned char>> started_with; // as the program had them

// One byte vector per GLOBALS entry, in the table's order.
std::vector<std::vector<unsigned char>> copy_globals()
{
    std::vector<std::vector<unsigned char>> out;
    for (const Global& g : GLOBALS)
    {
        const unsigned char* p = (const unsigned char*)g.at;
        out.emplace_back(p, p + g.size);
    }
    return out;
}

// Entry i is written to GLOBALS[i], so values must come from copy_globals in the same order;
// GLOBALS[i].size bytes are copied, not the vector's length.
void write_globals(const std::vector<std::vector<unsigned char>>& values)
{
    for (size_t i = 0; i < values.size(); i++)
        memcpy(GLOBALS[i].at, values[i].data(), GLOBALS[i].size);
}

// Holds the globals for each test, from before its fixture is made until
// after it is gone.
class PinForEachTest : public testing::EmptyTestEventListener
{
    // The pin of the test now running; destroying it writes back what that test found.
    std::unique_ptr<ShellGlobalsPinned> pinned;

    // Runs before any test, so started_with holds the values the program set up itself.
    void OnTestProgramStart(const testing::UnitTest&) override
    {
        started_with = copy_globals();
    }
    void OnTestStart(const testing::TestInfo&) override
    {
        // A fresh pin per test: its constructor keeps whatever the previous test left and sets the
        // start-up values.
        pinned.reset(new ShellGlobalsPinned);
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        // reset() destroys the pin, whose destructor frees a pair table the test built and writes
        // the kept values back.
        pinned.reset();
    }
};

// Registered during static initialisation through the comma expression, before the tests run, so
// OnTestProgramStart sees it; the listener list takes ownership of the new listener.
const bool PIN_FOR_EACH_TEST =
    (testing::UnitTest::GetInstance()->listeners().Append(new PinForEachTest), true);

} // namespace

// The current values and the pair table pointer are kept before anything is written; the pointer
// is held apart because it owns memory and is not in GLOBALS.
ShellGlobalsPinned::ShellGlobalsPinned() : kept(copy_globals()), kept_pair_table(g_pair_shade_table)
{
    write_globals(started_with);
    // The lighting is built again at the next match drawn, the pair table
    // with it or not as "-lowram" says then.
    g_pair_shade_table = nullptr;
}

ShellGlobalsPinned::~ShellGlobalsPinned()
{
    // Any table other than the one kept was built during the test and is freed here. If the test
    // built none, the pointer is still null and free(nullptr) does nothing, even when a table was
    // kept.
    if (g_pair_shade_table != kept_pair_table)
        free(g_pair_shade_table);
    g_pair_shade_table = kept_pair_table;
    // Restored last, after the pointer, which is not part of these bytes.
    write_globals(kept);
}
