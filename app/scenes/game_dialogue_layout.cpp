// The dialogue interface and the settings panel of the game scene: their layout data, every
// position in 1920x1080 canvas units from the parent's centre, y up.
#include <functional>
#include <string>

#include "app/scenes/game_layout.h"
#include "app/scenes/layout_kit.h"
#include "runtime/audio.h"
#include "runtime/components.h"
#include "runtime/engine.h"
#include "runtime/object.h"
#include "script/dialogue_manager.h"
#include "script/on_off_dialogue_box_button.h"
#include "script/setting_panel_manager.h"
#include "script/typing_text.h"
#include "state/data_manager.h"
#include "state/day_manager.h"

namespace scenes {

namespace {

// Palette: a night-blue interface with one warm accent.
const rt::Color kPanel = kDialoguePanel;
const rt::Color kText = kUiText;
const rt::Color kIdle{0.20f, 0.22f, 0.32f, 1};

// Name tags until their pictures exist: 최범, 지유, 한나, 루리, anyone else.
const rt::Color kNameTag[5] = {
    {0.26f, 0.46f, 0.80f, 1}, {0.92f, 0.46f, 0.62f, 1}, {0.95f, 0.56f, 0.26f, 1},
    {0.56f, 0.46f, 0.88f, 1}, {0.40f, 0.44f, 0.53f, 1},
};

// Keeps a slider's fill and handle where its value is; sliders draw nothing by themselves.
class SliderView : public rt::Behaviour {
 public:
  rt::Ref<rt::Slider> slider;
  rt::ObjectRef fill, handle;
  void Update() override {
    const rt::Slider* s = slider.get();
    if (!s) return;
    const float w = s->object().size.x;
    const float range = s->maxValue - s->minValue;
    const float v = range != 0 ? rt::Clamp01((s->value() - s->minValue) / range) : 0;
    if (rt::Object* f = fill.get()) {
      f->size.x = w * v;
      f->position.x = -w / 2 + f->size.x / 2;
    }
    if (rt::Object* h = handle.get()) h->position.x = -w / 2 + w * v;
  }
};

// Shrinks the dialogue text until the whole line fits its box, from the layout's size down to
// the floor; a line too long even then is the writers' to shorten (their linter warns). The
// size is chosen for the line as it will stand when typed out, so it does not jump mid-line.
class FitDialogueText : public rt::Behaviour {
 public:
  rt::Ref<rt::Text> text;
  int fullSize = kDialogueFontSize;

  void Update() override {
    rt::Text* t = text.get();
    if (!t || !rt::E().draws()) return;
    // The fitted size depends on the box's text and the line it belongs to; a line waiting for
    // its tap changes neither.
    const DialogueManager* story = DialogueManager::FindInstance();
    const int index = story ? story->index : -1;
    const bool ready = story && story->b_readyToClick;
    if (t->text == seenText_ && index == seenIndex_ && ready == seenReady_) return;
    // Each typing step only appends the next piece of the text the size was chosen for.
    const bool typingOn = !ready && index == fittedIndex_ && ready == seenReady_ &&
                          t->text.size() > seenText_.size() && fitted_.starts_with(t->text);
    seenText_ = t->text;
    seenIndex_ = index;
    seenReady_ = ready;
    if (typingOn) return;
    const std::string final = FinalText(t->text);
    fittedIndex_ = index;
    if (final == fitted_) return;
    fitted_ = final;
    const float width = t->object().size.x, height = t->object().size.y;
    int size = fullSize;
    for (; size > kDialogueFontFloor; --size)
      if (rt::LayoutText(rt::ParseRichText(final, size), width, rt::CurrentFontMetrics(), t->bold, t->lineSpacing)
              .height <= height)
        break;
    t->fontSize = size;
  }

