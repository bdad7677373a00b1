// Files far larger than any texture table holds, made sparse so they take no
// disk, things that are no file at all (pipes, folders, devices, links in a
// loop) and files the game may not read where a data file should be: every
// loader refuses them at once without reading them, says so, and the good
// files beside them still load.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "tests/platform/no_read_right.h"
#include "tests/render3d/data3d_fixture.h"

namespace
{

// A file of size bytes that holds no data blocks.
void write_sparse(const std::string& rel, uint64_t size)
{
    write_bytes(rel, Bytes());
    std::filesystem::resize_file(rel, size);
}

const uint64_t GIB = 1ull << 30;

// The six folders of 8-bit maps and their tables.
const struct TextureKind
{
    const char* folder;
    TextureTable* table;
} TEXTURE_KINDS[] = {{"ALBDO", &g_tex_albedo}, {"SKY", &g_tex_sky},     {"HEIGHT", &g_tex_height},
                     {"ROUG", &g_tex_rough},   {"METAL", &g_tex_metal}, {"SPEC", &g_tex_spec}};

void load_texture_kind(const TextureKind& k)
{
    std::string lower = k.folder;
    for (char& c : lower)
        c = (char)tolower((unsigned char)c);
    tex_load_folder(("assts\\textr\\" + lower + "\\*.raw").c_str(),
                    (std::string("ASSTS\\TEXTR\\") + k.folder + "\\").c_str(), k.table);
}

void load_normal_maps()
{
    nrml_load_folder("assts\\textr\\nrml\\*.raw", "ASSTS\\TEXTR\\NRML\\");
}

TEST_F(Data3dTest, TerrainMapsTaggedBeyondTheLargestSideAreRefused)
{
    std::filesystem::remove_all("ASSTS");
    // Each size matches its tag, and none fits a square or rectangle of the
    // untagged search, so a refused tag leaves the file unloaded.
    const struct
    {
        const char* suffix;
        uint64_t size;
    } huge[] = {
        {"_44721x44721", 44721ull * 44721ull},
        {"_2048x2048", 2048ull * 2048ull},
        {"_16x1025", 16ull * 1025ull},
        {"_0x64", 0},
    };
    for (const auto& h : huge)
    {
        write_sparse(std::string("ASSTS/TEXTR/TERRN/BIG/HEIGHT") + h.suffix + ".RAW", h.size);
        if (h.size < GIB)
            write_sparse(std::string("ASSTS/TEXTR/TERRN/BIG/BLEND") + h.suffix + ".RAW", h.size);
    }
    // The largest side a terrain map may have still loads from its tag.
    write_bytes("ASSTS/TEXTR/TERRN/EDGE/HEIGHT_1024x16.RAW", pattern_bytes(16384, 1));
    write_bytes("ASSTS/TEXTR/TERRN/WORLD/HEIGHT0000_64x64.RAW", pattern_bytes(4096, 2));
    write_bytes("ASSTS/TEXTR/TERRN/WORLD/BLEND0000_64x64.RAW", pattern_bytes(4096, 3));

    start_log();
    terrain_load_maps();
    std::string out = log();

    const TextureSlot* edge = &g_terrain_height.slots[0];
    const TextureSlot* world = &g_terrain_height.slots[1];
    ASSERT_NE(edge->pixels, nullptr);
    EXPECT_STREQ(edge->group, "EDGE_1024x16");
    EXPECT_EQ(edge->width, 1024u);
    EXPECT_EQ(edge->height, 16u);
    ASSERT_NE(world->pixels, nullptr);
    EXPECT_STREQ(world->group, "WORLD0000_64x64");
    EXPECT_EQ(world->pixels[5], pattern_bytes(4096, 2)[5]);
    EXPECT_EQ(g_terrain_height.slots[2].pixels, nullptr);
    ASSERT_NE(g_terrain_blend.slots[0].pixels, nullptr);
    EXPECT_STREQ(g_terrain_blend.slots[0].group, "WORLD0000_64x64");
    EXPECT_EQ(g_terrain_blend.slots[1].pixels, nullptr);
    // Refused before the RAW reader is asked; a file over the largest map's
    // size is refused unopened, and says so.
    EXPECT_EQ(out.find("Loading RAW:ASSTS\\TEXTR\\TERRN\\BIG\\"), std::string::npos) << out;
    EXPECT_NE(out.find("] Image file: ASSTS\\TEXTR\\TERRN\\BIG\\BLEND_2048x2048.RAW too large\n"),
              std::string::npos)
        << out;
}

TEST_F(Data3dTest, HugeFilesInEveryTextureFolderAreRefusedAndTheRestLoads)
{
    std::filesystem::remove_all("ASSTS");
    const auto& kinds = TEXTURE_KINDS;
    for (const auto& k : kinds)
    {
        std::string dir = std::string("ASSTS/TEXTR/") + k.folder + "/";
        write_sparse(dir + "A_HUGE.RAW", 4 * GIB);
        write_sparse(dir + "B_HUGE.RAW", 2 * 1024ull * 1024ull); // 1024 x 1024, two bytes
        write_bytes(dir + "C.RAW", pattern_bytes(1024, 4));
    }
    write_sparse("ASSTS/TEXTR/NRML/A_HUGE.RAW", 3 * GIB);
    write_sparse("ASSTS/TEXTR/NRML/B_HUGE.RAW", 3ull * 1024 * 1024);
    write_bytes("ASSTS/TEXTR/NRML/C.RAW", pattern_bytes(768, 5));
    write_sparse("ASSTS/TEXTR/PRTCL/A_HUGE.RAW", 4 * GIB);
    write_bytes("ASSTS/TEXTR/PRTCL/C.RAW", pattern_bytes(256, 6));

    start_log();
    for (const auto& k : kinds)
        load_texture_kind(k);
    load_normal_maps();
    mat_load_particle_textures();
    std::string out = log();

    for (const auto& k : kinds)
    {
        SCOPED_TRACE(k.folder);
        const TextureSlot* s = &k.table->slots[0];
        ASSERT_NE(s->pixels, nullptr);
        EXPECT_STREQ(s->name, "C.RAW");
        EXPECT_EQ(s->width, 32u);
        EXPECT_EQ(s->pixels[7], pattern_bytes(1024, 4)[7]);
        if (k.table != &g_tex_albedo) // the albedo table's next slot takes the particle
        {
            EXPECT_EQ(k.table->slots[1].pixels, nullptr);
        }
        // Taken as 64 x 64 by the side table and refused by the RAW reader.
        std::string tried =
            std::string("Loading RAW:ASSTS\\TEXTR\\") + k.folder + "\\A_HUGE.RAW | w:64 h:64\n";
        EXPECT_NE(out.find(tried), std::string::npos) << out;
    }
    EXPECT_EQ(out.find("Loaded Image file: ASSTS\\TEXTR\\ALBDO\\A_HUGE"), std::string::npos);
    EXPECT_EQ(out.find("Image memory"), std::string::npos) << out;

    EXPECT_EQ(nrml_find("C.RAW"), 0);
    EXPECT_EQ(nrml_find("A_HUGE.RAW"), -1);
    EXPECT_EQ(nrml_find("B_HUGE.RAW"), -1);
    EXPECT_EQ(g_normal_maps[1].pixels, nullptr);

    // The particle texture follows the albedo folder's one.
    EXPECT_STREQ(g_tex_albedo.slots[1].name, "C.RAW");
    EXPECT_STREQ(g_tex_albedo.slots[1].group, "PRTCL");
    EXPECT_EQ(g_tex_albedo.slots[1].width, 16u);
    EXPECT_EQ(g_tex_albedo.slots[2].pixels, nullptr);
}

// The RAW reader and the sized loader take no side beyond the largest a
// table holds, even when the file's size matches it: nothing is read and
// nothing of the destination is written. A file larger than the largest map
// is refused unopened, with a line that says so.
TEST_F(Data3dTest, RawReadRefusesSidesBeyondTheLargestTable)
{
    write_sparse("ASSTS/TEXTR/BIG.RAW", 2048ull * 2048ull);
    write_sparse("ASSTS/TEXTR/WIDE.RAW", 2ull * 1025ull * 16ull);
    write_bytes("ASSTS/TEXTR/EDGE.RAW", pattern_bytes(2 * 1024 * 16, 8));
    const char* BIG_LOG = "[CONSOLE] Image file: ASSTS\\TEXTR\\BIG.RAW too large\n";
    const struct
    {
        const char* path;
        uint32_t w, h;
        int ok;
        const char* refused_log;
    } cases[] = {
        {"ASSTS\\TEXTR\\BIG.RAW", 2048, 2048, 0, BIG_LOG},
        {"ASSTS\\TEXTR\\BIG.RAW", 4096, 1024, 0, BIG_LOG},
        {"ASSTS\\TEXTR\\WIDE.RAW", 1025, 16, 0, ""},
        {"ASSTS\\TEXTR\\WIDE.RAW", 16, 1025, 0, ""},
        {"ASSTS\\TEXTR\\EDGE.RAW", 1024, 16, 1, ""},
        {"ASSTS\\TEXTR\\EDGE.RAW", 16, 1024, 1, ""},
    };
    Bytes dest(2048 * 2048);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        std::fill(dest.begin(), dest.end(), 0xA5);
        start_log();
        int got = raw_read(c.path, dest.data(), c.w, c.h);
        std::string out = log();
        EXPECT_EQ(got, c.ok);
        if (c.ok)
        {
            EXPECT_EQ(dest[1], pattern_bytes(2 * 1024 * 16, 8)[2]);
        }
        else
        {
            EXPECT_EQ(out, c.refused_log);
            EXPECT_EQ(std::count(dest.begin(), dest.end(), 0xA5), (long)dest.size());
        }

        data3d_reset_all();
        TextureSlot* s = &g_tex_sky.slots[0];
        start_log();
        got = tex_load_raw_sized(s, c.path, c.w, c.h);
        log();
        EXPECT_EQ(got, c.ok);
        EXPECT_EQ(s->pixels != nullptr, c.ok == 1);
    }
}

