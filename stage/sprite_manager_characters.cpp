// The heroines and extras on the character layer: drawing, replacing, removing, walking and
// nodding, and the per-heroine cache of body pictures.
#include <algorithm>
#include <string>

#include "runtime/clock.h"
#include "runtime/guard.h"
#include "runtime/log.h"
#include "stage/character_info.h"
#include "stage/sprite_manager.h"
#include "state/day_manager.h"

namespace {

// Heights on the character layer: near for distance 0, far for every other distance.
constexpr float kNearHeight = -730;
constexpr float kFarHeight = -340;

struct HeroineNames {
  std::string_view name, folder, code;
};
constexpr HeroineNames kHeroines[] = {{"지유", "Jiyoo", "jy"}, {"루리", "Ruli", "rl"}, {"한나", "Hannah", "hn"}};

// The result points into a constant table, so it stays valid; null means the name is not a
// heroine.
const HeroineNames* FindHeroine(std::string_view name) {
  for (const auto& h : kHeroines)
    if (h.name == name) return &h;
  return nullptr;
}

// Clothes 4 are the season's: the summer uniform from day 75 to day 179.
int EffectiveClothe(int clothe) {
  if (clothe >= 0 && clothe <= 3) return clothe;
  if (clothe != 4) return -1;
  // Day 74 gives clothes 0, days 75 and 179 give 1, and day 180 gives 0 again. Numbers outside 0
  // to 4 have already left as -1.
  const int day = DayManager::Today();
  return day >= 75 && day <= 179 ? 1 : 0;
}

// A duration of 0 counts as finished, which avoids dividing by zero. The result can pass 1, so
// callers clamp it.
double Ratio(double elapsed, double duration) { return duration > 0 ? elapsed / duration : 1.0; }

}  // namespace

// Gathers one heroine's caches, expression lists and face offsets so that callers need not branch
// on the name. The pointers lead to this object's own members; the cast lets C_DrawCharacter fill
// the caches through a set obtained from a const method. For other names body is null, which
// callers must test before using the rest.
SpriteManager::HeroineSet SpriteManager::Heroine(std::string_view name) const {
  auto* self = const_cast<SpriteManager*>(this);
  if (name == "지유")
    return {&self->jyBody, &self->jyBodyHandle, &f_jyExpression, &s_jyExpression, {4.8f, 600}, {-4, 585.5f}};
  if (name == "루리")
    return {&self->rlBody, &self->rlBodyHandle, &f_rlExpression, &s_rlExpression, {3, 528.5f}, {-6, 535.4f}};
  if (name == "한나")
    return {&self->hnBody, &self->hnBodyHandle, &f_hnExpression, &s_hnExpression, {1.2f, 652.9f}, {-1.75f, 650.09f}};
  return {};
}

// Clothes 2 use slot 2 in pose 0 and slot 6 in any other pose. The clothes must already be reduced
// to 0..3: a raw 4 in pose 0 would land on slot 4, which belongs to the side pose of clothes 0.
int SpriteManager::BodySlot(int pose, int clothe) { return pose == 0 ? clothe : 4 + clothe; }

// File names count clothes from 1 and mark the pose by letter: "루리" in pose 1 with clothes 2 gives
// "Assets/Images/Characters/Ruli/Body/SCG_rlbody3b.png". All poses other than 0 share "b", just as
// they share a slot.
std::string SpriteManager::BodyAddress(std::string_view name, int pose, int clothe) {
  const HeroineNames* h = FindHeroine(name);
  const int c = EffectiveClothe(clothe);
  if (!h || c < 0) return "";
  return "Assets/Images/Characters/" + std::string(h->folder) + "/Body/SCG_" + std::string(h->code) + "body" +
         std::to_string(c + 1) + (pose == 0 ? "a" : "b") + ".png";
}

rt::Picture SpriteManager::GetBodySprite(const std::string& _charName, int _pose, int _clothe) const {
  const HeroineSet h = Heroine(_charName);
  const int c = EffectiveClothe(_clothe);
  if (!h.body || c < 0) return nullptr;
  // Reads the cache without loading, so the result is null until C_DrawCharacter has filled the
  // slot. Clothes 4 are resolved anew on each call and can move to another slot when the day
  // changes.
  return (*h.body)[static_cast<std::size_t>(BodySlot(_pose, c))];
}