 private:
  // The box's text once the line being typed is all there: what is shown, and the rest of the
  // pieces the typing routine has still to append.
  static std::string FinalText(const std::string& shown) {
    const DialogueManager* story = DialogueManager::FindInstance();
    if (!story || story->b_readyToClick || story->index < 0 ||
        story->index >= static_cast<int>(story->dialogue.단위.size()))
      return shown;
    const 단위& line = story->dialogue.단위[static_cast<std::size_t>(story->index)];
    std::string all;
    for (const std::string& piece : typing::Pieces(line.대사, line.글자색, false)) all += piece;
    std::size_t typed = std::min(all.size(), shown.size());
    while (typed > 0 && shown.compare(shown.size() - typed, typed, all, 0, typed) != 0) --typed;
    // Nothing of this line shown yet: the box still holds the line before, which the typing
    // routine clears first unless this line continues it.
    if (typed == 0 && !line.대사연결) return shown.empty() ? all : shown;
    return shown + all.substr(typed);
  }
  std::string fitted_ = "\x01";
  int fittedIndex_ = -2;
  std::string seenText_ = "\x01";
  int seenIndex_ = -2;
  bool seenReady_ = false;
};

// A small "AUTO" badge by the date while auto mode advances the story, so a tap that turns it
// off (and so the settings' touch mode) is no surprise.
class AutoBadge : public rt::Behaviour {
 public:
  rt::ObjectRef badge;
  void Update() override {
    rt::Object* b = badge.get();
    if (!b) return;
    const DataManager* data = DataManager::FindInstance();
    const bool on = data && !data->settingData.touchMode;
    if (b->activeSelf() != on) b->SetActive(on);
  }
};

// A hint that shows for a moment by the button it explains, then goes.
class ButtonHint : public rt::Behaviour {
 public:
  rt::ObjectRef hint;
  void Show() {
    rt::StopRoutine(showing_);
    showing_ = rt::StartRoutine(*this, C_Show());
  }

