// The rewarded-ad glue as a player meets it: the stand-in video card of the window, which pays
// only when watched to its end; the reroll glue that outlives the scene; the next day's reload
// of a slot that is not loaded.
#include "runtime/ads.h"
#include "tests/choices/gatcha_fixture.h"
#include "tests/choices/part_time_fixture.h"

namespace {

using gatcha_testing::GatchaTest;
using part_time_testing::PartTimeTest;
using story_testing::Line;

// Searches depth first and compares the whole text, so a countdown must match exactly. Inactive
// objects are searched too.
bool HasText(const rt::Object& o, const std::string& text) {
  if (const auto* t = o.Get<rt::Text>(); t && t->text == text) return true;
  for (const auto& c : o.children())
    if (HasText(*c, text)) return true;
  return false;
}

// An inactive object hides its whole subtree, as it does for the player. Returns the first match
// in child order, or null, so it can be polled while a panel is still on its way.
rt::Button* PressableWithRole(rt::Object& o, const std::string& role) {
  if (!o.activeSelf()) return nullptr;
  if (auto* b = o.Get<rt::Button>(); b && b->autoplayRole() == role && b->Pressable()) return b;
  for (const auto& c : o.children())
    if (rt::Button* b = PressableWithRole(*c, role)) return b;
  return nullptr;
}

// Takes the first button found depth first, without looking at its role. That suits the ad card,
// where this button is the one that closes it; null means the tree has no button.
rt::Button* CloseButton(rt::Object& o) {
  if (auto* b = o.Get<rt::Button>()) return b;
  for (const auto& c : o.children())
    if (rt::Button* b = CloseButton(*c)) return b;
  return nullptr;
}

class StandInReroll : public GatchaTest {
 protected:
  rt::Object* Face() { return rt::SimulatedAds::Instance().face(); }
  // Readiness comes first, because the press counts only once an ad is loaded. The card then has
  // one second to appear, and Face() is null until it does.
  void StartVideo() {
    ASSERT_TRUE(UntilRerollAdReady());
    ASSERT_TRUE(rerollButton().Pressable());
    rerollButton().Press();
    ASSERT_TRUE(StepUntil([&] { return Face() != nullptr; }, 1));
  }
};

TEST_F(StandInReroll, TheCardIsALabelledTestAdOverEverythingAndClosingItEarlyIsASkip) {
  rt::SimulatedAds::Instance().showFace = true;
  WritePlainPool("p", {"a1", "a2", "a3"});
  OpenOnHost("p");
  ASSERT_TRUE(UntilResults());
  StartVideo();
  rt::Object* face = Face();
  // The card hangs under the persistent root as its last child, so it belongs to no ordinary scene
  // and is drawn over the others.
  EXPECT_EQ(face->parent(), &engine->persistentScene().root());
  EXPECT_EQ(face->SiblingIndex(), static_cast<int>(engine->persistentScene().root().childCount()) - 1) << "drawn last";
  EXPECT_TRUE(face->Get<rt::Image>()->raycastTarget) << "nothing under it takes a tap";
  EXPECT_TRUE(HasText(*face, "테스트 광고"));
  EXPECT_TRUE(HasText(*face, "보상까지 5초"));
  StepSeconds(2.5);
  // The countdown rounds up: after 2.5 of 5 seconds, 2.5 remain and the card reads 3.
  EXPECT_TRUE(HasText(*face, "보상까지 3초"));
  CloseButton(*face)->Press();
  Step(3);
  EXPECT_EQ(Face(), nullptr);
  EXPECT_EQ(EventsOf("ad").back()["outcome"], "skipped");
  // The one event is the first draw, so a skipped ad has added no reroll.
  EXPECT_EQ(EventsOf("gacha").size(), 1u);

  // Watched to the end, the same card pays with exactly one reroll.
  StartVideo();
  // Just past the five seconds, so the reward text has replaced the countdown.
  StepSeconds(5.2);
  ASSERT_TRUE(Face());
  EXPECT_TRUE(HasText(*Face(), "보상이 지급되었습니다"));
  EXPECT_TRUE(EventsOf("gacha").size() == 1u) << "the reroll waits for the card to close";
  CloseButton(*Face())->Press();
  ASSERT_TRUE(UntilResults(2));
  EXPECT_EQ(EventsOf("ad").back()["outcome"], "finished");
  EXPECT_EQ(EventsOf("gacha").back()["reroll"], true);
  EXPECT_EQ(EventsOf("gacha").size(), 2u);
}

// The pointer is taken before the game scene is loaded a second time, so finding the same one
// later proves that the first object survived and was not rebuilt.
TEST_F(StandInReroll, TheRerollGlueOutlivesTheSceneAndAScenesOwnCopyRemovesItself) {
  WriteScenario("t_host", {Line("", "시작")});
  PlayFromSceneStart("t_host");
  ASSERT_TRUE(UntilRerollAdReady());
  RerollAdManager* glue = RerollAdManager::FindInstance();
  engine->LoadScene(rt::kSceneGame);
  // Unlike the immediate load in the fixture, this load is only requested; the frames let it
  // happen and let the new scene's copy remove itself.
  Step(5);
  EXPECT_EQ(RerollAdManager::FindInstance(), glue);
  EXPECT_EQ(glue->object().parent(), &engine->persistentScene().root());
  EXPECT_TRUE(glue->IsLoaded());
  int copies = 0;
  // Adds 1 for each child of the persistent root that carries the manager; two would mean that
  // both copies stayed.
  for (const auto& o : engine->persistentScene().root().children()) copies += o->Get<RerollAdManager>() != nullptr;
  EXPECT_EQ(copies, 1);
}

class StandInPartTime : public PartTimeTest {};

TEST_F(StandInPartTime, ThePartTimeCardPaysOnlyWhenWatchedToItsEnd) {
  rt::SimulatedAds::Instance().showFace = true;
  WriteJobs({part_time_testing::Job("일0", {"PT_A_Intro1"}), part_time_testing::Job("일1", {"PT_B_Intro1"}),
             part_time_testing::Job("일2", {"PT_C_Intro1"}), part_time_testing::Job("일3", {"PT_D_Intro1"})});
  StartBoardHost();
  ASSERT_TRUE(UntilAdLoaded());
  story().Click();
  ASSERT_TRUE(UntilBoard());
  AdButton()->Press();
  ASSERT_TRUE(StepUntil([] { return rt::SimulatedAds::Instance().face() != nullptr; }, 1));
  StepSeconds(1);
  CloseButton(*rt::SimulatedAds::Instance().face())->Press();
  StepSeconds(1);
  // The one event is the board's first list; a reward would have added a second.
  EXPECT_EQ(EventsOf("jobs").size(), 1u) << "closed early: nothing";

  // The slot has to load again after the early close before the button can open another video.
  ASSERT_TRUE(UntilAdLoaded());
  Step();
  AdButton()->Press();
  ASSERT_TRUE(StepUntil([] { return rt::SimulatedAds::Instance().face() != nullptr; }, 1));
  StepSeconds(5.2);
  CloseButton(*rt::SimulatedAds::Instance().face())->Press();
  ASSERT_TRUE(StepUntil([&] { return EventsOf("jobs").size() == 2; }, 2));
  std::vector<std::string> outcomes;
  for (const auto& e : EventsOf("ad")) outcomes.push_back(e["outcome"]);
  // The first video goes from opening straight to closed. In the second the reward is reported
  // before the close, so code that waits for the close already knows the result.
  EXPECT_EQ(outcomes, (std::vector<std::string>{"opening", "closed", "opening", "reward", "closed"}));
}

TEST_F(StandInPartTime, TheNextDayReloadsASlotThatIsNotLoaded) {
  // Set before the board opens, so the first press meets an ad that cannot be shown.
  rt::SimulatedAds::Instance().outcome = rt::AdOutcome::FailToShow;
  WriteJobs({part_time_testing::Job("일0", {"PT_A_Intro1"}), part_time_testing::Job("일1", {"PT_B_Intro1"})});
  StartBoardHost();
  ASSERT_TRUE(UntilAdLoaded());
  story().Click();
  ASSERT_TRUE(UntilBoard());
  AdButton()->Press();
  // A second list is expected here as well, so a video that fails to show does not leave the
  // player without one.
  ASSERT_TRUE(StepUntil([&] { return EventsOf("jobs").size() == 2; }, 2));
  // Set back to a working ad, so from here on the slot can stay empty only because nothing has
  // asked for a reload.
  rt::SimulatedAds::Instance().outcome = rt::AdOutcome::Reward;
  StepSeconds(1);
  ASSERT_FALSE(RewardedAdManager::GetInstance().PartTimeAdLoaded()) << "a slot that failed stays empty for the day";
  JobButton(0).Press();
  // The job's one line, then the next-day panel.
  ASSERT_TRUE(UntilLine("PT_A_Intro1 시작"));
  story().Click();
  rt::Button* nextDay = nullptr;
  // The lambda stores the button it finds, so the press below uses the very one that passed the
  // check.
  ASSERT_TRUE(StepUntil([&] { return (nextDay = PressableWithRole(engine->activeScene()->root(), "next-day")) != nullptr; }, 10));
  nextDay->Press();
  EXPECT_TRUE(UntilAdLoaded());
}

}  // namespace
