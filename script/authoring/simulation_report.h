// What many simulated years add up to, for the writers: how the runs end, how far each heroine
// gets, which traits come up, when each scenario first plays and which never do, which runs met
// a fallback or a fault, and how the stats stand at the start of each month. Written as a text
// table, as one JSON object, or as a page with charts to open in a browser.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/json_record.h"
#include "script/authoring/simulation_run.h"

struct SimulationSettings {
  std::string content;
  std::uint64_t seed = 1;
  int runs = 0;
  int jobs = 1;
  std::string choose = "first";
  double frameTime = 0;
  float textSpeed = 0;
};

class SimulationReport {
 public:
  // `scenarios`: every scenario of the content, for the ones never reached.
  SimulationReport(SimulationSettings settings, std::vector<std::string> scenarios);

  void Add(RunSummary run);
  // Wall-clock seconds the simulation took, for the report's head.
  double seconds = 0;

  rt::Json ToJson() const;
  std::string ToText() const;
  // A self-contained page: inline styles and SVG charts, nothing fetched.
  std::string ToHtml() const;

  // The scenario names of a content folder (every ".json" below "Assets/Scenario/"), and the
  // ending events of its catalogue.
  static std::vector<std::string> ScenariosOf(const std::filesystem::path& content);
  static std::set<std::string> EndingsOf(const std::filesystem::path& content);

  // Nearest-rank percentile of sorted values; 0 for none.
  static int Percentile(const std::vector<int>& sorted, int p);

  struct DayRange {
    int runs = 0, median = 0, min = 0, max = 0;
  };
  struct Problem {
    std::string message;
    std::vector<std::uint64_t> seeds;
  };
  // The pieces the three forms are written from, each in the order they are shown in.
  std::vector<std::pair<std::string, int>> Endings() const;
  std::map<std::string, std::vector<int>> FurthestEpisodes() const;
  std::vector<std::pair<std::string, DayRange>> FirstDays() const;
  std::vector<std::string> NeverReached() const;
  std::vector<Problem> Problems() const;
  int ProblemRuns() const;
  // By month, by stat key: the sorted values of the runs that reached that month.
  std::map<int, std::map<std::string, std::vector<int>>> MonthStats() const;

  const SimulationSettings& settings() const { return settings_; }
  const std::vector<RunSummary>& runs() const { return runs_; }

 private:
  SimulationSettings settings_;
  std::vector<std::string> scenarios_;
  std::vector<RunSummary> runs_;
};
