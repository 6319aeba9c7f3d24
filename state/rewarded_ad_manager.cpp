/*
 * Runs two separate ad slots, each going from load to show and then to a failure or a close. The
 * show call stores the caller's press guard, and the failure or close handler releases it; a close
 * also loads the slot's next ad. The slots pay out at different moments: the choice slot starts
 * its scenario as soon as the reward arrives, while the part-time slot only notes the reward in
 * b_complete and acts on it at the close. Both slots set b_complete, but here only the part-time
 * close reads it.
 */
#include "state/rewarded_ad_manager.h"

#include <utility>

#include "choices/choice_manager.h"
#include "choices/part_time_job_choice_manager.h"
#include "runtime/log.h"
#include "runtime/transcript.h"
#include "script/dialogue_manager.h"
#include "script/setting_panel_manager.h"

void RewardedAdManager::Awake() {
  for (const auto& o : rt::E().persistentScene().root().children()) {
    const auto* other = o->Get<RewardedAdManager>();
    if (other && other != this && !o->pendingDestroy()) {
      // Makes Start return early, so the rejected instance loads no ads of its own.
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
  CreateAndLoadRewardedAd2();
}

void RewardedAdManager::CreateAndLoadRewardedAd() {
  rewardedAd = std::make_unique<rt::RewardedAd>(appID);
  // The handlers capture this; the manager owns the ad, so the ad does not outlive the object they
  // call.
  rewardedAd->OnAdOpening = [this] { HandleRewardedAdOpening(); };
  rewardedAd->OnAdFailedToShow = [this] { HandleRewardedAdFailedToShow(); };
  rewardedAd->OnUserEarnedReward = [this] { HandleUserEarnedReward(); };
  rewardedAd->OnAdClosed = [this] { HandleRewardedAdClosed(); };
  rewardedAd->LoadAd();
}

void RewardedAdManager::CreateAndLoadRewardedAd2() {
  partTimeAd = std::make_unique<rt::RewardedAd>(appID);
  partTimeAd->LoadAd();
  partTimeAd->OnAdOpening = [this] { HandleRewardedAdOpening2(); };
  partTimeAd->OnAdFailedToShow = [this] { HandleRewardedAdFailedToShow2(); };
  partTimeAd->OnUserEarnedReward = [this] { HandleUserEarnedReward2(); };
  partTimeAd->OnAdClosed = [this] { HandleRewardedAdClosed2(); };
}

bool RewardedAdManager::ShowPartTimeAd(rt::FlagGuard press) {
  if (!PartTimeAdLoaded()) return false;
  partTimePress_ = std::move(press);
  partTimeAd->Show();
  return true;
}

bool RewardedAdManager::ShowChoiceAd(rt::FlagGuard press) {
  if (!ChoiceAdLoaded()) return false;
  // Stored before Show, so a failure reported from within Show already finds the guard to release;
  // stored afterwards, it would keep the panel locked.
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

// Without a choice panel next stays empty, and the reward then ends with the music resumed and a
// log line. The scenario runs as a routine of the DialogueManager, not of this manager.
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

// Starts no scenario itself, so a video closed without a reward just frees the panel for another
// choice.
void RewardedAdManager::HandleRewardedAdClosed() {
  ReportOutcome("choice", "closed");
  ResumeMusic();
  choicePress_.Release();
  CreateAndLoadRewardedAd();
}

void RewardedAdManager::HandleRewardedAdOpening2() {
  // Clears a mark left by an earlier video of either slot, so this one must earn its own reward.
  b_complete = false;
  ReportOutcome("parttime", "opening");
  PauseMusic();
}

// The second announcement is made here too, although no reward was earned.
void RewardedAdManager::HandleRewardedAdFailedToShow2() {
  ReportOutcome("parttime", "failed");
  // The board's own announcement takes the press again; it must be free for it.
  partTimePress_.Release();
  if (PartTimeJobChoiceManager* board = PartTimeJobChoiceManager::FindInstance()) board->GenerateSecondAnnouncement();
}

void RewardedAdManager::HandleUserEarnedReward2() {
  rt::Debug("성공적으로 보상 제공");
  ReportOutcome("parttime", "reward");
  b_complete = true;
}

// Opening, reward, close leaves b_complete true and brings the second announcement; opening, close
// leaves it false and brings none. The press is released first because the announcement takes it
// again.
void RewardedAdManager::HandleRewardedAdClosed2() {
  ReportOutcome("parttime", "closed");
  partTimePress_.Release();
  ResumeMusic();
  CreateAndLoadRewardedAd2();
  if (b_complete)
    if (PartTimeJobChoiceManager* board = PartTimeJobChoiceManager::FindInstance()) board->GenerateSecondAnnouncement();
}
