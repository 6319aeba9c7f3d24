// Pictures a layout presets by address (faces, extras, emoticon frames, transitions), put in
// their places when the scene starts but decoded only when a frame first draws one, and let go
// of again while none shows it: a scene that may show any of a hundred pictures holds in memory
// only the few on screen. The handles are held for the life of the scene. A picture that is
// missing leaves its place empty, and the element shows as a plain rectangle of its tint.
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
    for (auto& job : jobs_) handles_.push_back(rt::E().assets().LoadPictureOnNeed(job.address));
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
