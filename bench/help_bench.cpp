// `game --help` as a whole process: start-up, the dynamic loader and exit. The figure to read is
// ms_per_run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace {

// Each pass starts a fresh child process and waits for it, so no warm state inside the program
// carries over from run to run.
void BM_GameHelp(benchmark::State& state) {
  char* argv[] = {const_cast<char*>(BENCH_GAME_EXE), const_cast<char*>("--help"), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only descriptor 1 is redirected; the child's error output still reaches the terminal.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start the game");
      break;
    }
    int status = 0;
    // Waiting inside the timed span counts the exit too, and reaps the child before the next one
    // starts.
    waitpid(pid, &status, 0);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  posix_spawn_file_actions_destroy(&actions);
  // The mean in milliseconds: 50 runs taking 0.4 s together give 1000 * 0.4 / 50 = 8.
  if (state.iterations()) state.counters["ms_per_run"] = 1000 * seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GameHelp)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
