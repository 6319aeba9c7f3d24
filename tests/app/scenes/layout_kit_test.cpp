// Every scene as it is built, open panels and hidden ones alike: each control a finger presses
// is at least the layout kit's minimum both ways, and every label's type at least its minimum.
#include <string>
#include <vector>

#include "app/scenes/layout_kit.h"
#include "choices/choice_manager.h"
#include "choices/gatcha_manager.h"
#include "choices/part_time_job_choice_manager.h"
#include "phone/dialogue_cellphone_manager.h"
#include "script/log_panel_controller.h"
#include "state/player_data_controller.h"
#include "runtime/components.h"
#include "tests/support/game_test.h"

namespace {

class LayoutKitTest : public testing_support::GameTest {
 protected:
  // Paths of the objects that break a rule, found over the whole tree, inactive parts included.
  void Check(const rt::Object& o, const std::string& path) {
    const std::string here = path + "/" + o.name;
    // A button without size is one only the headless player presses.
    if ((o.Get<rt::Button>() || o.Get<rt::Slider>()) && (o.size.x > 0 || o.size.y > 0) &&
        (o.size.x < scenes::kMinTouch || o.size.y < scenes::kMinTouch))
      smallTargets.push_back(here + " " + std::to_string(int(o.size.x)) + "x" + std::to_string(int(o.size.y)));
    if (const auto* t = o.Get<rt::Text>(); t && t->fontSize < scenes::kMinLabel)
      smallLabels.push_back(here + " " + std::to_string(t->fontSize));
    for (const auto& c : o.children()) Check(*c, here);
  }
  std::vector<std::string> smallTargets, smallLabels;
};

TEST_F(LayoutKitTest, EveryControlAndLabelOfEverySceneMeetsTheMinimumSizes) {
  for (int scene : {0, 1, 2, 3}) {
    LoadScene(scene);
    Step(90);
    for (rt::Object* root : engine->roots())
      if (root) Check(*root, "scene" + std::to_string(scene));
  }
  // And what the game scene makes from templates as it plays: cards, bubbles, entries, notices.
  std::vector<const rt::Object*> templates;
  auto add = [&](const std::unique_ptr<rt::Object>& t) { templates.push_back(t.get()); };
  auto* choice = rt::FindInstance<ChoiceManager>();
  auto* jobs = rt::FindInstance<PartTimeJobChoiceManager>();
  auto* gatcha = rt::FindInstance<GatchaManager>();
  auto* messenger = rt::FindInstance<DialogueCellphoneManager>();
  auto* backlog = rt::FindInstance<LogPanelController>();
  auto* stats = rt::FindInstance<PlayerDataController>();
  ASSERT_TRUE(choice && jobs && gatcha && messenger && backlog && stats);
  for (auto* t : {&choice->normalButtonTemplate, &choice->adButtonTemplate, &jobs->jobButtonTemplate,
                  &jobs->adButtonTemplate, &gatcha->dummyTemplate, &messenger->heroineBubbleTemplate,
                  &messenger->ownBubbleTemplate, &stats->systemBoxTemplate, &backlog->unitTemplate})
    add(*t);
  for (auto& t : stats->abilityBoxTemplate) add(t);
  for (const rt::Object* t : templates) {
    ASSERT_NE(t, nullptr);
    Check(*t, "template");
  }
  for (const auto& s : smallTargets) ADD_FAILURE() << "control under the minimum: " << s;
  for (const auto& s : smallLabels) ADD_FAILURE() << "label under the minimum: " << s;
}

}  // namespace
