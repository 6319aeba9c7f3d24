#include "app/window_backend.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace app {

namespace {

// The folder of the running executable, from the kernel: never the current folder, never a
// variable of the environment, so what is opened is what was installed with the game.
fs::path ExecutableFolder(std::string& error) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || !self.is_absolute()) {
    error = "cannot find the game's own folder";
    return {};
  }
  return self.parent_path();
}

}  // namespace

std::unique_ptr<WindowBackend> LoadWindowBackend(std::string& error) {
  const fs::path folder = ExecutableFolder(error);
  if (folder.empty()) return nullptr;
  const fs::path module = folder / kWindowModuleName;
  // A module anyone could replace would run as the player: it must be a regular file that only
  // its owner (the player or the installer) can write.
  struct stat st{};
  if (::stat(module.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "the window backend is missing: " + module.string();
    return nullptr;
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (st.st_uid != 0 && st.st_uid != ::geteuid())) {
    error = "the window backend can be written by others, not loading it: " + module.string();
    return nullptr;
  }
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    error = std::string("cannot load the window backend: ") + (why ? why : module.string());
    return nullptr;
  }
  using Factory = WindowBackend* (*)();
  auto create = reinterpret_cast<Factory>(::dlsym(handle, kWindowFactoryName));
  if (!create) {
    error = "the window backend has no entry point: " + module.string();
    return nullptr;
  }
  return std::unique_ptr<WindowBackend>(create());
}

}  // namespace app
