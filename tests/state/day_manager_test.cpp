// The calendar: dates, weekdays and the four-digit form of day numbers, and the "Day" key.
#include "runtime/components.h"
#include "state/day_manager.h"
#include "tests/support/game_test.h"

namespace {

// Day 0 is Saturday, March 2nd, so the weekday follows from the remainder by 7. Day 52, for
// example: day 30 is April 1st, 22 days later is April 23rd, and 52 leaves 3, three days after
// Saturday, a Tuesday. The table leans on the first and last days of months, where an offset by
// one would show.
TEST(Calendar, DayNumbersGiveTheirDatesWeekdaysAndFourDigitForms) {
  const struct {
    int day;
    const char* date;
    const char* yoil;
    const char* digits;
  } cases[] = {
      {0, "3월 2일", "토요일", "0302"},     {2, "3월 4일", "월요일", "0304"},     {29, "3월 31일", "일요일", "0331"},
      {30, "4월 1일", "월요일", "0401"},    {52, "4월 23일", "화요일", "0423"},   {59, "4월 30일", "화요일", "0430"},
      {60, "5월 1일", "수요일", "0501"},    {91, "6월 1일", "토요일", "0601"},    {115, "6월 25일", "화요일", "0625"},
      {121, "7월 1일", "월요일", "0701"},   {152, "8월 1일", "목요일", "0801"},   {183, "9월 1일", "일요일", "0901"},
      {206, "9월 24일", "화요일", "0924"},  {213, "10월 1일", "화요일", "1001"},  {244, "11월 1일", "금요일", "1101"},
      {257, "11월 14일", "목요일", "1114"}, {274, "12월 1일", "일요일", "1201"},  {283, "12월 10일", "화요일", "1210"},
      {298, "12월 25일", "수요일", "1225"}, {299, "12월 26일", "목요일", "1226"}, {304, "12월 31일", "화요일", "1231"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    EXPECT_EQ(DayManager::MakeDateString(c.day), c.date);
    EXPECT_EQ(DayManager::MakeYoilString(c.day), c.yoil);
    EXPECT_EQ(DayManager::GetCheckDayEventSting(c.day), c.digits);
  }
}

TEST(Calendar, EveryDayIsTheCalendarDayAfterThePreviousOne) {
  // Month lengths written out independently of the calendar's own arithmetic. Index 0 is a filler
  // so that months count from 1.
  const int length[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 0, dom = 0;
  DayManager::MonthAndDay(0, month, dom);
  for (int d = 1; d <= 304; ++d) {
    int m = 0, n = 0;
    DayManager::MonthAndDay(d, m, n);
    // A step is right if it stays in the month and adds one, or if it opens the next month after
    // the last day of the old one. Each accepted day becomes the base for the next.
    const bool nextDay = m == month && n == dom + 1;
    const bool nextMonth = m == month + 1 && n == 1 && dom == length[month];
    ASSERT_TRUE(nextDay || nextMonth) << "day " << d << ": " << m << "/" << n << " after " << month << "/" << dom;
    month = m;
    dom = n;
  }
  EXPECT_EQ(month, 12);
  EXPECT_EQ(dom, 31);
}

class CalendarInTheGame : public testing_support::GameTest {
 protected:
  std::string Label(const char* name) { return rt::FindObject(name)->Get<rt::Text>()->text; }
};

TEST_F(CalendarInTheGame, ANewRunShowsItsFirstSchoolDay) {
  LoadScene(rt::kSceneGame);
  EXPECT_EQ(DayManager::GetInstance().day, 2);
  EXPECT_EQ(Label("DateText"), "3월 4일");
  EXPECT_EQ(Label("YoilText"), "월요일");
}

TEST_F(CalendarInTheGame, TheDaySurvivesARestartThroughItsKey) {
  // Set before the scene loads, since the calendar picks up its day while loading.
  engine->prefs().SetInt("Day", 257);
  LoadScene(rt::kSceneGame);
  auto& calendar = DayManager::GetInstance();
  EXPECT_EQ(Label("DateText"), "11월 14일");
  EXPECT_EQ(Label("YoilText"), "목요일");

  calendar.day = 258;
  engine->NotifyPause(false);  // coming back saves nothing
  EXPECT_EQ(engine->prefs().GetInt("Day"), 257);
  engine->NotifyPause(true);
  EXPECT_EQ(engine->prefs().GetInt("Day"), 258);
  calendar.day = 259;
  engine->NotifyQuit();
  EXPECT_EQ(engine->prefs().GetInt("Day"), 259);

  // The labels change only through SetDate.
  EXPECT_EQ(Label("DateText"), "11월 14일");
  // Day 259 is two days after November 14th, and 259 divides by 7, so it is a Saturday.
  calendar.SetDate();
  EXPECT_EQ(Label("DateText"), "11월 16일");
  EXPECT_EQ(Label("YoilText"), "토요일");
}

TEST_F(CalendarInTheGame, TheFourDigitFormIsWrittenToTheLog) {
  DayManager::GetCheckDayEventSting(2);
  EXPECT_TRUE(log->Contains("0304"));
}

}  // namespace
