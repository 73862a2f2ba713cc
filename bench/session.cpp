// One session of the benchmark, played as a person would on an X server of its own: xdotool clicks
// when the timed game announces a waiting loop, CPU read from /proc over each waiting screen, the
// game's anonymous memory sampled all along, and the timing wrap's record read at the end. The
// window may be larger than the picture from the start, the X server's resources giving the
// desktop's scale; or resized to a larger one and back at the first dealing wait, each resize
// watched from outside until the window shows the picture it keeps.
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench.h"
#include "core/data_names.h"
#include "e2e/x_session.h"
#include "input/input.h"

namespace bench {
namespace {

constexpr int dealsWithAnimations = 2;  // the rest run with animations off, to keep the session short
constexpr double eventTimeout = 60.0;
constexpr double windowTimeout = 20.0;
constexpr double exitTimeout = 20.0;
constexpr double eventPoll = 0.005;

// A waiting screen settles into its loop before its CPU is read over a few seconds. The title
// waits only 3.01 s for its click, so its window is shorter and ends before the fade out.
constexpr double settleSeconds = 0.5;
constexpr double cpuWindowSeconds = 4.0;
constexpr double titleSettleSeconds = 0.2;
constexpr double titleCpuWindowSeconds = 2.5;

// The pointer rests off every control between clicks (picture pixels); xdotool lets it settle
// before and after a press.
constexpr int restX = 795;
constexpr int restY = 5;
const std::string pointerSettle = "0.05";

// With a sound server a waiting screen other than the title's is read a second later: the reveal's chime (1.1 s) begins
// before its continue button shows, and the game keeps its output until the chime has been heard.
constexpr double soundSettleExtraSeconds = 1.0;

constexpr double tickToRevealPause = 0.3;  // the tick is drawn before the reveal button unlocks

// The desktop's dots per inch at 100 %: Xft.dpi is this times the desktop's scale.
constexpr double ownDpi = 96.0;
// The screen leaves as much room around the largest window as 1024 x 768 leaves around 800 x 600.
constexpr double screenRoom = 1024.0 / windowWidth;
// The dealt card watched through a resize: the deal's last, on top of its pair at the right of
// the second row (x 660-669, y 251-270 by the deal's jitter), with its whole jitter around it.
constexpr PictureRect watchedCard{660, 250, 91, 141};

constexpr double profileSeconds = 2.0;
constexpr int profileSamplesPerSecond = 1999;
constexpr double kilobytesPerMegabyte = 1024.0;

long long nanosecondsOf(e2e::Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// ---- Where the anonymous resident memory lies, from /proc/PID/smaps ----

struct MappingTotal {
    std::string name;
    long anonymousKb = 0;
};

// "[heap]", "[stack]", a library's path (its written data pages), or "(anonymous mappings)".
std::string mappingName(const std::string& header)
{
    constexpr int fieldsBeforeName = 5;  // address range, permissions, offset, device, inode
    std::istringstream fields(header);
    std::string field, name;
    for (int i = 0; i < fieldsBeforeName; ++i) fields >> field;
    std::getline(fields >> std::ws, name);
    return name.empty() ? "(anonymous mappings)" : name;
}

std::vector<MappingTotal> anonymousByName(pid_t pid)
{
    std::vector<MappingTotal> totals;
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string line, current;
    while (std::getline(smaps, line)) {
        const bool header = !line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
                            line.find('-') != std::string::npos && line.find(':') > line.find(' ');
        if (header) {
            current = mappingName(line);
            continue;
        }
        if (line.rfind("Anonymous:", 0) != 0) continue;
        const long kb = std::atol(line.c_str() + std::strlen("Anonymous:"));
        auto found = std::find_if(totals.begin(), totals.end(), [&](const MappingTotal& t) { return t.name == current; });
        if (found == totals.end()) {
            totals.push_back({current, kb});
        } else {
            found->anonymousKb += kb;
        }
    }
    std::sort(totals.begin(), totals.end(), [](const MappingTotal& a, const MappingTotal& b) {
        return a.anonymousKb > b.anonymousKb;
    });
    return totals;
}

// Adds the heap, the anonymous mappings and the libraries' written pages as figures, and returns
// the largest holders as text.
std::string anonymousMemoryByMapping(pid_t pid, Figures& figures)
{
    constexpr size_t holdersShown = 8;
    const std::vector<MappingTotal> totals = anonymousByName(pid);
    double librariesMb = 0;
    std::string text;
    size_t shown = 0;
    for (const MappingTotal& t : totals) {
        const double mb = static_cast<double>(t.anonymousKb) / kilobytesPerMegabyte;
        if (t.name == "[heap]") {
            figures["memory.anonHeapMb"] = mb;
        } else if (t.name == "(anonymous mappings)") {
            figures["memory.anonMappingsMb"] = mb;
        } else if (t.name.front() == '/') {
            librariesMb += mb;
        }
        if (shown++ < holdersShown) {
            char row[256];
            std::snprintf(row, sizeof row, "%8.1f MB  %s\n", mb, t.name.c_str());
            text += row;
        }
    }
    figures["memory.anonInLibrariesMb"] = librariesMb;
    return text;
}

// ---- Every thread of a process: its name and its context switches, from /proc/PID/task ----

struct ThreadReading {
    std::string name;
    long long switches = 0;  // voluntary and involuntary: each one a wake-up of the thread
    long long cpuNanoseconds = 0;
};
using ThreadReadings = std::map<int, ThreadReading>;  // by thread id

std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

long long statusField(const std::string& status, const std::string& field)
{
    const size_t at = status.find("\n" + field + ":");
    return at == std::string::npos ? 0 : std::atoll(status.c_str() + at + field.size() + 2);
}

ThreadReadings readThreads(pid_t pid)
{
    ThreadReadings threads;
    if (pid <= 0) return threads;
    const std::string taskDirectory = "/proc/" + std::to_string(pid) + "/task";
    DIR* tasks = opendir(taskDirectory.c_str());
    if (tasks == nullptr) return threads;
    while (dirent* entry = readdir(tasks)) {
        const int tid = std::atoi(entry->d_name);
        if (tid <= 0) continue;
        const std::string base = taskDirectory + "/" + entry->d_name;
        const std::string status = readWholeFile(base + "/status");
        if (status.empty()) continue;  // the thread ended while being read
        ThreadReading& t = threads[tid];
        // The library's threads take the program's name: the main thread is told apart by its id.
        t.name = readWholeFile(base + "/comm");
        if (!t.name.empty() && t.name.back() == '\n') t.name.pop_back();
        if (tid == pid) t.name = "(main) " + t.name;
        t.switches = statusField(status, "voluntary_ctxt_switches") + statusField(status, "nonvoluntary_ctxt_switches");
        t.cpuNanoseconds = std::atoll(readWholeFile(base + "/schedstat").c_str());  // its first field: time on a CPU
    }
    closedir(tasks);
    return threads;
}

// What the threads did between two readings: a thread that began in between counts whole; one
// that ended in between is lost (none do while the mouse lies still).
struct ThreadActivity {
    double wakeups = 0;
    double cpuSeconds = 0;
    std::map<std::string, double> wakeupsByName;
    int threads = 0;
};

ThreadActivity activityBetween(const ThreadReadings& from, const ThreadReadings& to)
{
    ThreadActivity activity;
    for (const auto& [tid, now] : to) {
        const auto earlier = from.find(tid);
        const long long switches = now.switches - (earlier == from.end() ? 0 : earlier->second.switches);
        const long long cpu = now.cpuNanoseconds - (earlier == from.end() ? 0 : earlier->second.cpuNanoseconds);
        activity.wakeups += static_cast<double>(switches);
        activity.cpuSeconds += static_cast<double>(cpu) / 1e9;
        activity.wakeupsByName[now.name] += static_cast<double>(switches);
        ++activity.threads;
    }
    return activity;
}

// ---- A sound server of the session's own: PulseAudio with a null sink ----

// Started in a folder of its own (its XDG_RUNTIME_DIR and HOME), so that it shares nothing with
// any other server on the machine; the game finds it through that folder.
class SoundServer {
public:
    explicit SoundServer(bool wanted)
    {
        if (!wanted) return;
        char path[] = "/tmp/magiczne-pary-bench-pulse-XXXXXX";
        if (mkdtemp(path) == nullptr) return;
        folder = path;
        serverPid = fork();
        if (serverPid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            setOwnEnvironment();
            const std::string log = folder + "/server.log";
            freopen(log.c_str(), "w", stdout);
            freopen(log.c_str(), "w", stderr);
            // -n: no configuration file, only the modules named. Run as root, PulseAudio warns
            // but runs; no pid file, so that it needs no folder but its own.
            execlp("pulseaudio", "pulseaudio", "-n", "-L", "module-null-sink", "-L",
                   "module-native-protocol-unix auth-anonymous=1", "--exit-idle-time=-1", "--daemonize=no",
                   "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~SoundServer()
    {
        if (serverPid > 0) {
            kill(serverPid, SIGTERM);
            waitpid(serverPid, nullptr, 0);
        }
        if (!folder.empty()) std::system(("rm -rf '" + folder + "'").c_str());
    }
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    bool wanted() const { return !folder.empty(); }
    pid_t pid() const { return serverPid; }
    std::string socket() const { return folder + "/pulse/native"; }

    // Waits until the server answers on its socket.
    bool waitUntilReady(double timeoutSeconds) const
    {
        const auto start = e2e::Clock::now();
        while (e2e::secondsSince(start) < timeoutSeconds) {
            struct stat info;
            if (stat(socket().c_str(), &info) == 0 && ask("pactl info >/dev/null 2>&1")) return true;
            e2e::pause(eventPoll);
        }
        return false;
    }

    // What the game is started with to find this server.
    std::vector<std::string> clientEnvironment() const
    {
        if (!wanted()) return {};
        return {"XDG_RUNTIME_DIR=" + folder, "PULSE_SERVER=unix:" + socket()};
    }

    // ---- The null sink's monitor recorded with parec, as raw 16-bit stereo ----

    // The null sink renders only while some stream plays into it: while the game's output sleeps
    // the monitor would deliver nothing, and the recording would lose that time. So a stream of
    // zeros plays beside the game's while parec records. parec may still take a while before its
    // first data: the recording's clock is set by how much it holds once it grows as fast as time
    // passes (frame 0 lies that long before), and checked again as it stops.
    //
    // With the sink left idle, parec asks for the null sink's longest latency (2 s), so that the sink
    // still renders in its long idle blocks, and the monitor's data comes in pieces of that length:
    // the stream of zeros then plays only while the recording's clock is set, finely, from the
    // moments the pieces arrive (idleCalibration), and stops before the game plays. The null sink
    // renders all the time it is open, idle or not, so the recording keeps its time.
    void startRecording(bool idleSink)
    {
        recording.path = folder + "/monitor.raw";
        recording.rate = recordingRate;
        recording.channels = recordingChannels;
        const std::string format = "--format=s16le";
        const std::string rate = "--rate=" + std::to_string(recordingRate);
        const std::string channels = "--channels=" + std::to_string(recordingChannels);
        silencePid = startClient("/dev/zero", "/dev/null",
                                 {"pacat", "--playback", "--raw", format, rate, channels, "--latency-msec=50"});
        const std::string latency = idleSink ? "--latency-msec=2000" : "--latency-msec=10";
        recorderPid = startClient("/dev/null", recording.path,
                                  {"parec", "--raw", format, rate, channels, latency, "-d", "null.monitor"});
        recording.idleSink = idleSink;
        if (idleSink) {
            idleCalibration();
            return;
        }
        constexpr double steadyWithin = 0.9;  // the recording grows at least this fast against the clock
        constexpr double checkEvery = 0.25;
        constexpr double longestStart = 5.0;
        const auto start = e2e::Clock::now();
        auto [framesBefore, before] = recordedFrames();
        while (e2e::secondsSince(start) < longestStart) {
            e2e::pause(checkEvery);
            const auto [frames, at] = recordedFrames();
            const double grew = static_cast<double>(frames - framesBefore) / recordingRate;
            const double passed = static_cast<double>(at - before) / 1e9;
            framesBefore = frames;
            before = at;
            if (frames > 0 && grew >= steadyWithin * passed) break;
        }
        calibrationFrames = framesBefore;
        calibrationNs = before;
        recording.startNs = before - static_cast<long long>(1e9 * static_cast<double>(framesBefore) / recordingRate);
    }

    // The monitor's pieces arrive as the sink renders their last frame, the stream of zeros keeping
    // it running: the reading that shows the most time recorded against the clock is the one taken
    // just after a piece arrived, and gives frame 0's time. Then the zeros stop and the sink idles.
    void idleCalibration()
    {
        recording.startNs = frameZeroFromPieces();
        calibrationFrames = 0;
        calibrationNs = recording.startNs;
        stopClient(silencePid);
        constexpr double sinkIdles = 2.5;  // the sink's block rendered with the zeros runs out
        e2e::pause(sinkIdles);
    }

    // Before the zeros play, an idle sink renders up to 2 s ahead of the clock, parec takes its
    // time to start, and the first pieces say nothing of the clock: the readings wait for that.
    long long frameZeroFromPieces() const
    {
        constexpr double zerosPlaying = 2.5;
        constexpr double calibrationSeconds = 4.5;  // two pieces and more
        constexpr double readEvery = 0.002;
        e2e::pause(zerosPlaying);
        const auto start = e2e::Clock::now();
        long long earliest = std::numeric_limits<long long>::max();
        while (e2e::secondsSince(start) < calibrationSeconds) {
            e2e::pause(readEvery);
            const auto [frames, at] = recordedFrames();
            if (frames == 0) continue;
            earliest = std::min(earliest, at - static_cast<long long>(1e9 * static_cast<double>(frames) / recordingRate));
        }
        return earliest;
    }

    static void stopClient(pid_t& client)
    {
        if (client <= 0) return;
        kill(client, SIGINT);
        waitpid(client, nullptr, 0);
        client = -1;
    }

    // Stops parec and the stream of zeros; the recording stays until the server goes.
    Recording stopRecording()
    {
        if (silencePid <= 0) {
            // The sink idled: its clock is read again the same way as at the start, with the zeros.
            silencePid = startClient("/dev/zero", "/dev/null",
                                     {"pacat", "--playback", "--raw", "--format=s16le",
                                      "--rate=" + std::to_string(recordingRate),
                                      "--channels=" + std::to_string(recordingChannels), "--latency-msec=50"});
            recording.stopNs = recordedFrames().second;
            recording.lostSeconds = static_cast<double>(frameZeroFromPieces() - recording.startNs) / 1e9;
            stopClient(recorderPid);
            stopClient(silencePid);
            return recording;
        }
        const auto [frames, at] = recordedFrames();
        recording.stopNs = at;
        // What the recording lacks against the clock since it was set: time it lost.
        recording.lostSeconds = static_cast<double>(at - calibrationNs) / 1e9 -
                                static_cast<double>(frames - calibrationFrames) / recordingRate;
        stopClient(recorderPid);
        stopClient(silencePid);
        return recording;
    }

private:
    static constexpr int recordingRate = 44100;
    static constexpr int recordingChannels = 2;

    void setOwnEnvironment() const
    {
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        setenv("HOME", folder.c_str(), 1);
    }

    // The frames parec has written so far, and when that was read (monotonic nanoseconds).
    std::pair<long long, long long> recordedFrames() const
    {
        struct stat info;
        const long long size = stat(recording.path.c_str(), &info) == 0 ? info.st_size : 0;
        return {size / (recordingChannels * static_cast<long long>(sizeof(int16_t))), monotonicNanoseconds()};
    }

    // A client of this server (pacat, parec), its input and output redirected.
    pid_t startClient(const std::string& input, const std::string& output, const std::vector<std::string>& command) const
    {
        const pid_t pid = fork();
        if (pid != 0) return pid;
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setOwnEnvironment();
        setenv("PULSE_SERVER", ("unix:" + socket()).c_str(), 1);
        freopen(input.c_str(), "r", stdin);
        freopen(output.c_str(), "w", stdout);
        freopen((folder + "/" + command.front() + ".log").c_str(), "w", stderr);
        std::vector<char*> arguments;
        for (const std::string& a : command) arguments.push_back(const_cast<char*>(a.c_str()));
        arguments.push_back(nullptr);
        execvp(arguments[0], arguments.data());
        _exit(127);
    }

    bool ask(const std::string& command) const
    {
        const std::string withServer = "export PULSE_SERVER=unix:" + socket() + " HOME=" + folder + "; " + command;
        return std::system(withServer.c_str()) == 0;
    }

    static long long monotonicNanoseconds()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(e2e::Clock::now().time_since_epoch()).count();
    }

    std::string folder;
    pid_t serverPid = -1;
    pid_t recorderPid = -1;
    pid_t silencePid = -1;
    Recording recording;
    long long calibrationFrames = 0, calibrationNs = 0;
};

std::string recordPathFor(const Revision& revision)
{
    return "/tmp/magiczne-pary-bench-" + revision.label + "-" + std::to_string(getpid()) + ".jsonl";
}

int screenSide(int windowSide) { return static_cast<int>(windowSide * screenRoom); }

class Session {
public:
    // `largest`: the largest window the session will show, which the screen must hold.
    Session(const Revision& revisionToPlay, const SessionPlan& sessionPlan, const WindowSize& largest)
        : revision(revisionToPlay),
          recordPath(recordPathFor(revisionToPlay)),
          plan(sessionPlan),
          server(screenSide(largest.width), screenSide(largest.height)),
          soundServer(sessionPlan.withSoundServer),
          game(server, revision.executable, revision.dataDirectory, gameEnvironment())
    {
    }

    // With a sound server the session ends after the measured screens with a deal and a reveal
    // recorded from the null sink's monitor; without, it deals on to the planned number of deals.
    SessionResult play()
    {
        result.loadAtStart = readLoadAverage();
        measureTitleWait();
        finishFirstDeal();
        revealOnce();
        visitSettings(false);
        if (plan.withSoundServer) {
            recordDealAndReveal();
        } else {
            for (int deal = 2; deal <= plan.deals; ++deal) {
                if (deal == dealsWithAnimations + 1) visitSettings(true);
                dealAgain(deal);
            }
            readMemoryAtEnd();
        }
        exitGame();
        addRecordedFigures(recordPath, nanosecondsOf(game.startedAt()), cpuWindows, result.figures);
        if (plan.withSoundServer) addSoundFigures(recordPath, recording, result.figures);
        std::remove(recordPath.c_str());
        result.loadAtEnd = readLoadAverage();
        return std::move(result);
    }

    // At the first dealing wait, the window resized to the larger size and back, again and again;
    // then out. The first resize learns the picture the larger window keeps (and brings the larger
    // sheet into the page cache); each later one is timed until the window shows that picture, and
    // each resize back until it shows the picture it had at the start. The game's own record gives
    // how long its remakes took.
    SessionResult playResizes(const ResizePlan& resizes)
    {
        constexpr double betweenResizes = 0.5;
        result.loadAtStart = readLoadAverage();
        waitForEvent("wait dealing");
        if (!game.findWindow(windowTimeout, plan.window.width, plan.window.height)) fail("no window");
        Display* const x = server.connection();
        const RegionPicture own = steadyRegion(x, game.window(), plan.window, watchedCard);
        countCardsOfSheet("resize.cardsAtOwnSize", resizes.sheetDirectory, 1);
        const RegionPicture larger = resizeUntilSteady(x, game.window(), resizes.to, watchedCard);
        if (own.empty() || larger.empty()) fail("the window's picture did not hold still");
        countCardsOfSheet("resize.cardsAtLargerSize", resizes.sheetDirectory, resizes.to.artScale());
        if (resizeUntilShown(x, game.window(), plan.window, watchedCard, own) < 0) fail("the first picture never came back");
        std::vector<double> toLarger, toSmaller;
        for (int i = 0; i < resizes.repetitions; ++i) {
            e2e::pause(betweenResizes);
            toLarger.push_back(resizeUntilShown(x, game.window(), resizes.to, watchedCard, larger));
            e2e::pause(betweenResizes);
            toSmaller.push_back(resizeUntilShown(x, game.window(), plan.window, watchedCard, own));
            if (toLarger.back() < 0 || toSmaller.back() < 0) fail("a resize never showed the picture it showed before");
        }
        addSpread("resize.toLarger", toLarger);
        addSpread("resize.toSmaller", toSmaller);
        click(HOT_DEAL_OK);
        waitForEvent("wait table");
        exitGame();
        addRecordedFigures(recordPath, nanosecondsOf(game.startedAt()), cpuWindows, result.figures);
        std::remove(recordPath.c_str());
        result.loadAtEnd = readLoadAverage();
        return std::move(result);
    }

private:
    // The record's path for the wrap; the desktop's scale in the X server's resources, and the
    // window's size for a game that would open it at the picture's size whatever that scale; with
    // a sound server, where the game finds it. Starts the server first: the game looks for a sound
    // device once, as it starts.
    std::vector<std::string> gameEnvironment()
    {
        std::vector<std::string> environment{"BENCH_RECORD=" + recordPath};
        if (!plan.window.pictureSize()) {
            server.setResources("Xft.dpi:\t" + std::to_string(std::lround(ownDpi * plan.window.scale())) + "\n");
            environment.push_back("BENCH_WINDOW=" + plan.window.name());
        }
        if (!soundServer.wanted()) return environment;
        constexpr double soundServerTimeout = 10.0;
        if (!soundServer.waitUntilReady(soundServerTimeout)) {
            std::fprintf(stderr, "bench (%s): the sound server did not start\n", revision.label.c_str());
            std::exit(1);
        }
        for (const std::string& entry : soundServer.clientEnvironment()) environment.push_back(entry);
        return environment;
    }

    [[noreturn]] void fail(const std::string& why)
    {
        std::fprintf(stderr, "bench (%s): %s\n--- game output ---\n%s\n", revision.label.c_str(), why.c_str(),
                     game.output().c_str());
        std::exit(1);
    }

    // ---- The game's announcements ----

    // The next complete line at or after the read position that starts with `what`; its time
    // stamp (ns). Moves the read position past it.
    bool takeEvent(const std::string& what, long long& stamp)
    {
        const std::string output = game.output();
        size_t at = readFrom;
        for (size_t end = output.find('\n', at); end != std::string::npos; end = output.find('\n', at)) {
            const std::string line = output.substr(at, end - at);
            at = end + 1;
            if (line.rfind(what + " ", 0) != 0) continue;
            readFrom = at;
            stamp = std::atoll(line.c_str() + what.size() + 1);
            return true;
        }
        return false;
    }

    long long waitForEvent(const std::string& what)
    {
        const auto start = e2e::Clock::now();
        long long stamp = 0;
        while (e2e::secondsSince(start) < eventTimeout) {
            sampleMemory();
            if (takeEvent(what, stamp)) return stamp;
            if (!game.running()) fail("the game ended while waiting for \"" + what + "\"");
            e2e::pause(eventPoll);
        }
        fail("no \"" + what + "\" within " + std::to_string(eventTimeout) + " s");
    }

    // The middle of a picture pixel, as the window shows it.
    std::string inWindow(int x, int y) const
    {
        const double k = plan.window.scale();
        return std::to_string(game.originX() + static_cast<int>((x + 0.5) * k)) + " " +
               std::to_string(game.originY() + static_cast<int>((y + 0.5) * k));
    }

    // The press is held until the game has taken it for a click: on a loaded machine a press of a
    // set length can fall between two polls. What the driver waits for after a click must follow
    // the click: announcements made before it (a table that waited between the sweep and the
    // deal, say) are passed over.
    void click(int id)
    {
        const HotRect* target = std::find_if(std::begin(hotRects), std::end(hotRects),
                                             [id](const HotRect& r) { return r.id == id; });
        readFrom = game.output().size();
        server.xdotool("mousemove " + inWindow((target->left + target->right) / 2, (target->top + target->bottom) / 2) +
                       " sleep " + pointerSettle + " mousedown 1");
        waitForEvent("pressed");
        server.xdotool("mouseup 1 sleep " + pointerSettle + " mousemove " + inWindow(restX, restY));
    }

    // ---- Resizes ----

    // A sheet loaded once for the driver's whole run: the recognisers keep what they work out of a
    // sheet by its address.
    static const e2e::Sheet& sheetAt(const std::string& path, int k)
    {
        static std::map<std::string, std::unique_ptr<e2e::Sheet>> loaded;
        std::unique_ptr<e2e::Sheet>& sheet = loaded[path];
        if (!sheet) sheet = std::make_unique<e2e::Sheet>(path, k);
        return *sheet;
    }

    // How many of the twenty dealt cards the window shows as the sheet of art scale k draws them,
    // pixel for pixel: all of them where the picture is drawn at that scale, none where a smaller
    // picture is stretched. The revision's own sheet, or the given folder's where it has none.
    void countCardsOfSheet(const std::string& key, const std::string& sheetDirectory, int k)
    {
        const std::string name = dataFile::sheetAtScale[k - 1];
        struct stat info;
        const bool own = stat((revision.dataDirectory + "/" + name).c_str(), &info) == 0;
        const e2e::Sheet& sheet = sheetAt((own ? revision.dataDirectory : sheetDirectory) + "/" + name, k);
        e2e::Image shot = game.screenshot();
        shot.scale = k;
        const std::vector<e2e::DealtCard> cards = e2e::recogniseDeal(shot, sheet);
        result.figures[key] = static_cast<double>(
            std::count_if(cards.begin(), cards.end(), [](const e2e::DealtCard& card) { return card.face >= 0; }));
    }

    void addSpread(const std::string& key, std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        const size_t middle = values.size() / 2;
        result.figures[key + ".seconds"] =
            values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
        result.figures[key + ".lowest"] = values.front();
        result.figures[key + ".highest"] = values.back();
    }

    // ---- Readings from /proc ----

    void sampleMemory()
    {
        const long anonKb = e2e::processStatusKb(game.pid(), "RssAnon");
        anonPeakKb = std::max(anonPeakKb, anonKb);
    }

    // Cores used by the game and by the X server over a stretch of waiting, and the wake-ups of all
    // the threads of the game, of the X server and of the sound server (if any).
    void measureCpu(const char* loop, double settle, double window)
    {
        e2e::pause(settle);
        const double game0 = e2e::processCpuSeconds(game.pid());
        const double server0 = e2e::processCpuSeconds(server.pid());
        const double sound0 = e2e::processCpuSeconds(soundServer.pid());
        const ThreadReadings gameThreads0 = readThreads(game.pid());
        const ThreadReadings serverThreads0 = readThreads(server.pid());
        const ThreadReadings soundThreads0 = readThreads(soundServer.pid());
        const auto start = e2e::Clock::now();
        e2e::pause(window);
        const ThreadActivity gameActivity = activityBetween(gameThreads0, readThreads(game.pid()));
        const ThreadActivity serverActivity = activityBetween(serverThreads0, readThreads(server.pid()));
        const ThreadActivity soundActivity = activityBetween(soundThreads0, readThreads(soundServer.pid()));
        const double wall = e2e::secondsSince(start);
        cpuWindows[loop] = {nanosecondsOf(start), nanosecondsOf(e2e::Clock::now())};
        const double gameCores = (e2e::processCpuSeconds(game.pid()) - game0) / wall;
        const double serverCores = (e2e::processCpuSeconds(server.pid()) - server0) / wall;
        const std::string key = std::string("wait.") + loop + ".";
        Figures& f = result.figures;
        f[key + "gameCores"] = gameCores;
        f[key + "xvfbCores"] = serverCores;
        f[key + "cores"] = gameCores + serverCores;
        f[key + "gameWakeups"] = gameActivity.wakeups / wall;
        f[key + "gameThreads"] = gameActivity.threads;
        f[key + "gameCoresExact"] = gameActivity.cpuSeconds / wall;
        f[key + "xvfbWakeups"] = serverActivity.wakeups / wall;
        for (const auto& [name, wakeups] : gameActivity.wakeupsByName) f[key + "thread." + name] = wakeups / wall;
        if (soundServer.wanted()) {
            f[key + "soundServerWakeups"] = soundActivity.wakeups / wall;
            f[key + "soundServerCores"] = (e2e::processCpuSeconds(soundServer.pid()) - sound0) / wall;
            f[key + "soundServerCoresExact"] = soundActivity.cpuSeconds / wall;
        }
    }

    // Nothing sounds before the title, so its wait is read as without a sound server; it is too
    // short for more.
    double afterSoundsSettle() const { return settleSeconds + (plan.withSoundServer ? soundSettleExtraSeconds : 0.0); }

    // Samples the game's stacks while it waits and keeps the busiest libraries and functions.
    void profile(const char* loop)
    {
        if (!plan.profile) return;
        if (std::system("command -v perf >/dev/null 2>&1") != 0) {
            result.profiles[loop] = "perf not installed";
            return;
        }
        const std::string data = "/tmp/magiczne-pary-bench-" + std::string(loop) + ".perf";
        const std::string record = "perf record -q -F " + std::to_string(profileSamplesPerSecond) + " -p " +
                                   std::to_string(game.pid()) + " -o " + data + " -- sleep " +
                                   std::to_string(profileSeconds) + " >/dev/null 2>&1";
        if (std::system(record.c_str()) != 0) {
            result.profiles[loop] = "perf record failed";
            return;
        }
        result.profiles[loop] = reportProfile(data);
        std::remove(data.c_str());
    }

    static std::string reportProfile(const std::string& data)
    {
        std::string out;
        for (const char* sort : {"dso", "dso,symbol"}) {
            const std::string report = "perf report -i " + data + " --stdio --no-children --sort " + sort +
                                       " --percent-limit 3 2>/dev/null | grep -v '^#' | grep -v '^$'";
            FILE* pipe = popen(report.c_str(), "r");
            if (pipe == nullptr) continue;
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
            pclose(pipe);
        }
        return out;
    }

    void readMemoryAtEnd()
    {
        sampleMemory();
        result.memoryMap = anonymousMemoryByMapping(game.pid(), result.figures);
        Figures& f = result.figures;
        f["memory.anonPeakMb"] = static_cast<double>(anonPeakKb) / kilobytesPerMegabyte;
        f["memory.anonEndMb"] = static_cast<double>(e2e::processStatusKb(game.pid(), "RssAnon")) / kilobytesPerMegabyte;
        f["memory.filesEndMb"] = static_cast<double>(e2e::processStatusKb(game.pid(), "RssFile")) / kilobytesPerMegabyte;
        f["memory.totalEndMb"] = static_cast<double>(e2e::processStatusKb(game.pid(), "VmRSS")) / kilobytesPerMegabyte;
        f["memory.totalPeakMb"] = static_cast<double>(e2e::processStatusKb(game.pid(), "VmHWM")) / kilobytesPerMegabyte;
    }

    // ---- The steps of the session ----

    // The title runs out by itself: no click. The window is looked for only later, so that
    // xdotool does not compete with the start-up and the title.
    void measureTitleWait()
    {
        waitForEvent("wait title");
        measureCpu("title", titleSettleSeconds, titleCpuWindowSeconds);
    }

    // The first deal runs with animations; its continue button, then the table, are measured.
    void finishFirstDeal()
    {
        waitForEvent("wait dealing");
        if (!game.findWindow(windowTimeout, plan.window.width, plan.window.height)) fail("no window");
        measureCpu("dealing", afterSoundsSettle(), cpuWindowSeconds);
        click(HOT_DEAL_OK);
        waitForEvent("wait table");
        measureCpu("table", afterSoundsSettle(), cpuWindowSeconds);
        profile("table");
    }

    void revealOnce()
    {
        click(HOT_ROW_1);
        e2e::pause(tickToRevealPause);
        click(HOT_MENU_REVEAL);
        waitForEvent("wait reveal");
        measureCpu("reveal", afterSoundsSettle(), cpuWindowSeconds);
        click(HOT_REVEAL_OK);
        waitForEvent("wait table");
    }

    // The first visit measures the panel; a later one switches the animations off.
    void visitSettings(bool switchAnimationsOff)
    {
        click(HOT_MENU_SETTINGS);
        waitForEvent("wait settings");
        if (switchAnimationsOff) {
            click(HOT_ANIMATIONS);
        } else {
            measureCpu("settings", afterSoundsSettle(), cpuWindowSeconds);
        }
        click(HOT_SETTINGS_OK);
        waitForEvent("wait table");
    }

    // Deal and reveal again, the null sink's monitor recorded throughout. The output has slept on
    // the settings panel before the deal, and sleeps on the table before the reveal (a pause longer
    // than the last sound and the game's margin after it).
    void recordDealAndReveal()
    {
        constexpr double outputSleepPause = 1.0;
        constexpr double chimePause = 1.5;
        soundServer.startRecording(plan.idleSink);
        click(HOT_MENU_NEW_DEAL);
        waitForEvent("wait dealing");
        click(HOT_DEAL_OK);
        waitForEvent("wait table");
        e2e::pause(outputSleepPause);
        click(HOT_ROW_1);
        e2e::pause(tickToRevealPause);
        click(HOT_MENU_REVEAL);
        waitForEvent("wait reveal");
        e2e::pause(chimePause);
        recording = soundServer.stopRecording();
        click(HOT_REVEAL_OK);
        waitForEvent("wait table");
    }

    void dealAgain(int deal)
    {
        click(HOT_MENU_NEW_DEAL);
        waitForEvent("wait dealing");
        click(HOT_DEAL_OK);
        waitForEvent("wait table");
        constexpr int progressEvery = 10;
        if (deal % progressEvery == 0) std::fprintf(stderr, "  %s: deal %d\n", revision.label.c_str(), deal);
    }

    void exitGame()
    {
        click(HOT_MENU_EXIT);
        const std::optional<int> status = game.waitForExit(exitTimeout);
        if (status != 0) fail("the game did not end with status 0");
    }

    const Revision& revision;
    const std::string recordPath;
    const SessionPlan plan;
    e2e::XServer server;
    SoundServer soundServer;
    e2e::GameProcess game;
    Recording recording;
    size_t readFrom = 0;
    long anonPeakKb = 0;
    CpuWindows cpuWindows;
    SessionResult result;
};

}  // namespace

std::string readLoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string line;
    std::getline(in, line);
    return line;
}

SessionResult playSession(const Revision& revision, const SessionPlan& plan)
{
    return Session(revision, plan, plan.window).play();
}

SessionResult playResizeSession(const Revision& revision, const ResizePlan& plan)
{
    return Session(revision, SessionPlan{}, plan.to).playResizes(plan);
}

}  // namespace bench
