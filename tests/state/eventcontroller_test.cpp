// The event scheduler and the day change in the running game scene: the rules in their order,
// the calendar's jumps, the cool-downs, the one-time and karma marks, the catalogue's limits,
// the next-day panel and its button, and the demo played through its year.
#include <algorithm>
#include <map>
#include <set>

#include "runtime/components.h"
#include "script/log_panel_controller.h"
#include "script/skip_controller.h"
#include "stage/character_info.h"
#include "stage/sound_manager.h"
#include "stage/sprite_manager.h"
#include "stage/weather_controller.h"
#include "state/day_manager.h"
#include "state/eventcontroller.h"
#include "tests/script/story_fixture.h"

namespace {

using story_testing::Command;
using story_testing::Line;

// A catalogue with nothing random but one repeating event, so a day no earlier rule claims
// plays "REPEAT_a".
constexpr const char* kPlainCatalogue =
    "JY_ep1,1,5,0,0,,,0\n"
    "REPEAT_a,6,0,0,0,,,0";

class Scheduler : public story_testing::StoryTest {
 protected:
  // Both files must exist before the scene loads: the catalogue is built into events then, and a
  // fresh record names ETC_Start as the scenario to resume. Waiting for its first line keeps a
  // test from acting while that restore is still running.
  void Start(const std::string& catalogue) {
    WriteFile("Resources/AllEvent.txt", catalogue);
    WriteScenario("ETC_Start", {Line("", "시작")});
    PlayFromSceneStart("ETC_Start");
    // The restore at scene start has played its first line.
    ASSERT_TRUE(UntilWaiting());
  }
  Eventcontroller& ec() { return Eventcontroller::GetInstance(); }
  PlayerData& stats() { return DataManager::GetInstance().playerData; }
  MyEvent& progress() { return DataManager::GetInstance().myEvent; }
  // Setting the number alone leaves the date and weekday labels at the old day, so SetDate has to
  // follow.
  void On(int day) {
    DayManager& calendar = DayManager::GetInstance();
    calendar.day = day;
    calendar.SetDate();
  }
  // Asks for a day's scenario without playing it or moving the calendar on. The question has
  // effects all the same: a pick can raise a heroine's counter, start a cool-down or mark an event
  // as played, so asking twice for one day may give two answers.
  std::string PickOn(int day) {
    On(day);
    return ec().GetScenario();
  }
  void Affection(int jy, int rl, int hn) {
    stats().지유호감도 = jy;
    stats().루리호감도 = rl;
    stats().한나호감도 = hn;
  }
  float UpperUiAlpha() { return rt::FindObject("UpperUI")->Get<rt::FadeGroup>()->alpha; }
};

TEST_F(Scheduler, TheRulesDecideInTheirOrder) {
  Start(kPlainCatalogue);
  struct Case {
    const char* what;
    int day;
    int 체력, 정신력, 지능, jy, rl, hn;
    const char* expected;
    const char* trueEnding;  // "" when the rule does not write it
  };
  // Neighbouring rows differ by little, to pin down a limit or a priority. On the finale, day 299,
  // 지유 needs 192 지능 for her true ending and gets the good one at 191. On the exam, day 257, 170
  // with an affection of 70 gives ETC_END6, 69 all round gives ETC_END5, and 169 gives ETC_END7
  // despite the 70. Rows expecting "REPEAT_a" show that a rule let the day pass on to the later
  // ones.
  const Case cases[] = {
      {"stamina ends the run even on the finale", 299, 0, 100, 200, 100, 0, 0, "ETC_END1", ""},
      {"then mental strength", 150, 100, 0, 0, 0, 0, 0, "ETC_END2", ""},
      {"finale: 지유 before 루리", 299, 100, 100, 192, 100, 100, 0, "JY_ep16_true", "지유"},
      {"finale: 지능 191 is 지유's good ending", 299, 100, 100, 191, 100, 0, 0, "JY_ep16_good", "null"},
      {"finale: 지유's bad ending", 299, 100, 100, 153, 100, 0, 0, "JY_ep16_bad", "null"},
      {"finale: 루리's true ending at 178", 299, 100, 100, 178, 0, 100, 0, "RL_ep16_true", "루리"},
      {"finale: 한나's true ending at 154", 299, 100, 100, 154, 0, 0, 100, "HN_ep16_true", "한나"},
      {"finale: 한나's good ending at 120", 299, 100, 100, 120, 0, 0, 100, "HN_ep16_good", "null"},
      {"finale with no heroine at 100 goes on to the later rules", 299, 100, 100, 200, 99, 99, 99, "REPEAT_a", "null"},
      {"the exam with a heroine at 100", 257, 100, 100, 0, 0, 0, 100, "HN_ep13", ""},
      {"the exam: 지능 170 and an affection of 70", 257, 100, 100, 170, 0, 70, 0, "ETC_END6", ""},
      {"the exam: 지능 170, everyone below 70", 257, 100, 100, 170, 69, 69, 69, "ETC_END5", ""},
      {"the exam: 지능 169", 257, 100, 100, 169, 0, 70, 0, "ETC_END7", ""},
      {"the exam: 지능 119", 257, 100, 100, 119, 0, 70, 0, "ETC_END8", ""},
      {"11월 13일: ties go to 지유", 256, 100, 100, 0, 40, 40, 30, "JY_ep12_1", ""},
      {"11월 13일: 루리 ahead", 256, 100, 100, 0, 40, 50, 30, "RL_ep12_1A", ""},
      {"11월 13일: 루리 ties 한나 and wins", 256, 100, 100, 0, 10, 50, 50, "RL_ep12_1A", ""},
      {"11월 13일: 한나 ahead", 256, 100, 100, 0, 40, 40, 41, "HN_ep12_1", ""},
      {"11월 13일 with 루리 at 100", 256, 100, 100, 0, 99, 100, 0, "RL_ep12_2A", ""},
      {"12월 25일", 298, 100, 100, 0, 0, 100, 100, "RL_ep15", ""},
      {"12월 10일", 283, 100, 100, 0, 0, 0, 100, "HN_ep14", ""},
      {"12월 10일 with no heroine at 100", 283, 100, 100, 0, 0, 0, 99, "REPEAT_a", ""},
      {"a school date", 52, 100, 100, 0, 100, 0, 0, "ETC_MID1", ""},
      {"8월 9일", 160, 100, 100, 0, 0, 0, 0, "ETC_SUMMER3", ""},
      {"8월 16일", 167, 100, 100, 0, 0, 0, 0, "ETC_SUMMER3", ""},
      {"9월 24일", 206, 100, 100, 0, 0, 0, 0, "ETC_MID3", ""},
      {"a fixed event on its day", 5, 100, 100, 0, 0, 0, 0, "JY_ep1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A marker no rule writes. It separates a rule that leaves the key alone from one that clears
    // it to "null", as the finale does even when no heroine stands at 100.
    engine->prefs().SetString("TrueEnding", "unchanged");
    // The finale and the exam endings hide the bar, so it is put back before the next row.
    rt::FindObject("UpperUI")->Get<rt::FadeGroup>()->alpha = 1;
    stats().체력 = c.체력;
    stats().정신력 = c.정신력;
    stats().지능 = c.지능;
    Affection(c.jy, c.rl, c.hn);
    EXPECT_EQ(PickOn(c.day), c.expected);
    const std::string want = *c.trueEnding ? c.trueEnding : "unchanged";
    EXPECT_EQ(engine->prefs().GetString("TrueEnding"), want);
  }
}

TEST_F(Scheduler, TheFinaleAndTheExamEndingsHideTheTopBar) {
  Start(kPlainCatalogue);
  // With no affection the finale only passes the day on, yet it hides the bar just as the exam
  // ending does. Alpha and interactable are both checked, because an invisible group that still
  // took presses would go unnoticed.
  for (int day : {299, 257}) {
    rt::FadeGroup& bar = *rt::FindObject("UpperUI")->Get<rt::FadeGroup>();
    bar.alpha = 1;
    bar.interactable = true;
    Affection(0, 0, 0);
    PickOn(day);
    EXPECT_EQ(bar.alpha, 0) << day;
    EXPECT_FALSE(bar.interactable) << day;
  }
  rt::FindObject("UpperUI")->Get<rt::FadeGroup>()->alpha = 1;
  Affection(0, 0, 100);
  EXPECT_EQ(PickOn(257), "HN_ep13");
  EXPECT_EQ(UpperUiAlpha(), 1) << "the exam of a heroine's route keeps the bar";
}

TEST_F(Scheduler, AYearThatRunsPastItsLastDayEndsByTheExamResult) {
  Start(kPlainCatalogue);
  Affection(99, 0, 0);  // she fell from her maximum after the exam
  stats().지능 = 130;
  // rfind with position 0 tests for a prefix: it returns 0 only if the name starts with ETC_END.
  EXPECT_NE(PickOn(299).rfind("ETC_END", 0), 0u) << "the finale itself still goes on to the day's events";
  // Day 304 is December 31st, so 305 is the first day beyond the calendar. There the exam's table
  // decides again, and 130 지능 falls in the ETC_END7 band.
  EXPECT_EQ(PickOn(305), "ETC_END7");
  EXPECT_TRUE(log->Contains("12월 31일이 지나"));
}

TEST_F(Scheduler, WeekdaysAndFixedEvents) {
  Start(
      "HN_ep1,1,7,0,0,,,0\n"  // a Saturday
      "ETC_Fixed,1,12,0,0,,,0\n"
      "ETC_Later,1,12,0,0,,,0\n"
      "REPEAT_a,6,0,0,0,,,0");
  // Days divisible by 7 are Saturdays and those leaving 4 are Wednesdays. So 0, 7 and 14 test the
  // weekend, and 4, 11, 18 and 25 the Wednesday event on both sides of its start.
  EXPECT_EQ(PickOn(0), "ETC_Weekend_Opening");
  EXPECT_EQ(PickOn(14), "ETC_Weekend_Opening");
  EXPECT_EQ(PickOn(7), "HN_ep1") << "a fixed event takes its Saturday";
  EXPECT_EQ(progress().hnIndex, 1);
  // The Wednesday event starts on day 12.
  EXPECT_EQ(PickOn(4), "REPEAT_a");
  EXPECT_EQ(PickOn(11), "REPEAT_a");
  EXPECT_EQ(PickOn(18), "WED_Opening");
  EXPECT_EQ(PickOn(12), "ETC_Fixed") << "the first fixed event of its day";
  EXPECT_EQ(PickOn(25), "WED_Opening");
}

TEST_F(Scheduler, TheFixedEpisodesSetTheCountersOutright) {
  Start(
      "JY_ep3,1,10,0,0,,,0\n"
      "RL_ep2,1,16,0,0,,,0\n"
      "HN_ep1,1,17,0,0,,,0\n"
      "JY_ep30,1,19,0,0,,,0\n"
      "REPEAT_a,6,0,0,0,,,0");
  // A counter of 7 that ends at 3 shows that the episode assigns its number instead of adding to
  // it or keeping the larger one. JY_ep30 comes later and leaves the 3 alone, so names are
  // compared whole and not by how they begin.
  progress().jyIndex = 7;
  EXPECT_EQ(PickOn(10), "JY_ep3");
  EXPECT_EQ(PickOn(16), "RL_ep2");
  EXPECT_EQ(PickOn(17), "HN_ep1");
  EXPECT_EQ(PickOn(19), "JY_ep30");
  EXPECT_EQ(progress().jyIndex, 3);
  EXPECT_EQ(progress().rlIndex, 2);
  EXPECT_EQ(progress().hnIndex, 1);
}

TEST_F(Scheduler, TheCalendarJumpsOverExamsAndVacations) {
  const struct {
    int day;
    int next;
  } cases[] = {
      {52, 56},    // 4월 23일 → 4월 27일
      {115, 119},  // 6월 25일 → 6월 29일
      {206, 210},  // 9월 24일 → 9월 28일
      {139, 146},  // 7월 19일 → 7월 26일
      {146, 160},  // → 8월 9일
      {160, 167},  // → 8월 16일
      {167, 170},  // → 8월 19일
      {257, 283},  // 11월 14일 → 12월 10일
      {283, 298},  // → 12월 25일
      {298, 299},  // → 12월 26일
      {7, 9},      // Saturday → Monday
      {9, 10},
  };
  // NextDay works from its three arguments alone, so no scene is started. After an exam date it
  // moves 4 days, as from 52 to 56; after a Saturday it moves 2, skipping the Sunday; an ordinary
  // day moves 1.
  for (const auto& c : cases)
    EXPECT_EQ(Eventcontroller::NextDay(c.day, DayManager::MakeDateString(c.day), DayManager::MakeYoilString(c.day)),
              c.next)
        << DayManager::MakeDateString(c.day);
}

TEST_F(Scheduler, OneTimeEventsKeepTheirConditionsAndPlayOnce) {
  Start(
      "RANDOM_EVENT_1,5,0,0,0,,,1\n"
      "RANDOM_EVENT_2,5,0,0,0,지능_50,,1\n"       // 지능 is 49
      "RANDOM_EVENT_3,5,0,0,0,,참고서,1\n"        // not owned
      "RANDOM_EVENT_4,5,60,0,0,,,1\n"             // not yet
      "RANDOM_EVENT_5,5,0,40,0,,,1\n"             // expired
      "RANDOM_EVENT_6,5,0,0,0,,,1\n"              // already played this run
      "RANDOM_EVENT_7,5,0,0,0,돈_1000,고양이사진,1\n"  // both met
      "RANDOM_EVENT_8,5,0,0,0,다정함_90,,1\n"     // not a stat key: no condition
      "REPEAT_a,6,0,0,0,,,0");
  // One below the 50 that RANDOM_EVENT_2 asks for. The money condition of RANDOM_EVENT_7 needs no
  // preparation, since a new record starts with 5000.
  stats().지능 = 49;
  DataManager::GetInstance().playerAbility = {"고양이사진"};
  // The name of an event with a K added is the preference that marks it as played.
  engine->prefs().SetInt("RANDOM_EVENT_6K", 1);
  std::map<std::string, int> picked;
  // The pick is random, so the day is asked often enough for the three eligible events to come up.
  // Each may appear once, which leaves 200 - 3 = 197 picks for the repeating event.
  for (int i = 0; i < 200; ++i) ++picked[PickOn(50)];
  for (const char* once : {"RANDOM_EVENT_1", "RANDOM_EVENT_7", "RANDOM_EVENT_8"}) {
    EXPECT_EQ(picked[once], 1) << once;
    EXPECT_EQ(engine->prefs().GetInt(std::string(once) + "K"), 1) << once;
  }
  for (const char* never : {"RANDOM_EVENT_2", "RANDOM_EVENT_3", "RANDOM_EVENT_4", "RANDOM_EVENT_5", "RANDOM_EVENT_6"})
    EXPECT_EQ(picked[never], 0) << never;
  EXPECT_EQ(picked["REPEAT_a"], 197);
  EXPECT_TRUE(log->Contains("오잉 여기서 막히나1"));
  EXPECT_TRUE(log->Contains("오잉 여기서 막히나2"));
  // The count covers the whole one-time list, including events whose conditions are not met.
  EXPECT_TRUE(log->Contains("일회성 이벤트 8개"));
}

TEST_F(Scheduler, KarmaEventsPlayOnceEachAndTheSecondBlocksTheFirst) {
  Start(kPlainCatalogue);
  stats().업보 = 12;
  // At 12 the second karma event is due but already marked as played. The first must not step in
  // for it, and its own mark must stay unset.
  engine->prefs().SetInt("Karma2", 1);
  EXPECT_EQ(PickOn(9), "REPEAT_a");
  EXPECT_EQ(engine->prefs().GetInt("Karma1"), 0);

  engine->prefs().SetInt("Karma2", 0);
  EXPECT_EQ(PickOn(9), "ETC_KARMA2");
  EXPECT_EQ(engine->prefs().GetInt("Karma2"), 1);
  // At 6 the first event is due even though the second has been played: the block applies to the
  // higher karma, not to the mark itself. One point less, at 5, gives nothing although the mark
  // has been cleared.
  stats().업보 = 6;
  EXPECT_EQ(PickOn(9), "ETC_KARMA1");
  EXPECT_EQ(PickOn(9), "REPEAT_a");
  stats().업보 = 5;
  engine->prefs().SetInt("Karma1", 0);
  EXPECT_EQ(PickOn(9), "REPEAT_a");
}

TEST_F(Scheduler, TheColdGivesSickDaysNowAndThen) {
  Start(kPlainCatalogue);
  std::map<std::string, int> picked;
  // Without the cold neither sick day may turn up in 2000 picks. With it, each is expected 2000 ×
  // 3 / 100 = 60 times. The standard deviation is about 7.6, so the allowed 25 is a little over
  // three of them and chance rarely breaks the test.
  for (int i = 0; i < 2000; ++i) ++picked[PickOn(9)];
  EXPECT_EQ(picked["REPEAT_a"], 2000) << "no sick days without the cold";
  DataManager::GetInstance().playerAbility = {"감기"};
  picked.clear();
  for (int i = 0; i < 2000; ++i) ++picked[PickOn(9)];
  // Three draws in a hundred each.
  EXPECT_NEAR(picked["RANDOM_EVENT_44"], 60, 25);
  EXPECT_NEAR(picked["RANDOM_EVENT_89"], 60, 25);
}

TEST_F(Scheduler, ACatalogueOutsideItsLimitsStillGivesEveryDayAScenario) {
  // Every entry is out of reach on day 50: one condition lacks its underscore, one asks for the
  // cold, one for more 지능 than the 100 set below, one opens on day 200 and one ended on day 30.
  Start(
      "JY_ep4,2,0,0,0,,,0\n"
      "RANDOM_EVENT_1,5,0,0,0,지능50,,1\n"
      "REPEAT_sick,6,0,0,0,,감기,0\n"
      "REPEAT_clever,6,0,0,0,지능_150,,0\n"
      "REPEAT_late,6,200,0,0,,,0\n"
      "REPEAT_gone,6,0,30,0,,,0");
  // 지유's counter is past her one-entry list.
  progress().jyIndex = 4;
  stats().지능 = 100;
  for (int i = 0; i < 30; ++i) EXPECT_EQ(PickOn(50), Eventcontroller::kFallbackScenario);
  EXPECT_TRUE(log->Contains("지유 에피소드 목록이 끝났습니다"));
  EXPECT_TRUE(log->Contains("스탯조건에 '_'가 없어 이 이벤트는 고르지 않습니다: RANDOM_EVENT_1 (지능50)"));
  EXPECT_TRUE(log->Contains("고를 수 있는 반복 이벤트가 없어 ETC_OrdinaryDay을(를) 재생합니다"));
  // An event passed over must leave no trace: no mark as played, no raised counter and no
  // cool-down.
  EXPECT_EQ(engine->prefs().GetInt("RANDOM_EVENT_1K"), 0);
  EXPECT_EQ(progress().jyIndex, 4);
  EXPECT_EQ(progress().jycounting, 0);
  // The same day becomes a repeating event again as soon as one is eligible.
  DataManager::GetInstance().playerAbility = {"감기"};
  // A set, not one expected name, because the cold that unlocks REPEAT_sick can also bring sick
  // days of its own.
  std::set<std::string> seen;
  for (int i = 0; i < 40; ++i) seen.insert(PickOn(50));
  EXPECT_TRUE(seen.count("REPEAT_sick"));
  EXPECT_FALSE(seen.count(Eventcontroller::kFallbackScenario));
}

TEST_F(Scheduler, EmptyRandomListsFallBackToTheOrdinaryDay) {
  // The single entry is a fixed event for day 5, so the one-time list and the repeating list are
  // both empty on the days asked for.
  Start("JY_ep1,1,5,0,0,,,0");
  EXPECT_EQ(PickOn(9), Eventcontroller::kFallbackScenario);
  EXPECT_EQ(PickOn(10), Eventcontroller::kFallbackScenario);
  EXPECT_TRUE(log->Contains("일회성 이벤트 목록이 비어 있어 반복 이벤트로 넘어갑니다"));
  EXPECT_TRUE(log->Contains("반복 이벤트 목록이 비어 있습니다"));
}

TEST_F(Scheduler, TheIndexCommandRaisesAHeroinesCounter) {
  Start(kPlainCatalogue);
  // The fifth command names nobody with a counter. The script must run past it to the last line
  // and leave the three counters at 1, 2 and 1.
  WriteScenario("t_index", {Command("인덱스증가(지유)"), Command("인덱스증가(루리)"), Command("인덱스증가(루리)"),
                            Command("인덱스증가(한나)"), Command("인덱스증가(철수)"), Line("", "끝")});
  story().GetDialogue("t_index");
  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(progress().jyIndex, 1);
  EXPECT_EQ(progress().rlIndex, 2);
  EXPECT_EQ(progress().hnIndex, 1);
}

// ---- The day change --------------------------------------------------------------------------

class DayChange : public Scheduler {
 protected:
  // One press of the next-day button, and the frames until the new day's first line plays.
  void Advance() {
    // Starts the routine behind the button directly, so the panel does not have to be opened and
    // faded in for every day. It ends when the routine is done; a test that needs the new line on
    // screen waits for that separately.
    rt::RoutineHandle h = rt::StartRoutine(ec(), ec().C_OnClickNextDayButton());
    ASSERT_TRUE(StepUntil([&] { return h.done(); }, 10));
  }
  std::vector<rt::Json> Days() const { return EventsOf("day"); }
};

TEST_F(DayChange, ThePanelOpensUsableOnlyAfterItHasFadedIn) {
  Start(kPlainCatalogue);
  rt::FadeGroup& panel = *ec().nextDayPanel;
  rt::Button& button = *panel.object().Find("NextDayButton")->Get<rt::Button>();
  EXPECT_EQ(button.autoplayRole(), "next-day");
  EXPECT_FALSE(panel.object().activeSelf());
  ec().OpenNextDayPanel();
  EXPECT_TRUE(panel.object().activeSelf());
  EXPECT_FALSE(button.Pressable());
  // After 0.75 s the panel looks finished but still refuses a press. The button opens up by 1.15
  // s, which is why tests that really press it wait longer than the fade.
  StepSeconds(0.75);
  EXPECT_NEAR(panel.alpha, 1, 1e-4);
  EXPECT_FALSE(button.Pressable());
  StepSeconds(0.4);
  EXPECT_TRUE(button.Pressable());
}

TEST_F(DayChange, TheButtonClearsTheDayAdvancesItAndPlaysTheNewScenario) {
  WriteScenario("REPEAT_a", {Line("김지유", "새로운 하루"), Line("", "끝")});
  Start(kPlainCatalogue);
  SpriteManager& stage = SpriteManager::GetInstance();
  // Fills everything the day change has to clear: background, character, both kinds of picture,
  // weather and the dialogue log.
  WriteScenario("t_day", {Command("배경출력(bg_x)"), Command("캐릭터출력(지유/0/1/2)"), Command("SD출력(sd_x)"),
                          Command("이벤트씬출력(ev_x/0)"), Command("날씨출력(비)"), Line("김지유", "오늘은 여기까지")});
  story().GetDialogue("t_day");
  ASSERT_TRUE(UntilWaiting());
  // Values other than the resting ones, 0 and 1, so that the reset can be seen.
  stage.posX = 300;
  stage.distance = 0;
  LogPanelController& backlog = LogPanelController::GetInstance();
  ASSERT_GT(backlog.EntryCount(), 0);
  SkipController::Find()->heroineList.push_back(CharacterInfo{});
  // Differs from the calendar's day, so the 10 read back later must have been written by the day
  // change itself.
  engine->prefs().SetInt("Day", 0);
  On(9);
  progress().jycounting = 1;
  progress().rlcounting = -3;

  ec().OpenNextDayPanel();
  StepSeconds(1.2);
  ec().OnClickNextDayButton();
  // Both extra calls arrive while the change is running. If the second press got through, the
  // calendar would stand at 11 with two day events, and a reopened panel would lie over the new
  // day.
  ec().OnClickNextDayButton();  // the second press of an impatient thumb
  ec().OpenNextDayPanel();      // and a late request for the panel of the day that ends
  EXPECT_FALSE(story().b_readyToClick);
  EXPECT_TRUE(ec().rectBox->object().activeSelf());
  ASSERT_TRUE(StepUntil([&] { return !ec().b_pressedBtn; }, 10));

  EXPECT_EQ(DayManager::GetInstance().day, 10);
  EXPECT_EQ(DayManager::GetInstance().dateText->text, "3월 12일");
  EXPECT_EQ(engine->prefs().GetInt("Day"), 10);
  ASSERT_EQ(Days().size(), 1u);
  EXPECT_EQ(Days()[0], (rt::Json{{"event", "day"}, {"day", 10}, {"date", "3월 12일"}, {"weekday", "화요일"}}));
  // Each counter drops by one per day change: 1 to 0, -3 to -4, and 0 to -1. Zero is not a floor.
  EXPECT_EQ(progress().jycounting, 0);
  EXPECT_EQ(progress().rlcounting, -4);
  EXPECT_EQ(progress().hncounting, -1);
  EXPECT_EQ(story().nowScenarioName, "REPEAT_a");
  EXPECT_EQ(engine->prefs().GetString("Scenario"), "REPEAT_a");
  // The stage of the day that ended is gone.
  EXPECT_EQ(stage.characterTransform->childCount(), 0u);
  EXPECT_FALSE(stage.sd->object().activeSelf());
  EXPECT_FALSE(stage.ev->object().activeSelf());
  EXPECT_TRUE(stage.BackgroundIsEmpty());
  EXPECT_EQ(stage.posX, 0);
  EXPECT_EQ(stage.distance, 1);
  EXPECT_TRUE(SkipController::Find()->heroineList.empty());
  EXPECT_EQ(WeatherController::Find()->nowWeather, "");
  EXPECT_EQ(backlog.EntryCount(), 0);
  EXPECT_FALSE(ec().nextDayPanel->object().activeSelf());
  EXPECT_TRUE(log->Contains("다음 날로 넘어가는 중이라 다음 날 패널을 다시 열지 않습니다"));

  // The curtain comes down, and a quarter second later the new day's first line plays.
  ASSERT_TRUE(StepUntil([&] { return !ec().rectBox->object().activeSelf(); }, 2));
  ASSERT_TRUE(UntilWaiting(2));
  EXPECT_EQ(box(), "새로운 하루");
  EXPECT_EQ(EventsOf("scenario").back()["name"], "REPEAT_a");
  EXPECT_TRUE(log->Contains("새 날의 시나리오: REPEAT_a"));
}

// The new day's counters and cool-downs reach the disk with its resume point, not half a second
// later: a kill in between would hand the player the day's episode a second time.
TEST_F(DayChange, TheNewDaysProgressIsSavedWithItsResumePoint) {
  WriteScenario("REPEAT_a", {Line("", "새로운 하루")});
  Start(kPlainCatalogue);
  On(9);
  progress().jycounting = 3;
  // The smallest int cannot be lowered by one without overflow, so the countdown has to stop
  // there. The last check expects the value unchanged.
  progress().hncounting = std::numeric_limits<int>::min();  // a damaged file's counter
  rt::StartRoutine(ec(), ec().C_OnClickNextDayButton());
  // Stops on the frame that reports the new scenario. The file is read with no further step, so a
  // save made any later would still show the old counter of 3.
  ASSERT_TRUE(StepUntil([&] {
    const auto started = EventsOf("scenario");
    return !started.empty() && started.back()["name"] == "REPEAT_a";
  }, 10));
  MyEvent onDisk;
  ASSERT_TRUE(rt::ParseRecord(rt::Files::ReadText(dataDir / "Data" / "EventData.json").value_or(""), onDisk));
  EXPECT_EQ(onDisk.jycounting, 2);
  EXPECT_EQ(engine->prefs().GetString("Scenario"), "REPEAT_a");
  EXPECT_EQ(engine->prefs().GetInt("Day"), DayManager::GetInstance().day);
  // Counting down never wraps round.
  EXPECT_EQ(progress().hncounting, std::numeric_limits<int>::min());
}

TEST_F(DayChange, ADayWhoseScriptIsMissingPlaysTheOrdinaryDay) {
  WriteScenario(Eventcontroller::kFallbackScenario, {Line("", "평범한 하루")});
  // A fixed event for day 10 with no script written for it. The scheduler still chooses it, and
  // the gap shows when the scenario is loaded, so the replacement happens there and not in the
  // pick.
  Start("RANDOM_EVENT_9,1,10,0,0,,,0\nREPEAT_a,6,0,0,0,,,0");
  On(9);
  Advance();
  ASSERT_TRUE(UntilWaiting(2));
  EXPECT_EQ(story().nowScenarioName, Eventcontroller::kFallbackScenario);
  EXPECT_EQ(box(), "평범한 하루");
  EXPECT_TRUE(log->Contains("RANDOM_EVENT_9을(를) 불러올 수 없어 ETC_OrdinaryDay을(를) 대신 재생합니다"));
}

TEST_F(DayChange, SaturdaysAreFollowedByMondayAndEpisodesByFiveDaysOfCoolDown) {
  for (const char* name : {"REPEAT_a", "ETC_Weekend_Opening", "WED_Opening", "JY_a", "JY_b", "JY_c", "RL_a", "RL_b",
                           "RL_c"})
    WriteScenario(name, {Line("", name)});
  Start(
      "JY_a,2,0,0,10,,,0\nJY_b,2,0,0,10,,,0\nJY_c,2,0,0,10,,,0\n"
      "RL_a,3,0,0,10,,,0\nRL_b,3,0,0,10,,,0\nRL_c,3,0,0,10,,,0\n"
      "REPEAT_a,6,0,0,0,,,0");
  // Counter 3 points at the first entry of a heroine's list, so both routes start with their
  // episode a.
  progress().jyIndex = 3;
  progress().rlIndex = 3;
  Affection(50, 50, 0);
  On(9);  // Monday 3월 11일
  std::vector<std::pair<int, std::string>> played;
  for (int i = 0; i < 12; ++i) {
    Advance();
    played.push_back({DayManager::GetInstance().day, story().nowScenarioName});
  }
  // The cool-down counts day changes, not dates. JY_a plays on 10, and 11, 12, 13, 14 and 16 are
  // the five changes after it, so JY_b comes on 16. Its own fifth change lands on 21, a Saturday,
  // which the weekend takes, so JY_c moves to 23. RL_b's fifth change is also 23, but 지유 goes
  // first, as on day 10, and RL_c does not appear.
  const std::vector<std::pair<int, std::string>> expected = {
      {10, "JY_a"}, {11, "RL_a"}, {12, "REPEAT_a"}, {13, "REPEAT_a"}, {14, "ETC_Weekend_Opening"}, {16, "JY_b"},
      {17, "RL_b"}, {18, "WED_Opening"}, {19, "REPEAT_a"}, {20, "REPEAT_a"}, {21, "ETC_Weekend_Opening"},
      {23, "JY_c"},
  };
  EXPECT_EQ(played, expected);
  EXPECT_EQ(progress().jyIndex, 6);
  // Two episodes played from 3 give 5; the third was still waiting when the twelve days ended.
  EXPECT_EQ(progress().rlIndex, 5);
}

// ---- The demo --------------------------------------------------------------------------------

class DemoYear : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Collects the transcript's events in order. The day and scenario lists at the end are drawn
    // from them.
    rt::Transcript::Instance().SetSink([this](const rt::Json& j) { events.push_back(j); });
  }
  std::vector<rt::Json> events;
};

