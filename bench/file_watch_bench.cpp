// The watcher's cost to a frame: `game --watch` polls once a frame, so a poll that finds nothing
// must cost next to nothing, and one that takes a burst of changes (a writer saving a folder)
// little more.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "runtime/file_watch.h"

namespace fs = std::filesystem;

namespace {

// A tree shaped like the content folder's: a few dozen folders of a few files each.
struct Tree {
  Tree() {
    std::string templ = (fs::temp_directory_path() / "watch-bench-XXXXXX").string();
    root = mkdtemp(templ.data());
    for (int d = 0; d < 60; ++d) {
      const fs::path folder = root / "Assets" / ("Folder" + std::to_string(d / 10)) / ("Sub" + std::to_string(d));
      fs::create_directories(folder);
      for (int f = 0; f < 5; ++f) std::ofstream(folder / ("file" + std::to_string(f) + ".json")) << "{}";
    }
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root;
};

// The tree watched, or the benchmark skipped with the reason.
std::unique_ptr<rt::FileWatch> Watch(const Tree& tree, benchmark::State& state) {
  std::string why;
  auto watch = rt::WatchFolder(tree.root, why);
  if (!watch) state.SkipWithError(why.c_str());
  return watch;
}

void BM_PollWithNothingChanged(benchmark::State& state) {
  Tree tree;
  auto watch = Watch(tree, state);
  if (!watch) return;
  for (auto _ : state) benchmark::DoNotOptimize(watch->Poll());
}
BENCHMARK(BM_PollWithNothingChanged);

void BM_PollTakingTheEventsOfOneSavedFile(benchmark::State& state) {
  Tree tree;
  auto watch = Watch(tree, state);
  if (!watch) return;
  const fs::path file = tree.root / "Assets/Folder0/Sub0/file0.json";
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream(file, std::ios::trunc) << "{\"a\":1}";
    state.ResumeTiming();
    benchmark::DoNotOptimize(watch->Poll());
  }
}
BENCHMARK(BM_PollTakingTheEventsOfOneSavedFile);

}  // namespace
