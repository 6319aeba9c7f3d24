// The event scheduler and the day change. When a day's script has run out, the next-day panel
// opens; its button clears the stage, moves the calendar on (over the exam and vacation periods
// in fixed jumps) and asks the scheduler which scenario the new day plays. The scheduler's rules
// and every date and threshold in them are fixed; the events themselves come from the run's
// catalogue (DataManager::myEvent).
//
// A catalogue that breaks one of its limits (an empty random list, no eligible repeating event, a
// heroine counter past her list, a stat condition without "_") never stops the day: the rule
// that cannot use it writes a log line and the next rule decides, and when nothing is left the
// day plays kFallbackScenario.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "runtime/components.h"
#include "runtime/engine.h"
#include "state/event_data.h"

class RewardedAdManager;

class Eventcontroller : public rt::Behaviour {
 public:
  static Eventcontroller& GetInstance() { return rt::GetInstance<Eventcontroller>("Eventcontroller"); }
  // Find-only: null when the scene has none; for queries, which must never create.
  static Eventcontroller* FindInstance() { return rt::FindInstance<Eventcontroller>(); }

  // The day that plays when no rule yields a scenario: an ordinary school day that asks nothing
  // of the player's state, so it is always safe to play.
  static constexpr const char* kFallbackScenario = "ETC_OrdinaryDay";

  // The scenarios the rules name themselves, and the dates and weekdays they are bound to. The
  // rules read these tables, and so does the writers' linter (for what must exist and which day
  // a script plays on), so the two can never disagree.
  struct DatedScenario {
    const char* date;
    const char* name;
  };
  // The heroines' dated episodes, by 지유, 루리, 한나: `atMaximum` for the first of them at her
  // maximum affection; with none there, `otherwise` for the one liked most (nullptr: nothing).
  struct DatedEpisodes {
    const char* date;
    const char* atMaximum[3];
    const char* otherwise[3];
  };
  struct WeekdayScenario {
    const char* weekday;
    int fromDay;
    const char* name;
  };
  static constexpr const char* kRunEndings[] = {"ETC_END1", "ETC_END2"};  // 체력, 정신력 at 0
  // The exam's verdict: 지능 170 and liked, 170, 120, below.
  static constexpr const char* kExamEndings[] = {"ETC_END6", "ETC_END5", "ETC_END7", "ETC_END8"};
  static constexpr const char* kExamDate = "11월 14일";
  static constexpr const char* kFinaleDate = "12월 26일";
  static constexpr int kFinaleDay = 299;
  // The finale by heroine (지유, 루리, 한나) and by 지능: true, good, bad.
  static constexpr const char* kFinales[3][3] = {{"JY_ep16_true", "JY_ep16_good", "JY_ep16_bad"},
                                                 {"RL_ep16_true", "RL_ep16_good", "RL_ep16_bad"},
                                                 {"HN_ep16_true", "HN_ep16_good", "HN_ep16_bad"}};
  static constexpr DatedEpisodes kHeroineDates[] = {
      {"12월 25일", {"JY_ep15", "RL_ep15", "HN_ep15"}, {nullptr, nullptr, nullptr}},
      {"12월 10일", {"JY_ep14", "RL_ep14", "HN_ep14"}, {nullptr, nullptr, nullptr}},
      {"11월 14일", {"JY_ep13", "RL_ep13", "HN_ep13"}, {nullptr, nullptr, nullptr}},
      {"11월 13일", {"JY_ep12_2", "RL_ep12_2A", "HN_ep12_2"}, {"JY_ep12_1", "RL_ep12_1A", "HN_ep12_1"}},
  };
  static constexpr DatedScenario kSchoolDates[] = {
      {"9월 24일", "ETC_MID3"},   {"8월 19일", "ETC_SUMMER4"}, {"8월 16일", "ETC_SUMMER3"}, {"8월 9일", "ETC_SUMMER3"},
      {"7월 26일", "ETC_SUMMER2"}, {"7월 19일", "ETC_SUMMER1"}, {"6월 25일", "ETC_MID2"},    {"4월 23일", "ETC_MID1"},
  };
  static constexpr WeekdayScenario kWeekdayOpenings[] = {{"토요일", 0, "ETC_Weekend_Opening"},
                                                         {"수요일", 12, "WED_Opening"}};
  // 감기: the rare and the less rare cold.
  static constexpr const char* kColdEvents[] = {"RANDOM_EVENT_44", "RANDOM_EVENT_89"};
  // 업보 6 and 12.
  static constexpr const char* kKarmaEvents[] = {"ETC_KARMA1", "ETC_KARMA2"};
  // Every name of the tables above, once each.
  static std::vector<std::string> FixedScenarios();

