/*
 * Plays a numbered set of pictures as a short animation on a copy of a template object. The
 * pictures are loaded by label, put in order by the number in each name, shown one at a time and
 * removed with the copy at the end. letterList and b_playing are shared by the whole controller,
 * so a request made while one is running is turned away, not queued.
 */
#include "stage/letter_anim_controller.h"

#include <charconv>
#include <string_view>

#include "runtime/assets.h"
#include "runtime/components.h"
#include "runtime/guard.h"
#include "runtime/log.h"
#include "stage/sprite_manager.h"

namespace {

constexpr double kFrameTime = 0.066;

// The frame number of a picture named like "letter_hello_3": its third "_"-separated part.
int FrameNumber(const rt::Picture& p) {
  // The string must stay alive in its own variable, because rest is a view into it.
  const std::string name = SpriteManager::PictureName(p);
  std::string_view rest = name;
  for (int skip = 0; skip < 2; ++skip) {
    // "letter_hello_3" becomes "hello_3" and then "3"; a name with fewer than two underscores
    // gives -1.
    const auto cut = rest.find('_');
    if (cut == std::string_view::npos) return -1;
    rest.remove_prefix(cut + 1);
  }
  rest = rest.substr(0, rest.find('_'));
  int n = -1;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
  // The whole part must be a number: "3a" stops the parse before the end and gives -1.
  if (ec != std::errc() || end != rest.data() + rest.size() || rest.empty()) return -1;
  return n;
}

}  // namespace

rt::Routine LetterAnimController::C_DrawingLetter(std::string _letter, float _posX, float _posY) {
  // One frame list serves one animation; a second one at the same time would scramble it.
  if (b_playing) {
    rt::Debug("글씨 효과가 이미 재생 중이라 " + _letter + "은(는) 재생하지 않습니다.");
    co_return;
  }
  const rt::FlagGuard playing(*this, b_playing);
  auto load = rt::E().assets().LoadPicturesByLabel(_letter);
  co_await load;
  const std::vector<rt::Picture> loaded = load.Result();
  if (!load.Succeeded() || loaded.empty()) {
    rt::Debug("글씨 효과 그림이 없습니다: " + _letter);
    load.Release();
    co_return;
  }
  const int count = static_cast<int>(loaded.size());
  for (int i = 0; i < count; ++i) {
    // The first picture with number i wins. Of three pictures numbered 0, 1 and 3, only 0 and 1
    // are kept, since i stops at 2.
    for (const auto& p : loaded) {
      if (FrameNumber(p) == i) {
        letterList.push_back(p);
        break;
      }
    }
  }
  if (static_cast<int>(letterList.size()) != count)
    rt::Debug("글씨 효과 " + _letter + "의 그림 " + std::to_string(count - static_cast<int>(letterList.size())) +
              "장은 이름에 맞는 프레임 번호가 없어 건너뜁니다.");
  rt::Object* parent = backgroundTransform.get();
  if (!letterAnim || !parent) {
    rt::Debug("글씨 효과를 놓을 곳이나 템플릿이 없습니다: " + _letter);
    letterList.clear();
    load.Release();
    co_return;
  }
  rt::Object& copy = rt::E().Instantiate(*letterAnim, *parent);
  copy.position = {_posX, _posY, 0};
  copy.SetActive(true);
  const rt::Ref<rt::Image> image = copy.Get<rt::Image>();
  if (image) {
    image->picture = loaded.front();
    image->enabled = true;
  }
  const rt::ObjectRef shown = copy.ref();
  for (const auto& frame : letterList) {
    if (image) image->picture = frame;
    co_await rt::Seconds(kFrameTime);
  }
  co_await rt::EndOfFrame();
  // The copy may have been destroyed during the waits, so the reference is tested first.
  if (shown) rt::Destroy(*shown);
  load.Release();
  letterList.clear();
}

void LetterAnimController::Test() { rt::StartRoutine(*this, C_DrawingLetter(letter, posX, posY)); }

void LetterAnimController::CallBack(const rt::Picture&) {}
