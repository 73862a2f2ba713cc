// The window and the back buffer, what of the picture each flip shows and where it lies in the
// window, the paced rest, the window's events and the mouse, and the one place that plays samples.
#include "core/platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros of windows.h
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <allegro5/allegro_native_dialog.h>
#endif

#include "core/game_state.h"

#ifdef __EMSCRIPTEN__
// The page's side (web/game_library.js). The two that wait put the game's stack aside and give
// the page its turn.
extern "C" {
void game_wait_for_page(double milliseconds);  // until the player does something, or the time is up (< 0: no end)
void game_yield_to_page(double milliseconds);  // a timer of that length, or (0) the briefest turn
void game_offer_another_game();                // the end panel, until "Zagraj jeszcze raz"
void game_sound_output(int on);                // the audio context resumed or suspended
void game_report_startup(double fraction);     // start-up this far (1: the first picture is shown)
void game_note_rest(double seconds);           // a rest asked for, for the benchmark (bench/web.js)
int game_press_came_from_touch();              // the pointer's latest move or press was a touch's
}
#endif

namespace {

// A rectangle of the picture in whole pixels, right and bottom exclusive; empty when it has no
// pixel. Changes are kept as one bounding rectangle: a frame changes one or two nearby places.
struct Area {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};
constexpr Area wholePicture{0, 0, windowWidth, windowHeight};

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

bool operator==(const Area& a, const Area& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Flips must not wait for the monitor's refresh: every animation is paced by its rests alone.
constexpr int vsyncOff = 2;
#ifdef __EMSCRIPTEN__
// The page scales the canvas to the browser's window itself (with CSS, crisp at whole multiples)
// and maps the pointer back: the game's picture stays 800 x 600 pixels.
constexpr int windowFlags = ALLEGRO_GENERATE_EXPOSE_EVENTS;
#else
constexpr int windowFlags = ALLEGRO_RESIZABLE | ALLEGRO_GENERATE_EXPOSE_EVENTS;
#endif
// How the picture is sampled when it is shown scaled: smoothly between the whole multiples.
constexpr int smoothScaling = ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR;

#ifdef _WIN32
// Windows draws with OpenGL, as elsewhere, in a double-buffered window where every flip presents
// the whole picture: drivers under desktop composition mishandle single-buffered windows. Where
// no OpenGL display can be had (no vendor driver, say), the library's Direct3D draws instead.
constexpr bool singleBufferByDefault = false;
constexpr int preferredRenderer = ALLEGRO_OPENGL;
constexpr int fallbackRenderer = ALLEGRO_DIRECT3D_INTERNAL;  // ALLEGRO_DIRECT3D, without Direct3D's headers
constexpr const char* windowTitle = "Magiczne Pary";
#else
constexpr bool singleBufferByDefault = true;
constexpr int preferredRenderer = 0;  // the library's own, OpenGL
constexpr int fallbackRenderer = 0;
#endif

constexpr double maxLateness = 0.1;  // seconds behind the due time before pacing starts afresh

#ifdef __EMSCRIPTEN__
// The browser's timers never fire sooner than about 4 ms after they are set, however short the
// rest asked for: rests shorter than that are pooled, and the game yields with a timer only once
// it is a whole timer step ahead of its due time. It still yields, as briefly as it can, at least
// once per display frame, as nothing drawn reaches the screen while it runs.
constexpr double pageTimerStep = 0.004;
// The library's hint (SDL_HINT_EMSCRIPTEN_ASYNCIFY, read from the environment) for a yield to the
// page at every flip.
constexpr const char* sdlYieldOnFlip = "SDL_EMSCRIPTEN_ASYNCIFY";
constexpr double displayFrame = 1.0 / 60.0;
constexpr double millisecondsPerSecond = 1000.0;
double lastYield = 0.0;  // al_get_time when the page last had its turn
bool firstPictureShown = false;
#endif

bool singleBufferWanted = singleBufferByDefault;
bool singleBuffered = false;
bool copyToWindow = true;
bool wholeFrames = false;

Area changedSinceFlip = wholePicture;  // drawn on the back buffer since the last flip
Area offCanvas = wholePicture;         // where the back buffer may differ from canvas
bool repaintPending = true;            // the window lacks the picture: show it whole
PicturePlacement placement{0, 0, windowWidth, windowHeight};

bool pacing = false;
double dueTime = 0.0;

EventsSeen eventsSeen;            // since the last takeEventsSeen
bool eventTakenSinceRead = false;  // an event left the queue after the last readMouse

// The sound output lives while a sample may sound: a wait closes it once the last one has ended,
// so that the sound server has nothing to play, and playOnce opens it again. The margin covers
// what the output still holds when the mixer is done.
constexpr double outputTail = 0.25;
double soundEnds = 0.0;       // al_get_time when the last sample played so far has been heard whole
bool soundOutputOff = false;  // a wait closed it

// A sound server may take a while before it plays a stream that has just been opened (a second
// and more where its sink had nothing to play), and meanwhile the library's mixer does not move:
// the samples asked for stay on their reserved instances unheard. So a wait opens the output as
// soon as the player acts (a person moves to a button before clicking it) and keeps it that long
// for the sound the action may bring; and each sample is kept by its id until it should have been
// heard whole, so that one still unplayed a little after that (far longer than the mixer, which
// runs ahead of what is heard, ever holds one in a running output) gives its instance up instead
// of refusing a sample asked for now and then sounding late, out of time with the picture.
#ifndef __EMSCRIPTEN__
constexpr double readyAfterAction = 1.0;
#endif
constexpr double overdueMargin = 0.1;
bool playerActed = false;  // an input event was taken since the last wait
double actedAt = 0.0;
struct KeptSample {
    ALLEGRO_SAMPLE_ID id;
    double endsAt;  // al_get_time when it would have been played whole, begun at once
};
std::vector<KeptSample> keptSamples;

void createBackBuffer()
{
    backBuffer = al_create_bitmap(windowWidth, windowHeight);
    al_set_target_bitmap(backBuffer);
    al_clear_to_color(al_map_rgb(0, 0, 0));
}

bool scaledByWholeMultiple();

// A bitmap's filter is fixed when it is made, so a back buffer whose filter no longer suits the
// picture's scale is made again with the right one, holding the same picture; it stays the
// drawing target if it was.
void matchFilterToScale()
{
    const bool ownSize = placement.width == windowWidth && placement.height == windowHeight;
    const int wanted = ownSize || scaledByWholeMultiple() ? 0 : smoothScaling;
    const int flags = al_get_bitmap_flags(backBuffer);
    if ((flags & smoothScaling) == wanted) return;
    ALLEGRO_BITMAP* const old = backBuffer;
    ALLEGRO_BITMAP* const target = al_get_target_bitmap();
    ALLEGRO_STATE state;
    al_store_state(&state, ALLEGRO_STATE_NEW_BITMAP_PARAMETERS | ALLEGRO_STATE_BLENDER);
    al_set_new_bitmap_flags((flags & ~smoothScaling) | wanted);
    backBuffer = al_create_bitmap(windowWidth, windowHeight);
    al_set_target_bitmap(backBuffer);
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);  // a copy, pixel for pixel
    al_draw_bitmap(old, 0, 0, 0);
    al_restore_state(&state);
    al_set_target_bitmap(target == old ? backBuffer : target);
    al_destroy_bitmap(old);
}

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
    matchFilterToScale();
}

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

