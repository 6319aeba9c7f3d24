// Writes a messenger conversation a writer edited, after checking it against the conversation
// format, as indented JSON to the data folder's "CellphoneDialogue" under its `fileName`.
// Never overwrites.
#pragma once

#include <filesystem>

#include "phone/cellphone_script.h"
#include "script/authoring/authoring_files.h"

class CellphoneDialogueMaker {
 public:
  std::filesystem::path dataDir = ".";
  핸드폰스크립트 dialogue;

  authoring::Outcome MakeDialogue();
};
