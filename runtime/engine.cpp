#include "runtime/engine.h"

#include <unordered_map>
#include <utility>

#include "runtime/ads.h"
#include "runtime/clock.h"
#include "runtime/components.h"
#include "runtime/log.h"

namespace rt {

namespace {
Engine* g_current = nullptr;
}

Engine& Engine::Current() { return *g_current; }
bool Engine::HasCurrent() { return g_current != nullptr; }

Scene::Scene(int buildIndex, std::string name)
    : buildIndex_(buildIndex), name_(std::move(name)), root_(std::make_unique<Object>("SceneRoot:" + name_)) {}

Scene::~Scene() = default;

Object* Scene::Find(std::string_view n) {
  for (auto& c : root_->children())
    if (Object* f = c->Find(n)) return f;
  return nullptr;
}

Engine::Engine(Platform& platform) : platform_(platform), previous_(g_current) {
  g_current = this;
  Clock::Instance().Reset();
  persistent_ = std::make_unique<Scene>(-1, "DontDestroyOnLoad");
  persistent_->root().MarkSceneRoot(true);
  assets_.SetPlatform(&platform_);
  SetFontMetrics(&platform_.fontMetrics());
}

Engine::~Engine() {
  // Routines go first: their frames may hold references into the scenes.
  scheduler_.StopAll();
  UnloadActive();
  if (persistent_) {
    ForEachBehaviour(persistent_->root(), [](Behaviour& b) { b.OnDestroy(); });
    scheduler_.StopAll();
    persistent_.reset();
  }
  pending_ = Pending{};
  SetFontMetrics(nullptr);
  g_current = previous_;
}

template <class F>
void Engine::ForEachBehaviour(Object& o, F&& fn) {
  for (std::size_t i = 0; i < o.componentCount(); ++i)
    if (auto* b = o.component(i)->AsBehaviour()) fn(*b);
  for (std::size_t i = 0; i < o.childCount(); ++i) ForEachBehaviour(*o.child(i), fn);
}

void Engine::RegisterBehaviour(Behaviour& b) {
  behaviours_.emplace_back(b.object().ref(), &b);
  unstarted_.emplace_back(b.object().ref(), &b);
  updatersStale_ = true;
  startsDirty_ = true;
  awakeQueue_.emplace_back(b.object().ref(), &b);
  if (building_ == 0 && b.object().live()) FlushAwake();
}

void Engine::EnterLiveTree(Object&) {
  if (building_ == 0) FlushAwake();
}

void Engine::FlushAwake() {
  // Awake may add components or place trees; take the queue in turns until it stays empty.
  // Behaviours on trees outside a scene (templates) wait apart: one can only become live when a
  // tree is placed or a scene root marked, so they are looked at again only after that.
  for (;;) {
    std::vector<std::pair<ObjectRef, Behaviour*>> queue;
    if (!unawake_.empty() && unawakeCheckedAt_ != detail::g_hierarchyGeneration) {
      queue.swap(unawake_);
      queue.insert(queue.end(), awakeQueue_.begin(), awakeQueue_.end());
    } else if (awakeQueue_.empty()) {
      break;
    } else {
      queue.swap(awakeQueue_);
    }
    awakeQueue_.clear();
    unawakeCheckedAt_ = detail::g_hierarchyGeneration;
    for (auto& [ref, b] : queue) {
      if (!ref || b->awoken_) continue;
      if (!ref->live()) {
        unawake_.emplace_back(ref, b);
        continue;
      }
      b->awoken_ = true;
      startsDirty_ = true;
      b->Awake();
    }
  }
  std::erase_if(unawake_, [](const auto& e) { return !e.first; });
}

void Engine::RegisterScene(int index, std::string name, SceneBuilder build) {
  sceneTable_[index] = SceneEntry{std::move(name), std::move(build)};
}

std::unique_ptr<Scene> Engine::Build(int index) {
  auto it = sceneTable_.find(index);
  if (it == sceneTable_.end()) {
    Debug("빌드 번호 " + std::to_string(index) + "의 씬이 없습니다");
    return nullptr;
  }
  auto s = std::make_unique<Scene>(index, it->second.name);
  ++building_;
  if (it->second.build) it->second.build(*s);
  --building_;
  return s;
}

namespace {
// The object and everything below it in the frame's walk order: depth first, each parent
// before its children.
std::vector<Object*> Subtree(Object& top) {
  std::vector<Object*> all, next{&top};
  while (!next.empty()) {
    Object* o = next.back();
    next.pop_back();
    all.push_back(o);
    for (std::size_t c = o->childCount(); c-- > 0;) next.push_back(o->child(c));
  }
  return all;
}
}  // namespace

void Engine::EndSubtree(Object& top) {
  const std::vector<Object*> subtree = Subtree(top);
  // Routines go before the objects: a routine's locals may still reach its owner as they unwind.
  scheduler_.StopAllWithin(top);
  // Each behaviour once, parents before their children.
  for (Object* x : subtree)
    for (std::size_t i = 0; i < x->componentCount(); ++i)
      if (auto* b = x->component(i)->AsBehaviour()) b->OnDestroy();
}

void Engine::UnloadActive() {
  if (!active_) return;
  EndSubtree(active_->root());
  auto old = std::move(active_);
  old.reset();
  scheduler_.Sweep();
}

void Engine::ActivateScene(std::unique_ptr<Scene> s) {
  UnloadActive();
  active_ = std::move(s);
  active_->root().MarkSceneRoot(true);
  FlushAwake();
}

void Engine::LoadSceneNow(int index) {
  if (auto s = Build(index)) ActivateScene(std::move(s));
}

void Engine::LoadScene(int index) {
  pending_ = Pending{};
  pending_.index = index;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int index) {
  pending_ = Pending{};
  pending_.index = index;
  pending_.op = std::make_shared<AsyncOperation>();
  return pending_.op;
}

void Engine::DontDestroyOnLoad(Object& o) {
  if (!o.parent() || !o.parent()->isSceneRoot() || o.parent() == &persistent_->root()) return;
  o.SetParent(persistent_->root());
}

const std::vector<Object*>& Engine::roots() {
  roots_.clear();
  if (active_) roots_.push_back(&active_->root());
  roots_.push_back(&persistent_->root());
  return roots_;
}

Object* Engine::Find(std::string_view name) {
  if (active_)
    if (Object* o = active_->Find(name)) return o;
  return persistent_->Find(name);
}

namespace {
// Depth-first, this object first; objects on their way out are passed over, not their children.
Component* FindIn(Object& o, Component* (*get)(Object&)) {
  if (!o.pendingDestroy())
    if (Component* c = get(o)) return c;
  for (std::size_t i = 0; i < o.childCount(); ++i)
    if (Component* c = FindIn(*o.child(i), get)) return c;
  return nullptr;
}
}  // namespace

Component* Engine::FindComponent(const std::type_info& typeInfo, Component* (*get)(Object&)) {
  const std::type_info* type = &typeInfo;
  for (Scene* s : {active_.get(), persistent_.get()}) {
    if (!s) continue;
    // Queries ask every frame for managers a scene may not have: the walk that found none
    // holds until something becomes findable.
    auto& misses = s->missCache();
    if (auto m = misses.find(type); m != misses.end() && m->second == detail::g_findableGeneration) continue;
    auto& cache = s->instanceCache();
    if (auto it = cache.find(type); it != cache.end()) {
      if (it->second.first && !it->second.first->pendingDestroy()) return it->second.second;
      cache.erase(it);
    }
    for (std::size_t i = 0; i < s->root().childCount(); ++i) {
      if (Component* c = FindIn(*s->root().child(i), get)) {
        cache[type] = {c->object().ref(), c};
        return c;
      }
    }
    misses[type] = detail::g_findableGeneration;
  }
  return nullptr;
}

Object& Engine::Instantiate(const Object& tmpl, Object& parent) {
  ++building_;
  Object& copy = parent.AdoptUnwalked(CopyTree(tmpl));
  --building_;
  if (copy.live()) FlushAwake();
  return copy;
}

void Engine::Destroy(Object& o) {
  if (o.isSceneRoot() || o.pendingDestroy()) return;
  std::function<void(Object&)> mark = [&](Object& x) {
    x.pendingDestroy_ = true;
    for (std::size_t i = 0; i < x.childCount(); ++i) mark(*x.child(i));
  };
  mark(o);
  destroyQueue_.push_back(o.ref());
}

void Engine::ProcessDestroy() {
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : queue) {
      Object* o = ref.get();
      if (!o) continue;  // an ancestor went first
      EndSubtree(*o);
      if (Object* again = ref.get()) {
        if (again->parent()) again->DetachFromParent(false).reset();
      }
    }
  }
  // Routines whose owner is gone end here; owners die only with objects.
  if (routinesSweptAt_ != detail::g_objectsDestroyed) {
    routinesSweptAt_ = detail::g_objectsDestroyed;
    scheduler_.Sweep();
  }
}

