// Crash points: a seeded whole-year run is killed just before one of its durable writes, then
// started again on the same folder. After every kill the saves must read, the resume point must
// agree with itself and name a scenario the run had reached, the saved stats and traits must be
// exactly those of the lines before the resume point (none lost, none to be applied twice), and
// no once-a-year scenario may start twice across the two runs.
//
// CRASH_POINTS (default 12) sets how many points, spread evenly over the year, CRASH_JOBS how
// many run at once; scripts/crash_points.sh runs 1,000 and prints the figures.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/files.h"
#include "runtime/json_record.h"
#include "runtime/prefs.h"
#include "script/setting_data.h"
#include "state/album_data.h"
#include "state/auto_data.h"
#include "state/event_data.h"
#include "state/player_data.h"
#include "tests/support/game_test.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSeed = 7;
// The resumed run plays on for about two months of days: long enough for a replayed episode's
// cool-down to run out and the scheduler to offer it again.
constexpr long long kResumeFrames = 20000;

struct Run {
  std::vector<rt::Json> events;
  bool killed = false;
};

Run Play(const fs::path& data, const std::string& extra) {
  const std::string cmd = "exec " + std::string(GAME_EXE) + " --headless --autoplay --scene game --seed " +
                          std::to_string(kSeed) + " --data-dir " + data.string() + " " + extra + " 2>/dev/null";
  Run run;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  std::string line;
  char buf[8192];
  while (fgets(buf, sizeof buf, p)) {
    line += buf;
    if (line.empty() || line.back() != '\n') continue;
    auto j = rt::Json::parse(line, nullptr, false);
    if (!j.is_discarded()) run.events.push_back(std::move(j));
    line.clear();
  }
  const int status = pclose(p);
  run.killed = WIFSIGNALED(status);
  return run;
}

// Heroine episodes, one-time events and the karma events play at most once a run; the cold's
// events and the repeating ones may come back.
bool OnceAYear(const std::string& name) {
  static const std::set<std::string> once = [] {
    std::set<std::string> names = {"ETC_KARMA1", "ETC_KARMA2"};
    auto text = rt::Files::ReadText(fs::path(GAME_CONTENT_DIR) / "Resources" / "AllEvent.txt");
    for (const EventInfo& e : ParseEventCatalogue(text ? *text : std::string())) {
      const int type = static_cast<int>(e.타입);
      if (type >= 2 && type <= 5) names.insert(e.파일명);
    }
    return names;
  }();
  return once.count(name) != 0;
}

// The scenario a transcript event starts: a "scenario" event, or the day change's pick, which is
// the resume point as soon as the new day is saved and before the script has been read.
std::optional<std::string> StartOf(const rt::Json& e) {
  static const std::string kPick = "새 날의 시나리오: ";
  if (e["event"] == "scenario") return e["name"].get<std::string>();
  if (e["event"] == "log") {
    const std::string t = e["text"].get<std::string>();
    if (t.rfind(kPick, 0) == 0) return t.substr(kPick.size());
  }
  return std::nullopt;
}

struct Held {
  std::map<std::string, int> stats;
  std::multiset<std::string> traits;
  bool operator==(const Held&) const = default;
};

Held FromRecord(const PlayerData& d) {
  Held h;
  h.stats = {{"체력", d.체력},         {"정신력", d.정신력},         {"지능", d.지능},
             {"돈", d.돈},             {"업보", d.업보},             {"지유호감도", d.지유호감도},
             {"한나호감도", d.한나호감도}, {"루리호감도", d.루리호감도}};
  for (const auto& t : d.특성)
    if (!t.empty()) h.traits.insert(t);
  return h;
}

void Apply(Held& h, const rt::Json& e) {
  if (e["event"] == "stat") h.stats[e["name"].get<std::string>()] = e["value"].get<int>();
  if (e["event"] == "trait") {
    const std::string name = e["name"].get<std::string>();
    if (e["gained"].get<bool>()) {
      if (!h.traits.count(name)) h.traits.insert(name);
    } else {
      h.traits.erase(name);
    }
  }
}

