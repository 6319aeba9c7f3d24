// author simulate: plays whole years of the real game, headless, several at a time, and reports
// how they went. Each run is the built game itself, started as
//   game --headless --autoplay --scene game --seed S --choose P ...
// on a fresh data folder of its own, so a run here is exactly the run a writer replays by hand.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

#include "app/session.h"
#include "runtime/files.h"
#include "script/authoring/simulation_report.h"
#include "tools/author/command_line.h"
#include "tools/author/commands.h"
#include "tools/author/game_runs.h"

#ifndef AUTHOR_GAME_EXE
#define AUTHOR_GAME_EXE "game"
#endif

namespace fs = std::filesystem;

namespace author {

namespace {

// The story plays the same at this frame time as at the game's own, in a sixth of the steps.
constexpr double kFrameTime = 0.1;
// Game time after which a run is stopped: a year takes well under half an hour of it, so a
// run still going after six hours loops and would never end.
constexpr double kMaxGameSeconds = 6 * 3600;

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

fs::path DefaultGame() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path beside = self.parent_path() / "game";
    if (::access(beside.c_str(), X_OK) == 0) return beside;
  }
  return AUTHOR_GAME_EXE;
}

// Each run's data folder lives in memory where the machine has such a folder: the game makes
// every save durable, and on a disk those waits are most of a headless year.
fs::path DefaultTmp() {
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return fs::temp_directory_path(ec);
}

std::string FrameTimeText(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", s);
  return buf;
}

void Progress(std::size_t done, std::size_t total, double seconds) {
  constexpr int kWidth = 30;
  const int filled = total ? static_cast<int>(kWidth * done / total) : kWidth;
  const double eta = done ? seconds * static_cast<double>(total - done) / static_cast<double>(done) : 0;
  std::fprintf(stderr, "\r[%s%s] %zu/%zu runs  %.1f s  %s", std::string(static_cast<std::size_t>(filled), '#').c_str(),
               std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), done, total, seconds,
               done && done < total ? ("about " + std::to_string(static_cast<long long>(eta + 0.5)) + " s left  ").c_str()
                                    : "                ");
  std::fflush(stderr);
}

}  // namespace

