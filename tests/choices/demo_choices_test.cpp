// The demo's choice files and the headless player: every file is a choice that leads somewhere,
// a year of autoplay meets every kind of choice, and a collapse can be continued once.
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "choices/choice_info.h"
#include "runtime/files.h"
#include "script/scenario_catalogue.h"
#include "script/script_records.h"
#include "state/player_data.h"
#include "tests/support/game_test.h"
#include "tests/support/game_run.h"

namespace fs = std::filesystem;

namespace {

// Checks the shipped demo content in two ways: by reading its choice and scenario files directly,
// and by running the headless game and reading the events it reports. The file checks follow names
// from command lines to choice files and from entries to scenarios. The game runs each get their
// own data folder, and their event lists are scanned in order for the choices shown, the branches
// taken and the scenarios started.
std::vector<rt::Json> RunGame(const std::string& args) {
  return testing_support::RunGame("--headless --autoplay --scene game " + args).events;
}

bool Exists(const std::string& scenarioName) {
  return fs::is_regular_file(fs::path(GAME_CONTENT_DIR) / scenario::AddressOf(scenarioName));
}

class DemoChoices : public testing_support::GameTest {};

TEST_F(DemoChoices, EveryChoiceLineHasAFileAndEveryEntryLeadsToAScenarioThatExists) {
  const fs::path root(GAME_CONTENT_DIR);
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(root / "Assets/ChoiceData")) {
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    // Gathers the file names first, because the scenario loop further down looks up each command's
    // argument in this set.
    files.insert(name);
    ChoiceInfo info;
    std::string error;
    const auto text = rt::Files::ReadText(entry.path());
    ASSERT_TRUE(text && rt::ParseRecord(*text, info, &error)) << error;
    EXPECT_FALSE(info.questionSting.empty());
    ASSERT_FALSE(info.buttonInfo.empty());
    for (const ButtonInfo& b : info.buttonInfo) {
      SCOPED_TRACE(b.선택지);
      // An ad entry keeps its target in its own field, so the checks on the ordinary target list
      // do not apply to it.
      if (b.광고인가) {
        EXPECT_TRUE(Exists(b.광고_다음시나리오)) << b.광고_다음시나리오;
        continue;
      }
      ASSERT_FALSE(b.다음시나리오.empty());
      for (const auto& next : b.다음시나리오) EXPECT_TRUE(Exists(next)) << next;
      if (!b.확률.empty()) {
        // At most one target may go without a chance of its own: three targets need at least two
        // chances.
        EXPECT_GE(b.확률.size() + 1, b.다음시나리오.size());
      }
    }
  }
  for (const auto& entry : fs::recursive_directory_iterator(root / "Assets/Scenario")) {
    if (!entry.is_regular_file()) continue;
    스크립트 s;
    ASSERT_TRUE(rt::ParseRecord(*rt::Files::ReadText(entry.path()), s));
    for (const 단위& line : s.단위)
      if (line.명령어.rfind("선택지출력(", 0) == 0) {
        // Takes the text between the brackets. For 선택지출력(Council_Help) in UTF-8 the brackets are
        // at bytes 15 and 28, so 12 bytes are copied from byte 16. The prefix test matches only at
        // position 0, which leaves out 수능선택지출력.
        const std::string file = line.명령어.substr(line.명령어.find('(') + 1, line.명령어.find(')') - line.명령어.find('(') - 1);
        EXPECT_TRUE(files.count(file)) << entry.path() << " -> " << file;
      }
  }
}

