// The command-less converter: spreadsheets of speaker and text for the random, repeating,
// part-time and weekend events, one file or the whole "Assets/Csv/" folder at once.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "script/authoring/authoring_files.h"
#include "script/script_records.h"

class CsvParser2 {
 public:
  // The project folder: spreadsheets in its "Assets/Csv/", scripts below "Assets/Scenario/".
  std::filesystem::path projectDir = ".";

  // "Assets/Csv/" + name + ".csv" to the script of the same name; the name picks the folder
  // (RANDOM, REPEAT, PT, FUN or STUDY).
  authoring::Outcome ParsingCsv(const std::string& csvFileName);
  // Every spreadsheet of the folder but the ones whose names hold "meta", in name order.
  std::vector<authoring::Outcome> ParsingAll();

  // One row to one line: a lone column is narration, more than two are the text with its
  // commas back.
  static 단위 ConvertRow(const std::string& row);
};
