// fuzz_support.cpp -- the targets' working folder, files and world.
#include "fuzz/fuzz_support.h"

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/sys.h"
#include "world/world_db.h"

static std::string s_temp_folder;

void fuzz_fail(const char* what, const char* file, int line)
{
    fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
    abort();
}

static void remove_temp_folder(void)
{
    std::error_code ec;
    if (!s_temp_folder.empty())
        std::filesystem::remove_all(s_temp_folder, ec);
}

// An argument that is a path, or a flag whose value is one, made absolute.
static void absolute_argument(char** arg, const std::string& cwd)
{
    static const char* const path_flags[] = {
        "-artifact_prefix=", "-exact_artifact_path=", "-dict="};
    std::string a = *arg;
    size_t value = 0;
    // An empty argument gives a[0] == '\0', so it is not taken as a flag; value stays 0, which is
    // not below a.size(), and the argument is left as it is.
    if (a[0] == '-')
    {
        value = std::string::npos;
        for (const char* flag : path_flags)
            if (a.compare(0, strlen(flag), flag) == 0)
                value = strlen(flag);
        // A flag outside path_flags carries no path, so it is never rewritten.
        if (value == std::string::npos)
            return;
    }
    // Paths already absolute, values starting with '@', and a flag with nothing after its '=' are
    // kept as written.
    if (value >= a.size() || a[value] == '/' || a[value] == '@')
        return;
    // For example, "-dict=d.txt" with cwd "/home/u" becomes "-dict=/home/u/d.txt", and a bare
    // "corpus" becomes "/home/u/corpus".
    a = a.substr(0, value) + cwd + "/" + a.substr(value);
    *arg = strdup(a.c_str()); // kept for the whole run
}

void fuzz_enter_temp_folder(int* argc, char*** argv)
{
    char cwd[SYS_PATH_MAX];
    // The arguments are rewritten before the chdir below, while relative paths still resolve
    // against the starting folder.
    if (argc && argv && getcwd(cwd, sizeof(cwd)))
        for (int i = 1; i < *argc; i++)
            absolute_argument(&(*argv)[i], cwd);

    const char* base = getenv("TMPDIR");
    std::string tmpl = std::string(base && base[0] ? base : "/tmp") + "/korvell_fuzz_XXXXXX";
    // mkdtemp replaces the XXXXXX in tmpl itself, so tmpl then names the folder it made.
    if (!mkdtemp(&tmpl[0]))
        fuzz_fail("mkdtemp", __FILE__, __LINE__);
    s_temp_folder = tmpl;
    // Registered only after s_temp_folder is set, so the exit handler removes this run's folder.
    atexit(remove_temp_folder);
    if (chdir(tmpl.c_str()) != 0 || mkdir("ASSTS", 0755) != 0 || mkdir("ASSTS/KVDB", 0755) != 0)
        fuzz_fail("working folder", __FILE__, __LINE__);
}

void fuzz_write_file(const char* path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path, "wb");
    // A zero size skips fwrite and leaves an empty file.
    if (!f || (size > 0 && fwrite(data, 1, size, f) != size) || fclose(f) != 0)
        fuzz_fail(path, __FILE__, __LINE__);
}

void fuzz_make_folders(const char* path)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec)
        fuzz_fail(path, __FILE__, __LINE__);
}

void fuzz_clear_folder(const char* path)
{
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    fuzz_make_folders(path);
}

void fuzz_link_file(const char* from, const char* to)
{
    std::error_code ec;
    // The error from remove is dropped because to may not exist yet; only a failed link stops the
    // run.
    std::filesystem::remove(to, ec);
    std::filesystem::create_hard_link(from, to, ec);
    if (ec)
        fuzz_fail(to, __FILE__, __LINE__);
}

void fuzz_silence_stdout(void)
{
    if (!freopen("/dev/null", "w", stdout))
        fuzz_fail("stdout to /dev/null", __FILE__, __LINE__);
}

void fuzz_fallback_world(WorldDb* db)
{
    if (!world_db_alloc(db))
        fuzz_fail("world_db_alloc", __FILE__, __LINE__);
    world_build_fallback(db);
}

int fuzz_text_ended(const char* s, size_t size)
{
    // memchr looks only within size bytes, so a field with no NUL is never read past its end.
    return memchr(s, 0, size) != nullptr;
}
