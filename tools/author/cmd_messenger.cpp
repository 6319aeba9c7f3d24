// author messenger: the conversation maker. It checks a writer's phone conversation and writes
// it under the data folder's CellphoneDialogue; that format is still being settled, so for now
// the subcommand says it is not available.
#include "tools/author/commands.h"

namespace author {

int RunMessenger(const std::vector<std::string>& /*args*/) { return NotYetAvailable("messenger"); }

}  // namespace author
