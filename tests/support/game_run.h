// Runs the built game as a separate process and reads its transcript, one JSON object a line.
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

#include "runtime/json_record.h"

namespace testing_support {

struct GameRun {
  int status = -1;  // as pclose gives it
  std::vector<rt::Json> events;
  std::vector<std::string> badLines;  // lines of the transcript that are not JSON
};

// `args` follow the game's path on a shell command line; stderr is dropped.
inline GameRun RunGame(const std::string& args) {
  GameRun r;
  const std::string cmd = std::string(GAME_EXE) + " " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::string line;
  char buf[8192];
  while (fgets(buf, sizeof buf, p)) {
    line += buf;
    if (line.empty() || line.back() != '\n') continue;
    line.pop_back();
    auto j = rt::Json::parse(line, nullptr, false);
    if (j.is_discarded()) r.badLines.push_back(line);
    else r.events.push_back(j);
    line.clear();
  }
  r.status = pclose(p);
  return r;
}

}  // namespace testing_support
