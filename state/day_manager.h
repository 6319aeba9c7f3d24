// The calendar: the current day number, its date and weekday on the game screen, and the
// preference "Day" that keeps it between launches. Day 0 is 3월 2일, a Saturday; day 304 is
// 12월 31일; a new run starts at day 2.
#pragma once

#include <string>

#include "runtime/components.h"
#include "runtime/engine.h"

class DayManager : public rt::Behaviour {
 public:
  static DayManager& GetInstance() { return rt::GetInstance<DayManager>("DayManager"); }
  // Find-only: null when the scene has none; for queries, which must never create.
  static DayManager* FindInstance() { return rt::FindInstance<DayManager>(); }

  // Set by the scene layout.
  rt::Ref<rt::Text> dateText, yoilText;

  int day = 2;

  // The calendar's day, or the saved one while the scene holds no calendar: a question about
  // the date never builds one.
  static int Today();

  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // "3월 4일": month and day of the month without leading zeros.
  static std::string MakeDateString(int _day);
  // "월요일".
  static std::string MakeYoilString(int _day);
  // "0304": month and day of the month, two digits each; also written to the debug log.
  static std::string GetCheckDayEventSting(int _day);
  // Shows the date and weekday of `day` on the labels.
  void SetDate();

  // Month (3..12) and day of the month of a day number.
  static void MonthAndDay(int _day, int& month, int& dayOfMonth);

 private:
  void SaveDay() const;
};
