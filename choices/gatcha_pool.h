// A gacha pool ("Assets/GatchaData/" + name + ".json"): the traits of each grade and, per
// trait, the scenario that plays after it, written as "trait(scenario)".
#pragma once

#include <string>
#include <vector>

#include "runtime/json_record.h"

struct GatchaPool {
  std::string gatchaPoolName;
  std::vector<std::string> _1star;
  std::vector<std::string> _2star;
  std::vector<std::string> _3star;
  std::vector<std::string> scenario;
};
RT_RECORD(GatchaPool, gatchaPoolName, _1star, _2star, _3star, scenario)

namespace gatcha {

// The text after the first "(" up to the next ")"; empty when the entry has no "(".
std::string ScenarioOfEntry(const std::string& entry);
// The scenario of the last entry that contains the trait's name anywhere; empty when none does.
std::string ScenarioOf(const GatchaPool& pool, const std::string& trait);
// Grade from a draw r of 0..100 against the odds: r <= odds[0] is 1, r <= odds[0] + odds[1] is 2,
// anything above is 3.
int GradeOf(int r, const float (&odds)[3]);
// Where braking begins for the drawn trait at reel position `target` of `count` items: three
// places before it, going round the reel.
int StopTriggerOf(int target, int count);

}  // namespace gatcha
