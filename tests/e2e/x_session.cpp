// The X server, the game process, xdotool input, window screenshots and card recognition
// behind the end-to-end tests and the benchmark driver.
#include "e2e/x_session.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

// Where the pointer rests between actions: the window's top-right margin, off every control.
constexpr int restX = 795;
constexpr int restY = 5;

// The handler only stores the code, so a caller sets this to 0 before a request and reads it after
// a call that has waited for the server's reply.
int lastXError = 0;
// Xlib's default handler ends the process on a protocol error. With this one in place, a window
// that vanishes between being listed and being queried merely makes that query fail.
int recordXError(Display*, XErrorEvent* event)
{
    lastXError = event->error_code;
    return 0;
}

// A file that cannot be opened gives an empty string rather than an error. The /proc readers below
// depend on that when a process has already gone.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Blocks until the command closes its output and ends. The exit status is dropped, so a command
// that failed without printing looks the same as one that had nothing to say.
std::string runCommand(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
    return out;
}

// A face's opaque pixels, in an order that spreads the first ones over the whole face so a
// wrong face or place is usually rejected after a few comparisons.
struct FacePixel {
    // Relative to the face's own top-left corner, in pixels of the sheet at its own scale.
    std::uint16_t x, y;
    std::uint8_t r, g, b;
};
using FaceList = std::vector<FacePixel>;

// The key is the sheet's address, so a sheet has to stay alive, unmoved and unchanged for as long
// as faces are looked up in it.
std::map<const Sheet*, std::vector<FaceList>>& faceCache()
{
    static std::map<const Sheet*, std::vector<FaceList>> cache;
    return cache;
}

// Builds the pixel lists of all faces on the first call for a sheet. The returned reference stays
// valid when other sheets are added, because a std::map does not move its elements.
const std::vector<FaceList>& facesOf(const Sheet& sheet)
{
    auto found = faceCache().find(&sheet);
    if (found != faceCache().end()) return found->second;
    std::vector<FaceList> faces(cardCount);
    for (int k = 0; k < cardCount; ++k) {
        const SheetPiece piece = atlas::atScale(atlas::cardFaceOf(k), sheet.scale());
        FaceList all;
        for (int y = 0; y < piece.h; ++y) {
            for (int x = 0; x < piece.w; ++x) {
                const std::uint8_t* p = sheet.at(piece.x + x, piece.y + y);
                // Partly transparent pixels are blended with whatever lies behind the card, so
                // only fully opaque ones have a predictable colour on screen.
                if (p[3] == 255) {
                    all.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), p[0], p[1], p[2]});
                }
            }
        }
        // With 200 opaque pixels the order is 0, 97, 194, then 1, 98, 195, and so on: each index
        // comes up exactly once, since every start below the stride walks its own remainder class.
        constexpr size_t stride = 97;  // prime to the face's size: a scatter, then the rest
        FaceList& ordered = faces[static_cast<size_t>(k)];
        for (size_t start = 0; start < stride; ++start) {
            for (size_t i = start; i < all.size(); i += stride) ordered.push_back(all[i]);
        }
    }
    return faceCache().emplace(&sheet, std::move(faces)).first->second;
}

bool nearly(int a, int b) { return std::abs(a - b) <= pixelTolerance; }

// At a picture position, in picture pixels.
bool faceMatches(const FaceList& face, const Image& shot, int x, int y, int visibleWidth)
{
    // The position and width are scaled up here but the face's pixels are not, so the sheet must
    // have been loaded at the shot's scale. At scale 2, x = 50 becomes 100 and a visible width of
    // 21 becomes 42.
    const int k = shot.scale;
    x *= k;
    y *= k;
    visibleWidth *= k;
    // The whole face has to lie inside the shot, even when only its left strip is going to be
    // compared.
    if (x < 0 || y < 0 || x + atlas::faceWidth * k > shot.width || y + atlas::faceHeight * k > shot.height) return false;
    for (const FacePixel& p : face) {
        // Columns from visibleWidth on may be covered by another card and say nothing about this
        // one.
        if (p.x >= visibleWidth) continue;
        const Rgb shown = shot.at(x + p.x, y + p.y);
        if (!nearly(shown.r, p.r) || !nearly(shown.g, p.g) || !nearly(shown.b, p.b)) return false;
    }
    return true;
}

}  // namespace

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Averages all channel bytes together, giving 0 to 255. An empty image counts as 0, the same as a
// black one.
double Image::meanBrightness() const
{
    double sum = 0;
    for (std::uint8_t v : rgb) sum += v;
    return rgb.empty() ? 0.0 : sum / static_cast<double>(rgb.size());
}

