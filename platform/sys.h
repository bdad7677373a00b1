// sys.h -- the little the engine needs of the operating system.
//
// Clock and sleep, threads, events, recursive locks, processor count,
// executable memory, folder scans, the program's path and working directory,
// and run-time library loading. Every call reports failure through its return
// value. Data paths are written with backslashes in the game's tables; the
// path calls here accept either separator and match names without regard to
// case, since the data folder's names are upper case.
#pragma once

#include <pthread.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#define SYS_PATH_MAX      512
#define SYS_WAIT_INFINITE 0xFFFFFFFFu

// ---- clock -----------------------------------------------------------------

uint64_t sys_time_us(void); // monotonic microseconds since an arbitrary start
void sys_sleep_ms(uint32_t ms);
void sys_sleep_us(uint64_t us);

// ---- threads ---------------------------------------------------------------

typedef unsigned (*SysThreadFn)(void* arg);

struct SysThread
{
    pthread_t handle;
    int started;
    SysThreadFn fn;
    void* arg;
};

int sys_thread_start(SysThread* t, SysThreadFn fn, void* arg); // 1 started, 0 failed
void sys_thread_join(SysThread* t);                            // no-op when never started
int sys_thread_raise_priority(SysThread* t);                   // best effort: 0 when refused

// ---- events ----------------------------------------------------------------

// An auto-reset event releases one waiter and clears itself; a manual-reset
// event stays set until sys_event_reset.
struct SysEvent
{
    pthread_mutex_t mutex;
    pthread_cond_t cond;
    int manual_reset;
    int signalled;
    int created;
};

int sys_event_create(SysEvent* e, int manual_reset, int initially_set); // 1 ok, 0 failed
void sys_event_set(SysEvent* e);
void sys_event_reset(SysEvent* e);
int sys_event_wait(SysEvent* e, uint32_t timeout_ms); // 1 signalled, 0 timed out
void sys_event_destroy(SysEvent* e);

// ---- recursive locks ---------------------------------------------------------

struct SysLock
{
    pthread_mutex_t mutex;
    int created;
};

int sys_lock_init(SysLock* l); // 1 ok, 0 failed
void sys_lock_enter(SysLock* l);
void sys_lock_leave(SysLock* l);
void sys_lock_destroy(SysLock* l);

// ---- processor and memory ------------------------------------------------------

int sys_cpu_count(void); // at least 1

// One read-write-execute block for emitted code; null on failure.
void* sys_exec_alloc(size_t size);
void sys_exec_free(void* block, size_t size);
void sys_flush_icache(void* start, size_t size);

// ---- paths and files -----------------------------------------------------------

// Turns '\' into '/' in place.
void sys_path_slashes(char* path);

// Resolves a data path: separators translated, then each part that does not
// exist as written is looked up case-insensitively in its folder. Writes the
// path as found (or, when nothing matches, as translated). 1 when it exists.
int sys_path_resolve(const char* path, char* out, size_t out_size);

int sys_file_exists(const char* path);
int sys_dir_exists(const char* path);
// 1 when a folder stands at path (found as sys_path_resolve finds it) that
// this process may not enter: no file in it can be opened, so each reads as
// missing.
int sys_dir_denied(const char* path);

// Calls fn for every entry of folder whose name matches the pattern ('*' and
// '?' wildcards, case-insensitive), in name order. "." and ".." are skipped.
// fn returns 0 to stop the scan. Returns the number of entries passed to fn,
// or -1 when the folder cannot be opened.
typedef int (*SysScanFn)(const char* full_path, const char* name, int is_dir, void* user);
int sys_scan_folder(const char* folder, const char* pattern, SysScanFn fn, void* user);
int sys_name_matches(const char* pattern, const char* name); // case-insensitive wildcard

int sys_exe_path(char* out, size_t out_size); // full path of the running program; 1 ok
int sys_set_cwd(const char* dir);             // 1 ok
int sys_get_cwd(char* out, size_t out_size);  // 1 ok

