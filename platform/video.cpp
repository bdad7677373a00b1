// video.cpp -- the window and the OpenGL presentation of the canvas.
#include "platform/video.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/console.h"
#include "platform/data_file.h"
#include "platform/gamepad.h"
#include "platform/input.h"
#include "platform/le_bytes.h"
#include "platform/palette.h"
#include "platform/text_number.h"
#include "render3d/render3d.h"
#include "shaders/present.h"

// Holds the command line, either handed in through platfrm_set_command_line or read once from
// /proc/self/cmdline. It keeps at most 1023 characters and a terminating NUL.
static char s_command_line[1024];
// Once set, command_line stops reading /proc. It is set even when the read fails, so the file is
// opened at most once.
static int s_command_line_set = 0;

// A null or empty base keeps the current base. Otherwise the base is copied, cut to the buffer
// size, and the title is applied straight away.
void platfrm_set_title_base(const char* base)
{
    if (!base || !base[0])
        return;
    snprintf(g_video.title_base, sizeof(g_video.title_base), "%s", base);
    platfrm_update_title();
}

// Falls back to a built-in base when none was set, then copies the base into title. The window is
// only told when the text differs from title_applied. Before a window exists, only title is built,
// and vga_start records it as applied once it creates the window with that title.
void platfrm_update_title(void)
{
    if (!g_video.title_base[0])
        snprintf(g_video.title_base, sizeof(g_video.title_base), "Vornex - Win64 Port");
    snprintf(g_video.title, sizeof(g_video.title), "%s", g_video.title_base);
    if (g_video.window && strcmp(g_video.title, g_video.title_applied) != 0)
    {
        glfwSetWindowTitle(g_video.window, g_video.title);
        memcpy(g_video.title_applied, g_video.title, sizeof(g_video.title_applied));
    }
}

// Picks the largest of 4, 3 and 2 whose window still fits 1440x1080, else 1. For example, 320x200
// gives 4 (1280x800), 640x480 gives 2 (1280x960), and 960x540 gives 1. The long long products keep
// huge canvas sizes from overflowing.
int platfrm_pick_window_scale(void)
{
    static const int scales[3] = {4, 3, 2};
    for (int i = 0; i < 3; i++)
    {
        long long w = (long long)g_canvas_width * scales[i];
        long long h = (long long)g_canvas_height * scales[i];
        if (w <= 1440 && h <= 1080)
            return scales[i];
    }
    return 1;
}

// ---- canvas buffers -----------------------------------------------------------

// Allocates all three blocks for w x h, or none: on failure the message for
// the block that failed is printed and the old blocks stay in place.
static int canvas_alloc(int w, int h, const char* prefix)
{
    // The count is taken in size_t so w*h cannot overflow int. The same count sizes all three
    // blocks.
    size_t n = (size_t)w * (size_t)h;
    uint8_t* canvas = (uint8_t*)calloc(n, 1);
    if (!canvas)
    {
        // An empty prefix means start-up and prints "allocation"; a prefix means a resize and
        // prints "realloc".
        fprintf(stderr, "%sFramebuffer %s failed for %dx%d\n", prefix,
                prefix[0] ? "realloc" : "allocation", w, h);
        return 0;
    }
    uint32_t* rgba = (uint32_t*)calloc(n, 4);
    if (!rgba)
    {
        fprintf(stderr, "%sRGBA buffer %s failed for %dx%d\n", prefix,
                prefix[0] ? "realloc" : "allocation", w, h);
        free(canvas);
        return 0;
    }
    int32_t* depth = (int32_t*)calloc(n, 4);
    if (!depth)
    {
        fprintf(stderr, "%sDepth buffer %s failed for %dx%d\n", prefix,
                prefix[0] ? "realloc" : "allocation", w, h);
        free(rgba);
        free(canvas);
        return 0;
    }
    // The old blocks are freed only after all three new ones exist, so a failure leaves a complete
    // old set.
    free(g_canvas);
    free(g_rgba_buffer);
    free(g_depth_buffer);
    g_canvas = canvas;
    g_rgba_buffer = rgba;
    g_depth_buffer = depth;
    // The sizes change together with the blocks, so g_canvas_width * g_canvas_height always
    // matches what the buffers hold.
    g_canvas_width = w;
    g_canvas_height = h;
    return 1;
}

