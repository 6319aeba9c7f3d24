/*
 * Sorts a subcommand's arguments into plain words and known options, answers lookups on them, and
 * turns results into console messages and exit statuses. Parse has to run before the lookups,
 * since Get, Number and the two folder functions read only what it stored. Parse and Number leave
 * the reason for a failure in the caller's string, while the folder functions print theirs on
 * stderr.
 */
#include "tools/author/command_line.h"

#include <charconv>
#include <cstdio>

#include "tools/author/commands.h"

namespace author {

bool CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A bare "--" and anything with a single dash, such as "-5", fall through to the words.
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      if (flags_.count(a)) {
        given_[a] = "";
      } else if (valued_.count(a)) {
        if (i + 1 >= args.size()) {
          error = a + " needs a value";
          return false;
        }
        // The next argument is taken whatever it looks like, so "--data --x" stores "--x". An
        // option given twice keeps its last value.
        given_[a] = args[++i];
      } else {
        error = "unknown option " + a;
        return false;
      }
    } else {
      words_.push_back(a);
    }
  }
  return true;
}

std::string CommandLine::Get(const std::string& option, const std::string& otherwise) const {
  const auto it = given_.find(option);
  return it == given_.end() ? otherwise : it->second;
}

std::optional<long long> ParseNumber(const std::string& s, long long lo, long long hi) {
  long long n = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), n);
  // from_chars stops at the first character it can't use, so "12x" is caught by the end pointer,
  // not by ec; a number too big for long long is caught by ec.
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || n < lo || n > hi) return std::nullopt;
  return n;
}

std::optional<long long> CommandLine::Number(const std::string& option, long long otherwise, long long lo, long long hi,
                                             std::string& error) const {
  if (!Has(option)) return otherwise;
  const auto n = ParseNumber(Get(option), lo, hi);
  if (!n) error = option + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
  return n;
}

int UsageError(const std::string& name, const std::string& message) {
  std::fprintf(stderr, "author %s: %s\n", name.c_str(), message.c_str());
  if (const Command* c = FindCommand(name)) std::fprintf(stderr, "usage: author %s\n", c->usage);
  std::fprintf(stderr, "(see author --help)\n");
  return kUsage;
}

std::optional<std::filesystem::path> ProjectFolder(const CommandLine& line, const std::string& name) {
  const std::filesystem::path dir = line.Get("--project", ".");
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    std::fprintf(stderr, "author %s: no project folder at %s\n", name.c_str(), dir.string().c_str());
    return std::nullopt;
  }
  return dir;
}

std::optional<std::filesystem::path> DataFolder(const CommandLine& line, const std::string& name) {
  const std::filesystem::path dir = line.Get("--data", ".");
  std::error_code ec;
  // The error is not looked at here, because the is_directory test below decides.
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) {
    std::fprintf(stderr, "author %s: no data folder at %s\n", name.c_str(), dir.string().c_str());
    return std::nullopt;
  }
  return dir;
}

int ReportOutcome(const authoring::Outcome& outcome) {
  if (outcome.status != authoring::WriteOutcome::Written) return kRefused;
  std::printf("wrote %s", outcome.path.string().c_str());
  if (!outcome.leftOut.empty()) {
    std::printf(" without row%s", outcome.leftOut.size() > 1 ? "s" : "");
    // Rows 3 and 7 print as " without rows 3, 7".
    for (std::size_t i = 0; i < outcome.leftOut.size(); ++i) std::printf("%s %d", i ? "," : "", outcome.leftOut[i]);
  }
  std::printf("\n");
  return kDone;
}

}  // namespace author
