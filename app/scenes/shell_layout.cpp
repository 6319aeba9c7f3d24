// The logo, title and loading scenes, and the two confirmation windows every scene carries.
// Positions in 1920x1080 canvas units from the parent's centre, y up.
#include "app/scenes/shell_layout.h"

#include <cmath>

#include "app/scenes/game_layout.h"
#include "app/scenes/layout_kit.h"
#include "runtime/clock.h"
#include "runtime/engine.h"
#include "runtime/transcript.h"
#include "script/setting_panel_manager.h"
#include "state/fade_in_title.h"
#include "state/load_game_scene.h"
#include "state/logo_controller.h"
#include "state/on_click_start_button.h"
#include "state/pop_up_exit.h"
#include "album/album_panel_manager.h"

namespace scenes {

namespace {

const rt::Vec2 kFull{rt::kCanvasWidth, rt::kCanvasHeight};
const char* const kShell = "Assets/Images/Shell/";

// The shell's pictures, all in one folder.
std::string ShellFile(std::string_view name) {
  // The append is needed because std::string has no operator+ for a string_view before C++26.
  std::string path(kShell);
  path += name;
  return path;
}

// Reports the scene's name and the game time when it wakes. The time is rounded to milliseconds:
// 12.34567 becomes 12345.67, then 12346, then 12.346.
class SceneAnnouncer : public rt::Behaviour {
 public:
  std::string sceneName;
  void Awake() override {
    const double t = std::round(rt::Clock::Instance().gameTime() * 1000) / 1000;
    rt::Report("scene", rt::Json{{"name", sceneName}, {"time", t}});
  }
};

// Requests a list of pictures and hands each to its callback. Delivery follows list order, so a
// slow picture holds back those after it. The handles stay in the component, and with them the
// pictures' hold, for as long as it lives.
class PictureLoads : public rt::Behaviour {
 public:
  std::vector<std::pair<std::string, std::function<void(rt::Picture)>>> uses;
  void Start() override { rt::StartRoutine(*this, C_Load()); }

