/*
 * Checks the emoticon icons of characters and the letter animations by starting their coroutines
 * directly, without script commands. An icon belongs to a character, so one has to be drawn before
 * its icon can show; a letter animation brings its own LetterAnim object, which is gone a step
 * after the end. To check the order of pictures, the tests look at the shown one before every step
 * and note the changes.
 */
#include "stage/emoticon_controller.h"
#include "stage/letter_anim_controller.h"
#include "tests/stage/stage_fixture.h"

namespace stage_test {
namespace {

class Emoticons : public StageTest {
 protected:
  EmoticonController& icons() { return EmoticonController::GetInstance(); }
  // Dereferences the character unchecked, so it may be called only while that character is on
  // stage.
  rt::Object& IconOf(const char* name) { return *stage().FindCharacter(name)->child(1); }
};

TEST_F(Emoticons, IconsArePlacedByHeroineDistanceAndWord) {
  struct Case {
    const char* heroine;
    int distance;
    const char* word;
    rt::Vec3 at;
  };
  // Heroine, distance and word all count: 하트 over 지유 lies at (224, 749) for distance 1 and at
  // (183, 724) for distance 0. Two words may share a place, as the first two cases do.
  const Case cases[] = {
      {"루리", 0, "물음표", {184, 735, 0}}, {"루리", 0, "느낌표", {184, 735, 0}},
      {"지유", 1, "하트", {224, 749, 0}},   {"지유", 0, "하트", {183, 724, 0}},
      {"한나", 3, "이펙트", {-208, 821, 0}}, {"한나", 0, "분노", {100, 762, 0}},
      {"루리", 2, "할말없음", {-196, 683, 0}}, {"지유", 0, "땀", {207, 735, 0}},
  };
  for (const Case& c : cases) {
    // Set before the draw, because a character records the stage's distance when it is drawn.
    stage().distance = c.distance;
    Draw(c.heroine, 0, 0, 0, 0);
    const auto h = Start(icons().C_Emoticon(c.heroine, c.word));
    // No step is needed first: Start runs the routine up to its first wait, and by then the icon
    // is placed and switched on.
    EXPECT_EQ(IconOf(c.heroine).position, c.at) << c.heroine << " " << c.word;
    EXPECT_TRUE(IconOf(c.heroine).Get<rt::Image>()->enabled);
    Finish(h);
    // Takes the character away and steps once so that the next case with the same heroine draws a
    // new one instead of replacing this one.
    Run(stage().C_DeleteCharacter(c.heroine, 0));
    Step();
  }
}

TEST_F(Emoticons, TheFramesPlayInOrderAndTheIconHidesAfterwards) {
  Draw("지유", 0, 0, 0);
  rt::Image& icon = *IconOf("지유").Get<rt::Image>();
  std::vector<std::string> seen;
  const auto h = Start(icons().C_Emoticon("지유", "하트"));
  while (h.running()) {
    const std::string name = Picture(&icon);
    // A picture held over several steps is noted once, while one that came back later would be
    // listed again and fail the comparison.
    if (seen.empty() || seen.back() != name) seen.push_back(name);
    Step();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"heart_0", "heart_1", "heart_2", "heart_3", "heart_4", "heart_5"}));
  EXPECT_FALSE(icon.enabled);
}

