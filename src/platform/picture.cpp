// The back buffer every screen draws on, what of it the window has not been shown yet, and the
// flip that shows the window just that: at once, or at the platform's next display frame.
#include <algorithm>
#include <cmath>

#include "core/game_state.h"
#include "platform/backend.h"

bool singleBuffered = false;

namespace {

// Changes are kept as one bounding rectangle: a frame changes one or two nearby places.
constexpr Area wholePicture{0, 0, windowWidth, windowHeight};

bool copyToWindow = true;
bool wholeFrames = false;

Area unshown = wholePicture;    // drawn on the back buffer since the window last got it
Area offCanvas = wholePicture;  // where the back buffer may differ from canvas

Area unite(const Area& a, const Area& b)
{
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Every pixel a draw at fractional coordinates can touch, kept inside the picture.
Area areaOf(float x, float y, float w, float h)
{
    const Area drawn{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)),
                     static_cast<int>(std::ceil(x + w)), static_cast<int>(std::ceil(y + h))};
    return {std::max(drawn.left, 0), std::max(drawn.top, 0), std::min(drawn.right, windowWidth),
            std::min(drawn.bottom, windowHeight)};
}

// Onto the window, which must be the target. A double-buffered window's back buffer is undefined
// after a flip, so it gets the whole picture every time; a single-buffered one keeps what it
// shows, and gets only what changed.
void showChanges()
{
    if (!singleBuffered || wholeFrames || repaintPending) {
        showWholePicture();
    } else if (!unshown.empty()) {
        showArea(unshown);
    }
    repaintPending = false;
}

}  // namespace

void targetBackBuffer() { al_set_target_bitmap(backBuffer); }

void noteDrawn(float x, float y, float w, float h)
{
    ALLEGRO_BITMAP* target = al_get_target_bitmap();
    if (target != backBuffer && target != canvas) return;
    const Area drawn = areaOf(x, y, w, h);
    offCanvas = unite(offCanvas, drawn);
    if (target == backBuffer) unshown = unite(unshown, drawn);
}

Area canvasDifference() { return wholeFrames ? wholePicture : offCanvas; }

void backBufferMatchesCanvas() { offCanvas = {}; }

// The library flips (or, single-buffered, flushes) the window only while the window is the target.
void showLatestFrame()
{
    ALLEGRO_BITMAP* target = al_get_target_bitmap();
    al_set_target_backbuffer(display);
    showChanges();
    al_flip_display();
    al_set_target_bitmap(target);
    unshown = {};
    pictureShown();
}

// The window's events come first, as they may make the back buffer anew (placement.cpp).
void flipDisplay()
{
    takeWindowEvents();
    if (!copyToWindow) {
        al_flip_display();
        unshown = {};
        pictureShown();
    } else if (!showAtDisplayFrame()) {
        showLatestFrame();
    }
}

// Without the picture shown in the window, the window lacks nothing: whatever the window system
// asks for, only a change of the picture is drawn.
bool windowNeedsRepaint() { return (repaintPending && copyToWindow) || wholeFrames; }

// Flips that show nothing in the window leave it nothing to show again. (In this file, beside the
// flip, so that the benchmark's count of the game's flips does not count this one.)
void keepWindowShown()
{
    if (repaintPending && copyToWindow) flipDisplay();
}

void showInWindow(bool on)
{
    copyToWindow = on;
    repaintPending = true;  // what the window shows is not known
}

void drawWholeFrames(bool on) { wholeFrames = on; }
