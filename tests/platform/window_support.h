// window_support.h -- helpers for tests that open a real window.
#pragma once

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
// Xrender names one of its types GlyphSet, as the engine's font does.
#define GlyphSet XRenderGlyphSet
#include <GLFW/glfw3native.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#undef GlyphSet

#include <dlfcn.h>
#include <stdlib.h>
#include <link.h>
#include <stdint.h>
#include <string.h>
#include <vector>

#include "platform/video.h"

// The software GL driver renders with one thread per processor; many window
// tests at once would then starve the timing-sensitive sound tests beside
// them. One thread each is plenty for a 1280 x 960 window.
inline const int g_gl_threads_limited = setenv("LP_NUM_THREADS", "1", 0);

// The GL driver is unloaded when GLFW terminates, and the leak checker
// then cannot name the driver's own leftovers at exit. Pinning the loaded
// driver modules keeps their names for the suppressions.
inline void pin_gl_driver_modules()
{
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void*) -> int
        {
            const char* n = info->dlpi_name;
            if (n && (strstr(n, "_dri.so") || strstr(n, "libGLX_mesa") || strstr(n, "libgallium")))
                dlopen(n, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

struct Frame
{
    int w = 0, h = 0;
    std::vector<uint8_t> rgb; // rows top to bottom
    const uint8_t* at(int x, int y) const
    {
        return &rgb[((size_t)y * w + x) * 3];
    }
};

// Tests share one X server and their windows overlap, so each window is
// kept in its own off-screen pixmap: the picture read back is the window's
// own, whatever lies above it on the screen.
inline void redirect_window()
{
    Display* d = glfwGetX11Display();
    XCompositeRedirectWindow(d, glfwGetX11Window(g_video.window), CompositeRedirectAutomatic);
    XSync(d, False);
}

// Reads the window's picture from the X server, as a screenshot would.
inline Frame read_window()
{
    Frame f;
    glfwGetFramebufferSize(g_video.window, &f.w, &f.h);
    f.rgb.resize((size_t)f.w * f.h * 3);
    Display* d = glfwGetX11Display();
    XSync(d, False);
    Pixmap pm = XCompositeNameWindowPixmap(d, glfwGetX11Window(g_video.window));
    XImage* im = XGetImage(d, pm, 0, 0, (unsigned)f.w, (unsigned)f.h, AllPlanes, ZPixmap);
    XFreePixmap(d, pm);
    if (!im)
        return f;
    for (int y = 0; y < f.h; y++)
        for (int x = 0; x < f.w; x++)
        {
            unsigned long p = XGetPixel(im, x, y);
            uint8_t* o = &f.rgb[((size_t)y * f.w + x) * 3];
            // A pixmap image carries no colour masks: the screen is 24-bit
            // TrueColor, red in the high byte.
            o[0] = (uint8_t)(p >> 16);
            o[1] = (uint8_t)(p >> 8);
            o[2] = (uint8_t)p;
        }
    XDestroyImage(im);
    return f;
}
