/*
 * Swings an object along one axis by changing its position frame by frame, and chains two flashes
 * and a swinging banner into the objection effect. Stage shakes and banner share C_Swing and
 * differ in what follows: the stage is set back to the origin, the banner is held and destroyed.
 * Objects are tested again after waits, since they may vanish meanwhile.
 */
#include "stage/camera_shaker.h"

#include <string>

#include "runtime/clock.h"
#include "runtime/components.h"
#include "runtime/log.h"

namespace {

float& Coordinate(rt::Object& o, bool alongX) { return alongX ? o.position.x : o.position.y; }

}  // namespace

rt::Routine CameraShaker::C_Swing(rt::ObjectRef target, Axis axis, float arrange, float speed, float shakeTime) {
  const bool alongX = axis == Axis::X;
  if (!(speed > 0)) {
    // Without speed the swing would never reach its turning point and never end.
    rt::Debug("진동 속도가 0 이하라 흔들지 않습니다(속도 " + std::to_string(speed) + ")");
    co_return;
  }
  // Counts turning points, not seconds: a shakeTime of 5 lets it run from 0 to 5, six half-swings,
  // and a negative one gives none.
  int count = 0;
  bool towardNegative = true;
  while (target && shakeTime >= static_cast<float>(count)) {
    float& v = Coordinate(*target, alongX);
    const auto step = speed * static_cast<float>(rt::DeltaTime());
    if (towardNegative) {
      // The limit is tested before the step, so the object can pass arrange by up to one step; the
      // frame that turns it does not move it.
      if (v > -arrange) {
        v -= step;
      } else {
        towardNegative = false;
        ++count;
      }
    } else {
      if (v < arrange) {
        v += step;
      } else {
        towardNegative = true;
        ++count;
      }
    }
    co_await rt::NextFrame();
  }
  // Slides back only from the positive side, where an even number of half-swings ends; a negative
  // coordinate is left as it is.
  while (target && Coordinate(*target, alongX) > 0) {
    Coordinate(*target, alongX) -= speed * static_cast<float>(rt::DeltaTime());
    co_await rt::NextFrame();
  }
}

rt::Routine CameraShaker::C_ShakeStage(Axis axis, float _arrange, float _speed, float _shakeTime) {
  const rt::ObjectRef target = bgObj;
  if (!target) {
    rt::Debug("흔들 무대가 없습니다.");
    co_return;
  }
  co_await C_Swing(target, axis, _arrange, _speed, _shakeTime);
  // Removes what the slide leaves: a small overshoot below 0, or the whole offset after an odd
  // number of half-swings.
  if (target) target->position = {0, 0, 0};
}

rt::Routine CameraShaker::C_ShakeTest(float _arrange, float _speed, float _shakeTime) {
  return C_ShakeStage(Axis::Y, _arrange, _speed, _shakeTime);
}

rt::Routine CameraShaker::C_ShakeTest_Side(float _arrange, float _speed, float _shakeTime) {
  return C_ShakeStage(Axis::X, _arrange, _speed, _shakeTime);
}

rt::Routine CameraShaker::C_IgiariShake(rt::ObjectRef _igi, float _arrange, float _speed, float _shakeTime) {
  co_await C_Swing(_igi, Axis::X, _arrange, _speed, _shakeTime);
  co_await rt::Seconds(1);
  if (_igi) rt::Destroy(*_igi);
}

rt::Routine CameraShaker::C_Flash() {
  const rt::ObjectRef box = whiteRectBox;
  auto flash = [box](float t) {
    if (!box) return;
    if (auto* img = box->Get<rt::Image>()) img->color = rt::Color::White(1 - t);
  };
  if (box) box->SetActive(true);
  co_await rt::NextFrame();
  co_await rt::Fade(targetTime, flash);
  co_await rt::Seconds(delayTime);
  co_await rt::Fade(targetTime, flash);
  if (box) box->SetActive(false);

  // Looked up only after the flashes, so they play even when no banner can be shown.
  rt::Object* layer = rt::FindObject("ExtraImage");
  if (!igiari || !layer) {
    rt::Debug("이의있소 배너를 놓을 곳이나 템플릿이 없습니다.");
    co_return;
  }
  rt::Object& banner = rt::E().Instantiate(*igiari, *layer);
  banner.SetActive(true);
  co_await C_IgiariShake(banner.ref(), 10, 1000, 5);
}

void CameraShaker::DoIgiari() { rt::StartRoutine(*this, C_Flash()); }
