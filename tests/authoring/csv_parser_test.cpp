// The story converter on real spreadsheets in a project folder: its row, "#" and "/" rules, the
// six command rules in order with the music table, rows it cannot convert, the target folder,
// the refusal to overwrite and names that would leave the project.
#include <gtest/gtest.h>

#include "script/authoring/csv_parser.h"
#include "tests/authoring/authoring_fixture.h"

namespace {

using authoring::WriteOutcome;

// The tests judge a conversion by three things: the returned Outcome, the script read back from
// disk and the captured log.
class CsvParserTest : public authoring_test::ProjectTest {
 protected:
  // A new CsvParser for each call, so nothing but the files in the project folder carries over
  // from one conversion to the next. Both names are bare, without folder or extension: "story" is
  // read from Assets/Csv/story.csv, and "JY_ep1" is written as JY_ep1.json.
  authoring::Outcome Convert(const std::string& csv, const std::string& result) {
    CsvParser p;
    p.projectDir = project;
    p.csvFileName = csv;
    p.resultFileName = result;
    return p.ParsingCsv();
  }
};

// Each table row holds one spreadsheet row and the line it must become. A sound effect's number
// drops by one, so sound_effect_12 gives 11 and sound_effect_1 gives 0. 지유/0/3 gains a 4 before
// its last part and becomes 지유/0/4/3, as 루리/1/2 does, while 지유/2/3 and 민수/0/3 pass unchanged.
TEST_F(CsvParserTest, RowsBecomeLinesByTheSpreadsheetRulesAndTheCommandRulesInOrder) {
  const struct {
    const char* row;
    const char* speaker;
    const char* text;
    const char* command;
  } cases[] = {
      {"김지유,안녕#반가워/,", "김지유", "안녕, 반가워", ""},
      // Two empty columns are a line of nothing; three are dropped (below).
      {",", "", "", ""},
      {"a/b,c/d,e", "a/b", "cd", "e"},
      {",,효과음출력(sound_effect_12)", "", "", "효과음출력(11)"},
      {",,효과음출력(sound_effect_1)", "", "", "효과음출력(0)"},
      {",,배경음출력(sad_bgm_1)", "", "", "배경음출력(9)"},
      {",,배경음출력(Title)", "", "", "배경음출력(21)"},
      {",,배경음출력(no_such_song)", "", "", "배경음출력(no_such_song)"},
      {",,캐릭터출력(지유/0/3)", "", "", "캐릭터출력(지유/0/4/3)"},
      {",,캐릭터출력(루리/1/2)", "", "", "캐릭터출력(루리/1/4/2)"},
      {",,캐릭터출력(지유/2/3)", "", "", "캐릭터출력(지유/2/3)"},
      {",,캐릭터출력(민수/0/3)", "", "", "캐릭터출력(민수/0/3)"},
      {"최범,가자,대사연결모드", "최범", "가자", ""},
      // The first rule that holds wins: the continuation marker beats the effect.
      {",,대사연결모드 효과음출력(sound_effect_3)", "", "", ""},
      {",,트렌지션(fade/1.5)", "", "", "트랜지션출력(fade)"},
      {",,트렌지션(fade)", "", "", "트랜지션출력(fade)"},
      {",,대사(크게)", "", "", "대사출력(크게)"},
      {",,배경출력(bg_school)", "", "", "배경출력(bg_school)"},
  };
  std::string csv;
  // Rows end in "\r\n", so a carriage return left on the last column would break the exact
  // comparisons below.
  for (const auto& c : cases) csv += std::string(c.row) + "\r\n";
  // Three empty columns, the row that must vanish. It is not in the table, so the size check below
  // fails if it becomes a line.
  csv += ",,\r\n";
  WriteCsv("story", csv);

  const auto out = Convert("story", "JY_ep1");
  ASSERT_EQ(out.status, WriteOutcome::Written);
  // A dropped empty row is not a failed one, so it must not be listed here either.
  EXPECT_TRUE(out.leftOut.empty());
  const 스크립트 s = ReadScript("Assets/Scenario/Jiyoo/JY_ep1.json");
  EXPECT_EQ(s.현재스크립트, "");
  EXPECT_FALSE(s.스킵가능);
  // This stops the test on a mismatch, because the loop uses the same index for the table and
  // could read past its end.
  ASSERT_EQ(s.단위.size(), std::size(cases));
  for (std::size_t i = 0; i < s.단위.size(); ++i) {
    const auto& line = s.단위[i];
    EXPECT_EQ(line.이름, cases[i].speaker) << cases[i].row;
    EXPECT_EQ(line.대사, cases[i].text) << cases[i].row;
    EXPECT_EQ(line.명령어, cases[i].command) << cases[i].row;
    // This holds for the 대사연결모드 rows too: the marker empties the command and leaves the flag
    // false.
    EXPECT_FALSE(line.대사연결) << cases[i].row;
    EXPECT_EQ(line.글자색, 색깔::검정) << cases[i].row;
  }
}

TEST_F(CsvParserTest, WritesEveryKeyIndentedInDeclarationOrder) {
  WriteCsv("one", "김지유,안녕,");
  ASSERT_EQ(Convert("one", "one").status, WriteOutcome::Written);
  const std::string text = Read("Assets/Scenario/one.json");
  // With a start position of 0, rfind can match only at the beginning, so a result of 0 means the
  // file starts with exactly this text.
  EXPECT_EQ(text.rfind("{\n    \"현재스크립트\": \"\",\n    \"스킵가능\": false,\n    \"단위\": [", 0), 0u) << text;
  // The closing quote and colon belong to the search: without them "대사" would also be found inside
  // "대사연결" and the order check would compare the wrong places.
  const auto at = [&](const char* key) { return text.find(std::string("\"") + key + "\":"); };
  EXPECT_LT(at("대사연결"), at("이름"));
  EXPECT_LT(at("이름"), at("글자색"));
  EXPECT_LT(at("글자색"), at("대사"));
  EXPECT_LT(at("대사"), at("명령어"));
}

// Rows 1 and 7 are good. Between them stand a single column, effect numbers 0 and 67 that are out
// of range, an effect with no number, and a transition without parentheses.
TEST_F(CsvParserTest, ARowItCannotConvertIsReportedByNumberAndLeftOutAndTheFileIsStillWritten) {
  WriteCsv("bad",
           "김지유,하나,\n"
           "외톨이\n"
           ",,효과음출력(sound_effect_0)\n"
           ",,효과음출력(sound_effect_67)\n"
           ",,효과음출력(bgm)\n"
           ",,트렌지션 fade\n"
           "이루리,둘,");
  const auto out = Convert("bad", "bad");
  ASSERT_EQ(out.status, WriteOutcome::Written);
  // Numbers count from 1 as a writer sees them in the spreadsheet, and the log uses the same ones.
  EXPECT_EQ(out.leftOut, (std::vector<int>{2, 3, 4, 5, 6}));
  for (const char* row : {"bad.csv 2번째 줄", "bad.csv 3번째 줄", "bad.csv 4번째 줄", "bad.csv 5번째 줄", "bad.csv 6번째 줄"})
    EXPECT_TRUE(log->Contains(row)) << row;
  const 스크립트 s = ReadScript("Assets/Scenario/bad.json");
  // Left-out rows leave no gap: row 7 becomes the second line of the script.
  ASSERT_EQ(s.단위.size(), 2u);
  EXPECT_EQ(s.단위[0].대사, "하나");
  EXPECT_EQ(s.단위[1].대사, "둘");
}

// Splitting "김지유,하나,\n" at line breaks leaves an empty piece at the end. Taken as row 2 it would
// have too few columns and be reported like the lone 외톨이 above.
TEST_F(CsvParserTest, TheFinalLineBreakOfASavedSpreadsheetIsNoRow) {
  WriteCsv("saved", "김지유,하나,\n");
  const auto out = Convert("saved", "saved");
  EXPECT_TRUE(out.leftOut.empty());
  EXPECT_EQ(ReadScript("Assets/Scenario/saved.json").단위.size(), 1u);
}

// A heroine's mark counts anywhere in the name, and JY wins over HN: HN_JY_date goes to Jiyoo
// although it begins with HN.
TEST_F(CsvParserTest, TheResultNamePicksTheHeroineFolderOrNone) {
  const struct {
    const char* result;
    const char* path;
  } cases[] = {
      {"JY_ep3", "Assets/Scenario/Jiyoo/JY_ep3.json"},
      {"HN_ep2", "Assets/Scenario/Hannah/HN_ep2.json"},
      {"RL_ep1", "Assets/Scenario/Ruli/RL_ep1.json"},
      {"HN_JY_date", "Assets/Scenario/Jiyoo/HN_JY_date.json"},
      // This tool knows only the heroines' folders.
      {"ETC_Start", "Assets/Scenario/ETC_Start.json"},
      {"RANDOM_EVENT_4", "Assets/Scenario/RANDOM_EVENT_4.json"},
  };
  WriteCsv("s", "김지유,하나,");
  for (const auto& c : cases) {
    const auto out = Convert("s", c.result);
    EXPECT_EQ(out.status, WriteOutcome::Written) << c.result;
    EXPECT_EQ(out.path, project / c.path) << c.result;
    EXPECT_TRUE(Exists(c.path)) << c.path;
  }
}

TEST_F(CsvParserTest, RunningTwiceWritesOnceAndSaysSoTheSecondTime) {
  WriteCsv("twice", "김지유,처음,");
  ASSERT_EQ(Convert("twice", "JY_twice").status, WriteOutcome::Written);
  const std::string first = Read("Assets/Scenario/Jiyoo/JY_twice.json");
  // The spreadsheet changes between the runs, so an overwrite would show as different text in the
  // comparison at the end.
  WriteCsv("twice", "김지유,두번째,");
  EXPECT_EQ(Convert("twice", "JY_twice").status, WriteOutcome::Exists);
  EXPECT_TRUE(log->Contains("해당 경로에 파일이 존재합니다."));
  EXPECT_EQ(Read("Assets/Scenario/Jiyoo/JY_twice.json"), first);
}

TEST_F(CsvParserTest, NamesThatLeaveTheProjectAndMissingSpreadsheetsWriteNothing) {
  WriteCsv("ok", "김지유,하나,");
  // From Assets/Scenario three steps up lead to the folder that holds the project. The project's
  // own name is part of the file name, so a file left by something else there is not mistaken for
  // this test's.
  const auto outside = project.parent_path() / (project.filename().string() + "-evil.json");
  const struct {
    const char* csv;
    std::string result;
  } cases[] = {
      {"ok", "../../../" + project.filename().string() + "-evil"},
      {"ok", "sub/dir"},
      {"ok", "a\\b"},
      {"ok", ""},
      {"../Csv/ok", "fine"},
      {"/etc/passwd", "fine"},
  };
  // Only bare names pass. "sub/dir" would stay inside the project and "../Csv/ok" leads to a
  // spreadsheet that exists, yet both are refused.
  for (const auto& c : cases) {
    // Cleared so that each case has to log its own refusal and cannot pass on the message of the
    // one before.
    log->lines.clear();
    EXPECT_EQ(Convert(c.csv, c.result).status, WriteOutcome::Failed) << c.csv << " " << c.result;
    EXPECT_TRUE(log->Contains("프로젝트 밖을 가리키는 이름")) << c.csv << " " << c.result;
  }
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_FALSE(Exists("Assets/Scenario/fine.json"));

  // This name is well formed, so it gets past the name check and fails only when the spreadsheet
  // is looked for, with a different message.
  EXPECT_EQ(Convert("missing", "fine").status, WriteOutcome::Failed);
  EXPECT_TRUE(log->Contains("파일이 없습니다"));
  EXPECT_FALSE(Exists("Assets/Scenario/fine.json"));
}

}  // namespace
