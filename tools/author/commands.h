// The subcommands of `author`, one file each: their names are what scripts and other tools
// call, so they stay as they are.
#pragma once

#include <string>
#include <vector>

namespace author {

struct Command {
  const char* name;
  const char* usage;
  const char* summary;
  int (*run)(const std::vector<std::string>& args);
};

int RunCsv(const std::vector<std::string>& args);
int RunCsv2(const std::vector<std::string>& args);
int RunSaveScript(const std::vector<std::string>& args);
int RunDummies(const std::vector<std::string>& args);
int RunChoice(const std::vector<std::string>& args);
int RunGacha(const std::vector<std::string>& args);
int RunMessenger(const std::vector<std::string>& args);
int RunLint(const std::vector<std::string>& args);
int RunSimulate(const std::vector<std::string>& args);

const std::vector<Command>& Commands();
const Command* FindCommand(const std::string& name);
std::string HelpText();

}  // namespace author
