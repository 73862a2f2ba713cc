// The web page: the page's side of every wait (web/game_library.js), frames shown at the page's
// display frames, rests pooled to the browser's timer steps, sound that sleeps with the page's
// audio context, and another game in the same page after the end panel.
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_opengl.h>
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>

#include "core/game_state.h"
#include "platform/backend.h"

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
void game_ask_for_display_frame();             // game_show_frame at the page's next display frame
int game_canvas_width();                       // the canvas's size in the screen's pixels, as the page placed it
int game_canvas_height();
void game_fetch_file(const char* name, const char* path);  // a file of the site into the file system
}

namespace {

// The browser's timers never fire sooner than about 4 ms after they are set, however short the
// rest asked for: rests shorter than that are pooled, and the game yields with a timer only once
// it is a whole timer step ahead of its due time. It still yields, as briefly as it can, at least
// once per display frame, as nothing drawn reaches the screen while it runs.
constexpr double pageTimerStep = 0.004;
constexpr double displayFrame = 1.0 / 60.0;
constexpr double millisecondsPerSecond = 1000.0;

// The library's hint (SDL_HINT_EMSCRIPTEN_ASYNCIFY, read from the environment) for a yield to the
// page at every flip.
constexpr const char* sdlYieldOnFlip = "SDL_EMSCRIPTEN_ASYNCIFY";

// The page places the canvas in the browser's window and gives it as many pixels as the screen
// has there (web/page.js); the window follows the canvas's size (followPage), never the library's
// own resizing.
constexpr int pageWindowFlags = ALLEGRO_GENERATE_EXPOSE_EVENTS;

double lastYield = 0.0;  // al_get_time when the page last had its turn
bool firstPictureShown = false;
bool displayFrameAsked = false;
bool contextRestored = false;  // the page has the WebGL context back; the pictures are to be made

void yieldToPage(double milliseconds)
{
    game_yield_to_page(milliseconds);
    lastYield = al_get_time();
}

}  // namespace

// The canvas keeps its picture across a flip (the page preserves its WebGL drawing buffer), though
// the library's SDL display never says it is single-buffered: a display frame draws only what
// changed onto it, not the whole picture through the smoothing shader (on a phone's 1,442 x 1,081
// canvas, most of the GPU process's work through a deal). A resize, a context restored or another
// game shows the whole picture again.
WindowRecipe windowRecipe() { return {pageWindowFlags, 0, 0, true, nullptr, true}; }

// The library's flip would otherwise give the page a turn after every frame with a timer of its
// own, however short the rest: the game gives the page its turns itself (restFor).
void prepareWindow() { setenv(sdlYieldOnFlip, "0", 1); }

void takePlatformKey(int /*keycode*/) {}  // full screen is the page's button

// The window opens at the canvas's size, which the page has already given it: the screen's own
// pixels over the place the picture takes.
DesktopRoom desktopRoom()
{
    const int width = game_canvas_width(), height = game_canvas_height();
    if (width <= 0 || height <= 0) return {};
    return {static_cast<double>(width) / windowWidth, width, height};
}

// ---- The picture shown smaller than the back buffer ----
// A phone shows the picture at 1.8 times its size, say, from the back buffer at twice it. The
// library's bilinear smoothing would take each window pixel from the four back buffer pixels
// nearest its centre, weighted, spreading a card's ink over more window pixels than it covers;
// this shader averages the back buffer over the window pixel's own area instead: four samples a
// quarter of a window pixel from its centre, each the nearest back buffer pixel.
namespace {

constexpr const char* areaAveragingShader = R"(#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif
uniform sampler2D al_tex;
uniform vec2 quarter;
varying vec4 varying_color;
varying vec2 varying_texcoord;
void main()
{
    vec4 sum = texture2D(al_tex, varying_texcoord + vec2(-quarter.x, -quarter.y)) +
               texture2D(al_tex, varying_texcoord + vec2(quarter.x, -quarter.y)) +
               texture2D(al_tex, varying_texcoord + vec2(-quarter.x, quarter.y)) +
               texture2D(al_tex, varying_texcoord + vec2(quarter.x, quarter.y));
    gl_FragColor = varying_color * sum * 0.25;
}
)";

ALLEGRO_SHADER* areaAveraging = nullptr;  // made at its first use, and again after a lost context
bool areaAveragingRefused = false;         // it could not be built: the library's smoothing serves

ALLEGRO_SHADER* areaAveragingShaderNow()
{
    if (areaAveraging != nullptr || areaAveragingRefused) return areaAveraging;
    areaAveraging = al_create_shader(ALLEGRO_SHADER_GLSL);
    const bool built =
        areaAveraging != nullptr &&
        al_attach_shader_source(areaAveraging, ALLEGRO_VERTEX_SHADER,
                                al_get_default_shader_source(ALLEGRO_SHADER_GLSL, ALLEGRO_VERTEX_SHADER)) &&
        al_attach_shader_source(areaAveraging, ALLEGRO_PIXEL_SHADER, areaAveragingShader) &&
        al_build_shader(areaAveraging);
    if (!built) {
        if (areaAveraging != nullptr) al_destroy_shader(areaAveraging);
        areaAveraging = nullptr;
        areaAveragingRefused = true;
    }
    return areaAveraging;
}

}  // namespace

// The browser has taken the WebGL context, and every picture on the GPU with it (web/page.js). The
// game goes on, drawing what is lost anyway, and remakes nothing until the context is back.
extern "C" EMSCRIPTEN_KEEPALIVE void game_pictures_lost() { picturesLost = true; }

