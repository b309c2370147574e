// The window build's frame of a bots Battle Royale match: seed 1 started as
//   brasswold --mode battle-royale --bots-only --seed 1
// starts it (loading screen, match scene, posing, presentation, HUD, UI, effects), every frame
// stepped by 1/60 s instead of the real clock, so a slow frame does not make the next one
// simulate more. After a warm-up the measured frames report the main thread's processor time
// (CLOCK_THREAD_CPUTIME_ID: the driver's worker threads are left out):
//   frame_ms_mean, frame_ms_median  per measured frame
//   first_frame, frames             the measured range (frames counted from the run's start)
//   draws_per_frame                 scene draws (a change in it is a change in the picture)
//   allocs_per_frame                operator new calls of the main thread: the game's and the
//                                   engine's (the C libraries below, the GL driver and SDL
//                                   among them, use malloc; bench_match counts the physics
//                                   library's)
// The "Time" column is the mean as well. Each run plays in a child process of its own, so
// "CPU" is only the parent's waiting.
//
//   BM_WindowFrameNoopGL     the OpenGL back end on a real context, with Mesa's no-op driver
//                            (GALLIUM_NOOP=1, set here unless already set): our code plus
//                            the driver's thin API layer, an upper bound.
//   BM_WindowFrameNoGL       the same window and frame, but the back end only asks the
//                            renderers for their geometry and issues no GL: our code alone,
//                            a lower bound (the swap of the empty window remains).
//
// Both need an X display (the window is made on it even where an off-screen one could be had);
// without one they are skipped with a message. Run it from a Release build
// (-DBRASSWOLD_BENCH=ON) with
//   xvfb-run -a -s "-screen 0 1280x720x24" build/rel/bench/window/bench_window
// and, as the figures move with the machine's load, --benchmark_repetitions=5 for the mean,
// median and spread of five runs of each (compare two builds in alternating runs).
// --warmup_frames=N and --measured_frames=N (600 and 1200 by default, frames 600 to 1799: the
// match is in play from about frame 150 to past frame 4000) change the range;
// GALLIUM_NOOP=0 draws with the real rasteriser instead.
//
// Instruction counts do not depend on the load. For them and for a profile of the measured
// range alone, run one variant under callgrind with collection off until the range begins
// (one command):
//   xvfb-run -a -s "-screen 0 1280x720x24" valgrind --tool=callgrind --collect-atstart=no
//       --separate-threads=yes build/rel/bench/window/bench_window --benchmark_filter=NoGL
// The program switches collection on and off around the range (when built with valgrind's
// headers at hand). The counts are in the main thread's file of the child that played (the
// one file of some size, ending in -01; the others are empty); `callgrind_annotate` shows it,
// and its total over `frames` is the instructions per frame.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BW_TOGGLE_PROFILE() CALLGRIND_TOGGLE_COLLECT
#else
#define BW_TOGGLE_PROFILE()
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/brasswold/app.h"
#include "apps/brasswold/cli.h"
#include "bench/common/allocation_count.h"
#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "game/match/match_controller.h"

namespace {

long g_warmupFrames = 600;
long g_measuredFrames = 1200;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool InPlay() {
  const auto* match = engine::core::FindFirstObjectByType<brasswold::match::MatchController>();
  return match && match->State() == brasswold::common::MatchState::Playing;
}

// Every run starts from a player profile of its own, as a fresh install would.
std::string FreshDataDirectory() {
  const char* base = std::getenv("BRASSWOLD_DATA_DIR");
  std::filesystem::path dir = std::filesystem::path(base && *base ? base : "/tmp") /
                              ("window-bench-run-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

struct MeasuredRun {
  std::vector<double> frameSeconds;
  double draws = 0;  // scene draws over the measured frames
  int64_t allocations = 0;
  std::string error;
};

MeasuredRun PlayMatch(bool issueGl) {
  MeasuredRun run;
  const long first = g_warmupFrames;
  const long end = g_warmupFrames + g_measuredFrames;
  auto parsed = brasswold::app::ParseCommandLine({"--mode", "battle-royale", "--bots-only",
                                                  "--seed", "1", "--frames", std::to_string(end),
                                                  "--data-dir", FreshDataDirectory()});
  if (!parsed.error.empty()) {
    run.error = parsed.error;
    return run;
  }
  run.frameSeconds.reserve(size_t(g_measuredFrames));
  double started = 0;
  bool opened = false;
  long played = 0;
  brasswold::app::FrameLoopHooks hooks;
  hooks.fixedWindowStep = 1.0 / 60.0;
  hooks.afterOpen = [&] {
    opened = true;
    if (!issueGl) engine::render::RenderSystem::StartNull(true);
  };
  hooks.beforeFrame = [&](long frame) {
    if (frame < first) return;
    if (frame == first) BW_TOGGLE_PROFILE();
    started = ThreadCpuSeconds();
    bench::allocations::SetCounting(true);
  };
  hooks.afterFrame = [&](long frame) {
    bench::allocations::SetCounting(false);
    played = frame + 1;
    if (frame < first - 1) return;
    if (frame >= first) {
      run.frameSeconds.push_back(ThreadCpuSeconds() - started);
      run.draws += engine::render::RenderSystem::lastFrameStats().drawCalls;
    }
    if (frame == end - 1) BW_TOGGLE_PROFILE();
    // The range must lie inside play: not the loading screen, not the end of the match.
    if ((frame == first - 1 || frame == end - 1) && !InPlay() && run.error.empty())
      run.error = "the match was not in play at frame " + std::to_string(frame);
  };
  const int code = brasswold::app::Run(parsed.options, hooks);
  run.allocations = bench::allocations::Count();
  if (!opened)
    run.error = "no window could be opened (exit code " + std::to_string(code) + ")";
  else if (run.error.empty() && played != end)
    run.error = "the run ended after " + std::to_string(played) + " frames (exit code " +
                std::to_string(code) + ")";
  return run;
}

// A match played after another in one process does not replay frame for frame (state of the
// first outlives it), so each run gets a process of its own: a child that plays and sends its
// figures back through a pipe. The parent never opens a window or loads the driver.
void WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n <= 0) return;
    p += n;
    size -= size_t(n);
  }
}