bool scaledByWholeMultiple() { return placement.width % windowWidth == 0 && placement.height % windowHeight == 0; }

// The back buffer onto the display, which must be the target, at the picture's place and scale:
// crisp pixels at whole multiples, smooth ones in between (its filter, matchFilterToScale).
void drawPicture()
{
    if (placement.width == windowWidth && placement.height == windowHeight) {
        al_draw_bitmap(backBuffer, static_cast<float>(placement.x), static_cast<float>(placement.y), 0);
        return;
    }
    al_draw_scaled_bitmap(backBuffer, 0, 0, windowWidth, windowHeight, static_cast<float>(placement.x),
                          static_cast<float>(placement.y), static_cast<float>(placement.width),
                          static_cast<float>(placement.height), 0);
}

void showWholePicture()
{
    if (!pictureFillsWindow()) al_clear_to_color(al_map_rgb(0, 0, 0));  // bars beside the picture
    drawPicture();
}

// Only the window pixels that show the area are drawn: the whole picture is drawn through a
// clipping rectangle, so each pixel gets exactly the value a whole draw gives it. A smooth scale
// blends neighbouring pixels, so one more pixel is shown around the area.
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

// Onto the window, which must be the target. A double-buffered window's back buffer is undefined
// after a flip, so it gets the whole picture every time; a single-buffered one keeps what it
// shows, and gets only what changed.
void showChanges()
{
    if (!singleBuffered || wholeFrames || repaintPending) {
        showWholePicture();
    } else if (!changedSinceFlip.empty()) {
        showArea(changedSinceFlip);
    }
    repaintPending = false;
}

