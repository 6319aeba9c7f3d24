// The ending credits on the game scene's layout with the demo credits clip: the skip button by
// "Ending", the clip's length plus two seconds or a skip, and the way on by "TrueEnding".
#include <filesystem>

#include "state/ending_controller.h"
#include "tests/script/story_fixture.h"

namespace {

using story_testing::Command;
using story_testing::Line;

class Credits : public story_testing::StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    const auto clip = content / "Assets/Video/EndingCredit.mp4";
    std::filesystem::create_directories(clip.parent_path());
    std::filesystem::copy_file(std::filesystem::path(GAME_CONTENT_DIR) / "Assets/Video/EndingCredit.mp4", clip);
    for (const char* epilogue : {"JY_True", "RL_True", "HN_True"}) WriteScenario(epilogue, {Line("", epilogue)});
    WriteScenario("t_end", {Line("", "끝"), Command("엔딩크레딧출력()"), Line("", "보이면 안 되는 줄")});
  }
  // Plays the ending scenario to its credits and returns the seconds from the credits' start
  // to their end, with the credits event.
  double PlayCredits(rt::Json& reported, double skipAfter = -1) {
    PlayFromSceneStart("t_end");
    EXPECT_TRUE(UntilWaiting());
    story().Click();
    EXPECT_TRUE(StepUntil([&] { return !EventsOf("command").empty(); }, 2));
    const double start = rt::Clock::Instance().gameTime();
    bool skipShown = false;
    StepUntil([&] {
      // Looked up each frame: the wipe leaves for the title, and the controller with the scene.
      EndingController* ending = EndingController::FindInstance();
      if (!ending) return !EventsOf("credits").empty();
      if (rt::Object* skip = ending->skipBtn.get()) skipShown = skipShown || skip->activeSelf();
      const double t = rt::Clock::Instance().gameTime() - start;
      if (skipAfter >= 0 && t >= skipAfter && skipShown) ending->OnClickSkipBtn();
      return !EventsOf("credits").empty();
    }, 40);
    const auto credits = EventsOf("credits");
    reported = credits.empty() ? rt::Json() : credits[0];
    reported["shown"] = skipShown;
    return rt::Clock::Instance().gameTime() - start;
  }
};

TEST_F(Credits, TheWayOnFollowsTheTrueEndingAndTheSkipButtonTheEndingMark) {
  struct Case {
    int ending;
    const char* trueEnding;  // nullptr: never set
    const char* next;
  } cases[] = {{0, "null", "title"}, {1, "지유", "JY_True"}, {0, "루리", "RL_True"}, {1, "한나", "HN_True"},
               {0, nullptr, "title"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    events.clear();
    engine->prefs().SetInt("Ending", c.ending);
    if (c.trueEnding) engine->prefs().SetString("TrueEnding", c.trueEnding);
    else engine->prefs().DeleteKey("TrueEnding");
    rt::Json reported;
    const double took = PlayCredits(reported);
    EXPECT_EQ(reported["next"], c.next);
    EXPECT_EQ(reported["skipButton"], c.ending == 1);
    EXPECT_EQ(reported["shown"], c.ending == 1);
    EXPECT_EQ(reported["skipped"], false);
    // 2 s pause, 2 s curtain, the 10 s clip and 2 s more, the 2 s surface fade, and before an
    // epilogue the 1 s curtain fall.
    const bool title = std::string(c.next) == "title";
    EXPECT_GT(took, title ? 18.0 : 19.0);
    EXPECT_LT(took, title ? 18.5 : 19.5);
    if (title) {
      Step(2);
      EXPECT_EQ(engine->activeScene()->buildIndex(), rt::kSceneTitle);
    } else {
      ASSERT_TRUE(UntilWaiting());
      EXPECT_EQ(story().nowScenarioName, c.next);
      EXPECT_EQ(box(), c.next);
    }
    // A game over never forgets the last finale's true ending.
    if (c.trueEnding) {
      EXPECT_EQ(engine->prefs().GetString("TrueEnding", "Null"), c.trueEnding);
    }
    for (const std::string& shown : ShownTexts()) EXPECT_NE(shown, "보이면 안 되는 줄");
  }
}

TEST_F(Credits, ASkipPressEndsTheClipAtTheNextFrameAndTheRestPlaysAsEver) {
  engine->prefs().SetInt("Ending", 1);
  engine->prefs().SetString("TrueEnding", "지유");
  rt::Json reported;
  // Skipped 1 s into the clip: 2 + 2 + 1, then the 2 s surface fade and the 1 s curtain.
  const double took = PlayCredits(reported, 5.1);
  EXPECT_EQ(reported["skipped"], true);
  EXPECT_EQ(reported["next"], "JY_True");
  EXPECT_GT(took, 8.1);
  EXPECT_LT(took, 8.6);
}

TEST_F(Credits, AClipThatCannotBeOpenedEndsAsIfItHadPlayed) {
  std::filesystem::remove(content / "Assets/Video/EndingCredit.mp4");
  engine->prefs().SetString("TrueEnding", "한나");
  rt::Json reported;
  const double took = PlayCredits(reported);
  EXPECT_EQ(reported["next"], "HN_True");
  EXPECT_LT(took, 9.5);  // no clip to wait for: only the 2 s after it
  EXPECT_TRUE(log->Contains("엔딩 크레딧 영상을 열 수 없어 영상이 끝난 것으로 보고 진행합니다"));
}

}  // namespace
