/*
 * Gives the engine one build function per scene, so that it can lay out the logo, title, loading
 * and game scenes by their ids. The game scene is a fixed sequence of builders on one shared
 * canvas.
 */
#include "app/scenes/scenes.h"

#include "app/scenes/game_layout.h"
#include "app/scenes/layout_kit.h"
#include "app/scenes/shell_layout.h"

#include "runtime/components.h"
#include "runtime/engine.h"

namespace scenes {

namespace {

// Order matters: BuildStatusDisplay looks for "UpperUI" on the canvas and falls back to the canvas
// itself, so the bar must exist by then.
void BuildGame(rt::Scene& s) {
  rt::Object& canvas = s.CreateObject("Canvas");
  AnnounceScene(canvas, "game");
  BuildStageLayers(canvas);
  BuildDialogueUi(canvas);
  BuildStageOverlays(canvas);
  BuildStatusDisplay(canvas);
  BuildChoicePanels(canvas);
  BuildGatchaPanel(canvas);
  BuildPartTimeJobPanel(canvas);
  BuildPhoneUi(canvas);
  BuildDayUi(canvas);
  BuildSettingsPanel(canvas);
  BuildGameShellButtons(canvas);
  BuildAlbum(canvas);
  BuildEndingCredits(canvas);
  BuildPopUpWindows(canvas);
  BuildLoadingCover(canvas);
}

}  // namespace

void RegisterScenes(rt::Engine& engine) {
  engine.RegisterScene(rt::kSceneLogo, "Logo", BuildLogo);
  engine.RegisterScene(rt::kSceneTitle, "Title", BuildTitle);
  engine.RegisterScene(rt::kSceneLoading, "Loading", BuildLoading);
  engine.RegisterScene(rt::kSceneGame, "Game", BuildGame);
}

}  // namespace scenes
