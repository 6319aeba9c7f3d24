/*
 * File and text helpers for authoring tools that turn source tables into JSON records. ReadRows
 * reads a source of limited size and splits it into rows, which SplitColumns can cut further.
 * WriteCheckedRecord goes the other way: it confines the target path with PathInside, runs the
 * caller's check, and leaves the file to WriteOnce, which never replaces an existing one. Failures
 * are logged and returned as an empty optional or an outcome.
 */
#include "script/authoring/authoring_files.h"

#include <system_error>

#include "runtime/files.h"
#include "runtime/log.h"
#include "script/authoring/content_lint.h"
#include "script/scenario_catalogue.h"
#include "stage/sound_manager.h"

namespace fs = std::filesystem;

namespace authoring {

// Judges the path by its text alone, without touching the disk. Any ".." part is refused, even in
// "a/../b", which would stay inside the root.
std::optional<fs::path> PathInside(const fs::path& root, std::string_view relative) {
  if (relative.empty() || relative.find('\0') != std::string_view::npos ||
      relative.find('\\') != std::string_view::npos)
    return std::nullopt;
  const fs::path rel(relative);
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
  for (const fs::path& part : rel)
    if (part == "..") return std::nullopt;
  return root / rel;
}

std::optional<std::string> ReadSource(const fs::path& p, std::string& why) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) {
    why = "파일이 없습니다: " + p.string();
    return std::nullopt;
  }
  // The size is checked before reading, so an oversized file is never loaded. A failed size query
  // is refused with the same message.
  const auto size = fs::file_size(p, ec);
  if (ec || size > kMaxSourceBytes) {
    why = "파일이 너무 커서 읽지 않습니다: " + p.string();
    return std::nullopt;
  }
  auto text = rt::Files::ReadText(p);
  if (!text) why = "파일을 읽을 수 없습니다: " + p.string();
  return text;
}

// A final newline yields a last empty row: "a\r\nb\n" gives "a", "b" and "". Empty text gives one
// empty row.
std::vector<std::string> SplitRows(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != '\r') clean += c;
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nl = clean.find('\n', start);
    if (nl == std::string::npos) {
      rows.push_back(clean.substr(start));
      return rows;
    }
    rows.push_back(clean.substr(start, nl - start));
    start = nl + 1;
  }
}

// Quotes have no meaning here: every comma separates, and "a,,b" gives three columns with the
// middle one empty.
std::vector<std::string> SplitColumns(std::string_view row) {
  std::vector<std::string> cols;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = row.find(',', start);
    if (comma == std::string_view::npos) {
      cols.emplace_back(row.substr(start));
      return cols;
    }
    cols.emplace_back(row.substr(start, comma - start));
    start = comma + 1;
  }
}

// The search goes on after each match in the source, so inserted text is not searched again: "aaa"
// with "aa" to "a" gives "aa". An empty `from` would match without moving on, hence the early
// return.
std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
  if (from.empty()) return s;
  std::string out;
  out.reserve(s.size());
  std::size_t start = 0;
  for (std::size_t at; (at = s.find(from, start)) != std::string::npos; start = at + from.size()) {
    out.append(s, start, at - start);
    out.append(to);
  }
  out.append(s, start, std::string::npos);
  return out;
}

std::string RemoveCharacters(std::string s, std::string_view characters) {
  std::erase_if(s, [&](char c) { return characters.find(c) != std::string_view::npos; });
  return s;
}

// The order of `codes` decides, not the position in the name, so a code that contains another must
// be listed before it.
std::string FolderByCodes(std::string_view name, std::initializer_list<FolderCode> codes) {
  for (const FolderCode& c : codes) {
    if (name.find(c.code) == std::string_view::npos) continue;
    return c.ownFolder.empty() ? scenario::FolderOf(c.code) : std::string(c.ownFolder);
  }
  return scenario::FolderOf("");
}

WriteOutcome WriteOnce(const fs::path& p, const std::string& text, const std::string& refusal) {
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as existing
  // and is not replaced.
  if (fs::exists(fs::symlink_status(p, ec))) {
    rt::Debug(refusal);
    return WriteOutcome::Exists;
  }
  if (!rt::Files::WriteTextAtomic(p, text)) {
    rt::Debug("파일을 쓸 수 없습니다: " + p.string());
    return WriteOutcome::Failed;
  }
  return WriteOutcome::Written;
}

std::optional<std::vector<std::string>> ReadRows(const std::filesystem::path& source) {
  std::string why;
  const auto text = ReadSource(source, why);
  if (!text) {
    rt::Debug(why);
    return std::nullopt;
  }
  return SplitRows(*text);
}

// The path is settled before `check` runs, and a refusal at either step returns the default
// outcome. Warnings are only logged; errors stop the write.
Outcome WriteCheckedRecord(const fs::path& dataDir, const std::string& folder, const std::string& name,
                           const std::string& nameField, const std::string& text,
                           const std::function<LintReport()>& check, const std::string& kind) {
  Outcome outcome;
  const auto target = PathInside(dataDir, folder + "/" + name + ".json");
  if (name.empty() || !scenario::IsPlainName(name) || !target) {
    rt::Debug("데이터 폴더 밖을 가리키거나 빈 " + nameField + "은 쓸 수 없습니다: " + name);
    return outcome;
  }
  const LintReport found = check();
  for (const auto& f : found.warnings) rt::Debug("경고: " + f.message);
  if (!found.clean()) {
    for (const auto& f : found.errors) rt::Debug("오류: " + f.message);
    rt::Debug(kind + " 형식에 맞지 않아 쓰지 않습니다: " + name);
    return outcome;
  }
  // Set before writing, so the caller has the path even when the file exists or the write fails.
  outcome.path = *target;
  outcome.status = WriteOnce(*target, text, "해당 경로에 파일이 존재합니다. 경로 : " + target->string());
  return outcome;
}

// Loaded on the first call and shared, read-only, by later ones.
const SoundManager& SoundTables() {
  static const SoundManager tables = [] {
    SoundManager s;
    s.Awake();
    return s;
  }();
  return tables;
}

}  // namespace authoring