  // Set by the scene layout: the full-screen curtain of the day change and the next-day panel.
  rt::Ref<rt::Image> rectBox;
  rt::Ref<rt::FadeGroup> nextDayPanel;

  // The seven lists have been built from the catalogue.
  bool b_set = false;
  // The catalogue by 타입 0 … 6, each in catalogue order.
  std::vector<EventInfo> endingEvent, essentialEvent, jyEvent, rlEvent, hnEvent, oneTimeEvent, repeatEvent;
  // The next-day button has been pressed and its day change has not finished.
  bool b_pressedBtn = false;

  // Builds the seven lists once per scene.
  void SetScenario();
  // The scenario of the new day; the day number and the date labels already show that day.
  std::string GetScenario();
  // What the current day plays by the calendar alone (its fixed dates, endings and weekday
  // openings), else kFallbackScenario: the sound start of a day whose saved scenario is lost.
  // Draws nothing at random and spends no event.
  std::string DayScenario();
  // Raises the episode counter of "지유", "루리" or "한나" by one; any other name does nothing.
  void SetIndex(const std::string& _charName);

  // Started by the interpreter when a script has run out of lines.
  void OpenNextDayPanel();
  rt::Routine C_OpenNextDayPanel();
  // Test hook, never called by the game: opens the panel as the end of a script would.
  void OpenNextDayTest();
  // The next-day button.
  void OnClickNextDayButton();
  rt::Routine C_OnClickNextDayButton();

  // The day that follows the day ending under the given date and weekday labels.
  static int NextDay(int day, const std::string& date, const std::string& weekday);

 private:
  // The ad manager lives in the scene that survives scene changes: finding it anew each day
  // would walk this whole scene first.
  rt::Ref<RewardedAdManager> rewardedAds_;
  struct Heroine {
    const char* name;  // stat and character key, "지유"
    const char* code;  // scenario code, "JY"
    std::vector<EventInfo>* list;
    int* counter;
    int* cooldown;
    int affection;
  };

  // The rules of GetScenario that follow from the calendar and the stats alone; "" when none does.
  std::string CalendarScenario();
  // The rules of GetScenario, in their order; each returns "" to let the next one decide.
  std::string RunEnding();
  std::string Finale();
  std::string HeroineDate(const std::string& date);
  static std::string SchoolDate(const std::string& date);
  std::string FixedEvent(int day);
  std::string Cold();
  std::string Karma();
  std::string HeroineEpisode(int day);
  std::string OneTimeEvent(int day);
  std::string RepeatEvent(int day);

  // The trait, stat, unlock and expiry tests of the random events; `diagnose` writes the two
  // diagnostic lines of the one-time draw.
  bool Eligible(const EventInfo& e, int day, bool diagnose);
  std::vector<Heroine> Heroines();
  static void HideUpperUi();
  // The ending of a run that reaches the exam (or the year's end) with no heroine at her maximum.
  static std::string ExamEnding();
  static constexpr int kLastDay = 304;
  std::string DateLabel() const;
  std::string WeekdayLabel() const;
  // A log line written once per scene: a finished list stays finished every day after.
  void NoteOnce(const std::string& line);

  void ShowPanel(bool on, float alpha, bool interactable);
  void SetCurtain(bool shown, float alpha);
  // Moves the calendar on, picks the new day's scenario and saves the new day; returns the name.
  std::string BeginNewDay();
  // Clears the stage for the new day, waiting for each step.
  rt::Routine C_ClearStage();
  // Stops what may run on into the new day, without waiting.
  void StopTheDay();
  // Hand-offs to the rewarded ads and the messenger; with neither in the scene they have
  // nothing to do.
  void ReloadRewardedAds();
  void ClearMessengerScreen();

  std::set<std::string> noted_;
};
