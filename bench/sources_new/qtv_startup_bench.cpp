// Start-up of qtv (run in a folder of data/ and the generated data set, as scripts/run.sh starts it) side by side
// with a bare SDL2 + GL window: the time from starting the process to its first presented frame (wall clock, and the CPU
// time of all the process's threads until then, which a loaded machine disturbs less), and its resident
// memory: qtv's once it shows the main menu (its log says so) and the memory has settled, the bare window's 5 s after
// its start (at 5 s qtv still played its intro), or at its first frame when that comes later. Both run as child
// processes with the first-frame probe preloaded; they need a display (Xvfb with software GL is enough). A busy
// machine makes the figures late, not missing: only a hang ends the waits. One iteration a repetition: run with
// --benchmark_repetitions.
// The resident memory is also compared with the bare window drawing one textured triangle through one GLSL program
// (its argument "draw"): on software GL that first program and draw cost some 20 MiB that the clearing window
// never pays, so the second ratio shows how much of ours is the game's own.
#include "bench/goal.h"
#include "tests/support/temp_dir.h"

#include <sys/stat.h>

#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>

namespace {

// The waits for a first frame and for the main menu: only a hang takes this long, however busy the machine.
constexpr std::chrono::minutes hang_limit(5);

int64_t now_ns() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

long resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// The resident memory once two readings a quarter of a second apart differ by less than 1 %; the last reading
// after 10 s of change.
double settled_resident_mib(pid_t pid) {
    long last = resident_kib(pid);
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const long now = resident_kib(pid);
        const bool settled = now >= 0 && last >= 0 && std::labs(now - last) * 100 < last;
        last = now;
        if (settled) break;
    }
    return double(last) / 1024.0;
}

