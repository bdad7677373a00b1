// make_seeds -- writes every fuzz target's starting corpus from the game's
// own generated data folder and from files the game itself saves, plus a few
// damaged copies of each. Nothing comes from elsewhere.
//
// Usage: make_seeds DATA_FOLDER OUTPUT_FOLDER
// (DATA_FOLDER is the build's ASSTS; one sub-folder per target is written.)

#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "match/match_setup.h"
#include "presentation/highlight_clips.h"
#include "presentation/highlight_reels.h"
#include "platform/le_bytes.h"
#include "presentation/replay_ring.h"
#include "render3d/texture_folders.h"
#include "shell/options.h"
#include "shell/shell_state.h"
#include "world/career_save.h"
#include "world/career_state.h"
#include "world/referee_career.h"
#include "world/referee_save.h"
#include "world/world_db.h"

typedef std::vector<uint8_t> Bytes;

static std::string s_out;

static Bytes read_file(const std::string& path)
{
    Bytes b;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
    {
        fprintf(stderr, "make_seeds: cannot read %s\n", path.c_str());
        exit(1);
    }
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        b.insert(b.end(), buf, buf + n);
    fclose(f);
    return b;
}

static void seed(const char* target, const char* name, const Bytes& b)
{
    std::string dir = s_out + "/" + target;
    mkdir(dir.c_str(), 0755);
    std::string path = dir + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f || (!b.empty() && fwrite(b.data(), 1, b.size(), f) != b.size()) || fclose(f) != 0)
    {
        fprintf(stderr, "make_seeds: cannot write %s\n", path.c_str());
        exit(1);
    }
}

static void fail(const char* what)
{
    fprintf(stderr, "make_seeds: %s failed\n", what);
    exit(1);
}

static Bytes head(const Bytes& b, size_t n)
{
    return Bytes(b.begin(), b.begin() + (n < b.size() ? n : b.size()));
}

static void put32(Bytes& b, size_t at, uint32_t v)
{
    le_write_u32(&b[at], v);
}

static void append32(Bytes& b, uint32_t v)
{
    b.resize(b.size() + 4);
    le_write_u32(&b[b.size() - 4], v);
}

static void append_text(Bytes& b, const std::string& s)
{
    b.insert(b.end(), s.begin(), s.end());
}

// ---- files from the data folder -------------------------------------------------------

static void palette_seeds(const std::string& data)
{
    Bytes pal = read_file(data + "/PAL/DARURO.PAL");
    seed("palette", "daruro.pal", pal);
    seed("palette", "cut.pal", head(pal, pal.size() / 3 + 5));
    // The first colours again as decimal "R G B" lines, between comments and junk.
    Bytes dec;
    append_text(dec, "; written as numbers\r\n");
    for (size_t at = 0; at + 7 <= pal.size() && dec.size() < 400; at += 8)
    {
        unsigned v =
            (unsigned)strtoul(std::string((const char*)&pal[at + 1], 6).c_str(), nullptr, 16);
        char line[48];
        snprintf(line, sizeof(line), "%u\t%u %u\n", v >> 16, (v >> 8) & 255u, v & 255u);
        append_text(dec, line);
    }
    append_text(dec, "-1 0 0\n999999999999 -5 300\n#12\n\n");
    seed("palette", "decimal.pal", dec);
}

static void picture_seeds(const std::string& data)
{
    static const char* const names[] = {"KV_BALL.RAW", "KV_BALLH.RAW", "KV_CLKBX.RAW",
                                        "KV_LOGO.RAW", "KV_TITLE.RAW"};
    for (const char* name : names)
        seed("raw_image", name, read_file(data + "/KVDB/" + name));
    seed("raw_image", "short.raw", head(read_file(data + "/KVDB/KV_SBRD.RAW"), 3229));
}

static void sound_seeds(const std::string& data)
{
    Bytes tick = read_file(data + "/SOUND/KV_TICK.WAV");
    Bytes kick = read_file(data + "/SOUND/KV_KICK.WAV");
    seed("wav", "tick.wav", tick);
    seed("wav", "kick.wav", kick);
    seed("wav", "cut_in_fmt.wav", head(tick, 30));
    seed("wav", "cut_in_data.wav", head(kick, kick.size() / 2));
    // An odd-sized chunk before the format chunk: the walk pads it.
    Bytes extra = head(tick, 12);
    append_text(extra, "LIST");
    append32(extra, 3);
    append_text(extra, "abc");
    extra.push_back(0);
    extra.insert(extra.end(), tick.begin() + 12, tick.end());
    put32(extra, 4, (uint32_t)extra.size() - 8);
    seed("wav", "odd_chunk.wav", extra);
    // A data size far past the end of the file.
    Bytes far = tick;
    put32(far, 40, 0xFFFFFFF0u);
    seed("wav", "data_past_end.wav", far);
}

