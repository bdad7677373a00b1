// x_window.cpp -- a window close sent through X.
#include "x_window.h"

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

static Window find_window(Display* d, Window w, const char* title_start)
{
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name)
    {
        bool match = strncmp(name, title_start, strlen(title_start)) == 0;
        XFree(name);
        if (match)
            return w;
    }
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; i++)
        found = find_window(d, children[i], title_start);
    if (children)
        XFree(children);
    return found;
}

unsigned long x_window_find(XWindowSeek* x, const char* title_start)
{
    return find_window(x->display, DefaultRootWindow(x->display), title_start);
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
