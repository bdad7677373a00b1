// The boot progress hook: draw the boot screen on the engine canvas and
// present it at once (the main loop is not running yet).
#include "platform/staging.h"

#include "platform/video.h"

void vga_draw_boot_progress(int percent, const char* status, const char* detail)
{
    if (!g_canvas)
        return;
    boot_screen_draw(g_canvas, g_canvas_width, g_canvas_height, percent, status, detail);
    vga_flip(g_canvas);
}

void boot_progress_callback(int percent, const char* status, const char* detail)
{
    vga_draw_boot_progress(percent, status, detail);
}