// The pointers are nulled so a later canvas_free or canvas_alloc frees null rather than a block
// already freed.
static void canvas_free(void)
{
    free(g_depth_buffer);
    free(g_canvas);
    free(g_rgba_buffer);
    g_depth_buffer = nullptr;
    g_canvas = nullptr;
    g_rgba_buffer = nullptr;
}

// Reallocates both canvas textures at w x h with no data; their contents are undefined until
// vga_flip uploads a frame. Unpack alignment 1 lets rows of single-byte indices be read packed
// when the width is not a multiple of 4.
static void textures_specify(int w, int h)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, g_video.index_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, g_video.rgba_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

// Only the height is bounded here, by MAX_SCREEN_H. On failure, 0 is returned and nothing changes.
int platfrm_set_resolution(int w, int h)
{
    if (w <= 0 || h <= 0)
        return 0;
    if (h > MAX_SCREEN_H)
    {
        fprintf(stderr, "platfrm_set_resolution: Height %d exceeds MAX_SCREEN_H (%d)\n", h,
                MAX_SCREEN_H);
        return 0;
    }
    // Before vga_start, the size is only recorded. size_chosen then makes vga_start keep it
    // instead of deriving one from the monitor.
    if (!g_video.window)
    {
        g_canvas_width = w;
        g_canvas_height = h;
        g_video.size_chosen = 1;
        return 1;
    }
    // A failed resize keeps the old size and buffers, so nothing reads or
    // writes past a smaller block.
    if (!canvas_alloc(w, h, "platfrm_set_resolution: "))
        return 0;
    g_video.size_chosen = 1;
    // The textures are resized after the buffers so the next vga_flip uploads a matching w x h
    // region.
    textures_specify(w, h);

    int fw = 0, fh = 0;
    glfwGetFramebufferSize(g_video.window, &fw, &fh);
    // The framebuffer size is unchanged, but the canvas aspect may not be, so the viewport is laid
    // out again.
    platfrm_layout_viewport(fw, fh);
    io_set_mouse_mode(g_mouse.mode);

    // With an upscaler quality set, the upscaler is rebuilt at the new size. Otherwise render and
    // display sizes are the new size rounded down to even; for example, 1023x767 becomes 1022x766.
    if (g_vfsr_state.quality_mode != 0)
        vfsr_init(w, h, g_vfsr_state.quality_mode, g_vfsr_state.sharpness);
    else
    {
        g_vfsr_state.render_width = g_vfsr_state.display_width = w & ~1;
        g_vfsr_state.render_height = g_vfsr_state.display_height = h & ~1;
    }
    console_print("Resolution changed to %dx%d (%s)\n", w, h, platfrm_aspect_name(w, h));
    return 1;
}

// ---- start-up size --------------------------------------------------------------

// "WxH" or "W*H" as "%dx%d" reads it, both positive. A number beyond the
// int32 range is no size at all (it must not wrap into a small one).
static int parse_size(const char* s, int* w, int* h)
{
    // For example, "1280x720" reads a=1280, stops p at 'x', then reads b=720. Blanks are skipped
    // before each number, so "1280x 720" is accepted, but "1280 x 720" is not because p stops at
    // the blank. Text after the second number is ignored, so "800x600abc" gives 800x600. Only a
    // lowercase 'x' is accepted.
    int32_t a, b;
    const char* p;
    if (text_read_i32(s, &a, &p) != TEXT_NUMBER_OK || (*p != 'x' && *p != '*'))
        return 0;
    if (text_read_i32(p + 1, &b, NULL) != TEXT_NUMBER_OK || a <= 0 || b <= 0)
        return 0;
    *w = a;
    *h = b;
    return 1;
}

// A null line is stored as empty and a long line is cut at 1023 characters. Marking it set means
// /proc is never read.
void platfrm_set_command_line(const char* line)
{
    snprintf(s_command_line, sizeof(s_command_line), "%s", line ? line : "");
    s_command_line_set = 1;
}

