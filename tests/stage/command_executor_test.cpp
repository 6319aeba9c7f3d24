/*
 * Runs script command lines through CommandExecutor::Run on the fixture's stage and checks the
 * frames they take, the stage they leave and what is logged. Exec runs a command to its end and
 * returns its frame count; tests that watch a command on its way use Start and Step instead. Times
 * are frame counts divided by 60, so a step stands for a sixtieth of a second. Stage state carries
 * over between the commands of a test, so their order matters. The last test plays a whole demo
 * scenario.
 */
#include <set>

#include "runtime/files.h"
#include "script/command_executor.h"
#include "script/command_table.h"
#include "script/script_records.h"
#include "stage/camera_shaker.h"
#include "stage/sound_manager.h"
#include "stage/weather_controller.h"
#include "tests/stage/stage_fixture.h"

namespace stage_test {
namespace {

class Executor : public StageTest {
 protected:
  // Frames the command takes, run as the interpreter runs it.
  int Exec(const std::string& command, int index = 0) { return Run(CommandExecutor::Run(command, index)); }
  // Both lookups are dereferenced unchecked, so the stage needs a Background object that carries
  // an Image.
  rt::Image& background() { return *Find("Background")->Get<rt::Image>(); }
};

TEST_F(Executor, CommandsThatStartNothingStillTakeOneFrame) {
  // The unknown word and the one without parentheses are refused with a log line, yet cost the
  // same single frame as the commands that run.
  for (const char* c : {"위치(250.5)", "거리(0)", "알수없는말(1)", "캐릭터모두제거", "날씨출력(비)", "배경음출력(3)"})
    EXPECT_EQ(Exec(c), 1) << c;
  EXPECT_FLOAT_EQ(stage().posX, 250.5f);
  EXPECT_EQ(stage().distance, 0);
  EXPECT_EQ(WeatherController::Find()->nowWeather, "비");
  EXPECT_TRUE(log->Contains("알 수 없는 명령어라 실행하지 않습니다: 알수없는말(1)"));
  EXPECT_TRUE(log->Contains("명령어에 괄호가 없어 실행하지 않습니다: 캐릭터모두제거"));
}

TEST_F(Executor, BackgroundRemovalVariants) {
  struct Case {
    const char* command;
    double seconds;
    bool curtain;
  };
  // One argument is the time in seconds, 0.5 when left out, and blanks around it are ignored. A
  // second argument of 1 picks the curtain and 0 the plain fade; 2 matches neither, so the picture
  // stays.
  const Case cases[] = {
      {"배경제거()", 0.5, false},
      {"배경제거(1)", 1.0, false},
      {"배경제거( 1 )", 1.0, false},
      {"배경제거(1/1)", 1 + 0.1 + 0.5 + 1, true},
      {"배경제거(1/0)", 1.0, false},
      {"배경제거(1/2)", 0, false},
  };
  for (const Case& c : cases) {
    // Puts the picture up again at once, since the case before may have removed it.
    Exec("배경출력(bg_classroom/0)");
    const auto h = Start(CommandExecutor::Run(c.command, 0));
    bool curtain = false;
    int frames = 0;
    while (h.running()) {
      // Sampled before every step, because the curtain is down again by the end and a single look
      // afterwards would miss it.
      curtain = curtain || Find("FadeBox")->activeSelf();
      Step();
      ++frames;
    }
    // One frame on top of the timed part is taken off: 31 frames give (31 - 1) / 60 = 0.5 seconds.
    // The tolerance of 0.06 is a little over three frames.
    EXPECT_NEAR((frames - 1) / 60.0, c.seconds, 0.06) << c.command;
    EXPECT_EQ(curtain, c.curtain) << c.command;
    // A plain fade leaves RectBox in the layer. The curtain case and the refused one still hold
    // bg_classroom.
    EXPECT_EQ(Picture(&background()), c.seconds > 0 && !c.curtain ? "RectBox" : "bg_classroom") << c.command;
  }
}

TEST_F(Executor, ArgumentCountsChooseTheVariantAndDefaults) {
  // Three arguments fit no variant. Four draw the heroine over the default 0.5 seconds, and a
  // fifth replaces that time, as the draw of 한나 over 1 second shows.
  EXPECT_EQ(Exec("캐릭터출력(지유/0/4)"), 1);
  EXPECT_TRUE(log->Contains("명령어의 인수 개수가 맞지 않아 실행하지 않습니다: 캐릭터출력(지유/0/4)"));
  EXPECT_TRUE(OnStage().empty());
  EXPECT_NEAR(Exec("캐릭터출력(지유/0/4/3)") / 60.0, 0.5, 0.06);
  EXPECT_NEAR(Exec("캐릭터출력(한나/0/4/3/1)") / 60.0, 1.0, 0.06);
  EXPECT_NEAR(Exec("캐릭터제거(한나)") / 60.0, 0.75, 0.06);
  EXPECT_NEAR(Exec("엑스트라출력(반장)") / 60.0, 0.5, 0.06);
  EXPECT_NEAR(Exec("캐릭터모두제거()") / 60.0, 0.5, 0.06);
  // 0.4 seconds are a fixed part and 0.75 is the default time, 1.15 in all; the endless case below
  // has 10.4 for a time of 10.
  EXPECT_NEAR(Exec("SD출력(escg05)") / 60.0, 0.4 + 0.75, 0.08);
  EXPECT_NEAR(Exec("SD제거()") / 60.0, 0.75 + 0.4, 0.08);
  // A time that does not parse is 0: at once.
  EXPECT_LE(Exec("배경출력(bg_rooftop/abc)"), 4);
  EXPECT_EQ(Picture(&background()), "bg_rooftop");
  // A negative time would skip its fade and leave the layer invisible.
  Exec("배경제거(0)");
  Exec("배경출력(bg_hallway/-2)");
  EXPECT_EQ(background().color, rt::Color::White(1));
  EXPECT_TRUE(log->Contains("시간이 음수라 0초로 실행합니다: 배경출력(bg_hallway/-2)"));
}

TEST_F(Executor, AnEndlessTimeRunsAtTheLongestTimeALineMayAsk) {
  const std::string endless = "99999999999";
  struct Case {
    std::string before, command;
    double seconds;  // what the command takes at the longest time
  };
  // The command in before puts up what a removal needs; an empty one means the case starts from
  // the stage as it is.
  const Case cases[] = {
      {"", "배경출력(bg_classroom/" + endless + ")", 10},
      {"배경출력(bg_classroom/0)", "배경제거(" + endless + ")", 10},
      {"배경출력(bg_classroom/0)", "배경제거(" + endless + "/0)", 10},
      // The curtain goes up and comes down, each over the time.
      {"이벤트씬출력(ecg_festival_night/0)", "이벤트씬제거(" + endless + ")", 20},
      {"", "SD출력(escg05/" + endless + ")", 10.4},
      {"SD출력(escg05/0)", "SD제거(" + endless + ")", 10.4},
      {"", "캐릭터출력(지유/0/4/3/" + endless + ")", 10},
      {"캐릭터출력(한나/0/4/3/0)", "캐릭터제거(한나/" + endless + ")", 10},
      {"", "엑스트라출력(반장/" + endless + ")", 10},
      {"", "트랜지션출력(bg_rooftop/" + endless + ")", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    if (!c.before.empty()) Exec(c.before);
    const auto h = Start(CommandExecutor::Run(c.command, 0));
    int frames = 0;
    // Stops after 1800 frames, 30 seconds, so a time that was not shortened fails the check below
    // instead of hanging the test. The longest expected run is 20 seconds.
    while (h.running() && frames < 60 * 30) {
      Step();
      ++frames;
    }
    EXPECT_NEAR((frames - 1) / 60.0, c.seconds, 0.1);
    EXPECT_TRUE(log->Contains("시간이 너무 길어 10초로 줄여 실행합니다: " + c.command));
  }
}

TEST_F(Executor, AMoveWithAFourthArgumentAlwaysFades) {
  Exec("캐릭터출력(지유/0/0/0/0)");
  // The fourth argument is 0 and the character still goes: its presence picks the fading move, not
  // its value. The same move without it, further down, leaves 지유 standing at -300.
  Exec("캐릭터이동(지유/300/3000/0)");
  // A destroyed character leaves the layer with the next step, so the layer is read after one.
  Step();
  EXPECT_TRUE(OnStage().empty());
  Exec("캐릭터출력(지유/0/0/0/0)");
  Exec("캐릭터이동(지유/-300/3000)");
  EXPECT_EQ(OnStage(), (std::vector<std::string>{"지유"}));
  EXPECT_FLOAT_EQ(stage().FindCharacter("지유")->position.x, -300);
}

TEST_F(Executor, ShakesRunOnAfterTheCommandOnTheInterpretersObject) {
  EXPECT_EQ(Exec("진동출력(20/400/3)"), 1);
  rt::Object& moved = *CameraShaker::GetInstance().bgObj;
  EXPECT_NE(moved.position.y, 0);
  // Stopping the interpreter's routines stops it: it was started there.
  rt::StopAllRoutines(dialogue());
  // Taken after the stop, so the object must stay wherever the shake left it, not return to rest.
  const float at = moved.position.y;
  Step(3);
  EXPECT_EQ(moved.position.y, at);
  // Two arguments are one too few here; the refusal still costs a frame.
  EXPECT_EQ(Exec("좌우진동출력(20/400)"), 1);
  EXPECT_TRUE(log->Contains("명령어의 인수가 모자라 실행하지 않습니다: 좌우진동출력(20/400)"));
}

TEST_F(Executor, TheObjectionIsAwaitedAndSoundIsNot) {
  // More than a second of frames shows that the executor waited, and Igiari is already gone when
  // it returns.
  EXPECT_GT(Exec("이의있소()"), 60);
  EXPECT_EQ(Find("Igiari"), nullptr);
  EXPECT_EQ(Exec("효과음출력(0)"), 1);
  // The sound command returns before its routine has set the clip, so a step is needed before the
  // speaker is read.
  Step();
  EXPECT_NE(SettingPanelManager::GetInstance().effectSpeaker->clip(), nullptr);
  // Two frames instead of one: the stop is awaited, so the clip can be checked without another
  // step.
  EXPECT_EQ(Exec("효과음제거()"), 2);
  EXPECT_EQ(SettingPanelManager::GetInstance().effectSpeaker->clip(), nullptr);
  EXPECT_EQ(Exec("대사출력(JY_stage_01)"), 1);
  Step();
  EXPECT_TRUE(SoundManager::GetInstance().b_talking);
  EXPECT_TRUE(SettingPanelManager::GetInstance().jiyooSpeaker->isPlaying());
}

TEST_F(Executor, EmoticonsAndLettersAreStartedAndNotAwaited) {
  Exec("캐릭터출력(루리/0/0/0/0)");
  EXPECT_EQ(Exec("이모티콘출력(루리/느낌표)"), 1);
  // Child 1 of a character is its icon, switched on within the command's one frame.
  EXPECT_TRUE(stage().FindCharacter("루리")->child(1)->Get<rt::Image>()->enabled);
  EXPECT_EQ(Exec("글씨효과출력(letter_hello/10/20)"), 1);
  Step();
  ASSERT_NE(Find("LetterAnim"), nullptr);
  EXPECT_EQ(Find("LetterAnim")->position, (rt::Vec3{10, 20, 0}));
  EXPECT_EQ(Exec("이모티콘출력(루리)"), 1);
  EXPECT_TRUE(log->Contains("명령어의 인수가 모자라 실행하지 않습니다: 이모티콘출력(루리)"));
}

TEST_F(Executor, TheStageDemoUsesEveryStageCommandAndRunsCleanly) {
  // The scenario is read from the content folder beside TEST_SOURCE_DIR, so the test depends on
  // that layout of the source tree.
  const auto text = rt::Files::ReadText(std::filesystem::path(TEST_SOURCE_DIR) / ".." / "content" / "Assets" /
                                        "Scenario" / "ETC" / "ETC_StageDemo.json");
  ASSERT_TRUE(text);
  스크립트 demo;
  ASSERT_TRUE(rt::ParseRecord(*text, demo));
  EXPECT_EQ(demo.현재스크립트, "ETC_StageDemo");
  std::set<std::string> used;
  dialogue().nowScenarioName = "ETC_StageDemo";
  for (std::size_t i = 0; i < demo.단위.size(); ++i) {
    const std::string& command = demo.단위[i].명령어;
    if (command.empty()) continue;
    used.insert(command::Parse(command).word);
    // The command gets its own index in the script, as it would have in play. A result of 0 or
    // less ends the test here.
    ASSERT_GT(Exec(command, static_cast<int>(i)), 0) << command;
  }
  const std::set<std::string> stageWords = {
      "배경출력",   "배경제거",     "이벤트씬출력", "이벤트씬제거", "SD출력",     "SD제거",     "오브젝트출력",
      "오브젝트제거", "캐릭터출력",   "엑스트라출력", "캐릭터제거",   "캐릭터모두제거", "캐릭터이동", "캐릭터끄덕",
      "위치",       "거리",         "트랜지션출력", "진동출력",     "좌우진동출력", "이의있소",   "배경음출력",
      "배경음제거",  "효과음출력",   "효과음제거",   "대사출력",     "날씨출력",   "날씨제거",   "이모티콘출력",
      "글씨효과출력"};
  // Checked in one direction: a stage word the demo leaves out fails, while other words in the
  // demo are allowed. A new stage command is covered once it is in both this set and the demo.
  for (const auto& w : stageWords) EXPECT_TRUE(used.count(w)) << w;
  // A refused command still takes its frame, so the loop above would not notice it; fragments of
  // the failure messages in the log give it away.
  for (const auto& line : log->lines) {
    for (const char* bad : {"실행하지 않습니다", "찾을 수 없습니다", "그림이 없어", "잘못", "없습니다", "no asset"})
      EXPECT_EQ(line.find(bad), std::string::npos) << line;
  }
  // Six seconds let the shakes, sounds and fades that were started without waiting run out. After
  // them the flags must be down and the demo must have cleared its characters, weather and music.
  StepSeconds(6);
  EXPECT_FALSE(stage().b_StageBusy);
  EXPECT_FALSE(stage().b_RemovingCharacter);
  EXPECT_FALSE(SoundManager::GetInstance().b_fading);
  EXPECT_TRUE(OnStage().empty());
  EXPECT_EQ(WeatherController::Find()->nowWeather, "");
  EXPECT_EQ(SoundManager::GetInstance().nowBgmIndex, "");
}

}  // namespace
}  // namespace stage_test