#ifndef __EMSCRIPTEN__
void toggleFullScreen()
{
    const bool full = (al_get_display_flags(display) & ALLEGRO_FULLSCREEN_WINDOW) != 0;
    al_set_display_flag(display, ALLEGRO_FULLSCREEN_WINDOW, !full);
    placePicture();
    repaintPending = true;
}
#endif

void resizeWindow()
{
    al_acknowledge_resize(display);
    placePicture();
    repaintPending = true;
}

void takeKey(int keycode)
{
    if (keycode == ALLEGRO_KEY_ESCAPE) escapePressed = true;
#ifndef __EMSCRIPTEN__
    if (keycode == ALLEGRO_KEY_F11) toggleFullScreen();  // on the web, the page's full-screen button
#endif
}

// Window pixels to picture pixels, as the picture is placed in the window now.
void toPicture(int& x, int& y)
{
    if (placement.x == 0 && placement.y == 0 && placement.width == windowWidth) return;
    x = picturePixel(x, placement.x, scaleAcross());
    y = picturePixel(y, placement.y, scaleDown());
}

// Button b of an event is bit b - 1 of a state's mask. The first press since the last look keeps
// its place; later ones only add their buttons.
void notePress(const ALLEGRO_MOUSE_EVENT& press)
{
    if (!eventsSeen.pressed) {
        eventsSeen.pressed = true;
        eventsSeen.pressX = press.x;
        eventsSeen.pressY = press.y;
        toPicture(eventsSeen.pressX, eventsSeen.pressY);
    }
    eventsSeen.pressButtons |= 1 << (press.button - 1);
}

// Whether a sample may still sound: the wait must wake when it ends, to close the output.
bool soundStillPlaying(double now) { return soundDeviceReady && !soundOutputOff && now < soundEnds; }

// Stopping a sample that has ended, or whose instance has been taken by a later one, does nothing.
void stopOverdueSamples(double now)
{
    auto overdue = [now](KeptSample& kept) {
        if (now < kept.endsAt + overdueMargin) return false;
        al_stop_sample(&kept.id);
        return true;
    };
    keptSamples.erase(std::remove_if(keptSamples.begin(), keptSamples.end(), overdue), keptSamples.end());
}

// A sample asked for when every reserved instance may be held takes the place of the oldest one
// that should have been heard whole by now: in an output that has not begun to play, one that would
// only sound out of time; in a running one, one that has ended or has at most its last piece left
// to mix. The library would refuse the new sample instead.
void makeRoomForSample(double now)
{
    if (keptSamples.size() < static_cast<size_t>(reservedSamples)) return;
    const auto ended = std::find_if(keptSamples.begin(), keptSamples.end(),
                                    [now](const KeptSample& kept) { return kept.endsAt <= now; });
    if (ended == keptSamples.end()) return;
    al_stop_sample(&ended->id);
    keptSamples.erase(ended);
}

// A voice that streams the mixer cannot be paused, and a stopped one still keeps its stream to
// the sound server, which then plays silence: the default voice goes altogether. The default
// mixer stays, with its sample instances.
void stopSoundOutputWhenSilent(double now)
{
    if (!soundDeviceReady || soundOutputOff || now < soundEnds) return;
    stopOverdueSamples(now);  // the mixer stays: one left unplayed would sound at the next opening
#ifdef __EMSCRIPTEN__
    game_sound_output(0);  // closing the voice would close the page's audio context for good
#else
    al_set_default_voice(nullptr);
#endif
    soundOutputOff = true;
}

// Opens the sound output again where a wait closed it.
void startSoundOutput()
{
    if (!soundOutputOff) return;
#ifdef __EMSCRIPTEN__
    game_sound_output(1);
    soundOutputOff = false;
#else
    if (al_restore_default_mixer()) soundOutputOff = false;  // a new default voice
#endif
}

// On the desktop, where a new output may be slow to start. (The page's audio context resumes at
// once, and only with a press or a key as the browser allows.)
void readyOutputForPlayer(double now)
{
    if (!playerActed) return;
    playerActed = false;
#ifndef __EMSCRIPTEN__
    if (!soundDeviceReady || now >= actedAt + readyAfterAction) return;
    startSoundOutput();
    soundEnds = std::max(soundEnds, actedAt + readyAfterAction);
#else
    (void)now;
#endif
}