rt::Picture SpriteManager::GetBodySprite(const std::string& _charName) const {
  const int i = ExtraIndex(_charName);
  if (i < 0) {
    rt::Debug("그런 파일 없습니다");
    return nullptr;
  }
  // The picture list may be shorter than the name table; a slot beyond its end gives null.
  return static_cast<std::size_t>(i) < extraBody.size() ? extraBody[static_cast<std::size_t>(i)] : nullptr;
}

rt::Picture SpriteManager::GetExpressionSprite(const std::string& _charName, int _pose, int _expressionNumber) const {
  const HeroineSet h = Heroine(_charName);
  if (!h.body) {
    rt::Debug("캐릭터명을 잘못 입력하셨습니다(" + _charName + ")");
    return nullptr;
  }
  const auto& list = _pose == 0 ? *h.front : *h.side;
  if (_expressionNumber < 0 || static_cast<std::size_t>(_expressionNumber) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(_expressionNumber)];
}

void SpriteManager::ReleaseAllHandles() {
  for (auto* handles : {&jyBodyHandle, &rlBodyHandle, &hnBodyHandle})
    for (auto& h : *handles) h.Release();
}

// Handles and pictures are reset together because they are read separately: C_DrawCharacter
// decides by the handle whether to load, while GetBodySprite returns the picture.
void SpriteManager::InitBodySprite() {
  ReleaseAllHandles();
  for (auto* body : {&jyBody, &rlBody, &hnBody}) std::fill(body->begin(), body->end(), nullptr);
}

// The template and the character layer must both exist, as they are used unchecked. The name goes
// into the record only: the object itself stays unnamed for FindCharacter until the caller sets
// its name, which lets callers look for an older character first.
rt::Object* SpriteManager::MakeCharacter(const std::unique_ptr<rt::Object>& tmpl, float height,
                                         const std::string& name, int pose, int clothe, int expression, float x,
                                         int dist) {
  rt::Object& o = rt::E().Instantiate(*tmpl, *characterTransform);
  o.position = {x, height, 0};
  auto& info = o.GetOrAdd<CharacterInfo>();
  info.charName = name;
  info.pose = pose;
  // The clothes are stored as asked for, so seasonal clothes stay 4 here.
  info.clothe = clothe;
  info.expression = expression;
  info.distance = dist;
  info.posX = x;
  return &o;
}

void SpriteManager::DestroyAllCharacters() {
  rt::Object* layer = characterTransform.get();
  if (!layer) return;
  for (const auto& c : layer->children()) rt::Destroy(*c);
}

