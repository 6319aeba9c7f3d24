/*
 * Checks how characters are dressed, drawn, changed, moved and removed, by running the stage's
 * coroutines directly. Position and distance come from the stage's posX and distance, so tests set
 * them before a draw. Draws raise b_StageBusy and take turns on it; removals raise
 * b_RemovingCharacter and do not wait for the stage. A removed character leaves the layer with the
 * step after its routine ends, so many tests step once more before looking at who is left.
 */
#include "tests/stage/stage_fixture.h"

namespace stage_test {
namespace {

using Characters = StageTest;

TEST_F(Characters, SeasonalClothesFollowTheDayNumber) {
  struct Case {
    int day, pose, clothe;
    const char* address;
  };
  // For clothe 4, days 75 to 179 give body2 and the days on either side, 74 and 180, give body1,
  // so both ends belong to the season. Pose 0 takes the a picture, while 2 and -1 take b.
  const Case cases[] = {
      {75, 0, 4, "Assets/Images/Characters/Jiyoo/Body/SCG_jybody2a.png"},
      {179, 0, 4, "Assets/Images/Characters/Jiyoo/Body/SCG_jybody2a.png"},
      {74, 0, 4, "Assets/Images/Characters/Jiyoo/Body/SCG_jybody1a.png"},
      {180, 0, 4, "Assets/Images/Characters/Jiyoo/Body/SCG_jybody1a.png"},
      {100, 2, 3, "Assets/Images/Characters/Jiyoo/Body/SCG_jybody4b.png"},
      {100, -1, 0, "Assets/Images/Characters/Jiyoo/Body/SCG_jybody1b.png"},
  };
  for (const Case& c : cases) {
    // BodyAddress takes no day as an argument but reads it from DayManager, so it has to be set
    // first.
    DayManager::GetInstance().day = c.day;
    EXPECT_EQ(SpriteManager::BodyAddress("지유", c.pose, c.clothe), c.address) << "day " << c.day;
  }
  // Clothes run from 0 to 4; a number outside them or an unknown name gives an empty address.
  EXPECT_EQ(SpriteManager::BodyAddress("지유", 0, 5), "");
  EXPECT_EQ(SpriteManager::BodyAddress("지유", 0, -1), "");
  EXPECT_EQ(SpriteManager::BodyAddress("민수", 0, 0), "");
}

TEST_F(Characters, DrawFadesTheHeroineInWhereTheSettingsSay) {
  DayManager::GetInstance().day = 75;
  stage().posX = 250;
  stage().distance = 0;
  const auto h = Start(stage().C_DrawCharacter("한나", 0, 4, 3, 0.5f));
  EXPECT_TRUE(stage().b_StageBusy);
  // 16 of the fade's 30 steps, so the alpha is about half; the limits leave room for a few frames.
  Step(16);
  rt::Object* o = stage().FindCharacter("한나");
  ASSERT_NE(o, nullptr);
  EXPECT_GT(Alpha(o), 0.3f);
  EXPECT_LT(Alpha(o), 0.8f);
  ASSERT_GT(Finish(h), 0);
  EXPECT_FALSE(stage().b_StageBusy);
  EXPECT_FLOAT_EQ(Alpha(o), 1);
  // The height follows the distance: -730 here at distance 0, and -340 for 루리 at distance 1 below.
  EXPECT_EQ(o->position, (rt::Vec3{250, -730, 0}));
  EXPECT_EQ(Picture(o->Get<rt::Image>()), "SCG_hnbody2a");
  // Expressions count from 0 and face files from 1, so expression 3 shows face4.
  EXPECT_EQ(Picture(o->child(0)->Get<rt::Image>()), "SCG_hnface4a");
  EXPECT_EQ(o->child(0)->position, (rt::Vec3{1.2f, 652.9f, 0}));
  EXPECT_FALSE(o->child(1)->Get<rt::Image>()->enabled);
  const auto* info = o->Get<CharacterInfo>();
  // The record is compared as text, so the order of its fields and the form 250.0 count as well.
  EXPECT_EQ(rt::Json(*info).dump(),
            R"({"charName":"한나","pose":0,"clothe":4,"expression":3,"distance":0,"posX":250.0})");

  stage().distance = 1;
  stage().posX = -300;
  Draw("루리", 1, 0, 0);
  rt::Object* r = stage().FindCharacter("루리");
  EXPECT_EQ(r->position, (rt::Vec3{-300, -340, 0}));
  EXPECT_EQ(r->child(0)->position, (rt::Vec3{-6, 535.4f, 0}));
  EXPECT_EQ(Picture(r->child(0)->Get<rt::Image>()), "SCG_rlface1b");
  EXPECT_EQ(OnStage(), (std::vector<std::string>{"한나", "루리"}));
}

TEST_F(Characters, BodyPicturesAreLoadedOnceAndReleasedOnRequest) {
  Draw("지유", 0, 0, 0);
  ASSERT_TRUE(stage().jyBodyHandle[0].valid());
  const rt::Picture first = stage().jyBody[0];
  Run(stage().C_DeleteCharacter("지유", 0));
  Draw("지유", 0, 0, 1);
  // The second draw changes the expression but keeps pose and clothes, so it must reuse the body
  // loaded by the first.
  EXPECT_EQ(stage().jyBody[0], first);
  stage().ReleaseAllHandles();
  EXPECT_FALSE(stage().jyBodyHandle[0].valid());
  Draw("지유", 0, 0, 2);
  EXPECT_TRUE(stage().jyBodyHandle[0].valid());
  // Clears the pictures themselves. GetBodySprite then gives null: it does not load anything by
  // itself.
  stage().InitBodySprite();
  EXPECT_EQ(stage().jyBody[0], nullptr);
  EXPECT_EQ(stage().GetBodySprite("지유", 0, 0), nullptr);
}

TEST_F(Characters, RefusedDrawsLogAndLeaveNothingBehind) {
  struct Case {
    const char* name;
    int pose, clothe, expression;
    const char* log;
  };
  // These values lie just outside the ranges: clothes are 0 to 4 and expressions 0 to 7.
  const Case cases[] = {
      {"민지", 0, 0, 0, "캐릭터명을 잘못 입력하셨습니다(민지)"},
      {"지유", 0, 5, 0, "옷 번호가 잘못되었습니다(지유, 5)"},
      {"지유", 0, -1, 0, "옷 번호가 잘못되었습니다(지유, -1)"},
      {"루리", 1, 0, 8, "표정 번호가 잘못되었습니다(루리, 포즈 1, 표정 8)"},
      {"한나", 0, 0, -1, "표정 번호가 잘못되었습니다(한나, 포즈 0, 표정 -1)"},
  };
  for (const Case& c : cases) {
    const int frames = Run(stage().C_DrawCharacter(c.name, c.pose, c.clothe, c.expression, 0.5f));
    // Refused before the first wait; a draw that went ahead would take about 30 frames.
    EXPECT_EQ(frames, 0) << c.log;
    EXPECT_TRUE(log->Contains(c.log)) << c.log;
    EXPECT_FALSE(stage().b_StageBusy);
    EXPECT_EQ(characters().childCount(), 0u) << c.log;
  }
}

TEST_F(Characters, ANewExpressionRisesOverTheOldOneWhichFadesAwayAfterwards) {
  Draw("한나", 0, 1, 0);
  rt::Object* old = stage().FindCharacter("한나");
  const auto h = Start(stage().C_DrawCharacter("한나", 0, 1, 5, 1.0f));
  rt::Object* fresh = stage().FindCharacter("한나");
  ASSERT_NE(fresh, old);
  // The old picture is renamed at once, so the plain name already finds the new one while both are
  // on stage.
  EXPECT_EQ(old->name, "old한나");
  // The new picture starts at half alpha, not at 0, so the change does not begin with a fully
  // hidden face.
  EXPECT_NEAR(Alpha(fresh), 0.5f, 0.02f);
  // The old picture stays whole until 0.4 seconds have passed.
  Step(22);
  // 22 steps are 0.37 seconds, still before the mark; four more make 0.43 and the old one has
  // begun to fade.
  EXPECT_FLOAT_EQ(Alpha(old), 1);
  EXPECT_FALSE(stage().b_RemovingCharacter);
  Step(4);
  EXPECT_TRUE(stage().b_RemovingCharacter);
  EXPECT_LT(Alpha(old), 1);
  ASSERT_GT(Finish(h), 0);
  EXPECT_FALSE(stage().b_StageBusy);
  EXPECT_TRUE(stage().b_RemovingCharacter);  // the old one's fade goes on by itself
  EXPECT_TRUE(StepUntil([&] { return !stage().b_RemovingCharacter; }, 1.0));
  Step();
  EXPECT_EQ(OnStage(), (std::vector<std::string>{"한나"}));
  EXPECT_EQ(Picture(stage().FindCharacter("한나")->child(0)->Get<rt::Image>()), "SCG_hnface6a");
}

TEST_F(Characters, AShortExpressionChangeStartsTheOldOnesRemovalWhenItsFadeEnds) {
  Draw("한나", 0, 1, 0);
  rt::Object* old = stage().FindCharacter("한나");
  const auto h = Start(stage().C_DrawCharacter("한나", 0, 1, 2, 0.2f));
  const int frames = Finish(h);
  // 0.2 seconds are 12 steps, with up to two more allowed. The change ends before the 0.4-second
  // mark, so it must start the old one's removal itself.
  EXPECT_GE(frames, 12);
  EXPECT_LE(frames, 14);
  EXPECT_TRUE(stage().b_RemovingCharacter);
  // The old one has faded for one step of its 0.75 seconds: 1 - (1 / 60) / 0.75 is about 0.978.
  EXPECT_NEAR(Alpha(old), 1 - 1.0f / 60 / 0.75f, 0.01f);
}

TEST_F(Characters, ANewStanceCrossFadesInAboutOnePointThreeTimesT) {
  stage().posX = 0;
  Draw("루리", 0, 0, 0);
  rt::Object* old = stage().FindCharacter("루리");
  stage().posX = 400;
  const auto h = Start(stage().C_DrawCharacter("루리", 0, 0, 0, 1.0f));
  rt::Object* fresh = stage().FindCharacter("루리");
  Step(1);  // the end-of-frame wait
  Step(12);
  // Only the old one has started to fade.
  EXPECT_LT(Alpha(old), 0.95f);
  // The new one waits while the old one leads: still hidden after 13 steps, partly visible after
  // 33.
  EXPECT_FLOAT_EQ(Alpha(fresh), 0);
  Step(20);
  EXPECT_GT(Alpha(fresh), 0);
  // Adds the 13 and 20 steps already taken to the rest; 1.3 seconds are 78 frames.
  const int frames = 13 + 20 + Finish(h);
  EXPECT_NEAR(frames / 60.0, 1.3, 0.06);
  Step();
  EXPECT_EQ(OnStage(), (std::vector<std::string>{"루리"}));
  EXPECT_FLOAT_EQ(Alpha(stage().FindCharacter("루리")), 1);
  EXPECT_FLOAT_EQ(stage().FindCharacter("루리")->position.x, 400);
}

TEST_F(Characters, DrawsStartedTogetherTakeTurns) {
  const auto a = Start(stage().C_DrawCharacter("지유", 0, 0, 0, 0.5f));
  const auto b = Start(stage().C_DrawCharacter("루리", 0, 0, 0, 0.5f));
  int framesA = 0;
  while (a.running()) {
    // The second draw creates nothing until the first has let go of the stage.
    EXPECT_EQ(stage().FindCharacter("루리"), nullptr);
    Step();
    ++framesA;
  }
  EXPECT_TRUE(b.running());
  // More than 25 further steps show that its half-second fade began after the first draw, not
  // alongside it.
  EXPECT_GT(Finish(b), 25);
  EXPECT_EQ(OnStage(), (std::vector<std::string>{"지유", "루리"}));
}

TEST_F(Characters, RemovalFadesAndDestroysAndAnAbsentNameIsLogged) {
  EXPECT_EQ(Run(stage().C_DeleteCharacter("지유", 0.75f)), 0);
  EXPECT_TRUE(log->Contains("지유을 찾을 수 없습니다."));
  EXPECT_FALSE(stage().b_RemovingCharacter);

  Draw("지유", 0, 0, 0);
  const auto h = Start(stage().C_DeleteCharacter("지유", 0.75f));
  EXPECT_TRUE(stage().b_RemovingCharacter);
  // Removals do not wait for the stage.
  stage().b_StageBusy = true;
  const int frames = Finish(h);
  stage().b_StageBusy = false;
  // 0.75 seconds are 45 steps, and one more ends the routine.
  EXPECT_NEAR(frames, 46, 1);
  EXPECT_FALSE(stage().b_RemovingCharacter);
  Step();
  EXPECT_EQ(characters().childCount(), 0u);
}

TEST_F(Characters, AFadeLeavesTheInvisibleCharacterAndEndsWhenItIsDestroyed) {
  Draw("지유", 0, 0, 0);
  EXPECT_GT(Run(stage().C_FadeCharacter("지유", 0.3f)), 0);
  rt::Object* o = stage().FindCharacter("지유");
  ASSERT_NE(o, nullptr);
  // Unlike a removal, this fade leaves the character on stage, so it can still be found by name at
  // alpha 0.
  EXPECT_FLOAT_EQ(Alpha(o), 0);
  const auto h = Start(stage().C_FadeCharacter("지유", 5));
  Step(3);
  rt::Destroy(*o);
  // The object vanishes early in a five-second fade, so the routine has to notice that and stop
  // instead of running on.
  EXPECT_LE(Finish(h), 2);
}

TEST_F(Characters, RemoveAllFadesTheWholeLayerAndRestoresItsAlpha) {
  Draw("지유", 0, 0, 0);
  stage().posX = 300;
  Draw("한나", 0, 0, 0);
  const auto h = Start(stage().C_DeleteAllCharacter(0.5f));
  Step(15);
  // The alpha belongs to the layer above the characters; 15 of 30 steps bring it to half.
  EXPECT_NEAR(Alpha(&characters()), 0.5f, 0.05f);
  EXPECT_TRUE(stage().b_RemovingCharacter);
  Finish(h);
  // The layer outlives its characters. Left at 0, it would hide everyone drawn after this.
  EXPECT_FLOAT_EQ(Alpha(&characters()), 1);
  EXPECT_FALSE(stage().b_RemovingCharacter);
  Step();
  EXPECT_EQ(characters().childCount(), 0u);
}

TEST_F(Characters, AMoveBobsAlongAndLandsExactlyOnTheTarget) {
  stage().posX = 0;
  Draw("지유", 0, 0, 0);
  rt::Object* o = stage().FindCharacter("지유");
  const float base = o->position.y;
  const auto h = Start(stage().C_MoveCharacter("지유", 300, 600, "0"));
  Step(9);  // the 0.15 seconds before the walk
  // The record takes the target before the walk begins, so it is ahead of the picture's real
  // position.
  EXPECT_FLOAT_EQ(o->Get<CharacterInfo>()->posX, 300);
  float highest = base;
  while (h.running()) {
    highest = std::max(highest, o->position.y);
    // At 600 units a second a step covers 10, so 11 lets the walk pass the target by one step
    // before it is set exactly.
    EXPECT_LE(o->position.x, 300 + 11);
    Step();
  }
  EXPECT_EQ(o->position, (rt::Vec3{300, base, 0}));
  // The bob lifts the character by up to 12.5 units; the margin is there because the top may fall
  // between two steps.
  EXPECT_NEAR(highest, base + 12.5f, 2);
  EXPECT_FALSE(stage().b_StageBusy);
  EXPECT_EQ(OnStage(), (std::vector<std::string>{"지유"}));
}

TEST_F(Characters, AMoveWithFadeFadesOutOnTheWayAndRemovesTheCharacter) {
  Draw("지유", 0, 0, 0);
  rt::Object* o = stage().FindCharacter("지유");
  const auto h = Start(stage().C_MoveCharacter("지유", -900, 300, "1"));
  // 40 steps cover the 0.15-second pause and about half a second of walking, so the fade is on its
  // way but not over.
  Step(40);
  EXPECT_LT(Alpha(o), 0.7f);
  EXPECT_GT(Alpha(o), 0.2f);
  Finish(h);
  Step();
  EXPECT_EQ(characters().childCount(), 0u);
  EXPECT_FALSE(stage().b_StageBusy);
}

TEST_F(Characters, AMoveWithoutSpeedArrivesAtOnceInsteadOfWalkingForEver) {
  Draw("지유", 0, 0, 0);
  // At speed 0 no step would bring the character nearer, so it is put on the target at once and
  // the log says so.
  const int frames = Run(stage().C_MoveCharacter("지유", 200, 0, "0"), 5);
  ASSERT_GT(frames, 0);
  EXPECT_FLOAT_EQ(stage().FindCharacter("지유")->position.x, 200);
  EXPECT_FALSE(stage().b_StageBusy);
  EXPECT_TRUE(log->Contains("캐릭터 이동 속도가 0 이하"));
}

TEST_F(Characters, ANodDipsFiftyUnitsAndComesBack) {
  Draw("루리", 0, 0, 0);
  rt::Object* o = stage().FindCharacter("루리");
  const rt::Vec3 start = o->position;
  const auto h = Start(stage().C_NodCharacter("루리"));
  float lowest = start.y;
  while (h.running()) {
    // Looked at before every step, so the lowest point must fall on a frame to match exactly 50.
    lowest = std::min(lowest, o->position.y);
    Step();
  }
  EXPECT_FLOAT_EQ(lowest, start.y - 50);
  EXPECT_EQ(o->position, start);
  EXPECT_FALSE(stage().b_StageBusy);
}

TEST_F(Characters, MovesAndNodsOfAbsentCharactersLogAndFreeTheStage) {
  // The absent character's move still takes some frames while its nod takes none. In both cases
  // the flag must come down, or the next draw would wait for ever.
  EXPECT_GT(Run(stage().C_MoveCharacter("한나", 100, 300, "0")), 0);
  EXPECT_EQ(Run(stage().C_NodCharacter("한나")), 0);
  EXPECT_TRUE(log->Contains("이동할 캐릭터를 찾을 수 없습니다: 한나"));
  EXPECT_TRUE(log->Contains("끄덕일 캐릭터를 찾을 수 없습니다: 한나"));
  EXPECT_FALSE(stage().b_StageBusy);
}

TEST_F(Characters, ExtrasAreNamedWhenShownAndReplacedAfterAPause) {
  stage().distance = 0;
  const auto h = Start(stage().C_DrawExtraCharacter("반장", 0.5f));
  Step(5);
  // The name is given when the fade has ended, so five steps in the extra cannot be found by it
  // yet.
  EXPECT_EQ(stage().FindCharacter("반장"), nullptr);
  Finish(h);
  rt::Object* first = stage().FindCharacter("반장");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Picture(first->Get<rt::Image>()), "SCG_extra02");
  EXPECT_EQ(first->position.y, -730);

