// The window's side of the picture: where the 800 x 600 picture lies in the window, the art scale
// that suits its size there, how the back buffer is scaled there (not at all where it fits pixel
// for pixel, crisp at whole multiples, smooth in between), whether the window still shows it, and
// the mouse mapped back from window pixels to picture pixels.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "core/game_state.h"
#include "gfx/atlas.h"
#include "platform/backend.h"

bool repaintPending = true;

namespace {

// How the picture is sampled when it is shown scaled: smoothly between the whole multiples.
constexpr int smoothScaling = ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR;

PicturePlacement placement{0, 0, windowWidth, windowHeight};
bool followingWindow = false;  // the pictures are made, and follow the window's scale

// The back buffer's size: the picture's, artScale times.
int bufferWidth() { return windowWidth * artScale; }
int bufferHeight() { return windowHeight * artScale; }

bool scaledByWholeMultiple() { return placement.width % bufferWidth() == 0 && placement.height % bufferHeight() == 0; }
bool shrunk() { return placement.width < bufferWidth() || placement.height < bufferHeight(); }

// Crisp at whole multiples; smooth in between, but where the platform averages a shrunk picture
// itself from the back buffer's nearest pixels.
int filterForPlacement()
{
    return scaledByWholeMultiple() || (shrunk() && averagesWhenShrinking()) ? 0 : smoothScaling;
}

// A back buffer of the size and filter the placement asks for, made with the new-bitmap
// parameters of the old one.
ALLEGRO_BITMAP* createBackBuffer(int flags)
{
    ALLEGRO_STATE state;
    al_store_state(&state, ALLEGRO_STATE_NEW_BITMAP_PARAMETERS);
    al_set_new_bitmap_flags((flags & ~smoothScaling) | filterForPlacement());
    ALLEGRO_BITMAP* const created = al_create_bitmap(bufferWidth(), bufferHeight());
    al_restore_state(&state);
    return created;
}

// The back buffer replaced by another, which stays the drawing target if the old one was.
void replaceBackBuffer(ALLEGRO_BITMAP* replacement)
{
    ALLEGRO_BITMAP* const old = backBuffer;
    ALLEGRO_BITMAP* const target = al_get_target_bitmap();
    backBuffer = replacement;
    al_set_target_bitmap(target == old ? backBuffer : target);
    al_destroy_bitmap(old);
}

// A bitmap's filter is fixed when it is made, so a back buffer whose filter no longer suits the
// picture's scale is made again with the right one, holding the same picture.
void matchFilterToScale()
{
    const int flags = al_get_bitmap_flags(backBuffer);
    if ((flags & smoothScaling) == filterForPlacement()) return;
    ALLEGRO_BITMAP* const copy = createBackBuffer(flags);
    ALLEGRO_BITMAP* const target = al_get_target_bitmap();
    ALLEGRO_STATE state;
    al_store_state(&state, ALLEGRO_STATE_BLENDER);
    al_set_target_bitmap(copy);
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);  // a copy, pixel for pixel
    al_draw_bitmap(backBuffer, 0, 0, 0);
    al_restore_state(&state);
    al_set_target_bitmap(target);
    replaceBackBuffer(copy);
}

// Along one axis, how many times its own size the picture is shown, rounded up.
int timesLarger(int shown, int own) { return (shown + own - 1) / own; }

// Window pixels per picture pixel as the picture is drawn: its size in the window over its own.
// Rounding that size to whole pixels makes the two differ a little between the whole multiples.
float scaleAcross() { return static_cast<float>(placement.width) / windowWidth; }
float scaleDown() { return static_cast<float>(placement.height) / windowHeight; }

// Along one axis, the picture pixel under the centre of a window pixel: the one nearest-pixel
// drawing shows there, and the one that weighs most in a smooth scale.
int picturePixel(int windowPixel, int pictureStart, float scale)
{
    constexpr float pixelCentre = 0.5f;
    return static_cast<int>(std::floor((static_cast<float>(windowPixel - pictureStart) + pixelCentre) / scale));
}

