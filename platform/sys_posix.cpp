// sys_posix.cpp -- the operating-system layer over POSIX and Linux.
#include "platform/sys.h"

#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

// ---- clock -----------------------------------------------------------------

uint64_t sys_time_us(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000000u + (uint64_t)ts.tv_nsec / 1000u;
}

void sys_sleep_us(uint64_t us)
{
    struct timespec req;
    req.tv_sec = (time_t)(us / 1000000u);
    req.tv_nsec = (long)(us % 1000000u) * 1000;
    while (nanosleep(&req, &req) != 0 && errno == EINTR)
    {
    }
}

void sys_sleep_ms(uint32_t ms)
{
    sys_sleep_us((uint64_t)ms * 1000u);
}

// ---- threads ---------------------------------------------------------------

static void* sys_thread_entry(void* p)
{
    SysThread* t = (SysThread*)p;
    t->fn(t->arg);
    return NULL;
}

int sys_thread_start(SysThread* t, SysThreadFn fn, void* arg)
{
    t->fn = fn;
    t->arg = arg;
    t->started = 0;
    if (pthread_create(&t->handle, NULL, sys_thread_entry, t) != 0)
        return 0;
    t->started = 1;
    return 1;
}

void sys_thread_join(SysThread* t)
{
    if (!t->started)
        return;
    pthread_join(t->handle, NULL);
    t->started = 0;
}

int sys_thread_raise_priority(SysThread* t)
{
    if (!t->started)
        return 0;
    // Ordinary users may not raise a thread's priority on Linux; the
    // caller goes on at normal priority when this is refused.
    struct sched_param param;
    int policy = 0;
    if (pthread_getschedparam(t->handle, &policy, &param) != 0)
        return 0;
    if (policy == SCHED_OTHER)
        return 0;
    int top = sched_get_priority_max(policy);
    if (param.sched_priority < top)
        param.sched_priority++;
    return pthread_setschedparam(t->handle, policy, &param) == 0;
}

// ---- events ----------------------------------------------------------------

int sys_event_create(SysEvent* e, int manual_reset, int initially_set)
{
    pthread_condattr_t attr;
    e->created = 0;
    if (pthread_mutex_init(&e->mutex, NULL) != 0)
        return 0;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    int ok = pthread_cond_init(&e->cond, &attr) == 0;
    pthread_condattr_destroy(&attr);
    if (!ok)
    {
        pthread_mutex_destroy(&e->mutex);
        return 0;
    }
    e->manual_reset = manual_reset ? 1 : 0;
    e->signalled = initially_set ? 1 : 0;
    e->created = 1;
    return 1;
}

void sys_event_set(SysEvent* e)
{
    pthread_mutex_lock(&e->mutex);
    e->signalled = 1;
    if (e->manual_reset)
        pthread_cond_broadcast(&e->cond);
    else
        pthread_cond_signal(&e->cond);
    pthread_mutex_unlock(&e->mutex);
}

void sys_event_reset(SysEvent* e)
{
    pthread_mutex_lock(&e->mutex);
    e->signalled = 0;
    pthread_mutex_unlock(&e->mutex);
}

int sys_event_wait(SysEvent* e, uint32_t timeout_ms)
{
    struct timespec deadline;
    if (timeout_ms != SYS_WAIT_INFINITE)
    {
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        uint64_t ns = (uint64_t)deadline.tv_nsec + (uint64_t)timeout_ms * 1000000u;
        deadline.tv_sec += (time_t)(ns / 1000000000u);
        deadline.tv_nsec = (long)(ns % 1000000000u);
    }
    pthread_mutex_lock(&e->mutex);
    while (!e->signalled)
    {
        int rc;
        if (timeout_ms == SYS_WAIT_INFINITE)
            rc = pthread_cond_wait(&e->cond, &e->mutex);
        else
            rc = pthread_cond_timedwait(&e->cond, &e->mutex, &deadline);
        if (rc == ETIMEDOUT)
            break;
    }
    int got = e->signalled;
    if (got && !e->manual_reset)
        e->signalled = 0;
    pthread_mutex_unlock(&e->mutex);
    return got;
}

void sys_event_destroy(SysEvent* e)
{
    if (!e->created)
        return;
    pthread_cond_destroy(&e->cond);
    pthread_mutex_destroy(&e->mutex);
    e->created = 0;
}

// ---- recursive locks ---------------------------------------------------------

