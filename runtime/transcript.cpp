#include "runtime/transcript.h"

#include <algorithm>

#include "runtime/components.h"
#include "runtime/random.h"

namespace rt {

Transcript& Transcript::Instance() {
  static Transcript t;
  return t;
}

void Transcript::SetSink(std::function<void(const Json&)> sink) {
  sink_ = std::move(sink);
  if (sink_) lineSink_ = nullptr;
}

void Transcript::SetLineSink(std::function<void(std::string_view)> sink) {
  lineSink_ = std::move(sink);
  if (lineSink_) sink_ = nullptr;
}

void Transcript::Only(std::vector<std::string> events) { only_ = std::move(events); }

bool Transcript::Wants(std::string_view event) const {
  if (!enabled()) return false;
  if (only_.empty() || event == "end") return true;
  return std::find(only_.begin(), only_.end(), event) != only_.end();
}

void Transcript::Emit(const std::string& event, Json fields) {
  if (!Wants(event)) return;
  if (sink_) {
    Json j = Json::object();
    j["event"] = event;
    if (fields.is_object())
      for (auto& [k, v] : fields.items()) j[k] = v;
    sink_(j);
  } else if (lineSink_) {
    Event e(event);
    if (fields.is_object())
      for (const auto& [k, v] : fields.items())
        if (k != "event") e.Add(k, v);
  }
}

void Transcript::EmitLine(std::string_view line) {
  if (lineSink_) {
    lineSink_(line);
  } else if (sink_) {
    Json j = Json::parse(line, nullptr, false);
    if (!j.is_discarded()) sink_(j);
  }
}

Event::Event(std::string_view name) : on_(Transcript::Instance().Wants(name)) {
  if (!on_) return;
  line_.reserve(160);
  line_ = "{\"event\":";
  detail::WriteJsonString(line_, name);
}

Event::~Event() {
  if (!on_) return;
  line_ += '}';
  Transcript::Instance().EmitLine(line_);
}

Event& Event::Key(std::string_view key) {
  line_ += ',';
  detail::WriteJsonString(line_, key);
  line_ += ':';
  return *this;
}

Event& Event::Add(std::string_view key, std::string_view value) {
  if (on_) detail::WriteJsonString(Key(key).line_, value);
  return *this;
}

Event& Event::Add(std::string_view key, long long value) {
  if (on_) detail::WriteJsonNumber(Key(key).line_, value);
  return *this;
}

Event& Event::Add(std::string_view key, bool value) {
  if (on_) Key(key).line_ += value ? "true" : "false";
  return *this;
}

Event& Event::Add(std::string_view key, const std::vector<std::string>& values) {
  if (!on_) return *this;
  Key(key).line_ += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) line_ += ',';
    detail::WriteJsonString(line_, values[i]);
  }
  line_ += ']';
  return *this;
}

Event& Event::Add(std::string_view key, const Json& value) {
  if (!on_) return *this;
  Key(key);
  if (value.is_string())
    detail::WriteJsonString(line_, value.get_ref<const std::string&>());
  else
    line_ += value.dump(-1, ' ', false, Json::error_handler_t::replace);
  return *this;
}

Autoplay& Autoplay::Instance() {
  static Autoplay a;
  return a;
}

void Autoplay::Reset() { *this = Autoplay(); }

void Autoplay::SetTapTarget(ObjectRef owner, std::function<bool()> waiting, std::function<void()> tap) {
  tapOwner_ = owner;
  waiting_ = std::move(waiting);
  tap_ = std::move(tap);
}

void Autoplay::AddPanel(ObjectRef owner, std::function<bool()> press) {
  panels_.emplace_back(owner, std::make_shared<const std::function<bool()>>(std::move(press)));
}

int Autoplay::Choose(const std::vector<bool>& en) {
  std::vector<int> open;
  for (int i = 0; i < static_cast<int>(en.size()); ++i)
    if (en[static_cast<std::size_t>(i)]) open.push_back(i);
  int pick = -1;
  if (!open.empty()) {
    switch (policy) {
      case Policy::First:
        pick = open.front();
        break;
      case Policy::Random:
        pick = open[static_cast<std::size_t>(Random::Instance().RangeExclusive(0, static_cast<int>(open.size())))];
        break;
      case Policy::Index:
        // The asked-for button when it can be pressed, else the first that can.
        pick = std::find(open.begin(), open.end(), index) != open.end() ? index : open.front();
        break;
    }
  }
  Report("pick", Json{{"index", pick}});
  return pick;
}

namespace {

// Where an object sits in the frame's walk: its root's place among `roots`, then the child index
// at each level down. Ordering by it is ordering by the depth-first walk. Empty when the object
// is under none of the roots or under an inactive object.
bool WalkPosition(const Object& o, const std::vector<Object*>& roots, std::vector<int>& out) {
  out.clear();
  const Object* at = &o;
  for (; at->parent(); at = at->parent()) {
    if (!at->activeSelf()) return false;
    out.push_back(at->SiblingIndex());
  }
  if (!at->activeSelf()) return false;
  const auto root = std::find(roots.begin(), roots.end(), at);
  if (root == roots.end()) return false;
  out.push_back(static_cast<int>(root - roots.begin()));
  std::reverse(out.begin(), out.end());
  return true;
}

}  // namespace

// The buttons with a role the player presses are few, and Button::WithRole() holds them, so a
// frame looks at those few instead of every object of the scene. The one pressed is the one the
// depth-first walk meets first: the first role that has a pressable button, then the first root,
// then the walk's order within it. Only the first button of an object is the one a walk sees.
Button* Autoplay::FindRole(const std::vector<Object*>& roots) {
  if (listedRoles_ != roles) {
    listedRoles_ = roles;
    roleLists_.clear();
    for (const auto& role : roles) roleLists_.push_back(&Button::ListForRole(role));
  }
  for (const std::vector<Button*>* list : roleLists_) {
    Button* best = nullptr;
    for (Button* b : *list) {
      if (!b->Pressable() || b->object().Get<Button>() != b) continue;
      if (!WalkPosition(b->object(), roots, path_)) continue;
      if (!best || path_ < bestPath_) {
        best = b;
        bestPath_.swap(path_);
      }
    }
    if (best) return best;
  }
  return nullptr;
}

bool Autoplay::Act(const std::vector<Object*>& roots) {
  if (!enabled) return false;
  if (Button* b = FindRole(roots)) {
    b->Press();
    return true;
  }
  std::erase_if(panels_, [](const auto& p) { return !p.first; });
  // A press may open panels (added at the end) or close them (dropped next frame): only the
  // panels there before the first press are asked, as a snapshot would.
  const std::size_t count = panels_.size();
  for (std::size_t i = 0; i < count && i < panels_.size(); ++i) {
    const ObjectRef owner = panels_[i].first;
    const auto press = panels_[i].second;
    if (owner && press && (*press)()) return true;
  }
  if (tap_ && tapOwner_ && waiting_ && waiting_()) {
    auto tap = tap_;
    tap();
    return true;
  }
  return false;
}

}  // namespace rt