Sheet::Sheet(const std::string& path, int artScale) : k(artScale)
{
    // Allegro serves here only to decode the image file. The system is installed only if the
    // process has not done so already.
    if (!al_is_system_installed()) al_install_system(ALLEGRO_VERSION_INT, nullptr);
    al_init_image_addon();
    const int flags = al_get_new_bitmap_flags();
    // A memory bitmap needs no display, and none is created here. The flags are global to
    // Allegro's later bitmap creation, so the previous ones are put back straight after the load,
    // before the failure check can throw.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* bitmap = al_load_bitmap(path.c_str());
    al_set_new_bitmap_flags(flags);
    if (bitmap == nullptr) throw std::runtime_error("cannot load the sheet " + path);
    w = al_get_bitmap_width(bitmap);
    h = al_get_bitmap_height(bitmap);
    rgba.resize(static_cast<size_t>(4 * w * h));
    // This format fixes the byte order in memory as red, green, blue, alpha whatever the machine,
    // which is what readers of p[0] to p[3] expect.
    ALLEGRO_LOCKED_REGION* region =
        al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    for (int y = 0; y < h; ++y) {
        // Copied row by row because the locked region's pitch need not equal 4 * w, while the rgba
        // buffer has no gaps between rows.
        std::memcpy(&rgba[static_cast<size_t>(4 * w * y)], static_cast<const char*>(region->data) + y * region->pitch,
                    static_cast<size_t>(4 * w));
    }
    al_unlock_bitmap(bitmap);
    al_destroy_bitmap(bitmap);
}

bool showsPiece(const Image& shot, const Sheet& sheet, SheetPiece piece, int x, int y)
{
    // The piece is given in unscaled sheet units and is scaled by the shot's factor, then read
    // from the sheet, so both must have the same scale.
    piece = atlas::atScale(piece, shot.scale);
    x *= shot.scale;
    y *= shot.scale;
    if (shot.empty() || x < 0 || y < 0 || x + piece.w > shot.width || y + piece.h > shot.height) return false;
    int compared = 0;
    for (int j = 0; j < piece.h; ++j) {
        for (int i = 0; i < piece.w; ++i) {
            const std::uint8_t* p = sheet.at(piece.x + i, piece.y + j);
            if (p[3] != 255) continue;
            const Rgb shown = shot.at(x + i, y + j);
            if (!nearly(shown.r, p[0]) || !nearly(shown.g, p[1]) || !nearly(shown.b, p[2])) return false;
            ++compared;
        }
    }
    // Transparent pixels were skipped, so a mostly transparent piece could fit anywhere on too
    // little evidence. A 20 by 10 piece needs more than 100 compared pixels to count as shown.
    return compared > piece.w * piece.h / 2;
}

// Gives the index of the only face that fits at exactly this place, or -1 when none or more than
// one does. A narrow visibleWidth makes the second case more likely, as fewer columns tell the
// faces apart.
int faceAt(const Image& shot, const Sheet& sheet, int x, int y, int visibleWidth)
{
    const std::vector<FaceList>& faces = facesOf(sheet);
    int found = -1;
    for (int k = 0; k < cardCount; ++k) {
        if (!faceMatches(faces[static_cast<size_t>(k)], shot, x, y, visibleWidth)) continue;
        if (found >= 0) return -1;  // two faces fit: not recognised
        found = k;
    }
    return found;
}

