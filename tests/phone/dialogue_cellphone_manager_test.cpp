// The messenger in the running game scene: bubbles by sender, their placement and sizing, the
// scroll, taps and drags, the end of a conversation and the day change.
#include <cmath>

#include "phone/dialogue_cellphone_click.h"
#include "runtime/input.h"
#include "state/eventcontroller.h"
#include "tests/phone/phone_fixture.h"

namespace {

using phone_testing::Command;
using phone_testing::Line;

class Messenger : public phone_testing::PhoneTest {
 protected:
  // A scenario that shows "앞", plays the conversation and shows "뒤".
  void PlayConversation(const std::string& name) {
    WriteScenario("t_msg", {Line("", "앞"), Command("문자출력(" + name + ")"), Line("", "뒤")});
    Play("t_msg");
    story().Click();
    Step();
  }
  std::vector<rt::Json> Messages() { return EventsOf("message"); }
};

TEST_F(Messenger, EachSenderGetsItsBubbleAndPictureAndTheStoryWaitsUntilTheEnd) {
  WriteConversation("c_senders", {{"최범", "안녕"}, {"엄마", "밥은?"}, {"택배기사", "문 앞에 두었습니다"},
                                  {"김지유", "범아"}, {"강한나", "마!"}, {"이루리", "Yo"}});
  PlayConversation("c_senders");
  ASSERT_TRUE(MessengerWaits());
  // The first message needs no tap, and the script takes none meanwhile.
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_FALSE(story().b_readyToClick);
  EXPECT_FALSE(story().WaitsForTap());
  EXPECT_FALSE(messenger().OpenDialogueCellphone("c_senders")) << "a second conversation waits for none";
  TapThroughConversation();

  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 6u);
  const rt::Json expected[] = {nullptr, 3, 4, 0, 1, 2};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(messages[i].dump());
    EXPECT_EQ(messages[i]["index"], i);
    EXPECT_EQ(messages[i]["profile"], expected[i]);
    EXPECT_EQ(messages[i]["own"], i == 0);
  }
  // The heroine bubble: picture, name, then the balloon's holder, in that order.
  rt::Object& mom = *content().child(1);
  EXPECT_EQ(mom.child(0)->Get<rt::Image>()->color, messenger().profileSprite[3].color);
  EXPECT_EQ(mom.child(1)->Get<rt::Text>()->text, "엄마");
  EXPECT_EQ(content().child(2)->child(1)->Get<rt::Text>()->text, "택배기사");
  EXPECT_EQ(mom.Get<rt::FadeGroup>()->alpha, 1);
  // Own balloon: the text's width and height plus 40; a heroine's is 30 wider than its text.
  for (int i : {0, 1}) {
    rt::Object& bubble = *content().child(static_cast<std::size_t>(i));
    rt::Object& balloon = *bubble.child(i == 0 ? 0 : 2)->child(0);
    const rt::Text& text = *balloon.child(0)->Get<rt::Text>();
    EXPECT_FLOAT_EQ(balloon.size.x, text.PreferredWidth() + (i == 0 ? 40 : 30));
    EXPECT_FLOAT_EQ(balloon.size.y, text.PreferredHeight() + 40);
    EXPECT_FLOAT_EQ(bubble.Get<MessageBoxInfo>()->bottom, bubble.position.y - 86 + 13 - balloon.size.y);
    EXPECT_EQ(bubble.Get<MessageBoxInfo>()->b_choibum, i == 0);
  }

  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(box(), "뒤");
  EXPECT_EQ(story().index, 3);
  EXPECT_FLOAT_EQ(frame().position.y, DialogueCellphoneManager::kClosedHeight);
}