// What a person does: moves or presses the mouse, presses a key.
bool isPlayerInput(ALLEGRO_EVENT_TYPE type)
{
    return type == ALLEGRO_EVENT_MOUSE_AXES || type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN ||
           type == ALLEGRO_EVENT_KEY_DOWN;
}

void notePlayerAction()
{
    playerActed = true;
    actedAt = al_get_time();
}

#ifndef __EMSCRIPTEN__
// The event that ended a sleep is still on the queue, for the caller's poll to take.
void readyOutputIfPlayerActs()
{
    ALLEGRO_EVENT event;
    if (!al_peek_next_event(windowEvents, &event) || !isPlayerInput(event.type)) return;
    notePlayerAction();
    readyOutputForPlayer(actedAt);
}
#endif

}  // namespace

#if defined(__linux__)
void letEventThreadEndAtExit();  // beside the select() it concerns, at the end of this file
#else
void letEventThreadEndAtExit() {}
#endif

bool openWindow()
{
    letEventThreadEndAtExit();
#ifdef __EMSCRIPTEN__
    // The library's flip would otherwise give the page a turn after every frame with a timer of
    // its own, however short the rest: the game gives the page its turns itself (restFrame).
    setenv(sdlYieldOnFlip, "0", 1);
#endif
    al_set_new_display_option(ALLEGRO_VSYNC, vsyncOff, ALLEGRO_SUGGEST);
    al_set_new_display_flags(al_get_new_display_flags() | windowFlags | preferredRenderer);
#ifdef _WIN32
    al_set_new_window_title(windowTitle);
#endif
    if (singleBufferWanted) {
        al_set_new_display_option(ALLEGRO_SINGLE_BUFFER, 1, ALLEGRO_REQUIRE);
        display = al_create_display(windowWidth, windowHeight);
        al_set_new_display_option(ALLEGRO_SINGLE_BUFFER, 0, ALLEGRO_DONTCARE);
    }
    if (display == nullptr) display = al_create_display(windowWidth, windowHeight);
    if (display == nullptr && fallbackRenderer != 0) {
        al_set_new_display_flags((al_get_new_display_flags() & ~preferredRenderer) | fallbackRenderer);
        display = al_create_display(windowWidth, windowHeight);
    }
    if (display == nullptr) return false;
    singleBuffered = al_get_display_option(display, ALLEGRO_SINGLE_BUFFER) == 1;
    windowEvents = al_create_event_queue();
    al_register_event_source(windowEvents, al_get_display_event_source(display));
    if (al_is_keyboard_installed()) al_register_event_source(windowEvents, al_get_keyboard_event_source());
    if (al_is_mouse_installed()) al_register_event_source(windowEvents, al_get_mouse_event_source());
    // The desktop's GL context is never lost, so the library need not keep a copy in memory of
    // every picture it holds as a texture. A Direct3D device can be lost (a locked screen, say):
    // drawing with it, the library keeps its copies, to put the pictures back.
    if ((al_get_display_flags(display) & ALLEGRO_OPENGL) != 0) {
        al_set_new_bitmap_flags(al_get_new_bitmap_flags() | ALLEGRO_NO_PRESERVE_TEXTURE);
    }
    createBackBuffer();
    placePicture();
    return true;
}

void closeWindow()
{
    al_set_target_bitmap(nullptr);  // the bitmaps about to go may include the current target
    al_destroy_bitmap(backBuffer);  // before the display, which would first copy it to memory
    backBuffer = nullptr;
    al_destroy_event_queue(windowEvents);
    windowEvents = nullptr;
    al_destroy_display(display);
    display = nullptr;
}

void targetBackBuffer() { al_set_target_bitmap(backBuffer); }

void noteDrawn(float x, float y, float w, float h)
{
    ALLEGRO_BITMAP* target = al_get_target_bitmap();
    if (target != backBuffer && target != canvas) return;
    const Area drawn = areaOf(x, y, w, h);
    offCanvas = unite(offCanvas, drawn);
    if (target == backBuffer) changedSinceFlip = unite(changedSinceFlip, drawn);
}

// canvas is opaque everywhere (it starts opaque black and everything is drawn over that), so a
// piece of it drawn over the back buffer replaces what lay there, exactly as the whole would.
void showCanvas()
{
    const Area stale = wholeFrames ? wholePicture : offCanvas;
    if (stale == wholePicture) {
        al_draw_bitmap(canvas, 0, 0, 0);
    } else if (!stale.empty()) {
        al_draw_bitmap_region(canvas, static_cast<float>(stale.left), static_cast<float>(stale.top),
                              static_cast<float>(stale.width()), static_cast<float>(stale.height()),
                              static_cast<float>(stale.left), static_cast<float>(stale.top), 0);
    }
    changedSinceFlip = unite(changedSinceFlip, stale);
    offCanvas = {};
}

