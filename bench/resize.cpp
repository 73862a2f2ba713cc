// A resize watched from outside, as a person sees it: the window resized through the X server,
// then a region of the picture read back from the window every few milliseconds until it shows
// the picture expected there, so that what counts is the picture shown, not what the game says it
// did.
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "bench.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Fine enough against remakes of a tenth of a second and more, and light enough that reading the
// window takes little from the game on a machine of two cores.
constexpr double readEvery = 0.01;
// A waiting screen changes nothing by itself, but a remake on a loaded machine has taken more than
// a second, the window showing what it held meanwhile: a picture counts as kept after this long.
constexpr double stillFor = 4.0;
constexpr double longestWatch = 60.0;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

struct Area {
    int left, top, width, height;
};

Area areaIn(const WindowSize& size, const PictureRect& region)
{
    const double k = size.scale();
    return {static_cast<int>(region.x * k), static_cast<int>(region.y * k), static_cast<int>(region.width * k),
            static_cast<int>(region.height * k)};
}

// The area's pixels as the window shows them now; empty while the window does not cover it.
RegionPicture readArea(Display* x, Window window, const Area& area)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, window, &attributes) || attributes.width < area.left + area.width ||
        attributes.height < area.top + area.height) {
        return {};
    }
    XImage* image = XGetImage(x, window, area.left, area.top, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    RegionPicture pixels(image->data, image->data + static_cast<size_t>(image->bytes_per_line) * area.height);
    XDestroyImage(image);
    return pixels;
}

// Newly uncovered parts of a window show one colour (the server's black) until the game draws.
bool oneColour(const RegionPicture& picture)
{
    constexpr size_t pixelBytes = 4;
    for (size_t i = pixelBytes; i + pixelBytes <= picture.size(); i += pixelBytes) {
        if (!std::equal(picture.begin(), picture.begin() + pixelBytes, picture.begin() + static_cast<long>(i))) {
            return false;
        }
    }
    return true;
}

Clock::time_point resize(Display* x, Window window, const WindowSize& to)
{
    const Clock::time_point asked = Clock::now();
    XResizeWindow(x, window, static_cast<unsigned>(to.width), static_cast<unsigned>(to.height));
    XSync(x, False);
    return asked;
}

}  // namespace

RegionPicture steadyRegion(Display* x, Window window, const WindowSize& size, const PictureRect& region)
{
    const Area area = areaIn(size, region);
    const Clock::time_point start = Clock::now();
    RegionPicture last;
    Clock::time_point lastChange = start;
    for (;;) {
        RegionPicture now = readArea(x, window, area);
        const Clock::time_point readAt = Clock::now();
        if (now.empty() || oneColour(now)) {
            last.clear();
        } else if (now != last) {
            last = std::move(now);
            lastChange = readAt;
        }
        if (!last.empty() && secondsBetween(lastChange, readAt) >= stillFor) return last;
        if (secondsBetween(start, readAt) >= longestWatch) return {};
        std::this_thread::sleep_for(std::chrono::duration<double>(readEvery));
    }
}

double resizeUntilShown(Display* x, Window window, const WindowSize& to, const PictureRect& region,
                        const RegionPicture& expected)
{
    const Area area = areaIn(to, region);
    const Clock::time_point asked = resize(x, window, to);
    for (;;) {
        const RegionPicture now = readArea(x, window, area);
        const Clock::time_point readAt = Clock::now();
        if (now == expected) return secondsBetween(asked, readAt);
        if (secondsBetween(asked, readAt) >= longestWatch) return -1;
        std::this_thread::sleep_for(std::chrono::duration<double>(readEvery));
    }
}

RegionPicture resizeUntilSteady(Display* x, Window window, const WindowSize& to, const PictureRect& region)
{
    resize(x, window, to);
    return steadyRegion(x, window, to, region);
}

}  // namespace bench
