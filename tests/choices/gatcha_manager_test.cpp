// The trait gacha: the grade draw, the reel's braking point, the scenario of a trait, the whole
// draw in the game scene with its saves and its reroll, and the pools it must survive.
#include <filesystem>
#include <map>

#include "choices/gatcha_sound.h"
#include "runtime/files.h"
#include "script/scenario_catalogue.h"
#include "script/setting_panel_manager.h"
#include "tests/choices/gatcha_fixture.h"

namespace {

using gatcha_testing::Command;
using gatcha_testing::GatchaTest;
using gatcha_testing::Line;

// The odds add up to inclusive upper bounds of 85, 95 and 100, so 85 is still grade 1 and 86 is
// the first grade 2. A draw of 0 also lands in grade 1.
TEST(GatchaRules, TheGradeOfADrawFollowsTheOddsTable) {
  const float odds[3] = {85, 10, 5};
  const struct {
    int r, grade;
  } cases[] = {{0, 1}, {85, 1}, {86, 2}, {95, 2}, {96, 3}, {100, 3}};
  for (const auto& c : cases) EXPECT_EQ(gatcha::GradeOf(c.r, odds), c.grade) << c.r;
}

// The expected place is the target minus three, wrapped into the reel: target 1 of 10 gives -2,
// which wraps to 8. With two items, target 0 gives -3, which wraps to 1.
TEST(GatchaRules, BrakingBeginsThreePlacesBeforeTheTraitGoingRoundTheReel) {
  const struct {
    int target, count, trigger;
  } cases[] = {
      {1, 10, 8}, {5, 10, 2}, {3, 10, 0}, {9, 10, 6},
      // Three items: the trait's own place.
      {1, 3, 1}, {0, 3, 0},
      // Shorter reels still name a place on the reel, so braking begins.
      {0, 1, 0}, {0, 2, 1}, {1, 2, 0},
  };
  for (const auto& c : cases) {
    // C++ remainders keep the sign of the dividend, so a bare -3 % 2 would be -1, a place that no
    // item has. The range check below guards against that.
    const int t = gatcha::StopTriggerOf(c.target, c.count);
    EXPECT_EQ(t, c.trigger) << c.target << " of " << c.count;
    EXPECT_TRUE(t >= 0 && t < c.count);
  }
}

// A trait is looked up as a substring of the whole entry. A trait whose name is part of a longer
// one therefore keeps its own scenario only if its entry comes after the longer one's.
TEST(GatchaRules, TheLastEntryThatContainsTheTraitDecidesItsScenario) {
  GatchaPool pool;
  pool.scenario = {"천재(GC_genius)", "천재소년(GC_boy)", "철인(GC_iron"};
  // "천재" is inside the entry of "천재소년", which comes later.
  EXPECT_EQ(gatcha::ScenarioOf(pool, "천재"), "GC_boy");
  EXPECT_EQ(gatcha::ScenarioOf(pool, "천재소년"), "GC_boy");
  // An entry without its closing parenthesis runs to its end.
  EXPECT_EQ(gatcha::ScenarioOf(pool, "철인"), "GC_iron");
  // A trait that no entry contains gives an empty name, which callers have to handle.
  EXPECT_EQ(gatcha::ScenarioOf(pool, "초인"), "");
  // The name ends at the first closing parenthesis after the opening one, not at the last, which
  // would give "b)c".
  EXPECT_EQ(gatcha::ScenarioOfEntry("a(b)c)"), "b");
  EXPECT_EQ(gatcha::ScenarioOfEntry("no scenario"), "");
}

TEST_F(GatchaTest, EveryGradeDrawIsLoggedAndAnEmptyGradeHandsItsShareToARedraw) {
  WriteScenario("t_host", {Line("", "시작")});
  PlayFromSceneStart("t_host");
  GatchaManager& g = gatcha();
  EXPECT_EQ(g.GradeFor(86), 2);
  EXPECT_TRUE(log->Contains("뽑힌 랜덤숫자 : 86 따라서 2성입니다"));

  // The pool is put straight into the running manager, so the draw is tested without a pool file
  // or a reel.
  g.gatchaPool = GatchaPool{};
  g.gatchaPool._1star = {"a"};
  g.gatchaPool._2star = {"b"};
  std::map<int, int> grades;
  int r = 0;
  // At 2000 draws the 1-star share has a standard deviation of about 0.007, so the tolerance of
  // 0.03 below is more than four of them and chance alone rarely fails the test.
  for (int i = 0; i < 2000; ++i) {
    ASSERT_TRUE(g.DrawTrait(r));
    ++grades[g.targetGrade];
  }
  // The 3-star odds would give about a hundred hits in this many draws, so a zero shows that the
  // empty grade is really passed over.
  EXPECT_EQ(grades[3], 0);
  // 86 to 10 once the 3-star share is redrawn.
  EXPECT_NEAR(grades[1] / 2000.0, 86.0 / 96, 0.03);

  // A pool with no trait at all ends at once instead of drawing for ever.
  g.gatchaPool = GatchaPool{};
  EXPECT_FALSE(g.DrawTrait(r));
}

TEST_F(GatchaTest, TheTraitAndTheResumePointComeBeforeTheReelWhichStopsOnTheTrait) {
  WritePlainPool("p", {"a1", "a2", "a3", "a4", "a5", "a6"}, {"b1", "b2"}, {"c1", "c2"});
  OpenOnHost("p");
  // The wait ends at the draw, while the reel still has to roll, so the checks up to the results
  // see what was saved before it stopped.
  ASSERT_TRUE(StepUntil([&] { return !EventsOf("gacha").empty(); }, 5));
  const rt::Json draw = EventsOf("gacha").front();
  const std::string trait = draw["trait"];
  const std::string scenario = draw["scenario"];
  EXPECT_EQ(scenario, "t_" + trait);
  // The reel lists the grades in order, 1-star first, so the target is an index into this joined
  // list: the first 2-star trait is at 6.
  EXPECT_EQ(draw["reel"], (rt::Json{"a1", "a2", "a3", "a4", "a5", "a6", "b1", "b2", "c1", "c2"}));
  EXPECT_EQ(draw["stopTrigger"], gatcha::StopTriggerOf(draw["target"], 10));
  EXPECT_EQ(draw["reroll"], false);
  // Granted at once, without a notice; the resume point is in the trait's scenario.
  EXPECT_TRUE(Owns(trait));
  EXPECT_TRUE(EventsOf("notice").empty());
  EXPECT_EQ(engine->prefs().GetString(scenario::kScenarioKey, ""), scenario);
  // Index 0 is the start of the trait's scenario, so a resume from here misses none of it.
  EXPECT_EQ(engine->prefs().GetInt(scenario::kIndexKey, -1), 0);
  const auto saved = rt::Files::ReadText(dataDir / "Data" / "AutoData.json");
  ASSERT_TRUE(saved);
  // The quotes around the name make this match a complete JSON string and not part of a longer
  // name.
  EXPECT_NE(saved->find("\"" + scenario + "\""), std::string::npos);
  EXPECT_FALSE(story().b_readyToClick);

  ASSERT_TRUE(UntilResults());
  const rt::Json rest = EventsOf("reel").front();
  EXPECT_EQ(rest["stoppedAt"], draw["target"]);
  EXPECT_EQ(rest["grade"], draw["grade"]);
  const auto reel = gatcha().Reel();
  // The target item must rest at this height; a correct index in the event wouldn't show where the
  // item was really placed.
  EXPECT_EQ(reel.at(draw["target"].get<std::size_t>())->position.y, -100);
  int ticks = 0;
  for (rt::Object* item : reel) ticks += item->Get<GatchaSound>()->ticks;
  EXPECT_GT(ticks, 10) << "every item ticks as it passes the window";
  EXPECT_TRUE(log->Contains("획득한 특성은 " + std::to_string(draw["grade"].get<int>()) + "성, " + trait + "입니다"));

  okButton().Press();
  // A second press while the gacha closes must not start the scenario again, which the count of
  // one below checks.
  okButton().Press();
  ASSERT_TRUE(UntilLine(trait + " 시나리오"));
  EXPECT_EQ(Started(scenario), 1);
  EXPECT_FALSE(gatcha().IsOpen());
}

// Each case fills a single grade with one trait. Draws that hit an empty grade are repeated, so
// the grade is certain whatever the random numbers are.
TEST_F(GatchaTest, TheRollingTimeAndUpgradesTellTheGrade) {
  const struct {
    std::vector<std::string> one, two, three;
    int grade;
    int machinePicture;
  } cases[] = {
      {{"x"}, {}, {}, 1, 0},
      {{}, {"x"}, {}, 2, 1},
      {{}, {}, {"x"}, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grade);
    Restart();
    WritePool("p", c.one, c.two, c.three, {"x(t_x)"});
    WriteScenario("t_x", {Line("", "x 시나리오")});
    WriteScenario("t_host", {Line("", "시작"), Command("가챠출력(p)")});
    PlayFromSceneStart("t_host");
    // Marks the machine's pictures so the upgrade shows which one is up.
    GatchaManager& g = gatcha();
    // The new pictures carry no content; they only have to be different objects, because the check
    // below compares pointers.
    for (auto& p : g.machineSprite) p = std::make_shared<rt::PictureData>();
    ASSERT_TRUE(UntilWaiting());
    story().Click();
    ASSERT_TRUE(StepUntil([&] { return !EventsOf("gacha").empty(); }, 5));
    const double opened = rt::Clock::Instance().gameTime();
    ASSERT_TRUE(StepUntil([&] { return !EventsOf("reel").empty(); }, 20));
    const double rolled = rt::Clock::Instance().gameTime() - opened;
    // A lower bound only: the reel needs the grade's rolling time and more than one further second
    // before it rests. The table is indexed from 0, so grade 3 reads entry 2.
    EXPECT_GT(rolled, GatchaManager::kRollSeconds[c.grade - 1] + 1.0);
    EXPECT_EQ(g.machineImage->picture, g.machineSprite[static_cast<std::size_t>(c.machinePicture)]);
    EXPECT_EQ(g.effectImage->enabled, c.grade > 1);
  }
}

TEST_F(GatchaTest, AReelOfFewerThanThreeTraitsStillStopsAndTheStoryGoesOn) {
  for (const std::vector<std::string>& traits : {std::vector<std::string>{"x"}, std::vector<std::string>{"x", "y"}}) {
    SCOPED_TRACE(traits.size());
    Restart();
    WritePlainPool("p", traits);
    OpenOnHost("p");
    ASSERT_TRUE(UntilResults());
    // A short pool is reported in the log but still played to its end.
    EXPECT_TRUE(log->Contains("가챠 풀의 특성이 3개보다 적습니다: Assets/GatchaData/p.json"));
    okButton().Press();
    // With two traits the draw may give either, so the expected line is built from the logged
    // trait.
    const std::string trait = EventsOf("gacha").front()["trait"];
    EXPECT_TRUE(UntilLine(trait + " 시나리오"));
  }
}

TEST_F(GatchaTest, AWatchedRerollDrawsOnceMoreAndLocksItsOwnResultOkThenANewGachaMayRerollAgain) {
  WritePlainPool("p", {"a1", "a2", "a3"}, {"b1"}, {"c1"});
  OpenOnHost("p");
  // The ad loads in its own time, and the reroll button is expected to be pressable as soon as the
  // results show, so both waits come before that check.
  ASSERT_TRUE(UntilRerollAdReady());
  ASSERT_TRUE(UntilResults());
  const std::string first = EventsOf("gacha").front()["trait"];
  ASSERT_TRUE(rerollButton().Pressable());
  rerollButton().Press();
  // The second press must not start another video; the exact list of two ad outcomes below would
  // show it.
  rerollButton().Press();
  EXPECT_TRUE(log->Contains("Show Video"));
  // The argument counts the reels since the scene started, so 2 means the reroll's own reel.
  ASSERT_TRUE(UntilResults(2));
  std::vector<std::string> outcomes;
  for (const auto& e : EventsOf("ad")) outcomes.push_back(e["outcome"]);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"started", "finished"}));
  ASSERT_EQ(EventsOf("gacha").size(), 2u);
  const rt::Json second = EventsOf("gacha").back();
  EXPECT_EQ(second["reroll"], true);
  // The first trait went back before the second was drawn (it may be drawn again).
  bool tookBack = false;
  for (const auto& t : EventsOf("trait")) tookBack |= t["name"] == first && t["gained"] == false;
  EXPECT_TRUE(tookBack);
  EXPECT_TRUE(Owns(second["trait"]));
  // If the redraw gave the same trait, the player rightly owns it again, so its absence is checked
  // only when the two differ.
  if (second["trait"] != first) {
    EXPECT_FALSE(Owns(first));
  }
  // Locked even with an ad ready.
  ASSERT_TRUE(UntilRerollAdReady());
  EXPECT_FALSE(rerollButton().interactable);
  // Calls the handler directly, past the button's lock, to show that the manager itself also
  // refuses a second reroll.
  gatcha().OnClickReRoll();
  Step(10);
  EXPECT_EQ(EventsOf("ad").size(), 2u);

  okButton().Press();
  ASSERT_TRUE(UntilLine(second["trait"].get<std::string>() + " 시나리오"));
  // The next gacha is a new one: its reroll is free again.
  ASSERT_TRUE(gatcha().OpenGatcha("p"));
  // The third reel in total: the first draw, its reroll and this new gacha.
  ASSERT_TRUE(UntilResults(3));
  EXPECT_TRUE(rerollButton().Pressable());
  EXPECT_EQ(EventsOf("gacha").back()["reroll"], false);
}