// The library flips (or, single-buffered, flushes) the window only while the window is the target.
// The window's events come first, as they may make the back buffer anew (matchFilterToScale).
void flipDisplay()
{
    takeWindowEvents();
    if (copyToWindow) {
        ALLEGRO_BITMAP* target = al_get_target_bitmap();
        al_set_target_backbuffer(display);
        showChanges();
        al_flip_display();
        al_set_target_bitmap(target);
    } else {
        al_flip_display();
    }
    changedSinceFlip = {};
#ifdef __EMSCRIPTEN__
    if (!firstPictureShown) {
        firstPictureShown = true;
        game_report_startup(1.0);
    }
#endif
}

// Without the picture shown in the window, the window lacks nothing: whatever the window system
// asks for, only a change of the picture is drawn.
bool windowNeedsRepaint() { return (repaintPending && copyToWindow) || wholeFrames; }

// The due time runs on from rest to rest. Under the tests' virtual clock the lateness is always
// zero, so every rest is exactly the one asked for.
// A tab the browser hides gets its timers slowed to one a second or less; the lateness rule then
// starts pacing afresh at every frame, so the game does not rush through what it missed when the
// tab shows again.
void restFrame(double seconds)
{
    const double now = al_get_time();
    if (!pacing || now - dueTime > maxLateness) dueTime = now;
    pacing = true;
    const double lateness = now - dueTime;
    dueTime += seconds;
#ifdef __EMSCRIPTEN__
    game_note_rest(seconds);
    const double ahead = seconds - lateness;
    if (ahead >= pageTimerStep) {
        game_yield_to_page(ahead * millisecondsPerSecond);
        lastYield = al_get_time();
    } else if (now - lastYield >= displayFrame) {
        game_yield_to_page(0);
        lastYield = al_get_time();
    }
#else
    if (seconds - lateness > 0) al_rest(seconds - lateness);
#endif
}

void takeWindowEvents()
{
    if (windowEvents == nullptr) return;
    ALLEGRO_EVENT event;
    while (al_get_next_event(windowEvents, &event)) {
        eventsSeen.any = true;
        eventTakenSinceRead = true;
        switch (event.type) {
        case ALLEGRO_EVENT_DISPLAY_CLOSE: windowCloseSeen = true; break;
        case ALLEGRO_EVENT_KEY_DOWN: takeKey(event.keyboard.keycode); break;
        case ALLEGRO_EVENT_DISPLAY_EXPOSE: repaintPending = true; break;
        case ALLEGRO_EVENT_DISPLAY_RESIZE: resizeWindow(); break;
        case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN: notePress(event.mouse); break;
        default: break;
        }
        if (isPlayerInput(event.type)) notePlayerAction();
    }
}

EventsSeen takeEventsSeen()
{
    const EventsSeen seen = eventsSeen;
    eventsSeen = {};
    return seen;
}

// An event taken from the queue after the caller's last read may be one the read missed, so the
// wait must not take the empty queue for quiet. After sleeping, pacing starts afresh: the frames
// that follow are not behind.
bool waitForWindowEvent(double until)
{
    if (windowEvents == nullptr) return true;
    readyOutputForPlayer(al_get_time());
    if (eventTakenSinceRead) return true;
    for (;;) {
        const double now = al_get_time();
        stopSoundOutputWhenSilent(now);
        if (until != forever && now >= until) break;
        double wakeAt = until;
        if (soundStillPlaying(now) && (wakeAt == forever || soundEnds < wakeAt)) wakeAt = soundEnds;
        pacing = false;
#ifdef __EMSCRIPTEN__
        // The library's own waits look at the queue every millisecond; the page wakes the game
        // only when the player does something.
        if (!al_is_event_queue_empty(windowEvents)) return true;
        game_wait_for_page(wakeAt == forever ? forever : (wakeAt - now) * millisecondsPerSecond);
        lastYield = al_get_time();
        if (!al_is_event_queue_empty(windowEvents)) return true;
#else
        if (wakeAt == forever) {
            al_wait_for_event(windowEvents, nullptr);
            readyOutputIfPlayerActs();
            return true;
        }
        if (al_wait_for_event_timed(windowEvents, nullptr, static_cast<float>(wakeAt - now))) {
            readyOutputIfPlayerActs();
            return true;
        }
        if (wakeAt == until) break;  // its time is over, give or take the rounding of the timeout
#endif
    }
    return false;
}

