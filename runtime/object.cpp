/*
 * Builds and takes apart the object tree: each parent owns its children through unique_ptr, while
 * parent_ is a plain pointer back up that has to change together with that list. Constructors and
 * destructors claim and release registry slots, which is how an ObjectRef learns that its target
 * is gone. Edits move the counters in detail, on which kept look-ups and ancestor walks depend.
 * Behaviours are handed to the current engine when attached, and a subtree again when SetParent
 * puts it in a live tree.
 */
#include "runtime/object.h"

#include <algorithm>

#include "runtime/engine.h"

namespace rt {

namespace {

// Slots of every object alive; a destroyed object's slot gets a new generation, so stale
// references see null instead of a reused address.
struct Registry {
  std::vector<detail::ObjectSlot> slots{detail::ObjectSlot{}};  // slot 0 is never used: a default ObjectRef is null
  std::vector<std::uint32_t> free;
  // Has to follow every growth of slots: emplace_back may move the array, and references read it
  // through the raw global pointer.
  void Publish() {
    detail::g_objectSlots = slots.data();
    detail::g_objectSlotCount = static_cast<std::uint32_t>(slots.size());
  }
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

// A null object leaves slot 0 with generation 0, which never matches that slot's generation of 1,
// so get() gives null.
ObjectRef::ObjectRef(const Object* o) {
  if (o) {
    slot_ = o->slot_;
    gen_ = o->gen_;
  }
}

// Reuses the last freed slot before growing. If slot 5 was freed at generation 1, the new object
// holds (5, 2) and an old reference (5, 1) reads null.
Object::Object(std::string n) : name(std::move(n)) {
  auto& r = registry();
  if (!r.free.empty()) {
    slot_ = r.free.back();
    r.free.pop_back();
  } else {
    slot_ = static_cast<std::uint32_t>(r.slots.size());
    r.slots.emplace_back();
    r.Publish();
  }
  r.slots[slot_].obj = this;
  gen_ = r.slots[slot_].gen;
}

Object::~Object() {
  // Children first, so a component's destructor never sees a half-destroyed subtree above it.
  children_.clear();
  components_.clear();
  // The slot is released last, so references to this object still resolve while its children and
  // components are being destroyed.
  auto& r = registry();
  r.slots[slot_].obj = nullptr;
  ++r.slots[slot_].gen;
  r.free.push_back(slot_);
  ++detail::g_objectsDestroyed;
}

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

bool Object::live() const {
  const Object* o = this;
  while (o->parent_) o = o->parent_;
  return o->sceneRoot_;
}

// Moves no counter: the child has no component to find yet, and no walk has been kept for it.
Object& Object::AddChild(std::string childName) {
  auto c = std::make_unique<Object>(std::move(childName));
  c->parent_ = this;
  children_.push_back(std::move(c));
  return *children_.back();
}

Object& Object::Adopt(std::unique_ptr<Object> c) {
  ++detail::g_hierarchyGeneration;
  return AdoptUnwalked(std::move(c));
}

Object& Object::AdoptUnwalked(std::unique_ptr<Object> c) {
  ++detail::g_findableGeneration;
  c->parent_ = this;
  children_.push_back(std::move(c));
  return *children_.back();
}

// The caller receives ownership, so dropping the result destroys the whole subtree.
std::unique_ptr<Object> Object::DetachFromParent(bool moves) {
  if (!parent_) return nullptr;
  if (moves) ++detail::g_hierarchyGeneration;
  auto& sib = parent_->children_;
  auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
  std::unique_ptr<Object> self = std::move(*it);
  sib.erase(it);
  parent_ = nullptr;
  return self;
}

// The local position is kept, so the object shifts on the canvas: at x 10 under a parent at 100 it
// stands at 110, under one at 300 at 310.
void Object::SetParent(Object& newParent) {
  if (&newParent == parent_ || &newParent == this) return;
  for (const Object* o = &newParent; o; o = o->parent_)
    if (o == this) return;  // would make a cycle
  auto self = DetachFromParent();
  if (!self) return;  // roots are owned by their scene and are not reparented
  ++detail::g_findableGeneration;
  ++detail::g_hierarchyGeneration;
  self->parent_ = &newParent;
  newParent.children_.push_back(std::move(self));
  // Comes after linking, because live() climbs through parent_.
  if (live() && Engine::HasCurrent()) Engine::Current().EnterLiveTree(*this);
}

int Object::SiblingIndex() const {
  if (!parent_) return -1;
  auto& sib = parent_->children_;
  for (std::size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return -1;
}

// The index is the final place: in A B C D, moving A to 2 gives B C A D. Out-of-range values are
// clamped.
void Object::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  const int from = SiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
  if (from == index) return;
  auto self = std::move(sib[from]);
  sib.erase(sib.begin() + from);
  sib.insert(sib.begin() + index, std::move(self));
}

Object* Object::Find(std::string_view n) {
  if (name == n) return this;
  for (auto& c : children_)
    if (Object* f = c->Find(n)) return f;
  return nullptr;
}

// Follows the first child of each name and never backtracks; an empty path returns this object.
Object* Object::FindPath(std::string_view path) {
  Object* cur = this;
  while (cur && !path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    Object* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name == part) {
        next = c.get();
        break;
      }
    cur = next;
    // The npos test matters: npos + 1 wraps to 0 and would search the same part again.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return cur;
}

void Object::AttachComponent(std::unique_ptr<Component> c) {
  c->object_ = this;
  ++detail::g_findableGeneration;
  Component* raw = c.get();
  // typeid of the dereferenced pointer gives the most derived class, the key Get() looks up.
  components_.push_back(Entry{std::move(c), &typeid(*raw)});
  if (auto* b = raw->AsBehaviour(); b && Engine::HasCurrent())
    Engine::Current().RegisterBehaviour(*b);
}

Vec2 Object::WorldCenter() const {
  Vec2 p{position.x, position.y};
  for (const Object* o = parent_; o; o = o->parent_) {
    p.x += o->position.x;
    p.y += o->position.y;
  }
  return p;
}

Rect Object::WorldRect() const {
  const Vec2 c = WorldCenter();
  return Rect{c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
}

// Components whose Clone() returns null are skipped, and the scene root mark is not copied, so the
// copy is not live.
std::unique_ptr<Object> CopyTree(const Object& source) {
  auto copy = std::make_unique<Object>(source.name);
  copy->position = source.position;
  copy->size = source.size;
  copy->active_ = source.active_;
  for (auto& e : source.components_) {
    if (auto c = e.component->Clone()) copy->AttachComponent(std::move(c));
  }
  for (auto& ch : source.children_) {
    auto cc = CopyTree(*ch);
    cc->parent_ = copy.get();
    copy->children_.push_back(std::move(cc));
  }
  return copy;
}

}  // namespace rt
