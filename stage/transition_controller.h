// The wipe that hides a background change behind a panel sliding across the screen, and the
// reveal of a newly drawn event picture.
#pragma once

#include <string>

#include "runtime/components.h"
#include "runtime/engine.h"

class TransitionController : public rt::Behaviour {
 public:
  static TransitionController& GetInstance() {
    return rt::GetInstance<TransitionController>("TransitionController");
  }
  // Find-only: null when the scene has none; for queries, which must never create.
  static TransitionController* FindInstance() { return rt::FindInstance<TransitionController>(); }

  // Set by the layout; both hidden while idle.
  rt::ObjectRef transition;                 // the wipe panel
  rt::Ref<rt::Image> eventSceneTransition;  // the panel over a new event picture

  // Covers the screen, draws the background `_fileName` unless it already shows, clears the
  // dialogue and uncovers again; `_targetTime` is the length of each slide.
  rt::Routine C_Transition(std::string _fileName, float _targetTime);
  // Fades the panel in over the event picture, makes the picture visible and slides the panel
  // away over `_targetTime`; with 0 the picture shows at once.
  rt::Routine C_EventTransition(rt::Ref<rt::Image> _image, float _targetTime);

 private:
  // Moves `panel` along x from `from` to `to` over `seconds`.
  static rt::Routine C_Slide(rt::ObjectRef panel, float from, float to, float seconds);
};
