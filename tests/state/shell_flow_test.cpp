// The scenes around the story on the real layouts: the logo's timing with each jingle, the
// title's button, the loading scene, the two windows and the back key.
#include <set>

#include "state/data_manager.h"
#include "state/day_manager.h"
#include "state/logo_controller.h"
#include "state/on_click_start_button.h"
#include "state/pop_up_exit.h"
#include "tests/script/story_fixture.h"

namespace {

using story_testing::Line;

// Adds the window, back-key and scene shortcuts to the story fixture, whose recorded events let
// the tests check how often something happened and not just the final state.
class ShellFlow : public story_testing::StoryTest {
 protected:
  int SceneIndex() { return engine->activeScene()->buildIndex(); }
  // Looked up again on each call, since a scene load can replace the object. A scene that has the
  // windows must be loaded first, because the result is dereferenced unchecked.
  PopUpExit& windows() { return *PopUpExit::Find(); }
  // Keeps the order of the events: {true, false} is one opening and one closing, while a window
  // opened twice would show as {true, true}.
  std::vector<bool> PopUpOpens(const char* window) {
    std::vector<bool> out;
    for (const auto& e : EventsOf("popup"))
      if (e["window"] == window) out.push_back(e["open"].get<bool>());
    return out;
  }
  void PressBack() { engine->input().PushBackKey(); }
};

TEST_F(ShellFlow, TheLogoTakesItsFadesAndHoldsAndTheFirstJingleItsLeadIn) {
  std::set<int> seen;
  // The jingle is drawn at random, so seeds are tried until all three have come up, with 40 as the
  // limit.
  for (int seed = 0; seed < 40 && seen.size() < 3; ++seed) {
    rt::Random::Instance().Seed(static_cast<std::uint64_t>(seed));
    LoadScene(rt::kSceneLogo);
    const double start = rt::Clock::Instance().gameTime();
    int drawn = -1;
    ASSERT_TRUE(StepUntil([&] {
      // Remembers the jingle on every check, because the controller can no longer be found once
      // the title has replaced the logo scene.
      if (auto* logo = rt::FindInstance<LogoController>()) drawn = logo->jingle;
      return SceneIndex() == rt::kSceneTitle;
    }, 8));
    const double took = rt::Clock::Instance().gameTime() - start;
    // 0.35 + 0.65 + 1 + 0.65 + 0.65 + 1 + 0.65, and 0.3 more before the logo with the first
    // jingle; each fade ends a frame or two after its duration.
    const double expected = 4.95 + (drawn == 0 ? 0.3 : 0);
    EXPECT_GE(took, expected) << "jingle " << drawn;
    EXPECT_LT(took, expected + 0.15) << "jingle " << drawn;
    seen.insert(drawn);
  }
  // Fails if the 40 seeds missed a jingle, and also if a run ended with no controller seen, which
  // would leave -1 in the set.
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST_F(ShellFlow, TheTitlesButtonReadsStartUntilTheResumePointLeavesTheFirstLine) {
  struct Case {
    const char* scenario;  // nullptr: the key is absent, as after a game over
    int index;
    bool continues;
  } cases[] = {{nullptr, -1, false}, {"ETC_Start", 0, false}, {"ETC_Start", 3, true}, {"JY_ep1", 0, true}};
  for (const Case& c : cases) {
    auto& prefs = engine->prefs();
    // Both keys are removed first so that a row does not inherit them from the one before; an
    // index of -1 then leaves the key absent.
    prefs.DeleteKey("Scenario");
    prefs.DeleteKey("Index");
    if (c.scenario) prefs.SetString("Scenario", c.scenario);
    if (c.index >= 0) prefs.SetInt("Index", c.index);
    // Cleared before the load, so the single title event expected below belongs to this row.
    events.clear();
    LoadScene(rt::kSceneTitle);
    Step();
    auto* button = rt::FindInstance<OnClickStartButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->showsContinue(), c.continues) << (c.scenario ? c.scenario : "none") << " " << c.index;
    const auto reported = EventsOf("title");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0]["button"], c.continues ? "continue" : "start");
    EXPECT_EQ(button->buttonImage->color, c.continues ? button->continueSprite.color : button->startSprite.color);
  }
}

TEST_F(ShellFlow, TheButtonFadesTheMusicAndGoesThroughTheLoadingSceneToTheGame) {
  WriteScenario("ETC_Start", {Line("", "첫 줄")});
  LoadScene(rt::kSceneTitle);
  auto* button = rt::FindInstance<OnClickStartButton>();
  button->Click();
  button->Click();  // a second press while the title is leaving changes nothing
  ASSERT_TRUE(StepUntil([&] { return SceneIndex() == rt::kSceneLoading; }, 2));
  const double loadingAt = rt::Clock::Instance().gameTime();
  ASSERT_TRUE(StepUntil([&] { return SceneIndex() == rt::kSceneGame; }, 5));
  // The clock is read on the first check that finds the loading scene, so this measures that scene
  // alone: it must stay for at least two seconds.
  EXPECT_GE(rt::Clock::Instance().gameTime() - loadingAt, 2.0);
  std::vector<std::string> scenes;
  for (const auto& e : EventsOf("scene")) scenes.push_back(e["name"]);
  // A second press that counted would show up here as an extra scene.
  EXPECT_EQ(scenes, (std::vector<std::string>{"title", "loading", "game"}));
  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(box(), "첫 줄");
}

