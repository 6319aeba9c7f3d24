// author gacha FILE [--data DIR]: checks a writer's trait pool against the pool format and
// writes it as DIR/GatchaData/<its gatchaPoolName>.json.
#include "script/authoring/gatcha_maker.h"
#include "tools/author/command_line.h"
#include "tools/author/commands.h"

namespace author {

int RunGacha(const std::vector<std::string>& args) {
  return RunRecordMaker(args, "gacha", "gacha pool", &GatchaMaker::gatchaPool, &GatchaMaker::MakeGatchaPool);
}

}  // namespace author
