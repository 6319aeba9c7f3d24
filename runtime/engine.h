// The engine: the runtime's services and the frame loop.
//
// The order of one frame is fixed:
//   1. input: the backend's tick, ad notifications, pointer and back-key events, the headless
//      player's presses; finished asset loads complete here too
//   2. routines whose wait is over resume, in the order they were started
//   3. behaviours: Start for the newly live, then Update for all, in creation order
//   4. routines waiting for the end of the frame resume
//   5. deferred destruction, then a pending scene change
//   6. render (only when the backend draws)
#pragma once

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "runtime/assets.h"
#include "runtime/draw_list.h"
#include "runtime/files.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/platform.h"
#include "runtime/prefs.h"
#include "runtime/routine.h"
#include "runtime/scene.h"

namespace rt {

class Engine {
 public:
  explicit Engine(Platform& platform);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  Platform& platform() { return platform_; }
  Scheduler& scheduler() { return scheduler_; }
  Assets& assets() { return assets_; }
  Prefs& prefs() { return prefs_; }
  Files& files() { return files_; }
  Input& input() { return input_; }

  // Scenes by build index. A load takes effect at the end of the current frame.
  using SceneBuilder = std::function<void(Scene&)>;
  void RegisterScene(int index, std::string name, SceneBuilder build);
  void LoadScene(int index);
  // Builds the scene in the background of the current one; it becomes active at the end of the
  // first frame in which it is built and allowSceneActivation is set.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
  // Builds and activates a scene at once; for start-up and tests, outside of a frame.
  void LoadSceneNow(int index);
  Scene* activeScene() { return active_.get(); }
  Scene& persistentScene() { return *persistent_; }
  // Moves a top-level object into the scene that survives scene changes.
  void DontDestroyOnLoad(Object& o);
  // The roots the frame walks: the active scene, then the persistent one. The list is the
  // engine's, made again by each call.
  const std::vector<Object*>& roots();
  // Whether frames are drawn: behaviours that only lay out the picture rest when none is.
  bool draws() const { return platform_.wantsDrawList(); }

  // Finds by name over the active scene, then the persistent one.
  Object* Find(std::string_view name);
  // A copy of a template tree, placed at the end of `parent`'s children.
  Object& Instantiate(const Object& tmpl, Object& parent);
  // Destroyed at the end of the frame, with its subtree; its routines stop then.
  void Destroy(Object& o);

  // Finds the first component of type T in the active or persistent scene, or creates a
  // top-level object named `objectName` carrying a new one.
  template <class T>
  T& GetInstance(const char* objectName);
  // The same look-up without the creation: null when the scene has no such component. Queries
  // use it, so asking a question never builds a manager (and never loads its files).
  template <class T>
  T* FindInstance();

  // App lifecycle, sent by the backend.
  void NotifyPause(bool paused);
  void NotifyQuit();
  // Asks the main loop to stop after this frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Runs one frame of `dt` seconds.
  void Step(double dt);
  // Called in the input phase, after the backend's events (the headless player's presses).
  std::function<void()> inputHook;

  // How long the frame loop may wait before the next step when the last frame drew nothing new:
  // 0 while anything must be stepped every frame (a routine waiting for a frame or a condition,
  // a load in flight, a behaviour still to start, a scene change, queued input); else the time
  // left on the soonest timer; infinity when only input can change anything.
  double SecondsUntilNextStep() const;
  // Something outside the routines is due within `seconds` (a file a writer is saving): the
  // loop wakes by then at the latest. Asked anew on every step.
  void WakeWithin(double seconds) { wakeWithin_ = std::min(wakeWithin_, seconds); }

  const DrawList& drawList() const { return drawList_; }
  // Fills the draw list now, whether or not the backend draws (tests, screenshots).
  const DrawList& BuildDrawListNow();

  void RegisterBehaviour(Behaviour& b);
  void EnterLiveTree(Object& o);

