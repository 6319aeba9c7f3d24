/*
 * Builds a full-screen card in the persistent scene and counts a video's seconds down on it. The
 * constructor makes the object tree and keeps references to the parts that change; Advance moves
 * the clock, has Show redraw those parts, and its one true result is the moment to pay. The close
 * button only raises a flag through SimulatedAds, whose later step takes the card down. Without a
 * current engine nothing is built, yet the countdown still runs.
 */
#include "runtime/ad_face.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/ads.h"
#include "runtime/engine.h"

namespace rt {

namespace {

constexpr float kCardW = 1100, kCardH = 640, kBarW = 900;
const Color kInk{0.97f, 0.97f, 0.99f, 1};
const Color kCard{0.10f, 0.12f, 0.20f, 1};
const Color kTestStripe{1.0f, 0.78f, 0.18f, 1};

Object& Panel(Object& parent, const char* name, Vec3 pos, Vec2 size, Color color) {
  Object& o = parent.AddChild(name);
  o.position = pos;
  o.size = size;
  o.Add<Image>().color = color;
  return o;
}

Text& Caption(Object& parent, const char* name, const std::string& text, int size, Vec3 pos, Vec2 box, Color color,
            bool bold) {
  Object& o = parent.AddChild(name);
  o.position = pos;
  o.size = box;
  auto& t = o.Add<Text>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.bold = bold;
  t.alignment = TextAnchor::MiddleCenter;
  return t;
}

}  // namespace

// A negative length counts as 0: the video is then watched from the start and the first Advance
// pays.
AdFace::AdFace(const void* owner_, double seconds) : owner(owner_), seconds_(std::max(0.0, seconds)), remaining_(seconds_) {
  if (!Engine::HasCurrent()) return;
  Object& root = E().persistentScene().root().AddChild("TestAdOverlay");
  root.size = {kCanvasWidth, kCanvasHeight};
  // The whole screen takes the taps: nothing of the game under the video can be pressed.
  auto& backdrop = root.Add<Image>();
  backdrop.color = {0, 0, 0, 0.92f};
  backdrop.raycastTarget = true;

  Object& card = Panel(root, "TestAdCard", {0, 0, 0}, {kCardW, kCardH}, kCard);
  Panel(card, "TestAdStripe", {0, kCardH / 2 - 40, 0}, {kCardW, 80}, kTestStripe);
  Caption(card, "TestAdLabel", "테스트 광고", 48, {0, kCardH / 2 - 40, 0}, {kCardW, 80}, {0.10f, 0.10f, 0.12f, 1}, true);
  Caption(card, "TestAdNote", "실제 광고가 아닌 개발용 대체 화면입니다", 32, {0, 150, 0}, {kCardW - 80, 60},
        {0.72f, 0.75f, 0.86f, 1}, false);
  Caption(card, "TestAdPlay", "▶", 120, {0, 30, 0}, {200, 160}, kInk, true);
  countdown_ = &Caption(card, "TestAdCountdown", "", 40, {0, -90, 0}, {kCardW - 80, 60}, kInk, true);
  Panel(card, "TestAdTrack", {0, -150, 0}, {kBarW, 16}, {0.25f, 0.27f, 0.38f, 1});
  bar_ = Panel(card, "TestAdBar", {-kBarW / 2, -150, 0}, {0, 16}, kTestStripe).ref();

  Object& close = Panel(card, "TestAdClose", {0, -245, 0}, {520, 100}, {0.95f, 0.52f, 0.66f, 1});
  auto& button = close.Add<Button>();
  // The click leaves the card standing, so the button is not destroyed inside its own handler.
  button.AddListener([] { SimulatedAds::Instance().CloseFace(); });
  close_ = &button;
  closeCaption_ = &Caption(close, "Caption", "", 34, {0, 0, 0}, {520, 100}, kInk, true);
  root_ = root.ref();
  Show();
}

AdFace::~AdFace() { Close(); }

bool AdFace::Advance(double dt) {
  if (remaining_ > 0) remaining_ = std::max(0.0, remaining_ - dt);
  Show();
  if (watched() && !paid_) {
    paid_ = true;
    return true;
  }
  return false;
}

// The parts can go with their scene, so each reference is tested. Seconds are rounded up: 4.2 left
// reads 5, and 0 is not shown before the end.
void AdFace::Show() const {
  if (Text* t = countdown_.get())
    t->text = watched() ? std::string("보상이 지급되었습니다")
                        : "보상까지 " + std::to_string(static_cast<int>(std::ceil(remaining_))) + "초";
  if (Text* t = closeCaption_.get()) t->text = watched() ? "닫기" : "건너뛰기 (보상 없음)";
  // The player of a window run closes the card only once it has paid.
  if (Button* b = close_.get()) b->SetAutoplayRole(watched() ? "ad-close" : "");
  if (Object* b = bar_.get()) {
    const float done = seconds_ > 0 ? static_cast<float>(1 - remaining_ / seconds_) : 1.0f;
    // The position is the bar's centre, so it moves by half the width to hold the left edge at
    // -450. With 2 of 5 seconds left, done is 0.6, the width 540 and x -180.
    b->size.x = kBarW * done;
    b->position.x = -kBarW / 2 + b->size.x / 2;
  }
}

void AdFace::Close() {
  // Clearing the reference first makes a second call find nothing to destroy.
  Object* root = root_.get();
  root_ = {};
  if (root && Engine::HasCurrent() && !root->pendingDestroy()) Destroy(*root);
}

}  // namespace rt
