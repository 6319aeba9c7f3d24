/*
 * Plays the requested runs in child game processes and gathers a summary of each in the caller's
 * report. Play sets callbacks on a GameRuns pool, which calls them on the calling thread, so the
 * maps and counter they share need no lock. Per-run state is keyed by run index: it is created
 * when a game's arguments are built, fed line by line, and dropped when the run ends. Data folders
 * belong to a game rather than a run and go when that game exits.
 */
#include "tools/author/simulator.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

#include "tools/author/game_runs.h"

#ifndef AUTHOR_GAME_EXE
#define AUTHOR_GAME_EXE "game"
#endif

namespace fs = std::filesystem;

namespace author {

namespace {

// Game time after which a run is stopped: a year takes well under an hour of it, so a run still
// going after six loops and would never end.
constexpr double kMaxGameSeconds = 6 * 3600;
// The most runs one game plays one after another.
constexpr std::size_t kRunsPerGame = 25;

// Seventeen significant digits are enough for a double to be read back as the same value.
std::string ExactText(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", s);
  return buf;
}

// With 10 of 40 runs done in 5 s, 7 of the 30 cells are filled and 15 s are left. The carriage
// return redraws over the old line without clearing it, so the trailing spaces wipe what a longer
// estimate left behind.
void Progress(std::size_t done, std::size_t total, double seconds) {
  constexpr std::size_t kWidth = 30;
  const std::size_t filled = total ? kWidth * done / total : kWidth;
  std::string left = "                    ";
  if (done && done < total) {
    const double eta = seconds * static_cast<double>(total - done) / static_cast<double>(done);
    left = "about " + std::to_string(static_cast<long long>(eta + 0.5)) + " s left    ";
  }
  std::fprintf(stderr, "\r[%s%s] %zu/%zu runs  %.1f s  %s", std::string(filled, '#').c_str(),
               std::string(kWidth - filled, '.').c_str(), done, total, seconds, left.c_str());
  std::fflush(stderr);
}

}  // namespace

fs::path Simulator::DefaultGame() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path beside = self.parent_path() / "game";
    if (::access(beside.c_str(), X_OK) == 0) return beside;
  }
  return AUTHOR_GAME_EXE;
}

fs::path Simulator::DefaultTmp() {
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return fs::temp_directory_path(ec);
}

SimulationSettings Simulator::Settings() const {
  SimulationSettings s;
  s.content = o_.content.string();
  s.seed = o_.seed;
  s.runs = o_.runs;
  // Eight jobs for three runs become three.
  s.jobs = std::min(o_.jobs, o_.runs);
  s.choose = o_.choose;
  s.frameTime = o_.frameTime;
  s.textSpeed = o_.textSpeed;
  return s;
}