// Draws a heroine, or replaces the one already shown under that name. After the checks it loads
// the body picture if needed and builds the new object, then takes one of three ways: a plain
// fade-in when nobody is there, a staggered cross-fade when the stance differs, or a quick rise
// over the old picture when only the expression can differ. The stage is held throughout.
rt::Routine SpriteManager::C_DrawCharacter(std::string _charName, int _pose, int _clothe, int _expression,
                                           float _drawingTime) {
  rt::FlagGuard busy = co_await TakeStage();
  const bool test = TestMode();
  const double T = test ? 0 : _drawingTime;
  // Position and distance are read once the stage is free and copied before the load, so changing
  // them during that wait does not affect this draw.
  const float x = posX;
  const int dist = distance;

  // Everything that can refuse the draw is checked before anything is made, so a refused draw
  // leaves nothing on the layer for the resume snapshot to save.
  const HeroineSet h = Heroine(_charName);
  if (!h.body) {
    rt::Debug("캐릭터명을 잘못 입력하셨습니다(" + _charName + ")");
    co_return;
  }
  const int c = EffectiveClothe(_clothe);
  if (c < 0) {
    rt::Debug("옷 번호가 잘못되었습니다(" + _charName + ", " + std::to_string(_clothe) + "): 0부터 4까지입니다.");
    co_return;
  }
  const auto& expressions = _pose == 0 ? *h.front : *h.side;
  if (_expression < 0 || static_cast<std::size_t>(_expression) >= expressions.size()) {
    rt::Debug("표정 번호가 잘못되었습니다(" + _charName + ", 포즈 " + std::to_string(_pose) + ", 표정 " +
              std::to_string(_expression) + "): 0부터 " + std::to_string(static_cast<int>(expressions.size()) - 1) +
              "까지입니다.");
    co_return;
  }
  const std::unique_ptr<rt::Object>& tmpl = dist == 0 ? c_charTemplate : n_charTemplate;
  if (!tmpl || !characterTransform) {
    rt::Debug("캐릭터를 그릴 캐릭터 레이어나 템플릿이 없습니다(" + _charName + ")");
    co_return;
  }

  const auto slot = static_cast<std::size_t>(BodySlot(_pose, c));
  // A failed load leaves the slot empty, so the next draw tries again. The character is still
  // made, and TintMissing gives it a plain colour.
  if (!(*h.handles)[slot].valid()) {
    const std::string address = BodyAddress(_charName, _pose, _clothe);
    auto load = rt::E().assets().LoadPicture(address);
    co_await load;
    if (load.Succeeded()) {
      (*h.body)[slot] = load.Result();
      (*h.handles)[slot] = load;
    } else {
      rt::Debug("캐릭터 그림을 불러올 수 없습니다: " + address);
    }
  }
  // The layer may have gone during the load, and MakeCharacter would use it unchecked.
  if (!characterTransform) {
    co_return;
  }

  rt::Object* made = MakeCharacter(tmpl, dist == 0 ? kNearHeight : kFarHeight, _charName, _pose, _clothe,
                                   _expression, x, dist);
  const rt::ObjectRef fresh = made->ref();
  if (auto* img = made->Get<rt::Image>()) img->picture = GetBodySprite(_charName, _pose, _clothe);
  if (rt::Object* face = made->child(0)) {
    if (auto* img = face->Get<rt::Image>()) img->picture = GetExpressionSprite(_charName, _pose, _expression);
    // The face sits at a different offset in each pose: for "지유" it is (4.8, 600) in pose 0 and
    // (-4, 585.5) otherwise.
    const rt::Vec2 off = _pose == 0 ? h.frontOffset : h.sideOffset;
    face->position = {off.x, off.y, 0};
  }
  TintMissing(*made, _charName);

  rt::Object* found = FindCharacter(_charName);
  if (!found) {
    made->name = _charName;
    co_await rt::Fade(T, [fresh](float t) { SetAlpha(fresh, t); }, fresh);
    co_return;
  }

  const rt::ObjectRef old = found->ref();
  // The old object gives up the name before the new one takes it, so look-ups find the new one and
  // C_DeleteCharacter can be aimed at the old.
  found->name = "old" + _charName;
  made->name = _charName;
  const auto* oi = found->Get<CharacterInfo>();
  const auto* ni = made->Get<CharacterInfo>();
  // The expression is left out on purpose of the comparison. Clothes compare as requested, so 4
  // and 1 count as different even on days when both show the same picture. C_MoveCharacter updates
  // posX, so a character who has walked is compared by destination.
  const bool sameStance =
      oi && ni && oi->pose == ni->pose && oi->distance == ni->distance && oi->posX == ni->posX && oi->clothe == ni->clothe;

  if (!sameStance) {
    // A new stance: the old picture fades out first and the new one follows 0.3 T later.
    co_await rt::EndOfFrame();
    if (test) {
      SetAlpha(fresh, 1);
      if (old) rt::Destroy(*old);
      co_return;
    }
    // With T = 1 the old picture fades from 0 to 1 second. The new one starts at about 0.3, stands
    // near 0.7 when the old one is gone, and is full at about 1.3. Here e times the old picture
    // and d the new one.
    const double lead = 0.3 * T;
    double e = 0, d = 0;
    float oldAlpha = 1, newAlpha = 0;
    while (fresh && e <= lead) {
      e += rt::DeltaTime();
      oldAlpha = rt::Clamp01(static_cast<float>(1 - Ratio(e, T)));
      SetAlpha(old, oldAlpha);
      co_await rt::NextFrame();
    }
    while (fresh && oldAlpha > 0) {
      e += rt::DeltaTime();
      d += rt::DeltaTime();
      oldAlpha = rt::Clamp01(static_cast<float>(1 - Ratio(e, T)));
      newAlpha = rt::Clamp01(static_cast<float>(Ratio(d, T)));
      SetAlpha(old, oldAlpha);
      SetAlpha(fresh, newAlpha);
      co_await rt::NextFrame();
    }
    // Finishes the rise left over once the old picture is invisible. With T = 0 this loop runs
    // once and shows the new picture at full.
    while (fresh && newAlpha < 1) {
      d += rt::DeltaTime();
      newAlpha = rt::Clamp01(static_cast<float>(Ratio(d, T)));
      SetAlpha(fresh, newAlpha);
      co_await rt::NextFrame();
    }
    // Reached also when the new object was destroyed part-way, so the old one does not linger.
    if (old) rt::Destroy(*old);
    co_return;
  }

  // Only the face changes: the new picture rises over the old one, which then fades away on
  // its own under the removing flag.
  const std::string oldName = "old" + _charName;
  if (test) {
    rt::StartRoutine(*this, C_DeleteCharacter(oldName, 0));
    SetAlpha(fresh, 1);
    co_return;
  }
  double elapsed = 0;
  bool removalStarted = false;
  co_await rt::Fade(
      T,
      [&, fresh](float t) {
        // Starts at half strength, with the old picture still whole behind it. The captured locals
        // live in this routine's frame, which stays in place while the fade is awaited.
        SetAlpha(fresh, rt::Lerp(0.5f, 1.0f, t));
        elapsed += rt::DeltaTime();
        // The removal begins once, 0.4 seconds into the rise. With T = 1 it runs from about 0.4 to
        // 1.15 seconds, so it outlasts this routine's hold on the stage and is covered by the
        // removal count instead.
        if (!removalStarted && elapsed >= 0.4) {
          removalStarted = true;
          rt::StartRoutine(*this, C_DeleteCharacter(oldName, 0.75f));
        }
      },
      fresh);
  // A fade shorter than 0.4 seconds, or one cut short, never reached the start above.
  if (!removalStarted) rt::StartRoutine(*this, C_DeleteCharacter(oldName, 0.75f));
}

