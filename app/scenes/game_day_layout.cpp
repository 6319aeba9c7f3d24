// The day's interface of the game scene: the backlog panel with its entry template and
// scrolling content, the skip cover, the next-day panel with its button, and the curtain of the
// day change. Positions in 1920x1080 canvas units from the parent's centre, y up.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/game_layout.h"
#include "app/scenes/layout_kit.h"
#include "runtime/components.h"
#include "runtime/engine.h"
#include "runtime/object.h"
#include "script/log_panel_controller.h"
#include "script/skip_controller.h"
#include "state/day_manager.h"
#include "state/eventcontroller.h"

namespace scenes {

namespace {

const rt::Color kPlate{0.05f, 0.06f, 0.11f, 0.80f};
const rt::Color kText = kUiText;
const rt::Color kFaint{1, 1, 1, 0.08f};
const rt::Vec2 kFull{rt::kCanvasWidth, rt::kCanvasHeight};
const char* const kRectBox = "Assets/Images/Background/RectBox.jpg";

// The backlog's content, in the panel's units: entries 1600 wide and at least 200 high (taller
// when their sentence needs it), and the offset at which the content shows its end (the
// controller scrolls there from four entries on). The viewport holds three short entries and a
// little more.
constexpr float kEntryWidth = 1600;
constexpr float kEntryHeight = 200;
// Inside an entry: from its top to the sentence's top, and below the sentence.
constexpr float kSentenceTop = 71, kSentenceFoot = 11, kSentenceMinHeight = 118, kNameFromTop = 42;
// How far one notch of a mouse wheel moves the content.
constexpr float kWheelStep = 120;
constexpr float kScrollToEnd = 745;
constexpr float kViewportHeight = 760;
constexpr float kLogPanelWidth = 1720, kLogPanelHeight = 1000;

rt::Text& Label(rt::Object& parent, const char* name, const std::string& text, int fontSize, rt::Vec3 pos,
                rt::Vec2 size, rt::TextAnchor alignment, rt::Color color = kText, bool bold = false) {
  return AddText(parent, name, text, fontSize, pos, size, alignment, color, bold, true);
}

// The black "RectBox" picture under the curtain and the backlog's backdrop, so that their white
// tint with an alpha dims the screen. It arrives a few frames after the scene starts, before
// either can be shown.
class DayPictures : public rt::Behaviour {
 public:
  std::vector<rt::Ref<rt::Image>> targets;
  void Start() override { rt::StartRoutine(*this, C_Load()); }

 private:
  rt::Routine C_Load() {
    handle_ = rt::E().assets().LoadPicture(kRectBox);
    co_await handle_;
    for (auto& t : targets)
      if (rt::Image* img = t.get()) img->picture = handle_.Result();
  }
  rt::AssetHandle<rt::Picture> handle_;
};

// The backlog's scroll view: lays the entries out downward from the content's origin, each as
// tall as its sentence needs, lets the player drag or wheel through them, keeps the content
// within its range (first entry at the top, or the newest at the bottom), shows a scroll bar,
// and hides the entries that have left the viewport. Nothing clips on this canvas; the opaque
// header and footer drawn over the viewport cover an entry that is still half in view.
//
// Work follows change: an entry is fitted to its sentence once, when it arrives (only the newest
// can grow later, when a continued line adds to it), and entries move only when the list or the
// scroll does, so a long day costs a frame or a line no more than a short one. Entries leave
// from the front (a day's end), so the first one still there tells a removal.
class BacklogView : public rt::Behaviour {
 public:
  rt::Ref<rt::FadeGroup> panel;
  rt::ObjectRef viewport, anchor, content, thumb;

