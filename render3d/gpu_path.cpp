// gpu_path.cpp -- the optional hardware ray-tracing back end.
//
// Start-up walks driver, device, context, stream and the ray-tracing
// library; every failure falls through to optix_shutdown, which undoes
// whatever exists, so any partial state ends "Unavailable" with nothing held.
// No messages: the ray tracer reports the back end it settles on.
#include "render3d/gpu_path.h"

#include <stddef.h>
#include <string.h>

#include "platform/sys.h"

// Zero-initialised as a global, so optix_shutdown before any optix_init finds no driver module and
// only resets the name.
OptixState g_optix;

const char* g_cuda_driver_name = "libcuda.so.1";
const char* g_optix_library_name = "libnvoptix.so.1";

// Byte sizes for the device blocks in g_optix.blocks, matched index for index.
const size_t g_optix_block_sizes[OPTIX_DATA_BLOCKS] = {
    4096, 204800, 2048, 8192, 1536, 5120, 1152, 2048, 480, 8, 25216, 65536, 131072, 131072, 4096, 131072};

#define CU_ATTR_CC_MAJOR 75
#define CU_ATTR_CC_MINOR 76
// Passed to cuStreamCreate so the stream does not synchronise with the default stream.
#define CU_STREAM_NON_BLOCKING 1u

// Entry points in table order; the "_v2" export is preferred where marked.
static const struct
{
    // Exported symbol name, tried as given or with "_v2" appended.
    const char* name;
    // Byte offset of the matching function-pointer field inside CudaDriverApi.
    size_t offset;
    // Nonzero means the "_v2" export is looked up first.
    int v2;
} s_cuda_entries[] = {
    {"cuInit", offsetof(CudaDriverApi, cuInit), 0},
    {"cuDeviceGetCount", offsetof(CudaDriverApi, cuDeviceGetCount), 0},
    {"cuDeviceGet", offsetof(CudaDriverApi, cuDeviceGet), 0},
    {"cuDeviceGetName", offsetof(CudaDriverApi, cuDeviceGetName), 0},
    {"cuDeviceGetAttribute", offsetof(CudaDriverApi, cuDeviceGetAttribute), 0},
    {"cuDevicePrimaryCtxRetain", offsetof(CudaDriverApi, cuDevicePrimaryCtxRetain), 0},
    {"cuDevicePrimaryCtxRelease", offsetof(CudaDriverApi, cuDevicePrimaryCtxRelease), 1},
    {"cuCtxSetCurrent", offsetof(CudaDriverApi, cuCtxSetCurrent), 0},
    {"cuStreamCreate", offsetof(CudaDriverApi, cuStreamCreate), 0},
    {"cuStreamDestroy", offsetof(CudaDriverApi, cuStreamDestroy), 1},
    {"cuStreamSynchronize", offsetof(CudaDriverApi, cuStreamSynchronize), 0},
    {"cuMemAlloc", offsetof(CudaDriverApi, cuMemAlloc), 1},
    {"cuMemFree", offsetof(CudaDriverApi, cuMemFree), 1},
    {"cuMemHostAlloc", offsetof(CudaDriverApi, cuMemHostAlloc), 0},
    {"cuMemFreeHost", offsetof(CudaDriverApi, cuMemFreeHost), 0},
    {"cuMemcpyHtoDAsync", offsetof(CudaDriverApi, cuMemcpyHtoDAsync), 1},
    {"cuMemcpyDtoHAsync", offsetof(CudaDriverApi, cuMemcpyDtoHAsync), 1},
    {"cuMemcpyDtoDAsync", offsetof(CudaDriverApi, cuMemcpyDtoDAsync), 1},
    {"cuMemsetD8Async", offsetof(CudaDriverApi, cuMemsetD8Async), 0},
    {"cuEventCreate", offsetof(CudaDriverApi, cuEventCreate), 0},
    {"cuEventDestroy", offsetof(CudaDriverApi, cuEventDestroy), 1},
    {"cuEventRecord", offsetof(CudaDriverApi, cuEventRecord), 0},
    {"cuEventSynchronize", offsetof(CudaDriverApi, cuEventSynchronize), 0},
    {"cuEventElapsedTime", offsetof(CudaDriverApi, cuEventElapsedTime), 1},
};