// ---- things that are no data file ---------------------------------------------------

// Ends the test program when a load never ends: an open() waiting on a pipe
// would otherwise hold it until CTest's own limit.
struct NeverEnds
{
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread watch;

    explicit NeverEnds(const char* what)
        : watch(
              [this, what]
              {
                  std::unique_lock<std::mutex> lock(m);
                  if (!cv.wait_for(lock, std::chrono::seconds(90), [this] { return done; }))
                  {
                      fprintf(stderr, "%s never ended\n", what);
                      _exit(1);
                  }
              })
    {
    }
    ~NeverEnds()
    {
        {
            std::lock_guard<std::mutex> lock(m);
            done = true;
        }
        cv.notify_all();
        watch.join();
    }
};

enum Hostile
{
    HOSTILE_PIPE, // opening it for reading would wait for a writer
    HOSTILE_FOLDER,
    HOSTILE_DEVICE, // a link to /dev/zero, which reads for ever
    HOSTILE_SPARSE, // 4 GB that take no disk
    HOSTILE_LOOP,   // a link to a link back to it
    HOSTILE_DENIED, // a good file of mode 000: read it under a WithoutReadRight
};

const char* const HOSTILE_NAMES[] = {"pipe",      "folder",       "device", "4 GB sparse file",
                                     "link loop", "no permission"};

