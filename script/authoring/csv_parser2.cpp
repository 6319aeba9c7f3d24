/*
 * Converts spreadsheets of speaker and text, with no command column, into scenario scripts of the
 * same name. ParsingAll lists the Csv folder and hands each name to ParsingCsv, which reads the
 * rows, has ConvertRow turn each into a line and writes the script once.
 */
#include "script/authoring/csv_parser2.h"

#include <algorithm>
#include <system_error>

#include "runtime/log.h"
#include "script/scenario_catalogue.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kQuoteAndBackslash = "\"\\";
constexpr std::string_view kQuoteBackslashAndSlash = "\"\\/";

// Writers type "#" for a comma inside a text, as a real one splits columns: "a#b/c" becomes "a,
// bc".
std::string CleanText(const std::string& text) {
  return authoring::RemoveCharacters(authoring::ReplaceAll(text, "#", ", "), kQuoteBackslashAndSlash);
}

fs::path CsvFolder(const fs::path& project) { return project / authoring::kDataFolder / "Csv"; }

}  // namespace

단위 CsvParser2::ConvertRow(const std::string& row) {
  const auto cols = authoring::SplitColumns(row);
  단위 line;
  // A row without a comma is text with no speaker.
  if (cols.size() == 1) {
    line.대사 = CleanText(cols[0]);
    return line;
  }
  line.이름 = authoring::RemoveCharacters(cols[0], kQuoteAndBackslash);
  // Commas typed in the text split it too, so the pieces are joined again: "N,a,b" gives the name
  // "N" and the text "a,b".
  std::string text = cols[1];
  for (std::size_t i = 2; i < cols.size(); ++i) text += "," + cols[i];
  line.대사 = CleanText(text);
  return line;
}

authoring::Outcome CsvParser2::ParsingCsv(const std::string& csvFileName) {
  authoring::Outcome outcome;
  const std::string folder = authoring::FolderByCodes(
      csvFileName, {{"RANDOM"}, {"REPEAT"}, {"PT"}, {"FUN"}, {"STUDY"}});
  const auto source = authoring::PathInside(projectDir, std::string(authoring::kDataFolder) + "/Csv/" + csvFileName + ".csv");
  const auto target = authoring::PathInside(projectDir, folder + csvFileName + ".json");
  // A refused name returns the outcome as it began, Failed and with an empty path.
  if (!scenario::IsPlainName(csvFileName) || !source || !target) {
    rt::Debug("프로젝트 밖을 가리키는 이름은 쓸 수 없습니다: " + csvFileName);
    return outcome;
  }
  outcome.path = *target;
  auto read = authoring::ReadRows(*source);
  if (!read) return outcome;

  스크립트 script;
  auto& rows = *read;
  // The empty text after the final line break is not a row. A file that ends without a line
  // break has its last row there, and it is kept.
  if (rows.back().empty()) rows.pop_back();
  for (const std::string& row : rows) {
    // The first empty row ends the script: rows below it are not converted, and those above are
    // still written.
    if (row.empty()) {
      rt::Debug("공백");
      break;
    }
    script.단위.push_back(ConvertRow(row));
  }
  outcome.status = authoring::WriteOnce(*target, rt::DumpRecord(script, 4), "해당 경로에 파일이 존재합니다.");
  return outcome;
}

std::vector<authoring::Outcome> CsvParser2::ParsingAll() {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(CsvFolder(projectDir), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    // The engine's side files of each spreadsheet carry "meta" in their names.
    if (file.find("meta") != std::string::npos || it->path().extension() != ".csv") continue;
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    names.push_back(it->path().stem().string());
  }
  if (ec) rt::Debug("CSV 폴더를 읽을 수 없습니다: " + CsvFolder(projectDir).string());
  // Directory order is unspecified; sorting makes each run convert and log in the same order.
  std::sort(names.begin(), names.end());
  std::vector<authoring::Outcome> outcomes;
  // One outcome per name, in that order; a failed spreadsheet does not stop the others.
  for (const std::string& name : names) outcomes.push_back(ParsingCsv(name));
  return outcomes;
}
