// The game scene's interface as a phone player meets it: a long line shrinks to fit its box
// before it is typed, a locked skip says why when pressed, auto mode shows its badge, the
// backlog's rows grow with their text, and the wheel scrolls the backlog and the messenger.
#include <set>
#include <string>
#include <vector>

#include "app/scenes/game_layout.h"
#include "runtime/components.h"
#include "script/log_panel_controller.h"
#include "tests/phone/phone_fixture.h"
#include "tests/script/story_fixture.h"

namespace {

using story_testing::Line;

class GameScreenTest : public story_testing::StoryTest {
 protected:
  rt::Object& Find(const char* name) {
    for (rt::Object* r : engine->roots())
      if (rt::Object* o = r ? r->Find(name) : nullptr) return *o;
    ADD_FAILURE() << "no " << name;
    static rt::Object none("none");
    return none;
  }
  void Tap(rt::Object& o) {
    engine->input().Push(rt::PointerEvent{rt::PointerEvent::Kind::Down, o.WorldCenter()});
    engine->input().Push(rt::PointerEvent{rt::PointerEvent::Kind::Up, o.WorldCenter()});
    Step();
  }
};

TEST_F(GameScreenTest, ALineTakesTheLargestSizeThatFitsFromItsFirstCharacterOn) {
  platform.captureDrawList = true;  // the size serves the picture: a run that draws none keeps it
  const std::string row = "오늘은 아침부터 비가 내려서 학교 가는 길이 길었다";
  struct Case {
    const char* what;
    std::string text;
    bool shrinks, fits;
  };
  const Case cases[] = {
      {"one row", row, false, true},
      {"five rows", row + "/" + row + "/" + row + "/" + row + "/" + row, true, true},
      {"twelve rows: the floor, and the writers' to shorten", [&] {
         std::string t = row;
         for (int i = 1; i < 12; ++i) t += "/" + row;
         return t;
       }(), true, false},
  };
  std::vector<단위> lines;
  for (const Case& c : cases) lines.push_back(Line("최범", c.text));
  WriteScenario("ETC_Fit", lines);
  PlayFromSceneStart("ETC_Fit");
  rt::Text& text = *story().dialogueText;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(StepUntil([&] { return !box().empty() && box().size() < 12; })) << "typing did not start";
    std::set<int> sizes;
    for (int frame = 0; frame < 3000 && !story().WaitsForTap(); ++frame) {
      sizes.insert(text.fontSize);
      Step();
    }
    sizes.insert(text.fontSize);
    EXPECT_EQ(sizes.size(), 1u) << "the size changed while the line was typed";
    if (c.shrinks) {
      EXPECT_LT(text.fontSize, 44);
      EXPECT_GE(text.fontSize, scenes::kDialogueFontFloor);
    } else {
      EXPECT_EQ(text.fontSize, 44);
    }
    EXPECT_EQ(text.Layout().height <= text.object().size.y, c.fits) << "size " << text.fontSize;
    story().Click();
    Step();
  }
}

TEST_F(GameScreenTest, ALockedSkipSaysWhyWhenPressedAndTheHintGoesAgain) {
  WriteScenario("ETC_New", {Line("최범", "처음 읽는 줄"), Line("최범", "둘째 줄")});
  PlayFromSceneStart("ETC_New");
  ASSERT_TRUE(UntilWaiting());
  rt::Object& skip = Find("SkipButton");
  rt::Object& hint = Find("SkipHint");
  ASSERT_FALSE(skip.Get<rt::Button>()->interactable) << "an unread scenario cannot be skipped";
  EXPECT_FALSE(hint.activeInHierarchy());
  Tap(skip);
  EXPECT_TRUE(hint.activeInHierarchy());
  EXPECT_EQ(box(), "처음 읽는 줄") << "the press did nothing else";
  StepSeconds(2.1);
  EXPECT_FALSE(hint.activeInHierarchy());
}

TEST_F(GameScreenTest, TheAutoBadgeShowsExactlyWhileAutoModeIsOn) {
  WriteScenario("ETC_Auto", {Line("최범", "한 줄")});
  PlayFromSceneStart("ETC_Auto");
  Step(5);
  rt::Object& badge = Find("AutoBadge");
  EXPECT_FALSE(badge.activeInHierarchy());
  settings().touchMode = false;
  Step();
  EXPECT_TRUE(badge.activeInHierarchy());
  settings().touchMode = true;
  Step();
  EXPECT_FALSE(badge.activeInHierarchy());
}

