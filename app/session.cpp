#include "app/session.h"

#include <algorithm>
#include <chrono>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

#include "app/album_visit.h"
#include "app/content_reload.h"
#include "app/scenes/scenes.h"
#include "runtime/ads.h"
#include "runtime/clock.h"
#include "runtime/files.h"
#include "runtime/json_record.h"
#include "runtime/engine.h"
#include "runtime/headless/headless_platform.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/transcript.h"
#include "script/setting_data.h"

#ifdef GAME_HAVE_SDL
#include "app/window_backend.h"
#endif

#ifndef GAME_CONTENT_DIR
#define GAME_CONTENT_DIR "content"
#endif

namespace fs = std::filesystem;

namespace app {

const char* DefaultContentDir() { return GAME_CONTENT_DIR; }

namespace {

constexpr const char* kAppFolder = "last-year";

// One event a line, each out at once: a run killed mid-write leaves every line before whole.
void PrintLine(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void PrintJsonLine(const rt::Json& j) { PrintLine(j.dump(-1, ' ', false, rt::Json::error_handler_t::replace)); }

// A run whose data is thrown away survives no crash, and neither need its transcript: its lines go
// out in blocks, each of whole lines, and the rest when the run ends. A reader such as the year
// simulator then wakes once a block rather than once a line.
class BlockTranscript {
 public:
  BlockTranscript() { text_.reserve(kBlock + 4096); }
  ~BlockTranscript() { Flush(); }
  void Add(std::string_view line) {
    text_.append(line.data(), line.size());
    text_ += '\n';
    if (text_.size() >= kBlock) Flush();
  }
  void Flush() {
    if (text_.empty()) return;
    std::fwrite(text_.data(), 1, text_.size(), stdout);
    std::fflush(stdout);
    text_.clear();
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;
  std::string text_;
};

// The seed of a run that was given none.
constexpr unsigned long long kDefaultSeed = 0x5EED;

int SceneIndex(const std::string& name) {
  if (name == "logo") return rt::kSceneLogo;
  if (name == "title") return rt::kSceneTitle;
  if (name == "loading") return rt::kSceneLoading;
  return rt::kSceneGame;
}

// The back key presses asked for on the command line, made in the input phase of their frame.
bool BackKeyAt(const Options& o, long long frame) {
  return std::find(o.backAtFrames.begin(), o.backAtFrames.end(), frame) != o.backAtFrames.end();
}

// The player's own presses in the input phase: the album visit first, then the autoplay.
std::function<bool()> PlayerHook(rt::Engine& engine, const Options& o, std::shared_ptr<AlbumVisit> visit) {
  return [&engine, &o, visit] {
    auto& autoplay = rt::Autoplay::Instance();
    if (visit && !visit->done()) {
      const bool pressed = visit->Act(engine);
      if (visit->done() && o.autoplay) autoplay.roles.push_back("title-start");
      if (pressed) return true;
    }
    return autoplay.Act(engine.roots());
  };
}

void StartWatching(ContentReloader& reloader, const Options& o) {
  std::string why;
  if (o.watch && !reloader.Watch(why)) std::fprintf(stderr, "game: --watch is not available: %s\n", why.c_str());
}

// The player's settings file with the text speed changed, as the settings panel saves it. A file
// that cannot be read is the game's to set aside at load; it is not written over here.
bool SetTextSpeed(const fs::path& file, float speed) {
  SettingData settings;
  if (auto text = rt::Files::ReadText(file)) {
    if (!rt::ParseRecord(*text, settings)) {
      std::fprintf(stderr, "game: --text-speed: %s cannot be read\n", file.string().c_str());
      return false;
    }
  }
  settings.textSpeed = speed;
  if (!rt::Files::CreateDirectory(file.parent_path()) ||
      !rt::Files::WriteTextAtomic(file, rt::DumpRecord(settings), true)) {
    std::fprintf(stderr, "game: --text-speed: cannot write %s\n", file.string().c_str());
    return false;
  }
  return true;
}

// What runs one after another in this process share: what they learnt of the content's files,
// each file still checked by its stamp at every load.
struct Batch {
  std::shared_ptr<rt::HeadlessPlatform::Memo> headers = std::make_shared<rt::HeadlessPlatform::Memo>();
  std::shared_ptr<rt::Assets::Memo> files = rt::Assets::NewMemo();
};

// `batch`: one of several runs in this process, whose transcripts follow each other, so even a
// run that cannot start closes its own with an end event.
int RunHeadless(const Options& o, Batch* batch = nullptr) {
  rt::HeadlessPlatform platform(batch ? batch->headers : nullptr);
  rt::Engine engine(platform);
  BlockTranscript blocks;
  const bool inBlocks = o.scratchData && !o.watch;
  // Taken off before the blocks go, whichever way this returns.
  struct Detach {
    ~Detach() {
      rt::Transcript::Instance().SetLineSink(nullptr);
      rt::Transcript::Instance().Only({});
    }
  } detach;
  rt::Transcript::Instance().Only(o.events);
  if (inBlocks)
    rt::Transcript::Instance().SetLineSink([&blocks](std::string_view line) { blocks.Add(line); });
  else
    rt::Transcript::Instance().SetLineSink(PrintLine);
  if (!SetUpEngine(engine, o)) {
    if (batch) rt::Report("end", rt::Json{{"why", "setup"}, {"frames", 0}});
    return 1;
  }
  if (o.printPrefs) return 0;
  if (batch) engine.assets().ShareMemo(batch->files);

  bool acted = false;
  auto act = PlayerHook(engine, o, o.visitAlbum ? std::make_shared<AlbumVisit>() : nullptr);
  ContentReloader reloader(engine);
  StartWatching(reloader, o);
  // A writer's reload is an act too: the idle limit counts from the last one.
  engine.inputHook = [&] {
    const bool reloaded = reloader.Update();
    acted = act() || reloaded || acted;
  };

  engine.LoadSceneNow(SceneIndex(o.scene));
  const auto idleFrames = static_cast<long long>(o.idleSeconds / o.frameTime);
  long long frame = 0, lastAct = 0;
  bool playedGame = false;
  std::string why;
  const auto started = std::chrono::steady_clock::now();
  for (;;) {
    acted = false;
    if (BackKeyAt(o, frame + 1)) engine.input().PushBackKey();
    engine.Step(o.frameTime);
    ++frame;
    // Files change on the wall clock: a watched run plays in real time, so its frames, its idle
    // limit and a writer's edits keep the same time.
    if (reloader.watching()) {
      const double ahead =
          static_cast<double>(frame) * o.frameTime -
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      if (ahead > 0) reloader.Wait(ahead);
    }
    if (o.crashAtFrame > 0 && frame == o.crashAtFrame) raise(SIGKILL);
    if (acted) lastAct = frame;
    if (engine.quitRequested()) {
      why = "quit";
      break;
    }
    // One run is one play-through: when the story has led back to the title (an ending, a game
    // over, the way back), the autoplay would only start the next year on the same folder.
    if (const rt::Scene* s = engine.activeScene()) {
      if (s->buildIndex() == rt::kSceneGame) playedGame = true;
      else if (playedGame && s->buildIndex() == rt::kSceneTitle) {
        why = "title";
        break;
      }
    }
    if (o.maxFrames > 0 && frame >= o.maxFrames) {
      why = "max-frames";
      break;
    }
    if (frame - lastAct >= idleFrames) {
      why = "idle";
      break;
    }
  }
  // Ending a run is closing the app: the game saves as it does when the player quits.
  if (why != "quit") engine.NotifyQuit();
  rt::Json end{{"why", why}, {"frames", frame}};
  // Crash runs learn from it where the writes of a whole run fall.
  if (o.crashAtWrite > 0 || o.crashAtFrame > 0) end["writes"] = rt::Files::durableWrites();
  rt::Report("end", end);
  return 0;
}

// Runs one after another in this process: each has its own engine, platform and folder and plays
// exactly what it plays alone, while the process's start is paid once for all of them.
int RunHeadlessRuns(const Options& o) {
  const unsigned long long first = o.seedGiven ? o.seed : kDefaultSeed;
  Batch batch;
  int worst = 0;
  for (long long i = 0; i < o.runs; ++i) {
    Options one = o;
    one.runs = 0;
    one.seed = first + static_cast<unsigned long long>(i);
    one.seedGiven = true;
    const fs::path folder = fs::path(o.dataDir) / ("run-" + std::to_string(one.seed));
    one.dataDir = folder.string();
    worst = std::max(worst, RunHeadless(one, &batch));
    if (o.scratchData) {
      std::error_code ec;
      fs::remove_all(folder, ec);
    }
  }
  return worst;
}

#ifdef GAME_HAVE_SDL
// The window's last size, kept with the other preferences.
constexpr const char* kWindowWidthKey = "window.width";
constexpr const char* kWindowHeightKey = "window.height";

int RunWindow(const Options& o) {
  const bool screenshot = !o.screenshot.empty();
  std::string error;
  const std::unique_ptr<WindowBackend> backend = LoadWindowBackend(error);
  if (!backend) {
    std::fprintf(stderr, "game: %s; use --headless to play without a window\n", error.c_str());
    return 1;
  }
  WindowBackend& platform = *backend;
  WindowSettings wo;
  wo.width = o.windowWidth;
  wo.height = o.windowHeight;
  wo.fullscreen = o.fullscreen;
  // A screenshot run is a check, not play: no window to look at, no waiting on the clock.
  wo.hidden = screenshot;
  wo.paceFrames = !screenshot;
  rt::Engine engine(platform.platform());
  // Bringing up the window and its GL context is the longest part of the start, and the engine's
  // set-up (the data folder and its lock, the preferences) needs neither: it is done meanwhile.
  // It touches no SDL and no window, and nothing else runs until both are done.
  bool setUp = false;
  std::thread setUpThread([&] { setUp = SetUpEngine(engine, o); });
  const bool opened = platform.Open(wo);
  setUpThread.join();
  if (!opened) {
    std::fprintf(stderr, "game: no window (is DISPLAY set?); use --headless to play without one\n");
    return 1;
  }
  if (!setUp) return 1;
  if (o.printPrefs) return 0;
  // The window comes back at the size the player left it, unless asked for another; a
  // screenshot run keeps its own and remembers nothing.
  const bool remembersSize = !screenshot;
  if (remembersSize && !o.windowGiven && !o.fullscreen) {
    const int w = engine.prefs().GetInt(kWindowWidthKey, 0), h = engine.prefs().GetInt(kWindowHeightKey, 0);
    if (w >= 320 && h >= 180 && w <= 16384 && h <= 16384) platform.SetWindowSize(w, h);
  }
  int insets[4] = {o.safeArea[0], o.safeArea[1], o.safeArea[2], o.safeArea[3]};
  if (o.safeAreaPhone) {
    int w = o.windowWidth, h = o.windowHeight;
    platform.WindowedSize(w, h);
    PhoneSafeArea(w, h, insets);
  }
  platform.platform().SetSafeArea(rt::SafeArea{insets[0], insets[1], insets[2], insets[3]});
  // Frame N of a screenshot run shows the same loads done whatever the loader threads' speed.
  engine.assets().SetWaitForDecodes(screenshot);
  auto act = PlayerHook(engine, o, o.visitAlbum ? std::make_shared<AlbumVisit>() : nullptr);
  ContentReloader reloader(engine);
  StartWatching(reloader, o);
  engine.inputHook = [act, &reloader] {
    reloader.Update();
    act();
  };
  engine.LoadSceneNow(SceneIndex(o.scene));
  long long frame = 0;
  while (!engine.quitRequested()) {
    if (!platform.PumpEvents(engine)) break;
    if (platform.TakeReloadKey()) reloader.ReloadPlayingScenario();
    if (BackKeyAt(o, frame + 1)) engine.input().PushBackKey();
    // A screenshot run steps at the fixed frame time so the same frame count shows the same picture.
    const double dt = screenshot ? o.frameTime : platform.FrameSeconds();
    engine.Step(dt);
    ++frame;
    if (screenshot && frame >= o.frames) {
      if (!platform.SaveScreenshot(o.screenshot)) {
        std::fprintf(stderr, "game: cannot write %s\n", o.screenshot.c_str());
        return 1;
      }
      return 0;
    }
    if (o.maxFrames > 0 && frame >= o.maxFrames) break;
  }
  if (int w = 0, h = 0; remembersSize && platform.WindowedSize(w, h)) {
    engine.prefs().SetInt(kWindowWidthKey, w);
    engine.prefs().SetInt(kWindowHeightKey, h);
  }
  return 0;
}
#endif

}  // namespace

bool SetUpEngine(rt::Engine& engine, const Options& o) {
  auto& log = rt::Log::Instance();
  log.ClearSinks();
  if (o.verbose || !o.headless) log.AddSink(rt::MakeStderrSink());
  if (rt::Transcript::Instance().enabled())
    log.AddSink(rt::MakeCallbackSink([](std::string_view line) {
      rt::Event("log").Add("text", line);
    }));

  const fs::path content = o.content.empty() ? fs::path(DefaultContentDir()) : fs::path(o.content);
  if (!rt::Files::DirectoryExists(content)) {
    std::fprintf(stderr, "game: no content folder at %s\n", content.string().c_str());
    return false;
  }
  engine.assets().SetRoot(content);
  engine.files().SetResourceDir(content / "Resources");

  const fs::path data = o.dataDir.empty() ? rt::Files::DefaultDataDir(kAppFolder) : fs::path(o.dataDir);
  if (!rt::Files::CreateDirectory(data)) {
    std::fprintf(stderr, "game: cannot create the data folder %s\n", data.string().c_str());
    return false;
  }
  engine.files().SetDataDir(data);
  // A second game on the same folder would interleave its saves with ours; it leaves the folder
  // as it finds it, its own log included.
  if (!engine.files().LockDataDir()) {
    rt::Debug("다른 게임이 이 데이터 폴더를 쓰고 있어 시작하지 않습니다: " + data.string());
    std::fprintf(stderr, "game: the data folder %s is in use by another running game\n", data.string().c_str());
    return false;
  }
  rt::Files::RemoveStaleTemps(data);
  rt::Files::RemoveStaleTemps(data / "Data");
  rt::Files::KillBeforeWrite(o.crashAtWrite);
  // A scratch folder is thrown away after the run, and its lines reach the transcript anyway; a
  // writer watching the content reads the log as it goes.
  log.AddSink(rt::MakeFileSink((data / "debug.log").string(), !o.scratchData || o.watch));

  if (!engine.prefs().Open((data / "prefs.sqlite3").string(), o.scratchData)) {
    std::fprintf(stderr, "game: cannot open the preferences in %s\n", data.string().c_str());
    return false;
  }
  for (const auto& [key, value] : o.setPrefs) {
    int n = 0;
    const auto r = std::from_chars(value.data(), value.data() + value.size(), n);
    if (!value.empty() && r.ec == std::errc() && r.ptr == value.data() + value.size())
      engine.prefs().SetInt(key, n);
    else
      engine.prefs().SetString(key, value);
  }
  if (o.textSpeed >= 0 && !SetTextSpeed(data / "Data" / "SettingData.json", o.textSpeed)) return false;
  if (o.printPrefs) {
    rt::Json j = rt::Json::object();
    for (const auto& [k, v] : engine.prefs().all()) {
      if (auto* i = std::get_if<int>(&v)) j[k] = *i;
      else j[k] = std::get<std::string>(v);
    }
    PrintJsonLine(j);
    return true;
  }

  rt::Random::Instance().Seed(o.seedGiven ? o.seed : kDefaultSeed);
  auto& ads = rt::SimulatedAds::Instance();
  ads.Reset();
  rt::ParseAdOutcome(o.ads, ads.outcome);
  // A window shows the stand-in video card; headless, --ads alone decides.
  ads.showFace = !o.headless;
  engine.platform().internetReachable = !o.offline;

  auto& autoplay = rt::Autoplay::Instance();
  autoplay.Reset();
  autoplay.enabled = o.autoplay;
  if (o.choose == "first") {
    autoplay.policy = rt::Autoplay::Policy::First;
  } else if (o.choose == "random") {
    autoplay.policy = rt::Autoplay::Policy::Random;
  } else {
    autoplay.policy = rt::Autoplay::Policy::Index;
    // ParseOptions lets through only numbers that fit; anything else leaves the first button.
    int k = 0;
    std::from_chars(o.choose.data(), o.choose.data() + o.choose.size(), k);
    autoplay.index = k;
  }
  if (o.autoplay) autoplay.roles.push_back("next-day");
  // The title's button waits for the album visit when there is one.
  if (o.autoplay && !o.visitAlbum) autoplay.roles.push_back("title-start");
  if (o.autoplay) autoplay.roles.push_back("popup-cancel");
  if (o.autoplay) autoplay.roles.push_back("fake-choice");
  if (o.autoplay && o.skip) autoplay.roles.push_back("skip");
  // The messenger and the Wednesday board are panels like the others; the phone visit is asked for.
  if (o.autoplay && o.visitPhone) autoplay.roles.push_back("phone");
  if (o.autoplay) autoplay.roles.insert(autoplay.roles.end(), {"messenger", "board"});
  if (o.autoplay) autoplay.roles.push_back("ad-close");

  scenes::RegisterScenes(engine);
  return true;
}

int RunSession(const Options& o) {
  if (o.headless) return o.runs > 0 ? RunHeadlessRuns(o) : RunHeadless(o);
#ifdef GAME_HAVE_SDL
  return RunWindow(o);
#else
  std::fprintf(stderr, "game: built without the window backend; use --headless\n");
  return 1;
#endif
}

}  // namespace app
