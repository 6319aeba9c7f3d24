// author lint: the content linter. It reads the script core's command table, which is still
// being built, so for now the subcommand says it is not available.
#include "tools/author/commands.h"

namespace author {

int RunLint(const std::vector<std::string>& /*args*/) { return NotYetAvailable("lint"); }

}  // namespace author
