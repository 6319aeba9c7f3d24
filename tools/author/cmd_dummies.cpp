// author dummies random|repeat N: numbered placeholder scripts.
#include <cstdio>

#include "script/authoring/dummy_maker.h"
#include "tools/author/command_line.h"
#include "tools/author/commands.h"

namespace author {

namespace {
// Placeholders stand in for catalogue entries; no catalogue holds more than this.
constexpr long long kMaxDummies = 100000;
}  // namespace

int RunDummies(const std::vector<std::string>& args) {
  CommandLine line({}, {"--project"});
  std::string error;
  if (!line.Parse(args, error)) return UsageError("dummies", error);
  const auto& w = line.words();
  if (w.size() != 2 || (w[0] != "random" && w[0] != "repeat")) return UsageError("dummies", "needs random or repeat and N");
  const auto n = ParseNumber(w[1], 0, kMaxDummies);
  if (!n) return UsageError("dummies", "N must be a whole number from 0 to " + std::to_string(kMaxDummies));
  const auto project = ProjectFolder(line, "dummies");
  if (!project) return kRefused;
  DummyMaker maker;
  maker.projectDir = *project;
  maker.amount = static_cast<int>(*n);
  const auto outcomes = w[0] == "random" ? maker.MakeRandomDummy() : maker.MakeRepeatDummy();
  int written = 0, existing = 0, failed = 0;
  for (const authoring::Outcome& o : outcomes) {
    if (o.status == authoring::WriteOutcome::Written) ++written;
    else if (o.status == authoring::WriteOutcome::Exists) ++existing;
    else ++failed;
  }
  std::printf("wrote %d placeholder%s, kept %d that existed\n", written, written == 1 ? "" : "s", existing);
  // Skipping the ones already there is the tool's ordinary way; only a failed write is a failure.
  return failed ? kRefused : kDone;
}

}  // namespace author
