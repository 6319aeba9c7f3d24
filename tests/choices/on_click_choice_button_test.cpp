// A normal choice button through the real panel: its condition lines and lock, the draw by
// percentage, the conditional branches, and the log lines of a press.
#include <algorithm>

#include "tests/choices/choice_fixture.h"

namespace {

using choice_testing::Entry;

// Adds nothing to its base; it gives these tests their own suite name.
class ChoiceButton : public choice_testing::ChoiceTest {};

// Percentages add up to the ranges: 30 and 50 give 0 to 29, 30 to 79, and 80 to 99 for the last
// branch. Both edges of each range are tried.
TEST_F(ChoiceButton, DrawnRangesAreClosedBelowOpenAboveAndTheLastBranchTakesTheRest) {
  WriteChoice("c_ranges", "몇 번?",
              {Entry("셋", {"t_a", "t_b", "t_c"}, {{"확률", {30, 50}}}),
               Entry("둘", {"t_a", "t_b"}, {{"확률", {60}}}),
               // The last branch's own percentage is never read.
               Entry("셋, 끝 칸 있음", {"t_a", "t_b", "t_c"}, {{"확률", {30, 50, 5}}}),
               // Overlapping ranges: the highest matching index wins.
               Entry("겹침", {"t_a", "t_b", "t_c"}, {{"확률", {70, -50}}}),
               // Too few percentages: the missing one counts as 0.
               Entry("모자람", {"t_a", "t_b", "t_c"}, {{"확률", {30}}})});
  Open("c_ranges");
  const struct {
    std::size_t button;
    int r;
    int branch;
  } cases[] = {
      {0, 0, 0},  {0, 29, 0}, {0, 30, 1}, {0, 79, 1}, {0, 80, 2}, {0, 99, 2}, {1, 59, 0}, {1, 60, 1}, {1, 99, 1},
      {2, 79, 1}, {2, 80, 2}, {2, 99, 2}, {3, 10, 0}, {3, 50, 2}, {3, 69, 2}, {4, 29, 0}, {4, 30, 2}, {4, 99, 2},
  };
  // Button 3 shows the overlap: 70 and -50 give branch 0 the range below 70, branch 1 an empty
  // one, and the last branch everything from 20 up. A draw of 10 fits only branch 0, while 50 fits
  // both and goes to 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "button " << c.button << " r " << c.r);
    const auto b = Normal(c.button).ChooseBranch(c.r);
    EXPECT_EQ(b.index, c.branch);
    EXPECT_EQ(b.next, Normal(c.button).buttonInfo.다음시나리오[static_cast<std::size_t>(c.branch)]);
  }
  EXPECT_TRUE(log->Contains("확률이 분기보다 적어 모자란 칸은 0으로 봅니다: c_ranges (확률 1개, 분기 3개)"));
}

TEST_F(ChoiceButton, ADrawnBranchThatFailsItsRequirementsTakesTheLastBranchNotAnotherDraw) {
  WriteChoice("c_drawn", "뽑기",
              {Entry("능력", {"t_a", "t_b", "t_c"}, {{"확률", {30, 50}}, {"분기_스탯", {"", "지능_50", ""}}}),
               Entry("물건", {"t_a", "t_b", "t_c"}, {{"확률", {30, 50}}, {"분기_특성", {"참고서", "", ""}}})});
  Open("c_drawn");
  // A draw of 40 lands in branch 1, which needs 지능 of 50. It isn't met, so the last branch is
  // taken.
  EXPECT_EQ(Normal(0).ChooseBranch(40).index, 2);
  EXPECT_EQ(Normal(1).ChooseBranch(10).index, 2);
  // Requirements are read anew at each call, so the same open buttons and the same draws now reach
  // their own branches.
  stats().지능 = 50;
  traits().push_back("참고서");
  EXPECT_EQ(Normal(0).ChooseBranch(40).index, 1);
  EXPECT_EQ(Normal(1).ChooseBranch(10).index, 0);
}

