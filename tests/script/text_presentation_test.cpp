// Typing, the "next" marker, auto advance, taps in both modes, hiding the interface, and the
// transcript of what was shown.
#include "runtime/components.h"
#include "runtime/rich_text.h"
#include "script/on_off_dialogue_box_button.h"
#include "script/setting_panel_manager.h"
#include "stage/sound_manager.h"
#include "tests/script/story_fixture.h"

namespace {

using story_testing::Command;
using story_testing::Line;

// Plays short scenarios through the real game scene and checks what the box, the name, the marker
// and the transcript hold afterwards. A test writes its scenario before it starts the scene, then
// sets the typing speed and, where it matters, auto mode, and steps frames until the story reaches
// the state it wants. Durations come from the game time that the fixture stamps on each captured
// event, so they count stepped frames and not real time. A "line" event arrives when a line has
// finished typing, not when it starts, and the timing checks rest on that.
class TextPresentation : public story_testing::StoryTest {
 protected:
  // The same clock that stamps the captured events, so a difference between the two is a true
  // duration.
  double Now() const { return rt::Clock::Instance().gameTime(); }
  std::vector<double> LineTimes() const {
    std::vector<double> out;
    for (const auto& e : events)
      if (e.json["event"] == "line") out.push_back(e.time);
    return out;
  }
  rt::Image& tail() { return *story().dialogueTail; }
  // Calls the button directly, with no pointer event. A failed assertion here leaves only this
  // helper, and the test goes on after it.
  void Press(const char* button) {
    rt::Object* o = rt::FindObject(button);
    ASSERT_TRUE(o && o->Get<rt::Button>()) << button;
    o->Get<rt::Button>()->Press();
  }
};

// A slash breaks the line. Typed text gets a colour tag around each character, while instant text
// gets one around each segment: "초록 빛" has four tags at 0.5 and one at 0.9.
TEST_F(TextPresentation, ColoursLineBreaksAndInstantSegmentsAsTheBoxHoldsThem) {
  const struct {
    const char* text;
    색깔 colour;
    float speed;
    const char* box;
  } cases[] = {
      {"가/나", 색깔::빨강, 0.1f, "<color=red>가</color>\n<color=red>나</color>"},
      {"가/나", 색깔::빨강, 0.5f, "<color=red>가</color>\n<color=red>나</color>"},
      {"가/나", 색깔::빨강, 0.9f, "<color=red>가</color>\n<color=red>나</color>"},
      {"초록 빛", 색깔::초록, 0.5f,
       "<color=green>초</color><color=green>록</color><color=green> </color><color=green>빛</color>"},
      {"초록 빛", 색깔::초록, 0.9f, "<color=green>초록 빛</color>"},
      {"하나/둘/셋", 색깔::검정, 0.5f, "하나\n둘\n셋"},
      // Instant typing breaks after the first segment only.
      {"하나/둘/셋", 색깔::검정, 0.9f, "하나\n둘셋"},
      {"하나/둘/셋", 색깔::검정, -0.2f, "하나\n둘셋"},
      {"초록/빛/깔", 색깔::초록, 1.0f, "<color=green>초록</color>\n<color=green>빛</color><color=green>깔</color>"},
      {"안 보임", static_cast<색깔>(5), 0.5f, ""},
  };
  // The opening line gives the story a place to wait, so that each case can set its speed before
  // the tap that starts its own line.
  std::vector<단위> lines = {Line("", "시작")};
  for (const auto& c : cases) lines.push_back(Line("", c.text, c.colour));
  WriteScenario("t_colours", lines);
  PlayFromSceneStart("t_colours");
  ASSERT_TRUE(UntilWaiting());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.speed));
    settings().textSpeed = c.speed;
    story().Click();
    // Every step of the typing leaves the markup whole: no tag ever shows as text.
    ASSERT_TRUE(StepUntil([&] {
      EXPECT_EQ(rt::PlainText(box()).find('<'), std::string::npos) << box();
      return story().WaitsForTap();
    }, 5));
    EXPECT_EQ(box(), c.box);
    // The transcript carries the markup too, exactly as the box holds it.
    EXPECT_EQ(EventsOf("line").back()["text"], c.box);
  }
  // The unknown colour still ends its typing like any line: the marker comes.
  StepSeconds(0.6);
  // 0.6 seconds is just past the marker's half-second delay.
  EXPECT_TRUE(tail().enabled);
}

