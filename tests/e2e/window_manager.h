// A window manager on a virtual X server, for the tests that need one: full screen is asked of the
// window manager (_NET_WM_STATE), and without one nothing happens.
#pragma once

#include <sys/types.h>

#include "e2e/x_session.h"

namespace e2e {

// Openbox with its default settings, managing the server's windows from when the object is made
// until it goes (then stopped and waited for).
class WindowManager {
public:
    explicit WindowManager(const XServer& server);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

private:
    // Signals the window manager and waits for it to end, killing it if it will not.
    void stop(int signal);

    pid_t managerPid = -1;
};

}  // namespace e2e