rt::Routine SpriteManager::C_DrawExtraCharacter(std::string _charName, float _drawingTime) {
  rt::FlagGuard busy = co_await TakeStage();
  // Only the fade-in is cut to 0 in test mode; the 0.3 second pause for a replaced extra stays.
  const double T = TestMode() ? 0 : _drawingTime;
  const std::unique_ptr<rt::Object>& tmpl = distance == 0 ? c_extraTemplate : n_extraTemplate;
  if (!tmpl || !characterTransform) {
    rt::Debug("엑스트라를 그릴 캐릭터 레이어나 템플릿이 없습니다(" + _charName + ")");
    co_return;
  }
  rt::Object* made =
      MakeCharacter(tmpl, distance == 0 ? kNearHeight : kFarHeight, _charName, 0, 0, 0, posX, distance);
  const rt::ObjectRef fresh = made->ref();
  if (auto* img = made->Get<rt::Image>()) img->picture = GetBodySprite(_charName);
  TintMissing(*made, _charName);

  // The new extra is named only once it is shown, so this finds the one it replaces.
  if (FindCharacter(_charName)) {
    // The old extra fades over the member drawingTime, not this call's _drawingTime. It runs as
    // its own routine, so the new extra can begin to appear 0.3 seconds later, while the old one
    // is still fading.
    rt::StartRoutine(*this, C_DeleteCharacter(_charName, drawingTime));
    co_await rt::Seconds(0.3);
  }
  co_await rt::Fade(T, [fresh](float t) { SetAlpha(fresh, t); }, fresh);
  if (fresh) fresh->name = _charName;
}

// Does not wait for the stage. The object is looked up once and then held by reference, so a draw
// that renames it during the fade does not send the removal to the wrong character.
rt::Routine SpriteManager::C_DeleteCharacter(std::string _charName, float deleteTime) {
  rt::Object* o = FindCharacter(_charName);
  if (!o) {
    rt::Debug(_charName + "을 찾을 수 없습니다.");
    co_return;
  }
  const rt::ObjectRef ref = o->ref();
  const double T = TestMode() ? 0 : deleteTime;
  // Counted only after the look-up, so a name that is not there does not hold up the dialogue.
  const rt::CountGuard removing(*this, b_RemovingCharacter);
  co_await rt::Fade(T, [ref](float t) { SetAlpha(ref, 1 - t); }, ref);
  if (ref) rt::Destroy(*ref);
}

rt::Routine SpriteManager::C_FadeCharacter(std::string _charName, float deleteTime) {
  rt::Object* o = FindCharacter(_charName);
  if (!o) {
    rt::Debug(_charName + "을 찾을 수 없습니다.");
    co_return;
  }
  const rt::ObjectRef ref = o->ref();
  // Unlike the removal, this keeps its full time in test mode and is not counted.
  co_await rt::Fade(deleteTime, [ref](float t) { SetAlpha(ref, 1 - t); }, ref);
}

