// Pictures a layout presets by address, loaded when its scene starts. Each arrives in its place
// as it loads; the handles are held for the life of the scene. A picture that is missing leaves
// its place empty, and the element shows as a plain rectangle of its tint.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/assets.h"
#include "runtime/engine.h"
#include "runtime/object.h"
#include "runtime/routine.h"

namespace scenes {

class ScenePictures : public rt::Behaviour {
 public:
  using Store = std::function<void(const rt::Picture&)>;
  void Add(std::string address, Store store) { jobs_.push_back({std::move(address), std::move(store)}); }

  void Start() override { rt::StartRoutine(*this, C_Load()); }

 private:
  rt::Routine C_Load() {
    for (auto& job : jobs_) handles_.push_back(rt::E().assets().LoadPicture(job.address));
    for (std::size_t i = 0; i < jobs_.size(); ++i) {
      co_await handles_[i];
      jobs_[i].store(handles_[i].Result());
    }
  }

  struct Job {
    std::string address;
    Store store;
  };
  std::vector<Job> jobs_;
  std::vector<rt::AssetHandle<rt::Picture>> handles_;
};

}  // namespace scenes
