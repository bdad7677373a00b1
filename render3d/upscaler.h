// upscaler.h -- the upscaler wrapper.
//
// Sizes a render and a display resolution from a quality mode, makes the
// OpenGL textures, framebuffer and programs an upscale needs, and creates
// the upscaler's context through its library, loaded at run time. Nothing
// dispatches an upscale yet: the presented picture never passes through here.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define VFSR_MODES 5

// The textures, by role.
enum
{
    VFSR_TEX_COLOUR,       // RGBA8, render size, linear
    VFSR_TEX_DEPTH,        // R32F scene depth
    VFSR_TEX_MOTION,       // RG16F motion vectors
    VFSR_TEX_REACTIVE,     // R8
    VFSR_TEX_TRANSCOMP,    // R8 transparency and composition
    VFSR_TEX_DYN_MOTION,   // RGBA32F dynamic-mesh motion, depth and coverage
    VFSR_TEX_DYN_DEPTH,    // R32F, cleared to 0
    VFSR_TEX_DYN_DEPTH_PREV,
    VFSR_TEX_OUTPUT,       // RGBA8, display size, linear
    VFSR_TEXTURES
};

struct VfsrState
{
    int32_t render_width, render_height;   // even
    int32_t display_width, display_height; // even
    int32_t quality_mode;                  // 0 = off
    float sharpness;                       // handed back to vfsr_init on resizes
    uint32_t textures[VFSR_TEXTURES];
    uint32_t depth_renderbuffer;
    uint32_t framebuffer;
    uint32_t vertex_array, vertex_buffer;
    uint32_t dynamic_program;
    uint32_t motion_program;
    float* depth_scratch; // render width x height zeros, heap
};

// The upscaler's own records, kept as opaque blocks of the library's sizes.
struct VfsrInterface
{
    void* callbacks[12];
    void* scratch;
    size_t scratch_size;
};

#define VFSR_CONTEXT_WORDS 16536

struct VfsrContext
{
    uint32_t record[VFSR_CONTEXT_WORDS]; // owned by the library, zero when not created
    int32_t created;
    void* scratch;        // heap block handed to the library
    size_t scratch_size;
    void* library;        // the loaded library, null when absent
};

extern VfsrState g_vfsr_state;
extern VfsrContext g_vfsr_context;

// The run-time name of the upscaler library; tests point it elsewhere.
extern const char* g_vfsr_library_name;

// Ratio of display to render size and the log name of a mode; modes outside
// 0..4 give 1.0 and "Unknown".
double vfsr_mode_ratio(int32_t mode);
const char* vfsr_mode_name(int32_t mode);

// (Re)creates everything for the size and mode: 1 with the context created,
// 0 on failure (logged; the caller continues without the upscaler). A width
// or height of 0 or less changes nothing.
int vfsr_init(int32_t width, int32_t height, int32_t mode, float sharpness);
// Makes the textures, framebuffer, buffers and both programs for the stored
// sizes; 1 or 0. Needs a current OpenGL 4.3 context.
int vfsr_create_resources(void);
// Deletes every GL object that exists and frees the depth scratch; safe at
// any time.
void vfsr_release_resources(void);
// Destroys a created context, zeroes it, frees the scratch block and unloads
// the library.
void vfsr_destroy_context(void);