// Looks for each of 20 cards in a small search area, since their exact places are not known
// beforehand, and reports both the face and where it was found.
std::vector<DealtCard> recogniseDeal(const Image& shot, const Sheet& sheet)
{
    const std::vector<FaceList>& faces = facesOf(sheet);
    std::vector<DealtCard> cards(20);
    for (int k = 0; k < 20; ++k) {
        // Two rows of five overlapping pairs. Card 13 has r = 1, q = 1, m = 1, so its search
        // starts at x = 50 + 145 + 30 = 225 and y = 100 + 170 = 270.
        const int r = k / 10, q = (k % 10) / 2, m = k % 2;
        const int baseX = 50 + 145 * q + 30 * m, baseY = 100 + 170 * r;
        // The pair's second card lies over the first. Their search areas start 30 apart and each
        // card may be shifted right by up to 9, so at least 30 - 9 = 21 columns of the first stay
        // visible.
        const int visibleWidth = m == 0 ? 21 : atlas::faceWidth;
        std::set<int> matched;
        DealtCard& card = cards[static_cast<size_t>(k)];
        // Tries shifts of 0 to 19 pixels upwards and 0 to 9 to the right, with every face at each
        // place. This is affordable because most comparisons fail within a few pixels.
        for (int dy = 0; dy < 20; ++dy) {
            for (int dx = 0; dx < 10; ++dx) {
                for (int face = 0; face < cardCount; ++face) {
                    if (!faceMatches(faces[static_cast<size_t>(face)], shot, baseX + dx, baseY - dy, visibleWidth)) {
                        continue;
                    }
                    // The set holds distinct faces, so one face fitting at neighbouring places
                    // still counts once, and the first place found is the one kept.
                    if (matched.insert(face).second && matched.size() == 1) {
                        card.face = face;
                        card.x = baseX + dx;
                        card.y = baseY - dy;
                    }
                }
            }
        }
        card.candidates = static_cast<int>(matched.size());
        // The candidate count tells the caller why there is no face: 0 means nothing fitted, 2 or
        // more means the picture was ambiguous.
        if (matched.size() != 1) card.face = -1;
    }
    return cards;
}

