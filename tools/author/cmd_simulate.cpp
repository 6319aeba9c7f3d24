// author simulate [CONTENT] --runs N --seed S --jobs J: plays whole years of the real game,
// headless, several at a time, and reports how they went as a table, JSON or a page.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include "app/session.h"
#include "runtime/files.h"
#include "tools/author/command_line.h"
#include "tools/author/commands.h"
#include "tools/author/simulator.h"

namespace fs = std::filesystem;

namespace author {

namespace {

// The handler does nothing but set this flag, because little else is allowed inside a signal
// handler. The simulator sees it through o.stop. It is never cleared, so a stop request still
// shows after the guard is gone.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// Ctrl-C ends the games this program started and removes their folders before it leaves.
class StopOnSignal {
 public:
  // The zeroed struct leaves SA_RESTART off, so a blocking system call may return early with EINTR
  // when a signal arrives. The previous handlers are kept for the destructor.
  StopOnSignal() {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGINT, &sa, &oldInt_);
    sigaction(SIGTERM, &sa, &oldTerm_);
  }
  ~StopOnSignal() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
  }
  StopOnSignal(const StopOnSignal&) = delete;
  StopOnSignal& operator=(const StopOnSignal&) = delete;

 private:
  struct sigaction oldInt_ {}, oldTerm_ {};
};

}  // namespace

// Checks options first, then the folders and the game program, so a bad argument is reported
// before any game starts.
int RunSimulate(const std::vector<std::string>& args) {
  CommandLine line({"--json"}, {"--runs", "--seed", "--jobs", "--choose", "--html", "--frame-time", "--text-speed", "--game", "--tmp",
                                "--transcripts"});
  std::string error;
  if (!line.Parse(args, error)) return UsageError("simulate", error);
  if (line.words().size() > 1) return UsageError("simulate", "takes at most one CONTENT folder");
  // hardware_concurrency may return 0 when the count is unknown, and --jobs accepts nothing below
  // 1.
  const long long cores = std::max(1u, std::thread::hardware_concurrency());
  const auto runs = line.Number("--runs", 100, 1, 1000000, error);
  const auto seed = line.Number("--seed", 1, 0, 1LL << 53, error);
  const auto jobs = line.Number("--jobs", cores, 1, 256, error);
  if (!runs || !seed || !jobs) return UsageError("simulate", error);

  SimulatorOptions o;
  o.runs = static_cast<int>(*runs);
  o.seed = static_cast<std::uint64_t>(*seed);
  o.jobs = static_cast<int>(*jobs);
  o.choose = line.Get("--choose", "first");
  if (o.choose != "first" && o.choose != "random" && !ParseNumber(o.choose, 0, 1000))
    return UsageError("simulate", "--choose must be first, random or a button number");
  o.frameTime = Simulator::kFrameTime;
  if (line.Has("--frame-time")) {
    const std::string v = line.Get("--frame-time");
    char* end = nullptr;
    o.frameTime = std::strtod(v.c_str(), &end);
    // The end pointer must reach the end of the text, so "0.5s" is refused. Writing the range as a
    // negated test also refuses "nan", for which each comparison is false.
    if (v.empty() || end != v.c_str() + v.size() || !(o.frameTime > 0 && o.frameTime <= 1))
      return UsageError("simulate", "--frame-time needs seconds above 0 and at most 1");
  }
  o.textSpeed = Simulator::kTextSpeed;
  if (line.Has("--text-speed")) {
    const std::string v = line.Get("--text-speed");
    char* end = nullptr;
    const double speed = std::strtod(v.c_str(), &end);
    // The empty test matters here: strtod turns empty text into 0, which this range would accept.
    if (v.empty() || end != v.c_str() + v.size() || !(speed >= 0 && speed <= 1))
      return UsageError("simulate", "--text-speed needs a number from 0 to 1");
    o.textSpeed = static_cast<float>(speed);
  }
  o.content = line.words().empty() ? fs::path(app::DefaultContentDir()) : fs::path(line.words()[0]);
  o.game = line.Has("--game") ? fs::path(line.Get("--game")) : Simulator::DefaultGame();
  o.tmp = line.Has("--tmp") ? fs::path(line.Get("--tmp")) : Simulator::DefaultTmp();
  o.transcripts = line.Get("--transcripts");
  // Descriptor 2 is stderr, so progress is asked for only when a terminal is there to show it.
  o.progress = ::isatty(2) != 0;
  o.stop = &gStop;

  std::error_code ec;
  if (!fs::is_directory(o.content, ec)) {
    std::fprintf(stderr, "author simulate: no content folder at %s\n", o.content.string().c_str());
    return kRefused;
  }
  if (::access(o.game.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "author simulate: no game to run at %s (see --game)\n", o.game.string().c_str());
    return kRefused;
  }
  if (!o.transcripts.empty() && !rt::Files::CreateDirectory(o.transcripts)) return kRefused;

  Simulator simulator(o);
  SimulationReport report(simulator.Settings(), SimulationReport::ScenariosOf(o.content));
  bool complete = false;
  {
    // The guard lives just for this block, so the earlier signal handling is back before the
    // report is written and Ctrl-C then acts as it did before.
    StopOnSignal guard;
    complete = simulator.Play(report);
  }
  // An interrupted run writes no page and prints no report, even if some games had finished.
  if (gStop) return kRefused;

  // The page comes in addition to the output on stdout. If it can't be written, nothing is printed
  // there either.
  if (line.Has("--html") && !rt::Files::WriteTextAtomic(line.Get("--html"), report.ToHtml())) {
    std::fprintf(stderr, "author simulate: cannot write %s\n", line.Get("--html").c_str());
    return kRefused;
  }
  const std::string out = line.Has("--json")
                              ? report.ToJson().dump(2, ' ', false, rt::Json::error_handler_t::replace) + "\n"
                              : report.ToText();
  std::fwrite(out.data(), 1, out.size(), stdout);
  // A run that did not complete still prints its report above; only the exit status tells it
  // apart.
  return complete ? kDone : kRefused;
}

}  // namespace author
