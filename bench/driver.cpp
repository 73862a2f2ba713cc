// The benchmark driver: runs the timed game (timing.cpp) on an X server of its own, plays a
// session of 50 deals with xdotool, measures CPU while the game waits on each screen, the
// start-up time and the peak memory, and turns the timed spans into real/ideal ratios.
// Prints a table and writes the figures as JSON (argument 1, default bench/results.json).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "e2e/x_session.h"
#include "input/input.h"

namespace {

constexpr int sessionDeals = 50;
constexpr int dealsWithAnimations = 2;  // the rest run with animations off, to keep the session short
constexpr double cpuWindowSeconds = 4.0;
constexpr double eventTimeout = 60.0;

// The rests each stretch asks for, as its code gives them: the ideal duration.
struct Ideal {
    const char* span;
    int animations;  // -1: either
    double seconds;
    const char* formula;
};
const Ideal ideals[] = {
    {"title", -1, 33 * 0.05 + 301 * 0.01 + 30 * 0.05, "33x0.05 + 301x0.01 + 30x0.05"},
    {"deal", 1, 20 * (33 * 0.003 + 0.05), "20x(33x0.003 + 0.05)"},
    {"deal", 0, 20 * 0.05, "20x0.05"},
    {"banner", -1, 30 * 0.01, "30x0.01"},
    {"gather", -1, 21 * 0.05, "21x0.05"},
    {"return", 1, 31 * 0.005 + 0.3, "31x0.005 + 0.3"},
    {"return", 0, 0.3, "0.3"},
    {"grid", 1, 20 * (33 * 0.003 + 0.05), "20x(33x0.003 + 0.05)"},
    {"grid", 0, 20 * 0.05, "20x0.05"},
    {"sweep", -1, 20 * 0.05, "20x0.05"},
    {"fade", -1, 30 * 0.03, "30x0.03"},
};

struct Span {
    std::string name;
    int animations = 0;
    double seconds = 0, restAsked = 0, restTaken = 0, flipTime = 0, showTime = 0;
    long rests = 0, flips = 0;
};
struct Wait {
    std::string name;
    long frames = 0, flips = 0;
    double restTaken = 0, showTime = 0;
};

double number(const std::string& line, const std::string& key)
{
    const size_t at = line.find("\"" + key + "\": ");
    return at == std::string::npos ? 0.0 : std::atof(line.c_str() + at + key.size() + 4);
}
std::string text(const std::string& line, const std::string& key)
{
    const size_t at = line.find("\"" + key + "\": \"");
    if (at == std::string::npos) return "";
    const size_t from = at + key.size() + 5;
    return line.substr(from, line.find('"', from) - from);
}

class Session {
public:
    Session(e2e::XServer& x, const std::string& spansPath)
        : server(x),
          game(x, BENCH_EXECUTABLE, GAME_DATA_DIR, {"BENCH_SPANS=" + spansPath})
    {
        if (!game.findWindow(20.0)) fail("no window");
    }

    [[noreturn]] void fail(const std::string& why)
    {
        std::fprintf(stderr, "bench: %s\n--- game output ---\n%s\n", why.c_str(), game.output().c_str());
        std::exit(1);
    }

    // Waits for the next announcement of this kind after those already seen; its time stamp (ns).
    long long waitForEvent(const std::string& what)
    {
        const auto start = e2e::Clock::now();
        while (e2e::secondsSince(start) < eventTimeout) {
            std::istringstream lines(game.output());
            std::string line;
            int seen = 0;
            while (std::getline(lines, line)) {
                if (line.rfind(what + " ", 0) != 0) continue;
                if (++seen > consumed[what]) {
                    ++consumed[what];
                    return std::atoll(line.c_str() + what.size() + 1);
                }
            }
            if (!game.running()) fail("the game ended while waiting for \"" + what + "\"");
            e2e::pause(0.005);
        }
        fail("no \"" + what + "\" within " + std::to_string(eventTimeout) + " s");
    }

    // Forgets every announcement made so far: what the driver waits for next must follow its
    // next action (a sweep, for one, makes the table announce a wait before the deal begins).
    void catchUp()
    {
        std::istringstream lines(game.output());
        std::string line;
        std::map<std::string, int> counts;
        while (std::getline(lines, line)) {
            const size_t space = line.rfind(' ');
            if (space != std::string::npos && line.rfind("wait ", 0) == 0) ++counts[line.substr(0, space)];
        }
        for (const auto& [what, n] : counts) consumed[what] = n;
    }

