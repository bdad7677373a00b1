// x_window.cpp -- a window close sent through X.
#include "x_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <string.h>

struct XWindowSeek
{
    Display* display;
};

// A window may go away between finding and closing it (the program may
// make a trial window first): ignore such errors instead of exiting.
static int ignore_x_error(Display*, XErrorEvent*)
{
    return 0;
}

XWindowSeek* x_window_open(void)
{
    XSetErrorHandler(ignore_x_error);
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return nullptr;
    XWindowSeek* x = new XWindowSeek;
    x->display = d;
    return x;
}

// The process that made the window, from _NET_WM_PID; 0 when not set.
static unsigned long window_pid(Display* d, Window w)
{
    Atom type;
    int format;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long pid = 0;
    Atom prop = XInternAtom(d, "_NET_WM_PID", True);
    if (prop != None &&
        XGetWindowProperty(d, w, prop, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data)
    {
        if (items == 1 && format == 32)
            pid = *(unsigned long*)data;
        XFree(data);
    }
    return pid;
}

static Window find_window(Display* d, Window w, const char* title_start, unsigned long pid)
{
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name)
    {
        bool match = strncmp(name, title_start, strlen(title_start)) == 0;
        XFree(name);
        if (match && window_pid(d, w) == pid)
            return w;
    }
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; i++)
        found = find_window(d, children[i], title_start, pid);
    if (children)
        XFree(children);
    return found;
}

unsigned long x_window_find(XWindowSeek* x, const char* title_start, unsigned long pid)
{
    return find_window(x->display, DefaultRootWindow(x->display), title_start, pid);
}

void x_window_close(XWindowSeek* x, unsigned long window)
{
    XEvent ev;
    memset(&ev, 0, sizeof(ev));
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(x->display, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(x->display, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(x->display, window, False, NoEventMask, &ev);
    XFlush(x->display);
}

void x_window_done(XWindowSeek* x)
{
    if (!x)
        return;
    XCloseDisplay(x->display);
    delete x;
}
