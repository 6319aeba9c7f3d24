#include "runtime/transcript.h"

#include <algorithm>

#include "runtime/components.h"
#include "runtime/random.h"

namespace rt {

Transcript& Transcript::Instance() {
  static Transcript t;
  return t;
}

void Transcript::Emit(const std::string& event, Json fields) {
  if (!sink_) return;
  Json j = Json::object();
  j["event"] = event;
  if (fields.is_object())
    for (auto& [k, v] : fields.items()) j[k] = v;
  sink_(j);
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

void Autoplay::AddPanel(ObjectRef owner, std::function<bool()> press) { panels_.emplace_back(owner, std::move(press)); }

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
Button* FindRole(Object& o, const std::string& role) {
  if (!o.activeSelf()) return nullptr;
  if (auto* b = o.Get<Button>(); b && b->autoplayRole == role && b->Pressable()) return b;
  for (auto& c : o.children())
    if (auto* b = FindRole(*c, role)) return b;
  return nullptr;
}
}  // namespace

bool Autoplay::Act(const std::vector<Object*>& roots) {
  if (!enabled) return false;
  for (const auto& role : roles)
    for (Object* r : roots)
      if (Button* b = r ? FindRole(*r, role) : nullptr) {
        b->Press();
        return true;
      }
  std::erase_if(panels_, [](const auto& p) { return !p.first; });
  // A press may open or close panels; walk a copy.
  for (const auto& [owner, press] : decltype(panels_)(panels_))
    if (owner && press && press()) return true;
  if (tap_ && tapOwner_ && waiting_ && waiting_()) {
    auto tap = tap_;
    tap();
    return true;
  }
  return false;
}

}  // namespace rt
