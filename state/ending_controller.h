// The ending credits: the music stops, a black curtain rises over the game screen, the credits
// clip plays on a surface (a skip button shows once the player has seen an ending), and then the
// run is wiped and the title shown, or after a true ending the heroine's epilogue begins.
#pragma once

#include <string>

#include "runtime/components.h"
#include "runtime/engine.h"
#include "runtime/video.h"

class EndingController : public rt::Behaviour {
 public:
  static EndingController& GetInstance() { return rt::GetInstance<EndingController>("EndingController"); }
  static EndingController* FindInstance() { return rt::FindInstance<EndingController>(); }
  // The credits clip the layout plays; the writers' linter checks that it exists.
  static constexpr const char* kCreditsClip = "Assets/Video/EndingCredit.mp4";

  // Set by the scene layout.
  rt::Ref<rt::FadeGroup> rectBox;
  rt::Ref<rt::Image> screen;  // carries a FadeGroup too
  rt::Ref<rt::VideoPlayer> videoPlayer;
  rt::ObjectRef skipBtn;

  bool b_skip = false;

  void PlayEndingCredit();
  rt::Routine C_PlayEndingCredit();
  void OnClickSkipBtn() { b_skip = true; }

  // The epilogue of a true ending's heroine ("지유" -> "JY_True"), or "" when there is none.
  static std::string EpilogueOf(const std::string& trueEnding);
};
