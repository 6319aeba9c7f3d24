// Shakes of the stage, up and down or sideways, and the objection effect: two white flashes
// and a shaking banner.
#pragma once

#include <memory>

#include "runtime/engine.h"

class CameraShaker : public rt::Behaviour {
 public:
  static CameraShaker& GetInstance() { return rt::GetInstance<CameraShaker>("CameraShaker"); }
  // Find-only: null when the scene has none; for queries, which must never create.
  static CameraShaker* FindInstance() { return rt::FindInstance<CameraShaker>(); }

  // Set by the layout.
  rt::ObjectRef bgObj;                  // what the shakes move; rests at (0, 0, 0)
  rt::ObjectRef whiteRectBox;           // the full-screen flash, hidden while idle
  std::unique_ptr<rt::Object> igiari;   // the objection banner, copied for every objection
  float targetTime = 0.05f;             // one flash
  float delayTime = 0.2f;               // between the two flashes

  // floor(_shakeTime) + 1 half-swings of `_arrange` units at `_speed` units per second, the
  // first one downwards (leftwards for the side shake), then back to rest.
  rt::Routine C_ShakeTest(float _arrange, float _speed, float _shakeTime);
  rt::Routine C_ShakeTest_Side(float _arrange, float _speed, float _shakeTime);
  rt::Routine C_Flash();
  void DoIgiari();
  // Shakes one banner sideways, holds it a second and destroys it.
  rt::Routine C_IgiariShake(rt::ObjectRef _igi, float _arrange, float _speed, float _shakeTime);

 private:
  enum class Axis { X, Y };
  // The half-swings and the way back to rest; ends early when the object goes away.
  static rt::Routine C_Swing(rt::ObjectRef target, Axis axis, float arrange, float speed, float shakeTime);
  // Swings the stage along one axis and puts it back in place.
  rt::Routine C_ShakeStage(Axis axis, float _arrange, float _speed, float _shakeTime);
};