TEST_F(DemoChoices, AYearOfAutoplayMeetsEveryKindOfChoiceAndBranchesByThem) {
  const auto events = RunGame("--seed 7 --data-dir " + dataDir.string());
  ASSERT_FALSE(events.empty());
  bool statLock = false, traitLock = false, random = false, ad = false, drawn = false, conditional = false;
  bool rewarded = false, examSheet = false, green = false;
  std::set<std::string> branchedTo, started;
  std::string examScenario;
  int examLine = -1;
  for (const auto& e : events) {
    ASSERT_FALSE(e.is_discarded());
    if (e["event"] == "choice")
      for (const auto& b : e["buttons"]) {
        const std::string c = b["condition"];
        // A red stat alone is not enough; the button must also be disabled to count as locked.
        statLock |= c.find("<color=red>지능</color>") != std::string::npos && !b["enabled"].get<bool>();
        traitLock |= c.find("참고서</color>") != std::string::npos;
        green |= c.find("<color=green>") != std::string::npos;
        random |= b["random"].get<bool>();
        // An ad option counts only when it could be pressed.
        ad |= b["ad"].get<bool>() && b["enabled"].get<bool>();
      }
    if (e["event"] == "branch") {
      // "draw" holds a number when the branch was drawn by chance and null when it was not.
      drawn |= e["draw"].is_number();
      // Tied to one known choice, since a null draw alone would also match a plain button.
      conditional |= e["draw"].is_null() && e["file"] == "Council_Help" && e["button"] == 1;
      branchedTo.insert(e["next"]);
    }
    if (e["event"] == "scenario") started.insert(e["name"]);
    rewarded |= e["event"] == "ad" && e["outcome"] == "reward";
    if (e["event"] == "command" && e["word"] == "수능선택지출력") {
      // Remembers where the exam command stood, so that the very next line of the same scenario
      // can prove the story got past the answer sheet.
      examScenario = e["scenario"];
      examLine = e["index"];
    }
    if (e["event"] == "line" && e["scenario"] == examScenario && e["index"] == examLine + 1) examSheet = true;
  }
  EXPECT_TRUE(statLock && green && traitLock && random && ad);
  EXPECT_TRUE(drawn && conditional && rewarded);
  EXPECT_TRUE(examSheet) << "the answer sheet is marked and the exam day goes on";
  // Sets are compared, not order: every branch target must have started at some point in the year.
  for (const auto& name : branchedTo) EXPECT_TRUE(started.count(name)) << name;
  EXPECT_TRUE(started.count("REPEAT_Choice_RooftopSnack")) << "the ad-backed option's scenario";
  EXPECT_EQ(events.back()["event"], "end");
}

TEST_F(DemoChoices, ACollapseCanBeContinuedOnceWithTheMemorialTicket) {
  const struct {
    const char* ads;
    const char* next;
    int tickets;
  } cases[] = {{"reward", "ETC_Continue", 0}, {"skip", "ETC_GameOver", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ads);
    // A new folder for each case, so the ticket spent in the first run is still there in the
    // second.
    const fs::path data = testing_support::MakeTempDir("collapse");
    fs::create_directories(data / "Data");
    std::ofstream(data / "Data" / "AutoData.json") << R"({"scenario":"ETC_END1","index":0})";
    const auto events = RunGame(std::string("--seed 3 --max-frames 4000 --ads ") + c.ads + " --data-dir " + data.string() +
                                " --set-pref Scenario=ETC_END1 --set-pref Index=0");
    std::vector<std::string> scenarios;
    rt::Json choice;
    for (const auto& e : events) {
      if (e["event"] == "scenario") scenarios.push_back(e["name"]);
      // Keeps only the first choice of the run, the one offered at the collapse.
      if (e["event"] == "choice" && choice.is_null()) choice = e;
    }
    // Stops the test before the two indexed reads if the run ended early.
    ASSERT_GE(scenarios.size(), 2u);
    EXPECT_EQ(scenarios[0], "ETC_END1");
    EXPECT_EQ(scenarios[1], c.next);
    EXPECT_EQ(choice["question"], "이대로 끝낼까? <color=#ffb8c6><size=50>메모리얼 티켓 (1/1)</size></color>");
    PlayerData saved;
    // The save is read only where the ticket should be spent; for a skipped ad the scenario that
    // follows decides the case.
    if (c.tickets == 0) {
      ASSERT_TRUE(rt::ParseRecord(*rt::Files::ReadText(data / "Data" / "PlayerData.json"), saved));
      EXPECT_EQ(saved.이어하기, 0);
    }
    std::error_code ec;
    fs::remove_all(data, ec);
  }
}

}  // namespace