// What a guarded open or a whole-file read found.
enum SysReadResult
{
    SYS_READ_OK = 0,
    SYS_READ_MISSING,   // nothing at the path (or a link that leads nowhere, or in a loop)
    SYS_READ_NOT_FILE,  // a folder, pipe or device in the file's place
    SYS_READ_TOO_LARGE, // more bytes than the caller allows
    SYS_READ_DENIED,    // a file the game may not read
    SYS_READ_FAILED,    // open or read failed, the file changed while read, or no memory
};

// A few words for a log line: "missing", "not a file", "too large",
// "no permission", "unreadable".
const char* sys_read_result_text(SysReadResult result);

// 1 when something stands in the file's place but was refused (not a file,
// too large, no permission): what the readers' logs name. A missing file,
// and a failure on the way, are no such news.
int sys_read_refused(SysReadResult result);

// The one way the game opens a data file for reading. The path is resolved as
// sys_path_resolve does. Nothing that is not a regular file is ever waited on:
// the path is looked at first, opened without blocking, and what was opened
// is looked at again, so a pipe, a device or a folder in the file's place is
// refused at once, as is a file of more than max_size bytes. A file the game
// may not read is told from a missing one. On success the stream is
// positioned at the start and *out_size (when given) holds the file's size;
// otherwise the stream is null and *out_result (when given) says why.
FILE* sys_open_read(const char* path, uint64_t max_size, SysReadResult* out_result,
                    uint64_t* out_size);

// Reads the whole regular file at path, opened as sys_open_read opens it,
// into a new malloc block with a NUL after the last byte, so that text can be
// used as it is; the caller frees it. Anything that is not a regular file, or
// holds more than max_size bytes, is refused before any of it is read, and a
// file that grows while it is read fails. Except on SYS_READ_OK, *out_data is
// null and *out_size 0.
SysReadResult sys_read_file(const char* path, size_t max_size, uint8_t** out_data,
                            size_t* out_size);

// Writes size bytes to path through a temporary file renamed into place, so
// a failed write never leaves a damaged file behind. The temporary name
// carries the process id, so games saving into one folder at once do not
// collide; temporaries of that file left by processes that have died are
// removed on the way. The temporary is always a file made new by the save:
// a link, pipe or device found at its name is never written through nor
// waited on but cleared (a folder there is left, and another name taken).
// 1 ok, 0 failed.
int sys_write_file_atomic(const char* path, const void* data, size_t size);

// The same write for a file made piece by piece, so that a save that cannot
// land costs nothing to prepare: begin makes the temporary file and gives
// its stream, or null when none can be made (no such folder, a folder that
// takes no new file, a folder in the file's place); end with ok set puts the
// file in place (1), otherwise, or when that fails, removes the temporary (0).
struct SysAtomicFile
{
    FILE* f;
    char folder[SYS_PATH_MAX];
    char real[SYS_PATH_MAX + 256];
    char temp[SYS_PATH_MAX + 256 + 32];
};
FILE* sys_atomic_begin(const char* path, SysAtomicFile* out);
int sys_atomic_end(SysAtomicFile* file, int ok);

// Opens path for writing as fopen's "w" does (a file is made, or emptied),
// but never waits in the open: a pipe with no reader is refused at once,
// with errno ENXIO, where fopen would wait for a reader for ever. What does
// open is written to as usual, so a pipe with a reader gets every byte.
// Null with errno set on failure.
FILE* sys_open_write(const char* path);

// ---- quit signals ------------------------------------------------------------

// From here on the first Ctrl+C (SIGINT) or SIGTERM only raises a flag, so
// that the start-up, the main loop and the benchmark end the way a closed
// window ends the loop; the call it came in is carried on. A second one ends
// the program at once, killed by that signal as if it had never been caught:
// a call that never returns (a library reading a pipe) cannot hold it. While
// a save is being written (sys_atomic_begin to sys_atomic_end, and so
// sys_write_file_atomic) that end waits until the save has landed. 1 ok.
int sys_catch_quit_signals(void);
int sys_quit_signalled(void); // 1 once a quit signal has arrived

// ---- run-time libraries ------------------------------------------------------

void* sys_lib_open(const char* name); // null when absent
void* sys_lib_symbol(void* lib, const char* name);
void sys_lib_close(void* lib);
