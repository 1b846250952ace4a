// Start-up of the program to its main window mapped, and its resident memory then, beside a bare Qt
// main window (StartupBareWindow) started and measured the same way; and, as a second reference, a
// bare window with a menu bar and one line of text (StartupTextWindow: what text alone costs), so
// that the table shows in the same run how far the program is from a window that shows any text.
//
// Each run starts the program as a user would (build/app/trelvix, no arguments, its own profile, data
// and temp folders under the scratch folder; a later start, with the profile its earlier starts wrote,
// and a first start, with none) on the X display of DISPLAY, and watches that display's
// root window: the first top-level window mapped on it ends the run. The program is stopped at once
// (SIGSTOP), its resident memory and the shared libraries it has mapped are read from /proc, and it is
// killed. Nothing in the program knows it is measured. The offscreen platform maps no window, so a
// real X server is needed, with no window manager on it (a window manager maps its own frame, and
// another client's window could end a run):
//     Xvfb :N -screen 0 1600x1000x24 &   DISPLAY=:N build/bench/StartupBench
// The two programs' runs are interleaved (a change of the machine's load falls on both) and the
// medians are compared; one start of each, not counted, warms the page cache, the font cache and the
// program's first-run profile. TRELVIX_BENCH_DIR chooses where the scratch folder lies (the system's
// temporary folder otherwise); TRELVIX_BENCH_TRACE=1 prints every run and the libraries of the first;
// TRELVIX_BENCH_PROGRAM measures another build of the program in place of this one.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/Ratios.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kMapTimeoutMs = 60000;

bool Trace()
{
    const char* trace = std::getenv("TRELVIX_BENCH_TRACE");
    return trace && *trace && std::strcmp(trace, "0") != 0;
}

const fs::path& ScratchRoot()
{
    static const fs::path root = [] {
        const char* base = std::getenv("TRELVIX_BENCH_DIR");
        const fs::path folder = base && *base ? fs::path(base) : fs::temp_directory_path();
        std::error_code ec;
        fs::create_directories(folder, ec);
        std::string name = (folder / "trelvix-startup-XXXXXX").string();
        if (!::mkdtemp(name.data()))
            return fs::path();
        return fs::path(name);
    }();
    return root;
}

// The X display's root window, watched for the top-level windows mapped on it.
class MapWatch
{
public:
    MapWatch()
    {
        m_conn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_conn))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t* error = xcb_request_check(
            m_conn, xcb_change_window_attributes_checked(m_conn, m_root, XCB_CW_EVENT_MASK, &mask));
        m_ok = error == nullptr;
        std::free(error);
    }
    ~MapWatch() { xcb_disconnect(m_conn); }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    bool Ok() const { return m_ok; }

    // What earlier runs left (their windows' unmapping and destruction).
    void Drain()
    {
        Sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_conn))
            std::free(event);
    }

    // The first top-level window mapped (override-redirect ones, such as menus and tool tips, aside);
    // 0 when the process ended first, the display went or the time ran out.
    xcb_window_t WaitForMap(pid_t pid, bool& exited)
    {
        exited = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMapTimeoutMs);
        pollfd fd{xcb_get_file_descriptor(m_conn), POLLIN, 0};
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_conn)) {
                xcb_window_t mapped = 0;
                if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                    const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
                    if (!map->override_redirect && map->event == m_root)
                        mapped = map->window;
                }
                std::free(event);
                if (mapped)
                    return mapped;
            }
            if (xcb_connection_has_error(m_conn))
                return 0;
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                return 0;
            }
            if (std::chrono::steady_clock::now() > deadline)
                return 0;
            ::poll(&fd, 1, 20);
        }
    }

    std::string Title(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_conn, xcb_get_property(m_conn, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr);
        std::string title;
        if (reply) {
            title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         std::size_t(xcb_get_property_value_length(reply)));
            std::free(reply);
        }
        return title;
    }

private:
    void Sync() { std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr)); }

    xcb_connection_t* m_conn = nullptr;
    xcb_window_t m_root = 0;
    bool m_ok = false;
};

struct StartFigures
{
    double seconds = 0;
    double residentMiB = 0;
    double anonymousMiB = 0;         // of the resident memory: the process's own (heap, stacks), not files'
    double cpuMs = 0;                // processor time of all its threads (user and system), in 10 ms ticks
    std::set<std::string> libraries; // every shared object mapped, Qt's plug-ins too
    std::string title;
    std::string error;
};

