/*
 * Gathers the summaries of many simulated runs and turns them into endings, furthest episodes,
 * first days, problems and monthly stats. Add keeps the runs ordered by seed, and the aggregates
 * rely on that order for the seeds they list. Each aggregate is computed from the runs when asked
 * for and nothing is cached, so a report written after another Add includes the new run. ToJson
 * and ToText format the same aggregates, one for programs and one for a terminal. The lists given
 * to Percentile must be sorted first, which the methods that build them take care of.
 */
#include "script/authoring/simulation_report.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/utf8.h"
#include "state/day_manager.h"
#include "state/event_data.h"

namespace fs = std::filesystem;

namespace {

// Stands in for an empty ending, so that runs without one are counted and still have a name in the
// tables.
constexpr const char* kNoEnding = "(none)";

// Hangul takes two columns of a terminal, so tables are padded by width, not by bytes.
int Width(const std::string& s) {
  // Counts code points by their columns: "지유" is 4 wide, though it has two characters and six
  // bytes in UTF-8.
  int w = 0;
  for (char32_t c : rt::ToUtf32(s)) w += rt::IsWideCharacter(c) ? 2 : 1;
  return w;
}

// Text wider than the column is kept whole and pushes the rest of the row to the right. The floor
// of 0 matters because a negative count would turn into a huge length for the string of spaces.
std::string Pad(const std::string& s, int width) { return s + std::string(std::max(0, width - Width(s)), ' '); }

// The same rule with the spaces in front, which lines numbers up at their last digit.
std::string PadLeft(const std::string& s, int width) {
  return std::string(std::max(0, width - Width(s)), ' ') + s;
}

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// With no runs this is "0.0%" rather than a division by zero; 1 of 8 gives "12.5%".
std::string Percent(int count, int total) { return Fixed(total ? 100.0 * count / total : 0.0, 1) + "%"; }

}  // namespace

SimulationReport::SimulationReport(SimulationSettings settings, std::vector<std::string> scenarios)
    : settings_(std::move(settings)), scenarios_(std::move(scenarios)) {}

// Runs may arrive in any order: each is inserted at its place by seed, and one with a seed already
// present goes after it. The binary search needs the list sorted, so a run must not be appended in
// any other way. There is no lock in here, so calls from several threads have to be serialised by
// the caller.
void SimulationReport::Add(RunSummary run) {
  const auto at = std::upper_bound(runs_.begin(), runs_.end(), run.seed,
                                   [](std::uint64_t s, const RunSummary& r) { return s < r.seed; });
  runs_.insert(at, std::move(run));
}

std::vector<std::string> SimulationReport::ScenariosOf(const fs::path& content) {
  // The set sorts the names and merges files with the same stem in different folders, because the
  // folder is not part of the name.
  std::set<std::string> names;
  std::error_code ec;
  const fs::path root = content / "Assets" / "Scenario";
  // The error code versions do not throw on a file system error: a missing folder gives an empty
  // list, and an error during the walk ends it with the names found so far.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate error code, so that one unreadable entry is passed over; with the shared one, the
    // loop's condition would stop the walk.
    std::error_code fileEc;
    if (it->is_regular_file(fileEc) && it->path().extension() == ".json") names.insert(it->path().stem().string());
  }
  return {names.begin(), names.end()};
}

std::set<std::string> SimulationReport::EndingsOf(const fs::path& content) {
  rt::Files files;
  files.SetResourceDir(content / "Resources");
  std::set<std::string> endings;
  const auto text = files.ReadResource("AllEvent");
  // Without the catalogue the result is empty and a debug line says why, so an empty set may also
  // mean that the endings are not known.
  if (!text) {
    rt::Debug("이벤트 목록 AllEvent를 찾을 수 없어 엔딩을 알 수 없습니다: " + content.string());
    return endings;
  }
  for (const EventInfo& e : ParseEventCatalogue(*text))
    if (e.타입 == ScenarioType::엔딩이벤트) endings.insert(e.파일명);
  return endings;
}