// The ray-tracing library fills the caller's table, of table_size bytes, with its entry points for
// the given ABI; 0 means success.
typedef int32_t (*OptixQueryFunctionTableFn)(int abi, unsigned option_count, void* option_keys,
                                             const void** option_values, void* table,
                                             size_t table_size);

// Zeroes every field, including ready and the driver module, so no handle or pointer survives;
// only the name is then set.
static void optix_clear_state(void)
{
    memset(&g_optix, 0, sizeof(g_optix));
    strcpy(g_optix.gpu_name, "Unavailable");
}

int cuda_load_driver(void)
{
    CudaDriverApi* api = &g_optix.cuda;
    // Starting from a cleared table means an early return leaves no stale pointers.
    memset(api, 0, sizeof(*api));
    api->module = sys_lib_open(g_cuda_driver_name);
    if (!api->module)
        return 0;
    for (const auto& e : s_cuda_entries)
    {
        void* fn = nullptr;
        // For example, cuMemAlloc first tries "cuMemAlloc_v2" and falls back to "cuMemAlloc" when
        // that export is absent.
        if (e.v2)
        {
            char v2[64];
            strcpy(v2, e.name);
            strcat(v2, "_v2");
            fn = sys_lib_symbol(api->module, v2);
        }
        if (!fn)
            fn = sys_lib_symbol(api->module, e.name);
        // Resolution is all or nothing: one missing symbol unloads the library and clears the
        // whole table.
        if (!fn)
        {
            sys_lib_close(api->module);
            memset(api, 0, sizeof(*api));
            return 0;
        }
        // Writes the pointer through its byte offset, so each table field must be a pointer-sized
        // function pointer.
        memcpy((char*)api + e.offset, &fn, sizeof(fn));
    }
    return 1;
}

// Returns 1 only when both the allocation and the clear succeed. If the clear fails, *ptr still
// holds the new block. The clear is queued on g_optix.stream, so the zeros are in place only after
// that stream has run.
int cuda_alloc_zeroed(CuDevicePtr* ptr, size_t size)
{
    const CudaDriverApi* cu = &g_optix.cuda;
    if (!cu->module)
        return 0;
    // Frees any earlier block first, so calling this again on the same pointer does not leak.
    if (*ptr)
    {
        cu->cuMemFree(*ptr);
        *ptr = 0;
    }
    CuDevicePtr p = 0;
    // A reported success that returns a null pointer is also treated as failure.
    if (cu->cuMemAlloc(&p, size) != 0 || !p)
        return 0;
    *ptr = p;
    return cu->cuMemsetD8Async(p, 0, size, g_optix.stream) == 0;
}

// Each pointer is checked before its free call, so this also works when the driver table is
// cleared.
void optix_free_buffers(void)
{
    const CudaDriverApi* cu = &g_optix.cuda;
    for (int i = 0; i < OPTIX_FRAME_BUFFERS; i++)
        if (g_optix.frame_buffers[i] && cu->cuMemFree)
        {
            cu->cuMemFree(g_optix.frame_buffers[i]);
            g_optix.frame_buffers[i] = 0;
        }
    for (int i = 0; i < OPTIX_HOST_BUFFERS; i++)
        if (g_optix.host_buffers[i] && cu->cuMemFreeHost)
        {
            cu->cuMemFreeHost(g_optix.host_buffers[i]);
            g_optix.host_buffers[i] = nullptr;
        }
    g_optix.frame_buffer_count = 0;
    g_optix.host_buffer_count = 0;
}

// The pointer is reset even when nothing was freed, so calling this twice is harmless.
static void cuda_free(CuDevicePtr* p)
{
    if (*p && g_optix.cuda.cuMemFree)
        g_optix.cuda.cuMemFree(*p);
    *p = 0;
}

