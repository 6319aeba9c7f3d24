/*
 * Turns a scenario name into an asset address by searching an ordered table of codes, and keeps
 * read marks in the player preferences under the scenario's own name.
 */
#include "script/scenario_catalogue.h"

#include <array>
#include <utility>

#include "runtime/engine.h"

namespace scenario {

namespace {

// Order matters: a name holding two codes goes to the earlier folder ("HN_PT_..." is Hannah's).
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kCatalogue{{
    {"JY", "Assets/Scenario/Jiyoo/"},
    {"HN", "Assets/Scenario/Hannah/"},
    {"RL", "Assets/Scenario/Ruli/"},
    {"RANDOM", "Assets/Scenario/Random/"},
    {"REPEAT", "Assets/Scenario/Repeat/"},
    {"ETC", "Assets/Scenario/ETC/"},
    {"GC", "Assets/Scenario/GC/"},
    {"WED", "Assets/Scenario/Wednesday/"},
    {"PT", "Assets/Scenario/PartTime/"},
    {"FUN", "Assets/Scenario/Weekend/"},
    {"STUDY", "Assets/Scenario/Weekend/"},
}};

}  // namespace

std::string FolderOf(std::string_view name) {
  for (const auto& [code, folder] : kCatalogue)
    if (name.find(code) != std::string_view::npos) return std::string(folder);
  return "Assets/Scenario/";
}

// "FUN_EVENT_3" holds no earlier code than FUN, so it gives
// "Assets/Scenario/Weekend/FUN_EVENT_3.json".
std::string AddressOf(std::string_view name) { return FolderOf(name) + std::string(name) + ".json"; }

bool IsPlainName(std::string_view name) {
  if (name.empty()) return false;
  // The explicit length 3 keeps the null character in the set; without it the literal would end
  // after the backslash.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// A name with no stored mark reads as 0, so it counts as unread.
bool IsRead(const std::string& name) { return rt::PlayerPrefs().GetInt(name, 0) == 1; }

void MarkRead(const std::string& name) {
  if (!name.empty()) rt::PlayerPrefs().SetInt(name, 1);
}

}  // namespace scenario