  const int frames = Run(stage().C_DrawExtraCharacter("반장", 0.5f));
  // Replacing an extra adds a pause: 0.3 + 0.5 seconds are 48 frames.
  EXPECT_NEAR(frames / 60.0, 0.3 + 0.5, 0.05);
  Step();
  EXPECT_EQ(OnStage(), (std::vector<std::string>{"반장"}));

  Run(stage().C_DrawExtraCharacter("유령", 0));
  EXPECT_TRUE(log->Contains("그런 파일 없습니다"));
  // An unknown extra is logged but still takes its place under the name, with no picture.
  ASSERT_NE(stage().FindCharacter("유령"), nullptr);
  EXPECT_EQ(stage().FindCharacter("유령")->Get<rt::Image>()->picture, nullptr);
}

TEST_F(Characters, TestModeFinishesDrawsAndRemovalsInOneStep) {
  dialogue().b_testMode = true;
  EXPECT_EQ(Run(stage().C_DrawCharacter("지유", 0, 0, 0, 2)), 2);  // the body load, then one step
  // The body is loaded already, so nothing is left to wait for and the change ends in 0 frames
  // despite its two seconds.
  EXPECT_EQ(Run(stage().C_DrawCharacter("지유", 0, 0, 1, 2)), 0);
  EXPECT_EQ(Run(stage().C_DeleteCharacter("지유", 2)), 1);
  // A replaced extra still waits its 0.3 seconds.
  Run(stage().C_DrawExtraCharacter("반장", 2));
  // 0.3 seconds are 18 steps, and one more ends the routine; the two seconds asked for do not
  // count.
  EXPECT_NEAR(Run(stage().C_DrawExtraCharacter("반장", 2)), 19, 1);
  EXPECT_EQ(Run(stage().C_DeleteAllCharacter(2)), 1);
}

}  // namespace
}  // namespace stage_test
