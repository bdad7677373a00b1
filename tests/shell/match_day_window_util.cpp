// match_day_window_util.cpp -- see match_day_window_util.h.
#include "match_day_window_util.h"

#include <stdio.h>
#include <stdlib.h>

#include <string>

#define Frame WindowFrame
#include "../platform/window_support.h"
#undef Frame

void window_redirect(void)
{
    redirect_window();
}

int window_xdo(const char* action, const char* key)
{
    char cmd[160];
    // The command is cut to 160 bytes by snprintf; the window id comes from GLFW's X11 window for
    // the game's video window.
    snprintf(cmd, sizeof(cmd), "xdotool %s --window %lu %s", action,
             (unsigned long)glfwGetX11Window(g_video.window), key);
    // The result is 1 only when the shell command exits with status 0.
    const int ok = system(cmd) == 0;
    XSync(glfwGetX11Display(), False);
    return ok;
}

WindowPicture window_read(const char* name)
{
    WindowFrame f = read_window();
    WindowPicture p;
    p.w = f.w;
    p.h = f.h;
    p.rgb = f.rgb;
    const char* dir = getenv("KORVELL_SHOT_DIR");
    // The picture is saved only when the directory is set and the frame has a width; it is written
    // as a binary PPM (P6) with the rgb bytes unchanged.
    if (dir && f.w > 0)
    {
        std::string path = std::string(dir) + "/" + name + ".ppm";
        FILE* out = fopen(path.c_str(), "wb");
        if (out)
        {
            fprintf(out, "P6\n%d %d\n255\n", f.w, f.h);
            fwrite(f.rgb.data(), 1, f.rgb.size(), out);
            fclose(out);
        }
    }
    return p;
}

void window_pin_driver(void)
{
    pin_gl_driver_modules();
}