// Runs enter the report in the order they end, which with several jobs need not be index order.
// After an early stop it holds only the runs that ended.
bool Simulator::Play(SimulationReport& report) {
  std::string templ = (o_.tmp / "author-simulate-XXXXXX").string();
  // mkdtemp replaces the X's in place, so templ holds the real folder name afterwards.
  if (!::mkdtemp(templ.data())) {
    std::fprintf(stderr, "author simulate: cannot make a temporary folder at %s\n", templ.c_str());
    return false;
  }
  const fs::path tmp = templ;
  const std::set<std::string> endings = SimulationReport::EndingsOf(o_.content);
  const auto seedOf = [&](std::size_t i) { return o_.seed + i; };
  // A game's folder holds a folder of its own for each of its runs.
  const auto dataOf = [&](std::size_t first) { return tmp / ("game-" + std::to_string(seedOf(first))); };
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  const auto total = static_cast<std::size_t>(o_.runs);
  std::map<std::size_t, std::unique_ptr<TranscriptReader>> readers;
  std::map<std::size_t, std::ofstream> kept;
  std::size_t done = 0;

  GameRuns pool;
  pool.stop = o_.stop;
  pool.argvOf = [&](std::size_t first, std::size_t count) {
    for (std::size_t i = first; i < first + count; ++i) {
      // Made before the game is spawned, so onExit finds a reader even for a run whose game never
      // started.
      readers[i] = std::make_unique<TranscriptReader>(seedOf(i), endings);
      if (!o_.transcripts.empty())
        kept[i].open(o_.transcripts / ("run-" + std::to_string(seedOf(i)) + ".jsonl"), std::ios::binary);
    }
    std::vector<std::string> argv{o_.game.string(), "--headless", "--autoplay", "--scene", "game",
                                  "--seed", std::to_string(seedOf(first)), "--runs", std::to_string(count),
                                  "--choose", o_.choose, "--content", o_.content.string(), "--data-dir",
                                  dataOf(first).string(),
                                  // A run's folder is removed when it ends: nothing there to keep safe.
                                  "--scratch-data",
                                  "--frame-time", ExactText(o_.frameTime), "--text-speed",
                                  ExactText(o_.textSpeed), "--max-frames",
                                  std::to_string(static_cast<long long>(kMaxGameSeconds / o_.frameTime))};
    // The report reads a few kinds of event; transcripts kept for the writer hold them all.
    if (o_.transcripts.empty()) {
      std::string events;
      for (const std::string_view e : TranscriptReader::kEvents) {
        if (!events.empty()) events += ',';
        events += e;
      }
      argv.push_back("--events");
      argv.push_back(std::move(events));
    }
    return argv;
  };
  pool.onOutput = [&](std::size_t i, std::string_view line) {
    readers[i]->Feed(line);
    // Looked up with find because indexing would create a stream for a run that keeps no
    // transcript.
    if (auto it = kept.find(i); it != kept.end()) it->second.write(line.data(), static_cast<std::streamsize>(line.size()));
  };
  pool.onExit = [&](std::size_t i, int status) {
    const bool started = status != GameRuns::kNotStarted;
    // kNotStarted is no exit status, so the reader gets 0 and the failure is added as a problem
    // instead.
    RunSummary run = readers[i]->Finish(started ? status : 0);
    if (!started) run.AddProblem("game을 시작할 수 없습니다: " + o_.game.string());
    report.Add(std::move(run));
    readers.erase(i);
    // Destroying the stream flushes and closes the transcript.
    kept.erase(i);
    ++done;
    if (o_.progress) Progress(done, total, elapsed());
  };
  pool.onGameExit = [&](std::size_t first, std::size_t) {
    std::error_code ec;
    fs::remove_all(dataOf(first), ec);
  };

  if (o_.progress) Progress(0, total, 0);
  // Several runs to a game pay its start once; enough games that the last ones still keep every
  // job busy.
  const auto jobs = static_cast<std::size_t>(std::max(Settings().jobs, 1));
  // Aims at four games per job: 200 runs on 4 jobs give 12 per game, 1000 are capped at 25, and 10
  // are raised from 0 to 1.
  const std::size_t perGame = std::clamp<std::size_t>(total / (jobs * 4), 1, kRunsPerGame);
  const bool complete = pool.Run(total, Settings().jobs, perGame);
  if (o_.progress) std::fputc('\n', stderr);
  std::error_code ec;
  // Games ended by a stop get no onGameExit, so their folders are still here. Run has reaped those
  // processes by now.
  fs::remove_all(tmp, ec);
  report.seconds = elapsed();
  // Run returns false for a stop as well as for a failure, so the flag is tested first to report
  // the right reason.
  if (o_.stop && *o_.stop) {
    std::fprintf(stderr, "author simulate: stopped after %zu of %zu runs\n", done, total);
    return false;
  }
  if (!complete) std::fprintf(stderr, "author simulate: some runs could not be started (%s)\n", o_.game.string().c_str());
  return complete;
}

}  // namespace author
