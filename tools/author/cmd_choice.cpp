// author choice FILE [--data DIR]: checks a writer's choice file against the choice format and
// writes it as DIR/ChoiceData/<FILE's name>.json.
#include <cstdio>

#include "runtime/json_record.h"
#include "script/authoring/choice_maker.h"
#include "tools/author/command_line.h"
#include "tools/author/commands.h"

namespace author {

int RunChoice(const std::vector<std::string>& args) {
  CommandLine line({}, {"--data"});
  std::string error;
  if (!line.Parse(args, error)) return UsageError("choice", error);
  if (line.words().size() != 1) return UsageError("choice", "needs one choice FILE (JSON)");
  const auto data = DataFolder(line, "choice");
  if (!data) return kRefused;
  const std::filesystem::path source = line.words()[0];
  const auto text = authoring::ReadSource(source, error);
  ChoiceMaker maker;
  maker.dataDir = *data;
  maker.fileName = source.stem().string();
  if (!text || !rt::ParseRecord(*text, maker.choiceInfo, &error)) {
    std::fprintf(stderr, "author choice: %s is not a choice file: %s\n", source.string().c_str(), error.c_str());
    return kRefused;
  }
  return ReportOutcome(maker.MakeChoiceInfo());
}

}  // namespace author