TEST_F(ShellFlow, BackTwiceQuicklyOpensTheExitWindowOnceAndCancelClosesIt) {
  LoadScene(rt::kSceneTitle);
  Step();
  PressBack();
  // Five frames are about 0.08 seconds, so the second press falls while the window is still
  // opening.
  Step(5);
  PressBack();
  Step();
  EXPECT_TRUE(windows().b_open);
  // 0.6 seconds is 36 frames, enough for a fade to end: after such a wait the window is expected
  // to be interactable, or inactive once closed.
  StepSeconds(0.6);
  PressBack();  // the window is open: nothing more
  StepSeconds(0.6);
  EXPECT_EQ(PopUpOpens("exit"), (std::vector<bool>{true}));
  EXPECT_TRUE(windows().popUpWindowExit->interactable);
  windows().OnClickCancel();
  StepSeconds(0.6);
  EXPECT_EQ(PopUpOpens("exit"), (std::vector<bool>{true, false}));
  EXPECT_FALSE(windows().b_open);
  EXPECT_FALSE(windows().popUpWindowExit->object().activeSelf());
  // Opening again shows that the guard against double presses is released by the close.
  PressBack();
  StepSeconds(0.6);
  EXPECT_EQ(PopUpOpens("exit"), (std::vector<bool>{true, false, true}));
}

// The late request is dropped, not queued: nothing opens once the fade is over, and the busy flag
// is cleared so it cannot linger.
TEST_F(ShellFlow, AnOpenDuringACloseIsDroppedAndLeavesTheWindowsShut) {
  LoadScene(rt::kSceneTitle);
  windows().OpenPopWindow();
  StepSeconds(0.6);
  windows().OnClickCancel();
  Step(3);
  windows().OpenPopTitleWindow();  // while the exit window is still fading out
  StepSeconds(0.6);
  EXPECT_FALSE(windows().b_open);
  EXPECT_FALSE(windows().popUpWindowTitle->object().activeSelf());
  EXPECT_FALSE(windows().b_popUpBusy);
}

TEST_F(ShellFlow, InTheGameBackWaitsForTheStoryAsATapDoes) {
  WriteScenario("t_back", {Line("", "아주 길고 긴 문장이 한 글자씩 천천히 찍히는 동안에는 뒤로 가기가 먹히지 않는다."),
                           Line("", "둘째 줄")});
  PlayFromSceneStart("t_back");
  ASSERT_TRUE(UntilWaiting());
  story().Click();
  Step(2);
  // Makes sure the press below really lands during typing; if the line were already finished, the
  // test would prove nothing.
  ASSERT_FALSE(story().b_readyToClick);  // the line is being typed
  PressBack();
  StepSeconds(0.6);
  EXPECT_FALSE(windows().b_open);
  ASSERT_TRUE(UntilWaiting());
  PressBack();
  StepSeconds(0.6);
  EXPECT_TRUE(windows().b_open);
  // One opening in total: the press made during typing was not kept and replayed when the line
  // ended.
  EXPECT_EQ(PopUpOpens("exit"), (std::vector<bool>{true}));
}

TEST_F(ShellFlow, BackToTitleSavesTheRunsRecordsAndTheDayButOnlyFromTheGame) {
  LoadScene(rt::kSceneTitle);
  Step();
  // Called directly, without the window, to show that the handler itself checks which scene it is
  // in.
  windows().OnClickTitleOkay();
  Step(2);
  EXPECT_EQ(SceneIndex(), rt::kSceneTitle);
  EXPECT_EQ(EventsOf("scene").size(), 1u);  // the title was not loaded again

  WriteScenario("t_day", {Line("", "하루")});
  PlayFromSceneStart("t_day");
  ASSERT_TRUE(UntilWaiting());
  // Day, album and stat are changed in memory only, so they can reach the preferences and files
  // only through the save that the button makes.
  DayManager::GetInstance().day = 77;
  DataManager& data = DataManager::GetInstance();
  data.albumData.albumSlot[3] = true;
  data.playerData.지능 = 123;
  // Taken before the button is pressed, so that the file can be compared byte for byte afterwards.
  const std::string resume = rt::Files::ReadText(dataDir / "Data" / "AutoData.json").value_or("");
  windows().OpenPopTitleWindow();
  StepSeconds(0.6);
  windows().OnClickTitleOkay();
  Step(2);
  EXPECT_EQ(SceneIndex(), rt::kSceneTitle);
  EXPECT_EQ(engine->prefs().GetInt("Day", 0), 77);
  AlbumData album;
  ASSERT_TRUE(rt::ParseRecord(rt::Files::ReadText(dataDir / "Data" / "AlbumData.json").value_or(""), album));
  EXPECT_TRUE(album.albumSlot[3]);
  PlayerData player;
  ASSERT_TRUE(rt::ParseRecord(rt::Files::ReadText(dataDir / "Data" / "PlayerData.json").value_or(""), player));
  EXPECT_EQ(player.지능, 123);
  // The resume snapshot is left as last saved.
  EXPECT_EQ(rt::Files::ReadText(dataDir / "Data" / "AutoData.json").value_or(""), resume);
}

}  // namespace
