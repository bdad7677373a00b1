// open_watch.cpp -- the child's opens shown to the test: the child sets a
// seccomp filter that hands open, openat and openat2 to a listener, passes
// the listener to the test over a socket, then runs the program or the call.
#include "tests/open_watch.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double watch_now_ms()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
}

// What the child tells of its filter: the sizes of the notification
// records, and the step that failed with its errno (0: none).
struct WatchSetUp
{
    struct seccomp_notif_sizes sizes;
    int step;
    int error;
};

enum
{
    SETUP_OK,
    SETUP_SIZES,   // the notification record sizes were not given
    SETUP_NO_PRIV, // no_new_privs could not be set
    SETUP_FILTER,  // the filter with its listener was refused
};

// The calls the child's filter hands to the listener: every open, and on
// request every stat by path (a folder is entered by a stat of a name in it
// as much as by an open). All else runs freely.
static const int WATCH_OPENS[] = {__NR_openat, __NR_open, __NR_openat2};
static const int WATCH_STATS[] = {__NR_stat, __NR_lstat, __NR_newfstatat, __NR_statx};
enum
{
    WATCH_FILTER_MAX = 6 + (int)(sizeof(WATCH_OPENS) + sizeof(WATCH_STATS)) / (int)sizeof(int)
};

static unsigned short watch_filter(struct sock_filter* f, bool stats)
{
    int calls[WATCH_FILTER_MAX];
    int count = 0;
    for (int nr : WATCH_OPENS)
        calls[count++] = nr;
    if (stats)
        for (int nr : WATCH_STATS)
            calls[count++] = nr;
    unsigned short n = 0;
    const struct sock_filter head[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
    };
    for (const struct sock_filter& h : head)
        f[n++] = h;
    // A match jumps over the calls after it and the allow, to the notify.
    for (int k = 0; k < count; k++)
    {
        const struct sock_filter jump =
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (uint32_t)calls[k], (uint8_t)(count - k), 0);
        f[n++] = jump;
    }
    const struct sock_filter tail[] = {
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
    };
    for (const struct sock_filter& t : tail)
        f[n++] = t;
    return n;
}

// In the child: the filter set, its listener returned (-1 with *s telling
// why). Only system calls: the child may be a fork of a threaded process.
static int watch_set_filter(WatchSetUp* s, bool stats)
{
    memset(s, 0, sizeof(*s));
    struct sock_filter filter[WATCH_FILTER_MAX];
    struct sock_fprog prog = {watch_filter(filter, stats), filter};
    if (syscall(SYS_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &s->sizes) != 0)
    {
        s->step = SETUP_SIZES;
        s->error = errno;
        return -1;
    }
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
    {
        s->step = SETUP_NO_PRIV;
        s->error = errno;
        return -1;
    }
    // Once the test holds an open, signals wait until it lets go.
    int listener = (int)syscall(
        SYS_seccomp, SECCOMP_SET_MODE_FILTER,
        SECCOMP_FILTER_FLAG_NEW_LISTENER | SECCOMP_FILTER_FLAG_WAIT_KILLABLE_RECV, &prog);
    if (listener < 0)
    {
        s->step = SETUP_FILTER;
        s->error = errno;
    }
    return listener;
}

static std::string watch_refusal(const WatchSetUp& s)
{
    const std::string head = "a child's file opens cannot be held here: ";
    if (s.error == ENOSYS)
        return head + "the kernel or a sandbox has no seccomp (ENOSYS)";
    if (s.step == SETUP_SIZES && s.error == EINVAL)
        return head + "this kernel has no seccomp user notifications (Linux 5.0 or later)";
    if (s.step == SETUP_NO_PRIV)
        return head + "no_new_privs cannot be set: " + strerror(s.error);
    if (s.step == SETUP_FILTER && s.error == EBUSY)
        return head + "another seccomp listener already watches this process (a sandbox or "
                      "supervisor), and there can be only one";
    if (s.step == SETUP_FILTER && s.error == EINVAL)
        return head + "this kernel cannot hold a watched open killably (Linux 5.19 or later)";
    return head + "seccomp refused the listener: " + strerror(s.error);
}

// Sends the set-up record, with the listener when there is one.
static void send_listener(int sock, int listener, const WatchSetUp& s)
{
    char cmsg_space[CMSG_SPACE(sizeof(int))];
    memset(cmsg_space, 0, sizeof(cmsg_space));
    struct iovec iov = {(void*)&s, sizeof(s)};
    struct msghdr msg;
    memset(&msg, 0, sizeof(msg));
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    if (listener >= 0)
    {
        msg.msg_control = cmsg_space;
        msg.msg_controllen = sizeof(cmsg_space);
        struct cmsghdr* c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        memcpy(CMSG_DATA(c), &listener, sizeof(int));
    }
    (void)sendmsg(sock, &msg, MSG_NOSIGNAL);
}

