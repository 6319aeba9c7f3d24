/*
 * Plays both ad SDKs as counters that Tick moves on once per call. RewardedAd objects enter
 * themselves in a list on construction, while the second SDK is a single member with listeners.
 * LoadAd, Initialize and Show only set flags and counts; Tick later turns these into loaded ads
 * and notifications. A shown video follows `outcome`, or the AdFace card when a face is wanted and
 * an engine exists. Both SDKs share the one card slot, and the card's owner pointer tells whose
 * video it is.
 */
#include "runtime/ads.h"

#include <algorithm>

#include "runtime/ad_face.h"
#include "runtime/clock.h"
#include "runtime/engine.h"

namespace rt {

// On an unknown word `out` keeps its value.
bool ParseAdOutcome(const std::string& s, AdOutcome& out) {
  if (s == "reward") out = AdOutcome::Reward;
  else if (s == "skip") out = AdOutcome::Skip;
  else if (s == "fail") out = AdOutcome::FailToShow;
  else if (s == "none") out = AdOutcome::NoFill;
  else return false;
  return true;
}

// Defined here because the header only declares AdFace, and destroying the unique_ptr needs the
// full type.
SimulatedAds::SimulatedAds() = default;
SimulatedAds::~SimulatedAds() = default;

SimulatedAds& SimulatedAds::Instance() {
  static SimulatedAds s;
  return s;
}

RewardedAd::RewardedAd(std::string unitId) : unitId_(std::move(unitId)) {
  // The list holds plain pointers without owning them, so the destructor must take the ad out
  // again.
  SimulatedAds::Instance().ads_.push_back(this);
}

RewardedAd::~RewardedAd() {
  auto& v = SimulatedAds::Instance().ads_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void RewardedAd::LoadAd() {
  // A repeated call does not restart a countdown already under way.
  if (loaded_ || loading_) return;
  loading_ = true;
  framesToLoad_ = SimulatedAds::Instance().loadFrames;
}

void RewardedAd::Show() {
  if (!loaded_ || showing_) return;
  showing_ = true;
  showStep_ = 0;
}

void RerollAds::AddListener(RerollAdListener* l) {
  if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}
void RerollAds::RemoveListener(RerollAdListener* l) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}
void RerollAds::Initialize(const std::string&, bool) {
  initialized_ = true;
  // Calling this again withdraws readiness and starts the load count afresh.
  ready_ = false;
  framesToReady_ = SimulatedAds::Instance().loadFrames;
}
bool RerollAds::IsReady() const { return ready_; }
bool RerollAds::IsReady(const std::string& placement) const { return ready_ && placement == "rewardedVideo"; }
void RerollAds::Show(const std::string& placement) {
  if (!IsReady(placement) || !showing_.empty()) return;
  showing_ = placement;
  showStep_ = 0;
  // The video is used up; readiness returns only after a new load count, which starts when this
  // showing finishes.
  ready_ = false;
}

void SimulatedAds::Reset() {
  outcome = AdOutcome::Reward;
  loadFrames = 30;
  showFace = false;
  videoSeconds = 5;
  // Listeners and initialisation go with the old object, so both must be set up again. Registered
  // RewardedAd objects keep their state.
  reroll_ = RerollAds();
  if (face_) face_->Close();
  face_.reset();
}

Object* SimulatedAds::face() const { return face_ ? face_->root() : nullptr; }

void SimulatedAds::CloseFace() {
  if (face_) face_->closeRequested = true;
}

namespace {
void Fire(const std::function<void()>& fn) {
  if (fn) {
    // The handler may replace the ad object that holds it.
    auto copy = fn;
    copy();
  }
}
}  // namespace

void SimulatedAds::Tick() {
  const bool fills = outcome != AdOutcome::NoFill;
  // A notification handler may destroy or create ad objects; walk a copy and re-check.
  ticking_.assign(ads_.begin(), ads_.end());
  for (std::size_t i = 0; i < ticking_.size(); ++i) {
    RewardedAd* ad = ticking_[i];
    if (std::find(ads_.begin(), ads_.end(), ad) == ads_.end()) continue;
    // With no fill the count stands still and resumes once the outcome changes. A count of 30
    // loads the ad on the 30th filled step.
    if (ad->loading_ && fills && --ad->framesToLoad_ <= 0) {
      ad->loading_ = false;
      ad->loaded_ = true;
    }
    if (ad->showing_) TickRewarded(*ad, fills);
  }
  // A card whose ad object was replaced meanwhile has nobody left to close it.
  if (face_ && face_->owner != &reroll_ &&
      std::find(ads_.begin(), ads_.end(), static_cast<const RewardedAd*>(face_->owner)) == ads_.end())
    face_.reset();
  auto& r = reroll_;
  if (r.initialized_ && !r.ready_ && r.showing_.empty() && fills && r.framesToReady_ > 0 && --r.framesToReady_ == 0) {
    // Set before the listeners hear of it, so a handler can call Show at once; its video then
    // starts in this same Tick.
    r.ready_ = true;
    for (auto* l : std::vector<RerollAdListener*>(r.listeners_)) l->OnAdsReady("rewardedVideo");
  }
  if (!r.showing_.empty()) TickReroll();
}

void SimulatedAds::TickRewarded(RewardedAd& ad, bool) {
  if (outcome == AdOutcome::FailToShow) {
    // The flags are cleared before the handler runs, so it can call LoadAd for the next video;
    // LoadAd does nothing while loaded_ is set.
    ad.showing_ = false;
    ad.loaded_ = false;
    Fire(ad.OnAdFailedToShow);
    return;
  }
  // One notification per frame, as a video takes time to open and to close.
  const int step = ad.showStep_++;
  if (showFace && Engine::HasCurrent()) {
    if (step == 0) {
      face_ = std::make_unique<AdFace>(&ad, videoSeconds);
      Fire(ad.OnAdOpening);
      return;
    }
    if (!face_ || face_->owner != &ad) {
      // The card went with its scene; the video counts as closed early.
      ad.showing_ = false;
      ad.loaded_ = false;
      Fire(ad.OnAdClosed);
      return;
    }
    if (face_->Advance(Clock::Instance().deltaTime())) Fire(ad.OnUserEarnedReward);
    if (face_ && face_->owner == &ad && face_->closeRequested) {
      face_->Close();
      face_.reset();
      ad.showing_ = false;
      ad.loaded_ = false;
      Fire(ad.OnAdClosed);
    }
    return;
  }
  // Reward gives opening, reward and closed on steps 0, 1 and 2; a skip gives opening and closed
  // on steps 0 and 1.
  if (step == 0) {
    Fire(ad.OnAdOpening);
  } else if (step == 1 && outcome == AdOutcome::Reward) {
    Fire(ad.OnUserEarnedReward);
  } else if (step >= 1) {
    ad.showing_ = false;
    ad.loaded_ = false;
    Fire(ad.OnAdClosed);
  }
}

void SimulatedAds::TickReroll() {
  auto& r = reroll_;
  // A copy, because finish clears showing_ before it passes the name to the listeners.
  const std::string placement = r.showing_;
  const int step = r.showStep_++;
  auto listeners = r.listeners_;
  auto finish = [&](ShowResult result) {
    r.showing_.clear();
    r.framesToReady_ = loadFrames;  // the next video loads again
    for (auto* l : listeners) l->OnAdsFinish(placement, result);
  };
  const bool faced = showFace && Engine::HasCurrent() && outcome != AdOutcome::FailToShow;
  if (step == 0) {
    if (faced) face_ = std::make_unique<AdFace>(&r, videoSeconds);
    for (auto* l : listeners) l->OnAdsStart(placement);
    return;
  }
  if (faced) {
    if (!face_ || face_->owner != &r) {
      finish(ShowResult::Skipped);
      return;
    }
    // The result is dropped: this SDK reports the reward through OnAdsFinish, after the card is
    // closed.
    face_->Advance(Clock::Instance().deltaTime());
    if (!face_->closeRequested) return;
    // Read before the card is destroyed, as it decides between Finished and Skipped.
    const bool watched = face_->watched();
    face_->Close();
    face_.reset();
    finish(watched ? ShowResult::Finished : ShowResult::Skipped);
    return;
  }
  finish(outcome == AdOutcome::Reward ? ShowResult::Finished
         : outcome == AdOutcome::Skip ? ShowResult::Skipped
                                      : ShowResult::Failed);
}

}  // namespace rt
