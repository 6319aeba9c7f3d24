// The story converter: a spreadsheet of speaker, text and command columns to a scenario
// script. The spreadsheets name effects and music by file name and draw heroines without
// clothes; the converter rewrites those commands into the numbers and arguments the game reads.
#pragma once

#include <filesystem>
#include <string>

#include "script/authoring/authoring_files.h"
#include "script/script_records.h"

class CsvParser {
 public:
  // The project folder: the spreadsheet is read from its "Assets/Csv/", the script written
  // below its "Assets/Scenario/".
  std::filesystem::path projectDir = ".";
  // The spreadsheet's name, without folder and ".csv".
  std::string csvFileName;
  // The script's name, without ".json"; it also picks the folder (JY, HN, RL).
  std::string resultFileName;

  authoring::Outcome ParsingCsv();

  enum class RowResult { Line, Dropped, CannotConvert };
  // One spreadsheet row to one line; `why` says what could not be converted.
  static RowResult ConvertRow(const std::string& row, 단위& line, std::string& why);
  // The command column as the game reads it. False when it cannot be converted.
  static bool ConvertCommand(const std::string& command, std::string& out, std::string& why);
};
