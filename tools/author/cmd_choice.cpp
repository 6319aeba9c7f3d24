// author choice FILE [--data DIR]: checks a writer's choice file against the choice format and
// writes it as DIR/ChoiceData/<FILE's name>.json.
#include "script/authoring/choice_maker.h"
#include "tools/author/command_line.h"
#include "tools/author/commands.h"

namespace author {

int RunChoice(const std::vector<std::string>& args) {
  return RunRecordMaker(
      args, "choice", "choice file", &ChoiceMaker::choiceInfo, &ChoiceMaker::MakeChoiceInfo,
      +[](ChoiceMaker& maker, const std::filesystem::path& source) { maker.fileName = source.stem().string(); });
}

}  // namespace author
