// The command line of one subcommand: its words, and the options it knows with or without a
// value. What a subcommand is not told about is a mistake the writer hears of.
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/json_record.h"
#include "script/authoring/authoring_files.h"

namespace author {

// Exit statuses: 0 done, 1 the tool refused or failed (the reason is on stderr), 2 the command
// line was wrong.
inline constexpr int kDone = 0;
inline constexpr int kRefused = 1;
inline constexpr int kUsage = 2;

class CommandLine {
 public:
  // `flags` take no value, `valued` take the next word.
  CommandLine(std::set<std::string> flags, std::set<std::string> valued) : flags_(std::move(flags)), valued_(std::move(valued)) {}

  // False (with the reason in `error`) on an unknown option or a missing value.
  bool Parse(const std::vector<std::string>& args, std::string& error);

  const std::vector<std::string>& words() const { return words_; }
  bool Has(const std::string& option) const { return given_.count(option) > 0; }
  std::string Get(const std::string& option, const std::string& otherwise = "") const;

  // A whole decimal number in [lo, hi] from the option, or `otherwise` when it is not given;
  // nothing (and `error`) when it is given and is not such a number.
  std::optional<long long> Number(const std::string& option, long long otherwise, long long lo, long long hi,
                                  std::string& error) const;

 private:
  std::set<std::string> flags_, valued_;
  std::map<std::string, std::string> given_;
  std::vector<std::string> words_;
};

// A whole decimal number in [lo, hi], or nothing.
std::optional<long long> ParseNumber(const std::string& s, long long lo, long long hi);

// Prints "author NAME: MESSAGE" and the subcommand's usage on stderr; returns kUsage.
int UsageError(const std::string& name, const std::string& message);

// The --project folder (default: the current one); nothing, with the reason on stderr, when it is
// not a folder.
std::optional<std::filesystem::path> ProjectFolder(const CommandLine& line, const std::string& name);

// The --data folder of the makers (default: the current one), made when missing; nothing, with
// the reason on stderr, when it cannot be.
std::optional<std::filesystem::path> DataFolder(const CommandLine& line, const std::string& name);

// Prints what a tool wrote, or why it wrote nothing, and returns the exit status.
int ReportOutcome(const authoring::Outcome& outcome);

// The record makers' command line, `author NAME FILE [--data DIR]`: FILE is read as the maker's
// `record` (after `setUp`, given FILE's path), and `make` checks and writes it.
template <typename Maker, typename Record>
int RunRecordMaker(const std::vector<std::string>& args, const std::string& name, const char* what,
                   Record Maker::*record, authoring::Outcome (Maker::*make)(),
                   void (*setUp)(Maker&, const std::filesystem::path&) = nullptr) {
  CommandLine line({}, {"--data"});
  std::string error;
  if (!line.Parse(args, error)) return UsageError(name, error);
  if (line.words().size() != 1) return UsageError(name, std::string("needs one FILE (JSON): the ") + what);
  const auto data = DataFolder(line, name);
  if (!data) return kRefused;
  const std::filesystem::path source = line.words()[0];
  const auto text = authoring::ReadSource(source, error);
  Maker maker;
  maker.dataDir = *data;
  if (setUp) setUp(maker, source);
  if (!text || !rt::ParseRecord(*text, maker.*record, &error)) {
    std::fprintf(stderr, "author %s: %s is not a %s: %s\n", name.c_str(), source.string().c_str(), what, error.c_str());
    return kRefused;
  }
  return ReportOutcome((maker.*make)());
}

}  // namespace author
