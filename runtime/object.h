// Scene objects: a name, an active flag, ordered children, a local position and size, and
// typed components. Objects live in a scene tree or in a template tree (not live); templates
// are instantiated as deep copies. Destruction is deferred to the end of the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "runtime/math.h"

namespace rt {

class Object;
class Behaviour;
class Scene;

// A weak, generation-checked reference to an object. It turns null once the object has been
// destroyed, so a routine that holds an object it did not create sees it gone.
namespace detail {
// The registry's slots as the references read them: plain globals, so a look-up is two loads
// and a compare with no call (references are followed many times a frame).
struct ObjectSlot {
  Object* obj = nullptr;
  std::uint32_t gen = 1;
};
inline const ObjectSlot* g_objectSlots = nullptr;
inline std::uint32_t g_objectSlotCount = 0;
// Moves on whenever a component or an object subtree may have become findable in a scene: a
// component added, an object placed under another. A look-up that found nothing stays true
// until it moves.
inline std::uint64_t g_findableGeneration = 0;
// Moves on whenever an object's own active flag or its place in a tree changes, so a walk up to
// the root (is this active in a live tree?) holds until it moves.
inline std::uint64_t g_hierarchyGeneration = 0;
// Moves on whenever an object is destroyed: lists of references need sweeping only then.
inline std::uint64_t g_objectsDestroyed = 0;
// Whether a component of a dynamic type is a T, and where in it the T lies, learnt once per type
// from a real cast: a look-up asks it of every component it passes, most of which are something
// else, so this is an open table on the type's address (no division, no node to follow). The
// most-derived type fixes where each of its bases lies. Game thread only.
class KnownTypes {
 public:
  struct Answer {
    const std::type_info* type = nullptr;  // empty slot when null
    bool isA = false;
    std::ptrdiff_t offset = 0;  // of the T within the component, when it is one
  };
  const Answer* Find(const std::type_info* t) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = Slot(t);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].type == t) return &slots_[i];
      if (!slots_[i].type) return nullptr;
    }
  }
  const Answer& Add(const Answer& a) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    ++used_;
    return Put(a);
  }

 private:
  std::size_t Slot(const std::type_info* t) const {
    const auto h = (reinterpret_cast<std::uintptr_t>(t) >> 3) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> 32) & (slots_.size() - 1);
  }
  const Answer& Put(const Answer& a) {
    std::size_t i = Slot(a.type);
    while (slots_[i].type) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = a;
    return slots_[i];
  }
  void Grow() {
    std::vector<Answer> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Answer{});
    for (const Answer& a : old)
      if (a.type) Put(a);
  }
  std::vector<Answer> slots_;
  std::size_t used_ = 0;
};
template <class T>
struct IsA {
  static inline KnownTypes known;
};
}  // namespace detail

class ObjectRef {
 public:
  ObjectRef() = default;
  explicit ObjectRef(const Object* o);
  // Slot 0 is never used and holds no object, so a default reference needs no test of its own.
  Object* get() const {
    if (slot_ >= detail::g_objectSlotCount) return nullptr;
    const detail::ObjectSlot& s = detail::g_objectSlots[slot_];
    return s.gen == gen_ ? s.obj : nullptr;
  }
  Object* operator->() const { return get(); }
  Object& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& o) const { return slot_ == o.slot_ && gen_ == o.gen_; }

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t gen_ = 0;
};

class Component {
 public:
  virtual ~Component() = default;
  Object& object() const { return *object_; }
  // The copy made when a template is instantiated; null means "not copied".
  virtual std::unique_ptr<Component> Clone() const = 0;
  // The engine asks this of every component it registers or destroys: a virtual call instead of
  // a cast through the type's hierarchy.
  virtual Behaviour* AsBehaviour() { return nullptr; }

 protected:
  Component() = default;
  Component(const Component&) : object_(nullptr) {}
  Component& operator=(const Component&) { return *this; }

 private:
  friend class Object;
  Object* object_ = nullptr;
};

// The usual base of a data component: its copy is a member-wise copy.
template <class T>
class CopyableComponent : public Component {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
};

// Script components: managers and controllers. Hooks follow the life of the object.
class Behaviour : public Component {
 public:
  bool enabled = true;

  // After the object's layout is complete (end of a scene build, a template copy, or at once).
  virtual void Awake() {}
  // Before the first Update, in the behaviours phase of the frame.
  virtual void Start() {}
  // A behaviour that does not override this is dropped from the frame's update walk the first
  // time it is called: most behaviours only react to events and routines. An override must not
  // call this one.
  virtual void Update() { updates_ = false; }
  // When the object is destroyed; its routines have already been stopped.
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // Managers are not part of templates unless they say so.
  std::unique_ptr<Component> Clone() const override { return nullptr; }
  Behaviour* AsBehaviour() final { return this; }

