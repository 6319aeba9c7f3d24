// The headless player's transcript: one JSON object per line, each with an "event" key. Game
// code reports what happened (a line shown, a stat changed); nothing is written unless the
// player has attached a sink.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "runtime/json_record.h"
#include "runtime/object.h"

namespace rt {

class Button;

class Transcript {
 public:
  static Transcript& Instance();
  // Each event as a tree, for a reader that looks into them; or as its line of text (compact
  // JSON, no newline), for one that only writes them on.
  void SetSink(std::function<void(const Json&)> sink);
  void SetLineSink(std::function<void(std::string_view)> sink);
  bool enabled() const { return static_cast<bool>(sink_) || static_cast<bool>(lineSink_); }
  // Only these kinds are written from now on (all when empty), and always "end", which closes
  // a run's transcript. A reader that needs a few kinds spares the game the rest.
  void Only(std::vector<std::string> events);
  bool Wants(std::string_view event) const;
  // `event` names the kind; `fields` are added after it in their order.
  void Emit(const std::string& event, Json fields = Json::object());
  // A whole event's line, as Event writes it.
  void EmitLine(std::string_view line);

 private:
  std::function<void(const Json&)> sink_;
  std::function<void(std::string_view)> lineSink_;
  std::vector<std::string> only_;
};

inline void Report(const std::string& event, Json fields = Json::object()) {
  Transcript::Instance().Emit(event, std::move(fields));
}

// An event written straight as its line, for the ones every line or command of the story
// reports: `Event("line").Add("index", 3).Add("text", s);` emits when it goes out of scope, and
// costs nothing when no transcript is kept. The line is the one Report writes for the same
// fields.
class Event {
 public:
  explicit Event(std::string_view name);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  Event& Add(std::string_view key, std::string_view value);
  Event& Add(std::string_view key, const char* value) { return Add(key, std::string_view(value)); }
  Event& Add(std::string_view key, const std::string& value) { return Add(key, std::string_view(value)); }
  Event& Add(std::string_view key, long long value);
  Event& Add(std::string_view key, int value) { return Add(key, static_cast<long long>(value)); }
  Event& Add(std::string_view key, bool value);
  Event& Add(std::string_view key, const std::vector<std::string>& values);
  Event& Add(std::string_view key, const Json& value);

 private:
  Event& Key(std::string_view key);
  bool on_;
  std::string line_;
};

// A changed content file read again while the game runs: the file (relative to the content
// folder), the playing scenario and the index of its line on show, and whether the new file was
// taken (false when it was refused and the old one kept).
inline void ReportReload(const std::string& file, const std::string& scenario, int index, bool ok) {
  Report("reload", Json{{"file", file}, {"scenario", scenario}, {"index", index}, {"ok", ok}});
}

// What the headless player does on its own. Game code tells it when the story waits for a tap
// and asks it to choose when a panel offers buttons.
class Autoplay {
 public:
  enum class Policy { First, Random, Index };

  static Autoplay& Instance();

  bool enabled = false;
  Policy policy = Policy::First;
  int index = 0;
  // Button roles the player presses whenever such a button is shown and pressable.
  std::vector<std::string> roles;

  // The story's tap: `waiting` says the story waits for one, `tap` gives it. Cleared when the
  // owner object is gone.
  void SetTapTarget(ObjectRef owner, std::function<bool()> waiting, std::function<void()> tap);
  // Picks one of `count` buttons by the policy, among the enabled ones; -1 when none is.
  // Emits the "pick" event.
  int Choose(const std::vector<bool>& enabled);
  // A panel of buttons says how the player presses through it: `press` presses one (by Choose)
  // when the panel waits for a press, and says whether it did. Dropped once the owner is gone.
  void AddPanel(ObjectRef owner, std::function<bool()> press);

  // One step of the player, in the input phase: true when it did something.
  bool Act(const std::vector<Object*>& roots);
  void Reset();

 private:
  ObjectRef tapOwner_;
  std::function<bool()> waiting_;
  std::function<void()> tap_;
  // Shared so that a frame asks the panels without copying their functions.
  std::vector<std::pair<ObjectRef, std::shared_ptr<const std::function<bool()>>>> panels_;
  // Kept between frames so the look-up allocates nothing once warm.
  std::vector<int> path_, bestPath_;
  // The button lists of `roles`, found once for as long as the roles stay the same.
  std::vector<std::string> listedRoles_;
  std::vector<const std::vector<Button*>*> roleLists_;

  Button* FindRole(const std::vector<Object*>& roots);
};

}  // namespace rt
