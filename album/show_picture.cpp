/*
 * Runs one slot of the album: its object's name gives the number and the label, the saved album
 * flags decide whether it is shown, and a press hands the label to the viewer. ApplyUnlock sets
 * the slot and labelName that OnClick passes on.
 */
#include "album/show_picture.h"

#include <charconv>

#include "album/album_panel_manager.h"
#include "album/full_screen.h"
#include "runtime/log.h"
#include "state/data_manager.h"

int ShowPicture::SlotNumberOf(const std::string& objectName) {
  const auto open = objectName.find('(');
  const auto close = open == std::string::npos ? std::string::npos : objectName.find(')', open + 1);
  if (close == std::string::npos) return 0;
  const char* first = objectName.data() + open + 1;
  const char* last = objectName.data() + close;
  int n = 0;
  const auto r = std::from_chars(first, last, n);
  // The number must fill the parentheses: "(5)" gives 5, while "(5a)" and "()" give 0.
  return r.ec == std::errc() && r.ptr == last ? n : 0;
}

void ShowPicture::Start() { ApplyUnlock(); }

void ShowPicture::ApplyUnlock() {
  slot = SlotNumberOf(object().name);
  labelName = "Album" + std::to_string(slot + 1);
  bool unlocked = false;
  if (slot < 0 || slot >= kSlotCount) {
    rt::Debug("앨범 슬롯 번호가 범위를 벗어나 잠가 둡니다: " + object().name);
  } else {
    const auto& slots = DataManager::GetInstance().albumData.albumSlot;
    // A saved list shorter than the slot number counts as locked.
    unlocked = static_cast<std::size_t>(slot) < slots.size() && slots[static_cast<std::size_t>(slot)];
  }
  object().SetActive(unlocked);
}

void ShowPicture::OnClick() {
  AlbumPanelManager* album = AlbumPanelManager::Find();
  FullScreen* viewer = fullScreen.get();
  if (!viewer || (album && album->b_clickAlbumButton)) return;
  // Raised before loading starts, so a second slot cannot be opened until FullScreen::Close lowers
  // it.
  if (album) album->b_clickAlbumButton = true;
  viewer->object().SetActive(true);
  viewer->slot = slot;
  viewer->LoadSprite(labelName);
}