  bool started() const { return started_; }

 private:
  friend class Engine;
  friend class Object;
  bool awoken_ = false;
  bool started_ = false;
  bool updates_ = true;
  // Whether the object was active in a live tree at a hierarchy generation; a copy starts
  // unknown, since it sits on another object.
  struct WalkCache {
    std::uint64_t generation = ~std::uint64_t{0};
    bool activeInLiveTree = false;
    WalkCache() = default;
    WalkCache(const WalkCache&) {}
    WalkCache& operator=(const WalkCache&) {
      generation = ~std::uint64_t{0};
      return *this;
    }
  } walk_;
};

class Object {
 public:
  explicit Object(std::string name = "GameObject");
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;
  Vec3 position;           // local, from the parent's centre, y up
  Vec2 size{100, 100};     // width, height

  bool activeSelf() const { return active_; }
  void SetActive(bool on) {
    if (active_ == on) return;
    active_ = on;
    ++detail::g_hierarchyGeneration;
  }
  // Active and every ancestor active.
  bool activeInHierarchy() const;

  Object* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  Object* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }

  // New child at the end of the child list.
  Object& AddChild(std::string childName);
  // Takes ownership of a detached tree as the last child.
  Object& Adopt(std::unique_ptr<Object> child);
  // Moves this object under another parent (at the end of its children).
  void SetParent(Object& newParent);
  // Index among the parent's children; -1 for a root.
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(parent_ ? parent_->childCount() : 0) - 1); }

  // Depth-first in child order, this object included; first match.
  Object* Find(std::string_view n);
  // A direct or deeper child by path "a/b/c".
  Object* FindPath(std::string_view path);

  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AttachComponent(std::move(c));
    return ref;
  }
  template <class T>
  T* Get() const {
    auto& known = detail::IsA<T>::known;
    for (auto& e : components_) {
      Component* c = e.component.get();
      const detail::KnownTypes::Answer* a = known.Find(e.type);
      if (!a) {
        T* cast = dynamic_cast<T*>(c);
        a = &known.Add({e.type, cast != nullptr,
                        cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(c) : 0});
      }
      if (a->isA) return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + a->offset);
    }
    return nullptr;
  }
  template <class T>
  T* GetInChildren() {
    if (auto* p = Get<T>()) return p;
    for (auto& c : children_)
      if (auto* p = c->GetInChildren<T>()) return p;
    return nullptr;
  }
  template <class T>
  T& GetOrAdd() {
    if (auto* p = Get<T>()) return *p;
    return Add<T>();
  }
  std::size_t componentCount() const { return components_.size(); }
  Component* component(std::size_t i) const { return components_[i].component.get(); }

  // The canvas rectangle of this object, from the positions of it and its ancestors.
  Vec2 WorldCenter() const;
  Rect WorldRect() const;

  // In the tree of a live scene (not a template, not an unloaded scene).
  bool live() const;
  bool pendingDestroy() const { return pendingDestroy_; }
  ObjectRef ref() const { return ObjectRef(this); }

  // Root objects of a scene are marked so live() can find them.
  void MarkSceneRoot(bool on) {
    sceneRoot_ = on;
    ++detail::g_findableGeneration;
    ++detail::g_hierarchyGeneration;
  }
  bool isSceneRoot() const { return sceneRoot_; }

 private:
  friend class Engine;
  friend class ObjectRef;
  friend class Scene;
  friend std::unique_ptr<Object> CopyTree(const Object& source);
  struct Entry {
    std::unique_ptr<Component> component;
    const std::type_info* type;  // of the component itself, its most derived class
  };
  void AttachComponent(std::unique_ptr<Component> c);
  // `moves` is false for a tree on its way to being destroyed: no other object's ancestors
  // change, so the walks kept for other behaviours still hold.
  std::unique_ptr<Object> DetachFromParent(bool moves = true);
  // Adopt for a tree no walk has seen yet (a fresh copy): its behaviours' walks start unknown
  // and no other object's ancestors change, so the walks kept for the rest still hold.
  Object& AdoptUnwalked(std::unique_ptr<Object> child);

  bool active_ = true;
  bool pendingDestroy_ = false;
  bool sceneRoot_ = false;
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<Entry> components_;
  std::uint32_t slot_ = 0;
  std::uint32_t gen_ = 0;
};

// A deep copy of a tree with every copyable component; not live until parented into a scene.
std::unique_ptr<Object> CopyTree(const Object& source);

// A component reference that survives only as long as its object.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* c) : obj_(c ? c->object().ref() : ObjectRef()), c_(c) {}  // NOLINT: implicit on purpose
  T* get() const { return obj_ ? c_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  ObjectRef obj_;
  T* c_ = nullptr;
};

}  // namespace rt
