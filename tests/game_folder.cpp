// game_folder.cpp -- see game_folder.h.
#include "tests/game_folder.h"

#include <gtest/gtest.h>
#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

static std::string upper(const std::string& s)
{
    std::string u;
    for (char c : s)
        u += (char)toupper((unsigned char)c);
    return u;
}

// A file of the player's in the save folder: a save, the options, or the
// temporary of a save under way (the game matches names in any case).
static bool player_file(const std::string& name)
{
    const std::string u = upper(name);
    for (const char* end : {".SAV", ".CFG", ".TMP"})
    {
        const size_t n = strlen(end);
        if (u.size() >= n && u.compare(u.size() - n, n, end) == 0)
            return true;
    }
    return false;
}

// A folder made at TO with FROM's entries linked, folders whole: this runs
// for every test, and making a folder costs as much as linking a dozen
// files. Only the data folder's save folder is made rather than linked,
// with the built files in it and none of the player's.
static bool link_entries(const fs::path& from, const fs::path& to, bool data_folder)
{
    std::error_code ec;
    fs::create_directory(to, ec);
    if (ec)
        return false;
    fs::directory_iterator it(from, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec))
    {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        std::error_code kind;
        if (data_folder && upper(name) == "KVDB" && it->is_directory(kind))
        {
            fs::create_directory(to / name, ec);
            fs::directory_iterator save(path, ec);
            for (; !ec && save != fs::directory_iterator(); save.increment(ec))
            {
                const std::string file = save->path().filename().string();
                if (save->is_regular_file(kind) && !player_file(file))
                    fs::create_symlink(save->path(), to / name / file, ec);
            }
        }
        else if (it->is_directory(kind))
            fs::create_directory_symlink(path, to / name, ec);
        else if (it->is_regular_file(kind))
            fs::create_symlink(path, to / name, ec);
    }
    return !ec;
}

GameFolder::~GameFolder()
{
    remove();
}

bool GameFolder::make(const char* program_at, const char* data_in)
{
    remove();
    char tmpl[] = "/tmp/korvell_game_XXXXXX";
    if (!mkdtemp(tmpl))
        return false;
    root = tmpl;
    maker = getpid();
    std::error_code ec;
    if (data_in)
    {
        game = data_in[0] ? root + "/" + data_in : root;
        fs::create_directories(game, ec);
        if (ec ||
            !link_entries(fs::path(KORVELL_BINARY_DIR) / "ASSTS", fs::path(game) / "ASSTS", true))
            return false;
    }
    if (program_at)
    {
        program = root + "/" + program_at;
        fs::create_directories(fs::path(program).parent_path(), ec);
        if (ec || !fs::copy_file(KORVELL_BINARY_DIR "/korvell", program, ec))
            return false;
    }
    return true;
}

std::string GameFolder::own(const char* relative) const
{
    // A linked folder on the way is made a folder of the test's own, its
    // entries linked, down to the last name; a link there is removed.
    const fs::path rel(relative);
    fs::path at = game;
    for (auto part = rel.begin(); part != rel.end(); ++part)
    {
        at /= *part;
        struct stat st;
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            continue;
        std::error_code ec;
        const fs::path target = fs::read_symlink(at, ec);
        unlink(at.c_str());
        if (!ec && std::next(part) != rel.end() && fs::is_directory(target, ec))
            link_entries(target, at, false);
    }
    return at.string();
}

void GameFolder::remove()
{
    if (root.empty())
        return;
    // A forked child that ends through exit() (a death test) leaves the
    // folder to the process that made it.
    std::error_code ec;
    if (getpid() == maker)
        fs::remove_all(root, ec); // links are removed, never followed
    root.clear();
    game.clear();
    program.clear();
}

// Every test program's tests start in a game folder of the program's own,
// so a test that reads or writes the game's relative paths ("ASSTS\KVDB\..",
// the pad mappings beside the game, files of its own) never touches the
// build folder. Under CTest each test is a process, so each has its folder.
namespace
{

GameFolder g_home;

class HomeFolder : public testing::Environment
{
    std::string started_in;

  public:
    void SetUp() override
    {
        char cwd[4096];
        if (getcwd(cwd, sizeof(cwd)))
            started_in = cwd;
        ASSERT_TRUE(g_home.make()) << "no game folder for the tests";
        ASSERT_EQ(chdir(g_home.root.c_str()), 0) << g_home.root;
    }
    void TearDown() override
    {
        if (!started_in.empty())
            (void)!chdir(started_in.c_str());
        g_home.remove();
    }
};

testing::Environment* const HOME_FOLDER = testing::AddGlobalTestEnvironment(new HomeFolder);

} // namespace

const char* game_folder_home(void)
{
    return g_home.root.c_str();
}