// An icon file of one image: directory, bitmap header, then the pixels.
static Bytes icon(int w, int h, int bits)
{
    Bytes v;
    const uint8_t dir[6] = {0, 0, 1, 0, 1, 0};
    v.insert(v.end(), dir, dir + 6);
    v.push_back((uint8_t)w);
    v.push_back((uint8_t)h);
    v.push_back(0);
    v.push_back(0);
    append32(v, 0x00200001u); // planes 1, bits 32
    append32(v, 0);           // bytes in the image: not read
    append32(v, 22);          // the image follows the directory
    append32(v, 40);
    append32(v, (uint32_t)w);
    append32(v, (uint32_t)h * 2);
    v.push_back(1);
    v.push_back(0);
    v.push_back((uint8_t)bits);
    v.push_back(0);
    for (int i = 0; i < 24; i++)
        v.push_back(0);
    return v;
}

static void icon_seeds(void)
{
    Bytes i32 = icon(2, 2, 32);
    for (int i = 0; i < 16; i++)
        i32.push_back((uint8_t)(i * 16));
    seed("icon", "rgba_2x2.ico", i32);
    Bytes i8 = icon(3, 1, 8);
    for (int i = 0; i < 1024; i++)
        i8.push_back((uint8_t)i);
    const uint8_t row[4] = {0, 1, 200, 99};
    i8.insert(i8.end(), row, row + 4);
    seed("icon", "indexed_3x1.ico", i8);
    seed("icon", "depth24.ico", icon(16, 16, 24));
    Bytes far = icon(16, 16, 32);
    far[18] = 0xFF;
    far[19] = 0xFF;
    seed("icon", "offset_past_end.ico", far);
}

// A small world from the generated one: the regions, the first nation, its
// leagues and the first clubs of its top league with their players.
static void world_seeds(const std::string& data)
{
    Bytes all = read_file(data + "/KVDB/WORLD.KDB");
    std::string text((const char*)all.data(), all.size());
    std::string small, no_players, one_club;
    int clubs = 0, nations = 0;
    size_t at = 0;
    while (at < text.size() && clubs <= 4)
    {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(at, end - at);
        at = end;
        char kind = line.empty() ? 0 : line[0];
        bool first_leagues = line.compare(0, 4, "L|0|") == 0 || line.compare(0, 4, "L|1|") == 0 ||
                             line.compare(0, 4, "L|2|") == 0;
        bool keep = kind == '#' || kind == 'C' || (kind == 'N' && nations++ == 0) || first_leagues;
        if (kind == 'T')
            keep = ++clubs <= 4;
        if (kind == 'P')
            keep = clubs <= 4;
        if (!keep)
            continue;
        small += line;
        if (kind != 'P')
            no_players += line;
        if (clubs <= 1)
            one_club += line;
    }
    auto bytes = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    seed("world", "four_clubs.kdb", bytes(small));
    seed("world", "no_players.kdb", bytes(no_players));
    seed("world", "one_club.kdb", bytes(one_club));
    seed("world", "cut.kdb", head(bytes(small), small.size() * 2 / 3));
}

// The first two squads of the generated PLAYERS.KDB, for the two-club world.
static void roster_seeds(const std::string& data)
{
    Bytes all = read_file(data + "/KVDB/PLAYERS.KDB");
    const size_t club_bytes = 20 * 32;
    Bytes two = head(all, 16 + 2 * club_bytes);
    put32(two, 8, 2);
    seed("rosters", "two_clubs.kdb", two);
    seed("rosters", "one_and_a_half.kdb", head(two, 16 + club_bytes + club_bytes / 2));
    seed("rosters", "header_only.kdb", head(two, 16));
}

// ---- the 3D data -------------------------------------------------------------------------

// b repeated (and cut) to size bytes.
static Bytes tiled(const Bytes& b, size_t size)
{
    Bytes t(size);
    for (size_t i = 0; i < size; i++)
        t[i] = b[i % b.size()];
    return t;
}

static Bytes joined(const std::string& text, const Bytes& b)
{
    Bytes j(text.begin(), text.end());
    j.insert(j.end(), b.begin(), b.end());
    return j;
}

// Every file of a data folder and its sub-folders, named after its path.
static void folder_seeds(const char* target, const std::string& folder)
{
    std::vector<std::string> paths;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            paths.push_back(e.path().string());
    std::sort(paths.begin(), paths.end());
    for (const std::string& p : paths)
    {
        std::string name = p.substr(folder.size() + 1);
        std::replace(name.begin(), name.end(), '/', '_');
        seed(target, name.c_str(), read_file(p));
    }
}

