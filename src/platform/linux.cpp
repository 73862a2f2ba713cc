// Linux, under X11: the window asked for and the desktop's scale and room for it, a start without
// ALSA's own complaints, the process's path and messages, and the library's X11 event thread woken
// once a second instead of ten times.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/backend.h"

namespace {

// ALSA explains on standard error, line by line, every sound card it fails to find while the
// library looks for a sound device (eight lines on a machine without one), and OpenAL, which the
// library tries next, adds one of its own; the game says it in one line (app/startup.cpp).
// ALSA's messages are back once the look is over, for whatever goes wrong while sound plays.
// OpenAL reads its log level once, when it is first used; a level the player set is kept.
void ignoreAlsaMessage(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                       const char* /*format*/, ...)
{
}

constexpr const char* openAlLogLevel = "ALSOFT_LOGLEVEL";
constexpr const char* openAlSilent = "0";

// The dots per inch at which a desktop shows its texts at their own size (100 %): a desktop set
// larger says so in the X server's resources, as Xft.dpi (192 at 200 %).
constexpr double ownDpi = 96.0;
constexpr int workAreaFields = 4;  // x, y, width and height of the first desktop's

double scaleOfResources(Display* x)
{
    const char* resources = XResourceManagerString(x);
    if (resources == nullptr) return 1.0;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value{};
    double dpi = ownDpi;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
        dpi = std::strtod(value.addr, nullptr);
    }
    XrmDestroyDatabase(database);
    return dpi > 0 ? dpi / ownDpi : 1.0;
}

// The window manager's work area, the screen less its panels; the whole screen without one.
void workArea(Display* x, DesktopRoom& room)
{
    const int screen = DefaultScreen(x);
    room.width = DisplayWidth(x, screen);
    room.height = DisplayHeight(x, screen);
    const Atom workAreaAtom = XInternAtom(x, "_NET_WORKAREA", True);
    if (workAreaAtom == None) return;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, RootWindow(x, screen), workAreaAtom, 0, workAreaFields, False, XA_CARDINAL, &type,
                           &format, &count, &left, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count >= workAreaFields) {
        const auto* fields = reinterpret_cast<const long*>(data);
        room.width = static_cast<int>(fields[2]);
        room.height = static_cast<int>(fields[3]);
    }
    if (data != nullptr) XFree(data);
}

}  // namespace

DesktopRoom desktopRoom()
{
    DesktopRoom room;
    Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) return room;  // no display: the window will not open either
    room.scale = scaleOfResources(x);
    workArea(x, room);
    XCloseDisplay(x);
    return room;
}

WindowRecipe windowRecipe()
{
    // The library's own renderer, OpenGL, in a single-buffered window where the driver allows.
    return {desktopWindowFlags, 0, 0, true, nullptr};
}

void letEventThreadEndAtExit();  // beside the select() it concerns, below

void prepareWindow() { letEventThreadEndAtExit(); }

bool installAudio()
{
    const bool quietOpenAl = std::getenv(openAlLogLevel) == nullptr;
    if (quietOpenAl) setenv(openAlLogLevel, openAlSilent, 0);
    snd_lib_error_set_handler(ignoreAlsaMessage);
    const bool ready = al_install_audio();
    snd_lib_error_set_handler(nullptr);
    if (quietOpenAl) unsetenv(openAlLogLevel);
    return ready;
}

void useParentConsole() {}

std::string executablePath()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "" : executable.string();
}

void reportStartupFailure(const char* program, const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n", program, why.c_str());
}

// On X11 the library's event thread waits for the X connection with select() and a timeout of a
// tenth of a second, "just for safety", so a game with nothing to do still woke ten times a
// second. That one wait is lengthened to a second: the thread still wakes at once whenever the X
// server sends anything, and the window's events come on that connection, which no other thread
// reads while the game waits. Every other select() of the process goes through unchanged.
// The library's shutdown at exit joins that thread, which would then sit out the rest of its
// second: a handler that runs just before the shutdown wakes it through a pipe of its own, and
// from then on its waits are a millisecond long, so the process ends as soon as the game does.
namespace {

constexpr suseconds_t eventThreadSafetyWake = 100000;  // microseconds, as the library asks
constexpr timeval lengthenedSafetyWake{1, 0};
constexpr timeval closingWake{0, 1000};

std::atomic<int> exitPipeIn{-1};  // the event thread's end of the pipe, once it is made
int exitPipeOut = -1;
std::atomic<bool> exiting{false};

bool waitsOnOneConnection(int nfds, const fd_set* readfds, const fd_set* writefds, const fd_set* exceptfds)
{
    if (readfds == nullptr || writefds != nullptr || exceptfds != nullptr || nfds < 1) return false;
    for (int fd = 0; fd < nfds - 1; ++fd) {
        if (FD_ISSET(fd, readfds)) return false;
    }
    return FD_ISSET(nfds - 1, readfds);
}

void wakeEventThread()
{
    exiting = true;
    const char byte = 0;
    if (write(exitPipeOut, &byte, 1) < 0) {}  // full or closed: the thread is awake anyway
}

}  // namespace

// The library's shutdown was registered with atexit when it was installed, before any window:
// a handler registered now runs before it.
void letEventThreadEndAtExit()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    if (ends[0] >= FD_SETSIZE) {  // select() could not wait on it
        close(ends[0]);
        close(ends[1]);
        return;
    }
    exitPipeOut = ends[1];
    exitPipeIn = ends[0];
    std::atexit(wakeEventThread);
}

extern "C" int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, timeval* timeout)
{
    using Select = int (*)(int, fd_set*, fd_set*, fd_set*, timeval*);
    static const auto next = reinterpret_cast<Select>(dlsym(RTLD_NEXT, "select"));
    if (timeout == nullptr || timeout->tv_sec != 0 || timeout->tv_usec != eventThreadSafetyWake ||
        !waitsOnOneConnection(nfds, readfds, writefds, exceptfds)) {
        return next(nfds, readfds, writefds, exceptfds, timeout);
    }
    const int pipeIn = exitPipeIn;
    if (exiting || pipeIn < 0) {
        *timeout = exiting ? closingWake : lengthenedSafetyWake;
        return next(nfds, readfds, writefds, exceptfds, timeout);
    }
    *timeout = lengthenedSafetyWake;
    FD_SET(pipeIn, readfds);
    int ready = next(std::max(nfds, pipeIn + 1), readfds, writefds, exceptfds, timeout);
    if (ready > 0 && FD_ISSET(pipeIn, readfds)) {
        FD_CLR(pipeIn, readfds);
        --ready;
    }
    return ready;
}