TEST_F(GameScreenTest, BacklogRowsGrowWithTheirTextAndTheWheelScrollsThem) {
  platform.captureDrawList = true;  // the backlog's layout serves the picture: a run that draws none skips it
  // Wraps to four rows at the backlog's width.
  std::string longer;
  for (int i = 0; i < 6; ++i) longer += "오늘은 아침부터 비가 내려서 학교 가는 길이 길었다 ";
  WriteScenario("ETC_Log", {Line("김지유", "짧은 말"), Line("최범", longer), Line("김지유", "또 짧은 말"),
                            Line("최범", longer), Line("김지유", "마지막 말")});
  PlayFromSceneStart("ETC_Log");
  for (int i = 0; i < 5; ++i) TapThrough();
  LogPanelController::GetInstance().OpenLogPanel();
  StepSeconds(1.5);
  rt::Object& content = Find("LogContent");
  std::vector<rt::Object*> entries;
  for (auto& c : content.children()) entries.push_back(c.get());
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0]->size.y, 200);
  EXPECT_GT(entries[1]->size.y, 200) << "a four-row entry is taller than a one-row one";
  float height = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    rt::Object& e = *entries[i];
    height += e.size.y;
    if (i > 0) {
      EXPECT_FLOAT_EQ(e.position.y + e.size.y / 2, entries[i - 1]->position.y - entries[i - 1]->size.y / 2);
    }
    // The sentence stays inside its own entry, clear of the next name.
    rt::Object& sentence = *e.child(0)->child(0);
    EXPECT_GE(sentence.WorldRect().y, e.WorldRect().y);
    EXPECT_LE(sentence.Get<rt::Text>()->PreferredHeight(), sentence.size.y + 0.5f);
  }
  EXPECT_FLOAT_EQ(content.size.y, height);

  // Opened at its end: a notch up goes back one step, and the end holds it from going further.
  const float end = content.position.y;
  rt::Object& viewport = Find("LogViewport");
  engine->input().Push(rt::PointerEvent{rt::PointerEvent::Kind::Wheel, viewport.WorldCenter(), 1});
  Step();
  EXPECT_FLOAT_EQ(content.position.y, end - 120);
  engine->input().Push(rt::PointerEvent{rt::PointerEvent::Kind::Wheel, viewport.WorldCenter(), -3});
  Step();
  EXPECT_FLOAT_EQ(content.position.y, end);
}

}  // namespace

namespace {

class MessengerWheelTest : public phone_testing::PhoneTest {};

TEST_F(MessengerWheelTest, TheWheelOverTheBubblesScrollsThemWithinTheirRange) {
  std::vector<std::pair<std::string, std::string>> mail;
  for (int i = 0; i < 12; ++i) mail.emplace_back(i % 2 ? "최범" : "김지유", "메시지 " + std::to_string(i + 1));
  WriteConversation("c_wheel", mail);
  WriteScenario("t_wheel", {story_testing::Line("", "앞"), story_testing::Command("문자출력(c_wheel)")});
  Play("t_wheel");
  story().Click();
  Step();
  for (int guard = 0; guard < 11; ++guard) {
    ASSERT_TRUE(MessengerWaits());
    messenger().MessageTalk();
    Step(20);
  }
  ASSERT_TRUE(MessengerWaits());
  rt::Object& c = content();
  const float end = c.position.y;
  ASSERT_GT(end, 0) << "the bubbles do not overflow the screen";
  const rt::Vec2 over = frame().WorldCenter();
  engine->input().Push(rt::PointerEvent{rt::PointerEvent::Kind::Wheel, over, 1});
  Step();
  EXPECT_FLOAT_EQ(c.position.y, std::max(0.0f, end - 120));
  engine->input().Push(rt::PointerEvent{rt::PointerEvent::Kind::Wheel, over, 100});
  Step();
  EXPECT_FLOAT_EQ(c.position.y, 0) << "the first bubble stops at the top";
  // Away from the phone the wheel does nothing to it.
  engine->input().Push(rt::PointerEvent{rt::PointerEvent::Kind::Wheel, {over.x + 700, over.y}, -1});
  Step();
  EXPECT_FLOAT_EQ(c.position.y, 0);
}

}  // namespace
