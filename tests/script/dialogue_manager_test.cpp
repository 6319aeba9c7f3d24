// The interpreter in the running game scene: loading, the click routine, flow commands, read
// marks and resume keys, the weekend draws.
#include <set>

#include "runtime/components.h"
#include "script/skip_controller.h"
#include "stage/sound_manager.h"
#include "stage/sprite_manager.h"
#include "tests/script/story_fixture.h"

namespace {

using story_testing::Command;
using story_testing::Line;

class Interpreter : public story_testing::StoryTest {
 protected:
  // Plays `name` from the scene start with instant text and waits for the first line.
  void Play(const std::string& name, int line = 0) {
    PlayFromSceneStart(name, line);
    settings().textSpeed = 0.9f;
    ASSERT_TRUE(UntilWaiting());
  }
  int IndexForSkip() { return engine->prefs().GetInt(scenario::kIndexForSkipKey, -1); }
};

TEST_F(Interpreter, MarksAScriptReadWhenItsSecondToLastLineStarts) {
  WriteScenario("t_four", {Line("", "하나"), Line("", "둘"), Line("", "셋"), Line("", "넷")});
  WriteScenario("t_one", {Line("", "혼자")});
  Play("t_four");
  TapThrough();  // line 1
  EXPECT_FALSE(scenario::IsRead("t_four"));
  ASSERT_TRUE(UntilWaiting());
  story().Click();  // line 2 of 4 starts
  EXPECT_TRUE(scenario::IsRead("t_four"));

  // A script of one line has no second-to-last line.
  story().GetDialogue("t_one");
  ASSERT_TRUE(UntilWaiting());
  story().Click();
  Step(5);
  EXPECT_FALSE(scenario::IsRead("t_one"));
}

TEST_F(Interpreter, LinesWithoutTextChainWithinOneTap) {
  WriteScenario("t_chain", {Line("", "첫 줄"), Line("", ""), Command("모르는명령(1)"), Line("", ""), Line("", "다섯째 줄")});
  Play("t_chain");
  story().Click();
  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(box(), "다섯째 줄");
  EXPECT_EQ(story().index, 5);
  EXPECT_EQ(IndexForSkip(), 4);
  EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"첫 줄", "다섯째 줄"}));
}

TEST_F(Interpreter, AHundredThousandCommandOnlyLinesInARowPlayWithinOneTap) {
  constexpr int kLines = 100000;
  // Commands that run nothing and wait for nothing: each line hands over to the next at once.
  std::vector<단위> lines{Line("", "시작")};
  for (int i = 0; i < kLines; ++i) lines.push_back(Command(i % 2 ? "캐릭터모두제거" : "배경출력"));
  lines.push_back(Line("", "끝"));
  WriteScenario("t_long", lines);
  // Every line stores "IndexForSkip", a synced write: on a disk a hundred thousand of them take a
  // minute. The same database in memory-backed storage, where it exists, keeps the test quick.
  const std::filesystem::path shm = "/dev/shm";
  std::filesystem::path fastPrefs;
  if (std::filesystem::is_directory(shm)) {
    fastPrefs = shm / dataDir.filename();
    std::filesystem::create_directories(fastPrefs);
    engine->prefs().Close();
    ASSERT_TRUE(engine->prefs().Open((fastPrefs / "prefs.sqlite3").string()));
  }
  struct RemoveAfter {
    std::filesystem::path dir;
    ~RemoveAfter() {
      std::error_code ec;
      if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
  } removeAfter{fastPrefs};
  Play("t_long");
  int commands = 0;
  rt::Transcript::Instance().SetSink([&](const rt::Json& j) { commands += j["event"] == "command"; });
  story().Click();
  Step();
  EXPECT_EQ(commands, kLines);
  EXPECT_EQ(box(), "끝");
  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(story().index, kLines + 2);
  EXPECT_EQ(IndexForSkip(), kLines + 1);
}

TEST_F(Interpreter, AScriptOfTextlessLinesPlaysToItsEndWithoutATap) {
  WriteScenario("t_start", {Line("", "시작")});
  WriteScenario("t_silent", {Line("", ""), Command("모르는명령()"), Line("김지유", "")});
  Play("t_start");
  story().GetDialogue("t_silent");
  EXPECT_TRUE(StepUntil([&] { return log->Contains("시나리오가 끝났습니다: t_silent"); }, 5));
  EXPECT_EQ(story().index, 3);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{"시작"});
}

