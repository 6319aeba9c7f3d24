#include "state/rewarded_ad_manager.h"

#include <utility>

#include "choices/choice_manager.h"
#include "runtime/log.h"
#include "runtime/transcript.h"
#include "script/dialogue_manager.h"
#include "script/setting_panel_manager.h"

void RewardedAdManager::Awake() {
  for (const auto& o : rt::E().persistentScene().root().children()) {
    const auto* other = o->Get<RewardedAdManager>();
    if (other && other != this && !o->pendingDestroy()) {
      duplicate_ = true;
      rt::Destroy(object());
      return;
    }
  }
  rt::E().DontDestroyOnLoad(object());
}

void RewardedAdManager::Start() {
  if (duplicate_) return;
  CreateAndLoadRewardedAd();
}

void RewardedAdManager::CreateAndLoadRewardedAd() {
  rewardedAd = std::make_unique<rt::RewardedAd>(appID);
  rewardedAd->OnAdOpening = [this] { HandleRewardedAdOpening(); };
  rewardedAd->OnAdFailedToShow = [this] { HandleRewardedAdFailedToShow(); };
  rewardedAd->OnUserEarnedReward = [this] { HandleUserEarnedReward(); };
  rewardedAd->OnAdClosed = [this] { HandleRewardedAdClosed(); };
  rewardedAd->LoadAd();
}

bool RewardedAdManager::ShowChoiceAd(rt::FlagGuard press) {
  if (!ChoiceAdLoaded()) return false;
  choicePress_ = std::move(press);
  rewardedAd->Show();
  return true;
}

void RewardedAdManager::PauseMusic() {
  if (SettingPanelManager* settings = SettingPanelManager::FindInstance())
    if (rt::AudioSource* music = settings->bgmSpeaker.get()) music->Pause();
}

void RewardedAdManager::ResumeMusic() {
  if (SettingPanelManager* settings = SettingPanelManager::FindInstance())
    if (rt::AudioSource* music = settings->bgmSpeaker.get()) music->UnPause();
}

void RewardedAdManager::ReportOutcome(const char* slot, const char* outcome) {
  rt::Report("ad", rt::Json{{"slot", slot}, {"outcome", outcome}});
}

void RewardedAdManager::HandleRewardedAdOpening() {
  rt::Debug("HandleRewardedAdOpening event received");
  ReportOutcome("choice", "opening");
  PauseMusic();
}

void RewardedAdManager::HandleRewardedAdFailedToShow() {
  ReportOutcome("choice", "failed");
  ResumeMusic();
  choicePress_.Release();
}

void RewardedAdManager::HandleUserEarnedReward() {
  b_complete = true;
  ReportOutcome("choice", "reward");
  ChoiceManager* panel = ChoiceManager::FindInstance();
  // Emptied before anything starts, so a second reward notification starts nothing.
  const std::string next = panel ? std::exchange(panel->adsNextScenario, std::string()) : std::string();
  if (panel) panel->CloseChoicePanel();
  ResumeMusic();
  if (next.empty()) {
    rt::Debug("광고 보상을 받았지만 이어서 시작할 시나리오가 없습니다");
    return;
  }
  if (DialogueManager* story = DialogueManager::FindInstance()) rt::StartRoutine(*story, story->C_GetDialogue(next));
}

void RewardedAdManager::HandleRewardedAdClosed() {
  ReportOutcome("choice", "closed");
  ResumeMusic();
  choicePress_.Release();
  CreateAndLoadRewardedAd();
}
