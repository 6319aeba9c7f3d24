// The linter on a seeded folder that holds one fault of each kind, and on the demo content,
// which must lint clean.
#include "script/authoring/content_lint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/authoring/authoring_fixture.h"
#include "tests/authoring/run_program.h"
#include "runtime/json_record.h"

namespace fs = std::filesystem;
using authoring::LintFinding;

namespace {

const fs::path kBad = fs::path(TEST_SOURCE_DIR) / "authoring/lint_bad";

bool Has(const std::vector<LintFinding>& list, const std::string& file, int line, const std::string& part) {
  for (const LintFinding& f : list)
    if (f.file == file && (line < 0 || f.line == line) && f.message.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(ContentLint, FindsEveryKindOfFaultInTheSeededFolder) {
  const authoring::LintReport r = authoring::LintContent(kBad);
  const std::string start = "Assets/Scenario/ETC/ETC_Start.json";
  const std::string choice = "Assets/ChoiceData/Bad_Choice.json";
  struct Case {
    std::string file;
    int line;  // -1: any
    std::string part;
  };
  const Case cases[] = {
      {start, 12, "알 수 없는 명령어"},
      {start, 19, "인자가 2개"},
      {start, 26, "숫자가 아닌 '영'"},
      {start, 33, "'철수'은(는) 없는 캐릭터"},
      {start, 40, "없는 스탯"},
      {start, 47, "없는 특성"},
      {start, 54, "없는 날씨"},
      {start, 61, "번호 99"},
      {start, 68, "Assets/Images/Background/bg_none.jpg"},
      {start, 75, "Assets/Scenario/ETC/ETC_Nowhere.json"},
      {start, 82, "Assets/ChoiceData/No_Choice.json"},
      {start, 89, "Assets/CellphoneDialogue/no_talk.json"},
      {start, 96, "no_label"},
      {start, 103, "폴더를 벗어납니다"},
      {start, 145, "Assets/GatchaData/No_Pool.json"},
      {"Assets/Scenario/ETC/ETC_Broken.json", 0, "읽을 수 없습니다"},
      {choice, 4, "다음시나리오가 하나도 없습니다"},
      {choice, 18, "ETC_Missing"},
      {choice, 18, "'지능30'에 '_'가 없습니다"},
      {choice, 18, "확률이 1개뿐"},
      {choice, 18, "분기_스탯이 1개뿐"},
      {choice, 18, "'업보'은(는) 이 칸에서 받지 않는"},
      {"Assets/CellphoneDialogue/bad_talk.json", 0, "Gone_Choice"},
      {"Assets/PartTimeData/PartTimeJobs.json", 3, "다음시나리오가 없어 누를 수 없습니다"},
      {"Assets/PartTimeData/PartTimeJobs.json", 7, "두 번째 방문 시나리오을(를) 찾을 수 없습니다: Assets/Scenario/PartTime/PT_Gone_Intro2.json"},
      {"Assets/GatchaData/Bad_Pool.json", 0, "특성이 2개뿐"},
      {"Assets/GatchaData/Bad_Pool.json", 5, "'요리사'의 시나리오가 scenario에 없습니다"},
      {"Assets/GatchaData/Bad_Pool.json", 10, "Assets/Scenario/GC/GC_Gone.json"},
      {"Resources/AllEvent.txt", 2, "열이 3개"},
      {"Resources/AllEvent.txt", 3, "ETC_Absent"},
      {"Resources/AllEvent.txt", 3, "타입 9"},
      {"Resources/AllEvent.txt", 3, "스탯조건 '지능'"},
      {"labels.json", 0, "letter_a_0.png"},
      {"(엔딩 크레딧)", 0, "EndingCredit.mp4"},
      {"(일정)", 0, "ETC_END1"},
      {"(수요일 게시판)", 0, "jy_1"},
      // The script asks for the weekend draw, and the folder has none of its numbers.
      {"(주말 뽑기)", 0, "FUN_EVENT_10"},
  };
  for (const Case& c : cases) EXPECT_TRUE(Has(r.errors, c.file, c.line, c.part)) << c.file << ":" << c.line << " " << c.part;
  EXPECT_TRUE(Has(r.warnings, "Assets/Scenario/ETC/ETC_Lonely.json", 0, "이끌지 않습니다"));
  // Too long for the box even at the smallest type: alone, or together with the line it continues.
  for (int line : {12, 26}) EXPECT_TRUE(Has(r.warnings, "Assets/Scenario/ETC/ETC_Lonely.json", line, "가장 작은 글자"));
  for (int line : {5, 19}) EXPECT_FALSE(Has(r.warnings, "Assets/Scenario/ETC/ETC_Lonely.json", line, "가장 작은 글자"));
  EXPECT_TRUE(Has(r.warnings, start, 152, "'토요일'(이)라고 하지만 이 장면은 3월 4일 월요일에"));
  // A picture that is there is not reported, and what the story reaches is not called lonely.
  EXPECT_FALSE(Has(r.errors, start, -1, "bg_room"));
  EXPECT_FALSE(Has(r.warnings, start, -1, "이끌지 않습니다"));
}

TEST(ContentLint, TheDemoContentIsClean) {
  const authoring::LintReport r = authoring::LintContent(GAME_CONTENT_DIR);
  for (const LintFinding& f : r.errors) ADD_FAILURE() << f.file << ":" << f.line << ": " << f.message;
  // The job board leads to its jobs and their second visits.
  EXPECT_FALSE(Has(r.warnings, "Assets/Scenario/PartTime/PT_UDT_Intro2_S.json", 0, "이끌지 않습니다"));
  // The calendar's findings are warnings, and the demo's days agree with its scripts.
  for (const LintFinding& f : r.warnings)
    EXPECT_EQ(f.message.find("재생"), std::string::npos) << f.file << ":" << f.line << ": " << f.message;
  EXPECT_GT(r.filesChecked, 100);
}

TEST(ContentLint, OneScenarioFileIsLintedAgainstItsFolder) {
  const auto r = authoring::LintScenarioFile(kBad, "Assets/Scenario/ETC/ETC_Start.json");
  EXPECT_TRUE(Has(r.errors, "Assets/Scenario/ETC/ETC_Start.json", 68, "bg_none"));
  // Folder questions are the folder pass's: nothing about the catalogue or the schedule.
  EXPECT_FALSE(Has(r.errors, "Resources/AllEvent.txt", -1, ""));
  EXPECT_FALSE(Has(r.errors, "(일정)", -1, ""));
  EXPECT_TRUE(authoring::LintScenarioFile(GAME_CONTENT_DIR, "Assets/Scenario/ETC/ETC_Start.json").clean());
}

class LintCommand : public authoring_test::ProjectTest {};

TEST_F(LintCommand, ExitsOnErrorsAndWritesOneJsonObjectWithFilesInsideTheFolder) {
  const auto bad = authoring_test::RunProgram({AUTHOR_EXE, "lint", kBad.string(), "--json"}, project);
  EXPECT_EQ(bad.status, 1);
  const auto j = nlohmann::json::parse(bad.out);
  ASSERT_FALSE(j.at("errors").empty());
  ASSERT_FALSE(j.at("warnings").empty());
  for (const auto& e : j["errors"]) {
    EXPECT_NE(e.at("file").get<std::string>().front(), '/');
    EXPECT_TRUE(e.at("line").is_number());
    EXPECT_TRUE(e.at("message").is_string());
  }
  const auto demo = authoring_test::RunProgram({AUTHOR_EXE, "lint", GAME_CONTENT_DIR}, project);
  EXPECT_EQ(demo.status, 0) << demo.out;
  EXPECT_NE(demo.out.find("오류 0개"), std::string::npos) << demo.out;
}
