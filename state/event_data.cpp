/*
 * Turns the comma-separated event catalogue into EventInfo records in the order of the lines. The
 * text is consumed line by line, each line is cut at its commas, and the number columns go through
 * ToInt, so a bad number becomes 0 instead of stopping the load.
 */
#include "state/event_data.h"

#include <charconv>

#include "runtime/log.h"

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Blanks around a number are allowed; anything else that does not parse reads as 0.
int ToInt(std::string_view s) {
  s = Trim(s);
  int v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return (r.ec == std::errc() && r.ptr == s.data() + s.size()) ? v : 0;
}

}  // namespace

std::vector<EventInfo> ParseEventCatalogue(std::string_view text) {
  std::vector<EventInfo> out;
  int lineNo = 0;
  // The lineNo test lets an empty text enter once; it then leaves by the blank-line break.
  while (!text.empty() || lineNo == 0) {
    const auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (Trim(line).empty()) {
      if (text.empty()) break;
      continue;
    }
    std::vector<std::string_view> cols;
    for (std::size_t start = 0;;) {
      const auto comma = line.find(',', start);
      // Two commas in a row give an empty column, so the later columns keep their positions.
      // Quotes have no special meaning.
      cols.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    if (cols.size() < 8) {
      rt::Debug("AllEvent " + std::to_string(lineNo) + "번째 줄은 열이 8개보다 적어 건너뜀: " + std::string(line));
      continue;
    }
    EventInfo e;
    e.파일명 = std::string(cols[0]);
    // The number is cast unchecked; a value outside 0 to 6 is dropped later, when SetScenario
    // sorts the events into lists.
    e.타입 = static_cast<ScenarioType>(ToInt(cols[1]));
    e.해금일 = ToInt(cols[2]);
    e.만기일 = ToInt(cols[3]);
    e.호감도 = ToInt(cols[4]);
    e.스탯조건 = std::string(cols[5]);
    e.특성조건 = std::string(cols[6]);
    e.반복X = ToInt(cols[7]) == 1;
    out.push_back(std::move(e));
    if (text.empty()) break;
  }
  return out;
}
