// The grammar of a choice entry's requirement fields, shared by the choice buttons and the
// writers' tools: "," separated lists, stat items "지능_30", and the stats each field accepts.
#pragma once

#include <string>
#include <vector>

#include "state/player_data.h"

namespace choice_rules {

// The items of a "," separated list as written; an empty text has none.
std::vector<std::string> SplitList(const std::string& text);
// Without surrounding white space.
std::string Trim(const std::string& s);

struct StatItem {
  std::string name;
  // A signed decimal integer; text that is not one reads as 0.
  int number = 0;
  // An item without "_" breaks the grammar; it is never compared.
  bool wellFormed = false;
};
StatItem ParseStatItem(const std::string& item);

// The current value of a stat a requirement may name, or null for a name the field does not
// accept (it is ignored and counts as met). The activation field also accepts 이어하기; 업보 is
// accepted in neither.
const int* RequirementStat(const PlayerData& data, const std::string& name, bool activationField);

// The trait list holds exactly that name.
bool Owns(const std::vector<std::string>& traits, const std::string& name);

// A rich-text line of the condition text: the name in green when met, red when not.
std::string ConditionLine(const std::string& name, bool met);

}  // namespace choice_rules