// Nearest rank on a list sorted in ascending order: the result is a value that occurred, never an
// average of two. An empty list gives 0, which looks the same as a real 0.
int SimulationReport::Percentile(const std::vector<int>& sorted, int p) {
  if (sorted.empty()) return 0;
  const std::size_t n = sorted.size();
  // Adding 99 rounds the division up. For p = 50 and 4 values, (200 + 99) / 100 = 2 picks the
  // second; for p = 90 and 10 values, 999 / 100 = 9 picks the ninth.
  std::size_t rank = (static_cast<std::size_t>(p) * n + 99) / 100;
  // p = 0 gives rank 0, which would index before the first element, so the rank is held between 1
  // and n.
  rank = std::clamp<std::size_t>(rank, 1, n);
  return sorted[rank - 1];
}

std::vector<std::pair<std::string, int>> SimulationReport::Endings() const {
  std::map<std::string, int> counts;
  // Each run adds exactly one, so the counts add up to the number of runs.
  for (const RunSummary& r : runs_) ++counts[r.ending.empty() ? kNoEnding : r.ending];
  std::vector<std::pair<std::string, int>> out(counts.begin(), counts.end());
  // Most frequent first. The map delivered the names in order, and the stable sort keeps that
  // order for equal counts, so the same runs print the same way.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return out;
}

std::map<std::string, std::vector<int>> SimulationReport::FurthestEpisodes() const {
  std::map<std::string, std::vector<int>> out;
  for (const RunSummary& r : runs_)
    for (const auto& [heroine, episode] : r.furthestEpisode) out[heroine].push_back(episode);
  // Callers depend on this order: Percentile needs it, and the histogram and both reports read the
  // maximum from the back.
  for (auto& [heroine, v] : out) std::sort(v.begin(), v.end());
  return out;
}

std::vector<std::pair<std::string, SimulationReport::DayRange>> SimulationReport::FirstDays() const {
  std::map<std::string, std::vector<int>> days;
  for (const RunSummary& r : runs_)
    for (const auto& [name, day] : r.firstDay) days[name].push_back(day);
  std::vector<std::pair<std::string, DayRange>> out;
  // A name enters the map with its first day, so no list is empty and front and back are valid.
  // Days 40, 5 and 9 become 5, 9, 40: earliest 5, median 9, latest 40.
  for (auto& [name, v] : days) {
    std::sort(v.begin(), v.end());
    out.push_back({name, DayRange{static_cast<int>(v.size()), Percentile(v, 50), v.front(), v.back()}});
  }
  // By median day, so the list reads roughly as the year goes; equal medians stay in order of
  // name.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second.median < b.second.median; });
  return out;
}

std::vector<std::string> SimulationReport::NeverReached() const {
  // A scenario counts as reached if a single run has a first day for it. The rest keep the order
  // of the list given to the constructor.
  std::set<std::string> played;
  for (const RunSummary& r : runs_)
    for (const auto& [name, day] : r.firstDay) played.insert(name);
  std::vector<std::string> out;
  for (const std::string& s : scenarios_)
    if (!played.count(s)) out.push_back(s);
  return out;
}

std::vector<SimulationReport::Problem> SimulationReport::Problems() const {
  std::vector<Problem> out;
  for (const RunSummary& r : runs_)
    for (const std::string& p : r.problems) {
      // Messages are grouped by their exact text, so two that differ in one number are two
      // problems.
      auto it = std::find_if(out.begin(), out.end(), [&](const Problem& q) { return q.message == p; });
      // The insertion may move the whole vector, so the iterator is taken again from its result
      // before it is used.
      if (it == out.end()) it = out.insert(out.end(), Problem{p, {}});
      it->seeds.push_back(r.seed);
    }
  // Most frequent first, with ties in the order in which the messages were first met.
  std::stable_sort(out.begin(), out.end(), [](const Problem& a, const Problem& b) { return a.seeds.size() > b.seeds.size(); });
  return out;
}

int SimulationReport::ProblemRuns() const {
  // A run counts once here however many problems it met, so this can be less than the counts of
  // the separate problems added up.
  return static_cast<int>(std::count_if(runs_.begin(), runs_.end(), [](const RunSummary& r) { return !r.problems.empty(); }));
}