void Engine::ArrangeLayouts() {
  std::function<void(Object&)> walk = [&](Object& o) {
    if (!o.activeSelf()) return;
    if (auto* g = o.Get<GridLayout>()) g->Arrange();
    for (std::size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i));
  };
  for (Object* r : roots()) walk(*r);
}

const DrawList& Engine::BuildDrawListNow() {
  ArrangeLayouts();
  DrawList previous = std::move(drawList_);
  drawList_.Clear();
  std::vector<Picture> wanted;
  BuildDrawList(roots(), drawList_, Clock::Instance().frame(), Clock::Instance().deltaTime(), &input_, &wanted);
  for (const Picture& p : wanted) assets_.DecodeOnNeed(p);
  HoldPicturesStillDecoding(previous);
  return drawList_;
}

void Engine::HoldPicturesStillDecoding(const DrawList& previous) {
  auto ready = [](const Picture& p) { return !p || !p->onNeed || p->pixels || p->inTexture; };
  // An element whose new picture is still being decoded shows its old one meanwhile (a face
  // changing its expression), not a hole.
  std::unordered_map<const Object*, const Picture*> before;
  bool looked = false;
  for (DrawItem& d : drawList_.items) {
    if (d.kind != DrawItem::Kind::Picture || ready(d.picture) || !d.object) continue;
    if (!std::exchange(looked, true))
      for (const DrawItem& b : previous.items)
        if (b.kind == DrawItem::Kind::Picture && b.object && ready(b.picture) && b.picture)
          before.emplace(b.object.get(), &b.picture);
    if (auto it = before.find(d.object.get()); it != before.end()) {
      d.picture = *it->second;
      d.pictureVersion = d.picture->version;
    }
  }
}