static const char* command_line(void)
{
    if (!s_command_line_set)
    {
        s_command_line[0] = 0;
        FILE* f = fopen("/proc/self/cmdline", "rb");
        if (f)
        {
            // Arguments in /proc are separated by NULs; turning them into spaces lets strstr
            // search the whole line. At most 1023 bytes are read.
            size_t n = fread(s_command_line, 1, sizeof(s_command_line) - 1, f);
            fclose(f);
            for (size_t i = 0; i < n; i++)
                if (s_command_line[i] == 0)
                    s_command_line[i] = ' ';
            s_command_line[n] = 0;
        }
        // Set even when /proc cannot be opened, leaving an empty line to search.
        s_command_line_set = 1;
    }
    return s_command_line;
}

// Sources are tried in order: VRNX_RES, then VORNEX_RES only when VRNX_RES is unset. If VRNX_RES
// is set but unreadable, VORNEX_RES is not consulted. Then comes "-res" on the command line, then
// "-WxH" for each listed mode. With no match, size_chosen stays as it was.
void platfrm_parse_resolution(void)
{
    int w = 0, h = 0;
    const char* env = getenv("VRNX_RES");
    if (!env)
        env = getenv("VORNEX_RES");
    if (env && parse_size(env, &w, &h))
        goto found;
    {
        const char* line = command_line();
        // Only the first "-res" is examined. Blanks, ':' or '=' after it are skipped, so "-res
        // 800x600", "-res:800x600" and "-res=800x600" all read.
        const char* res = strstr(line, "-res");
        if (res)
        {
            res += 4;
            while (*res == ' ' || *res == ':' || *res == '=')
                res++;
            if (parse_size(res, &w, &h))
                goto found;
        }
        // Modes are tried in table order; the first one whose "-WxH" appears anywhere in the line
        // wins.
        for (int i = 0; i < RESOLUTION_MODE_COUNT; i++)
        {
            char opt[32];
            snprintf(opt, sizeof(opt), "-%dx%d", g_resolution_modes[i].width,
                     g_resolution_modes[i].height);
            if (strstr(line, opt)) // "--WxH" contains "-WxH"
            {
                w = g_resolution_modes[i].width;
                h = g_resolution_modes[i].height;
                goto found;
            }
        }
    }
    return;
// size_chosen makes vga_start keep this size instead of using half the monitor.
found:
    g_canvas_width = w;
    g_canvas_height = h;
    g_video.size_chosen = 1;
}

// ---- icon -------------------------------------------------------------------------

// The largest image the loader reads, 256 x 256 at 32 bits with its header and
// mask, takes 270,376 bytes; an icon holding a full set of sizes beside it
// stays well under a megabyte.
#define ICON_MAX_BYTES (1u << 20)

