// author csv2 NAME | --all: the command-less converter on one spreadsheet or the whole folder.
#include <cstdio>

#include "script/authoring/csv_parser2.h"
#include "tools/author/command_line.h"
#include "tools/author/commands.h"

namespace author {

int RunCsv2(const std::vector<std::string>& args) {
  CommandLine line({"--all"}, {"--project"});
  std::string error;
  if (!line.Parse(args, error)) return UsageError("csv2", error);
  const bool all = line.Has("--all");
  if (all ? !line.words().empty() : line.words().size() != 1)
    return UsageError("csv2", "needs one spreadsheet NAME or --all");
  const auto project = ProjectFolder(line, "csv2");
  if (!project) return kRefused;
  CsvParser2 parser;
  parser.projectDir = *project;
  if (!all) return ReportOutcome(parser.ParsingCsv(line.words()[0]));
  std::error_code ec;
  if (!std::filesystem::is_directory(*project / authoring::kDataFolder / "Csv", ec)) {
    std::fprintf(stderr, "author csv2: no spreadsheet folder Assets/Csv in %s\n", project->string().c_str());
    return kRefused;
  }
  // Every file is tried; one that is refused does not stop the others.
  int status = kDone;
  for (const authoring::Outcome& o : parser.ParsingAll())
    if (ReportOutcome(o) != kDone) status = kRefused;
  return status;
}

}  // namespace author
