/*
 * Turns the text of requirement fields into values that can be compared with the player's data. A
 * caller splits a list, parses each stat item, and looks its name up with RequirementStat to get
 * the value to compare; traits go through Owns instead. The functions share no state, and
 * malformed text yields defaults rather than errors.
 */
#include "choices/choice_rules.h"

#include <algorithm>
#include <charconv>

namespace choice_rules {

// Empty items are kept: "a,,b" gives "a", "" and "b", and a trailing comma adds an empty last
// item.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

std::string Trim(const std::string& s) {
  const char* const kBlank = " \t\r\n\v\f";
  const std::size_t first = s.find_first_not_of(kBlank);
  if (first == std::string::npos) return {};
  const std::size_t last = s.find_last_not_of(kBlank);
  return s.substr(first, last - first + 1);
}

// "지능_ +30_x" gives the name 지능 and the number 30. The name is not trimmed, so a space before it
// stays and prevents an exact match later.
StatItem ParseStatItem(const std::string& item) {
  StatItem s;
  const std::size_t underscore = item.find('_');
  if (underscore == std::string::npos) {
    s.name = item;
    return s;
  }
  s.wellFormed = true;
  s.name = item.substr(0, underscore);
  // As a split on "_" reads it: the number is the text up to a further underscore.
  const std::size_t end = item.find('_', underscore + 1);
  std::string digits = Trim(item.substr(underscore + 1, end == std::string::npos ? std::string::npos : end - underscore - 1));
  // from_chars accepts a minus sign but not a plus, so the plus is removed first.
  if (!digits.empty() && digits[0] == '+') digits.erase(0, 1);
  int n = 0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The whole text must be consumed: "3a" or a number too large for int gives 0, yet the item
  // stays well formed.
  s.number = (!digits.empty() && r.ec == std::errc() && r.ptr == digits.data() + digits.size()) ? n : 0;
  return s;
}

// The pointer leads into `data`, so it is valid only while that record lives.
const int* RequirementStat(const PlayerData& data, const std::string& name, bool activationField) {
  if (name == "체력") return &data.체력;
  if (name == "정신력") return &data.정신력;
  if (name == "지능") return &data.지능;
  if (name == "돈") return &data.돈;
  if (name == "지유호감도") return &data.지유호감도;
  if (name == "한나호감도") return &data.한나호감도;
  if (name == "루리호감도") return &data.루리호감도;
  if (name == "이어하기" && activationField) return &data.이어하기;
  return nullptr;
}

bool Owns(const std::vector<std::string>& traits, const std::string& name) {
  return std::find(traits.begin(), traits.end(), name) != traits.end();
}

std::string ConditionLine(const std::string& name, bool met) {
  return std::string(met ? "<color=green>" : "<color=red>") + name + "</color>";
}

}  // namespace choice_rules
