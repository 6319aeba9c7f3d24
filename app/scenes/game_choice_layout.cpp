// The choice panel and the fake exam choice of the game scene, and the ad glue that pays for
// ad-backed choices: their layout data, in 1920x1080 canvas units from the parent's centre, y up.
//
// Buttons are light cards, so that the condition lines' plain red and green read at phone size.
#include <algorithm>
#include <memory>
#include <string>

#include "app/scenes/game_layout.h"
#include "app/scenes/layout_kit.h"
#include "choices/choice_manager.h"
#include "choices/fake_choice_panel_controller.h"
#include "runtime/components.h"
#include "runtime/engine.h"
#include "runtime/object.h"
#include "state/rewarded_ad_manager.h"

namespace scenes {

namespace {

const rt::Vec2 kFull{rt::kCanvasWidth, rt::kCanvasHeight};
constexpr float kButtonW = 1200, kButtonH = 130;
constexpr float kFrameH = 740;
const rt::Color kCard{0.97f, 0.95f, 0.91f, 1};
const rt::Color kAdCard{1.0f, 0.90f, 0.68f, 1};
const rt::Color kLocked{0.60f, 0.61f, 0.66f, 1};
const rt::Color kInk{0.10f, 0.11f, 0.18f, 1};
const rt::Color kPaper{0.96f, 0.95f, 0.90f, 1};
const rt::Color kPaperInk{0.16f, 0.16f, 0.18f, 1};

// The first ad SDK's ad unit is an account setting: a preference, with the demo's stand-in unit
// when none is set.
constexpr const char* kChoiceAdUnitKey = "ads.rewardedAdUnit";
constexpr const char* kDemoAdUnit = "last-year-demo-rewarded";

rt::Text& Label(rt::Object& parent, const char* name, const std::string& text, int fontSize, rt::Vec3 pos,
                rt::Vec2 size, rt::TextAnchor alignment, rt::Color color, bool bold = false, bool wrap = true) {
  return AddText(parent, name, text, fontSize, pos, size, alignment, color, bold, wrap);
}

// A choice card greys out while it cannot be pressed, whatever locked it. It reads its own
// object, so it is copied with the template.
class ChoiceButtonLook : public rt::Behaviour {
 public:
  rt::Color normal = kCard;
  void Update() override {
    rt::Object& o = object();
    const auto* b = o.Get<rt::Button>();
    const bool open = b && b->interactable;
    if (auto* img = o.Get<rt::Image>()) img->color = open ? normal : kLocked;
    if (rt::Object* caption = o.child(1))
      if (auto* t = caption->Get<rt::Text>()) t->color.a = open ? 1.0f : 0.6f;
  }
  std::unique_ptr<rt::Component> Clone() const override { return std::make_unique<ChoiceButtonLook>(*this); }
};

// Keeps the buttons in the middle of the frame, however many the file has.
class ChoiceFrameCentre : public rt::Behaviour {
 public:
  void Update() override {
    auto* grid = object().Get<rt::GridLayout>();
    if (!grid) return;
    const float content = grid->ContentHeight() - grid->paddingTop;
    grid->paddingTop = std::max(0.0f, (object().size.y - content) / 2);
  }
};

std::unique_ptr<rt::Object> CardTemplate(const char* name, rt::Color color) {
  auto card = std::make_unique<rt::Object>(name);
  card->size = {kButtonW, kButtonH};
  card->Add<rt::Image>().color = color;
  card->Add<rt::Button>().disabledLook = false;
  card->Add<ChoiceButtonLook>().normal = color;
  return card;
}

std::unique_ptr<rt::Object> NormalButtonTemplate() {
  auto card = CardTemplate("ChoiceButton", kCard);
  // 0: the condition lines, 1: the caption, 2: the random marker.
  Label(*card, "ConditionText", "", 30, {445, 0, 0}, {270, 120}, rt::TextAnchor::MiddleRight, kInk, true, false)
      .lineSpacing = 0.95f;
  Label(*card, "ChoiceText", "", 38, {-40, 0, 0}, {760, 116}, rt::TextAnchor::MiddleCenter, kInk, true);
  rt::Object& marker = Box(*card, "RandomMarker", {-525, 0, 0}, {114, 50}, kAccent);
  Label(marker, "RandomMarkerText", "랜덤", 30, {0, 0, 0}, {114, 50}, rt::TextAnchor::MiddleCenter, kUiText, true);
  marker.SetActive(false);
  Box(*card, "Accent", {-kButtonW / 2 + 4, 0, 0}, {8, kButtonH}, kAccent);
  return card;
}

std::unique_ptr<rt::Object> AdButtonTemplate() {
  auto card = CardTemplate("AdChoiceButton", kAdCard);
  // 0: the reward caption, 1: the caption.
  Label(*card, "RewardText", "", 30, {400, 0, 0}, {360, 116}, rt::TextAnchor::MiddleRight, {0.62f, 0.18f, 0.30f, 1}, true);
  Label(*card, "ChoiceText", "", 38, {-60, 0, 0}, {720, 116}, rt::TextAnchor::MiddleCenter, kInk, true);
  rt::Object& badge = Box(*card, "AdBadge", {-520, 0, 0}, {124, 50}, kInk);
  Label(badge, "AdBadgeText", "▶ 광고", kMinLabel, {0, 0, 0}, {124, 50}, rt::TextAnchor::MiddleCenter, kUiText, true);
  Box(*card, "Accent", {-kButtonW / 2 + 4, 0, 0}, {8, kButtonH}, {0.95f, 0.66f, 0.20f, 1});
  return card;
}

void BuildChoicePanel(rt::Object& canvas) {
  auto& manager = canvas.AddChild("ChoiceManager").Add<ChoiceManager>();
  rt::Object& panel = canvas.AddChild("ChoicePanel");
  panel.size = kFull;
  auto& fade = panel.Add<rt::FadeGroup>();
  fade.alpha = 0;
  fade.interactable = false;
  // Nothing under the panel takes a tap while the player decides.
  FillScreen(Box(panel, "ChoiceBackdrop", {}, kFull, {0.02f, 0.03f, 0.07f, 0.72f})).Get<rt::Image>()->raycastTarget = true;

  rt::Object& frame = panel.AddChild("ChoiceButtonFrame");
  frame.position = {0, -60, 0};
  frame.size = {kButtonW, kFrameH};
  auto& grid = frame.Add<rt::GridLayout>();
  grid.cellSize = {kButtonW, kButtonH};
  grid.columns = 1;
  // Six buttons or more keep this spacing; they still fit the frame.
  grid.spacing = {0, 6};
  frame.Add<ChoiceFrameCentre>();

  rt::Object& question = Box(panel, "ChoiceQuestion", {0, 405, 0}, {1500, 150}, kPanelSolid);
  Box(question, "ChoiceQuestionLine", {0, -73, 0}, {1500, 4}, kAccent);
  manager.questionText =
      &Label(question, "QuestionText", "", 44, {0, 2, 0}, {1420, 140}, rt::TextAnchor::MiddleCenter, kUiText, true);
  manager.questionText->lineSpacing = 1.05f;

  panel.SetActive(false);
  manager.panel = panel.ref();
  manager.frameTransform = frame.ref();
  manager.normalButtonTemplate = NormalButtonTemplate();
  manager.adButtonTemplate = AdButtonTemplate();
}

void BuildFakeChoicePanel(rt::Object& canvas) {
  rt::Object& holder = canvas.AddChild(FakeChoicePanelController::kObjectName);
  auto& controller = holder.Add<FakeChoicePanelController>();
  rt::Object& panel = FillScreen(Box(holder, "FakeChoicePanel", {}, kFull, {0.02f, 0.03f, 0.07f, 0.78f}));
  panel.Get<rt::Image>()->raycastTarget = true;
  auto& fade = panel.Add<rt::FadeGroup>();
  fade.alpha = 0;
  fade.interactable = false;
  // The whole sheet is the button: any mark is the answer.
  auto& tap = panel.Add<rt::Button>();
  tap.AddListener([] {
    if (FakeChoicePanelController* c = FakeChoicePanelController::Find()) c->OnClick();
  });

  constexpr float kW = 1100, kH = 900;
  rt::Object& sheet = Box(panel, "ExamSheet", {0, 0, 0}, {kW, kH}, kPaper);
  Label(sheet, "ExamTitle", "대학수학능력시험 문제지", 30, {0, 385, 0}, {kW - 100, 50}, rt::TextAnchor::MiddleCenter,
        {0.40f, 0.40f, 0.44f, 1});
  Label(sheet, "ExamSubject", "제 1 교시   국어 영역", 54, {0, 315, 0}, {kW - 100, 80}, rt::TextAnchor::MiddleCenter,
        kPaperInk, true);
  Box(sheet, "ExamRule", {0, 262, 0}, {kW - 120, 4}, kPaperInk);
  Label(sheet, "ExamQuestion", "1. 윗글의 내용과 일치하지 않는 것은?  [3점]", 40, {0, 190, 0}, {kW - 140, 70},
        rt::TextAnchor::MiddleLeft, kPaperInk, true);
  const char* const options[] = {
      "① 필자는 익숙한 것을 새롭게 보는 태도를 강조한다.",
      "② 관찰의 대상은 시간에 따라 다른 의미를 지닌다.",
      "③ 기억은 경험을 있는 그대로 보존하는 장치이다.",
      "④ 타인의 시선은 자기 이해의 한 계기가 된다.",
      "⑤ 일상의 반복 속에서도 변화는 일어난다.",
  };
  float y = 95;
  for (const char* o : options) {
    Label(sheet, "ExamOption", o, 34, {0, y, 0}, {kW - 160, 60}, rt::TextAnchor::MiddleLeft, kPaperInk);
    y -= 78;
  }
  Label(sheet, "ExamHint", "답을 골라 OMR 카드에 마킹하세요", 32, {0, -375, 0}, {kW - 100, 56}, rt::TextAnchor::MiddleCenter,
        kAccent, true);
  panel.SetActive(false);
  controller.fakeChoicePanel = &fade;
}

}  // namespace

void BuildChoicePanels(rt::Object& canvas) {
  BuildChoicePanel(canvas);
  BuildFakeChoicePanel(canvas);
  // Top level, so that it can outlive the scene; a later scene's copy removes itself.
  rt::Object& top = canvas.parent() ? *canvas.parent() : canvas;
  top.AddChild("RewardedAdManager").Add<RewardedAdManager>().appID =
      rt::PlayerPrefs().GetString(kChoiceAdUnitKey, kDemoAdUnit);
}

}  // namespace scenes