// Uses only the first image of an ICO file. It reads the 6-byte header plus the first 16-byte
// directory entry, then that image's 40-byte bitmap header. On success the caller owns *out, a
// w*h*4 RGBA block, and frees it.
int platfrm_load_icon(const char* path, uint8_t** out, int* out_w, int* out_h)
{
    *out = nullptr;
    FILE* f = data_open_read(path, ICON_MAX_BYTES, nullptr);
    if (!f)
        return 0;
    uint8_t dir[6 + 16];
    uint8_t hdr[40];
    uint8_t* img = nullptr;
    uint8_t* row = nullptr;
    uint8_t table[1024];
    int ok = 0;
    if (fread(dir, 1, sizeof(dir), f) != sizeof(dir))
        goto done;
    {
        // In an ICO entry, a width or height byte of 0 means 256.
        int w = dir[6] ? dir[6] : 256;
        int h = dir[7] ? dir[7] : 256;
        // The little-endian offset of the image data sits at byte 12 of the directory entry.
        uint32_t offset = le_read_u32(dir + 6 + 12);
        img = (uint8_t*)calloc((size_t)w * h, 4);
        if (!img)
            goto done;
        if (fseek(f, (long)offset, SEEK_SET) != 0 || fread(hdr, 1, sizeof(hdr), f) != sizeof(hdr))
            goto done;
        // The bit count is at offset 14 of the 40-byte bitmap header.
        int bits = le_read_u16(hdr + 14);
        if (bits == 32)
        {
            row = (uint8_t*)malloc((size_t)w * 4);
            if (!row)
                goto done;
            // Bitmap rows are stored bottom-up, so y counts down; each pixel is stored BGRA and
            // swapped to RGBA.
            for (int y = h - 1; y >= 0; y--)
            {
                if (fread(row, 1, (size_t)w * 4, f) != (size_t)w * 4)
                    goto done;
                uint8_t* d = img + (size_t)y * w * 4;
                for (int x = 0; x < w; x++)
                {
                    d[x * 4 + 0] = row[x * 4 + 2];
                    d[x * 4 + 1] = row[x * 4 + 1];
                    d[x * 4 + 2] = row[x * 4 + 0];
                    d[x * 4 + 3] = row[x * 4 + 3];
                }
            }
        }
        else if (bits == 8)
        {
            // Rows of 8-bit indices are padded to 4 bytes; for example, w=30 gives a stride of 32.
            // The 1024-byte table holds 256 entries of 4 bytes (blue, green, red, unused) and
            // follows the header.
            size_t stride = ((size_t)w + 3) & ~(size_t)3;
            if (fread(table, 1, sizeof(table), f) != sizeof(table))
                goto done;
            row = (uint8_t*)malloc(stride);
            if (!row)
                goto done;
            for (int y = h - 1; y >= 0; y--)
            {
                if (fread(row, 1, stride, f) != stride)
                    goto done;
                uint8_t* d = img + (size_t)y * w * 4;
                for (int x = 0; x < w; x++)
                {
                    const uint8_t* c = table + row[x] * 4;
                    d[x * 4 + 0] = c[2];
                    d[x * 4 + 1] = c[1];
                    d[x * 4 + 2] = c[0];
                    d[x * 4 + 3] = 255;
                }
            }
        }
        // Any other depth (or a compressed entry) stays fully transparent.
        *out_w = w;
        *out_h = h;
        // ok is set for every depth, so an unsupported one still returns a zeroed, fully
        // transparent w x h image.
        ok = 1;
    }
// This is the single exit: the file and row are always released, and img reaches the caller only
// when ok.
done:
    fclose(f);
    free(row);
    if (!ok)
    {
        free(img);
        return 0;
    }
    *out = img;
    return 1;
}

// Without a readable icon, the window keeps its default. GLFW copies the pixels during
// glfwSetWindowIcon, so they are freed right after.
void platfrm_set_window_icon(void)
{
    uint8_t* pixels = nullptr;
    int w = 0, h = 0;
    if (!platfrm_load_icon("Vrnx.ico", &pixels, &w, &h))
        return;
    GLFWimage image;
    image.width = w;
    image.height = h;
    image.pixels = pixels;
    glfwSetWindowIcon(g_video.window, 1, &image);
    free(pixels);
}

// ---- programs -----------------------------------------------------------------------

uint32_t vga_compile_shader(uint32_t type, const char* source)
{
    // The shader is returned even when compiling fails; the error is only printed and the caller
    // carries on with it.
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[1024];
        GLsizei n = 0;
        glGetShaderInfoLog(s, sizeof(log), &n, log);
        // n excludes the NUL; clamping it ensures the log is terminated even when it filled the
        // buffer.
        log[n < (GLsizei)sizeof(log) ? n : (GLsizei)sizeof(log) - 1] = 0;
        fprintf(stderr, "Shader compile error (%s): %s\n",
                type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
    }
    return s;
}

// The fragment shader is compiled per program, while the vertex shader is shared and stays owned
// by the caller. Once linked, the program no longer needs the fragment shader object, so it is
// detached and deleted.
uint32_t vga_link_program(uint32_t vs, const char* fragment_source)
{
    GLuint fs = vga_compile_shader(GL_FRAGMENT_SHADER, fragment_source);
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // A program that does not link is reported like a compile error: it
    // would otherwise show a black window without a word.
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[1024];
        GLsizei n = 0;
        glGetProgramInfoLog(p, sizeof(log), &n, log);
        log[n < (GLsizei)sizeof(log) ? n : (GLsizei)sizeof(log) - 1] = 0;
        fprintf(stderr, "Shader link error: %s\n", log);
    }
    glDetachShader(p, fs);
    glDeleteShader(fs);
    return p;
}