TEST_F(Interpreter, TheNameBoxFollowsTheSpeaker) {
  const struct {
    단위 line;
    int tag;
    float alpha;
    const char* name;
  } cases[] = {
      {Line("김지유", "안녕"), DialogueManager::kTagJiyoo, 1, "김지유"},
      // A command without a speaker keeps the tag and the box; its text clears the name.
      {Line("", "속삭임", 색깔::검정, "모르는명령(0)"), DialogueManager::kTagJiyoo, 1, ""},
      {Line("", "내레이션"), DialogueManager::kTagJiyoo, 0, ""},
      {Line("최 범", "응"), DialogueManager::kTagProtagonist, 1, "최 범"},
      {Line("강한나", "흥"), DialogueManager::kTagHannah, 1, "강한나"},
      {Line("이루리", "…"), DialogueManager::kTagRuli, 1, "이루리"},
      {Line("담임 선생님", "조용"), DialogueManager::kTagOther, 1, "담임 선생님"},
      {Line("최범", "네"), DialogueManager::kTagProtagonist, 1, "최범"},
  };
  std::vector<단위> lines;
  for (const auto& c : cases) lines.push_back(c.line);
  lines.push_back(Line("김지유", "그럼"));
  lines.push_back(Command("모르는명령()"));  // last: a command, no speaker, no text
  WriteScenario("t_names", lines);
  Play("t_names");
  rt::Object* nameBox = story().nameBox.get();
  ASSERT_TRUE(nameBox);
  auto tint = [&] { return nameBox->Get<rt::Image>()->color; };
  auto alpha = [&] { return nameBox->Get<rt::FadeGroup>()->alpha; };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    if (i > 0) TapThrough();
    ASSERT_TRUE(UntilWaiting());
    SCOPED_TRACE(i);
    EXPECT_EQ(tint(), story().nameTagSprite[static_cast<std::size_t>(cases[i].tag)].color);
    EXPECT_EQ(alpha(), cases[i].alpha);
    EXPECT_EQ(nameText(), cases[i].name);
  }
  TapThrough();  // 김지유 "그럼"
  TapThrough();  // the textless command line, then the end of the script
  Step(5);
  EXPECT_TRUE(log->Contains("시나리오가 끝났습니다: t_names"));
  EXPECT_EQ(tint(), story().nameTagSprite[DialogueManager::kTagJiyoo].color);
  EXPECT_EQ(alpha(), 1);
  EXPECT_EQ(nameText(), "김지유");
}

TEST_F(Interpreter, AFlowCommandLineNeverShowsItsTextAndAMissingPanelLetsTheStoryGoOn) {
  // The Wednesday board is always in the scene; its own tests cover it.
  const char* commands[] = {"가챠출력(GC_pool)", "알바선택지출력()", "선택지출력(CH_1)", "문자출력(MSG_jy_1)"};
  WriteScenario("t_host", {Line("", "시작")});
  Play("t_host");
  int n = 0;
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    const std::string name = "t_flow" + std::to_string(n++);
    WriteScenario(name, {Line("", "앞"), Command(command, "보이면 안 되는 글"), Line("", "뒤")});
    const std::size_t logged = log->lines.size();
    story().GetDialogue(name);
    ASSERT_TRUE(UntilWaiting());
    EXPECT_EQ(box(), "앞");
    story().Click();
    ASSERT_TRUE(UntilWaiting());
    EXPECT_EQ(box(), "뒤");
    EXPECT_EQ(story().index, 3);
    EXPECT_GT(log->lines.size(), logged);
  }
  for (const std::string& shown : ShownTexts()) EXPECT_NE(shown, "보이면 안 되는 글");
}

