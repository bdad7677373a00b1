// GPU path: with no driver, with a driver that lacks an entry point, with
// devices too old, and with a usable device but no (or a refusing) ray-tracing
// library, start-up ends "Unavailable" with every context, stream and library
// released. Stand-in libraries (tests/render3d/fakes) play the vendor's part.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string.h>

#include "render3d/gpu_path.h"

namespace
{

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

struct FakeOptix
{
    int accept_abi;
    int calls, last_abi;
    size_t last_size;
};

bool still_loaded(const char* path)
{
    void* h = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (h)
        dlclose(h);
    return h != nullptr;
}

void expect_unavailable()
{
    EXPECT_EQ(g_optix.ready, 0);
    EXPECT_STREQ(g_optix.gpu_name, "Unavailable");
    EXPECT_EQ(g_optix.cuda.module, nullptr);
    EXPECT_EQ(g_optix.cuda.cuInit, nullptr);
    EXPECT_EQ(g_optix.context, nullptr);
    EXPECT_EQ(g_optix.stream, nullptr);
}

// Holds the stand-in driver open while a test sets it up and reads its
// counters; the engine's own reference must be gone at the end.
class GpuPath : public ::testing::Test
{
  protected:
    void* driver = nullptr;
    FakeCuda* cuda = nullptr;

    void SetUp() override
    {
        driver = dlopen(FAKE_CUDA_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(driver, nullptr) << dlerror();
        cuda = (FakeCuda*)dlsym(driver, "fake_cuda");
        ASSERT_NE(cuda, nullptr);
        g_cuda_driver_name = FAKE_CUDA_PATH;
        g_optix_library_name = "libnone-optix.so";
    }
    void TearDown() override
    {
        optix_shutdown();
        dlclose(driver);
        EXPECT_FALSE(still_loaded(FAKE_CUDA_PATH));
    }

    // Everything taken from the driver was given back.
    void expect_balanced()
    {
        EXPECT_EQ(cuda->retained, cuda->released);
        EXPECT_EQ(cuda->streams_created, cuda->streams_destroyed);
        EXPECT_EQ(cuda->allocs, cuda->frees);
    }
};

TEST(GpuPathNoDriver, UnavailableAndNothingLoaded)
{
    g_cuda_driver_name = "libnone-cuda.so.1";
    EXPECT_EQ(optix_init(), 0);
    expect_unavailable();
    optix_shutdown(); // twice over: harmless
    optix_shutdown();
    expect_unavailable();
}

TEST(GpuPathNoDriver, DriverMissingAnEntryPointIsUnloaded)
{
    g_cuda_driver_name = FAKE_CUDA_SHORT_PATH;
    EXPECT_EQ(cuda_load_driver(), 0);
    EXPECT_EQ(g_optix.cuda.module, nullptr);
    EXPECT_EQ(g_optix.cuda.cuInit, nullptr);
    EXPECT_FALSE(still_loaded(FAKE_CUDA_SHORT_PATH));
    EXPECT_EQ(optix_init(), 0);
    expect_unavailable();
    EXPECT_FALSE(still_loaded(FAKE_CUDA_SHORT_PATH));
}

TEST(GpuPathNoDriver, ReadyPathReturnsAtOnce)
{
    g_cuda_driver_name = "libnone-cuda.so.1";
    g_optix.ready = 1;
    strcpy(g_optix.gpu_name, "Kept");
    EXPECT_EQ(optix_init(), 1);
    EXPECT_STREQ(g_optix.gpu_name, "Kept");
    optix_shutdown();
    expect_unavailable();
}

TEST_F(GpuPath, DriverFailuresBeforeAContextHoldNothing)
{
    const struct
    {
        const char* what;
        int init_result, count;
        int major0, minor0, major1, minor1;
    } cases[] = {
        {"init fails", 3, 1, 8, 6, 0, 0},
        {"no device", 0, 0, 8, 6, 0, 0},
        {"only 7.0", 0, 1, 7, 0, 0, 0},
        {"7.4 and 6.1", 0, 2, 7, 4, 6, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        cuda->init_result = c.init_result;
        cuda->device_count = c.count;
        cuda->major[0] = c.major0;
        cuda->minor[0] = c.minor0;
        cuda->major[1] = c.major1;
        cuda->minor[1] = c.minor1;
        EXPECT_EQ(optix_init(), 0);
        expect_unavailable();
        EXPECT_EQ(cuda->retained, 0);
        EXPECT_EQ(cuda->streams_created, 0);
    }
}

TEST_F(GpuPath, PartialStartsAreUndoneInFull)
{
    // A 7.0 card first, then a 7.5 one: the second is chosen, and every
    // later stop releases its context and stream.
    cuda->device_count = 2;
    cuda->major[0] = 7;
    cuda->minor[0] = 0;
    cuda->major[1] = 7;
    cuda->minor[1] = 5;
    const struct
    {
        const char* what;
        int fail_retain, fail_stream;
        int retained, streams;
    } cases[] = {
        {"context refused", 1, 0, 0, 0},
        {"stream refused", 0, 1, 1, 0},
        {"no ray-tracing library", 0, 0, 1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        cuda->retained = cuda->released = cuda->streams_created = cuda->streams_destroyed = 0;
        cuda->fail_retain = c.fail_retain;
        cuda->fail_stream = c.fail_stream;
        EXPECT_EQ(optix_init(), 0);
        expect_unavailable();
        EXPECT_EQ(cuda->retained, c.retained);
        EXPECT_EQ(cuda->streams_created, c.streams);
        expect_balanced();
    }
    EXPECT_EQ(cuda->stream_flags, 1);
}

TEST_F(GpuPath, RayTracingLibraryAskedForItsTableThenReleased)
{
    void* optix = dlopen(FAKE_OPTIX_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(optix, nullptr);
    FakeOptix* fo = (FakeOptix*)dlsym(optix, "fake_optix");
    ASSERT_NE(fo, nullptr);
    g_optix_library_name = FAKE_OPTIX_PATH;

    for (int accept : {117, 118})
    {
        SCOPED_TRACE(accept);
        fo->accept_abi = accept;
        fo->calls = 0;
        // Refused or accepted, the engine has no GPU program to go on with.
        EXPECT_EQ(optix_init(), 0);
        EXPECT_EQ(fo->calls, 1);
        EXPECT_EQ(fo->last_abi, 118);
        EXPECT_EQ(fo->last_size, 480u);
        expect_unavailable();
        expect_balanced();
        EXPECT_GT(cuda->retained, 0);
    }
    dlclose(optix);
}

TEST_F(GpuPath, AllocZeroedPrefersNewEntryPointsAndReplaces)
{
    ASSERT_EQ(cuda_load_driver(), 1);
    CuDevicePtr p = 0;
    ASSERT_EQ(cuda_alloc_zeroed(&p, 4096), 1);
    EXPECT_NE(p, 0u);
    EXPECT_EQ(cuda->memsets, 1);
    EXPECT_EQ(cuda->last_memset_value, 0);
    EXPECT_EQ(cuda->last_memset_size, 4096u);
    EXPECT_EQ(cuda->plain_allocs, 0);

    const CuDevicePtr first = p;
    ASSERT_EQ(cuda_alloc_zeroed(&p, 1840), 1);
    EXPECT_NE(p, first);
    EXPECT_EQ(cuda->frees, 1);

    cuda->fail_alloc = 1;
    EXPECT_EQ(cuda_alloc_zeroed(&p, 8), 0);
    EXPECT_EQ(p, 0u);
    EXPECT_EQ(cuda->frees, 2);
    expect_balanced();
}

} // namespace
