// upscaler.cpp -- the upscaler wrapper.
//
// The upscaler library is loaded at run time; where it is missing the
// wrapper says so, releases what it made and the caller carries on without
// it. Everything the wrapper owns itself (sizes, GL objects, programs) is
// made and released the same way with or without the library.
#include "render3d/upscaler.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "platform/console.h"
#include "platform/sys.h"
#include "render3d/mesh_slots.h"
#include "shaders/upscale.h"

VfsrState g_vfsr_state;
VfsrContext g_vfsr_context;

// Not const, so another library file can be named before vfsr_init is called; vfsr_init opens
// whatever this points to on each call.
const char* g_vfsr_library_name = "libffx_fsr2_api_gl_x64.so";

// The context description: flags, largest render size, display size, the
// filled interface, no device and no message callback.
struct VfsrContextDesc
{
    uint32_t flags;
    uint32_t max_render_size[2];
    uint32_t display_size[2];
    VfsrInterface callbacks;
    void* device;
    void* message;
};

#define VFSR_CONTEXT_FLAGS 0x238u

typedef size_t (*VfsrScratchSizeFn)(void);
typedef int32_t (*VfsrGetInterfaceFn)(VfsrInterface* out, void* scratch, size_t scratch_size,
                                      GLFWglproc (*get_proc)(const char*));
typedef int32_t (*VfsrContextCreateFn)(void* context, const VfsrContextDesc* desc);
typedef int32_t (*VfsrContextDestroyFn)(void* context);

// Indexed by quality mode; mode 0 has ratio 1.0, so its display size equals its render size.
static const double s_mode_ratio[VFSR_MODES] = {1.0, 1.5, 1.7, 2.0, 3.0};
static const char* const s_mode_name[VFSR_MODES] = {
    "OFF", "Quality (1.5x)", "Balanced (1.7x)", "Performance (2.0x)", "Ultra Performance (3.0x)"};

double vfsr_mode_ratio(int32_t mode)
{
    // Any mode outside 0..VFSR_MODES-1 falls back to ratio 1.0, the same as mode 0.
    return mode >= 0 && mode < VFSR_MODES ? s_mode_ratio[mode] : 1.0;
}

const char* vfsr_mode_name(int32_t mode)
{
    return mode >= 0 && mode < VFSR_MODES ? s_mode_name[mode] : "Unknown";
}

// ---- GL objects ----------------------------------------------------------------

struct VfsrTextureSpec
{
    GLenum format;
    GLenum filter;
    int display_size;
};

// One entry per texture role, in the header's enum order, so s_textures[i] describes
// s->textures[i]. Only the last entry, the output, is sized to the display; every other texture
// gets the render size.
static const VfsrTextureSpec s_textures[VFSR_TEXTURES] = {
    {GL_RGBA8, GL_LINEAR, 0},  {GL_R32F, GL_NEAREST, 0},    {GL_RG16F, GL_NEAREST, 0},
    {GL_R8, GL_NEAREST, 0},    {GL_R8, GL_NEAREST, 0},      {GL_RGBA32F, GL_NEAREST, 0},
    {GL_R32F, GL_NEAREST, 0},  {GL_R32F, GL_NEAREST, 0},    {GL_RGBA8, GL_LINEAR, 1},
};

// Compiles one stage; on failure logs "<what> compile error: <log>" and
// returns 0.
static GLuint vfsr_compile(GLenum type, const char* src, const char* what)
{
    GLuint sh = glCreateShader(type);
    glShaderSource(sh, 1, &src, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char info[1024];
        // The first byte is cleared so the log line prints an empty message if the driver writes
        // no info log.
        info[0] = 0;
        glGetShaderInfoLog(sh, sizeof(info), nullptr, info);
        console_print("[VFSR] %s compile error: %s\n", what, info);
        glDeleteShader(sh);
        return 0;
    }
    return sh;
}

