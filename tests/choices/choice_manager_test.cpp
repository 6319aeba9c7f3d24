// The choice panel in the running game scene: opening on its line, the grid, the continue
// choice, one press per opening, the story's wait for the panel, and files that cannot be shown.
#include "runtime/clock.h"
#include "tests/choices/choice_fixture.h"

namespace {

using choice_testing::AdEntry;
using choice_testing::Entry;

// Runs the choice panel inside the real game scene, from the host scenario's command line to the
// branch that follows. Most tests write a choice file, start the host, tap the panel open and
// press buttons, then compare widgets, recorded events and log lines. Tests that loop over
// scene-level cases call Restart first, so that engine, saved data and events start fresh while
// the content files stay.
class ChoicePanel : public choice_testing::ChoiceTest {};

TEST_F(ChoicePanel, OpensOnItsLineWithTheStoryStoppedAndReportsWhatThePlayerSees) {
  WriteChoice("c_open", "어디로 갈까?",
              {Entry("도서관", {"t_a"}, {{"활성화조건_스탯", "지능_30"}}), Entry("옥상", {"t_b"}, {{"확률성선택지인가", true}, {"확률", {50}}}),
               AdEntry("매점", "t_c")});
  Open("c_open");
  EXPECT_FALSE(story().b_readyToClick);
  EXPECT_EQ(box(), "");
  EXPECT_EQ(story().nameBox->Get<rt::FadeGroup>()->alpha, 0);
  EXPECT_EQ(panel().questionText->text, "어디로 갈까?");
  EXPECT_EQ(panel().panel->Get<rt::FadeGroup>()->alpha, 1);
  const auto choice = EventsOf("choice");
  ASSERT_EQ(choice.size(), 1u);
  EXPECT_EQ(choice[0]["file"], "c_open");
  EXPECT_EQ(choice[0]["question"], "어디로 갈까?");
  // The whole array is compared, so an extra or missing key fails as well. The unmet 지능_30
  // disables the first button and turns its condition red, and only the ad entry carries a
  // "reward" key.
  const rt::Json expected = rt::Json::parse(R"([
    {"caption":"도서관","enabled":false,"condition":"<color=red>지능</color>","random":false,"ad":false},
    {"caption":"옥상","enabled":true,"condition":"","random":true,"ad":false},
    {"caption":"매점","enabled":true,"condition":"","random":false,"ad":true,"reward":"광고 보고 받기"}])");
  EXPECT_EQ(choice[0]["buttons"], expected);
  // Child 2 is the mark for a random choice: shown on the second button, hidden on the first.
  EXPECT_TRUE(Buttons()[1]->child(2)->activeSelf());
  EXPECT_FALSE(Buttons()[0]->child(2)->activeSelf());
  EXPECT_EQ(Buttons()[2]->child(0)->Get<rt::Text>()->text, "광고 보고 받기");
  EXPECT_EQ(Buttons()[2]->child(1)->Get<rt::Text>()->text, "매점");
}

TEST_F(ChoicePanel, TheGridSpacingFollowsTheButtonCountUpToFive) {
  // Indexed by button count minus one, so three buttons expect expected[2], which is 75.
  const float expected[] = {100, 100, 75, 30, 10};
  WriteTargets({"t_a"});
  // c_1 need not exist yet: the story is never tapped on to its choice line, and each round opens
  // the panel directly by file name.
  StartHost("c_1");
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    std::vector<rt::Json> entries(static_cast<std::size_t>(n), Entry("버튼", {"t_a"}));
    const std::string file = "c_" + std::to_string(n);
    WriteChoice(file, "몇 개?", entries);
    auto& grid = *panel().frameTransform->Get<rt::GridLayout>();
    // Read before the panel opens. Six buttons lie past the table, and the spacing must then still
    // be the one found here.
    const rt::Vec2 built = grid.spacing;
    ASSERT_TRUE(panel().OpenChoicePanel(file));
    ASSERT_TRUE(StepUntil([&] { return PanelReady(); }, 5));
    EXPECT_EQ(Buttons().size(), static_cast<std::size_t>(n));
    EXPECT_EQ(grid.spacing.x, 0);
    EXPECT_EQ(grid.spacing.y, n <= 5 ? expected[n - 1] : built.y);
    panel().CloseChoicePanel();
    // Closing takes time, so the next round waits until the panel is really shut before opening it
    // again.
    ASSERT_TRUE(StepUntil([&] { return !panel().IsOpen(); }, 5));
  }
}

TEST_F(ChoicePanel, TheContinueChoiceShowsTheTicketsAndOnlyTheyUnlockItsAd) {
  WriteChoice("END_test", "이대로 끝낼까?", {AdEntry("이어하기", "t_continue"), Entry("끝낸다", {"t_over"})});
  WriteChoice("c_ad", "광고?", {AdEntry("광고", "t_continue"), Entry("아니", {"t_over"})});
  // The first two rows set ticket against ad: with no ticket a ready ad stays locked, and with one
  // ticket the button opens even offline with no ad to show. The c_ad rows all hold a ticket, yet
  // only the online one with a loaded ad is enabled.
  const struct {
    const char* file;
    int tickets;
    bool online;
    rt::AdOutcome ads;
    bool adEnabled;
  } cases[] = {
      {"END_test", 0, true, rt::AdOutcome::Reward, false},
      {"END_test", 1, false, rt::AdOutcome::NoFill, true},
      {"c_ad", 1, false, rt::AdOutcome::Reward, false},
      {"c_ad", 1, true, rt::AdOutcome::NoFill, false},
      {"c_ad", 1, true, rt::AdOutcome::Reward, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " tickets " << c.tickets << " online " << c.online);
    Restart();
    rt::SimulatedAds::Instance().outcome = c.ads;
    platform.internetReachable = c.online;
    StartHost(c.file);
    Step(40);  // the ad loads meanwhile, when it can
    // Set after the scene has started, since Restart brings fresh player data, and before the tap,
    // since the panel reads the count as it opens.
    stats().이어하기 = c.tickets;
    OpenOnTap();
    EXPECT_EQ(ButtonAt(0).interactable, c.adEnabled);
    const std::string suffix =
        " <color=#ffb8c6><size=50>메모리얼 티켓 (" + std::to_string(c.tickets) + "/1)</size></color>";
    // A file name containing "END" makes a continue choice, and only its question gets the ticket
    // suffix, such as (0/1) with no ticket.
    const bool continueChoice = std::string(c.file).find("END") != std::string::npos;
    EXPECT_EQ(panel().questionText->text, std::string(continueChoice ? "이대로 끝낼까?" : "광고?") + (continueChoice ? suffix : ""));
    EXPECT_EQ(EventsOf("choice").at(0)["question"], panel().questionText->text);
  }
}

