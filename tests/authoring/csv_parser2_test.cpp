// The command-less converter: its column rules with quotes and re-joined commas, the stop at the
// first empty row, the folder by the spreadsheet's name, the whole folder at once and the
// refusal to overwrite.
#include <gtest/gtest.h>

#include "script/authoring/csv_parser2.h"
#include "tests/authoring/authoring_fixture.h"

namespace {

using authoring::WriteOutcome;

class CsvParser2Test : public authoring_test::ProjectTest {
 protected:
  CsvParser2 Parser() {
    CsvParser2 p;
    p.projectDir = project;
    return p;
  }
};

TEST_F(CsvParser2Test, ColumnsBecomeSpeakerAndTextWithCommasInTheTextKept) {
  WriteCsv("RANDOM_EVENT_7",
           "김지유,\"안녕,반가워\"\n"
           "혼잣말/이다#정말\n"
           "\"최\\범\",텍스트/\\\"끝\"\n"
           "이루리,하나,둘,셋\n"
           "강한나,\n");
  ASSERT_EQ(Parser().ParsingCsv("RANDOM_EVENT_7").status, WriteOutcome::Written);
  const 스크립트 s = ReadScript("Assets/Scenario/Random/RANDOM_EVENT_7.json");
  const struct {
    const char* speaker;
    const char* text;
  } want[] = {
      {"김지유", "안녕,반가워"},
      {"", "혼잣말이다, 정말"},
      {"최범", "텍스트끝"},
      {"이루리", "하나,둘,셋"},
      {"강한나", ""},
  };
  ASSERT_EQ(s.단위.size(), std::size(want));
  for (std::size_t i = 0; i < s.단위.size(); ++i) {
    EXPECT_EQ(s.단위[i].이름, want[i].speaker) << i;
    EXPECT_EQ(s.단위[i].대사, want[i].text) << i;
    EXPECT_EQ(s.단위[i].명령어, "") << i;
    EXPECT_FALSE(s.단위[i].대사연결) << i;
  }
}

TEST_F(CsvParser2Test, ReadingStopsAtTheFirstEmptyRowAndWritesWhatItRead) {
  WriteCsv("REPEAT_Walk", "김지유,하나\r\n이루리,둘\r\n\r\n강한나,셋\r\n");
  ASSERT_EQ(Parser().ParsingCsv("REPEAT_Walk").status, WriteOutcome::Written);
  EXPECT_TRUE(log->Contains("공백"));
  EXPECT_EQ(ReadScript("Assets/Scenario/Repeat/REPEAT_Walk.json").단위.size(), 2u);
}

TEST_F(CsvParser2Test, TheLastRowIsKeptWhenNoLineBreakFollowsIt) {
  // Leaving out the last piece of the split is right only when it is the empty text after a
  // final line break; without one, it is the writer's last row.
  WriteCsv("PT_Cafe", "김지유,하나\n이루리,둘");
  ASSERT_EQ(Parser().ParsingCsv("PT_Cafe").status, WriteOutcome::Written);
  const 스크립트 s = ReadScript("Assets/Scenario/PartTime/PT_Cafe.json");
  ASSERT_EQ(s.단위.size(), 2u);
  EXPECT_EQ(s.단위[1].대사, "둘");
  EXPECT_FALSE(log->Contains("공백"));
}

TEST_F(CsvParser2Test, TheSpreadsheetNamePicksTheFolder) {
  const struct {
    const char* name;
    const char* path;
  } cases[] = {
      {"RANDOM_EVENT_3", "Assets/Scenario/Random/RANDOM_EVENT_3.json"},
      {"REPEAT_Gym", "Assets/Scenario/Repeat/REPEAT_Gym.json"},
      {"PT_UDT_Intro1_N", "Assets/Scenario/PartTime/PT_UDT_Intro1_N.json"},
      {"FUN_EVENT_2", "Assets/Scenario/Weekend/FUN_EVENT_2.json"},
      {"STUDY_EVENT_5", "Assets/Scenario/Weekend/STUDY_EVENT_5.json"},
      {"RANDOM_PT", "Assets/Scenario/Random/RANDOM_PT.json"},
      // Heroine and ETC folders are not this tool's.
      {"JY_ep1", "Assets/Scenario/JY_ep1.json"},
      {"ETC_Start", "Assets/Scenario/ETC_Start.json"},
  };
  for (const auto& c : cases) {
    WriteCsv(c.name, "김지유,하나\n");
    const auto out = Parser().ParsingCsv(c.name);
    EXPECT_EQ(out.status, WriteOutcome::Written) << c.name;
    EXPECT_TRUE(Exists(c.path)) << c.path;
  }
}

TEST_F(CsvParser2Test, TheWholeFolderLeavesOutMetaFilesAndRefusesWhatExists) {
  WriteCsv("RANDOM_EVENT_1", "김지유,하나\n");
  WriteCsv("FUN_EVENT_1", "이루리,둘\n");
  WriteCsv("metadata", "x,y\n");
  Write("Assets/Csv/RANDOM_EVENT_1.csv.meta", "fileFormatVersion: 2\n");
  Write("Assets/Csv/notes.txt", "not a spreadsheet\n");
  auto outcomes = Parser().ParsingAll();
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0].path, project / "Assets/Scenario/Weekend/FUN_EVENT_1.json");
  EXPECT_EQ(outcomes[1].path, project / "Assets/Scenario/Random/RANDOM_EVENT_1.json");
  for (const auto& o : outcomes) EXPECT_EQ(o.status, WriteOutcome::Written);
  EXPECT_FALSE(Exists("Assets/Scenario/metadata.json"));

  // Running again writes nothing and says so for each file.
  log->lines.clear();
  outcomes = Parser().ParsingAll();
  for (const auto& o : outcomes) EXPECT_EQ(o.status, WriteOutcome::Exists);
  EXPECT_EQ(std::count(log->lines.begin(), log->lines.end(), "해당 경로에 파일이 존재합니다."), 2);
}

TEST_F(CsvParser2Test, NamesThatLeaveTheProjectAreRefused) {
  WriteCsv("ok", "김지유,하나\n");
  for (const char* name : {"../Csv/ok", "/etc/passwd", "", "a\\b"}) {
    EXPECT_EQ(Parser().ParsingCsv(name).status, WriteOutcome::Failed) << name;
  }
  EXPECT_TRUE(log->Contains("프로젝트 밖을 가리키는 이름"));
}

}  // namespace
