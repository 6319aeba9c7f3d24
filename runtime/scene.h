// A scene: a tree of objects built by its layout function, known by build index.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "runtime/object.h"

namespace rt {

// Build indices of the game's scenes.
inline constexpr int kSceneLogo = 0;
inline constexpr int kSceneTitle = 1;
inline constexpr int kSceneLoading = 2;
inline constexpr int kSceneGame = 3;

class Scene {
 public:
  Scene(int buildIndex, std::string name);
  ~Scene();

  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }
  // The invisible root; the scene's top-level objects are its children, on the canvas centre.
  Object& root() { return *root_; }
  const Object& root() const { return *root_; }
  Object& CreateObject(std::string name) { return root_->AddChild(std::move(name)); }
  // Depth-first in child order over the whole scene, inactive objects included.
  Object* Find(std::string_view name);

  // The cache of GetInstance lookups.
  std::unordered_map<const std::type_info*, std::pair<ObjectRef, Component*>>& instanceCache() { return cache_; }
  // Types a walk of this scene found nowhere, with the findable generation it walked at: a
  // manager of the other scene, or one no scene has, costs no walk until something changes.
  std::unordered_map<const std::type_info*, std::uint64_t>& missCache() { return misses_; }

 private:
  friend class Engine;
  int buildIndex_;
  std::string name_;
  std::unique_ptr<Object> root_;
  std::unordered_map<const std::type_info*, std::pair<ObjectRef, Component*>> cache_;
  std::unordered_map<const std::type_info*, std::uint64_t> misses_;
};

struct AsyncOperation {
  float progress = 0;  // 0.9 while waiting for activation, 1 when done
  bool isDone = false;
  bool allowSceneActivation = true;
};

}  // namespace rt