  void Update() override {
    rt::Object* v = viewport.get();
    rt::Object* a = anchor.get();
    rt::Object* c = content.get();
    if (!v || !a || !c || !rt::E().draws()) return;
    FitEntries(*c);
    // The content is as tall as its entries; the controller reads it to scroll to the end.
    c->size.y = height_;
    const float top = kScrollToEnd + kViewportHeight;
    const float end = std::max(top, c->size.y + kScrollToEnd);

    const rt::Input& input = rt::E().input();
    const bool open = panel && panel->alpha >= 0.99f;
    if (open && input.wheel() != 0 && v->WorldRect().Contains(input.wheelPosition()))
      c->position.y -= input.wheel() * kWheelStep;
    if (input.pointerDown() && open) {
      if (!dragging_ && v->WorldRect().Contains(input.pointer())) {
        dragging_ = true;
        fromPointer_ = input.pointer().y;
        fromContent_ = c->position.y;
      } else if (dragging_) {
        c->position.y = fromContent_ + (input.pointer().y - fromPointer_);
      }
    } else {
      dragging_ = false;
    }
    c->position.y = std::clamp(c->position.y, top, end);

    if (c->position.y != placedContent_ || a->position.y != placedAnchor_) placeFrom_ = 0;
    placedContent_ = c->position.y;
    placedAnchor_ = a->position.y;
    for (std::size_t k = placeFrom_; k < slots_.size(); ++k) {
      rt::Object* e = c->child(slots_[k].child);
      if (!e) continue;
      e->position = {0, slots_[k].top - e->size.y / 2, 0};
      const float centre = a->position.y + c->position.y + e->position.y;
      if (auto* g = e->Get<rt::FadeGroup>()) g->alpha = std::abs(centre) <= kViewportHeight / 2 ? 1.0f : 0.0f;
    }
    placeFrom_ = slots_.size();

    if (rt::Object* t = thumb.get()) {
      t->SetActive(height_ > kViewportHeight);
      if (height_ > kViewportHeight) {
        const float h = std::max(60.0f, kViewportHeight * kViewportHeight / height_);
        const float f = end > top ? (c->position.y - top) / (end - top) : 0;
        t->size = {8, h};
        t->position = {t->position.x, kViewportHeight / 2 - h / 2 - f * (kViewportHeight - h), 0};
      }
    }
  }

 private:
  // A staying entry as laid out: its place among the content's children and where it starts.
  struct Slot {
    std::size_t child;
    float top;
  };

  // Fits what is new since the last frame and marks where placing must start again.
  void FitEntries(rt::Object& c) {
    const rt::ObjectRef first = FirstStaying(c);
    if (first != first_ || c.childCount() < fitted_) {
      first_ = first;
      fitted_ = 0;
      slots_.clear();
      height_ = 0;
      placeFrom_ = 0;
    }
    if (!slots_.empty()) {
      // The newest entry grows when a continued line is added to it.
      rt::Object* e = c.child(slots_.back().child);
      if (e && SentenceLength(*e) != newestLength_) {
        height_ = -slots_.back().top + Fit(*e);
        newestLength_ = SentenceLength(*e);
        placeFrom_ = std::min(placeFrom_, slots_.size() - 1);
      }
    }
    for (std::size_t i = fitted_; i < c.childCount(); ++i) {
      rt::Object& e = *c.child(i);
      if (e.pendingDestroy()) continue;
      slots_.push_back({i, -height_});
      height_ += Fit(e);
      newestLength_ = SentenceLength(e);
      placeFrom_ = std::min(placeFrom_, slots_.size() - 1);
    }
    fitted_ = c.childCount();
  }

  static rt::Text* SentenceOf(rt::Object& entry) {
    rt::Object* name = entry.child(0);
    rt::Object* sentence = name ? name->child(0) : nullptr;
    return sentence ? sentence->Get<rt::Text>() : nullptr;
  }
  static std::size_t SentenceLength(rt::Object& entry) {
    const rt::Text* text = SentenceOf(entry);
    return text ? text->text.size() : 0;
  }

