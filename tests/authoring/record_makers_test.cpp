// The choice and conversation makers: the exact form they write, and their refusals.
#include <gtest/gtest.h>

#include "script/authoring/cellphone_dialogue_maker.h"
#include "script/authoring/choice_maker.h"
#include "tests/authoring/authoring_fixture.h"

namespace {

using authoring::WriteOutcome;

class RecordMakers : public authoring_test::ProjectTest {
 protected:
  ChoiceMaker Choice(const std::string& name, std::vector<std::string> targets) {
    ChoiceMaker m;
    m.dataDir = project;
    m.fileName = name;
    ButtonInfo b;
    b.선택지 = "간다";
    b.다음시나리오 = std::move(targets);
    m.choiceInfo.questionSting = "어디로?";
    m.choiceInfo.buttonInfo.push_back(b);
    return m;
  }
};

TEST_F(RecordMakers, AChoiceFileIsWrittenIndentedUnderChoiceDataOnce) {
  ChoiceMaker m = Choice("Walk", {"JY_ep1"});
  ASSERT_EQ(m.MakeChoiceInfo().status, WriteOutcome::Written);
  EXPECT_EQ(Read("ChoiceData/Walk.json"), rt::DumpRecord(m.choiceInfo, 4));
  m.choiceInfo.questionSting = "바뀐 질문";
  EXPECT_EQ(m.MakeChoiceInfo().status, WriteOutcome::Exists);
  EXPECT_EQ(Read("ChoiceData/Walk.json").find("바뀐 질문"), std::string::npos);
}

TEST_F(RecordMakers, RefuseWhatBreaksTheFormatOrLeavesTheDataFolder) {
  ChoiceMaker noTarget = Choice("Empty", {});
  EXPECT_EQ(noTarget.MakeChoiceInfo().status, WriteOutcome::Failed);
  ChoiceMaker badStat = Choice("BadStat", {"JY_ep1"});
  badStat.choiceInfo.buttonInfo[0].활성화조건_스탯 = "지능30";
  EXPECT_EQ(badStat.MakeChoiceInfo().status, WriteOutcome::Failed);
  ChoiceMaker outside = Choice("../Outside", {"JY_ep1"});
  EXPECT_EQ(outside.MakeChoiceInfo().status, WriteOutcome::Failed);
  EXPECT_FALSE(std::filesystem::exists(project / "ChoiceData/Empty.json"));
  EXPECT_FALSE(std::filesystem::exists(project / "ChoiceData/BadStat.json"));
  EXPECT_FALSE(std::filesystem::exists(project.parent_path() / "Outside.json"));

  CellphoneDialogueMaker talk;
  talk.dataDir = project;
  talk.dialogue.fileName = "../../talk";
  EXPECT_EQ(talk.MakeDialogue().status, WriteOutcome::Failed);
}

TEST_F(RecordMakers, AConversationGoesUnderItsOwnFileName) {
  CellphoneDialogueMaker m;
  m.dataDir = project;
  m.dialogue.fileName = "msg_test";
  m.dialogue.mail.push_back({"김지유", "안녕"});
  ASSERT_EQ(m.MakeDialogue().status, WriteOutcome::Written);
  EXPECT_EQ(Read("CellphoneDialogue/msg_test.json"), rt::DumpRecord(m.dialogue, 4));
  EXPECT_EQ(m.MakeDialogue().status, WriteOutcome::Exists);
}

}  // namespace
