// gpu_path.h -- the optional hardware ray-tracing back end.
//
// The GPU driver and its ray-tracing library are loaded at run time. Any
// missing piece leaves the path "Unavailable" with everything released, and
// the ray tracer keeps its CPU back ends. The engine carries no GPU program
// yet, so a start-up that gets as far as the ray-tracing library still stops
// there, cleanly.
#pragma once

#include <stddef.h>
#include <stdint.h>

typedef int32_t CuResult; // 0 = success
typedef int32_t CuDevice;
typedef void* CuContext;
typedef void* CuStream;
typedef void* CuEvent;
typedef uint64_t CuDevicePtr;

// The driver's entry points, in the order they are looked up.
struct CudaDriverApi
{
    void* module; // the loaded driver library
    CuResult (*cuInit)(unsigned flags);
    CuResult (*cuDeviceGetCount)(int* count);
    CuResult (*cuDeviceGet)(CuDevice* device, int ordinal);
    CuResult (*cuDeviceGetName)(char* name, int len, CuDevice device);
    CuResult (*cuDeviceGetAttribute)(int* value, int attribute, CuDevice device);
    CuResult (*cuDevicePrimaryCtxRetain)(CuContext* context, CuDevice device);
    CuResult (*cuDevicePrimaryCtxRelease)(CuDevice device);
    CuResult (*cuCtxSetCurrent)(CuContext context);
    CuResult (*cuStreamCreate)(CuStream* stream, unsigned flags);
    CuResult (*cuStreamDestroy)(CuStream stream);
    CuResult (*cuStreamSynchronize)(CuStream stream);
    CuResult (*cuMemAlloc)(CuDevicePtr* ptr, size_t size);
    CuResult (*cuMemFree)(CuDevicePtr ptr);
    CuResult (*cuMemHostAlloc)(void** ptr, size_t size, unsigned flags);
    CuResult (*cuMemFreeHost)(void* ptr);
    CuResult (*cuMemcpyHtoDAsync)(CuDevicePtr dst, const void* src, size_t size, CuStream stream);
    CuResult (*cuMemcpyDtoHAsync)(void* dst, CuDevicePtr src, size_t size, CuStream stream);
    CuResult (*cuMemcpyDtoDAsync)(CuDevicePtr dst, CuDevicePtr src, size_t size, CuStream stream);
    CuResult (*cuMemsetD8Async)(CuDevicePtr ptr, unsigned char value, size_t size, CuStream stream);
    CuResult (*cuEventCreate)(CuEvent* event, unsigned flags);
    CuResult (*cuEventDestroy)(CuEvent event);
    CuResult (*cuEventRecord)(CuEvent event, CuStream stream);
    CuResult (*cuEventSynchronize)(CuEvent event);
    CuResult (*cuEventElapsedTime)(float* ms, CuEvent start, CuEvent end);
};

#define OPTIX_ABI_VERSION      118
#define OPTIX_FUNCTION_TABLE   480 // bytes
#define OPTIX_PROGRAM_GROUPS   10  // 6 ray generation, 2 miss, 2 hit groups
#define OPTIX_SBT_RECORD       32  // header only
#define OPTIX_PARAMS_SIZE      1840
#define OPTIX_DATA_BLOCKS      16
#define OPTIX_EVENTS           7
#define OPTIX_FRAME_BUFFERS    8
#define OPTIX_HOST_BUFFERS     4
#define OPTIX_NAME_CHARS       96

// The sizes of the zeroed device blocks after the parameter block.
extern const size_t g_optix_block_sizes[OPTIX_DATA_BLOCKS];

struct OptixState
{
    CudaDriverApi cuda;
    int32_t device;
    char gpu_name[OPTIX_NAME_CHARS]; // "Unavailable" whenever no device is in use
    CuContext context;               // retained primary context
    CuStream stream;                 // non-blocking
    uint8_t functions[OPTIX_FUNCTION_TABLE];
    void* device_context;
    void* module;
    void* program_groups[OPTIX_PROGRAM_GROUPS];
    void* pipeline;
    uint8_t sbt_records[OPTIX_PROGRAM_GROUPS][OPTIX_SBT_RECORD];
    CuDevicePtr sbt_raygen, sbt_miss, sbt_hit;
    CuDevicePtr params;
    CuDevicePtr blocks[OPTIX_DATA_BLOCKS];
    // Geometry, texture and frame buffers, and pinned staging: freed when
    // present, allocated by the launch code still to come.
    CuDevicePtr frame_buffers[OPTIX_FRAME_BUFFERS];
    int32_t frame_buffer_count;
    void* host_buffers[OPTIX_HOST_BUFFERS];
    int32_t host_buffer_count;
    CuEvent events[OPTIX_EVENTS];
    void* denoiser;
    int32_t ready; // set last on success
};

extern OptixState g_optix;

// Run-time library names; tests point them elsewhere.
extern const char* g_cuda_driver_name;
extern const char* g_optix_library_name;

// 1 ready (also when already ready), 0 unavailable with everything released.
int optix_init(void);
// Releases everything; safe in any partial state and when never started.
void optix_shutdown(void);
// 1 with every driver entry point resolved; else 0 with the library
// unloaded and the table cleared.
int cuda_load_driver(void);
// Frees an existing allocation, allocates anew (0 left on failure) and
// clears it on the stream.
int cuda_alloc_zeroed(CuDevicePtr* ptr, size_t size);
// Frees the frame and staging buffers and clears their counters.
void optix_free_buffers(void);
