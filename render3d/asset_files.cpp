// asset_files.cpp -- paths, listings and file opening for the 3D data loaders.
#include "render3d/asset_files.h"

#include <string.h>

#include "platform/console.h"
#include "platform/sys.h"

int asset_path_join(char* out, const char* a, const char* b)
{
    // a is copied up to 127 characters and b fills the room left; with a of 100 and b of 40
    // characters, 27 of b are kept and the result is 0.
    size_t la = strlen(a), lb = strlen(b);
    size_t n = la < ASSET_PATH_CHARS ? la : ASSET_PATH_CHARS;
    memcpy(out, a, n);
    size_t m = lb < ASSET_PATH_CHARS - n ? lb : ASSET_PATH_CHARS - n;
    memcpy(out + n, b, m);
    out[n + m] = 0;
    return la + lb <= ASSET_PATH_CHARS;
}

SysReadResult asset_file_size(const char* path, uint64_t max_size, uint64_t* size)
{
    SysReadResult result;
    // sys_open_read fills result and size; a file it opened is closed at once.
    FILE* f = sys_open_read(path, max_size, &result, size);
    if (f)
        fclose(f);
    return result;
}

int asset_log_refused(const char* what, const char* path, SysReadResult result)
{
    if (!sys_read_refused(result))
        return 0;
    console_print("%s: %s %s", what, path, sys_read_result_text(result));
    return 1;
}

// Carries the caller's callback and user pointer through the single user argument of
// sys_scan_folder.
struct AssetListing
{
    AssetListFn fn;
    void* user;
};

static int asset_list_entry(const char* full_path, const char* name, int is_dir, void* user)
{
    (void)full_path;
    AssetListing* l = (AssetListing*)user;
    // Each name is copied into a local buffer cut at 259 characters before fn sees it, and every
    // entry returns 1.
    char entry[ASSET_ENTRY_CHARS + 1];
    size_t n = strlen(name);
    if (n > ASSET_ENTRY_CHARS)
        n = ASSET_ENTRY_CHARS;
    memcpy(entry, name, n);
    entry[n] = 0;
    l->fn(entry, is_dir, l->user);
    return 1;
}

const char* asset_split_pattern(const char* pattern, char* folder)
{
    // The last backslash splits folder from file pattern; a pattern starting with a backslash also
    // gets folder ".".
    const char* cut = strrchr(pattern, '\\');
    size_t n = 0;
    if (cut)
    {
        n = (size_t)(cut - pattern);
        if (n > ASSET_PATH_CHARS)
            n = ASSET_PATH_CHARS;
        memcpy(folder, pattern, n);
    }
    folder[n] = 0;
    if (!folder[0])
        strcpy(folder, ".");
    return cut ? cut + 1 : nullptr;
}

void asset_list(const char* pattern, AssetListFn fn, void* user)
{
    char folder[ASSET_PATH_CHARS + 1];
    const char* file_pattern = asset_split_pattern(pattern, folder);
    AssetListing l = {fn, user};
    sys_scan_folder(folder, file_pattern ? file_pattern : pattern, asset_list_entry, &l);
}

int asset_name_equal(const char* a, const char* b)
{
    for (;; a++, b++)
    {
        char x = *a, y = *b;
        // Only ASCII A..Z fold to lower case; the loop ends at the first difference or at the
        // shared terminator.
        if (x >= 'A' && x <= 'Z')
            x = (char)(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = (char)(y + 32);
        if (x != y)
            return 0;
        if (!x)
            return 1;
    }
}
