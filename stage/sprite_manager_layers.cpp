// The picture layers of the stage: background (with its dimmer), the object, SD and event
// pictures over the characters, the curtain that hides full-stage changes, the album unlocks of
// event and SD pictures, and the game-over blackout.
#include <string>

#include "runtime/guard.h"
#include "runtime/log.h"
#include "stage/sprite_manager.h"
#include "stage/transition_controller.h"
#include "state/data_manager.h"

namespace {

// Album slots 0..11 and 12..23, in slot order.
constexpr std::string_view kAlbumEvents[] = {
    "ecg_jyep14_sad",   "ecg_jyep15_1_smile",  "ecg_jyep15_kiss", "ecg_jy_end_happy",
    "ecg_rlep2_haha",   "ecg_rlep14_surprise", "ecg_rlep15_kiss", "ecg_rlend_happy",
    "ecg_hnep8_hate",   "ecg_hnep14_cheerful", "ecg_hnep15_kiss2", "ecg_hn_end_laugh",
};
// Both tables must keep the same length, because UnlockAlbum picks one through a conditional and
// std::size compiles only while both have one array type. A thirteenth event would also land on
// slot 12, the first SD slot.
constexpr std::string_view kAlbumSds[] = {
    "escg01_1", "escg02_1", "escg03_1", "escg04_1", "escg05", "escg06_1",
    "escg07_1", "escg08_1", "escg09_1", "escg10",   "escg11", "escg12",
};
constexpr std::size_t kAlbumSlots = 30;

}  // namespace

// Sets the slot at the name's index in its table, moved up by 12 for SD pictures: "escg05" has
// index 4, so it unlocks slot 16. A name missing from the table changes no slot, but the album is
// still saved.
void SpriteManager::UnlockAlbum(std::string_view name, bool eventPicture) {
  DataManager& data = DataManager::GetInstance();
  const auto& table = eventPicture ? kAlbumEvents : kAlbumSds;
  for (std::size_t i = 0; i < std::size(table); ++i) {
    if (table[i] != name) continue;
    auto& slots = data.albumData.albumSlot;
    // An album file written short must not make a slot number point past its end.
    if (slots.size() < kAlbumSlots) slots.resize(kAlbumSlots, false);
    slots[(eventPicture ? 0 : 12) + i] = true;
    break;
  }
  data.SaveAlbumData();
}

// Only logs. The callers go on with load.Result() either way, so a scene change runs to its end
// after a failed load too.
void SpriteManager::NoteMissing(const rt::AssetHandle<rt::Picture>& load, const std::string& address) {
  if (!load.Succeeded()) rt::Debug("그림이 없어 빈 그림으로 보여 줍니다: " + address);
}

// On an empty stage the picture is loaded first and then fades in directly. Otherwise the curtain
// closes, characters, dialogue and picture are changed behind it, and it opens again. Test mode
// gives the fades length 0 but keeps the other steps.
rt::Routine SpriteManager::C_DrawBackground(std::string _fileName, float _drawingTime) {
  rt::FlagGuard busy = co_await TakeStage();
  const double T = TestMode() ? 0 : _drawingTime;
  const std::string address = "Assets/Images/Background/" + _fileName + ".jpg";
  rt::AssetHandle<rt::Picture> load;
  if (BackgroundIsEmpty()) {
    load = rt::E().assets().LoadPicture(address);
    co_await load;
    NoteMissing(load, address);
    backgroundSprite = load.Result();
    if (backgroundImage) backgroundImage->picture = backgroundSprite;
    co_await rt::Fade(T, [this](float t) { Tint(backgroundImage, rt::Color::White(t)); });
    co_await rt::NextFrame();
  } else {
    Show(fadeBox, true);
    co_await rt::Fade(T, [this](float t) { Tint(fadeBox, rt::Color::White(t)); });
    // Waits until the curtain is fully opaque, so neither the removal nor the time spent loading
    // is seen.
    DestroyAllCharacters();
    ClearDialogue();
    load = rt::E().assets().LoadPicture(address);
    co_await load;
    NoteMissing(load, address);
    backgroundSprite = load.Result();
    if (backgroundImage) backgroundImage->picture = backgroundSprite;
    Tint(backgroundImage, rt::Color::White(1));
    co_await rt::Fade(T, [this](float t) { Tint(fadeBox, rt::Color::White(1 - t)); });
    co_await rt::NextFrame();
    Show(fadeBox, false);
  }
  // The old handle is let go only now that the image holds the new picture; releasing it before
  // the swap would give up a picture still on display.
  backgroundHandle.Release();
  backgroundHandle = load;
}

