// The ending credits of the game scene: a black curtain over the whole screen, the surface the
// credits clip plays on, and the skip button shown once an ending has been seen.
#include "album/album_panel_manager.h"
#include "app/scenes/game_layout.h"
#include "app/scenes/layout_kit.h"
#include "app/scenes/shell_layout.h"
#include "runtime/engine.h"
#include "runtime/video.h"
#include "state/ending_controller.h"
#include "state/pop_up_exit.h"

namespace scenes {

void BuildEndingCredits(rt::Object& canvas) {
  const rt::Vec2 full{rt::kCanvasWidth, rt::kCanvasHeight};
  rt::Object& o = canvas.AddChild("EndingController");
  o.size = full;
  auto& ending = o.Add<EndingController>();
  auto& video = o.Add<rt::VideoPlayer>();
  video.address = EndingController::kCreditsClip;
  ending.videoPlayer = &video;

  rt::Object& curtain = FillScreen(Box(o, "EndingRectBox", {0, 0, 0}, full, rt::Color::Black()));
  curtain.Get<rt::Image>()->raycastTarget = true;  // nothing under the credits takes a tap
  curtain.Add<rt::FadeGroup>().alpha = 0;
  curtain.SetActive(false);
  ending.rectBox = curtain.Get<rt::FadeGroup>();

  // Black until the clip's first picture replaces it.
  rt::Object& screen = Box(o, "EndingScreen", {0, 0, 0}, full, rt::Color::Black());
  screen.Get<rt::Image>()->preserveAspect = true;
  screen.Add<rt::FadeGroup>();
  screen.SetActive(false);
  ending.screen = screen.Get<rt::Image>();

  rt::Button& skip = CaptionButton(o, "EndingSkipButton", "건너뛰기", {790, -460, 0}, {260, 108},
                                   {kPanelSolid.r, kPanelSolid.g, kPanelSolid.b, 0.8f}, [] {
                                     if (EndingController* e = EndingController::FindInstance()) e->OnClickSkipBtn();
                                   });
  skip.SetAutoplayRole("skip");
  skip.object().SetActive(false);
  ending.skipBtn = skip.object().ref();
}

void BuildGameShellButtons(rt::Object& canvas) {
  // In the top bar, between the date and the status panel, so they hide with the interface.
  rt::Object* bar = canvas.Find("UpperUI");
  rt::Object& parent = bar ? *bar : canvas;
  const float y = bar ? 0 : kUpperBarY;
  const rt::Color plate{1, 1, 1, 0.10f};
  CaptionButton(parent, "AlbumButton", "앨범", {-330, y, 0}, {160, 108}, plate, [] {
    if (AlbumPanelManager* a = AlbumPanelManager::Find()) a->OpenAlbumPanel();
  }, 30);
  CaptionButton(parent, "TitleButton", "타이틀", {-160, y, 0}, {160, 108}, plate, [] {
    if (PopUpExit* p = PopUpExit::Find()) p->OpenPopTitleWindow();
  }, 30);
}

}  // namespace scenes