    void click(int id)
    {
        catchUp();
        for (const HotRect& r : hotRects) {
            if (r.id == id) game.click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        }
    }

    // Share of one core used by the game and by the X server over a stretch of waiting.
    std::pair<double, double> cpuWhileWaiting()
    {
        e2e::pause(0.5);  // let the screen settle into its loop
        const double game0 = e2e::processCpuSeconds(game.pid()), x0 = e2e::processCpuSeconds(server.pid());
        const auto start = e2e::Clock::now();
        e2e::pause(cpuWindowSeconds);
        const double wall = e2e::secondsSince(start);
        return {(e2e::processCpuSeconds(game.pid()) - game0) / wall, (e2e::processCpuSeconds(server.pid()) - x0) / wall};
    }

    // Samples the game's stacks for a while and keeps the busiest libraries and functions.
    std::string profile(const std::string& label)
    {
        if (std::system("command -v perf >/dev/null 2>&1") != 0) return "perf not installed";
        const std::string data = "/tmp/magiczne-pary-bench-" + label + ".perf";
        const std::string record = "perf record -q -F 1999 -p " + std::to_string(game.pid()) + " -o " + data +
                                   " -- sleep 2 >/dev/null 2>&1";
        if (std::system(record.c_str()) != 0) return "perf record failed";
        std::string out;
        for (const char* sort : {"dso", "dso,symbol"}) {
            const std::string report = "perf report -i " + data + " --stdio --no-children --sort " + sort +
                                       " --percent-limit 3 2>/dev/null | grep -v '^#' | grep -v '^$'";
            FILE* pipe = popen(report.c_str(), "r");
            char buffer[512];
            while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
            if (pipe != nullptr) pclose(pipe);
        }
        std::remove(data.c_str());
        return out;
    }