// Links the stages (deleted afterwards either way); 0 on failure, logged.
static GLuint vfsr_link(const GLuint* stages, int count, const char* what)
{
    GLuint prog = glCreateProgram();
    for (int i = 0; i < count; i++)
        glAttachShader(prog, stages[i]);
    glLinkProgram(prog);
    // The shaders are deleted right after linking, whether it worked or not. Attached shaders are
    // only flagged, and they go away with the program, so the caller never deletes stages.
    for (int i = 0; i < count; i++)
        glDeleteShader(stages[i]);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char info[1024];
        info[0] = 0;
        glGetProgramInfoLog(prog, sizeof(info), nullptr, info);
        console_print("[VFSR] %s link error: %s\n", what, info);
        glDeleteProgram(prog);
        return 0;
    }
    return prog;
}

// Builds the dynamic-mesh program, then the motion compute program. A program made before a later
// step fails stays in g_vfsr_state, where vfsr_release_resources deletes it.
static int vfsr_create_programs(void)
{
    GLuint vs = vfsr_compile(GL_VERTEX_SHADER, UPSCALE_DYNAMIC_VERTEX_SRC, "Dynamic mesh VS");
    if (!vs)
        return 0;
    GLuint fs = vfsr_compile(GL_FRAGMENT_SHADER, UPSCALE_DYNAMIC_FRAGMENT_SRC, "Dynamic mesh FS");
    if (!fs)
    {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint dyn[2] = {vs, fs};
    g_vfsr_state.dynamic_program = vfsr_link(dyn, 2, "Dynamic mesh program");
    if (!g_vfsr_state.dynamic_program)
        return 0;

    GLuint cs = vfsr_compile(GL_COMPUTE_SHADER, UPSCALE_MOTION_COMPUTE_SRC, "Motion compute shader");
    if (!cs)
        return 0;
    g_vfsr_state.motion_program = vfsr_link(&cs, 1, "Motion compute program");
    return g_vfsr_state.motion_program != 0;
}

int vfsr_create_resources(void)
{
    // Anything made by an earlier call is released first, so calling this again for new sizes does
    // not leak GL objects.
    vfsr_release_resources();
    // Immutable storage and compute programs need 4.3; an older context gets
    // no upscaler rather than calls through missing entry points.
    if (!glfwGetCurrentContext() || !GLEW_VERSION_4_3)
        return 0;
    VfsrState* s = &g_vfsr_state;
    // The sizes come from g_vfsr_state, so vfsr_init must store them before this runs.
    const int rw = s->render_width, rh = s->render_height;

    // The caller's bindings are saved here and put back after, so making the objects leaves the GL
    // state as it was.
    GLint old_tex = 0, old_fb = 0, old_rb = 0, old_vao = 0, old_vbo = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &old_tex);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old_fb);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &old_rb);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &old_vao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &old_vbo);

    glGenTextures(VFSR_TEXTURES, s->textures);
    for (int i = 0; i < VFSR_TEXTURES; i++)
    {
        const VfsrTextureSpec* t = &s_textures[i];
        glBindTexture(GL_TEXTURE_2D, s->textures[i]);
        // Immutable storage of one level. For example, a render of 1280x720 in mode 1 gives a
        // 1920x1080 output texture and 1280x720 for the other eight.
        glTexStorage2D(GL_TEXTURE_2D, 1, t->format, t->display_size ? s->display_width : rw,
                       t->display_size ? s->display_height : rh);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (GLint)t->filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (GLint)t->filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    glGenRenderbuffers(1, &s->depth_renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, s->depth_renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, rw, rh);
    glGenFramebuffers(1, &s->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, s->framebuffer);
    // The framebuffer draws dynamic-mesh motion into the RGBA32F texture, with a depth
    // renderbuffer of the same render size.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           s->textures[VFSR_TEX_DYN_MOTION], 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              s->depth_renderbuffer);

    // Current and previous world position, interleaved.
    glGenVertexArrays(1, &s->vertex_array);
    glBindVertexArray(s->vertex_array);
    glGenBuffers(1, &s->vertex_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, s->vertex_buffer);
    // Each vertex is 24 bytes, two float triples: attribute 0 at offset 0 and attribute 1 at
    // offset 12. No data is uploaded to the buffer here.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, (const void*)0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, (const void*)12);
    glEnableVertexAttribArray(1);

    glBindVertexArray((GLuint)old_vao);
    glBindBuffer(GL_ARRAY_BUFFER, (GLuint)old_vbo);
    glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)old_fb);
    glBindRenderbuffer(GL_RENDERBUFFER, (GLuint)old_rb);

    // calloc gives zeroed floats, which are then uploaded to clear both dynamic depth textures to
    // 0.
    s->depth_scratch = (float*)calloc((size_t)rw * (size_t)rh, sizeof(float));
    if (!s->depth_scratch)
    {
        console_print("[VFSR] Failed to allocate depth float scratch buffer (%dx%d)\n", rw, rh);
        // On this failure the GL objects made above are kept and only the texture binding is
        // restored; the programs are not built.
        glBindTexture(GL_TEXTURE_2D, (GLuint)old_tex);
        return 0;
    }
    GLint old_align = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &old_align);
    // Alignment is forced to 4 during the upload, whatever the caller had set, then put back.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The loop walks from VFSR_TEX_DYN_DEPTH to VFSR_TEX_DYN_DEPTH_PREV, so it relies on those two
    // roles being next to each other in the enum.
    for (int i = VFSR_TEX_DYN_DEPTH; i <= VFSR_TEX_DYN_DEPTH_PREV; i++)
    {
        glBindTexture(GL_TEXTURE_2D, s->textures[i]);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, rw, rh, GL_RED, GL_FLOAT, s->depth_scratch);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, old_align);
    glBindTexture(GL_TEXTURE_2D, (GLuint)old_tex);

    // The programs come last. Their failure is the result, and the textures and framebuffer are
    // left in place.
    return vfsr_create_programs();
}