// Each name's position must match its PL_ or RL_ constant below. In both tables, seven entries
// from u_res to u_smear run in the same order, which set_params relies on.
static const char* const PAL_UNIFORMS[9] = {"u_pal",        "u_index",      "u_res",
                                            "u_warp",       "u_maskDark",   "u_maskLight",
                                            "u_aberrShift", "u_scanWeight", "u_smear"};
static const char* const RGBA_UNIFORMS[12] = {
    "u_res",   "u_warp",        "u_maskDark", "u_maskLight", "u_aberrShift",      "u_scanWeight",
    "u_smear", "u_crt_enabled", "u_overlay",  "u_pal",       "u_overlay_enabled", "u_rgba"};

enum
{
    PL_PAL,
    PL_INDEX,
    PL_RES,
    PL_WARP,
    PL_MASK_DARK,
    PL_MASK_LIGHT,
    PL_ABERR,
    PL_SCAN,
    PL_SMEAR
};
enum
{
    RL_RES,
    RL_WARP,
    RL_MASK_DARK,
    RL_MASK_LIGHT,
    RL_ABERR,
    RL_SCAN,
    RL_SMEAR,
    RL_CRT,
    RL_OVERLAY,
    RL_PAL,
    RL_OVERLAY_ENABLED,
    RL_RGBA
};

static const char* const DIRECT_UNIFORMS[2] = {"u_index", "u_colours"};

enum
{
    DL_INDEX,
    DL_COLOURS
};

// The one vertex shader is linked into all three programs, then deleted. Uniform locations are
// looked up once here; a name a program lacks gets -1, and glUniform calls with -1 are ignored by
// GL.
static void programs_create(void)
{
    GLuint vs = vga_compile_shader(GL_VERTEX_SHADER, PRESENT_VERTEX_SRC);
    g_video.pal_program = vga_link_program(vs, PRESENT_PALETTE_SRC);
    g_video.rgba_program = vga_link_program(vs, PRESENT_RGBA_SRC);
    g_video.direct_program = vga_link_program(vs, PRESENT_DIRECT_SRC);
    glDeleteShader(vs);
    for (int i = 0; i < 9; i++)
        g_video.pal_loc[i] = glGetUniformLocation(g_video.pal_program, PAL_UNIFORMS[i]);
    for (int i = 0; i < 12; i++)
        g_video.rgba_loc[i] = glGetUniformLocation(g_video.rgba_program, RGBA_UNIFORMS[i]);
    for (int i = 0; i < 2; i++)
        g_video.direct_loc[i] = glGetUniformLocation(g_video.direct_program, DIRECT_UNIFORMS[i]);
}

