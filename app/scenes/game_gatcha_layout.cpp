// The trait gacha of the game scene and the glue of its reroll ad: their layout data, in
// 1920x1080 canvas units from the parent's centre, y up.
//
// Nothing clips on this canvas, so a reel item shows only near the result window: it fades out
// as it leaves it, and the window's frame covers the rest of the travel.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/game_layout.h"
#include "app/scenes/layout_kit.h"
#include "choices/gatcha_manager.h"
#include "choices/gatcha_sound.h"
#include "runtime/audio.h"
#include "runtime/components.h"
#include "runtime/engine.h"
#include "state/reroll_ad_manager.h"

namespace scenes {

namespace {

const rt::Vec2 kFull{rt::kCanvasWidth, rt::kCanvasHeight};
const std::string kPictures = "Assets/Images/Gatcha/";
const std::string kSounds = "Assets/Sounds/Gatcha/";
// The reel's items wait at 0 and rest at -100; the reel sits so that -100 is the window's middle.
constexpr float kWindowY = -90;
constexpr rt::Vec2 kWindowSize{560, 110};
// The preference that holds the second ad SDK's game identifier (an account setting).
constexpr const char* kRerollGameIdKey = "ads.rerollGameId";

// The machine's pictures and sounds, loaded by address when the scene starts; each arrives in
// its place as it loads and the handles are held for the life of the scene.
class GatchaAssets : public rt::Behaviour {
 public:
  void Picture(std::string address, std::function<void(const rt::Picture&)> store) {
    pictures_.push_back({std::move(address), std::move(store)});
  }
  void Sound(std::string address, std::function<void(const rt::AudioClip&)> store) {
    sounds_.push_back({std::move(address), std::move(store)});
  }
  void Start() override { rt::StartRoutine(*this, C_Load()); }

 private:
  template <class T>
  struct Job {
    std::string address;
    std::function<void(const T&)> store;
  };
  rt::Routine C_Load() {
    for (auto& j : pictures_) pictureHandles_.push_back(rt::E().assets().LoadPictureOnNeed(j.address));
    for (auto& j : sounds_) soundHandles_.push_back(rt::E().assets().LoadAudio(j.address));
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
      co_await pictureHandles_[i];
      pictures_[i].store(pictureHandles_[i].Result());
    }
    for (std::size_t i = 0; i < sounds_.size(); ++i) {
      co_await soundHandles_[i];
      sounds_[i].store(soundHandles_[i].Result());
    }
  }
  std::vector<Job<rt::Picture>> pictures_;
  std::vector<Job<rt::AudioClip>> sounds_;
  std::vector<rt::AssetHandle<rt::Picture>> pictureHandles_;
  std::vector<rt::AssetHandle<rt::AudioClip>> soundHandles_;
};

// A reel item is fully seen only in the window; it fades with its distance from it.
class ReelItemLook : public rt::Behaviour {
 public:
  void Update() override {
    const float away = std::abs(object().position.y + 100);
    if (auto* g = object().Get<rt::FadeGroup>()) g->alpha = std::clamp(1.0f - away / 100.0f, 0.0f, 1.0f);
  }
  std::unique_ptr<rt::Component> Clone() const override { return std::make_unique<ReelItemLook>(); }
};

std::unique_ptr<rt::Object> ReelItemTemplate() {
  auto item = std::make_unique<rt::Object>("GatchaDummy");
  item->size = {kWindowSize.x, 100};
  item->Add<rt::FadeGroup>().alpha = 0;
  AddText(*item, "AbilityText", "", 52, {0, 0, 0}, {kWindowSize.x, 100}, rt::TextAnchor::MiddleCenter, kUiText, true, false);
  item->Add<rt::AudioSource>();
  item->Add<GatchaSound>();
  item->Add<ReelItemLook>();
  return item;
}

}  // namespace