struct Figures {
  int lost = 0, doubled = 0, unreadable = 0, torn = 0, stray = 0;
  std::vector<std::string> notes;
  void Add(const Figures& o) {
    lost += o.lost, doubled += o.doubled, unreadable += o.unreadable, torn += o.torn, stray += o.stray;
    notes.insert(notes.end(), o.notes.begin(), o.notes.end());
  }
};

template <class T>
bool Reads(const fs::path& file, T& record) {
  auto text = rt::Files::ReadText(file);
  return text && rt::ParseRecord(*text, record);
}

// The same seed on a fresh folder plays the same run: what the killed run would have done next.
Run& Reference() {
  static Run whole;
  return whole;
}

Figures CheckPoint(long long write) {
  Figures f;
  const std::string at = "write " + std::to_string(write) + ": ";
  const fs::path data = testing_support::MakeTempDir("crashpoint");
  const Run killed = Play(data, "--crash-at-write " + std::to_string(write));

  // What the next start sees: the journal rolled forward, then the records. The store and the log
  // are the game's single-threaded services; one point at a time uses them.
  static std::mutex services;
  std::unique_lock<std::mutex> hold(services);
  std::string savedScenario;
  int savedIndex = 0;
  {
    rt::Prefs prefs;
    if (!prefs.Open((data / "prefs.sqlite3").string())) {
      f.unreadable++;
      f.notes.push_back(at + "preferences do not open");
      return f;
    }
    savedScenario = prefs.GetString("Scenario", "ETC_Start");
    savedIndex = prefs.GetInt("Index", 0);
  }
  const fs::path dir = data / "Data";
  AutoData autoData;
  PlayerData player;
  AutoCharInfo chars;
  SettingData settings;
  AlbumData album;
  MyEvent progress;
  const bool allRead = Reads(dir / "AutoData.json", autoData) && Reads(dir / "PlayerData.json", player) &&
                       Reads(dir / "AutoCharInfo.json", chars) && Reads(dir / "SettingData.json", settings) &&
                       Reads(dir / "AlbumData.json", album) && Reads(dir / "EventData.json", progress);
  std::error_code ec;
  bool asideFound = false;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    asideFound = asideFound || it->path().filename().string().find(".broken-") != std::string::npos;
  // Killed before the first record was ever written, there is nothing to read yet.
  const bool anySave = fs::exists(dir / "AutoData.json");
  if (anySave && (!allRead || asideFound)) {
    f.unreadable++;
    f.notes.push_back(at + "a record does not read");
    return f;
  }
  if (!anySave) return f;
  if (autoData.scenario != savedScenario || autoData.index != savedIndex) {
    f.torn++;
    f.notes.push_back(at + "resume point " + savedScenario + " " + std::to_string(savedIndex) + " but AutoData " +
                      autoData.scenario + " " + std::to_string(autoData.index));
  }

  // The resume point's scenario as the killed run last reached it, and the lines played before it.
  const auto& ev = killed.events;
  std::optional<std::size_t> occurrence;
  for (std::size_t i = 0; i < ev.size(); ++i)
    if (auto s = StartOf(ev[i]); s && *s == autoData.scenario) occurrence = i;
  // A scenario that plays more than once a year (a weekend, a repeating event): when the run
  // reported the start of another one after its last reported start, the resume point had moved
  // on, so the one saved is a newer start of it that the kill kept from being reported. The
  // first scenario is the exception: saved again, it is the wiped run's next year.
  const bool repeatable = autoData.scenario != "ETC_Start";
  for (std::size_t i = occurrence.value_or(ev.size()) + 1; repeatable && occurrence && i < ev.size(); ++i)
    if (ev[i]["event"] == "scenario" && ev[i]["name"] != autoData.scenario) occurrence.reset();
  if (!occurrence && autoData.scenario != "ETC_Start") {
    // Killed after the scenario's resume point was committed and before the run reported the
    // start, in the same frame: the next start of the uncrashed run is that scenario.
    std::optional<std::string> next;
    const auto& whole = Reference().events;
    for (std::size_t i = ev.size(); i < whole.size() && !next; ++i) next = StartOf(whole[i]);
    if (next != autoData.scenario) {
      f.stray++;
      f.notes.push_back(at + "resume point " + autoData.scenario + " was never started");
      return f;
    }
  }
  std::size_t cut = ev.size();
  for (std::size_t i = occurrence.value_or(ev.size()) + 1; i < ev.size(); ++i) {
    if (ev[i]["event"] == "scenario" && ev[i]["name"] != autoData.scenario) break;
    if (ev[i]["event"] == "command" && ev[i]["scenario"] == autoData.scenario &&
        ev[i]["index"].get<int>() >= autoData.index) {
      cut = i;
      break;
    }
  }
  Held expected = FromRecord(PlayerData{});
  for (std::size_t i = 0; i < cut; ++i) Apply(expected, ev[i]);
  const Held saved = FromRecord(player);
  if (!(saved == expected)) {
    // Saved ahead of the resume point: the resumed run applies those changes again.
    Held ahead = expected;
    bool isAhead = false;
    for (std::size_t i = cut; i < ev.size() && !isAhead; ++i) {
      Apply(ahead, ev[i]);
      isAhead = ahead == saved;
    }
    (isAhead ? f.doubled : f.lost)++;
    f.notes.push_back(at + (isAhead ? "stats saved ahead of " : "stats saved behind ") + autoData.scenario + " " +
                      std::to_string(autoData.index));
  }

  hold.unlock();
  const Run resumed = Play(data, "--max-frames " + std::to_string(kResumeFrames));
  std::map<std::string, int> starts;
  for (const auto& e : killed.events) {
    // A game over ends the run: the next one plays its once-a-year scenarios again.
    if (e["event"] == "gameover") starts.clear();
    if (e["event"] == "scenario" && OnceAYear(e["name"])) ++starts[e["name"]];
  }
  // Killed inside the wipe, after its commit: the saves already hold the next run.
  if (autoData.scenario == "ETC_Start") starts.clear();
  bool first = true;
  for (const auto& e : resumed.events) {
    if (e["event"] != "scenario") continue;
    const std::string name = e["name"];
    // The restore plays the saved scenario again from its saved line; that is no second start.
    if (first && name == autoData.scenario && killed.killed) {
      first = false;
      continue;
    }
    if (first) {
      f.notes.push_back(at + "resumed with " + name + " instead of " + autoData.scenario);
      f.stray++;
    }
    first = false;
    if (OnceAYear(name) && ++starts[name] > 1) {
      f.doubled++;
      f.notes.push_back(at + name + " started twice");
    }
  }
  fs::remove_all(data, ec);
  return f;
}

