/*
 * Runs single script commands against the player managers and checks the live record, the saved
 * files and the resume index. The set-up registers a small scene of its own under the game scene's
 * index, holding only the two managers, and a runner object carries the command routines. A
 * command is started as a routine and given two frames to finish before anything is read. The
 * scene is not reloaded within a test, so changes add up from one command to the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/files.h"
#include "script/command_executor.h"
#include "state/data_manager.h"
#include "state/player_data_controller.h"
#include "tests/support/game_test.h"

namespace {

// The script commands that change the player: stats, traits, system messages, continues.
class StatCommands : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine->RegisterScene(rt::kSceneGame, "Game", [](rt::Scene& s) {
      s.CreateObject("DataManager").Add<DataManager>();
      s.CreateObject("PlayerDataController").Add<PlayerDataController>();
    });
    engine->LoadSceneNow(rt::kSceneGame);
    // The sink holds `this`; the base TearDown removes it before the fixture is destroyed.
    rt::Transcript::Instance().SetSink([this](const rt::Json& j) { events.push_back(j); });
    holder = &engine->activeScene()->CreateObject("Runner");
  }
  // `index` is the script line the command stands on; a change that succeeds stores index + 1 as
  // the resume point.
  void RunCommand(const std::string& command, int index) {
    rt::StartRoutine(*holder, CommandExecutor::Run(command, index));
    Step(2);
  }
  // With no file yet, "{}" is parsed and the record keeps its default values.
  PlayerData Saved() {
    PlayerData d;
    rt::ParseRecord(rt::Files::ReadText(dataDir / "Data/PlayerData.json").value_or("{}"), d);
    return d;
  }
  rt::Object* holder = nullptr;
  std::vector<rt::Json> events;
};

TEST_F(StatCommands, AStatChangeMovesTheResumePointPastItsLineAndSaves) {
  // The rows build on each other: 0 + 3 = 3, 3 + 5 = 8, 8 - 10 = -2 is held at 0, "abc" leaves 0,
  // and 250 is held at 200.
  struct Case {
    const char* command;
    int after;  // 지능 afterwards, from 0
  };
  // Kept within 0..200; text that is not a number changes by 0, which is no change at all.
  for (Case c : {Case{"스탯변화(지능/3~3)", 3}, Case{"스탯변화(지능/5)", 8}, Case{"스탯변화(지능/-10)", 0},
                 Case{"스탯변화(지능/abc)", 0}, Case{"스탯변화(지능/250)", 200}}) {
    // Put back to 0 so that the 8 below must come from this row; even "abc" moves the resume
    // point.
    rt::PlayerPrefs().SetInt("Index", 0);
    RunCommand(c.command, 7);
    EXPECT_EQ(rt::PlayerPrefs().GetInt("Index"), 8) << c.command;
    EXPECT_EQ(DataManager::GetInstance().playerData.지능, c.after) << c.command;
    EXPECT_EQ(Saved().지능, c.after) << c.command;
  }
  EXPECT_TRUE(rt::Files::FileExists(dataDir / "Data/AutoData.json"));
}

// 9~4 is drawn as 4 to 9, and the odd range is logged so that its writer can find it.
TEST_F(StatCommands, ARangeWrittenBackwardsIsReadTheRightWayRound) {
  RunCommand("스탯변화(지능/9~4)", 0);
  const int v = DataManager::GetInstance().playerData.지능;
  EXPECT_GE(v, 4);
  EXPECT_LE(v, 9);
  EXPECT_TRUE(log->Contains("9~4"));
}

TEST_F(StatCommands, ARangedAmountIsDrawnWithinItsBounds) {
  for (int i = 0; i < 20; ++i) {
    // The money adds up over the 20 draws, so the difference is checked, not the total. At 100 or
    // more a draw it passes 200, so the limit tested above for 지능 does not hold here.
    const int before = DataManager::GetInstance().playerData.돈;
    RunCommand("스탯변화(돈/100~300)", 0);
    const int delta = DataManager::GetInstance().playerData.돈 - before;
    EXPECT_GE(delta, 100);
    EXPECT_LE(delta, 300);
  }
}

TEST_F(StatCommands, ATraitChangeSavesTheLiveListAndOnlyFlagOneGains) {
  RunCommand("특성변화(용감한/1)", 3);
  EXPECT_EQ(rt::PlayerPrefs().GetInt("Index"), 4);
  EXPECT_EQ(Saved().특성, std::vector<std::string>{"용감한"});
  RunCommand("특성변화(용감한/2)", 5);  // any flag but 1 is a loss
  EXPECT_TRUE(Saved().특성.empty());
  EXPECT_EQ(rt::PlayerPrefs().GetInt("Index"), 6);
}

TEST_F(StatCommands, SystemMessagesKeepTheirSlashAndContinuesAreNotSaved) {
  RunCommand("시스템출력(오늘은/쉬는 날)", 0);
  StepSeconds(0.1);
  // This scene has no notice box; the controller says what it would have shown.
  EXPECT_TRUE(log->Contains("오늘은/쉬는 날"));
  // The live count drops from 1 to 0 while the saved record still gives 1, so this command changes
  // memory only.
  RunCommand("이어하기차감()", 0);
  EXPECT_EQ(DataManager::GetInstance().playerData.이어하기, 0);
  EXPECT_EQ(Saved().이어하기, 1);
}

TEST_F(StatCommands, MalformedChangesTakeTheirFrameAndChangeNothing) {
  RunCommand("스탯변화(지능)", 2);
  RunCommand("스탯변화", 2);
  EXPECT_EQ(DataManager::GetInstance().playerData.지능, 0);
  // The key must be absent, not just unchanged: a command with no amount or no brackets must not
  // move the resume point.
  EXPECT_FALSE(rt::PlayerPrefs().HasKey("Index"));
  EXPECT_TRUE(log->Contains("스탯변화"));
}

}  // namespace