void vfsr_release_resources(void)
{
    VfsrState* s = &g_vfsr_state;
    // Each handle is checked before it is deleted, so a zeroed state or a second call deletes
    // nothing.
    for (int i = 0; i < VFSR_TEXTURES; i++)
        if (s->textures[i])
        {
            glDeleteTextures(1, &s->textures[i]);
            s->textures[i] = 0;
        }
    if (s->framebuffer)
        glDeleteFramebuffers(1, &s->framebuffer);
    if (s->depth_renderbuffer)
        glDeleteRenderbuffers(1, &s->depth_renderbuffer);
    if (s->vertex_array)
        glDeleteVertexArrays(1, &s->vertex_array);
    if (s->vertex_buffer)
        glDeleteBuffers(1, &s->vertex_buffer);
    if (s->dynamic_program)
        glDeleteProgram(s->dynamic_program);
    if (s->motion_program)
        glDeleteProgram(s->motion_program);
    // All handles are reset to 0, so a later release or create sees nothing left over.
    s->framebuffer = s->depth_renderbuffer = s->vertex_array = s->vertex_buffer = 0;
    s->dynamic_program = s->motion_program = 0;
    free(s->depth_scratch);
    s->depth_scratch = nullptr;
}

// ---- context -------------------------------------------------------------------

void vfsr_destroy_context(void)
{
    VfsrContext* c = &g_vfsr_context;
    // The library's destroy runs only once creation has succeeded. It is looked up again here
    // because only the library handle is kept.
    if (c->created)
    {
        VfsrContextDestroyFn destroy =
            (VfsrContextDestroyFn)sys_lib_symbol(c->library, "ffxFsr2ContextDestroy");
        if (destroy)
            destroy(c->record);
    }
    free(c->scratch);
    sys_lib_close(c->library);
    // Zeroing clears the record, created, scratch and library together, which matches the state of
    // a context never made.
    memset(c, 0, sizeof(*c));
}

// Frees the scratch block and the library after a failed creation.
static void vfsr_fail_context(void)
{
    // Like vfsr_destroy_context, but the library's destroy is never called, since no context was
    // created. It also releases the GL resources, so a failed init leaves nothing behind.
    free(g_vfsr_context.scratch);
    sys_lib_close(g_vfsr_context.library);
    memset(&g_vfsr_context, 0, sizeof(g_vfsr_context));
    vfsr_release_resources();
}