static void texture_seeds(const std::string& data)
{
    const std::string textr = data + "/TEXTR/";
    for (const TexFolder& kind : TEX_FOLDERS)
        folder_seeds("textures", textr + kind.name);
    // The larger forms, drawn from a texture of ours.
    Bytes grass = read_file(textr + "ALBDO/GRASS.RAW");
    for (size_t size : {65536u, 131072u, 262144u, 524288u})
        seed("textures", ("grass_" + std::to_string(size) + ".raw").c_str(), tiled(grass, size));
    seed("textures", "cut.raw", head(grass, grass.size() - 1));
    // Sizes for the RAW reader's own width and height (the first four bytes).
    Bytes wide = tiled(grass, 2 * 1024 * 16);
    wide[0] = 0x00, wide[1] = 0x04, wide[2] = 16, wide[3] = 0;
    seed("textures", "reader_1024x16.raw", wide);
    Bytes small = head(grass, 256);
    small[0] = 16, small[1] = 0, small[2] = 16, small[3] = 0;
    seed("textures", "reader_16x16.raw", small);

    folder_seeds("normal_maps", textr + "NRML");
    Bytes normal = read_file(textr + "NRML/WATER_N.RAW");
    for (size_t size : {768u, 196608u, 786432u})
        seed("normal_maps", ("water_" + std::to_string(size) + ".raw").c_str(),
             tiled(normal, size));
    seed("normal_maps", "cut.raw", head(normal, normal.size() - 3));

    folder_seeds("particles", textr + "PRTCL");
    Bytes dust = read_file(textr + "PRTCL/DUST.RAW");
    for (size_t size : {256u, 2048u, 16384u, 65536u, 524288u})
        seed("particles", ("dust_" + std::to_string(size) + ".raw").c_str(), tiled(dust, size));

    // Terrain: the name's suffix, a line feed, then the file.
    Bytes hills = read_file(textr + "TERRN/HILLS/HEIGHT_128x64.RAW");
    Bytes world = read_file(textr + "TERRN/WORLD/HEIGHT0000_64x64.RAW");
    seed("terrain", "hills.raw", joined("_128x64\n", hills));
    seed("terrain", "world.raw", joined("0000_64x64\n", world));
    seed("terrain", "untagged.raw", joined("\n", world));
    seed("terrain", "no_suffix.raw", world);
    seed("terrain", "two_byte.raw", joined("_256x128\n", tiled(hills, 65536)));
    seed("terrain", "widest.raw", joined("_1024x16\n", tiled(hills, 16384)));
    seed("terrain", "capital_x.raw", joined("_A_128X64\n", hills));
    seed("terrain", "huge_tag.raw", joined("_44721x44721\n", world));
    seed("terrain", "long_suffix.raw", joined("_128x64_and_then_some_more\n", hills));

    folder_seeds("materials", data + "/MATL");
}

// Pad mapping files in the SDL text form, one pad a line: the data folder
// ships none, so they are written here.
static void pad_mapping_seeds(void)
{
    const std::string guid = "030000005e0400008e02000014010000";
    const std::string full =
        guid + ",Korvell Test Pad,a:b0,b:b1,x:b2,y:b3,back:b6,guide:b8,start:b7,leftstick:b9,"
               "rightstick:b10,leftshoulder:b4,rightshoulder:b5,dpup:h0.1,dpdown:h0.4,"
               "dpleft:h0.8,dpright:h0.2,leftx:a0,lefty:a1,rightx:a3,righty:a4,lefttrigger:a2,"
               "righttrigger:a5,platform:Linux,\n";
    auto bytes = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    seed("pad_mappings", "one_pad.txt", bytes("# Game controller mappings\n" + full));
    // Half axes, inverted axes, CR LF line ends and a pad of another platform.
    seed("pad_mappings", "half_axes.txt",
         bytes("03000000d62000000228000001010000,Half Axes,a:b1,leftx:+a0,lefty:-a1,"
               "rightx:a2~,righttrigger:+a5,dpup:-a7,platform:Linux,\r\n" +
               guid.substr(0, 31) + "1,Other,a:b0,platform:Windows,\r\n"));
    // A line longer than any pad's is skipped whole; the line after it is read.
    seed("pad_mappings", "long_line.txt",
         bytes(guid + "," + std::string(1100, 'N') + ",a:b0,platform:Linux,\n" + full));
    // Damaged fields: a short id, no name, unknown and empty elements,
    // out-of-range buttons, axes and hats.
    seed("pad_mappings", "damaged.txt",
         bytes("0300005e04,Short Id,a:b0,\n" + guid + "\n" + guid +
               ",Odd,a:,b:b999,leftx:a99,dpup:h9.99,nothing:b1,x:y:z,platform:Linux,\n"));
}

// ---- files the game saves -------------------------------------------------------------

