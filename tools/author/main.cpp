// author: the writers' program. Converts spreadsheets to scenario scripts, saves hand-edited
// scripts and placeholders, and plays many years of the game to show how the content balances.
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/log.h"
#include "tools/author/command_line.h"
#include "tools/author/commands.h"

namespace author {

// The table is built on the first call and lives until the program ends, so the pointers
// FindCommand hands out stay valid. Its order is the order in which the help lists the
// subcommands.
const std::vector<Command>& Commands() {
  static const std::vector<Command> table = {
      {"csv", "csv NAME --result NAME [--project DIR]",
       "story spreadsheet Assets/Csv/NAME.csv (speaker, text, command) to a scenario script", RunCsv},
      {"csv2", "csv2 NAME | --all [--project DIR]",
       "command-less spreadsheet (speaker, text) to a script; --all converts the whole Csv folder", RunCsv2},
      {"save-script", "save-script FILE [--project DIR]",
       "save a hand-edited script (JSON) under its own 현재스크립트 name", RunSaveScript},
      {"dummies", "dummies random|repeat N [--project DIR]",
       "write N numbered placeholder scripts for random or repeating events", RunDummies},
      {"choice", "choice FILE [--data DIR]", "check a choice file and write it to DIR/ChoiceData/ (indented)", RunChoice},
      {"gacha", "gacha FILE [--data DIR]", "check a gacha pool and write it to DIR/GatchaData/ (compact)", RunGacha},
      {"messenger", "messenger FILE [--data DIR]", "check a conversation and write it to DIR/CellphoneDialogue/ (indented)",
       RunMessenger},
      {"lint", "lint [CONTENT] [--json]", "find every broken reference of a content folder (default: the demo content); --json for one object",
       RunLint},
      {"simulate",
       "simulate [CONTENT] --runs N --seed S --jobs J [--choose P] [--json] [--html FILE] [--frame-time S] "
       "[--text-speed T] [--game PATH] [--tmp DIR] [--transcripts DIR]",
       "play N whole years headless, J at a time, and report how they went", RunSimulate},
  };
  return table;
}

// The match is exact and case-sensitive, with no abbreviations: "sim" does not find "simulate".
// The result is null for an unknown name, so callers test it before use; it points into the shared
// table and must not be freed.
const Command* FindCommand(const std::string& name) {
  for (const Command& c : Commands())
    if (name == c.name) return &c;
  return nullptr;
}

// The list of subcommands comes from the table, so a new entry shows up here by itself. The
// simulate options and the exit statuses below are written out by hand, so a change to an option,
// a default or a status has to be repeated in this text.
std::string HelpText() {
  std::string h =
      "Usage: author SUBCOMMAND [arguments]\n\n"
      "The writers' tools of the game. DIR options default to the current folder; a project folder\n"
      "holds Assets/Csv/ (spreadsheets) and Assets/Scenario/ (scripts). No tool overwrites a file.\n\n";
  // The usage is wrapped in a std::string because two plain character pointers cannot be added;
  // the rest of the chain then joins onto that string.
  for (const Command& c : Commands()) h += "  author " + std::string(c.usage) + "\n      " + c.summary + "\n";
  h += "\nsimulate:\n"
       "  CONTENT            content folder (default: the demo content built with the game)\n"
       "  --runs N           years to play (default: 100); run k plays seed S + k\n"
       "  --seed S           seed of the first run (default: 1)\n"
       "  --jobs J           games played at once (default: the number of cores)\n"
       "  --choose P         how panels are pressed: first, random or K (default: first)\n"
       "  --json             print the report as one JSON object instead of a table\n"
       "  --html FILE        also write the report as a page with charts\n"
       "  --frame-time S     seconds per frame the games play at (default: 0.5)\n"
       "  --text-speed T     the games' text speed setting (default: 1, each line at once); at\n"
       "                     the defaults the story plays as at the game's own frame time and\n"
       "                     speed, only the moments a line's text and a notice appear differ\n"
       "  --game PATH        the game to run (default: the game built beside author)\n"
       "  --tmp DIR          where each run's data folder is made (default: /dev/shm, else the\n"
       "                     system's temporary folder)\n"
       "  --transcripts DIR  keep each run's transcript as DIR/run-SEED.jsonl\n"
       "\nExit status: 0 done, 1 a tool refused or failed (the reason is on stderr), 2 a wrong command\n"
       "line.\n";
  return h;
}

}  // namespace author

// Takes the first argument as the subcommand and hands it the remaining ones; what the subcommand
// returns becomes the exit status of the program. Help requests are answered here, before a
// subcommand sees its arguments.
int main(int argc, char** argv) {
  // The tools say what they did through the debug log, as the game does; here it is the
  // writer's terminal.
  rt::Log::Instance().ClearSinks();
  rt::Log::Instance().AddSink(rt::MakeStderrSink());
  const std::vector<std::string> all(argv + 1, argv + argc);
  if (all.empty() || all[0] == "--help" || all[0] == "-h" || all[0] == "help") {
    // Help that was asked for is a result: it goes to stdout with status 0. A call with no
    // arguments is a usage mistake, so the same text goes to stderr with status 2, and a script
    // that reads stdout gets nothing. The emptiness test in the condition above also comes first
    // so that all[0] is not read from an empty vector.
    std::fputs(author::HelpText().c_str(), all.empty() ? stderr : stdout);
    return all.empty() ? author::kUsage : author::kDone;
  }
  const author::Command* c = author::FindCommand(all[0]);
  if (!c) {
    std::fprintf(stderr, "author: unknown subcommand %s (see author --help)\n", all[0].c_str());
    return author::kUsage;
  }
  const std::vector<std::string> rest(all.begin() + 1, all.end());
  // The whole rest is searched before the subcommand runs, so help wins wherever it stands. In
  // "choice --data --help" the last word is not taken as the folder: the usage is printed and
  // nothing is written.
  for (const std::string& a : rest)
    if (a == "--help" || a == "-h") {
      std::printf("usage: author %s\n  %s\n", c->usage, c->summary);
      return author::kDone;
    }
  // The subcommand name is already cut off, so for "choice a.json" the function receives just
  // "a.json".
  return c->run(rest);
}
