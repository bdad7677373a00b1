// window_support.h -- helpers for tests that open a real window.
#pragma once

#include <dlfcn.h>
#include <link.h>
#include <string.h>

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
