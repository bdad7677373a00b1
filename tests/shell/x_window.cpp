// x_window.cpp -- a window close sent through X.
#include "x_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <string.h>

// XWindowSeek holds only the Display connection. x_window_open makes it, every other call goes
// through it, and x_window_done closes the connection and deletes the struct.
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
    // The handler is set for the whole process before the display opens. A request on a window
    // that has already gone then returns 0 here, instead of running Xlib's default handler, which
    // exits.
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
    // With only_if_exists True, the call gives None when no client has made the atom. No atom is
    // created then, and pid stays 0.
    Atom prop = XInternAtom(d, "_NET_WM_PID", True);
    if (prop != None &&
        XGetWindowProperty(d, w, prop, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data)
    {
        // Xlib hands format-32 property data back as an array of long. The value is therefore read
        // as unsigned long, whatever the width of long.
        if (items == 1 && format == 32)
            pid = *(unsigned long*)data;
        XFree(data);
    }
    return pid;
}

// Depth-first search from w. A window counts only when its title starts with title_start and its
// _NET_WM_PID equals pid. A title match with another pid falls through to its children, which are
// searched in the order XQueryTree gives them.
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
    // A failed query ends this branch with 0 rather than aborting the whole search.
    if (!XQueryTree(d, w, &root, &parent, &children, &n))
        return 0;
    Window found = 0;
    // The loop stops at the first child subtree that yields a window, so only one match is ever
    // returned.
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
    // The message is the one a window manager sends to close a window: WM_PROTOCOLS, with
    // WM_DELETE_WINDOW in the first data word.
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(x->display, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(x->display, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    // An empty event mask sends the event to the client that created the window. XFlush pushes it
    // out without waiting for any reply.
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

int x_window_picture(XWindowSeek* x, unsigned long window, int* width, int* height,
                     std::vector<uint8_t>* rgb)
{
    Display* d = x->display;
    XWindowAttributes a;
    // Only a viewable window is read. A failed lookup or an unmapped window returns 0 and leaves
    // width, height and rgb unchanged.
    if (!XGetWindowAttributes(d, window, &a) || a.map_state != IsViewable)
        return 0;
    // Redirection keeps the window's contents in an off-screen pixmap. XSync waits until the
    // redirect has taken effect before the pixmap is named.
    XCompositeRedirectWindow(d, window, CompositeRedirectAutomatic);
    XSync(d, False);
    Pixmap pm = XCompositeNameWindowPixmap(d, window);
    // The pixmap is freed right after the read, because the XImage holds its own pixels.
    XImage* im = XGetImage(d, pm, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    XFreePixmap(d, pm);
    if (!im)
        return 0;
    *width = a.width;
    *height = a.height;
    // Three bytes per pixel, row by row, which is the layout Picture::at indexes.
    rgb->resize((size_t)a.width * a.height * 3);
    for (int y = 0; y < a.height; y++)
        for (int x0 = 0; x0 < a.width; x0++)
        {
            // The screen is 24-bit TrueColor, red in the high byte.
            const unsigned long p = XGetPixel(im, x0, y);
            uint8_t* o = &(*rgb)[((size_t)y * a.width + x0) * 3];
            o[0] = (uint8_t)(p >> 16);
            o[1] = (uint8_t)(p >> 8);
            o[2] = (uint8_t)p;
        }
    XDestroyImage(im);
    return 1;
}
