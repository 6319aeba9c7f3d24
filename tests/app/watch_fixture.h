// Content a writer edits while the game runs: a private copy of the demo content whose first
// scenario is a short script of the test's own, and the ways a file gets saved.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/json_record.h"
#include "tests/support/game_test.h"

namespace testing_support {

struct ScriptLine {
  std::string text;
  std::string command;
  std::string speaker;
  int colour = 0;
  bool continued = false;
};

inline const char* kStartAddress = "Assets/Scenario/ETC/ETC_Start.json";

inline std::string ScriptText(const std::vector<ScriptLine>& lines) {
  rt::Json units = rt::Json::array();
  for (const auto& l : lines)
    units.push_back(rt::Json{{"대사연결", l.continued}, {"이름", l.speaker}, {"글자색", l.colour}, {"대사", l.text},
                             {"명령어", l.command}});
  return rt::Json{{"현재스크립트", "ETC_Start"}, {"스킵가능", true}, {"단위", units}}.dump(2);
}

inline std::filesystem::path CopyContent(const std::string& tag) {
  const std::filesystem::path dir = MakeTempDir(tag);
  std::filesystem::copy(GAME_CONTENT_DIR, dir, std::filesystem::copy_options::recursive);
  return dir;
}

inline void WriteWhole(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Saved in place: truncated, then written in two pieces with a pause between,
// so a reader that does not wait for the file to be still would find half a script.
inline void WriteInSteps(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text.substr(0, text.size() / 2) << std::flush;
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  out << text.substr(text.size() / 2);
}

// Saved as a new file beside the old one, renamed over it.
inline void ReplaceByRename(const std::filesystem::path& p, const std::string& bytes) {
  const auto temp = p.parent_path() / ("." + p.filename().string() + ".swp");
  WriteWhole(temp, bytes);
  std::filesystem::rename(temp, p);
}

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace testing_support