void place_hostile(const std::string& rel, Hostile kind, const Bytes& good)
{
    std::filesystem::path p(rel);
    std::filesystem::create_directories(p.parent_path());
    switch (kind)
    {
    case HOSTILE_PIPE:
        ASSERT_EQ(mkfifo(rel.c_str(), 0644), 0);
        break;
    case HOSTILE_FOLDER:
        std::filesystem::create_directory(p);
        break;
    case HOSTILE_DEVICE:
        std::filesystem::create_symlink("/dev/zero", p);
        break;
    case HOSTILE_SPARSE:
        write_sparse(rel, 4 * GIB);
        break;
    case HOSTILE_LOOP:
        std::filesystem::create_symlink("LOOP", p);
        std::filesystem::create_symlink(p.filename(), p.parent_path() / "LOOP");
        break;
    case HOSTILE_DENIED:
        write_bytes(rel, good);
        ASSERT_TRUE(take_read_right(rel));
        break;
    }
}

void add_word(std::string& list, const std::string& word)
{
    list += (list.empty() ? "" : " ") + word;
}

// The names in a texture table's filled slots, in slot order.
std::string table_names(const TextureTable* t, const char* group = nullptr)
{
    std::string out;
    for (const TextureSlot& s : t->slots)
        if (s.pixels && (!group || (s.group && strcmp(s.group, group) == 0)))
            add_word(out, s.name);
    return out;
}

