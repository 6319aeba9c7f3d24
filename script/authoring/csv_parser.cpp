#include "script/authoring/csv_parser.h"

#include <array>
#include <charconv>

#include "runtime/log.h"
#include "script/scenario_catalogue.h"
#include "stage/sound_manager.h"

namespace fs = std::filesystem;

namespace {


bool Contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

// The text between the first "(" and the last ")"; false when the command has no such pair.
bool Inside(const std::string& command, std::string& out) {
  const auto open = command.find('(');
  const auto close = command.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  out = command.substr(open + 1, close - open - 1);
  return true;
}

bool ConvertEffect(const std::string& command, std::string& out, std::string& why) {
  // 효과음출력(sound_effect_12): split at every "_" and ")", the third part is the file's
  // number, counted from 1, where the game counts its effects from 0.
  std::vector<std::string> parts(1);
  for (char c : command) {
    if (c == '_' || c == ')') parts.emplace_back();
    else parts.back() += c;
  }
  int n = 0;
  const std::string& digits = parts.size() > 2 ? parts[2] : std::string();
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  const int count = static_cast<int>(authoring::SoundTables().effectFileName.size());
  if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size() || n < 1 || n > count) {
    why = "효과음 번호를 읽을 수 없습니다 (sound_effect_1 … sound_effect_" + std::to_string(count) + "): " + command;
    return false;
  }
  out = "효과음출력(" + std::to_string(n - 1) + ")";
  return true;
}

}  // namespace

bool CsvParser::ConvertCommand(const std::string& command, std::string& out, std::string& why) {
  std::string inside;
  if (Contains(command, "대사연결모드")) {
    // Only a marker in the spreadsheet: the line is not made a continuation line.
    out.clear();
    return true;
  }
  if (Contains(command, "효과음출력")) return ConvertEffect(command, out, why);
  if (Contains(command, "배경음출력")) {
    out = command;
    if (!Inside(command, inside)) return true;
    const auto& names = authoring::SoundTables().bgmFileName;
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == inside) {
        out = "배경음출력(" + std::to_string(i) + ")";
        break;
      }
    return true;
  }
  if (Contains(command, "트렌지션")) {
    if (!Inside(command, inside)) {
      why = "트렌지션에 괄호가 없습니다: " + command;
      return false;
    }
    // The spreadsheet may give a duration after "/"; the game's transition takes none.
    out = "트랜지션출력(" + inside.substr(0, inside.find('/')) + ")";
    return true;
  }
  if (Contains(command, "대사")) {
    if (!Inside(command, inside)) {
      why = "대사 명령에 괄호가 없습니다: " + command;
      return false;
    }
    out = "대사출력(" + inside + ")";
    return true;
  }
  out = command;
  if (Contains(command, "캐릭터출력")) {
    // Spreadsheets draw heroines as name/pose/expression; the game wants the clothes after the
    // pose, and the spreadsheets always mean the school uniform, 4.
    static const std::array<std::string_view, 6> kHeads = {
        "캐릭터출력(지유/0", "캐릭터출력(지유/1", "캐릭터출력(한나/0",
        "캐릭터출력(한나/1", "캐릭터출력(루리/0", "캐릭터출력(루리/1",
    };
    for (std::string_view head : kHeads) {
      const auto at = out.find(head);
      if (at == std::string::npos) continue;
      out.insert(at + head.size(), "/4");
      break;
    }
  }
  return true;
}

CsvParser::RowResult CsvParser::ConvertRow(const std::string& row, 단위& line, std::string& why) {
  const auto cols = authoring::SplitColumns(row);
  if (cols.size() < 2) {
    why = "열이 하나뿐입니다 (이름,대사,명령어): " + row;
    return RowResult::CannotConvert;
  }
  line = 단위{};
  line.이름 = cols[0];
  line.대사 = authoring::RemoveCharacters(authoring::ReplaceAll(cols[1], "#", ", "), "/");
  if (cols.size() >= 3) {
    if (cols[0].empty() && cols[1].empty() && cols[2].empty()) return RowResult::Dropped;
    if (!ConvertCommand(cols[2], line.명령어, why)) return RowResult::CannotConvert;
  }
  return RowResult::Line;
}

authoring::Outcome CsvParser::ParsingCsv() {
  authoring::Outcome outcome;
  if (!scenario::IsPlainName(csvFileName) || !scenario::IsPlainName(resultFileName)) {
    rt::Debug("프로젝트 밖을 가리키는 이름은 쓸 수 없습니다: " + csvFileName + " → " + resultFileName);
    return outcome;
  }
  const auto source = authoring::PathInside(projectDir, std::string(authoring::kDataFolder) + "/Csv/" + csvFileName + ".csv");
  const std::string folder = authoring::FolderByCodes(resultFileName, {{"JY"}, {"HN"}, {"RL"}});
  const auto target = authoring::PathInside(projectDir, folder + resultFileName + ".json");
  if (!source || !target) {
    rt::Debug("프로젝트 밖을 가리키는 이름은 쓸 수 없습니다: " + csvFileName + " → " + resultFileName);
    return outcome;
  }
  outcome.path = *target;
  const auto read = authoring::ReadRows(*source);
  if (!read) return outcome;

  스크립트 script;
  const auto& rows = *read;
  std::string why;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A spreadsheet saved with a final line break ends in an empty row that nobody wrote.
    if (i + 1 == rows.size() && rows[i].empty() && i > 0) break;
    단위 line;
    switch (ConvertRow(rows[i], line, why)) {
      case RowResult::Line:
        script.단위.push_back(std::move(line));
        break;
      case RowResult::Dropped:
        break;
      case RowResult::CannotConvert:
        outcome.leftOut.push_back(static_cast<int>(i + 1));
        rt::Debug(csvFileName + ".csv " + std::to_string(i + 1) + "번째 줄을 변환할 수 없어 빼고 씁니다: " + why);
        break;
    }
  }
  outcome.status = authoring::WriteOnce(*target, rt::DumpRecord(script, 4), "해당 경로에 파일이 존재합니다.");
  return outcome;
}
