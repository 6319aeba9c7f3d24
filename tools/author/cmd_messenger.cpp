// author messenger FILE [--data DIR]: checks a writer's conversation against the messenger
// format and writes it as DIR/CellphoneDialogue/<its fileName>.json.
#include "script/authoring/cellphone_dialogue_maker.h"
#include "tools/author/command_line.h"
#include "tools/author/commands.h"

namespace author {

int RunMessenger(const std::vector<std::string>& args) {
  return RunRecordMaker(args, "messenger", "conversation", &CellphoneDialogueMaker::dialogue,
                        &CellphoneDialogueMaker::MakeDialogue);
}

}  // namespace author
