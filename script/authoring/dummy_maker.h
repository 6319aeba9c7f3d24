// Numbered placeholder scripts for random and repeating events, so the scheduler has a file
// for every catalogue entry before its story is written.
#pragma once

#include <filesystem>
#include <vector>

#include "script/authoring/authoring_files.h"

class DummyMaker {
 public:
  // The project folder; placeholders go below its "Assets/Scenario/Random/" and "Repeat/".
  std::filesystem::path projectDir = ".";
  // How many to write, numbered from 0.
  int amount = 0;

  // One outcome per number; an existing file is left as it is and the next number goes on.
  std::vector<authoring::Outcome> MakeRandomDummy();
  std::vector<authoring::Outcome> MakeRepeatDummy();

 private:
  std::vector<authoring::Outcome> Make(const std::string& kind, const std::string& prefix);
};
