// The stand-in face of a rewarded video on the desktop: a full-screen card in the persistent
// scene, clearly labelled as a test ad, with a countdown to the reward and a close button.
// Closing it before the countdown ends is a skip. It calls no network and shows no real ad.
#pragma once

#include "runtime/components.h"
#include "runtime/object.h"

namespace rt {

class AdFace {
 public:
  // `owner` is the ad (or the second SDK) that shows the card.
  AdFace(const void* owner, double seconds);
  ~AdFace();
  AdFace(const AdFace&) = delete;
  AdFace& operator=(const AdFace&) = delete;

  const void* const owner;
  // Set by the close button; the ad glue reads it on its next step.
  bool closeRequested = false;

  // Moves the countdown on by `dt`; true once, on the step the video has been watched to its end.
  bool Advance(double dt);
  bool watched() const { return remaining_ <= 0; }
  Object* root() const { return root_.get(); }
  // The close button of the card.
  Button* closeButton() const { return close_.get(); }
  // Takes the card off the screen; safe to call twice, and after the scene has gone.
  void Close();

 private:
  void Show() const;
  ObjectRef root_;
  Ref<Text> countdown_;
  Ref<Text> closeCaption_;
  Ref<Button> close_;
  ObjectRef bar_;
  double seconds_;
  double remaining_;
  bool paid_ = false;
};

}  // namespace rt
