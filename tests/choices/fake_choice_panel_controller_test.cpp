// The fake exam choice: it opens on its line, holds the story until it is tapped, and lets the
// script go on at the next line.
#include "choices/fake_choice_panel_controller.h"
#include "tests/script/story_fixture.h"

namespace {

using story_testing::Command;
using story_testing::Line;

class FakeChoice : public story_testing::StoryTest {
 protected:
  void Play() {
    WriteScenario("t_exam", {Line("", "시험지가 배부되었다."), Command("수능선택지출력()"), Line("", "시험이 끝났다.")});
    PlayFromSceneStart("t_exam");
    settings().textSpeed = 0.9f;
    ASSERT_TRUE(UntilWaiting());
  }
  rt::FadeGroup& sheet() { return *FakeChoicePanelController::Find()->fakeChoicePanel; }
};

TEST_F(FakeChoice, WaitsForItsTapAndThenTheScriptGoesOnAtTheNextLine) {
  Play();
  story().Click();
  Step();
  ASSERT_TRUE(sheet().object().activeSelf());
  EXPECT_FALSE(story().b_readyToClick);
  sheet().object().Get<rt::Button>()->Press();  // during the fade-in: not yet
  StepSeconds(1.3);
  ASSERT_TRUE(sheet().interactable);
  StepSeconds(5);
  EXPECT_TRUE(sheet().object().activeSelf()) << "the story stands still until the sheet is marked";
  EXPECT_FALSE(story().WaitsForTap());

  sheet().object().Get<rt::Button>()->Press();
  FakeChoicePanelController::Find()->OnClick();  // a second tap while it closes
  StepSeconds(2.2);
  EXPECT_TRUE(sheet().object().activeSelf()) << "1.25 s of fade and 1 s of rest";
  ASSERT_TRUE(StepUntil([&] { return story().WaitsForTap(); }, 2));
  EXPECT_FALSE(sheet().object().activeSelf());
  EXPECT_EQ(box(), "시험이 끝났다.");
  EXPECT_EQ(story().index, 3);
}

TEST_F(FakeChoice, InAutoModeTheMarkedSheetKeepsAutoModeAndTheNextLinePlays) {
  Play();
  settings().touchMode = false;
  story().StartClick();
  ASSERT_TRUE(StepUntil([&] { return sheet().interactable; }, 3));
  sheet().object().Get<rt::Button>()->Press();
  ASSERT_TRUE(StepUntil([&] { return ShownTexts().back() == "시험이 끝났다."; }, 5));
  EXPECT_FALSE(settings().touchMode);
}

}  // namespace