// Four vertices as a triangle strip, each x, y then u, v, giving a 16-byte stride and texcoords at
// offset 8. v is 0 at the top edge (y=1), so canvas row 0 shows at the top.
static void quad_create(void)
{
    static const float quad[16] = {-1, -1, 0, 1, 1, -1, 1, 1, -1, 1, 0, 0, 1, 1, 1, 0};
    glGenVertexArrays(1, &g_video.vertex_array);
    glBindVertexArray(g_video.vertex_array);
    glGenBuffers(1, &g_video.vertex_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, g_video.vertex_buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, (const void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, (const void*)8);
}

// The index and RGBA textures get nearest filtering and clamping. The 256-entry colour texture
// starts empty, and colour_valid 0 makes the first colours_refresh fill it.
static void textures_create(void)
{
    GLuint t[3];
    glGenTextures(3, t);
    g_video.index_texture = t[0];
    g_video.rgba_texture = t[1];
    g_video.colour_texture = t[2];
    for (int i = 0; i < 2; i++)
    {
        glBindTexture(GL_TEXTURE_2D, t[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    textures_specify(g_canvas_width, g_canvas_height);
    glBindTexture(GL_TEXTURE_1D, g_video.colour_texture);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA8, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    g_video.colour_valid = 0;
}

// ---- start-up -------------------------------------------------------------------------

static void build_dither_rows(void)
{
    // This is the 4x4 ordered-dither matrix in steps of 4, from 0 to 60. Each row repeats its four
    // entries across DITHER_ROW_LEN via i & 3.
    static const uint8_t bayer[4][4] = {
        {0, 32, 8, 40}, {48, 16, 56, 24}, {12, 44, 4, 36}, {60, 28, 52, 20}};
    for (int r = 0; r < 4; r++)
        for (int i = 0; i < DITHER_ROW_LEN; i++)
        {
            uint8_t b = bayer[r][i & 3];
            g_dither_rows.bytes[r][i] = b;
            // For example, b=0 gives 63*1024 = 64512 and b=60 gives 3*1024 = 3072.
            g_dither_rows.words[r][i] = (uint32_t)(63 - b) * 1024u;
        }
}

static GLFWwindow* create_window(int w, int h)
{
    // The presentation needs no more than 3.3, the upscaler 4.3. A core
    // request is a floor: drivers hand out the newest core context they
    // have (4.6 where there is one), so 4.5 is asked for first. Asking for
    // 4.6 would fail on Mesa's software renderer, and every failed request
    // costs a whole window. Drivers without 4.5 get a second request.
    static const int versions[2][2] = {{4, 5}, {3, 3}};
    for (int i = 0; i < 2; i++)
    {
        // Hints are reset on each try so the second request does not inherit anything from the
        // first.
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, versions[i][0]);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, versions[i][1]);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
        glfwWindowHint(GLFW_MAXIMIZED, GLFW_TRUE);
        GLFWwindow* win = glfwCreateWindow(w, h, g_video.title, nullptr, nullptr);
        if (win)
            return win;
    }
    return nullptr;
}

// The order matters: the size is settled first, then GLFW, the window and its context, then GLEW,
// and only then the GL objects, which need both a current context and loaded entry points. Returns
// 0 on any failure.
int vga_start(void)
{
    static int s_once = 0;
    if (!g_video.size_chosen)
        platfrm_parse_resolution();
    if (!glfwInit())
    {
        fprintf(stderr, "GLFW init failed\n");
        return 0;
    }
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!g_video.size_chosen && mode)
    {
        // Half the monitor, rounded to even and clamped. For example, 1920x1080 gives 960x540, and
        // a 600x380 mode gives 300x190, raised to 320x200.
        int w = (mode->width / 2) & ~1;
        int h = (mode->height / 2) & ~1;
        g_canvas_width = w < 320 ? 320 : w;
        g_canvas_height = h < 200 ? 200 : (h > MAX_SCREEN_H ? MAX_SCREEN_H : h);
    }

    int scale = platfrm_pick_window_scale();
    platfrm_update_title();
    g_video.window = create_window(g_canvas_width * scale, g_canvas_height * scale);
    if (!g_video.window)
    {
        fprintf(stderr, "GLFW window creation failed\n");
        glfwTerminate();
        return 0;
    }
    // The window was created with this title, so recording it stops platfrm_update_title from
    // setting it again.
    memcpy(g_video.title_applied, g_video.title, sizeof(g_video.title_applied));

    platfrm_set_window_icon();
    glfwMakeContextCurrent(g_video.window);
    // Interval 0: buffer swaps do not wait for vertical sync.
    glfwSwapInterval(0);
    g_video.timer_period = 1; // the system timer is fine-grained here already

    // Records a position that centres the window's current size on the primary monitor, together
    // with that size, in the saved_ fields.
    if (monitor && mode)
    {
        int mx = 0, my = 0, ww = 0, wh = 0;
        glfwGetMonitorPos(monitor, &mx, &my);
        glfwGetWindowSize(g_video.window, &ww, &wh);
        g_video.saved_x = mx + (mode->width - ww) / 2;
        g_video.saved_y = my + (mode->height - wh) / 2;
        g_video.saved_w = ww;
        g_video.saved_h = wh;
    }
    g_video.fullscreen = 0;

    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
    {
        fprintf(stderr, "GLEW init failed\n");
        return 0;
    }
    glGetError(); // GLEW's probe may leave one behind

    programs_create();
    textures_create();
    quad_create();

    // The textures were sized from the same g_canvas_width and g_canvas_height, so buffers and
    // textures agree.
    if (!canvas_alloc(g_canvas_width, g_canvas_height, ""))
        return 0;
    console_print("Allocating frame buffers (%dx%d 4:3):\n", g_canvas_width, g_canvas_height);
    console_print("Depth Buffer allocated...\n");

    // s_once is static, so these tables are built once even if vga_start runs again after
    // vga_release_window.
    if (!s_once)
    {
        span_init_table();
        build_dither_rows();
        s_once = 1;
    }
    console_print("OOW Recip Buffer allocated...\n");

    int fw = 0, fh = 0;
    glfwGetFramebufferSize(g_video.window, &fw, &fh);
    platfrm_layout_viewport(fw, fh);
    glfwSetInputMode(g_video.window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
    io_fill_key_map();
    io_install_callbacks(g_video.window);
    pad_init();

    // Starts with no warp, both masks at 1, no shift, and zero scan weight and smear, in the field
    // order set_params reads.
    PresentParams neutral = {{0.0f, 0.0f}, 1.0f, 1.0f, {0.0f, 0.0f}, 0.0f, 0.0f};
    g_video.params = neutral;

    // Starts the upscaler at quality 0 with sharpness 0.8.
    vfsr_init(g_canvas_width, g_canvas_height, 0, 0.8f);
    console_print("VGA Init completed (%dx%d 4:3)...\n", g_canvas_width, g_canvas_height);
    return 1;
}

// Any start-up failure ends the process with status 1.
void vga_init(void)
{
    if (!vga_start())
        exit(1);
}

// ---- presentation ------------------------------------------------------------------------

static void set_params(const int32_t* loc_res_first)
{
    const PresentParams* p = &g_video.params;
    glUniform2f(loc_res_first[0], (float)g_canvas_width, (float)g_canvas_height);
    glUniform2f(loc_res_first[1], p->warp[0], p->warp[1]);
    glUniform1f(loc_res_first[2], p->mask_dark);
    glUniform1f(loc_res_first[3], p->mask_light);
    glUniform2f(loc_res_first[4], p->aberr_shift[0], p->aberr_shift[1]);
    glUniform1f(loc_res_first[5], p->scan_weight);
    glUniform1f(loc_res_first[6], p->smear);
}

// Rebuilds the bound colour texture when the palette copy differs from the
// one it was built from. The copy is compared rather than flagged, because
// anything may write g_video.palette (the loader, fades, tests).
static void colours_refresh(void)
{
    if (g_video.colour_valid &&
        memcmp(g_video.colour_source, g_video.palette, sizeof(g_video.palette)) == 0)
        return;
    uint8_t table[256 * 4];
    // Uploads into whatever 1D texture is bound, which is why vga_flip binds the colour texture on
    // unit 1 before calling this.
    vga_build_colour_table(g_video.palette, table);
    glTexSubImage1D(GL_TEXTURE_1D, 0, 0, 256, GL_RGBA, GL_UNSIGNED_BYTE, table);
    memcpy(g_video.colour_source, g_video.palette, sizeof(g_video.palette));
    g_video.colour_valid = 1;
}

// Takes one of three paths. The direct path (palette mode, not present_full, neutral params) looks
// indices up in the 1D colour texture. The palette path sends the float palette and effect params
// with the index texture. The RGBA path uploads g_rgba_buffer. A null pixels uploads g_canvas in
// the first two paths and the RGBA buffer unchanged in the third.
void vga_flip(const uint8_t* pixels)
{
    if (!g_video.window)
        return;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(g_video.vp_x, g_video.vp_y, g_video.vp_w, g_video.vp_h);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    if (!g_video.rgba_present && !g_video.present_full && vga_params_neutral(&g_video.params))
    {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_1D, g_video.colour_texture);
        colours_refresh();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, g_video.index_texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, g_canvas_width, g_canvas_height, GL_RED,
                        GL_UNSIGNED_BYTE, pixels ? pixels : g_canvas);
        glUseProgram(g_video.direct_program);
        glUniform1i(g_video.direct_loc[DL_INDEX], 0);
        glUniform1i(g_video.direct_loc[DL_COLOURS], 1);
    }
    else if (!g_video.rgba_present)
    {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, g_video.index_texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, g_canvas_width, g_canvas_height, GL_RED,
                        GL_UNSIGNED_BYTE, pixels ? pixels : g_canvas);
        glUseProgram(g_video.pal_program);
        glUniform1i(g_video.pal_loc[PL_INDEX], 0);
        glUniform3fv(g_video.pal_loc[PL_PAL], 256, g_video.palette);
        set_params(&g_video.pal_loc[PL_RES]);
    }
    else
    {
        if (pixels)
        {
            size_t n = (size_t)g_canvas_width * g_canvas_height;
            uint8_t* out = (uint8_t*)g_rgba_buffer;
            for (size_t i = 0; i < n; i++)
            {
                uint8_t k = pixels[i];
                // Index 0 is skipped, leaving the RGBA buffer's existing value for that pixel in
                // place.
                if (!k)
                    continue;
                // The 6-bit palette, widened with integer division.
                out[i * 4 + 0] = (uint8_t)(g_palette.rgb[k][0] * 255 / 63);
                out[i * 4 + 1] = (uint8_t)(g_palette.rgb[k][1] * 255 / 63);
                out[i * 4 + 2] = (uint8_t)(g_palette.rgb[k][2] * 255 / 63);
                out[i * 4 + 3] = 255;
            }
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, g_video.rgba_texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, g_canvas_width, g_canvas_height, GL_RGBA,
                        GL_UNSIGNED_BYTE, g_rgba_buffer);
        glUseProgram(g_video.rgba_program);
        glUniform1i(g_video.rgba_loc[RL_RGBA], 0);
        // The overlay and CRT switches of the RGBA program are turned off on every frame here.
        glUniform1i(g_video.rgba_loc[RL_OVERLAY_ENABLED], 0);
        glUniform1i(g_video.rgba_loc[RL_CRT], 0);
        glUniform3fv(g_video.rgba_loc[RL_PAL], 256, g_video.palette);
        set_params(&g_video.rgba_loc[RL_RES]);
    }

    glBindVertexArray(g_video.vertex_array);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glfwSwapBuffers(g_video.window);

    // A close request becomes the quit flags; the GLFW flag is cleared so the window stays open
    // until the program acts on them.
    if (glfwWindowShouldClose(g_video.window))
    {
        g_window_close = 1;
        g_quit_request = 1;
        glfwSetWindowShouldClose(g_video.window, GLFW_FALSE);
    }
}