MeasuredRun PlayMatchInChild(bool issueGl) {
  MeasuredRun run;
  int fds[2];
  if (::pipe(fds) != 0) {
    run.error = "no pipe for the run's process";
    return run;
  }
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    const MeasuredRun played = PlayMatch(issueGl);
    const uint64_t errorSize = played.error.size();
    const uint64_t frames = played.frameSeconds.size();
    WriteAll(fds[1], &errorSize, sizeof errorSize);
    WriteAll(fds[1], played.error.data(), errorSize);
    WriteAll(fds[1], &played.draws, sizeof played.draws);
    WriteAll(fds[1], &played.allocations, sizeof played.allocations);
    WriteAll(fds[1], &frames, sizeof frames);
    WriteAll(fds[1], played.frameSeconds.data(), frames * sizeof(double));
    ::close(fds[1]);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string bytes;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    bytes.append(buffer, size_t(n));
  }
  ::close(fds[0]);
  int status = 0;
  if (child > 0) ::waitpid(child, &status, 0);
  size_t at = 0;
  auto take = [&](void* out, size_t size) {
    if (bytes.size() - at < size) return false;
    std::memcpy(out, bytes.data() + at, size);
    at += size;
    return true;
  };
  uint64_t errorSize = 0;
  uint64_t frames = 0;
  if (child < 0 || !take(&errorSize, sizeof errorSize) || bytes.size() - at < errorSize) {
    run.error =
        "the run's process ended without its figures (status " + std::to_string(status) + ")";
    return run;
  }
  run.error.assign(bytes.data() + at, errorSize);
  at += errorSize;
  if (!take(&run.draws, sizeof run.draws) || !take(&run.allocations, sizeof run.allocations) ||
      !take(&frames, sizeof frames) || (bytes.size() - at) != frames * sizeof(double)) {
    if (run.error.empty()) run.error = "the run's figures came back cut short";
    return run;
  }
  run.frameSeconds.resize(frames);
  take(run.frameSeconds.data(), frames * sizeof(double));
  return run;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void MeasureWindowFrames(benchmark::State& state, bool issueGl) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no display for a window (run it under xvfb-run)");
    return;
  }
  for (auto _ : state) {
    MeasuredRun run = PlayMatchInChild(issueGl);
    if (!run.error.empty()) {
      state.SkipWithError(run.error.c_str());
      return;
    }
    double total = 0;
    for (double s : run.frameSeconds) total += s;
    const double mean = total / double(run.frameSeconds.size());
    state.SetIterationTime(mean);
    state.counters["frame_ms_mean"] = mean * 1e3;
    state.counters["frame_ms_median"] = Median(run.frameSeconds) * 1e3;
    state.counters["first_frame"] = double(g_warmupFrames);
    state.counters["frames"] = double(run.frameSeconds.size());
    state.counters["draws_per_frame"] = run.draws / double(run.frameSeconds.size());
    state.counters["allocs_per_frame"] = double(run.allocations) / double(run.frameSeconds.size());
  }
}

void BM_WindowFrameNoopGL(benchmark::State& state) {
  MeasureWindowFrames(state, true);
}
void BM_WindowFrameNoGL(benchmark::State& state) {
  MeasureWindowFrames(state, false);
}
BENCHMARK(BM_WindowFrameNoopGL)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_WindowFrameNoGL)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// Takes --warmup_frames=N and --measured_frames=N out of the arguments.
bool TakeFrameOption(const char* arg, const char* name, long& value) {
  const size_t n = std::strlen(name);
  if (std::strncmp(arg, name, n) != 0 || arg[n] != '=') return false;
  char* end = nullptr;
  const long v = std::strtol(arg + n + 1, &end, 10);
  if (*end || v < 1) {
    std::fprintf(stderr, "%s needs a whole number of at least 1\n", name);
    std::exit(2);
  }
  value = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any context is made: the driver reads it when it loads.
  setenv("GALLIUM_NOOP", "1", 0);
  // Without an X server the video library would fall back to an off-screen driver, a frame
  // of another kind: the window must be a real one on the display.
  setenv("SDL_VIDEODRIVER", "x11", 0);
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (TakeFrameOption(argv[i], "--warmup_frames", g_warmupFrames) ||
        TakeFrameOption(argv[i], "--measured_frames", g_measuredFrames))
      continue;
    argv[kept++] = argv[i];
  }
  argc = kept;
  engine::core::Log::SetStderrLevel(engine::core::LogLevel::Error);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
