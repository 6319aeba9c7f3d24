// author save-script FILE: saves a hand-edited script under the name it carries.
#include <cstdio>

#include "runtime/json_record.h"
#include "script/authoring/dialogue_maker.h"
#include "tools/author/command_line.h"
#include "tools/author/commands.h"

namespace author {

// Reads the whole file, parses it straight into the maker's record and lets the maker save it. The
// save call gets no file name, so the path given on the command line serves only for reading and
// for error messages. Text that fails to parse returns early, before anything is saved.
int RunSaveScript(const std::vector<std::string>& args) {
  CommandLine line({}, {"--project"});
  std::string error;
  if (!line.Parse(args, error)) return UsageError("save-script", error);
  if (line.words().size() != 1) return UsageError("save-script", "needs one script FILE (JSON)");
  const auto project = ProjectFolder(line, "save-script");
  if (!project) return kRefused;
  const auto text = authoring::ReadSource(line.words()[0], error);
  if (!text) {
    std::fprintf(stderr, "author save-script: %s\n", error.c_str());
    return kRefused;
  }
  DialogueMaker maker;
  maker.projectDir = *project;
  if (!rt::ParseRecord(*text, maker.대사들, &error)) {
    std::fprintf(stderr, "author save-script: %s is not a script: %s\n", line.words()[0].c_str(), error.c_str());
    return kRefused;
  }
  return ReportOutcome(maker.저장());
}

}  // namespace author
