// Starting and stopping the window manager of an end-to-end test.
#include "e2e/window_manager.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace e2e {
namespace {

constexpr double startTimeout = 20.0;
constexpr double stopTimeout = 5.0;

// A window manager that follows the desktop conventions names its check window on the root.
bool managed(Display* dpy)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    // A missing property also returns Success, but with type None and a count of 0, so the status
    // alone proves nothing.
    const int status = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &type, &format,
                                          &count, &after, &data);
    if (data != nullptr) XFree(data);
    return status == Success && type == XA_WINDOW && count == 1;
}

}  // namespace

// Returns only once the root window shows a manager, and throws if openbox ends or takes too long.
// The destructor does not run after a throw, so the child is reaped here first.
WindowManager::WindowManager(const XServer& server)
{
    managerPid = fork();
    if (managerPid == 0) {
        // Survives the exec, so openbox dies with the test even if the destructor never runs.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 1);
        dup2(devnull, 2);
        setenv("DISPLAY", server.name().c_str(), 1);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        // Reached only if the exec failed; the parent's loop then sees the child end.
        _exit(127);
    }
    const auto start = Clock::now();
    while (!managed(server.connection())) {
        // A match here has already reaped the child, so stop() must be skipped for it.
        const bool ended = waitpid(managerPid, nullptr, WNOHANG) == managerPid;
        if (ended || secondsSince(start) > startTimeout) {
            if (!ended) stop(SIGKILL);
            throw std::runtime_error("openbox did not start (scripts/setup.sh installs it)");
        }
        pause(0.02);
    }
}

WindowManager::~WindowManager() { stop(SIGTERM); }

void WindowManager::stop(int signal)
{
    kill(managerPid, signal);
    const auto start = Clock::now();
    // Zero means still running; the call that returns the pid also reaps it.
    while (waitpid(managerPid, nullptr, WNOHANG) == 0) {
        if (secondsSince(start) > stopTimeout) {
            kill(managerPid, SIGKILL);
            waitpid(managerPid, nullptr, 0);
            return;
        }
        pause(0.01);
    }
}

}  // namespace e2e
