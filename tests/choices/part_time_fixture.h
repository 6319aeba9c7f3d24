// The base of the part-time board tests: the real game scene over the test's own content, a
// job list written where the layout reads it, and a host scenario whose second line opens it.
#pragma once

#include <string>
#include <vector>

#include "choices/on_click_part_time_choice_button.h"
#include "choices/part_time_job_choice_manager.h"
#include "tests/choices/choice_fixture.h"

namespace part_time_testing {

using story_testing::Command;
using story_testing::Line;

// A job entry; its scenarios (and their second visits) are written by WriteJobs.
inline rt::Json Job(const std::string& caption, std::vector<std::string> next, std::string trait = "",
                    bool marker = false) {
  rt::Json j{{"선택지", caption}, {"확률성선택지인가", marker}, {"다음시나리오", next}};
  if (!trait.empty()) j["분기_특성"] = std::vector<std::string>{trait};
  return j;
}

class PartTimeTest : public choice_testing::ChoiceTest {
 protected:
  void WriteJobs(const std::vector<rt::Json>& jobs) {
    for (const auto& j : jobs)
      for (const auto& n : j["다음시나리오"]) {
        std::string second = n;
        std::replace(second.begin(), second.end(), '1', '2');
        WriteTargets({n, second});
      }
    WriteFile("Assets/PartTimeData/PartTimeJobs.json", rt::Json{{"partTimejobButtonInfo", jobs}}.dump(2));
  }
  // A host that opens the board twice, with a line between.
  void StartBoardHost() {
    WriteScenario("t_host", {Line("", "시작"), Command("알바선택지출력()"), Line("", "뒤")});
    PlayFromSceneStart("t_host");
    settings().textSpeed = 0.9f;
    ASSERT_TRUE(UntilWaiting());
  }
  void OpenBoard() {
    StartBoardHost();
    story().Click();
    ASSERT_TRUE(UntilBoard());
  }
  bool UntilBoard() {
    return StepUntil([&] {
      const rt::Object* p = board().partTimeJobPanel.get();
      return p && p->activeSelf() && p->Get<rt::FadeGroup>()->interactable && !board().b_Clicked;
    }, 5);
  }
  bool UntilAdLoaded() {
    return StepUntil([] { return RewardedAdManager::FindInstance() && RewardedAdManager::FindInstance()->PartTimeAdLoaded(); },
                     3);
  }

  PartTimeJobChoiceManager& board() { return PartTimeJobChoiceManager::GetInstance(); }
  std::vector<rt::Object*> JobObjects() {
    std::vector<rt::Object*> out;
    for (rt::Object* o : board().Buttons())
      if (o->Get<OnClickPartTimeChoiceButton>()) out.push_back(o);
    return out;
  }
  rt::Button& JobButton(std::size_t i) { return *JobObjects().at(i)->Get<rt::Button>(); }
  std::string Caption(std::size_t i) { return JobObjects().at(i)->Get<OnClickPartTimeChoiceButton>()->buttonInfo.선택지; }
  rt::Button* AdButton() {
    rt::Object* ad = board().respawnBtn.get();
    return ad ? ad->Get<rt::Button>() : nullptr;
  }
  int Started(const std::string& name) const {
    int n = 0;
    for (const auto& s : EventsOf("scenario")) n += s["name"] == name;
    return n;
  }
};

}  // namespace part_time_testing