// Steps run in dependency order: make the context current, drain the stream so no queued copy or
// clear still uses a buffer, free memory and events, then destroy the stream, release the context
// and unload the driver.
void optix_shutdown(void)
{
    const CudaDriverApi* cu = &g_optix.cuda;
    // Without a loaded driver every function pointer is null, so only the state reset below runs.
    if (cu->module)
    {
        if (g_optix.context)
            cu->cuCtxSetCurrent(g_optix.context);
        if (g_optix.stream)
            cu->cuStreamSynchronize(g_optix.stream);
        optix_free_buffers();
        cuda_free(&g_optix.sbt_raygen);
        cuda_free(&g_optix.sbt_miss);
        cuda_free(&g_optix.sbt_hit);
        cuda_free(&g_optix.params);
        for (int i = 0; i < OPTIX_DATA_BLOCKS; i++)
            cuda_free(&g_optix.blocks[i]);
        for (int i = 0; i < OPTIX_EVENTS; i++)
            if (g_optix.events[i])
                cu->cuEventDestroy(g_optix.events[i]);
        // The denoiser, pipeline, program groups, module and device context
        // are made only by the launch path, which the engine does not carry
        // yet; they stay null here.
        if (g_optix.stream)
            cu->cuStreamDestroy(g_optix.stream);
        // context is non-null only after a successful retain, because a failed retain nulls it; so
        // release runs once per retain.
        if (g_optix.context)
            cu->cuDevicePrimaryCtxRelease(g_optix.device);
        sys_lib_close(cu->module);
    }
    // The ray-tracing library's handle is not kept: it stays loaded.
    optix_clear_state();
}

// Compute capability 7.5 or higher.
static int optix_device_fits(CuDevice dev)
{
    const CudaDriverApi* cu = &g_optix.cuda;
    int major = 0, minor = 0;
    if (cu->cuDeviceGetAttribute(&major, CU_ATTR_CC_MAJOR, dev) != 0)
        return 0;
    if (cu->cuDeviceGetAttribute(&minor, CU_ATTR_CC_MINOR, dev) != 0)
        return 0;
    // Requires 7.5 or higher: 7.5 and 8.6 pass, 7.0 fails.
    return major > 7 || (major == 7 && minor > 4);
}

static int optix_start(void)
{
    if (!cuda_load_driver())
        return 0;
    const CudaDriverApi* cu = &g_optix.cuda;
    int count = 0;
    // No devices, or a failed init or count, ends start-up.
    if (cu->cuInit(0) != 0 || cu->cuDeviceGetCount(&count) != 0 || count <= 0)
        return 0;

    int found = 0;
    CuDevice dev = 0;
    // Keeps the first device that both resolves and fits; a device whose lookup fails is skipped.
    for (int i = 0; i < count && !found; i++)
        found = cu->cuDeviceGet(&dev, i) == 0 && optix_device_fits(dev);
    if (!found)
        return 0;
    g_optix.device = dev;
    char name[OPTIX_NAME_CHARS];
    memset(name, 0, sizeof(name));
    // If the name query fails, gpu_name keeps its cleared value "Unavailable".
    if (cu->cuDeviceGetName(name, OPTIX_NAME_CHARS, dev) == 0)
    {
        name[OPTIX_NAME_CHARS - 1] = 0;
        memcpy(g_optix.gpu_name, name, sizeof(name));
    }

    if (cu->cuDevicePrimaryCtxRetain(&g_optix.context, dev) != 0)
    {
        g_optix.context = nullptr;
        return 0;
    }
    // Returning here leaves the retained context in g_optix, and optix_shutdown releases it.
    if (cu->cuCtxSetCurrent(g_optix.context) != 0)
        return 0;
    if (cu->cuStreamCreate(&g_optix.stream, CU_STREAM_NON_BLOCKING) != 0)
    {
        g_optix.stream = nullptr;
        return 0;
    }

    // Found through the loader's search path; its handle is not kept.
    void* lib = sys_lib_open(g_optix_library_name);
    if (!lib)
        return 0;
    OptixQueryFunctionTableFn query =
        (OptixQueryFunctionTableFn)sys_lib_symbol(lib, "optixQueryFunctionTable");
    // A missing export or a nonzero result from the query both fail start-up.
    if (!query ||
        query(OPTIX_ABI_VERSION, 0, nullptr, nullptr, g_optix.functions, OPTIX_FUNCTION_TABLE) != 0)
        return 0;

    // The device context, module, program groups, pipeline, binding table,
    // blocks, events and denoiser follow from the engine's GPU program,
    // which it does not carry yet: the path stops here.
    return 0;
}

// Calling this again after success returns at once. Otherwise state is cleared first, so nothing
// from an earlier attempt is reused.
int optix_init(void)
{
    if (g_optix.ready)
        return 1;
    optix_clear_state();
    if (!optix_start())
    {
        optix_shutdown();
        return 0;
    }
    // ready is set only after start-up has fully succeeded, so a failed attempt never leaves it
    // set.
    g_optix.ready = 1;
    return 1;
}
