// One simulated year as the headless game's transcript tells it: read line by line as the
// game writes it, kept as the few facts the simulation report is made of.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/json_record.h"
#include "state/player_data.h"

struct RunSummary {
  std::uint64_t seed = 0;
  // The first ending scenario the run played; "" when it played none.
  std::string ending;
  // Why the game ended the run ("idle", "quit", "max-frames"); "" when it never said.
  std::string endWhy;
  long long frames = 0;
  // The day number at the end.
  int lastDay = 0;
  // Each scenario the run played, with the day number it first played on.
  std::map<std::string, int> firstDay;
  // The furthest episode of each heroine, by her stat key ("지유", "한나", "루리"); 0 for none.
  std::map<std::string, int> furthestEpisode;
  // Each trait gained, with how often.
  std::map<std::string, int> traitsGained;
  // The stats on the first day of each month the run reached, by month (3 … 12).
  std::map<int, PlayerData> monthStart;
  // What went wrong, each once: the debug log's fallbacks and faults, a run without an ending,
  // a game that crashed.
  std::vector<std::string> problems;

  void AddProblem(const std::string& what);
};

class TranscriptReader {
 public:
  // `endings` are the scenario names that end a run (the catalogue's ending events).
  TranscriptReader(std::uint64_t seed, const std::set<std::string>& endings);

  // A piece of the game's output, split into lines wherever it falls.
  void Feed(std::string_view chunk);
  // One whole transcript line.
  void Line(std::string_view line);
  // The run as read; `exitStatus` is the game's (0 for a normal end, -signal when killed).
  RunSummary Finish(int exitStatus);

  // The transcript events the report is made of: the game need write no others (--events).
  static constexpr std::array<std::string_view, 6> kEvents{"scenario", "day", "stat", "trait", "log", "end"};
  // Debug-log lines that every ordinary day writes, which are not problems.
  static bool IsRoutineLogLine(std::string_view text);
  // The stat keys, in the order of the player's record.
  static const std::vector<std::string>& StatKeys();

  // One event line's top-level fields that hold a string, an integer or a true/false: all the
  // report reads. Kept from line to line, so reading one seldom allocates.
  struct Fields {
    struct Field {
      std::string key, text;
      long long number = 0;
      char kind = 0;  // 's' text, 'n' integer, 'b' true/false (in `number`)
    };
    std::vector<Field> list;
    std::size_t count = 0;
    Field& Add(std::string_view key);
    const Field* Find(std::string_view key, char kind) const;
    std::string Text(std::string_view key) const;
    std::optional<long long> Number(std::string_view key) const;
    bool Flag(std::string_view key) const;
  };

 private:
  void OnEvent(std::string_view event, const Fields& f);
  void EnterDay(int day);

  const std::set<std::string>& endings_;
  RunSummary run_;
  PlayerData stats_;
  std::string pending_;
  Fields fields_;
};
