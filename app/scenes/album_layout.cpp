// The album: a backdrop that dims the screen, the panel with four pages of slots (30 slots, eight
// to a page), the page buttons, and the full-screen viewer above it all. A locked slot is
// hidden and shows the locked-slot art laid under it. Positions in 1920x1080 canvas units.
#include <string>

#include "album/album_panel_manager.h"
#include "album/full_screen.h"
#include "album/show_picture.h"
#include "app/scenes/layout_kit.h"
#include "app/scenes/shell_layout.h"
#include "runtime/engine.h"

namespace scenes {

namespace {

constexpr int kPages = 4;
constexpr int kPerPage = 8;
constexpr int kColumns = 4;
constexpr float kPanelW = 1700, kPanelH = 960;
const rt::Vec2 kSlot{360, 203};
const rt::Vec2 kFull{rt::kCanvasWidth, rt::kCanvasHeight};

// Event pictures first, then SD scenes, then the slots the story leaves for later.
rt::Color SlotTint(int slot) {
  if (slot < 12) return {0.62f, 0.34f, 0.48f, 1};
  if (slot < 24) return {0.30f, 0.44f, 0.66f, 1};
  return {0.36f, 0.38f, 0.46f, 1};
}

// Looks the manager up at the moment of the tap rather than capturing it, so a press does nothing
// when no AlbumPanelManager is found.
void CallAlbum(void (AlbumPanelManager::*fn)()) {
  if (AlbumPanelManager* a = AlbumPanelManager::Find()) (a->*fn)();
}

}  // namespace

// Backdrop, panel and viewer join the canvas in that order, and the viewer exists before the slots
// because every ShowPicture is given a pointer to it.
void BuildAlbum(rt::Object& canvas) {
  rt::Object& managerObject = canvas.AddChild(AlbumPanelManager::kObjectName);
  auto& album = managerObject.Add<AlbumPanelManager>();
  // Pairs of picture path and callback, gathered during the build and handed over together at the
  // end. The callbacks hold Refs and test them, because a picture may arrive after its image is
  // gone.
  std::vector<std::pair<std::string, std::function<void(rt::Picture)>>> loads;

  rt::Object& backdrop = FillScreen(Box(canvas, "AlbumRectBox", {0, 0, 0}, kFull, rt::Color::White(0)));
  backdrop.Get<rt::Image>()->raycastTarget = true;
  backdrop.Add<rt::Button>().AddListener([] { CallAlbum(&AlbumPanelManager::CloseAlbumPanel); });
  backdrop.SetActive(false);
  album.rectBox = backdrop.Get<rt::Image>();
  rt::Ref<rt::Image> backdropRef = album.rectBox;
  // The black curtain picture, so the white tint with an alpha dims what is behind.
  loads.emplace_back("Assets/Images/Background/RectBox.jpg", [backdropRef](rt::Picture p) {
    if (rt::Image* i = backdropRef.get()) i->picture = std::move(p);
  });

  // Starts one canvas width to the left: its right edge is at -1920 + 850 = -1070, beyond the
  // canvas edge at -960.
  rt::Object& panel = Box(canvas, "AlbumPanel", {-rt::kCanvasWidth, 0, 0}, {kPanelW, kPanelH}, kPanelSolid);
  panel.Get<rt::Image>()->raycastTarget = true;
  panel.Add<rt::FadeGroup>().alpha = 0;
  panel.SetActive(false);
  album.albumPanel = panel.Get<rt::FadeGroup>();
  Box(panel, "AlbumHeader", {0, kPanelH / 2 - 56, 0}, {kPanelW, 112}, kHeader);
  Box(panel, "AlbumHeaderLine", {0, kPanelH / 2 - 113, 0}, {kPanelW, 3}, kAccent);
  // The 300-wide box is centred at x = -640, so the left-aligned title starts at -790, 60 units
  // inside the panel.
  AddText(panel, "AlbumTitle", "앨범", 52, {-kPanelW / 2 + 210, kPanelH / 2 - 56, 0}, {300, 90},
          rt::TextAnchor::MiddleLeft, kUiText, true, true);
  CaptionButton(panel, "AlbumCloseButton", "닫기", {kPanelW / 2 - 100, kPanelH / 2 - 56, 0}, {150, 104}, kAccent,
                [] { CallAlbum(&AlbumPanelManager::CloseAlbumPanel); });

  rt::Object& viewerObject = canvas.AddChild("AlbumFullScreen");
  viewerObject.size = kFull;
  auto& viewerImage = viewerObject.Add<rt::Image>();
  viewerImage.color = rt::Color::White(0);
  viewerImage.raycastTarget = true;
  viewerImage.preserveAspect = true;
  auto& viewer = viewerObject.Add<FullScreen>();
  viewer.image = &viewerImage;
  auto& viewerTap = viewerObject.Add<rt::Button>();
  viewerTap.SetAutoplayRole("album-viewer");
  // A Ref rather than a plain reference, so a tap that outlives the viewer finds null and is
  // ignored.
  rt::Ref<FullScreen> viewerRef = &viewer;
  viewerTap.AddListener([viewerRef] {
    if (FullScreen* v = viewerRef.get()) v->OnClick();
  });
  viewerObject.SetActive(false);

  const float gridTop = 250;
  for (int page = 0; page < kPages; ++page) {
    rt::Object& p = panel.AddChild("AlbumPage (" + std::to_string(page) + ")");
    p.size = {kPanelW, kPanelH - 100};
    p.position = {0, -50, 0};
    // Pushed in page order, so the index in windows is the page number counted from 0.
    album.windows.push_back(p.ref());
    // At y = -360 - 50 = -410 in panel units, almost level with the page buttons at -414. Its
    // 300-wide box fits between their inner edges at x = -180 and 180.
    AddText(p, "PageNumber", std::to_string(page + 1) + " / " + std::to_string(kPages), 32, {0, -360, 0},
            {300, 60}, rt::TextAnchor::MiddleCenter, kSubtle, true, true);
    for (int k = 0; k < kPerPage; ++k) {
      const int slot = page * kPerPage + k;
      // Four pages of eight give 32 places for 30 slots, so the last page stops after six.
      if (slot >= ShowPicture::kSlotCount) break;
      // Columns fall at x = -600, -200, 200 and 600, the rows at y = 200 and -63. For example,
      // slot 13 is on page 1 with k = 5, so it sits at (-200, -63).
      const rt::Vec3 pos{(k % kColumns - 1.5f) * (kSlot.x + 40), gridTop - 50 - (k / kColumns) * (kSlot.y + 60), 0};
      // Added before the slot button at the same place and size, so the button covers it while
      // active.
      rt::Object& locked = Box(p, ("LockedSlot (" + std::to_string(slot) + ")").c_str(), pos, kSlot,
                               {0.18f, 0.19f, 0.27f, 1});
      rt::Ref<rt::Image> lockedRef = locked.Get<rt::Image>();
      loads.emplace_back("Assets/Images/Shell/album_locked.png", [lockedRef](rt::Picture pic) {
        if (rt::Image* i = lockedRef.get()) {
          i->picture = std::move(pic);
          // The dark plate colour would tint the art, so it turns white once the picture is in.
          i->color = rt::Color::White();
        }
      });
      const std::string name = "Slot (" + std::to_string(slot) + ")";
      rt::Button& b = CaptionButton(p, name.c_str(), (std::to_string(slot + 1) + "번").c_str(), pos, kSlot,
                                    SlotTint(slot), nullptr, 40);
      // Drops whatever the helper registered for the null action, leaving the listener below as
      // the only one.
      b.onClick.clear();
      auto& show = b.object().Add<ShowPicture>();
      show.fullScreen = &viewer;
      rt::Ref<ShowPicture> showRef = &show;
      b.AddListener([showRef] {
        if (ShowPicture* s = showRef.get()) s->OnClick();
      });
      b.SetAutoplayRole("album-slot");
    }
  }
  const rt::Color plate = kHeader;
  CaptionButton(panel, "AlbumPrevButton", "◀ 이전", {-300, -kPanelH / 2 + 66, 0}, {240, 106}, plate,
                [] { CallAlbum(&AlbumPanelManager::PrevBtn); });
  CaptionButton(panel, "AlbumNextButton", "다음 ▶", {300, -kPanelH / 2 + 66, 0}, {240, 106}, plate,
                [] { CallAlbum(&AlbumPanelManager::NextBtn); });
  // Must follow the loop, when windows holds all the pages.
  album.SetWindowPage();
  LoadPictures(managerObject, std::move(loads));
}

}  // namespace scenes
