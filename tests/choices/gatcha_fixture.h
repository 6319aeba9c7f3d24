// The base of the gacha tests: the real game scene over the test's own content, a pool file
// written into it, and a host scenario whose second line opens the gacha.
#pragma once

#include <string>
#include <vector>

#include "choices/gatcha_manager.h"
#include "state/reroll_ad_manager.h"
#include "tests/choices/choice_fixture.h"

namespace gatcha_testing {

using story_testing::Command;
using story_testing::Line;

class GatchaTest : public choice_testing::ChoiceTest {
 protected:
  void WritePool(const std::string& name, std::vector<std::string> one, std::vector<std::string> two,
                 std::vector<std::string> three, std::vector<std::string> scenario) {
    rt::Json j{{"gatchaPoolName", name}, {"_1star", one}, {"_2star", two}, {"_3star", three}, {"scenario", scenario}};
    WriteFile(std::string(GatchaManager::kFolder) + name + ".json", j.dump(2));
  }
  // A pool whose every trait plays a scenario named after it ("t_" + trait), all written.
  void WritePlainPool(const std::string& name, std::vector<std::string> one, std::vector<std::string> two = {},
                      std::vector<std::string> three = {}) {
    std::vector<std::string> entries;
    for (const auto* list : {&one, &two, &three})
      for (const auto& t : *list) {
        entries.push_back(t + "(t_" + t + ")");
        WriteScenario("t_" + t, {Line("", t + " 시나리오")});
      }
    WritePool(name, one, two, three, entries);
  }

  // Starts the scene on the host and taps on to the gacha line.
  void OpenOnHost(const std::string& pool) {
    WriteScenario("t_host", {Line("", "시작"), Command("가챠출력(" + pool + ")"), Line("", "뒤")});
    PlayFromSceneStart("t_host");
    settings().textSpeed = 0.9f;
    ASSERT_TRUE(UntilWaiting());
    story().Click();
  }
  // Waits until the reel has stopped and the result buttons have faded in.
  bool UntilResults(std::size_t reels = 1) {
    if (!StepUntil([&] { return EventsOf("reel").size() >= reels; }, 20)) return false;
    StepSeconds(1 + 0.65 + 0.1);
    return gatcha().resultGroup->activeSelf();
  }
  bool UntilRerollAdReady() {
    return StepUntil([] { return RerollAdManager::FindInstance() && RerollAdManager::FindInstance()->IsLoaded(); }, 3);
  }

  GatchaManager& gatcha() { return GatchaManager::GetInstance(); }
  rt::Button& rerollButton() { return *gatcha().gatchaReRollBtn; }
  rt::Button& okButton() { return *gatcha().resultGroup->child(1)->Get<rt::Button>(); }
  bool Owns(const std::string& trait) {
    const auto& t = traits();
    return std::find(t.begin(), t.end(), trait) != t.end();
  }
  int Started(const std::string& name) const {
    int n = 0;
    for (const auto& s : EventsOf("scenario")) n += s["name"] == name;
    return n;
  }
};

}  // namespace gatcha_testing