double Engine::SecondsUntilNextStep() const {
  if (pending_.index >= 0 || assets_.pendingCount() > 0 || input_.hasQueuedEvents() || !destroyQueue_.empty())
    return 0;
  // Templates wait in the awake queue for as long as they are never placed in the scene: only
  // one that is live now is woken by the next step.
  for (const auto* queue : {&awakeQueue_, &unawake_})
    for (const auto& [ref, b] : *queue)
      if (ref && !b->awoken_ && ref->live()) return 0;
  for (const auto& [ref, b] : unstarted_)
    if (ref && !b->started_ && b->enabled && b->awoken_ && ref->live() && ref->activeInHierarchy()) return 0;
  return std::min(scheduler_.SecondsUntilWake(), wakeWithin_);
}

void Engine::NotifyPause(bool paused) {
  std::vector<std::pair<ObjectRef, Behaviour*>> list = behaviours_;
  for (auto& [ref, b] : list)
    if (ref && ref->live()) b->OnApplicationPause(paused);
}

void Engine::NotifyQuit() {
  std::vector<std::pair<ObjectRef, Behaviour*>> list = behaviours_;
  for (auto& [ref, b] : list)
    if (ref && ref->live()) b->OnApplicationQuit();
  quitRequested_ = true;
}

void Engine::Step(double dt) {
  Clock& clock = Clock::Instance();
  clock.BeginFrame(dt);
  wakeWithin_ = std::numeric_limits<double>::infinity();

  // 1. Input.
  platform_.Tick(dt);
  SimulatedAds::Instance().Tick();
  assets_.Update();
  if (input_.hasQueuedEvents()) ArrangeLayouts();
  input_.Dispatch(roots());
  if (inputHook) inputHook();

  // 2. Routines.
  scheduler_.ResumePhase(dt);

  // 3. Behaviours. Starts of all newly live behaviours come before any Update of the frame.
  // Live and active in hierarchy, found in one walk up: the walk's answer is kept until an
  // active flag or a parent changes somewhere.
  auto inLiveTree = [](const Object* o, Behaviour& b) {
    if (b.walk_.generation == detail::g_hierarchyGeneration) return b.walk_.activeInLiveTree;
    bool ok = false;
    for (;; o = o->parent()) {
      if (!o->activeSelf()) break;
      if (!o->parent()) {
        ok = o->isSceneRoot();
        break;
      }
    }
    b.walk_ = {};
    b.walk_.generation = detail::g_hierarchyGeneration;
    b.walk_.activeInLiveTree = ok;
    return ok;
  };
  auto runnable = [&](const std::pair<ObjectRef, Behaviour*>& e) {
    const Object* o = e.first.get();
    Behaviour& b = *e.second;
    return o && b.enabled && b.awoken_ && !o->pendingDestroy() && inLiveTree(o, b);
  };
  // Behaviours made by a Start wait for the next frame's starts, as they would in one walk.
  // Between changes only the flags of those held back by their own flags can start one.
  if (!startsDirty_ && startsCheckedAt_ == detail::g_hierarchyGeneration) {
    for (const auto& e : heldByFlags_)
      if (e.first && (e.second->enabled && e.second->awoken_)) {
        startsDirty_ = true;
        break;
      }
  }
  if (startsDirty_ || startsCheckedAt_ != detail::g_hierarchyGeneration) {
    startsDirty_ = false;
    const std::size_t n = unstarted_.size();
    for (std::size_t i = 0; i < n; ++i) {
      auto e = unstarted_[i];
      if (e.first && !e.second->started_ && runnable(e)) {
        e.second->started_ = true;
        e.second->Start();
      }
    }
    std::erase_if(unstarted_, [](const auto& e) { return !e.first || e.second->started_; });
    heldByFlags_.clear();
    for (const auto& e : unstarted_)
      if (!e.second->enabled || !e.second->awoken_) heldByFlags_.push_back(e);
    startsCheckedAt_ = detail::g_hierarchyGeneration;
  }
  if (updatersStale_) {
    updaters_.clear();
    for (const auto& e : behaviours_)
      if (e.first && e.second->updates_) updaters_.push_back(e);
    updatersStale_ = false;
    liveUpdatersAt_ = ~std::uint64_t{0};
  }
  // Most updaters sit in closed panels: those are passed over until an active flag or a parent
  // changes somewhere.
  if (liveUpdatersAt_ != detail::g_hierarchyGeneration) {
    liveUpdaters_.clear();
    for (std::size_t i = 0; i < updaters_.size(); ++i)
      if (const Object* o = updaters_[i].first.get(); o && inLiveTree(o, *updaters_[i].second))
        liveUpdaters_.push_back(i);
    liveUpdatersAt_ = detail::g_hierarchyGeneration;
  }
  // Behaviours made during the walk get their first Update next frame: the list stays as it is
  // until then. An Update that shows or moves objects sends the rest of the walk through every
  // updater, as any of them may be in a live tree now.
  auto update = [&](std::size_t i) {
    const auto e = updaters_[i];
    if (!runnable(e) || !e.second->started_) return;
    e.second->Update();
    if (!e.second->updates_) updatersStale_ = true;
  };
  for (std::size_t k = 0; k < liveUpdaters_.size(); ++k) {
    std::size_t i = liveUpdaters_[k];
    update(i);
    if (liveUpdatersAt_ != detail::g_hierarchyGeneration) {
      for (++i; i < updaters_.size(); ++i) update(i);
      break;
    }
  }

  // 4. End of frame.
  clock.SetEndPhase(true);
  scheduler_.EndOfFramePhase();

  // 5. Destruction, then the scene change.
  ProcessDestroy();
  if (pending_.index >= 0) {
    if (!pending_.op) {
      const int index = pending_.index;
      pending_ = Pending{};
      LoadSceneNow(index);
    } else {
      if (!pending_.staged) {
        pending_.staged = Build(pending_.index);
        if (!pending_.staged) {
          pending_.op->isDone = true;
          pending_ = Pending{};
        } else {
          pending_.op->progress = 0.9f;
        }
      }
      if (pending_.op && pending_.op->allowSceneActivation) {
        auto op = pending_.op;
        auto staged = std::move(pending_.staged);
        pending_ = Pending{};
        ActivateScene(std::move(staged));
        op->progress = 1;
        op->isDone = true;
      }
    }
  }
  // Forget behaviours of destroyed objects, in the frames that destroyed some.
  if (behavioursSweptAt_ != detail::g_objectsDestroyed) {
    behavioursSweptAt_ = detail::g_objectsDestroyed;
    if (std::erase_if(behaviours_, [](const auto& e) { return !e.first; }) > 0) updatersStale_ = true;
  }
  input_.EndFrame();
  clock.SetEndPhase(false);

  // 6. Render.
  if (platform_.wantsDrawList()) {
    BuildDrawListNow();
    platform_.Render(drawList_);
  }
}

}  // namespace rt
