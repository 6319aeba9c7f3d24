// The status display of the game scene: the stamina and mental bars and the money counter in a
// panel at the right of the top band, the notice boxes near the upper middle, the trait box
// templates and the phone's trait list. Positions in 1920x1080 canvas units from the parent's
// centre, y up.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/scenes/game_layout.h"
#include "app/scenes/layout_kit.h"
#include "runtime/audio.h"
#include "runtime/components.h"
#include "runtime/engine.h"
#include "runtime/object.h"
#include "state/player_data_controller.h"

namespace scenes {

namespace {

const rt::Color kPlate{0.05f, 0.06f, 0.11f, 0.82f};
const rt::Color kNoticePlate{0.04f, 0.05f, 0.09f, 0.92f};
const rt::Color kTrack{1, 1, 1, 0.12f};
const rt::Color kText{0.97f, 0.97f, 0.99f, 1};
const rt::Color kSubtle{0.72f, 0.75f, 0.86f, 1};
const rt::Color kStamina{0.98f, 0.55f, 0.36f, 1};
const rt::Color kMental{0.45f, 0.68f, 1.0f, 1};
const rt::Color kGold{1.0f, 0.80f, 0.34f, 1};

// Trait box accents by family index: everyday traits and items, hard-won ones, the rare
// talents, and the bad ones.
const rt::Color kFamilyAccent[4] = {
    {0.45f, 0.85f, 0.75f, 1}, {0.68f, 0.56f, 0.98f, 1}, {1.0f, 0.80f, 0.34f, 1}, {1.0f, 0.36f, 0.36f, 1}};

constexpr float kBarWidth = 250;
constexpr float kBarHeight = 16;
constexpr float kNoticeHeight = 76;
// The rounded ends of a notice box stand out of its rectangle by this much.
constexpr float kCapWidth = 8;

rt::Text& Label(rt::Object& parent, const char* name, const std::string& text, int fontSize, rt::Vec3 pos,
                rt::Vec2 size, rt::TextAnchor alignment, rt::Color color = kText, bool bold = false) {
  return AddText(parent, name, text, fontSize, pos, size, alignment, color, bold, false);
}

// The bars are moved horizontally by the controller, from x -300 (empty) to 0 (full). Nothing
// clips on this canvas, so the visible fill is the part of the bar that lies over its track.
class BarMask : public rt::Behaviour {
 public:
  std::vector<std::pair<rt::ObjectRef, rt::ObjectRef>> bars;  // bar, fill
  void Update() override {
    for (auto& [bar, fill] : bars) {
      rt::Object* b = bar.get();
      rt::Object* f = fill.get();
      if (!b || !f) continue;
      const float x = std::min(0.0f, b->position.x);
      const float w = std::max(0.0f, kBarWidth + x);
      f->size = {w, kBarHeight};
      f->position = {-kBarWidth / 2 + w / 2, 0, 0};
      f->SetActive(w > 0.5f);
    }
  }
};

// Keeps the rounded ends and the highlight of every notice box at its edges; the controller
// sets only the box's width.
class NoticeBoxLook : public rt::Behaviour {
 public:
  void Update() override {
    if (!rt::E().draws()) return;
    for (const auto& box : object().children()) {
      const float w = box->size.x;
      if (rt::Object* text = box->child(0)) text->size.x = std::max(0.0f, w - 60);
      if (rt::Object* cap = box->Find("CapLeft")) cap->position.x = -w / 2 - kCapWidth / 2;
      if (rt::Object* cap = box->Find("CapRight")) cap->position.x = w / 2 + kCapWidth / 2;
      if (rt::Object* line = box->Find("Highlight")) line->size.x = std::max(0.0f, w - 24);
    }
  }
};

// One bar row: caption, track with its bar and fill, value label.
void BarRow(rt::Object& panel, BarMask& mask, const char* key, const char* caption, float y, rt::Color color,
            rt::ObjectRef& bar, rt::Ref<rt::Text>& text) {
  const std::string k = key;
  Label(panel, (k + "Caption").c_str(), caption, kMinLabel, {-310, y, 0}, {96, 40}, rt::TextAnchor::MiddleLeft, kSubtle,
        true);
  rt::Object& track = Box(panel, (k + "Track").c_str(), {-252 + kBarWidth / 2, y, 0}, {kBarWidth, kBarHeight}, kTrack);
  // The bar itself draws nothing; it is the position the controller moves.
  rt::Object& b = track.AddChild((k + "Bar").c_str());
  b.size = {kBarWidth, kBarHeight};
  b.position = {-kBarWidth, 0, 0};
  rt::Object& fill = Box(track, (k + "Fill").c_str(), {0, 0, 0}, {0, kBarHeight}, color);
  fill.SetActive(false);
  text = &Label(panel, (k + "Text").c_str(), "", kMinLabel, {82, y, 0}, {140, 40}, rt::TextAnchor::MiddleLeft, kText, true);
  bar = b.ref();
  mask.bars.emplace_back(b.ref(), fill.ref());
}

void BuildStatusPanel(rt::Object& canvas, PlayerDataController& pdc) {
  // At the right of the top band: the date sits at its left and centre, the side buttons
  // start below it.
  constexpr float kW = 740, kH = 104;
  rt::Object& panel = Box(canvas, "StatusPanel", {560, kUpperBarY, 0}, {kW, kH}, kPlate);
  Box(panel, "StatusPanelCapLeft", {-kW / 2 - kCapWidth / 2, 0, 0}, {kCapWidth, kH - 16}, kPlate);
  Box(panel, "StatusPanelCapRight", {kW / 2 + kCapWidth / 2, 0, 0}, {kCapWidth, kH - 16}, kPlate);
  auto& mask = panel.Add<BarMask>();
  BarRow(panel, mask, "Hp", "체력", 23, kStamina, pdc.hpBar, pdc.hpText);
  BarRow(panel, mask, "Mp", "정신력", -23, kMental, pdc.mpBar, pdc.mpText);

  Box(panel, "StatusDivider", {160, 0, 0}, {2, kH - 24}, {1, 1, 1, 0.14f});
  rt::Object& coin = Box(panel, "MoneyCoin", {192, 0, 0}, {40, 40}, kGold);
  Label(coin, "MoneyCoinMark", "₩", kMinLabel, {0, 0, 0}, {40, 40}, rt::TextAnchor::MiddleCenter, {0.35f, 0.24f, 0.05f, 1},
        true);
  pdc.moneyText = &Label(panel, "MoneyText", "", 34, {290, 0, 0}, {150, 56}, rt::TextAnchor::MiddleRight, kText, true);
}

std::unique_ptr<rt::Object> NoticeBoxTemplate() {
  auto box = std::make_unique<rt::Object>("SystemBox");
  box->size = {400, kNoticeHeight};
  box->position = {0, -100, 0};
  box->Add<rt::Image>().color = kNoticePlate;
  box->Add<rt::FadeGroup>().alpha = 0;
  // First child: the sentence. The pieces after it lie outside the text, so none covers it.
  Label(*box, "SystemText", "", 34, {0, 0, 0}, {340, kNoticeHeight - 10}, rt::TextAnchor::MiddleCenter, kText, true);
  Box(*box, "CapLeft", {-200 - kCapWidth / 2, 0, 0}, {kCapWidth, kNoticeHeight - 18}, kNoticePlate);
  Box(*box, "CapRight", {200 + kCapWidth / 2, 0, 0}, {kCapWidth, kNoticeHeight - 18}, kNoticePlate);
  Box(*box, "Highlight", {0, kNoticeHeight / 2 - 3, 0}, {376, 2}, {1, 1, 1, 0.10f});
  return box;
}

std::unique_ptr<rt::Object> TraitBoxTemplate(int family) {
  auto box = std::make_unique<rt::Object>("AbilityBox" + std::to_string(family));
  box->size = {300, 90};
  box->Add<rt::Image>().color = {0.10f, 0.11f, 0.18f, 0.96f};
  // First child: the trait's name, clear of the accent strip at the left edge.
  Label(*box, "AbilityText", "", 32, {12, 0, 0}, {256, 80}, rt::TextAnchor::MiddleCenter, kText, true);
  Box(*box, "AbilityAccent", {-147, 0, 0}, {6, 90}, kFamilyAccent[family]);
  return box;
}

}  // namespace

void BuildStatusDisplay(rt::Object& canvas) {
  rt::Object& owner = canvas.AddChild("PlayerDataController");
  owner.Add<rt::AudioSource>();
  auto& pdc = owner.Add<PlayerDataController>();
  pdc.audioSource = owner.Get<rt::AudioSource>();
  auto& assets = rt::E().assets();
  pdc.successEffectClip = assets.LoadAudio("Assets/Sounds/System/notice_success.mp3");
  pdc.failEffectClip = assets.LoadAudio("Assets/Sounds/System/notice_fail.mp3");
  pdc.normalEffectClip = assets.LoadAudio("Assets/Sounds/System/notice_normal.mp3");

  // The status panel belongs to the top bar, so hiding the interface hides it too; its position
  // is given on the canvas and made the bar's own here.
  if (rt::Object* upper = canvas.Find("UpperUI")) {
    BuildStatusPanel(*upper, pdc);
    if (rt::Object* panel = upper->Find("StatusPanel")) panel->position.y -= upper->position.y;
  } else {
    BuildStatusPanel(canvas, pdc);
  }

  rt::Object& notices = canvas.AddChild("SystemTransform");
  notices.position = {0, 250, 0};
  notices.size = {rt::kCanvasWidth, kNoticeHeight};
  notices.Add<NoticeBoxLook>();
  pdc.systemTransform = notices.ref();
  pdc.systemBoxTemplate = NoticeBoxTemplate();

  for (int family = 0; family < 4; ++family)
    pdc.abilityBoxTemplate[static_cast<std::size_t>(family)] = TraitBoxTemplate(family);

  // The phone's trait list: hidden until the phone opens, but always there for the rebuilds.
  rt::Object& phone = canvas.AddChild("Cellphone");
  phone.size = {700, 1000};
  rt::Object& screen = phone.AddChild("CellphoneScreen");
  screen.size = {653.9f, 120};
  auto& grid = screen.Add<rt::GridLayout>();
  grid.columns = 2;
  grid.cellSize = {300, 90};
  grid.spacing = {20, 10};
  grid.paddingLeft = 17;
  grid.paddingTop = 60;
  screen.SetActive(false);
  pdc.cellphoneScreen = screen.ref();
}

}  // namespace scenes