int RunSimulate(const std::vector<std::string>& args) {
  CommandLine line({"--json"}, {"--runs", "--seed", "--jobs", "--choose", "--html", "--frame-time", "--game", "--tmp",
                                "--transcripts"});
  std::string error;
  if (!line.Parse(args, error)) return UsageError("simulate", error);
  if (line.words().size() > 1) return UsageError("simulate", "takes at most one CONTENT folder");
  const long long cores = std::max(1u, std::thread::hardware_concurrency());
  const auto runs = line.Number("--runs", 100, 1, 1000000, error);
  const auto seed = line.Number("--seed", 1, 0, 1LL << 53, error);
  const auto jobs = line.Number("--jobs", cores, 1, 256, error);
  if (!runs || !seed || !jobs) return UsageError("simulate", error);
  const std::string choose = line.Get("--choose", "first");
  if (choose != "first" && choose != "random" && !ParseNumber(choose, 0, 1000))
    return UsageError("simulate", "--choose must be first, random or a button number");
  double frameTime = kFrameTime;
  if (line.Has("--frame-time")) {
    char* end = nullptr;
    const std::string v = line.Get("--frame-time");
    frameTime = std::strtod(v.c_str(), &end);
    if (v.empty() || end != v.c_str() + v.size() || !(frameTime > 0 && frameTime <= 1))
      return UsageError("simulate", "--frame-time needs seconds above 0 and at most 1");
  }

  const fs::path content = line.words().empty() ? fs::path(app::DefaultContentDir()) : fs::path(line.words()[0]);
  const fs::path game = line.Has("--game") ? fs::path(line.Get("--game")) : DefaultGame();
  std::error_code ec;
  if (!fs::is_directory(content, ec)) {
    std::fprintf(stderr, "author simulate: no content folder at %s\n", content.string().c_str());
    return kRefused;
  }
  if (::access(game.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "author simulate: no game to run at %s (see --game)\n", game.string().c_str());
    return kRefused;
  }
  const fs::path transcripts = line.Get("--transcripts");
  if (!transcripts.empty() && !rt::Files::CreateDirectory(transcripts)) return kRefused;
  std::string templ = ((line.Has("--tmp") ? fs::path(line.Get("--tmp")) : DefaultTmp()) / "author-simulate-XXXXXX").string();
  if (!::mkdtemp(templ.data())) {
    std::fprintf(stderr, "author simulate: cannot make a temporary folder at %s\n", templ.c_str());
    return kRefused;
  }
  const fs::path tmp = templ;

  SimulationSettings settings;
  settings.content = content.string();
  settings.seed = static_cast<std::uint64_t>(*seed);
  settings.runs = static_cast<int>(*runs);
  settings.jobs = static_cast<int>(std::min(*jobs, *runs));
  settings.choose = choose;
  settings.frameTime = frameTime;
  SimulationReport report(settings, SimulationReport::ScenariosOf(content));
  const std::set<std::string> endings = SimulationReport::EndingsOf(content);

  const auto seedOf = [&](std::size_t i) { return settings.seed + i; };
  const auto dataOf = [&](std::size_t i) { return tmp / ("run-" + std::to_string(seedOf(i))); };
  std::map<std::size_t, std::unique_ptr<TranscriptReader>> readers;
  std::map<std::size_t, std::ofstream> kept;
  const bool progress = ::isatty(2) != 0;
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  std::size_t done = 0;

  GameRuns pool;
  pool.stop = &gStop;
  pool.argvOf = [&](std::size_t i) {
    readers[i] = std::make_unique<TranscriptReader>(seedOf(i), endings);
    if (!transcripts.empty()) kept[i].open(transcripts / ("run-" + std::to_string(seedOf(i)) + ".jsonl"), std::ios::binary);
    return std::vector<std::string>{game.string(), "--headless", "--autoplay", "--scene", "game",
                                    "--seed", std::to_string(seedOf(i)), "--choose", choose,
                                    "--content", content.string(), "--data-dir", dataOf(i).string(),
                                    "--frame-time", FrameTimeText(frameTime), "--max-frames",
                                    std::to_string(static_cast<long long>(kMaxGameSeconds / frameTime))};
  };
  pool.onOutput = [&](std::size_t i, std::string_view chunk) {
    readers[i]->Feed(chunk);
    if (auto it = kept.find(i); it != kept.end()) it->second.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  };
  pool.onExit = [&](std::size_t i, int status) {
    RunSummary run = readers[i]->Finish(status == GameRuns::kNotStarted ? 0 : status);
    if (status == GameRuns::kNotStarted) run.AddProblem("game을 시작할 수 없습니다: " + game.string());
    report.Add(std::move(run));
    readers.erase(i);
    kept.erase(i);
    std::error_code rmEc;
    fs::remove_all(dataOf(i), rmEc);
    ++done;
    if (progress) Progress(done, static_cast<std::size_t>(*runs), elapsed());
  };

  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  struct sigaction oldInt {}, oldTerm {};
  sigaction(SIGINT, &sa, &oldInt);
  sigaction(SIGTERM, &sa, &oldTerm);
  if (progress) Progress(0, static_cast<std::size_t>(*runs), 0);
  const bool complete = pool.Run(static_cast<std::size_t>(*runs), settings.jobs);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  if (progress) std::fputc('\n', stderr);
  fs::remove_all(tmp, ec);
  if (gStop) {
    std::fprintf(stderr, "author simulate: stopped after %zu of %lld runs\n", done, *runs);
    return kRefused;
  }

  report.seconds = elapsed();
  if (line.Has("--html") && !rt::Files::WriteTextAtomic(line.Get("--html"), report.ToHtml())) {
    std::fprintf(stderr, "author simulate: cannot write %s\n", line.Get("--html").c_str());
    return kRefused;
  }
  const std::string out = line.Has("--json") ? report.ToJson().dump(2, ' ', false, rt::Json::error_handler_t::replace) + "\n"
                                             : report.ToText();
  std::fwrite(out.data(), 1, out.size(), stdout);
  return complete ? kDone : kRefused;
}

}  // namespace author
