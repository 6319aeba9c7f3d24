// author messenger FILE [--data DIR]: checks a writer's conversation against the messenger
// format and writes it as DIR/CellphoneDialogue/<its fileName>.json.
#include <cstdio>

#include "runtime/json_record.h"
#include "script/authoring/cellphone_dialogue_maker.h"
#include "tools/author/command_line.h"
#include "tools/author/commands.h"

namespace author {

int RunMessenger(const std::vector<std::string>& args) {
  CommandLine line({}, {"--data"});
  std::string error;
  if (!line.Parse(args, error)) return UsageError("messenger", error);
  if (line.words().size() != 1) return UsageError("messenger", "needs one conversation FILE (JSON)");
  const auto data = DataFolder(line, "messenger");
  if (!data) return kRefused;
  const auto text = authoring::ReadSource(line.words()[0], error);
  CellphoneDialogueMaker maker;
  maker.dataDir = *data;
  if (!text || !rt::ParseRecord(*text, maker.dialogue, &error)) {
    std::fprintf(stderr, "author messenger: %s is not a conversation: %s\n", line.words()[0].c_str(), error.c_str());
    return kRefused;
  }
  return ReportOutcome(maker.MakeDialogue());
}

}  // namespace author
