// The two rewarded-video SDK shapes the game is written against, and a simulated provider of
// both. The desktop has no ad network, so the outcome of every video is a setting: a test or
// the command line chooses whether ads load and whether a shown video pays, is skipped or fails.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/object.h"

namespace rt {

enum class AdOutcome { Reward, Skip, FailToShow, NoFill };
bool ParseAdOutcome(const std::string& s, AdOutcome& out);

// First SDK: one ad object per unit identifier.
class RewardedAd {
 public:
  explicit RewardedAd(std::string unitId);
  ~RewardedAd();
  const std::string& unitId() const { return unitId_; }

  void LoadAd();
  bool IsLoaded() const { return loaded_; }
  void Show();

  std::function<void()> OnAdOpening;
  std::function<void()> OnAdFailedToShow;
  std::function<void()> OnUserEarnedReward;
  std::function<void()> OnAdClosed;

 private:
  friend class SimulatedAds;
  std::string unitId_;
  bool loading_ = false;
  bool loaded_ = false;
  int framesToLoad_ = 0;
  bool showing_ = false;
  int showStep_ = 0;
};

// Second SDK: a global listener, initialisation, readiness per placement and show.
enum class ShowResult { Failed, Skipped, Finished };

class RerollAdListener {
 public:
  virtual ~RerollAdListener() = default;
  virtual void OnAdsReady(const std::string& placement) = 0;
  virtual void OnAdsError(const std::string& message) = 0;
  virtual void OnAdsStart(const std::string& placement) = 0;
  virtual void OnAdsFinish(const std::string& placement, ShowResult result) = 0;
};

class RerollAds {
 public:
  void AddListener(RerollAdListener* l);
  void RemoveListener(RerollAdListener* l);
  void Initialize(const std::string& gameId, bool testMode);
  bool IsReady() const;
  bool IsReady(const std::string& placement) const;
  void Show(const std::string& placement);

 private:
  friend class SimulatedAds;
  std::vector<RerollAdListener*> listeners_;
  bool initialized_ = false;
  int framesToReady_ = 0;
  bool ready_ = false;
  std::string showing_;
  int showStep_ = 0;
};

class AdFace;

// Drives both SDKs on the game thread, one step per frame, as the real ones post their
// notifications back to the game thread.
//
// With a face (the window), a video that can be shown is a full-screen stand-in card in the
// persistent scene: a countdown, then the reward; closing it before the end is a skip. Without
// one (headless, tests), `outcome` alone decides what a shown video does.
class SimulatedAds {
 public:
  static SimulatedAds& Instance();
  SimulatedAds();
  ~SimulatedAds();
  AdOutcome outcome = AdOutcome::Reward;
  int loadFrames = 30;  // half a second at 60 frames a second
  bool showFace = false;
  // How long the stand-in video runs before it pays.
  double videoSeconds = 5;

  // The stand-in card on screen, or null.
  Object* face() const;
  // Asks the card to close, as its close button does.
  void CloseFace();

  RerollAds& reroll() { return reroll_; }
  void Tick();
  void Reset();

 private:
  friend class RewardedAd;
  void TickRewarded(RewardedAd& ad, bool fills);
  void TickReroll();
  std::vector<RewardedAd*> ads_;
  std::vector<RewardedAd*> ticking_;  // Tick's copy, kept to allocate once
  RerollAds reroll_;
  std::unique_ptr<AdFace> face_;
};

}  // namespace rt
