/*
 * Shows a single panel over the story and moves the story on once it is pressed. C_Open blocks
 * story clicks and fades the panel in; OnClick, which the autoplay hook also uses, starts C_Close,
 * which fades it out and resumes at the next line. The group's interactable flag is what admits a
 * press, and it is set only between the two fades.
 */
#include "choices/fake_choice_panel_controller.h"

#include "runtime/guard.h"
#include "runtime/transcript.h"
#include "script/dialogue_manager.h"
#include "state/data_manager.h"

namespace {
constexpr double kFadeSeconds = 1.25;
}

FakeChoicePanelController* FakeChoicePanelController::Find() {
  rt::Object* o = rt::FindObject(kObjectName);
  return o ? o->Get<FakeChoicePanelController>() : nullptr;
}

void FakeChoicePanelController::Awake() {
  // The headless player marks the sheet as soon as it can be marked.
  rt::Autoplay::Instance().AddPanel(object().ref(), [this] {
    const rt::FadeGroup* g = fakeChoicePanel.get();
    if (b_closing || !g || !g->interactable || !g->object().activeInHierarchy()) return false;
    OnClick();
    return true;
  });
}

rt::Routine FakeChoicePanelController::C_Open() {
  rt::FadeGroup* group = fakeChoicePanel.get();
  if (!group) co_return;
  if (DialogueManager* story = DialogueManager::FindInstance()) story->b_readyToClick = false;
  group->object().SetActive(true);
  group->interactable = false;
  group->alpha = 0;
  // The fade captures its own copy of the reference and checks it at each step, so a panel
  // destroyed midway is skipped.
  co_await rt::Fade(kFadeSeconds, [panel = fakeChoicePanel](float t) {
    if (rt::FadeGroup* g = panel.get()) g->alpha = rt::Lerp(0, 1, t);
  });
  if (rt::FadeGroup* g = fakeChoicePanel.get()) g->interactable = true;
}

void FakeChoicePanelController::OnClick() {
  const rt::FadeGroup* group = fakeChoicePanel.get();
  if (b_closing || !group || !group->interactable || !group->object().activeSelf()) return;
  rt::StartRoutine(*this, C_Close());
}

rt::Routine FakeChoicePanelController::C_Close() {
  // Held until the routine ends, through the 1.25 s fade and the 1 s pause, so a second press
  // cannot start another close and skip a story line.
  rt::FlagGuard closing(*this, b_closing);
  if (rt::FadeGroup* g = fakeChoicePanel.get()) g->interactable = false;
  co_await rt::Fade(kFadeSeconds, [panel = fakeChoicePanel](float t) {
    if (rt::FadeGroup* g = panel.get()) g->alpha = rt::Lerp(1, 0, t);
  });
  co_await rt::Seconds(1);
  if (rt::FadeGroup* g = fakeChoicePanel.get()) g->object().SetActive(false);
  DialogueManager* story = DialogueManager::FindInstance();
  if (!story) co_return;
  story->b_readyToClick = true;
  ++story->index;
  // A tap on the dialogue in auto mode would switch the player to touch mode; the press on the
  // panel is the player's go-ahead either way.
  const DataManager* data = DataManager::FindInstance();
  // Without settings data the story resumes as in touch mode.
  if (!data || data->settingData.touchMode)
    story->Click();
  else
    story->StartClick();
}
