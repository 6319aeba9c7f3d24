/*
 * Links the reroll video to the gacha: Start registers this object with the SDK, PlayRewardedAds
 * asks for the video, and the outcome arrives later in OnAdsFinish, which ends in a reroll or a
 * refusal. Until Start has set listening_, IsLoaded and PlayRewardedAds both answer false, so an
 * instance that dropped out as a duplicate shows no video.
 */
#include "state/reroll_ad_manager.h"

#include "choices/gatcha_manager.h"
#include "runtime/log.h"
#include "runtime/transcript.h"
#include "script/setting_panel_manager.h"

namespace {

void ReportOutcome(const char* outcome) { rt::Report("ad", rt::Json{{"slot", "reroll"}, {"outcome", outcome}}); }

rt::AudioSource* Music() {
  SettingPanelManager* settings = SettingPanelManager::FindInstance();
  return settings ? settings->bgmSpeaker.get() : nullptr;
}

}  // namespace

void RerollAdManager::Awake() {
  for (const auto& o : rt::E().persistentScene().root().children()) {
    const auto* other = o->Get<RerollAdManager>();
    if (other && other != this && !o->pendingDestroy()) {
      // Start checks this flag, so the rejected instance does not register itself should Start
      // still run before the destruction takes effect.
      duplicate_ = true;
      rt::Destroy(object());
      return;
    }
  }
  rt::E().DontDestroyOnLoad(object());
}

void RerollAdManager::Start() {
  if (duplicate_) return;
  rt::RerollAds& sdk = rt::SimulatedAds::Instance().reroll();
  // Registered before Initialize, so the listener is already in place when the SDK begins to
  // report.
  sdk.AddListener(this);
  listening_ = true;
  sdk.Initialize(playstoreID, false);
}

void RerollAdManager::OnDestroy() {
  // Only an instance that registered takes itself off the list; left on it, the SDK would hold a
  // pointer to a destroyed object.
  if (listening_) rt::SimulatedAds::Instance().reroll().RemoveListener(this);
  listening_ = false;
}

bool RerollAdManager::IsLoaded() const { return listening_ && rt::SimulatedAds::Instance().reroll().IsReady(); }

bool RerollAdManager::PlayRewardedAds() {
  rt::RerollAds& sdk = rt::SimulatedAds::Instance().reroll();
  if (!listening_ || !sdk.IsReady(rewardedAds)) {
    rt::Debug("가챠 룰렛 광고가 아직 준비되지 않았습니다.");
    return false;
  }
  rt::Debug("Show Video");
  sdk.Show(rewardedAds);
  return true;
}

void RerollAdManager::PlayMusic() {
  if (rt::AudioSource* music = Music()) music->Play();
}

void RerollAdManager::OnAdsReady(const std::string& placement) {
  if (placement == rewardedAds) rt::Debug("가챠 룰렛 광고가 로드 되었습니다.");
}

void RerollAdManager::OnAdsError(const std::string&) {}

void RerollAdManager::OnAdsStart(const std::string&) {
  ReportOutcome("started");
  if (rt::AudioSource* music = Music()) music->Pause();
}

void RerollAdManager::OnAdsFinish(const std::string& placement, rt::ShowResult result) {
  if (placement != rewardedAds) return;
  // The music starts again from its beginning, not from the pause.
  GatchaManager* gatcha = GatchaManager::FindInstance();
  // Failed and Skipped both restart the music and tell the gacha the reroll is refused; Finished
  // alone starts C_OnClickReRoll, as a routine of the gacha rather than of this manager.
  switch (result) {
    case rt::ShowResult::Failed:
      rt::Debug("실패");
      ReportOutcome("failed");
      PlayMusic();
      if (gatcha) gatcha->RerollRefused();
      break;
    case rt::ShowResult::Skipped:
      rt::Debug("스킵");
      ReportOutcome("skipped");
      PlayMusic();
      if (gatcha) gatcha->RerollRefused();
      break;
    case rt::ShowResult::Finished:
      rt::Debug("성공");
      ReportOutcome("finished");
      PlayMusic();
      if (gatcha) rt::StartRoutine(*gatcha, gatcha->C_OnClickReRoll());
      else rt::Debug("다시 뽑을 가챠가 없습니다");
      break;
  }
}
