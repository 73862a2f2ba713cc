// Running the real game the way a person does: a virtual X server of its own, the executable in
// its data directory, real input through xdotool and screenshots of its window through Xlib.
// Shared by the end-to-end tests and the benchmark driver.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gfx/atlas.h"

namespace e2e {

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start);
void pause(double seconds);

struct Rgb {
    int r, g, b;
};

// A screenshot of the window, 8 bits per channel; or the game's picture cut from one, drawn at an
// art scale: then every place the recognisers below are given is in picture pixels, that many
// of its pixels each.
struct Image {
    int width = 0;
    int height = 0;
    int scale = 1;
    std::vector<std::uint8_t> rgb;
    Rgb at(int x, int y) const
    {
        const std::uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
        return {p[0], p[1], p[2]};
    }
    bool empty() const { return width == 0; }
    double meanBrightness() const;
    bool operator==(const Image& o) const { return width == o.width && height == o.height && rgb == o.rgb; }
};

// The generated sprite sheet of an art scale as the game loads it (through Allegro, premultiplied
// alpha). The recognisers compare a picture with the sheet of its own scale.
class Sheet {
public:
    explicit Sheet(const std::string& path, int artScale = 1);
    int width() const { return w; }
    int height() const { return h; }
    int scale() const { return k; }
    // r, g, b, a of a sheet pixel.
    const std::uint8_t* at(int x, int y) const { return &rgba[4 * (static_cast<size_t>(y) * w + x)]; }

private:
    int w = 0, h = 0, k = 1;
    std::vector<std::uint8_t> rgba;
};

// How far a shown picture may stray from the sheet's pixels per channel: copies are exact,
// the margin only absorbs rounding of the renderer.
constexpr int pixelTolerance = 2;

// Does the window show the piece at (x, y)? Compares the piece's opaque pixels only, so
// whatever shows through its soft edges does not matter.
bool showsPiece(const Image& shot, const Sheet& sheet, SheetPiece piece, int x, int y);

// Card faces on the table, recognised against the sheet's faces. Faces are the 82 x 120 pieces
// of atlas::cardFaceOf(k); only their opaque pixels within the given width are compared.
int faceAt(const Image& shot, const Sheet& sheet, int x, int y, int visibleWidth = atlas::faceWidth);

struct DealtCard {
    int face = -1;  // card index, -1 when nothing matched
    int x = 0, y = 0;
    int candidates = 0;  // how many faces matched somewhere in the card's range (1 when sure)
};
// The twenty dealt cards, in dealing order. Card k lies at x = 50 + 145 q + 30 m + (0..9),
// y = 100 + 170 r - (0..19) with r = k / 10, q = (k % 10) / 2, m = k % 2; the second card of a
// pair lies over the first, whose left 21 columns always stay visible.
std::vector<DealtCard> recogniseDeal(const Image& shot, const Sheet& sheet);

// How sharp ink on white looks: along every row and column of the rectangles of the image (its
// own pixels), each step from the card's white to the darkest ink next to it, or back, measured
// from where it passes 90 % of the way to where it passes 10 %, interpolated between pixels. The
// median over every such step; 0 when there is none. A step as sharp as the pixels allow takes one to
// two pixels; the same ink shown at three times its pixels takes three to four.
struct Rect {
    int x, y, w, h;
};
double inkEdgeRise(const Image& image, const std::vector<Rect>& rects);

// Grid slot s lies at (160 + 90 (s % 5), 60 + 125 (s / 5)).
int gridSlotX(int slot);
int gridSlotY(int slot);
std::vector<int> recogniseGrid(const Image& shot, const Sheet& sheet);  // face per slot, -1 if none

// A virtual X server of its own, on a free display number, with a black root and no window
// manager; stopped (and waited for) when the object goes. The screen is 1024 x 768 unless a
// larger one is asked for.
class XServer {
public:
    XServer(int screenWidth = 1024, int screenHeight = 768);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& name() const { return displayName; }  // ":N"
    pid_t pid() const { return serverPid; }
    Display* connection() const { return connectionHandle; }
    // Runs xdotool against this server; returns its standard output.
    std::string xdotool(const std::string& arguments) const;
    // The server's resources, as a desktop's settings leave them (xrdb): "Xft.dpi:\t192\n" for
    // a desktop at 200 %.
    void setResources(const std::string& resources) const;

private:
    pid_t serverPid = -1;
    std::string displayName;
    Display* connectionHandle = nullptr;
};