TEST_F(GatchaTest, ARerollVideoSkippedOrFailedChangesNothingAndTheMusicStartsAgain) {
  const struct {
    rt::AdOutcome outcome;
    const char* event;
    const char* log;
  } cases[] = {{rt::AdOutcome::Skip, "skipped", "스킵"}, {rt::AdOutcome::FailToShow, "failed", "실패"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    Restart();
    // The outcome is set before the video is shown, as it decides how the simulated ad ends.
    rt::SimulatedAds::Instance().outcome = c.outcome;
    WritePlainPool("p", {"a1", "a2", "a3"});
    OpenOnHost("p");
    ASSERT_TRUE(UntilRerollAdReady());
    ASSERT_TRUE(UntilResults());
    rt::AudioSource& music = *SettingPanelManager::GetInstance().bgmSpeaker;
    auto clip = std::make_shared<rt::AudioClipData>();
    clip->length = 100;
    music.SetClip(clip);
    music.Play();
    // Moves the play position on, so that music started afresh can be told from music that was
    // resumed.
    Step(60);
    const std::string trait = EventsOf("gacha").front()["trait"];
    rerollButton().Press();
    ASSERT_TRUE(StepUntil([&] { return !EventsOf("ad").empty(); }, 1));
    EXPECT_EQ(EventsOf("ad").front()["outcome"], "started");
    EXPECT_FALSE(music.isPlaying()) << "paused while the video plays";
    Step(3);
    EXPECT_TRUE(log->Contains(c.log));
    EXPECT_EQ(EventsOf("ad").back()["outcome"], c.event);
    // Still one draw: only a finished video leads to a new one.
    EXPECT_EQ(EventsOf("gacha").size(), 1u);
    EXPECT_TRUE(Owns(trait));
    EXPECT_TRUE(gatcha().resultGroup->activeSelf());
    EXPECT_TRUE(music.isPlaying());
    EXPECT_LT(music.playTime(), 0.5) << "played from the start, not resumed";
    EXPECT_TRUE(rerollButton().interactable) << "the result stays and may try again";
    okButton().Press();
    EXPECT_TRUE(UntilLine(trait + " 시나리오"));
  }
}

// The pool's single trait is already owned, so each draw must land on it and the reroll has
// nothing of its own to take back.
TEST_F(GatchaTest, ARerollTakesBackOnlyWhatTheDrawGave) {
  WritePlainPool("p", {"천재"});
  WriteScenario("t_host", {Line("", "시작"), Command("가챠출력(p)"), Line("", "뒤")});
  PlayFromSceneStart("t_host");
  // The trait must be there before the tap that opens the gacha, which is why the scene is started
  // step by step here: OpenOnHost would go straight on to the draw.
  traits().push_back("천재");
  settings().textSpeed = 0.9f;
  ASSERT_TRUE(UntilWaiting());
  story().Click();
  ASSERT_TRUE(UntilRerollAdReady());
  ASSERT_TRUE(UntilResults());
  rerollButton().Press();
  ASSERT_TRUE(UntilResults(2));
  EXPECT_TRUE(Owns("천재")) << "owned before the gacha, so kept";
  for (const auto& t : EventsOf("trait")) EXPECT_NE(t["gained"], false);
}

TEST_F(GatchaTest, APoolThatCannotBeUsedClosesTheGachaGrantsNothingAndTheStoryGoesOn) {
  const struct {
    const char* name;
    std::string text;  // empty: no file
    const char* logged;
  } cases[] = {
      {"missing", "", "가챠 풀 파일을 불러올 수 없어"},
      {"broken", "{\"_1star\": [", "가챠 풀 파일을 읽을 수 없어"},
      {"empty", R"({"gatchaPoolName":"empty","_1star":[],"_2star":[""],"_3star":[],"scenario":[]})",
       "가챠 풀에 특성이 하나도 없어"},
  };
  // The three cases fail at different stages: loading, parsing, and finding a trait. In the last,
  // the 2-star list holds an empty string, which doesn't count as a trait.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    if (!c.text.empty()) WriteFile(std::string(GatchaManager::kFolder) + c.name + ".json", c.text);
    OpenOnHost(c.name);
    ASSERT_TRUE(UntilLine("뒤"));
    EXPECT_TRUE(log->Contains(c.logged));
    EXPECT_TRUE(EventsOf("trait").empty());
    EXPECT_TRUE(EventsOf("gacha").empty());
    EXPECT_FALSE(gatcha().IsOpen());
  }
}

