// author gacha FILE [--data DIR]: checks a writer's trait pool against the pool format and
// writes it as DIR/GatchaData/<its gatchaPoolName>.json.
#include <cstdio>

#include "runtime/json_record.h"
#include "script/authoring/gatcha_maker.h"
#include "tools/author/command_line.h"
#include "tools/author/commands.h"

namespace author {

int RunGacha(const std::vector<std::string>& args) {
  CommandLine line({}, {"--data"});
  std::string error;
  if (!line.Parse(args, error)) return UsageError("gacha", error);
  if (line.words().size() != 1) return UsageError("gacha", "needs one pool FILE (JSON)");
  const auto data = DataFolder(line, "gacha");
  if (!data) return kRefused;
  const auto text = authoring::ReadSource(line.words()[0], error);
  GatchaMaker maker;
  maker.dataDir = *data;
  if (!text || !rt::ParseRecord(*text, maker.gatchaPool, &error)) {
    std::fprintf(stderr, "author gacha: %s is not a gacha pool: %s\n", line.words()[0].c_str(), error.c_str());
    return kRefused;
  }
  return ReportOutcome(maker.MakeGatchaPool());
}

}  // namespace author