static void save_seeds(void)
{
    fuzz_fallback_world(&g_world_db);
    g_save_slot = 1;

    CareerState career;
    start_manager_career(&career, &g_world_db, 1, 0, 7, "SEED MANAGER");
    if (!save_career(&career))
        fail("save_career");
    Bytes car = read_file("ASSTS/KVDB/CAR_1.SAV");
    seed("career_save", "new_career.sav", car);
    seed("career_save", "header_only.sav", head(car, sizeof(CareerSaveHeader)));
    seed("career_save", "cut.sav", head(car, car.size() - 1));

    RefCareer ref;
    start_referee_career(&ref, &g_world_db, 2, 5, "SEED REFEREE");
    if (!save_referee_career(&ref))
        fail("save_referee_career");
    Bytes rs = read_file("ASSTS/KVDB/REF_1.SAV");
    seed("referee_save", "new_career.sav", rs);
    seed("referee_save", "header_only.sav", head(rs, sizeof(RefSaveHeader)));
    Bytes longer = rs;
    longer.push_back(0);
    seed("referee_save", "one_byte_more.sav", longer);

    // A reel of two of the shortest clips (8 frames) from a match between the two clubs.
    MatchRecord* m = &g_match;
    setup_match(m, &g_world_db, 0, 1, g_world_db.clubs[0].formation, g_world_db.clubs[1].formation,
                CONTROL_CPU, CONTROL_CPU, 5, 0);
    m->phase = PHASE_PLAY;
    m->clock = 31.0f;
    for (int i = 0; i < 10; i++)
    {
        m->ball.x = 100.0f + (float)i;
        m->ball.y = 400.0f - (float)i;
        record_replay_frame(m);
    }
    capture_highlight(m, HIGHLIGHT_GOAL, 8, -1, 10.0f, 20.0f, 0.0f, 0.0f, "GOAL", "A SEED");
    capture_highlight(m, HIGHLIGHT_CARD, 8, 3, 5.0f, 6.0f, 1.0f, 2.0f, "CARD", "ANOTHER");
    int32_t slot = save_highlight_reel(m);
    if (slot < 0)
        fail("save_highlight_reel");
    char reel_name[64];
    snprintf(reel_name, sizeof(reel_name), "ASSTS/KVDB/HGL_%d.SAV", (int)slot);
    Bytes reel = read_file(reel_name);
    seed("reels", "two_clips.sav", reel);
    seed("reels", "header_only.sav", head(reel, REEL_HEADER_BYTES));
    clear_match_highlights();

    options_defaults(&g_options);
    if (!save_options())
        fail("save_options");
    Bytes opts = read_file(OPTIONS_PATH);
    seed("options", "defaults.cfg", opts);
    g_options.music_volume = 0;
    g_options.match_minutes = 10;
    g_options.menu_music_on = 0;
    if (!save_options())
        fail("save_options");
    seed("options", "changed.cfg", read_file(OPTIONS_PATH));
    seed("options", "short.cfg", head(opts, 43));
}

// Pieces separated by NUL: VRNX_RES, VORNEX_RES, then the arguments.
static void cmdline_seed(const char* name, std::initializer_list<const char*> pieces)
{
    Bytes b;
    bool first = true;
    for (const char* p : pieces)
    {
        if (!first)
            b.push_back(0);
        first = false;
        b.insert(b.end(), p, p + strlen(p));
    }
    seed("cmdline", name, b);
}

static void cmdline_seeds(void)
{
    cmdline_seed("none", {"", ""});
    cmdline_seed("bench", {"", "", "-bench", "60", "-out", "b.log", "-weather", "rain", "-hour",
                           "20", "-home", "5", "-away", "6", "-nolight", "--nojit", "-lowram"});
    cmdline_seed("trailer", {"", "", "-trailer", "all", "-manual", "/penalty", "-cue", "LOOP"});
    cmdline_seed("trailer_help", {"", "", "--t", "help", "-dive", "interactive"});
    cmdline_seed("sizes", {"640x480", "800*600", "-res", "=", "1024x768", "--1280x720"});
    cmdline_seed("big", {"99999999999x240", "", "-bench", "99999999999999999999", "-hour",
                         "-4294967311", "-res:4294967936x480"});
}

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: make_seeds DATA_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    std::string data = argv[1];
    s_out = argv[2];
    mkdir(s_out.c_str(), 0755);
    palette_seeds(data);
    picture_seeds(data);
    sound_seeds(data);
    icon_seeds();
    world_seeds(data);
    roster_seeds(data);
    texture_seeds(data);
    pad_mapping_seeds();
    cmdline_seeds();
    fuzz_enter_temp_folder(nullptr,
                           nullptr); // the game saves into ASSTS/KVDB of the working folder
    save_seeds();
    return 0;
}