// Without the box flag only the background fades out and the characters stay. With it the curtain
// closes, the characters are deleted behind it and it opens again, leaving the background picture
// as it was; test mode does not shorten this path.
rt::Routine SpriteManager::C_RemoveBackground(float _drawingTime, bool _b_fullRectBox) {
  rt::FlagGuard busy = co_await TakeStage();
  if (!_b_fullRectBox) {
    const double T = TestMode() ? 0 : _drawingTime;
    ClearDialogue();
    co_await rt::Fade(T, [this](float t) { Tint(backgroundImage, rt::Color::White(1 - t)); });
    // The old background's handle stays held until the next background replaces it.
    if (backgroundImage) backgroundImage->picture = fadeBox ? fadeBox->picture : nullptr;
    // The fade left the image transparent, so it needs full opacity again for the picture just put
    // in to be visible.
    Tint(backgroundImage, rt::Color::White(1));
    co_return;
  }
  Show(fadeBox, true);
  co_await rt::Fade(_drawingTime, [this](float t) { Tint(fadeBox, rt::Color::White(t)); });
  ClearDialogue();
  // Awaited while this routine holds the stage, so C_DeleteAllCharacter must not take the stage
  // itself.
  co_await C_DeleteAllCharacter(0.1f);
  co_await rt::Seconds(0.5);
  co_await rt::Fade(_drawingTime, [this](float t) { Tint(fadeBox, rt::Color::White(1 - t)); });
  co_await rt::NextFrame();
  Show(fadeBox, false);
}

// Moves the dimmer between opacity 0 and 0.4, so halfway through opening it stands at 0.2. It
// takes no stage flag, which lets C_DrawSdScene await it while holding the stage.
rt::Routine SpriteManager::C_FadeBackground(bool _open, float _drawingTime) {
  const double T = TestMode() ? 0 : _drawingTime;
  if (_open) {
    Show(backgroundFadeRect, true);
    co_await rt::Fade(T, [this](float t) { Tint(backgroundFadeRect, rt::Color::Black(0.4f * t)); });
  } else {
    co_await rt::Fade(T, [this](float t) { Tint(backgroundFadeRect, rt::Color::Black(0.4f * (1 - t))); });
    Show(backgroundFadeRect, false);
  }
}

rt::Routine SpriteManager::C_DrawEvScene(std::string _fileName, float _drawingTime) {
  rt::FlagGuard busy = co_await TakeStage();
  // Unlocked before the load, so the slot counts even when the picture turns out to be missing.
  UnlockAlbum(_fileName, true);
  const std::string address = "Assets/Images/EventScene/" + _fileName + ".png";
  auto load = rt::E().assets().LoadPicture(address);
  co_await load;
  NoteMissing(load, address);
  // Has to be read before the assignment below, which would make a first picture look like a
  // replacement.
  const bool wasEmpty = !ev || !ev->picture;
  if (ev) ev->picture = load.Result();
  ClearDialogue();
  Show(ev, true);
  if (wasEmpty && _drawingTime != 0) {
    // The duration only says whether to reveal; the reveal has its own length.
    co_await TransitionController::GetInstance().C_EventTransition(ev, 2.25f);
  } else {
    Tint(ev, rt::Color::White(1));
  }
  evHandle.Release();
  evHandle = load;
}