void BuildGatchaPanel(rt::Object& canvas) {
  rt::Object& holder = canvas.AddChild("GatchaManager");
  auto& manager = holder.Add<GatchaManager>();
  auto& assets = holder.Add<GatchaAssets>();

  rt::Object& panel = FillScreen(Box(canvas, "GatchaPanel", {}, kFull, {0.02f, 0.03f, 0.07f, 0.80f}));
  panel.Get<rt::Image>()->raycastTarget = true;
  auto& fade = panel.Add<rt::FadeGroup>();
  fade.alpha = 0;

  AddText(panel, "GatchaTitle", "특성 뽑기", 56, {0, 482, 0}, {1200, 90}, rt::TextAnchor::MiddleCenter, kUiText, true, false);
  rt::Object& machine = Box(panel, "MachineImage", {0, 30, 0}, {760, 760}, rt::Color::White());
  machine.Get<rt::Image>()->preserveAspect = true;
  rt::Object& glow = Box(panel, "EffectImage", {0, 30, 0}, {900, 900}, rt::Color::White(0.85f));
  glow.Get<rt::Image>()->enabled = false;
  glow.Get<rt::Image>()->preserveAspect = true;

  rt::Object& window = Box(panel, "ReelWindow", {0, kWindowY, 0}, {kWindowSize.x + 20, kWindowSize.y + 20}, kPanelSolid);
  Box(window, "ReelWindowLine", {0, -kWindowSize.y / 2 - 6, 0}, {kWindowSize.x + 20, 4}, kAccent);
  rt::Object& reel = window.AddChild("DummyTransform");
  reel.position = {0, 100, 0};
  reel.size = kWindowSize;

  rt::Object& result = panel.AddChild("ResultButtons");
  result.position = {0, -445, 0};
  result.size = {1000, 140};
  auto& resultFade = result.Add<rt::FadeGroup>();
  resultFade.alpha = 0;
  const rt::Ref<GatchaManager> ref = &manager;
  rt::Button& reroll = CaptionButton(result, "ReRollButton", "▶ 광고 보고 다시 뽑기", {-260, 0, 0}, {480, 120},
                                     {0.30f, 0.32f, 0.45f, 1}, [ref] {
                                       if (GatchaManager* g = ref.get()) g->OnClickReRoll();
                                     });
  CaptionButton(result, "OkButton", "확인", {260, 0, 0}, {480, 120}, kAccent, [ref] {
    if (GatchaManager* g = ref.get()) g->OnClickOkButton();
  });
  result.SetActive(false);
  panel.SetActive(false);

  manager.gatchaPanel = panel.ref();
  manager.machineImage = machine.Get<rt::Image>();
  manager.effectImage = glow.Get<rt::Image>();
  manager.resultGroup = result.ref();
  manager.gatchaReRollBtn = &reroll;
  manager.dummyTemplate = ReelItemTemplate();
  manager.dummyTransform = reel.ref();

  for (std::size_t i = 0; i < 3; ++i)
    assets.Picture(kPictures + "machine_" + std::to_string(i) + ".png",
                   [ref, i](const rt::Picture& p) {
                     if (GatchaManager* g = ref.get()) {
                       g->machineSprite[i] = p;
                       if (i == 0 && g->machineImage && !g->machineImage->picture) g->machineImage->picture = p;
                     }
                   });
  for (std::size_t i = 0; i < 2; ++i)
    assets.Picture(kPictures + "glow_" + std::to_string(i) + ".png", [ref, i](const rt::Picture& p) {
      if (GatchaManager* g = ref.get()) g->effectSprite[i] = p;
    });
  auto sound = [&](const std::string& name, rt::AudioClip GatchaManager::*field) {
    assets.Sound(kSounds + name, [ref, field](const rt::AudioClip& c) {
      if (GatchaManager* g = ref.get()) g->*field = c;
    });
  };
  sound("gatcha_start.mp3", &GatchaManager::gatchaSound);
  sound("gatcha_upgrade_1.mp3", &GatchaManager::upgrade);
  sound("gatcha_upgrade_2.mp3", &GatchaManager::upgrade2);
  for (std::size_t i = 0; i < 3; ++i)
    assets.Sound(kSounds + "gatcha_finish_" + std::to_string(i + 1) + ".mp3", [ref, i](const rt::AudioClip& c) {
      if (GatchaManager* g = ref.get()) g->finish[i] = c;
    });
  assets.Sound(kSounds + "gatcha_tick.mp3", [ref](const rt::AudioClip& c) {
    if (GatchaManager* g = ref.get(); g && g->dummyTemplate)
      if (auto* s = g->dummyTemplate->Get<rt::AudioSource>()) s->SetClip(c);
  });

  // Top level, so that it can outlive the scene; a later scene's copy removes itself.
  rt::Object& top = canvas.parent() ? *canvas.parent() : canvas;
  top.AddChild("RerollAdManager").Add<RerollAdManager>().playstoreID =
      rt::PlayerPrefs().GetString(kRerollGameIdKey, "");
}

}  // namespace scenes
