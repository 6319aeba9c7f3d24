// Writes a choice file a writer edited, after checking it against the choice format, as
// indented JSON into the data folder's "ChoiceData", under its file name. Never overwrites.
#pragma once

#include <filesystem>
#include <string>

#include "choices/choice_info.h"
#include "script/authoring/authoring_files.h"

class ChoiceMaker {
 public:
  std::filesystem::path dataDir = ".";
  std::string fileName;
  ChoiceInfo choiceInfo;

  authoring::Outcome MakeChoiceInfo();
};