int sys_lock_init(SysLock* l)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    l->created = pthread_mutex_init(&l->mutex, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    return l->created;
}

void sys_lock_enter(SysLock* l)
{
    pthread_mutex_lock(&l->mutex);
}

void sys_lock_leave(SysLock* l)
{
    pthread_mutex_unlock(&l->mutex);
}

void sys_lock_destroy(SysLock* l)
{
    if (!l->created)
        return;
    pthread_mutex_destroy(&l->mutex);
    l->created = 0;
}

// ---- processor and memory ------------------------------------------------------

int sys_cpu_count(void)
{
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n < 1 ? 1 : (int)n;
}

void* sys_exec_alloc(size_t size)
{
    void* p =
        mmap(NULL, size, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? NULL : p;
}

void sys_exec_free(void* block, size_t size)
{
    if (block)
        munmap(block, size);
}

void sys_flush_icache(void* start, size_t size)
{
    __builtin___clear_cache((char*)start, (char*)start + size);
}

// ---- paths and files -----------------------------------------------------------

void sys_path_slashes(char* path)
{
    for (; *path; path++)
        if (*path == '\\')
            *path = '/';
}

static int sys_stat_kind(const char* path) // 0 none, 1 file, 2 folder
{
    struct stat st;
    if (stat(path, &st) != 0)
        return 0;
    return S_ISDIR(st.st_mode) ? 2 : 1;
}

int sys_path_resolve(const char* path, char* out, size_t out_size)
{
    if (!out || out_size == 0)
        return 0;
    size_t len = strlen(path);
    if (len >= out_size)
    {
        out[0] = 0;
        return 0;
    }
    memcpy(out, path, len + 1);
    sys_path_slashes(out);
    if (sys_stat_kind(out))
        return 1;

    // Walk the parts; wherever one does not exist as written, look for a
    // name in its folder that differs only in case.
    char work[SYS_PATH_MAX];
    if (len >= sizeof(work))
        return 0;
    memcpy(work, out, len + 1);
    size_t pos = 0;
    if (work[0] == '/')
        pos = 1;
    while (pos < len)
    {
        size_t end = pos;
        while (end < len && work[end] != '/')
            end++;
        char saved = work[end];
        work[end] = 0;
        if (!sys_stat_kind(work))
        {
            char folder[SYS_PATH_MAX];
            if (pos == 0)
                strcpy(folder, ".");
            else
            {
                memcpy(folder, work, pos);
                folder[pos > 1 ? pos - 1 : 1] = 0;
                if (pos == 1)
                    strcpy(folder, "/");
            }
            DIR* dir = opendir(folder);
            int found = 0;
            if (dir)
            {
                struct dirent* ent;
                while ((ent = readdir(dir)) != NULL)
                {
                    if (strcasecmp(ent->d_name, work + pos) == 0 &&
                        strlen(ent->d_name) == end - pos)
                    {
                        memcpy(work + pos, ent->d_name, end - pos);
                        found = 1;
                        break;
                    }
                }
                closedir(dir);
            }
            if (!found)
            {
                work[end] = saved;
                return 0;
            }
        }
        work[end] = saved;
        pos = end + 1;
    }
    memcpy(out, work, len + 1);
    return sys_stat_kind(out) != 0;
}

int sys_file_exists(const char* path)
{
    char real[SYS_PATH_MAX];
    return sys_path_resolve(path, real, sizeof(real)) && sys_stat_kind(real) == 1;
}

int sys_dir_exists(const char* path)
{
    char real[SYS_PATH_MAX];
    return sys_path_resolve(path, real, sizeof(real)) && sys_stat_kind(real) == 2;
}

int sys_dir_denied(const char* path)
{
    char real[SYS_PATH_MAX];
    if (!sys_path_resolve(path, real, sizeof(real)) || sys_stat_kind(real) != 2)
        return 0;
    // Entering it is what every open of a file in it does first.
    char inside[SYS_PATH_MAX + 2];
    snprintf(inside, sizeof(inside), "%s/.", real);
    struct stat st;
    return stat(inside, &st) != 0 && (errno == EACCES || errno == EPERM);
}

static char sys_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c + 32) : c;
}