int vfsr_init(int32_t width, int32_t height, int32_t mode, float sharpness)
{
    // Returns before anything is torn down, so bad sizes keep the current upscaler running.
    if (width <= 0 || height <= 0)
        return 0;

    // The old context goes first, then the GL resources, then the dynamic mesh slots, before the
    // new sizes are stored.
    vfsr_destroy_context();
    vfsr_release_resources();
    dynamic_mesh_slots_free();

    VfsrState* s = &g_vfsr_state;
    // Clearing the low bit makes each side even: 1279 becomes 1278.
    s->render_width = width & ~1;
    s->render_height = height & ~1;
    s->quality_mode = mode;
    s->sharpness = sharpness;
    const double ratio = vfsr_mode_ratio(mode);
    // The display side is rounded up, then made even. For example, 1278x720 in mode 1 gives 1917,
    // then 1916, by 1080.
    s->display_width = (int32_t)ceil(s->render_width * ratio) & ~1;
    s->display_height = (int32_t)ceil(s->render_height * ratio) & ~1;

    console_print("[VFSR] Initializing FSR 2.0 (%s): Render %dx%d -> Display %dx%d\n",
                  vfsr_mode_name(mode), s->render_width, s->render_height, s->display_width,
                  s->display_height);

    // The GL resources are made before the library is opened. Every library failure below goes
    // through vfsr_fail_context, which releases them again.
    if (!vfsr_create_resources())
    {
        console_print("[VFSR] Failed to allocate OpenGL textures\n");
        return 0;
    }

    VfsrContext* c = &g_vfsr_context;
    c->library = sys_lib_open(g_vfsr_library_name);
    if (!c->library)
    {
        console_print("[VFSR] FSR 2.0 library unavailable: %s\n", g_vfsr_library_name);
        vfsr_fail_context();
        return 0;
    }
    VfsrScratchSizeFn scratch_size =
        (VfsrScratchSizeFn)sys_lib_symbol(c->library, "ffxFsr2GetScratchMemorySizeGL");
    VfsrGetInterfaceFn get_interface =
        (VfsrGetInterfaceFn)sys_lib_symbol(c->library, "ffxFsr2GetInterfaceGL");
    VfsrContextCreateFn create = (VfsrContextCreateFn)sys_lib_symbol(c->library, "ffxFsr2ContextCreate");
    // All four entry points are checked before anything is allocated. Destroy is checked too, so
    // vfsr_destroy_context can later find it.
    if (!scratch_size || !get_interface || !create ||
        !sys_lib_symbol(c->library, "ffxFsr2ContextDestroy"))
    {
        console_print("[VFSR] FSR 2.0 library lacks an entry point: %s\n", g_vfsr_library_name);
        vfsr_fail_context();
        return 0;
    }

    c->scratch_size = scratch_size();
    c->scratch = malloc(c->scratch_size);
    if (!c->scratch)
    {
        console_print("[VFSR] Failed to allocate scratch memory (%zu bytes)\n", c->scratch_size);
        vfsr_fail_context();
        return 0;
    }

    VfsrContextDesc desc;
    memset(&desc, 0, sizeof(desc));
    // The library fills the interface inside the scratch block and gets OpenGL entry points
    // through glfwGetProcAddress.
    int32_t err = get_interface(&desc.callbacks, c->scratch, c->scratch_size, glfwGetProcAddress);
    if (err != 0)
        console_print("[VFSR] ffxFsr2GetInterfaceGL failed with error 0x%08X\n", (unsigned)err);
    else
    {
        desc.flags = VFSR_CONTEXT_FLAGS;
        desc.max_render_size[0] = (uint32_t)s->render_width;
        desc.max_render_size[1] = (uint32_t)s->render_height;
        desc.display_size[0] = (uint32_t)s->display_width;
        desc.display_size[1] = (uint32_t)s->display_height;
        // The library writes its context into c->record, which lives in the global.
        err = create(c->record, &desc);
        if (err != 0)
            console_print("[VFSR] ffxFsr2ContextCreate failed with error 0x%08X\n", (unsigned)err);
    }
    // Both the interface error and the create error end on this one path. It frees the scratch
    // block, unloads the library and releases the resources.
    if (err != 0)
    {
        vfsr_fail_context();
        return 0;
    }

    // created is set only here, after a successful create; vfsr_destroy_context uses it to decide
    // whether to call the library's destroy.
    c->created = 1;
    console_print("[VFSR] FSR 2.0 OpenGL context created successfully\n");
    return 1;
}