 private:
  template <class F>
  void ForEachBehaviour(Object& o, F&& fn);
  void FlushAwake();
  void ProcessDestroy();
  void ActivateScene(std::unique_ptr<Scene> s);
  void UnloadActive();
  std::unique_ptr<Scene> Build(int index);
  // Stops the routines of an object and everything below it, then tells their behaviours.
  void EndSubtree(Object& top);
  void ArrangeLayouts();
  void HoldPicturesStillDecoding(const DrawList& previous);
  // Keyed by the type's own type_info: a look-up by address, where a type_index compares names.
  Component* FindComponent(const std::type_info& type, Component* (*get)(Object&));

  struct SceneEntry {
    std::string name;
    SceneBuilder build;
  };
  struct Pending {
    int index = -1;
    std::shared_ptr<AsyncOperation> op;
    std::unique_ptr<Scene> staged;
  };

  Platform& platform_;
  Scheduler scheduler_;
  Assets assets_;
  Prefs prefs_;
  Files files_;
  Input input_;
  std::map<int, SceneEntry> sceneTable_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  Pending pending_;
  std::vector<std::pair<ObjectRef, Behaviour*>> behaviours_;
  // The count of destroyed objects when `behaviours_` was last swept of theirs.
  std::uint64_t behavioursSweptAt_ = 0;
  std::uint64_t routinesSweptAt_ = 0;
  std::vector<Object*> roots_;
  // The frame's two walks over behaviours, kept in registration order: those not started yet
  // (most start in the frame they are made), and those with an Update of their own, rebuilt
  // from `behaviours_` when it changes.
  std::vector<std::pair<ObjectRef, Behaviour*>> unstarted_;
  std::vector<std::pair<ObjectRef, Behaviour*>> updaters_;
  bool updatersStale_ = true;
  // A behaviour not started can start only once something changes: it is made or woken, an
  // active flag or a parent changes, or (read every frame) its own enabled flag.
  std::uint64_t startsCheckedAt_ = ~std::uint64_t{0};
  bool startsDirty_ = true;
  // The unstarted ones whose own flags (disabled, not yet awake) held them back at the last check.
  std::vector<std::pair<ObjectRef, Behaviour*>> heldByFlags_;
  // Of the updaters, the places of those active in a live tree at a hierarchy generation.
  std::vector<std::size_t> liveUpdaters_;
  std::uint64_t liveUpdatersAt_ = ~std::uint64_t{0};
  std::vector<std::pair<ObjectRef, Behaviour*>> awakeQueue_;
  // Registered on trees outside any scene, as they were at a hierarchy generation.
  std::vector<std::pair<ObjectRef, Behaviour*>> unawake_;
  std::uint64_t unawakeCheckedAt_ = 0;
  std::vector<ObjectRef> destroyQueue_;
  int building_ = 0;
  bool quitRequested_ = false;
  double wakeWithin_ = std::numeric_limits<double>::infinity();
  DrawList drawList_;
  Engine* previous_ = nullptr;
};

template <class T>
T& Engine::GetInstance(const char* objectName) {
  Component* c = FindComponent(typeid(T), [](Object& o) -> Component* { return o.Get<T>(); });
  if (c) return static_cast<T&>(*c);
  Object& o = active_ ? active_->CreateObject(objectName) : persistent_->CreateObject(objectName);
  T& t = o.Add<T>();
  if (active_) active_->instanceCache()[&typeid(T)] = {o.ref(), &t};
  return t;
}

template <class T>
T* Engine::FindInstance() {
  Component* c = FindComponent(typeid(T), [](Object& o) -> Component* { return o.Get<T>(); });
  return static_cast<T*>(c);
}

// Game code's shorthands.
inline Engine& E() { return Engine::Current(); }
template <class T>
T& GetInstance(const char* objectName) {
  return Engine::Current().GetInstance<T>(objectName);
}
template <class T>
T* FindInstance() {
  return Engine::HasCurrent() ? Engine::Current().FindInstance<T>() : nullptr;
}
inline Object* FindObject(std::string_view name) { return Engine::Current().Find(name); }
inline void Destroy(Object& o) { Engine::Current().Destroy(o); }
inline Prefs& PlayerPrefs() { return Engine::Current().prefs(); }

}  // namespace rt
