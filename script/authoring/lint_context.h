// What the linter's passes share while they read one content folder: the report, the address
// test of the game's asset loader, and the references each file makes, from which the folder
// pass works out what the story can reach.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/assets.h"
#include "runtime/json_record.h"
#include "script/authoring/content_lint.h"

namespace authoring::lint {

// A narration line that opens by naming the day it plays on: "토요일 아침.", "3월 4일, ...".
struct DayClaim {
  int line = 0;
  std::string date;     // "3월 4일", or empty
  std::string weekday;  // "월요일", or empty
};

// Where the story can go from one file, all on the same day.
struct Leads {
  std::vector<std::string> scenarios;
  std::vector<std::string> choiceFiles;
  std::vector<std::string> conversations;
  std::vector<std::string> pools;
  // The weekend draws: 쉰다스크립트출력 and 공부한다스크립트출력.
  bool funDraw = false;
  bool studyDraw = false;
  // 알바선택지출력: the part-time job board.
  bool jobBoard = false;
  std::vector<DayClaim> dayClaims;
};

// Every file's leads by name, and what the weekend draws can give: the story as a graph.
struct Story {
  std::map<std::string, Leads> scenarios, choices, talks, pools;
  std::vector<std::string> funDraws, studyDraws;
  // The part-time board's job list.
  Leads jobs;

  // The scenarios a file with these leads hands the story to on the same day: its jumps, and
  // through its choice files, conversations, pools, weekend draws and the job board.
  std::vector<std::string> Next(const Leads& l) const;
};

class Context {
 public:
  Context(std::filesystem::path content, LintReport& report);

  const std::filesystem::path& root() const { return root_; }
  LintReport& report;
  // Off for a file checked before it joins a content folder (the makers): only its own
  // contract is read, not whether what it names is there yet.
  bool checkAddresses = true;

  // The address names a file below the content root, by the game's own rule. Remembered, since
  // a script names the same background many times.
  bool Exists(const std::string& address);
  // Checks an address a file names, with the error on `file`:`line` when it leads nowhere.
  void Require(const std::string& address, const std::string& what, const std::string& file, int line);
  // A picture label of the content's "labels.json".
  bool HasLabel(const std::string& label);
  const std::map<std::string, std::vector<std::string>>& Labels();

  std::string Relative(const std::filesystem::path& p) const;

 private:
  std::filesystem::path root_;
  rt::Assets assets_;
  std::unordered_map<std::string, bool> exists_;
  bool labelsRead_ = false;
  std::map<std::string, std::vector<std::string>> labels_;
};

// The line (from 1) of every object element of the array under `key` in the file's top-level
// object, in order; what lets a finding about the n-th line of a script name its line in the file.
std::vector<int> ElementLines(std::string_view text, std::string_view key);

// The file's text as its record; false, with the error on the file, when it is not one. `as`
// names the record with its particle: "선택지 파일로".
template <typename Record>
bool ReadRecord(Context& c, const std::string& file, std::string_view text, Record& out, const std::string& as) {
  std::string why;
  if (rt::ParseRecord(text, out, &why)) return true;
  c.report.Error(file, 0, as + " 읽을 수 없습니다: " + why);
  return false;
}

// Scenario names are file names: no folder, no step out of one.
bool ScenarioNameIsSafe(const std::string& name);
// The address of a choice file and of a conversation.
std::string ChoiceAddress(const std::string& name);
std::string ConversationAddress(const std::string& name);
std::string PoolAddress(const std::string& name);
// The line (from 1) of the first place `needle` stands in `text` as a whole JSON string; 0 if
// nowhere.
int LineOfString(std::string_view text, std::string_view needle);

// A scenario script's text: record, commands, arguments and the addresses they name.
void LintScenarioText(Context& c, const std::string& file, std::string_view text, Leads& leads);
// A choice file: its contract, and every scenario it leads to.
void LintChoiceText(Context& c, const std::string& file, std::string_view text, Leads& leads);
// A gacha pool: its contract, and the scenario of each trait.
void LintPoolText(Context& c, const std::string& file, const std::string& name, std::string_view text, Leads& leads);
// The part-time board's job list: its entries, and every scenario a job plays, second visits
// included.
void LintJobListText(Context& c, const std::string& file, std::string_view text, Leads& leads);
// A messenger conversation.
void LintConversationText(Context& c, const std::string& file, const std::string& name, std::string_view text,
                          Leads& leads);
// The "AllEvent" catalogue; its scenarios go to `leads`.
void LintCatalogueText(Context& c, const std::string& file, std::string_view text, Leads& leads);

// The day words of every scenario against the days the catalogue and the scheduler play it on,
// and each scenario it leads to on the same day. `catalogue` is the "AllEvent" text.
void LintCalendar(Context& c, std::string_view catalogue, const Story& story,
                  const std::map<std::string, std::string>& scenarioFiles);

}  // namespace authoring::lint
