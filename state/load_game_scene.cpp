#include "state/load_game_scene.h"

#include <algorithm>

namespace {
constexpr double kPanelFade = 0.5;
constexpr double kHold = 1.5;
constexpr float kReadyProgress = 0.9f;
}  // namespace

void LoadGameScene::Start() { rt::StartRoutine(*this, C_Click()); }

void LoadGameScene::ShowProgress(float p) {
  rt::Object* fill = progressFill.get();
  if (!fill) return;
  fill->size.x = progressWidth * std::clamp(p, 0.0f, 1.0f);
  fill->position.x = -progressWidth / 2 + fill->size.x / 2;
}

rt::Routine LoadGameScene::C_Click() {
  rt::Ref<rt::FadeGroup> panel = loadingPanel;
  if (rt::FadeGroup* g = panel.get()) {
    g->object().SetActive(true);
    g->alpha = 0;
  }
  ShowProgress(0);
  co_await rt::Fade(kPanelFade, [panel](float t) {
    if (rt::FadeGroup* g = panel.get()) g->alpha = t;
  });
  // The hold is the first half of the bar; the build and the activation are the rest.
  co_await rt::Fade(kHold, [this](float t) { ShowProgress(0.5f * t); });
  auto op = rt::E().LoadSceneAsync(rt::kSceneGame);
  op->allowSceneActivation = false;
  // A plain pointer: the frame's `op` keeps the operation, and a temporary of a co_await
  // expression must own nothing (GCC 12 may destroy such a temporary twice).
  rt::AsyncOperation* pending = op.get();
  co_await rt::WaitUntil([pending] { return pending->isDone || pending->progress >= kReadyProgress; });
  ShowProgress(op->progress);
  op->allowSceneActivation = true;
}
