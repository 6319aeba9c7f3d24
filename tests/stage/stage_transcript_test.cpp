// The stage demo played by the game itself, headless, read through its transcript.
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/json_record.h"
#include "script/command_executor.h"
#include "tests/support/game_test.h"

namespace {

// Writes an autosave that points at the given line, lets the game play on from there and returns
// the JSON events it printed. The result is empty if the process could not be started.
std::vector<rt::Json> PlayStageDemoFrom(int index, const std::filesystem::path& data) {
  std::filesystem::create_directories(data / "Data");
  // The stream is a temporary, so the file is flushed and closed by the end of this statement,
  // before the game reads it.
  std::ofstream(data / "Data" / "AutoData.json")
      << R"({"scenario":"ETC_StageDemo","index":)" << index
      << R"(,"backgroundFileName":"","bgmIndex":"","eventFileName":"","objectFileName":"","sdFileName":"","weatherName":""})";
  // The frame limit ends a run that gets stuck, and dropping stderr keeps other output out of the
  // events.
  const std::string cmd = std::string(GAME_EXE) + " --headless --autoplay --scene game --data-dir " + data.string() +
                          " --max-frames 30000 2>/dev/null";
  std::vector<rt::Json> events;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return events;
  std::string line;
  // An int holds EOF apart from the byte 0xFF, which UTF-8 text aside could otherwise end the loop
  // early.
  for (int c; (c = fgetc(p)) != EOF;) {
    if (c != '\n') {
      line.push_back(static_cast<char>(c));
      continue;
    }
    // Exceptions are off, so a line that is not JSON is discarded and reading goes on.
    auto j = rt::Json::parse(line, nullptr, false);
    if (!j.is_discarded()) events.push_back(j);
    line.clear();
  }
  pclose(p);
  return events;
}

TEST(StageTranscript, CommandsCarryTheExecutorsWordsAndStageLogLinesArrive) {
  const auto data = testing_support::MakeTempDir("stage-transcript");
  // Resumed at the nod, with nobody on stage: the nod and the walk find no one.
  const std::vector<rt::Json> events = PlayStageDemoFrom(12, data);
  // Removed before the first assertion, which may leave the test early.
  std::filesystem::remove_all(data);
  ASSERT_FALSE(events.empty());

  std::vector<int> commandLines;
  bool nodLogged = false, walkLogged = false;
  for (const rt::Json& e : events) {
    if (e.value("event", "") == "log") {
      const std::string text = e.value("text", "");
      nodLogged = nodLogged || text == "끄덕일 캐릭터를 찾을 수 없습니다: 지유";
      walkLogged = walkLogged || text == "이동할 캐릭터를 찾을 수 없습니다: 한나";
    }
    if (e.value("event", "") != "command" || e.value("scenario", "") != "ETC_StageDemo") continue;
    commandLines.push_back(e.value("index", -1));
    if (e.value("index", -1) == 12) {
      EXPECT_EQ(e.value("word", ""), "캐릭터끄덕");
      EXPECT_EQ(e["args"], rt::Json::array({"지유"}));
    }
    // Compared with the executor's own parse, so the transcript must split arguments as it does.
    if (e.value("index", -1) == 14) {
      EXPECT_EQ(e.value("word", ""), "진동출력");
      const auto parsed = CommandExecutor::Parse("진동출력(15/450/3)");
      EXPECT_EQ(e["args"].get<std::vector<std::string>>(), parsed.arguments);
    }
  }
  EXPECT_TRUE(nodLogged);
  EXPECT_TRUE(walkLogged);
  ASSERT_FALSE(commandLines.empty());
  EXPECT_EQ(commandLines.front(), 12);
  EXPECT_EQ(commandLines.back(), 55);  // played through to the last line
  EXPECT_EQ(commandLines.size(), 55u - 12u + 1u);
}

}  // namespace