int sys_name_matches(const char* pattern, const char* name)
{
    // Iterative wildcard match with one backtrack point for the last '*'.
    const char* star = NULL;
    const char* resume = NULL;
    while (*name)
    {
        if (*pattern == '*')
        {
            star = pattern++;
            resume = name;
            continue;
        }
        if (*pattern && (*pattern == '?' || sys_lower(*pattern) == sys_lower(*name)))
        {
            pattern++;
            name++;
            continue;
        }
        if (star)
        {
            pattern = star + 1;
            name = ++resume;
            continue;
        }
        return 0;
    }
    while (*pattern == '*')
        pattern++;
    return *pattern == 0;
}

static int sys_compare_names(const void* a, const void* b)
{
    return strcmp(*(const char* const*)a, *(const char* const*)b);
}

int sys_scan_folder(const char* folder, const char* pattern, SysScanFn fn, void* user)
{
    char real[SYS_PATH_MAX];
    if (!sys_path_resolve(folder, real, sizeof(real)) || sys_stat_kind(real) != 2)
        return -1;
    DIR* dir = opendir(real);
    if (!dir)
        return -1;

    // Collect and sort so every run sees the entries in the same order.
    char** names = NULL;
    size_t count = 0, cap = 0;
    struct dirent* ent;
    while ((ent = readdir(dir)) != NULL)
    {
        if (strcmp(ent->d_name, ".") == 0 || strcmp(ent->d_name, "..") == 0)
            continue;
        if (!sys_name_matches(pattern, ent->d_name))
            continue;
        if (count == cap)
        {
            size_t ncap = cap ? cap * 2 : 32;
            char** grown = (char**)realloc(names, ncap * sizeof(char*));
            if (!grown)
                break;
            names = grown;
            cap = ncap;
        }
        names[count] = strdup(ent->d_name);
        if (names[count])
            count++;
    }
    closedir(dir);
    if (count > 1)
        qsort(names, count, sizeof(char*), sys_compare_names);

    int passed = 0;
    int go_on = 1;
    for (size_t i = 0; i < count; i++)
    {
        if (go_on)
        {
            char full[SYS_PATH_MAX];
            int n = snprintf(full, sizeof(full), "%s/%s", real, names[i]);
            if (n > 0 && (size_t)n < sizeof(full))
            {
                passed++;
                go_on = fn(full, names[i], sys_stat_kind(full) == 2, user);
            }
        }
        free(names[i]);
    }
    free(names);
    return passed;
}

int sys_exe_path(char* out, size_t out_size)
{
    if (!out || out_size == 0)
        return 0;
    ssize_t n = readlink("/proc/self/exe", out, out_size - 1);
    if (n <= 0 || (size_t)n >= out_size - 1)
    {
        out[0] = 0;
        return 0;
    }
    out[n] = 0;
    return 1;
}

int sys_set_cwd(const char* dir)
{
    char real[SYS_PATH_MAX];
    if (!sys_path_resolve(dir, real, sizeof(real)))
        return 0;
    return chdir(real) == 0;
}

int sys_get_cwd(char* out, size_t out_size)
{
    return getcwd(out, out_size) != NULL;
}

// Splits path into its folder and its last part; the folder is "." for a bare
// name. 0 when either does not fit.
static int sys_split_path(const char* path, char* folder, size_t folder_size, char* name,
                          size_t name_size)
{
    char work[SYS_PATH_MAX];
    size_t len = strlen(path);
    if (len >= sizeof(work))
        return 0;
    memcpy(work, path, len + 1);
    sys_path_slashes(work);
    char* slash = strrchr(work, '/');
    const char* last = slash ? slash + 1 : work;
    if (!*last || strlen(last) >= name_size)
        return 0;
    strcpy(name, last);
    if (!slash)
        strcpy(folder, ".");
    else if (slash == work)
        strcpy(folder, "/");
    else
    {
        *slash = 0;
        if (strlen(work) >= folder_size)
            return 0;
        strcpy(folder, work);
    }
    return 1;
}

// The folder's entry for name when one differs only in case; name as given
// otherwise. *temps tells whether any entry may be a temporary of the file,
// so the folder is read a second time only when there is one.
static void sys_match_name(const char* folder, const char* name, char* out, size_t out_size,
                           int* temps)
{
    snprintf(out, out_size, "%s", name);
    *temps = 0;
    DIR* dir = opendir(folder);
    if (!dir)
        return;
    size_t len = strlen(name);
    int exact = 0;
    struct dirent* ent;
    while ((ent = readdir(dir)) != NULL)
    {
        if (strncasecmp(ent->d_name, name, len) == 0 && ent->d_name[len] == '.')
            *temps = 1;
        if (exact)
            continue;
        if (strcmp(ent->d_name, name) == 0 ||
            (strcasecmp(ent->d_name, name) == 0 && strlen(ent->d_name) < out_size))
        {
            snprintf(out, out_size, "%s", ent->d_name);
            exact = strcmp(ent->d_name, name) == 0;
        }
    }
    closedir(dir);
}