std::string table_groups(const TextureTable* t)
{
    std::string out;
    for (const TextureSlot& s : t->slots)
        if (s.pixels)
            add_word(out, s.group ? s.group : "-");
    return out;
}

// One 3D data reader: where the refused entry goes, the good files beside it,
// and how the reader logs. Paths are relative, with '/'.
struct Reader
{
    std::string name;
    std::string hostile;
    std::vector<std::pair<std::string, Bytes>> good;
    const char* what;     // the start of its log lines: "Image file", "MAT" ...
    bool logs_missing;    // the RAW reader says "not found..." of a missing file
    bool lists_no_folder; // a folder in the file's place is passed over unopened
    std::function<void()> load;
    std::function<std::string()> loaded; // what is loaded afterwards
    std::string expected;                // ... with the hostile entry refused
};

std::string logged_path(std::string rel)
{
    std::replace(rel.begin(), rel.end(), '/', '\\');
    return rel;
}

std::vector<Reader> every_reader()
{
    std::vector<Reader> r;
    for (const TextureKind& k : TEXTURE_KINDS)
    {
        std::string dir = std::string("ASSTS/TEXTR/") + k.folder + "/";
        const TextureKind* kind = &k;
        r.push_back({k.folder,
                     dir + "A.RAW",
                     {{dir + "B.RAW", pattern_bytes(1024, 1)}},
                     "Image file",
                     true,
                     false,
                     [=] { load_texture_kind(*kind); },
                     [=] { return table_names(kind->table); },
                     "B.RAW"});
    }
    r.push_back({"NRML",
                 "ASSTS/TEXTR/NRML/A.RAW",
                 {{"ASSTS/TEXTR/NRML/B.RAW", pattern_bytes(768, 2)}},
                 "Normal map",
                 false,
                 false,
                 [] { load_normal_maps(); },
                 []
                 {
                     std::string out;
                     for (const NormalMapSlot& s : g_normal_maps)
                         if (s.pixels)
                             add_word(out, s.name);
                     return out;
                 },
                 "B.RAW"});
    r.push_back({"PRTCL",
                 "ASSTS/TEXTR/PRTCL/A.RAW",
                 {{"ASSTS/TEXTR/PRTCL/B.RAW", pattern_bytes(256, 3)}},
                 "Image file",
                 true,
                 false,
                 [] { mat_load_particle_textures(); },
                 [] { return table_names(&g_tex_albedo, "PRTCL"); },
                 "B.RAW"});
    // Terrain: the refused map's partner and a whole pair beside them.
    const std::pair<std::string, Bytes> pair_u[] = {
        {"ASSTS/TEXTR/TERRN/U/HEIGHT_64x64.RAW", pattern_bytes(4096, 4)},
        {"ASSTS/TEXTR/TERRN/U/BLEND_64x64.RAW", pattern_bytes(4096, 5)}};
    r.push_back(
        {"TERRN height",
         "ASSTS/TEXTR/TERRN/T/HEIGHT_64x64.RAW",
         {{"ASSTS/TEXTR/TERRN/T/BLEND_64x64.RAW", pattern_bytes(4096, 6)}, pair_u[0], pair_u[1]},
         "Image file",
         false,
         true, // the height maps come from a listing of files
         [] { terrain_load_maps(); },
         [] { return table_groups(&g_terrain_height); },
         "U_64x64"});
    r.push_back(
        {"TERRN blend",
         "ASSTS/TEXTR/TERRN/T/BLEND_64x64.RAW",
         {{"ASSTS/TEXTR/TERRN/T/HEIGHT_64x64.RAW", pattern_bytes(4096, 7)}, pair_u[0], pair_u[1]},
         "Image file",
         false,
         false, // the blend map is opened by its name
         [] { terrain_load_maps(); },
         [] { return table_groups(&g_terrain_blend); },
         "U_64x64"});
    const std::string cml = "# a good material beside it\nalpha = 7\n";
    r.push_back({"MATL",
                 "ASSTS/MATL/A.CML",
                 {{"ASSTS/MATL/B.CML", Bytes(cml.begin(), cml.end())}},
                 "MAT",
                 false,
                 false,
                 [] { mat_load_cml_overrides(); },
                 []
                 {
                     std::string out;
                     for (int i = 0; i < MATERIAL_SLOTS; i++)
                         if (g_material_names[i] && (g_materials.flags[i] & MAT_FROM_CML))
                             add_word(out, std::string(g_material_names[i]) + "/" +
                                               std::to_string(g_materials.alpha[i]));
                     return out;
                 },
                 "B/7"});
    return r;
}