TEST_F(Messenger, ASecondConversationGoesBelowTheFirstUntilTheDayChangeEmptiesTheScreen) {
  WriteConversation("c_one", {{"김지유", "첫 번째"}, {"최범", "응"}});
  WriteConversation("c_two", {{"최범", "두 번째"}, {"김지유", "그래"}});
  WriteScenario(Eventcontroller::kFallbackScenario, {Line("", "다음 날")});
  WriteScenario("t_two", {Line("", "앞"), Command("문자출력(c_one)"), Line("", "중간"), Command("문자출력(c_two)"),
                          Line("", "뒤")});
  Play("t_two");
  story().Click();
  Step();
  TapThroughConversation();
  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(box(), "중간");
  story().Click();
  Step();
  TapThroughConversation();

  const auto m = Messages();
  ASSERT_EQ(m.size(), 4u);
  ASSERT_EQ(Bubbles(), 4);
  // Each bubble below the one before: the previous bottom, the gap (40 own, 20 heroine) and
  // the template's own height.
  const float own = messenger().ownBubbleTemplate->position.y, heroine = messenger().heroineBubbleTemplate->position.y;
  EXPECT_FLOAT_EQ(m[0]["top"].get<float>(), heroine) << "the first bubble keeps the template's place";
  EXPECT_FLOAT_EQ(m[1]["top"].get<float>(), m[0]["bottom"].get<float>() + 40 + own);
  EXPECT_FLOAT_EQ(m[2]["top"].get<float>(), m[1]["bottom"].get<float>() + 40 + own);
  EXPECT_FLOAT_EQ(m[3]["top"].get<float>(), m[2]["bottom"].get<float>() + 20 + heroine);
  EXPECT_FLOAT_EQ(content().size.y, -m[3]["bottom"].get<float>());

  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(box(), "뒤");
  story().Click();  // the end of the script: the next-day panel
  Step(60);
  Eventcontroller::GetInstance().OnClickNextDayButton();
  ASSERT_TRUE(StepUntil([&] { return !EventsOf("day").empty(); }, 10));
  Step(2);
  EXPECT_EQ(Bubbles(), 0);
  EXPECT_EQ(content().size, (rt::Vec2{DialogueCellphoneManager::kContentWidth, 0}));
  EXPECT_EQ(content().position, (rt::Vec3{0, 0, 0}));
}

TEST_F(Messenger, ContentTallerThan800ScrollsTheNewestBubbleIntoView) {
  WriteConversation("c_measure", {{"최범", "한 줄"}});
  PlayConversation("c_measure");
  TapThroughConversation();
  // The bubble's height from its first showing: bottom = top - 86 + 13 - balloon height.
  const auto first = Messages().front();
  const float balloon = first["top"].get<float>() - 73 - first["bottom"].get<float>();
  ASSERT_TRUE(UntilWaiting());

  struct Case {
    float height;
    bool scrolls;
  };
  for (const Case c : {Case{800, false}, Case{801, true}}) {
    SCOPED_TRACE(c.height);
    messenger().DeleteAllDialogueCellphoneScreen();
    Step();
    // The template placed so that its one bubble ends exactly at the asked height.
    messenger().ownBubbleTemplate->position.y = -c.height + 73 + balloon;
    story().GetDialogue("t_msg");
    ASSERT_TRUE(UntilWaiting());
    story().Click();
    Step();
    TapThroughConversation();
    ASSERT_FLOAT_EQ(content().size.y, c.height);
    EXPECT_FLOAT_EQ(content().position.y, c.scrolls ? c.height - 803.8f : 0.0f);
  }
}