 private:
  rt::Routine C_Load() {
    // All requests go out before the first wait, so they can overlap. handles_[i] belongs to
    // uses[i], so the list must not change once Start has run.
    for (auto& [address, use] : uses) handles_.push_back(rt::E().assets().LoadPictureOnNeed(address));
    for (std::size_t i = 0; i < handles_.size(); ++i) {
      co_await handles_[i];
      // A failed load skips its callback, which leaves the element with the tint it was built
      // with.
      if (handles_[i].Succeeded()) uses[i].second(handles_[i].Result());
    }
  }
  std::vector<rt::AssetHandle<rt::Picture>> handles_;
};

rt::Image& Picture(rt::Object& parent, const char* name, rt::Vec3 pos, rt::Vec2 size, rt::Color tint,
                   std::vector<std::pair<std::string, std::function<void(rt::Picture)>>>& loads,
                   const std::string& address) {
  // Only queues the picture: nothing is requested until the caller passes the list to
  // LoadPictures. The callback holds a Ref and checks it, because the image may be gone when the
  // picture arrives. It sets the picture alone, so the tint given here stays in effect.
  rt::Image& img = *Box(parent, name, pos, size, tint).Get<rt::Image>();
  rt::Ref<rt::Image> ref = &img;
  loads.emplace_back(address, [ref](rt::Picture p) {
    if (rt::Image* i = ref.get()) i->picture = std::move(p);
  });
  return img;
}

// A window of the pop-up controller: a dimmed screen that takes every tap, a panel with the
// question, and the okay and cancel buttons.
rt::FadeGroup& Window(rt::Object& parent, const char* name, const char* question, const char* note,
                      std::function<void()> onOkay, std::function<void()> onCancel, const char* cancelRole) {
  rt::Object& w = parent.AddChild(name);
  w.size = kFull;
  // The window starts closed in three ways: transparent, not interactable and inactive. Showing it
  // means reversing all three, which is why the group is returned to the caller.
  auto& group = w.Add<rt::FadeGroup>();
  group.alpha = 0;
  group.interactable = false;
  w.SetActive(false);
  // The dimmer is a raycast target so that taps beside the panel end here and don't reach the
  // controls underneath.
  FillScreen(Box(w, "Dim", {0, 0, 0}, kFull, {0, 0, 0, 0.6f})).Get<rt::Image>()->raycastTarget = true;
  rt::Object& panel = Box(w, "Panel", {0, 0, 0}, {980, 460}, kPanelSolid);
  panel.Get<rt::Image>()->raycastTarget = true;
  // Flush with the panel's top edge: half of 460 is 230, and a 4 unit line centred at 228 spans
  // 226 to 230.
  Box(panel, "PanelLine", {0, 228, 0}, {980, 4}, kAccent);
  AddText(panel, "Question", question, 48, {0, 90, 0}, {900, 120}, rt::TextAnchor::MiddleCenter, kUiText, true, true);
  AddText(panel, "Note", note, 30, {0, -10, 0}, {900, 80}, rt::TextAnchor::MiddleCenter, kSubtle, false, true);
  CaptionButton(panel, "OkayButton", "확인", {-170, -140, 0}, {300, 112}, kAccent, std::move(onOkay), 40);
  auto& cancel = CaptionButton(panel, "CancelButton", "취소", {170, -140, 0}, {300, 112}, kHeader, std::move(onCancel), 40);
  cancel.SetAutoplayRole(cancelRole);
  return group;
}

// A looping hold and a timed entrance, started by the bool "Start".
rt::Animator& Entrance(rt::Object& o, float seconds, std::function<void(rt::Object&, float)> apply) {
  auto& a = o.Add<rt::Animator>();
  // Idle and Shown loop on the two end poses, t = 0 and t = 1, and Enter runs between them once.
  // As apply is called repeatedly with the same t, it must set values outright and never add to
  // them.
  a.states = {{"Idle", 1, true, [apply](rt::Object& x, float) { apply(x, 0); }, ""},
              {"Enter", seconds, false, apply, "Shown"},
              {"Shown", 1, true, [apply](rt::Object& x, float) { apply(x, 1); }, ""}};
  // The only way out of Idle, and no transition leads back to it, so the entrance plays once per
  // scene.
  a.transitions = {{"Idle", "Start", true, "Enter"}};
  a.defaultState = "Idle";
  return a;
}

}  // namespace

void AnnounceScene(rt::Object& canvas, const std::string& name) {
  // The name is assigned after Add returns, so the announcer depends on Awake running later than
  // Add; otherwise it would report an empty name.
  canvas.AddChild("SceneAnnouncer").Add<SceneAnnouncer>().sceneName = name;
}

void LoadPictures(rt::Object& owner, std::vector<std::pair<std::string, std::function<void(rt::Picture)>>> uses) {
  // Takes over the finished list, so call it after the last picture has been queued; entries added
  // to the caller's list afterwards are not loaded.
  owner.Add<PictureLoads>().uses = std::move(uses);
}

void BuildPopUpWindows(rt::Object& canvas) {
  rt::Object& o = canvas.AddChild(PopUpExit::kObjectName);
  o.size = kFull;
  auto& popUp = o.Add<PopUpExit>();
  // Turns a PopUpExit method into a click handler. The controller is looked up at the click
  // instead of being captured, and without one the click does nothing.
  auto call = [](void (PopUpExit::*fn)()) {
    return [fn] {
      if (PopUpExit* p = PopUpExit::Find()) (p->*fn)();
    };
  };
  popUp.popUpWindowExit = &Window(o, "PopUpWindowExit", "게임을 종료할까요?", "진행 상황은 저장됩니다.",
                                  call(&PopUpExit::OnClickOkay), call(&PopUpExit::OnClickCancel), "popup-cancel");
  popUp.popUpWindowTitle =
      &Window(o, "PopUpWindowTitle", "타이틀 화면으로 돌아갈까요?", "마지막으로 저장된 곳부터 이어집니다.",
              call(&PopUpExit::OnClickTitleOkay), call(&PopUpExit::OnClickTitleCancel), "");
}

void BuildLogo(rt::Scene& s) {
  rt::Object& canvas = s.CreateObject("Canvas");
  AnnounceScene(canvas, "logo");
  FillScreen(Box(canvas, "Backdrop", {0, 0, 0}, kFull, rt::Color::White()));
  std::vector<std::pair<std::string, std::function<void(rt::Picture)>>> loads;
  auto& logo = canvas.AddChild("LogoController").Add<LogoController>();
  logo.logoImage = &Picture(canvas, "LogoImage", {0, 0, 0}, {900, 420}, rt::Color::White(0), loads,
                            ShellFile("logo.png"));
  logo.cautionImage = &Picture(canvas, "CautionImage", {0, 0, 0}, {1500, 520}, rt::Color::White(0), loads,
                               ShellFile("caution.png"));
  // Created after the two pictures, so it lies over them once shown. It starts transparent and
  // inactive, and the controller gets its image.
  rt::Object& box = FillScreen(Box(canvas, "RectBox", {0, 0, 0}, kFull, rt::Color::White(0)));
  box.SetActive(false);
  logo.rectBox = box.Get<rt::Image>();
  logo.audioSource = &logo.object().Add<rt::AudioSource>();
  // File numbers start at 1, so clip 0 is logo_jingle_1.mp3. The size of audioClips decides how
  // many files are asked for.
  for (std::size_t i = 0; i < logo.audioClips.size(); ++i)
    logo.audioClips[i] = rt::E().assets().LoadAudio("Assets/Sounds/System/logo_jingle_" + std::to_string(i + 1) + ".mp3");
  LoadPictures(canvas, std::move(loads));
  BuildPopUpWindows(canvas);
}

void BuildTitle(rt::Scene& s) {
  rt::Object& canvas = s.CreateObject("Canvas");
  AnnounceScene(canvas, "title");
  std::vector<std::pair<std::string, std::function<void(rt::Picture)>>> loads;
  Picture(canvas, "TitleBackground", {0, 0, 0}, kFull, {0.12f, 0.14f, 0.22f, 1}, loads,
          ShellFile("title_background.jpg"))
      .fillsScreen = true;

  auto& fade = canvas.AddChild("FadeInTitle").Add<FadeInTitle>();
  fade.bgmClip = rt::E().assets().LoadMusic("Assets/Sounds/Bgm/Title.mp3");

  // The name drops in from above; the buttons fade in after it and take taps once shown.
  rt::Image& name = Picture(canvas, "TitleName", {0, 220, 0}, {1300, 360}, rt::Color::White(0), loads,
                            ShellFile("title_name.png"));
  fade.anim = &Entrance(name.object(), 1.0f, [](rt::Object& o, float t) {
    // Eases out, fast at first and slow at the end. At t = 0 the name is at y 380; at t = 0.5, e
    // is 0.75 and y is 260; at t = 1 it rests at 220. The opacity follows t directly.
    const float e = 1 - (1 - t) * (1 - t);
    o.position.y = 220 + 160 * (1 - e);
    if (auto* img = o.Get<rt::Image>()) img->color.a = t;
  });
  rt::Object& buttons = canvas.AddChild("TitleButtons");
  buttons.size = kFull;
  auto& group = buttons.Add<rt::FadeGroup>();
  group.alpha = 0;
  group.interactable = false;
  fade.anim2 = &Entrance(buttons, 1.4f, [](rt::Object& o, float t) {
    auto* g = o.Get<rt::FadeGroup>();
    // Hidden for the first 0.4 of the entrance, about 0.56 of its 1.4 seconds, then rising evenly:
    // t = 0.7 gives 0.5 and t = 1 gives 1. Taps count only from t = 1, which the Shown state keeps
    // applying.
    g->alpha = rt::Clamp01((t - 0.4f) / 0.6f);
    g->interactable = t >= 1;
  });

  auto& start = buttons.AddChild("OnClickStartButton").Add<OnClickStartButton>();
  rt::Image& face = Picture(buttons, "StartButton", {0, -170, 0}, {560, 150}, kAccent, loads,
                            ShellFile("button_start.png"));
  auto& press = face.object().Add<rt::Button>();
  press.SetAutoplayRole("title-start");
  press.AddListener([] {
    if (auto* b = rt::FindInstance<OnClickStartButton>()) b->Click();
  });
  start.button = &press;
  start.buttonImage = &face;
  using Sprite = UiSprite OnClickStartButton::*;
  const rt::Color pressedTint{0.70f, 0.36f, 0.46f, 1};
  const std::pair<const char*, Sprite> sprites[] = {{"button_start.png", &OnClickStartButton::startSprite},
                                                    {"button_start_pressed.png", &OnClickStartButton::startPressed},
                                                    {"button_continue.png", &OnClickStartButton::continueSprite},
                                                    {"button_continue_pressed.png", &OnClickStartButton::continuePressed}};
  rt::Ref<OnClickStartButton> startRef = &start;
  // The member pointers let one loop fill the four sprite fields, each with a tint now and a
  // picture later.
  for (const auto& [file, sprite] : sprites) {
    // Until the pictures arrive the tints alone tell the states apart.
    const bool pressed = sprite == &OnClickStartButton::startPressed || sprite == &OnClickStartButton::continuePressed;
    (start.*sprite).color = pressed ? pressedTint : kAccent;
    // The arriving picture replaces the whole sprite, with white in place of the stand-alone tint
    // so that the picture keeps its own colours. The Ref guards against the button being gone by
    // then.
    loads.emplace_back(ShellFile(file), [startRef, sprite](rt::Picture p) {
      if (OnClickStartButton* b = startRef.get()) b->*sprite = UiSprite{std::move(p), rt::Color::White()};
    });
  }
  const rt::Color plate{kPanelSolid.r, kPanelSolid.g, kPanelSolid.b, 0.85f};
  // These three are children of TitleButtons, so they fade in and become tappable with the start
  // button. Centres 260 apart and a width of 220 leave gaps of 40, and the height of 110 stays
  // above kMinTouch.
  CaptionButton(buttons, "AlbumButton", "앨범", {-260, -340, 0}, {220, 110}, plate, [] {
    if (AlbumPanelManager* a = AlbumPanelManager::Find()) a->OpenAlbumPanel();
  });
  CaptionButton(buttons, "SettingButton", "설정", {0, -340, 0}, {220, 110}, plate,
                [] { SettingPanelManager::GetInstance().OpenSettingPanel(); });
  CaptionButton(buttons, "ExitButton", "종료", {260, -340, 0}, {220, 110}, plate, [] {
    if (PopUpExit* p = PopUpExit::Find()) p->OpenPopWindow();
  });

  // Must come before the lookup below, which would otherwise find no panel and leave both speakers
  // unset.
  BuildSettingsPanel(canvas);
  if (auto* panel = canvas.Find("SettingPanelManager")) {
    // The title music plays on the settings panel's music channel, so its slider moves it.
    fade.bgmSpeaker = panel->Get<SettingPanelManager>()->bgmSpeaker;
    start.bgmSpeaker = fade.bgmSpeaker;
  }
  BuildAlbum(canvas);
  BuildPopUpWindows(canvas);

  // Created after the pop-ups, so this opaque cover lies over them too. It takes every tap while
  // it is up, and FadeInTitle receives its image.
  rt::Object& cover = FillScreen(Box(canvas, "TitleCover", {0, 0, 0}, kFull, rt::Color::White()));
  cover.Get<rt::Image>()->raycastTarget = true;
  fade.rectBox = cover.Get<rt::Image>();
  LoadPictures(canvas, std::move(loads));
}

void BuildLoading(rt::Scene& s) {
  rt::Object& canvas = s.CreateObject("Canvas");
  AnnounceScene(canvas, "loading");
  FillScreen(Box(canvas, "Backdrop", {0, 0, 0}, kFull, rt::Color::Black()));
  std::vector<std::pair<std::string, std::function<void(rt::Picture)>>> loads;
  rt::Object& panel = canvas.AddChild("LoadingPanel");
  panel.size = kFull;
  // The panel starts transparent and inactive, so at first only the black backdrop shows.
  // LoadGameScene gets its group.
  panel.Add<rt::FadeGroup>().alpha = 0;
  panel.SetActive(false);
  Picture(panel, "LoadingPicture", {0, 0, 0}, kFull, kPanelSolid, loads, ShellFile("loading.jpg")).fillsScreen = true;
  AddText(panel, "LoadingText", "불러오는 중...", 48, {0, -330, 0}, {800, 80}, rt::TextAnchor::MiddleCenter, kUiText,
          true, true);
  constexpr float kBarWidth = 900;
  rt::Object& track = Box(panel, "ProgressTrack", {0, -400, 0}, {kBarWidth, 14}, {1, 1, 1, 0.18f});
  // Starts with no width at the track's left edge, x -450. Positions are centres, so growth to the
  // right needs both width and x to change: half full is 450 wide, centred at -225.
  rt::Object& fill = Box(track, "ProgressFill", {-kBarWidth / 2, 0, 0}, {0, 14}, kAccent);
  auto& loader = canvas.AddChild("LoadGameScene").Add<LoadGameScene>();
  loader.loadingPanel = panel.Get<rt::FadeGroup>();
  loader.progressFill = fill.ref();
  // Gives the loader the full length of the track, so that a change to kBarWidth reaches the
  // track, the fill's start and the loader together.
  loader.progressWidth = kBarWidth;
  LoadPictures(canvas, std::move(loads));
  BuildPopUpWindows(canvas);
}

}  // namespace scenes
