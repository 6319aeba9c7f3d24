/*
 * Fills an ad-backed choice button from its buttonInfo and, on a press, hands the panel's press
 * guard to the ad code.
 */
#include "choices/on_click_ads_choice_button.h"

#include "choices/choice_manager.h"
#include "runtime/log.h"
#include "state/rewarded_ad_manager.h"

void OnClickAdsChoiceButton::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  rt::Object& o = object();
  if (rt::Object* c = o.child(0)) rewardText = c->Get<rt::Text>();
  if (rt::Object* c = o.child(1)) choiceText = c->Get<rt::Text>();
  nextScenario = buttonInfo.광고_다음시나리오;
  if (rt::Text* t = rewardText.get()) t->text = buttonInfo.광고_보상;
  if (rt::Text* t = choiceText.get()) t->text = buttonInfo.선택지;
}

void OnClickAdsChoiceButton::Click() {
  ChoiceManager* panel = ChoiceManager::FindInstance();
  if (!panel) return;
  // Released when this press ends, unless the ad glue takes it over for the video.
  rt::FlagGuard press = panel->TakePress();
  // The guard is not held when another press already has the panel, so one choice at most is in
  // progress.
  if (!press.held()) return;
  RewardedAdManager* ads = RewardedAdManager::FindInstance();
  if (!ads || !ads->ChoiceAdLoaded()) {
    rt::Debug("로딩이 안되었습니다.");
    return;
  }
  rt::Debug("로딩이 되었습니다");
  // Set before the ad starts, so the panel already names this button's scenario during the video.
  panel->adsNextScenario = buttonInfo.광고_다음시나리오;
  ads->ShowChoiceAd(std::move(press));
  if (auto* b = object().Get<rt::Button>()) b->interactable = false;
}
