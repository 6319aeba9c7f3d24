#include "app/scenes/scenes.h"

#include "app/scenes/game_layout.h"
#include "app/scenes/layout_kit.h"

#include "runtime/components.h"
#include "runtime/engine.h"

namespace scenes {

namespace {

rt::Object& FullScreen(rt::Object& parent, const char* name, rt::Color color) {
  rt::Object& o = parent.AddChild(name);
  o.size = {rt::kCanvasWidth, rt::kCanvasHeight};
  o.Add<rt::Image>().color = color;
  return o;
}

rt::Object& Label(rt::Object& parent, const char* name, const char* text, int size, rt::Vec3 pos, rt::Vec2 box) {
  return AddText(parent, name, text, size, pos, box, rt::TextAnchor::MiddleCenter, rt::Color::White(), false, true)
      .object();
}

void BuildLogo(rt::Scene& s) {
  rt::Object& canvas = s.CreateObject("Canvas");
  FullScreen(canvas, "Backdrop", rt::Color::White());
  Label(canvas, "LogoText", "마지막 학년", 96, {0, 0, 0}, {1200, 200}).Get<rt::Text>()->color = rt::Color::Black();
}

void BuildTitle(rt::Scene& s) {
  rt::Object& canvas = s.CreateObject("Canvas");
  FullScreen(canvas, "Backdrop", {0.12f, 0.14f, 0.22f, 1});
  Label(canvas, "TitleText", "마지막 학년", 120, {0, 200, 0}, {1400, 220});
}

void BuildLoading(rt::Scene& s) {
  rt::Object& canvas = s.CreateObject("Canvas");
  FullScreen(canvas, "Backdrop", rt::Color::Black());
  Label(canvas, "LoadingText", "불러오는 중...", 48, {0, -400, 0}, {800, 100});
}

void BuildGame(rt::Scene& s) {
  rt::Object& canvas = s.CreateObject("Canvas");
  BuildStageLayers(canvas);
  BuildDialogueUi(canvas);
  BuildStageOverlays(canvas);
  BuildStatusDisplay(canvas);
  BuildPhoneUi(canvas);
  BuildDayUi(canvas);
  BuildSettingsPanel(canvas);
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
