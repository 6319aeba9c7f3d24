// Loaded asset payloads: pictures, audio clips and text, shared by every holder of a handle.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rt {

struct PictureData {
  std::string address;
  int width = 0;
  int height = 0;
  // Decoded pixels in the backend's own form (the desktop backend keeps a surface here).
  std::shared_ptr<void> pixels;
  // Changes whenever the pixels change (video frames), so a renderer knows to upload again.
  std::uint64_t version = 0;
  const std::uint64_t id = NextId();
  // Called when the last holder lets go, so a renderer can free its texture.
  static std::function<void(std::uint64_t)>& OnRelease();
  ~PictureData();

 private:
  static std::uint64_t NextId();
};
using Picture = std::shared_ptr<PictureData>;

struct AudioClipData {
  std::string address;
  double length = 0;  // seconds
  std::shared_ptr<void> samples;  // backend-owned decoded data
};
using AudioClip = std::shared_ptr<AudioClipData>;

struct TextAssetData {
  std::string address;
  std::string text;  // UTF-8 without a byte-order mark
};
using TextAsset = std::shared_ptr<TextAssetData>;

}  // namespace rt