// These entries have no percentages, so the draw passed in plays no part and the branches are
// tried in order.
TEST_F(ChoiceButton, AConditionalChoiceTakesTheFirstBranchThatHoldsAndNeverReadsTheLast) {
  WriteChoice("c_cond", "조건",
              {Entry("셋", {"t_a", "t_b", "t_c"},
                     {{"분기_스탯", {"한나호감도_30", "체력_50", "지능_999"}}, {"분기_특성", {"", "", "없는특성"}}}),
               Entry("하나", {"t_only"}, {{"분기_스탯", {"지능_999"}}}),
               // Per-branch arrays shorter than the branch tested: that branch has no requirement.
               Entry("짧음", {"t_a", "t_b", "t_c"}, {{"분기_스탯", {"지능_999"}}, {"분기_특성", {"없는특성"}}})});
  Open("c_cond");
  stats().한나호감도 = 10;
  stats().체력 = 100;
  // Affection 10 misses the 30 of branch 0, and health 100 meets the 50 of branch 1, so the search
  // stops there.
  EXPECT_EQ(Normal(0).ChooseBranch(0).index, 1);
  stats().체력 = 49;
  // Only lines logged from here on are searched, so earlier messages can't affect the check.
  const std::size_t from = log->lines.size();
  EXPECT_EQ(Normal(0).ChooseBranch(0).index, 2);
  for (const auto& l : LogSince(from)) {
    EXPECT_EQ(l.find("999"), std::string::npos) << "the last branch's requirements are never read: " << l;
    EXPECT_EQ(l.find("없는특성"), std::string::npos) << l;
  }
  // A single branch is also the last one, so it is taken although its requirement of 999 isn't
  // met.
  EXPECT_EQ(Normal(1).ChooseBranch(0).next, "t_only");
  // Branch 0 fails on its listed requirements, and branch 1 lies past the end of both arrays, so
  // it holds at once.
  EXPECT_EQ(Normal(2).ChooseBranch(0).index, 1);
  EXPECT_TRUE(log->Contains("분기_스탯이(가) 분기보다 짧아 2번째 분기는 조건 없이 봅니다: c_cond"));
  EXPECT_TRUE(log->Contains("분기_특성이(가) 분기보다 짧아 2번째 분기는 조건 없이 봅니다: c_cond"));
}

TEST_F(ChoiceButton, RequirementsAreSpelledOutOneALineInGreenAndRedAndLockTheButton) {
  const struct {
    const char* field;
    const char* value;
    const char* condition;
    bool enabled;
  } cases[] = {
      {"활성화조건_스탯", "지능_30,체력_10", "<color=red>지능</color>\n<color=green>체력</color>", false},
      {"활성화조건_스탯", "이어하기_2", "<color=red>이어하기</color>", false},
      // 업보 and unknown names count as met; after a line they still leave their line break.
      {"활성화조건_스탯", "업보_50,지능_0,모름_9", "<color=green>지능</color>\n", true},
      {"활성화조건_스탯", "지능_서른", "<color=green>지능</color>", true},
      {"활성화조건_스탯", "지능30,체력_10", "<color=green>체력</color>", true},
      // Traits are looked up trimmed and shown as written.
      {"활성화조건_특성", " 참고서 ,고양이사진", "<color=green> 참고서 </color>\n<color=red>고양이사진</color>", false},
      {"비활성화조건_디버프", "감기", "", true},
      {"비활성화조건_디버프", "감기, 콜드브루", "<color=red> 콜드브루</color>", false},
  };
  std::vector<rt::Json> entries;
  // Each case becomes one entry in the same order, so button i belongs to case i, and the raw
  // value doubles as its caption.
  for (const auto& c : cases) entries.push_back(Entry(c.value, {"t_a"}, {{c.field, c.value}}));
  WriteChoice("c_locks", "잠금", entries);
  StartHost("c_locks");
  // Stats and traits are set between starting the host and opening the panel, because the buttons
  // work out their locks when it opens. 29 is one short of the 30 asked, and 체력 equals its 10, so
  // a stat equal to its limit is met.
  stats().지능 = 29;
  stats().체력 = 10;
  stats().이어하기 = 1;
  traits() = {"참고서", "콜드브루"};
  OpenOnTap();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].value);
    // The computed condition and the text on screen are checked apart, so a correct string that
    // never reaches the label still fails.
    EXPECT_EQ(Normal(i).condition, cases[i].condition);
    EXPECT_EQ(Normal(i).conditionText->text, cases[i].condition);
    EXPECT_EQ(Normal(i).choiceText->text, cases[i].value);
    EXPECT_EQ(ButtonAt(i).interactable, cases[i].enabled);
  }
  EXPECT_TRUE(log->Contains("선택지 조건에 '_'가 없어 건너뜁니다: c_locks / 지능30"));
}