rt::Routine SpriteManager::C_DeleteAllCharacter(float _targetTime) {
  const rt::ObjectRef layer = characterTransform;
  if (!layer) {
    rt::Debug("캐릭터 레이어가 없어 모두 지울 수 없습니다.");
    co_return;
  }
  const rt::CountGuard removing(*this, b_RemovingCharacter);
  const double T = TestMode() ? 0 : _targetTime;
  // Fades the layer's own group, not each character. Whatever stands on the layer when the fade
  // ends is destroyed, including characters added meanwhile.
  co_await rt::Fade(T, [layer](float t) { SetAlpha(layer, 1 - t); }, layer);
  DestroyAllCharacters();
  // The layer must be made visible again, or characters drawn later would not show.
  SetAlpha(layer, 1);
}

// Walks a character to a new x with a bobbing step, one frame at a time. Sideways and up-and-down
// movement run independently: reaching the target ends the first, and the walk ends when the
// character next comes down to its base height. The stage stays held until then.
rt::Routine SpriteManager::C_MoveCharacter(std::string _charName, float _targetPosX, float _speed,
                                           std::string _fade) {
  // This pause comes before the stage is taken, so other changes can still run during it.
  co_await rt::Seconds(0.15);
  rt::FlagGuard busy = co_await TakeStage();
  rt::Object* o = FindCharacter(_charName);
  if (!o) {
    rt::Debug("이동할 캐릭터를 찾을 수 없습니다: " + _charName);
    co_return;
  }
  const rt::ObjectRef ref = o->ref();
  // The record gets the destination at once, before the walk has covered any distance.
  if (auto* info = o->Get<CharacterInfo>()) info->posX = _targetPosX;
  const float direction = o->position.x > _targetPosX ? -1.0f : 1.0f;
  const float base = o->position.y;
  // At 100 units a second, a step of 12.5 takes about 0.125 seconds up and the same down.
  const float top = base + 12.5f;
  bool rising = true;
  bool arrived = false;
  // Written as a negation so that a speed that is not a number is caught too.
  if (!(_speed > 0)) {
    // A walk that never gets closer would hold the stage for ever.
    rt::Debug("캐릭터 이동 속도가 0 이하라 제자리에서 바로 옮깁니다(" + _charName + ", 속도 " +
              std::to_string(_speed) + ")");
    o->position.x = _targetPosX;
    arrived = true;
  }
  const bool fade = _fade == "1";
  // The fade takes 1 second whatever the distance, so a longer walk ends unseen. It leaves the
  // object in place, and the loop below destroys it on landing.
  if (fade) rt::StartRoutine(*this, C_FadeCharacter(_charName, 1));

  for (;;) {
    if (!ref) break;
    rt::Vec3& p = ref->position;
    const auto dt = static_cast<float>(rt::DeltaTime());
    if (rising) {
      p.y += 100 * dt;
      // After arrival the ceiling drops to the base height, so a rising character turns down at
      // once instead of finishing its step.
      if (p.y > (arrived ? base : top)) rising = false;
    } else {
      p.y -= 100 * dt;
      if (p.y < base) {
        if (arrived) {
          // Takes back the overshoot: at speed 600 and 0.02 seconds a frame, the last step can
          // carry x up to 12 units too far.
          p = {_targetPosX, base, p.z};
          if (fade) rt::Destroy(*ref);
          break;
        }
        rising = true;
      }
    }
    if (!arrived) {
      p.x += _speed * direction * dt;
      // The comparison follows the direction of travel, since a frame's step rarely lands exactly
      // on the target.
      arrived = direction < 0 ? p.x < _targetPosX : p.x > _targetPosX;
    }
    co_await rt::NextFrame();
  }
}

rt::Routine SpriteManager::C_NodCharacter(std::string _charName) {
  rt::FlagGuard busy = co_await TakeStage();
  rt::Object* o = FindCharacter(_charName);
  if (!o) {
    rt::Debug("끄덕일 캐릭터를 찾을 수 없습니다: " + _charName);
    co_return;
  }
  const rt::ObjectRef ref = o->ref();
  // Each position is worked out from this start instead of being added up, so the character
  // returns to its starting height without drift.
  const rt::Vec3 start = o->position;
  const float low = start.y - 50;
  const float legs[2][2] = {{start.y, low}, {low, start.y}};
  for (int leg = 0; leg < 2; ++leg) {
    const float from = legs[leg][0], to = legs[leg][1];
    double t = 0;
    while (ref && t <= 0.15) {
      t += 0.025;
      // The first step covers a sixth of the way, about 8.3 of the 50 units. The cap at 1 is
      // needed because t can pass 0.15 on the last step.
      ref->position = {start.x, from + (to - from) * static_cast<float>(std::min(t / 0.15, 1.0)), start.z};
      co_await rt::Seconds(0.025);
    }
  }
}