// The listener, or -1 with *s telling why (nothing came: the child ended
// before it could send).
static int receive_listener(int sock, WatchSetUp* s)
{
    char cmsg_space[CMSG_SPACE(sizeof(int))];
    struct iovec iov = {s, sizeof(*s)};
    struct msghdr msg;
    memset(&msg, 0, sizeof(msg));
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = cmsg_space;
    msg.msg_controllen = sizeof(cmsg_space);
    ssize_t n = recvmsg(sock, &msg, MSG_CMSG_CLOEXEC);
    if (n != (ssize_t)sizeof(*s))
    {
        memset(s, 0, sizeof(*s));
        s->step = SETUP_FILTER;
        s->error = EPIPE;
        return -1;
    }
    struct cmsghdr* c = CMSG_FIRSTHDR(&msg);
    if (!c || c->cmsg_type != SCM_RIGHTS)
        return -1;
    int fd;
    memcpy(&fd, CMSG_DATA(c), sizeof(fd));
    return fd;
}

// Forks the child: it sets the filter, passes the listener to the test over
// a socket, then runs body (which does not return).
static bool watch_fork(OpenWatch* w, const std::function<void()>& body, std::string* why)
{
#if !defined(__x86_64__)
    *why = "the open filter is written for x86-64";
    return false;
#else
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
    {
        *why = "no socket pair";
        return false;
    }
    fflush(stdout);
    fflush(stderr);
    w->pid = fork();
    if (w->pid == 0)
    {
        // Killed by a sandbox for asking, it leaves no core in the test's
        // folder.
        struct rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        WatchSetUp s;
        int listener = watch_set_filter(&s, w->stats);
        send_listener(sv[1], listener, s);
        if (listener < 0)
            _exit(126);
        close(listener);
        body();
        _exit(127);
    }
    close(sv[1]);
    WatchSetUp s;
    w->listener = w->pid > 0 ? receive_listener(sv[0], &s) : -1;
    close(sv[0]);
    if (w->listener < 0)
    {
        int status = 0;
        if (w->pid > 0)
            waitpid(w->pid, &status, 0);
        if (w->pid > 0 && WIFSIGNALED(status))
            *why = "a child's file opens cannot be held here: asking for a seccomp listener "
                   "killed the child that asked (signal " +
                   std::to_string(WTERMSIG(status)) + "), a sandbox's policy";
        else
            *why = w->pid > 0 ? watch_refusal(s) : "no child process";
        w->pid = -1;
        w->ended = true;
        return false;
    }
    w->request_size = s.sizes.seccomp_notif;
    w->response_size = s.sizes.seccomp_notif_resp;
    w->request = calloc(1, w->request_size);
    w->response = calloc(1, w->response_size);
    return true;
#endif
}

bool open_watch_available(std::string* why)
{
    OpenWatch w;
    if (!watch_fork(&w, [] { _exit(0); }, why))
        return false;
    open_watch_finish(&w, 60000);
    return true;
}

bool open_watch_start(OpenWatch* w, const std::string& program,
                      const std::vector<std::string>& args, std::string* why)
{
    char tmpl[] = "/tmp/korvell_run_XXXXXX";
    int out = mkstemp(tmpl);
    if (out < 0)
    {
        *why = "no output file";
        return false;
    }
    w->out_path = tmpl;

    // Everything the child needs is made here: after fork it only makes
    // system calls.
    std::vector<char*> argv;
    argv.push_back((char*)program.c_str());
    for (auto& a : args)
        argv.push_back((char*)a.c_str());
    argv.push_back(nullptr);
    // As start_program: no leak report from the GL driver's leftovers.
    std::vector<std::string> env_text;
    bool asan_seen = false;
    for (char** e = environ; *e; e++)
    {
        if (strncmp(*e, "ASAN_OPTIONS=", 13) == 0)
        {
            env_text.push_back(std::string(*e) + (strlen(*e) > 13 ? ":" : "") + "detect_leaks=0");
            asan_seen = true;
        }
        else
            env_text.push_back(*e);
    }
    if (!asan_seen)
        env_text.push_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> envp;
    for (auto& e : env_text)
        envp.push_back((char*)e.c_str());
    envp.push_back(nullptr);

    const bool started = watch_fork(
        w,
        [&]
        {
            dup2(out, 1);
            dup2(out, 2);
            close(out);
            execve(program.c_str(), argv.data(), envp.data());
        },
        why);
    close(out);
    return started;
}

bool open_watch_call(OpenWatch* w, const std::function<int()>& fn, std::string* why)
{
    return watch_fork(w, [&] { _exit(fn() & 0xFF); }, why);
}