    e2e::XServer& server;
    e2e::GameProcess game;
    std::map<std::string, int> consumed;
};

std::string json(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string resultsPath = argc > 1 ? argv[1] : "bench/results.json";
    const std::string spansPath = "/tmp/magiczne-pary-bench-spans-" + std::to_string(getpid()) + ".jsonl";
    e2e::XServer server;
    Session s(server, spansPath);

    // Start-up: from the fork to the first flip of the title (which rests 0.05 s before it).
    const long long launched =
        std::chrono::duration_cast<std::chrono::nanoseconds>(s.game.startedAt().time_since_epoch()).count();
    const double toTitle = static_cast<double>(s.waitForEvent("title") - launched) / 1e9;
    const double toFirstFlip = static_cast<double>(s.waitForEvent("first-flip") - launched) / 1e9;
    std::fprintf(stderr, "start-up: %.3f s to the title, %.3f s to its first flip\n", toTitle, toFirstFlip);

    // The title runs its full wait: no click.
    s.waitForEvent("wait dealPairs");
    std::map<std::string, std::pair<double, double>> cpu;
    std::map<std::string, std::string> profiles;
    cpu["dealing wait"] = s.cpuWhileWaiting();
    s.click(HOT_DEAL_OK);
    s.waitForEvent("wait runMainTableScreen");
    cpu["main table"] = s.cpuWhileWaiting();
    profiles["main table"] = s.profile("table");
    long rssAfterFirstDeal = e2e::processStatusKb(s.game.pid(), "VmRSS");

    s.click(HOT_ROW_1);
    e2e::pause(0.3);
    s.click(HOT_MENU_REVEAL);
    s.waitForEvent("wait revealPair");
    cpu["reveal screen"] = s.cpuWhileWaiting();
    s.click(HOT_REVEAL_OK);
    s.waitForEvent("wait runMainTableScreen");

    s.click(HOT_MENU_SETTINGS);
    s.waitForEvent("wait runSettingsScreen");
    cpu["settings panel"] = s.cpuWhileWaiting();
    s.click(HOT_SETTINGS_OK);
    s.waitForEvent("wait runMainTableScreen");

    for (int deal = 2; deal <= sessionDeals; ++deal) {
        if (deal == dealsWithAnimations + 1) {
            s.click(HOT_MENU_SETTINGS);
            s.waitForEvent("wait runSettingsScreen");
            s.click(HOT_ANIMATIONS);
            s.click(HOT_SETTINGS_OK);
            s.waitForEvent("wait runMainTableScreen");
        }
        s.click(HOT_MENU_NEW_DEAL);
        s.waitForEvent("wait dealPairs");
        s.click(HOT_DEAL_OK);
        s.waitForEvent("wait runMainTableScreen");
        if (deal % 10 == 0) std::fprintf(stderr, "deal %d\n", deal);
    }
    const long peakKb = e2e::processStatusKb(s.game.pid(), "VmHWM");
    const long rssKb = e2e::processStatusKb(s.game.pid(), "VmRSS");
    const long anonKb = e2e::processStatusKb(s.game.pid(), "RssAnon");
    const long fileKb = e2e::processStatusKb(s.game.pid(), "RssFile");
    s.click(HOT_MENU_EXIT);
    const std::optional<int> status = s.game.waitForExit(20.0);
    if (status != 0) s.fail("the game did not end with status 0");

    // The spans the timed game wrote at shutdown.
    std::vector<Span> spans;
    std::vector<Wait> waits;
    std::ifstream in(spansPath);
    std::string line;
    while (std::getline(in, line)) {
        if (!text(line, "span").empty()) {
            Span sp;
            sp.name = text(line, "span");
            sp.animations = static_cast<int>(number(line, "animations"));
            sp.seconds = number(line, "seconds");
            sp.restAsked = number(line, "rest_asked");
            sp.restTaken = number(line, "rest_taken");
            sp.rests = static_cast<long>(number(line, "rests"));
            sp.flips = static_cast<long>(number(line, "flips"));
            sp.flipTime = number(line, "flip_time");
            sp.showTime = number(line, "show_time");
            spans.push_back(sp);
        } else {
            Wait w;
            w.name = text(line, "wait");
            w.frames = static_cast<long>(number(line, "frames"));
            w.flips = static_cast<long>(number(line, "flips"));
            w.restTaken = number(line, "rest_taken");
            w.showTime = number(line, "show_time");
            waits.push_back(w);
        }
    }
    std::remove(spansPath.c_str());

    // ---- Durations against their rests ----
    std::ostringstream js;
    js << "{\n  \"machine\": {\"cores\": " << sysconf(_SC_NPROCESSORS_ONLN)
       << ", \"display\": \"Xvfb 1024x768x24, Mesa software GL\", \"build\": \"Release\"},\n";
    js << "  \"durations\": [\n";
    std::printf("\n%-8s %-4s %4s %9s %9s %7s %7s | %6s %9s %9s %9s\n", "stretch", "anim", "n", "ideal s", "real s",
                "ratio", "max", "flips", "flip ms", "oversleep", "other s");
    bool first = true;
    bool durationsMet = true;
    for (const Ideal& ideal : ideals) {
        std::vector<const Span*> found;
        for (const Span& sp : spans) {
            if (sp.name == ideal.span && (ideal.animations < 0 || sp.animations == ideal.animations)) found.push_back(&sp);
        }
        if (found.empty()) continue;
        double real = 0, worst = 0, asked = 0, taken = 0, show = 0;
        long flips = 0;
        for (const Span* sp : found) {
            real += sp->seconds;
            worst = std::max(worst, sp->seconds / ideal.seconds);
            asked += sp->restAsked;
            taken += sp->restTaken;
            show += sp->showTime;
            flips += sp->flips;
        }
        const double n = static_cast<double>(found.size());
        real /= n;
        asked /= n;
        taken /= n;
        show /= n;
        const double flipsPer = static_cast<double>(flips) / n;
        const double ratio = real / ideal.seconds;
        const double oversleep = taken - asked;
        const double other = real - taken - show;
        durationsMet = durationsMet && worst <= 1.05;
        const char* anim = ideal.animations < 0 ? "-" : (ideal.animations == 1 ? "on" : "off");
        std::printf("%-8s %-4s %4zu %9.3f %9.3f %7.3f %7.3f | %6.0f %9.3f %9.3f %9.3f\n", ideal.span, anim,
                    found.size(), ideal.seconds, real, ratio, worst, flipsPer,
                    flipsPer > 0 ? 1000.0 * show / flipsPer : 0.0, oversleep, other);
        js << (first ? "" : ",\n") << "    {\"stretch\": \"" << ideal.span << "\", \"animations\": " << json(anim)
           << ", \"runs\": " << found.size() << ", \"ideal_s\": " << ideal.seconds << ", \"rests\": "
           << json(ideal.formula) << ", \"rests_asked_s\": " << asked << ", \"real_s\": " << real
           << ", \"ratio\": " << ratio << ", \"worst_ratio\": " << worst << ", \"flips\": " << flipsPer
           << ", \"show_per_flip_ms\": " << (flipsPer > 0 ? 1000.0 * show / flipsPer : 0.0)
           << ", \"oversleep_s\": " << oversleep << ", \"other_s\": " << other << "}";
        first = false;
    }
    js << "\n  ],\n";

    // ---- CPU while waiting ----
    std::printf("\n%-15s %10s %10s %9s %12s %12s\n", "waiting on", "game CPU", "Xvfb CPU", "frames/s", "show ms/frm",
                "rest ms/frm");
    const std::map<std::string, std::string> loopOf = {{"dealing wait", "dealPairs"},
                                                       {"main table", "runMainTableScreen"},
                                                       {"reveal screen", "revealPair"},
                                                       {"settings panel", "runSettingsScreen"}};
    js << "  \"idle_cpu\": [\n";
    first = true;
    for (const auto& [screen, shares] : cpu) {
        const Wait* w = nullptr;
        for (const Wait& candidate : waits) {
            if (candidate.name == loopOf.at(screen)) w = &candidate;
        }
        const double frames = w ? static_cast<double>(w->frames) : 0.0;
        const double showMs = w && w->flips ? 1000.0 * w->showTime / static_cast<double>(w->flips) : 0.0;
        const double restMs = w && w->frames ? 1000.0 * w->restTaken / frames : 0.0;
        const double perSecond = 1000.0 / (showMs + restMs);
        std::printf("%-15s %9.1f%% %9.1f%% %9.0f %12.3f %12.3f\n", screen.c_str(), 100 * shares.first,
                    100 * shares.second, perSecond, showMs, restMs);
        js << (first ? "" : ",\n") << "    {\"screen\": " << json(screen) << ", \"game_cpu_share\": " << shares.first
           << ", \"xvfb_cpu_share\": " << shares.second << ", \"frames_per_s_estimate\": " << perSecond
           << ", \"show_ms_per_frame\": " << showMs << ", \"rest_ms_per_frame\": " << restMs << "}";
        first = false;
    }
    js << "\n  ],\n";

    // ---- Start-up and memory ----
    std::printf("\nstart-up: %.3f s to the title screen, %.3f s to its first flip (target < 0.5 s)\n", toTitle,
                toFirstFlip);
    std::printf("peak resident memory over %d deals: %.1f MB (VmHWM; target < 80 MB); resident %.1f MB after the "
                "first deal, %.1f MB after the last\n",
                sessionDeals, peakKb / 1024.0, rssAfterFirstDeal / 1024.0, rssKb / 1024.0);
    std::printf("  of the resident memory at the end: %.1f MB anonymous (heap, textures of the software renderer), "
                "%.1f MB mapped files (the libraries: Mesa, LLVM, Allegro, ...)\n",
                anonKb / 1024.0, fileKb / 1024.0);
    for (const auto& [screen, text] : profiles) std::printf("\nperf, %s wait:\n%s", screen.c_str(), text.c_str());

    js << "  \"startup\": {\"to_title_s\": " << toTitle << ", \"to_first_flip_s\": " << toFirstFlip
       << ", \"target_s\": 0.5, \"met\": " << (toFirstFlip < 0.5 ? "true" : "false") << "},\n";
    js << "  \"memory\": {\"deals\": " << sessionDeals << ", \"peak_rss_mb\": " << peakKb / 1024.0
       << ", \"rss_after_first_deal_mb\": " << rssAfterFirstDeal / 1024.0 << ", \"rss_after_last_deal_mb\": "
       << rssKb / 1024.0 << ", \"rss_anonymous_mb\": " << anonKb / 1024.0 << ", \"rss_files_mb\": "
       << fileKb / 1024.0 << ", \"target_mb\": 80, \"met\": " << (peakKb < 80 * 1024 ? "true" : "false") << "},\n";
    js << "  \"durations_met\": " << (durationsMet ? "true" : "false") << ",\n";
    js << "  \"perf_main_table_wait\": " << json(profiles["main table"]) << "\n}\n";
    std::ofstream(resultsPath) << js.str();
    std::printf("\nwritten to %s\n", resultsPath.c_str());
    return 0;
}
