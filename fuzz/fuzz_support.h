// fuzz_support.h -- what every loader's fuzz target shares: a working folder
// of its own holding ASSTS/KVDB (the loaders read paths relative to it), the
// input written as files, a check that stops the run, a silent standard
// output, the built-in world the save files are made for, and a test for
// text that ends within its field.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

struct WorldDb;

// A failed check is a finding: say what failed and abort, so libFuzzer keeps
// the input that caused it.
#define FUZZ_CHECK(cond)                                                                           \
    do                                                                                             \
    {                                                                                              \
        if (!(cond))                                                                               \
            fuzz_fail(#cond, __FILE__, __LINE__);                                                  \
    } while (0)

[[noreturn]] void fuzz_fail(const char* what, const char* file, int line);

// Makes a fresh folder under $TMPDIR (else /tmp) with ASSTS/KVDB inside,
// moves into it and removes it again at exit. The command line's paths
// (inputs, corpus folders, -artifact_prefix, -exact_artifact_path, -dict)
// are made absolute first, so they still name what they named before the
// move; pass the arguments of LLVMFuzzerInitialize, or nulls.
void fuzz_enter_temp_folder(int* argc, char*** argv);

// Writes size bytes to path (relative to the working folder), replacing it.
void fuzz_write_file(const char* path, const uint8_t* data, size_t size);

// Makes a folder and its parents (relative to the working folder).
void fuzz_make_folders(const char* path);

// Empties a folder, making it when it is missing.
void fuzz_clear_folder(const char* path);

// Makes to name the same file as from (a hard link), replacing it: one input
// reaches several folders without being written again.
void fuzz_link_file(const char* from, const char* to);

// The engine logs every load to standard output: sent nowhere, so a run's
// speed is the loaders' and its log is libFuzzer's alone.
void fuzz_silence_stdout(void);

// Allocates db and fills it with the built-in two-club world.
void fuzz_fallback_world(WorldDb* db);

// 1 when s holds a NUL within its size bytes.
int fuzz_text_ended(const char* s, size_t size);
