// The headless player presses a role's button by the order of the frame's depth-first walk: the
// first role of its list that has a pressable button, then the first root, then the walk.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/components.h"
#include "runtime/engine.h"
#include "runtime/headless/headless_platform.h"
#include "runtime/transcript.h"

namespace {

class AutoplayRolesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Autoplay::Instance().Reset();
    rt::Autoplay::Instance().enabled = true;
    rt::Autoplay::Instance().roles = {"next-day", "popup-cancel"};
    engine.RegisterScene(3, "Game", [](rt::Scene&) {});
    engine.LoadSceneNow(3);
  }
  void TearDown() override { rt::Autoplay::Instance().Reset(); }

  rt::Button& Add(rt::Object& parent, const std::string& name, const std::string& role) {
    rt::Object& o = parent.AddChild(name);
    auto& b = o.Add<rt::Button>();
    b.SetAutoplayRole(role);
    b.AddListener([this, name] { pressed.push_back(name); });
    return b;
  }
  std::string Step() {
    pressed.clear();
    rt::Autoplay::Instance().Act(engine.roots());
    return pressed.empty() ? "" : pressed.back();
  }

  rt::HeadlessPlatform platform;
  rt::Engine engine{platform};
  std::vector<std::string> pressed;
};

TEST_F(AutoplayRolesTest, PressesTheFirstPressableButtonOfTheWalkForTheFirstRoleThatHasOne) {
  rt::Object& root = engine.activeScene()->root();
  Add(root, "cancel", "popup-cancel");
  rt::Object& hidden = root.AddChild("Hidden");
  hidden.SetActive(false);
  Add(hidden, "under-inactive", "next-day");
  Add(root, "not-interactable", "next-day").interactable = false;
  rt::Object& locked = root.AddChild("Locked");
  locked.Add<rt::FadeGroup>().interactable = false;
  Add(locked, "under-locked-group", "next-day");
  rt::Object& deep = root.AddChild("Deep");
  Add(deep.AddChild("Inner"), "deep", "next-day");
  Add(root, "later", "next-day");
  // A template's button is no button on the screen until it is copied in.
  auto tmpl = std::make_unique<rt::Object>("Template");
  {
    auto& b = tmpl->Add<rt::Button>();
    b.SetAutoplayRole("next-day");
    b.AddListener([this] { pressed.push_back("copy"); });
  }

  EXPECT_EQ(Step(), "deep");
  deep.SetActive(false);
  EXPECT_EQ(Step(), "later");
  engine.Instantiate(*tmpl, root).SetSiblingIndex(0);
  EXPECT_EQ(Step(), "copy");
  root.child(0)->SetActive(false);
  root.FindPath("Deep")->SetActive(true);
  root.FindPath("Deep")->SetAsLastSibling();
  EXPECT_EQ(Step(), "later") << "the walk's order, not the order buttons were made in";
  rt::Destroy(*root.FindPath("later"));
  engine.Step(1.0 / 60);
  EXPECT_EQ(Step(), "deep") << "a destroyed button is gone from the look-up";
  root.FindPath("Deep")->SetActive(false);
  EXPECT_EQ(Step(), "cancel") << "the next role once the first has no pressable button";
  // A role given or taken while the game runs, as an ad's close button gets its own.
  rt::Button& cancel = *root.FindPath("cancel")->Get<rt::Button>();
  cancel.SetAutoplayRole("");
  EXPECT_EQ(Step(), "");
  cancel.SetAutoplayRole("next-day");
  EXPECT_EQ(Step(), "cancel");
}

TEST_F(AutoplayRolesTest, OnlyTheFirstButtonOfAnObjectAndOnlyButtonsUnderTheRootsCount) {
  rt::Object& root = engine.activeScene()->root();
  rt::Object& two = root.AddChild("Two");
  auto& first = two.Add<rt::Button>();
  first.interactable = false;
  auto& second = two.Add<rt::Button>();
  second.SetAutoplayRole("next-day");
  second.AddListener([this] { pressed.push_back("second"); });
  rt::Object loose("Loose");
  Add(loose, "loose", "next-day");
  EXPECT_EQ(Step(), "");
}

}  // namespace