long long WritesOfAYear() {
  const fs::path data = testing_support::MakeTempDir("crashref");
  Reference() = Play(data, "--crash-at-write 1000000000");
  std::error_code ec;
  fs::remove_all(data, ec);
  const auto& whole = Reference().events;
  return whole.empty() ? 0 : whole.back().value("writes", 0LL);
}

int EnvInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return v && *v ? std::max(1, std::atoi(v)) : def;
}

TEST(CrashPoints, AKillBeforeAnyWriteLosesNothingAndDoublesNothing) {
  const long long total = WritesOfAYear();
  ASSERT_GT(total, 1000) << "a whole year writes thousands of times";
  const int points = EnvInt("CRASH_POINTS", 12);
  const int jobs = EnvInt("CRASH_JOBS", 4);
  std::vector<long long> at;
  // Evenly spread, each shifted by a different amount so that a sample does not fall on the
  // same write of every moment.
  for (int i = 0; i < points; ++i) at.push_back(std::min(total, 1 + (total - 1) * i / points + (i * 7) % 11));

  Figures all;
  for (std::size_t next = 0; next < at.size();) {
    std::vector<std::future<Figures>> running;
    for (int j = 0; j < jobs && next < at.size(); ++j) running.push_back(std::async(std::launch::async, CheckPoint, at[next++]));
    for (auto& r : running) all.Add(r.get());
  }
  std::printf("crash points: %d of %lld writes; lost %d, doubled %d, unreadable %d, torn %d, stray %d\n", points,
              total, all.lost, all.doubled, all.unreadable, all.torn, all.stray);
  for (const auto& n : all.notes) ADD_FAILURE() << n;
  EXPECT_EQ(all.lost + all.doubled + all.unreadable + all.torn + all.stray, 0);
}

}  // namespace
