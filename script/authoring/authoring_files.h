// What the writers' tools share: where in a project a name may lead, reading a writer's file,
// splitting a spreadsheet, choosing a scenario's folder by a tool's own list of codes, and
// writing a file once and never over an existing one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SoundManager;

namespace authoring {

struct LintReport;

// The project folder's data folder, where the game's addresses ("Assets/...") begin.
inline constexpr const char* kDataFolder = "Assets";

// Writers' files are text of a few megabytes at most; anything larger is a mistake.
inline constexpr std::uintmax_t kMaxSourceBytes = 16u << 20;

// `relative` below `root`, or nothing when it would lead outside it (absolute, "..", NUL,
// backslashes). Only the words are checked: the project's own links are the writer's.
std::optional<std::filesystem::path> PathInside(const std::filesystem::path& root, std::string_view relative);

// The whole of a regular file below kMaxSourceBytes, without a byte-order mark; nothing (and
// the reason in `why`) otherwise.
std::optional<std::string> ReadSource(const std::filesystem::path& p, std::string& why);

// Spreadsheet text as rows: every "\r" removed, split at "\n". The empty text after a final
// line break is a row too; the converters decide what to do with it.
std::vector<std::string> SplitRows(std::string_view text);

// The spreadsheet at `source` split into rows; nothing, with a log line, when it cannot be read.
std::optional<std::vector<std::string>> ReadRows(const std::filesystem::path& source);

// The game's own music and effect name tables, as the sound manager builds them for a scene, so
// the tools map and check names exactly as the game plays them.
const SoundManager& SoundTables();
// A row's columns, split at every ",": spreadsheets here have no quoting.
std::vector<std::string> SplitColumns(std::string_view row);

std::string ReplaceAll(std::string s, std::string_view from, std::string_view to);
std::string RemoveCharacters(std::string s, std::string_view characters);

// A tool's narrower list of the catalogue's codes: the first of `codes` that the name holds
// picks that code's folder of the scenario catalogue; with none, "Assets/Scenario/". A code
// the catalogue has no folder for carries its own (`ownFolder`, a full folder address).
struct FolderCode {
  std::string_view code;
  std::string_view ownFolder = {};
};
std::string FolderByCodes(std::string_view name, std::initializer_list<FolderCode> codes);

enum class WriteOutcome { Written, Exists, Failed };
// Writes `text` at `p` (creating its folder) unless something is there already; then logs
// `refusal` and writes nothing.
WriteOutcome WriteOnce(const std::filesystem::path& p, const std::string& text, const std::string& refusal);

// The result of one tool action, for the command line to report.
struct Outcome {
  WriteOutcome status = WriteOutcome::Failed;
  std::filesystem::path path;
  // Rows the converter could not convert and left out, by their row number from 1.
  std::vector<int> leftOut;
};

// What the record makers share: `text` written once as dataDir/folder/name.json, unless the name
// is empty or leaves the folder (the log line names the record's `nameField`) or `check` finds an
// error in it (the log line begins with `kind`, "선택지 파일이"). Warnings are logged either way.
Outcome WriteCheckedRecord(const std::filesystem::path& dataDir, const std::string& folder, const std::string& name,
                           const std::string& nameField, const std::string& text,
                           const std::function<LintReport()>& check, const std::string& kind);

}  // namespace authoring
