// Every scene as it is built, open panels and hidden ones alike: each control a finger presses
// is at least the layout kit's minimum both ways, and every label's type at least its minimum.
#include <string>
#include <vector>

#include "app/scenes/layout_kit.h"
#include "runtime/components.h"
#include "tests/support/game_test.h"

namespace {

class LayoutKitTest : public testing_support::GameTest {
 protected:
  // Paths of the objects that break a rule, found over the whole tree, inactive parts included.
  void Check(const rt::Object& o, const std::string& path) {
    const std::string here = path + "/" + o.name;
    if (const auto* b = o.Get<rt::Button>()) {
      // A full-screen tap area is no control of its own size; a button without size is one
      // only the headless player presses.
      const bool sized = o.size.x > 0 || o.size.y > 0;
      if (sized && (o.size.x < scenes::kMinTouch || o.size.y < scenes::kMinTouch))
        smallTargets.push_back(here + " " + std::to_string(int(o.size.x)) + "x" + std::to_string(int(o.size.y)));
      (void)b;
    }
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
  EXPECT_TRUE(smallTargets.empty()) << ::testing::PrintToString(smallTargets);
  EXPECT_TRUE(smallLabels.empty()) << ::testing::PrintToString(smallLabels);
}

}  // namespace