TEST_F(GatchaTest, ATraitWithoutAScenarioIsGrantedOnceAndTheStoryGoesOnAtTheNextLine) {
  WritePool("p", {"x"}, {}, {}, {"y(t_y)"});
  OpenOnHost("p");
  ASSERT_TRUE(UntilResults());
  EXPECT_TRUE(log->Contains("특성 x의 시나리오가 가챠 풀에 없어"));
  EXPECT_TRUE(Owns("x"));
  // A quit now resumes after the gacha, not before it: the trait is not drawn twice.
  EXPECT_EQ(engine->prefs().GetString(scenario::kScenarioKey, ""), "t_host");
  EXPECT_EQ(engine->prefs().GetInt(scenario::kIndexKey, -1), 2);
  okButton().Press();
  EXPECT_TRUE(UntilLine("뒤"));
  // Pressing OK goes on with the story without granting the trait a second time.
  EXPECT_EQ(EventsOf("trait").size(), 1u);
}

TEST_F(GatchaTest, AGameKilledDuringTheReelResumesInTheTraitsScenario) {
  WritePlainPool("p", {"a1", "a2", "a3"}, {"b1"});
  OpenOnHost("p");
  ASSERT_TRUE(StepUntil([&] { return !EventsOf("gacha").empty(); }, 5));
  Step(60);
  // Makes sure the kill falls in the middle of the reel; after a finished reel the test would
  // prove less.
  ASSERT_TRUE(EventsOf("reel").empty()) << "still rolling";
  const std::string trait = EventsOf("gacha").front()["trait"];
  // No pause or quit notice: the process is gone mid-reel.
  engine.reset();
  // The new engine uses the same data directory and preferences file as the old one, so what was
  // written at the draw is all that carries over.
  engine = std::make_unique<rt::Engine>(platform);
  engine->assets().SetRoot(ContentRoot());
  engine->files().SetResourceDir(ContentRoot() / "Resources");
  engine->files().SetDataDir(dataDir);
  engine->prefs().Open((dataDir / "prefs.sqlite3").string());
  // No scenario is named here, so the one that plays comes from the saved resume point.
  LoadScene(rt::kSceneGame);
  EXPECT_TRUE(UntilLine(trait + " 시나리오"));
}

}  // namespace
