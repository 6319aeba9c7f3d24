/*
 * Runs the credits as one coroutine and then decides where the player goes next. Control passes
 * from the music stop to the curtain, the clip, a waiting loop that the skip button can end
 * through b_skip, and the clearing of stage and surface. The saved "TrueEnding" picks the exit: a
 * name EpilogueOf knows starts that dialogue, anything else wipes the run. Scene objects are
 * looked up again through their references after a wait, and a missing one is passed over.
 */
#include "state/ending_controller.h"

#include "runtime/log.h"
#include "runtime/transcript.h"
#include "script/dialogue_manager.h"
#include "stage/sound_manager.h"
#include "stage/sprite_manager.h"
#include "state/data_manager.h"

namespace {
constexpr double kPauseAfterMusic = 2;
constexpr double kCurtainRise = 2;
constexpr double kAfterClip = 2;
constexpr double kSurfaceFade = 2;
constexpr double kCurtainFall = 1;

void Show(const rt::ObjectRef& o, bool on) {
  if (rt::Object* x = o.get()) x->SetActive(on);
}
}  // namespace

// Any other value, such as the "null" of a finale without a true ending or the default "Null",
// gives an empty string, which sends the credits to the title.
std::string EndingController::EpilogueOf(const std::string& trueEnding) {
  if (trueEnding == "지유") return "JY_True";
  if (trueEnding == "루리") return "RL_True";
  if (trueEnding == "한나") return "HN_True";
  return "";
}

void EndingController::PlayEndingCredit() { rt::StartRoutine(*this, C_PlayEndingCredit()); }

rt::Routine EndingController::C_PlayEndingCredit() {
  SoundManager::GetInstance().StopBgm();
  co_await rt::Seconds(kPauseAfterMusic);

  rt::Ref<rt::FadeGroup> curtain = rectBox;
  if (rt::FadeGroup* c = curtain.get()) {
    c->object().SetActive(true);
    c->alpha = 0;
  }
  co_await rt::Fade(kCurtainRise, [curtain](float t) {
    if (rt::FadeGroup* c = curtain.get()) c->alpha = t;
  });

  rt::Ref<rt::Image> surface = screen;
  // The group is fetched anew at each call, because the surface may be gone by a later frame of
  // the fade.
  auto surfaceGroup = [surface]() -> rt::FadeGroup* {
    rt::Image* s = surface.get();
    return s ? s->object().Get<rt::FadeGroup>() : nullptr;
  };
  if (rt::Image* s = surface.get()) {
    s->object().SetActive(true);
    s->object().size = {rt::kCanvasWidth, rt::kCanvasHeight};
  }
  if (rt::FadeGroup* g = surfaceGroup()) g->alpha = 1;

  double clipLength = 0;
  rt::Ref<rt::VideoPlayer> video = videoPlayer;
  if (rt::VideoPlayer* v = video.get()) {
    v->target = surface;
    v->Prepare();
    // Waiting for isPrepared alone would hang on a clip that cannot play, so a vanished player or
    // one that cannot play ends the wait too.
    co_await rt::WaitUntil([video] {
      rt::VideoPlayer* p = video.get();
      return !p || p->isPrepared() || !p->canPlay();
    });
  }
  if (rt::VideoPlayer* v = video.get(); v && v->isPrepared()) {
    v->Play();
    clipLength = v->length();
    if (rt::Image* s = surface.get()) s->color = rt::Color::White();
  } else {
    // Nothing to watch: the sequence goes on as if the clip had ended.
    rt::Debug("엔딩 크레딧 영상을 열 수 없어 영상이 끝난 것으로 보고 진행합니다");
  }

  const bool skippable = rt::PlayerPrefs().GetInt("Ending", 0) == 1;
  if (skippable) Show(skipBtn, true);
  double elapsed = 0;
  // Time is summed per frame: a 90 second clip ends the loop just after 92 seconds, and without a
  // clip clipLength stays 0 and the wait is about 2 seconds.
  while (elapsed <= clipLength + kAfterClip && !b_skip) {
    elapsed += rt::DeltaTime();
    co_await rt::NextFrame();
  }
  const bool skipped = b_skip;
  Show(skipBtn, false);

  SpriteManager& stage = SpriteManager::GetInstance();
  co_await rt::StartRoutine(stage, stage.C_RemoveBackground(0, false));
  if (DialogueManager* story = DialogueManager::FindInstance())
    if (rt::Text* t = story->dialogueText.get()) t->text.clear();
  if (rt::VideoPlayer* v = video.get()) v->Stop();
  co_await rt::Fade(kSurfaceFade, [surfaceGroup](float t) {
    if (rt::FadeGroup* g = surfaceGroup()) g->alpha = 1 - t;
  });
  if (rt::Image* s = surface.get()) s->object().SetActive(false);

  // "TrueEnding" survives a game over; only the finale day sets it, to "null" or a heroine.
  const std::string epilogue = EpilogueOf(rt::PlayerPrefs().GetString("TrueEnding", "Null"));
  auto report = [&](const std::string& next) {
    rt::Report("credits", rt::Json{{"skipButton", skippable}, {"skipped", skipped}, {"next", next}});
  };
  // The curtain stays up on this path; it falls only when an epilogue follows.
  if (epilogue.empty()) {
    report("title");
    DataManager::GetInstance().GameOverClearData();
    co_return;
  }
  co_await rt::Fade(kCurtainFall, [curtain](float t) {
    if (rt::FadeGroup* c = curtain.get()) c->alpha = 1 - t;
  });
  if (rt::FadeGroup* c = curtain.get()) c->object().SetActive(false);
  report(epilogue);
  DialogueManager::GetInstance().GetDialogue(epilogue);
}