// A "Name:   123 kB" line of /proc/<pid>/status, in MiB.
double StatusMiB(pid_t pid, const std::string& name)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0)
            return std::strtod(line.c_str() + name.size(), nullptr) / 1024.0;
    return 0;
}

double ProcessorMs(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields 14 and 15 (utime, stime), counted after the command name's closing parenthesis.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14)
            ticks += std::strtod(field.c_str(), nullptr);
    return ticks * 1000.0 / double(::sysconf(_SC_CLK_TCK));
}

std::set<std::string> MappedLibraries(pid_t pid)
{
    std::set<std::string> libraries;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t path = line.find('/');
        if (path != std::string::npos && line.find(".so", path) != std::string::npos)
            libraries.insert(line.substr(path));
    }
    return libraries;
}

// The environment of a run: the bench's own, on the X platform, with the program's profile, data and
// temp folders in `home`.
std::vector<std::string> RunEnvironment(const fs::path& home)
{
    static const char* const kOwn[] = {
        "QT_QPA_PLATFORM=", "TRELVIX_PROFILE=", "TRELVIX_DATA_DIR=", "TRELVIX_TEMP_DIR="};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        bool own = false;
        for (const char* name : kOwn)
            own = own || std::strncmp(*e, name, std::strlen(name)) == 0;
        if (!own)
            env.emplace_back(*e);
    }
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("TRELVIX_PROFILE=" + (home / "profile.ini").string());
    env.push_back("TRELVIX_DATA_DIR=" + (home / "data").string());
    env.push_back("TRELVIX_TEMP_DIR=" + (home / "temp").string());
    return env;
}

// `settle`: the program is left to run, after its window mapped, until its profile is written (at
// most 10 s), so that the starts after it are later starts.
StartFigures StartAndMeasure(MapWatch& watch, const std::string& program, const fs::path& home,
                             bool settle = false)
{
    StartFigures figures;
    std::vector<std::string> env = RunEnvironment(home);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    // The program's own output (Qt's warnings) goes to a file of the run, not into the table.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = (home / "output.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);

    watch.Drain();
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        figures.error = "cannot start " + program + ": " + std::strerror(spawned);
        return figures;
    }
    bool exited = false;
    const xcb_window_t window = watch.WaitForMap(pid, exited);
    const auto mapped = std::chrono::steady_clock::now();
    if (!window) {
        figures.error = exited ? program + " ended before it mapped a window (see " + output + ")"
                               : "no window of " + program + " mapped";
        if (!exited) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        return figures;
    }
    if (settle) {
        const auto settleStart = std::chrono::steady_clock::now();
        while (!fs::exists(home / "profile.ini") &&
               std::chrono::steady_clock::now() - settleStart < std::chrono::seconds(10))
            ::usleep(20000);
    }
    ::kill(pid, SIGSTOP);
    figures.seconds = std::chrono::duration<double>(mapped - start).count();
    figures.residentMiB = StatusMiB(pid, "VmRSS:");
    figures.anonymousMiB = StatusMiB(pid, "RssAnon:");
    figures.cpuMs = ProcessorMs(pid);
    figures.libraries = MappedLibraries(pid);
    figures.title = watch.Title(window);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return figures;
}

// How a run finds the program's profile.
enum class StartKind
{
    Reference, // a reference window, which has none
    Later,     // the profile a first start wrote
    First      // none: a first start, which writes the profile's defaults
};

void RunStarts(benchmark::State& state, const std::string& program, const char* name, StartKind kind)
{
    static MapWatch watch;
    if (!watch.Ok()) {
        state.SkipWithError("no X display to watch (DISPLAY), or a window manager runs on it");
        return;
    }
    if (ScratchRoot().empty()) {
        state.SkipWithError("cannot make the scratch folder");
        return;
    }
    const fs::path home = ScratchRoot() / name;
    static std::set<std::string> warmed;
    if (warmed.insert(name).second) {
        fs::create_directories(home / "data");
        fs::create_directories(home / "temp");
        const StartFigures first = StartAndMeasure(watch, program, home, kind == StartKind::Later);
        if (!first.error.empty()) {
            state.SkipWithError(first.error.c_str());
            return;
        }
        if (Trace()) {
            std::printf("%s: window \"%s\", %zu shared objects mapped:\n", name, first.title.c_str(),
                        first.libraries.size());
            for (const std::string& library : first.libraries)
                std::printf("    %s\n", library.c_str());
        }
    }
    for (auto _ : state) {
        if (kind == StartKind::First) {
            std::error_code ec;
            fs::remove(home / "profile.ini", ec);
        }
        const StartFigures figures = StartAndMeasure(watch, program, home);
        if (!figures.error.empty()) {
            state.SkipWithError(figures.error.c_str());
            return;
        }
        state.SetIterationTime(figures.seconds);
        state.counters["resident_MiB"] = figures.residentMiB;
        state.counters["anonymous_MiB"] = figures.anonymousMiB;
        state.counters["cpu_ms"] = figures.cpuMs;
        state.counters["libraries"] = double(figures.libraries.size());
        if (Trace())
            std::printf("%s: \"%s\" mapped after %.1f ms, %.1f MiB resident\n", name, figures.title.c_str(),
                        figures.seconds * 1000, figures.residentMiB);
    }
}

