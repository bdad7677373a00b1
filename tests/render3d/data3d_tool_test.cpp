// The 3D data tool: two runs write the same bytes, the same as the data
// folder of the build, and every image has a size its loader takes.
#include "tests/render3d/data3d_fixture.h"

namespace
{

std::map<std::string, Bytes> tree(const std::filesystem::path& root)
{
    std::map<std::string, Bytes> files;
    for (auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[std::filesystem::relative(e.path(), root).string()] =
                read_bytes(e.path().string());
    return files;
}

TEST_F(Data3dTest, ToolWritesTheSameBytesEveryRun)
{
    const std::string tool = KORVELL_BINARY_DIR "/tools/data3d/make_data3d";
    for (const char* out : {"one", "two"})
        ASSERT_EQ(std::system(("'" + tool + "' " + out).c_str()), 0);
    auto one = tree("one"), two = tree("two");
    EXPECT_EQ(one.size(), 33u);
    EXPECT_TRUE(one == two);

    auto built = tree(KORVELL_BINARY_DIR "/ASSTS");
    for (auto& [name, bytes] : one)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(built.count(name));
        EXPECT_TRUE(built[name] == bytes);
    }
    // Normal maps: side x side x 3 bytes, as their loader requires.
    const struct
    {
        const char* name;
        size_t side;
    } maps[] = {{"TEXTR/NRML/STONE_N.RAW", 128},
                {"TEXTR/NRML/GRASS_N.RAW", 64},
                {"TEXTR/NRML/WATER_N.RAW", 32}};
    for (const auto& m : maps)
        EXPECT_EQ(one[m.name].size(), m.side * m.side * 3) << m.name;
}

} // namespace