// The game executable, started in a working directory on the given server. Killed (and
// waited for) when the object goes, if it has not ended by itself. A Windows executable (.exe)
// runs under Wine, whose session in the prefix is ended with it.
class GameProcess {
public:
    GameProcess(const XServer& server, const std::string& executable, const std::string& workingDirectory,
                const std::vector<std::string>& extraEnvironment = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t pid() const { return processPid; }
    Clock::time_point startedAt() const { return started; }
    // Finds the game's window through xdotool (search --pid, getwindowgeometry): its id and
    // its position on the screen. Waits for it to appear at the size it opens at: the picture's
    // own unless the desktop is set larger.
    bool findWindow(double timeoutSeconds, int openWidth = 800, int openHeight = 600);
    Window window() const { return windowId; }
    int originX() const { return windowX; }
    int originY() const { return windowY; }
    int width() const { return windowWidth; }
    int height() const { return windowHeight; }

    // Resizes the window as a person dragging its border would (xdotool windowsize); true once the
    // window has that size.
    bool resize(int width, int height);
    // Waits until the window has the given size (a window manager resizes it, say for full
    // screen), then notes where it lies on the screen.
    bool waitForSize(int width, int height, double timeoutSeconds);

    // The window's picture at its size; empty once the window has gone.
    Image screenshot() const;
    // Polls screenshots until the condition holds; returns the picture that met it, or an empty one.
    Image waitFor(const std::function<bool(const Image&)>& condition, double timeoutSeconds) const;
    // Waits until the picture stops changing for `quietSeconds` with something on it.
    Image waitForSteadyPicture(double quietSeconds, double timeoutSeconds) const;

    // Real input through xdotool, at window coordinates. A press lasts `holdSeconds`, past
    // several polls of the game, and the pointer then moves off every control.
    void click(int x, int y, double holdSeconds = 0.15) const;
    // A short click as xdotool sends it (click 1: down and up a millisecond or so apart), and the
    // pointer off every control at once.
    void tapButton(int x, int y) const;
    // A zero-length click: the pointer onto (x, y), the button down and up, and the pointer off
    // every control, sent to the X server in one go (XTest), so that no read of the mouse's state
    // can show the button down or the pointer there.
    void tapButtonAtOnce(int x, int y) const;
    void moveTo(int x, int y) const;
    void pressKey(const std::string& key, double holdSeconds = 0.15) const;
    // Holds the key until the window shows the game's answer (or the window goes, or the time
    // runs out), so the press spans a poll however slowly the game draws; then releases it.
    // Returns whether the answer came.
    bool holdKeyUntil(const std::string& key, const std::function<bool(const Image&)>& answered,
                      double timeoutSeconds) const;
    // A bare tap (xdotool key): down and up at once, likely between two of the game's reads.
    void tapKey(const std::string& key) const;
    // Presses the primary button at (x, y) and holds it at least `leastSeconds` and until the window
    // shows the answer (or the time runs out); then releases it there and moves off every control.
    // Returns whether the answer came.
    bool holdButtonUntil(int x, int y, const std::function<bool(const Image&)>& answered, double leastSeconds,
                         double timeoutSeconds) const;
    // What a window manager sends to the top-level window when its close box is clicked.
    void sendCloseRequest() const;

    bool running();
    // Waits for the process to end; its exit status, or nothing if it did not exit normally
    // (or not within the time).
    std::optional<int> waitForExit(double timeoutSeconds);
    bool exited() const { return reaped; }
    std::string output() const;  // what it wrote to standard output and error

private:
    const XServer& server;
    std::string executable;
    pid_t processPid = -1;
    Clock::time_point started;
    bool reaped = false;
    int status = 0;
    // The position and size of a window (xdotool getwindowgeometry), all zero once it has gone.
    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Geometry geometryOf(const std::string& id) const;

    Window windowId = 0;    // the window that shows the picture
    Window topLevelId = 0;  // the top-level window it lies in (itself, but for Wine's frame)
    int windowX = 0, windowY = 0;
    int windowWidth = 0, windowHeight = 0;
    std::string logPath;
};

// Ends every program of the Wine prefix in the environment, and its server. Wine's desktop process
// stays connected to the X server (or to none) that the prefix's first program had: a game on
// another server needs a session of its own.
void endWineSession();

// Every live child process of this process.
std::vector<pid_t> childProcesses();

// Process CPU time (user + system), in seconds, from /proc/PID/stat; negative when gone.
double processCpuSeconds(pid_t pid);
// A field of /proc/PID/status in kB (e.g. "VmHWM"); negative when missing.
long processStatusKb(pid_t pid, const std::string& field);

}  // namespace e2e