TEST_F(DemoYear, TheDemoPlaysDayByDayThroughTheYearToAnEnding) {
  auto& autoplay = rt::Autoplay::Instance();
  autoplay.enabled = true;
  // Autoplay is limited to buttons with these roles and acts through the input hook, so the days
  // go by as a player would move through them.
  autoplay.roles = {"next-day", "messenger", "board"};
  engine->inputHook = [&] { autoplay.Act(engine->roots()); };
  LoadScene(rt::kSceneGame);
  bool titled = false;
  // The frame limit turns a run that gets stuck into a failed assertion instead of an endless
  // test.
  for (int frame = 0; frame < 400000 && !titled; ++frame) {
    Step();
    titled = engine->activeScene()->buildIndex() == rt::kSceneTitle;
  }
  ASSERT_TRUE(titled) << "the run ends and goes back to the title";

  std::vector<int> days;
  std::vector<std::string> scenarios;
  for (const auto& e : events) {
    if (e["event"] == "day") days.push_back(e["day"]);
    if (e["event"] == "scenario") scenarios.push_back(e["name"]);
  }
  for (const std::string& text : log->lines) {
    // The demo's own content must carry the year: neither a scenario that fails to load nor a day
    // without an eligible repeating event may be covered up by the fallback.
    EXPECT_EQ(text.find("불러올 수 없"), std::string::npos) << text;
    EXPECT_EQ(text.find("고를 수 있는 반복 이벤트가 없어"), std::string::npos) << text;
  }
  ASSERT_GT(days.size(), 150u);
  EXPECT_TRUE(std::is_sorted(days.begin(), days.end()));
  // Sorted, with no two neighbours equal, means strictly rising: the calendar neither repeats a
  // day nor goes back.
  EXPECT_EQ(std::adjacent_find(days.begin(), days.end()), days.end());
  EXPECT_GE(days.back(), 257) << "the run reaches the exam";
  const std::string last = scenarios.back();
  // A true ending plays its epilogue after the credits.
  const bool ending = last.rfind("ETC_END", 0) == 0 || last.find("_ep16_") != std::string::npos ||
                      last == "JY_True" || last == "HN_True" || last == "RL_True";
  EXPECT_TRUE(ending) << last;
}

}  // namespace