// Each program is started nine times, one start an iteration, timed by the watch of the mapping.
void NineStarts(benchmark::internal::Benchmark* b)
{
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9);
}

void BM_StartupProgram(benchmark::State& state)
{
    // TRELVIX_BENCH_PROGRAM: another build of the program to measure (with its res folder beside it).
    const char* other = std::getenv("TRELVIX_BENCH_PROGRAM");
    RunStarts(state, other && *other ? other : TRELVIX_PROGRAM, "program", StartKind::Later);
}
BENCHMARK(BM_StartupProgram)->Apply(NineStarts);

// The program's first start: no profile yet.
void BM_StartupProgramFirstStart(benchmark::State& state)
{
    const char* other = std::getenv("TRELVIX_BENCH_PROGRAM");
    RunStarts(state, other && *other ? other : TRELVIX_PROGRAM, "program-first-start", StartKind::First);
}
BENCHMARK(BM_StartupProgramFirstStart)->Apply(NineStarts);

void BM_StartupBareWindow(benchmark::State& state)
{
    RunStarts(state, BARE_WINDOW_PROGRAM, "bare-window", StartKind::Reference);
}
BENCHMARK(BM_StartupBareWindow)->Apply(NineStarts);

void BM_StartupTextWindow(benchmark::State& state)
{
    RunStarts(state, TEXT_WINDOW_PROGRAM, "text-window", StartKind::Reference);
}
BENCHMARK(BM_StartupTextWindow)->Apply(NineStarts);

} // namespace

int main(int argc, char** argv)
{
    static const std::vector<std::string> defaults = {"--benchmark_enable_random_interleaving=true"};
    std::vector<char*> args = bench::ArgumentsWithDefaults(argc, argv, defaults);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    // cpu_ms: the program's processor time up to the mapping (what is not is waiting); anonymous_MiB:
    // its own memory of the resident (the rest is mapped files, shared libraries mostly).
    bench::RunBenchmarksWithRatios({
        {"start-up to the main window mapped",
         "BM_StartupProgram",
         "BM_StartupBareWindow",
         1.3,
         bench::Ratio::Measure::RealTime,
         {},
         {},
         {}},
        {"first start (no profile) to the main window mapped",
         "BM_StartupProgramFirstStart",
         "BM_StartupBareWindow",
         1.3,
         bench::Ratio::Measure::RealTime,
         {},
         {},
         {}},
        {"first start, beside a later start",
         "BM_StartupProgramFirstStart",
         "BM_StartupProgram",
         1.1,
         bench::Ratio::Measure::RealTime,
         {},
         {},
         {}},
        {"resident memory at the main window mapped", "BM_StartupProgram", "BM_StartupBareWindow", 1.5,
         bench::Ratio::Measure::Counter, "resident_MiB", "resident_MiB", "MiB"},
        // The second reference, under the same goal: a window that shows a menu bar and one line of
        // text beside the bare window, and the program beside that window.
        {"start-up of a window with a menu bar and one line of text",
         "BM_StartupTextWindow",
         "BM_StartupBareWindow",
         1.3,
         bench::Ratio::Measure::RealTime,
         {},
         {},
         {}},
        {"start-up to the main window mapped, beside the text window",
         "BM_StartupProgram",
         "BM_StartupTextWindow",
         1.3,
         bench::Ratio::Measure::RealTime,
         {},
         {},
         {}},
    });
    benchmark::Shutdown();
    if (!ScratchRoot().empty()) {
        std::error_code ec;
        fs::remove_all(ScratchRoot(), ec);
    }
    return 0;
}
