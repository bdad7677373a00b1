// video_canvas.cpp -- the canvas globals, the resolution table and the
// viewport layout; none of it needs a window.
#include "platform/video.h"

#include <stdlib.h>

// The canvas block and its two companion buffers start null until vga_init allocates them; the
// size fields hold the startup size even before any block exists.
uint8_t* g_canvas = nullptr;
int32_t g_canvas_width = 320;
int32_t g_canvas_height = 240;
RgbaBuffer g_rgba_buffer = nullptr;
DepthBuffer g_depth_buffer = nullptr;

// Zero-initialised, so every GL handle, flag and placement field reads 0 until vga_init or the
// layout code fills it.
VideoState g_video = {};

// 29 entries, matching RESOLUTION_MODE_COUNT; a shorter list would still compile and leave the
// trailing entries zeroed, with null labels.
const ResolutionMode g_resolution_modes[RESOLUTION_MODE_COUNT] = {
    {320, 240, "320x240 (QVGA / Mode X 4:3)", 4, 3},
    {640, 480, "640x480 (VGA 4:3)", 4, 3},
    {800, 600, "800x600 (SVGA 4:3)", 4, 3},
    {960, 720, "960x720 (HD 4:3)", 4, 3},
    {1024, 768, "1024x768 (XGA 4:3)", 4, 3},
    {1152, 864, "1152x864 (XGA+ 4:3)", 4, 3},
    {1280, 960, "1280x960 (Quad VGA 4:3)", 4, 3},
    {1400, 1050, "1400x1050 (SXGA+ 4:3)", 4, 3},
    {1600, 1200, "1600x1200 (UXGA 4:3)", 4, 3},
    {1920, 1440, "1920x1440 (4:3)", 4, 3},
    {2048, 1536, "2048x1536 (QXGA 4:3)", 4, 3},
    {426, 240, "426x240 (Wide Mode X 16:9)", 16, 9},
    {640, 360, "640x360 (nHD 16:9)", 16, 9},
    {854, 480, "854x480 (FWVGA 16:9)", 16, 9},
    {960, 540, "960x540 (qHD 16:9)", 16, 9},
    {1280, 720, "1280x720 (HD 16:9)", 16, 9},
    {1366, 768, "1366x768 (WXGA 16:9)", 16, 9},
    {1600, 900, "1600x900 (HD+ 16:9)", 16, 9},
    {1920, 1080, "1920x1080 (FHD 16:9)", 16, 9},
    {2560, 1440, "2560x1440 (QHD 16:9)", 16, 9},
    {320, 200, "320x200 (Mode 13h 16:10)", 16, 10},
    {640, 400, "640x400 (16:10)", 16, 10},
    {960, 600, "960x600 (16:10)", 16, 10},
    {1280, 800, "1280x800 (WXGA 16:10)", 16, 10},
    {1440, 900, "1440x900 (WXGA+ 16:10)", 16, 10},
    {1680, 1050, "1680x1050 (WSXGA+ 16:10)", 16, 10},
    {1920, 1200, "1920x1200 (WUXGA 16:10)", 16, 10},
    {2560, 1080, "2560x1080 (UW-FHD 21:9)", 21, 9},
    {3440, 1440, "3440x1440 (UW-QHD 21:9)", 21, 9},
};

Canvas vga_canvas(void)
{
    Canvas c;
    c.pixels = g_canvas;
    c.width = g_canvas_width;
    c.height = g_canvas_height;
    return c;
}

// Compares cross-multiplied integers with a small tolerance, checked in this order; the first
// match wins. For example, 320 x 200 gives 10*320 - 16*200 = 0, so it is named "16:10".
const char* platfrm_aspect_name(int w, int h)
{
    if (abs(3 * w - 4 * h) <= 1)
        return "4:3";
    if (abs(9 * w - 16 * h) <= 4)
        return "16:9";
    if (abs(10 * w - 16 * h) <= 2)
        return "16:10";
    if (abs(9 * w - 21 * h) <= 10)
        return "21:9";
    return "Custom";
}

// Letterbox or pillarbox the canvas into the framebuffer. The aspect is a
// float, but the division by it is carried out in double: a 640 x 480
// framebuffer then gets 479 rows, as the engine always has.
void platfrm_layout_viewport(int fw, int fh)
{
    float a = (float)g_canvas_width / (float)g_canvas_height;
    // A framebuffer wider than the canvas aspect is pillarboxed. For example, a 320 x 240 canvas
    // in 1920 x 1080 gives vp_h 1080, vp_w (int)(1080 * 1.3333334) = 1440 and vp_x 240. fh <= 0
    // falls through to the letterbox branch.
    if (fh > 0 && (float)fw / (float)fh > a)
    {
        g_video.vp_h = fh;
        g_video.vp_w = (int)((float)fh * a);
        g_video.vp_x = (fw - g_video.vp_w) / 2;
        g_video.vp_y = 0;
    }
    else
    {
        g_video.vp_w = fw;
        // A zero-width canvas makes a zero, so the guard keeps the framebuffer height instead of
        // dividing by it.
        g_video.vp_h = a <= 0.0f ? fh : (int)((double)fw / (double)a);
        g_video.vp_x = 0;
        g_video.vp_y = (fh - g_video.vp_h) / 2;
    }
    // The scales are viewport pixels per canvas pixel (1440 / 320 = 4.5 above); an empty viewport,
    // as in a 0 x 0 framebuffer, falls back to 1 rather than 0.
    if (g_video.vp_w > 0 && g_canvas_width > 0)
        g_video.mouse_scale_x = (float)g_video.vp_w / (float)g_canvas_width;
    else
        g_video.mouse_scale_x = 1.0f;
    if (g_video.vp_h > 0 && g_canvas_height > 0)
        g_video.mouse_scale_y = (float)g_video.vp_h / (float)g_canvas_height;
    else
        g_video.mouse_scale_y = 1.0f;
}
