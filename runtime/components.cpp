/*
 * Lays out and caches text, tracks and presses buttons, clamps sliders, places grid children and
 * runs animator states. Buttons enter static lists on construction and leave them on destruction,
 * with the role string as the key, so the role and the lists must change together. An animator's
 * Start picks a first state; each Update then takes at most one parameter transition, advances
 * time and poses the object.
 */
#include "runtime/components.h"

#include <algorithm>
#include <unordered_map>
#include <cmath>

#include "runtime/clock.h"

namespace rt {

// One hook shared by all pictures and empty until assigned; the destructor passes it the id of the
// picture going away.
std::function<void(std::uint64_t)>& PictureData::OnRelease() {
  static std::function<void(std::uint64_t)> fn;
  return fn;
}

PictureData::~PictureData() {
  if (auto& fn = OnRelease()) fn(id);
}

std::uint64_t PictureData::NextId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

std::shared_ptr<const TextLayout> Text::SharedLayout() const {
  // Width 0 means no wrapping, so resizing the object does not invalidate the rows of unwrapped
  // text.
  const float width = wrap ? object().size.x : 0;
  if (!cache_ || cacheText_ != text || cacheWidth_ != width || cacheSize_ != fontSize || cacheBold_ != bold ||
      cacheWrap_ != wrap || cacheSpacing_ != lineSpacing) {
    cache_ = std::make_shared<const TextLayout>(
        LayoutText(ParseRichText(text, fontSize), width, CurrentFontMetrics(), bold, lineSpacing));
    cacheText_ = text;
    cacheWidth_ = width;
    cacheSize_ = fontSize;
    cacheBold_ = bold;
    cacheWrap_ = wrap;
    cacheSpacing_ = lineSpacing;
  }
  return cache_;
}

float Text::PreferredWidth() const {
  return LayoutText(ParseRichText(text, fontSize), 0, CurrentFontMetrics(), bold, lineSpacing).width;
}

float Text::PreferredHeight() const { return Layout().height; }

namespace {
std::vector<Button*>& ExistingButtons() {
  static std::vector<Button*> all;
  return all;
}

std::unordered_map<std::string, std::vector<Button*>>& ButtonsByRole() {
  static std::unordered_map<std::string, std::vector<Button*>> byRole;
  return byRole;
}

// Swap-and-pop: the lists have no order to keep, and a scene's teardown removes hundreds.
void Forget(std::vector<Button*>& list, const Button* b) {
  if (auto it = std::find(list.rbegin(), list.rend(), b); it != list.rend()) {
    *it = list.back();
    list.pop_back();
  }
}
}  // namespace

const std::vector<Button*>& Button::Existing() { return ExistingButtons(); }

const std::vector<Button*>& Button::WithRole(const std::string& role) {
  static const std::vector<Button*> none;
  // Looks up with find, since operator[] would add an entry for each unknown role asked about.
  const auto& byRole = ButtonsByRole();
  const auto it = byRole.find(role);
  return it == byRole.end() ? none : it->second;
}

// References to unordered_map values survive rehashing, and entries are not erased even when their
// list empties, so the returned reference stays valid.
const std::vector<Button*>& Button::ListForRole(const std::string& role) { return ButtonsByRole()[role]; }

void Button::Enter() {
  ExistingButtons().push_back(this);
  if (!autoplayRole_.empty()) ButtonsByRole()[autoplayRole_].push_back(this);
}

void Button::SetAutoplayRole(std::string role) {
  if (role == autoplayRole_) return;
  // Must run before the role is overwritten: the old role is the key to the list that holds this
  // button.
  if (!autoplayRole_.empty()) Forget(ButtonsByRole()[autoplayRole_], this);
  autoplayRole_ = std::move(role);
  if (!autoplayRole_.empty()) ButtonsByRole()[autoplayRole_].push_back(this);
}

Button::~Button() {
  Forget(ExistingButtons(), this);
  if (!autoplayRole_.empty()) Forget(ButtonsByRole()[autoplayRole_], this);
}

void Button::Press() {
  if (!Pressable()) return;
  // A listener may replace the listener list (rebinding a button); run a copy.
  auto listeners = onClick;
  for (auto& fn : listeners)
    if (fn) fn();
}

bool Button::Pressable() const {
  if (!interactable) return false;
  const Object& o = object();
  if (!o.activeInHierarchy()) return false;
  // The walk starts at the button's own object, so a fade group beside the button counts too.
  for (const Object* p = &o; p; p = p->parent())
    if (auto* g = p->Get<FadeGroup>(); g && !g->interactable) return false;
  return true;
}

float Slider::Clamp(float v) const {
  // Ordering the bounds lets minValue exceed maxValue; std::clamp is undefined when low is above
  // high.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::SetValue(float v) {
  v = Clamp(v);
  // Compared after clamping: setting 5 on a 0..1 slider already at 1 notifies nobody.
  if (v == value_) return;
  value_ = v;
  auto listeners = onValueChanged;
  for (auto& fn : listeners)
    if (fn) fn(value_);
}

void Slider::SetValueWithoutNotify(float v) { value_ = Clamp(v); }

void GridLayout::Arrange() {
  Object& o = object();
  const int cols = std::max(1, columns);
  int k = 0;
  for (auto& c : o.children()) {
    if (!c->activeSelf()) continue;
    // k counts active children only, so hidden ones leave no gap. With 3 columns, k = 4 lands in
    // row 1, column 1.
    const int row = k / cols, col = k % cols;
    // Cell centres from the upper-left corner of the object, y up.
    c->position.x = -o.size.x / 2 + paddingLeft + col * (cellSize.x + spacing.x) + cellSize.x / 2;
    c->position.y = o.size.y / 2 - paddingTop - row * (cellSize.y + spacing.y) - cellSize.y / 2;
    c->size = cellSize;
    ++k;
  }
}

float GridLayout::ContentHeight() const {
  int n = 0;
  for (auto& c : object().children())
    if (c->activeSelf()) ++n;
  const int cols = std::max(1, columns);
  // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows, with 2 gaps between them.
  const int rows = (n + cols - 1) / cols;
  return paddingTop + (rows > 0 ? rows * cellSize.y + (rows - 1) * spacing.y : 0);
}

const Animator::State* Animator::Find(const std::string& name) const {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

bool Animator::GetBool(const std::string& name) const {
  auto it = params_.find(name);
  return it != params_.end() && it->second;
}

bool Animator::IsCurrentStateLooping() const {
  const State* s = Find(current_);
  return s && s->loop;
}

float Animator::normalizedTime() const {
  const State* s = Find(current_);
  // An unknown or zero-length state reads as finished. A non-looping state that holds its last
  // pose keeps counting, so the result can pass 1.
  if (!s || s->duration <= 0) return 1;
  return t_ / s->duration;
}

void Animator::Play(const std::string& state) {
  // An unknown name leaves the current state running; naming the current state restarts it.
  if (!Find(state)) return;
  current_ = state;
  t_ = 0;
  if (auto* s = Find(current_); s && s->apply) s->apply(object(), 0);
}

void Animator::Start() {
  // A state played before Start is kept.
  if (current_.empty()) Play(defaultState.empty() && !states.empty() ? states.front().name : defaultState);
}

void Animator::Update() {
  for (auto& tr : transitions) {
    // The first match in list order wins. An unset parameter reads as false, and excluding the
    // current state keeps a from-any transition from restarting it every frame.
    if ((tr.from.empty() || tr.from == current_) && tr.to != current_ && GetBool(tr.parameter) == tr.value) {
      Play(tr.to);
      break;
    }
  }
  const State* s = Find(current_);
  if (!s) return;
  t_ += static_cast<float>(DeltaTime());
  if (s->loop) {
    // Carries the overshoot into the next round: 2.3 s in a 2 s loop becomes 0.3 s.
    if (s->duration > 0) t_ = std::fmod(t_, s->duration);
    if (s->apply) s->apply(object(), s->duration > 0 ? t_ / s->duration : 1);
    return;
  }
  const float n = s->duration > 0 ? std::min(1.0f, t_ / s->duration) : 1;
  if (s->apply) s->apply(object(), n);
  // The final pose is applied before the next state begins, which starts from 0 without the
  // overshoot.
  if (n >= 1 && !s->next.empty()) Play(s->next);
}

// Parameters, current state and elapsed time are left out, so the copy begins afresh in its own
// Start.
std::unique_ptr<Component> Animator::Clone() const {
  auto a = std::make_unique<Animator>();
  a->states = states;
  a->transitions = transitions;
  a->defaultState = defaultState;
  a->enabled = enabled;
  return a;
}

}  // namespace rt