 private:
  rt::Routine C_Show() {
    if (rt::Object* h = hint.get()) h->SetActive(true);
    co_await rt::Seconds(kSeconds);
    if (rt::Object* h = hint.get()) h->SetActive(false);
  }
  static constexpr double kSeconds = 2.0;
  rt::RoutineHandle showing_;
};

rt::Text& Label(rt::Object& parent, const char* name, const std::string& text, int fontSize, rt::Vec3 pos,
                rt::Vec2 size, rt::TextAnchor alignment, rt::Color color = kText, bool bold = false) {
  return AddText(parent, name, text, fontSize, pos, size, alignment, color, bold, true);
}

// A full-screen button without a picture: a tap target over everything drawn before it.
rt::Button& TapArea(rt::Object& parent, const char* name, std::function<void()> onClick) {
  rt::Object& o = parent.AddChild(name);
  o.size = {rt::kCanvasWidth, rt::kCanvasHeight};
  auto& b = o.Add<rt::Button>();
  b.AddListener(std::move(onClick));
  return b;
}

void BuildUpperUi(rt::Object& canvas, OnOffDialogueBoxButton& onOff) {
  rt::Object& bar = Box(canvas, "UpperUI", {0, kUpperBarY, 0}, {rt::kCanvasWidth, kUpperBarH}, {0.03f, 0.04f, 0.08f, 0.62f});
  onOff.upperUI = &bar.Add<rt::FadeGroup>();
  Box(bar, "UpperUILine", {0, -kUpperBarH / 2 + 1, 0}, {rt::kCanvasWidth, 2}, {1, 1, 1, 0.10f});

  rt::Object& date = Box(bar, "DateBox", {-745, 0, 0}, {330, 72}, {1, 1, 1, 0.07f});
  rt::Object& badge = Box(bar, "AutoBadge", {-510, 0, 0}, {110, 52}, kAccent);
  AddText(badge, "AutoBadgeText", "AUTO", 32, {0, 0, 0}, {110, 52}, rt::TextAnchor::MiddleCenter, kPanelSolid, true,
          false);
  badge.SetActive(false);
  bar.Add<AutoBadge>().badge = badge.ref();
  Box(date, "DateAccent", {-162, 0, 0}, {6, 72}, kAccent);
  auto& day = date.AddChild("DayManager").Add<DayManager>();
  // Room for the longest date, "12월 31일", before the weekday.
  day.dateText = &Label(date, "DateText", "", 40, {-30, 0, 0}, {230, 64}, rt::TextAnchor::MiddleLeft, kText, true);
  day.yoilText = &Label(date, "YoilText", "", 32, {100, 0, 0}, {110, 64}, rt::TextAnchor::MiddleLeft, kAccent, true);
}

void BuildDialogueBox(rt::Object& canvas, DialogueManager& story, OnOffDialogueBoxButton& onOff) {
  constexpr float kW = 1800, kH = 290;
  rt::Object& box = Box(canvas, "DialogueBox", {0, -385, 0}, {kW, kH}, kPanel);
  onOff.dialogueBox = &box.Add<rt::FadeGroup>();
  Box(box, "DialogueBoxLine", {0, kH / 2 - 2, 0}, {kW, 4}, {kAccent.r, kAccent.g, kAccent.b, 0.85f});

  // The name tag sits on the box's upper edge, above its left end.
  rt::Object& name = Box(box, "NameBox", {-kW / 2 + 60 + 170, kH / 2 + 30, 0}, {340, 76}, kNameTag[4]);
  name.Add<rt::FadeGroup>().alpha = 0;
  story.nameBox = name.ref();
  story.nameText = &Label(name, "NameText", "", 40, {0, 0, 0}, {320, 70}, rt::TextAnchor::MiddleCenter, kText, true);
  for (std::size_t i = 0; i < story.nameTagSprite.size(); ++i) story.nameTagSprite[i].color = kNameTag[i];

  // From under the name tag to just above the box's foot: five rows at the shrunk size.
  rt::Text& text = Label(box, "DialogueText", "", kDialogueFontSize, {-20, -27, 0}, {kDialogueTextW, kDialogueTextH},
                         rt::TextAnchor::UpperLeft, kText);
  text.lineSpacing = kDialogueLineSpacing;
  story.dialogueText = &text;
  text.object().Add<FitDialogueText>().text = &text;

  rt::Object& tail = Box(box, "DialogueTail", {kW / 2 - 60, -kH / 2 + 40, 0}, {26, 26}, rt::Color::White(0));
  tail.Get<rt::Image>()->enabled = false;
  story.dialogueTail = tail.Get<rt::Image>();
}

void BuildSideUi(rt::Object& canvas, DialogueManager& story, OnOffDialogueBoxButton& onOff) {
  rt::Object& side = canvas.AddChild("SideUI");
  side.position = {kSideColumnX, 0, 0};
  side.size = {kSideButtonW, 0};
  onOff.sideUI = &side.Add<rt::FadeGroup>();
  const rt::Vec2 size{kSideButtonW, kSideButtonH};
  const rt::Color plate{kPanel.r, kPanel.g, kPanel.b, 0.80f};
  struct Entry {
    const char* name;
    const char* caption;
    float y;
    std::function<void()> onClick;
  };
  const Entry entries[] = {
      {"SettingButton", "설정", SideButtonY(0), [] { SettingPanelManager::GetInstance().OpenSettingPanel(); }},
      // Answered by the skip controller, which the day interface wires to it.
      {"SkipButton", "스킵", SideButtonY(1), [] {}},
      {"HideButton", "숨기기", SideButtonY(2), [] { OnOffDialogueBoxButton::GetInstance().OnClick_X_Button(); }},
  };
  for (const Entry& e : entries) {
    rt::Button& b = CaptionButton(side, e.name, e.caption, {0, e.y, 0}, size, plate, e.onClick);
    Box(b.object(), "Accent", {-size.x / 2 + 3, 0, 0}, {6, size.y}, kAccent);
    if (std::string(e.name) == "SkipButton") {
      b.interactable = false;
      story.skipButton = &b;
      // Skip works only on what was read before; a press on a new scenario says so.
      rt::Object& hint = Box(side, "SkipHint", {-size.x / 2 - 20 - 260, e.y, 0}, {520, 84}, kPanelSolid);
      AddText(hint, "SkipHintText", "처음 보는 장면은 스킵할 수 없어요", 30, {0, 0, 0}, {500, 84},
              rt::TextAnchor::MiddleCenter, kText, false, true);
      hint.SetActive(false);
      auto& shower = b.object().Add<ButtonHint>();
      shower.hint = hint.ref();
      b.onPressWhileDisabled = [hintShower = rt::Ref<ButtonHint>(&shower)] {
        if (ButtonHint* h = hintShower.get()) h->Show();
      };
    }
  }
}

// A labelled slider row: caption at the left, the bar to its right.
rt::Slider& SliderRow(rt::Object& panel, const char* name, const char* caption, float left, float y,
                      std::function<void()> onChange) {
  constexpr float kLabelW = 220, kBarW = 320;
  Label(panel, (std::string(name) + "Label").c_str(), caption, 34, {left + kLabelW / 2, y, 0}, {kLabelW, 60},
        rt::TextAnchor::MiddleLeft, kSubtle);
  rt::Object& o = panel.AddChild(name);
  o.position = {left + kLabelW + 20 + kBarW / 2, y, 0};
  // The bar is thin; the finger's target is the whole row's height.
  o.size = {kBarW, kMinTouch + 2};
  auto& slider = o.Add<rt::Slider>();
  slider.AddListener([onChange = std::move(onChange)](float) { onChange(); });
  Box(o, "Track", {0, 0, 0}, {kBarW, 12}, {1, 1, 1, 0.16f});
  rt::Object& fill = Box(o, "Fill", {-kBarW / 2, 0, 0}, {0, 12}, kAccent);
  rt::Object& handle = Box(o, "Handle", {-kBarW / 2, 0, 0}, {36, 36}, kText);
  auto& view = o.Add<SliderView>();
  view.slider = &slider;
  view.fill = fill.ref();
  view.handle = handle.ref();
  return slider;
}

// Two mode buttons after a caption; returns their images for the manager.
std::pair<rt::Image*, rt::Image*> ModeRow(rt::Object& panel, const char* caption, float left, float y,
                                          const char* first, const char* firstCaption, std::function<void()> onFirst,
                                          const char* second, const char* secondCaption,
                                          std::function<void()> onSecond) {
  Label(panel, (std::string(first) + "Label").c_str(), caption, 34, {left + 110, y, 0}, {220, 60},
        rt::TextAnchor::MiddleLeft, kSubtle);
  rt::Button& a = CaptionButton(panel, first, firstCaption, {left + 240 + 75, y, 0}, {150, kMinTouch + 2}, kIdle,
                                std::move(onFirst));
  rt::Button& b = CaptionButton(panel, second, secondCaption, {left + 240 + 170 + 75, y, 0}, {150, kMinTouch + 2}, kIdle,
                                std::move(onSecond));
  return {a.object().Get<rt::Image>(), b.object().Get<rt::Image>()};
}

}  // namespace

void BuildDialogueUi(rt::Object& canvas) {
  auto& story = canvas.AddChild("DialogueManager").Add<DialogueManager>();
  auto& onOff = canvas.AddChild("OnOffDialogueBoxButton").Add<OnOffDialogueBoxButton>();

  // Under the interface, so its buttons take their taps first.
  TapArea(canvas, "DialogueTouchArea", [] { DialogueManager::GetInstance().Click(); });
  BuildUpperUi(canvas, onOff);
  BuildDialogueBox(canvas, story, onOff);
  BuildSideUi(canvas, story, onOff);

  rt::Button& back = TapArea(canvas, "ReturnButton", [] { OnOffDialogueBoxButton::GetInstance().OnClick_ReOpen_Button(); });
  back.object().SetActive(false);
  onOff.returnButton = back.object().ref();
}

void BuildSettingsPanel(rt::Object& canvas) {
  rt::Object& managerObject = canvas.AddChild("SettingPanelManager");
  auto& panelManager = managerObject.Add<SettingPanelManager>();

  rt::Object& channels = managerObject.AddChild("AudioChannels");
  const std::pair<const char*, rt::Ref<rt::AudioSource>*> speakers[] = {
      {"BgmSpeaker", &panelManager.bgmSpeaker},       {"EffectSpeaker", &panelManager.effectSpeaker},
      {"JiyooSpeaker", &panelManager.jiyooSpeaker},   {"HannahSpeaker", &panelManager.hannahSpeaker},
      {"RuliSpeaker", &panelManager.ruliSpeaker},
  };
  for (const auto& [name, ref] : speakers) *ref = &channels.AddChild(name).Add<rt::AudioSource>();

  // A tap on the dimmed picture around the panel closes it, as on any phone.
  rt::Object& backdrop = FillScreen(Box(canvas, "SettingRectBox", {0, 0, 0}, {rt::kCanvasWidth, rt::kCanvasHeight},
                                       {0.01f, 0.02f, 0.05f, 0}));
  backdrop.Get<rt::Image>()->raycastTarget = true;
  backdrop.Add<rt::Button>().AddListener([] { SettingPanelManager::GetInstance().CloseSettingPanel(); });
  backdrop.SetActive(false);
  panelManager.rectBox = backdrop.Get<rt::Image>();

  constexpr float kW = 1360, kH = 820;
  rt::Object& panel = Box(canvas, "SettingPanel", {-rt::kCanvasWidth, 0, 0}, {kW, kH}, kPanelSolid);
  panel.Get<rt::Image>()->raycastTarget = true;  // taps on the panel itself do not close it
  panel.Add<rt::FadeGroup>().alpha = 0;
  panel.SetActive(false);
  panelManager.settingPanel = panel.Get<rt::FadeGroup>();

  Box(panel, "SettingHeader", {0, kH / 2 - 56, 0}, {kW, 112}, kHeader);
  Box(panel, "SettingHeaderLine", {0, kH / 2 - 113, 0}, {kW, 3}, kAccent);
  Label(panel, "SettingTitle", "설정", 52, {-kW / 2 + 60 + 150, kH / 2 - 56, 0}, {300, 90},
        rt::TextAnchor::MiddleLeft, kText, true);
  CaptionButton(panel, "SettingCloseButton", "닫기", {kW / 2 - 100, kH / 2 - 56, 0}, {150, 104}, kAccent,
                [] { SettingPanelManager::GetInstance().CloseSettingPanel(); });

  auto on = [](void (SettingPanelManager::*fn)()) {
    return [fn] { (SettingPanelManager::GetInstance().*fn)(); };
  };
  constexpr float kLeft = -620, kRight = 60;
  Label(panel, "PlayHeading", "플레이", 30, {kLeft + 150, 250, 0}, {300, 50}, rt::TextAnchor::MiddleLeft, kAccent, true);
  auto [touch, autoMode] = ModeRow(panel, "진행 방식", kLeft, 170, "TouchButton", "터치", on(&SettingPanelManager::TouchBtn),
                                   "AutoButton", "오토", on(&SettingPanelManager::AutoBtn));
  auto [effect, nonEffect] = ModeRow(panel, "연출 효과", kLeft, 50, "EffectButton", "켜기", on(&SettingPanelManager::EffectBtn),
                                     "NonEffectButton", "끄기", on(&SettingPanelManager::NonEffectBtn));
  panelManager.touchBtn = touch;
  panelManager.autoBtn = autoMode;
  panelManager.effectBtn = effect;
  panelManager.nonEffectBtn = nonEffect;
  for (auto* sprites : {&panelManager.touchSprite, &panelManager.autoSprite, &panelManager.effectSprite,
                        &panelManager.nonEffectSprite}) {
    (*sprites)[0].color = kIdle;
    (*sprites)[1].color = kAccent;
  }
  panelManager.textSpeedBar = &SliderRow(panel, "TextSpeedBar", "텍스트 속도", kLeft, -70, on(&SettingPanelManager::TextSpeedBar));
  Label(panel, "TextSpeedSlow", "느리게", 30, {kLeft + 240 + 60, -138, 0}, {120, 40}, rt::TextAnchor::MiddleLeft, kSubtle);
  Label(panel, "TextSpeedFast", "즉시", 30, {kLeft + 240 + 320 - 60, -138, 0}, {120, 40}, rt::TextAnchor::MiddleRight, kSubtle);

  Label(panel, "SoundHeading", "사운드", 30, {kRight + 150, 250, 0}, {300, 50}, rt::TextAnchor::MiddleLeft, kAccent, true);
  // One row a finger's height apart.
  constexpr float kRow = kMinTouch + 4;
  panelManager.bgmBar = &SliderRow(panel, "BgmBar", "배경음", kRight, 170, on(&SettingPanelManager::BgmBar));
  panelManager.effectBar = &SliderRow(panel, "EffectBar", "효과음", kRight, 170 - kRow, on(&SettingPanelManager::EffectBar));
  panelManager.jiyooBar = &SliderRow(panel, "JiyooBar", "지유 목소리", kRight, 170 - 2 * kRow, on(&SettingPanelManager::JiyooBar));
  panelManager.hannahBar = &SliderRow(panel, "HannahBar", "한나 목소리", kRight, 170 - 3 * kRow, on(&SettingPanelManager::HannahBar));
  panelManager.ruliBar = &SliderRow(panel, "RuliBar", "루리 목소리", kRight, 170 - 4 * kRow, on(&SettingPanelManager::RuliBar));

  Box(panel, "SettingFooterLine", {0, -kH / 2 + 90, 0}, {kW - 120, 2}, {1, 1, 1, 0.08f});
  Label(panel, "SettingFooter", "설정은 창을 닫을 때 저장됩니다.", 30, {0, -kH / 2 + 48, 0}, {kW - 120, 50},
        rt::TextAnchor::MiddleCenter, kSubtle);
}

}  // namespace scenes