TEST_F(ChoicePanel, TwoQuickPressesOnTwoButtonsStartOnlyTheFirstAndTheStoryWaitsForTheClose) {
  WriteChoice("c_two", "하나만", {Entry("가", {"t_a"}), Entry("나", {"t_b"})});
  WriteTargets({"t_a", "t_b"});
  Open("c_two");
  Press(0);
  Press(1);
  // Calls the handler directly, past the rt::Button, so the choice itself also has to refuse a
  // second press.
  Normal(1).Click();
  double closedAt = -1;
  ASSERT_TRUE(StepUntil([&] {
    // Taken once, on the first step that finds the panel closed; the negative start value marks
    // that this has not happened yet.
    if (closedAt < 0 && !panel().IsOpen()) closedAt = rt::Clock::Instance().gameTime();
    return story().WaitsForTap() && box() == "t_a 시작";
  }));
  // The small tolerance absorbs rounding in the summed frame times.
  EXPECT_GE(rt::Clock::Instance().gameTime() - closedAt, 0.5 - 1e-6) << "the first line waits 0.5 s after the close";
  EXPECT_EQ(EventsOf("branch").size(), 1u);
  for (const auto& s : EventsOf("scenario")) EXPECT_NE(s["name"], "t_b");
  EXPECT_TRUE(Buttons().empty());
  EXPECT_EQ(panel().questionText->text, "");
}

// The five cases cover a missing file, broken JSON, valid JSON with a field of the wrong type, an
// empty button list and a list whose only button is locked. The first three fail on loading, the
// last two for want of a button to press.
TEST_F(ChoicePanel, AChoiceThatCannotBeShownLetsTheStoryGoOnAtTheNextLine) {
  const struct {
    const char* file;
    const char* text;  // "" writes no file
    const char* logged;
  } cases[] = {
      {"c_missing", "", "선택지 파일을 불러올 수 없습니다: Assets/ChoiceData/c_missing.json"},
      {"c_garbage", "{선택지", "선택지 파일을 읽을 수 없습니다: Assets/ChoiceData/c_garbage.json"},
      {"c_types", R"({"questionSting":"?","buttonInfo":[{"선택지":"a","확률":"many"}]})", "선택지 파일을 읽을 수 없습니다: Assets/ChoiceData/c_types.json"},
      {"c_empty", R"({"questionSting":"?","buttonInfo":[]})", "누를 수 있는 선택지가 없어 다음 줄로 넘어갑니다: c_empty"},
      {"c_locked", R"({"questionSting":"?","buttonInfo":[{"선택지":"a","다음시나리오":["t_a"],"활성화조건_스탯":"지능_900"}]})",
       "누를 수 있는 선택지가 없어 다음 줄로 넘어갑니다: c_locked"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Restart();
    if (*c.text) WriteFile(std::string(ChoiceManager::kFolder) + c.file + ".json", c.text);
    StartHost(c.file);
    story().Click();
    ASSERT_TRUE(UntilLine("뒤", 5));
    EXPECT_EQ(story().index, 3);
    EXPECT_FALSE(panel().IsOpen());
    EXPECT_TRUE(Buttons().empty());
    EXPECT_TRUE(log->Contains(c.logged));
  }
}

TEST_F(ChoicePanel, TheHeadlessPlayerPressesByItsPolicyAndAnAdButtonAtMostOncePerOpening) {
  // The ad cannot load, but a ticket unlocks it: a refused press must not be tried again.
  WriteChoice("END_auto", "끝?", {Entry("잠김", {"t_a"}, {{"활성화조건_스탯", "지능_900"}}), AdEntry("광고", "t_c"), Entry("끝", {"t_b"})});
  WriteTargets({"t_a", "t_b", "t_c"});
  rt::SimulatedAds::Instance().outcome = rt::AdOutcome::NoFill;
  auto& autoplay = rt::Autoplay::Instance();
  autoplay.enabled = true;
  autoplay.policy = rt::Autoplay::Policy::Index;
  autoplay.index = 1;
  // Nothing in this test taps or presses, so the hook has to be in place for the player to open
  // the panel and choose by itself.
  engine->inputHook = [&] { autoplay.Act(engine->roots()); };
  StartHost("END_auto");
  ASSERT_TRUE(UntilLine("t_b 시작"));
  std::vector<int> picks;
  for (const auto& p : EventsOf("pick")) picks.push_back(p["index"]);
  // Button 1 is the ad, pressed once and refused because nothing is loaded; the player then moves
  // on to button 2, which ends the choice. Trying the ad again would add another 1.
  EXPECT_EQ(picks, (std::vector<int>{1, 2}));
  EXPECT_TRUE(log->Contains("로딩이 안되었습니다."));
}

}  // namespace
