/* fake_cuda.c -- a stand-in GPU driver for the GPU path's tests.
 *
 * Exports the driver entry points the engine looks up, answers from the
 * settings in fake_cuda and counts what was asked of it. Built twice: the
 * short form lacks the event timer, so the driver load must refuse it. */
#include <stddef.h>
#include <stdint.h>
#include <string.h>

struct FakeCuda
{
    int init_result;
    int device_count;
    int major[4], minor[4];
    int fail_retain, fail_stream, fail_alloc;
    int retained, released, current_set;
    int streams_created, streams_destroyed, syncs, stream_flags;
    int allocs, plain_allocs, frees, memsets;
    size_t last_memset_size;
    int last_memset_value;
};

struct FakeCuda fake_cuda = {0, 1, {8, 0, 0, 0}, {6, 0, 0, 0}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

static char s_stream, s_context;
static uint64_t s_next_ptr = 0x10000;

int cuInit(unsigned flags) { (void)flags; return fake_cuda.init_result; }
int cuDeviceGetCount(int* n) { *n = fake_cuda.device_count; return 0; }
int cuDeviceGet(int* d, int ordinal) { *d = ordinal; return ordinal < fake_cuda.device_count ? 0 : 101; }
int cuDeviceGetName(char* name, int len, int d)
{
    static const char n[] = "Fake RTX";
    (void)d;
    strncpy(name, n, (size_t)len);
    return 0;
}
int cuDeviceGetAttribute(int* v, int attr, int d)
{
    if (d < 0 || d > 3)
        return 101;
    *v = attr == 75 ? fake_cuda.major[d] : attr == 76 ? fake_cuda.minor[d] : 0;
    return 0;
}
int cuDevicePrimaryCtxRetain(void** ctx, int d)
{
    (void)d;
    if (fake_cuda.fail_retain)
        return 2;
    fake_cuda.retained++;
    *ctx = &s_context;
    return 0;
}
int cuDevicePrimaryCtxRelease_v2(int d) { (void)d; fake_cuda.released++; return 0; }
int cuCtxSetCurrent(void* ctx) { (void)ctx; fake_cuda.current_set++; return 0; }
int cuStreamCreate(void** s, unsigned flags)
{
    if (fake_cuda.fail_stream)
        return 2;
    fake_cuda.streams_created++;
    fake_cuda.stream_flags = (int)flags;
    *s = &s_stream;
    return 0;
}
/* Only the plain name: the look-up falls back to it. */
int cuStreamDestroy(void* s) { (void)s; fake_cuda.streams_destroyed++; return 0; }
int cuStreamSynchronize(void* s) { (void)s; fake_cuda.syncs++; return 0; }
int cuMemAlloc_v2(uint64_t* p, size_t size)
{
    (void)size;
    if (fake_cuda.fail_alloc)
        return 2;
    fake_cuda.allocs++;
    *p = s_next_ptr;
    s_next_ptr += 0x1000;
    return 0;
}
/* The old form must not be chosen while the "_v2" one exists. */
int cuMemAlloc(uint64_t* p, size_t size) { (void)p; (void)size; fake_cuda.plain_allocs++; return 999; }
int cuMemFree_v2(uint64_t p) { (void)p; fake_cuda.frees++; return 0; }
int cuMemHostAlloc(void** p, size_t size, unsigned flags) { (void)p; (void)size; (void)flags; return 2; }
int cuMemFreeHost(void* p) { (void)p; return 0; }
int cuMemcpyHtoDAsync_v2(uint64_t d, const void* s, size_t n, void* st) { (void)d; (void)s; (void)n; (void)st; return 0; }
int cuMemcpyDtoHAsync_v2(void* d, uint64_t s, size_t n, void* st) { (void)d; (void)s; (void)n; (void)st; return 0; }
int cuMemcpyDtoDAsync_v2(uint64_t d, uint64_t s, size_t n, void* st) { (void)d; (void)s; (void)n; (void)st; return 0; }
int cuMemsetD8Async(uint64_t p, unsigned char v, size_t n, void* st)
{
    (void)p;
    (void)st;
    fake_cuda.memsets++;
    fake_cuda.last_memset_value = v;
    fake_cuda.last_memset_size = n;
    return 0;
}
int cuEventCreate(void** e, unsigned flags) { (void)e; (void)flags; return 2; }
int cuEventDestroy_v2(void* e) { (void)e; return 0; }
int cuEventRecord(void* e, void* s) { (void)e; (void)s; return 0; }
int cuEventSynchronize(void* e) { (void)e; return 0; }
#ifndef FAKE_CUDA_SHORT
int cuEventElapsedTime_v2(float* ms, void* a, void* b) { (void)a; (void)b; *ms = 0.0f; return 0; }
#endif
