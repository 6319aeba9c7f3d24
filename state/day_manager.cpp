#include "state/day_manager.h"

#include <array>

namespace {

constexpr const char* kDayKey = "Day";
constexpr int kNewRunDay = 2;

// Lengths of the months after March 2nd: the 29 days of March that follow day 0, then April
// to December.
constexpr std::array<int, 10> kMonthWalk{29, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr std::array<const char*, 7> kYoil{"토요일", "일요일", "월요일", "화요일", "수요일", "목요일", "금요일"};

}  // namespace

void DayManager::Awake() {
  // Read in any scene that holds the calendar: it saves "Day" on pause and quit there too, and
  // must not write back a day it never read.
  day = rt::PlayerPrefs().GetInt(kDayKey, kNewRunDay);
  SetDate();
}

int DayManager::Today() {
  const DayManager* calendar = FindInstance();
  return calendar ? calendar->day : rt::PlayerPrefs().GetInt(kDayKey, kNewRunDay);
}

void DayManager::OnApplicationPause(bool paused) {
  if (paused) SaveDay();
}

void DayManager::OnApplicationQuit() { SaveDay(); }

void DayManager::SaveDay() const { rt::PlayerPrefs().SetInt(kDayKey, day); }

void DayManager::MonthAndDay(int _day, int& month, int& dayOfMonth) {
  if (_day < 30) {
    month = 3;
    dayOfMonth = _day + 2;
    return;
  }
  int sum = 0;
  for (std::size_t i = 0; i < kMonthWalk.size(); ++i) {
    const int before = sum;
    sum += kMonthWalk[i];
    // Days past December never occur in play; they count on in December rather than fail.
    if (sum >= _day || i + 1 == kMonthWalk.size()) {
      month = 3 + static_cast<int>(i);
      dayOfMonth = _day - before;
      return;
    }
  }
}

std::string DayManager::MakeDateString(int _day) {
  int month = 0, dom = 0;
  MonthAndDay(_day, month, dom);
  return std::to_string(month) + "월 " + std::to_string(dom) + "일";
}

std::string DayManager::MakeYoilString(int _day) { return kYoil[static_cast<std::size_t>(((_day % 7) + 7) % 7)]; }

std::string DayManager::GetCheckDayEventSting(int _day) {
  int month = 0, dom = 0;
  MonthAndDay(_day, month, dom);
  auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  const std::string s = two(month) + two(dom);
  rt::Debug(s);
  return s;
}

void DayManager::SetDate() {
  if (rt::Text* t = dateText.get()) t->text = MakeDateString(day);
  if (rt::Text* t = yoilText.get()) t->text = MakeYoilString(day);
}
