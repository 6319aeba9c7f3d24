// The components of scene objects that game code and layouts use.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/assets_types.h"
#include "runtime/math.h"
#include "runtime/object.h"
#include "runtime/rich_text.h"
#include "runtime/weather_particles.h"

namespace rt {

// Picture element. Without a picture it draws a plain rectangle of its tint.
class Image : public CopyableComponent<Image> {
 public:
  Picture picture;
  Color color = Color::White();
  bool enabled = true;
  // Blocks the pointer like a button does, without being one (backdrops, covers).
  bool raycastTarget = false;
  // Keeps the picture's proportions inside the object's rectangle.
  bool preserveAspect = false;
  // A picture of the whole stage (a background, an event picture, a curtain): on a screen of
  // other proportions than the canvas it grows to cover the whole window, cropped, instead of
  // leaving bars. Everything else stays inside the canvas.
  bool fillsScreen = false;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Rich-text element: `<color=...>` and `<size=N>` tags, "\n" breaks, wrapping to its width.
class Text : public CopyableComponent<Text> {
 public:
  std::string text;
  int fontSize = 36;
  bool bold = false;
  Color color = Color::White();
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;
  bool wrap = true;
  bool enabled = true;

  // Width of the widest row when only "\n" breaks; height of the rows wrapped to the width.
  float PreferredWidth() const;
  float PreferredHeight() const;
  // The laid-out rows at the object's current width, cached until text, size or width change.
  const TextLayout& Layout() const { return *SharedLayout(); }
  // The same rows, shared: a change lays out anew and leaves these to whoever still holds them.
  std::shared_ptr<const TextLayout> SharedLayout() const;

 private:
  mutable std::shared_ptr<const TextLayout> cache_;
  mutable std::string cacheText_;
  mutable float cacheWidth_ = -1;
  mutable int cacheSize_ = -1;
  mutable bool cacheBold_ = false;
  mutable bool cacheWrap_ = true;
  mutable float cacheSpacing_ = -1;
};

// Fade group: alpha multiplies down the subtree; interactable gates the buttons inside it.
class FadeGroup : public CopyableComponent<FadeGroup> {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

class Button : public CopyableComponent<Button> {
 public:
  Button() { Enter(); }
  Button(const Button& other)
      : CopyableComponent<Button>(other), interactable(other.interactable), onClick(other.onClick),
        onPressWhileDisabled(other.onPressWhileDisabled), disabledLook(other.disabledLook),
        autoplayRole_(other.autoplayRole_) {
    Enter();
  }
  Button& operator=(const Button&) = delete;
  ~Button() override;

  // Every button that exists, templates' included, in no particular order. Game thread only.
  static const std::vector<Button*>& Existing();
  // Those with `role`, in no particular order: the headless player looks the roles it presses up
  // here each frame instead of walking the object tree. Game thread only.
  static const std::vector<Button*>& WithRole(const std::string& role);
  // The same list, made (empty) when no button had the role yet: it stays where it is for the
  // life of the program, so one who asks every frame may keep it.
  static const std::vector<Button*>& ListForRole(const std::string& role);

  bool interactable = true;
  std::vector<std::function<void()>> onClick;
  // Tells the headless player which buttons it may press by itself ("" = never).
  const std::string& autoplayRole() const { return autoplayRole_; }
  void SetAutoplayRole(std::string role);
  // Called when a finger presses the button while it is not interactable: a short hint of why.
  std::function<void()> onPressWhileDisabled;
  // Whether the draw list fades the button while it is not interactable; off where the layout
  // draws a locked look of its own. Pressed and hover looks show either way.
  bool disabledLook = true;

  void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
  void RemoveAllListeners() { onClick.clear(); }
  // Runs the listeners as a press would; a non-interactable button ignores it.
  void Press();
  // Interactable itself and under no fade group that forbids it.
  bool Pressable() const;

 private:
  void Enter();
  std::string autoplayRole_;
};

class Slider : public CopyableComponent<Slider> {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  std::vector<std::function<void(float)>> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  void AddListener(std::function<void(float)> fn) { onValueChanged.push_back(std::move(fn)); }

 private:
  float Clamp(float v) const;
  float value_ = 0;
};

// Places the active children in rows from the upper-left corner of the object.
class GridLayout : public CopyableComponent<GridLayout> {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  int columns = 1;   // fixed column count
  float paddingLeft = 0, paddingTop = 0;

  void Arrange();
  // Height the active children take, padding included.
  float ContentHeight() const;
};

// A small state machine driven by bool parameters; each state animates its object over a time.
class Animator : public Behaviour {
 public:
  struct State {
    std::string name;
    float duration = 0;
    bool loop = false;
    std::function<void(Object&, float)> apply;  // normalised time 0..1
    std::string next;  // entered when a non-looping state ends; "" holds the last pose
  };
  struct Transition {
    std::string from;  // "" = from any state
    std::string parameter;
    bool value = true;
    std::string to;
  };

  std::vector<State> states;
  std::vector<Transition> transitions;
  std::string defaultState;

  void SetBool(const std::string& name, bool v) { params_[name] = v; }
  bool GetBool(const std::string& name) const;
  const std::string& currentState() const { return current_; }
  bool IsCurrentStateLooping() const;
  float normalizedTime() const;
  void Play(const std::string& state);

  void Start() override;
  void Update() override;
  std::unique_ptr<Component> Clone() const override;

 private:
  const State* Find(const std::string& name) const;
  std::map<std::string, bool> params_;
  std::string current_;
  float t_ = 0;
};

// A full-screen particle effect drawn while its object is active. The settings are layout
// content; the game only switches the object on and off.
class WeatherEffect : public CopyableComponent<WeatherEffect>, public WeatherSettings {
 public:
  // This frame's particles, for the draw list.
  std::shared_ptr<const WeatherFrame> Advance(std::uint64_t frame, double dt, Vec2 shift) const {
    return particles_.Advance(*this, frame, dt, shift);
  }

 private:
  mutable WeatherParticles particles_;
};

}  // namespace rt