namespace {

// Light and dark enough to count as the card's white and as ink (red ink is lighter than black).
constexpr double paperLevel = 220;
constexpr double inkLevel = 110;

// The weights add up to 1, so the result stays within 0 to 255. Pure red (255, 0, 0) gives about
// 76, which is below inkLevel.
double lightness(const Rgb& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// Where, between pixels i and i + 1 of a falling run, the values pass the level.
double crossing(const std::vector<double>& v, size_t i, double level)
{
    // Linear interpolation, which needs v[i] > v[i + 1] to avoid dividing by zero. Values 200 and
    // 100 with level 150 give i + 0.5.
    return static_cast<double>(i) + (v[i] - level) / (v[i] - v[i + 1]);
}

// Every step from paper down to ink along a line of values, its rise added to `rises`.
void stepsDown(const std::vector<double>& v, std::vector<double>& rises)
{
    size_t i = 0;
    while (i + 1 < v.size()) {
        // A step can start only at a paper-white pixel whose successor is darker. On a flat white
        // stretch this moves on to its last pixel, so the flat part does not lengthen the rise.
        if (v[i] < paperLevel || v[i + 1] >= v[i]) {
            ++i;
            continue;
        }
        // Follows the values for as long as they do not rise again, then drops the flat tail, so
        // that end is the first pixel to reach the lowest value.
        size_t end = i;
        while (end + 1 < v.size() && v[end + 1] <= v[end]) ++end;
        while (end > i && v[end - 1] == v[end]) --end;  // the ink's first pixel
        const double high = v[i], low = v[end];
        if (low <= inkLevel) {
            // The rise is the distance between 90% and 10% of the drop. For 255, 155, 55 the
            // levels are 235 and 75, crossed at 0.2 and 1.8, a rise of 1.6 pixels. An edge that
            // drops within a single pixel step gives 0.8, so larger results mean softer edges.
            const double upper = low + 0.9 * (high - low), lower = low + 0.1 * (high - low);
            size_t a = i, b = i;
            while (v[a + 1] > upper) ++a;
            while (v[b + 1] > lower) ++b;
            rises.push_back(crossing(v, b, lower) - crossing(v, a, upper));
        }
        // Goes on from the foot of this fall. Taking at least i + 1 guarantees progress.
        i = std::max(end, i + 1);
    }
}

// Steps down and, read the other way, up.
void stepsAlong(std::vector<double> v, std::vector<double>& rises)
{
    // The line is taken by value because it gets reversed. Reversed, a change from ink to paper is
    // a fall too, so one routine measures both sides of a stroke.
    stepsDown(v, rises);
    std::reverse(v.begin(), v.end());
    stepsDown(v, rises);
}

}  // namespace

// Measures how sharp the ink edges are as the median rise, in image pixels, over all rows and
// columns of the rectangles. The rectangles must lie inside the image and are not scaled. With no
// edge found the result is 0, which is below any real rise.
double inkEdgeRise(const Image& image, const std::vector<Rect>& rects)
{
    std::vector<double> rises;
    for (const auto& [x, y, w, h] : rects) {
        for (int j = y; j < y + h; ++j) {
            std::vector<double> row;
            for (int i = x; i < x + w; ++i) row.push_back(lightness(image.at(i, j)));
            stepsAlong(row, rises);
        }
        for (int i = x; i < x + w; ++i) {
            std::vector<double> column;
            for (int j = y; j < y + h; ++j) column.push_back(lightness(image.at(i, j)));
            stepsAlong(column, rises);
        }
    }
    if (rises.empty()) return 0;
    // Only the middle element has to be in its sorted place, so a full sort is not needed. For an
    // even count this is the upper of the two middle values: index 2 out of 4.
    std::nth_element(rises.begin(), rises.begin() + static_cast<long>(rises.size() / 2), rises.end());
    return rises[rises.size() / 2];
}

// Slots run along rows of five: slot 7 is column 2, row 1, at x = 160 + 180 = 340 and y = 60 + 125
// = 185, in unscaled picture pixels.
int gridSlotX(int slot) { return 160 + 90 * (slot % 5); }
int gridSlotY(int slot) { return 60 + 125 * (slot / 5); }

// Unlike the deal, the grid has fixed places, so one look per slot is enough. A slot where no
// single face fits holds -1.
std::vector<int> recogniseGrid(const Image& shot, const Sheet& sheet)
{
    std::vector<int> slots(20);
    for (int s = 0; s < 20; ++s) slots[static_cast<size_t>(s)] = faceAt(shot, sheet, gridSlotX(s), gridSlotY(s));
    return slots;
}

// ---- The X server ----

void XServer::setResources(const std::string& resources) const
{
    // X clients read this root window property when they connect, so it has to be set before the
    // game is started.
    const Atom manager = XInternAtom(connectionHandle, "RESOURCE_MANAGER", False);
    XChangeProperty(connectionHandle, DefaultRootWindow(connectionHandle), manager, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
    // Waits until the server has handled the change. The game uses a connection of its own and
    // could otherwise connect before the property is there.
    XSync(connectionHandle, False);
}

// Lets Xvfb pick a free display number itself and report it through a pipe. The report also shows
// that the server is ready for connections, so no fixed number or waiting time is needed.
XServer::XServer(int screenWidth, int screenHeight)
{
    const std::string screen = std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24";
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe");
    serverPid = fork();
    if (serverPid == 0) {
        // Has the kernel kill the server if the test process dies without running the destructor.
        // The setting survives exec.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(ready[0]);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-br",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy of the write end closed, the read below sees the end of the stream as
    // soon as Xvfb exits, instead of waiting out the full 20 seconds.
    close(ready[1]);
    std::string number;
    pollfd waitFor{ready[0], POLLIN, 0};
    const auto start = Clock::now();
    while (secondsSince(start) < 20.0 && number.find('\n') == std::string::npos) {
        // Waits at most 200 ms at a time, so the overall deadline is checked even when nothing
        // arrives.
        if (poll(&waitFor, 1, 200) <= 0) continue;
        char c;
        // The newline marks the number as complete. Without waiting for it, a display number 12
        // could be taken for 1.
        if (read(ready[0], &c, 1) != 1) break;
        number += c;
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        // The destructor does not run for a constructor that throws, so the child is ended and
        // reaped here.
        kill(serverPid, SIGKILL);
        waitpid(serverPid, nullptr, 0);
        throw std::runtime_error("Xvfb did not start");
    }
    displayName = ":" + number.substr(0, number.find('\n'));
    XSetErrorHandler(recordXError);
    connectionHandle = XOpenDisplay(displayName.c_str());
    if (connectionHandle == nullptr) throw std::runtime_error("cannot connect to " + displayName);
}

XServer::~XServer()
{
    // The connection is closed while the server is still up, because closing exchanges requests
    // with it and Xlib treats a lost connection as fatal.
    if (connectionHandle != nullptr) XCloseDisplay(connectionHandle);
    kill(serverPid, SIGTERM);
    const auto start = Clock::now();
    // waitpid returns 0 as long as the child is alive. The server gets five seconds to end on
    // SIGTERM before it is killed outright.
    while (waitpid(serverPid, nullptr, WNOHANG) == 0) {
        if (secondsSince(start) > 5.0) {
            kill(serverPid, SIGKILL);
            waitpid(serverPid, nullptr, 0);
            break;
        }
        pause(0.01);
    }
}

// The arguments go through the shell as they stand, so they must already be valid shell words. The
// call returns after xdotool has finished, including any sleeps among the arguments, and a failure
// shows only as missing output.
std::string XServer::xdotool(const std::string& arguments) const
{
    return runCommand("DISPLAY=" + displayName + " xdotool " + arguments + " 2>/dev/null");
}

// ---- The game ----

namespace {

// A Windows build of the game runs under Wine, in the process started here (its window carries
// that process's id), with the Wine prefix of the environment (WINEPREFIX).
std::vector<Window> childrenOf(Display* dpy, Window window)
{
    std::vector<Window> children;
    Window root = 0, parent = 0;
    Window* list = nullptr;
    unsigned count = 0;
    // The window may have been destroyed since its id was obtained; that gives an empty list.
    lastXError = 0;
    if (XQueryTree(dpy, window, &root, &parent, &list, &count) != 0 && lastXError == 0) {
        children.assign(list, list + count);
    }
    if (list != nullptr) XFree(list);
    return children;
}

// The check is case-sensitive and wants at least one character before the extension. Anything else
// is executed directly.
bool windowsExecutable(const std::string& executable)
{
    return executable.size() > 4 && executable.compare(executable.size() - 4, 4, ".exe") == 0;
}

}  // namespace

// The first command ends everything running in the Wine prefix, not just one program, and the
// second waits until its server has gone, so a following start does not meet the old session.
void endWineSession() { std::system("wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1"); }

GameProcess::GameProcess(const XServer& xserver, const std::string& executablePath,
                         const std::string& workingDirectory, const std::vector<std::string>& extraEnvironment)
    : server(xserver), executable(executablePath)
{
    char path[] = "/tmp/magiczne-pary-e2e-XXXXXX";
    const int logFd = mkstemp(path);
    if (logFd < 0) throw std::runtime_error("mkstemp");
    logPath = path;
    // Taken before the fork, so times measured from it include the whole start-up of the process.
    started = Clock::now();
    processPid = fork();
    if (processPid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The child must leave through _exit, without running the parent's cleanup code. Code 126
        // means that the working directory could not be entered, 127 that the program could not be
        // executed.
        if (chdir(workingDirectory.c_str()) != 0) _exit(126);
        setenv("DISPLAY", server.name().c_str(), 1);
        // putenv keeps the pointer it is given, hence the copy. Entries have the form NAME=value
        // and are applied after DISPLAY, so they can override it.
        for (const std::string& entry : extraEnvironment) putenv(strdup(entry.c_str()));
        dup2(logFd, 1);
        dup2(logFd, 2);
        if (windowsExecutable(executable)) {
            execlp("wine", "wine", executable.c_str(), static_cast<char*>(nullptr));
        } else {
            execl(executable.c_str(), executable.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    close(logFd);
}

GameProcess::~GameProcess()
{
    // Once reaped, the process id may belong to some other process, so it must not be signalled
    // again.
    if (!reaped && processPid > 0) {
        kill(processPid, SIGKILL);
        waitpid(processPid, nullptr, 0);
    }
    // Killing the started process leaves Wine's own background processes running, so the session
    // is ended as well.
    if (windowsExecutable(executable)) endWineSession();
    if (!logPath.empty()) unlink(logPath.c_str());
}

// xdotool prints one NAME=number pair per line. Names that are missing read as 0, so a window that
// has gone gives a geometry of all zeros, which matches no real size.
GameProcess::Geometry GameProcess::geometryOf(const std::string& id) const
{
    std::istringstream geometry(server.xdotool("getwindowgeometry --shell " + id));
    std::map<std::string, int> values;
    std::string line;
    while (std::getline(geometry, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    }
    return {values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
}

// Success is the only sign that the window members can be used: windowId is already set after the
// first of the two looks, so a false return may leave an unconfirmed window in it.
bool GameProcess::findWindow(double timeoutSeconds, int openWidth, int openHeight)
{
    const auto start = Clock::now();
    while (secondsSince(start) < timeoutSeconds && running()) {
        std::istringstream ids(server.xdotool("search --pid " + std::to_string(processPid)));
        // Each window of the process, and the top-level window it belongs to.
        std::vector<std::pair<Window, Window>> candidates;
        for (std::string id; ids >> id;) {
            const auto own = static_cast<Window>(std::stoul(id));
            candidates.emplace_back(own, own);
            // Wine draws the frame of a Windows program's window itself, around a child window
            // that holds the picture.
            for (Window child : childrenOf(server.connection(), own)) candidates.emplace_back(child, own);
        }
        // A window counts once it has had the game's size at the same place in two looks a
        // quarter of a second apart: under Wine a frame window can pass through that size while
        // it is being made, before the picture's window exists inside it.
        for (const auto& [candidate, topLevel] : candidates) {
            const Geometry found = geometryOf(std::to_string(candidate));
            if (found.width != openWidth || found.height != openHeight) continue;
            // True only from the second look on: the first one stored the id and position further
            // down, and any difference starts the comparison again with the new values.
            if (candidate == windowId && found.x == windowX && found.y == windowY) {
                // Kept apart from windowId because the close request has to go to the top-level
                // window, while pictures and coordinates belong to the window holding the picture.
                topLevelId = topLevel;
                windowWidth = found.width;
                windowHeight = found.height;
                return true;
            }
            windowId = candidate;
            windowX = found.x;
            windowY = found.y;
            break;
        }
        pause(0.25);
    }
    return false;
}

bool GameProcess::resize(int width, int height)
{
    server.xdotool("windowsize --sync " + std::to_string(windowId) + " " + std::to_string(width) + " " +
                   std::to_string(height));
    // A timeout of 0 still gives one full look, because waitForSize compares the size before it
    // checks the time.
    return waitForSize(width, height, 0.0);
}

bool GameProcess::waitForSize(int width, int height, double timeoutSeconds)
{
    const auto start = Clock::now();
    for (;;) {
        const Geometry now = geometryOf(std::to_string(windowId));
        if (now.width == width && now.height == height) {
            // The position is refreshed together with the size, since all pointer input is
            // computed from it. On failure the earlier values stay.
            windowX = now.x;
            windowY = now.y;
            windowWidth = now.width;
            windowHeight = now.height;
            return true;
        }
        if (secondsSince(start) >= timeoutSeconds || !running()) return false;
        pause(0.02);
    }
}

// Gives an empty image when there is no window yet or when it has vanished, which callers use as a
// sign that the game has closed its window.
Image GameProcess::screenshot() const
{
    Image shot;
    if (windowId == 0) return shot;
    Display* dpy = server.connection();
    // Flushes out errors of earlier requests first, so that the ones recorded after the reset
    // belong to this screenshot.
    XSync(dpy, False);
    lastXError = 0;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, windowId, &attributes) || lastXError != 0) return shot;
    const int w = attributes.width, h = attributes.height;
    XImage* image = XGetImage(dpy, windowId, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes,
                              ZPixmap);
    XSync(dpy, False);
    if (image == nullptr || lastXError != 0) {
        if (image != nullptr) XDestroyImage(image);
        return shot;
    }
    shot.width = w;
    shot.height = h;
    shot.rgb.resize(static_cast<size_t>(3 * w * h));
    // In this common layout a pixel can be copied directly as one 32-bit value. Other layouts go
    // through XGetPixel, which is much slower for a whole window.
    const bool plain = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
                       image->blue_mask == 0xff && image->byte_order == LSBFirst;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned long pixel;
            if (plain) {
                std::uint32_t value;
                std::memcpy(&value, image->data + y * image->bytes_per_line + 4 * x, 4);
                pixel = value;
            } else {
                pixel = XGetPixel(image, x, y);
            }
            std::uint8_t* out = &shot.rgb[3 * (static_cast<size_t>(y) * w + x)];
            out[0] = static_cast<std::uint8_t>((pixel >> 16) & 0xff);
            out[1] = static_cast<std::uint8_t>((pixel >> 8) & 0xff);
            out[2] = static_cast<std::uint8_t>(pixel & 0xff);
        }
    }
    XDestroyImage(image);
    return shot;
}

// Returns the very picture that met the condition, so the caller can examine it without a second
// screenshot showing something newer. An empty image means the time ran out.
Image GameProcess::waitFor(const std::function<bool(const Image&)>& condition, double timeoutSeconds) const
{
    const auto start = Clock::now();
    while (secondsSince(start) < timeoutSeconds) {
        Image shot = screenshot();
        if (!shot.empty() && condition(shot)) return shot;
        pause(0.02);
    }
    return {};
}

Image GameProcess::waitForSteadyPicture(double quietSeconds, double timeoutSeconds) const
{
    const auto start = Clock::now();
    Image previous = screenshot();
    auto since = Clock::now();
    while (secondsSince(start) < timeoutSeconds) {
        pause(0.03);
        Image shot = screenshot();
        // Any change, or a failed screenshot, restarts the quiet time. With quietSeconds at 0.5, a
        // change after 0.4 seconds puts the earliest return at about 0.9.
        if (shot.empty() || !(shot == previous)) {
            previous = std::move(shot);
            since = Clock::now();
            continue;
        }
        // A window that has not drawn anything yet is steady too, but black. The brightness check
        // keeps waiting in that case.
        if (secondsSince(since) >= quietSeconds && shot.meanBrightness() > 10.0) return shot;
    }
    return {};
}

// Converts from window to screen coordinates with the position last stored, so findWindow must
// have succeeded first. With the window at (100, 50), the point (20, 30) becomes (120, 80).
void GameProcess::moveTo(int x, int y) const
{
    server.xdotool("mousemove " + std::to_string(windowX + x) + " " + std::to_string(windowY + y));
}

void GameProcess::click(int x, int y, double holdSeconds) const
{
    char hold[32];
    std::snprintf(hold, sizeof hold, "%.3f", holdSeconds);
    // One xdotool call does the whole sequence, so the hold time is not stretched by starting new
    // processes. The pauses give the game time to notice the pointer before the press and the
    // release before the pointer leaves.
    server.xdotool("mousemove " + std::to_string(windowX + x) + " " + std::to_string(windowY + y) +
                   " sleep 0.05 mousedown 1 sleep " + hold + " mouseup 1 sleep 0.02 mousemove " +
                   std::to_string(windowX + restX) + " " + std::to_string(windowY + restY));
}

void GameProcess::tapButton(int x, int y) const
{
    server.xdotool("mousemove " + std::to_string(windowX + x) + " " + std::to_string(windowY + y) +
                   " sleep 0.05 click 1 mousemove " + std::to_string(windowX + restX) + " " +
                   std::to_string(windowY + restY));
}

// Sends everything over the open connection with no pauses, so press and release can both reach
// the game within one frame.
void GameProcess::tapButtonAtOnce(int x, int y) const
{
    Display* dpy = server.connection();
    constexpr int primary = 1;
    XTestFakeMotionEvent(dpy, -1, windowX + x, windowY + y, CurrentTime);
    XTestFakeButtonEvent(dpy, primary, True, CurrentTime);
    XTestFakeButtonEvent(dpy, primary, False, CurrentTime);
    XTestFakeMotionEvent(dpy, -1, windowX + restX, windowY + restY, CurrentTime);
    // The events wait in Xlib's buffer until this flush, which does not wait for the server to
    // process them.
    XFlush(dpy);
}

void GameProcess::pressKey(const std::string& key, double holdSeconds) const
{
    // No window manager: the keyboard follows the pointer, which rests inside the window.
    moveTo(restX, restY);
    char hold[32];
    std::snprintf(hold, sizeof hold, "%.3f", holdSeconds);
    server.xdotool("keydown " + key + " sleep " + hold + " keyup " + key);
}

bool GameProcess::holdKeyUntil(const std::string& key, const std::function<bool(const Image&)>& answered,
                               double timeoutSeconds) const
{
    moveTo(restX, restY);
    server.xdotool("keydown " + key);
    const auto start = Clock::now();
    bool seen = false;
    while (!seen && secondsSince(start) < timeoutSeconds) {
        const Image shot = screenshot();
        // An empty shot means that the window has gone, which counts as an answer too. It is
        // tested first so that the callback never gets an empty image.
        seen = shot.empty() || answered(shot);
        if (!seen) pause(0.01);
    }
    // Sent on a timeout as well; otherwise the key would stay down on the server and disturb later
    // input.
    server.xdotool("keyup " + key);
    return seen;
}

void GameProcess::tapKey(const std::string& key) const
{
    moveTo(restX, restY);
    server.xdotool("key " + key);
}

bool GameProcess::holdButtonUntil(int x, int y, const std::function<bool(const Image&)>& answered,
                                  double leastSeconds, double timeoutSeconds) const
{
    moveTo(x, y);
    server.xdotool("sleep 0.05 mousedown 1");
    const auto start = Clock::now();
    bool seen = false;
    // The button stays down until the answer was seen and leastSeconds have passed. An answer
    // after 0.1 with a minimum of 0.5 is held until 0.5, but timeoutSeconds ends the wait in any
    // case.
    while (secondsSince(start) < timeoutSeconds && !(seen && secondsSince(start) >= leastSeconds)) {
        if (!seen) {
            const Image shot = screenshot();
            seen = shot.empty() || answered(shot);
        }
        pause(0.01);
    }
    server.xdotool("mouseup 1 sleep 0.02 mousemove " + std::to_string(windowX + restX) + " " +
                   std::to_string(windowY + restY));
    return seen;
}

// Sends the message a window manager would send for its close button, so the game can shut down by
// its own route instead of being killed.
void GameProcess::sendCloseRequest() const
{
    Display* dpy = server.connection();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = topLevelId;
    event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the server delivers the event to the client that created the
    // window.
    XSendEvent(dpy, topLevelId, False, NoEventMask, &event);
    XFlush(dpy);
}

bool GameProcess::running()
{
    if (reaped) return false;
    int s = 0;
    // A child can be waited for only once, so the status is stored at that moment and reaped keeps
    // later calls from asking again.
    if (waitpid(processPid, &s, WNOHANG) == processPid) {
        reaped = true;
        status = s;
        return false;
    }
    return true;
}

std::optional<int> GameProcess::waitForExit(double timeoutSeconds)
{
    const auto start = Clock::now();
    while (running() && secondsSince(start) < timeoutSeconds) pause(0.005);
    // No value is returned both when the process is still running and when a signal ended it. Only
    // a normal exit has a code.
    if (!reaped || !WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

std::string GameProcess::output() const { return readFile(logPath); }

// ---- /proc ----

namespace {

// The fields of /proc/PID/stat after the command name, from field 3 (state) on.
std::vector<std::string> statFields(pid_t pid)
{
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The name in parentheses may itself contain spaces and brackets, so the search is for the
    // last closing one. After it, field n of the line is at index n - 3.
    const size_t end = stat.rfind(')');
    std::vector<std::string> fields;
    if (end == std::string::npos) return fields;
    std::istringstream rest(stat.substr(end + 1));
    std::string field;
    while (rest >> field) fields.push_back(field);
    return fields;
}

}  // namespace

std::vector<pid_t> childProcesses()
{
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return children;
    while (dirent* entry = readdir(proc)) {
        // Names that are not numbers, such as "self", become 0 and are skipped.
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        const std::vector<std::string> fields = statFields(pid);
        // Index 1 is the parent's id. Zombies have already ended and only wait to be reaped, so
        // they are left out, as are processes that vanished before their file was read.
        if (fields.size() > 1 && std::atoi(fields[1].c_str()) == getpid() && fields[0] != "Z") children.push_back(pid);
    }
    closedir(proc);
    return children;
}

double processCpuSeconds(pid_t pid)
{
    const std::vector<std::string> fields = statFields(pid);
    if (fields.size() < 13) return -1.0;
    // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
    const double ticks = std::atof(fields[11].c_str()) + std::atof(fields[12].c_str());
    // The kernel counts in clock ticks: 250 ticks at 100 per second make 2.5 seconds.
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long processStatusKb(pid_t pid, const std::string& field)
{
    std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line)) {
        // The colon keeps a short name from matching a longer one that begins with it. atol skips
        // the blanks and stops at the unit, so "VmRSS:   1234 kB" gives 1234.
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    }
    return -1;
}

}  // namespace e2e
