// The part-time job board of the game scene: its layout data, in 1920x1080 canvas units from the
// parent's centre, y up. The job list itself is content, read from the demo's job file when the
// board first opens.
#include <memory>
#include <string>

#include "app/scenes/game_layout.h"
#include "app/scenes/layout_kit.h"
#include "choices/part_time_job_choice_manager.h"
#include "runtime/components.h"
#include "runtime/engine.h"
#include "runtime/object.h"

namespace scenes {

namespace {

const rt::Vec2 kFull{rt::kCanvasWidth, rt::kCanvasHeight};
constexpr float kButtonW = 1100, kButtonH = 120;
const rt::Color kPaper{0.98f, 0.96f, 0.88f, 1};
const rt::Color kPin{0.85f, 0.28f, 0.30f, 1};
const rt::Color kInk{0.14f, 0.13f, 0.16f, 1};
const rt::Color kLocked{0.62f, 0.62f, 0.64f, 1};
const rt::Color kAdCard{1.0f, 0.86f, 0.55f, 1};

// A notice greys out while it cannot be pressed (the café job before 루리's fourth episode, a
// second press in hand). It is copied with the template.
class JobNoticeLook : public rt::Behaviour {
 public:
  rt::Color normal = kPaper;
  void Update() override {
    const auto* b = object().Get<rt::Button>();
    const bool open = b && b->interactable;
    if (auto* img = object().Get<rt::Image>()) img->color = open ? normal : kLocked;
  }
  std::unique_ptr<rt::Component> Clone() const override { return std::make_unique<JobNoticeLook>(*this); }
};

std::unique_ptr<rt::Object> Notice(const char* name, rt::Color color) {
  auto card = std::make_unique<rt::Object>(name);
  card->size = {kButtonW, kButtonH};
  card->Add<rt::Image>().color = color;
  card->Add<rt::Button>().disabledLook = false;
  card->Add<JobNoticeLook>().normal = color;
  return card;
}

std::unique_ptr<rt::Object> JobButtonTemplate() {
  auto card = Notice("PartTimeJobButton", kPaper);
  // 0: the pin, 1: the caption, 2: the tag, 3: the marker (hidden).
  Box(*card, "Pin", {-kButtonW / 2 + 40, 0, 0}, {28, 28}, kPin);
  AddText(*card, "JobText", "", 40, {20, 0, 0}, {860, 110}, rt::TextAnchor::MiddleCenter, kInk, true, true);
  AddText(*card, "JobTag", "모집중", 30, {kButtonW / 2 - 90, 0, 0}, {150, 50}, rt::TextAnchor::MiddleCenter, kPin, true,
          false);
  rt::Object& marker = Box(*card, "NewMarker", {-kButtonW / 2 + 130, 0, 0}, {114, 50}, kAccent);
  AddText(marker, "NewMarkerText", "추천", 30, {0, 0, 0}, {114, 50}, rt::TextAnchor::MiddleCenter, kUiText, true, false);
  marker.SetActive(false);
  return card;
}

std::unique_ptr<rt::Object> AdButtonTemplate() {
  auto card = Notice("PartTimeAdButton", kAdCard);
  AddText(*card, "AdText", "▶ 광고 보고 새 알바 4개 보기", 38, {0, 0, 0}, {kButtonW - 60, 110},
          rt::TextAnchor::MiddleCenter, kInk, true, true);
  return card;
}

}  // namespace

void BuildPartTimeJobPanel(rt::Object& canvas) {
  auto& manager = canvas.AddChild("PartTimeJobChoiceManager").Add<PartTimeJobChoiceManager>();
  rt::Object& panel = FillScreen(Box(canvas, "PartTimeJobPanel", {}, kFull, {0.02f, 0.03f, 0.07f, 0.75f}));
  panel.Get<rt::Image>()->raycastTarget = true;
  auto& fade = panel.Add<rt::FadeGroup>();
  fade.alpha = 0;
  fade.interactable = false;

  // The panel's children in order: 0 the board, 1 the button area.
  rt::Object& board = Box(panel, "JobBoard", {0, -30, 0}, {1300, 900}, {0.36f, 0.25f, 0.17f, 1});
  Box(board, "JobBoardCork", {0, -35, 0}, {1240, 790}, {0.62f, 0.47f, 0.32f, 1});
  AddText(board, "JobBoardTitle", "알바 모집 공고", 54, {0, 400, 0}, {1200, 90}, rt::TextAnchor::MiddleCenter, kUiText,
          true, false);
  rt::Object& area = panel.AddChild("JobButtonArea");
  area.position = {0, -70, 0};
  area.size = {kButtonW, 780};
  auto& grid = area.Add<rt::GridLayout>();
  grid.cellSize = {kButtonW, kButtonH};
  grid.columns = 1;
  grid.spacing = {0, 36};
  grid.paddingTop = 60;
  panel.SetActive(false);

  manager.partTimeJobPanel = panel.ref();
  manager.partTimejobPaneltransform = area.ref();
  manager.jobButtonTemplate = JobButtonTemplate();
  manager.adButtonTemplate = AdButtonTemplate();
  manager.jobListAddress = PartTimeJobChoiceManager::kJobList;
}

}  // namespace scenes
