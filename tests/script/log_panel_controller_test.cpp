// The backlog in the running game scene: what it logs, how it opens, scrolls and closes, and
// how the day change empties it.
#include "runtime/components.h"
#include "script/log_panel_controller.h"
#include "tests/script/story_fixture.h"

namespace {

using story_testing::Command;
using story_testing::Line;

class Backlog : public story_testing::StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    WriteScenario("t_day", {Line("", "하나"), Line("", "둘"), Line("", "셋")});
    PlayFromSceneStart("t_day");
    settings().textSpeed = 0.9f;
    ASSERT_TRUE(UntilWaiting());
    // The first line has been logged as it started; each test logs its own.
    backlog().DeleteLogData();
    Step(3);
    ASSERT_EQ(backlog().EntryCount(), 0);
  }
  LogPanelController& backlog() { return LogPanelController::GetInstance(); }
  // Logs each line of `lines` as the interpreter does when the line starts.
  void LogLines(const std::vector<단위>& lines) {
    story().dialogue.단위 = lines;
    for (std::size_t i = 0; i <= lines.size(); ++i) {
      story().index = static_cast<int>(i);
      backlog().AddLog();
    }
  }
  void AddEntries(int n) {
    std::vector<단위> lines;
    for (int i = 0; i < n; ++i) lines.push_back(Line("김지유", "대사 " + std::to_string(i)));
    LogLines(lines);
  }
  rt::Object& content() { return *backlog().screenTransform; }
  rt::Object& entry(std::size_t i) { return *content().child(i); }
  std::string NameOf(std::size_t i) { return entry(i).child(0)->Get<rt::Text>()->text; }
  std::string SentenceOf(std::size_t i) { return entry(i).child(0)->child(0)->Get<rt::Text>()->text; }
  rt::FadeGroup& panel() { return *backlog().logPanel; }
  void Open() {
    backlog().OpenLogPanel();
    StepSeconds(0.6);
  }
  void Close() {
    backlog().CloseLogPanel();
    StepSeconds(0.6);
  }
};

TEST_F(Backlog, LogsEveryLineWithTextOneEntryPerSpeakerTurn) {
  LogLines({Command("배경출력(bg)"),
            Line("김지유", "안녕/반가워"),
            Line("김지유", "/또 봐/내일", 색깔::검정, "", true),
            Command("캐릭터출력(루리/0/4/1)"),
            Line("이루리", "하나/둘/셋", 색깔::빨강),
            Line("", "", 색깔::검정, "", true),
            Line("", "선택지가 열리는 줄", 색깔::검정, "선택지출력(CH_1)")});
  ASSERT_EQ(backlog().EntryCount(), 3);
  EXPECT_EQ(NameOf(0), "김지유");
  EXPECT_EQ(SentenceOf(0), "안녕\n반가워\n또 봐\n내일");
  EXPECT_EQ(NameOf(1), "이루리");
  EXPECT_EQ(SentenceOf(1), "하나\n둘셋") << "three segments show two rows, and no colour tags";
  EXPECT_EQ(NameOf(2), "");
  EXPECT_EQ(SentenceOf(2), "선택지가 열리는 줄") << "a line that hands over to a panel is logged all the same";
  EXPECT_EQ(backlog().charName, "");
  EXPECT_EQ(backlog().sentence, "선택지가 열리는 줄");
}

TEST_F(Backlog, AContinuationWithNothingBeforeItStartsAnEntry) {
  LogLines({Line("강한나", "이어지는 말/둘째 줄", 색깔::검정, "", true)});
  ASSERT_EQ(backlog().EntryCount(), 1);
  EXPECT_EQ(NameOf(0), "강한나");
  EXPECT_EQ(SentenceOf(0), "이어지는 말\n둘째 줄");
}

TEST_F(Backlog, OpensOverTheStoryAndScrollsToTheNewestFromFourEntries) {
  AddEntries(3);
  const rt::Vec3 resting = content().position;
  Open();
  EXPECT_FALSE(story().b_readyToClick);
  EXPECT_EQ(content().size, (rt::Vec2{1600, 600}));
  EXPECT_EQ(content().position, resting) << "three entries fit";
  EXPECT_NEAR(panel().alpha, 1, 1e-4);
  EXPECT_NEAR(panel().object().position.x, 0, 1e-3);
  EXPECT_TRUE(backlog().rectBox->object().activeSelf());
  EXPECT_NEAR(backlog().rectBox->color.a, 0.5f, 1e-4);
  Close();

  AddEntries(1);
  ASSERT_EQ(backlog().EntryCount(), 4);
  Open();
  EXPECT_EQ(content().size, (rt::Vec2{1600, 800}));
  EXPECT_EQ(content().position, (rt::Vec3{0, 800 + 745, 0}));
}

