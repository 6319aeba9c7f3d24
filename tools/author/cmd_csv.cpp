// author csv NAME --result NAME: the story converter on a project's spreadsheet.
#include "script/authoring/csv_parser.h"
#include "tools/author/command_line.h"
#include "tools/author/commands.h"

namespace author {

// Usage mistakes are answered before the project folder is looked up. The converter takes its
// input from three fields, so all of them must be set before ParsingCsv runs, and its outcome
// decides the exit status.
int RunCsv(const std::vector<std::string>& args) {
  CommandLine line({}, {"--result", "--project"});
  std::string error;
  if (!line.Parse(args, error)) return UsageError("csv", error);
  if (line.words().size() != 1) return UsageError("csv", "needs one spreadsheet NAME");
  if (!line.Has("--result")) return UsageError("csv", "needs --result NAME, the script to write");
  const auto project = ProjectFolder(line, "csv");
  if (!project) return kRefused;
  CsvParser parser;
  parser.projectDir = *project;
  parser.csvFileName = line.words()[0];
  parser.resultFileName = line.Get("--result");
  return ReportOutcome(parser.ParsingCsv());
}

}  // namespace author
