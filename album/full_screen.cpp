/*
 * Shows the pictures of one label full screen, one per tap. A routine loads them, OnLoadSprite
 * keeps the handle in key and the ordered pictures in spriteList, and each tap moves index on
 * until the tap past the last picture closes the viewer. Closing also clears the album's
 * b_clickAlbumButton, which slots test before they open the viewer.
 */
#include "album/full_screen.h"

#include "album/album_panel_manager.h"
#include "runtime/log.h"
#include "runtime/transcript.h"
#include "stage/sprite_manager.h"

std::vector<rt::Picture> FullScreen::OrderSeries(const std::vector<rt::Picture>& pictures) {
  std::vector<rt::Picture> ordered;
  const int c = static_cast<int>(pictures.size());
  // The text between the first "~" and the next one, or the end, must equal k exactly. Of "a~2",
  // "b~1~x" and "c~10", b comes first, then a; c is dropped because 10 is above 3. "~01" matches
  // nothing, and two pictures with the same number are both kept, in input order.
  for (int k = 1; k <= c; ++k) {
    const std::string number = std::to_string(k);
    for (const rt::Picture& p : pictures) {
      const std::string name = SpriteManager::PictureName(p);
      const auto tilde = name.find('~');
      if (tilde == std::string::npos) continue;
      const auto next = name.find('~', tilde + 1);
      if (name.substr(tilde + 1, next == std::string::npos ? std::string::npos : next - tilde - 1) == number)
        ordered.push_back(p);
    }
  }
  return ordered;
}

void FullScreen::LoadSprite(std::string _labelName) { rt::StartRoutine(*this, C_Load(std::move(_labelName))); }

rt::Routine FullScreen::C_Load(std::string label) {
  label_ = label;
  // Shown one at a time: each decodes when it is first shown, the one before showing meanwhile,
  // rather than the whole series decoded whole and held for as long as the viewer is open.
  auto loading = rt::E().assets().LoadPicturesByLabel(label, true);
  co_await loading;
  OnLoadSprite(loading);
}

void FullScreen::OnLoadSprite(const rt::AssetHandle<std::vector<rt::Picture>>& loaded) {
  // Taps do nothing until this handle is valid, because C_OnClick tests it first.
  key = loaded;
  spriteList = OrderSeries(loaded.Result());
  index = 0;
  std::vector<std::string> names;
  for (const rt::Picture& p : spriteList) names.push_back(SpriteManager::PictureName(p));
  rt::Report("album", rt::Json{{"slot", slot}, {"label", label_}, {"pictures", names}});
  if (spriteList.empty()) {
    // Nothing to show: the viewer must not stay over the album waiting for a tap.
    rt::Debug("앨범 그림을 찾을 수 없어 보기 화면을 닫습니다: " + label_);
    Close();
    return;
  }
  Show(0);
}

void FullScreen::Show(int i) {
  if (rt::Image* img = image.get()) {
    img->picture = spriteList[static_cast<std::size_t>(i)];
    img->color = rt::Color::White(1);
  }
}

void FullScreen::Release() {
  if (!key.valid()) return;
  key.Release();
  spriteList.clear();
}

void FullScreen::Close() {
  Release();
  if (rt::Image* img = image.get()) {
    // Transparent until Show sets the alpha back to 1, so the viewer shows no picture while the
    // next series loads.
    img->color = rt::Color::White(0);
    img->picture = nullptr;
  }
  index = 0;
  if (AlbumPanelManager* album = AlbumPanelManager::Find()) album->b_clickAlbumButton = false;
  b_readyToClick = true;
  object().SetActive(false);
}

void FullScreen::OnClick() { rt::StartRoutine(*this, C_OnClick()); }

rt::Routine FullScreen::C_OnClick() {
  if (!key.valid() || !b_readyToClick) co_return;
  b_readyToClick = false;
  ++index;
  // With two pictures the first tap makes index 1 and shows the second; the next makes it 2, the
  // size of the list, and closes.
  if (index >= static_cast<int>(spriteList.size())) {
    Close();
    co_return;
  }
  Show(index);
  b_readyToClick = true;
}
