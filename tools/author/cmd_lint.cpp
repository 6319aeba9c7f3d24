// author lint [CONTENT] [--json]: every broken reference of a content folder, before a player
// meets it. The exit status says whether there were errors, so a build or a hook can stop on it.
#include <cstdio>
#include <filesystem>

#include "app/session.h"
#include "script/authoring/content_lint.h"
#include "tools/author/command_line.h"
#include "tools/author/commands.h"

namespace author {

int RunLint(const std::vector<std::string>& args) {
  CommandLine line({"--json"}, {});
  std::string error;
  if (!line.Parse(args, error)) return UsageError("lint", error);
  if (line.words().size() > 1) return UsageError("lint", "takes at most one CONTENT folder");
  const std::filesystem::path content = line.words().empty() ? app::DefaultContentDir() : line.words()[0];
  std::error_code ec;
  if (!std::filesystem::is_directory(content, ec)) {
    std::fprintf(stderr, "author lint: %s is not a folder\n", content.string().c_str());
    return kRefused;
  }
  const authoring::LintReport report = authoring::LintContent(content);
  const std::string out = line.Has("--json") ? authoring::FormatLintJson(report) : authoring::FormatLintText(report);
  std::fputs(out.c_str(), stdout);
  return report.clean() ? kDone : kRefused;
}

}  // namespace author