bool pictureFillsWindow()
{
    return placement.x == 0 && placement.y == 0 && placement.width == al_get_display_width(display) &&
           placement.height == al_get_display_height(display);
}

// The back buffer onto the display, which must be the target, at the picture's place and scale:
// pixel for pixel where it fits, crisp pixels at whole multiples, smooth ones in between (its
// filter, matchFilterToScale).
void drawPicture()
{
    if (placement.width == bufferWidth() && placement.height == bufferHeight()) {
        al_draw_bitmap(backBuffer, static_cast<float>(placement.x), static_cast<float>(placement.y), 0);
        return;
    }
    if (shrunk() && showShrunkAveraged(static_cast<float>(placement.x), static_cast<float>(placement.y),
                                       static_cast<float>(placement.width), static_cast<float>(placement.height))) {
        return;
    }
    al_draw_scaled_bitmap(backBuffer, 0, 0, static_cast<float>(bufferWidth()), static_cast<float>(bufferHeight()),
                          static_cast<float>(placement.x), static_cast<float>(placement.y),
                          static_cast<float>(placement.width), static_cast<float>(placement.height), 0);
}

}  // namespace

// The largest size with the picture's own shape that fits the window, centred; never less than a
// pixel.
void placePicture()
{
    const int w = al_get_display_width(display);
    const int h = al_get_display_height(display);
    const float scale = std::min(static_cast<float>(w) / windowWidth, static_cast<float>(h) / windowHeight);
    const int width = std::max(1, static_cast<int>(std::lround(windowWidth * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(windowHeight * scale)));
    placement = {(w - width) / 2, (h - height) / 2, width, height};
    // While the display has lost its pictures, none is made: they are, once it is given them back.
    if (followingWindow && !picturesLost && wantedArtScale() != artScale) remakePictures(wantedArtScale(), false);
    matchFilterToScale();
}

int wantedArtScale()
{
    const int times = std::max(timesLarger(placement.width, windowWidth), timesLarger(placement.height, windowHeight));
    return std::clamp(times, 1, atlas::largestArtScale);
}

void picturesFollowWindow() { followingWindow = true; }

bool picturesLost = false;

void remakeLostPictures()
{
    picturesLost = false;
    if (followingWindow) remakePictures(wantedArtScale(), true);
    matchFilterToScale();
    repaintPending = true;
}

void remakeBackBuffer()
{
    ALLEGRO_BITMAP* const made = createBackBuffer(al_get_bitmap_flags(backBuffer));
    ALLEGRO_BITMAP* const target = al_get_target_bitmap();
    al_set_target_bitmap(made);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    al_set_target_bitmap(target);
    replaceBackBuffer(made);
    repaintPending = true;
}

void showWholePicture()
{
    if (!pictureFillsWindow()) al_clear_to_color(al_map_rgb(0, 0, 0));  // bars beside the picture
    drawPicture();
}

// The whole picture is drawn through a clipping rectangle, so each pixel gets exactly the value a
// whole draw gives it. A smooth scale blends neighbouring pixels, so one more pixel is shown
// around the area.
void showArea(const Area& area)
{
    const int margin = scaledByWholeMultiple() ? 0 : 1;
    const float sx = scaleAcross(), sy = scaleDown();
    const int left = placement.x + static_cast<int>(std::floor(static_cast<float>(area.left - margin) * sx));
    const int top = placement.y + static_cast<int>(std::floor(static_cast<float>(area.top - margin) * sy));
    const int right = placement.x + static_cast<int>(std::ceil(static_cast<float>(area.right + margin) * sx));
    const int bottom = placement.y + static_cast<int>(std::ceil(static_cast<float>(area.bottom + margin) * sy));
    al_set_clipping_rectangle(left, top, right - left, bottom - top);
    drawPicture();
    al_reset_clipping_rectangle();
}

void toPicture(int& x, int& y)
{
    if (placement.x == 0 && placement.y == 0 && placement.width == windowWidth) return;
    x = picturePixel(x, placement.x, scaleAcross());
    y = picturePixel(y, placement.y, scaleDown());
}

PicturePlacement picturePlacement() { return placement; }