TEST_F(Backlog, ClosePressedWhileOpeningIsDroppedAndClosingGivesTheStoryBack) {
  AddEntries(2);
  backlog().OpenLogPanel();
  Step(5);
  backlog().CloseLogPanel();
  StepSeconds(0.6);
  EXPECT_NEAR(panel().alpha, 1, 1e-4) << "the panel finished opening";
  EXPECT_NEAR(panel().object().position.x, 0, 1e-3);
  EXPECT_FALSE(story().b_readyToClick);

  Close();
  EXPECT_TRUE(story().b_readyToClick);
  EXPECT_FALSE(backlog().rectBox->object().activeSelf());
  EXPECT_NEAR(panel().alpha, 0, 1e-4);
  EXPECT_NEAR(panel().object().position.x, -1920, 1e-3);
  EXPECT_TRUE(panel().object().activeSelf()) << "hidden off-screen, never deactivated";
  EXPECT_TRUE(story().WaitsForTap());
}

TEST_F(Backlog, ClosingInAutoModeResumesAutoAdvance) {
  Open();
  settings().touchMode = false;
  backlog().CloseLogPanel();
  StepSeconds(0.5 + 1.2);
  EXPECT_EQ(box(), "하나");
  StepSeconds(0.4);
  EXPECT_EQ(box(), "둘");
}

TEST_F(Backlog, TheDayChangeEmptiesItOneEntryAFrameAndKeepsTheNewDaysLines) {
  AddEntries(5);
  rt::RoutineHandle h = rt::StartRoutine(backlog(), backlog().C_DeleteLogData());
  EXPECT_EQ(backlog().EntryCount(), 4);
  Step();
  EXPECT_EQ(backlog().EntryCount(), 3);
  // The new day's first line arrives while the old day is still being emptied.
  LogLines({Line("최범", "새로운 아침")});
  Step(5);
  EXPECT_TRUE(h.done());
  ASSERT_EQ(backlog().EntryCount(), 1);
  EXPECT_EQ(SentenceOf(0), "새로운 아침");
}

// The list is laid out only when it changes; every frame of an emptying must still show the
// entries that stay packed from the top, the newest ones arriving included.
TEST_F(Backlog, EntriesThatStayMoveUpInTheFrameAnOldOneLeaves) {
  platform.captureDrawList = true;  // the backlog's layout serves the picture: a run that draws none skips it
  AddEntries(6);
  Open();
  rt::StartRoutine(backlog(), backlog().C_DeleteLogData());
  for (int frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    if (frame == 2) LogLines({Line("최범", "새로운 아침")});
    Step();
    int k = 0;
    for (const auto& e : content().children()) {
      if (e->pendingDestroy()) continue;
      EXPECT_FLOAT_EQ(e->position.y, -100.0f - 200.0f * static_cast<float>(k++));
    }
  }
  EXPECT_EQ(backlog().EntryCount(), 1);
}

TEST_F(Backlog, ThePlayerDragsThroughALongDay) {
  platform.captureDrawList = true;  // the backlog's layout serves the picture: a run that draws none skips it
  AddEntries(8);
  Open();
  Step();
  auto visible = [&](std::size_t i) { return entry(i).Get<rt::FadeGroup>()->alpha > 0; };
  EXPECT_TRUE(visible(7));
  EXPECT_TRUE(visible(4));
  EXPECT_FALSE(visible(3));
  EXPECT_FALSE(visible(0));
  for (std::size_t i = 0; i + 1 < 8; ++i)
    EXPECT_NEAR(entry(i).position.y - entry(i + 1).position.y, 200, 1e-3) << "oldest first, downwards";

  auto drag = [&](float fromY, float toY) {
    engine->input().Push({rt::PointerEvent::Kind::Down, {0, fromY}});
    Step();
    engine->input().Push({rt::PointerEvent::Kind::Move, {0, toY}});
    Step();
    engine->input().Push({rt::PointerEvent::Kind::Up, {0, toY}});
    Step();
  };
  drag(300, -700);  // further than the list goes: it stops at its first entry
  EXPECT_TRUE(visible(0));
  EXPECT_TRUE(visible(3));
  EXPECT_FALSE(visible(4));
  EXPECT_FLOAT_EQ(content().position.y, 745 + 760);
  EXPECT_TRUE(panel().object().activeSelf());
  EXPECT_FALSE(story().b_readyToClick) << "a drag on the list is not a tap on the story";

  drag(-300, 100);
  EXPECT_TRUE(visible(2));
  EXPECT_FALSE(visible(0));
  EXPECT_FALSE(visible(7));
}

}  // namespace
