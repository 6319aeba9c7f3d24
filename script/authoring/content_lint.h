// The content linter: every fault of a content folder that a player would otherwise meet, found
// before the game is played. It reads the folder as the game does (the same addresses, the same
// command table, the same record formats) and changes nothing.
//
// Errors are what breaks the story or shows nothing where something was meant (an unknown
// command, a missing picture, a choice leading nowhere); warnings are what plays but is likely
// a slip (an argument the command ignores, a scenario nothing leads to).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace authoring {

struct LintFinding {
  std::string file;  // relative to the content folder, "/" separated
  int line = 0;      // from 1; 0 when the fault belongs to the whole file
  std::string message;
};

struct LintReport {
  std::vector<LintFinding> errors;
  std::vector<LintFinding> warnings;
  int filesChecked = 0;

  bool clean() const { return errors.empty(); }
  void Error(std::string file, int line, std::string message);
  void Warning(std::string file, int line, std::string message);
  // Findings in file order, then line order, so a report reads top to bottom.
  void Sort();
};

// Everything the game reads from the folder.
LintReport LintContent(const std::filesystem::path& content);

// One scenario file (a path inside `content`, or relative to it) against the folder: its record,
// its commands and every address it names. What a watcher calls on a file that just changed;
// reachability and the catalogue are whole-folder questions and are left to LintContent.
LintReport LintScenarioFile(const std::filesystem::path& content, const std::filesystem::path& file);

// A choice file's, a gacha pool's and a conversation's own contract, without looking for what they name: what
// the makers check before they write one. `name` is the file name the record goes under.
LintReport CheckChoiceRecord(const std::string& file, const std::string& text);
LintReport CheckConversationRecord(const std::string& file, const std::string& name, const std::string& text);
LintReport CheckPoolRecord(const std::string& file, const std::string& name, const std::string& text);

// "path:line: message" lines (errors first) and a summary line.
std::string FormatLintText(const LintReport& report);
// {"errors":[{"file","line","message"}],"warnings":[...]}.
std::string FormatLintJson(const LintReport& report);

}  // namespace authoring
