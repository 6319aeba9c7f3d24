// Ad-backed choices and the choice slot of the ad glue: each outcome of the video, the press
// held while it plays, and the glue that outlives the scene.
#include "tests/choices/choice_fixture.h"

namespace {

using choice_testing::AdEntry;
using choice_testing::Entry;

// Plays ad-backed choices through the real panel against simulated ads whose outcome each test
// picks. OpenWithAd writes the content, waits for the choice ad and opens the panel, leaving the
// ad option as button 0 and the plain one as button 1. The tests then press buttons, step the
// engine and judge by the recorded events, the panel's state and the log.
class AdChoice : public choice_testing::ChoiceTest {
 protected:
  // A panel with the ad-backed choice first and a normal one second, its ad loaded.
  void OpenWithAd(rt::AdOutcome outcome) {
    WriteChoice("c_ad", "광고?", {AdEntry("광고 보고 간다", "t_reward"), Entry("그냥 간다", {"t_plain"})});
    WriteTargets({"t_reward", "t_plain"});
    // Set before the scene starts, because the outcome also decides whether an ad loads at all, as
    // NoFill shows.
    rt::SimulatedAds::Instance().outcome = outcome;
    StartHost("c_ad");
    // Without a ticket the ad button is enabled only if its ad is there when the panel opens, so
    // the load has to finish before the tap.
    ASSERT_TRUE(StepUntil([] { return RewardedAdManager::FindInstance() && RewardedAdManager::FindInstance()->ChoiceAdLoaded(); }, 3));
    OpenOnTap();
  }
  std::vector<std::string> Outcomes() const {
    std::vector<std::string> out;
    for (const auto& e : EventsOf("ad")) {
      EXPECT_EQ(e["slot"], "choice");
      out.push_back(e["outcome"]);
    }
    return out;
  }
  // Adds each comparison as 0 or 1, so a scenario started twice gives 2 and fails the exactly-once
  // checks.
  int Started(const std::string& name) const {
    int n = 0;
    for (const auto& s : EventsOf("scenario")) n += s["name"] == name;
    return n;
  }
};

TEST_F(AdChoice, AWatchedVideoClosesThePanelAndStartsTheStoredScenarioExactlyOnce) {
  OpenWithAd(rt::AdOutcome::Reward);
  Press(0);
  EXPECT_TRUE(log->Contains("로딩이 되었습니다"));
  EXPECT_FALSE(ButtonAt(0).interactable);
  EXPECT_EQ(panel().adsNextScenario, "t_reward");
  Press(1);  // while the video plays
  ASSERT_TRUE(UntilLine("t_reward 시작"));
  EXPECT_EQ(Outcomes(), (std::vector<std::string>{"opening", "reward", "closed"}));
  EXPECT_TRUE(log->Contains("HandleRewardedAdOpening event received"));
  EXPECT_EQ(Started("t_reward"), 1);
  EXPECT_EQ(Started("t_plain"), 0);
  EXPECT_EQ(panel().adsNextScenario, "");
  EXPECT_FALSE(panel().IsOpen());
  EXPECT_FALSE(panel().b_Clicked);
  EXPECT_TRUE(RewardedAdManager::GetInstance().b_complete);
  // A stray second reward starts nothing.
  RewardedAdManager::GetInstance().HandleUserEarnedReward();
  // Gives a wrongly started scenario time to show up in the events before the count is taken
  // again.
  Step(60);
  EXPECT_EQ(Started("t_reward"), 1);
}

TEST_F(AdChoice, AVideoThatIsSkippedOrFailsLeavesThePanelOpenWithTheOtherButtonsFree) {
  const struct {
    rt::AdOutcome outcome;
    std::vector<std::string> outcomes;
  } cases[] = {
      {rt::AdOutcome::Skip, {"opening", "closed"}},
      {rt::AdOutcome::FailToShow, {"failed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcomes.back());
    // Clears the recorded events too; otherwise the Skip case's "opening" and "closed" would still
    // be in the list when FailToShow expects only "failed".
    Restart();
    OpenWithAd(c.outcome);
    Press(0);
    EXPECT_TRUE(panel().b_Clicked);
    Step(10);
    EXPECT_EQ(Outcomes(), c.outcomes);
    EXPECT_TRUE(panel().IsOpen());
    // The press set this flag and the end of the video clears it; while it stayed set, button 1
    // could not start its scenario.
    EXPECT_FALSE(panel().b_Clicked);
    EXPECT_EQ(Started("t_reward"), 0);
    EXPECT_TRUE(ButtonAt(1).Pressable());
    Press(1);
    EXPECT_TRUE(UntilLine("t_plain 시작"));
  }
}

TEST_F(AdChoice, APressWhileNoAdIsLoadedOnlyLogsAndFreesThePanel) {
  // In a continue choice a ticket unlocks the button whether or not an ad is there.
  WriteChoice("END_c", "끝?", {AdEntry("이어하기", "t_reward"), Entry("끝", {"t_plain"})});
  WriteTargets({"t_reward", "t_plain"});
  rt::SimulatedAds::Instance().outcome = rt::AdOutcome::NoFill;
  Open("END_c");
  ASSERT_TRUE(ButtonAt(0).interactable);
  Press(0);
  EXPECT_TRUE(log->Contains("로딩이 안되었습니다."));
  EXPECT_FALSE(panel().b_Clicked);
  EXPECT_EQ(panel().adsNextScenario, "");
  EXPECT_TRUE(Outcomes().empty());
  Press(1);
  EXPECT_TRUE(UntilLine("t_plain 시작"));
}

TEST_F(AdChoice, TheGlueOutlivesTheSceneAndAPressHeldAcrossASceneChangeLetsGoOfNothing) {
  OpenWithAd(rt::AdOutcome::Reward);
  RewardedAdManager* glue = RewardedAdManager::FindInstance();
  ASSERT_TRUE(glue);
  Press(0);
  engine->LoadScene(rt::kSceneGame);
  Step(5);
  EXPECT_EQ(RewardedAdManager::FindInstance(), glue) << "the new scene's copy removed itself";
  // Hanging under the persistent scene's root is what keeps the glue alive when LoadScene replaces
  // the game scene, so the pointer taken earlier still holds.
  EXPECT_EQ(glue->object().parent(), &engine->persistentScene().root());
  Step(60);
  EXPECT_TRUE(glue->ChoiceAdLoaded()) << "a fresh ad after the video closed";
}

}  // namespace
