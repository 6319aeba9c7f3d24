// Saves a script a writer edited by hand under its own name, in the folder its name picks.
#pragma once

#include <filesystem>

#include "script/authoring/authoring_files.h"
#include "script/script_records.h"

class DialogueMaker {
 public:
  // The project folder; the script goes below its "Assets/Scenario/".
  std::filesystem::path projectDir = ".";
  // The edited script; its `현재스크립트` is its name.
  스크립트 대사들;

  authoring::Outcome 저장();

  // The folder of a hand-saved script by its name, below the project's data folder.
  static std::string FolderOf(const std::string& name);
};