// The draw is random, but branches 0 and 1 both ask for a trait the player lacks, so each possible
// draw ends at t_c. The expected log is built from the number that the event reports.
TEST_F(ChoiceButton, APressLogsTheDrawTheRangesTheBranchAndItsChecksInOrderAndPlaysTheBranch) {
  WriteChoice("c_press", "누르기",
              {Entry("뽑기", {"t_a", "t_b", "t_c"},
                     {{"확률성선택지인가", true}, {"확률", {30, 50}}, {"분기_스탯", {"체력_10,지능_5", "체력_10,지능_5", ""}},
                      {"분기_특성", {"참고서,고양이사진", "참고서,고양이사진", ""}}})});
  WriteTargets({"t_a", "t_b", "t_c"});
  Open("c_press");
  traits() = {"참고서"};
  EXPECT_TRUE(Buttons()[0]->child(2)->activeSelf()) << "the random marker shows";
  const std::size_t from = log->lines.size();
  Press(0);
  const auto branch = EventsOf("branch");
  ASSERT_EQ(branch.size(), 1u);
  const int r = branch[0]["draw"];
  // This is the drawn branch before its requirements are checked; the event further down reports
  // the branch finally taken.
  const int b = r < 30 ? 0 : r < 80 ? 1 : 2;
  std::vector<std::string> expected = {"뽑힌 랜덤 숫자 : " + std::to_string(r), "1번째분기>> 최소값 : 0, 최대값 : 30",
                                       "2번째분기>> 최소값 : 30, 최대값 : 80", "3번째분기>> 최소값 : 80, 최대값 : 100",
                                       std::to_string(b + 1) + "번째 분기로 간다."};
  // A draw of the last branch logs no checks, since its requirements aren't read.
  if (b < 2)
    expected.insert(expected.end(), {"조건체력:10__True", "조건지능:5__False", "참고서를 가지고 있음",
                                     "고양이사진를 가지고 있지 않습니다."});
  expected.push_back("다음시나리오 : t_c");
  const auto logged = LogSince(from);
  // The search needs the expected lines next to each other and in this order; other lines may come
  // before or after them.
  EXPECT_TRUE(std::search(logged.begin(), logged.end(), expected.begin(), expected.end()) != logged.end());
  EXPECT_EQ(branch[0]["file"], "c_press");
  EXPECT_EQ(branch[0]["button"], 0);
  EXPECT_EQ(branch[0]["branch"], 2) << "a failed drawn branch reports the last one";
  EXPECT_EQ(branch[0]["next"], "t_c");
  EXPECT_TRUE(UntilLine("t_c 시작"));
}

TEST_F(ChoiceButton, AnEntryWithoutATargetCannotBePressed) {
  WriteChoice("c_nowhere", "어디로?", {Entry("갈 곳 없음", {}), Entry("갈 곳 있음", {"t_a"})});
  Open("c_nowhere");
  EXPECT_FALSE(ButtonAt(0).interactable);
  EXPECT_TRUE(ButtonAt(1).interactable);
  // Calls the handler directly, past the disabled button, to show that the click itself also
  // refuses an entry without a target.
  Normal(0).Click();
  EXPECT_TRUE(EventsOf("branch").empty());
  EXPECT_TRUE(log->Contains("다음 시나리오가 없는 선택지라 누를 수 없습니다: c_nowhere / 갈 곳 없음"));
}

}  // namespace