std::map<int, std::map<std::string, std::vector<int>>> SimulationReport::MonthStats() const {
  std::map<int, std::map<std::string, std::vector<int>>> out;
  for (const RunSummary& r : runs_)
    for (const auto& [month, stats] : r.monthStart) {
      // Turned into JSON so that a stat can be looked up by its key. A key it does not hold counts
      // as 0, which gives all the stats of a month the same number of values.
      const rt::Json j = stats;
      for (const std::string& key : TranscriptReader::StatKeys()) out[month][key].push_back(j.value(key, 0));
    }
  // Sorted once all runs are in, as Percentile requires. The lists are then no longer in order of
  // run, so one position in two stats does not mean the same run.
  for (auto& [month, byStat] : out)
    for (auto& [key, v] : byStat) std::sort(v.begin(), v.end());
  return out;
}

rt::Json SimulationReport::ToJson() const {
  rt::Json j = rt::Json::object();
  j["runs"] = static_cast<int>(runs_.size());
  j["seed"] = settings_.seed;
  j["choose"] = settings_.choose;
  j["jobs"] = settings_.jobs;
  j["frameTime"] = settings_.frameTime;
  j["textSpeed"] = settings_.textSpeed;
  j["content"] = settings_.content;
  j["seconds"] = seconds;
  const int total = static_cast<int>(runs_.size());
  rt::Json endings = rt::Json::object(), shares = rt::Json::object();
  for (const auto& [name, count] : Endings()) {
    endings[name] = count;
    // A fraction from 0 to 1, unlike the percentages of the text and the page: 3 of 4 runs is 0.75
    // here.
    shares[name] = total ? static_cast<double>(count) / total : 0.0;
  }
  j["endings"] = endings;
  j["endingShares"] = shares;
  rt::Json perRun = rt::Json::array();
  for (const RunSummary& r : runs_)
    perRun.push_back({{"seed", r.seed}, {"ending", r.ending}, {"lastDay", r.lastDay}, {"end", r.endWhy},
                      {"frames", r.frames}, {"furthestEpisode", r.furthestEpisode}, {"problems", r.problems}});
  j["perRun"] = perRun;
  rt::Json furthest = rt::Json::object();
  for (const auto& [heroine, v] : FurthestEpisodes()) {
    rt::Json counts = rt::Json::object();
    // Counts each episode under its number as text, starting from 0 when it is new: 2, 2, 5 gives
    // {"2": 2, "5": 1}. Episodes at which no run stopped are absent, not 0.
    for (int e : v) counts[std::to_string(e)] = counts.value(std::to_string(e), 0) + 1;
    furthest[heroine] = {{"median", Percentile(v, 50)}, {"max", v.empty() ? 0 : v.back()}, {"runs", counts}};
  }
  j["furthestEpisode"] = furthest;
  // The first number counts the runs, the second the gains: runs with 3 and 1 gains make 2 runs
  // and 4 gains.
  std::map<std::string, std::pair<int, int>> traits;
  for (const RunSummary& r : runs_)
    for (const auto& [name, gains] : r.traitsGained) {
      ++traits[name].first;
      traits[name].second += gains;
    }
  rt::Json traitJson = rt::Json::object();
  for (const auto& [name, rg] : traits) traitJson[name] = {{"runs", rg.first}, {"gains", rg.second}};
  j["traits"] = traitJson;
  rt::Json firstDay = rt::Json::object();
  // Days stay plain numbers here, whereas ToText turns them into dates.
  for (const auto& [name, d] : FirstDays())
    firstDay[name] = {{"runs", d.runs}, {"median", d.median}, {"min", d.min}, {"max", d.max}};
  j["firstDay"] = firstDay;
  j["neverReached"] = NeverReached();
  j["problemRuns"] = ProblemRuns();
  rt::Json problems = rt::Json::array();
  for (const Problem& p : Problems()) problems.push_back({{"message", p.message}, {"runs", p.seeds.size()}, {"seeds", p.seeds}});
  j["problems"] = problems;
  rt::Json months = rt::Json::object();
  for (const auto& [month, byStat] : MonthStats()) {
    rt::Json m = rt::Json::object();
    for (const auto& [key, v] : byStat)
      m[key] = {{"p10", Percentile(v, 10)}, {"p50", Percentile(v, 50)}, {"p90", Percentile(v, 90)}};
    months[std::to_string(month)] = m;
  }
  j["monthStats"] = months;
  return j;
}

