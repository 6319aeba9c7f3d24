// author choice: the choice-file maker. It checks a writer's choice file against the
// choice format and writes it under the data folder's ChoiceData; that format is still being
// settled, so for now the subcommand says it is not available.
#include "tools/author/commands.h"

namespace author {

int RunChoice(const std::vector<std::string>& /*args*/) { return NotYetAvailable("choice"); }

}  // namespace author