TEST_F(Interpreter, GameOverCommandsWipeTheRunAndReturnToTheTitle) {
  WriteScenario("t_over", {Line("", "시작"), Command("게임오버()", "끝")});
  WriteScenario("t_over_now", {Line("", "시작"), Command("게임오버바로()", "끝")});
  Play("t_over_now");
  TapThrough();
  Step();
  ASSERT_EQ(engine->activeScene()->buildIndex(), rt::kSceneTitle);

  Play("t_over");
  story().Click();
  const double tapped = rt::Clock::Instance().gameTime();
  ASSERT_TRUE(StepUntil([&] { return engine->activeScene()->buildIndex() == rt::kSceneTitle; }, 6));
  // The music stops, two seconds pass, the picture goes dark, then the wipe.
  EXPECT_GE(rt::Clock::Instance().gameTime() - tapped, 2.0);
}

TEST_F(Interpreter, AScenarioJumpMovesTheResumePointAndPlaysTheNewFirstLine) {
  WriteScenario("t_from", {Line("", "출발"), Line("", "한 줄 더"), Command("시나리오출력(t_to)", "안 보임")});
  WriteScenario("t_to", {Line("", "도착"), Line("", "끝")});
  Play("t_from");
  TapThrough();
  TapThrough();  // the jump line, index 2
  ASSERT_TRUE(StepUntil([&] { return story().nowScenarioName == "t_to"; }, 2));
  // The index reached in the script being left, until the new script's first line starts.
  EXPECT_EQ(engine->prefs().GetString(scenario::kScenarioKey), "t_to");
  EXPECT_EQ(engine->prefs().GetInt(scenario::kIndexKey, -1), 0);
  EXPECT_EQ(IndexForSkip(), 2);
  EXPECT_FALSE(story().b_readyToClick);
  EXPECT_FALSE(story().skipButton->interactable);  // t_to was unread when it loaded
  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(box(), "도착");
  EXPECT_EQ(IndexForSkip(), 0);
  EXPECT_TRUE(scenario::IsRead("t_from"));
  EXPECT_TRUE(scenario::IsRead("t_to"));
  std::vector<std::string> scenarios;
  for (const auto& e : EventsOf("scenario")) scenarios.push_back(e["name"]);
  EXPECT_EQ(scenarios, (std::vector<std::string>{"t_from", "t_to"}));
  for (const std::string& shown : ShownTexts()) EXPECT_NE(shown, "안 보임");

  story().GetDialogue("t_to");
  ASSERT_TRUE(UntilWaiting());
  EXPECT_TRUE(story().skipButton->interactable);
}

TEST_F(Interpreter, ALoadDuringALinesLastPauseOwnsTheIndexAndTheReadyFlag) {
  WriteScenario("t_old", {Line("", "하나"), Line("", "둘"), Line("", "셋")});
  WriteScenario("t_new", {Line("", "새 첫 줄"), Line("", "새 둘째 줄")});
  Play("t_old");
  story().Click();
  Step(2);  // "둘" is typed at once; its click routine rests before it hands the flag back
  story().GetDialogue("t_new");
  ASSERT_TRUE(StepUntil([&] { return story().nowScenarioName == "t_new" && story().WaitsForTap(); }, 5));
  EXPECT_EQ(box(), "새 첫 줄");
  EXPECT_EQ(story().index, 1);
}

