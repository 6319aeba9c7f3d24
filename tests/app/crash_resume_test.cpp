#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "runtime/files.h"
#include "runtime/json_record.h"
#include "runtime/prefs.h"
#include "script/setting_data.h"
#include "state/album_data.h"
#include "state/auto_data.h"
#include "state/event_data.h"
#include "state/player_data.h"
#include "tests/support/game_test.h"

namespace fs = std::filesystem;

namespace {

// Kills the headless player at many frames of a demo run, starts it again each time, and checks
// that every save file reads as its record and that the game resumes where it had saved.
TEST(CrashResume, SavesSurviveAKillAtAnyFrame) {
  const fs::path data = testing_support::MakeTempDir("crash");
  std::mt19937 pick(20261223);
  std::set<std::string> started = {"ETC_Start"};  // scenarios seen starting so far
  std::string savedBefore = "ETC_Start";            // the resume point the previous kill left
  for (int round = 0; round < 12; ++round) {
    const int frame = std::uniform_int_distribution<int>(20, 40000)(pick);
    const std::string cmd = "exec " + std::string(GAME_EXE) + " --headless --autoplay --scene game --seed " +
                            std::to_string(round) + " --data-dir " + data.string() + " --crash-at-frame " +
                            std::to_string(frame) + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[8192];
    std::string firstScenario;
    while (fgets(buf, sizeof buf, p)) {
      auto j = rt::Json::parse(buf, nullptr, false);
      if (j.is_discarded()) continue;
      std::string name;
      if (j["event"] == "scenario") name = j["name"];
      // The new day's scenario is its resume point from the moment the day is saved.
      const std::string pick = "새 날의 시나리오: ";
      if (j["event"] == "log" && j["text"].get<std::string>().rfind(pick, 0) == 0)
        name = j["text"].get<std::string>().substr(pick.size());
      if (name.empty()) continue;
      if (firstScenario.empty() && j["event"] == "scenario") firstScenario = name;
      started.insert(name);
    }
    const int status = pclose(p);
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "round " << round;

    // Every record file reads whole.
    auto parses = [&](const char* file, auto&& record) {
      auto text = rt::Files::ReadText(data / "Data" / file);
      return text && rt::ParseRecord(*text, record);
    };
    EXPECT_TRUE(parses("AutoData.json", AutoData{})) << round;
    EXPECT_TRUE(parses("AutoCharInfo.json", AutoCharInfo{})) << round;
    EXPECT_TRUE(parses("PlayerData.json", PlayerData{})) << round;
    EXPECT_TRUE(parses("SettingData.json", SettingData{})) << round;
    EXPECT_TRUE(parses("AlbumData.json", AlbumData{})) << round;
    EXPECT_TRUE(parses("EventData.json", MyEvent{})) << round;
    for (auto& e : fs::directory_iterator(data / "Data"))
      EXPECT_EQ(e.path().string().find(".broken-"), std::string::npos) << e.path() << " after round " << round;

    // The resume point names a scenario the game had started, and this run resumed the one
    // the previous run had saved.
    rt::Prefs prefs;
    ASSERT_TRUE(prefs.Open((data / "prefs.sqlite3").string()));
    const std::string saved = prefs.GetString("Scenario", "ETC_Start");
    EXPECT_TRUE(started.count(saved)) << saved << " after round " << round;
    EXPECT_GE(prefs.GetInt("Index", 0), 0);
    const int day = prefs.GetInt("Day", 2);
    EXPECT_TRUE(day >= 2 && day <= 305) << day;
    // The pair: the keys and the record of the resume point name the same scenario and line.
    AutoData autoData;
    ASSERT_TRUE(parses("AutoData.json", autoData));
    EXPECT_EQ(autoData.scenario, saved) << "round " << round;
    EXPECT_EQ(autoData.index, prefs.GetInt("Index", 0)) << "round " << round;
    // This run went on from the resume point the previous kill had left.
    if (round > 0 && !firstScenario.empty()) {
      EXPECT_EQ(firstScenario, savedBefore) << "round " << round;
    }
    savedBefore = saved;
  }
  std::error_code ec;
  fs::remove_all(data, ec);
}

}  // namespace