// A temporary file left beside name by a save that never finished: the
// fixed-name form of older builds, or "<name>.<pid>.tmp" (or the
// "<name>.<pid>.<n>.tmp" taken when that name was held) of a process that
// no longer exists.
static int sys_stale_temp(const char* name, const char* entry)
{
    size_t len = strlen(name);
    if (strncmp(entry, name, len) != 0 || entry[len] != '.')
        return 0;
    const char* rest = entry + len + 1;
    if (strcmp(rest, "tmp") == 0)
        return 1;
    long pid = 0;
    const char* p = rest;
    while (*p >= '0' && *p <= '9' && pid < 100000000)
        pid = pid * 10 + (*p++ - '0');
    if (p == rest || pid <= 0 || pid == (long)getpid())
        return 0;
    if (p[0] == '.' && p[1] >= '0' && p[1] <= '9')
    {
        p++;
        while (*p >= '0' && *p <= '9')
            p++;
    }
    if (strcmp(p, ".tmp") != 0)
        return 0;
    return kill((pid_t)pid, 0) != 0 && errno == ESRCH;
}

static void sys_clear_stale_temps(const char* folder, const char* name)
{
    DIR* dir = opendir(folder);
    if (!dir)
        return;
    struct dirent* ent;
    while ((ent = readdir(dir)) != NULL)
        if (sys_stale_temp(name, ent->d_name))
        {
            // Only a plain file: whatever else carries such a name is not ours.
            char stale[SYS_PATH_MAX + 256];
            struct stat st;
            if (snprintf(stale, sizeof(stale), "%s/%s", folder, ent->d_name) < (int)sizeof(stale) &&
                lstat(stale, &st) == 0 && S_ISREG(st.st_mode))
                unlink(stale);
        }
    closedir(dir);
}

const char* sys_read_result_text(SysReadResult result)
{
    switch (result)
    {
    case SYS_READ_OK: return "read";
    case SYS_READ_MISSING: return "missing";
    case SYS_READ_NOT_FILE: return "not a file";
    case SYS_READ_TOO_LARGE: return "too large";
    case SYS_READ_DENIED: return "no permission";
    default: return "unreadable";
    }
}

int sys_read_refused(SysReadResult result)
{
    return result == SYS_READ_NOT_FILE || result == SYS_READ_TOO_LARGE ||
           result == SYS_READ_DENIED;
}

static SysReadResult sys_check_opened(const struct stat* st, uint64_t max_size)
{
    if (!S_ISREG(st->st_mode))
        return SYS_READ_NOT_FILE;
    if (st->st_size < 0 || (uint64_t)st->st_size > max_size)
        return SYS_READ_TOO_LARGE;
    return SYS_READ_OK;
}

