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
#include "script/authoring/content_lint.h"

namespace authoring::lint {

// Where the story can go from one file.
struct Leads {
  std::vector<std::string> scenarios;
  std::vector<std::string> choiceFiles;
  std::vector<std::string> conversations;
  // The weekend draws: 쉰다스크립트출력 and 공부한다스크립트출력.
  bool funDraw = false;
  bool studyDraw = false;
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

// Scenario names are file names: no folder, no step out of one.
bool ScenarioNameIsSafe(const std::string& name);
// The address of a choice file and of a conversation.
std::string ChoiceAddress(const std::string& name);
std::string ConversationAddress(const std::string& name);

// A scenario script's text: record, commands, arguments and the addresses they name.
void LintScenarioText(Context& c, const std::string& file, std::string_view text, Leads& leads);
// A choice file: its contract, and every scenario it leads to.
void LintChoiceText(Context& c, const std::string& file, std::string_view text, Leads& leads);
// A messenger conversation.
void LintConversationText(Context& c, const std::string& file, const std::string& name, std::string_view text,
                          Leads& leads);
// The "AllEvent" catalogue; its scenarios go to `leads`.
void LintCatalogueText(Context& c, const std::string& file, std::string_view text, Leads& leads);

}  // namespace authoring::lint
