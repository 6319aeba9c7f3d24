// Writes a gacha pool a writer edited, after checking it against the pool format, as compact
// JSON to the data folder's "GatchaData" under its `gatchaPoolName`. Never overwrites.
#pragma once

#include <filesystem>

#include "choices/gatcha_pool.h"
#include "script/authoring/authoring_files.h"

class GatchaMaker {
 public:
  std::filesystem::path dataDir = ".";
  GatchaPool gatchaPool;

  authoring::Outcome MakeGatchaPool();
};