  // Sizes an entry to its sentence (the template's LogName > LogSentence); its height.
  static float Fit(rt::Object& entry) {
    rt::Text* text = SentenceOf(entry);
    if (!text) return entry.size.y;
    rt::Object* name = entry.child(0);
    rt::Object* sentence = name->child(0);
    const float textHeight = std::max(kSentenceMinHeight, text->PreferredHeight());
    const float h = std::max(kEntryHeight, kSentenceTop + textHeight + kSentenceFoot);
    entry.size.y = h;
    name->position.y = h / 2 - kNameFromTop;
    sentence->size.y = textHeight;
    sentence->position.y = kNameFromTop - kSentenceTop - textHeight / 2;
    if (rt::Object* divider = entry.Find("LogDivider")) divider->position.y = -h / 2 + 1;
    return h;
  }

  static rt::ObjectRef FirstStaying(const rt::Object& c) {
    for (const auto& e : c.children())
      if (!e->pendingDestroy()) return e->ref();
    return {};
  }

  bool dragging_ = false;
  float fromPointer_ = 0, fromContent_ = 0;
  rt::ObjectRef first_;
  std::size_t fitted_ = 0;       // children looked at so far
  std::vector<Slot> slots_;      // the staying entries among them
  float height_ = 0;             // of those entries together
  std::size_t newestLength_ = 0;  // the newest sentence's length when it was fitted
  std::size_t placeFrom_ = 0;    // the first slot whose place is not up to date
  float placedContent_ = 0, placedAnchor_ = 0;
};

// Shows the date of the day that is ending on the next-day card.
class NextDayCard : public rt::Behaviour {
 public:
  rt::Ref<rt::Text> date;
  void Update() override {
    rt::Text* t = date.get();
    if (!t) return;
    const int day = DayManager::Today();
    t->text = DayManager::MakeDateString(day) + " " + DayManager::MakeYoilString(day);
  }
};

std::unique_ptr<rt::Object> LogUnitTemplate() {
  auto unit = std::make_unique<rt::Object>("LogUnit");
  unit->size = {kEntryWidth, kEntryHeight};
  unit->Add<rt::FadeGroup>();
  // The sentence is a child of the name, as the controller expects; placed from the name's centre.
  rt::Object& name = unit->AddChild("LogName");
  name.position = {-kEntryWidth / 2 + 40 + 200, 58, 0};
  name.size = {400, 52};
  auto& nameText = name.Add<rt::Text>();
  nameText.fontSize = 34;
  nameText.bold = true;
  nameText.color = kAccent;
  nameText.alignment = rt::TextAnchor::MiddleLeft;
  nameText.wrap = false;
  rt::Object& sentence = name.AddChild("LogSentence");
  sentence.position = {kEntryWidth / 2 - 40 - 200, -88, 0};
  sentence.size = {kEntryWidth - 80, 118};
  auto& sentenceText = sentence.Add<rt::Text>();
  sentenceText.fontSize = 32;
  sentenceText.lineSpacing = 1.05f;
  sentenceText.color = kText;
  sentenceText.alignment = rt::TextAnchor::UpperLeft;
  Box(*unit, "LogDivider", {0, -kEntryHeight / 2 + 1, 0}, {kEntryWidth - 40, 2}, kFaint);
  return unit;
}

void BuildBacklog(rt::Object& canvas, DayPictures& pictures) {
  auto& controller = canvas.AddChild("LogPanelController").Add<LogPanelController>();
  controller.unitTemplate = LogUnitTemplate();

  // A tap on the dimmed picture around the panel closes it.
  rt::Object& backdrop = FillScreen(Box(canvas, "LogRectBox", {}, kFull, rt::Color::White(0)));
  backdrop.Get<rt::Image>()->raycastTarget = true;
  backdrop.Add<rt::Button>().AddListener([] { LogPanelController::GetInstance().CloseLogPanel(); });
  backdrop.SetActive(false);
  controller.rectBox = backdrop.Get<rt::Image>();
  pictures.targets.push_back(controller.rectBox);

  // Hidden off-screen and transparent; never deactivated.
  rt::Object& panel = Box(canvas, "LogPanel", {-rt::kCanvasWidth, 0, 0}, {kLogPanelWidth, kLogPanelHeight}, kPanelSolid);
  panel.Get<rt::Image>()->raycastTarget = true;
  auto& fade = panel.Add<rt::FadeGroup>();
  fade.alpha = 0;
  controller.logPanel = &fade;

  constexpr float kViewportY = -10;
  rt::Object& viewport = Box(panel, "LogViewport", {0, kViewportY, 0}, {kEntryWidth, kViewportHeight}, rt::Color::White(0));
  viewport.Get<rt::Image>()->raycastTarget = true;  // taken for dragging, never passed to the story
  // The content's origin is its top edge; the anchor puts "kScrollToEnd" at the viewport's foot.
  rt::Object& anchor = viewport.AddChild("LogContentAnchor");
  anchor.position = {0, -kViewportHeight / 2 - kScrollToEnd, 0};
  anchor.size = {kEntryWidth, 0};
  rt::Object& content = anchor.AddChild("LogContent");
  content.position = {0, kScrollToEnd + kViewportHeight, 0};
  content.size = {kEntryWidth, 0};
  controller.screenTransform = content.ref();

  const float headerY = kLogPanelHeight / 2 - 60, footerY = -kLogPanelHeight / 2 + 55;
  rt::Object& header = Box(panel, "LogHeader", {0, headerY, 0}, {kLogPanelWidth, 120}, kHeader);
  Box(header, "LogHeaderLine", {0, -59, 0}, {kLogPanelWidth, 3}, kAccent);
  Label(header, "LogTitle", "대화 기록", 50, {-kLogPanelWidth / 2 + 60 + 200, 0, 0}, {400, 90},
        rt::TextAnchor::MiddleLeft, kText, true);
  Label(header, "LogSubtitle", "오늘 있었던 대화", 30, {-kLogPanelWidth / 2 + 330 + 200, -4, 0}, {400, 60},
        rt::TextAnchor::MiddleLeft, kSubtle);
  CaptionButton(header, "LogCloseButton", "닫기", {kLogPanelWidth / 2 - 100, 0, 0}, {150, 104}, kAccent,
                [] { LogPanelController::GetInstance().CloseLogPanel(); });
  rt::Object& footer = Box(panel, "LogFooter", {0, footerY, 0}, {kLogPanelWidth, 110}, kPanelSolid);
  Box(footer, "LogFooterLine", {0, 54, 0}, {kLogPanelWidth - 120, 2}, kFaint);
  Label(footer, "LogHint", "위아래로 끌거나 휠을 굴려 지난 대화를 볼 수 있어요", 30, {0, -4, 0}, {kLogPanelWidth - 120, 50},
        rt::TextAnchor::MiddleCenter, kSubtle);

  rt::Object& track = Box(panel, "LogScrollTrack", {kEntryWidth / 2 + 30, kViewportY, 0}, {8, kViewportHeight}, kFaint);
  rt::Object& thumb = Box(track, "LogScrollThumb", {0, 0, 0}, {8, kViewportHeight}, kAccent);
  thumb.SetActive(false);

  auto& view = panel.Add<BacklogView>();
  view.panel = &fade;
  view.viewport = viewport.ref();
  view.anchor = anchor.ref();
  view.content = content.ref();
  view.thumb = thumb.ref();
}

// The backlog button sits in the column of side buttons, so it hides with them.
void AddBacklogButton(rt::Object& canvas) {
  rt::Object* side = canvas.Find("SideUI");
  rt::Object& parent = side ? *side : canvas;
  const rt::Vec2 size{kSideButtonW, kSideButtonH};
  const rt::Vec3 pos = side ? rt::Vec3{0, SideButtonY(3), 0} : rt::Vec3{kSideColumnX, SideButtonY(3), 0};
  rt::Button& b = CaptionButton(parent, "LogButton", "로그", pos, size, kPlate,
                                [] { LogPanelController::GetInstance().OpenLogPanel(); });
  Box(b.object(), "Accent", {-size.x / 2 + 3, 0, 0}, {6, size.y}, kAccent);
}

void BuildSkip(rt::Object& canvas) {
  auto& skip = canvas.AddChild("SkipController").Add<SkipController>();
  // Wide enough that its solid middle covers the canvas while it rests at x = 0.
  rt::Object& cover = Box(canvas, "SkipTransition", {-4500, 0, 0}, {2880, rt::kCanvasHeight}, {0.06f, 0.07f, 0.12f, 1});
  cover.Get<rt::Image>()->raycastTarget = true;
  Box(cover, "SkipStripe", {0, -70, 0}, {2880, 4}, kAccent);
  Label(cover, "SkipMark", "▶▶", 90, {0, 60, 0}, {400, 120}, rt::TextAnchor::MiddleCenter, kAccent, true);
  Label(cover, "SkipText", "읽은 부분을 건너뛰는 중", 40, {0, -130, 0}, {900, 70}, rt::TextAnchor::MiddleCenter, kSubtle);
  cover.SetActive(false);
  skip.skipTransition = cover.ref();

  // The side column's skip button is answered here; the interpreter makes it usable only for
  // a scenario read before.
  if (rt::Object* o = canvas.Find("SkipButton"))
    if (auto* button = o->Get<rt::Button>()) {
      button->RemoveAllListeners();
      button->AddListener([] {
        if (SkipController* s = SkipController::Find()) s->Skip();
      });
      button->SetAutoplayRole("skip");
    }
}

void BuildNextDay(rt::Object& canvas, DayPictures& pictures) {
  auto& scheduler = canvas.AddChild("Eventcontroller").Add<Eventcontroller>();

  rt::Object& panel = canvas.AddChild("NextDayPanel");
  panel.size = kFull;
  auto& fade = panel.Add<rt::FadeGroup>();
  fade.alpha = 0;
  fade.interactable = false;
  // The story behind it is over for the day: nothing under the panel takes a tap.
  rt::Object& dim = FillScreen(Box(panel, "NextDayBackdrop", {}, kFull, {0.01f, 0.02f, 0.05f, 0.62f}));
  dim.Get<rt::Image>()->raycastTarget = true;

  constexpr float kW = 900, kH = 470;
  rt::Object& card = Box(panel, "NextDayCard", {0, 20, 0}, {kW, kH}, kPanelSolid);
  Box(card, "NextDayCardLine", {0, kH / 2 - 2, 0}, {kW, 4}, kAccent);
  Label(card, "NextDayHeading", "오늘 하루가 저물었다", 34, {0, 150, 0}, {kW - 80, 56}, rt::TextAnchor::MiddleCenter,
        kSubtle);
  auto& date = Label(card, "NextDayDate", "", 64, {0, 70, 0}, {kW - 80, 96}, rt::TextAnchor::MiddleCenter, kText, true);
  Label(card, "NextDayHint", "내일은 또 어떤 하루가 기다리고 있을까?", 30, {0, -10, 0}, {kW - 80, 50},
        rt::TextAnchor::MiddleCenter, kSubtle);
  rt::Button& next = CaptionButton(card, "NextDayButton", "다음 날로  ▶", {0, -125, 0}, {440, 110}, kAccent,
                                   [] { Eventcontroller::GetInstance().OnClickNextDayButton(); }, 40);
  next.SetAutoplayRole("next-day");
  card.Add<NextDayCard>().date = &date;
  panel.SetActive(false);
  scheduler.nextDayPanel = &fade;

  // Over everything of the day, the panel included, while the stage is cleared and the new day
  // is loaded.
  rt::Object& curtain = FillScreen(Box(canvas, "NextDayRectBox", {}, kFull, rt::Color::White(0)));
  curtain.Get<rt::Image>()->raycastTarget = true;
  curtain.SetActive(false);
  scheduler.rectBox = curtain.Get<rt::Image>();
  pictures.targets.push_back(scheduler.rectBox);
}

}  // namespace

void BuildDayUi(rt::Object& canvas) {
  auto& pictures = canvas.AddChild("DayPictures").Add<DayPictures>();
  AddBacklogButton(canvas);
  BuildBacklog(canvas, pictures);
  BuildSkip(canvas);
  BuildNextDay(canvas, pictures);
}

}  // namespace scenes
