/*
 * Plays a short picture sequence in the image on a character's second child. The icon word becomes
 * an index that picks both the position and the frame list, so kWords, the columns of kPlacements
 * and the lists in Frames must keep one order. The checks come before the icon is moved or
 * switched on, so a refused call leaves it untouched.
 */
#include "stage/emoticon_controller.h"

#include <array>

#include "runtime/clock.h"
#include "runtime/components.h"
#include "runtime/log.h"
#include "stage/character_info.h"
#include "stage/sprite_manager.h"
#include "state/data_manager.h"

namespace {

constexpr double kFrameTime = 0.05;

constexpr std::string_view kWords[] = {"분노", "물음표", "할말없음", "느낌표", "땀", "하트", "이펙트"};

// Icon positions relative to the character, by heroine and distance, in the order of kWords.
struct Placement {
  std::string_view heroine;
  bool closeUp;  // distance 0
  std::array<rt::Vec2, 7> at;
};
// For example, "느낌표" has index 3, so 지유 gets (237, 716) at distance 0 and (256, 755) at other
// distances.
constexpr Placement kPlacements[] = {
    {"지유", true, {{{106, 724}, {226, 735}, {-158, 724}, {237, 716}, {207, 735}, {183, 724}, {-177, 747}}}},
    {"지유", false, {{{119, 741}, {270, 755}, {-210, 741}, {256, 755}, {246, 755}, {224, 749}, {-214, 777}}}},
    {"한나", true, {{{100, 762}, {215, 807}, {-200, 762}, {215, 762}, {201, 785}, {191, 785}, {-178, 792}}}},
    {"한나", false, {{{121, 775}, {227, 797}, {-243, 775}, {227, 797}, {231, 765}, {248, 775}, {-208, 821}}}},
    {"루리", true, {{{88, 674}, {184, 735}, {-196, 674}, {184, 735}, {184, 693}, {180, 697}, {-180, 697}}}},
    {"루리", false, {{{103, 683}, {209, 741}, {-196, 683}, {209, 741}, {219, 707}, {203, 713}, {-211, 713}}}},
};

int WordIndex(std::string_view word) {
  for (int i = 0; i < static_cast<int>(std::size(kWords)); ++i)
    if (kWords[i] == word) return i;
  return -1;
}

}  // namespace

const std::vector<rt::Picture>* EmoticonController::Frames(const std::string& emoticon) const {
  const std::vector<rt::Picture>* lists[] = {&mad, &question, &nothing, &point, &sweatSplash, &heart, &effectline};
  const int i = WordIndex(emoticon);
  return i < 0 ? nullptr : lists[i];
}

rt::Routine EmoticonController::C_Emoticon(std::string _charName, std::string _emoticon) {
  // Without saved settings the effects are on, as a new player's settings have them.
  if (const DataManager* data = DataManager::FindInstance(); data && !data->settingData.effectMode) co_return;
  const SpriteManager* stage = SpriteManager::FindInstance();
  rt::Object* character = stage ? stage->FindCharacter(_charName) : nullptr;
  if (!character) co_return;
  const auto* info = character->Get<CharacterInfo>();
  // A character without a record counts as not close up.
  const bool closeUp = info && info->distance == 0;
  if (!SpriteManager::IsHeroine(_charName)) {
    rt::Debug("잘못된 캐릭터명입니다." + _charName);
    co_return;
  }
  // Turning unknown words away here also keeps the dereference of Frames below valid, as it
  // returns null for them.
  const int word = WordIndex(_emoticon);
  if (word < 0) {
    rt::Debug("잘못된 이모티콘 이름입니다." + _emoticon);
    co_return;
  }
  rt::Object* holder = character->child(1);
  rt::Image* icon = holder ? holder->Get<rt::Image>() : nullptr;
  if (!icon) {
    rt::Debug("이모티콘을 띄울 자리가 없는 캐릭터입니다." + _charName);
    co_return;
  }
  rt::Vec2 at;
  for (const auto& p : kPlacements)
    if (p.heroine == _charName && p.closeUp == closeUp) at = p.at[static_cast<std::size_t>(word)];
  holder->position = {at.x, at.y, 0};

  // The character may be destroyed during a wait, so the image is held by a reference that can be
  // tested; the frames are copied so that playback does not depend on the controller's list.
  const rt::Ref<rt::Image> element = icon;
  const std::vector<rt::Picture> frames = *Frames(_emoticon);
  double t = 0;
  element->enabled = true;
  for (const auto& frame : frames) {
    if (!element) co_return;
    element->picture = frame;
    element->color = frame ? rt::Color::White() : rt::Color{1, 0.84f, 0.3f, 0.9f};
    // With frames of 0.02 seconds, t passes 0.05 on the third, so a picture stays for 0.06
    // seconds; the reset drops the excess.
    while (t <= kFrameTime) {
      t += rt::DeltaTime();
      co_await rt::NextFrame();
      if (!element) co_return;
    }
    t = 0;
  }
  // An empty frame list gets here without a wait, so the icon goes on and off within one frame.
  element->enabled = false;
}

bool EmoticonController::IsWord(const std::string& word) { return WordIndex(word) >= 0; }
