#include "state/pop_up_exit.h"

#include "runtime/guard.h"
#include "runtime/log.h"
#include "runtime/transcript.h"
#include "script/dialogue_manager.h"
#include "state/data_manager.h"
#include "state/day_manager.h"

namespace {
constexpr double kWindowFade = 0.5;
}  // namespace

PopUpExit* PopUpExit::Find() {
  rt::Object* o = rt::E().Find(kObjectName);
  return o ? o->Get<PopUpExit>() : nullptr;
}

bool PopUpExit::InGameScene() {
  const rt::Scene* s = rt::E().activeScene();
  return s && s->buildIndex() == rt::kSceneGame;
}

void PopUpExit::Update() {
  if (!rt::E().input().backKeyDown()) return;
  if (!InGameScene()) {
    OpenPopWindow();
    return;
  }
  // In the game the back key waits for the story, as a tap does: never over a line in play.
  const DialogueManager* story = DialogueManager::FindInstance();
  if (story && story->b_readyToClick) OpenPopWindow();
}

rt::Routine PopUpExit::C_Open(rt::Ref<rt::FadeGroup> window, std::string name) {
  if (b_open) co_return;
  b_open = true;
  // The close still fading clears b_open when it ends; this open is dropped.
  if (b_popUpBusy) co_return;
  rt::FlagGuard busy(*this, b_popUpBusy);
  if (rt::FadeGroup* w = window.get()) {
    w->object().SetActive(true);
    w->alpha = 0;
    w->interactable = false;
  }
  co_await rt::Fade(kWindowFade, [window](float t) {
    if (rt::FadeGroup* w = window.get()) w->alpha = t;
  });
  if (rt::FadeGroup* w = window.get()) w->interactable = true;
  busy.Release();
  rt::Report("popup", rt::Json{{"window", name}, {"open", true}});
}

rt::Routine PopUpExit::C_Close(rt::Ref<rt::FadeGroup> window, std::string name) {
  if (b_popUpBusy) co_return;
  rt::FlagGuard busy(*this, b_popUpBusy);
  co_await rt::Fade(kWindowFade, [window](float t) {
    if (rt::FadeGroup* w = window.get()) w->alpha = 1 - t;
  });
  if (rt::FadeGroup* w = window.get()) {
    w->interactable = false;
    w->object().SetActive(false);
  }
  b_open = false;
  busy.Release();
  rt::Report("popup", rt::Json{{"window", name}, {"open", false}});
}

void PopUpExit::OpenPopWindow() { rt::StartRoutine(*this, C_Open(popUpWindowExit, "exit")); }
void PopUpExit::OnClickCancel() { rt::StartRoutine(*this, C_Close(popUpWindowExit, "exit")); }
void PopUpExit::OpenPopTitleWindow() { rt::StartRoutine(*this, C_Open(popUpWindowTitle, "title")); }
void PopUpExit::OnClickTitleCancel() { rt::StartRoutine(*this, C_Close(popUpWindowTitle, "title")); }

// Leaving is closing the app: the managers save as they do when the player quits.
void PopUpExit::OnClickOkay() { rt::E().NotifyQuit(); }

void PopUpExit::OnClickTitleOkay() {
  if (!InGameScene()) return;
  DataManager& data = DataManager::GetInstance();
  data.SaveAlbumData();
  data.SaveSettingData();
  data.SavePlayerData();
  data.SaveEventData();
  // The resume snapshot stays as last saved: the game comes back to the last saved point.
  if (const DayManager* calendar = DayManager::FindInstance()) rt::PlayerPrefs().SetInt("Day", calendar->day);
  rt::E().LoadScene(rt::kSceneTitle);
}

void PopUpExit::CloseAllNow() {
  rt::StopAllRoutines(*this);
  for (const auto& window : {popUpWindowExit, popUpWindowTitle})
    if (rt::FadeGroup* w = window.get()) {
      w->alpha = 0;
      w->interactable = false;
      w->object().SetActive(false);
    }
  b_open = false;
  b_popUpBusy = false;
}
