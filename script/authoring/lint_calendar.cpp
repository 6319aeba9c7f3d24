// The linter's calendar pass: a narration line that names the day ("토요일 아침.", "3월 4일,")
// against the days the game plays that scenario on.
//
// A scenario may be played by several routes: the catalogue or the scheduler starts it, or a
// scenario that was started leads to it on the same day. Each route has its days (one fixed
// date, a weekday, a range of the year); a line is reported only when every day of some route
// contradicts it, so a random event that may come on any day is never reported, while a jump
// that brings a Saturday morning into a Monday is.
#include <algorithm>
#include <deque>
#include <iterator>
#include <set>

#include "script/authoring/lint_context.h"
#include "script/scenario_catalogue.h"
#include "state/day_manager.h"
#include "state/event_data.h"
#include "state/eventcontroller.h"

namespace authoring::lint {
namespace {

constexpr int kFirstDay = 2;
constexpr int kLastDay = 304;

struct Route {
  std::string root;
  std::string why;
  std::vector<int> days;
};

// The days a year can play, in order: from a new run's first day by the day change's own steps,
// which pass over Sundays and the exam and vacation periods.
std::vector<int> PlayableDays() {
  std::vector<int> days;
  for (int d = kFirstDay; d <= kLastDay;
       d = Eventcontroller::NextDay(d, DayManager::MakeDateString(d), DayManager::MakeYoilString(d)))
    days.push_back(d);
  return days;
}

template <typename Keep>
std::vector<int> DaysWhere(const std::vector<int>& playable, Keep keep) {
  std::vector<int> out;
  std::copy_if(playable.begin(), playable.end(), std::back_inserter(out), keep);
  return out;
}

std::string DayText(int d) { return DayManager::MakeDateString(d) + " " + DayManager::MakeYoilString(d); }

std::string DaysText(const std::vector<int>& days) {
  std::string s = DayText(days.front());
  if (days.size() > 1) s += " 외 " + std::to_string(days.size() - 1) + "일";
  return s;
}

bool Agrees(const DayClaim& claim, int d) {
  return (claim.date.empty() || DayManager::MakeDateString(d) == claim.date) &&
         (claim.weekday.empty() || DayManager::MakeYoilString(d) == claim.weekday);
}

std::vector<Route> Routes(Context& c, std::string_view catalogue) {
  const std::vector<int> playable = PlayableDays();
  std::vector<Route> routes;
  const auto add = [&routes](std::string root, std::string why, std::vector<int> days) {
    if (days.empty()) return;
    for (Route& r : routes)
      if (r.root == root && r.why == why) {
        r.days.insert(r.days.end(), days.begin(), days.end());
        return;
      }
    routes.push_back({std::move(root), std::move(why), std::move(days)});
  };
  add(scenario::kFirstScenario, "새 게임의 첫날", {kFirstDay});

  const auto onDate = [&](const char* date) {
    return DaysWhere(playable, [date](int d) { return DayManager::MakeDateString(d) == date; });
  };
  using E = Eventcontroller;
  for (const E::DatedScenario& d : E::kSchoolDates) add(d.name, "일정의 날짜", onDate(d.date));
  for (const E::DatedEpisodes& d : E::kHeroineDates)
    for (int i = 0; i < 3; ++i) {
      add(d.atMaximum[i], "일정의 날짜", onDate(d.date));
      if (d.otherwise[i]) add(d.otherwise[i], "일정의 날짜", onDate(d.date));
    }
  const std::vector<int> finale = DaysWhere(
      playable, [](int d) { return d == E::kFinaleDay || DayManager::MakeDateString(d) == E::kFinaleDate; });
  for (const auto& heroine : E::kFinales)
    for (const char* name : heroine) add(name, "일정의 날짜", finale);
  for (const E::WeekdayScenario& w : E::kWeekdayOpenings)
    add(w.name, "일정의 요일",
        DaysWhere(playable, [&w](int d) { return d >= w.fromDay && DayManager::MakeYoilString(d) == w.weekday; }));

  for (const EventInfo& e : ParseEventCatalogue(catalogue)) {
    if (!ScenarioNameIsSafe(e.파일명)) continue;
    const int type = static_cast<int>(e.타입);
    if (type == static_cast<int>(ScenarioType::고정이벤트)) {
      std::vector<int> day = DaysWhere(playable, [&e](int d) { return d == e.해금일; });
      if (day.empty() && e.해금일 >= 0 && e.해금일 <= kLastDay)
        c.report.Warning("Resources/AllEvent.txt", 0,
                         e.파일명 + "의 해금일 " + std::to_string(e.해금일) + "(" + DayText(e.해금일) +
                             ")은 달력이 건너뛰는 날이라 이 고정 이벤트는 재생되지 않습니다");
      add(e.파일명, "이벤트 목록의 고정 이벤트", std::move(day));
    } else if (type >= static_cast<int>(ScenarioType::지유이벤트) && type <= static_cast<int>(ScenarioType::랜덤반복이벤트)) {
      // Episodes wait for their unlock day with no end; random events also end on their expiry.
      const bool expires = type >= static_cast<int>(ScenarioType::랜덤일회성이벤트) && e.만기일 != 0;
      const int from = e.해금일, to = expires ? e.만기일 : kLastDay;
      add(e.파일명, "이벤트 목록", DaysWhere(playable, [from, to](int d) { return d >= from && d <= to; }));
    }
  }
  for (Route& r : routes) std::sort(r.days.begin(), r.days.end());
  return routes;
}

}  // namespace

void LintCalendar(Context& c, std::string_view catalogue, const Story& story,
                  const std::map<std::string, std::string>& scenarioFiles) {
  std::set<std::pair<std::string, int>> reported;
  for (const Route& route : Routes(c, catalogue)) {
    std::set<std::string> seen;
    std::deque<std::string> todo{route.root};
    while (!todo.empty()) {
      const std::string s = std::move(todo.front());
      todo.pop_front();
      if (!seen.insert(s).second) continue;
      const auto it = story.scenarios.find(s);
      if (it == story.scenarios.end()) continue;
      for (const DayClaim& claim : it->second.dayClaims) {
        const bool any = std::any_of(route.days.begin(), route.days.end(), [&](int d) { return Agrees(claim, d); });
        if (any || !reported.insert({s, claim.line}).second) continue;
        const std::string said = claim.date.empty()     ? claim.weekday
                                 : claim.weekday.empty() ? claim.date
                                                         : claim.date + " " + claim.weekday;
        std::string how = route.why + ": " + route.root;
        if (s != route.root) how += "에서 이어짐";
        const auto file = scenarioFiles.find(s);
        c.report.Warning(file == scenarioFiles.end() ? s : file->second, claim.line,
                         "'" + said + "'(이)라고 하지만 이 장면은 " + DaysText(route.days) + "에 재생됩니다 (" + how + ")");
      }
      for (std::string& next : story.Next(it->second)) todo.push_back(std::move(next));
    }
  }
}

}  // namespace authoring::lint