TEST_F(TextPresentation, TypingTakesItsDelayPerCharacter) {
  const struct {
    float speed;
    double seconds;
  } cases[] = {{0.0f, 0.20}, {0.24f, 0.20}, {0.25f, 0.10}, {0.74f, 0.10}, {0.75f, 0.0}};
  std::vector<단위> lines = {Line("", "시작")};
  for (std::size_t i = 0; i < std::size(cases); ++i) lines.push_back(Line("", "가나다라"));
  WriteScenario("t_speed", lines);
  PlayFromSceneStart("t_speed");
  ASSERT_TRUE(UntilWaiting());
  // Frames short enough that every delay is a whole number of them.
  constexpr double kFine = 1.0 / 400;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    settings().textSpeed = c.speed;
    // Read before the tap with no frame between, so the typing is measured from the tap itself.
    const double tapped = Now();
    story().Click();
    ASSERT_TRUE(StepUntil([&] { return story().WaitsForTap(); }, 2, kFine));
    EXPECT_NEAR(LineTimes().back() - tapped, c.seconds, 1e-6);
  }
}

// The second line is marked as continued: the box keeps the first text and adds to it, while the
// name changes to the new speaker.
TEST_F(TextPresentation, AContinuationLineAppendsWithoutASeparator) {
  WriteScenario("t_cont", {Line("최범", "올해가 마지막이다."), Line("김지유", "같이 가!", 색깔::빨강, "", true)});
  PlayFromSceneStart("t_cont");
  settings().textSpeed = 0.9f;
  TapThrough();
  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(box(), "올해가 마지막이다.<color=red>같이 가!</color>");
  EXPECT_EQ(nameText(), "김지유");
}

TEST_F(TextPresentation, TheNextMarkerBlinksAfterHalfASecondUntilTheNextLine) {
  WriteScenario("t_tail", {Line("", "하나"), Line("", "둘")});
  PlayFromSceneStart("t_tail");
  settings().textSpeed = 0.9f;
  ASSERT_TRUE(StepUntil([&] { return !LineTimes().empty(); }));
  const double typed = LineTimes().back();
  // The result is not asserted. If the marker never came, the wait would end about two seconds on
  // and the next check would fail.
  StepUntil([&] { return tail().enabled; }, 2);
  EXPECT_NEAR(Now() - typed, 0.5, 0.02);
  // Up to 0.9 over 0.75 seconds, then down again.
  StepSeconds(0.74);
  // 0.74 of the 0.75 second climb gives about 0.89.
  EXPECT_GT(tail().color.a, 0.85f);
  StepSeconds(0.375);
  // 0.375 seconds more is about half of the way down, so half of 0.9 is left.
  EXPECT_NEAR(tail().color.a, 0.45f, 0.05f);
  EXPECT_EQ(tail().color.r, 1);
  story().Click();
  Step();
  EXPECT_FALSE(tail().enabled);
}

TEST_F(TextPresentation, AutoModeAdvancesOnePointFourSecondsAfterTheLineSettles) {
  WriteScenario("t_auto", {Line("", "하나"), Line("", "둘"), Line("", "셋")});
  PlayFromSceneStart("t_auto");
  settings().textSpeed = 0.9f;
  // Auto mode is touch mode turned off. Nothing taps in this test, so the second line can only
  // come by itself.
  settings().touchMode = false;
  ASSERT_TRUE(StepUntil([&] { return LineTimes().size() >= 2; }, 5));
  const auto t = LineTimes();
  // Typing is instant: 0.25 s for the interpreter to settle, then the 1.4 s pause.
  EXPECT_NEAR(t[1] - t[0], 0.25 + 1.4, 0.04);
}

TEST_F(TextPresentation, AutoModeWaitsForTheVoiceToEndBeforeItCounts) {
  WriteScenario("t_voice", {Line("김지유", "들려?"), Line("", "다음")});
  PlayFromSceneStart("t_voice");
  settings().textSpeed = 0.9f;
  settings().touchMode = false;
  ASSERT_TRUE(StepUntil([&] { return !LineTimes().empty(); }, 5));
  auto& sound = SoundManager::GetInstance();
  // Set by hand in place of a playing voice. The three seconds that follow are well over the 1.65
  // in which the line would otherwise advance.
  sound.b_talking = true;
  StepSeconds(3);
  EXPECT_EQ(LineTimes().size(), 1u);
  sound.b_talking = false;
  const double voiceEnded = Now();
  ASSERT_TRUE(StepUntil([&] { return LineTimes().size() >= 2; }, 5));
  // Only the 1.4 second pause is left, because the 0.25 for settling went by while the voice was
  // on.
  EXPECT_NEAR(LineTimes()[1] - voiceEnded, 1.4, 0.04);
}