TEST_F(Emoticons, WrongNamesAreLoggedAndSwitchedOffEffectsShowNothing) {
  Draw("한나", 0, 0, 0);
  DataManager::GetInstance().settingData.effectMode = false;
  // The line count is kept to prove silence: with effects switched off the routine ends in 0
  // frames without a message.
  const std::size_t before = log->lines.size();
  EXPECT_EQ(Run(icons().C_Emoticon("한나", "하트")), 0);
  EXPECT_FALSE(IconOf("한나").Get<rt::Image>()->enabled);
  EXPECT_EQ(log->lines.size(), before);

  DataManager::GetInstance().settingData.effectMode = true;
  EXPECT_EQ(Run(icons().C_Emoticon("한나", "웃음")), 0);
  EXPECT_TRUE(log->Contains("잘못된 이모티콘 이름입니다.웃음"));
  Run(stage().C_DrawExtraCharacter("반장", 0));
  // The extra is on stage under this name but is no heroine, so the name itself is refused.
  EXPECT_EQ(Run(icons().C_Emoticon("반장", "하트")), 0);
  EXPECT_TRUE(log->Contains("잘못된 캐릭터명입니다.반장"));
  const std::size_t lines = log->lines.size();
  EXPECT_EQ(Run(icons().C_Emoticon("루리", "하트")), 0);  // not on stage: no icon, no message
  EXPECT_EQ(log->lines.size(), lines);
}

class Letters : public StageTest {
 protected:
  LetterAnimController& letters() { return LetterAnimController::GetInstance(); }
  // The frames shown by a letter animation, in order.
  std::vector<std::string> Play(const char* key, int* frames = nullptr) {
    std::vector<std::string> seen;
    const auto h = Start(letters().C_DrawingLetter(key, 120, -40));
    int n = 0;
    // The limit of 600 steps, ten seconds, keeps an animation that does not end from hanging the
    // test.
    while (h.running() && n < 600) {
      // The object may be absent, as it is for a key without pictures; such steps add nothing to
      // the list.
      if (rt::Object* o = Find("LetterAnim")) {
        EXPECT_EQ(o->position, (rt::Vec3{120, -40, 0}));
        const std::string name = Picture(o->Get<rt::Image>());
        if (seen.empty() || seen.back() != name) seen.push_back(name);
      }
      Step();
      ++n;
    }
    if (frames) *frames = n;
    return seen;
  }
};

TEST_F(Letters, FramesPlayByTheNumberInTheirNames) {
  int frames = 0;
  EXPECT_EQ(Play("test_shuffled", &frames),
            (std::vector<std::string>{"test_shuffled_0", "test_shuffled_1", "test_shuffled_2"}));
  // Three pictures of 0.066 seconds make 0.198 seconds, about 12 steps.
  EXPECT_NEAR(frames / 60.0, 3 * 0.066, 0.05);
  Step();
  EXPECT_EQ(Find("LetterAnim"), nullptr);
  EXPECT_TRUE(letters().letterList.empty());
  EXPECT_EQ(Find("LetterAnimLayer")->childCount(), 0u);
}

TEST_F(Letters, AMissingFrameNumberIsSkippedAndLogged) {
  EXPECT_EQ(Play("test_gap"), (std::vector<std::string>{"test_gap_0", "test_gap_1"}));
  EXPECT_TRUE(log->Contains("test_gap"));
  EXPECT_TRUE(letters().letterList.empty());
}

TEST_F(Letters, AKeyWithoutPicturesShowsNothing) {
  EXPECT_TRUE(Play("letter_nobody").empty());
  EXPECT_TRUE(log->Contains("글씨 효과 그림이 없습니다: letter_nobody"));
  // The next one still plays.
  EXPECT_EQ(Play("letter_sorry").size(), 6u);
}

TEST_F(Letters, ASecondAnimationWhileOnePlaysIsRefused) {
  const auto first = Start(letters().C_DrawingLetter("letter_hello", 0, 0));
  // The second animation is turned away in 0 frames, not queued, and the first plays on. Once that
  // has ended, the same key plays all its six pictures.
  EXPECT_EQ(Run(letters().C_DrawingLetter("letter_sorry", 0, 0)), 0);
  EXPECT_TRUE(log->Contains("글씨 효과가 이미 재생 중이라 letter_sorry"));
  Finish(first);
  Step();
  EXPECT_EQ(Find("LetterAnim"), nullptr);
  EXPECT_EQ(Play("letter_sorry").size(), 6u);
}

}  // namespace
}  // namespace stage_test
