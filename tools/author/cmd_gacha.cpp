// author gacha: the pool maker. It checks a writer's trait pool and writes it under the data
// folder's GatchaData; the pool format is still being settled, so for now the subcommand says it
// is not available.
#include "tools/author/commands.h"

namespace author {

int RunGacha(const std::vector<std::string>& /*args*/) { return NotYetAvailable("gacha"); }

}  // namespace author
