// The phone hub in the running game scene: the slide and its busy flag, the four screens, the
// chat app from day 9, the chat screen's stages, the score screen's rank, grade and countdown.
#include <optional>

#include "phone/cellphone_controller.h"
#include "state/data_manager.h"
#include "state/day_manager.h"
#include "tests/phone/phone_fixture.h"

namespace {

using phone_testing::Line;

// Drives the phone hub through its controller while a short scenario plays, and checks its static
// rank, grade and countdown tables without a scene. Opening and closing start a slide that runs
// over several frames with b_busy set, so the tests step until the flag drops before they read the
// final position or move the phone again. The visible screen is read as the indices of the phone's
// active children: 0 together with 1 for main, 2 for abilities, 3 for chat or 4 for the score. The
// "phone" events carry the values shown.
class Hub : public phone_testing::PhoneTest {
 protected:
  void SetUp() override {
    PhoneTest::SetUp();
    WriteScenario("t_plain", {Line("", "하나"), Line("", "둘")});
    Play("t_plain");
  }
  CellphoneController& hub() { return *CellphoneController::FindInstance(); }
  rt::Object& phone() { return *hub().cellphone; }
  PlayerData& stats() { return DataManager::GetInstance().playerData; }
  void SetDay(int day) { DayManager::GetInstance().day = day; }
  // A failed ASSERT here ends only this helper and not the test that called it.
  void Slide() { ASSERT_TRUE(StepUntil([&] { return !hub().b_busy; }, 2)); }
  std::vector<int> ActiveChildren() {
    std::vector<int> out;
    for (std::size_t i = 0; i < phone().childCount(); ++i)
      if (phone().child(i)->activeSelf()) out.push_back(static_cast<int>(i));
    return out;
  }
};

TEST(HubTables, RankFollowsIntelligenceAndTheGradeItsShare) {
  // The middle values follow 500 - 2.5 * intelligence: 50 gives 375, and 199 gives 2.5, expected
  // as 3. Below 0 the rank stays at 500, and from 200 on it stays at 1, where the formula would
  // reach 0.
  const std::pair<int, int> ranks[] = {{-5, 500}, {0, 500}, {50, 375}, {100, 250}, {199, 3}, {200, 1}, {250, 1}};
  for (const auto& [iq, rank] : ranks) EXPECT_EQ(CellphoneController::RankOf(iq), rank) << iq;
  // Grades run between cut-offs. Rank 20 is grade 1 and rank 55 is grade 2, so rank 21 is 1 + 1/35
  // = 1.028, cut to 1.02. Trailing zeros are dropped, and a rank past 500 has no grade.
  const std::pair<int, std::optional<std::string>> grades[] = {
      {250, "4.5"}, {375, "5.88"}, {100, "2.75"}, {21, "1.02"}, {55, "2"}, {20, "1"}, {1, "1"}, {500, "9"}, {501, std::nullopt}};
  for (const auto& [rank, grade] : grades) EXPECT_EQ(CellphoneController::GradeOf(rank), grade) << rank;
}

TEST(HubTables, TheCountdownNamesTheNextExam) {
  struct Case {
    int day;
    const char* dDay;
    const char* next;
  };
  // The number is the exam's day minus the current day: 115 - 53 = 62. An exam keeps its own day
  // as D-DAY, and the next one takes over the day after.
  const Case cases[] = {
      {2, "D-50", "1학기 중간고사 - 4월 23일"},      {51, "D-1", "1학기 중간고사 - 4월 23일"},
      {52, "D-DAY", "1학기 중간고사 - 4월 23일"},    {53, "D-62", "1학기 기말고사 - 6월 25일"},
      {115, "D-DAY", "1학기 기말고사 - 6월 25일"},   {116, "D-90", "2학기 중간고사 - 9월 24일"},
      {206, "D-DAY", "2학기 중간고사 - 9월 24일"},   {256, "D-1", "대학수학능력평가 - 11월 14일"},
      {257, "결전의 날", "수학 능력평가 - 11월 14일"}, {258, "", ""},
  };
  for (const Case& c : cases) {
    // The filler shows that both strings are really written, even on day 258, where they must come
    // back empty.
    std::string dDay = "x", next = "x";
    CellphoneController::CountdownOf(c.day, dDay, next);
    EXPECT_EQ(dDay, c.dDay) << c.day;
    EXPECT_EQ(next, c.next) << c.day;
  }
}

TEST_F(Hub, TheChatAppOpensFromDayNine) {
  for (const int day : {8, 9}) {
    SCOPED_TRACE(day);
    // The day is set before the phone opens, as the chat button is checked right after the slide.
    SetDay(day);
    hub().OpenCellphone();
    Slide();
    EXPECT_FLOAT_EQ(phone().position.y, 0);
    EXPECT_EQ(hub().katokButton->Pressable(), day == 9);
    EXPECT_EQ(EventsOf("phone").back(), (rt::Json{{"event", "phone"}, {"screen", "main"}, {"chatEnabled", day == 9}}));
    hub().CloseCellphone();
    Slide();
  }
}

TEST_F(Hub, TheSlideRefusesASecondMoveAndTheStoryGetsBackOnlyTheTapThePhoneTook) {
  // The story has to be waiting for a tap first, so that the phone has one to take.
  ASSERT_TRUE(UntilWaiting());
  hub().OpenCellphone();
  EXPECT_TRUE(hub().b_busy);
  EXPECT_FALSE(story().b_readyToClick);
  hub().CloseCellphone();  // refused: the phone goes on opening
  Step(3);
  // Still above the closed height after three steps, so the refused close did not move the phone
  // back.
  EXPECT_GT(phone().position.y, CellphoneController::kClosedHeight);
  Slide();
  EXPECT_FLOAT_EQ(phone().position.y, 0);
  // The close handler gave the tap back although its slide was refused.
  EXPECT_TRUE(story().b_readyToClick);

  hub().GoScore();
  hub().CloseCellphone();
  Slide();
  EXPECT_FLOAT_EQ(phone().position.y, CellphoneController::kClosedHeight);
  EXPECT_EQ(ActiveChildren(), (std::vector<int>{0, 1})) << "the phone always opens on its main screen";

  // Opened while another panel holds the story, the phone leaves the story to that panel.
  story().b_readyToClick = false;
  hub().OpenCellphone();
  Slide();
  hub().CloseCellphone();
  Slide();
  EXPECT_FALSE(story().b_readyToClick);
}

TEST_F(Hub, TheChatScreenShowsEachHeroinesStage) {
  auto& h = hub();
  for (std::size_t s = 0; s < 6; ++s) {
    // Each stage gets its own colour, which lets the checks below tell from the colour alone which
    // picture was chosen.
    h.jyProfileSprite[s].color = {0.1f * static_cast<float>(s), 0, 0, 1};
    h.hnProfileSprite[s].color = {0, 0.1f * static_cast<float>(s), 0, 1};
  }
  h.normalProfileSprite.color = {0, 0, 1, 1};
  struct Case {
    int jy, hn, rl, jyIndex;
    const char* jyStatus;
    const char* hnStatus;
    const char* rlStatus;
    int jyStage, hnStage;
  };
  // A stage covers 20 points: 79 is stage 3, 80 is stage 4 and 100 is stage 5. In the last case
  // jyIndex 8 overrides an affection of 100, so the normal picture is expected, written as -1.
  const Case cases[] = {
      {80, 100, 19, 0, "소나무 같은 사람♣", "잘 따라와 줘서 고마워!", "슈크림도어가열림니다", 4, 5},
      {79, 20, 40, 0, "✎열공!!", "중량 높이기!", "୧( ˵  ° ~  ° ˵ )୨", 3, 1},
      {100, 0, 60, 8, "알람x", "떠돌이 인생...", "노 카페인 노 게인", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jy);
    stats().지유호감도 = c.jy;
    stats().한나호감도 = c.hn;
    stats().루리호감도 = c.rl;
    DataManager::GetInstance().myEvent.jyIndex = c.jyIndex;
    h.GoChatting();
    EXPECT_EQ(ActiveChildren(), (std::vector<int>{0, 3}));
    EXPECT_EQ(h.jyConditionText->text, c.jyStatus);
    EXPECT_EQ(h.hnConditionText->text, c.hnStatus);
    EXPECT_EQ(h.rlConditionText->text, c.rlStatus);
    const rt::Color jyShown = c.jyStage < 0 ? h.normalProfileSprite.color : h.jyProfileSprite[static_cast<std::size_t>(c.jyStage)].color;
    EXPECT_EQ(h.jyProfileImage->color, jyShown);
    EXPECT_EQ(h.hnProfileImage->color, h.hnProfileSprite[static_cast<std::size_t>(c.hnStage)].color);
    const rt::Json chat = EventsOf("phone").back()["chat"];
    // The logged stage still comes from the affection, even where the normal picture is shown.
    EXPECT_EQ(chat[0], (rt::Json{{"who", "지유"}, {"stage", CellphoneController::StageOf(c.jy)}, {"status", c.jyStatus}}));
  }
}

TEST_F(Hub, TheScoreScreenShowsTheRankGradeAndCountdownOfTheDay) {
  // Intelligence 100 gives rank 500 - 250 = 250, which lies halfway between grades 4 and 5.
  stats().지능 = 100;
  SetDay(53);
  hub().GoScore();
  EXPECT_EQ(ActiveChildren(), (std::vector<int>{0, 4}));
  EXPECT_EQ(EventsOf("phone").back(), (rt::Json{{"event", "phone"}, {"screen", "score"}, {"rank", "250"}, {"grade", "4.5"},
                                                {"dday", "D-62"}, {"next", "1학기 기말고사 - 6월 25일"}}));
  hub().InitScoreScreen(501);  // past the last cut-off: the grade stays as it was
  EXPECT_EQ(hub().orderText->text, "501");
  EXPECT_EQ(hub().gradeText->text, "4.5");
}

TEST_F(Hub, TheAbilityScreenShowsTheLiveTraitList) {
  DataManager::GetInstance().playerAbility = {"천재", "감기"};
  hub().GoAbility();
  Step(2);
  EXPECT_EQ(ActiveChildren(), (std::vector<int>{0, 2}));
  rt::Object* list = phone().child(2)->Find("CellphoneScreen");
  ASSERT_NE(list, nullptr);
  int boxes = 0;
  // Boxes waiting to be destroyed are still among the children, so they are left out of the count.
  for (const auto& c : list->children())
    if (!c->pendingDestroy()) ++boxes;
  EXPECT_EQ(boxes, 2);
  EXPECT_EQ(EventsOf("phone").back()["traits"], (rt::Json{"천재", "감기"}));
  // An unknown screen number is logged and leaves the current screen as it was.
  hub().GoScreen(7);
  EXPECT_EQ(ActiveChildren(), (std::vector<int>{0, 2}));
  EXPECT_TRUE(log->Contains("휴대폰에 그런 화면이 없습니다: 7"));
}

}  // namespace