TEST_F(TextPresentation, ATapInAutoModeSwitchesToTouchModeWithoutAdvancing) {
  WriteScenario("t_auto_tap", {Line("", "하나"), Line("", "둘")});
  PlayFromSceneStart("t_auto_tap");
  settings().textSpeed = 0.9f;
  settings().touchMode = false;
  ASSERT_TRUE(StepUntil([&] { return story().b_readyToClick && !LineTimes().empty(); }, 5));
  StepSeconds(0.5);  // the auto routine is counting
  story().Click();
  EXPECT_TRUE(log->Contains("오토모드에서 클릭을 함"));
  EXPECT_TRUE(settings().touchMode);
  auto& panel = SettingPanelManager::GetInstance();
  EXPECT_EQ(panel.touchBtn->color, panel.touchSprite[1].color);
  // Longer than the whole pause, so an advance still pending from auto mode would show up as a
  // second line.
  StepSeconds(3);
  EXPECT_EQ(LineTimes().size(), 1u);
  EXPECT_EQ(box(), "하나");
  EXPECT_TRUE(tail().enabled);  // the marker took over
  story().Click();
  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(box(), "둘");
}

TEST_F(TextPresentation, HidingTwiceAndShowingOnceLeavesTheInterfaceShownAndTheStoryReady) {
  WriteScenario("t_hide", {Line("", "하나"), Line("", "둘")});
  PlayFromSceneStart("t_hide");
  settings().textSpeed = 0.9f;
  ASSERT_TRUE(UntilWaiting());
  auto& onOff = OnOffDialogueBoxButton::GetInstance();
  // Two hides in a row with no show between them. The state must stay hidden after the second and
  // not flip back.
  Press("HideButton");
  onOff.OnClick_X_Button();
  EXPECT_FALSE(onOff.b_on);
  for (auto* g : {onOff.upperUI.get(), onOff.dialogueBox.get(), onOff.sideUI.get()}) EXPECT_EQ(g->alpha, 0);
  EXPECT_TRUE(onOff.returnButton->activeSelf());
  EXPECT_FALSE(story().WaitsForTap());
  // A tap while the interface is hidden must be ignored, not kept for later: the box is unchanged
  // 30 frames on.
  story().Click();
  Step(30);
  EXPECT_EQ(box(), "하나");

  Press("ReturnButton");
  EXPECT_TRUE(onOff.b_on);
  for (auto* g : {onOff.upperUI.get(), onOff.dialogueBox.get(), onOff.sideUI.get()}) EXPECT_EQ(g->alpha, 1);
  EXPECT_FALSE(onOff.returnButton->activeSelf());
  // One show is enough to make the story ready again; the hides are not counted.
  EXPECT_TRUE(story().b_readyToClick);
  Press("DialogueTouchArea");
  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(box(), "둘");
}

TEST_F(TextPresentation, ShowingTheInterfaceAgainMidLineNeitherRestartsNorSkipsALine) {
  WriteScenario("t_mid", {Line("", "시작"), Line("", "가나다라마바사아자차"), Line("", "다음"), Line("", "끝")});
  PlayFromSceneStart("t_mid");
  ASSERT_TRUE(UntilWaiting());
  settings().textSpeed = 0.1f;  // 0.5 seconds of typing
  story().Click();
  StepSeconds(0.1);
  Press("HideButton");
  Press("ReturnButton");
  EXPECT_TRUE(story().b_readyToClick);  // handed back while the line is still being typed
  // This tap lands while the line is still being typed, although the story already reports itself
  // ready. It must not move on to the next line.
  story().Click();
  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(box(), "가나다라마바사아자차");
  EXPECT_EQ(story().index, 2);
  story().Click();
  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"시작", "가나다라마바사아자차", "다음"}));
}

TEST_F(TextPresentation, TheTranscriptReportsScenariosLinesAndCommandsWithTheirArguments) {
  // Three forms of command: with arguments, with empty brackets and without brackets. Only the
  // first has text to show.
  WriteScenario("t_report", {Command("모르는명령(지유/0/4/3)", "말"), Command("없는명령()"), Command("쉰다스크립트출력")});
  PlayFromSceneStart("t_report");
  settings().textSpeed = 0.9f;
  TapThrough();
  Step(5);
  ASSERT_FALSE(EventsOf("scenario").empty());
  EXPECT_EQ(EventsOf("scenario").front()["name"], "t_report");
  const auto commands = EventsOf("command");
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0]["scenario"], "t_report");
  EXPECT_EQ(commands[0]["index"], 0);
  EXPECT_EQ(commands[0]["word"], "모르는명령");
  EXPECT_EQ(commands[0]["args"], (rt::Json{"지유", "0", "4", "3"}));
  // Empty brackets give one empty argument, while a command without brackets gives an empty list.
  EXPECT_EQ(commands[1]["args"], (rt::Json{""}));
  EXPECT_EQ(commands[2]["word"], "쉰다스크립트출력");
  EXPECT_EQ(commands[2]["args"], rt::Json::array());
  const auto lines = EventsOf("line");
  ASSERT_EQ(lines.size(), 1u);
  // Compares the whole record, so an added or missing field fails as well. The line shares index 0
  // with the command of its unit.
  EXPECT_EQ(lines[0], (rt::Json{{"event", "line"}, {"scenario", "t_report"}, {"index", 0}, {"speaker", ""}, {"text", "말"}}));
}

}  // namespace
