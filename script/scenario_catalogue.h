// Where a scenario lives, and the preference keys the script core keeps about scenarios: the
// read marks and the resume point.
#pragma once

#include <string>
#include <string_view>

namespace scenario {

// The first scenario of a new game, and the resume point read when none is saved.
inline constexpr const char* kFirstScenario = "ETC_Start";

// Preference keys of the resume point.
inline constexpr const char* kScenarioKey = "Scenario";
inline constexpr const char* kIndexKey = "Index";
inline constexpr const char* kIndexForSkipKey = "IndexForSkip";

// The folder of a scenario: the first code of the catalogue found anywhere in the name.
std::string FolderOf(std::string_view name);
// The asset address the scenario is loaded from.
std::string AddressOf(std::string_view name);

// A scenario name is a file name: it may not name a folder or step out of one.
bool IsPlainName(std::string_view name);

// The read mark: set once the player reached the second-to-last line; never cleared.
bool IsRead(const std::string& name);
void MarkRead(const std::string& name);

}  // namespace scenario