// Every reader, and every kind of thing in a data file's place: refused at
// once and treated as a missing file is, with a line that says why, while
// the good files beside it load.
TEST_F(Data3dTest, EveryReaderRefusesWhatIsNoDataFileAtOnce)
{
    NeverEnds guard("a 3D data load");
    for (const Reader& r : every_reader())
        for (int h = HOSTILE_PIPE; h <= HOSTILE_DENIED; h++)
        {
            SCOPED_TRACE(r.name + ", " + HOSTILE_NAMES[h]);
            std::filesystem::remove_all("ASSTS");
            data3d_reset_all();
            // A file the game may not read holds what its neighbour holds:
            // read, it would load beside it.
            place_hostile(r.hostile, (Hostile)h, r.good[0].second);
            for (const auto& g : r.good)
                write_bytes(g.first, g.second);

            std::string out;
            {
                WithoutReadRight as_a_player; // root would read the file of mode 000
                ASSERT_TRUE(h != HOSTILE_DENIED || read_refused(r.hostile))
                    << "the test can still read the file of mode 000";
                start_log();
                r.load();
                out = log();
            }
            EXPECT_EQ(r.loaded(), r.expected) << out;

            std::string line = std::string("] ") + r.what + ": " + logged_path(r.hostile);
            if (h == HOSTILE_DENIED)
                EXPECT_NE(out.find(line + " no permission\n"), std::string::npos) << out;
            else if (h == HOSTILE_SPARSE)
                EXPECT_NE(out.find(line + " too large\n"), std::string::npos) << out;
            else if (h != HOSTILE_LOOP && !(r.lists_no_folder && h == HOSTILE_FOLDER))
                EXPECT_NE(out.find(line + " not a file\n"), std::string::npos) << out;
            else if (r.logs_missing)
                EXPECT_NE(out.find(line + " not found...\n"), std::string::npos) << out;
            else // a missing terrain map, normal map or material is passed over quietly,
                 // and so is a folder where the height map's listing expects a file
                EXPECT_EQ(out.find(line), std::string::npos) << out;
        }
}

// The largest file each format allows is within its reader's bound.
TEST_F(Data3dTest, TheLargestFilesOfEachFormatStillLoad)
{
    std::filesystem::remove_all("ASSTS");
    Bytes map = pattern_bytes(2 * 1024 * 1024, 9); // 1024 x 1024, two bytes a texel
    write_bytes("ASSTS/TEXTR/TERRN/BIG/HEIGHT_1024x1024.RAW", map);
    write_bytes("ASSTS/TEXTR/NRML/N.RAW", pattern_bytes(3 * 512 * 512, 10));
    // A material file of 64 KB: long comments, then its one key.
    std::string cml;
    while (cml.size() < 65536 - 12)
        cml += "# " + std::string(252, 'c') + "\n";
    cml.resize(65536 - 12, '#');
    cml += "\nalpha = 77\n";
    ASSERT_EQ(cml.size(), 65536u);
    write_text("ASSTS/MATL/BIG.CML", cml);

    start_log();
    terrain_load_maps();
    load_normal_maps();
    mat_load_cml_overrides();
    std::string out = log();

    const TextureSlot* h = &g_terrain_height.slots[0];
    ASSERT_NE(h->pixels, nullptr) << out;
    EXPECT_EQ(h->width, 1024u);
    EXPECT_EQ(h->pixels[1023 * 1024 + 5], map[2 * (1023 * 1024 + 5)]);
    EXPECT_EQ(nrml_find("N.RAW"), 0) << out;
    EXPECT_EQ(g_normal_maps[0].width, 512u);
    EXPECT_EQ(g_materials.alpha[0], 77) << out;
    EXPECT_TRUE(g_materials.flags[0] & MAT_FROM_CML);
}