rt::Routine SpriteManager::C_DeleteEvScene(float _drawingTime) {
  if (!Shown(ev)) co_return;
  rt::FlagGuard busy = co_await TakeStage();
  Show(fadeBox, true);
  co_await rt::Fade(_drawingTime, [this](float t) { Tint(fadeBox, rt::Color::White(t)); });
  // Left transparent so that the next C_DrawEvScene can activate the image before the panel covers
  // it without the picture flashing up.
  Tint(ev, rt::Color::White(0));
  evHandle.Release();
  if (ev) ev->picture = nullptr;
  Show(ev, false);
  // The background reset below takes the busy flag itself.
  busy.Release();
  co_await C_RemoveBackground(0, false);
  busy = co_await TakeStage();
  co_await rt::Fade(_drawingTime, [this](float t) { Tint(fadeBox, rt::Color::White(1 - t)); });
  Show(fadeBox, false);
}

rt::Routine SpriteManager::C_DrawSdScene(std::string _fileName, float _drawingTime) {
  UnlockAlbum(_fileName, false);
  rt::FlagGuard busy = co_await TakeStage();
  const std::string address = "Assets/Images/SD_Scene/" + _fileName + ".png";
  auto load = rt::E().assets().LoadPicture(address);
  co_await load;
  NoteMissing(load, address);
  const bool wasEmpty = !sd || !sd->picture;
  if (sd) sd->picture = load.Result();
  ClearDialogue();
  if (wasEmpty) {
    // Only the first SD picture raises the dimmer. A replacement finds it already up and swaps at
    // once, ignoring _drawingTime.
    co_await C_FadeBackground(true, 0.4f);
    Show(sd, true);
    co_await rt::Fade(_drawingTime, [this](float t) { Tint(sd, rt::Color::White(t)); });
  } else {
    Show(sd, true);
    Tint(sd, rt::Color::White(1));
  }
  sdHandle.Release();
  sdHandle = load;
}

rt::Routine SpriteManager::C_DeleteSdScene(float _drawingTime) {
  if (!Shown(sd)) co_return;
  rt::FlagGuard busy = co_await TakeStage();
  co_await rt::Fade(_drawingTime, [this](float t) { Tint(sd, rt::Color::White(1 - t)); });
  sdHandle.Release();
  if (sd) sd->picture = nullptr;
  Show(sd, false);
  // Lifting the dimmer needs no flag, so the next stage routine may start while the background is
  // still brightening.
  busy.Release();
  co_await C_FadeBackground(false, 0.4f);
}

rt::Routine SpriteManager::C_DrawObject(std::string _fileName, float _drawingTime) {
  rt::FlagGuard busy = co_await TakeStage();
  const std::string address = "Assets/Images/Object/" + _fileName + ".png";
  auto load = rt::E().assets().LoadPicture(address);
  co_await load;
  NoteMissing(load, address);
  const bool wasEmpty = !obj || !obj->picture;
  if (obj) obj->picture = load.Result();
  // An object picture is always shown on a stage without characters.
  co_await C_DeleteAllCharacter(0.5f);
  Show(obj, true);
  if (wasEmpty)
    co_await rt::Fade(_drawingTime, [this](float t) { Tint(obj, rt::Color::White(t)); });
  else
    Tint(obj, rt::Color::White(1));
  objectHandle.Release();
  objectHandle = load;
}

// With no object shown it returns before taking the stage, so a needless delete does not wait for
// other routines.
rt::Routine SpriteManager::C_DeleteObject(float _drawingTime) {
  if (!Shown(obj)) co_return;
  rt::FlagGuard busy = co_await TakeStage();
  co_await rt::Fade(_drawingTime, [this](float t) { Tint(obj, rt::Color::White(1 - t)); });
  objectHandle.Release();
  if (obj) obj->picture = nullptr;
  Show(obj, false);
}

// Runs without the stage flag and leaves the curtain up and black; nothing here lowers it again.
rt::Routine SpriteManager::C_GameOverFade() {
  Show(fadeBox, true);
  co_await rt::Fade(2, [this](float t) { Tint(fadeBox, rt::Color::Black(t)); });
}