TEST_F(Interpreter, AScenarioThatCannotBeLoadedIsPassedOverWithoutGivingUpTheOldOne) {
  WriteFile("Assets/Scenario/t_broken.json", "{\"단위\": [");
  // A real scenario just outside the content folder: a name must not reach it.
  ASSERT_TRUE(rt::Files::WriteTextAtomic(scratch / "escape.json", R"({"단위":[{"대사":"탈출"}]})"));
  const struct {
    const char* name;
    const char* logLine;
  } cases[] = {
      {"t_nowhere", "시나리오를 불러올 수 없습니다: Assets/Scenario/t_nowhere.json"},
      {"t_broken", "시나리오를 읽을 수 없습니다: Assets/Scenario/t_broken.json"},
      {"../../../escape", "시나리오를 불러올 수 없습니다: Assets/Scenario/../../../escape.json"},
      {"", "시나리오를 불러올 수 없습니다: Assets/Scenario/.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteScenario("t_here", {Line("", "여기"), Command("시나리오출력(" + std::string(c.name) + ")"), Line("", "아직 여기")});
    Play("t_here");
    TapThrough();
    Step(120);
    EXPECT_TRUE(log->Contains(c.logLine));
    EXPECT_TRUE(story().loadFailed());
    // The story goes on with the line after the one that named it; the resume point stays.
    ASSERT_TRUE(UntilWaiting());
    EXPECT_EQ(story().nowScenarioName, "t_here");
    EXPECT_EQ(engine->prefs().GetString(scenario::kScenarioKey), "t_here");
    EXPECT_EQ(box(), "아직 여기");
  }
  for (const std::string& shown : ShownTexts()) EXPECT_NE(shown, "탈출");
}

TEST_F(Interpreter, ACommandWithoutItsParenthesesIsLoggedAndTheLineGoesOn) {
  WriteScenario("t_bad", {Line("", "앞"), Command("시나리오출력", "그대로 보인다"), Command("배경출력", "이것도 보인다")});
  Play("t_bad");
  TapThrough();
  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(box(), "그대로 보인다");
  EXPECT_TRUE(log->Contains("명령어에 괄호가 없어 실행하지 않습니다: 시나리오출력"));
  TapThrough();
  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(box(), "이것도 보인다");
  EXPECT_TRUE(log->Contains("명령어에 괄호가 없어 실행하지 않습니다: 배경출력"));
  EXPECT_EQ(story().nowScenarioName, "t_bad");
}

TEST_F(Interpreter, TapsWaitForTheLineAndForTheStage) {
  WriteScenario("t_taps", {Line("", "가나다라마바사아자차"), Line("", "다음")});
  PlayFromSceneStart("t_taps");
  settings().textSpeed = 0.1f;  // 0.05 s a character
  ASSERT_TRUE(StepUntil([&] { return !box().empty(); }, 5));
  story().Click();  // while typing
  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(box(), "가나다라마바사아자차");
  EXPECT_EQ(story().index, 1);

  auto& stage = SpriteManager::GetInstance();
  // A flag or a count of holders: either way one holder refuses the tap.
  auto refusedWhileHeld = [&](auto& lock) {
    lock = 1;
    story().Click();
    Step(30);
    EXPECT_EQ(IndexForSkip(), 0);
    EXPECT_EQ(box(), "가나다라마바사아자차");
    lock = 0;
  };
  refusedWhileHeld(stage.b_StageBusy);
  refusedWhileHeld(stage.b_RemovingCharacter);
  story().Click();
  EXPECT_EQ(IndexForSkip(), 1);
}

TEST_F(Interpreter, ALineStoppedPartWayLeavesTheNextTapFree) {
  WriteScenario("t_stop", {Line("", "시작"), Line("", "가나다라마바사아자차카타파하"), Line("", "다음")});
  Play("t_stop");
  settings().textSpeed = 0.1f;  // 0.05 s a character
  story().Click();
  Step(3);
  ASSERT_FALSE(story().b_readyToClick);
  rt::StopAllRoutines(story());  // as a scene's routines are stopped mid-line
  // An overlay hands the story back; the line that was cut short plays again.
  story().b_readyToClick = true;
  story().Click();
  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(box(), "가나다라마바사아자차카타파하");
  TapThrough();
  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(box(), "다음");
}

TEST_F(Interpreter, TheEndOfAScriptLeavesTheStoryReadyButNotWaitingForATap) {
  WriteScenario("t_end", {Line("", "유일한 줄")});
  Play("t_end");
  story().Click();
  Step();
  EXPECT_TRUE(log->Contains("시나리오가 끝났습니다: t_end"));
  EXPECT_TRUE(story().b_readyToClick);
  EXPECT_FALSE(story().WaitsForTap());
}

TEST_F(Interpreter, TheSceneResumesTheSavedScenarioAtTheSavedLine) {
  WriteScenario("t_resume", {Line("", "영"), Line("", "일"), Line("", "이")});
  Play("t_resume", 2);
  EXPECT_EQ(box(), "이");
  EXPECT_EQ(story().nowScenarioName, "t_resume");
  // A resume point past the start keeps "Scenario" and "Index" as they were saved.
  EXPECT_EQ(engine->prefs().GetInt(scenario::kIndexKey, -1), 2);
}

TEST_F(Interpreter, ADamagedResumeIndexStartsAtTheFirstLineOrTheEnd) {
  WriteScenario("t_resume", {Line("", "영"), Line("", "일")});
  Play("t_resume", -3);
  EXPECT_EQ(box(), "영");
  EXPECT_TRUE(log->Contains("줄 번호가 잘못되어 처음부터 시작합니다"));

  PlayFromSceneStart("t_resume", 9);
  EXPECT_TRUE(StepUntil([&] { return log->Contains("시나리오가 끝났습니다: t_resume"); }, 5));
}

// An empty scene: nothing of the game but what a test puts there.
class Queries : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine->RegisterScene(50, "empty", [](rt::Scene&) {});
    engine->LoadSceneNow(50);
  }
};