// The guarded open of a regular file: a descriptor, or -1 with the reason.
static int sys_open_regular(const char* path, uint64_t max_size, SysReadResult* result,
                            uint64_t* size)
{
    char real[SYS_PATH_MAX];
    struct stat st;
    *size = 0;
    if (!path || !sys_path_resolve(path, real, sizeof(real)) || stat(real, &st) != 0)
    {
        *result = SYS_READ_MISSING;
        return -1;
    }
    // Looked at before opening: a device is never opened at all, and opening
    // a pipe for reading would wait for a writer.
    *result = sys_check_opened(&st, max_size);
    if (*result != SYS_READ_OK)
        return -1;
    // O_NONBLOCK in case the path was swapped for a pipe meanwhile.
    int fd;
    do
        fd = open(real, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
    {
        if (errno == ENOENT || errno == ELOOP)
            *result = SYS_READ_MISSING;
        else if (errno == EACCES || errno == EPERM)
            *result = SYS_READ_DENIED;
        else
            *result = SYS_READ_FAILED;
        return -1;
    }
    // Looked at again on what was opened, in case the path changed meanwhile.
    *result = fstat(fd, &st) != 0 ? SYS_READ_FAILED : sys_check_opened(&st, max_size);
    if (*result == SYS_READ_OK)
    {
        int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
            *result = SYS_READ_FAILED;
    }
    if (*result != SYS_READ_OK)
    {
        close(fd);
        return -1;
    }
    *size = (uint64_t)st.st_size;
    return fd;
}

FILE* sys_open_read(const char* path, uint64_t max_size, SysReadResult* out_result,
                    uint64_t* out_size)
{
    SysReadResult result;
    uint64_t size;
    int fd = sys_open_regular(path, max_size, &result, &size);
    FILE* f = NULL;
    if (fd >= 0)
    {
        f = fdopen(fd, "rb");
        if (!f)
        {
            close(fd);
            result = SYS_READ_FAILED;
            size = 0;
        }
    }
    if (out_result)
        *out_result = result;
    if (out_size)
        *out_size = size;
    return f;
}

#define SYS_READ_BLOCK (1u << 20)

SysReadResult sys_read_file(const char* path, size_t max_size, uint8_t** out_data, size_t* out_size)
{
    *out_data = NULL;
    *out_size = 0;
    SysReadResult result;
    uint64_t file_size;
    int fd = sys_open_regular(path, max_size, &result, &file_size);
    if (fd < 0)
        return result;

    // One byte more than the size: a read that fills it shows the file grew.
    size_t cap = (size_t)file_size + 1;
    uint8_t* buf = (uint8_t*)malloc(cap);
    size_t size = 0;
    if (!buf)
        result = SYS_READ_FAILED;
    while (result == SYS_READ_OK && size < cap)
    {
        size_t want = cap - size < SYS_READ_BLOCK ? cap - size : SYS_READ_BLOCK;
        ssize_t got = read(fd, buf + size, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            result = SYS_READ_FAILED;
        else if (got == 0)
            break;
        else
            size += (size_t)got;
    }
    close(fd);
    if (result == SYS_READ_OK && size == cap)
        result = SYS_READ_FAILED;
    if (result != SYS_READ_OK)
    {
        free(buf);
        return result;
    }
    buf[size] = 0;
    *out_data = buf;
    *out_size = size;
    return SYS_READ_OK;
}

static void sys_save_begins(void);
static void sys_save_ends(void);

#define SYS_TEMP_TRIES 8

// Makes the temporary file of a save, named "<real>.<pid>.tmp": a name of
// this process alone, so two games saving into one folder never write into
// each other's half-made file. The file is always made new by this open, so
// whatever else holds the name is never written through nor waited on: a
// link (its target would get the save, and the link the real name), a pipe
// (the open would wait for a reader) or a device. What holds the name is
// cleared, being no save of any other game; a folder, or anything that will
// not go, is left and the next name is taken ("<real>.<pid>.<n>.tmp").
static FILE* sys_make_temp(SysAtomicFile* out)
{
    const long pid = (long)getpid();
    int n = 0;
    for (int tries = 0; tries < SYS_TEMP_TRIES; tries++)
    {
        if (n == 0)
            snprintf(out->temp, sizeof(out->temp), "%s.%ld.tmp", out->real, pid);
        else
            snprintf(out->temp, sizeof(out->temp), "%s.%ld.%d.tmp", out->real, pid, n);
        int fd;
        do
            fd = open(out->temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                      0666);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0)
        {
            FILE* f = fdopen(fd, "wb");
            if (!f)
            {
                close(fd);
                unlink(out->temp);
            }
            return f;
        }
        if (errno != EEXIST)
            return NULL;
        struct stat st;
        if (lstat(out->temp, &st) == 0 && (S_ISDIR(st.st_mode) || unlink(out->temp) != 0))
            n++;
    }
    return NULL;
}

FILE* sys_atomic_begin(const char* path, SysAtomicFile* out)
{
    out->f = NULL;
    // The folder must exist, in whatever case it was made; the file may be new.
    char asked_folder[SYS_PATH_MAX], name[256], found[256];
    if (!path || !sys_split_path(path, asked_folder, sizeof(asked_folder), name, sizeof(name)))
        return NULL;
    if (!sys_path_resolve(asked_folder, out->folder, sizeof(out->folder)) ||
        sys_stat_kind(out->folder) != 2)
        return NULL;
    int temps = 0;
    sys_match_name(out->folder, name, found, sizeof(found), &temps);
    snprintf(out->real, sizeof(out->real), "%s/%s", out->folder, found);
    // A folder in the file's place would refuse the rename only after the
    // whole file was written and synced.
    struct stat st;
    if (lstat(out->real, &st) == 0 && S_ISDIR(st.st_mode))
        return NULL;
    if (temps)
        sys_clear_stale_temps(out->folder, found);
    // From the temporary's making to the save's landing, a second quit
    // signal waits (sys_atomic_end).
    sys_save_begins();
    out->f = sys_make_temp(out);
    if (!out->f)
        sys_save_ends();
    return out->f;
}

int sys_atomic_end(SysAtomicFile* file, int ok)
{
    FILE* f = file->f;
    if (!f)
        return 0;
    file->f = NULL;
    if (fflush(f) != 0)
        ok = 0;
    if (ok && fsync(fileno(f)) != 0)
        ok = 0;
    if (fclose(f) != 0)
        ok = 0;
    if (!ok || rename(file->temp, file->real) != 0)
    {
        remove(file->temp);
        sys_save_ends();
        return 0;
    }
    // The new name lives in the folder: sync it too, so that a power cut
    // after the rename cannot bring back the old file or none at all.
    int dir_fd = open(file->folder, O_RDONLY | O_DIRECTORY);
    if (dir_fd >= 0)
    {
        fsync(dir_fd);
        close(dir_fd);
    }
    sys_save_ends();
    return 1;
}

int sys_write_file_atomic(const char* path, const void* data, size_t size)
{
    SysAtomicFile file;
    FILE* f = sys_atomic_begin(path, &file);
    if (!f)
        return 0;
    return sys_atomic_end(&file, size == 0 || fwrite(data, 1, size, f) == size);
}

FILE* sys_open_write(const char* path)
{
    // O_NONBLOCK for the open alone: a pipe with no reader fails with ENXIO
    // instead of waiting for one.
    int fd;
    do
        fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return NULL;
    // Writes wait as usual: a reader that empties the pipe slowly loses nothing.
    int flags = fcntl(fd, F_GETFL);
    FILE* f = NULL;
    if (flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
        f = fdopen(fd, "w");
    if (!f)
    {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return f;
}

// ---- quit signals ------------------------------------------------------------

// Atomics, not plain flags: the handler may run on any of the game's threads
// (or a library's) while the main thread writes a save. Lock-free, so they
// may be touched from the handler.
static std::atomic<int> s_quit_signals{0}; // how many have come
static std::atomic<int> s_saves_open{0};   // saves between their start and their landing
static std::atomic<int> s_quit_again{0};   // the later signal, waiting for a save to land
static_assert(ATOMIC_INT_LOCK_FREE == 2, "the quit handler needs lock-free counters");

// The program ends as if no handler had been set: killed by the signal.
// Only async-signal-safe calls.
static void sys_die_by(int sig)
{
    struct sigaction act;
    memset(&act, 0, sizeof(act));
    act.sa_handler = SIG_DFL;
    sigemptyset(&act.sa_mask);
    sigaction(sig, &act, NULL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, NULL); // blocked while its own handler runs
    raise(sig);
    _exit(128 + sig);
}

static void sys_on_quit_signal(int sig)
{
    if (s_quit_signals.fetch_add(1) == 0)
        return;
    // A later signal: stored before the saves are looked at, so that a save
    // ending at this moment sees it (sys_save_ends looks the other way round).
    s_quit_again.store(sig);
    if (s_saves_open.load() == 0)
        sys_die_by(sig);
}

static void sys_save_begins(void)
{
    s_saves_open.fetch_add(1);
}

static void sys_save_ends(void)
{
    if (s_saves_open.fetch_sub(1) != 1)
        return;
    const int sig = s_quit_again.load();
    if (sig)
        sys_die_by(sig);
}

int sys_catch_quit_signals(void)
{
    struct sigaction act;
    memset(&act, 0, sizeof(act));
    act.sa_handler = sys_on_quit_signal;
    sigemptyset(&act.sa_mask);
    // The first signal restarts the call it interrupted: the game stops at
    // its next step, as from a closed window. A call that never returns is
    // what a later signal is for.
    act.sa_flags = SA_RESTART;
    int ok = sigaction(SIGINT, &act, NULL) == 0;
    if (sigaction(SIGTERM, &act, NULL) != 0)
        ok = 0;
    return ok;
}

int sys_quit_signalled(void)
{
    return s_quit_signals.load() != 0;
}

// ---- run-time libraries ------------------------------------------------------

void* sys_lib_open(const char* name)
{
    return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void* sys_lib_symbol(void* lib, const char* name)
{
    return lib ? dlsym(lib, name) : NULL;
}

void sys_lib_close(void* lib)
{
    if (lib)
        dlclose(lib);
}
