/*
 * Steps shakes, wipes, picture reveals and the objection flash frame by frame and checks what
 * moves meanwhile and what is left on the stage. The routines come from two singletons that the
 * fixture looks up on each call. Shakes go through Record, which turns the moving object's path
 * into a list of peaks, while the other tests start a routine, step part of the way, look, and
 * then finish it.
 */
#include <cmath>

#include "stage/camera_shaker.h"
#include "stage/transition_controller.h"
#include "tests/stage/stage_fixture.h"

namespace stage_test {
namespace {

class Effects : public StageTest {
 protected:
  CameraShaker& shaker() { return CameraShaker::GetInstance(); }
  TransitionController& transitions() { return TransitionController::GetInstance(); }

  // The turning points of a shake along one axis that reach its amplitude, in order, and where
  // the object ended.
  struct Swings {
    std::vector<float> turns;
    rt::Vec3 end;
    int frames = 0;
  };
  // Detects a peak one frame late: when the direction flips, the previous value was the extreme. A
  // frame without movement keeps the old direction, so a pause is not taken for a turn, and flips
  // short of the amplitude are dropped. The return to rest adds no entry because nothing turns
  // after it. The frame cap ends the loop for a shake that does not stop.
  Swings Record(rt::Routine r, bool alongX, float amplitude = 20) {
    rt::Object& target = *shaker().bgObj;
    Swings s;
    const auto h = Start(std::move(r));
    float prev = 0;
    int direction = 0;
    while (h.running() && s.frames < 2000) {
      Step();
      ++s.frames;
      const float v = alongX ? target.position.x : target.position.y;
      const int d = v > prev ? 1 : v < prev ? -1 : direction;
      if (direction != 0 && d != direction && std::abs(prev) >= amplitude) s.turns.push_back(prev);
      direction = d;
      prev = v;
    }
    s.end = target.position;
    return s;
  }
};

TEST_F(Effects, AShakeMakesOneHalfSwingMoreThanItsWholeCountAndComesToRest) {
  const Swings s = Record(shaker().C_ShakeTest(20, 400, 3), false);
  ASSERT_EQ(s.turns.size(), 4u);  // down, up, down, up, then back to rest
  EXPECT_LE(s.turns[0], -20);
  EXPECT_GE(s.turns[1], 20);
  EXPECT_LE(s.turns[2], -20);
  EXPECT_GE(s.turns[3], 20);
  EXPECT_EQ(s.end, (rt::Vec3{0, 0, 0}));
}

TEST_F(Effects, FractionalAndZeroSwingCounts) {
  struct Case {
    float shakeTime;
    std::size_t halfSwings;
  };
  // The fraction is dropped before the extra half swing is added: 2.5 gives 2 + 1 = 3, and 0 still
  // gives one.
  for (const Case c : {Case{0, 1}, Case{2.5f, 3}, Case{1, 2}}) {
    const Swings s = Record(shaker().C_ShakeTest_Side(20, 400, c.shakeTime), true);
    EXPECT_EQ(s.turns.size(), c.halfSwings) << c.shakeTime;
    EXPECT_EQ(s.end, (rt::Vec3{0, 0, 0})) << c.shakeTime;
  }
}

TEST_F(Effects, AShakeWithoutSpeedEndsAtOnce) {
  EXPECT_EQ(Run(shaker().C_ShakeTest(20, 0, 3), 2), 0);
  EXPECT_TRUE(log->Contains("진동 속도가 0 이하"));
  EXPECT_EQ(shaker().bgObj->position, (rt::Vec3{0, 0, 0}));
}

TEST_F(Effects, TheShakeMovesTheWholeStageButNotTheCurtain) {
  rt::Object& moved = *shaker().bgObj;
  for (const char* name : {"Background", "Characters", "ExtraImage"}) EXPECT_EQ(Find(name)->parent(), &moved);
  EXPECT_NE(Find("FadeBox")->parent(), &moved);
}

TEST_F(Effects, AWipeToTheShownBackgroundOnlySlidesAndClearsTheDialogue) {
  Run(stage().C_DrawBackground("bg_classroom", 0));
  Draw("지유", 0, 0, 0);
  rt::Object& panel = *Find("Transition");
  const auto h = Start(transitions().C_Transition("bg_classroom", 0.45f));
  EXPECT_TRUE(panel.activeSelf());
  Step(14);
  EXPECT_GT(panel.position.x, -4500);
  EXPECT_LT(panel.position.x, 0);
  // The 14 frames already stepped belong to the wipe's length. Two slides of 0.45 s make 0.9 s, or
  // 54 frames, and the tolerance accepts 51 to 57.
  const int frames = 14 + Finish(h);
  EXPECT_NEAR(frames / 60.0, 2 * 0.45, 0.06);
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_FLOAT_EQ(panel.position.x, 4500);
  EXPECT_EQ(OnStage(), (std::vector<std::string>{"지유"}));
  EXPECT_EQ(Find("DialogueText")->Get<rt::Text>()->text, "");
}

TEST_F(Effects, AWipeToANewBackgroundDrawsItUnderThePanel) {
  Run(stage().C_DrawBackground("bg_classroom", 0));
  Draw("지유", 0, 0, 0);
  const auto h = Start(transitions().C_Transition("bg_rooftop", 0.45f));
  // Stops on the frame where the panel covers the stage. The old background must still be there,
  // since a swap before this point would be visible.
  StepUntil([&] { return Find("Transition")->position.x == 0; }, 1);
  EXPECT_EQ(Picture(Find("Background")->Get<rt::Image>()), "bg_classroom");
  Finish(h);
  EXPECT_EQ(Picture(Find("Background")->Get<rt::Image>()), "bg_rooftop");
  EXPECT_TRUE(OnStage().empty());
}

TEST_F(Effects, AnEventRevealWithTimeZeroShowsThePictureAtOnce) {
  rt::Image* picture = Find("EventImage")->Get<rt::Image>();
  picture->picture = Find("FadeBox")->Get<rt::Image>()->picture;
  EXPECT_EQ(Run(transitions().C_EventTransition(picture, 0)), 0);
  EXPECT_EQ(picture->color, rt::Color::White(1));
  EXPECT_FALSE(Find("EventSceneTransition")->activeSelf());
}

TEST_F(Effects, EveryObjectionFlashesTwiceAndMakesItsOwnBanner) {
  rt::Object& box = *Find("WhiteRectBox");
  for (int round = 0; round < 2; ++round) {
    const auto h = Start(shaker().C_Flash());
    EXPECT_TRUE(box.activeSelf());
    float lowest = 1;
    int brightenings = 0;
    float prev = 1;
    // Alpha starts at 1, so the first flash only fades. The second shows as the single frame where
    // alpha rises again, hence one brightening for two flashes.
    while (box.activeSelf() && h.running()) {
      Step();
      const float a = box.Get<rt::Image>()->color.a;
      if (a > prev) ++brightenings;
      lowest = std::min(lowest, a);
      prev = a;
    }
    EXPECT_EQ(brightenings, 1) << "two flashes";
    EXPECT_FLOAT_EQ(lowest, 0);
    rt::Object* banner = Find("Igiari");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->parent(), Find("ExtraImage"));
    EXPECT_GT(Finish(h), 60);  // the banner's swings and its second
    Step();
    EXPECT_EQ(Find("Igiari"), nullptr) << round;
  }
}

}  // namespace
}  // namespace stage_test
