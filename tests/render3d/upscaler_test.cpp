// Upscaler wrapper: render and display sizes for every mode, the log lines,
// the GL objects made for a size and remade for another under a real
// context, and the release of everything when the library is missing.
#include <gtest/gtest.h> // before the X11 headers and their macros

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "platform/console.h"
#include "render3d/mesh_slots.h"
#include "render3d/upscaler.h"
#include "tests/platform/console_state.h"
#include "tests/platform/window_support.h"

namespace
{

std::string last_log_line(int back = 0)
{
    char lines[CONSOLE_LINES][CONSOLE_LINE_CHARS];
    int n = console_copy_lines(lines);
    return n > back ? std::string(lines[n - 1 - back]) : std::string();
}

// Without a GL context the resources cannot be made, but the sizes are
// still stored and logged.
TEST(UpscalerSizes, EveryModeRoundsToEvenSizes)
{
    const struct
    {
        int w, h, mode;
        int rw, rh, dw, dh;
        const char* name;
    } cases[] = {
        {320, 240, 0, 320, 240, 320, 240, "OFF"},
        {318, 240, 1, 318, 240, 476, 360, "Quality (1.5x)"}, // ceil(477) = 477, then 476
        {320, 240, 2, 320, 240, 544, 408, "Balanced (1.7x)"},
        {321, 241, 3, 320, 240, 640, 480, "Performance (2.0x)"},
        {321, 200, 4, 320, 200, 960, 600, "Ultra Performance (3.0x)"},
        {202, 150, 2, 202, 150, 344, 254, "Balanced (1.7x)"}, // 343.4 -> 344, 253.3 -> 254
        {320, 240, 5, 320, 240, 320, 240, "Unknown"},
        {320, 240, -1, 320, 240, 320, 240, "Unknown"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(vfsr_init(c.w, c.h, c.mode, 0.8f), 0);
        EXPECT_EQ(g_vfsr_state.render_width, c.rw);
        EXPECT_EQ(g_vfsr_state.render_height, c.rh);
        EXPECT_EQ(g_vfsr_state.display_width, c.dw);
        EXPECT_EQ(g_vfsr_state.display_height, c.dh);
        EXPECT_EQ(g_vfsr_state.quality_mode, c.mode);
        EXPECT_STREQ(vfsr_mode_name(c.mode), c.name);
        EXPECT_EQ(last_log_line(), "[VFSR] Failed to allocate OpenGL textures\n");
        EXPECT_EQ(g_vfsr_context.created, 0);
    }
}

TEST(UpscalerSizes, StartLineIsCutAtSixtyThreeCharacters)
{
    vfsr_init(320, 240, 0, 0.8f);
    // The newest line is the texture failure, so the start line is one back; the expected text
    // stops inside the display width, so longer log lines are kept only up to that length.
    EXPECT_EQ(last_log_line(1), "[VFSR] Initializing FSR 2.0 (OFF): Render 320x240 -> Display 32");
    EXPECT_FLOAT_EQ(g_vfsr_state.sharpness, 0.8f);
}

TEST(UpscalerSizes, NonPositiveSizeChangesNothing)
{
    // A valid init first sets the state that every later check compares against; each zero or
    // negative width or height then returns 0 and leaves the display width, mode and sharpness
    // from this call.
    vfsr_init(318, 240, 1, 0.5f);
    for (int wh : {0, -2})
    {
        EXPECT_EQ(vfsr_init(wh, 240, 2, 0.9f), 0);
        EXPECT_EQ(vfsr_init(320, wh, 2, 0.9f), 0);
    }
    EXPECT_EQ(g_vfsr_state.display_width, 476);
    EXPECT_EQ(g_vfsr_state.quality_mode, 1);
    EXPECT_FLOAT_EQ(g_vfsr_state.sharpness, 0.5f);
}

// A hidden window with a 4.3 core context. The log starts empty, so that
// the lines read are this test's own.
class UpscalerGl : public ::testing::Test
{
  protected:
    GLFWwindow* window = nullptr;
    EmptyConsole console;
    // Saved so that TearDown can put back the library name that SetUp replaces.
    const char* library_name = g_vfsr_library_name;

    void SetUp() override
    {
        // Without DISPLAY, GLFW cannot make a window, so the test is skipped instead of failing.
        if (!getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        ASSERT_TRUE(glfwInit());
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        window = glfwCreateWindow(64, 64, "upscaler", nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        glfwMakeContextCurrent(window);
        // GLEW needs this to load the entry points of a core-profile context.
        glewExperimental = GL_TRUE;
        ASSERT_EQ(glewInit(), (GLenum)GLEW_OK);
        // glewInit can leave an error flag set under a core profile; clearing it here means the
        // later GL_NO_ERROR checks see only errors raised by the code under test.
        glGetError();
        pin_gl_driver_modules();
        // A name that cannot be loaded, so vfsr_init in these tests takes the missing-library path
        // unless a subclass sets another name.
        g_vfsr_library_name = "libnone.so";
    }
    void TearDown() override
    {
        // The context and objects are released while the window's GL context is still current,
        // since the window is destroyed only after them.
        vfsr_destroy_context();
        vfsr_release_resources();
        if (window)
            glfwDestroyWindow(window);
        glfwTerminate();
        g_vfsr_library_name = library_name;
    }

    // Binds tex to GL_TEXTURE_2D and reads a level-0 parameter, giving -1 if the query writes
    // nothing; tex stays bound, which the glGetTexParameteriv calls in expect_resources rely on.
    static GLint tex_param(GLuint tex, GLenum what)
    {
        GLint v = -1;
        glBindTexture(GL_TEXTURE_2D, tex);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, what, &v);
        return v;
    }

    // Checks every object against the stored sizes.
    void expect_resources(int rw, int rh, int dw, int dh)
    {
        const VfsrState& s = g_vfsr_state;
        // Expected internal format for each texture slot, in slot order.
        static const GLint formats[VFSR_TEXTURES] = {GL_RGBA8, GL_R32F,    GL_RG16F,
                                                     GL_R8,    GL_R8,      GL_RGBA32F,
                                                     GL_R32F,  GL_R32F,    GL_RGBA8};
        for (int i = 0; i < VFSR_TEXTURES; i++)
        {
            SCOPED_TRACE(i);
            ASSERT_TRUE(glIsTexture(s.textures[i]));
            EXPECT_EQ(tex_param(s.textures[i], GL_TEXTURE_INTERNAL_FORMAT), formats[i]);
            // Only the output texture has the display size; every other texture has the render
            // size.
            EXPECT_EQ(tex_param(s.textures[i], GL_TEXTURE_WIDTH), i == VFSR_TEX_OUTPUT ? dw : rw);
            EXPECT_EQ(tex_param(s.textures[i], GL_TEXTURE_HEIGHT), i == VFSR_TEX_OUTPUT ? dh : rh);
            GLint wrap = 0, filter = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
            EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
            // The colour and output textures filter linearly, all others use nearest.
            EXPECT_EQ(filter, (i == VFSR_TEX_COLOUR || i == VFSR_TEX_OUTPUT) ? GL_LINEAR : GL_NEAREST);
        }

        // The dynamic depths start at zero: fill with ones, read back zeros.
        std::vector<float> back((size_t)rw * rh, 1.0f);
        // The buffer is filled with ones first, so reading zeros at the first and last texel
        // proves the texture's contents were set to zero when it was made.
        glBindTexture(GL_TEXTURE_2D, s.textures[VFSR_TEX_DYN_DEPTH_PREV]);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_FLOAT, back.data());
        EXPECT_EQ(back[0], 0.0f);
        EXPECT_EQ(back[back.size() - 1], 0.0f);

        // The framebuffer must be complete with the dynamic motion texture on colour attachment 0,
        // and the depth renderbuffer must have the render width and a 32-bit float depth format.
        glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), (GLenum)GL_FRAMEBUFFER_COMPLETE);
        GLint attached = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
        EXPECT_EQ((GLuint)attached, s.textures[VFSR_TEX_DYN_MOTION]);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLint rb_w = 0, rb_fmt = 0;
        glBindRenderbuffer(GL_RENDERBUFFER, s.depth_renderbuffer);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &rb_w);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &rb_fmt);
        EXPECT_EQ(rb_w, rw);
        EXPECT_EQ(rb_fmt, GL_DEPTH_COMPONENT32F);

        // Attribute 1 of the vertex array holds 3 components at byte offset 12 of a 24-byte
        // vertex.
        glBindVertexArray(s.vertex_array);
        GLint stride = 0, size1 = 0;
        void* offset1 = nullptr;
        glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size1);
        glGetVertexAttribPointerv(1, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset1);
        EXPECT_EQ(stride, 24);
        EXPECT_EQ(size1, 3);
        EXPECT_EQ((size_t)offset1, 12u);
        glBindVertexArray(0);

        GLint linked = 0, group[3] = {0, 0, 0};
        glGetProgramiv(s.dynamic_program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        glGetProgramiv(s.motion_program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        // GL_COMPUTE_WORK_GROUP_SIZE is valid only for a compute program, so this also checks that
        // the motion program is one with a 16 by 16 local group.
        glGetProgramiv(s.motion_program, GL_COMPUTE_WORK_GROUP_SIZE, group);
        EXPECT_EQ(group[0], 16);
        EXPECT_EQ(group[1], 16);
        // A uniform the linked shader does not use has location -1, so each of these must be
        // active.
        for (const char* u : {"u_ViewProjCurr", "u_ViewProjPrev", "u_JitterNdc", "u_RenderSize"})
            EXPECT_GE(glGetUniformLocation(s.dynamic_program, u), 0) << u;
        for (const char* u : {"u_InvViewProjCurr", "u_ViewProjPrev", "u_RenderSize", "u_ResetHistory"})
            EXPECT_GE(glGetUniformLocation(s.motion_program, u), 0) << u;
        EXPECT_NE(s.depth_scratch, nullptr);
        // This catches any GL error raised while the resources were made or during the queries
        // above.
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }

    // Checks that every handle in the state is zero and that the old names no longer name live
    // objects; when the old names are all zero, as after a failed init, only the zeroed state is
    // really tested.
    static void expect_released(const GLuint (&old)[VFSR_TEXTURES], GLuint old_prog)
    {
        const VfsrState& s = g_vfsr_state;
        for (int i = 0; i < VFSR_TEXTURES; i++)
        {
            EXPECT_EQ(s.textures[i], 0u);
            EXPECT_FALSE(glIsTexture(old[i])) << i;
        }
        EXPECT_FALSE(glIsProgram(old_prog));
        EXPECT_EQ(s.framebuffer, 0u);
        EXPECT_EQ(s.depth_renderbuffer, 0u);
        EXPECT_EQ(s.vertex_array, 0u);
        EXPECT_EQ(s.vertex_buffer, 0u);
        EXPECT_EQ(s.dynamic_program, 0u);
        EXPECT_EQ(s.motion_program, 0u);
        EXPECT_EQ(s.depth_scratch, nullptr);
    }
};