std::string SimulationReport::ToText() const {
  const int total = static_cast<int>(runs_.size());
  std::string out;
  auto line = [&](const std::string& s) { out += s + "\n"; };
  // The last seed is worked out from the count, taking the seeds as consecutive: 50 runs from 100
  // read as 100…149. With no runs the floor of 1 makes both ends the starting seed.
  line(std::to_string(total) + " runs of " + settings_.content + ", seeds " + std::to_string(settings_.seed) + "…" +
       std::to_string(settings_.seed + static_cast<std::uint64_t>(std::max(total, 1)) - 1) + ", choose " +
       settings_.choose + ", frame time " + Fixed(settings_.frameTime, 4) + " s, text speed " +
       Fixed(settings_.textSpeed, 2) + ", " + std::to_string(settings_.jobs) +
       " jobs, " + Fixed(seconds, 1) + " s");

  line("\nEndings");
  for (const auto& [name, count] : Endings())
    line("  " + Pad(name, 28) + PadLeft(std::to_string(count), 7) + PadLeft(Percent(count, total), 9));

  line("\nFurthest episode   median  max  runs at max");
  for (const auto& [heroine, v] : FurthestEpisodes()) {
    // The list is sorted, so the last value is the furthest any run got. The last column counts
    // how many runs reached it.
    const int max = v.empty() ? 0 : v.back();
    line("  " + Pad(heroine, 16) + PadLeft(std::to_string(Percentile(v, 50)), 7) + PadLeft(std::to_string(max), 5) +
         PadLeft(std::to_string(std::count(v.begin(), v.end(), max)), 13));
  }

  // These stay in order of name, while the page sorts its traits by count.
  std::map<std::string, int> traitRuns;
  for (const RunSummary& r : runs_)
    for (const auto& [name, gains] : r.traitsGained) ++traitRuns[name];
  line("\nTraits gained       runs");
  for (const auto& [name, n] : traitRuns)
    line("  " + Pad(name, 16) + PadLeft(std::to_string(n), 7) + PadLeft(Percent(n, total), 9));

  line("\nFirst played        runs  median       earliest … latest");
  for (const auto& [name, d] : FirstDays())
    line("  " + Pad(name, 22) + PadLeft(std::to_string(d.runs), 6) + "  " + Pad(DayManager::MakeDateString(d.median), 11) +
         "  " + DayManager::MakeDateString(d.min) + " … " + DayManager::MakeDateString(d.max));

  const auto never = NeverReached();
  line("\nNever reached (" + std::to_string(never.size()) + ")");
  for (const std::string& s : never) line("  " + s);

  line("\nRuns that met a fallback or a fault: " + std::to_string(ProblemRuns()) + " of " + std::to_string(total));
  for (const Problem& p : Problems())
    line("  " + PadLeft(std::to_string(p.seeds.size()), 6) + "  " + p.message + "  (seed " + std::to_string(p.seeds.front()) + ")");

  // The headings use the same width of 18 as the cells below, so the two must be changed together.
  std::string head = "\nStats at the start of each month (p10 / median / p90)\n  month";
  for (const std::string& key : TranscriptReader::StatKeys()) head += "  " + PadLeft(key, 18);
  line(head);
  for (const auto& [month, byStat] : MonthStats()) {
    // "월" takes two columns, so "3월" is padded by two and "12월" by one, to the five of the heading
    // "month".
    std::string row = "  " + PadLeft(std::to_string(month) + "월", 5);
    for (const std::string& key : TranscriptReader::StatKeys()) {
      // The key comes from the same list MonthStats filled the month with, so at() finds it.
      const auto& v = byStat.at(key);
      row += "  " + PadLeft(std::to_string(Percentile(v, 10)) + " / " + std::to_string(Percentile(v, 50)) + " / " +
                                std::to_string(Percentile(v, 90)),
                            18);
    }
    line(row);
  }
  return out;
}
