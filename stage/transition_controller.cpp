/*
 * Hides picture changes behind a panel moved along x. The background wipe enters from -4500, stops
 * at 0 while SpriteManager swaps the picture, and leaves towards 4500. The event reveal fades its
 * panel in at the centre instead, then shares the same exit slide. Without a panel both still make
 * the picture change.
 */
#include "stage/transition_controller.h"

#include "runtime/log.h"
#include "stage/sprite_manager.h"

namespace {
// Far enough to either side that the panel is wholly off the canvas.
constexpr float kOffscreen = 4500;
}  // namespace

rt::Routine TransitionController::C_Slide(rt::ObjectRef panel, float from, float to, float seconds) {
  co_await rt::Fade(
      seconds,
      [panel, from, to](float t) {
        // The panel is checked at each step because it may vanish during the slide. From -4500 to
        // 0, t = 0.5 puts it at -2250.
        if (panel) panel->position = {rt::Lerp(from, to, t), 0, 0};
      },
      panel);
}

rt::Routine TransitionController::C_Transition(std::string _fileName, float _targetTime) {
  const rt::ObjectRef panel = transition;
  if (!panel) rt::Debug("트랜지션 패널이 없어 밀어내기 없이 배경만 바꿉니다: " + _fileName);
  if (panel) {
    panel->SetActive(true);
    co_await C_Slide(panel, -kOffscreen, 0, _targetTime);
  }
  SpriteManager& stage = SpriteManager::GetInstance();
  const std::string shown = stage.backgroundImage ? SpriteManager::PictureName(stage.backgroundImage->picture) : "";
  // C_DrawBackground takes the stage itself, so the caller must not be holding it.
  if (_fileName != shown) co_await stage.C_DrawBackground(_fileName, 0);
  SpriteManager::ClearDialogue();
  if (panel) {
    co_await C_Slide(panel, 0, kOffscreen, _targetTime);
    panel->SetActive(false);
  }
}

rt::Routine TransitionController::C_EventTransition(rt::Ref<rt::Image> _image, float _targetTime) {
  const rt::Ref<rt::Image> cover = eventSceneTransition;
  const rt::ObjectRef panel = cover ? cover->object().ref() : rt::ObjectRef();
  if (panel) {
    panel->position = {0, 0, 0};
    panel->SetActive(true);
  }
  if (_targetTime != 0 && cover) {
    co_await rt::Fade(
        1.5,
        [cover](float t) {
          if (cover) cover->color = rt::Color::White(t);
        },
        panel);
  }
  // Done while the panel covers the picture, so it does not pop into view.
  SpriteManager::GetInstance().Tint(_image, rt::Color::White(1));
  if (_targetTime == 0) {
    if (panel) panel->SetActive(false);
    co_return;
  }
  if (panel) {
    co_await C_Slide(panel, 0, kOffscreen, _targetTime);
    panel->SetActive(false);
  }
}
