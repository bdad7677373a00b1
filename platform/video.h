// video.h -- the window, the canvas and its OpenGL presentation.
//
// Nothing is drawn on the GPU: every picture is an 8-bit canvas of palette
// indexes in main memory. Once a frame vga_flip uploads it as a one-channel
// texture and a fragment program turns the indexes into colours on a quad
// that fills the letterboxed viewport.
#pragma once

#include <stdint.h>

#define MAX_SCREEN_H          2560
#define RESOLUTION_MODE_COUNT 29

// A view of a picture of palette indexes: rows top to bottom, row length =
// width, no padding.
struct Canvas
{
    uint8_t* pixels;
    int32_t width;
    int32_t height;
};

// The engine canvas (320 x 240 at program start). The block is allocated by
// vga_init, resized by platfrm_set_resolution and cleared on every
// (re)allocation.
extern uint8_t* g_canvas;
extern int32_t g_canvas_width;
extern int32_t g_canvas_height;

// Beside the canvas, same size and lifetime: R, G, B, A bytes per pixel
// (written only by the 3D renderer), and 16.16 view depths.
typedef uint32_t* RgbaBuffer; // width x height pixels
typedef int32_t* DepthBuffer; // width x height 16.16 depths
extern RgbaBuffer g_rgba_buffer;
extern DepthBuffer g_depth_buffer;

// The engine canvas as one record.
Canvas vga_canvas(void);

struct ResolutionMode
{
    int32_t width;
    int32_t height;
    const char* label;
    int32_t aspect_w; // informational
    int32_t aspect_h;
};

// Grouped by aspect: 4:3, 16:9, 16:10, 21:9.
extern const ResolutionMode g_resolution_modes[RESOLUTION_MODE_COUNT];

// Presentation parameters shared by both programs. vga_init sets the neutral
// values (no warp, no mask, no aberration, no scanlines, no smear).
struct PresentParams
{
    float warp[2];
    float mask_dark;
    float mask_light;
    float aberr_shift[2];
    float scan_weight;
    float smear;
};

struct GLFWwindow;

struct VideoState
{
    GLFWwindow* window;
    int32_t size_chosen; // the canvas size was set before the window existed
    int32_t fullscreen;
    int32_t saved_x, saved_y; // windowed placement restored after fullscreen
    int32_t saved_w, saved_h;
    int32_t vp_x, vp_y, vp_w, vp_h; // viewport in framebuffer pixels, y from the bottom
    float mouse_scale_x;            // viewport size / canvas size
    float mouse_scale_y;
    char title_base[256];
    char title_applied[256];
    char title[256]; // composed title
    float palette[768];
    uint32_t pal_program;
    uint32_t rgba_program;
    uint32_t direct_program;  // index -> colour table lookup (neutral parameters)
    int32_t pal_loc[9];       // u_pal u_index u_res u_warp u_maskDark u_maskLight u_aberrShift
                              // u_scanWeight u_smear
    int32_t rgba_loc[12];     // u_res u_warp u_maskDark u_maskLight u_aberrShift u_scanWeight
                              // u_smear u_crt_enabled u_overlay u_pal u_overlay_enabled u_rgba
    int32_t direct_loc[2];    // u_index u_colours
    uint32_t index_texture;   // R8
    uint32_t rgba_texture;    // RGBA8
    uint32_t colour_texture;  // 1D RGBA8, 256 entries: the direct program's colour per index
    float colour_source[768]; // the palette the colour texture was built from
    int32_t colour_valid;     // colour_source and the texture are in step
    int32_t present_full;     // 1: the palette program even with neutral parameters
    uint32_t vertex_buffer;
    uint32_t vertex_array;
    int32_t timer_period; // 1 ms timer period requested
    int32_t rgba_present; // dormant RGBA path switch; nothing sets it
    PresentParams params;
};

extern VideoState g_video;

// Sets the canvas size: 1 on success, 0 on failure (the old size and buffers
// are kept). Before the window exists it only records the size.
int platfrm_set_resolution(int width, int height);

// Creates the window and everything the presentation needs; a failure ends
// the program with exit code 1.
void vga_init(void);

// vga_init's steps without the exit: 0 after printing the failure, so the
// engine can release what it started before the program ends.
int vga_start(void);

// Presents one frame: pixels of the canvas size, or null for the engine canvas.
void vga_flip(const uint8_t* pixels);

// Frees what vga_init made. Safe when nothing was made.
void vga_shutdown(void);

// The canvas blocks, the GL objects, the window and GLFW.
void vga_release_window(void);

// Refreshes the palette uniform copy from the 6-bit palette (v / 63).
void vga_palette_to_floats(void);

// 1 when every presentation stage is neutral (the direct program may be used).
int vga_params_neutral(const PresentParams* p);
// The colour the palette program shows with neutral parameters for each of
// the 256 entries of palette (768 floats, 0..1): R, G, B, 255 per entry.
void vga_build_colour_table(const float* palette, uint8_t* rgba);

// Sets the title base (at most 255 characters) and recomposes the title.
void platfrm_set_title_base(const char* base);
// Recomposes the title and applies it to the window when it changed.
void platfrm_update_title(void);

// Steps of the above, open for tests.
void platfrm_layout_viewport(int fb_width, int fb_height);
int platfrm_pick_window_scale(void);
void platfrm_set_window_icon(void);
void platfrm_parse_resolution(void);
uint32_t vga_compile_shader(uint32_t type, const char* source);
// Links the vertex shader with a fragment program compiled from source; a
// failed link is printed like a compile error. The program is returned
// either way.
uint32_t vga_link_program(uint32_t vertex_shader, const char* fragment_source);

// The aspect name logged with a size change: "4:3", "16:9", "16:10", "21:9"
// or "Custom".
const char* platfrm_aspect_name(int width, int height);

// Reads an icon file into RGBA pixels (rows top to bottom). Returns 1 and a
// heap block the caller frees, or 0 when the file is absent or damaged, or
// is no icon file at all (a pipe, a folder, a device, over a megabyte: logged).
int platfrm_load_icon(const char* path, uint8_t** pixels, int* width, int* height);

// Sets the command line platfrm_parse_resolution searches (the game keeps
// its own; without one it is read from /proc/self/cmdline).
void platfrm_set_command_line(const char* line);