// Turns the 6-bit palette into 0..1 floats, where 63 gives 1.0. The shader paths and
// colours_refresh only see g_palette changes after this runs.
void vga_palette_to_floats(void)
{
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++)
            g_video.palette[i * 3 + c] = (float)g_palette.rgb[i][c] / 63.0f;
}

// ---- shutdown -----------------------------------------------------------------------------

// The GL objects, the window and GLFW; shared with engine_shutdown.
void vga_release_window(void)
{
    // The buffers are freed even without a window. The GL objects are deleted only while a window,
    // and so its context, exists.
    canvas_free();
    if (g_video.window)
    {
        GLuint t[3] = {g_video.index_texture, g_video.rgba_texture, g_video.colour_texture};
        glDeleteTextures(3, t);
        glDeleteProgram(g_video.pal_program);
        glDeleteProgram(g_video.rgba_program);
        glDeleteProgram(g_video.direct_program);
        glDeleteBuffers(1, &g_video.vertex_buffer);
        glDeleteVertexArrays(1, &g_video.vertex_array);
        glfwDestroyWindow(g_video.window);
    }
    // Handles are zeroed so a later vga_start begins fresh. colour_valid 0 forces the colour
    // texture to be rebuilt, and the emptied title_applied makes the title be set on the next
    // window.
    g_video.index_texture = g_video.rgba_texture = g_video.colour_texture = 0;
    g_video.pal_program = g_video.rgba_program = g_video.direct_program = 0;
    g_video.colour_valid = 0;
    g_video.vertex_buffer = g_video.vertex_array = 0;
    g_video.window = nullptr;
    g_video.title_applied[0] = 0;
    g_video.timer_period = 0;
    glfwTerminate();
}

// The upscaler and mesh slots are released before vga_release_window destroys the window and its
// context.
void vga_shutdown(void)
{
    vfsr_destroy_context();
    vfsr_release_resources();
    dynamic_mesh_slots_free();
    vga_release_window();
}