// Whether the process has ended (left unreaped, for the caller's end of it).
bool ended(pid_t pid) {
    siginfo_t info = {};
    return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Whether the process's file holds the text, waiting for it while the process runs, up to hang_limit.
bool wait_for_text(pid_t pid, const std::string& file, const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + hang_limit;
    while (std::chrono::steady_clock::now() < end) {
        if (testsupport::read_file(file).find(text) != std::string::npos) return true;
        if (ended(pid)) return testsupport::read_file(file).find(text) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

struct start_t {
    double first_frame_s = -1;
    double first_frame_cpu_s = -1;
    double resident_mib = -1;
};

// Runs the program (with one argument, if given) in folder until its memory is read: once its log holds shown_line
// when one is given (-1 when it never does), else 5 s after its start; -1 fields when it did not present a frame.
start_t run(const char* program, const std::string& folder, const char* argument = nullptr,
            const char* shown_line = nullptr) {
    start_t result;
    testsupport::TempDir home;
    int fds[2];
    if (pipe(fds) != 0) return result;
    const int64_t started = now_ns();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (chdir(folder.c_str()) != 0) _exit(120);
        setenv("HOME", home.path().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("LD_PRELOAD", QTV_FIRST_FRAME_PROBE, 1);
        setenv("QTV_PROBE_FD", std::to_string(fds[1]).c_str(), 1);
        const std::string log = shown_line ? home.file("log.txt") : "/dev/null";
        if (!freopen(log.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout)) _exit(121);
        execl(program, program, argument, static_cast<char*>(nullptr));
        _exit(122);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return result;
    }
    // The probe writes at the first frame; a program that ends without one closes the pipe, which ends the wait too.
    pollfd p = {fds[0], POLLIN, 0};
    const int64_t give_up = started + std::chrono::nanoseconds(hang_limit).count();
    int ready = -1;
    for (int64_t left = give_up - now_ns(); left > 0 && ready != 1; left = give_up - now_ns()) {
        ready = poll(&p, 1, int(std::min<int64_t>(left / 1000000 + 1, 60000)));
        if (ready < 0 && errno != EINTR) break;
    }
    int64_t presented[2] = {}; // the monotonic clock and the process's CPU time at the first frame
    if (ready == 1 && read(fds[0], presented, sizeof presented) == sizeof presented) {
        result.first_frame_s = double(presented[0] - started) * 1e-9;
        result.first_frame_cpu_s = double(presented[1]) * 1e-9;
    }
    close(fds[0]);
    if (shown_line) {
        if (result.first_frame_s >= 0 && wait_for_text(pid, home.file("log.txt"), shown_line))
            result.resident_mib = settled_resident_mib(pid);
    } else {
        const int64_t left = started + 5000000000 - now_ns();
        if (left > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(left));
        result.resident_mib = double(resident_kib(pid)) / 1024.0;
    }
    kill(pid, SIGTERM);
    for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return result;
}

void BM_QtvStartUp(benchmark::State& state) {
    static benchsupport::repetitions_t repetitions;
    if (!repetitions.begin(state)) return;
    if (!std::getenv("DISPLAY")) {
        repetitions.skip(state, "no display");
        return;
    }
    // The generated set, written when it is missing or older than the generator, and the game's folder of links
    // to it and to data/, a file of data/ winning: without the set the first frame is an empty menu.
    const std::string write_set =
        std::string("bash '" QTV_GENERATED_SET_SCRIPT "' '" QTV_DATAGEN "' '" QTV_GENERATED_SET "' >/dev/null");
    struct stat stamp;
    if (std::system(write_set.c_str()) != 0 || stat(QTV_GENERATED_SET "/datagen.stamp", &stamp) != 0) {
        repetitions.skip(state, "the generated data set was not written");
        return;
    }
    testsupport::TempDir game, bare_folder;
    testsupport::link_tree(QTV_DATA_DIR, game.path());
    testsupport::link_tree(QTV_GENERATED_SET, game.path());
    start_t ours, peer, drawing_peer;
    for (auto _ : state) {
        peer = run(QTV_BARE_WINDOW, bare_folder.path());
        drawing_peer = run(QTV_BARE_WINDOW, bare_folder.path(), "draw");
        ours = run(QTV_PROGRAM, game.path(), nullptr, "screen shown: 15 (main menu)");
    }
    if (ours.first_frame_s < 0 || peer.first_frame_s < 0 || drawing_peer.first_frame_s < 0) {
        repetitions.skip(state, "a program presented no frame (it ended first, or hung)");
        return;
    }
    if (ours.resident_mib < 0) {
        repetitions.skip(state, "qtv did not show its main menu (it ended first, or hung)");
        return;
    }
    state.counters["ours_first_frame_s"] = ours.first_frame_s;
    state.counters["peer_first_frame_s"] = peer.first_frame_s;
    state.counters["first_frame_ratio"] = ours.first_frame_s / peer.first_frame_s;
    state.counters["ours_first_frame_cpu_s"] = ours.first_frame_cpu_s;
    state.counters["peer_first_frame_cpu_s"] = peer.first_frame_cpu_s;
    state.counters["first_frame_cpu_ratio"] = ours.first_frame_cpu_s / peer.first_frame_cpu_s;
    state.counters["ours_resident_mib"] = ours.resident_mib;
    state.counters["peer_resident_mib"] = peer.resident_mib;
    state.counters["resident_ratio"] = ours.resident_mib / peer.resident_mib;
    state.counters["drawing_peer_resident_mib"] = drawing_peer.resident_mib;
    state.counters["resident_ratio_drawing_peer"] = ours.resident_mib / drawing_peer.resident_mib;
}

} // namespace

BENCHMARK(BM_QtvStartUp)->Iterations(1)->Unit(benchmark::kSecond);
QTV_BENCH_GOAL("BM_QtvStartUp", "first_frame_cpu_ratio", at_most, 2, "", "qtv's first frame, CPU time / bare window");
QTV_BENCH_GOAL("BM_QtvStartUp", "resident_ratio", at_most, 1.5, "",
               "qtv's resident memory on the main menu / bare window (unmet on software GL: its compiled shaders and "
               "the game's tables are held; the bare window holds nothing of its own)");
