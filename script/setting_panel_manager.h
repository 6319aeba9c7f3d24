// The settings panel: touch or auto advance, effects on or off, text speed and five volumes.
// It slides in from the left over a dimmed backdrop; closing it saves the settings. It also
// owns the five audio channels of the game. Works in the game scene and outside it; the
// actions that concern the story or the game's sound only are skipped elsewhere.
#pragma once

#include <array>

#include "runtime/audio.h"
#include "runtime/components.h"
#include "runtime/engine.h"
#include "script/setting_data.h"
#include "script/ui_sprite.h"

class SettingPanelManager : public rt::Behaviour {
 public:
  static SettingPanelManager& GetInstance() { return rt::GetInstance<SettingPanelManager>("SettingPanelManager"); }
  // Find-only: null when the scene has none; for queries, which must never create.
  static SettingPanelManager* FindInstance() { return rt::FindInstance<SettingPanelManager>(); }

  // Set by the scene layout.
  rt::Ref<rt::FadeGroup> settingPanel;
  rt::Ref<rt::Image> touchBtn, autoBtn, effectBtn, nonEffectBtn;
  // [0] not selected, [1] selected.
  std::array<UiSprite, 2> touchSprite, autoSprite, effectSprite, nonEffectSprite;
  rt::Ref<rt::Slider> textSpeedBar, bgmBar, effectBar, jiyooBar, hannahBar, ruliBar;
  // Music, effects and the voices of 지유, 한나 and 루리.
  rt::Ref<rt::AudioSource> bgmSpeaker, effectSpeaker, jiyooSpeaker, hannahSpeaker, ruliSpeaker;
  // The dimming backdrop; its own colour is kept, only its alpha is animated.
  rt::Ref<rt::Image> rectBox;

  bool b_animating = false;

  void Start() override;

  void TouchBtn();
  void AutoBtn();
  void EffectBtn();
  void NonEffectBtn();

  // Slider handlers: each stores its slider's value and sets its channel's volume.
  void TextSpeedBar();
  void BgmBar();
  void EffectBar();
  void JiyooBar();
  void HannahBar();
  void RuliBar();

  void OpenSettingPanel();
  rt::Routine C_OpenSettingPanel();
  void CloseSettingPanel();
  rt::Routine C_CloseSettingPanel();

  // Shows the stored settings on the controls and applies them to the channels.
  void SettingInit();

 private:
  static SettingData& Settings();
  static bool InGameScene();
  static void SetVolume(const rt::Ref<rt::AudioSource>& speaker, float volume);
  static void Show(const rt::Ref<rt::Image>& button, const std::array<UiSprite, 2>& sprite, bool selected);
  void SetOpenAmount(float f);
  void ShowPanel(bool on);
  void ClosePopUpWindows();
};
