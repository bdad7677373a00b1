// asset_files.h -- paths, listings and file opening for the 3D data loaders.
//
// Data paths are written with backslashes, as the logs show them; the
// platform layer turns them into '/' and matches every part without regard
// to case. Listings come back sorted by name, so slot numbers do not depend
// on the file system.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "platform/sys.h"

#define ASSET_PATH_CHARS  127 // longer paths are cut here (and then name no file)
#define ASSET_ENTRY_CHARS 259

// out (ASSET_PATH_CHARS + 1 bytes) := a followed by b, cut to 127 characters.
// Returns 1 when nothing was cut.
int asset_path_join(char* out, const char* a, const char* b);

// The 3D data files are opened through sys_open_read alone, each reader with
// a bound that fits its format.

// The size of a data file, learnt by opening it as sys_open_read does (held
// to max_size bytes) and closing it again. What was found; *size is 0 unless
// SYS_READ_OK.
SysReadResult asset_file_size(const char* path, uint64_t max_size, uint64_t* size);

// Logs "<what>: <path> <why>" when something stands in a data file's place
// but was refused (a folder, pipe or device, a file over its bound, or one
// the game may not read).
// Missing and unreadable files are left to the reader. 1 when it logged.
int asset_log_refused(const char* what, const char* path, SysReadResult result);

// Splits a listing pattern "folder\*.ext" at its last backslash: folder
// (ASSET_PATH_CHARS + 1 bytes) := the part before it, cut to 127 characters,
// or "." when that part is empty or there is no backslash. Returns the file
// pattern after the backslash, or null when there is none.
const char* asset_split_pattern(const char* pattern, char* folder);

// One entry of a listing: the name as the folder holds it (at most 259
// characters) and whether it is a folder.
typedef void (*AssetListFn)(const char* name, int is_dir, void* user);

// Lists the entries of a pattern "folder\*.ext" (a pattern without a
// backslash lists "." with it). A missing folder lists nothing. The names
// are taken first, so fn may load files and list other folders.
void asset_list(const char* pattern, AssetListFn fn, void* user);

// Equal texts, letters a..z matched without regard to case (every other
// byte exactly).
int asset_name_equal(const char* a, const char* b);