// The context is back, its extensions and buffers made again by the page's side
// (web/game_library.js): the game remakes its pictures at its next look.
extern "C" EMSCRIPTEN_KEEPALIVE void game_pictures_restored() { contextRestored = true; }

namespace {

// The library's state on the GPU (its shader, its settings) made again, as after a resize; then
// every picture, drawn as it was.
void restorePictures()
{
    contextRestored = false;
    al_acknowledge_resize(display);
    if (areaAveraging != nullptr) al_destroy_shader(areaAveraging);  // its program went with the context
    areaAveraging = nullptr;
    remakeLostPictures();
}

// The canvas has a size the display has not taken yet.
bool canvasResized()
{
    const int width = game_canvas_width(), height = game_canvas_height();
    return width > 0 && height > 0 &&
           (width != al_get_display_width(display) || height != al_get_display_height(display));
}

// Whether the page changed anything followPage takes.
bool pageChanged() { return contextRestored || canvasResized(); }

}  // namespace

// The page sizes the canvas when the browser's window, its zoom or the screen's pixel ratio
// changes; the display takes the size, and the picture is placed anew (at another art scale, if
// the size asks for one).
void followPage()
{
    if (contextRestored) restorePictures();
    if (!canvasResized()) return;
    al_resize_display(display, game_canvas_width(), game_canvas_height());
    placePicture();
    repaintPending = true;
}

// Every picture the canvas gets is work for the browser's GPU process, and a screen shows one
// picture per display frame: the card flights flip about five times as often. A flip only asks
// for the next display frame, which shows the latest whole frame drawn by then.
bool showAtDisplayFrame()
{
    if (!displayFrameAsked) game_ask_for_display_frame();
    displayFrameAsked = true;
    return true;
}

// Called by the page at its display frame, while the game waits or rests.
extern "C" EMSCRIPTEN_KEEPALIVE void game_show_frame()
{
    displayFrameAsked = false;
    showLatestFrame();
}

void pictureShown()
{
    if (firstPictureShown) return;
    firstPictureShown = true;
    game_report_startup(1.0);
}


bool averagesWhenShrinking() { return !areaAveragingRefused; }

bool showShrunkAveraged(float x, float y, float w, float h)
{
    ALLEGRO_SHADER* shader = areaAveragingShaderNow();
    int textureWidth = 0, textureHeight = 0;
    if (shader == nullptr || !al_get_opengl_texture_size(backBuffer, &textureWidth, &textureHeight)) return false;
    const float bufferWidth = static_cast<float>(al_get_bitmap_width(backBuffer));
    const float bufferHeight = static_cast<float>(al_get_bitmap_height(backBuffer));
    constexpr float quarterPixel = 0.25f;
    const float quarter[2] = {quarterPixel * bufferWidth / w / static_cast<float>(textureWidth),
                              quarterPixel * bufferHeight / h / static_cast<float>(textureHeight)};
    al_use_shader(shader);
    al_set_shader_float_vector("quarter", 2, quarter, 1);
    al_draw_scaled_bitmap(backBuffer, 0, 0, bufferWidth, bufferHeight, x, y, w, h, 0);
    al_use_shader(nullptr);
    return true;
}

void restFor(double seconds, double ahead)
{
    game_note_rest(seconds);
    if (ahead >= pageTimerStep) {
        yieldToPage(ahead * millisecondsPerSecond);
    } else if (al_get_time() - lastYield >= displayFrame) {
        yieldToPage(0);
    }
}

// The library's own waits look at the queue every millisecond; the page wakes the game only when
// the player does something, or when it changed what the game must follow (followPage): the
// canvas's size, the WebGL context given back. Those come as no event of the library's, and are
// new to read all the same.
Woken sleepOnWindowEvents(double seconds)
{
    if (!al_is_event_queue_empty(windowEvents) || pageChanged()) return Woken::byEvent;
    game_wait_for_page(seconds == forever ? forever : seconds * millisecondsPerSecond);
    lastYield = al_get_time();
    return al_is_event_queue_empty(windowEvents) && !pageChanged() ? Woken::early : Woken::byEvent;
}

// Closing the voice would close the page's audio context for good: it is suspended instead.
void closeSoundOutput() { game_sound_output(0); }

bool openSoundOutput()
{
    game_sound_output(1);
    return true;
}

// The page's audio context resumes at once, and only with a press or a key, as the browser allows.
double outputWarmUp() { return 0.0; }

bool installAudio() { return al_install_audio(); }

void useParentConsole() {}

std::string executablePath() { return ""; }  // a page has no executable to find the data beside

void reportStartupFailure(const char* program, const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n", program, why.c_str());
}

void letPageBreathe() { yieldToPage(0); }

bool windowOutlivesGame() { return true; }

bool pressCameFromTouch() { return game_press_came_from_touch() != 0; }

bool playAgain()
{
    game_offer_another_game();
    resetGameState();
    forgetWindowEvents();
    restartPacing();
    repaintPending = true;
    firstPictureShown = false;  // the page gives the canvas its input again with the title's first picture
    lastYield = al_get_time();
    return true;
}

void fetchDataFile(const std::string& directory, const char* name)
{
    const std::string path = directory + "/" + name;
    if (!al_filename_exists(path.c_str())) game_fetch_file(name, path.c_str());
}
