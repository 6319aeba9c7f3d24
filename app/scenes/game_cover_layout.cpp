#include "app/scenes/game_layout.h"

#include "runtime/components.h"
#include "runtime/engine.h"
#include "state/data_manager.h"

namespace scenes {

void BuildLoadingCover(rt::Object& canvas) {
  rt::Object& cover = canvas.AddChild("FadeBoxForLoading");
  cover.size = {rt::kCanvasWidth, rt::kCanvasHeight};
  auto& img = cover.Add<rt::Image>();
  img.color = rt::Color::White();
  img.fillsScreen = true;
  // It takes the pointer while it shows, so nothing under it is pressed before the stage is back.
  img.raycastTarget = true;
  rt::Object& data = canvas.AddChild("DataManager");
  data.Add<DataManager>().fadeBoxForLoading = &img;
}

}  // namespace scenes
