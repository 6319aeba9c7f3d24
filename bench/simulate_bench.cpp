// Whole headless years of the demo content through the simulator, two games at a time (the
// goal's two cores). The figure to read is seconds_per_1000_runs.
#include <benchmark/benchmark.h>

#include "runtime/log.h"
#include "tools/author/simulator.h"

namespace {

void BM_SimulateYears(benchmark::State& state) {
  rt::Log::Instance().ClearSinks();
  author::SimulatorOptions o;
  o.content = BENCH_CONTENT_DIR;
  o.game = BENCH_GAME_EXE;
  o.tmp = author::Simulator::DefaultTmp();
  o.runs = static_cast<int>(state.range(0));
  o.jobs = 2;
  o.frameTime = author::Simulator::kFrameTime;
  double seconds = 0;
  for (auto _ : state) {
    author::Simulator simulator(o);
    SimulationReport report(simulator.Settings(), {});
    if (!simulator.Play(report)) state.SkipWithError("the runs could not be played");
    seconds += report.seconds;
  }
  const double perRun = seconds / static_cast<double>(state.iterations() * o.runs);
  state.counters["seconds_per_1000_runs"] = perRun * 1000;
  state.counters["runs_per_second"] = 1 / perRun;
}
// Enough runs that each game plays as many years as it does in a run of a thousand.
BENCHMARK(BM_SimulateYears)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
