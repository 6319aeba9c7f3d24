// The linter's calendar: a narration line that names its day, against the days the catalogue
// and the scheduler play the scenario on, in a small content folder of real files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/authoring/content_lint.h"
#include "tests/authoring/authoring_fixture.h"

namespace {

using authoring::LintFinding;

struct Line {
  std::string speaker, text, command;
};

class LintCalendar : public authoring_test::ProjectTest {
 protected:
  void Scenario(const std::string& folder, const std::string& name, const std::vector<Line>& lines) {
    rt::Json units = rt::Json::array();
    for (const Line& l : lines)
      units.push_back({{"대사연결", false}, {"이름", l.speaker}, {"글자색", 0}, {"대사", l.text}, {"명령어", l.command}});
    const rt::Json script = {{"현재스크립트", name}, {"스킵가능", true}, {"단위", units}};
    Write("Assets/Scenario/" + folder + "/" + name + ".json", script.dump(2));
  }
  std::vector<LintFinding> CalendarWarnings() {
    std::vector<LintFinding> found;
    for (const LintFinding& f : authoring::LintContent(project).warnings)
      if (f.message.find("재생") != std::string::npos) found.push_back(f);
    return found;
  }
};

bool Names(const std::vector<LintFinding>& list, const std::string& file, const std::string& part) {
  for (const LintFinding& f : list)
    if (f.file == file && f.message.find(part) != std::string::npos) return true;
  return false;
}

TEST_F(LintCalendar, WarnsOnlyWhereEveryDayOfARouteContradictsTheLine) {
  // The new game's Monday jumps into the Saturday opening, which the scheduler also plays on
  // every Saturday: the Monday route is wrong though the Saturday one is right.
  Scenario("ETC", "ETC_Start", {{"", "3월 4일, 첫 등교.", ""}, {"", "", "시나리오출력(ETC_Weekend_Opening)"}});
  Scenario("ETC", "ETC_Weekend_Opening", {{"", "토요일 아침. 알람 없이 눈을 떴다.", ""}});
  // Dated by the scheduler (4월 23일, a Tuesday) and by the catalogue (day 5, 3월 7일 목요일).
  Scenario("ETC", "ETC_MID1", {{"", "4월 23일 화요일. 중간고사.", ""}});
  Scenario("ETC", "ETC_MID2", {{"", "4월 23일. 엉뚱한 날짜.", ""}});
  // What characters say about a day, and a day spoken of with "에", may be another day.
  Scenario("ETC", "ETC_Fixed",
           {{"", "3월 7일, 목요일.", ""},
            {"", "금요일 아침.", ""},
            {"김지유", "일요일 아침에 보자.", ""},
            {"", "토요일에 만나기로 했다.", ""},
            {"", "3월 9일에 다시 오기로 했다.", ""}});
  // A random event may come on any day from its unlock on.
  Scenario("Random", "RANDOM_EVENT_1", {{"", "금요일 밤. 비가 왔다.", ""}});
  // A random event that can only come on one Thursday.
  Scenario("Random", "RANDOM_EVENT_2", {{"", "일요일 아침.", ""}});
  Scenario("ETC", "ETC_Sunday", {{"", "일요일.", ""}});
  Write("Resources/AllEvent.txt",
        "ETC_Fixed,1,5,0,0,,,0\nRANDOM_EVENT_1,5,0,0,0,,,1\nRANDOM_EVENT_2,5,5,5,0,,,1\nETC_Sunday,1,8,0,0,,,0\n");

  const std::vector<LintFinding> w = CalendarWarnings();
  const std::string weekend = "Assets/Scenario/ETC/ETC_Weekend_Opening.json";
  EXPECT_TRUE(Names(w, weekend, "'토요일'(이)라고 하지만 이 장면은 3월 4일 월요일에 재생됩니다"));
  EXPECT_TRUE(Names(w, weekend, "ETC_Start에서 이어짐"));
  EXPECT_TRUE(Names(w, "Assets/Scenario/ETC/ETC_MID2.json", "'4월 23일'"));
  EXPECT_TRUE(Names(w, "Assets/Scenario/ETC/ETC_Fixed.json", "'금요일'(이)라고 하지만 이 장면은 3월 7일 목요일에"));
  EXPECT_TRUE(Names(w, "Assets/Scenario/Random/RANDOM_EVENT_2.json", "'일요일'"));
  EXPECT_TRUE(Names(w, "Resources/AllEvent.txt", "ETC_Sunday의 해금일 8(3월 10일 일요일)은 달력이 건너뛰는 날"));
  for (const char* quiet : {"ETC_Start.json", "ETC_MID1.json", "RANDOM_EVENT_1.json"})
    EXPECT_FALSE(Names(w, std::string("Assets/Scenario/") + (quiet[0] == 'R' ? "Random/" : "ETC/") + quiet, ""))
        << quiet;
  EXPECT_EQ(w.size(), 5u);
}

}  // namespace