// A string of the program's memory, read page by page up to its end.
static bool read_program_string(pid_t tid, uint64_t at, std::string* s)
{
    s->clear();
    char buf[256];
    while (s->size() < PATH_MAX)
    {
        size_t page_left = 4096 - (size_t)(at % 4096);
        size_t n = page_left < sizeof(buf) ? page_left : sizeof(buf);
        struct iovec local = {buf, n};
        struct iovec remote = {(void*)(uintptr_t)at, n};
        ssize_t got = process_vm_readv(tid, &local, 1, &remote, 1, 0);
        if (got <= 0)
            return false;
        void* end = memchr(buf, 0, (size_t)got);
        if (end)
        {
            s->append(buf, (size_t)((char*)end - buf));
            return true;
        }
        s->append(buf, (size_t)got);
        at += (uint64_t)got;
    }
    return false;
}

static std::string read_link(const std::string& link)
{
    char buf[PATH_MAX];
    ssize_t n = readlink(link.c_str(), buf, sizeof(buf) - 1);
    return n > 0 ? std::string(buf, (size_t)n) : std::string();
}

// "." and ".." taken out of an absolute path, by its words alone.
static std::string tidy_path(const std::string& path)
{
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size())
    {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos)
            slash = path.size();
        std::string part = path.substr(at, slash - at);
        if (part == "..")
        {
            if (!parts.empty())
                parts.pop_back();
        }
        else if (!part.empty() && part != ".")
            parts.push_back(part);
        at = slash + 1;
    }
    std::string out;
    for (auto& p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

static void fill_request(const struct seccomp_notif* n, OpenRequest* req)
{
    req->id = n->id;
    req->tid = (pid_t)n->pid;
    const int nr = n->data.nr;
    req->stat = nr == __NR_stat || nr == __NR_lstat || nr == __NR_newfstatat || nr == __NR_statx;
    // open, stat and lstat name the path first; the *at calls after a folder.
    const bool plain = nr == __NR_open || nr == __NR_stat || nr == __NR_lstat;
    const int dir = plain ? AT_FDCWD : (int)(int32_t)n->data.args[0];
    std::string path;
    if (!read_program_string(req->tid, plain ? n->data.args[0] : n->data.args[1], &path))
        path = "?";
    req->asked = path;
    std::string base;
    if (path[0] != '/')
    {
        const std::string proc = "/proc/" + std::to_string(req->tid);
        base = read_link(dir == AT_FDCWD ? proc + "/cwd" : proc + "/fd/" + std::to_string(dir));
    }
    req->path = tidy_path(base + "/" + path);
}

int open_watch_next(OpenWatch* w, OpenRequest* req, int timeout_ms)
{
    const double deadline = watch_now_ms() + timeout_ms;
    while (!w->ended)
    {
        struct pollfd p = {w->listener, POLLIN, 0};
        int ready = poll(&p, 1, 10);
        if (ready > 0 && (p.revents & POLLIN))
        {
            struct seccomp_notif* n = (struct seccomp_notif*)w->request;
            memset(n, 0, w->request_size);
            if (ioctl(w->listener, SECCOMP_IOCTL_NOTIF_RECV, n) == 0)
            {
                fill_request(n, req);
                // The thread may have gone meanwhile (killed): nothing waits.
                uint64_t id = n->id;
                if (ioctl(w->listener, SECCOMP_IOCTL_NOTIF_ID_VALID, &id) == 0)
                    return 1;
            }
            continue;
        }
        int status;
        if (waitpid(w->pid, &status, WNOHANG) == w->pid)
        {
            w->ended = true;
            w->code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (ready > 0) // the listener has hung up: the program is ending
            usleep(10 * 1000);
        if (watch_now_ms() > deadline)
            return -1;
    }
    return 0;
}

void open_watch_release(OpenWatch* w, const OpenRequest& req)
{
    struct seccomp_notif_resp* r = (struct seccomp_notif_resp*)w->response;
    memset(r, 0, w->response_size);
    r->id = req.id;
    r->flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    (void)ioctl(w->listener, SECCOMP_IOCTL_NOTIF_SEND, r);
}

void open_watch_refuse(OpenWatch* w, const OpenRequest& req, int error)
{
    struct seccomp_notif_resp* r = (struct seccomp_notif_resp*)w->response;
    memset(r, 0, w->response_size);
    r->id = req.id;
    r->error = -error;
    (void)ioctl(w->listener, SECCOMP_IOCTL_NOTIF_SEND, r);
}

int open_watch_finish(OpenWatch* w, int timeout_ms)
{
    const double deadline = watch_now_ms() + timeout_ms;
    OpenRequest req;
    while (!w->ended && watch_now_ms() < deadline)
    {
        int left = (int)(deadline - watch_now_ms());
        if (open_watch_next(w, &req, left > 0 ? left : 1) == 1)
            open_watch_release(w, req);
    }
    if (!w->ended && w->pid > 0)
    {
        kill(w->pid, SIGKILL);
        waitpid(w->pid, nullptr, 0);
        w->ended = true;
        w->code = -1;
    }
    if (w->listener >= 0)
        close(w->listener);
    w->listener = -1;
    free(w->request);
    free(w->response);
    w->request = w->response = nullptr;
    return w->code;
}
