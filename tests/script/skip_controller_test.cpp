// The skip in the running game scene: when it is refused, the characters and pictures it works
// out, the changes it applies, and where it leaves the story.
#include <filesystem>
#include <set>

#include "runtime/components.h"
#include "script/log_panel_controller.h"
#include "script/skip_controller.h"
#include "stage/character_info.h"
#include "stage/sound_manager.h"
#include "stage/sprite_manager.h"
#include "stage/weather_controller.h"
#include "tests/script/story_fixture.h"

namespace {

using story_testing::Command;
using story_testing::Line;

// Runs the real skip in the game scene. The stage needs picture and sound files to work on, so the
// fixture copies demo files into the test's own content under short names that the scripts can
// refer to.
class Skip : public story_testing::StoryTest {
 protected:
  // A picture or clip of the demo content, filed in this test's content under another name.
  void Borrow(const std::string& demoAddress, const std::string& address) {
    const auto to = content / address;
    // copy_file does not create missing folders, and it reports an error for an existing target
    // unless told to overwrite.
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(std::filesystem::path(GAME_CONTENT_DIR) / demoAddress, to,
                               std::filesystem::copy_options::overwrite_existing);
  }
  void SetUp() override {
    StoryTest::SetUp();
    // RectBox is also the picture that stands for an empty background, so it is needed even where
    // no script names it.
    Borrow("Assets/Images/Background/RectBox.jpg", "Assets/Images/Background/RectBox.jpg");
    Borrow("Assets/Images/Background/bg_classroom.jpg", "Assets/Images/Background/bg_a.jpg");
    Borrow("Assets/Images/Background/bg_rooftop.jpg", "Assets/Images/Background/bg_b.jpg");
    Borrow("Assets/Images/SD_Scene/escg05.png", "Assets/Images/SD_Scene/sd_a.png");
    Borrow("Assets/Images/EventScene/ecg_festival_night.png", "Assets/Images/EventScene/ev_a.png");
    Borrow("Assets/Sounds/Bgm/Hannah_bgm_2.mp3", "Assets/Sounds/Bgm/Hannah_bgm_2.mp3");
  }
  // Plays `name` from the scene start with instant text, read before unless told otherwise.
  void Play(const std::string& name, const std::vector<단위>& lines, bool read = true) {
    WriteScenario(name, lines);
    // Marked before the story starts, since the mark decides whether skipping is allowed:
    // t_unread, played without it, leaves the button unpressable.
    if (read) scenario::MarkRead(name);
    PlayFromSceneStart(name);
    settings().textSpeed = 0.9f;
    ASSERT_TRUE(UntilWaiting());
  }
  SkipController& skip() { return *SkipController::Find(); }
  // Presses skip and steps until the skip has finished (or was refused at once).
  void RunSkip() {
    // Starts the routine directly, past the button, so a refusal seen through this helper comes
    // from the skip's own conditions and not from a button that could not be pressed.
    rt::RoutineHandle h = rt::StartRoutine(skip(), skip().C_Skip());
    ASSERT_TRUE(StepUntil([&] { return h.done(); }, 5));
  }
  SpriteManager& stage() { return SpriteManager::GetInstance(); }
  std::string Background() { return SpriteManager::PictureName(stage().backgroundImage->picture); }
  bool Shown(const rt::Ref<rt::Image>& layer) { return layer->object().activeSelf(); }
  std::vector<단위> ThreeLines() { return {Line("", "하나"), Line("", "둘"), Line("", "셋")}; }
};

// The refusals are tried one after another in a single running story, so each condition is undone
// before the next is set up. Otherwise a later refusal could have an earlier cause.
TEST_F(Skip, IsUsableOnlyOnAReadScenarioWhileTheStoryWaitsForATap) {
  Play("t_unread", ThreeLines(), false);
  EXPECT_EQ(story().skipButton->autoplayRole(), "skip");
  EXPECT_FALSE(story().skipButton->Pressable());

  Play("t_read", {Line("", "하나"), Line("", "천천히 타이핑되는 긴 문장입니다"), Line("", "셋"), Line("", "넷")});
  rt::Button& button = *story().skipButton;
  EXPECT_TRUE(button.Pressable());
  rt::Object& cover = *skip().skipTransition;
  auto refused = [&](const char* why) {
    SCOPED_TRACE(why);
    RunSkip();
    EXPECT_FALSE(skip().b_pressed);
    EXPECT_FALSE(cover.activeSelf());
  };

  // The slowest speed keeps the long second line typing for the three frames before the attempt.
  settings().textSpeed = 0;
  story().Click();
  Step(3);
  refused("while a line is typing");
  ASSERT_TRUE(UntilWaiting());

  LogPanelController::GetInstance().OpenLogPanel();
  StepSeconds(0.6);
  refused("while the backlog is open");
  LogPanelController::GetInstance().CloseLogPanel();
  StepSeconds(0.6);
  ASSERT_TRUE(UntilWaiting());

  // Setting the flag by hand stands for a fade in progress. It is cleared again because the real
  // press below would otherwise be refused too.
  SoundManager::GetInstance().b_fading = true;
  refused("while the music fades");
  SoundManager::GetInstance().b_fading = false;

  // Through the button, as the player does.
  button.Press();
  EXPECT_TRUE(skip().b_pressed);
  Step(2);
  EXPECT_TRUE(cover.activeSelf());
  EXPECT_FALSE(button.Pressable()) << "a skip is used up until the next scenario";
  ASSERT_TRUE(StepUntil([&] { return !cover.activeSelf(); }, 5));
  ASSERT_TRUE(UntilWaiting());
  // The third line is passed over: the story stood on the second, and the skip leaves it playing
  // the last.
  EXPECT_EQ(box(), "넷");

  // Without this reset the attempt would be turned down because the skip is used up, and the
  // script having run out would go untested.
  skip().b_pressed = false;  // as if a skip were still allowed
  story().Click();
  Step(2);
  refused("after the script has run out");
}

// The routine is stopped before it can reach its own end, so the flag has to be released when the
// routine is torn down. If it stayed set, the scenario could not be skipped any more.
TEST_F(Skip, ASkipStoppedPartWayGivesTheButtonBack) {
  Play("t_stopped", ThreeLines());
  const rt::RoutineHandle h = rt::StartRoutine(skip(), skip().C_Skip());
  Step(5);  // the cover is sliding in
  ASSERT_TRUE(skip().b_pressed);
  rt::StopRoutine(h);
  EXPECT_FALSE(skip().b_pressed);
}

// Only the first character is drawn when the skip starts. The rest of the cast has to be worked
// out from commands that have not run, then drawn to match.
TEST_F(Skip, RedrawsTheCharactersTheScenarioLeavesOnStage) {
  Play("t_chars", {Command("캐릭터출력(지유/0/1/2)"),
                   Line("", "여기까지 봤다"),
                   Command("위치(200)"),
                   Command("캐릭터출력(한나/1/4/0)"),
                   Command("캐릭터출력(루리/0/0/1)"),
                   Command("캐릭터이동(루리/300/2/1)"),
                   Command("캐릭터이동(지유/300/2)"),
                   Command("거리(0)"),
                   Command("엑스트라출력(반장)"),
                   Command("캐릭터이동(반장/-400/2)"),
                   Line("", "둘째 마지막"),
                   Line("", "마지막")});
  ASSERT_EQ(stage().characterTransform->childCount(), 1u);
  RunSkip();

  struct Want {
    const char* name;
    int pose, clothe, expression, distance;
    float posX;
  };
  // 지유 keeps pose 0, clothes 1 and expression 2 and ends at 300 after her move. 한나 appears after
  // 위치(200), so she stands at 200. 루리 is missing because her move ends in 1, which takes her off.
  // 반장 appears after 거리(0), so the distance is 0, and the move leaves that figure at -400.
  const Want want[] = {{"지유", 0, 1, 2, 1, 300}, {"한나", 1, 4, 0, 1, 200}, {"반장", 0, 0, 0, 0, -400}};
  // The sizes are asserted because the loop indexes the records and the drawn children side by
  // side; both must be in the order of appearance.
  ASSERT_EQ(skip().heroineList.size(), std::size(want));
  rt::Object& layer = *stage().characterTransform;
  ASSERT_EQ(layer.childCount(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(want[i].name);
    const CharacterInfo& record = skip().heroineList[i];
    EXPECT_EQ(record.charName, want[i].name);
    EXPECT_EQ(record.pose, want[i].pose);
    EXPECT_EQ(record.clothe, want[i].clothe);
    EXPECT_EQ(record.expression, want[i].expression);
    EXPECT_EQ(record.distance, want[i].distance);
    EXPECT_EQ(record.posX, want[i].posX);
    rt::Object& drawn = *layer.child(i);
    EXPECT_EQ(drawn.name, want[i].name);
    EXPECT_EQ(drawn.position.x, want[i].posX);
    EXPECT_EQ(drawn.Get<CharacterInfo>()->distance, want[i].distance);
  }
  EXPECT_EQ(stage().drawingTime, 0);
}

// Three scenarios share one scene: the first fills the stage, the second gives no stage commands,
// the third gives its own. What a skip keeps or clears shows up as the difference between the last
// two.
TEST_F(Skip, RebuildsThePicturesAndTheWeather) {
  Play("t_before", {Command("배경출력(bg_a)"), Command("SD출력(sd_a/0)"), Command("이벤트씬출력(ev_a/0)"),
                    Command("날씨출력(비)"), Line("", "앞 장면")});
  ASSERT_TRUE(Shown(stage().ev));
  ASSERT_EQ(WeatherController::Find()->nowWeather, "비");

  // A scenario that draws no background and no event picture, and leaves the SD picture alone.
  WriteScenario("t_plain", ThreeLines());
  scenario::MarkRead("t_plain");
  // Loads the next scenario without restarting the scene, so the first one's pictures and weather
  // are still up when the skip begins.
  story().GetDialogue("t_plain");
  ASSERT_TRUE(UntilWaiting());
  RunSkip();
  EXPECT_FALSE(Shown(stage().ev)) << "the event picture is taken away";
  EXPECT_EQ(Background(), "bg_a") << "the background under it stays";
  EXPECT_TRUE(Shown(stage().sd));
  EXPECT_EQ(SpriteManager::PictureName(stage().sd->picture), "sd_a");
  EXPECT_EQ(WeatherController::Find()->nowWeather, "");
  EXPECT_FALSE(stage().fadeBox->object().activeSelf());
  ASSERT_TRUE(UntilWaiting());  // the last line has played

  // Its own stage commands decide otherwise.
  WriteScenario("t_own", {Command("배경출력(bg_b)"), Command("SD제거()"), Command("배경음출력(3)"),
                          Command("날씨출력(눈)"), Line("", "하나"), Command("배경제거()"), Line("", "둘"),
                          Line("", "셋")});
  scenario::MarkRead("t_own");
  story().GetDialogue("t_own");
  ASSERT_TRUE(UntilWaiting());
  EXPECT_FALSE(skip().b_pressed) << "loading the next scenario allows a skip again";
  // The music command starts a fade, and a skip during a fade is refused.
  ASSERT_TRUE(StepUntil([] { return !SoundManager::GetInstance().b_fading; }, 5));
  RunSkip();
  // Confirms that the skip really ran; after a refusal the checks below would only see what the
  // played commands had done.
  ASSERT_TRUE(skip().b_pressed);
  // bg_b had already been drawn, and the removal stands between the first two lines, so it was
  // among the commands skipped. The later command decides.
  EXPECT_TRUE(stage().BackgroundIsEmpty()) << "its last background command removed it";
  EXPECT_EQ(Background(), "RectBox");
  EXPECT_FALSE(Shown(stage().sd));
  // 눈 was set by this scenario and survives the skip, while 비 above was left over from the
  // previous scenario and was cleared.
  EXPECT_EQ(WeatherController::Find()->nowWeather, "눈");
  EXPECT_EQ(SoundManager::GetInstance().nowBgmIndex, "3");
}

// The units are numbered 0 to 7 and the skip starts while unit 1 is showing. The changes in units
// 2 to 5 must be applied exactly once, and the one in unit 1 not again.
TEST_F(Skip, AppliesTheChangesNotYetPlayedOnceAndQuietly) {
  Play("t_stats", {Line("", "시작"),
                   Line("", "용돈을 받았다", 색깔::검정, "스탯변화(돈/1000)"),
                   Command("스탯변화(돈/10~20)"),
                   Command("특성변화(참고서/1)"),
                   Command("스탯변화(지능/5)"),
                   Command("특성변화(감기/0)"),
                   Line("", "둘째 마지막"),
                   Line("", "마지막")});
  story().Click();
  ASSERT_TRUE(UntilWaiting());
  ASSERT_EQ(box(), "용돈을 받았다");
  const PlayerData& s = DataManager::GetInstance().playerData;
  ASSERT_EQ(s.돈, 6000);
  // Counted just before the skip, so notices from the line that did play are not held against it.
  const std::size_t notices = EventsOf("notice").size();

  RunSkip();
  // 6000 plus a draw from 10 to 20 gives 6010 to 6020; applying the 1000 of unit 1 again would
  // give at least 7010.
  EXPECT_GE(s.돈, 6010) << "the line that played is not applied again";
  EXPECT_LE(s.돈, 6020);
  EXPECT_EQ(s.지능, 5);
  EXPECT_EQ(DataManager::GetInstance().playerAbility, std::vector<std::string>{"참고서"});
  EXPECT_EQ(EventsOf("notice").size(), notices) << "skipped changes are not announced";
  // Removing a trait the player lacks changes nothing but is written to the log, so the command
  // was carried out and not passed over.
  EXPECT_TRUE(log->Contains("감기 특성을 가지고 있지 않다."));
  // Saved as they are applied.
  const auto saved = rt::Files::ReadText(dataDir / "Data" / "PlayerData.json");
  ASSERT_TRUE(saved);
  EXPECT_NE(saved->find("참고서"), std::string::npos);

  // The last line plays; a game resumed later restarts at the second-to-last one.
  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(box(), "마지막");
  // 8 is one past the last unit, 7, while the stored index 6 is the second-to-last line.
  EXPECT_EQ(story().index, 8);
  EXPECT_EQ(engine->prefs().GetInt(scenario::kIndexKey), 6);
  EXPECT_EQ(ShownTexts().back(), "마지막");
}

// Six draws from a million values are expected to differ. With 15 pairs, the chance that two agree
// by luck is about 15 in a million, so a repeat points to an amount that is drawn once and reused.
TEST_F(Skip, ARangedStatIsDrawnAnewEachTime) {
  std::set<int> amounts;
  for (int run = 0; run < 6; ++run) {
    // A new name for each run gives every scenario its own file and its own read mark.
    const std::string name = "t_range" + std::to_string(run);
    if (run == 0) {
      Play(name, {Line("", "시작"), Command("스탯변화(돈/1~1000000)"), Line("", "둘째 마지막"), Line("", "마지막")});
    } else {
      WriteScenario(name, {Line("", "시작"), Command("스탯변화(돈/1~1000000)"), Line("", "둘째 마지막"), Line("", "마지막")});
      scenario::MarkRead(name);
      story().GetDialogue(name);
      ASSERT_TRUE(UntilWaiting());
    }
    // Money adds up over the runs, so each amount is taken as a difference.
    const int before = DataManager::GetInstance().playerData.돈;
    RunSkip();
    amounts.insert(DataManager::GetInstance().playerData.돈 - before);
    // Lets the last line finish before the next scenario is loaded.
    ASSERT_TRUE(UntilWaiting());
  }
  // A set drops duplicates, so six entries mean six different amounts.
  EXPECT_EQ(amounts.size(), 6u);
  for (int a : amounts) {
    EXPECT_GE(a, 1);
    EXPECT_LE(a, 1000000);
  }
}

}  // namespace
