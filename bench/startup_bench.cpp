// Start-up to the first presented frame: the game run with
// `--headless --frames 1`, beside a bare SDL2 + OpenGL ES 3 program that
// opens the same kind of window on the same offscreen driver and presents one
// cleared frame. Each iteration starts both in turn; the time shown is the
// game's wall time, the counters give the peer's, the ratio and both peak
// resident sizes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

extern char** environ;

namespace {

#if defined(QM_GAME_EXECUTABLE) && defined(QM_STARTUP_PEER)

struct RunResult {
    bool ok = false;
    double seconds = 0;
    long peakKb = 0;
};

// Runs a program to its end with its output thrown away.
RunResult RunToEnd(std::vector<const char*> argv) {
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    RunResult r;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv.data()), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            r.peakKb = usage.ru_maxrss;
            r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return r;
}

void BM_StartUpToFirstFrameVsBareSdl(benchmark::State& state) {
    double ours = 0, theirs = 0;
    long oursKb = 0, theirsKb = 0;
    for (auto _ : state) {
        const RunResult game = RunToEnd({QM_GAME_EXECUTABLE, "--headless", "--frames", "1"});
        const RunResult peer = RunToEnd({QM_STARTUP_PEER});
        if (!game.ok || !peer.ok) {
            state.SkipWithError(game.ok ? "the peer failed" : "the game failed");
            return;
        }
        ours += game.seconds;
        theirs += peer.seconds;
        oursKb = std::max(oursKb, game.peakKb);
        theirsKb = std::max(theirsKb, peer.peakKb);
        state.SetIterationTime(game.seconds);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["peerMs"] = theirs / n * 1e3;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["peakMB"] = static_cast<double>(oursKb) / 1024.0;
    state.counters["peerPeakMB"] = static_cast<double>(theirsKb) / 1024.0;
    state.counters["peakRatio"] = theirsKb > 0 ? static_cast<double>(oursKb) / static_cast<double>(theirsKb) : 0;
}
BENCHMARK(BM_StartUpToFirstFrameVsBareSdl)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
