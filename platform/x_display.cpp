// The X display connection: what happens when the server goes away or refuses a request.
#include "platform/platform.h"

#include <X11/Xlib.h>
#include <cstdio>
#include <unistd.h>

static void (*display_lost)() = nullptr;
static void (*display_error)(const char *text) = nullptr;

// Xlib ends the process itself when this returns, so it never does.
static int on_io_error(Display *) {
    if (display_lost) {
        display_lost();
    }
    _exit(1);
}

// A refused request is not the end of the game: it is reported, and the game goes on.
static int on_protocol_error(Display *display, XErrorEvent *event) {
    if (display_error) {
        char what[160];
        XGetErrorText(display, event->error_code, what, sizeof(what));
        char text[256];
        snprintf(text, sizeof(text), "%s (request %d.%d, resource 0x%lx)", what, event->request_code,
                 event->minor_code, (unsigned long)event->resourceid);
        display_error(text);
    }
    return 0;
}

void platform_watch_display(void (*lost)(), void (*error)(const char *text)) {
    display_lost = lost;
    display_error = error;
    XSetIOErrorHandler(on_io_error);
    XSetErrorHandler(on_protocol_error);
}
