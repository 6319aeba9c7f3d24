#include "app/scenes/game_layout.h"

#include "runtime/components.h"
#include "runtime/object.h"

namespace scenes {

void BuildStageLayers(rt::Object& canvas) {
  rt::Object& bg = canvas.AddChild("Background");
  bg.size = {rt::kCanvasWidth, rt::kCanvasHeight};
  bg.Add<rt::Image>().color = {0.2f, 0.2f, 0.25f, 1};
}

void BuildStageOverlays(rt::Object&) {}

}  // namespace scenes