// A question asked where a manager is missing must not build it: a data manager built by a query
// loads and rewrites the save files.
TEST_F(Queries, AskingAboutTheStoryOrTheSkipBuildsNoManager) {
  DialogueManager& story = engine->activeScene()->CreateObject("DialogueManager").Add<DialogueManager>();
  story.nowScenarioName = "t_query";
  story.dialogue.단위.resize(2);
  story.WaitsForTap();
  EXPECT_EQ(rt::FindInstance<DataManager>(), nullptr);
  EXPECT_EQ(rt::FindInstance<SpriteManager>(), nullptr);

  rt::Destroy(story.object());
  Step();
  SkipController& skip = engine->activeScene()->CreateObject("SkipController").Add<SkipController>();
  skip.Skip();  // refused: there is no story to skip
  Step();
  EXPECT_FALSE(skip.b_pressed);
  EXPECT_EQ(rt::FindInstance<DialogueManager>(), nullptr);
  EXPECT_EQ(rt::FindInstance<SoundManager>(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dataDir / "Data"));
}

class WeekendDraws : public Interpreter {
 protected:
  // The numbers drawn, read from the addresses the draws tried to load (no weekend files exist).
  std::set<int> Draw(void (DialogueManager::*draw)(), const char* prefix, int times) {
    std::set<int> seen;
    const std::string folder = std::string("Assets/Scenario/Weekend/") + prefix;
    for (int i = 0; i < times; ++i) {
      log->lines.clear();
      (story().*draw)();
      Step(2);
      for (const auto& line : log->lines)
        if (const auto at = line.find(folder); at != std::string::npos) seen.insert(std::stoi(line.substr(at + folder.size())));
    }
    return seen;
  }
};

TEST_F(WeekendDraws, FunEventsNeverDrawThreeOrSeven) {
  WriteScenario("t_weekend", {Line("", "주말"), Command("쉰다스크립트출력")});
  Play("t_weekend");
  TapThrough();  // the flow word is recognised without its parentheses
  Step(2);
  EXPECT_TRUE(log->Contains("Assets/Scenario/Weekend/FUN_EVENT_"));
  EXPECT_EQ(Draw(&DialogueManager::GetRandomFunEvent, "FUN_EVENT_", 300), (std::set<int>{1, 2, 4, 5, 6, 8, 9, 10}));
}

TEST_F(WeekendDraws, StudyEventsSkipTwoSixSevenAndElevenOnlyWhileRuliLikesYou) {
  WriteScenario("t_weekend", {Line("", "주말")});
  Play("t_weekend");
  DataManager::GetInstance().playerData.루리호감도 = 60;
  EXPECT_EQ(Draw(&DialogueManager::GetRandomStudyEvent, "STUDY_EVENT_", 300),
            (std::set<int>{1, 3, 4, 5, 8, 9, 10, 11, 12, 13}));
  DataManager::GetInstance().playerData.루리호감도 = 61;
  EXPECT_EQ(Draw(&DialogueManager::GetRandomStudyEvent, "STUDY_EVENT_", 300),
            (std::set<int>{1, 3, 4, 5, 8, 9, 10, 12, 13}));
}

}  // namespace
