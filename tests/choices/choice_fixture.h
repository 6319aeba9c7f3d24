// The base of the choice tests: the real game scene over a content folder of the test's own,
// with choice files written into it, and a host scenario whose second line opens the panel.
#pragma once

#include <string>
#include <vector>

#include "choices/choice_manager.h"
#include "choices/on_click_ads_choice_button.h"
#include "choices/on_click_choice_button.h"
#include "runtime/components.h"
#include "state/data_manager.h"
#include "state/rewarded_ad_manager.h"
#include "tests/script/story_fixture.h"

namespace choice_testing {

using story_testing::Command;
using story_testing::Line;

// One entry as a JSON object; only the keys a test names are written.
inline rt::Json Entry(const std::string& caption, std::vector<std::string> next, rt::Json more = rt::Json::object()) {
  rt::Json j{{"선택지", caption}, {"다음시나리오", next}};
  for (auto& [k, v] : more.items()) j[k] = v;
  return j;
}

inline rt::Json AdEntry(const std::string& caption, const std::string& next) {
  return rt::Json{{"선택지", caption}, {"광고인가", true}, {"광고_보상", "광고 보고 받기"}, {"광고_다음시나리오", next}};
}

class ChoiceTest : public story_testing::StoryTest {
 protected:
  void WriteChoice(const std::string& name, const std::string& question, const std::vector<rt::Json>& entries) {
    rt::Json j{{"questionSting", question}, {"buttonInfo", entries}};
    WriteFile(std::string(ChoiceManager::kFolder) + name + ".json", j.dump(2));
  }
  // Every branch target the tests name, so that a press always has somewhere to go.
  void WriteTargets(const std::vector<std::string>& names) {
    for (const auto& n : names) WriteScenario(n, {Line("", n + " 시작")});
  }

  // Starts the scene on a host scenario ("시작", then the choice line, then "뒤").
  void StartHost(const std::string& file) {
    WriteScenario("t_host", {Line("", "시작"), Command("선택지출력(" + file + ")"), Line("", "뒤")});
    PlayFromSceneStart("t_host");
    settings().textSpeed = 0.9f;
    ASSERT_TRUE(UntilWaiting());
  }
  // Taps on to the choice line and waits until the panel takes presses.
  void OpenOnTap() {
    story().Click();
    ASSERT_TRUE(StepUntil([&] { return PanelReady(); }, 5)) << "the panel opens and becomes pressable";
  }
  void Open(const std::string& file) {
    StartHost(file);
    OpenOnTap();
  }

  // A fresh engine and data folder for the next case of a table; the content stays.
  void Restart() {
    TearDown();
    events.clear();
    SetUp();
  }

  ChoiceManager& panel() { return ChoiceManager::GetInstance(); }
  bool PanelReady() {
    const rt::Object* p = panel().panel.get();
    return p && p->activeSelf() && p->Get<rt::FadeGroup>()->interactable;
  }
  std::vector<rt::Object*> Buttons() {
    std::vector<rt::Object*> out;
    for (const auto& c : panel().frameTransform->children())
      if (!c->pendingDestroy()) out.push_back(c.get());
    return out;
  }
  OnClickChoiceButton& Normal(std::size_t i) { return *Buttons().at(i)->Get<OnClickChoiceButton>(); }
  rt::Button& ButtonAt(std::size_t i) { return *Buttons().at(i)->Get<rt::Button>(); }
  void Press(std::size_t i) { ButtonAt(i).Press(); }

  PlayerData& stats() { return DataManager::GetInstance().playerData; }
  std::vector<std::string>& traits() { return DataManager::GetInstance().playerAbility; }

  // The first line of the scenario the story plays next.
  bool UntilLine(const std::string& text, double maxSeconds = 10) {
    return StepUntil([&] { return story().WaitsForTap() && box() == text; }, maxSeconds);
  }
  // Log lines written since `from`.
  std::vector<std::string> LogSince(std::size_t from) const {
    return {log->lines.begin() + static_cast<long>(from), log->lines.end()};
  }
};

}  // namespace choice_testing