// Flips that show nothing in the window leave it nothing to show again.
void keepWindowShown()
{
    if (repaintPending && copyToWindow) flipDisplay();
}

void readMouse(ALLEGRO_MOUSE_STATE* state)
{
    eventTakenSinceRead = false;
    al_get_mouse_state(state);
    toPicture(state->x, state->y);
}

void playOnce(ALLEGRO_SAMPLE* sample, float gain, float speed)
{
    if (!soundDeviceReady) return;
    startSoundOutput();
    const double now = al_get_time();
    stopOverdueSamples(now);
    makeRoomForSample(now);
    const double heard = static_cast<double>(al_get_sample_length(sample)) /
                         static_cast<double>(al_get_sample_frequency(sample)) / static_cast<double>(speed);
    ALLEGRO_SAMPLE_ID id;
    if (al_play_sample(sample, gain, 0.0f, speed, ALLEGRO_PLAYMODE_ONCE, &id)) keptSamples.push_back({id, now + heard});
    soundEnds = std::max(soundEnds, now + heard + outputTail);
}

#ifdef _WIN32

namespace {

std::string toUtf8(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return "";
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();  // the terminating zero
    return utf8;
}

// A stream that leads nowhere is given the console's; one redirected elsewhere stays.
void reopenOnConsole(DWORD handle, FILE* stream, const char* console, const char* mode)
{
    const HANDLE current = GetStdHandle(handle);
    if (current != nullptr && current != INVALID_HANDLE_VALUE && GetFileType(current) != FILE_TYPE_UNKNOWN) return;
    if (std::freopen(console, mode, stream) != nullptr) setvbuf(stream, nullptr, _IONBF, 0);
}

}  // namespace

void useParentConsole()
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    reopenOnConsole(STD_OUTPUT_HANDLE, stdout, "CONOUT$", "w");
    reopenOnConsole(STD_ERROR_HANDLE, stderr, "CONOUT$", "w");
    SetConsoleOutputCP(CP_UTF8);
}

std::string executablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return "";
        if (length < path.size()) {
            path.resize(length);
            return toUtf8(path.c_str());
        }
        path.resize(2 * path.size());  // cut short: a longer path than MAX_PATH
    }
}

// The heading is the game's own, in Polish like its screens; the reason is the one standard error
// gets.
constexpr char cannotStartHeading[] = "Nie można uruchomić gry.";

void reportStartupFailure(const char* program, const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n", program, why.c_str());
    std::fflush(stderr);
    al_show_native_message_box(nullptr, windowTitle, cannotStartHeading, why.c_str(), nullptr,
                               ALLEGRO_MESSAGEBOX_ERROR);
}

#else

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

#endif

#ifdef __EMSCRIPTEN__
void letPageBreathe()
{
    game_yield_to_page(0);
    lastYield = al_get_time();
}

bool playAgain()
{
    game_offer_another_game();
    resetGameState();
    al_flush_event_queue(windowEvents);
    eventsSeen = {};
    eventTakenSinceRead = false;
    pacing = false;
    repaintPending = true;
    firstPictureShown = false;  // the page gives the canvas its input again with the title's first picture
    lastYield = al_get_time();
    return true;
}

bool pressCameFromTouch() { return game_press_came_from_touch() != 0; }
#else
void letPageBreathe() {}
bool playAgain() { return false; }
bool pressCameFromTouch() { return false; }
#endif

void showInWindow(bool on)
{
    copyToWindow = on;
    repaintPending = true;  // what the window shows is not known
}
void drawWholeFrames(bool on) { wholeFrames = on; }
void askForSingleBuffer(bool on) { singleBufferWanted = on; }
PicturePlacement picturePlacement() { return placement; }

#if defined(__linux__)
// On X11 the library's event thread waits for the X connection with select() and a timeout of a
// tenth of a second, "just for safety", so a game with nothing to do still woke ten times a
// second. That one wait is lengthened to a second: the thread still wakes at once whenever the X
// server sends anything, and the window's events come on that connection, which no other thread
// reads while the game waits. Every other select() of the process goes through unchanged.
// The library's shutdown at exit joins that thread, which would then sit out the rest of its
// second: a handler that runs just before the shutdown wakes it through a pipe of its own, and
// from then on its waits are a millisecond long, so the process ends as soon as the game does.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

#include <atomic>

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
#endif