TEST_F(UpscalerGl, ResourcesForASizeAndAgainAfterAResize)
{
    // The sizes are written directly, without vfsr_init, so vfsr_create_resources builds only from
    // the stored state.
    g_vfsr_state.render_width = 318;
    g_vfsr_state.render_height = 240;
    g_vfsr_state.display_width = 476;
    g_vfsr_state.display_height = 360;
    ASSERT_EQ(vfsr_create_resources(), 1);
    expect_resources(318, 240, 476, 360);

    g_vfsr_state.render_width = 640;
    g_vfsr_state.render_height = 480;
    g_vfsr_state.display_width = 960;
    g_vfsr_state.display_height = 720;
    // A second create with no release in between must leave objects at the new size.
    ASSERT_EQ(vfsr_create_resources(), 1);
    expect_resources(640, 480, 960, 720);

    // The names are copied before the release because the release zeroes them in the state.
    GLuint old[VFSR_TEXTURES];
    memcpy(old, g_vfsr_state.textures, sizeof(old));
    const GLuint old_prog = g_vfsr_state.motion_program;
    vfsr_release_resources();
    expect_released(old, old_prog);
    vfsr_release_resources(); // twice is harmless
    expect_released(old, old_prog);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(UpscalerGl, MissingLibraryIsLoggedAndEverythingReleased)
{
    for (int mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        // A dummy allocation in dynamic mesh slot 3, whose pointer the failed init is expected to
        // clear, as checked below.
        g_dynamic_mesh_slots[3].vertices = malloc(16);
        EXPECT_EQ(vfsr_init(320, 240, mode, 0.8f), 0);
        EXPECT_EQ(last_log_line(), "[VFSR] FSR 2.0 library unavailable: libnone.so\n");
        // rfind with position 0 equals 0 only when the line before the failure begins with the
        // init prefix.
        EXPECT_EQ(last_log_line(1).rfind("[VFSR] Initializing FSR 2.0", 0), 0u);
        EXPECT_EQ(g_vfsr_context.created, 0);
        EXPECT_EQ(g_vfsr_context.library, nullptr);
        EXPECT_EQ(g_vfsr_context.scratch, nullptr);
        EXPECT_EQ(g_dynamic_mesh_slots[3].vertices, nullptr);
        GLuint none[VFSR_TEXTURES] = {};
        expect_released(none, 0);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
    // No line claims a context was made.
    char lines[CONSOLE_LINES][CONSOLE_LINE_CHARS];
    int n = console_copy_lines(lines);
    for (int i = 0; i < n; i++)
        EXPECT_EQ(strstr(lines[i], "created successfully"), nullptr) << lines[i];
}

// Mirror of the data symbol fake_fsr2 read through dlsym below, so its layout must match the one
// in the loaded library: the error codes the fake returns, and the counters and last arguments it
// records.
struct FakeFsr2
{
    size_t scratch_size;
    int32_t interface_error, create_error;
    int created, destroyed;
    int destroyed_at_last_create;
    uint32_t last_flags;
    uint32_t last_render[2], last_display[2];
    void* last_proc_loader;
};

// The stand-in library, held open by the test so its counters survive the
// wrapper's unloading.
class UpscalerWithLibrary : public UpscalerGl
{
  protected:
    void* lib = nullptr;
    FakeFsr2* fsr = nullptr;

    void SetUp() override
    {
        UpscalerGl::SetUp();
        // An ASSERT failure or skip in the base SetUp only returns from that function, so it is
        // checked here before the library is loaded.
        if (IsSkipped() || HasFatalFailure())
            return;
        lib = dlopen(FAKE_FSR2_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        fsr = (FakeFsr2*)dlsym(lib, "fake_fsr2");
        ASSERT_NE(fsr, nullptr);
        g_vfsr_library_name = FAKE_FSR2_PATH;
    }
    void TearDown() override
    {
        // The base TearDown runs first, so the wrapper's destroy calls reach the library before
        // the test drops its own handle.
        UpscalerGl::TearDown();
        if (lib)
            dlclose(lib);
    }
};

TEST_F(UpscalerWithLibrary, ContextCreatedThenRecreatedOnTheNextInit)
{
    ASSERT_EQ(vfsr_init(318, 240, 1, 0.8f), 1);
    EXPECT_EQ(last_log_line(), "[VFSR] FSR 2.0 OpenGL context created successfully\n");
    EXPECT_EQ(g_vfsr_context.created, 1);
    EXPECT_EQ(g_vfsr_context.scratch_size, 4096u);
    EXPECT_EQ(fsr->created, 1);
    EXPECT_EQ(fsr->last_flags, 0x238u);
    EXPECT_EQ(fsr->last_render[0], 318u);
    EXPECT_EQ(fsr->last_render[1], 240u);
    // The context gets the sizes init computed: 318x240 at mode 1 gives a display of 476x360, as
    // in the size table.
    EXPECT_EQ(fsr->last_display[0], 476u);
    EXPECT_EQ(fsr->last_display[1], 360u);
    EXPECT_NE(fsr->last_proc_loader, nullptr);
    EXPECT_NE(g_vfsr_state.textures[VFSR_TEX_OUTPUT], 0u);

    // A resolution change with a mode set: the first context goes first.
    ASSERT_EQ(vfsr_init(640, 480, 2, 0.8f), 1);
    EXPECT_EQ(fsr->created, 2);
    EXPECT_EQ(fsr->destroyed_at_last_create, 1);
    EXPECT_EQ(fsr->last_display[0], 1088u);
    expect_resources(640, 480, 1088, 816);

    vfsr_destroy_context();
    vfsr_release_resources();
    // Two destroys: one inside the re-init and this one.
    EXPECT_EQ(fsr->destroyed, 2);
    EXPECT_EQ(g_vfsr_context.created, 0);
    EXPECT_EQ(g_vfsr_context.library, nullptr);
    EXPECT_EQ(g_vfsr_context.scratch, nullptr);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(UpscalerWithLibrary, LibraryErrorsAreLoggedAndEverythingReleased)
{
    // The interface error stops init at the first library call and the create error at the second;
    // each is logged with its code in hex.
    const struct
    {
        int32_t interface_error, create_error;
        const char* line;
    } cases[] = {
        {(int32_t)0x8000000E, 0, "[VFSR] ffxFsr2GetInterfaceGL failed with error 0x8000000E\n"},
        {0, (int32_t)0x80000001, "[VFSR] ffxFsr2ContextCreate failed with error 0x80000001\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        fsr->interface_error = c.interface_error;
        fsr->create_error = c.create_error;
        EXPECT_EQ(vfsr_init(320, 240, 3, 0.8f), 0);
        EXPECT_EQ(last_log_line(), c.line);
        EXPECT_EQ(g_vfsr_context.created, 0);
        EXPECT_EQ(g_vfsr_context.scratch, nullptr);
        EXPECT_EQ(g_vfsr_context.library, nullptr);
        GLuint none[VFSR_TEXTURES] = {};
        expect_released(none, 0);
    }
    // Neither failing case counts a context as created or destroyed in the fake.
    EXPECT_EQ(fsr->created, 0);
    EXPECT_EQ(fsr->destroyed, 0);
}

} // namespace