TEST_F(Messenger, APressAndReleaseCloserThan50UnitsIsATapAndALongerOneADrag) {
  WriteConversation("c_taps", {{"김지유", "하나"}, {"김지유", "둘"}, {"김지유", "셋"}});
  PlayConversation("c_taps");
  for (const float distance : {49.0f, 50.0f}) {
    SCOPED_TRACE(distance);
    ASSERT_TRUE(MessengerWaits());
    const std::size_t shown = Messages().size();
    engine->input().Push({rt::PointerEvent::Kind::Down, {0, 0}});
    Step();
    engine->input().Push({rt::PointerEvent::Kind::Up, {distance * 0.6f, distance * 0.8f}});
    Step(20);  // the bubble is sized over a few frames
    EXPECT_EQ(Messages().size(), shown + (distance < 50 ? 1 : 0));
    auto* click = rt::FindInstance<DialogueCellphoneClick>();
    EXPECT_FALSE(click->b_pressed);
    EXPECT_EQ(click->pos1, (rt::Vec2{0, 0}));
  }
  // A press while a bubble is being built is not counted at its release.
  ASSERT_TRUE(MessengerWaits());
  messenger().MessageTalk();
  engine->input().Push({rt::PointerEvent::Kind::Down, {0, 0}});
  Step();
  engine->input().Push({rt::PointerEvent::Kind::Up, {0, 0}});
  Step(60);
  EXPECT_EQ(Messages().size(), 3u);
  EXPECT_EQ(messenger().index, 3);
}

TEST_F(Messenger, AConversationWithoutMessagesClosesAtOnceAndTheStoryGoesOn) {
  WriteConversation("c_empty", {});
  PlayConversation("c_empty");
  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(box(), "뒤");
  EXPECT_FALSE(frame().activeSelf());
  EXPECT_FALSE(messenger().b_drawing);
  EXPECT_FLOAT_EQ(frame().position.y, DialogueCellphoneManager::kClosedHeight);
  EXPECT_TRUE(Messages().empty());
  // The phone is ready for the next conversation: it was not left standing open.
  WriteConversation("c_after", {{"김지유", "다시"}});
  story().GetDialogue("t_msg");
  ASSERT_TRUE(UntilWaiting());
  WriteScenario("t_msg", {Line("", "앞"), Command("문자출력(c_after)"), Line("", "뒤")});
  story().GetDialogue("t_msg");
  ASSERT_TRUE(UntilWaiting());
  story().Click();
  ASSERT_TRUE(MessengerWaits());
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(Messenger, AConversationWithAChoiceFileHandsTheStoryToThePanelWithoutMovingTheIndex) {
  WriteConversation("c_choice", {{"이루리", "숙제 같이 할래?"}}, "CH_reply");
  PlayConversation("c_choice");
  // The index when the panel is asked for, from the first log line that names the file.
  int indexAtHandOff = -100;
  rt::Log::Instance().AddSink(rt::MakeCallbackSink([&](std::string_view line) {
    if (indexAtHandOff == -100 && line.find("CH_reply") != std::string_view::npos) indexAtHandOff = story().index;
  }));
  TapThroughConversation();
  ASSERT_TRUE(StepUntil([&] { return indexAtHandOff != -100; }, 2));
  EXPECT_EQ(indexAtHandOff, 1) << "the 문자출력 line";
  // No panel takes it here, so the story goes on at the next line rather than stopping.
  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(box(), "뒤");
}

TEST_F(Messenger, AConversationThatCannotBeReadIsNamedInTheLogAndTheStoryGoesOn) {
  WriteFile(DialogueCellphoneManager::AddressOf("c_broken"), "{\"mail\": [");
  WriteFile(DialogueCellphoneManager::AddressOf("c_wrong"), "{\"mail\": 7}");
  for (const char* name : {"c_missing", "c_broken", "c_wrong", "../Scenario/ETC/t_msg"}) {
    SCOPED_TRACE(name);
    const std::size_t logged = log->lines.size();
    PlayConversation(name);
    ASSERT_TRUE(UntilWaiting());
    EXPECT_EQ(box(), "뒤");
    EXPECT_FALSE(frame().activeSelf());
    bool named = false;
    for (std::size_t i = logged; i < log->lines.size(); ++i)
      named = named || log->lines[i].find(std::string("문자 대화를 읽을 수 없어 다음 줄로 넘어갑니다: Assets/CellphoneDialogue/") +
                                          name + ".json") != std::string::npos;
    EXPECT_TRUE(named);
  }
}

}  // namespace
