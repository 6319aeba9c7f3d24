// The glue around the second rewarded-video SDK, which pays for the gacha's one reroll: it
// keeps the SDK listening, pauses the music while a video plays and starts it again after, and
// starts the reroll only for a video watched to the end. One instance survives scene changes;
// a second one, made by a later scene, removes itself.
#pragma once

#include <string>

#include "runtime/ads.h"
#include "runtime/components.h"
#include "runtime/engine.h"

class RerollAdManager : public rt::Behaviour, public rt::RerollAdListener {
 public:
  static RerollAdManager& GetInstance() { return rt::GetInstance<RerollAdManager>("RerollAdManager"); }
  // Find-only: null when no scene has one; for queries, which must never create.
  static RerollAdManager* FindInstance() { return rt::FindInstance<RerollAdManager>(); }

  // The account's game identifier for the second SDK; set by the scene layout.
  std::string playstoreID;
  // The placement of the reroll video.
  std::string rewardedAds = "rewardedVideo";

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The SDK has an ad ready (any placement).
  bool IsLoaded() const;
  // Shows the reroll video when its placement is ready; false (with a log line) when not.
  bool PlayRewardedAds();

  void OnAdsReady(const std::string& placement) override;
  void OnAdsError(const std::string& message) override;
  void OnAdsStart(const std::string& placement) override;
  void OnAdsFinish(const std::string& placement, rt::ShowResult result) override;

 private:
  static void PlayMusic();
  bool duplicate_ = false;
  bool listening_ = false;
};
