// The glue around the rewarded-video ads of the first SDK: it keeps the ads loaded, pauses and
// resumes the music around a video, and turns each outcome into the game's reaction. One
// instance survives scene changes; a second one, made by a later scene, removes itself.
//
// The choice slot pays for ad-backed choices: the press of the choice panel that showed the
// video is held here until the video has ended, so the panel's other buttons stay locked while
// it plays and are free again however it ends. The part-time slot pays for the job board's
// second announcement and holds the board's press the same way.
#pragma once

#include <memory>
#include <string>

#include "runtime/ads.h"
#include "runtime/components.h"
#include "runtime/engine.h"
#include "runtime/guard.h"

class RewardedAdManager : public rt::Behaviour {
 public:
  static RewardedAdManager& GetInstance() { return rt::GetInstance<RewardedAdManager>("RewardedAdManager"); }
  // Find-only: null when no scene has one; for queries, which must never create.
  static RewardedAdManager* FindInstance() { return rt::FindInstance<RewardedAdManager>(); }

  // The account's ad unit identifier, used by every slot; set by the scene layout.
  std::string appID;
  // The choice slot.
  std::unique_ptr<rt::RewardedAd> rewardedAd;
  // The part-time slot.
  std::unique_ptr<rt::RewardedAd> partTimeAd;
  // The reward of the current video was earned.
  bool b_complete = false;

  void Awake() override;
  void Start() override;

  // A new choice-slot ad for appID with the four handlers attached, loading.
  void CreateAndLoadRewardedAd();
  // The same for the part-time slot.
  void CreateAndLoadRewardedAd2();

  bool ChoiceAdLoaded() const { return rewardedAd && rewardedAd->IsLoaded(); }
  // Shows the choice ad and holds `press` (the choice panel's) until the video fails or
  // closes; false, releasing it, when no ad is loaded.
  bool ShowChoiceAd(rt::FlagGuard press);

  bool PartTimeAdLoaded() const { return partTimeAd && partTimeAd->IsLoaded(); }
  // Shows the part-time ad and holds `press` (the board's) until the video fails or closes;
  // false, releasing it, when no ad is loaded.
  bool ShowPartTimeAd(rt::FlagGuard press);

  // The choice slot's outcomes.
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow();
  void HandleUserEarnedReward();
  void HandleRewardedAdClosed();
  // The part-time slot's outcomes.
  void HandleRewardedAdOpening2();
  void HandleRewardedAdFailedToShow2();
  void HandleUserEarnedReward2();
  void HandleRewardedAdClosed2();

 private:
  static void PauseMusic();
  static void ResumeMusic();
  static void ReportOutcome(const char* slot, const char* outcome);

  rt::FlagGuard choicePress_;
  rt::FlagGuard partTimePress_;
  bool duplicate_ = false;
};
