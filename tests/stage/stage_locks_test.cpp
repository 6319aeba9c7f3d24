// The stage's locks in the real game scene: a stage routine stopped part-way, whatever it was
// doing, lets go of the busy flag and of its removal, so the next tap and the next stage command
// are not held back by a routine that no longer runs.
#include <functional>

#include "stage/sprite_manager.h"
#include "tests/script/story_fixture.h"

namespace {

using story_testing::Command;
using story_testing::Line;

class StageLocks : public story_testing::StoryTest {
 protected:
  SpriteManager& stage() { return SpriteManager::GetInstance(); }

  // Draws a heroine at once (no fade) and waits for the draw to end.
  void DrawNow(const char* name) {
    const auto h = rt::StartRoutine(stage(), stage().C_DrawCharacter(name, 0, 0, 0, 0));
    ASSERT_TRUE(StepUntil([&] { return h.done(); }, 1));
  }

  // Starts `r` on an object of its own, steps `frames` and then destroys the object, which stops
  // the routine where it stands, as a scene change or a skip would.
  void StopPartWay(rt::Routine r, int frames) {
    rt::Object& owner = engine->activeScene()->CreateObject("Owner");
    rt::StartRoutine(owner, std::move(r));
    Step(frames);
    EXPECT_TRUE(stage().StageBusy()) << "the routine still works when it is stopped";
    EXPECT_FALSE(story().WaitsForTap());
    rt::Destroy(owner);
    Step();
  }
};

TEST_F(StageLocks, AStageRoutineStoppedPartWayHoldsBackNeitherTheTapNorTheStage) {
  WriteScenario("t_locks", {Line("", "첫 줄"), Command("캐릭터출력(한나/0/0/0)", "한나가 왔다")});
  PlayFromSceneStart("t_locks");
  ASSERT_TRUE(UntilWaiting());

  struct Case {
    const char* what;
    std::function<rt::Routine()> start;
    int frames;
  };
  const Case cases[] = {
      {"heroine draw", [&] { return stage().C_DrawCharacter("루리", 0, 0, 0, 2); }, 30},
      {"replacement", [&] { return stage().C_DrawCharacter("지유", 1, 0, 0, 2); }, 30},
      {"extra draw", [&] { return stage().C_DrawExtraCharacter("반장", 2); }, 30},
      {"move", [&] { return stage().C_MoveCharacter("지유", 400, 50, "0"); }, 30},
      {"nod", [&] { return stage().C_NodCharacter("지유"); }, 5},
      {"background", [&] { return stage().C_DrawBackground("bg_classroom", 2); }, 30},
      {"object picture", [&] { return stage().C_DrawObject("obj_letter", 2); }, 30},
      {"removal", [&] { return stage().C_DeleteCharacter("지유", 2); }, 30},
      {"remove-all", [&] { return stage().C_DeleteAllCharacter(2); }, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!stage().FindCharacter("지유")) DrawNow("지유");
    StopPartWay(c.start(), c.frames);
    EXPECT_FALSE(stage().b_StageBusy);
    EXPECT_EQ(stage().b_RemovingCharacter, 0);
    EXPECT_TRUE(story().WaitsForTap());
  }

  // The tap plays the next line, whose stage command draws at once rather than waiting forever.
  story().Click();
  ASSERT_TRUE(StepUntil([&] { return ShownTexts().size() == 2; }, 3));
  EXPECT_EQ(ShownTexts().back(), "한나가 왔다");
  EXPECT_NE(stage().FindCharacter("한나"), nullptr);
  EXPECT_TRUE(UntilWaiting(2));
}

TEST_F(StageLocks, OverlappingRemovalsHoldTheTapUntilTheLastHasEnded) {
  WriteScenario("t_removals", {Line("", "첫 줄"), Line("", "둘째 줄")});
  PlayFromSceneStart("t_removals");
  ASSERT_TRUE(UntilWaiting());
  DrawNow("지유");
  stage().posX = 300;
  DrawNow("한나");

  const auto quick = rt::StartRoutine(stage(), stage().C_DeleteCharacter("지유", 0.3f));
  const auto slow = rt::StartRoutine(stage(), stage().C_DeleteCharacter("한나", 1.0f));
  EXPECT_EQ(stage().b_RemovingCharacter, 2);
  ASSERT_TRUE(StepUntil([&] { return quick.done(); }, 1));
  EXPECT_TRUE(slow.running());
  EXPECT_EQ(stage().b_RemovingCharacter, 1) << "한나 is still fading";
  EXPECT_FALSE(story().WaitsForTap());
  ASSERT_TRUE(StepUntil([&] { return slow.done(); }, 1));
  EXPECT_EQ(stage().b_RemovingCharacter, 0);
  EXPECT_TRUE(story().WaitsForTap());
}

}  // namespace