// The texels of the first filled slot of a table in a group, or null.
const uint8_t* group_pixels(const TextureTable* t, const char* group)
{
    for (const TextureSlot& s : t->slots)
        if (s.pixels && s.group && strcmp(s.group, group) == 0)
            return s.pixels;
    return nullptr;
}

// Every data file swapped for a pipe and back, over and over, while the
// readers load: a reader that looked at the path and then opened it without
// care would, sooner or later, open the pipe and wait for ever. The rounds go
// on until every reader has both loaded its file and met the pipe.
TEST_F(Data3dTest, DataFilesSwappedForPipesWhileReadNeverHoldTheLoad)
{
    std::filesystem::remove_all("ASSTS");
    const std::string cml = "alpha = 9\n";
    const struct
    {
        const char* file;
        Bytes bytes;
    } files[] = {
        {"ASSTS/TEXTR/ALBDO/A.RAW", pattern_bytes(1024, 11)},
        {"ASSTS/TEXTR/NRML/A.RAW", pattern_bytes(768, 12)},
        {"ASSTS/TEXTR/PRTCL/A.RAW", pattern_bytes(256, 13)},
        {"ASSTS/TEXTR/TERRN/T/HEIGHT_64x64.RAW", pattern_bytes(4096, 14)},
        {"ASSTS/TEXTR/TERRN/T/BLEND_64x64.RAW", pattern_bytes(4096, 15)},
        {"ASSTS/MATL/A.CML", Bytes(cml.begin(), cml.end())},
    };
    const int READERS = 6;
    std::vector<std::pair<std::string, std::string>> swaps;
    for (const auto& f : files)
    {
        write_bytes(f.file, f.bytes);
        std::string pipe =
            std::filesystem::path(f.file).parent_path() / ("PIPE" + std::to_string(swaps.size()));
        ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
        swaps.push_back({f.file, pipe});
    }

    std::atomic<bool> stop(false);
    std::thread swapper(
        [&]
        {
            while (!stop)
                for (const auto& s : swaps)
                    renameat2(AT_FDCWD, s.first.c_str(), AT_FDCWD, s.second.c_str(),
                              RENAME_EXCHANGE);
        });

    int loaded[READERS] = {}, refused[READERS] = {};
    {
        NeverEnds guard("a load beside swapped pipes");
        for (int round = 0;; round++)
        {
            int met_both = 0;
            for (int i = 0; i < READERS; i++)
                met_both += loaded[i] > 0 && refused[i] > 0;
            if ((met_both == READERS && round >= 100) || HasFailure())
                break; // enough rounds, or one round's failures are shown
            data3d_reset_all();
            // The loaders' lines are captured; the checks below print
            // outside the capture, so a failure says what differed.
            start_log();
            load_texture_kind(TEXTURE_KINDS[0]);
            load_normal_maps();
            mat_load_particle_textures();
            terrain_load_maps();
            mat_load_cml_overrides();
            log();

            // Whatever loaded holds the file's own bytes.
            const uint8_t* got[READERS - 1] = {
                group_pixels(&g_tex_albedo, "ALBDO"), g_normal_maps[0].pixels,
                group_pixels(&g_tex_albedo, "PRTCL"), g_terrain_height.slots[0].pixels,
                g_terrain_blend.slots[0].pixels};
            for (int i = 0; i < READERS - 1; i++)
            {
                (got[i] ? loaded : refused)[i]++;
                if (got[i])
                {
                    EXPECT_EQ(memcmp(got[i], files[i].bytes.data(), files[i].bytes.size()), 0)
                        << files[i].file;
                }
            }
            int from_file = g_materials.flags[0] & MAT_FROM_CML;
            (from_file ? loaded : refused)[READERS - 1]++;
            EXPECT_EQ(g_materials.alpha[0], from_file ? 9 : 255);
        }
        stop = true;
        swapper.join();
    }
}

} // namespace
